// Whether the recorder's battery lasts for the job: a recorder without a battery always does;
// a low battery, or one discharging below the job's share of its full charge, does not.
#include "EngineInternal.h"

#include <string.h>

#include "OvRecording.h"
#include "OvTools.h"

namespace {

const uint32_t kDischarging = 2;
const uint32_t kLow = 8;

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

} // extern "C"
