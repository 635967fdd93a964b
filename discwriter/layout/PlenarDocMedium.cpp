// Layout document: the medium commands, eject and session import, with what they do to the
// layout.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "LayoutTexts.h"
#include "OvTools.h"

#include <shellapi.h>

namespace {

const UINT kCmdMediumChanged = 33342;
const UINT kTxtTrayProblem = 4135;

} // namespace

BOOL CPlenarDoc::ReportTrayProblem(int nRecorder)
{
    _tagOvMechStatusEx status;
    memset(&status, 0, sizeof(status));
    if (nRecorder == OV_NO_RECORDER || !CdrGetMechanicalStatusEx(nRecorder, &status) || status.status.dwFault == 0)
        return FALSE;
    m_pHost->ShowMessage(kTxtTrayProblem, MB_ICONINFORMATION);
    return TRUE;
}

// Buttons go off first, so every exit has to turn them back on. An open tray is just loaded, and
// an unmounted disc is ejected without touching the layout. Only a mounted disc goes through the
// layout decisions below.
void CPlenarDoc::OnEject()
{
    CLayoutAppState& app = *m_pState;
    const int nRecorder = app.m_nRecorder;
    m_pHost->EnableButtons(FALSE);
    if (app.m_bVirtualRecorder || nRecorder == OV_NO_RECORDER) {
        m_pHost->EnableButtons(TRUE);
        return;
    }
    if (CdrIsTrayOpen(nRecorder)) {
        CdrLoadEject(nRecorder, 1);
        m_pHost->EnableButtons(TRUE);
        return;
    }
    if (!CdrIsMount(nRecorder)) {
        // The removal lock is lifted before the eject, because a drive told to prevent removal
        // refuses to open.
        CdrPreventAllow(nRecorder, 0, 0);
        CdrLoadEject(nRecorder, 0);
        m_pHost->EjectDiscIfNotOpened(nRecorder, FALSE);
        ReportTrayProblem(nRecorder);
        m_pHost->EnableButtons(TRUE);
        return;
    }
    // From here the timer is stopped while the layout is reset, so both the cancel branch and the
    // normal end have to start it again.
    m_pHost->StopUpdateTimer();
    // A blank disc without the tray flag leaves the layout alone, so a prepared layout outlives
    // the eject.
    if (app.GetDiscStatus() == OV_DISC_BLANK) {
        if (app.m_bTrayFlag)
            ResetToNew();
    } else if (app.m_bTrayFlag) {
        ResetToNew();
    } else if (!app.m_bImportedSession) {
        ResetIfEmpty();
    } else {
        // The question comes before the drive is touched, so a cancel leaves both the disc and the
        // imported layout as they were.
        if (IsModified() && m_pHost->ShowMessage(kTxtConfirmEject, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            m_pHost->StartUpdateTimer(0);
            m_pHost->EnableButtons(TRUE);
            return;
        }
        ResetToNew();
    }
    CdrPreventAllow(nRecorder, 0, 0);
    CdrLoadEject(nRecorder, 0);
    m_pHost->EjectDiscIfNotOpened(nRecorder, FALSE);
    ReportTrayProblem(nRecorder);
    m_pHost->StartUpdateTimer(0);
    app.m_bMediumLoaded = FALSE;
    app.m_bTrayFlag = FALSE;
    m_pHost->UpdateMediaButtons(TRUE);
    ResetMediumInfo();
    app.m_bRecording = FALSE;
    m_pHost->EnableButtons(TRUE);
}

void CPlenarDoc::OnImportSessionCommand()
{
    CLayoutAppState& app = *m_pState;
    if (!app.m_importableSession[0]) {
        if (app.m_importableSession[1])
            app.m_bImportedSession = 1;
        m_pHost->ShowMessage(kTxtNoSessionToImport, MB_ICONINFORMATION);
        return;
    }
    int nFirstTrack = 0;
    if (m_pHost->AskSession(nFirstTrack) != IDOK) {
        if (!app.m_bImportedSession) {
            app.m_bPendingImport = FALSE;
            if (app.m_bMediumLoaded)
                m_pHost->SendFrameCommand(kCmdMediumChanged);
        }
        // Declining the session also drops the count of disc tracks and puts append mode back to
        // 1; only a finished import sets it to 0.
        app.m_nDiscTrackCount = 0;
        DiscMgrSetAppendMode(1);
        UpdateTrackInfo();
        UpdateDiscUsage();
        return;
    }
    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    track.dwTrackNumber = (DWORD)nFirstTrack;
    if (!CdrGetTrackInfo(app.m_nRecorder, &track) || (track.dwDataMode != 1 && track.dwDataMode != 2)) {
        m_pHost->ShowMessage(kTxtSessionNotData, MB_ICONEXCLAMATION);
        return;
    }
    // The old type is kept for two uses: to undo the switch to Joliet when the user cancels, and
    // to return to it after the import.
    const int nOldFileSystem = app.GetFileSystemType();
    if (!app.m_discInfo.bDvd)
        app.SetFileSystemType(kFsJoliet);
    if (IsModified() && m_pHost->ShowMessage(kTxtConfirmNewLayout, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        app.SetFileSystemType(nOldFileSystem);
        return;
    }
    // With no known disc kind the project becomes data. The type is set before OnNewDocument, the
    // same order ResetToNew uses.
    app.SetProjectType(app.m_nDiscKind > kProjectNone ? app.m_nDiscKind : kProjectData);
    OnNewDocument();
    AddDiscAudioTracks();
    m_pHost->ShowBusy(kTxtBusyInserting);
    // The track's start is an address, 150 ahead of its first sector.
    int nResult = ImportSession((int)track.dwStartSector);
    m_pHost->CloseBusy();
    // By now the old layout is gone, so a failed import ends with an ejected disc, no project type
    // and an empty document.
    if (nResult != 0) {
        CdrPreventAllow(app.m_nRecorder, 0, 0);
        CdrLoadEject(app.m_nRecorder, 0);
        ReportTrayProblem(app.m_nRecorder);
        SendHint(kHintClear);
        app.SetProjectType(kProjectNone);
        OnNewDocument();
        ResetMediumInfo();
        m_pHost->SendFrameCommand(kCmdMediumChanged);
        m_pHost->StartUpdateTimer(0);
        app.m_bImportedSession = 0;
        DiscMgrSetAppendMode(1);
        return;
    }
    SendHintValue(kHintSelectNode, m_nDataNodeId);
    SendHint(kHintRefreshList);
    // The names were imported under the temporary type, so they are converted again once the old
    // type is back.
    if (!app.m_bKeepFileSystemOnImport) {
        app.SetFileSystemType(nOldFileSystem);
        ConvertShortNames();
    }
    m_bLayoutBuilt = 1;
    // Importing session 2 of a disc with 3 sessions sets the flag; importing the third does not.
    if ((int)track.dwSessionNumber != (int)app.m_discInfo.dwSessionCount)
        m_bDiscEntryRemoved = 1;
    app.m_bImportedSession = 1;
    DiscMgrSetAppendMode(0);
    app.m_bPendingImport = FALSE;
    UpdateTrackInfo();
    UpdateDiscUsage();
}

void CPlenarDoc::OnNamingDialog()
{
    CLayoutAppState& app = *m_pState;
    m_pHost->ResumeUpdateTimer(FALSE);
    int nType = app.GetFileSystemType();
    int bWindows31 = app.m_bWindowsNaming31;
    // The dialog works on local copies, so a cancel or a type outside the known range changes
    // nothing. On OK the names are converted first, then the label is normalized and finally
    // checked.
    if (m_pHost->AskNaming(nType, bWindows31) == IDOK && nType >= kFsIsoLevel1 && nType <= kFsUdf) {
        app.SetFileSystemType(nType);
        app.m_bWindowsNaming31 = bWindows31 ? 1 : 0;
        ConvertShortNames();
        NormalizeVolumeLabel();
        ValidateVolumeLabel();
    }
    m_pHost->ResumeUpdateTimer(TRUE);
}

void CPlenarDoc::AfterEraseDisc()
{
    CLayoutAppState& app = *m_pState;
    if (app.m_bVirtualRecorder)
        return;
    m_pHost->EnableButtons(FALSE);
    m_pHost->StopUpdateTimer();
    ResetToNew();
    m_pHost->EjectDiscIfNotOpened(app.m_nRecorder, TRUE);
    m_pHost->StartUpdateTimer(0);
    app.m_bMediumLoaded = FALSE;
    app.m_nMediumProfile = 0;
    m_pHost->UpdateMediaButtons(TRUE);
    ResetMediumInfo();
    app.m_bRecording = FALSE;
    m_pHost->EnableButtons(TRUE);
}

// The shell's own error box is suppressed, so a failure shows only in the return value. No verb is
// given, which means the default one for the file type.
BOOL CPlenarDoc::OpenWithShell(LPCSTR pszPath)
{
    SHELLEXECUTEINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = pszPath;
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExA(&info);
}
