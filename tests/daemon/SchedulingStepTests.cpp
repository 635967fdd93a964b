// The tick's decisions against a given clock and given busy states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogViewer.h"
#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"
#include "SchedulingStep.h"

namespace
{
// Fixes year and month to March 2026, so the tests name only day and time: At(12, 10) is 12 March,
// 10:00:00.
DateInfoClass At(int day, int hour, int minute = 0, int second = 0)
{
    return DateInfoClass(2026, 3, day, hour, minute, second);
}

// Gives dates a fixed text form, so expectations are plain strings and a failure shows both dates
// legibly. An unset date becomes "unset" instead of a row of field values.
std::string Text(const DateInfoClass& date)
{
    if (!date.IsSet())
        return "unset";
    char buffer[32];
    sprintf(buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.m_year, date.m_month, date.m_day, date.m_hour, date.m_minute,
            date.m_second);
    return buffer;
}

// Replaces the system around the scheduling step. Busy states come from fields the test sets,
// while skipped runs and stored dates are collected as "name date" strings in call order, so a
// test can compare whole lists. The disc engine is never busy here, which leaves the backup
// application as the only varying busy state.
class FakeEnvironment : public SchedulingEnvironment
{
public:
    FakeEnvironment() : m_backupRunning(FALSE), m_probes(0) {}
    virtual DateInfoClass Now() { return m_now; }
    virtual BOOL IsBackupApplicationRunning(BOOL* currentUser)
    {
        // Counts the calls, so a test can prove that the application was not even looked for.
        ++m_probes;
        // A running application is reported as the current user's own; other owners are covered by
        // the DecideBusyKind table.
        if (currentUser != NULL)
            *currentUser = m_backupRunning;
        return m_backupRunning;
    }
    virtual BOOL IsDiscEngineBusy(BOOL* currentUser)
    {
        if (currentUser != NULL)
            *currentUser = FALSE;
        return FALSE;
    }
    virtual void LogSkippedRun(const ScheduleInfoClass& schedule, const DateInfoClass& run)
    {
        m_skipped.push_back(std::string(schedule.m_name.GetString()) + " " + Text(run));
    }
    virtual void StoreLastRunDate(const ScheduleInfoClass& schedule)
    {
        // Keeps the date as text at the moment of the call, so later changes to the schedule don't
        // alter what was recorded.
        m_stored.push_back(std::string(schedule.m_name.GetString()) + " " + Text(schedule.m_lastRunDate));
    }

    DateInfoClass m_now;
    BOOL m_backupRunning;
    int m_probes;
    std::vector<std::string> m_skipped;
    std::vector<std::string> m_stored;
};

// Every day at 10:00 from 1 March.
ScheduleInfoClass* Daily(const char* name, short skipPolicy, short busyPolicy, const DateInfoClass& lastRun)
{
    ScheduleInfoClass* schedule = new ScheduleInfoClass;
    schedule->m_name = name;
    schedule->m_backupName = "Set";
    schedule->m_enabled = TRUE;
    schedule->m_kind = SCHEDULE_KIND_DAILY;
    // Interval 0 leaves no days out: after a run on 9 March the next ones are 10, 11 and 12 March.
    schedule->m_daily.m_interval = 0;
    // The start date also supplies the time of day for each later run, here 10:00.
    schedule->m_startDate = At(1, 10);
    schedule->m_lastRunDate = lastRun;
    schedule->m_skipPolicy = skipPolicy;
    schedule->m_busyPolicy = busyPolicy;
    return schedule;
}

// Builds a schedule with a single run. A last run equal to the start means it is done, an unset
// last run means it is still to come. Skip policy 1 keeps a missed run instead of skipping it.
ScheduleInfoClass* Once(const char* name, const DateInfoClass& start, const DateInfoClass& lastRun)
{
    ScheduleInfoClass* schedule = new ScheduleInfoClass;
    schedule->m_name = name;
    schedule->m_enabled = TRUE;
    schedule->m_kind = SCHEDULE_KIND_ONLY_ONCE;
    schedule->m_startDate = start;
    schedule->m_lastRunDate = lastRun;
    schedule->m_skipPolicy = 1;
    return schedule;
}
}

