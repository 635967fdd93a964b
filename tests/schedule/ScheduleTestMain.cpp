// The test program doubles as the "other program" of the lock tests: started with one of
// the switches below it holds or contends for the schedule lock as the daemon (owner 2).
#include <gtest/gtest.h>

#include <afx.h>
#include <stdlib.h>
#include <string.h>

#include "ScheduleAccessChild.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"

namespace
{
HANDLE OpenEvent(const char* name)
{
    return ::OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name);
}

// Holds the lock as the daemon until the release event fires (or, with "stale", exits
// holding it, as a program that ended without releasing).
int RunHolder(char** argv, BOOL stale)
{
    const char* keyPath = argv[0];
    HANDLE ready = OpenEvent(argv[1]);
    HANDLE release = OpenEvent(argv[2]);
    HANDLE daemonMutex = ::CreateMutexA(NULL, TRUE, kDaemonMutexName);
    if (ready == NULL || release == NULL || daemonMutex == NULL)
        return 10;
    if (!AcquireScheduleAccess(kScheduleOwnerDaemon, keyPath))
        return 11;
    ::SetEvent(ready);
    if (stale)
        return 0;
    ::WaitForSingleObject(release, 30000);
    int result = ReleaseScheduleAccess(kScheduleOwnerDaemon, keyPath) ? 0 : 12;
    ::CloseHandle(daemonMutex);
    return result;
}

// Takes and frees the lock many times as the daemon, checking through a shared counter
// that nobody else is inside at the same time.
int RunContender(char** argv)
{
    const char* keyPath = argv[0];
    const int iterations = atoi(argv[2]);
    HANDLE daemonMutex = ::CreateMutexA(NULL, TRUE, kDaemonMutexName);
    HANDLE mapping = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, argv[1]);
    if (daemonMutex == NULL || mapping == NULL)
        return 10;
    volatile LONG* shared = static_cast<volatile LONG*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (shared == NULL)
        return 10;
    int result = RunLockRounds(kScheduleOwnerDaemon, keyPath, shared, iterations);
    ::UnmapViewOfFile((const void*)shared);
    ::CloseHandle(mapping);
    ::CloseHandle(daemonMutex);
    return result;
}
}

int RunLockRounds(DWORD ownerId, const char* keyPath, volatile LONG* shared, int iterations)
{
    for (int i = 0; i < iterations; ++i)
    {
        DWORD started = ::GetTickCount();
        while (!AcquireScheduleAccess(ownerId, keyPath))
        {
            if (::GetTickCount() - started > 60000)
                return 20;
        }
        if (::InterlockedIncrement(&shared[0]) != 1)
            ::InterlockedIncrement(&shared[1]);
        ::Sleep(0);
        ::InterlockedDecrement(&shared[0]);
        if (!ReleaseScheduleAccess(ownerId, keyPath))
            return 21;
        ::Sleep(0);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 5 && strcmp(argv[1], kLockHolderSwitch) == 0)
        return RunHolder(argv + 2, FALSE);
    if (argc >= 5 && strcmp(argv[1], kStaleLockHolderSwitch) == 0)
        return RunHolder(argv + 2, TRUE);
    if (argc >= 5 && strcmp(argv[1], kLockContenderSwitch) == 0)
        return RunContender(argv + 2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
