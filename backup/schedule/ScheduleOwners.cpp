#include "ScheduleOwners.h"

const char kApplicationMutexName[] = "marlowen application create mutex unique name";
const char kDaemonMutexName[] = "marlowen daemon application create mutex unique name";

namespace
{
BOOL OpenProbe(const CString& name)
{
    HANDLE mutex = ::OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (mutex != NULL)
    {
        ::CloseHandle(mutex);
        return TRUE;
    }
    // Held by another user or at another integrity level: it exists all the same.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}
}

BOOL NamedMutexExists(const char* name)
{
    if (name == NULL || *name == '\0')
        return FALSE;
    return OpenProbe(CString("Global\\") + name) || OpenProbe(CString(name));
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
    return name != NULL && NamedMutexExists(name);
}
