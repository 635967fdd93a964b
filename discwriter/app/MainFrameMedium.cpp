// The main window and the disc in the drive: the update timer watches the recorder, reads an
// inserted disc (disc and track information), registers it in the application state, analyses
// its sessions, sets the default ISO 9660 headers and fits the project type to it; a removed
// disc is forgotten again. Also the session import offer and the media-dependent commands.
#include "MainFrame.h"

#include "resource.h"
#include "MediumChecks.h"
#include "OvLayout.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "OvRecordField.h"

#include <vector>

namespace
{
const DWORD kUnusableStatusBit = 0x10;
const int kLargerCdCorrection = 54019;
const int kTrackDataMode1 = 1;
const int kTrackDataMode2 = 2;
const int kTrackAudio = -1;
const UINT kCmdImportSession = 32802;
const int kIsoHeaderBytes = 2436;
const int kIsoModeOffset = 2400;
const int kIsoFormOffset = 2428;
const int kIsoModeValueOffset = 2432;
const int kTrackFormOffset = 16;

// The signed cast matters: an audio track's mode is compared with -1, which the unsigned field
// holds as 0xFFFFFFFF.
int TrackKind(const _tagCdrTrackInfo& track)
{
    return (int)track.dwDataMode;
}

// Reads the byte at offset 68 of the structure directly, so a change of its members or packing
// would make this test read something else.
BYTE DiscFlag68(const _tagCdrDiscInfo& info)
{
    return reinterpret_cast<const BYTE*>(&info)[68];
}
}

// Returns 0 when the disc was read, -1 when there is no recorder or the read failed, and -2 for
// the virtual recorder. The structure is cleared first, so with -2 the caller still gets defined,
// zero fields.
int CMainFrame::ReadDiscInfo(_tagCdrDiscInfo& info)
{
    CPlenarApp& app = App();
    memset(&info, 0, sizeof(info));
    if (app.m_state.m_bVirtualRecorder)
        return -2;
    return (GetRecorder() != OV_NO_RECORDER && CdrGetDiscInfo(GetRecorder(), &info)) ? 0 : -1;
}

// Returns the number of tracks read, -1 for a state above the known range and -2 when the state
// calls for no track reading. pTable must have room for kTrackRecordCount entries.
int CMainFrame::ReadTrackInfo(const _tagCdrDiscInfo& info, _tagCdrTrackInfo* pTable)
{
    const DWORD dwStatus = info.dwDiscState;
    if (App().m_state.m_bVirtualRecorder || (dwStatus & kUnusableStatusBit) != 0)
        return -2;
    if (dwStatus > OV_DISC_NOT_WRITABLE)
        return -1;
    if (dwStatus < OV_DISC_OPEN)
        return -2;
    const int nRecorder = GetRecorder();
    // The drive is locked and the wait cursor shown until the loop is over. A failure inside must
    // leave by break, not return, or the unlocking below would be skipped.
    CdrPreventAllow(nRecorder, 1, 0);
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    int nCount = 0;
    int nFirst = (int)info.dwFirstTrack;
    int nLast = (int)info.dwLastTrack;
    // A first track of 0 reads nothing. The first failed read ends the loop but keeps the earlier
    // tracks: with tracks 1 to 3 and a failure at 3 the count is 2.
    for (int nTrack = nFirst; nTrack >= 1 && nTrack <= nLast && nCount < kTrackRecordCount; ++nTrack) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = (DWORD)nTrack;
        if (!CdrGetTrackInfo(nRecorder, &track))
            break;
        pTable[nCount++] = track;
    }
    ::SetCursor(hOld);
    CdrPreventAllow(nRecorder, 0, 0);
    return nCount;
}

