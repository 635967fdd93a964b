// The engine's progress display as the programs drive it between the engine's own jobs:
// shown and hidden, its texts, the bar, the buffer gauge and the time. Each call raises the
// progress event the programs' callback turns into the display's messages.
#include "EngineInternal.h"

#include "OvRecording.h"

namespace {

int g_mode = 0;

} // namespace

bool ReportImageProgress(uint32_t first, uint32_t count, uint32_t total)
{
    RaiseProgress(OV_PROGRESS_HOLD_POINT, 0, nullptr);
    if (first == 0)
        RaiseProgress(OV_PROGRESS_UPPER_SHOW, 0, nullptr);
    const uint64_t done = uint64_t(first) + count;
    RaiseProgress(OV_PROGRESS_UPPER_POS, total != 0 ? static_cast<uint32_t>(done * 1000 / total) : 1000, nullptr);
    return RaiseProgress(OV_PROGRESS_CONTINUE, 0, nullptr) != 0;
}

extern "C" {

int OVAPI ProgressShow(int show)
{
    int result = RaiseProgress(show ? OV_PROGRESS_SHOW : OV_PROGRESS_HIDE, 0, nullptr);
    if (show)
        NoteProgress(OV_PROGRESS_UPPER_SHOW, nullptr);
    return result ? 1 : 0;
}

// 0 the bar shows the share done; 1 the work has no known end.
int OVAPI ProgressSetMode(int mode)
{
    EngineLock lock;
    g_mode = mode ? 1 : 0;
    return 1;
}

int OVAPI ProgressGetMode(void)
{
    EngineLock lock;
    return g_mode;
}

int OVAPI ProgressShowWho(uint32_t database, uint32_t table, int message)
{
    RaiseProgress(OV_PROGRESS_WHO, 0, EngineText(database, table, message).c_str());
    return 1;
}

int OVAPI ProgressSetWhoExStr(const char* text)
{
    RaiseProgress(OV_PROGRESS_WHO, 0, text ? text : "");
    return 1;
}

int OVAPI ProgressClearWho(void)
{
    RaiseProgress(OV_PROGRESS_WHO, 0, "");
    RaiseProgress(OV_PROGRESS_WHAT, 0, "");
    RaiseProgress(OV_PROGRESS_WHERE, 0, "");
    return 1;
}

int OVAPI ProgressShowRatio(int show)
{
    RaiseProgress(show ? OV_PROGRESS_UPPER_SHOW : OV_PROGRESS_UPPER_HIDE, 0, nullptr);
    return 1;
}

int OVAPI ProgressShowCache(int show)
{
    RaiseProgress(show ? OV_PROGRESS_LOWER_SHOW : OV_PROGRESS_LOWER_HIDE, 0, nullptr);
    return 1;
}

// The time the job is expected to take, in seconds.
int OVAPI ProgressSetTime(int seconds)
{
    if (seconds < 0)
        return 0;
    RaiseProgress(OV_PROGRESS_TIME_SHOW, 0, nullptr);
    RaiseProgress(OV_PROGRESS_TIME_VALUE, static_cast<uint32_t>(seconds), nullptr);
    return 1;
}

} // extern "C"
