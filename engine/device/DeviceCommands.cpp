// Drive commands of the virtual recorders. A handle is valid from OveSelectRecorder to
// OveDeselectRecorder; every command on another handle fails.
#include "DeviceLayer.h"

#include "OvDevice.h"

#include <string.h>

namespace {

// The row is a bit field with one bit per whole speed, so 127 ends at bit 7 of byte 15; a higher
// limit would write past 16 bytes.
const int kMaxWholeSpeed = 127;

// Medium kind index of a speed-query kind, -1 when the query kind is unknown.
int CdSpeedKind(int kind)
{
    // The result indexes the recorder's speed lists and is also its bit number in
    // dwWriteMediumMask; -1 makes FillSpeedRow give an empty row.
    switch (kind) {
    case 2: return 0; // CD-R
    case 3: return 1; // CD-RW
    default: return -1;
    }
}

// The same number can mean another medium here than in CdSpeedKind: query kind 2 is index 0 there
// and index 2 here. The exported function that was called therefore decides which table applies.
int DvdSpeedKind(int kind)
{
    switch (kind) {
    case 2: return 2;  // DVD-R
    case 3: return 3;  // DVD-RW
    case 6: return 4;  // DVD+RW
    case 8: return 5;  // DVD+R
    case 10: return 6; // DVD-RAM
    case 12: return 7; // DVD+R DL
    case 14: return 8; // DVD-R DL
    default: return -1;
    }
}

// A third numbering, used only for speed conversion. It covers CD and DVD kinds in one table and
// yields the same medium kind indexes 0 to 8.
int ConversionKind(int kind)
{
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 8: return 2;
    case 9: return 3;
    case 25: return 4;
    case 40: return 5;
    case 264: return 6;
    case 72: return 7;
    case 136: return 8;
    default: return -1;
    }
}

// Sets bit (speed % 8) of byte (speed / 8) for each speed the recorder lists for the kind: speed
// 16 sets bit 0 of byte 2, speed 52 bit 4 of byte 6. The result is 1 as soon as the recorder
// writes the kind, even if no speed fits the row.
int FillSpeedRow(const RecorderSlot& slot, int kind, uint8_t* row)
{
    memset(row, 0, sizeof(OvSpeedRow));
    // The sign test has to come first, because shifting by -1 is undefined.
    if (kind < 0 || !(slot.spec.record.dwWriteMediumMask & (1u << kind)))
        return 0;
    for (int tenths : slot.spec.speeds[kind]) {
        int whole = WholeSpeed(tenths);
        if (whole >= 1 && whole <= kMaxWholeSpeed)
            row[whole / 8] |= static_cast<uint8_t>(1u << (whole % 8));
    }
    return 1;
}

// The speed row of an open recorder for a medium kind index; an empty row for another handle.
int FillSpeedRowOf(int handle, int kind, uint8_t* row)
{
    // Held until the row is filled: the slot pointer leads into a table that OvdStartup and
    // OvdShutdown delete under this lock.
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot) {
        memset(row, 0, sizeof(OvSpeedRow));
        return 0;
    }
    return FillSpeedRow(*slot, kind, row);
}

// The open recorder of the handle when it holds a usable medium, which is read into medium; the
// caller holds the device lock.
RecorderSlot* FindLoadedRecorder(int handle, MediumState& medium)
{
    // The state comes fresh from the medium folder on each call, and medium is overwritten even
    // when the result is null because the medium is not usable.
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return nullptr;
    medium = MediumState::Read(slot->spec.mediumFolder);
    return medium.HasUsableMedium() ? slot : nullptr;
}

// The medium's own sectors count from 0, so its sector 0 is reported as 150. CdrRead takes sector
// numbers without this offset.
const uint32_t kAddressOffset = 150; // track addresses count from the lead-in's end

uint32_t DiscStateOf(const MediumState& medium)
{
    switch (medium.recorded) {
    case MediumState::kBlank: return OV_DISC_BLANK;
    case MediumState::kOpen: return OV_DISC_OPEN;
    case MediumState::kAppendable: return OV_DISC_APPENDABLE;
    default: return OV_DISC_CLOSED;
    }
}