// Turns the results of the two readers into 0 or -1. Only -1 stops callers; the -2 of the virtual
// recorder runs on with zeroed disc information, and nCount is defined on each path.
int CMainFrame::ReadDiscAndTracks(_tagCdrDiscInfo& info, _tagCdrTrackInfo* pTable, int& nCount, BOOL bQuiet)
{
    nCount = 0;
    int nResult = ReadDiscInfo(info);
    if (nResult == -1)
        return -1;
    if (info.dwDiscState == OV_DISC_NOT_USABLE) {
        if (!bQuiet)
            ShowMessage(IDS_NO_DISC, MB_ICONINFORMATION);
        return -1;
    }
    CPlenarApp& app = App();
    // A DVD in a drive that can't write DVDs counts as read, with no tracks. RegisterMedium then
    // records it as loaded but not writable.
    if (info.bDvd && !app.m_state.m_bVirtualRecorder && (CdrGetWriteMediumCap(GetRecorder()) & OV_MEDIUM_DVD_MASK) == 0)
        return 0;
    int nTracks = ReadTrackInfo(info, pTable);
    if (nTracks == -1) {
        if (!bQuiet)
            ShowMessage(IDS_TRACKS_UNREADABLE, MB_OK);
        return -1;
    }
    // The -2 of ReadTrackInfo becomes an empty track table and still a success.
    nCount = nTracks > 0 ? nTracks : 0;
    return 0;
}

// Takes a default by disc type and raises it to the span of the tracks if that is larger. On a
// plain CD, tracks from sector 0 to a last one at 300000 with 50000 sectors span 350000, which
// replaces 333000.
void CMainFrame::EstimateCapacity(_tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount)
{
    CLayoutAppState& state = App().m_state;
    int nCapacity = DiscFlag68(info) ? 720000 : info.bDvd ? 2160000 : 333000;
    if (nCount > 0) {
        int nSpan = (int)pTable[nCount - 1].dwStartSector + (int)pTable[nCount - 1].dwTrackSize -
                    (int)pTable[0].dwStartSector;
        if (nSpan >= nCapacity)
            nCapacity = nSpan;
    }
    info.dwCapacity = (DWORD)nCapacity;
    // RegisterMedium has already copied info into the state when it calls this, so the stored
    // copies have to be set here as well.
    state.m_discInfo.dwCapacity = (DWORD)nCapacity;
    state.m_savedDiscInfo.dwCapacity = (DWORD)nCapacity;
    state.m_nCapacitySectors = nCapacity;
}

