// Drive commands of the disc writer's device tools on the virtual recorders. Every virtual
// recorder is an ATAPI drive that reads catalog numbers and ISRCs (the battery: RecorderCaps.cpp).
#include "DeviceLayer.h"

#include "OvDevice.h"
#include "OvTools.h"

#include <algorithm>
#include <map>
#include <string.h>

namespace {

// A speed row holds one bit for each whole speed. 127 is the last bit of byte 15, so a row must
// have at least 16 bytes.
const int kToolMaxWholeSpeed = 127;
// Index into a recorder's speed lists, in the order of the medium kinds: 0 is CD-R, 1 is CD-RW,
// and the DVD kinds start at 2.
const int kCdRwKind = 1;
const int kDvdRwRestrictedProfile = 19;
const int kDvdRamProfile = 18;

// status.pCaps points at the caps beside it, so a filled slot must stay where it is: a copy would
// still point into the original.
struct StatusSlot {
    _tagOvRecCaps caps;
    _tagOvRecStatus status;
    _tagOvGasDevice device;
};

// Status records of the handles asked for; kept until the engine stops, so a pointer handed
// out stays valid.
std::map<int, StatusSlot>& StatusRecords()
{
    // A std::map keeps its nodes in place when others are added; a vector would move its slots as
    // it grew and break the pointers handed out. Both callers hold the DeviceLock while they touch
    // it.
    static std::map<int, StatusSlot> records;
    return records;
}

// Speed 52 sets bit 4 of byte 6 (52 / 8 = 6, 52 % 8 = 4). Speeds outside 1 to 127 set nothing, so
// a 0 for "no speed" leaves the row empty and a large one can't write past it.
void SetSpeedBit(uint8_t* row, int whole)
{
    if (whole >= 1 && whole <= kToolMaxWholeSpeed)
        row[whole / 8] |= static_cast<uint8_t>(1u << (whole % 8));
}

void CopyText(char* target, size_t size, const char* text)
{
    // lstrcpynA counts the terminator in the size: a 9-byte target takes 8 characters of a longer
    // text and still ends in a zero.
    lstrcpynA(target, text, static_cast<int>(size));
}

// CdrGetInfo reports this type when no recorder answers at the address; CdrGetInfoEx leaves the
// caller's type as it was.
const int kNoDeviceType = 0x7F;
const int kAdapterOwnId = 7;

// Index of the configured recorder at an address, -1 when none answers there.
int FindAddress(int hostAdapter, int target, int lun, _tagOVERECORDERINFO* found)
{
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int count = 0;
    if (!OvdGetRecorders(&count, records, OV_MAX_RECORDERS))
        return -1;
    // The first match wins if two recorders share an address. The result is the place in the
    // engine's list, the same index that GasGetDriveInfo takes.
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(records[i].dwHostAdapter) == hostAdapter &&
            static_cast<int>(records[i].dwTarget) == target && static_cast<int>(records[i].dwLun) == lun) {
            if (found)
                *found = records[i];
            return i;
        }
    }
    return -1;
}

// Just the three address fields of the record are read, so a caller need not fill in the names or
// the bus type.
bool FindRecord(const _tagOvGasDriveInfo* record, _tagOVERECORDERINFO* found)
{
    return FindAddress(record->nHostAdapter, record->nTarget, record->nLun, found) >= 0;
}

// Every output is optional, and the result is 0 for success. The texts are written at full width
// plus a terminator, so the buffers need at least 9, 17 and 5 bytes; vendor "VIRTUAL" comes out
// with one blank behind it.
int Identify(const _tagOVERECORDERINFO& found, int* deviceType, char* vendor, char* product, char* revision,
             int* extraBus)
{
    if (deviceType)
        *deviceType = static_cast<int>(found.dwDeviceType);
    // Fixed-width fields padded with blanks, as a drive's inquiry data gives them.
    if (vendor)
        wsprintfA(vendor, "%-8.8s", found.szVendor);
    if (product)
        wsprintfA(product, "%-16.16s", found.szProduct);
    if (revision)
        wsprintfA(revision, "%-4.4s", found.szRevision);
    // 0 means a plain bus, a code for which CdrGetExtraBusTypeName has no name and returns 0.
    if (extraBus)
        *extraBus = 0;
    return 0;
}

} // namespace