// Capacity as reported: with the Full fault the medium has no room after its sessions.
uint32_t ReportedCapacity(const RecorderSlot& slot, const MediumState& medium)
{
    // Ending the capacity where the next session would start makes the free space computed in
    // FillTrackInfo come out as 0.
    if (MediumState::Fault(slot.spec.mediumFolder, "Full", 0))
        return medium.NextSessionStart();
    return medium.capacity;
}

// Tracks of the medium: overwritable media one, others those of every session.
uint32_t RecordedTracks(const MediumState& medium)
{
    // A blank overwritable medium counts as 0 tracks too; FillTrackInfo relies on that to tell it
    // from a recorded one.
    if (medium.sessions.empty())
        return 0;
    if (medium.IsOverwritable())
        return 1;
    uint32_t tracks = 0;
    for (const MediumSession& session : medium.sessions)
        tracks += static_cast<uint32_t>(session.Tracks().size());
    return tracks;
}


bool HasWritableTrack(const MediumState& medium)
{
    // An open medium (last session unfinished) and a closed one offer no empty track behind the
    // recorded ones.
    return medium.recorded == MediumState::kBlank || medium.recorded == MediumState::kAppendable;
}

// Expects info zeroed by the caller, since fields not set here keep their content.
void FillDiscInfo(const RecorderSlot& slot, const MediumState& medium, _tagCdrDiscInfo* info)
{
    uint32_t tracks = RecordedTracks(medium);
    // The kind as a mask bit, numbered as in dwWriteMediumMask: index 4 (DVD+RW) gives 16.
    info->dwMediumKind = 1u << medium.kind;
    // A blank medium still reports one session and one track; the count that can be 0 goes into
    // reserved56[1] below.
    info->dwSessionCount = tracks ? static_cast<uint32_t>(medium.sessions.size()) : 1;
    info->reserved56[1] = tracks ? static_cast<uint32_t>(medium.sessions.size()) : 0;  // sessions (borders) recorded
    info->dwFirstTrack = 1;
    info->dwLastTrack = tracks ? tracks : 1;
    // Holds for blank and overwritable media. Otherwise the tracks of the last session are counted
    // back from the end: with sessions of 3 and 2 tracks, 5 + 1 - 2 gives track 4.
    info->dwFirstTrackOfLastSession = info->dwLastTrack;
    if (tracks && !medium.IsOverwritable())
        info->dwFirstTrackOfLastSession =
            tracks + 1 - static_cast<uint32_t>(medium.sessions.back().Tracks().size());
    info->dwDiscState = DiscStateOf(medium);
    info->dwLastSessionState =
        (!medium.sessions.empty() && !medium.sessions.back().complete) ? 1 : 0;
    info->dwErasable = medium.rewritable ? 1 : 0;
    info->dwCapacity = ReportedCapacity(slot, medium);
    info->dwUsedSectors = medium.UsedSectors();
    info->dwLastLeadOutStart = medium.UsedSectors() + kAddressOffset;
    info->dwDiscType = medium.IsDvd() ? 0x10 : 0;
    info->bRewritableCd = (!medium.IsDvd() && medium.rewritable) ? 1 : 0;
    info->bDvd = medium.IsDvd() ? 1 : 0;
    info->cDvdWriteFlags = static_cast<int8_t>(medium.discFlags);
    info->dwWriteProtected = medium.writeProtected ? 1 : 0;
    info->dwFormatable = medium.kind == MediumKindFromName("DVD+RW") ? 1 : 0;
}