// Records the disc in the application state. 0 means the sessions may be analysed, -2 that the
// disc is registered but needs no analysis, and -1 that its state is unknown.
int CMainFrame::RegisterMedium(_tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount, BOOL bQuiet)
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    const int nRecorder = GetRecorder();
    // Cleared before anything is checked, so that the early returns below can't leave tracks of
    // the previous disc behind.
    state.ResetMediumState();
    state.ClearTrackInfo();

    DWORD dwProblems = 0;
    BOOL bWritable = CheckMediumWritable(nRecorder, info, &dwProblems);
    const DWORD dwCaps = nRecorder != OV_NO_RECORDER ? (DWORD)CdrGetWriteMediumCap(nRecorder) : 0;
    const BOOL bDvdUnwritable = info.bDvd && (dwCaps & OV_MEDIUM_DVD_MASK) == 0;
    if (!bWritable && !bQuiet) {
        if (bDvdUnwritable)
            ShowMessage(IDS_DVD_NOT_WRITABLE_HERE, MB_ICONINFORMATION);
        else
            ShowMediumWriteError(dwProblems);
    }
    state.m_dwMediumProblems = dwProblems;

    int nProfile = 0;
    // The profile is asked for only with a DVD; for a CD or after a failed query it stays 0.
    if (info.bDvd) {
        WORD wProfile = 0;
        if (QueryCurrentProfile(nRecorder, &wProfile, NULL))
            nProfile = wProfile;
    }
    state.m_nMediumProfile = nProfile & 0xFFFF;

    // No tracks were read for such a disc, so just the three fields that describe it are copied
    // and the project is left as it is.
    if (bDvdUnwritable && !state.m_bVirtualRecorder) {
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = FALSE;
        state.m_discInfo.dwDiscState = info.dwDiscState;
        state.m_discInfo.dwErasable = info.dwErasable;
        state.m_discInfo.dwWriteProtected = info.dwWriteProtected;
        return -2;
    }
    // The virtual recorder has no disc loaded, yet counts as writable.
    if (state.m_bVirtualRecorder) {
        state.m_bMediumLoaded = FALSE;
        state.m_bMediumWritable = TRUE;
        return -2;
    }

    // These discs take a data project only. Another type is replaced: the views are cleared, the
    // type is set to none before the document is renewed, and only then does the data project
    // start.
    if (DiscFlag68(info) || info.bDvd) {
        state.m_bDataMode2 = FALSE;
        if (app.GetProjectType() != kProjectData) {
            if (CPlenarDoc* pDoc = GetLayoutDocument()) {
                pDoc->UpdateAllViews(NULL, kHintClear);
                app.SetProjectType(kProjectNone);
                pDoc->OnNewDocument();
            }
            app.SetProjectType(kProjectData);
            OnProjectTypeChanged(kProjectData);
            app.DoFileNew();
        }
    }

    // The old type is kept to see whether the disc changed it. A DVD needs UDF, a CD turns UDF
    // into Joliet and leaves other types alone; the short names are converted only after a real
    // change.
    const int nFileSystem = app.GetFileSystemType();
    if (info.bDvd)
        app.SetFileSystemType(kFsUdf);
    else if (nFileSystem == kFsUdf)
        app.SetFileSystemType(kFsJoliet);
    if (app.GetFileSystemType() != nFileSystem) {
        if (CPlenarDoc* pDoc = GetLayoutDocument())
            pDoc->ConvertShortNames();
    }

    // The session number of the last track serves as the number of sessions, at least 1. With
    // tracks in sessions 1, 1, 2, 2 this gives 2, and the loop below stops at index 2 as the first
    // track of the last session.
    int nSessions = nCount > 0 ? (int)pTable[nCount - 1].dwSessionNumber : 1;
    if (nSessions < 1)
        nSessions = 1;
    int nLastSessionFirst = 0;
    for (int i = nCount - 1; i >= 0; --i) {
        if ((int)pTable[i].dwSessionNumber != nSessions)
            break;
        nLastSessionFirst = i;
    }
    // Must be stored before info is copied into the state, because AnalyseSessions reads the
    // session count from that copy.
    info.reserved56[1] = (DWORD)nSessions;
    state.m_discInfo = info;
    state.m_savedDiscInfo = info;
    state.m_projectedDiscInfo = info;
    state.SetTrackInfo(pTable, nCount, bWritable);
    state.m_nLastSessionFirstTrack = nLastSessionFirst;

    // The correction can make the result negative: 400000 leaves 345981, but 50000 gives -4019,
    // which the blank case below answers by ejecting the disc.
    int nCapacity = (int)info.dwCapacity;
    if (DiscFlag68(info))
        nCapacity -= kLargerCdCorrection;
    state.m_nCapacitySectors = nCapacity;

    const DWORD dwStatus = info.dwDiscState;
    // Tested ahead of the switch, which compares whole values and couldn't pick out a single bit.
    if ((dwStatus & kUnusableStatusBit) != 0) {
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = FALSE;
        return -2;
    }
    switch (dwStatus) {
    case OV_DISC_NONE:
        if (!bQuiet)
            ShowMessage(IDS_DISC_REPORTS_NONE, MB_ICONINFORMATION);
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = FALSE;
        state.m_bNoDiscMark = TRUE;
        return -2;
    case OV_DISC_BLANK:
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = bWritable;
        if (nCapacity < 0) {
            EjectMedium();
            return -2;
        }
        return 0;
    case OV_DISC_OPEN:
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = bWritable;
        state.m_bAppendableMark = TRUE;
        // In backup mode an open or closed disc is registered, but -2 keeps the callers from
        // analysing its sessions.
        return app.m_bBackupMode ? -2 : 0;
    case OV_DISC_APPENDABLE:
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = bWritable;
        return 0;
    case OV_DISC_CLOSED:
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = FALSE;
        // Replaces the capacity set above, since a disc that takes no more data is measured by its
        // tracks.
        EstimateCapacity(info, pTable, nCount);
        return app.m_bBackupMode ? -2 : 0;
    case OV_DISC_NOT_WRITABLE:
        state.m_bMediumLoaded = TRUE;
        state.m_bMediumWritable = FALSE;
        EstimateCapacity(info, pTable, nCount);
        return 0;
    default:
        return -1;
    }
}

