// The disc checks of the application: the check of the inserted medium before a write, and the
// three commands that wait for a suitable disc and then start a new data, audio or Video CD
// project on it.
#include "PlenarApp.h"

#include "resource.h"
#include "CopyIds.h"
#include "NewDiscIds.h"
#include "MainFrame.h"
#include "MediumChecks.h"
#include "OvTools.h"
#include "PlenarDoc.h"
#include "PromptBox.h"

namespace
{
const int kBusyWaitSeconds = 60;
// Bits 0 to 8, so none of these nine problem flags is filtered out of the text.
const DWORD kProblemMaskAll = 511;
// Bits 2 and 4 together; either one is enough for the test in OnNewAudioDisc.
const int kWriteModeCapsForAudio = 6;
const int kWriteModeCapCdExtra = 4;

CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CString MediumProblemText(DWORD dwProblems)
{
    CString strText;
    CString strPrefix;
    strPrefix.LoadString(IDS_MEDIUM_PROBLEM_HEADING);
    FormatMediumProblems(strText, dwProblems, kProblemMaskAll, strPrefix);
    return strText;
}
}

// What each new-disc command starts with and creates.
struct CNewDiscKind {
    int nProjectType;
    // Shown when no disc is found. A disc that is refused replaces it with the reason for that
    // round.
    UINT nPrompt;
    // Applied at the start of every round of the wait, not just once.
    BOOL bResetIsoDefaults;
    BOOL bLockOnAnalysis; // the tray is locked when the analysis succeeds (else when it fails)
    // After the new project is made, a CD Extra project falls back to write mode 0 if the recorder
    // lacks the needed capability.
    BOOL bCdExtraFix;
};

