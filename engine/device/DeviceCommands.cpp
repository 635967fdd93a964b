// Drive commands of the virtual recorders. A handle is valid from OveSelectRecorder to
// OveDeselectRecorder; every command on another handle fails.
#include "DeviceLayer.h"

#include <string.h>

namespace {

const int kMaxWholeSpeed = 127;

// Medium kind index of a speed-query kind, -1 when the query kind is unknown.
int CdSpeedKind(int kind)
{
    switch (kind) {
    case 2: return 0; // CD-R
    case 3: return 1; // CD-RW
    default: return -1;
    }
}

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

// Current profile of a medium kind.
int ProfileOfKind(int kind)
{
    static const int kProfiles[kMediumKindCount] = {9, 10, 17, 20, 26, 27, 18, 43, 21};
    return (kind >= 0 && kind < kMediumKindCount) ? kProfiles[kind] : 0;
}

int FillSpeedRow(const RecorderSlot& slot, int kind, uint8_t* row)
{
    memset(row, 0, sizeof(OvSpeedRow));
    if (kind < 0 || !(slot.spec.record.dwWriteMediumMask & (1u << kind)))
        return 0;
    for (int tenths : slot.spec.speeds[kind]) {
        int whole = WholeSpeed(tenths);
        if (whole >= 1 && whole <= kMaxWholeSpeed)
            row[whole / 8] |= static_cast<uint8_t>(1u << (whole % 8));
    }
    return 1;
}

} // namespace

extern "C" {

int OVAPI CdrIsMount(int handle)
{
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
    return (slot && MediumState::Read(slot->spec.mediumFolder).trayOpen) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrLoadEject(int handle, int close)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // A locked tray does not open, as on a real drive.
    if (!close && slot->locked)
        return 0;
    return MediumState::WriteTray(slot->spec.mediumFolder, close == 0) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrPreventAllow(int handle, int lock, int)
{
    DeviceLock guard;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    slot->locked = lock != 0;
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
    if (!medium.HasUsableMedium()) {
        info->dwDiscState = OV_DISC_NOT_USABLE;
        return 1;
    }
    // Recorded media are read in a later stage of the engine.
    if (medium.recorded != MediumState::kBlank)
        return 0;
    info->dwMediumKind = 1u << medium.kind;
    info->dwSessionCount = 1;
    info->dwFirstTrackOfLastSession = 1;
    info->dwFirstTrack = 1;
    info->dwLastTrack = 1;
    info->dwDiscState = OV_DISC_BLANK;
    info->dwLastSessionState = 0;
    info->dwErasable = medium.rewritable ? 1 : 0;
    info->dwCapacity = medium.capacity;
    info->bRewritableCd = (!medium.IsDvd() && medium.rewritable) ? 1 : 0;
    info->bDvd = medium.IsDvd() ? 1 : 0;
    info->dwWriteProtected = medium.writeProtected ? 1 : 0;
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetTrackInfo(int, _tagCdrTrackInfo*) { return 0; }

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
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (!medium.HasUsableMedium())
        return 0;
    *profile = ProfileOfKind(medium.kind);
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetDVDStructure(int, uint8_t*) { return 0; }

int OVAPI CdrGetWriteMediumCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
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
    RecorderSlot* slot = FindRecorderByRecord(record);
    return slot ? static_cast<int>(slot->spec.record.dwWriteModeMask) : 0;
}

int OVAPI CdrGetWriteSpeedCap(int handle, int kind, uint8_t* row)
{
    if (!row)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot) {
        memset(row, 0, sizeof(OvSpeedRow));
        return 0;
    }
    return FillSpeedRow(*slot, CdSpeedKind(kind), row);
}

int OVAPI CdrGetDVDWriteSpeedCapEx(int handle, int kind, uint8_t* row)
{
    if (!row)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot) {
        memset(row, 0, sizeof(OvSpeedRow));
        return 0;
    }
    return FillSpeedRow(*slot, DvdSpeedKind(kind), row);
}

int OVAPI CdrGetWriteSpeedCapEx(int handle, uint8_t* row)
{
    DEVICE_TRY
    if (!row)
        return 0;
    memset(row, 0, sizeof(OvSpeedRow));
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (!medium.HasUsableMedium())
        return 0;
    return FillSpeedRow(*slot, medium.kind, row);
    DEVICE_CATCH(0)
}

int OVAPI CdrConvertDVDWriteLogicalSpeed(int handle, int speed, int kind)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    int medium = ConversionKind(kind);
    if (slot && medium >= 0) {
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
    NoUsbLimit() = noLimit ? 1 : 0;
    return 1;
}

int OVAPI CdrBUFRCap(int handle, int* kind)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    int value = slot ? static_cast<int>(slot->spec.record.dwBufferUnderrunKind) : 0;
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
    RecorderSlot* slot = FindRecorderById(recorderId);
    return (slot && slot->spec.generic) ? 1 : 0;
}

// Later stages of the engine answer these; until then they fail.
int OVAPI CdrGetRestrictedOverwriteCap(int) { return 0; }
int OVAPI CdrReadFormatCapacityEx(int, int, int, int) { return 0; }
int OVAPI CdrDVDRMultiBorderReadCap(int) { return 0; }
int OVAPI CdrDVDRMultiBorderWriteCap(int) { return 0; }
int OVAPI CdrDVDpRMultiSessionReadCap(int) { return 0; }
int OVAPI CdrDVDpRMultiSessionWriteCap(int) { return 0; }
int OVAPI CdrDVDpRDLMultiSessionReadCap(int) { return 0; }
int OVAPI CdrDVDpRDLMultiSessionWriteCap(int) { return 0; }
int OVAPI CdrRead(int, void*, int, int, int, int) { return 0; }
int OVAPI CdrCopyPermitCap(int, int) { return 0; }

} // extern "C"
