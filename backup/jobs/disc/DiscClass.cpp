/*
 * Tells what a loaded medium is and how it can be recorded, by joining the engine's disc and track
 * records with the abilities of the recorder. Open locks the tray and CloseDisc unlocks it; in
 * between, the disc record, profile and track records are fetched when first needed and kept. The
 * write queries go through IsWritable first, and the write mode and speed are then chosen from
 * their answers. Once UnlockMedium has detached the recorder, the engine is given OV_NO_RECORDER
 * and the write queries answer FALSE.
 */
#include "DiscClass.h"

#include <new>
#include <string.h>

#include "DriveClass.h"
#include "OvEngineClass.h"

namespace
{

const DWORD kStateNotWritableBit = 16;
const int kMaximumSpeed = 65535;

// Profiles whose last recorded track is the last track (no empty next track follows it).
BOOL IsOverwritableProfile(int profile)
{
    return profile == 26 || profile == 19 || profile == 18;
}

BOOL IsMultiBorderProfile(int profile)
{
    return profile == 17 || profile == 21 || profile == 22 || profile == 27 || profile == 43;
}

// DVD structure book kinds and the profiles they stand for.
int ProfileOfBookKind(const uint8_t* structure)
{
    // Byte 0 selects the profile, and for kind 2 byte 3 decides as well: 1 there gives 21,
    // anything else 17. An unlisted kind keeps 16, the value that led to this lookup.
    switch (structure[0]) {
    case 1: return 18;
    case 2: return structure[3] == 1 ? 21 : 17;
    case 3: return 20;
    case 9: return 26;
    case 10: return 27;
    case 14: return 43;
    default: return 16;
    }
}

}

DiscClass::DiscClass(DriveClass* recorder)
    : m_bOwnUdf(0), m_wUdfRevision(0), m_pDiscInfo(NULL), m_nFirstTrack(0), m_nTrackCount(0),
      m_pProfile(NULL), m_pRecorder(recorder)
{
}

DiscClass::~DiscClass()
{
    // After CloseDisc the recorder is already detached and this does nothing; it matters when the
    // object is deleted directly.
    UnlockMedium();
    delete m_pDiscInfo;
    delete m_pProfile;
}

DiscClass* DiscClass::Open(DriveClass* recorder, BOOL readTracks)
{
    // A medium that is already locked is refused, so a second disc object cannot take over the
    // lock of the first and release it too early.
    if (recorder == NULL || !recorder->IsSelected() || recorder->m_bMediumLocked != 0)
        return NULL;
    if (OV_ENGINE(CdrIsMount)(recorder->m_hRecorder) == 0)
        return NULL;
    DiscClass* disc = new (std::nothrow) DiscClass(recorder);
    if (disc == NULL)
        return NULL;
    // The lock comes before the first read, so that the medium cannot be changed between reading
    // its record and using it.
    recorder->PreventMediumRemoval(1, 0);
    if (disc->GetDiscInfo() == NULL) {
        // CloseDisc also undoes the lock taken above; a plain return would leave both lock and
        // object behind.
        CloseDisc(disc);
        return NULL;
    }
    if (readTracks) {
        disc->ReadAllTrackInfos();
        disc->GetCurrentProfile();
    }
    return disc;
}

DiscClass* DiscClass::OpenDisc(DriveClass* recorder)
{
    return Open(recorder, TRUE);
}

DiscClass* DiscClass::OpenDiscQuick(DriveClass* recorder)
{
    return Open(recorder, FALSE);
}

DriveClass* DiscClass::CloseDisc(DiscClass* disc)
{
    if (disc == NULL)
        return NULL;
    DriveClass* recorder = disc->UnlockMedium();
    delete disc;
    return recorder;
}

DriveClass* DiscClass::UnlockMedium()
{
    if (m_pRecorder == NULL || m_pRecorder->m_bMediumLocked == 0)
        return NULL;
    DriveClass* recorder = m_pRecorder;
    // Detached before the engine is called, so a second call finds no recorder and returns NULL.
    // The recorder's lock flag is cleared only when the engine confirms the unlock.
    m_pRecorder = NULL;
    if (OvEngineClass::PreventAllow(recorder->m_hRecorder, 0, 0) != 0)
        recorder->m_bMediumLocked = 0;
    return recorder;
}

