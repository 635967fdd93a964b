/*
 * Exercises the lock that the application and the daemon share through a registry value holding
 * the owner's id: 0 is free, 1 the application, 2 the daemon. Some tests write an id by hand and
 * look at how taking and freeing react to it. Others start this same program again with a helper
 * switch, so that a second process really holds or contends for the lock. Named events and a named
 * memory mapping connect the two processes, and exit codes report the helper's result.
 */
#include <gtest/gtest.h>

#include "ScheduleAccessChild.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "ScheduleTestSupport.h"

namespace
{
// Owns one Win32 handle and closes it when the test leaves its scope, also when an ASSERT returns
// early. NULL means empty, which fits the calls wrapped here, since they report failure as NULL.
// Do not copy an instance: both would close the same handle.
class Handle
{
public:
    explicit Handle(HANDLE handle = NULL) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle != NULL)
            ::CloseHandle(m_handle);
    }
    HANDLE m_handle;
};

// Starts this program with a helper switch; the process handle is returned.
HANDLE StartHelper(const char* helperSwitch, const CString& a, const CString& b, const CString& c)
{
    CString commandLine;
    // Each argument is quoted so that a path with spaces stays one argument. The order must match
    // the one listed beside each switch in ScheduleAccessChild.h.
    commandLine.Format("\"%s\" %s \"%s\" \"%s\" \"%s\"", (const char*)GetTestProgramPath(), helperSwitch,
                       (const char*)a, (const char*)b, (const char*)c);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // With no application name given, the system takes the program from the quoted start of the
    // command line. Handles are not inherited, so the helper has to open events and mappings by
    // name.
    if (!::CreateProcessA(NULL, commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return NULL;
    ::CloseHandle(process.hThread);
    // The caller owns this handle and must close it; the tests do so by wrapping it in Handle.
    return process.hProcess;
}

// A helper still running after a minute yields STILL_ACTIVE (259), and a failed query leaves 99.
// Both differ from 0, so a caller that expects 0 fails in either case.
DWORD WaitForExit(HANDLE process)
{
    ::WaitForSingleObject(process, 60000);
    DWORD code = 99;
    ::GetExitCodeProcess(process, &code);
    return code;
}

// How long "at once" may take on this machine now: a lock taken without waiting runs a few
// registry calls, one that waits for its holder sleeps a thousand times first. The bound is the
// time of 50 takings of a free lock, measured in the same run, and half a second more: a taking
// that waited stays far above it however busy the machine is.
DWORD AtOnceBoundMs()
{
    // Measured on a key object of its own, so the value the calling test has prepared is left
    // alone.
    TestRegistryKey key;
    const DWORD started = ::GetTickCount();
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
        EXPECT_TRUE(ReleaseScheduleAccess(kScheduleOwnerApplication, key.Path()));
    }
    // If the 50 rounds take 100 ms, the bound is 600 ms.
    return ::GetTickCount() - started + 500;
}

// The process id keeps test programs running side by side apart, and the counter separates names
// within one run, for example schedule-ready-4120-1 and schedule-release-4120-2.
CString UniqueName(const char* stem)
{
    static int number = 0;
    CString name;
    name.Format("%s-%lu-%d", stem, ::GetCurrentProcessId(), ++number);
    return name;
}
}

TEST(ScheduleAccess, MissingValueIsCreatedWithTheCallersId)
{
    TestRegistryKey key;
    ASSERT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    DWORD value = 0;
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(1u, value);
    EXPECT_TRUE(ReleaseScheduleAccess(kScheduleOwnerApplication, key.Path()));
    // Freeing keeps the value and sets it to 0 rather than deleting it, so this read must succeed.
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(0u, value);
}

TEST(ScheduleAccess, SameOwnerTakesItAgainAtOnce)
{
    TestRegistryKey key;
    ASSERT_TRUE(key.WriteDword(kScheduleAccessValueName, 1));
    // Measured before the clock starts, otherwise the 50 rounds would count against the taking
    // under test.
    const DWORD bound = AtOnceBoundMs();
    DWORD started = ::GetTickCount();
    EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    EXPECT_LT(::GetTickCount() - started, bound);
}

// Freeing is refused unless the stored id is the caller's own; the daemon's 2 must survive the
// application's attempt.
TEST(ScheduleAccess, ReleaseOfAForeignLockChangesNothing)
{
    TestRegistryKey key;
    ASSERT_TRUE(key.WriteDword(kScheduleAccessValueName, 2));
    EXPECT_FALSE(ReleaseScheduleAccess(kScheduleOwnerApplication, key.Path()));
    DWORD value = 0;
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(2u, value);
}

