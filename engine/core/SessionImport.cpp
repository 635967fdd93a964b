// Engine switches set by the disc writer's analysis of the inserted disc.
#include <windows.h>

#include "OvEngine.h"
#include "OvTools.h"

namespace {
LONG g_mixModeAdd = 0;
}

extern "C" {

// A data disc with an open session gets its next session added as a mixed-mode track.
int OVAPI DiscMgrSetbMixModeAdd(int value)
{
    InterlockedExchange(&g_mixModeAdd, value ? 1 : 0);
    return 1;
}

int OVAPI DiscMgrGetbMixModeAdd(void)
{
    return static_cast<int>(InterlockedCompareExchange(&g_mixModeAdd, 0, 0));
}

} // extern "C"