int DiscClass::GetRecorderHandle() const
{
    return m_pRecorder != NULL ? m_pRecorder->m_hRecorder : OV_NO_RECORDER;
}

// Only a usable record is kept; after a failure the next call asks the engine again. The pointer
// belongs to the disc and is valid until the disc is destroyed.
const _tagCdrDiscInfo* DiscClass::GetDiscInfo()
{
    if (m_pDiscInfo != NULL)
        return m_pDiscInfo;
    _tagCdrDiscInfo* info = new (std::nothrow) _tagCdrDiscInfo;
    if (info == NULL)
        return NULL;
    memset(info, 0, sizeof(*info));
    if (OV_ENGINE(CdrGetDiscInfo)(GetRecorderHandle(), info) == 0 || info->dwDiscState == OV_DISC_NOT_USABLE) {
        delete info;
        return NULL;
    }
    m_pDiscInfo = info;
    return m_pDiscInfo;
}

DWORD DiscClass::GetDiscState()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    return info != NULL ? info->dwDiscState : OV_DISC_NONE;
}

BOOL DiscClass::IsDvd()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    return info != NULL && info->bDvd != 0;
}

// Answers 0 for a medium that is not a DVD and for a failed query; neither is stored, so both are
// worked out anew on the next call.
int DiscClass::GetCurrentProfile()
{
    if (m_pProfile != NULL)
        return *m_pProfile;
    if (!IsDvd())
        return 0;
    int profile = 0;
    if (OV_ENGINE(CdrGetCurrentProfile)(GetRecorderHandle(), &profile) == 0)
        return 0;
    // Profile 16 says too little about the medium, so the book kind in its DVD structure is used
    // to find a closer one. If that read fails, 16 stands.
    if (profile == 16) {
        uint8_t structure[64];
        memset(structure, 0, sizeof(structure));
        if (OV_ENGINE(CdrGetDVDStructure)(GetRecorderHandle(), structure) != 0)
            profile = ProfileOfBookKind(structure);
    }
    // If this allocation fails, the answer is still right and is merely fetched again next time.
    m_pProfile = new (std::nothrow) int(profile);
    return profile;
}

int DiscClass::GetLastTrackNumber()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    if (info == NULL || info->dwDiscState == OV_DISC_BLANK || info->dwLastTrack == 0)
        return 0;
    // With dwLastTrack 3 the result is 3 for an overwritable profile or an open disc; otherwise it
    // is 4, which counts the empty track that follows the recorded ones.
    if (IsOverwritableProfile(GetCurrentProfile()) || info->dwDiscState == OV_DISC_OPEN)
        return static_cast<int>(info->dwLastTrack);
    return static_cast<int>(info->dwLastTrack) + 1;
}

// Sizes the table for the tracks from first to last and fills it through GetTrackInfo. The last
// track number is returned even if the table is empty or could not be allocated, so the result
// does not prove that records exist.
int DiscClass::ReadAllTrackInfos()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    int last = GetLastTrackNumber();
    int first = info != NULL ? static_cast<int>(info->dwFirstTrack) : 0;
    if (first < 1)
        first = 1;
    m_nFirstTrack = first;
    m_nTrackCount = 0;
    if (last < first) {
        m_tracks.Resize(0);
        return last;
    }
    int count = last - first + 1;
    if (m_tracks.Resize(static_cast<unsigned int>(count * sizeof(_tagCdrTrackInfo))) == NULL)
        return last;
    m_tracks.ZeroFill();
    // Must be set before the loop: GetTrackInfo checks the track against this count and would
    // refuse every one while it is 0.
    m_nTrackCount = count;
    for (int track = first; track <= last; ++track)
        GetTrackInfo(track);
    return last;
}