TEST(ScheduleAccess, HolderThatNoLongerRunsCountsAsFree)
{
    TestRegistryKey key;
    // The test means something only while no daemon runs on this machine; otherwise the 2 written
    // below would name a live holder.
    ASSERT_FALSE(IsScheduleOwnerRunning(kScheduleOwnerDaemon));
    ASSERT_TRUE(key.WriteDword(kScheduleAccessValueName, 2));
    const DWORD bound = AtOnceBoundMs();
    DWORD started = ::GetTickCount();
    EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    EXPECT_LT(::GetTickCount() - started, bound);
    DWORD value = 0;
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(1u, value);
}

// 77 belongs to neither owner, so no program could ever free it; it must not block the lock for
// good.
TEST(ScheduleAccess, IdOfNoProgramCountsAsFree)
{
    TestRegistryKey key;
    ASSERT_TRUE(key.WriteDword(kScheduleAccessValueName, 77));
    EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerDaemon, key.Path()));
}

TEST(ScheduleAccess, RunningHolderInAnotherProcessIsWaitedForThenRefused)
{
    TestRegistryKey key;
    CString readyName = UniqueName("schedule-ready");
    CString releaseName = UniqueName("schedule-release");
    // The events must exist before the helper starts, since it gets only their names. They are
    // manual-reset and begin unsignalled.
    Handle ready(::CreateEventA(NULL, TRUE, FALSE, readyName));
    Handle release(::CreateEventA(NULL, TRUE, FALSE, releaseName));
    Handle child(StartHelper(kLockHolderSwitch, key.Path(), readyName, releaseName));
    ASSERT_TRUE(child.m_handle != NULL);
    // The helper signals once it is ready; trying earlier could find the lock still free.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready.m_handle, 30000));

    DWORD started = ::GetTickCount();
    EXPECT_FALSE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    // The refusal must come after a wait of at least half a second, not at once, and it must leave
    // the holder's id in place.
    EXPECT_GE(::GetTickCount() - started, 500u);
    DWORD value = 0;
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(2u, value);
    EXPECT_FALSE(ReleaseScheduleAccess(kScheduleOwnerApplication, key.Path()));

    ::SetEvent(release.m_handle);
    // Waiting for the helper's end before taking the lock again keeps the next step from racing
    // with its release.
    EXPECT_EQ(0u, WaitForExit(child.m_handle));
    EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    EXPECT_TRUE(ReleaseScheduleAccess(kScheduleOwnerApplication, key.Path()));
}

TEST(ScheduleAccess, LockLeftByAnEndedProcessIsTakenAtOnce)
{
    TestRegistryKey key;
    CString readyName = UniqueName("schedule-ready");
    CString releaseName = UniqueName("schedule-release");
    Handle ready(::CreateEventA(NULL, TRUE, FALSE, readyName));
    Handle release(::CreateEventA(NULL, TRUE, FALSE, releaseName));
    Handle child(StartHelper(kStaleLockHolderSwitch, key.Path(), readyName, releaseName));
    ASSERT_TRUE(child.m_handle != NULL);
    // Here the end of the process is the signal, not an event: the id 2 has to be left behind by a
    // program that is already gone.
    ASSERT_EQ(0u, WaitForExit(child.m_handle));
    DWORD value = 0;
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    ASSERT_EQ(2u, value);

    const DWORD bound = AtOnceBoundMs();
    DWORD started = ::GetTickCount();
    EXPECT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, key.Path()));
    EXPECT_LT(::GetTickCount() - started, bound);
    ASSERT_TRUE(key.ReadDword(kScheduleAccessValueName, value));
    EXPECT_EQ(1u, value);
}

TEST(ScheduleAccess, TwoProcessesNeverHoldItTogether)
{
    TestRegistryKey key;
    // Held for the whole test, because a recorded holder that is not running counts as free and
    // the other process could then take over its lock.
    Handle applicationMutex(::CreateMutexA(NULL, TRUE, kApplicationMutexName));
    CString mappingName = UniqueName("schedule-lock-counter");
    // Backed by the paging file, so the memory starts zeroed and both counters begin at 0. It is
    // created before the helper starts, which opens it by name.
    Handle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, mappingName));
    ASSERT_TRUE(mapping.m_handle != NULL);
    volatile LONG* shared =
        static_cast<volatile LONG*>(::MapViewOfFile(mapping.m_handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(shared != NULL);

    const int kRounds = 400;
    CString rounds;
    rounds.Format("%d", kRounds);
    Handle child(StartHelper(kLockContenderSwitch, key.Path(), mappingName, rounds));
    ASSERT_TRUE(child.m_handle != NULL);
    // Both processes run their 400 rounds at the same time on the same key, this one as the
    // application.
    EXPECT_EQ(0, RunLockRounds(kScheduleOwnerApplication, key.Path(), shared, kRounds));
    // The overlap counter is read only after the helper has ended, so its last rounds are
    // included.
    EXPECT_EQ(0u, WaitForExit(child.m_handle));
    EXPECT_EQ(0, shared[1]) << "both programs held the lock at once";
    ::UnmapViewOfFile((const void*)shared);
}
