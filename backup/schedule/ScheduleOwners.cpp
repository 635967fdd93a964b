/*
 * Maps an owner id to the mutex name of its program and tells by that mutex whether the program
 * runs.
 */
#include "ScheduleOwners.h"

#include "ApplicationMutexClass.h"

const char kApplicationMutexName[] = "marlowen application create mutex unique name";
const char kDaemonMutexName[] = "marlowen daemon application create mutex unique name";
const char kSchedulerMutexName[] = "marlowen scheduler create mutex unique name";

BOOL NamedMutexExists(const char* name)
{
    return ProbeNamedMutex(name, NULL);
}

const char* GetScheduleOwnerMutexName(DWORD ownerId)
{
    switch (ownerId)
    {
    case kScheduleOwnerApplication:
        return kApplicationMutexName;
    case kScheduleOwnerDaemon:
        return kDaemonMutexName;
    default:
        return NULL;
    }
}

BOOL IsScheduleOwnerRunning(DWORD ownerId)
{
    const char* name = GetScheduleOwnerMutexName(ownerId);
    // The NULL test comes first, so an id without a name, such as 0 or 7, is never probed and
    // counts as not running.
    return name != NULL && NamedMutexExists(name);
}