// Recorded tracks carry their session; the track after them (or the only track of a blank
// medium) is the empty one recording continues in.
bool FillTrackInfo(const RecorderSlot& slot, const MediumState& medium, _tagCdrTrackInfo* info)
{
    // The track number is the caller's input inside the structure, so it must be saved before the
    // memset below and put back after it.
    uint32_t number = info->dwTrackNumber;
    uint32_t tracks = RecordedTracks(medium);
    uint32_t capacity = ReportedCapacity(slot, medium);
    uint32_t next = medium.NextSessionStart();
    // The comparison keeps the unsigned difference from wrapping to a huge free size when the
    // sessions reach or pass the reported capacity.
    uint32_t free = capacity > next ? capacity - next : 0;
    // Where a real CD would write next, behind the lead-out and lead-in of its sessions.
    const uint32_t nextWritable = next + medium.SessionOverhead() + kAddressOffset;
    memset(info, 0, sizeof(*info));
    info->dwSize = sizeof(*info);
    info->dwTrackNumber = number;
    if (number >= 1 && number <= tracks) {
        info->dwDataMode = 1;
        info->dwTrackMode = 4;
        // The single track runs from sector 0 to the end of the last session, and writing goes on
        // right behind it, without the session overhead that nextWritable includes.
        if (medium.IsOverwritable()) {
            info->dwSessionNumber = 1;
            info->dwStartSector = kAddressOffset;
            info->dwTrackSize = next;
            info->dwFreeSectors = free;
            info->dwNextWritable = next + kAddressOffset;
        } else {
            size_t sessionIndex = 0;
            MediumTrack track;
            // The result needs no check: number lies within the count from RecordedTracks, which
            // adds up the same track lists that FindTrack walks.
            FindTrack(medium, number, &sessionIndex, &track);
            const MediumSession& session = medium.sessions[sessionIndex];
            // Mode: 1 and 2 data, -1 audio; the track mode holds the Q control bits.
            info->dwDataMode = track.form == OVD_FORM_AUDIO ? 0xFFFFFFFFu
                                                            : (track.form == OVD_FORM_MODE1 ? 1 : 2);
            info->dwTrackMode = track.control;
            // Bit 1 of the control value alone decides: control 6 gives 1, control 4 gives 0.
            info->dwCopy = (track.control & 2) ? 1 : 0;
            info->dwSessionNumber = static_cast<uint32_t>(sessionIndex + 1);
            info->dwStartSector = track.start + kAddressOffset;
            info->dwTrackSize = track.length;
            info->dwDamage = session.complete ? 0 : 1;
            // The last sector itself, not the one behind it: start 0 and length 300 give 0 + 300 -
            // 1 + 150 = 449.
            info->dwLastRecorded = track.start + track.length - 1 + kAddressOffset;
            info->reserved68[0] = track.pregap;
        }
        return true;
    }
    // The empty track has the number after the last recorded one and belongs to a session that
    // does not exist yet: behind 5 tracks in 2 sessions it is track 6 of session 3. On a blank
    // medium it is track 1 of session 1.
    if (number == tracks + 1 && HasWritableTrack(medium) && !medium.IsOverwritable()) {
        info->dwDataMode = 0xFFFFFFFFu;
        info->dwSessionNumber = static_cast<uint32_t>(medium.sessions.size()) + 1;
        info->dwBlank = 1;
        // RoomLeft replaces the plain difference computed above, which applies to overwritable
        // media only.
        free = medium.RoomLeft(capacity);
        info->dwStartSector = nextWritable;
        info->dwTrackSize = free;
        info->dwFreeSectors = free;
        info->dwNextWritable = nextWritable;
        return true;
    }
    // A blank overwritable medium, left out by the branch above: nothing is recorded, so the track
    // has size 0 and the whole reported capacity is free.
    if (number == 1 && tracks == 0 && medium.IsOverwritable()) {
        info->dwDataMode = 0xFFFFFFFFu;
        info->dwSessionNumber = 1;
        info->dwBlank = 1;
        info->dwStartSector = kAddressOffset;
        info->dwTrackSize = 0;
        info->dwFreeSectors = capacity;
        info->dwNextWritable = kAddressOffset;
        return true;
    }
    // The caller's structure has already been cleared at this point; only its size and track
    // number are set.
    return false;
}

} // namespace