// Derives the project type that matches the disc from its track kinds. Audio, audio in session 1
// and data in session 2 give CD Extra; data followed by audio gives mixed; an empty table gives
// none.
int CMainFrame::ClassifyDisc(const _tagCdrTrackInfo* pTable, int nCount, int nSessions, BOOL& bData, BOOL& bAudio)
{
    bAudio = FALSE;
    bData = FALSE;
    for (int i = 0; i < nCount; ++i) {
        if (TrackKind(pTable[i]) == kTrackAudio)
            bAudio = TRUE;
    }
    for (int i = nCount - 1; i >= 0; --i) {
        int nKind = TrackKind(pTable[i]);
        if (nKind != kTrackDataMode1 && nKind != kTrackDataMode2)
            continue;
        // A data track counts only if it opens a session, so one that follows another track of the
        // same session is passed over. Audio and then data within one session therefore leaves
        // bData FALSE and the disc classed as audio.
        if (i > 0 && pTable[i].dwSessionNumber == pTable[i - 1].dwSessionNumber)
            continue;
        bData = TRUE;
        break;
    }
    if (nCount == 0)
        return kProjectNone;
    int nFirst = TrackKind(pTable[0]);
    if (nFirst == kTrackAudio)
        return (nSessions >= 2 && bData) ? kProjectCdExtra : kProjectAudio;
    if (nFirst == kTrackDataMode1 || nFirst == kTrackDataMode2)
        return bAudio ? kProjectMixed : kProjectData;
    // Reached when the first track is neither audio nor one of the two data modes; the second
    // track then decides.
    if (nSessions >= 2 && nCount >= 2 && TrackKind(pTable[1]) == kTrackAudio && bData)
        return kProjectCdExtra;
    return kProjectNone;
}

// Expects RegisterMedium to have returned 0 for the same disc, as it uses the state stored there.
// A blank disc only gets its usage display, headers and track view refreshed; other discs are
// classified first.
int CMainFrame::AnalyseSessions(const _tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount, BOOL bQuiet)
{
    (void)bQuiet;
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    const int nRecorder = GetRecorder();
    // The drive stays locked until the matching call at the end, so no path between the two may
    // return.
    CdrPreventAllow(nRecorder, 1, 0);
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (info.dwDiscState == OV_DISC_BLANK) {
        UpdateDiscUsage(state.GetLayoutSectors(), state.m_nCapacitySectors);
        SetDefaultIsoHeaders();
        if (pDoc != NULL)
            pDoc->UpdateTrackInfo();
    } else {
        BOOL bData = FALSE;
        BOOL bAudio = FALSE;
        int nSessions = (int)state.m_discInfo.reserved56[1];
        state.m_nDiscKind = ClassifyDisc(pTable, nCount, nSessions, bData, bAudio);
        state.m_bDiscHasDataSession = bData;
        state.m_bDiscHasAudioTracks = bAudio;
        state.m_bDiscHasSession = bData;
        state.m_importableSession[0] = bData ? 1 : 0;
        state.m_importableSession[1] = bAudio ? 1 : 0;
        state.m_nDiscAudioTracks = 0;
        for (int i = 0; i < nCount; ++i) {
            if (TrackKind(pTable[i]) == kTrackAudio)
                ++state.m_nDiscAudioTracks;
        }
        // Mixed mode adding is switched on for an open disc that starts with a data track, unless
        // its last track is number 1.
        if (info.dwDiscState == OV_DISC_OPEN && info.dwLastTrack != 1 && nCount > 0 &&
            (TrackKind(pTable[0]) == kTrackDataMode1 || TrackKind(pTable[0]) == kTrackDataMode2))
            DiscMgrSetbMixModeAdd(1);
        // Mode 2 is chosen when a mode 2 track comes after the last mode 1 track: kinds 1, 2 give
        // TRUE and 2, 1 give FALSE. This has to be settled before SetDefaultIsoHeaders, which
        // reads the flag.
        int nLastMode1 = -1;
        for (int i = 0; i < nCount; ++i) {
            if (TrackKind(pTable[i]) == kTrackDataMode1)
                nLastMode1 = i;
        }
        state.m_bDataMode2 = FALSE;
        for (int i = nLastMode1 + 1; nLastMode1 >= 0 && i < nCount; ++i) {
            if (TrackKind(pTable[i]) == kTrackDataMode2)
                state.m_bDataMode2 = TRUE;
        }
        SetDefaultIsoHeaders();
        UpdateMediaButtons(state.m_bMediumWritable);
        if (pDoc != NULL)
            pDoc->UpdateTrackInfo();
    }
    CdrPreventAllow(nRecorder, 0, 0);
    return 0;
}

