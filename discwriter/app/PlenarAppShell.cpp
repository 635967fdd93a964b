// Application commands and start-up services of the disc writer: the About box, File New and
// File Open with their medium checks, the licence agreement, the project file association,
// handing paths to the layout as dropped files, and deleting files by pattern.
#include "PlenarApp.h"

#include <shellapi.h>
#include <shlobj.h>

#include "resource.h"
#include "ChoiceDialogs.h"
#include "MainFrame.h"
#include "OptionsAppState.h"
#include "OvSettings.h"
#include "OvTools.h"
#include "PlenarDoc.h"

namespace
{
const TCHAR kAssociationExtension[] = _T(".pfl");
const TCHAR kAssociationType[] = _T("Plenar.Ferncastle");
const TCHAR kEulaFile[] = _T("Eula_JPN.txt");
const TCHAR kLicenceProduct[] = _T("Kelto Glimmerton Lite");
const int kDocumentIconIndex = 5;
// An upper bound for the index, not a count: the loops ask for each number below it and skip those
// without an answer.
const int kMaxEngineLibraries = 100;
const int kCopyrightSize = 256;

// NULL when there is no main window or it is of another class; callers test for it.
CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// Opens the key or creates it when absent, then writes its unnamed value, which is what the NULL
// name selects.
BOOL SetDefaultValue(HKEY hRoot, LPCTSTR pszKey, const CString& strValue)
{
    HKEY hKey = NULL;
    if (::RegCreateKeyEx(hRoot, pszKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    // The size of a REG_SZ value is in bytes and includes the closing null: ".pfl" counts as five
    // characters.
    LONG lResult = ::RegSetValueEx(hKey, NULL, 0, REG_SZ, (const BYTE*)(LPCTSTR)strValue,
                                   (DWORD)(strValue.GetLength() + 1) * sizeof(TCHAR));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}
}

// ---- About ----

CAppAboutDlg::CAppAboutDlg() : CDialog(IDD_APP_ABOUT, NULL)
{
}

BOOL CAppAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    CString strVersion;
    CString strLegal;
    pApp->GetVersionStrings(strVersion, strLegal);
    CString strLanguage;
    strLanguage.LoadString(IDS_LANGUAGE_NAME);
    // With Ctrl held down while the box opens, the version line also names the resource language.
    // The high bit of GetKeyState tells that the key is down.
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0 && !strLanguage.IsEmpty())
        strVersion += _T(" - ") + strLanguage;
    SetDlgItemText(IDC_ABOUT_VERSION, strVersion);
    // The static shows the legal lines as they are.
    SetDlgItemText(IDC_ABOUT_LEGAL, strLegal);
    SetDlgItemText(IDC_ABOUT_LIBRARIES, FormatEngineLibraries());
    // The focus on OK: the list of libraries opens unselected.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE tells Windows that the focus is already set; TRUE would move it to the default
    // control.
    return FALSE;
}

CString CAppAboutDlg::FormatEngineLibraries()
{
    CString strText;
    for (int i = 0; i < kMaxEngineLibraries; ++i) {
        char szName[260] = {0};
        char szVersion[260] = {0};
        if (!OveGetDLLVersion2(i, szName, szVersion))
            continue;
        if (i > 0)
            strText += _T("\r\n");
        strText += CString(szName) + _T(" ") + CString(szVersion);
    }
    // Then each library's copyright, its lines ended the edit control's way.
    for (int i = 0; i < kMaxEngineLibraries; ++i) {
        char szCopyright[kCopyrightSize] = {0};
        if (!OveGetDLLCopyright(i, szCopyright))
            continue;
        // Ends the text even if the engine filled all 256 bytes.
        szCopyright[kCopyrightSize - 1] = 0;
        CString strCopyright = szCopyright;
        // Two steps, because a lone "\n" and a "\r\n" may be mixed: "a\r\nb\nc" becomes "a\nb\nc"
        // and then "a\r\nb\r\nc". The second step alone would double the "\r" of the first break.
        strCopyright.Replace(_T("\r\n"), _T("\n"));
        strCopyright.Replace(_T("\n"), _T("\r\n"));
        // The name lines end without a break. Index 0 just starts a new line, while later entries
        // add a blank line in between.
        strText += i > 0 ? _T("\r\n\r\n") : _T("\r\n");
        strText += strCopyright;
    }
    return strText;
}