extern "C" {

int OVAPI CdrIsMount(int handle)
{
    // The lock is declared inside the try block that this macro opens, so an exception releases it
    // before the handler returns the failure value.
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && MediumState::Read(slot->spec.mediumFolder).HasUsableMedium()) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrIsTrayOpen(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    // Unlike CdrIsMount this does not ask for a usable medium, as an empty drive can have its tray
    // open too.
    return (slot && MediumState::Read(slot->spec.mediumFolder).trayOpen) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrLoadEject(int handle, int close)
{
    DEVICE_TRY
    DeviceLock lock;
    // Two locks can hold the tray: the slot's flag, set through this handle, and the one in the
    // medium folder, which the "lock" medium command also sets. Closing ignores both.
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // A locked tray does not open, as on a real drive.
    if (!close && (slot->locked || MediumState::Read(slot->spec.mediumFolder).locked))
        return 0;
    // WriteTray takes the open state, the reverse of the close argument.
    return MediumState::WriteTray(slot->spec.mediumFolder, close == 0) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrPreventAllow(int handle, int lock, int)
{
    DeviceLock guard;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // Remembered in the slot so that OvdCloseRecorder, or clearing the table, can take back the
    // lock written to the medium folder.
    slot->locked = lock != 0;
    MediumState::WriteLock(slot->spec.mediumFolder, slot->locked);
    return 1;
}

int OVAPI CdrGetDiscInfo(int handle, _tagCdrDiscInfo* info)
{
    DEVICE_TRY
    if (!info)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    memset(info, 0, sizeof(*info));
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    // An empty drive is an answer, not a failure: the call returns 1 with the state set and the
    // other fields zero. 0 is left for a null pointer, a handle that is not open, or an exception.
    if (!medium.HasUsableMedium()) {
        info->dwDiscState = OV_DISC_NOT_USABLE;
        return 1;
    }
    FillDiscInfo(*slot, medium, info);
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetTrackInfo(int handle, _tagCdrTrackInfo* info)
{
    DEVICE_TRY
    if (!info)
        return 0;
    DeviceLock lock;
    MediumState medium;
    RecorderSlot* slot = FindLoadedRecorder(handle, medium);
    // The caller sets dwTrackNumber beforehand; it selects the track to describe.
    return (slot && FillTrackInfo(*slot, medium, info)) ? 1 : 0;
    DEVICE_CATCH(0)
}

// Takes a profile number instead of a handle, so it needs neither lock nor medium. Profile 19 is
// the one OvdFormatRestrictedOverwrite gives a DVD-RW.
int OVAPI CdrGetMediumMaxTno(int profile)
{
    // Overwritable media hold one track.
    return (profile == 18 || profile == 19 || profile == 26) ? 1 : 99;
}

int OVAPI CdrGetCurrentProfile(int handle, int* profile)
{
    DEVICE_TRY
    if (!profile)
        return 0;
    DeviceLock lock;
    MediumState medium;
    // On failure *profile keeps the caller's value.
    if (!FindLoadedRecorder(handle, medium))
        return 0;
    *profile = medium.Profile();
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetDVDStructure(int handle, uint8_t* record)
{
    DEVICE_TRY
    if (!record)
        return 0;
    DeviceLock lock;
    MediumState medium;
    if (!FindLoadedRecorder(handle, medium) || !medium.IsDvd())
        return 0;
    // Book kind by medium kind index (DVD-R ... DVD-R DL); the fourth byte counts layers - 1.
    static const uint8_t kBook[kMediumKindCount] = {0, 0, 2, 3, 9, 10, 1, 14, 2};
    // Writes exactly four bytes, of which the second and third stay zero. The table's two leading
    // zeros are the CD kinds, which the IsDvd test above keeps out.
    memset(record, 0, 4);
    record[0] = kBook[medium.kind];
    record[3] = (medium.kind == 8) ? 1 : 0;
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetWriteMediumCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    // Bit n stands for medium kind index n. A handle that is not open gives 0, the same as a
    // recorder that writes nothing.
    return slot ? static_cast<int>(slot->spec.record.dwWriteMediumMask) : 0;
}

int OVAPI CdrGetWriteModeCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return slot ? static_cast<int>(slot->spec.record.dwWriteModeMask) : 0;
}

int OVAPI CdrGetWriteModeCapRecInfo(_tagOVERECORDERINFO* record)
{
    DeviceLock lock;
    // Finds the recorder by its record, so this also works before the recorder is opened.
    RecorderSlot* slot = FindRecorderByRecord(record);
    return slot ? static_cast<int>(slot->spec.record.dwWriteModeMask) : 0;
}

int OVAPI CdrGetWriteSpeedCap(int handle, int kind, uint8_t* row)
{
    // With a row given, any failure leaves it cleared; with a null row nothing is written.
    return row ? FillSpeedRowOf(handle, CdSpeedKind(kind), row) : 0;
}

int OVAPI CdrGetDVDWriteSpeedCapEx(int handle, int kind, uint8_t* row)
{
    return row ? FillSpeedRowOf(handle, DvdSpeedKind(kind), row) : 0;
}

int OVAPI CdrGetWriteSpeedCapEx(int handle, uint8_t* row)
{
    DEVICE_TRY
    if (!row)
        return 0;
    // Cleared before the recorder is looked up, so that the early returns below leave an empty row
    // as well.
    memset(row, 0, sizeof(OvSpeedRow));
    DeviceLock lock;
    MediumState medium;
    RecorderSlot* slot = FindLoadedRecorder(handle, medium);
    // A closed disc that cannot be erased takes no more writing: it offers no speed.
    if (slot && medium.recorded == MediumState::kClosed && !medium.rewritable)
        return 1;
    // The medium in the drive picks the speed list, and the row stays empty with result 0 when the
    // recorder does not write that kind.
    return slot ? FillSpeedRow(*slot, medium.kind, row) : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrConvertDVDWriteLogicalSpeed(int handle, int speed, int kind)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    int medium = ConversionKind(kind);
    if (slot && medium >= 0) {
        // Looks for the recorder's own tenths value behind a whole speed; the first match wins
        // when several values share one. Without a match, a known kind or an open recorder, the
        // speed is multiplied by 10: 16 gives 160.
        for (int tenths : slot->spec.speeds[medium]) {
            if (WholeSpeed(tenths) == speed)
                return tenths;
        }
    }
    return speed * 10;
}

int OVAPI CdrGetNoUsbLimit(void)
{
    DeviceLock lock;
    return NoUsbLimit();
}

int OVAPI CdrSetNoUsbLimit(int noLimit)
{
    DeviceLock lock;
    // One switch for all recorders, stored as 0 or 1; OvdStartup sets it back to 0.
    NoUsbLimit() = noLimit ? 1 : 0;
    return 1;
}

int OVAPI CdrBUFRCap(int handle, int* kind)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    int value = slot ? static_cast<int>(slot->spec.record.dwBufferUnderrunKind) : 0;
    // Written for a handle that is not open as well, where it becomes 0.
    if (kind)
        *kind = value;
    return value != 0 ? 1 : 0;
}

int OVAPI CdrBUFRDefaultCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && slot->spec.bufferUnderrunAlwaysOn) ? 1 : 0;
}

int OVAPI CdrBUFRDefaultCapOnTest(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && slot->spec.bufferUnderrunOnInTest) ? 1 : 0;
}

