// Main frame: the write flow. A write is split into passes; each pass runs the engine's
// recording call on a CRecordThread, which posts WM_RECORDING_FINISHED when the call
// returned. The frame then ends the write or starts the next pass (the real write after a
// passed test write) by posting WM_RECORDING_RESTART to itself.
#include "MainFrame.h"

#include "resource.h"
#include "R4KbtnVw.h"
#include "DiscMgrBuilder.h"
#include "MediumChecks.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarMessages.h"
#include "PromptBox.h"
#include "OvRecordField.h"
#include "RecordThread.h"
#include "WriteDoneDlg.h"
#include "WriteDecision.h"

namespace
{
// Test-write values of the write-option record: the write, or a test pass the write follows.
const int kTestWriteOff = 1;
const int kTestWriteOn = 2;
const DWORD kMaxReadSpeed = 0xFFFF;
// Offsets for PutRecordDword: 0, 4 and 8 are one DWORD apart, so the three fields do not overlap.
const int kDiscHeaderCloseSession = 0;
const int kDiscHeaderFormat = 4;
const int kDiscHeaderCloseDisc = 8;
// Deeper folders are not read by every system.
const int kPortableFolderDepth = 15;

// A NULL layout counts as one without elements, so callers can pass GetLayout() unchecked. -1 is
// the answer for a kind that does not occur.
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

// DoRecord returns 0 once a pass is under way, and OnRecordEnd then gives the buttons back. A
// nonzero result, whether a refusal (-1) or the user's no (-2), is cleaned up here.
void CMainFrame::OnWrite()
{
    CPlenarApp& app = App();
    if (IsBusy())
        return;
    StopUpdateTimer();
    if (m_pButtonPane != NULL)
        m_pButtonPane->EnableMediumButtons(FALSE);
    int nResult = DoRecord();
    if (!app.IsMediumLoaded())
        StartUpdateTimer(0);
    // Nonzero: no pass started, so nothing else gives the pane its buttons back.
    if (nResult != 0) {
        // With a hand-over the start view command is posted and the buttons are left as they are.
        if (app.m_bAddOnHandOver)
            PostMessage(WM_COMMAND, ID_LAYOUT_START, 0);
        else if (m_pButtonPane != NULL)
            m_pButtonPane->EnableMediumButtons(TRUE);
        // Posted, so this handler has returned before the application begins to close.
        if (app.m_bBackupMode)
            PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
        // Only without a pass: a running pass owns the layout, and the end of the pass updates.
        UpdateMediaButtons(!app.IsMediumLoaded() || app.m_state.m_bMediumWritable);
    }
}

// Keeps the engine settings that DoRecord is about to change. They are engine-wide or belong to
// the layout, so each way out after this call has to go through RestoreEngineWriteSettings.
void CMainFrame::SaveEngineWriteSettings()
{
    m_nSavedEnhancedCd = DiscMgrGetbEnhancedCD();
    m_nSavedPrintCueSheet = DiscMgrGetPrintCueSheet();
    m_nSavedOnTheFly = Iso9660GetonTheFly();
    CPlenarDoc* pDoc = GetLayoutDocument();
    // Remembers whether m_savedDiscHeader was really filled; without the flag a restore could
    // write stale bytes into the layout.
    m_bDiscHeaderSaved = pDoc != NULL && pDoc->GetLayout() != NULL &&
                         DiscMgrGetDiscHeader(pDoc->GetLayout(), m_savedDiscHeader) != 0;
}

void CMainFrame::RestoreEngineWriteSettings()
{
    DiscMgrSetbEnhancedCD(m_nSavedEnhancedCd);
    Iso9660SetonTheFly(m_nSavedOnTheFly);
    DiscMgrSetPrintCueSheet(m_nSavedPrintCueSheet);
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (m_bDiscHeaderSaved && pDoc != NULL && pDoc->GetLayout() != NULL)
        DiscMgrSetDiscHeader(pDoc->GetLayout(), m_savedDiscHeader);
    // The saved header is used up, so a second call does not put it over a header set later.
    m_bDiscHeaderSaved = FALSE;
    // Ends the scope that DoRecord opened for the parse-tree callbacks; the document is no longer
    // tied to a write.
    m_pBuilderScope.reset();
}

// Resets the three flags of a running write. The progress display and the disabled main window are
// left to the caller.
void CMainFrame::ClearWriteState()
{
    SetWriteActive(FALSE);
    SetPassRunning(FALSE);
    App().SetRecording(FALSE);
}

// TRUE lets the write go on. The checks run from hard conditions (disc, elements) over file system
// and folder depth to questions about the project type, and the first refusal ends them. It is not
// a pure test: it clears earlier name check results and, for Joliet, makes short names in the
// document.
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
            // The sheet opens by a posted command after this attempt has been refused, so the user
            // corrects the fields and starts the write again.
            PostMessage(WM_COMMAND, ID_VOLUME_INFORMATION);
            return FALSE;
        }
    }

    // What the imported session holds must suit the file system chosen for the new one.
    if (state.m_bImportExtension[1] && IsoGetExtention(OV_ISO_EXTENSION_MODE2) != 1) {
        ShowMessage(IDS_WRITE_IMPORT_EXTENSION, MB_ICONINFORMATION);
        return FALSE;
    }
    // An imported Joliet session can be continued as Joliet or UDF; another file system is
    // refused.
    if (state.m_bJolietImport && nFileSystem != kFsJoliet && nFileSystem != kFsUdf) {
        ShowMessage(IDS_WRITE_IMPORT_JOLIET, MB_ICONINFORMATION);
        return FALSE;
    }
    const int nDiscStatus = state.GetDiscStatus();
    // The disc can take another session and already holds data that was not imported. The new
    // session would not refer to the old files, so Joliet is refused, Windows and UDF go on
    // without a question, and the others ask first.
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
        // -1 is the answer that refuses the write; other results let it go on.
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
    // Two limits apply. The one in the state is hard; kPortableFolderDepth just asks. If the hard
    // limit allows it, a depth of 15 passes silently and 16 brings the question, except for UDF.
    if (nDepth > state.m_nMaxFolderDepth) {
        ShowMessage(IDS_FOLDERS_TOO_DEEP, MB_ICONINFORMATION);
        return FALSE;
    }
    if (nDepth > kPortableFolderDepth && nFileSystem != kFsUdf &&
        ShowMessage(IDS_WRITE_DEEP_FOLDERS, MB_YESNO | MB_ICONINFORMATION) == IDNO)
        return FALSE;

    // Results of an earlier attempt are dropped first, so names the user has corrected since then
    // are judged afresh.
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

    // Looks at the layout alone. The test below also accepts audio tracks that are already on the
    // disc, so data can be added to them without the question.
    const BOOL bAudio = HasElement(hLayout, DMNODE_AUDIO);
    if ((nProjectType == kProjectMixed || nProjectType == kProjectCdExtra) && !bAudio &&
        !state.m_bDiscHasAudioTracks && ShowMessage(IDS_WRITE_NO_AUDIO_TRACK, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return FALSE;
    const BOOL bNoData = pDoc->CountDataEntries() == 0;
    switch (nProjectType) {
    case kProjectData:
        // Returns with the user's answer, so an empty data project gets this one question and not
        // the one about an unchanged import as well.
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
        // Missing data is accepted without a question when the disc has a data session and the
        // append mode is 1.
        if (bNoData && (!state.m_bDiscHasDataSession || DiscMgrGetAppendMode() != 1))
            return ShowMessage(IDS_WRITE_NO_DATA, MB_YESNO | MB_ICONQUESTION) == IDYES;
        break;
    }
    return TRUE;
}

// Checks the disc, decides how to write, sets the engine up, asks the user and starts the first
// pass. Returns 0 when the pass was handed over, -1 when the write was refused or could not be
// prepared, and -2 when the user said no. The recording itself runs on after the return, so
// whatever it needs lives in members, and OnRecordEnd does the cleaning up.
int CMainFrame::DoRecord()
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    CPlenarDoc* pDoc = GetLayoutDocument();
    int nRecorder = GetRecorder();
    if (pDoc == NULL || nRecorder == OV_NO_RECORDER)
        return -1;
    // The thumbnail worker reads disc entries through the drive: it stops before the write does.
    pDoc->StopThumbnail();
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
    // A bit test, made before the comparisons with whole values below: a state of 0x15 would not
    // equal 5 there, but is caught here.
    if (info.dwDiscState & 0x10) {
        ShowMessage(IDS_DISC_STATUS_UNUSABLE, MB_ICONEXCLAMATION);
        return -1;
    }
    if (!HasAnyElement(pDoc->GetLayout())) {
        ShowMessage(IDS_LAYOUT_EMPTY, MB_ICONHAND);
        return -1;
    }
    DWORD dwProblems = 0;
    // The return value of CheckMediumWritable decides; the bits in dwProblems are not looked at
    // here.
    if (info.dwDiscState == 0 || info.dwDiscState == 5 || info.dwDiscState == 6 ||
        !CheckMediumWritable(nRecorder, info, &dwProblems)) {
        ShowMessage(IDS_DISC_NOT_WRITABLE, MB_ICONEXCLAMATION);
        return -1;
    }
    // Stored for later: StartNextCopy compares the kind of the next disc with this one.
    state.m_discInfo = info;
    if (info.reserved68[1] != 0 && !state.m_bImportedSession) {
        CString strNote, strDetails;
        strNote.LoadString(IDS_WRITE_MEDIUM_NOTE);
        strDetails.LoadString(IDS_WRITE_MEDIUM_NOTE_DETAILS);
        ResumeUpdateTimer(FALSE);
        const int nNote = MessageBox(strNote + strDetails, AfxGetAppName(), MB_OKCANCEL | MB_ICONINFORMATION);
        ResumeUpdateTimer(TRUE);
        if (nNote != IDOK)
            return -1;
    }

    // From here on a return without a started pass must restore the settings, because the disc
    // header, the cue sheet option and the on-the-fly option are changed below.
    SaveEngineWriteSettings();
    // Gathers options, disc state and drive capabilities as plain values, so DecideWrite gets its
    // facts from one record. Integer options become flags here: nonzero means on.
    CWriteDecisionInput in;
    in.nProjectType = state.GetProjectType();
    in.bDvd = info.bDvd;
    in.dwDiscState = info.dwDiscState;
    in.bForceMode0 = info.reserved68[0] != 0;
    in.bForceMode1 = (info.dwFormatable & 0xFF) != 0;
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
    in.bMultiSessionAudio = CdrMultiSesCDDACap(nRecorder) != 0;
    in.bRawDiscAtOnce = CdrRawDAOCap(nRecorder, 0) != 0;
    in.nWriteSpeed = state.m_nWriteSpeed;
    in.bBufferUnderRun = state.m_nBufferUnderRun != 0;
    int nBufferUnderRunKind = 0;
    // A drive that has the protection but reports kind 0 is passed on as -1, which keeps it apart
    // from a drive without it, whose field is not touched here.
    if (CdrBUFRCap(nRecorder, &nBufferUnderRunKind))
        in.nBufferUnderRunKind = nBufferUnderRunKind != 0 ? nBufferUnderRunKind : -1;
    const CWriteDecision decision = DecideWrite(in);
    // The initialisers follow the member order of CDvdWriteChoice. ChooseDvdWriteMode may change
    // the values for a DVD, so mode, test and closing are taken from choice afterwards; verify and
    // on-the-fly still come from decision.
    CDvdWriteChoice choice = {decision.nWriteMode, decision.bTestWrite, decision.bCloseSession, decision.bCloseDisc};
    if (info.bDvd && ChooseDvdWriteMode(info, choice) != 0) {
        RestoreEngineWriteSettings();
        return -1;
    }
    const int nWriteMode = choice.nWriteMode;
    const BOOL bCloseDisc = choice.bCloseDisc;
    const BOOL bTestWrite = choice.bTestWrite;

    BYTE header[OV_DISC_HEADER_SIZE];
    memset(header, 0, sizeof(header));
    // The current header is read first and three fields are replaced, so its other bytes go back
    // unchanged.
    DiscMgrGetDiscHeader(pDoc->GetLayout(), header);
    PutRecordDword(header, kDiscHeaderCloseSession, choice.bCloseSession ? 1 : 0);
    // The option counts from 1 and the header from 0: option 3 is stored as 2, option 1 as 0. An
    // option of 0 or less is stored as 0 too.
    PutRecordDword(header, kDiscHeaderFormat, state.m_nDiscTypeOption > 0 ? (DWORD)(state.m_nDiscTypeOption - 1) : 0);
    PutRecordDword(header, kDiscHeaderCloseDisc, bCloseDisc ? 1 : 0);
    DiscMgrSetDiscHeader(pDoc->GetLayout(), header);
    DiscMgrSetPrintCueSheet(nWriteMode != 0 ? 1 : 0);
    Iso9660SetonTheFly(decision.bOnTheFly ? 1 : 0);

    if (!CheckLayoutForWrite(TRUE)) {
        RestoreEngineWriteSettings();
        return -1;
    }
    if (!PrepareCdTextForWrite(nWriteMode, info.bDvd)) {
        RestoreEngineWriteSettings();
        return -1;
    }
    // Set before the query and the confirmation, so each later refusal has to clear it again
    // besides restoring the settings.
    app.SetRecording(TRUE);
    // The parse-tree callbacks read this document until the write ends.
    m_pBuilderScope.reset();
    // The old scope was ended in a step of its own. A single reset with the new object would
    // construct the new scope first and destroy the old one after it.
    m_pBuilderScope.reset(new CBuilderScope(pDoc, pDoc->GetLayout()));
    if (!AskWriteQuery()) {
        app.SetRecording(FALSE);
        RestoreEngineWriteSettings();
        return -2;
    }
    if (!DiscMgrFirstIso()) {
        ::MessageBeep(MB_OK);
        RestoreEngineWriteSettings();
        app.SetRecording(FALSE);
        return -1;
    }

    // A layout larger than the room on the disc is refused before anything is written.
    pDoc->UpdateTrackInfo();
    // The values are unsigned: with 300 sectors of capacity and 400 used, a plain subtraction
    // would wrap to a huge room. The comparison makes it 0.
    const DWORD dwRoom = info.dwCapacity > info.dwUsedSectors ? info.dwCapacity - info.dwUsedSectors : 0;
    // A layout exactly as large as the room passes. DVDs and layouts without a known positive size
    // are not checked here.
    if (!info.bDvd && state.GetLayoutSectors() > 0 && (DWORD)state.GetLayoutSectors() > dwRoom) {
        ShowMessage(IDS_LAYOUT_DOES_NOT_FIT, MB_ICONEXCLAMATION);
        RestoreEngineWriteSettings();
        app.SetRecording(FALSE);
        return -1;
    }

    // A member and not a local, because the record thread works through a pointer to it after
    // DoRecord has returned. Clearing it removes the options of the previous write.
    memset(&m_writeOptions, 0, sizeof(m_writeOptions));
    OvSpeedRow speeds;
    memset(speeds, 0, sizeof(speeds));
    CdrGetWriteSpeedCapEx(nRecorder, speeds);
    InfoSetWriteMode(&m_writeOptions, nWriteMode);
    InfoSetVerifyMode(&m_writeOptions, decision.bVerify);
    InfoSetWriteSpeed(&m_writeOptions, (int)EngineWriteSpeed(state.m_nWriteSpeed, speeds));
    InfoSetTestWrite(&m_writeOptions, bTestWrite ? kTestWriteOn : kTestWriteOff);
    // 2 closes session and disc, 1 the session alone, 0 neither. Closing the disc without the
    // session also gives 0.
    InfoSetSessionMode(&m_writeOptions, choice.bCloseSession && bCloseDisc ? 2 : choice.bCloseSession ? 1 : 0);
    m_writeOptions.bBufferUnderrun = state.m_nBufferUnderRun != 0 ? 1 : 0;
    m_writeOptions.bAwsc = app.m_settings.m_bAwsc ? 1 : 0;
    m_writeOptions.dwReadSpeed = kMaxReadSpeed;

    // Confirmation with what the write will do.
    CString strDetails;
    strDetails.LoadString(bTestWrite ? IDS_WRITE_DETAILS_TEST : IDS_WRITE_DETAILS_REAL);
    if (!bTestWrite) {
        CString strSession;
        strSession.LoadString(bCloseDisc ? IDS_WRITE_DETAILS_CLOSE : IDS_WRITE_DETAILS_OPEN);
        strDetails += _T("\r\n") + strSession;
    }
    // Backup mode runs without this question. Otherwise an answer other than Yes undoes the
    // preparation and returns -2.
    if (!app.m_bBackupMode && ConfirmWrite(strDetails) != IDYES) {
        app.SetRecording(FALSE);
        RestoreEngineWriteSettings();
        return -2;
    }

    // A disc at once without the dummy lead-out for UDF unless the medium asks otherwise.
    Udf102SetDummyLeadOut(nWriteMode == 1 && (info.dwFormatable & 0xFF) == 0 && info.cDvdWriteFlags == 0 ? 1 : 0);
    // Without an ISO 9660 element, or with mode 2 data, no verify takes place. This must come
    // before m_bVerifyPending is read from the options below.
    if (!HasElement(pDoc->GetLayout(), DMNODE_ISO9660) || state.m_nDataMode2)
        InfoSetVerifyMode(&m_writeOptions, 0);
    SwitchEnhancedMode2(pDoc->GetLayout());
    SetWriteActive(TRUE);
    // The preparation steps return 0 for success, and each runs if the ones before it succeeded.
    // The track information is updated in between, after the Video CD step and before the boot
    // disc.
    int nPrepared = PrepareVideoCd(m_writeOptions.dwWriteMode == 0);
    pDoc->UpdateTrackInfo();
    if (nPrepared == 0)
        nPrepared = PrepareBootDisc(info);
    if (nPrepared == 0 && !CheckBattery(0))
        nPrepared = -1;
    // DiscMgrStandBy has not run yet and the window is still enabled, so the flags, the image
    // files and the settings are what has to be undone.
    if (nPrepared != 0) {
        SetWriteActive(FALSE);
        app.SetRecording(FALSE);
        DiscMgrRmIsoImg();
        DiscMgrRmCdTextImg();
        Udf102RemoveUdfImage();
        RestoreEngineWriteSettings();
        return -1;
    }
    // Keeps the user out of the main window during the passes. The failure branch below and
    // OnRecordEnd enable it again.
    EnableWindow(FALSE);
    ProgressShow(1);
    ProgressSetMode(0);
    ProgressShowWho(OV_DB_DISC_MANAGER, OV_TABLE_WHO, 0);
    // The first pass writes; a verify pass follows a write that succeeded.
    m_bVerifyPending = InfoIsVerifyMode(&m_writeOptions);
    // The wish to verify now rests in m_bVerifyPending alone. In the options the flag marks the
    // verify pass itself, and OnRecordEnd sets it there once the write has passed.
    InfoSetVerifyMode(&m_writeOptions, 0);
    // After a failed standby the engine is stood down first, then the images, the settings, the
    // progress display and the window follow. No finish message will come, so nothing may be left
    // for OnRecordEnd.
    if (!DiscMgrStandBy(nRecorder, &m_writeOptions, pDoc->GetLayout())) {
        ClearWriteState();
        ::MessageBeep(MB_OK);
        DiscMgrStandDown(nRecorder, &m_writeOptions, pDoc->GetLayout());
        DiscMgrRmIsoImg();
        DiscMgrRmCdTextImg();
        Udf102RemoveUdfImage();
        RestoreEngineWriteSettings();
        ProgressShow(0);
        EnableWindow(TRUE);
        return -1;
    }
    // Write modes other than 0 use a cue sheet. It is saved before the first pass, because the
    // verify pass and the real write after a test restore it.
    if (InfoGetWriteMode(&m_writeOptions) != 0)
        SaveCueSheet();
    return StartRecordThread();
}

