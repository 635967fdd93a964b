// Main frame: the insertion commands of audio tracks (WAV files) and of a track image.
#include "MainFrame.h"

#include <afxdlgs.h>

#include "../../resources/plenar/resource.h"
#include "PlenarDoc.h"

namespace
{
// Resource filter text: '|' separates the parts, as the file dialog wants them.
CString Filter(UINT nFirst, UINT nLast)
{
    CString strFilter, strPart;
    for (UINT nId = nFirst; nId <= nLast; ++nId) {
        if (strPart.LoadString(nId))
            strFilter += strPart;
    }
    return strFilter;
}
}

// Returns the chosen path, empty when the dialog was cancelled.
CString CMainFrame::ChooseInsertFile(LPCTSTR pszInitialName, const CString& strFilter)
{
    CFileDialog dlg(TRUE, NULL, pszInitialName, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    return nResult == IDOK ? dlg.GetPathName() : CString();
}

void CMainFrame::OnInsertWavFiles()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || IsBusy())
        return;
    CString strPath = ChooseInsertFile(_T("*.wav"), Filter(IDS_FILTER_WAV, IDS_FILTER_ALL));
    if (strPath.IsEmpty())
        return;
    pDoc->SaveSelection();
    pDoc->InsertDropIcon(kInsertAudio, strPath);
    pDoc->RestoreSelection();
    if (m_nLayoutMode == kModeStart || m_nLayoutMode == kModeCollapsed)
        SetLayoutMode(kModeTreeAndList);
}

void CMainFrame::OnInsertTrackImage()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || IsBusy())
        return;
    CString strPath = ChooseInsertFile(_T("*.img"), Filter(IDS_FILTER_TRACK_IMAGE, IDS_FILTER_TRACK_IMAGE));
    if (strPath.IsEmpty())
        return;
    pDoc->InsertDropIcon(kInsertTrackImage, strPath);
    if (m_nLayoutMode == kModeStart || m_nLayoutMode == kModeCollapsed)
        SetLayoutMode(kModeTreeAndList);
}
