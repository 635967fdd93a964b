// The disc copy command: the copy dialog on the application's recorder, with the layout
// discarded first (a copy makes a disc of its own).
#include "PlenarApp.h"

#include "CopyIds.h"
#include "DiscCopyDlg.h"
#include "MainFrame.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarDoc.h"

void CPlenarApp::OnCopyDisc()
{
    m_state.m_nWriteMode = 1;
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    CDiscCopyDlg dialog(pFrame);
    int nRecorder = m_state.m_nRecorder;
    if (m_state.m_bVirtualRecorder || nRecorder == OV_NO_RECORDER) {
        LibBeep();
        ShowMessage(IDS_COPY_VIRTUAL_RECORDER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (pDoc != NULL) {
        if (pDoc->ConfirmDiscardLayout(TRUE, FALSE) != 0)
            return;
        pDoc->ResetToNew();
    }
    dialog.m_nRecorder = nRecorder;
    dialog.m_nAppTestWrite = m_state.m_nTestWrite;
    dialog.m_nAppWriteMode = m_state.m_nWriteMode;
    dialog.m_strWorkFolder = m_strWorkRoot;
    dialog.m_hMainFrame = pFrame != NULL ? pFrame->m_hWnd : NULL;
    // The source's CD-TEXT goes with the copy.
    dialog.m_nCdTextCopy = 1;
    int nOldJob = SetJobKind(1);
    SetDialogActive(TRUE);
    if (pFrame != NULL)
        pFrame->StopUpdateTimer();
    OvSetCpModePlenar_Lite(1);
    dialog.DoModal();
    OvSetCpModePlenar_Lite(0);
    if (pFrame != NULL)
        pFrame->RestartUpdateTimer();
    SetDialogActive(FALSE);
    SetJobKind(nOldJob);
}