// Returns the dialog's own result, so closing it without an answer is not IDYES and counts as a
// no.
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

// Each pass starts here: the first one, and through WM_RECORDING_RESTART the verify, the write
// after a test and a further copy. It returns 0 in each case; success or failure arrives later
// with WM_RECORDING_FINISHED.
int CMainFrame::StartRecordThread()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    StopUpdateTimer();
    SetPassRunning(TRUE);
    // Disc at once closes the session and the disc.
    if (InfoGetWriteMode(&m_writeOptions) == 1 && pDoc != NULL && pDoc->GetLayout() != NULL) {
        BYTE header[OV_DISC_HEADER_SIZE];
        memset(header, 0, sizeof(header));
        // If the header cannot be read it is left alone, so the zeroed buffer is not written over
        // it. The values set here last until RestoreEngineWriteSettings.
        if (DiscMgrGetDiscHeader(pDoc->GetLayout(), header)) {
            PutRecordDword(header, kDiscHeaderCloseSession, 1);
            PutRecordDword(header, kDiscHeaderCloseDisc, 1);
            DiscMgrSetDiscHeader(pDoc->GetLayout(), header);
        }
    }
    m_pRecordThread = new CRecordThread(CRecordThread::RecordThreadProc);
    // Window, layout, recorder and options are set before Start, because the thread may use them
    // as soon as it runs.
    m_pRecordThread->SetNotifyWindow(m_hWnd);
    m_pRecordThread->m_hLayout = pDoc != NULL ? pDoc->GetLayout() : NULL;
    m_pRecordThread->m_nRecorder = GetRecorder();
    // The thread shares this record with the frame, so the options are to be changed between
    // passes and not during one.
    m_pRecordThread->m_pWriteOptions = &m_writeOptions;
    if (!m_pRecordThread->Start()) {
        // No thread: the pass ends at once as a failed one.
        delete m_pRecordThread;
        // With no thread object OnRecordEnd keeps its result at 0 and takes the path of a failed
        // pass.
        m_pRecordThread = NULL;
        // Posted and not called directly, so DoRecord and OnWrite return 0 as for a started pass
        // before the clean-up runs.
        PostMessage(WM_RECORDING_FINISHED, 0, 0);
    }
    return 0;
}