extern "C" {

// Returns 1 for success and 0 for failure, unlike CdrGetInfo and CdrGetInfoEx, which return 0 and
// -1.
int OVAPI GasGetDriveInfo(int index, _tagOvGasDriveInfo* record)
{
    DEVICE_TRY
    if (!record || index < 0)
        return 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int count = 0;
    if (!OvdGetRecorders(&count, records, OV_MAX_RECORDERS) || index >= count)
        return 0;
    // Cleared once the index is known to be good: a failed call leaves the caller's record as it
    // was, and fields not set below read as zero.
    memset(record, 0, sizeof(*record));
    record->nTarget = static_cast<int32_t>(records[index].dwTarget);
    record->nLun = static_cast<int32_t>(records[index].dwLun);
    record->nHostAdapter = static_cast<int32_t>(records[index].dwHostAdapter);
    record->nBusType = OV_BUS_ATAPI;
    CopyText(record->szVendor, sizeof(record->szVendor), records[index].szVendor);
    CopyText(record->szProduct, sizeof(record->szProduct), records[index].szProduct);
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI GasGetLoadAspiDllStatus(void) { return 0; }

int OVAPI CdrGetInfoEx(const _tagOvGasDriveInfo* record, int* deviceType, char* vendor, char* product,
                       char* revision, int* extraBus, int)
{
    DEVICE_TRY
    _tagOVERECORDERINFO found;
    if (!record || !FindRecord(record, &found))
        return -1;
    return Identify(found, deviceType, vendor, product, revision, extraBus);
    DEVICE_CATCH(-1)
}

// An adapter exists through its recorders alone: the first recorder with this number makes it
// answer with the bus type, and a number that none uses gives -1.
int OVAPI GasTestHA(int hostAdapter, int* ownId, char* name)
{
    DEVICE_TRY
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int count = 0;
    if (!OvdGetRecorders(&count, records, OV_MAX_RECORDERS))
        return -1;
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(records[i].dwHostAdapter) != hostAdapter)
            continue;
        if (ownId)
            *ownId = kAdapterOwnId;
        if (name)
            wsprintfA(name, "Virtual Host Adapter %d", hostAdapter);
        return OV_BUS_ATAPI;
    }
    return -1;
    DEVICE_CATCH(-1)
}

// The last two arguments are ignored; the address alone decides, and -1 means that no recorder has
// it or that the list could not be read.
int OVAPI GasGetDriveIndex(int hostAdapter, int target, int lun, int, int)
{
    DEVICE_TRY
    return FindAddress(hostAdapter, target, lun, nullptr);
    DEVICE_CATCH(-1)
}

int OVAPI GasGetDriveInfoByIndex(int index, _tagOvGasDriveInfo* record)
{
    return GasGetDriveInfo(index, record);
}

int OVAPI CdrGetInfo(int hostAdapter, int target, int lun, int, int* deviceType, char* vendor, char* product,
                     char* revision, int* extraBus)
{
    DEVICE_TRY
    _tagOVERECORDERINFO found;
    // The miss is reported twice, by the result and by the device type, for callers that look at
    // just one of them.
    if (FindAddress(hostAdapter, target, lun, &found) < 0) {
        if (deviceType)
            *deviceType = kNoDeviceType;
        return -1;
    }
    return Identify(found, deviceType, vendor, product, revision, extraBus);
    DEVICE_CATCH(-1)
}

int OVAPI CdrGetBusTypeName(int code, char* text)
{
    static const char* const kNames[] = {"SCSI", "ATAPI", "USB", "IEEE1394"};
    if (!text)
        return 0;
    // The text buffer must hold 256 bytes, since its size is not passed in. A code outside 0 to 3
    // gives "Unknown" and still counts as success, while CdrGetExtraBusTypeName refuses codes it
    // doesn't know and leaves the text alone.
    CopyText(text, 256, code >= 0 && code < 4 ? kNames[code] : "Unknown");
    return 1;
}

int OVAPI CdrGetExtraBusTypeName(int code, char* text)
{
    // Code 0 is a plain bus; 1 and 2 name the USB generation.
    if (!text || code < 1 || code > 2)
        return 0;
    CopyText(text, 256, code == 1 ? "USB 1.1" : "USB 2.0");
    return 1;
}

int OVAPI CdrGetBusType(int handle)
{
    // The lock is taken before the lookup; the functions here that read fields through the slot
    // pointer hold it until they are done with them.
    DeviceLock lock;
    return FindOpenRecorder(handle) ? OV_BUS_ATAPI : -1;
}