// Runs on 10, 11 and 12 March were missed (last run 9 March); now is 12 March 12:00.
TEST(SchedulingStep, MissedRunsFollowTheSkipPolicy)
{
    struct Case
    {
        // Policy 0 drops all missed runs during the scan. Policy 1 starts the oldest one. Policy 2
        // also reports the oldest as due, but the catch-up then moves on to the latest and logs
        // those passed over. The unknown value 7 behaves like 1.
        short skipPolicy;
        std::vector<std::string> skippedInScan;
        std::string due;
        std::vector<std::string> skippedInCatchUp;
        std::string started;
    } cases[] = {
        { 0, { "S 2026-03-10 10:00:00", "S 2026-03-11 10:00:00", "S 2026-03-12 10:00:00" }, "", {}, "" },
        { 1, {}, "2026-03-10 10:00:00", {}, "2026-03-10 10:00:00" },
        { 2, {}, "2026-03-10 10:00:00", { "S 2026-03-10 10:00:00", "S 2026-03-11 10:00:00" }, "2026-03-12 10:00:00" },
        { 7, {}, "2026-03-10 10:00:00", {}, "2026-03-10 10:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipPolicy);
        ScheduleArrayClass schedules;
        schedules.Add(Daily("S", c.skipPolicy, 0, At(9, 10)));
        FakeEnvironment env;
        const DateInfoClass now = At(12, 12);
        const DueRun due = ScanSchedules(schedules, env, now);
        EXPECT_EQ(c.skippedInScan, env.m_skipped);
        if (c.due.empty()) {
            // Only tomorrow's run is left: found, but not due.
            EXPECT_EQ(0, due.m_index);
            EXPECT_EQ("2026-03-13 10:00:00", Text(due.m_date));
            EXPECT_FALSE(IsRunDue(due, now));
            // Three runs are skipped but only one date is stored, that of the last one, so the
            // next scan continues from 12 March.
            EXPECT_EQ(std::vector<std::string>{ "S 2026-03-12 10:00:00" }, env.m_stored);
            continue;
        }
        // An assertion that ends the test, since the catch-up below needs a due run to start from.
        ASSERT_TRUE(IsRunDue(due, now));
        EXPECT_EQ(c.due, Text(due.m_date));
        EXPECT_TRUE(env.m_stored.empty());
        // Empties the list so that the next comparison sees only what the catch-up logs.
        env.m_skipped.clear();
        // With policy 2 the date moves from 10 to 12 March and stops there, because the next run,
        // on 13 March, lies after now.
        const DateInfoClass started = CatchUpToLatestRun(*schedules.GetAt(0), due.m_date, env, now);
        EXPECT_EQ(c.skippedInCatchUp, env.m_skipped);
        EXPECT_EQ(c.started, Text(started));
    }
}

// A tick comes every 2 s plus the time of the tick itself: a run a few seconds late is on
// time, so that "skip missed runs" schedules still run.
TEST(SchedulingStep, RunLateByLessThanATickIsOnTime)
{
    struct Case
    {
        // The limit itself still counts as on time; one second more makes the run missed. The row
        // with 4 also requires the limit to be at least 4 seconds.
        int secondsLate;
        bool skipped;
    } cases[] = { { 0, false }, { 1, false }, { 2, false }, { 4, false }, { kMissedRunGraceSeconds, false },
                  { kMissedRunGraceSeconds + 1, true }, { 60, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLate);
        ScheduleArrayClass schedules;
        schedules.Add(Daily("S", 0, 0, At(11, 10)));
        FakeEnvironment env;
        // The last argument is seconds and carries over: 60 gives 10:01:00.
        const DateInfoClass now = AddDateTimeSpan(At(12, 10), 0, 0, 0, 0, 0, c.secondsLate);
        const DueRun due = ScanSchedules(schedules, env, now);
        EXPECT_EQ(c.skipped, !env.m_skipped.empty());
        // A skipped run leaves the one on 13 March as the next, which is not due yet. The
        // comparison with FALSE turns the BOOL into a bool for the match.
        EXPECT_EQ(!c.skipped, IsRunDue(due, now) != FALSE);
        EXPECT_FALSE(IsRunMissed(At(12, 10), At(12, 9, 59, 59)));  // early is never missed
    }
}

// Busy policy 2 skips missed runs only while the backup application runs, and the probe
// is made only for a missed run that the skip policy would start.
TEST(SchedulingStep, BusyPolicyTwoSkipsMissedRunsWhileTheApplicationRuns)
{
    for (BOOL running : { FALSE, TRUE }) {
        SCOPED_TRACE(running);
        ScheduleArrayClass schedules;
        // With the last run on 10 March, those of 11 and 12 March are missed. Skip policy 1 alone
        // would start the first of them, so any skipping here comes from the busy policy.
        schedules.Add(Daily("S", 1, 2, At(10, 10)));
        FakeEnvironment env;
        env.m_backupRunning = running;
        const DateInfoClass now = At(12, 12);
        const DueRun due = ScanSchedules(schedules, env, now);
        if (running) {
            EXPECT_EQ((size_t)2, env.m_skipped.size());
            EXPECT_FALSE(IsRunDue(due, now));
            // Only the later of the two skipped dates is stored first, and at() throws if nothing
            // was stored instead of reading past the end.
            EXPECT_EQ("S 2026-03-12 10:00:00", env.m_stored.at(0));
        } else {
            EXPECT_TRUE(env.m_skipped.empty());
            EXPECT_EQ("2026-03-11 10:00:00", Text(due.m_date));
        }
    }
    ScheduleArrayClass onTime;
    onTime.Add(Daily("S", 1, 2, At(11, 10)));
    FakeEnvironment env;
    env.m_backupRunning = TRUE;
    // Now is exactly the run's time, so nothing is missed and no probe may happen, although the
    // application is set as running.
    ScanSchedules(onTime, env, At(12, 10));
    EXPECT_EQ(0, env.m_probes);
}

// The earliest run wins; on equal dates the first in the store; disabled schedules and
// schedules without a further run are passed over.
TEST(SchedulingStep, ScanPicksTheEarliestRunInStoreOrder)
{
    ScheduleArrayClass schedules;
    // The disabled and the finished schedule both have earlier dates than the winner, so picking
    // either would show up. "later" stands before "first" but is one second behind it, and
    // "second" ties with "first".
    ScheduleInfoClass* disabled = Once("disabled", At(12, 9), DateInfoClass());
    disabled->m_enabled = FALSE;
    schedules.Add(disabled);
    schedules.Add(Once("done", At(12, 8), At(12, 8)));
    schedules.Add(Once("later", At(12, 11, 0, 1), DateInfoClass()));
    schedules.Add(Once("first", At(12, 11), DateInfoClass()));
    schedules.Add(Once("second", At(12, 11), DateInfoClass()));
    FakeEnvironment env;
    const DueRun due = ScanSchedules(schedules, env, At(12, 12));
    // The index is the position in the whole store, with disabled and finished schedules counted:
    // "first" is the fourth entry, so 3.
    EXPECT_EQ(3, due.m_index);
    EXPECT_EQ("2026-03-12 11:00:00", Text(due.m_date));
    // The winning run is an hour old, yet skip policy 1 means that nothing is logged as skipped or
    // stored.
    EXPECT_TRUE(env.m_skipped.empty());
    EXPECT_TRUE(env.m_stored.empty());

    ScheduleArrayClass none;
    none.Add(disabled = Once("disabled", At(12, 9), DateInfoClass()));
    disabled->m_enabled = FALSE;
    // Index -1 stands for no run found, and a default DueRun must not count as due either, so a
    // caller can test the result without checking the index first.
    EXPECT_EQ(-1, ScanSchedules(none, env, At(12, 12)).m_index);
    EXPECT_FALSE(IsRunDue(DueRun(), At(12, 12)));
}

TEST(SchedulingStep, QuitsWhenNoEnabledScheduleHasARunLeft)
{
    ScheduleArrayClass schedules;
    // An empty store counts as having no run left.
    EXPECT_TRUE(NoScheduleHasRunLeft(schedules));
    schedules.Add(Once("done", At(12, 8), At(12, 8)));
    // A daily schedule would have further runs, so only its disabled state keeps it from counting.
    ScheduleInfoClass* disabled = Daily("disabled", 1, 0, DateInfoClass());
    disabled->m_enabled = FALSE;
    schedules.Add(disabled);
    EXPECT_TRUE(NoScheduleHasRunLeft(schedules));
    schedules.Add(Once("pending", At(12, 8), DateInfoClass()));  // missed, still to run
    EXPECT_FALSE(NoScheduleHasRunLeft(schedules));
}

TEST(SchedulingStep, BusyKindByPolicyAndOwner)
{
    struct Case
    {
        // Policies 0 and 1 report who is busy and whose session it is, policy 2 turns any busy
        // state into the silent kind, and values outside 0 to 2 ignore busy states altogether.
        short policy;
        BOOL backup, backupMine, engine, engineMine;
        int kind;
    } cases[] = {
        { 0, FALSE, FALSE, FALSE, FALSE, kBusyNone },
        { 0, TRUE, TRUE, FALSE, FALSE, kBusyBackupCurrentUser },
        { 1, TRUE, FALSE, FALSE, FALSE, kBusyBackupOtherUser },
        { 0, TRUE, TRUE, TRUE, TRUE, kBusyBackupCurrentUser },  // the application comes first
        { 1, FALSE, FALSE, TRUE, TRUE, kBusyEngineCurrentUser },
        { 0, FALSE, FALSE, TRUE, FALSE, kBusyEngineOtherUser },
        { 2, TRUE, TRUE, FALSE, FALSE, kBusySilent },
        { 2, FALSE, FALSE, TRUE, FALSE, kBusySilent },
        { 2, FALSE, FALSE, FALSE, FALSE, kBusyNone },
        { 3, TRUE, TRUE, TRUE, TRUE, kBusyNone },
        { -1, TRUE, FALSE, FALSE, FALSE, kBusyNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.policy << c.backup << c.backupMine << c.engine << c.engineMine);
        EXPECT_EQ(c.kind, DecideBusyKind(c.policy, c.backup, c.backupMine, c.engine, c.engineMine));
    }
    // The silent kind has no message, so callers must expect a null key.
    EXPECT_EQ(nullptr, GetBusyMessageKey(kBusySilent));
    EXPECT_STREQ("IDS_MESSAGEBOX_FERNCASTLE_BUSY_BY_OTHER_USER", GetBusyMessageKey(kBusyBackupOtherUser));
    EXPECT_STREQ("IDS_MESSAGEBOX_OVENGINE_BUSY_BY_CUR_USER", GetBusyMessageKey(kBusyEngineCurrentUser));
}

// Each situation is reported once; a new kind for the same run is a new situation.
TEST(SchedulingStep, BusyReportRecordTellsRepeats)
{
    BusyReportRecord record;
    // A fresh record matches nothing, not even schedule index 0, so the first situation is
    // reported.
    EXPECT_FALSE(record.IsSame(0, At(12, 10), kBusyBackupCurrentUser));
    record.Record(0, At(12, 10), kBusyBackupCurrentUser);
    EXPECT_TRUE(record.IsSame(0, At(12, 10), kBusyBackupCurrentUser));
    // Each of these three checks changes one part of the recorded situation: the kind, the
    // schedule index, then the date. A daily schedule that is busy again the next day is thus
    // reported anew.
    EXPECT_FALSE(record.IsSame(0, At(12, 10), kBusyEngineCurrentUser));
    EXPECT_FALSE(record.IsSame(1, At(12, 10), kBusyBackupCurrentUser));
    EXPECT_FALSE(record.IsSame(0, At(13, 10), kBusyBackupCurrentUser));
}

TEST(SchedulingStep, ResultCodesToReasonKeys)
{
    // Codes 30, 35 and -1 have no reason of their own here and share the key of code 1, so an
    // unexpected result code still yields a usable key.
    struct Case
    {
        int code;
        const char* key;
    } cases[] = {
        { 1, "IDS_LOG_MESSAGE_FAILED_REASON_UNKNOWN_ERROR" },
        { 2, "IDS_LOG_MESSAGE_FAILED_REASON_USER_CANCELED" },
        { 3, "IDS_LOG_MESSAGE_FAILED_REASON_FERN_CASTLE_FINISHED" },
        { 4, "IDS_LOG_MESSAGE_FAILED_REASON_FERN_CASTLE_NOT_FOUND" },
        { 5, "IDS_LOG_MESSAGE_FAILED_REASON_FERN_CASTLE_LAUNCH_ERROR" },
        { 15, "IDS_LOG_MESSAGE_FAILED_REASON_ILLEGAL_PASSWORD" },
        { 29, "IDS_LOG_MESSAGE_FAILED_REASON_CANNOT_WRITE_EULA_FLAG" },
        { 30, "IDS_LOG_MESSAGE_FAILED_REASON_UNKNOWN_ERROR" },
        { 35, "IDS_LOG_MESSAGE_FAILED_REASON_UNKNOWN_ERROR" },
        { -1, "IDS_LOG_MESSAGE_FAILED_REASON_UNKNOWN_ERROR" },
    };
    // The code is added to the failure message, as this loop sets no trace for its cases.
    for (const Case& c : cases)
        EXPECT_STREQ(c.key, GetResultReasonKey(c.code)) << c.code;
}

// The log viewer is started by its full path in the system folder, never by a bare name
// that the search order could resolve to a file planted elsewhere.
TEST(LogViewer, FullPathInTheSystemFolderByPlatformAndSize)
{
    char folder[MAX_PATH] = { 0 };
    ::GetSystemDirectoryA(folder, MAX_PATH);
    // GetSystemDirectory returns the folder without a trailing backslash unless it is a root, so
    // the separator is added here.
    const std::string system = std::string(folder) + "\\";
    struct Case
    {
        // On the NT platform Notepad is expected even for 102400 bytes. On the Windows 9x platform
        // the choice changes between 0x7FFF, 32767 bytes, and 0x8000, 32768 bytes, where WRITE.EXE
        // takes over.
        DWORD platformId;
        unsigned __int64 size;
        const char* viewer;
    } cases[] = {
        { VER_PLATFORM_WIN32_NT, 100 * 1024, "NOTEPAD.EXE" },
        { VER_PLATFORM_WIN32_WINDOWS, 100 * 1024, "WRITE.EXE" },
        { VER_PLATFORM_WIN32_WINDOWS, 20 * 1024, "NOTEPAD.EXE" },
        { VER_PLATFORM_WIN32_WINDOWS, 0x7FFF, "NOTEPAD.EXE" },
        { VER_PLATFORM_WIN32_WINDOWS, 0x8000, "WRITE.EXE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platformId << " " << c.size);
        EXPECT_EQ(system + c.viewer, std::string(GetLogViewerPath(c.platformId, c.size)));
        // Viewer and log file are each put in quotes, so a space in either path doesn't split it
        // into two arguments.
        EXPECT_EQ("\"" + system + c.viewer + "\" \"C:\\temp\\TMP0001\\ScheduleLog.txt\"",
                  std::string(BuildLogViewerCommandLine("C:\\temp\\TMP0001\\ScheduleLog.txt", c.platformId, c.size)));
    }
}
