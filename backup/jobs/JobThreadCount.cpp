/*
 * Settles a job's thread count between 1 and 64, from the setting or the processors.
 */
#include "JobThreadCount.h"

#include <windows.h>

namespace
{
const int kMostThreads = 64;
}

int GetJobThreadCount(int setting)
{
    if (setting >= 1)
        return setting < kMostThreads ? setting : kMostThreads;
    DWORD_PTR process = 0, system = 0;
    int count = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
    {
        // Each pass clears the lowest set bit: 1101 becomes 1100, 1000, then 0, so three
        // processors are counted.
        for (; process != 0; process &= process - 1)
            ++count;
    }
    if (count == 0)
    {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        count = static_cast<int>(info.dwNumberOfProcessors);
    }
    if (count < 1)
        count = 1;
    return count < kMostThreads ? count : kMostThreads;
}
