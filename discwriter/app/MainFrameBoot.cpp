// Main frame: the boot-disc and Video CD steps of the write flow and of the disc image
// command. A bootable data disc takes its boot image (the boot floppy, or the boot image file
// in no-emulation mode) through the engine before anything is written.
#include "MainFrame.h"

#include "ToolsIds.h"
#include "BusyDlg.h"
#include "MediumChecks.h"
#include "OvSettings.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarHost.h"
#include "PromptBox.h"
#include "WarningDlg.h"

namespace
{
// Settles whether a disc or disc image becomes bootable, takes the boot image into the engine, and
// chooses the Video CD mode. A write gets all boot steps from one call to PrepareBootDisc, where 0
// means go on and -1 means stop. The image command takes them in two calls, AskImageBoot for the
// questions and later ReadImageBoot for the reading, and FALSE stops it. Both ways share
// BootNamingCondition, AskBootNaming and ReadBootImage, and pass their outcome on through the
// engine's bootable switch.
const UINT kTxtInsertBootFloppy = 4096;
const UINT kTxtBootAbandoned = 4097;
const UINT kTxtBootImageQuestion = 4099;
const UINT kTxtReadingBootImage = 4100;
const UINT kTxtBootOnUsedDisc = 4101;
const UINT kTxtBootNaming = 4109;
const UINT kTxtBootNamingDetails = 4110;
const int kBootHelpContext = 101;
const UINT kTxtVideoOutsideStandard = 757;

CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

BOOL IsBootProjectType(int nType)
{
    return nType == kProjectData || nType == kProjectMixed || nType == kProjectCdExtra;
}
}

BOOL CMainFrame::BootNamingCondition(BOOL bMediumWritable) const
{
    // With MS-DOS or ISO level 1 names the naming prompt is not needed. Otherwise it is due when
    // no session was imported, or when an imported session without Joliet is to be continued on a
    // writable medium; an imported Joliet session gives FALSE.
    const CLayoutAppState& state = App().m_state;
    const int nFs = state.GetFileSystemType();
    if (nFs == kFsMsDos || nFs == kFsIsoLevel1)
        return FALSE;
    return !state.m_bImportedSession || (bMediumWritable && !state.m_bJolietImport);
}

BOOL CMainFrame::AskBootNaming()
{
    CPromptBox prompt(this);
    prompt.m_nHelpContext = kBootHelpContext;
    prompt.m_bTwoButtons = TRUE;
    prompt.m_strMessage.LoadString(kTxtBootNaming);
    prompt.m_strDetails.LoadString(kTxtBootNamingDetails);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = prompt.DoModal();
    ResumeUpdateTimer(TRUE);
    return nResult != IDCANCEL;
}

BOOL CMainFrame::ReadBootImage(UINT nFirstType)
{
    BOOL bFirst = TRUE;
    for (;;) {
        LibBeep();
        // Only the first round uses the caller's buttons; later rounds follow a failed read and
        // offer Retry and Cancel. Every answer but IDCANCEL starts a read, so the loop ends with
        // an image taken or with the user giving up.
        int nAnswer = ShowMessage(kTxtInsertBootFloppy, bFirst ? nFirstType : (MB_RETRYCANCEL | MB_ICONEXCLAMATION));
        bFirst = FALSE;
        if (nAnswer == IDCANCEL) {
            ShowMessage(kTxtBootAbandoned, MB_OK);
            return FALSE;
        }
        CBusyDlg busy;
        int nTaken = 0;
        // The busy window is a courtesy: if it cannot be created, the image is read all the same,
        // and the m_hWnd test below skips the destroying.
        if (busy.Create(IDD_BUSY, this)) {
            busy.SetDlgItemText(IDC_BUSY_TEXT, CString(MAKEINTRESOURCE(kTxtReadingBootImage)));
            busy.UpdateWindow();
        }
        {
            CWaitCursor wait;
            nTaken = BootCdGetFDImage();
        }
        if (busy.m_hWnd != NULL)
            busy.DestroyWindow();
        if (nTaken != 0)
            return TRUE;
    }
}

int CMainFrame::PrepareBootDisc(const _tagCdrDiscInfo& info)
{
    CPlenarApp& app = App();
    // Cleared before the checks so that a switch left at 1 by an earlier run, even a cancelled
    // one, does not reach a disc that fails them.
    BootCdSetBootable(0);
    if (!app.m_settings.m_bBootableCd || info.bDvd || !IsBootProjectType(app.m_state.GetProjectType()))
        return 0;
    BootCdSetBootable(1);
    if (app.IsMediumLoaded()) {
        // The write flow has found the medium writable before this step.
        if (BootNamingCondition(TRUE) && !AskBootNaming())
            return -1;
        // States 1 and 2 pass without a question; for each other state the user must confirm the
        // used disc.
        if (info.dwDiscState != 2 && info.dwDiscState != 1) {
            LibBeep();
            if (ShowMessage(kTxtBootOnUsedDisc, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
                return -1;
        }
    }
    return ReadBootImage(MB_OKCANCEL | MB_ICONEXCLAMATION) ? 0 : -1;
}

BOOL CMainFrame::AskImageBoot()
{
    CPlenarApp& app = App();
    BootCdSetBootable(0);
    if (!app.m_settings.m_bBootableCd || !IsBootProjectType(app.m_state.GetProjectType()))
        return TRUE;
    BootCdSetBootable(1);
    LibBeep();
    if (ShowMessage(kTxtBootImageQuestion, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        BootCdSetBootable(0);
        return TRUE;
    }
    BOOL bWritable = FALSE;
    if (app.IsMediumLoaded()) {
        DWORD dwProblems = 0;
        bWritable = CheckMediumWritable(GetRecorder(), app.m_state.m_discInfo, &dwProblems);
    }
    // Without a loaded medium bWritable stays FALSE, so the naming prompt then comes only when no
    // session was imported.
    return !BootNamingCondition(bWritable) || AskBootNaming();
}

BOOL CMainFrame::ReadImageBoot()
{
    CPlenarApp& app = App();
    if (!app.m_settings.m_bBootableCd || !IsBootProjectType(app.m_state.GetProjectType()))
        return TRUE;
    return ReadBootImage(MB_OKCANCEL | MB_ICONINFORMATION);
}

int CMainFrame::PrepareVideoCd(BOOL bWriteModeZero)
{
    if (App().m_state.GetProjectType() != kProjectVideoCd)
        return 0;
    if (!bWriteModeZero) {
        VideoSetVCDMode(1);
        return 0;
    }
    ResumeUpdateTimer(FALSE);
    // A negative choice cancels and leaves the engine's mode as it was. The others are stored
    // inverted: 0 sets mode 1, a positive choice sets mode 0.
    int nChoice = AskVideoCdWarning(VideoGetVCDMode(), this);
    ResumeUpdateTimer(TRUE);
    if (nChoice < 0)
        return -1;
    VideoSetVCDMode(nChoice ? 0 : 1);
    return 0;
}

void CPlenarHost::WarnVideoOutsideStandard(LPCTSTR pszPath)
{
    CMainFrame* pFrame = GetFrame();
    CPromptBox prompt(pFrame);
    prompt.m_strMessage.LoadString(kTxtVideoOutsideStandard);
    prompt.m_strDetails = pszPath;
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(FALSE);
    prompt.DoModal();
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(TRUE);
}