int OVAPI CdrIsGenericRecorder(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && slot->spec.generic) ? 1 : 0;
}

int OVAPI CdrIsGenericRecorderId(uint32_t recorderId)
{
    DeviceLock lock;
    // Needs no open handle; when several recorders share the identifier, the first configured one
    // answers.
    RecorderSlot* slot = FindRecorderById(recorderId);
    return (slot && slot->spec.generic) ? 1 : 0;
}

// The recorder writes this medium kind (index).
static bool WritesKind(int handle, int kind)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    // The kind is tested before the shift, which is undefined for a negative count.
    return slot && kind >= 0 && (slot->spec.record.dwWriteMediumMask & (1u << kind)) != 0;
}

static bool ReadsDvd(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return slot && slot->spec.record.dwDvdReader != 0;
}

// 3 is the DVD-RW index, the medium that OvdFormatRestrictedOverwrite accepts.
int OVAPI CdrGetRestrictedOverwriteCap(int handle) { return WritesKind(handle, 3) ? 1 : 0; }

// Formatting: DVD-RW (restricted overwrite: 19, quick: 21) and DVD+RW media.
int OVAPI CdrReadFormatCapacityEx(int handle, int formatType, int, int)
{
    DEVICE_TRY
    if (formatType != 19 && formatType != 21 && formatType != 0x26)
        return 0;
    DeviceLock lock;
    MediumState medium;
    // Indexes 3 and 4 are DVD-RW and DVD+RW; with any other medium in the drive the answer is 0.
    if (!FindLoadedRecorder(handle, medium) || (medium.kind != 3 && medium.kind != 4))
        return 0;
    // WritesKind takes the device lock again while it is held here. That works because a critical
    // section lets its owning thread enter repeatedly.
    return WritesKind(handle, medium.kind) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrDVDRMultiBorderReadCap(int handle) { return ReadsDvd(handle) ? 1 : 0; }
// The write queries differ only in the medium kind index: 2 is DVD-R, 5 DVD+R and 7 DVD+R DL. The
// read queries share one answer, whether the drive reads DVDs.
int OVAPI CdrDVDRMultiBorderWriteCap(int handle) { return WritesKind(handle, 2) ? 1 : 0; }
int OVAPI CdrDVDpRMultiSessionReadCap(int handle) { return ReadsDvd(handle) ? 1 : 0; }
int OVAPI CdrDVDpRMultiSessionWriteCap(int handle) { return WritesKind(handle, 5) ? 1 : 0; }
int OVAPI CdrDVDpRDLMultiSessionReadCap(int handle) { return ReadsDvd(handle) ? 1 : 0; }
int OVAPI CdrDVDpRDLMultiSessionWriteCap(int handle) { return WritesKind(handle, 7) ? 1 : 0; }

// Reads recorded 2048-byte sectors; sectors never written cannot be read.
int OVAPI CdrRead(int handle, void* buffer, int sector, int count, int, int sectorSize)
{
    DEVICE_TRY
    if (!buffer || sector < 0 || count <= 0 || (sectorSize != 2048 && sectorSize != OVD_RAW_SECTOR))
        return 0;
    DeviceLock lock;
    // The medium's state is read again only when its file changed: a track is read in many
    // calls, and parsing the state each time cost more than the reading.
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // The reference leads into the slot, and a later CachedMedium call may replace what it shows,
    // so the lock stays held until the read is done.
    const MediumState& medium = CachedMedium(*slot);
    if (!medium.HasUsableMedium())
        return 0;
    // Added in 64 bits so the sum cannot wrap. The end is exclusive: with 1000 used sectors,
    // sector 990 with count 10 is read, while count 11 fails as a whole instead of being cut
    // short.
    uint64_t end = static_cast<uint64_t>(sector) + static_cast<uint64_t>(count);
    if (end > medium.UsedSectors())
        return 0;
    // The UnreadableSector switch: a read over that sector fails.
    int unreadable = MediumState::Fault(slot->spec.mediumFolder, "UnreadableSector", -1);
    // The default -1 means the switch is off. With sector 100 and count 16, values 100 to 115 fail
    // the read and 116 does not.
    if (unreadable >= 0 && static_cast<uint64_t>(unreadable) >= static_cast<uint64_t>(sector) &&
        static_cast<uint64_t>(unreadable) < end)
        return 0;
    // Raw sectors exist for CDs only, so a raw read of a DVD gives 0.
    if (sectorSize == OVD_RAW_SECTOR)
        return !medium.IsDvd() && ReadRawImageSectors(slot->spec.mediumFolder,
                                                      static_cast<uint32_t>(sector),
                                                      static_cast<uint32_t>(count), buffer) ? 1 : 0;
    return ReadImageSectors(slot->spec.mediumFolder, !medium.IsDvd(), static_cast<uint32_t>(sector),
                            static_cast<uint32_t>(count), buffer) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrCopyPermitCap(int handle, int)
{
    DeviceLock lock;
    // Every open recorder answers 1; the second argument plays no part.
    return FindOpenRecorder(handle) ? 1 : 0;
}

} // extern "C"