// A nonzero dwTrackNumber marks a table entry as already read. Slots count from the first track,
// so with first track 1, track 3 is in slot 2. NULL means out of range or not readable.
const _tagCdrTrackInfo* DiscClass::GetTrackInfo(int track)
{
    if (m_nTrackCount == 0 && m_tracks.m_buffer == NULL)
        ReadAllTrackInfos();
    if (track < m_nFirstTrack || track >= m_nFirstTrack + m_nTrackCount)
        return NULL;
    _tagCdrTrackInfo* record = &m_tracks.m_buffer[track - m_nFirstTrack];
    if (record->dwTrackNumber != 0)
        return record;
    // The record carries the wanted track number into the engine call.
    record->dwTrackNumber = static_cast<uint32_t>(track);
    if (OV_ENGINE(CdrGetTrackInfo)(GetRecorderHandle(), record) != 1) {
        // Clearing the record removes the mark set above, so a later call tries this track again.
        memset(record, 0, sizeof(*record));
        return NULL;
    }
    // The engine may answer with a record of its own numbering; keep it marked as read.
    if (record->dwTrackNumber == 0)
        record->dwTrackNumber = static_cast<uint32_t>(track);
    return record;
}

// Walks only the range that ReadAllTrackInfos has set; before that has run, as after
// OpenDiscQuick, the range is empty and the answer is NULL.
const _tagCdrTrackInfo* DiscClass::FindFirstTrackOfSession(int session)
{
    for (int track = m_nFirstTrack; track < m_nFirstTrack + m_nTrackCount; ++track) {
        const _tagCdrTrackInfo* record = GetTrackInfo(track);
        if (record != NULL && static_cast<int>(record->dwSessionNumber) == session)
            return record;
    }
    return NULL;
}

// Closed and unwritable media have no room and a blank one has its whole capacity. Otherwise the
// used part is taken from the last track, and without a record of that track the full capacity is
// reported.
ULONGLONG DiscClass::GetFreeSectors()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    if (info == NULL)
        return 0;
    DWORD state = info->dwDiscState;
    if (state == OV_DISC_CLOSED || state == OV_DISC_NOT_WRITABLE || state == OV_DISC_NONE)
        return 0;
    LONGLONG capacity = info->dwCapacity;
    if (state == OV_DISC_BLANK)
        return static_cast<ULONGLONG>(capacity);
    const _tagCdrTrackInfo* last = GetTrackInfo(GetLastTrackNumber());
    if (last == NULL)
        return static_cast<ULONGLONG>(capacity);
    LONGLONG used;
    // An overwritable medium is used up to the end of its last track, any other up to its next
    // writable sector. A track starting at 150 with 1000 sectors gives 1000 used, so a capacity of
    // 5000 leaves 4000 free.
    if (IsOverwritableProfile(GetCurrentProfile()))
        used = static_cast<LONGLONG>(last->dwStartSector) + last->dwTrackSize - 150;
    else
        used = static_cast<LONGLONG>(last->dwNextWritable) - 150;
    // A medium that reports more used than it holds has no room left.
    LONGLONG freeSectors = capacity - used;
    return freeSectors > 0 ? static_cast<ULONGLONG>(freeSectors) : 0;
}

BOOL DiscClass::IsWritable()
{
    const _tagCdrDiscInfo* info = GetDiscInfo();
    if (info == NULL || m_pRecorder == NULL)
        return FALSE;
    DWORD state = info->dwDiscState;
    if (state == OV_DISC_CLOSED || state == OV_DISC_NOT_WRITABLE || state == OV_DISC_NONE)
        return FALSE;
    if (info->dwWriteProtected != 0)
        return FALSE;
    // One of the two ways of writing is enough here; the separate queries tell which one it is.
    BOOL recorderWrites;
    if (info->bDvd != 0) {
        int profile = GetCurrentProfile();
        recorderWrites = m_pRecorder->CanWriteDvdDiscAtOnce(profile) || m_pRecorder->CanWriteDvdIncrementally(profile);
    } else {
        recorderWrites = m_pRecorder->CanWriteCdDiscAtOnce() || m_pRecorder->CanWriteCdIncrementally();
    }
    if (!recorderWrites)
        return FALSE;
    // Refuses states that carry this bit without being one of the three values tested above.
    return (state & 0xFF & kStateNotWritableBit) == 0;
}

