// The daemon program under Wine: it reads a schedule store, finds the due run, hands it to
// the stand-in backup application (this test program) through the shared block and logs
// the run and its result.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>
#include <vector>

#include "DaemonControl.h"
#include "DaemonTestSupport.h"
#include "WindowPicture.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "StateWait.h"
#include "TestFiles.h"

namespace
{
const DWORD kDaemonRunLimit = 90000;

CString TestProgramPath()
{
    char path[MAX_PATH] = { 0 };
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

CString DaemonProgramPath()
{
    return CombinePath(GetParentFolder(GetParentFolder(TestProgramPath())), "stage\\Kelto Ferncastle Daemon.exe", 0);
}

CString LogPath()
{
    return CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Daemon Log\\ScheduleLog.txt", 0);
}

class DaemonProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        m_key.Format("Software\\KeltoDaemonTests\\%lu", ::GetCurrentProcessId());
        char temp[MAX_PATH] = { 0 };
        ::GetTempPathA(MAX_PATH, temp);
        m_recordPath.Format("%sdaemon-standin-%lu.txt", temp, ::GetCurrentProcessId());
        ::DeleteFileA(m_recordPath);
        ::SetEnvironmentVariableA(kStandInRecordVariable, m_recordPath);
        ::SetEnvironmentVariableA(kStandInModeVariable, NULL);
        ::SetEnvironmentVariableA(kStandInTextVariable, NULL);
        ::SetEnvironmentVariableA(kStandInHoldVariable, NULL);
    }
    void TearDown() override
    {
        // A daemon left running by a failed check is ended here.
        for (HANDLE started : m_started) {
            if (::WaitForSingleObject(started, 0) == WAIT_TIMEOUT)
                ::TerminateProcess(started, 98);
            ::CloseHandle(started);
        }
        m_started.clear();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_key);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, m_key);
        ::DeleteFileA(m_recordPath);
    }

    // One run-once schedule due a few seconds from now.
    void StoreSchedule(const CString& backupPath, int secondsAhead = 3, BOOL removeAfterLastRun = FALSE,
                       short skipPolicy = 1)
    {
        ASSERT_TRUE(WriteProgramPathsToRegistry(m_key, backupPath, DaemonProgramPath()));
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        ScheduleInfoClass* schedule = new ScheduleInfoClass;
        schedule->m_name = "Nightly";
        schedule->m_backupName = "Documents";
        schedule->m_scheduleId = 4242;
        schedule->m_enabled = TRUE;
        schedule->m_kind = SCHEDULE_KIND_ONLY_ONCE;
        schedule->m_startDate = AddDateTimeSpan(MakeDateInfoFromSystemTime(now), 0, 0, 0, 0, 0, secondsAhead);
        schedule->m_skipPolicy = skipPolicy;
        schedule->m_removeAfterLastRun = removeAfterLastRun;
        schedule->m_busyPolicy = 3;  // other programs' mutexes in the session do not matter here
        m_due = schedule->m_startDate;
        ScheduleHolderClass holder;
        holder.m_schedules.Add(schedule);
        ASSERT_TRUE(holder.SaveSchedulesToRegistry(m_key));
    }

    // Starts the daemon on the test key; NULL process handle on failure.
    PROCESS_INFORMATION StartDaemon()
    {
        CString commandLine;
        commandLine.Format("\"%s\" /r \"%s\"", (const char*)DaemonProgramPath(), (const char*)m_key);
        STARTUPINFOA startup = { sizeof(startup) };
        PROCESS_INFORMATION process = {};
        EXPECT_TRUE(::CreateProcessA(NULL, commandLine.GetBuffer(commandLine.GetLength() + 1), NULL, NULL, FALSE, 0, NULL,
                                     NULL, &startup, &process));
        commandLine.ReleaseBuffer();
        HANDLE copy = NULL;
        if (process.hProcess != NULL &&
            ::DuplicateHandle(::GetCurrentProcess(), process.hProcess, ::GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS))
            m_started.push_back(copy);
        return process;
    }

    // Waits until the daemon quits by itself (else ends it) and closes its handles.
    static void WaitForDaemon(PROCESS_INFORMATION& process, const char* why)
    {
        if (process.hProcess == NULL)
            return;
        const DWORD waited = ::WaitForSingleObject(process.hProcess, kDaemonRunLimit);
        if (waited != WAIT_OBJECT_0)
            ::TerminateProcess(process.hProcess, 99);
        EXPECT_EQ(WAIT_OBJECT_0, waited) << why;
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        process = PROCESS_INFORMATION();
    }

    static std::string AddedText(const std::string& before)
    {
        const std::string after = FileBytes(LogPath());
        if (after.size() < before.size() || after.compare(0, before.size(), before) != 0)
            return after;
        return after.substr(before.size());
    }

    // Starts the daemon and waits until it quits by itself; returns the log lines it added.
    std::string RunDaemon()
    {
        const std::string before = FileBytes(LogPath());
        PROCESS_INFORMATION process = StartDaemon();
        WaitForDaemon(process, "the daemon did not quit after its only run");
        return AddedText(before);
    }

    int StoredCount()
    {
        ScheduleHolderClass holder;
        holder.LoadSchedulesFromRegistry(m_key);
        return holder.m_schedules.GetSize();
    }

    DateInfoClass StoredLastRun()
    {
        ScheduleHolderClass holder;
        holder.LoadSchedulesFromRegistry(m_key);
        return holder.m_schedules.GetSize() == 1 ? holder.m_schedules.GetAt(0)->m_lastRunDate : DateInfoClass();
    }

    CString m_key;
    CString m_recordPath;
    std::vector<HANDLE> m_started;
    DateInfoClass m_due;
};

