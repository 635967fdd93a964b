// Main frame: the manual in the PDF viewer, and the help file.
#include "MainFrame.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "resource.h"
#include "PlenarApp.h"
#include "SystemFunctions.h"

namespace
{
const TCHAR kManualFormat[] = _T("Glimmerton%04d.pdf");
const TCHAR kHelpFile[] = _T("startcdr.chm");

CString ProgramFolder()
{
    return static_cast<CPlenarApp*>(AfxGetApp())->GetProgramFolder();
}
}

void CMainFrame::FindPdfViewer()
{
    // The program the system opens PDF files with.
    TCHAR szViewer[MAX_PATH] = {0};
    DWORD cch = MAX_PATH;
    m_bPdfViewer = ::AssocQueryString(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, _T(".pdf"), _T("open"), szViewer,
                                      &cch) == S_OK &&
                   szViewer[0] != 0;
    m_strPdfViewer = m_bPdfViewer ? szViewer : _T("");
}

void CMainFrame::OnCaptionManual()
{
    OpenManual();
}

void CMainFrame::OpenManual()
{
    if (!m_bPdfViewer) {
        ShowMessage(IDS_NO_PDF_VIEWER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_strManualPath.IsEmpty()) {
        // The manual beside the program, else the first one of the library's languages.
        const CString strFolder = ProgramFolder();
        CString strName;
        strName.LoadString(IDS_MANUAL_FILE);
        if (!strName.IsEmpty() && FileExists(strFolder + strName)) {
            m_strManualPath = strFolder + strName;
        } else {
            for (int i = 0; i < kLanguageCount; ++i) {
                CString strPath = strFolder + CPlenarApp::FormatLanguageName(kManualFormat, i);
                if (FileExists(strPath)) {
                    m_strManualPath = strPath;
                    break;
                }
            }
        }
    }
    if (m_strManualPath.IsEmpty())
        return;
    if (m_strPdfViewer.IsEmpty()) {
        ::ShellExecute(m_hWnd, _T("open"), m_strManualPath, NULL, NULL, SW_SHOWNORMAL);
        return;
    }
    // Quoted: the program folder may hold blanks.
    ::ShellExecute(m_hWnd, _T("open"), m_strPdfViewer, _T("\"") + m_strManualPath + _T("\""), NULL, SW_SHOWNORMAL);
}

void CMainFrame::OnHelpTopics()
{
    ::ShellExecute(m_hWnd, _T("open"), ProgramFolder() + kHelpFile, NULL, NULL, SW_SHOWNORMAL);
}
