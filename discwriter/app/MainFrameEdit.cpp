// Main window: the windows of layout editing that live as long as the main window.
#include "MainFrame.h"

#include <afxdlgs.h>

#include "../../resources/plenar/resource.h"

#include "InvalidNameDlg.h"
#include "PlenarDoc.h"

BOOL CMainFrame::CreateInvalidNameWindow(CPlenarDoc* pDoc)
{
    if (pDoc == NULL)
        return FALSE;
    // The window deletes itself when it is destroyed with the main window.
    CInvalidNameDlg* pDlg = new CInvalidNameDlg(pDoc);
    if (!pDlg->Create(this)) {
        delete pDlg;
        return FALSE;
    }
    return TRUE;
}

void CMainFrame::OnInsertFile(UINT nId)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || IsBusy())
        return;
    // The command's insertion kind, file name pattern and filter string.
    struct InsertKind {
        UINT nCommand;
        int nKind;
        const char* pszPattern;
        UINT nFilter;
    };
    static const InsertKind kKinds[] = {
        {ID_INSERT_WAV_FILES, kInsertAudio, "*.wav", 775},
        {ID_INSERT_TRACK_IMAGE, kInsertTrackImage, "*.img", 784},
        {ID_INSERT_VIDEO_FILE, kInsertVideo, NULL, 787},
    };
    const InsertKind* pKind = NULL;
    for (const InsertKind& kind : kKinds) {
        if (kind.nCommand == nId)
            pKind = &kind;
    }
    if (pKind == NULL)
        return;
    CString strFilter;
    strFilter.LoadString(pKind->nFilter);
    CFileDialog dlg(TRUE, NULL, pKind->pszPattern, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    if (nResult != IDOK)
        return;
    pDoc->InsertDropIcon(pKind->nKind, dlg.GetPathName());
    if (m_nLayoutMode == kModeStart || m_nLayoutMode == kModeCollapsed)
        SetLayoutMode(kModeTreeAndList);
}