const _tagOvRecStatus* OVAPI CdrGetRecHandle(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return nullptr;
    // The first call for a handle creates its slot, and later calls refill the same one, so a
    // pointer from an earlier call shows the new contents.
    StatusSlot& entry = StatusRecords()[handle];
    // Caps and status are cleared one by one because the slot's device part belongs to
    // CdrGetGasHandle and may already be in a caller's hands.
    memset(&entry.caps, 0, sizeof(entry.caps));
    memset(&entry.status, 0, sizeof(entry.status));
    entry.caps.dwReadCaps = OV_READCAP_ISRC | OV_READCAP_MCN;
    // Has to follow the memset of the status, which would wipe the pointer.
    entry.status.pCaps = &entry.caps;
    const char letter = slot->spec.record.cDriveLetter;
    // Drive index 0 is A, so letter 'E' gives 4; a recorder without a letter gives -1.
    entry.status.nDriveIndex = letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
    CopyText(entry.status.szVendor, sizeof(entry.status.szVendor), slot->spec.record.szVendor);
    CopyText(entry.status.szProduct, sizeof(entry.status.szProduct), slot->spec.record.szProduct);
    CopyText(entry.status.szRevision, sizeof(entry.status.szRevision), slot->spec.record.szRevision);
    return &entry.status;
    DEVICE_CATCH(nullptr)
}

const _tagOvGasDevice* OVAPI CdrGetGasHandle(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return nullptr;
    // Shares the slot with CdrGetRecHandle but touches its device part alone, so a status pointer
    // handed out earlier keeps its contents.
    _tagOvGasDevice& device = StatusRecords()[handle].device;
    memset(&device, 0, sizeof(device));
    device.bHostAdapter = static_cast<uint8_t>(slot->spec.record.dwHostAdapter);
    device.bTarget = static_cast<uint8_t>(slot->spec.record.dwTarget);
    device.bLun = static_cast<uint8_t>(slot->spec.record.dwLun);
    device.bBusType = OV_BUS_ATAPI;
    return &device;
    DEVICE_CATCH(nullptr)
}

int OVAPI CdrIsRecorderId(uint32_t recorderId)
{
    DeviceLock lock;
    return FindRecorderById(recorderId) ? 1 : 0;
}

int OVAPI CdrIsSameRecorder(int handle, int driveIndex)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    // A recorder without a letter matches no drive; letter 'E' matches drive index 4.
    if (!slot || slot->spec.record.cDriveLetter == 0)
        return 0;
    return slot->spec.record.cDriveLetter - 'A' == driveIndex ? 1 : 0;
}

int OVAPI CdrGetWriteMediumCapRecInfo(const _tagOVERECORDERINFO* record)
{
    if (!record)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindRecorderByRecord(record);
    // The configured recorder's mask takes precedence over the one in the caller's record, which
    // serves when the lookup finds no recorder.
    return static_cast<int>(slot ? slot->spec.record.dwWriteMediumMask : record->dwWriteMediumMask);
}

int OVAPI CdrGetReadSpeedCap(int handle, int, uint8_t* row)
{
    if (!row)
        return 0;
    // Cleared before the handle is looked up, so a call that fails on the handle leaves an empty
    // row and not the caller's old bits.
    memset(row, 0, sizeof(OvSpeedRow));
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // One bit is set, for the top speed, and not one for each speed below it.
    SetSpeedBit(row, static_cast<int>(slot->spec.record.dwMaxReadSpeed));
    return 1;
}

int OVAPI CdrGetDVDReadSpeedCap(int handle, int, uint8_t* row)
{
    if (!row)
        return 0;
    memset(row, 0, sizeof(OvSpeedRow));
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // A DVD reader reads DVDs as fast as it writes the fastest of them.
    if (!slot->spec.record.dwDvdReader)
        return 1;
    // Stays 0 when no DVD speeds are listed; SetSpeedBit ignores that, and the call succeeds with
    // an empty row, as it does for a recorder that reads no DVDs.
    int fastest = 0;
    // Starts at 2 to pass over CD-R and CD-RW. Each list is sorted upwards, so its last entry is
    // the fastest.
    for (int kind = 2; kind < kMediumKindCount; ++kind) {
        if (!slot->spec.speeds[kind].empty())
            fastest = std::max(fastest, WholeSpeed(slot->spec.speeds[kind].back()));
    }
    SetSpeedBit(row, fastest);
    return 1;
}

int OVAPI CdrCheckDVDRWRo(int handle)
{
    // Drive profile 19 is DVD-RW in restricted overwrite mode. If the profile can't be read, the
    // answer is 0, the same as for another medium.
    int profile = 0;
    return CdrGetCurrentProfile(handle, &profile) && profile == kDvdRwRestrictedProfile ? 1 : 0;
}

int OVAPI CdrCheckDVDRAM(int handle)
{
    int profile = 0;
    return CdrGetCurrentProfile(handle, &profile) && profile == kDvdRamProfile ? 1 : 0;
}

