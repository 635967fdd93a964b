/*
 * Sleeps in 5 ms steps while a job is held, checking the stop flag each round.
 */
#include "JobHold.h"
#include "CommonThreadClass.h"

BOOL WaitOutJobHold(const CommonThreadClass* job, const std::atomic<bool>& stop)
{
    if (stop)
        return FALSE;
    while (job != NULL && job->GetHold())
    {
        if (stop)
            return FALSE;
        ::Sleep(5);
    }
    return TRUE;
}