void CPlenarApp::OnAppAbout()
{
    // Declared before the dialog, so it lives until the dialog is closed and destroyed.
    CPausedUpdateTimer paused;
    CAppAboutDlg dlg;
    dlg.DoModal();
}

// ---- Help ----

BOOL CPlenarApp::MapHelpRequest(DWORD_PTR dwData, int nPromptContext, DWORD_PTR& dwContext)
{
    // MFC adds 0x20000 to a dialog's number and 0x30000 to a prompt's before it asks for help; the
    // mapping takes these bases off again.
    const DWORD_PTR kPromptBoxHelp = 0x20000 + 460;   // help for the prompt box's template
    const DWORD_PTR kMessagePromptHelp = 0x30000;     // help for a message prompt
    if (dwData == kPromptBoxHelp) {
        dwContext = (DWORD_PTR)nPromptContext;
        return TRUE;
    }
    // A request of 0x30000 + 102 = 196710 gives context 102. Other prompts are not mapped, and
    // dwContext then stays as it was.
    if (dwData == kMessagePromptHelp + 102 || dwData == kMessagePromptHelp + 103) {
        dwContext = dwData - kMessagePromptHelp;
        return TRUE;
    }
    return FALSE;
}

void CPlenarApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    DWORD_PTR dwContext = 0;
    // A mapped request is sent as HELP_CONTEXT whatever nCmd was; the rest pass through unchanged.
    if (MapHelpRequest(dwData, m_nPromptHelpContext, dwContext))
        CWinApp::WinHelp(dwContext, HELP_CONTEXT);
    else
        CWinApp::WinHelp(dwData, nCmd);
}

// ---- File New and File Open ----

BOOL CPlenarApp::IsMediumRefusingProject() const
{
    // No medium refuses nothing; a loaded one is accepted with status 1 or 2 only.
    int nStatus = m_state.GetDiscStatus();
    return m_state.IsMediumLoaded() && nStatus != 2 && nStatus != 1;
}