// Fetches the library's current default headers, changes only the mode and form fields and hands
// them back, so the other fields keep their values.
void CMainFrame::WriteIsoDefaults(BOOL bMode2)
{
    CLayoutAppState& state = App().m_state;
    BYTE header[4096];
    BYTE track[4096];
    memset(header, 0, sizeof(header));
    memset(track, 0, sizeof(track));
    Iso9660GetDefaultHeader(header);
    Iso9660GetDefaultTrackHdr(track);
    if (bMode2)
        Iso9660SetonTheFly(0);
    PutRecordDword(header, kIsoModeValueOffset, bMode2 ? 2 : 1);
    // The same form value goes into the header and the track header, 0x23 for mode 2 and 0x11 for
    // mode 1; the two must agree.
    PutRecordDword(header, kIsoFormOffset, bMode2 ? 0x23 : 0x11);
    track[kTrackFormOffset] = (BYTE)(bMode2 ? 0x23 : 0x11);
    PutRecordDword(header, kIsoModeOffset, bMode2 ? 1 : 0);
    Iso9660SetDefaultHeader(header);
    Iso9660SetDefaultTrackHdr(track);
    IsoSetExtention(2, bMode2 ? 1 : 0);
    IsoSetSpecial(2, bMode2 ? 1 : 0);
    state.m_bDataMode2 = bMode2;
}

// Mode 2 is used only for a CD without the flag at byte 68. A disc with neither data session nor
// audio tracks, and not a DVD or flagged disc, leaves the defaults untouched.
int CMainFrame::SetDefaultIsoHeaders()
{
    CLayoutAppState& state = App().m_state;
    const _tagCdrDiscInfo& info = state.m_discInfo;
    if (state.m_bDiscHasDataSession || DiscFlag68(info) || info.bDvd) {
        BOOL bMode2 = state.m_bDataMode2 && !DiscFlag68(info) && !info.bDvd;
        // This also writes the mode back to the state, so a DVD clears a mode 2 flag left there.
        WriteIsoDefaults(bMode2);
    } else if (state.m_bDiscHasAudioTracks) {
        WriteIsoDefaults(FALSE);
    }
    return 0;
}

int CMainFrame::ResetDefaultIsoHeaders()
{
    WriteIsoDefaults(FALSE);
    return 0;
}

// Tells whether the current layout can go on a disc of type nKind. With no built layout there is
// nothing to conflict, so the answer is TRUE. A data project suits each of the four disc types,
// while a mixed project on an audio disc does not.
BOOL CMainFrame::IsProjectTypeCompatible(int nKind)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (nKind <= kProjectNone || pDoc == NULL || pDoc->m_bLayoutBuilt != 1)
        return TRUE;
    int nType = App().GetProjectType();
    switch (nKind) {
    case kProjectData: return nType == kProjectData || nType == kProjectMixed;
    case kProjectAudio: return nType == kProjectData || nType == kProjectAudio || nType == kProjectCdExtra;
    case kProjectMixed: return nType == kProjectMixed || nType == kProjectData;
    case kProjectCdExtra: return nType == kProjectCdExtra || nType == kProjectData;
    default: return TRUE;
    }
}

