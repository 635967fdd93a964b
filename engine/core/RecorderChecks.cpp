// Recorder checks: whether the recorder's battery lasts for the job (a recorder without a
// battery always does; a low battery, or one discharging below the job's share of its full
// charge, does not), the recorder set up again, and the next writable track of its disc.
#include "EngineInternal.h"

#include <string.h>

#include "OvRecording.h"
#include "OvTools.h"

namespace {

const uint32_t kDischarging = 2;
const uint32_t kLow = 8;
const int kNoWritableTrack = -8;

} // namespace

extern "C" {

// job 0 a write, 1 a shorter job (a disc image); 0 when the battery may run out.
int OVAPI OvRecChkBatteryInfo(int handle, int job)
{
    if (!CdrBatteryInfoCap(handle))
        return 1;
    _tagOvBatteryInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrGetBatteryInfo(handle, &info))
        return 1;
    if (info.dwState & kLow)
        return 0;
    if (!(info.dwState & kDischarging) || info.nCharge < 0 || info.nFullCharge <= 0)
        return 1;
    const int needed = job == 0 ? 50 : 20;
    return info.nCharge * 100 / info.nFullCharge >= needed ? 1 : 0;
}

// The virtual recorders need no setting up for a medium kind or speed: the recorder answers
// when it is open, and its disc is read afresh by the next query.
int OVAPI OvRecBasicSetup(int handle, int, int, int, int, int)
{
    return CdrGetRecHandle(handle) != nullptr ? 1 : 0;
}

int OVAPI OvRecGetNextTrackInfo(int handle, _tagCdrTrackInfo* info)
{
    if (!info)
        return 0;
    if (!CdrIsMount(handle))
        return 0;
    _tagCdrTrackInfo next;
    memset(&next, 0, sizeof(next));
    if (CdrGetNextTrackInfo(handle, &next) && next.dwBlank) {
        *info = next;
    } else {
        memset(info, 0, sizeof(*info));
        info->dwSize = static_cast<uint32_t>(kNoWritableTrack);
    }
    return 1;
}

} // extern "C"
