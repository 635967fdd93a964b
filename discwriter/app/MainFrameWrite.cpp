// Main frame: the write flow. A write is split into passes; each pass runs the engine's
// recording call on a CRecordThread, which posts WM_RECORDING_FINISHED when the call
// returned. The frame then ends the write or starts the next pass (the real write after a
// passed test write) by posting WM_RECORDING_RESTART to itself.
#include "MainFrame.h"

#include "../../resources/plenar/resource.h"
#include "DiscMgrBuilder.h"
#include "MediumChecks.h"
#include "OvRecording.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarMessages.h"
#include "PromptBox.h"
#include "RecordThread.h"
#include "WriteDoneDlg.h"
#include "WriteDecision.h"

namespace
{
// Pass flags of the write-option record: bit 0 writes, bit 1 only simulates.
const DWORD kPassWrite = 1;
const DWORD kPassTest = 2;
const DWORD kMaxReadSpeed = 0xFFFF;
const int kDiscHeaderCloseSession = 0;
const int kDiscHeaderFormat = 4;
const int kDiscHeaderCloseDisc = 8;
// Deeper folders are not read by every system.
const int kPortableFolderDepth = 15;

CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

void Write32(BYTE* pRecord, int nOffset, DWORD dwValue)
{
    memcpy(pRecord + nOffset, &dwValue, sizeof(dwValue));
}

BOOL HasElement(OvDiscLayout hLayout, int nKind)
{
    return hLayout != NULL && DiscMgrGetNthFirst(hLayout, nKind) != -1;
}

BOOL HasAnyElement(OvDiscLayout hLayout)
{
    return HasElement(hLayout, DMNODE_ISO9660) || HasElement(hLayout, DMNODE_AUDIO) ||
           HasElement(hLayout, DMNODE_TRACKIMG) || HasElement(hLayout, DMNODE_VIDEO);
}
}

void CMainFrame::OnUpdateWrite(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsBusy());
}

void CMainFrame::OnWrite()
{
    CPlenarApp& app = App();
    if (IsBusy())
        return;
    StopUpdateTimer();
    int nResult = DoRecord();
    if (!app.IsMediumLoaded())
        StartUpdateTimer(0);
    if (nResult != 0 && app.m_bBackupMode)
        PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
}

void CMainFrame::SaveEngineWriteSettings()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    m_bDiscHeaderSaved = pDoc != NULL && pDoc->GetLayout() != NULL &&
                         DiscMgrGetDiscHeader(pDoc->GetLayout(), m_savedDiscHeader) != 0;
}

void CMainFrame::RestoreEngineWriteSettings()
{
    CPlenarApp& app = App();
    Iso9660SetonTheFly(app.m_state.m_nOnTheFly ? 1 : 0);
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (m_bDiscHeaderSaved && pDoc != NULL && pDoc->GetLayout() != NULL)
        DiscMgrSetDiscHeader(pDoc->GetLayout(), m_savedDiscHeader);
    m_bDiscHeaderSaved = FALSE;
}

void CMainFrame::ClearWriteState()
{
    m_bWriteActive = FALSE;
    m_bPassRunning = FALSE;
    App().SetRecording(FALSE);
}