LRESULT CMainFrame::OnRecordingRestart(WPARAM, LPARAM)
{
    return StartRecordThread();
}

// Runs after each pass and decides what follows. A passed write with a pending verify queues the
// verify pass, and a passed test queues the real write; both return early and keep the engine
// standing by. Otherwise the engine is stood down, and a success may lead to another copy. In the
// remaining cases the images are removed, the settings restored and the controls given back.
LRESULT CMainFrame::OnRecordEnd(WPARAM, LPARAM)
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    OvDiscLayout hLayout = pDoc != NULL ? pDoc->GetLayout() : NULL;
    int nRecorder = GetRecorder();
    // 1 means success; the 0 set here stands when no thread was started.
    int nResult = 0;
    if (m_pRecordThread != NULL) {
        nResult = CRecordThread::Finish(m_pRecordThread);
        m_pRecordThread = NULL;
    } else {
        ::SetPriorityClass(::GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
    ::MessageBeep(MB_OK);
    ProgressSetWhoExStr("");
    SetPassRunning(FALSE);
    // Read once before the options change, since the later steps must know what kind of pass has
    // just ended.
    BOOL bTestPass = InfoIsTestAfterWrite(&m_writeOptions) != 0;

    // After a test pass the pending verify stays set, so the order is test, write, verify. The
    // last condition keeps a finished verify pass from starting another.
    if (nResult == 1 && !bTestPass && m_bVerifyPending && !InfoIsVerifyMode(&m_writeOptions)) {
        // The write passed: the same layout is read back and compared.
        RestoreCueSheet();
        InfoSetVerifyMode(&m_writeOptions, 1);
        m_bVerifyPending = FALSE;
        // Set again although it was cleared above: the next pass is only queued, and the time
        // until the message arrives must count as running.
        SetPassRunning(TRUE);
        PostMessage(WM_RECORDING_RESTART, 0, 0);
        return 0;
    }
    if (nResult == 1) {
        if (DiscMgrGetbEnhancedCD() && m_bEnhancedMode2 && CdrSAOLimitCap(nRecorder)) {
            InfoSetWriteMode(&m_writeOptions, 2);
            DiscMgrCueSheetInit(&m_writeOptions);
        }
        // Refreshes the battery state, so the check before the real write does not judge by values
        // from before the test.
        UpdateBatteryInfo(NULL);
        // The test passed: the real write follows without a second question, unless the
        // battery may not last and the user drops it; then the write ends with the test.
        if (bTestPass && CheckBattery(0)) {
            OvRecResetTestWrite(nRecorder, &m_writeOptions);
            // With the test option still on, the end of the next pass would again look like a
            // passed test and queue one more.
            InfoSetTestWrite(&m_writeOptions, kTestWriteOff);
            SetPassRunning(TRUE);
            RestoreCueSheet();
            PostMessage(WM_RECORDING_RESTART, 0, 0);
            return 0;
        }
    }

    // Standing down passes a hold point, which would show the progress again: it goes first.
    DiscMgrStandDown(nRecorder, &m_writeOptions, hLayout);
    ProgressShow(0);
    EnableWindow(TRUE);
    SetWriteActive(FALSE);
    app.SetRecording(FALSE);
    BOOL bVirtual = app.m_state.m_bVirtualRecorder;
    // Ejects after a failed real write or verify. A failed test leaves the disc in the drive.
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
        int nDone = ShowWriteDone(m_toolsHost, nRecorder, app.m_settings.m_bBufrCount, this);
        ResumeUpdateTimer(TRUE);
        // When a copy has been queued, this returns before the clean-up, because the next pass
        // still needs the images, the cue sheet and the changed engine settings. If StartNextCopy
        // gives up, the normal end follows.
        if (nDone == CWriteDoneDlg::IDANOTHER && !bTestPass && StartNextCopy())
            return 0;
        m_toolsHost.SetCopyCount(0);
        // Extracted tracks that went onto the disc are done with; read-only ones stay.
        if (!bTestPass)
            app.DeleteFilesByPattern(app.m_strWorkRoot + _T("\\"), _T("CD??_??.WAV"), FALSE);
        // A test whose write was dropped leaves the disc in the drive and the layout as it is.
        if (!bVirtual && !bTestPass && nRecorder != OV_NO_RECORDER) {
            if (app.IsEjectAfterWriteAllowed()) {
                CdrPreventAllow(nRecorder, 0, 0);
                CdrLoadEject(nRecorder, 0);
                if (pDoc != NULL)
                    pDoc->ReportTrayProblem(nRecorder);
            }
            // Project and layout are reset after a successful real write alone; failed passes and
            // tests keep them for another try.
            app.SetProjectType(kProjectNone);
            if (pDoc != NULL)
                pDoc->ResetToNew();
        }
    }
    if (!bVirtual)
        StartUpdateTimer(0);
    // The common clean-up for success, failure and a dropped test. It runs when no further pass is
    // queued.
    FreeCueSheet();
    DiscMgrRmIsoImg();
    DiscMgrRmCdTextImg();
    Udf102RemoveUdfImage();
    RestoreEngineWriteSettings();
    LibGarbageMem();
    // Clearing the modified flag keeps the document from asking to be saved, so the posted exit
    // can go through unattended.
    if (app.m_bBackupMode) {
        if (pDoc != NULL)
            pDoc->SetModifiedFlag(FALSE);
        PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    }
    // The counterpart to OnWrite, which disabled these buttons before the write.
    if (m_pButtonPane != NULL)
        m_pButtonPane->EnableMediumButtons(TRUE);
    // A written disc returns to the start view (which offers to give the layout up). A pass that
    // wrote nothing (failed, cancelled, or a test whose write was dropped) keeps the layout on
    // screen without the question, ready to be written again.
    if (nResult == 1 && !bTestPass)
        PostMessage(WM_COMMAND, ID_LAYOUT_START, 0);
    return 0;
}