// Changes the project type to one the disc can take. nNew is the type to use, while bFits only
// decides about the message: a data project on a mixed disc becomes mixed silently, but on an
// audio disc it becomes CD Extra with a message.
int CMainFrame::AdjustProjectTypeTo(BOOL bWithMessage)
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    if (!state.m_bDiscHasDataSession && !state.m_bDiscHasAudioTracks)
        return 0;
    const int nType = app.GetProjectType();
    int nNew = nType;
    BOOL bFits = TRUE;
    switch (state.m_nDiscKind) {
    case kProjectData:
        nNew = (nType == kProjectData || nType == kProjectMixed) ? nType : kProjectData;
        bFits = nType == kProjectData || nType == kProjectMixed;
        break;
    case kProjectAudio:
        nNew = (nType == kProjectData || nType == kProjectCdExtra) ? kProjectCdExtra : kProjectAudio;
        bFits = nType == kProjectAudio;
        break;
    case kProjectMixed:
        nNew = kProjectMixed;
        bFits = nType == kProjectData || nType == kProjectMixed;
        break;
    case kProjectCdExtra:
        nNew = kProjectCdExtra;
        bFits = nType == kProjectData || nType == kProjectCdExtra;
        break;
    default:
        return 0;
    }
    if (bWithMessage && nType != kProjectNone && !bFits)
        ShowMessage(IDS_PROJECT_TYPE_CHANGED, MB_ICONEXCLAMATION);
    if (nNew != nType) {
        // With a document the change goes through it, so that the layout can follow; without one
        // only the application's type is set.
        if (CPlenarDoc* pDoc = GetLayoutDocument())
            pDoc->ChangeProjectType(nNew);
        else
            app.SetProjectType(nNew);
        OnProjectTypeChanged(nNew);
    }
    return 0;
}

// Returns the choice as bits: 1 for the data session, 2 for the audio tracks, 3 for both and 0 for
// no import. A disc that is not writable or has no content is never offered.
int CMainFrame::OfferSessionImport()
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (!state.m_bMediumWritable || (!state.m_bDiscHasDataSession && !state.m_bDiscHasAudioTracks))
        return 0;
    int nChoice;
    if (state.m_bDiscHasDataSession) {
        UINT nQuestion = state.m_bMediumLoaded ? IDS_IMPORT_SESSION_QUESTION : IDS_IMPORT_SESSION_QUESTION_NEW;
        int nAnswer = ShowMessage(nQuestion, MB_YESNO | MB_ICONQUESTION);
        if (nAnswer == IDYES)
            nChoice = state.m_bDiscHasAudioTracks ? 3 : 1;
        else
            nChoice = state.m_bDiscHasAudioTracks ? 2 : 0;
    } else {
        // A disc with audio tracks alone is taken over without a question.
        nChoice = 2;
    }
    // Refusing here turns the choice into 0, so the branch below only adjusts the project type and
    // keeps the layout.
    if (nChoice != 0 && !IsProjectTypeCompatible(state.m_nDiscKind)) {
        ShowMessage(IDS_PROJECT_DOES_NOT_SUIT_DISC, MB_ICONEXCLAMATION);
        nChoice = 0;
    }
    if (nChoice != 0 && pDoc != NULL) {
        state.m_nDiscTrackCount = state.m_nDiscAudioTracks;
        // The type is set before the document is renewed, so that the new layout starts with the
        // type of the disc.
        app.SetProjectType(state.m_nDiscKind > kProjectNone ? state.m_nDiscKind : kProjectData);
        pDoc->OnNewDocument();
        // Marked after OnNewDocument and before the posted command, which runs only once this
        // method has returned to the message loop.
        if (nChoice & 1)
            state.m_bPendingImport = TRUE;
        if (nChoice == 2) {
            pDoc->OnNewDocument();
            pDoc->AddDiscAudioTracks();
        } else {
            PostMessage(WM_COMMAND, kCmdImportSession, 0);
        }
    } else {
        AdjustProjectTypeTo(FALSE);
    }
    if (pDoc != NULL)
        pDoc->UpdateAllViews(NULL, kHintRefreshList);
    return nChoice;
}

// Does nothing for a disc that is already registered. Reading, registering and analysing must run
// in this order, and the -2 of RegisterMedium counts as success without analysis.
int CMainFrame::CheckDisc(BOOL bAdjustProjectType)
{
    if (App().IsMediumLoaded())
        return 0;
    _tagCdrDiscInfo info;
    // ReadTrackInfo stops at kTrackRecordCount entries, so the table must be at least that long.
    std::vector<_tagCdrTrackInfo> table(kTrackRecordCount);
    int nCount = 0;
    if (ReadDiscAndTracks(info, table.data(), nCount, FALSE) == -1)
        return -1;
    int nResult = RegisterMedium(info, table.data(), nCount, FALSE);
    if (nResult == -1)
        return -1;
    if (nResult == -2)
        return 0;
    AnalyseSessions(info, table.data(), nCount, FALSE);
    if (bAdjustProjectType)
        AdjustProjectTypeTo(TRUE);
    return 0;
}

