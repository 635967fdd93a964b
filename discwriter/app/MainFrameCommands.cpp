// Main frame: the insertion command and the engine messages of the progress dialog.
#include "MainFrame.h"

#include <afxdlgs.h>

#include "resource.h"
#include "BuilderScope.h"
#include "EngineCallbacks.h"
#include "FolderSelectDlg.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "WriteProgressDlg.h"

namespace
{
// Chooses a write speed the recorder supports, inserts a chosen folder into the layout, and opens
// and closes the progress dialog on engine messages. The speed query passes its answer back
// through the caller's record. The main frame owns the dialog and, where it had to make one, the
// builder scope that goes with it, from the open message until the close message.
const int kSpeedRowBits = (int)sizeof(OvSpeedRow) * 8;
}

int PickSupportedSpeed(const BYTE* pSpeedRow, int nRequested)
{
    // One bit per speed, lowest bit first: speed 10 is bit 2 of byte 1.
    auto isSet = [pSpeedRow](int nSpeed) { return (pSpeedRow[nSpeed / 8] >> (nSpeed % 8)) & 1; };
    // Keeps the bit lookups inside the row; a request outside it comes back unchanged.
    if (nRequested < 1 || nRequested >= kSpeedRowBits)
        return nRequested;
    // The nearest speed at or below the request wins, and a faster one is taken only if there is
    // none. With 4, 8 and 16 set, a request for 12 gives 8 and a request for 2 gives 4.
    for (int nSpeed = nRequested; nSpeed >= 1; --nSpeed) {
        if (isSet(nSpeed))
            return nSpeed;
    }
    for (int nSpeed = nRequested + 1; nSpeed < kSpeedRowBits; ++nSpeed) {
        if (isSet(nSpeed))
            return nSpeed;
    }
    return nRequested;
}

void CMainFrame::OnInsertDataFiles()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || IsBusy())
        return;
    CFolderSelectDlg dlg(this);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    if (nResult != IDOK || dlg.m_strPath.IsEmpty())
        return;
    pDoc->SaveSelection();
    pDoc->InsertDropIcon(kInsertData, dlg.m_strPath);
    pDoc->RestoreSelection();
    if (m_nLayoutMode == kModeStart || m_nLayoutMode == kModeCollapsed)
        SetLayoutMode(kModeTreeAndList);
}

void CMainFrame::OnUpdateInsertDataFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetMediumCommands().bInsertData);
}

LRESULT CMainFrame::OnQuerySupportedSpeed(WPARAM wParam, LPARAM)
{
    EngineQueryRecord* pRecord = reinterpret_cast<EngineQueryRecord*>(wParam);
    int nRecorder = App().m_state.m_nRecorder;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (pRecord == NULL || nRecorder == OV_NO_RECORDER || !CdrGetDiscInfo(nRecorder, &info))
        return 0;
    OvSpeedRow row;
    // Zeroed first, so a row the engine leaves unfilled has no speed set and the requested speed
    // is returned as it came.
    memset(row, 0, sizeof(row));
    CdrGetWriteSpeedCapEx(nRecorder, row);
    pRecord->dwSpeed = (uint32_t)PickSupportedSpeed(row, (int)pRecord->dwSpeed);
    return 1;
}

LRESULT CMainFrame::OnProgressOpen(WPARAM, LPARAM)
{
    if (m_pProgressDlg != NULL)
        return 0;
    m_pProgressDlg = new CWriteProgressDlg;
    CWnd* pOwner = GetProgressParent();
    if (!m_pProgressDlg->Create(pOwner != NULL ? pOwner : this)) {
        delete m_pProgressDlg;
        m_pProgressDlg = NULL;
        return 0;
    }
    m_pProgressDlg->ShowWindow(SW_SHOW);
    // A scope is made only when none is current, so a dialog opened during a running build leaves
    // that build's scope in place.
    if (CBuilderScope::Current() == NULL)
        m_pProgressScope.reset(new CBuilderScope(NULL, NULL));
    SetProgressWindow(m_pProgressDlg->m_hWnd);
    return 0;
}

LRESULT CMainFrame::OnProgressClose(WPARAM, LPARAM)
{
    if (m_pProgressDlg != NULL) {
        // The window handle is withdrawn before the dialog is destroyed, so that progress is not
        // sent to a dead window.
        SetProgressWindow(NULL);
        m_pProgressScope.reset();
        m_pProgressDlg->DestroyWindow();
        delete m_pProgressDlg;
        m_pProgressDlg = NULL;
    }
    return 0;
}
