// Engine functions of the disc tools: the track after the recorded ones, erasing by kind, the
// beep, the buffer count of the last write, the library versions and the progress state.
#include <windows.h>

#include <string.h>

#include <string>

#include "EngineInternal.h"
#include "OvDevice.h"
#include "OvTools.h"

namespace {

// What the progress callback was last told; the engine's jobs run one at a time.
struct ProgressState {
    bool shown = false;
    std::string who, what, where;
};

ProgressState& Progress()
{
    static ProgressState state;
    return state;
}

const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

} // namespace

void NoteProgress(uint32_t code, const char* text)
{
    ProgressState& state = Progress();
    switch (code) {
    case OV_PROGRESS_WHO: state.who = text ? text : ""; break;
    case OV_PROGRESS_WHAT: state.what = text ? text : ""; break;
    case OV_PROGRESS_WHERE: state.where = text ? text : ""; break;
    case OV_PROGRESS_UPPER_SHOW:
    case OV_PROGRESS_LOWER_SHOW: state.shown = true; break;
    case OV_PROGRESS_HIDE: // the programs hid the display (ProgressShow)
    case OV_PROGRESS_UPPER_HIDE:
    case OV_PROGRESS_STATUS_HIDE: state = ProgressState(); break;
    default: break;
    }
}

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
    // The virtual recorders erase at their one speed; the format kind only where the medium
    // offers it (a DVD+RW).
    if (kind != OV_BLANK_FULL && kind != OV_BLANK_QUICK && kind != OV_BLANK_FORMAT)
        return 0;
    return BlankMedium(handle, kind);
}

int OVAPI LibBeep(void)
{
    if (EngineBeepEnabled())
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

int OVAPI OveGetDLLVersion2(int index, char* name, char* version)
{
    if (!name || !version || index < 0 || index > 1)
        return 0;
    if (index == 0) {
        lstrcpynA(name, "OVENGINE.dll", 64);
        lstrcpynA(version, "1.00", 64);
        return 1;
    }
    int interfaceVersion = OvdGetInterfaceVersion();
    lstrcpynA(name, "OVDEVICE.dll", 64);
    wsprintfA(version, "%d.%02d", interfaceVersion / 100, interfaceVersion % 100);
    return 1;
}

int OVAPI OveGetDLLCopyright(int index, char* text)
{
    static const char* const kTexts[] = {"OVENGINE.dll\nCopyright (C) Orven. All rights reserved.",
                                         "OVDEVICE.dll\nCopyright (C) Orven. All rights reserved."};
    if (!text || index < 0 || index > 1)
        return 0;
    lstrcpynA(text, kTexts[index], 256);
    return 1;
}

int OVAPI ProgressIsShow(void) { return Progress().shown ? 1 : 0; }
const char* OVAPI ProgressGetWho(void) { return TextOrNull(Progress().who); }
const char* OVAPI ProgressGetWhat(void) { return TextOrNull(Progress().what); }
const char* OVAPI ProgressGetWhere(void) { return TextOrNull(Progress().where); }

} // extern "C"