// Unlike CheckDisc it reads the disc even if one is registered, and it leaves the project type to
// the caller.
int CMainFrame::CheckDiscQuiet(BOOL bQuiet)
{
    _tagCdrDiscInfo info;
    std::vector<_tagCdrTrackInfo> table(kTrackRecordCount);
    int nCount = 0;
    if (ReadDiscAndTracks(info, table.data(), nCount, bQuiet) == -1)
        return -1;
    int nResult = RegisterMedium(info, table.data(), nCount, bQuiet);
    if (nResult == -1)
        return -1;
    if (nResult == 0)
        AnalyseSessions(info, table.data(), nCount, bQuiet);
    return 0;
}

void CMainFrame::EjectMedium()
{
    App().EjectDisc();
}

// Timer 1: a disc that came into the drive is read and registered, one that left is forgotten.
void CMainFrame::PollMedium()
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    const int nRecorder = GetRecorder();
    // Returns before m_bMediumSeen is touched, so a disc changed while the program was busy is
    // still noticed at a later tick.
    if (nRecorder == OV_NO_RECORDER || state.m_bVirtualRecorder || IsBusy() || app.IsDialogActive() ||
        app.m_bStartupIncomplete || m_bUpdateTimerPaused)
        return;
    BOOL bMounted = CdrIsMountEx(nRecorder, NULL) != 0;
    if (!m_bMediumPolled) {
        // The first look shows the capacity of the blank disc the layout is planned for.
        m_bMediumPolled = TRUE;
        UpdateMediaButtons(TRUE);
    }
    // Only a change between mounted and not mounted leads further, so the disc isn't read again at
    // each tick.
    if (bMounted == m_bMediumSeen)
        return;
    // Noted before the disc is read: after a failed read the next ticks don't try again until the
    // disc has left the drive.
    m_bMediumSeen = bMounted;
    if (bMounted) {
        // Kept before the check, since RegisterMedium may already change the project type.
        // ForgetMedium uses it to tell whether the disc started the project.
        m_nTypeBeforeMedium = app.GetProjectType();
        if (CheckDiscQuiet(TRUE) == 0)
            AdjustProjectTypeTo(FALSE);
        UpdateMediaButtons(TRUE);
    } else {
        ForgetMedium();
    }
}

void CMainFrame::ForgetMedium()
{
    CPlenarApp& app = App();
    CLayoutAppState& state = app.m_state;
    // Read before the reset below, which would otherwise wipe out the answer.
    const BOOL bWasLoaded = state.m_bMediumLoaded;
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc != NULL)
        pDoc->ResetMediumInfo();
    else {
        state.ResetMediumState();
        state.ResetDiscInfo();
        state.ClearTrackInfo();
    }
    state.m_bTrayFlag = FALSE;
    // Brings the library back to mode 1, so that settings of a removed mode 2 disc don't reach the
    // next layout.
    ResetDefaultIsoHeaders();
    // A project the disc started goes with it while nothing was added to the layout.
    if (bWasLoaded && pDoc != NULL && m_nTypeBeforeMedium == kProjectNone && app.GetProjectType() != kProjectNone &&
        !state.m_bImportedSession) {
        // Only a loaded disc that met no project leads here, and not after a session import. The
        // window is told of the change only if the document really went back to no project.
        pDoc->ResetIfEmpty();
        if (app.GetProjectType() == kProjectNone)
            OnProjectTypeChanged(kProjectNone);
    }
    // -1 means that no type is remembered, which keeps the rule above from applying again before
    // another disc comes in.
    m_nTypeBeforeMedium = -1;
    UpdateMediaButtons(TRUE);
}

