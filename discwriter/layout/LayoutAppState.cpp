/*
 * Keeps the settings and the medium's state that the layout and recording code share. The
 * constructor sets defaults, SetTrackInfo takes in a disc's track table and works out the next
 * writable address, and the reset methods return parts of the state to a blank disc. Disc
 * information is kept in three copies and track information in two, which the methods here set
 * together. SetWriteMode and ResetMediumState also change state held by the disc manager, not just
 * members.
 */
#include <afx.h>

#include "LayoutAppState.h"

#include "OvLayout.h"
#include "OvRecording.h"
#include "OvRecordField.h"

namespace {

const int kBlankCapacity = 333000;
const int kLongCapacity = 666000;
// Byte offset of the write mode inside a disc header, used for both headers that SetWriteMode
// updates.
const size_t kDiscHeaderWriteMode = 228;

} // namespace

CLayoutAppState::CLayoutAppState()
    : m_nProjectType(kProjectNone), m_nFileSystemType(kFsJoliet), m_nLayoutTrackKind(-1),
      m_nListMode(-1), m_nViewMode(32782), m_nShellViewMode(32782), m_strDefaultVolumeId(_T("MYDATA")), m_bWindowsNaming31(0),
      m_nMaxFolderDepth(8), m_bTooDeep(0), m_nFilterType(0), m_nLayoutSectors(0), m_nDataSectors(0),
      m_nAudioSectors(0), m_nImageSectors(0), m_nCapacitySectors(kBlankCapacity), m_nLongCapacitySectors(kLongCapacity), m_nAlarm(1),
      m_nCheckName(0), m_nRecordingPanel(1), m_nTestWrite(0), m_nWriteSpeed(0), m_nDiscTypeOption(1),
      m_nCueSheet(0), m_nVerifyMode(0), m_nOnTheFly(1), m_nMultiSession1(0), m_nMultiSession2(0),
      m_nDataCopyPermitted(0), m_nDataIsoSpecial(0), m_nDataMaxDepth(8), m_nDataMode2(0),
      m_nAudioCopyPermitted(0), m_nAudioPreEmphasis(0), m_nImageMode(0), m_nWriteMode(0),
      m_nWriteCdText(0), m_nCdTextFlag1(1), m_nCdTextFlag2(0), m_bCdTextEnglish(1), m_nRecorder(OV_NO_RECORDER), m_cRecorderDrive(0),
      m_bVirtualRecorder(FALSE), m_nCdTextCap(0), m_nCdTextType(3), m_nDetailOption(1), m_bJapaneseCdText(FALSE), m_nMediumProfile(0), m_nTrackInfoCount(0),
      m_nDiscKind(-1), m_nDiscTrackCount(0), m_bDiscTracksPresent(FALSE), m_bDiscHasSession(FALSE), m_bAppendAllowed(FALSE), m_bJolietImport(FALSE), m_nIgnoreWriteApp(0), m_bMediumLoaded(FALSE), m_bTrayFlag(FALSE), m_bMediaCheck(FALSE), m_bPendingImport(FALSE),
      m_bKeepFileSystemOnImport(FALSE),
      m_bImportedSession(0), m_bDiscTakesAudio(FALSE), m_nImportSector(0), m_bBusy(FALSE), m_bRecording(FALSE),
      m_bReplaceAll(FALSE), m_bLabelEditing(FALSE),
      m_bAddOnData(FALSE)
{
    // The label array is always char, unlike the TCHAR volume ID set above; the copy is cut to the
    // array size including its terminator.
    lstrcpynA(m_szVolumeLabel, "MYDATA", kVolumeLabelSize);
    memset(m_layoutCounters, 0, sizeof(m_layoutCounters));
    m_nNewProjectType = kProjectNone;
    memset(m_imageControl, 0, sizeof(m_imageControl));
    m_importableSession[0] = m_importableSession[1] = 0;
    memset(m_bImportExtension, 0, sizeof(m_bImportExtension));
    m_bMediumWritable = FALSE;
    m_bNoDiscMark = FALSE;
    m_bAppendableMark = FALSE;
    m_dwMediumProblems = 0;
    m_nLastSessionFirstTrack = 0;
    m_bDiscHasDataSession = FALSE;
    m_bDiscHasAudioTracks = FALSE;
    m_nDiscAudioTracks = 0;
    m_bDataMode2 = FALSE;
    // These two calls fill the disc information copies and track tables, which the initializer
    // list leaves out.
    ResetDiscInfo();
    ClearTrackInfo();
}

LPCTSTR CLayoutAppState::GetFileSystemName(int nType)
{
    static const LPCTSTR kNames[] = {_T("ISO9660 Level1"), _T("ISO9660 Level2"), _T("MS-DOS (Windows3.1)"),
                                     _T("Windows NT 3.5x"), _T("Windows"), _T("Joliet"), _T("UDF")};
    // The type is the index into the table, so its order must match the file system values;
    // anything outside 0 to 6 gives NULL.
    return nType >= 0 && nType < 7 ? kNames[nType] : NULL;
}