BOOL CMainFrame::CheckLayoutForWrite(BOOL bCheckMedium)
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    CPlenarDoc* pDoc = GetLayoutDocument();
    int nRecorder = GetRecorder();
    if (bCheckMedium && (nRecorder == OV_NO_RECORDER || !CdrIsMount(nRecorder))) {
        ShowMessage(IDS_NO_DISC, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (pDoc == NULL || !HasAnyElement(pDoc->GetLayout())) {
        ShowMessage(IDS_LAYOUT_EMPTY, MB_ICONHAND);
        return FALSE;
    }
    OvDiscLayout hLayout = pDoc->GetLayout();
    const int nFileSystem = app.GetFileSystemType();
    const int nProjectType = state.GetProjectType();

    // Volume information that the ISO 9660 levels cannot take opens the volume information sheet.
    const int nData = DiscMgrGetNthFirst(hLayout, DMNODE_ISO9660);
    if ((nFileSystem == kFsIsoLevel1 || nFileSystem == kFsIsoLevel2) && nData != -1) {
        BYTE header[OV_ISO_HEADER_SIZE];
        memset(header, 0, sizeof(header));
        Iso9660GetHeader(DiscMgrGetNthElement(hLayout, nData), header);
        if (!Iso9660CheckPVDInfo(header)) {
            PostMessage(WM_COMMAND, ID_VOLUME_INFORMATION);
            return FALSE;
        }
    }

    // What the imported session holds must suit the file system chosen for the new one.
    if (state.m_bImportExtension[1] && IsoGetExtention(OV_ISO_EXTENSION_MODE2) != 1) {
        ShowMessage(IDS_WRITE_IMPORT_EXTENSION, MB_ICONINFORMATION);
        return FALSE;
    }
    if (state.m_bJolietImport && nFileSystem != kFsJoliet && nFileSystem != kFsUdf) {
        ShowMessage(IDS_WRITE_IMPORT_JOLIET, MB_ICONINFORMATION);
        return FALSE;
    }
    const int nDiscStatus = state.GetDiscStatus();
    if ((nDiscStatus == OV_DISC_OPEN || nDiscStatus == OV_DISC_APPENDABLE) && state.m_bDiscHasDataSession &&
        !state.m_bImportedSession) {
        if (nFileSystem == kFsJoliet) {
            ShowMessage(IDS_JOLIET_NOT_WITHOUT_IMPORT, MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (nFileSystem != kFsWindows && nFileSystem != kFsUdf &&
            ShowMessage(IDS_WRITE_WITHOUT_IMPORT, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    if (nFileSystem == kFsMsDos) {
        if (pDoc->ReportLongPaths(FALSE) == -1) {
            ShowMessage(IDS_WRITE_LONG_PATHS_DOS, MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (state.m_bImportExtension[0]) {
            ShowMessage(IDS_WRITE_IMPORT_LONG_NAMES, MB_ICONINFORMATION);
            return FALSE;
        }
        if (state.m_bImportExtension[2]) {
            ShowMessage(IDS_WRITE_IMPORT_NAMES, MB_ICONINFORMATION);
            return FALSE;
        }
    }

    const int nDepth = pDoc->GetMaxFolderDepth();
    if (nDepth > state.m_nMaxFolderDepth) {
        ShowMessage(IDS_FOLDERS_TOO_DEEP, MB_ICONINFORMATION);
        return FALSE;
    }
    if (nDepth > kPortableFolderDepth && nFileSystem != kFsUdf &&
        ShowMessage(IDS_WRITE_DEEP_FOLDERS, MB_YESNO | MB_ICONINFORMATION) == IDNO)
        return FALSE;

    pDoc->ClearNameCheckResults();
    if (!pDoc->CheckEntryNames())
        return FALSE;
    if (nFileSystem == kFsJoliet) {
        pDoc->MakeJolietShortNames();
        if (pDoc->ReportLongPaths(TRUE) == -1) {
            ShowMessage(IDS_WRITE_LONG_PATHS_JOLIET, MB_ICONEXCLAMATION);
            return FALSE;
        }
    }

    const BOOL bAudio = HasElement(hLayout, DMNODE_AUDIO);
    if ((nProjectType == kProjectMixed || nProjectType == kProjectCdExtra) && !bAudio &&
        !state.m_bDiscHasAudioTracks && ShowMessage(IDS_WRITE_NO_AUDIO_TRACK, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return FALSE;
    const BOOL bNoData = pDoc->CountDataEntries() == 0;
    switch (nProjectType) {
    case kProjectData:
        if (bNoData)
            return ShowMessage(IDS_WRITE_NO_DATA, MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (state.m_bImportedSession && !pDoc->HasLayoutChanges())
            return ShowMessage(IDS_WRITE_IMPORT_UNCHANGED, MB_YESNO | MB_ICONQUESTION) == IDYES;
        break;
    case kProjectAudio:
        if (!bAudio) {
            ShowMessage(IDS_WRITE_AUDIO_EMPTY, MB_ICONQUESTION);
            return FALSE;
        }
        break;
    case kProjectMixed:
    case kProjectCdExtra:
        if (nProjectType == kProjectMixed && state.m_bDiscHasDataSession && nDiscStatus == OV_DISC_OPEN && !bAudio) {
            ShowMessage(IDS_WRITE_MIXED_NEEDS_AUDIO, MB_ICONQUESTION);
            return FALSE;
        }
        if (bNoData && (!state.m_bDiscHasDataSession || DiscMgrGetAppendMode() != 1))
            return ShowMessage(IDS_WRITE_NO_DATA, MB_YESNO | MB_ICONQUESTION) == IDYES;
        break;
    }
    return TRUE;
}

int CMainFrame::DoRecord()
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    CPlenarDoc* pDoc = GetLayoutDocument();
    int nRecorder = GetRecorder();
    if (pDoc == NULL || nRecorder == OV_NO_RECORDER)
        return -1;
    // A disc the update timer has not registered yet is read and checked now.
    if (!state.m_bVirtualRecorder && !app.IsMediumLoaded() && !app.CheckDiscForWrite()) {
        app.EjectDisc();
        return -1;
    }

    // The disc in the drive, read again for this write.
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrIsMount(nRecorder) || !CdrGetDiscInfo(nRecorder, &info)) {
        ShowMessage(IDS_NO_DISC, MB_ICONEXCLAMATION);
        return -1;
    }
    if (info.bDvd && state.GetProjectType() != kProjectData) {
        ShowMessage(IDS_DVD_NOT_FOR_AUDIO, MB_ICONEXCLAMATION);
        return -1;
    }
    if (info.dwDiscState & 0x10) {
        ShowMessage(IDS_DISC_STATUS_UNUSABLE, MB_ICONEXCLAMATION);
        return -1;
    }
    if (!HasAnyElement(pDoc->GetLayout())) {
        ShowMessage(IDS_LAYOUT_EMPTY, MB_ICONHAND);
        return -1;
    }
    DWORD dwProblems = 0;
    if (info.dwDiscState == 0 || info.dwDiscState == 5 || info.dwDiscState == 6 ||
        !CheckMediumWritable(nRecorder, info, &dwProblems)) {
        ShowMessage(IDS_DISC_NOT_WRITABLE, MB_ICONEXCLAMATION);
        return -1;
    }
    state.m_discInfo = info;

    SaveEngineWriteSettings();
    CWriteDecisionInput in;
    in.nProjectType = state.GetProjectType();
    in.bDvd = info.bDvd;
    in.dwDiscState = info.dwDiscState;
    in.bForceMode0 = info.reserved68[0] != 0;
    in.bForceMode1 = (info.reserved72[2] & 0xFF) != 0;
    in.nWriteMode = state.m_nWriteMode;
    in.dwWriteModeCap = (DWORD)CdrGetWriteModeCap(nRecorder);
    in.nRestrictedOverwriteCap = CdrGetRestrictedOverwriteCap(nRecorder);
    in.dwWriteMediumCap = (DWORD)CdrGetWriteMediumCap(nRecorder);
    in.bDetailOption = app.m_settings.m_nDetailOption != 0;
    in.bCloseSession = state.m_nMultiSession1 != 0;
    in.bCloseDisc = state.m_nMultiSession2 != 0;
    in.bTestWrite = state.m_nTestWrite != 0;
    in.bVerify = state.m_nVerifyMode != 0;
    in.bOnTheFly = state.m_nOnTheFly != 0;
    in.bMode2 = state.m_nDataMode2 != 0;
    const CWriteDecision decision = DecideWrite(in);
    const int nWriteMode = decision.nWriteMode;
    const BOOL bCloseDisc = decision.bCloseDisc;
    const BOOL bTestWrite = decision.bTestWrite;

    BYTE header[OV_DISC_HEADER_SIZE];
    memset(header, 0, sizeof(header));
    DiscMgrGetDiscHeader(pDoc->GetLayout(), header);
    Write32(header, kDiscHeaderCloseSession, decision.bCloseSession ? 1 : 0);
    Write32(header, kDiscHeaderFormat, state.m_nDiscTypeOption > 0 ? (DWORD)(state.m_nDiscTypeOption - 1) : 0);
    Write32(header, kDiscHeaderCloseDisc, bCloseDisc ? 1 : 0);
    DiscMgrSetDiscHeader(pDoc->GetLayout(), header);
    Iso9660SetonTheFly(decision.bOnTheFly ? 1 : 0);

    if (!CheckLayoutForWrite(TRUE)) {
        RestoreEngineWriteSettings();
        return -1;
    }
    if (!PrepareCdTextForWrite(nWriteMode, info.bDvd)) {
        RestoreEngineWriteSettings();
        return -1;
    }
    app.SetRecording(TRUE);
    SetBuilderDocument(pDoc);
    SetDiscMgrHandle(pDoc->GetLayout());
    if (!DiscMgrFirstIso()) {
        ::MessageBeep(MB_OK);
        RestoreEngineWriteSettings();
        app.SetRecording(FALSE);
        return -1;
    }

    // A layout larger than the room on the disc is refused before anything is written.
    pDoc->UpdateTrackInfo();
    const DWORD dwRoom = info.dwCapacity > info.dwUsedSectors ? info.dwCapacity - info.dwUsedSectors : 0;
    if (!info.bDvd && state.GetLayoutSectors() > 0 && (DWORD)state.GetLayoutSectors() > dwRoom) {
        ShowMessage(IDS_LAYOUT_DOES_NOT_FIT, MB_ICONEXCLAMATION);
        RestoreEngineWriteSettings();
        app.SetRecording(FALSE);
        return -1;
    }

    memset(&m_writeOptions, 0, sizeof(m_writeOptions));
    m_writeOptions.dwWriteMode = (uint32_t)nWriteMode;
    m_writeOptions.dwTestWrite = bTestWrite ? kPassTest : kPassWrite;
    m_writeOptions.dwFlag8 = nWriteMode == 1 ? 0 : 1;
    m_writeOptions.dwReadSpeed = kMaxReadSpeed;
    OvSpeedRow speeds;
    memset(speeds, 0, sizeof(speeds));
    CdrGetWriteSpeedCapEx(nRecorder, speeds);
    m_writeOptions.dwWriteSpeed = EngineWriteSpeed(state.m_nWriteSpeed, speeds);

    // Confirmation with what the write will do.
    CString strDetails;
    strDetails.LoadString(bTestWrite ? IDS_WRITE_DETAILS_TEST : IDS_WRITE_DETAILS_REAL);
    if (!bTestWrite) {
        CString strSession;
        strSession.LoadString(bCloseDisc ? IDS_WRITE_DETAILS_CLOSE : IDS_WRITE_DETAILS_OPEN);
        strDetails += _T("\r\n") + strSession;
    }
    if (!app.m_bBackupMode && ConfirmWrite(strDetails) != IDYES) {
        app.SetRecording(FALSE);
        RestoreEngineWriteSettings();
        return -2;
    }

    m_bWriteActive = TRUE;
    int nPrepared = PrepareVideoCd(m_writeOptions.dwWriteMode == 0);
    pDoc->UpdateTrackInfo();
    if (nPrepared == 0)
        nPrepared = PrepareBootDisc(info);
    if (nPrepared != 0) {
        m_bWriteActive = FALSE;
        app.SetRecording(FALSE);
        DiscMgrRmIsoImg();
        DiscMgrRmCdTextImg();
        RestoreEngineWriteSettings();
        return -1;
    }
    EnableWindow(FALSE);
    // The engine's own show and hide of the progress display are the frame's here.
    OnProgressOpen(0, 0);
    // A verify pass follows a write that succeeded.
    m_bVerifyPending = decision.bVerify;
    if (!DiscMgrStandBy(nRecorder, &m_writeOptions, pDoc->GetLayout())) {
        ClearWriteState();
        ::MessageBeep(MB_OK);
        DiscMgrStandDown(nRecorder, &m_writeOptions, pDoc->GetLayout());
        DiscMgrRmIsoImg();
        DiscMgrRmCdTextImg();
        RestoreEngineWriteSettings();
        OnProgressClose(0, 0);
        EnableWindow(TRUE);
        return -1;
    }
    return StartRecordThread();
}

int CMainFrame::ConfirmWrite(const CString& strDetails)
{
    CPromptBox prompt(this);
    prompt.m_nHelpContext = 0;
    prompt.m_nIconStyle = MB_ICONQUESTION;
    prompt.m_bYesNo = TRUE;
    prompt.m_bTwoButtons = TRUE;
    prompt.m_bMultiLineDetails = TRUE;
    prompt.m_bOpenDetails = TRUE;
    prompt.m_strMessage.LoadString(IDS_WRITE_CONFIRM);
    prompt.m_strDetails = strDetails;
    ResumeUpdateTimer(FALSE);
    int nResult = (int)prompt.DoModal();
    ResumeUpdateTimer(TRUE);
    return nResult;
}

int CMainFrame::StartRecordThread()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    StopUpdateTimer();
    m_bPassRunning = TRUE;
    m_pRecordThread = new CRecordThread(CRecordThread::RecordThreadProc);
    m_pRecordThread->SetNotifyWindow(m_hWnd);
    m_pRecordThread->m_hLayout = pDoc != NULL ? pDoc->GetLayout() : NULL;
    m_pRecordThread->m_nRecorder = GetRecorder();
    m_pRecordThread->m_pWriteOptions = &m_writeOptions;
    if (!m_pRecordThread->Start()) {
        // No thread: the pass ends at once as a failed one.
        delete m_pRecordThread;
        m_pRecordThread = NULL;
        PostMessage(WM_RECORDING_FINISHED, 0, 0);
    }
    return 0;
}

LRESULT CMainFrame::OnRecordingRestart(WPARAM, LPARAM)
{
    return StartRecordThread();
}

LRESULT CMainFrame::OnRecordEnd(WPARAM, LPARAM)
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    OvDiscLayout hLayout = pDoc != NULL ? pDoc->GetLayout() : NULL;
    int nRecorder = GetRecorder();
    int nResult = 0;
    if (m_pRecordThread != NULL) {
        nResult = CRecordThread::Finish(m_pRecordThread);
        m_pRecordThread = NULL;
    } else {
        ::SetPriorityClass(::GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
    ::MessageBeep(MB_OK);
    m_bPassRunning = FALSE;
    BOOL bTestPass = (m_writeOptions.dwTestWrite & kPassTest) != 0;

    if (nResult == 1 && !bTestPass && m_bVerifyPending && !m_writeOptions.bVerify) {
        // The write passed: the same layout is read back and compared.
        m_writeOptions.bVerify = 1;
        m_bVerifyPending = FALSE;
        m_bPassRunning = TRUE;
        PostMessage(WM_RECORDING_RESTART, 0, 0);
        return 0;
    }
    if (nResult == 1 && bTestPass) {
        // The test passed: the real write follows without a second question.
        m_writeOptions.dwTestWrite = kPassWrite;
        m_bPassRunning = TRUE;
        PostMessage(WM_RECORDING_RESTART, 0, 0);
        return 0;
    }

    // Standing down passes a hold point, which would show the progress again: it goes first.
    DiscMgrStandDown(nRecorder, &m_writeOptions, hLayout);
    OnProgressClose(0, 0);
    EnableWindow(TRUE);
    m_bWriteActive = FALSE;
    app.SetRecording(FALSE);
    BOOL bVirtual = app.m_state.m_bVirtualRecorder;
    if (nResult != 1) {
        // A failed or cancelled pass: the engine reported through its callbacks. The layout
        // stays, so the user can write it again.
        if (!bVirtual && !bTestPass && nRecorder != OV_NO_RECORDER) {
            CdrPreventAllow(nRecorder, 0, 0);
            CdrLoadEject(nRecorder, 0);
            if (pDoc != NULL)
                pDoc->ReportTrayProblem(nRecorder);
        }
    } else {
        ResumeUpdateTimer(FALSE);
        int nDone = ShowWriteDone(m_toolsHost, nRecorder, FALSE, this);
        ResumeUpdateTimer(TRUE);
        if (nDone == CWriteDoneDlg::IDANOTHER && !bTestPass && StartNextCopy())
            return 0;
        m_toolsHost.SetCopyCount(0);
        if (!bVirtual && nRecorder != OV_NO_RECORDER) {
            if (app.IsEjectAfterWriteAllowed()) {
                CdrPreventAllow(nRecorder, 0, 0);
                CdrLoadEject(nRecorder, 0);
                if (pDoc != NULL)
                    pDoc->ReportTrayProblem(nRecorder);
            }
            app.SetProjectType(kProjectNone);
            if (pDoc != NULL)
                pDoc->ResetToNew();
        }
    }
    if (!bVirtual)
        StartUpdateTimer(0);
    DiscMgrRmIsoImg();
    DiscMgrRmCdTextImg();
    RestoreEngineWriteSettings();
    LibGarbageMem();
    if (app.m_bBackupMode) {
        if (pDoc != NULL)
            pDoc->SetModifiedFlag(FALSE);
        PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    }
    PostMessage(WM_COMMAND, ID_LAYOUT_START, 0);
    return 0;
}

BOOL CMainFrame::StartNextCopy()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    int nRecorder = GetRecorder();
    if (pDoc == NULL || nRecorder == OV_NO_RECORDER)
        return FALSE;
    const _tagCdrDiscInfo written = app.m_state.m_discInfo;
    CdrPreventAllow(nRecorder, 0, 0);
    CdrLoadEject(nRecorder, 0);
    for (;;) {
        if (ShowMessage(IDS_COPY_INSERT_DISC, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return FALSE;
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        if (!CdrIsMount(nRecorder) || !CdrGetDiscInfo(nRecorder, &info))
            continue;
        if (info.bDvd != written.bDvd) {
            CdrPreventAllow(nRecorder, 0, 0);
            CdrLoadEject(nRecorder, 0);
            if (ShowMessage(IDS_COPY_OTHER_KIND, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return FALSE;
            continue;
        }
        if (info.dwDiscState != OV_DISC_BLANK) {
            if (m_writeOptions.dwWriteMode == 0) {
                if (ShowMessage(IDS_COPY_NOT_BLANK_APPEND, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
                    CdrPreventAllow(nRecorder, 0, 0);
                    CdrLoadEject(nRecorder, 0);
                    continue;
                }
            } else {
                CdrPreventAllow(nRecorder, 0, 0);
                CdrLoadEject(nRecorder, 0);
                if (ShowMessage(IDS_COPY_NOT_BLANK, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                    return FALSE;
                continue;
            }
        }
        DWORD dwProblems = 0;
        if (!CheckMediumWritable(nRecorder, info, &dwProblems)) {
            CdrPreventAllow(nRecorder, 0, 0);
            CdrLoadEject(nRecorder, 0);
            if (ShowMessage(IDS_DISC_NOT_WRITABLE, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return FALSE;
            continue;
        }
        app.m_state.m_discInfo = info;
        break;
    }
    // The same layout once more onto the new disc.
    app.SetRecording(TRUE);
    m_bWriteActive = TRUE;
    EnableWindow(FALSE);
    OnProgressOpen(0, 0);
    if (!DiscMgrStandBy(nRecorder, &m_writeOptions, pDoc->GetLayout())) {
        ::MessageBeep(MB_OK);
        DiscMgrStandDown(nRecorder, &m_writeOptions, pDoc->GetLayout());
        OnProgressClose(0, 0);
        EnableWindow(TRUE);
        ClearWriteState();
        return FALSE;
    }
    m_bPassRunning = TRUE;
    PostMessage(WM_RECORDING_RESTART, 0, 0);
    return TRUE;
}