int OVAPI CdrGetRWInfo(int handle, int* lowest, int* highest)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    const std::vector<int>& speeds = slot->spec.speeds[kCdRwKind];
    // The medium decides whether there is an answer, but the speeds are the recorder's CD-RW list.
    // Checking for an empty list here is what permits front() and back() below.
    if (!medium.HasUsableMedium() || medium.IsDvd() || !medium.rewritable || speeds.empty())
        return 0;
    if (lowest)
        *lowest = WholeSpeed(speeds.front());
    if (highest)
        *highest = WholeSpeed(speeds.back());
    return 1;
    DEVICE_CATCH(0)
}

// Sub-channel Q replies: format 1 the current position of an audio playback (audio status
// in byte 1, the absolute sector in bytes 8-11 and the sector within the track in 12-15, both
// big-endian, whatever the address form asked), format 2 the media catalog number, format 3
// a track's ISRC; the valid bit (byte 8, bit 7) is set when the disc carries the number.
int OVAPI CdrReadSUBCHANNEL(int handle, int, int format, uint8_t* reply, int length, int track)
{
    DEVICE_TRY
    if (!reply || (format == 1 ? length < 16 : length < 28 || (format != 2 && format != 3)))
        return 0;
    // The lock covers the lookup and the reading of the medium; everything after the block works
    // on this copy and not on the slot.
    MediumState medium;
    {
        DeviceLock lock;
        RecorderSlot* slot = FindOpenRecorder(handle);
        if (!slot)
            return 0;
        medium = MediumState::Read(slot->spec.mediumFolder);
    }
    if (!medium.HasUsableMedium()) {
        // A disc taken out ends its playback.
        StopAudioPlayback(handle);
        return 0;
    }
    if (format == 1)
        return FillAudioPosition(handle, medium, reply, length) ? 1 : 0;
    memset(reply, 0, static_cast<size_t>(length));
    // Counts the bytes after the 4-byte header: 4 + 24 = 28, the least length accepted for formats
    // 2 and 3.
    reply[3] = 24;
    reply[4] = static_cast<uint8_t>(format);
    std::string number;
    if (format == 2) {
        number = medium.mcn;
    } else {
        size_t session = 0;
        MediumTrack found;
        // A track that isn't on the disc is no error: the reply goes out with its valid bit clear
        // and bytes 5 and 6 zero.
        if (track > 0 && FindTrack(medium, static_cast<uint32_t>(track), &session, &found)) {
            // The high half is the address type 1, the low half the track's control bits: a data
            // track with control 4 gives 0x14.
            reply[5] = static_cast<uint8_t>(0x10 | found.control);
            reply[6] = static_cast<uint8_t>(track);
            number = found.isrc;
        }
    }
    if (!number.empty() && !medium.IsDvd()) {
        reply[8] = 0x80;
        // A catalog number of 13 digits fills bytes 9 to 21, an ISRC of 12 characters bytes 9 to
        // 20. The limit of 13 keeps the copy inside the 28 bytes checked above.
        memcpy(reply + 9, number.data(), std::min<size_t>(number.size(), 13));
    }
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetBlankInfo(int handle, int kind, int* seconds, int speed)
{
    if (!seconds || (kind != OV_BLANK_FULL && kind != OV_BLANK_QUICK && kind != OV_BLANK_FORMAT))
        return 0;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    // Without disc information there is no estimate, and the caller's seconds stay unchanged.
    if (!CdrGetDiscInfo(handle, &info))
        return 0;
    // Quick erase clears the lead-in and the table of contents; a full erase passes over the
    // whole disc at 153,600 bytes per second and speed factor on a CD, 1,385,000 on a DVD.
    if (kind == OV_BLANK_QUICK) {
        *seconds = 61;
        return 1;
    }
    // An unusable speed counts as 1, which also keeps a zero out of the division.
    if (speed < 1 || speed > kToolMaxWholeSpeed)
        speed = 1;
    // Widened before multiplying, since a DVD of 2,298,496 sectors has 4,707,319,808 bytes, more
    // than 32 bits hold. A CD of 359,847 sectors has 736,966,656 bytes: 4797 seconds at speed 1,
    // 1199 at speed 4.
    uint64_t bytes = static_cast<uint64_t>(info.dwCapacity) * 2048;
    const uint64_t rate = info.bDvd ? 1385000ull : 153600ull;
    *seconds = static_cast<int>(bytes / (rate * static_cast<uint64_t>(speed)));
    return 1;
}

} // extern "C"
