/*
 * Turns the system time into schedule ids and remembers the last id given, so that a repeated
 * second still yields a new one.
 */
#include "ScheduleId.h"

namespace
{
BOOL g_bIdGiven = FALSE;
DWORD g_lastId = 0;

DWORD SecondsSince1970()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    const ULONGLONG kTicksTo1970 = 116444736000000000ULL;
    return (DWORD)((ticks.QuadPart - kTicksTo1970) / 10000000ULL);
}
}

DWORD NextScheduleId(DWORD now)
{
    if (!g_bIdGiven || g_lastId < now)
    {
        g_bIdGiven = TRUE;
        g_lastId = now;
        return now;
    }
    // After id 1000, clock readings of 1000 and 990 give 1001 and 1002.
    return ++g_lastId;
}

DWORD GetUniqueScheduleId()
{
    return NextScheduleId(SecondsSince1970());
}