// TRUE lets the write go on. A medium already marked as loaded is judged from the stored state;
// otherwise the drive is waited for, analysed and locked first. Except for the image recorder, a
// missing recorder and a failed analysis, a refusal also ejects the disc.
BOOL CPlenarApp::CheckDiscForWrite()
{
    CLayoutAppState& state = m_state;
    const int nRecorder = state.m_nRecorder;
    if (state.m_bVirtualRecorder) {
        ShowMessage(IDS_COPY_VIRTUAL_RECORDER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (nRecorder == OV_NO_RECORDER)
        return FALSE;
    CMainFrame* pFrame = Frame();
    if (!state.m_bMediumLoaded) {
        CdrWaitBusy(nRecorder, kBusyWaitSeconds);
        if (!CdrIsMount(nRecorder)) {
            ShowMessage(IDS_NO_DISC, MB_OK | MB_ICONEXCLAMATION);
            EjectDisc();
            return FALSE;
        }
        // CheckDiscQuiet returns 0 on success, so any other value ends the check here.
        if (pFrame == NULL || pFrame->CheckDiscQuiet(TRUE) != 0) {
            state.m_discInfo.dwDiscState = 0;
            return FALSE;
        }
        CdrPreventAllow(nRecorder, 1, 0);
    }
    if (!state.m_bMediumLoaded)
        return TRUE;
    const DiscWriteVerdict verdict =
        JudgeDiscForWrite(state.GetDiscStatus(), state.m_bMediumWritable, state.GetProjectType(),
                          state.m_discInfo.bDvd != 0, state.m_discInfo.bRewritableCd != 0);
    // Yes ejects the disc and stops the write so that another can be put in; any other answer goes
    // on with the rewritable disc.
    if (verdict.bAskRewritable) {
        if (ShowMessage(IDS_NEW_DISC_REWRITABLE_FOR_AUDIO, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TRUE;
        EjectDisc();
        return FALSE;
    }
    if (verdict.bGo)
        return TRUE;
    if (verdict.bShowProblems)
        ShowMediumProblems(state.m_dwMediumProblems, verdict.nMessage, kProblemMaskAll, MB_OK);
    else if (verdict.nMessage != 0)
        ShowMessage(verdict.nMessage, MB_OK | MB_ICONEXCLAMATION);
    EjectDisc();
    return FALSE;
}

// Decides from its arguments alone and shows nothing; the caller acts on the verdict. Only a
// blank, writable disc can get bGo, and an audio project on a rewritable CD gets bAskRewritable in
// its place. For a disc that is not blank, project types other than audio, data and Video CD keep
// message 0, so the caller ejects without a message.
DiscWriteVerdict JudgeDiscForWrite(int nStatus, BOOL bWritable, int nProjectType, BOOL bDvd, BOOL bRewritable)
{
    DiscWriteVerdict verdict = {FALSE, 0, FALSE, FALSE};
    if (nStatus == (int)OV_DISC_BLANK) {
        if (!bWritable) {
            verdict.nMessage = IDS_NEW_DISC_UNSUITABLE;
            verdict.bShowProblems = TRUE;
        } else if (nProjectType == kProjectAudio && bRewritable) {
            verdict.bAskRewritable = TRUE;
        } else {
            verdict.bGo = TRUE;
        }
        return verdict;
    }
    if (nProjectType == kProjectAudio)
        verdict.nMessage = bDvd ? IDS_DVD_NOT_FOR_AUDIO : IDS_NEW_DISC_UNSUITABLE;
    else if (nProjectType == kProjectData || nProjectType == kProjectVideoCd)
        verdict.nMessage = IDS_NEW_DISC_UNSUITABLE;
    return verdict;
}

void CPlenarApp::OnNewDataDisc()
{
    const CNewDiscKind kind = {kProjectData, IDS_NEW_DISC_INSERT_DATA, TRUE, TRUE, TRUE};
    m_state.m_nWriteMode = 0;
    m_state.m_nMultiSession1 = 1;
    m_state.m_nMultiSession2 = 0;
    m_state.m_nOnTheFly = 1;
    RunNewDiscCommand(kind);
}

void CPlenarApp::OnNewAudioDisc()
{
    const CNewDiscKind kind = {kProjectAudio, IDS_NEW_DISC_INSERT_AUDIO, FALSE, FALSE, TRUE};
    const int nRecorder = m_state.m_nRecorder;
    const int nCaps = nRecorder != OV_NO_RECORDER ? CdrGetWriteModeCap(nRecorder) : 0;
    // Capabilities of 5 give 5 & 6 = 4, so mode 1 is used; a value of 1 gives 0 and leads to mode
    // 0 with both multisession settings on. Without a recorder the value is 0 as well.
    if (nCaps & kWriteModeCapsForAudio) {
        m_state.m_nWriteMode = 1;
    } else {
        m_state.m_nWriteMode = 0;
        m_state.m_nMultiSession1 = 1;
        m_state.m_nMultiSession2 = 1;
    }
    RunNewDiscCommand(kind);
}

void CPlenarApp::OnNewVideoCd()
{
    const CNewDiscKind kind = {kProjectVideoCd, IDS_MEDIUM_NOT_BLANK_FOR_FILE, TRUE, TRUE, FALSE};
    m_state.m_nWriteMode = 1;
    m_state.m_nMultiSession1 = 1;
    m_state.m_nMultiSession2 = 1;
    m_state.m_nOnTheFly = 1;
    RunNewDiscCommand(kind);
}

// Repeats until a suitable disc is loaded, then creates the project. Each round clears the state,
// analyses the disc, refuses it by ejecting, or leaves the loop. FALSE means that the frame was
// busy, there is no recorder, or the wait was given up; no new project has been made then.
BOOL CPlenarApp::RunNewDiscCommand(const CNewDiscKind& kind)
{
    CLayoutAppState& state = m_state;
    CMainFrame* pFrame = Frame();
    if (pFrame != NULL && pFrame->IsBusy())
        return FALSE;
    CPausedUpdateTimer paused;
    const int nRecorder = state.m_nRecorder;
    for (;;) {
        // Cleared in every round, so that the findings about a refused disc are not applied to the
        // next one.
        state.ResetMediumState();
        state.ResetDiscInfo();
        state.ClearTrackInfo();
        if (kind.bResetIsoDefaults && pFrame != NULL)
            pFrame->ResetDefaultIsoHeaders();
        if (state.m_bVirtualRecorder) {
            // The image recorder needs no disc.
            state.m_bMediumWritable = TRUE;
            break;
        }
        if (nRecorder == OV_NO_RECORDER)
            return FALSE;
        CdrWaitBusy(nRecorder, kBusyWaitSeconds);
        const BOOL bMounted = CdrIsMount(nRecorder) != 0;
        if (bMounted && pFrame != NULL) {
            const BOOL bAnalysed = pFrame->CheckDiscQuiet(TRUE) == 0;
            if (bAnalysed == kind.bLockOnAnalysis)
                CdrPreventAllow(nRecorder, 1, 0);
        }
        if (pFrame != NULL)
            pFrame->NoteMediumInDrive(bMounted);

        // The prompt and details belong to this round only. The cases below replace them when they
        // refuse a disc, and the request for the next disc then gives the reason.
        UINT nPrompt = kind.nPrompt;
        CString strDetails;
        if (state.m_bMediumLoaded) {
            const BOOL bWritable = state.m_bMediumWritable;
            const BOOL bBlank = state.GetDiscStatus() == (int)OV_DISC_BLANK;
            switch (kind.nProjectType) {
            case kProjectData:
                if (!bWritable) {
                    nPrompt = IDS_NEW_DISC_UNSUITABLE;
                    strDetails = MediumProblemText(state.m_dwMediumProblems);
                    // The refusing cases rely on EjectDisc resetting the medium state: the loaded
                    // test after the switch then fails and the user is asked for another disc.
                    EjectDisc();
                } else if (!bBlank && pFrame != NULL && (pFrame->OfferSessionImport() & 1) == 0) {
                    // Bit 0 of the import result decides whether the command goes on with a disc
                    // that already holds data. If it is clear, everything learned about the disc
                    // is dropped and no project is started.
                    state.ResetMediumState();
                    state.ResetDiscInfo();
                    state.ClearTrackInfo();
                    return FALSE;
                }
                break;
            case kProjectAudio:
                // The DVD test comes first, so a DVD gets its own message whether or not it is
                // blank or writable.
                if (state.m_discInfo.bDvd) {
                    nPrompt = IDS_DVD_NOT_FOR_AUDIO;
                    EjectDisc();
                } else if (!bBlank && bWritable) {
                    nPrompt = IDS_NEW_DISC_UNSUITABLE;
                    EjectDisc();
                } else if (!bWritable) {
                    nPrompt = IDS_NEW_DISC_UNSUITABLE;
                    strDetails = MediumProblemText(state.m_dwMediumProblems);
                    EjectDisc();
                } else if (state.m_discInfo.bRewritableCd &&
                           ShowMessage(IDS_NEW_DISC_REWRITABLE_FOR_AUDIO, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    // The prompt is left as it was, because this disc was turned down by choice
                    // and not as unsuitable.
                    EjectDisc();
                }
                break;
            default:
                if (!bWritable) {
                    nPrompt = IDS_NEW_DISC_UNSUITABLE;
                    EjectDisc();
                }
                break;
            }
        }
        if (state.m_bMediumLoaded)
            break;
        // A disc the drive would not give out would answer the prompt at once, round after round.
        if (CdrIsMount(nRecorder)) {
            ShowMessage(nPrompt, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (pFrame != NULL)
            pFrame->NoteMediumInDrive(FALSE);
        // A result of 1 starts another round with a fresh look at the drive; any other result ends
        // the command.
        if (PromptInsertDiscId(nPrompt, 0, 0, strDetails.IsEmpty() ? NULL : (LPCTSTR)strDetails, TRUE, TRUE) != 1)
            return FALSE;
    }

    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (pDoc != NULL) {
        pDoc->SaveModified();
        pDoc->SetModifiedFlag(FALSE);
    }
    state.SetProjectType(kind.nProjectType);
    strncpy(state.m_szVolumeLabel, state.m_strDefaultVolumeId, kVolumeLabelSize - 1);
    // strncpy adds no terminator when the source fills the space it is given, so the last byte is
    // set here.
    state.m_szVolumeLabel[kVolumeLabelSize - 1] = 0;
    DoFileNew();
    // Fetched again because DoFileNew can change the active document; the write mode below must go
    // to the new project's layout.
    pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (kind.bCdExtraFix && state.GetProjectType() == kProjectCdExtra && nRecorder != OV_NO_RECORDER &&
        (CdrGetWriteModeCap(nRecorder) & kWriteModeCapCdExtra) == 0 && pDoc != NULL)
        state.SetWriteMode(0, pDoc->m_hLayout);
    if (pFrame != NULL)
        pFrame->UpdateMediaButtons(TRUE);
    return TRUE;
}