// Destroys this object, so the caller must not use it afterwards. The recorder is released only if
// the unlock handed it back.
void DiscClass::Release()
{
    DriveClass* recorder = CloseDisc(this);
    if (recorder != NULL)
        recorder->Release();
}

BOOL DiscClass::CanWriteDiscAtOnce()
{
    if (GetDiscState() != OV_DISC_BLANK || !IsWritable())
        return FALSE;
    if (IsDvd())
        return m_pRecorder->CanWriteDvdDiscAtOnce(GetCurrentProfile());
    return m_pRecorder->CanWriteCdDiscAtOnce();
}

BOOL DiscClass::CanWriteIncrementally()
{
    if (!IsWritable())
        return FALSE;
    if (!IsDvd())
        return m_pRecorder->CanWriteCdIncrementally();
    // The record cannot be NULL here, because IsWritable has just checked it.
    if (GetDiscInfo()->cDvdWriteFlags < 0)
        return FALSE;
    return m_pRecorder->CanWriteDvdIncrementally(GetCurrentProfile());
}

BOOL DiscClass::CanReadMultiBorder()
{
    int profile = GetCurrentProfile();
    if (m_pRecorder == NULL || !IsMultiBorderProfile(profile))
        return FALSE;
    return m_pRecorder->CanReadMultiBorder(DriveClass::GetProfileMediumBit(profile));
}

BOOL DiscClass::CanWriteMultiBorder()
{
    if (!IsWritable())
        return FALSE;
    int profile = GetCurrentProfile();
    if (!IsMultiBorderProfile(profile))
        return FALSE;
    return m_pRecorder->CanWriteMultiBorder(DriveClass::GetProfileMediumBit(profile));
}

BOOL DiscClass::CanRestrictedOverwrite()
{
    if (!IsWritable())
        return FALSE;
    int profile = GetCurrentProfile();
    if ((profile != 19 && profile != 20) || !m_pRecorder->CanRestrictedOverwrite())
        return FALSE;
    // The state decides which format ability the recorder needs: none for an open disc, 21 for a
    // blank one and 19 for the rest.
    DWORD state = GetDiscState();
    if (state == OV_DISC_OPEN)
        return TRUE;
    if (state == OV_DISC_BLANK)
        return m_pRecorder->CanFormat(21);
    return m_pRecorder->CanFormat(19);
}

BOOL DiscClass::CanWriteDvdRam()
{
    if (!IsWritable())
        return FALSE;
    return GetCurrentProfile() == 18 && m_pRecorder->CanWriteDvdRam();
}

BOOL DiscClass::CanTestWrite(const BOOL* pBufferUnderrun, int writeMode, int speedTenths)
{
    if (!IsWritable())
        return FALSE;
    if (IsDvd())
        return m_pRecorder->CanTestWriteDvd(writeMode, GetCurrentProfile(), speedTenths);
    return m_pRecorder->CanTestWriteCd(pBufferUnderrun, speedTenths);
}

BOOL DiscClass::HasBufferUnderrunProtection(const int* pTestWrite)
{
    if (!IsWritable())
        return FALSE;
    // For a DVD the answer rests on the recorder writing DVDs at all; pTestWrite counts only for a
    // CD.
    if (IsDvd())
        return m_pRecorder->CanWriteAnyDvd();
    return m_pRecorder->HasCdBufferUnderrunProtection(pTestWrite);
}

BOOL DiscClass::CanSwitchBufferUnderrunProtection(const int* pTestWrite)
{
    if (!IsWritable())
        return FALSE;
    return m_pRecorder->CanSwitchBufferUnderrunProtection(pTestWrite);
}