// A visible top-level window of the process, other than its hidden main dialog.
HWND FindVisibleWindowOf(DWORD processId)
{
    struct Search
    {
        DWORD processId;
        HWND found;
    } search = { processId, NULL };
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            Search* s = (Search*)lParam;
            DWORD owner = 0;
            ::GetWindowThreadProcessId(wnd, &owner);
            if (owner == s->processId && ::IsWindowVisible(wnd)) {
                s->found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

std::string DateText(const DateInfoClass& date)
{
    if (!date.IsSet())
        return "unset";
    char buffer[32];
    sprintf(buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.m_year, date.m_month, date.m_day, date.m_hour,
            date.m_minute, date.m_second);
    return buffer;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether a program holds the mutex that guards a scheduled job.
bool SchedulerMutexExists()
{
    HANDLE mutex = ::OpenMutexA(SYNCHRONIZE, FALSE, "marlowen scheduler create mutex unique name");
    if (mutex != NULL)
        ::CloseHandle(mutex);
    return mutex != NULL;
}
}

// The hand-over starts the backup application with the block's name; each result code
// becomes its own log line after the start line.
TEST_F(DaemonProgram, HandsTheDueRunOverAndLogsItsResult)
{
    struct Case
    {
        const char* mode;
        const char* code;
        short skipPolicy;
        const char* expected;
    } cases[] = {
        { "finish", "0", 1, "completed the backup of \"Documents\" (schedule \"Nightly\")." },
        { "finish", "15", 1, "(schedule \"Nightly\"): The password of the backup set is not correct." },
        { "finish", "35", 1, "(schedule \"Nightly\"): An unknown error occurred." },
        { "vanish", "0", 1, "(schedule \"Nightly\"): The backup application was closed before the backup was completed." },
        // A tick seldom falls within the very second of the run: "skip missed runs" still runs it.
        { "finish", "0", 0, "completed the backup of \"Documents\" (schedule \"Nightly\")." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.code << " skip " << c.skipPolicy);
        ::SetEnvironmentVariableA(kStandInModeVariable, c.mode);
        ::SetEnvironmentVariableA(kStandInResultVariable, c.code);
        StoreSchedule(TestProgramPath(), 3, FALSE, c.skipPolicy);
        const std::string added = RunDaemon();

        const std::string commandLine = FileBytes(m_recordPath);
        EXPECT_TRUE(Contains(commandLine, "/fm \"marlowen application file mapping file name\"")) << commandLine;
        const size_t start = added.find("Started the backup of \"Documents\"");
        ASSERT_NE(std::string::npos, start) << added;
        const size_t result = added.find(c.expected, start);
        EXPECT_NE(std::string::npos, result) << added;
        EXPECT_TRUE(Contains(added, "\r\n")) << added;
        EXPECT_FALSE(Contains(added, "Skipped")) << added;
        // The run's date is stored before the backup application starts.
        EXPECT_EQ(DateText(m_due), DateText(StoredLastRun()));
        TearDown();
        SetUp();
    }
}

// A backup application that has gone by the time the run is due: code 4, and the run
// counts as done: a run-once schedule to be removed after its last run leaves the store.
TEST_F(DaemonProgram, MissingBackupApplicationIsLogged)
{
    char temp[MAX_PATH] = { 0 };
    ::GetTempPathA(MAX_PATH, temp);
    CString copy;
    copy.Format("%sdaemon-missing-%lu.exe", temp, ::GetCurrentProcessId());
    ASSERT_TRUE(::CopyFileA(TestProgramPath(), copy, FALSE));
    StoreSchedule(copy, 8, TRUE);
    // The daemon checks the path at its start; the copy goes once its window is there.
    HANDLE thread = ::CreateThread(NULL, 0, [](LPVOID path) -> DWORD {
        WaitUntil("the daemon's window", [] { return FindDaemonWindow() != NULL; });
        ::DeleteFileA((const char*)path);
        return 0;
    }, (LPVOID)(const char*)copy, 0, NULL);
    const std::string added = RunDaemon();
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    ::DeleteFileA(copy);
    EXPECT_TRUE(Contains(added, "Started the backup of \"Documents\"")) << added;
    EXPECT_TRUE(Contains(added, "The backup application could not be found.")) << added;
    EXPECT_FALSE(PathExists(m_recordPath, NULL));
    EXPECT_EQ(0, StoredCount());
}

// Another daemon's job holds the scheduler mutex: the run waits with one busy message, which
// closes by itself once the run can start. A second daemon started meanwhile ends at once.
TEST_F(DaemonProgram, WaitsWhileAnotherJobRunsAndClosesItsBusyMessage)
{
    HANDLE schedulerMutex = ::CreateMutexA(NULL, TRUE, "marlowen scheduler create mutex unique name");
    ASSERT_NE((HANDLE)NULL, schedulerMutex);
    ::SetEnvironmentVariableA(kStandInModeVariable, "finish");
    ::SetEnvironmentVariableA(kStandInResultVariable, "0");
    StoreSchedule(TestProgramPath(), 2);
    // The job, once started, runs until the hold is let go: the daemon cannot quit before, so the
    // box closing while it runs shows that the daemon closed it.
    CString holdName;
    holdName.Format("Local\\fc-daemon-standin-hold-%lu", ::GetCurrentProcessId());
    HANDLE hold = ::CreateEventA(NULL, TRUE, FALSE, holdName);
    ASSERT_NE((HANDLE)NULL, hold);
    ::SetEnvironmentVariableA(kStandInHoldVariable, holdName);
    const std::string before = FileBytes(LogPath());
    PROCESS_INFORMATION daemon = StartDaemon();
    ASSERT_NE((HANDLE)NULL, daemon.hProcess);

    HWND box = NULL;
    ASSERT_TRUE(WaitUntil("the busy message", [&] { return (box = FindVisibleWindowOf(daemon.dwProcessId)) != NULL; }, 30000));
    char className[64] = { 0 };
    ::GetClassNameA(box, className, sizeof(className));
    EXPECT_STREQ("#32770", className);
    EXPECT_FALSE(Contains(AddedText(before), "Started")) << "the run started while the mutex was held";

    PROCESS_INFORMATION second = StartDaemon();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(second.hProcess, 20000)) << "a second daemon kept running";
    ::CloseHandle(second.hThread);
    ::CloseHandle(second.hProcess);

    ::ReleaseMutex(schedulerMutex);
    ::CloseHandle(schedulerMutex);
    EXPECT_TRUE(WaitUntil("the busy message closed", [&] { return !::IsWindow(box); }, 30000));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(daemon.hProcess, 0)) << "the daemon ended with its job held";
    ::SetEvent(hold);
    ::CloseHandle(hold);
    WaitForDaemon(daemon, "the daemon did not quit after its only run");
    const std::string added = AddedText(before);
    EXPECT_TRUE(Contains(added, "Started the backup of \"Documents\"")) << added;
    EXPECT_TRUE(Contains(added, "completed the backup of \"Documents\"")) << added;
}

