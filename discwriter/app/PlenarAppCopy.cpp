// The disc copy command: the copy dialog on the application's recorder, with the layout
// discarded first (a copy makes a disc of its own).
#include "PlenarApp.h"

#include "AudioExtractDlg.h"
#include "ChoiceDialogs.h"
#include "CopyIds.h"
#include "DiscCopyDlg.h"
#include "MainFrame.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarAutoPlay.h"
#include "PlenarDoc.h"
#include "PromptBox.h"
#include "RecordThread.h"

namespace {

// The low-battery question of the copy, in the program's own message box.
BOOL AskCopyOnLowBattery(CWnd* pParent)
{
    CPromptBox prompt(pParent);
    prompt.m_nHelpContext = 0;
    prompt.m_nIconStyle = MB_ICONEXCLAMATION;
    prompt.m_bTwoButtons = TRUE;
    prompt.m_strMessage.LoadString(IDS_COPY_BATTERY_LOW);
    prompt.m_strDetails.LoadString(IDS_COPY_BATTERY_DETAILS);
    return prompt.DoModal() != IDCANCEL;
}

void UnregisterCopyAutoPlay(DWORD dwCookie)
{
    UnregisterQueryCancelAutoPlay(dwCookie);
}

} // namespace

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
    dialog.m_nCdTextOptions = 1;
    dialog.m_bJapanese = IsJapanese();
    dialog.m_pfnBatteryPrompt = AskCopyOnLowBattery;
    // The copy's thread keeps the system from starting AutoPlay for the discs it handles.
    SetAutoPlayCancelHooks(RegisterQueryCancelAutoPlay, UnregisterCopyAutoPlay);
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

// The audio disc copy of the simplified window: the user picks extraction, a whole-disc copy or
// the tutorial. Extraction saves the tracks of one disc after another ("CD01_02.WAV" ...) into
// the work folder. 1 when at least one disc was saved, 2 after a disc copy, 3 for the
// tutorial, -1 otherwise.
int CPlenarApp::RunAudioCopyTutorial()
{
    m_state.m_nWriteMode = 1;
    int nRecorder = m_state.m_nRecorder;
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    if (nRecorder != OV_NO_RECORDER && !CdrIsMount(nRecorder)) {
        CdrPreventAllow(nRecorder, 0, 0);
        CdrLoadEject(nRecorder, 0);
    }
    CTaskChoiceDlg choice(pFrame);
    choice.m_nMode = 1;
    if (choice.DoModal() != IDOK)
        return -1;
    if (choice.m_nChoice == 2) {
        OnCopyDisc();
        return 2;
    }
    if (choice.m_nChoice == 3)
        return 3;
    if (choice.m_nChoice != 1)
        return -1;
    DeleteFilesByPattern(m_strWorkRoot + _T("\\"), _T("CD??_??.WAV"), TRUE);
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (pDoc != NULL) {
        if (pDoc->ConfirmDiscardLayout(TRUE, FALSE) != 0)
            return -1;
        pDoc->ResetToNew();
    }
    int nCopies = 0;
    for (int nDisc = 1;; ++nDisc) {
        if (pFrame != NULL)
            pFrame->ResumeUpdateTimer(FALSE);
        SetDialogActive(TRUE);
        int nOldJob = SetJobKind(2);
        CAudioExtractDlg dialog(pFrame);
        dialog.m_nRecorder = nRecorder;
        dialog.m_bVirtualRecorder = m_state.m_bVirtualRecorder;
        dialog.m_strTargetFolder = m_strWorkRoot;
        dialog.m_hMainFrame = pFrame != NULL ? pFrame->m_hWnd : NULL;
        INT_PTR nResult = dialog.DoModalForDisc(nDisc);
        SetJobKind(nOldJob);
        SetDialogActive(FALSE);
        if (pFrame != NULL)
            pFrame->ResumeUpdateTimer(TRUE);
        if (nResult != IDOK)
            break;
        ++nCopies;
        if (ShowMessage(IDS_EXTRACT_NEXT_DISC, MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
        CdrPreventAllow(nRecorder, 0, 0);
        CdrLoadEject(nRecorder, 0);
        if (m_pMainWnd != NULL)
            m_pMainWnd->UpdateWindow();
    }
    if (nCopies > 0)
        return 1;
    ShowMessage(IDS_EXTRACT_NOTHING_SAVED, MB_OK);
    return -1;
}