void DiscClass::GetWriteSpeeds(SpeedArray& speeds, BOOL unlimited)
{
    speeds.RemoveAll();
    if (m_pRecorder == NULL)
        return;
    OvSpeedRow rows[DriveClass::kSpeedRowCount];
    // Only the row of the loaded medium is filled below. The others stay zero, as does the whole
    // table when the profile has no row.
    memset(rows, 0, sizeof(rows));
    int row = -1;
    if (!IsDvd())
        row = GetDiscInfo()->bRewritableCd != 0 ? 1 : 0;
    else
        row = DriveClass::GetProfileSpeedRow(GetCurrentProfile());
    if (row >= 0 && row < DriveClass::kSpeedRowCount) {
        int savedNoLimit = 0;
        if (unlimited) {
            // The limit is a setting of the engine, not of this call, so its old value is saved
            // and put back straight after the query.
            savedNoLimit = OV_ENGINE(CdrGetNoUsbLimit)();
            OV_ENGINE(CdrSetNoUsbLimit)(1);
        }
        OV_ENGINE(CdrGetWriteSpeedCapEx)(GetRecorderHandle(), rows[row]);
        if (unlimited)
            OV_ENGINE(CdrSetNoUsbLimit)(savedNoLimit);
    }
    m_pRecorder->BuildSpeedList(rows, speeds);
}

// Mode 1 is kept only if the disc can be written at once, and otherwise becomes 0. If incremental
// writing is impossible too, the result is 1 again, so a returned 1 does not prove that the medium
// can be written.
int DiscClass::ChooseWriteMode(int requested)
{
    if (requested == 1 && CanWriteDiscAtOnce())
        return 1;
    if (requested == 1)
        requested = 0;
    if (!CanWriteIncrementally())
        return 1;
    return requested;
}

int DiscClass::GetWriteModeForMedium(int requested)
{
    int mode = ChooseWriteMode(requested);
    // Modes 0, 4, 5 and 6 are replaced by the mode that belongs to the profile; the rest pass
    // unchanged.
    if (mode != 0 && mode != 4 && mode != 5 && mode != 6)
        return mode;
    return DriveClass::GetProfileWriteMode(GetCurrentProfile());
}

int DiscClass::ChooseWriteSpeed(int requested, BOOL testWrite, BOOL bufferUnderrun)
{
    SpeedArray speeds;
    GetWriteSpeeds(speeds, FALSE);
    int count = static_cast<int>(speeds.GetSize());
    if (count == 0)
        return requested;
    // The first and last entries serve as limits, which relies on BuildSpeedList sorting upwards.
    // With speeds 4, 8 and 16, a request of 10 gives 8 and a request of 2 gives 4.
    int lowest = speeds[0].m_nSpeed;
    int highest = speeds[count - 1].m_nSpeed;
    if (GetCurrentProfile() == 18)
        return highest;
    // No wish was given: the highest speed is taken only if underrun protection is both available
    // and switched on, else the lowest.
    if (requested == 0) {
        int testWriteValue = testWrite ? 2 : 1;
        return (HasBufferUnderrunProtection(&testWriteValue) && bufferUnderrun) ? highest : lowest;
    }
    if (requested >= kMaximumSpeed)
        return highest;
    int chosen = lowest;
    for (int i = 0; i < count; ++i) {
        if (speeds[i].m_nSpeed <= requested)
            chosen = speeds[i].m_nSpeed;
    }
    return chosen;
}

void DiscClass::AdjustWriteSettings(_tagOvWriteOptions& options)
{
    // The mode is settled first, because the DVD-RAM flag and the test-write check below depend on
    // it.
    int mode = ChooseWriteMode(static_cast<int>(options.dwWriteMode));
    options.dwWriteMode = static_cast<uint32_t>(mode);
    if (mode != 1)
        options.dwFlag8 = 1;
    if (GetCurrentProfile() == 18)
        options.bDvdRam = (mode == 1) ? 1 : 0;
    int testWrite = options.dwTestWrite == 2 ? 2 : 1;
    if (!HasBufferUnderrunProtection(&testWrite))
        options.bBufferUnderrun = FALSE;
    // Read after the flag may have been cleared, so the test-write check and the speed choice see
    // the protection that will really be in force.
    BOOL bufferUnderrun = options.bBufferUnderrun != 0;
    if (!CanTestWrite(&bufferUnderrun, mode, kMaximumSpeedTenths))
        options.dwTestWrite = 1;
    options.dwWriteSpeed = static_cast<uint32_t>(
        ChooseWriteSpeed(static_cast<int>(options.dwWriteSpeed), testWrite == 2, bufferUnderrun));
}