// Asks for a further disc until one fits or the user gives up, then stands the engine by again and
// queues a pass. TRUE means the pass is queued; on FALSE the caller, OnRecordEnd, finishes the
// clean-up.
BOOL CMainFrame::StartNextCopy()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    int nRecorder = GetRecorder();
    if (pDoc == NULL || nRecorder == OV_NO_RECORDER)
        return FALSE;
    if (!CheckBattery(0))
        return FALSE;
    // A copy by value, as m_discInfo is overwritten once the new disc is accepted.
    const _tagCdrDiscInfo written = app.m_state.m_discInfo;
    // Further copies are not verified.
    InfoSetVerifyMode(&m_writeOptions, 0);
    CdrPreventAllow(nRecorder, 0, 0);
    CdrLoadEject(nRecorder, 0);
    for (;;) {
        if (ShowMessage(IDS_COPY_INSERT_DISC, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return FALSE;
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        // No disc, or one that cannot be read yet: ask again without an eject. Cancel in the
        // prompt above ends the loop.
        if (!CdrIsMount(nRecorder) || !CdrGetDiscInfo(nRecorder, &info))
            continue;
        // The options were worked out for one kind of medium, so a CD cannot follow a DVD or the
        // other way round.
        if (info.bDvd != written.bDvd) {
            CdrPreventAllow(nRecorder, 0, 0);
            CdrLoadEject(nRecorder, 0);
            if (ShowMessage(IDS_COPY_OTHER_KIND, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return FALSE;
            continue;
        }
        if (info.dwDiscState != OV_DISC_BLANK) {
            // Write mode 0 can add to a disc that is not blank if the user agrees. The other modes
            // need a blank one, so the disc is ejected and another is asked for.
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
        // The accepted disc becomes the current one, and a further copy is compared with it.
        app.m_state.m_discInfo = info;
        break;
    }
    // The same layout once more onto the new disc.
    app.SetRecording(TRUE);
    // OnRecordEnd cleared these flags, enabled the window and hid the progress display before it
    // offered the copy, so they are set up again here.
    SetWriteActive(TRUE);
    EnableWindow(FALSE);
    ProgressShow(1);
    // The engine was stood down at the end of the last pass and must stand by again for the new
    // disc.
    if (!DiscMgrStandBy(nRecorder, &m_writeOptions, pDoc->GetLayout())) {
        ::MessageBeep(MB_OK);
        // Undoes what was set up for this copy. The images, the cue sheet and the saved settings
        // are left for OnRecordEnd, which goes on after FALSE.
        DiscMgrStandDown(nRecorder, &m_writeOptions, pDoc->GetLayout());
        ProgressShow(0);
        EnableWindow(TRUE);
        ClearWriteState();
        return FALSE;
    }
    if (InfoGetWriteMode(&m_writeOptions) != 0) {
        // In the enhanced mode 2 case the cue sheet is built anew from the options; otherwise the
        // one saved before the first pass is used again.
        if (m_bEnhancedMode2)
            DiscMgrCueSheetInit(&m_writeOptions);
        else
            RestoreCueSheet();
    }
    SetPassRunning(TRUE);
    // Posted, so OnRecordEnd has returned before StartRecordThread creates the next thread.
    PostMessage(WM_RECORDING_RESTART, 0, 0);
    return TRUE;
}