// The change notice with the key in other letter cases reloads the store: a schedule added
// while the daemon runs is handed over. The exit command ends the daemon.
TEST_F(DaemonProgram, ReloadsOnTheChangeNoticeAndQuitsOnTheExitCommand)
{
    ::SetEnvironmentVariableA(kStandInModeVariable, "finish");
    ::SetEnvironmentVariableA(kStandInResultVariable, "0");
    StoreSchedule(TestProgramPath(), 3600);
    const std::string before = FileBytes(LogPath());
    PROCESS_INFORMATION daemon = StartDaemon();
    ASSERT_NE((HANDLE)NULL, daemon.hProcess);
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil("the daemon's window", [&] { return (window = FindDaemonWindow()) != NULL; }));
    EXPECT_TRUE(HoldsFor("the daemon's window hidden", [&] { return !::IsWindowVisible(window); }, 500));

    {
        ScheduleHolderClass holder;
        ASSERT_TRUE(holder.LoadSchedulesFromRegistry(m_key));
        ScheduleInfoClass* added = new ScheduleInfoClass(*holder.m_schedules.GetAt(0));
        added->m_name = "Added";
        added->m_scheduleId = 4343;
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        added->m_startDate = AddDateTimeSpan(MakeDateInfoFromSystemTime(now), 0, 0, 0, 0, 0, 2);
        holder.m_schedules.Add(added);
        ASSERT_TRUE(holder.SaveSchedulesToRegistry(m_key));
    }
    // Other settings notices are not ours.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window, WM_SETTINGCHANGE, 0, (LPARAM) "Environment", SMTO_NORMAL, 5000, &result);
    CString upper = m_key;
    upper.MakeUpper();
    ::SendMessageTimeoutA(window, WM_SETTINGCHANGE, 0, (LPARAM)(const char*)upper, SMTO_NORMAL, 5000, &result);

    std::string added;
    EXPECT_TRUE(WaitUntil("the completed run in the log", [&] { return Contains(added = AddedText(before), "completed the backup"); },
                          30000));
    EXPECT_TRUE(Contains(added, "(schedule \"Added\")")) << added;
    EXPECT_FALSE(Contains(added, "(schedule \"Nightly\")")) << added;
    // The job ends once its result is logged: the daemon lets go of the scheduler's mutex.
    EXPECT_TRUE(WaitUntil("the end of the job", [] { return !SchedulerMutexExists(); }));
    ::PostMessageA(window, WM_COMMAND, 0xE141, 0);
    WaitForDaemon(daemon, "the exit command did not end the daemon");
}