void CPlenarApp::OnFileNew()
{
    // The first call goes straight to the framework, without the medium check or the dialog; later
    // calls take the full path.
    if (m_bFirstFileNew) {
        m_bFirstFileNew = FALSE;
        CWinApp::OnFileNew();
        return;
    }
    if (IsMediumRefusingProject()) {
        ShowMessage(IDS_MEDIUM_NOT_BLANK_FOR_FILE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CChoiceMedium medium = ChoiceMediumOf(m_state);
    int nType = m_state.GetProjectType();
    // Without a recorder no capability bit is set, which the test of bit 4 below treats as not
    // supported.
    int nCaps = m_state.m_nRecorder != OV_NO_RECORDER ? CdrGetWriteModeCap(m_state.m_nRecorder) : 0;
    int nResult;
    {
        // The inner block ends the pause as soon as the dialog is closed, before the document is
        // touched.
        CPausedUpdateTimer paused;
        nResult = RunNewProjectDialog(m_pMainWnd, medium, nCaps, nType);
    }
    if (nResult != IDOK)
        return;
    CPlenarDoc* pDoc = Frame() != NULL ? Frame()->GetLayoutDocument() : NULL;
    if (pDoc != NULL) {
        pDoc->SaveModified();
        pDoc->SetModifiedFlag(FALSE);
    }
    // Type and label are set before DoFileNew, so whatever runs inside it finds the new values in
    // the state.
    m_state.SetProjectType(nType);
    // strncpy adds no null when the label fills the room given, so the last byte is set by hand.
    strncpy(m_state.m_szVolumeLabel, m_state.m_strDefaultVolumeId, kVolumeLabelSize - 1);
    m_state.m_szVolumeLabel[kVolumeLabelSize - 1] = 0;
    DoFileNew();
    // CD Extra needs capability bit 4 to keep its write mode: capabilities of 3 lead to mode 0,
    // while 7 leaves the mode alone.
    if (nType == kProjectCdExtra && (nCaps & 4) == 0 && pDoc != NULL)
        m_state.SetWriteMode(0, pDoc->m_hLayout);
}

// The plain New, without the medium check and the project dialog of OnFileNew.
void CPlenarApp::DoFileNew()
{
    CWinApp::OnFileNew();
}

void CPlenarApp::OnFileOpen()
{
    if (IsMediumRefusingProject()) {
        ShowMessage(IDS_MEDIUM_NOT_BLANK_FOR_FILE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CWinApp::OnFileOpen();
}

void CPlenarApp::OnDiscMapOff()
{
    // Set before the repaint: InvalidateRect with a NULL window redraws all windows, and they must
    // find the new flag.
    m_nDiscMapFlag = 0;
    ::InvalidateRect(NULL, NULL, TRUE);
}

void CPlenarApp::OnDiscMapOn()
{
    m_nDiscMapFlag = 1;
    ::InvalidateRect(NULL, NULL, TRUE);
}

// ---- Paths to the layout ----

int CPlenarApp::AddFilesToLayout(const CStringArray& paths)
{
    // 0 means there was nothing to add and -1 that there was no document or memory; otherwise the
    // document's own result is returned.
    if (paths.GetSize() == 0)
        return 0;
    CPlenarDoc* pDoc = Frame() != NULL ? Frame()->GetLayoutDocument() : NULL;
    if (pDoc == NULL)
        return -1;
    // The paths go to the document as dropped files: a DROPFILES header and the names.
    const SIZE_T cbNames = (SIZE_T)MAX_PATH * (SIZE_T)paths.GetSize();
    // Each path gets a share of MAX_PATH bytes and the list one byte more for its closing null:
    // two paths take 2 * 260 + 1 = 521 bytes behind the header.
    HGLOBAL hDrop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, sizeof(DROPFILES) + cbNames + 1);
    if (hDrop == NULL)
        return -1;
    BYTE* pBlock = (BYTE*)::GlobalLock(hDrop);
    DROPFILES* pHeader = (DROPFILES*)pBlock;
    // pFiles is the distance from the start of the block to the names. fWide must stay FALSE while
    // the names are copied as ANSI text.
    pHeader->pFiles = sizeof(DROPFILES);
    pHeader->fWide = FALSE;
    char* pszNames = (char*)(pBlock + sizeof(DROPFILES));
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // Copies at most 259 characters and a null, so no name outgrows its share. The names
        // follow each other without gaps, and one more null ends the list.
        lstrcpynA(pszNames, paths[i], MAX_PATH);
        pszNames += strlen(pszNames) + 1;
    }
    *pszNames = 0;
    // The block belongs to this method and is freed after the call, so the document must neither
    // free it nor keep the handle.
    int nResult = pDoc->OnDropFiles((HDROP)hDrop);
    ::GlobalUnlock(hDrop);
    ::GlobalFree(hDrop);
    return nResult;
}

void CPlenarApp::DeleteFilesByPattern(LPCTSTR pszFolder, LPCTSTR pszPattern, BOOL bClearReadOnly)
{
    // Folder and pattern, and later folder and file name, are joined as they are, so the folder
    // must end in a backslash.
    CString strFolder(pszFolder);
    WIN32_FIND_DATA fd;
    HANDLE hFind = ::FindFirstFile(strFolder + pszPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        // Folders are passed over, so nothing below them is deleted. In a do loop, continue still
        // runs the condition and so moves on to the next entry.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString strPath = strFolder + fd.cFileName;
        // DeleteFile refuses a read-only file. Without bClearReadOnly such files stay.
        if (bClearReadOnly && (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
            ::SetFileAttributes(strPath, fd.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        ::DeleteFile(strPath);
    } while (::FindNextFile(hFind, &fd));
    ::FindClose(hFind);
}

void CPlenarApp::DeleteTempFiles()
{
    for (POSITION pos = m_tempFiles.GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on before the file is handled, so the early continue cannot stall the
        // loop. The entries stay in the list.
        const CString& strPath = m_tempFiles.GetNext(pos);
        CFileFind find;
        if (!find.FindFile(strPath))
            continue;
        find.Close();
        try {
            CFile::Remove(strPath);
        } catch (CFileException* pError) {
            // MFC throws file exceptions as pointers that the catcher must delete. One file that
            // cannot be removed does not stop the others.
            pError->Delete();
        }
    }
}

void CPlenarApp::CleanupTempFiles()
{
    static_cast<CPlenarApp*>(AfxGetApp())->DeleteTempFiles();
}

BOOL CPlenarApp::RunProgram(LPCTSTR pszProgram, LPCTSTR pszArguments, BOOL bMinimise, BOOL bWait, BOOL bChangeFolder,
                            LPCTSTR pszFolder)
{
    if (pszProgram == NULL || *pszProgram == 0)
        return FALSE;
    // The program is named apart from its arguments, so no part of them can name another one.
    CString strCommandLine;
    strCommandLine.Format(_T("\"%s\""), pszProgram);
    if (pszArguments != NULL && *pszArguments != 0)
        strCommandLine += CString(_T(" ")) + pszArguments;
    TCHAR szOldFolder[MAX_PATH] = {0};
    // True only when the old folder was read and the change worked, so the way back is known. If
    // the change fails, the program still starts from the present folder.
    const BOOL bFolder = bChangeFolder && pszFolder != NULL && *pszFolder != 0 &&
                         ::GetCurrentDirectory(MAX_PATH, szOldFolder) != 0 && ::SetCurrentDirectory(pszFolder);
    STARTUPINFO start = {};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // CreateProcess may write into the command line, so it gets a writable buffer. No folder is
    // passed, so the new process takes over the current one, which is why it is changed around
    // this call.
    BOOL bStarted = ::CreateProcess(pszProgram, strCommandLine.GetBuffer(strCommandLine.GetLength()), NULL, NULL, FALSE, 0, NULL, NULL, &start,
                                    &process);
    strCommandLine.ReleaseBuffer();
    // Put back before the result is tested, so a failed start does not leave the folder changed.
    if (bFolder)
        ::SetCurrentDirectory(szOldFolder);
    if (!bStarted)
        return FALSE;
    {
        // Waits until the program is ready for input, and only then is the own window minimised.
        CWaitCursor wait;
        ::WaitForInputIdle(process.hProcess, INFINITE);
    }
    if (bMinimise && m_pMainWnd != NULL)
        m_pMainWnd->ShowWindow(SW_MINIMIZE);
    if (bWait) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        // The window comes back only after a wait for the program's end; without bWait it stays
        // minimised.
        if (bMinimise && m_pMainWnd != NULL)
            m_pMainWnd->ShowWindow(SW_RESTORE);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return TRUE;
}

// ---- File association ----

CString CPlenarApp::FormatOpenCommand(LPCTSTR pszProgram)
{
    // The program path is quoted, so that a folder with blanks still names the program.
    CString strCommand;
    // "%%1" becomes a literal %1, which the shell replaces by the file. Its quotes keep a path
    // with blanks together as one argument.
    strCommand.Format(_T("\"%s\" \"%%1\""), pszProgram);
    return strCommand;
}

BOOL CPlenarApp::WriteFileAssociation(LPCTSTR pszProgram)
{
    HKEY hRoot = NULL;
    if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, NULL, 0, KEY_ALL_ACCESS, &hRoot) != ERROR_SUCCESS)
        return FALSE;
    CString strIcon;
    // The number behind the comma counts icons from 0, so 5 picks the sixth icon of the program.
    strIcon.Format(_T("%s,%d"), pszProgram, kDocumentIconIndex);
    CString strCommandKey;
    strCommandKey.Format(_T("%s\\shell\\open\\command"), kAssociationType);
    CString strIconKey;
    strIconKey.Format(_T("%s\\DefaultIcon"), kAssociationType);
    // Stops at the first failure; values written before it stay in the registry.
    BOOL bDone = SetDefaultValue(hRoot, kAssociationExtension, kAssociationType) &&
                 SetDefaultValue(hRoot, strCommandKey, FormatOpenCommand(pszProgram)) &&
                 SetDefaultValue(hRoot, strIconKey, strIcon);
    ::RegCloseKey(hRoot);
    return bDone;
}

void CPlenarApp::RegisterFileAssociation()
{
    TCHAR szProgram[MAX_PATH] = {0};
    if (::GetModuleFileName(m_hInstance, szProgram, MAX_PATH) == 0)
        return;
    WriteFileAssociation(szProgram);
}

// ---- Licence agreement ----

CEulaDialog::CEulaDialog(CWnd* pParent) : CDialog(IDD_EULA, pParent), m_bTextMissing(FALSE)
{
}

BOOL CEulaDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strPath = static_cast<CPlenarApp*>(AfxGetApp())->GetProgramFolder() + kEulaFile;
    CFile file;
    // Stays 0 when the file cannot be opened, so a missing file and an empty one take the same way
    // out.
    ULONGLONG nLength = 0;
    if (file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
        nLength = file.GetLength();
    char* pText = NULL;
    // Files of 16 MB (0x1000000 bytes) or more are refused. The four extra zero bytes end the text
    // for the edit control.
    if (nLength != 0 && nLength < 0x1000000)
        pText = (char*)calloc((size_t)nLength + 4, 1);
    if (pText == NULL) {
        m_bTextMissing = TRUE;
        // Ends the dialog before it is shown. The result is IDOK as for an acceptance, so the
        // caller needs m_bTextMissing to tell the two apart.
        EndDialog(IDOK);
        return TRUE;
    }
    file.Read(pText, (UINT)nLength);
    file.Close();
    CEdit* pEdit = (CEdit*)GetDlgItem(IDC_EULA_TEXT);
    if (pEdit != NULL) {
        // With nothing selected, ReplaceSel inserts at the start; it leaves the caret behind the
        // text, hence the second SetSel.
        pEdit->SetSel(0, 0);
        pEdit->ReplaceSel(pText, FALSE);
        pEdit->SetSel(0, 0);
    }
    free(pText);
    CString strCaption;
    GetWindowText(strCaption);
    if (!strCaption.IsEmpty()) {
        CString strTitle;
        strTitle.Format(_T("%s - %s"), GetProductTitle(), (LPCTSTR)strCaption);
        SetWindowText(strTitle);
    }
    // The caret at the start of the text, nothing selected.
    if (pEdit != NULL) {
        GotoDlgCtrl(pEdit);
        // Moving the focus to an edit control selects its text, so the selection is cleared after
        // GotoDlgCtrl.
        pEdit->SetSel(0, 0);
        return FALSE;
    }
    return TRUE;
}

CString CPlenarApp::LicenceKeyName()
{
    CString strKey;
    strKey.Format(_T("Software\\Orven\\%s"), kLicenceProduct);
    return strKey;
}

int CPlenarApp::RunLicenceDialog(BOOL& bTextMissing)
{
    CEulaDialog dlg(NULL);
    int nResult = (int)dlg.DoModal();
    bTextMissing = dlg.m_bTextMissing;
    return nResult;
}

// FALSE comes back only when the dialog was shown and closed without OK; every other way out lets
// the program go on.
BOOL CPlenarApp::ShowLicenceAgreement()
{
    CString strKey = LicenceKeyName();
    HKEY hKey = NULL;
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return TRUE;
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cb = sizeof(dwValue);
    LONG lRead = ::RegQueryValueEx(hKey, _T("EulaShown"), NULL, &dwType, (BYTE*)&dwValue, &cb);
    ::RegCloseKey(hKey);
    // A value of 1 means the agreement is still to be shown. A missing value, another type or
    // another number skips the dialog.
    if (lRead != ERROR_SUCCESS || dwType != REG_DWORD || dwValue != 1)
        return TRUE;
    BOOL bTextMissing = FALSE;
    if (RunLicenceDialog(bTextMissing) != IDOK)
        return FALSE;
    // Nothing was shown, so the value stays 1 and the next start tries again.
    if (bTextMissing)
        return TRUE;
    // Acceptance is recorded as 0. If the key cannot be opened for writing, the value stays 1 and
    // the dialog appears at the next start too.
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, strKey, 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
        DWORD dwShown = 0;
        ::RegSetValueEx(hKey, _T("EulaShown"), 0, REG_DWORD, (const BYTE*)&dwShown, sizeof(dwShown));
        ::RegCloseKey(hKey);
    }
    return TRUE;
}