void CMainFrame::UpdateMediaButtons(BOOL bFlag)
{
    (void)bFlag;
    CLayoutAppState& state = App().m_state;
    UpdateDiscUsage(state.GetLayoutSectors(), state.m_nCapacitySectors);
    // The status bar's commands and menus follow the medium at their next update.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

// Works out the four command states from its arguments alone, without asking the recorder or the
// document; GetMediumCommands gathers those values.
MediumCommandState GetMediumCommandState(const CLayoutAppState& state, DWORD dwWriteCaps, BOOL bBusy,
                                         BOOL bProject, BOOL bLayoutHasData)
{
    MediumCommandState result;
    const int nStatus = state.GetDiscStatus();
    const BOOL bDvd = state.m_discInfo.bDvd != 0;
    // The range test relies on the numeric order of the disc state constants, so a new state
    // between these two would allow inserting as well.
    const BOOL bStatusTakesFiles = nStatus >= (int)OV_DISC_NOT_USABLE && nStatus <= (int)OV_DISC_APPENDABLE;
    const BOOL bCdWriter = (dwWriteCaps & OV_MEDIUM_CDR) != 0;
    // Adding files or tracks without a project starts one.
    (void)bProject;
    result.bInsertData = !bBusy && bStatusTakesFiles;
    // Audio needs a CD writer and no DVD. The flag at byte 68 rules it out only while a disc is
    // loaded.
    result.bInsertWave = !bBusy && !bDvd && bCdWriter && bStatusTakesFiles &&
                         !(state.m_bMediumLoaded && DiscFlag68(state.m_discInfo));
    // Without a loaded disc this is FALSE, so volume information then depends only on the program
    // being idle and the layout holding data.
    const BOOL bUnwritable = state.m_bMediumLoaded && (bDvd ? (dwWriteCaps & OV_MEDIUM_DVD_MASK) == 0 : !bCdWriter);
    result.bVolumeInfo = !bBusy && !bUnwritable && bLayoutHasData;
    result.bFileSystem = !bBusy && !bDvd && bCdWriter && !state.m_bJolietImport;
    return result;
}

MediumCommandState CMainFrame::GetMediumCommands()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    const int nRecorder = GetRecorder();
    // No recorder means no capabilities: wave files and the file system are then disabled, while
    // inserting data can stay enabled.
    DWORD dwCaps = nRecorder != OV_NO_RECORDER ? (DWORD)CdrGetWriteMediumCap(nRecorder) : 0;
    // The layout has data when it contains at least one ISO 9660 node; -1 means none was found.
    BOOL bData = pDoc != NULL && pDoc->GetLayout() != NULL && DiscMgrGetNthFirst(pDoc->GetLayout(), DMNODE_ISO9660) != -1;
    return GetMediumCommandState(app.m_state, dwCaps, IsBusy(), app.GetProjectType() != kProjectNone, bData);
}

void CMainFrame::OnUpdateInsertWaveFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetMediumCommands().bInsertWave);
}

void CMainFrame::OnUpdateFileSystem(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetMediumCommands().bFileSystem);
}

// Sets what PollMedium remembers, so that a disc already dealt with elsewhere isn't taken for a
// new one at the next tick.
void CMainFrame::NoteMediumInDrive(BOOL bMounted)
{
    m_bMediumPolled = TRUE;
    m_bMediumSeen = bMounted;
}

// Decides without side effects, so the timer handler only has to carry out the result. An open
// preview puts both timers off; otherwise the recorder timer selects the recorder and the start
// timer has nothing left to do.
StartTimerAction GetStartTimerAction(UINT_PTR nIDEvent, BOOL bPreviewOpen)
{
    if (nIDEvent != kFrameRecorderTimer && nIDEvent != kFrameStartTimer)
        return kStartTimerDone;
    if (bPreviewOpen)
        return kStartTimerRearm;
    return nIDEvent == kFrameRecorderTimer ? kStartTimerSelectRecorder : kStartTimerDone;
}

void CMainFrame::OnStartTimer(UINT_PTR nIDEvent)
{
    switch (GetStartTimerAction(nIDEvent, App().m_pPicturePreview != NULL)) {
    case kStartTimerRearm:
        // Setting a timer with the same id replaces the running one, so the event comes again
        // after the rearm period.
        SetTimer(nIDEvent, kStartTimerRearmPeriod, NULL);
        break;
    case kStartTimerSelectRecorder:
        OnSelectRecorder();
        break;
    default:
        break;
    }
}
