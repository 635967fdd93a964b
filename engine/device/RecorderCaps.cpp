// Recorder capabilities the write flow asks besides the write modes: raw disc at once, the
// session-at-once limit, open audio sessions, DVD+R/+RW test writes, the battery, and the
// sector size of a track form. The virtual recorders take them from their configuration.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "DeviceLayer.h"
#include "OvDevice.h"
#include "OvRecording.h"
#include "OvTools.h"

namespace {

template <typename Cap>
int AskOpenRecorder(int handle, Cap cap)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return slot && cap(slot->spec) ? 1 : 0;
    DEVICE_CATCH(0)
}

// The queries are counted beside the medium, where a test sees when a program asked.
void CountBatteryQuery(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string path = folder + "\\Battery.ini";
    char count[16];
    sprintf(count, "%u", GetPrivateProfileIntA("Battery", "Queries", 0, path.c_str()) + 1);
    WritePrivateProfileStringA("Battery", "Queries", count, path.c_str());
}

} // namespace

extern "C" {

int OVAPI CdrRawDAOCap(int handle, int)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) {
        return spec.rawDiscAtOnce && (spec.record.dwWriteModeMask & OV_WRITEMODE_DISC_AT_ONCE) != 0;
    });
}

int OVAPI CdrSAOLimitCap(int handle)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) { return spec.saoLimit; });
}

int OVAPI CdrMultiSesCDDACap(int handle)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) { return spec.multiSessionAudio; });
}

int OVAPI CdrDVDpRWTestWriteCap(int handle)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) {
        return spec.dvdPlusTestWrite && (spec.record.dwWriteMediumMask & OV_MEDIUM_DVDPRW) != 0;
    });
}

int OVAPI CdrDVDpRTestWriteCap(int handle)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) {
        return spec.dvdPlusTestWrite &&
               (spec.record.dwWriteMediumMask & (OV_MEDIUM_DVDPR | OV_MEDIUM_DVDPR_DL)) != 0;
    });
}

int OVAPI CdrBatteryInfoCap(int handle)
{
    return AskOpenRecorder(handle, [](const VirtualRecorderSpec& spec) { return spec.batteryState >= 0; });
}

int OVAPI CdrGetBatteryInfo(int handle, _tagOvBatteryInfo* info)
{
    DEVICE_TRY
    if (!info)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot || slot->spec.batteryState < 0)
        return 0;
    memset(info, 0xFF, sizeof(*info));
    info->nCharge = slot->spec.batteryCharge;
    info->nFullCharge = slot->spec.batteryFull;
    info->dwState = static_cast<uint32_t>(slot->spec.batteryState) & 15;
    // Minutes left at about one percent a minute while discharging.
    if ((info->dwState & 2) && info->nCharge >= 0 && info->nFullCharge > 0)
        info->nTime1 = info->nCharge * 100 / info->nFullCharge;
    CountBatteryQuery(slot->spec.mediumFolder);
    return 1;
    DEVICE_CATCH(0)
}

// Bytes a sector of a track form holds: 1 audio, 17 mode 1, 35 mode 2; 0 for other forms.
int OVAPI CdrGetFormSize(int, int, int form)
{
    switch (form) {
    case OV_FORM_SIZE_AUDIO: return 2352;
    case OV_FORM_SIZE_MODE1: return 2048;
    case OV_FORM_SIZE_MODE2: return 2336;
    default: return 0;
    }
}

} // extern "C"
