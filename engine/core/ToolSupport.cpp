// Engine functions of the disc tools: the track after the recorded ones, erasing by kind, the
// beep and the buffer count of the last write.
#include <windows.h>

#include <string.h>

#include "OvTools.h"

extern "C" {

int OVAPI CdrGetNextTrackInfo(int handle, _tagCdrTrackInfo* info)
{
    if (!info)
        return 0;
    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    if (!CdrGetDiscInfo(handle, &disc))
        return 0;
    info->dwTrackNumber = disc.dwDiscState == OV_DISC_BLANK ? 1 : disc.dwLastTrack + 1;
    return CdrGetTrackInfo(handle, info);
}

int OVAPI DiscMgrBlankDisc(int handle, int, int kind, int)
{
    // The virtual recorders erase at their one speed; the format kind is not offered by them.
    if (kind != OV_BLANK_FULL && kind != OV_BLANK_QUICK)
        return 0;
    return OveBlank(handle, kind);
}

int OVAPI LibBeep(void)
{
    MessageBeep(0);
    return 1;
}

int OVAPI OvRecGetBufrCount(int handle, int* count)
{
    // The virtual recorders never run short of data.
    if (!count || !CdrGetRecHandle(handle))
        return 0;
    *count = 0;
    return 1;
}

} // extern "C"