namespace
{
int CountVisibleWindowsOf(DWORD processId)
{
    struct Count
    {
        DWORD processId;
        int count;
    } count = { processId, 0 };
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            Count* c = (Count*)lParam;
            DWORD owner = 0;
            ::GetWindowThreadProcessId(wnd, &owner);
            if (owner == c->processId && ::IsWindowVisible(wnd))
                ++c->count;
            return TRUE;
        },
        (LPARAM)&count);
    return count.count;
}
}

// The About command opens one About dialog however often it comes; the exit command ends
// it together with the daemon.
TEST_F(DaemonProgram, AboutOpensOnceAndExitEndsIt)
{
    StoreSchedule(TestProgramPath(), 3600);
    PROCESS_INFORMATION daemon = StartDaemon();
    ASSERT_NE((HANDLE)NULL, daemon.hProcess);
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil("the daemon's window", [&] { return (window = FindDaemonWindow()) != NULL; }));
    ::PostMessageA(window, WM_COMMAND, 0xE140, 0);
    HWND about = NULL;
    EXPECT_TRUE(WaitUntil("the About dialog", [&] { return (about = FindVisibleWindowOf(daemon.dwProcessId)) != NULL; }));
    EXPECT_TRUE(WaitForWindowText(about, "About Kelto Ferncastle Daemon", true));
    // The first line names the daemon; its picture keeps to its place beside the texts, above
    // the buttons.
    const int kPicture = 1001, kApplication = 1003;
    EXPECT_TRUE(WaitForWindowText(::GetDlgItem(about, kApplication), "Kelto Ferncastle Daemon 1."));
    RECT picture = {}, text = {}, ok = {};
    ::GetWindowRect(::GetDlgItem(about, kPicture), &picture);
    ::GetWindowRect(::GetDlgItem(about, kApplication), &text);
    ::GetWindowRect(::GetDlgItem(about, IDOK), &ok);
    EXPECT_LE(picture.right, text.left);
    EXPECT_LT(picture.bottom, ok.top - 8) << "the picture runs into the button band";
    EXPECT_GT(picture.bottom - picture.top, 40);
    SaveWindowPicture(about, "daemon_about");
    ::PostMessageA(window, WM_COMMAND, 0xE140, 0);
    EXPECT_TRUE(HoldsFor("one About dialog", [&] { return CountVisibleWindowsOf(daemon.dwProcessId) == 1; }, 1000));
    ::PostMessageA(window, WM_COMMAND, 0xE141, 0);
    WaitForDaemon(daemon, "the exit command did not end the daemon with its About dialog");
}