int CLayoutAppState::GetBlockSize(int nKind)
{
    // CD sector sizes in bytes: 2352 is a whole raw sector, 2336 a Mode 2 sector without sync and
    // header, 2048 plain user data. Unknown kinds, negative ones included, count as 2048.
    switch (nKind) {
    case 1:
        return 2352;
    case 2:
        return 2336;
    default:
        return 2048;
    }
}

void CLayoutAppState::SetWriteMode(int nMode, OvDiscLayout hLayout)
{
    // An unchanged mode returns before either header is touched, whichever layout is passed.
    if (nMode == m_nWriteMode)
        return;
    m_nWriteMode = nMode;
    BYTE header[OV_DISC_HEADER_SIZE];
    const DWORD dwMode = (DWORD)nMode;
    // The header is read, changed in one field and written back, so its other fields survive. If
    // reading fails, nothing is written, and the default header is still tried.
    if (hLayout != NULL && DiscMgrGetDiscHeader(hLayout, header)) {
        PutRecordDword(header, kDiscHeaderWriteMode, dwMode);
        DiscMgrSetDiscHeader(hLayout, header);
    }
    if (DiscMgrGetDefaultDiscHdr(header)) {
        PutRecordDword(header, kDiscHeaderWriteMode, dwMode);
        DiscMgrSetDefaultDiscHdr(header);
    }
}

void CLayoutAppState::SetTrackInfo(const _tagCdrTrackInfo* pTable, int nCount, BOOL bWritable)
{
    const int kRunOut = 2550;
    const int kNoWritableTrack = -8;
    // A negative count becomes 0 and a large one is cut to the table size. With 0, pTable is never
    // read. Records past the new count keep their old contents, so readers must respect
    // m_nTrackInfoCount or call ClearTrackInfo first.
    nCount = nCount < 0 ? 0 : nCount > kTrackRecordCount ? kTrackRecordCount : nCount;
    for (int i = 0; i < nCount; ++i) {
        m_trackInfo[i] = pTable[i];
        m_savedTrackInfo[i] = pTable[i];
    }
    m_nTrackInfoCount = nCount;
    // First estimate: the end of the last track plus 2550 sectors. A last track starting at 10000
    // with 20000 sectors gives 32550. Without tracks the previous address stays.
    if (nCount > 0)
        m_nNextWritableAddress = (int)(pTable[nCount - 1].dwStartSector + pTable[nCount - 1].dwTrackSize) + kRunOut;
    if (bWritable && m_nRecorder != OV_NO_RECORDER) {
        _tagCdrTrackInfo next;
        memset(&next, 0, sizeof(next));
        next.dwDataMode = 0xFFFFFFFFu;
        // The recorder's own answer replaces the estimate. If the call does not return 1, or the
        // size read as a signed number is -8, the estimate stands.
        if (OvRecGetNextTrackInfo(m_nRecorder, &next) == 1 && (int)next.dwSize != kNoWritableTrack)
            m_nNextWritableAddress = (int)next.dwStartSector;
    }
}

void CLayoutAppState::ResetDiscInfo()
{
    memset(&m_discInfo, 0, sizeof(m_discInfo));
    // These values have to follow the memset; the track fields get all ones in place of its zeros.
    m_discInfo.dwDiscState = OV_DISC_BLANK;
    m_discInfo.dwCapacity = kBlankCapacity;
    m_discInfo.dwFirstTrack = 0xFFFFFFFFu;
    m_discInfo.dwLastTrack = 0xFFFFFFFFu;
    m_discInfo.dwFirstTrackOfLastSession = 0xFFFFFFFFu;
    // Copied last, so the saved and projected versions start out identical to the finished one.
    m_savedDiscInfo = m_discInfo;
    m_projectedDiscInfo = m_discInfo;
}

// Returns the medium's members to their blank-disc values but leaves the disc information and
// track tables alone; ResetDiscInfo and ClearTrackInfo cover those.
void CLayoutAppState::ResetMediumState()
{
    m_nCapacitySectors = kBlankCapacity;
    m_nLongCapacitySectors = kLongCapacity;
    m_nNextWritableAddress = 0;
    m_bMediumLoaded = FALSE;
    m_bImportedSession = 0;
    m_bJolietImport = FALSE;
    memset(m_bImportExtension, 0, sizeof(m_bImportExtension));
    m_importableSession[0] = m_importableSession[1] = 0;
    m_nDiscKind = -1;
    m_bMediumWritable = FALSE;
    m_bNoDiscMark = FALSE;
    m_bAppendableMark = FALSE;
    m_dwMediumProblems = 0;
    m_nLastSessionFirstTrack = 0;
    m_bDiscHasDataSession = FALSE;
    m_bDiscHasAudioTracks = FALSE;
    m_nDiscAudioTracks = 0;
    m_bDataMode2 = FALSE;
    // This reaches beyond the object: the append mode is set in the disc manager.
    DiscMgrSetAppendMode(1);
}

void CLayoutAppState::ClearTrackInfo()
{
    memset(m_trackInfo, 0, sizeof(m_trackInfo));
    memset(m_savedTrackInfo, 0, sizeof(m_savedTrackInfo));
    // The count goes to 0 together with both tables; the next writable address is left as it was.
    m_nTrackInfoCount = 0;
}
