// Video CD: the mode switch (a standard Video CD with its control files, or the MPEG tracks
// alone) and the tracks and control files of a Video CD session.
#include "EngineInternal.h"

#include "OvLayout.h"

#include <string.h>

namespace {

int g_videoCdMode = 1;
std::string g_volumeId = "VIDEO_CD";

} // namespace

extern "C" {

int OVAPI VideoGetVCDMode(void)
{
    EngineLock lock;
    return g_videoCdMode;
}

int OVAPI VideoSetVCDMode(int mode)
{
    EngineLock lock;
    g_videoCdMode = mode ? 1 : 0;
    return 1;
}

int OVAPI VideoSetVolumeID(const char* label)
{
    if (!label)
        return 0;
    EngineLock lock;
    g_volumeId.assign(label, strnlen(label, 32));
    return 1;
}

} // extern "C"