// Clearing the log after the question empties the file; the daemon keeps it open and
// writes the next lines from its start.
TEST_F(DaemonProgram, ClearLogEmptiesTheLogAfterTheQuestion)
{
    StoreSchedule(TestProgramPath(), 3600);
    PROCESS_INFORMATION daemon = StartDaemon();
    ASSERT_NE((HANDLE)NULL, daemon.hProcess);
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil("the daemon's window", [&] { return (window = FindDaemonWindow()) != NULL; }));
    // The command asks only once the daemon's first tick has opened the log: it is given again
    // until the question shows.
    HWND question = NULL;
    DWORD lastAsked = ::GetTickCount() - 1000;
    EXPECT_TRUE(WaitUntil("the question", [&] {
        if ((question = FindVisibleWindowOf(daemon.dwProcessId)) != NULL)
            return true;
        if (::GetTickCount() - lastAsked >= 200) {
            ::PostMessageA(window, WM_COMMAND, 901, 0);
            lastAsked = ::GetTickCount();
        }
        return false;
    }));
    if (question != NULL) {
        // While the question is up a second one is not asked.
        ::PostMessageA(window, WM_COMMAND, 901, 0);
        EXPECT_TRUE(HoldsFor("one question", [&] { return CountVisibleWindowsOf(daemon.dwProcessId) == 1; }, 500));
        ::PostMessageA(question, WM_COMMAND, IDOK, 0);
    }
    std::string text = "not emptied";
    EXPECT_TRUE(WaitUntil("the emptied log", [&] { return (text = FileBytes(LogPath())).empty(); })) << text;
    ::PostMessageA(window, WM_COMMAND, 0xE141, 0);
    WaitForDaemon(daemon, "the exit command did not end the daemon");
    EXPECT_TRUE(PathExists(LogPath(), NULL));
}

// The daemon reads the store under its lock. While the backup application holds the lock
// the daemon keeps the list it has (at its start: none) and neither quits nor runs
// anything; once the lock is free the due run is handed over.
TEST_F(DaemonProgram, ReloadWaitsForTheStoreLock)
{
    ::SetEnvironmentVariableA(kStandInModeVariable, "finish");
    ::SetEnvironmentVariableA(kStandInResultVariable, "0");
    StoreSchedule(TestProgramPath(), 2);
    HANDLE applicationMutex = ::CreateMutexA(NULL, TRUE, kApplicationMutexName);
    ASSERT_NE((HANDLE)NULL, applicationMutex);
    ASSERT_TRUE(AcquireScheduleAccess(kScheduleOwnerApplication, m_key));
    const std::string before = FileBytes(LogPath());
    PROCESS_INFORMATION daemon = StartDaemon();
    ASSERT_NE((HANDLE)NULL, daemon.hProcess);
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(daemon.hProcess, 6000)) << "the daemon quit while the store was locked";
    EXPECT_FALSE(Contains(AddedText(before), "Started")) << AddedText(before);
    EXPECT_TRUE(ReleaseScheduleAccess(kScheduleOwnerApplication, m_key));
    ::ReleaseMutex(applicationMutex);
    ::CloseHandle(applicationMutex);
    WaitForDaemon(daemon, "the daemon did not quit after its only run");
    const std::string added = AddedText(before);
    EXPECT_TRUE(Contains(added, "Started the backup of \"Documents\"")) << added;
    EXPECT_TRUE(Contains(added, "completed the backup of \"Documents\"")) << added;
}
