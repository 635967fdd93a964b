/*
 * Checks the functions behind the schedule list without opening the dialog: merging the runs of
 * several schedules into one list, wording the lines, and taking over stored changes before a
 * save. ComputeScheduleRuns gets the schedules, one enabled flag for each index, a fixed current
 * time and a line limit, so the results do not depend on the clock. The merged list is compared
 * with ExpectedRuns, which asks each schedule for its own next runs one by one.
 */
#include <gtest/gtest.h>
#include "IndexedFlagArrayClass.h"
#include "ScheduleArrayClass.h"
#include "ScheduleDialogTestSupport.h"
#include "ScheduleInfoClass.h"
#include "ScheduleListTexts.h"

namespace
{
typedef CArray<ScheduleRunLine, const ScheduleRunLine&> RunLines;

// Flag i belongs to schedule i, so the array must be as long as the schedule list. It returns its
// argument so that the call can be written inside the argument list of ComputeScheduleRuns.
CUIntArray& AllEnabled(const ScheduleArrayClass& schedules, CUIntArray& enabled)
{
    enabled.RemoveAll();
    for (int i = 0; i < schedules.GetSize(); ++i)
        enabled.Add(1);
    return enabled;
}

// The runs of one schedule from its own next-run function, past ones treated by its policy.
std::vector<DateInfoClass> ExpectedRuns(const ScheduleInfoClass& schedule, const DateInfoClass& now, int count)
{
    // The cursor is the last run already dealt with, and each run is the next one after it. Policy
    // 0 drops missed runs, policy 2 turns them into a single one, and policy 1 takes neither
    // branch and keeps them all.
    std::vector<DateInfoClass> runs;
    DateInfoClass cursor = schedule.m_lastRunDate;
    while ((int)runs.size() < count)
    {
        DateInfoClass next = schedule.GetNextExecutionDate(&cursor);
        if (schedule.m_skipPolicy == 0)
        {
            // Missed runs are stepped over before anything is stored. A run exactly at now is
            // kept, since only earlier ones are dropped.
            while (next.IsSet() && next < now)
                next = schedule.GetNextExecutionDate(&next);
        }
        // A schedule with no further run ends the sequence early, so the result can be shorter
        // than count.
        if (!next.IsSet())
            break;
        runs.push_back(next);
        if (schedule.m_skipPolicy == 2)
        {
            // The first missed run is already stored; this moves the cursor over the other ones up
            // to and including now. With missed runs on the 3rd, 4th and 5th, the 3rd is stored,
            // next moves on to the 5th and the following run is the 6th.
            for (DateInfoClass after = schedule.GetNextExecutionDate(&next); after.IsSet() && after <= now;
                 after = schedule.GetNextExecutionDate(&next))
                next = after;
        }
        cursor = next;
    }
    return runs;
}
}

TEST(ScheduleRunList, ThirtyTwoRunsMergeTheSchedulesInDateOrder)
{
    ScheduleArrayClass schedules;
    ScheduleInfoClass* daily = MakeSchedule("Daily", 1, Date(2030, 1, 1, 10, 0));
    daily->m_daily.m_interval = 2;   // every 3 days
    schedules.Add(daily);
    ScheduleInfoClass* weekly = MakeSchedule("Weekly", 2, Date(2030, 1, 1, 10, 0));
    weekly->m_kind = SCHEDULE_KIND_WEEKLY;
    weekly->m_weekly.m_weekdays.Set(1, TRUE);
    weekly->m_weekly.m_weekdays.Set(5, TRUE);
    schedules.Add(weekly);
    ScheduleInfoClass* monthly = MakeSchedule("Monthly", 3, Date(2030, 1, 1, 9, 0));
    monthly->m_kind = SCHEDULE_KIND_MONTHLY_DAY;
    monthly->m_monthlyDay.m_months.SetAll();
    // Flag 32 is the last day of the month, whatever its number: the wizard tests expect this flag
    // from the last-day check box.
    monthly->m_monthlyDay.m_days.Set(32, TRUE);
    schedules.Add(monthly);

    CUIntArray enabled;
    RunLines lines;
    // Lies before every start date, so no run is missed and no line may be marked as due.
    const DateInfoClass now = Date(2029, 6, 1);
    ComputeScheduleRuns(schedules, AllEnabled(schedules, enabled), now, kScheduleRunListLines, lines);
    ASSERT_EQ(32, lines.GetSize());

    // The list is each schedule's own run sequence, merged by date.
    std::vector<std::vector<DateInfoClass>> expected;
    for (int i = 0; i < schedules.GetSize(); ++i)
        expected.push_back(ExpectedRuns(*schedules.GetAt(i), now, 32));
    // For each schedule, the number of its runs met in the list so far, which is also the index of
    // the run expected next.
    std::vector<size_t> used(schedules.GetSize(), 0);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        const ScheduleRunLine& line = lines[i];
        ASSERT_LT(used[line.scheduleIndex], expected[line.scheduleIndex].size());
        EXPECT_EQ(expected[line.scheduleIndex][used[line.scheduleIndex]], line.date)
            << "line " << i << " " << DateText(line.date);
        ++used[line.scheduleIndex];
        EXPECT_FALSE(line.due);
        if (i > 0) {
            EXPECT_LE(lines[i - 1].date, line.date);
        }
    }
    for (int s = 0; s < schedules.GetSize(); ++s)
    {
        // No run of another schedule was left out before the last line.
        if (used[s] < expected[s].size()) {
            // The first unused run of a schedule must not be earlier than the last line. Equal
            // dates are allowed, because a tie at the end of the list leaves one of them out.
            EXPECT_GE(expected[s][used[s]], lines[lines.GetSize() - 1].date);
        }
    }
}

// First and Second have the same dates, so the lines must alternate 0, 1, 0, 1 in list order. Off
// starts a month earlier and would take the first line if its flag were ignored.
TEST(ScheduleRunList, EqualDatesKeepTheListOrderAndDisabledSchedulesAreLeftOut)
{
    ScheduleArrayClass schedules;
    schedules.Add(MakeSchedule("First", 1, Date(2030, 3, 1, 8, 0)));
    schedules.Add(MakeSchedule("Second", 2, Date(2030, 3, 1, 8, 0)));
    schedules.Add(MakeSchedule("Off", 3, Date(2030, 2, 1, 8, 0)));
    CUIntArray enabled;
    enabled.Add(1);
    enabled.Add(1);
    enabled.Add(0);
    RunLines lines;
    ComputeScheduleRuns(schedules, enabled, Date(2029, 1, 1), 6, lines);
    ASSERT_EQ(6, lines.GetSize());
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        EXPECT_EQ(i % 2, lines[i].scheduleIndex) << i;

    // The array still holds six lines from the call before, so this also checks that old lines are
    // removed when nothing is enabled.
    enabled[0] = 0;
    enabled[1] = 0;
    ComputeScheduleRuns(schedules, enabled, Date(2029, 1, 1), 32, lines);
    EXPECT_EQ(0, lines.GetSize());
}

TEST(ScheduleRunList, MissedRunsFollowTheSkipPolicy)
{
    // Daily at 10:00 from 2030-01-01, last run 2030-01-02; now 2030-01-05 12:00: the runs of
    // the 3rd, 4th and 5th are missed.
    const DateInfoClass now = Date(2030, 1, 5, 12, 0);
    struct Case
    {
        short skipPolicy;
        int dueLines;
        DateInfoClass firstDate;
    };
    // Each row gives the policy, the number of due lines and the first date. Policy 0 starts at
    // the 6th with nothing due, 2 shows one due line dated the 3rd, and 1 shows all three.
    const Case cases[] = {
        {0, 0, Date(2030, 1, 6, 10, 0)},
        {2, 1, Date(2030, 1, 3, 10, 0)},
        {1, 3, Date(2030, 1, 3, 10, 0)},
    };
    for (const Case& c : cases)
    {
        ScheduleArrayClass schedules;
        ScheduleInfoClass* schedule = MakeSchedule("Daily", 1, Date(2030, 1, 1, 10, 0));
        schedule->m_lastRunDate = Date(2030, 1, 2, 10, 0);
        schedule->m_skipPolicy = c.skipPolicy;
        schedules.Add(schedule);
        CUIntArray enabled;
        RunLines lines;
        ComputeScheduleRuns(schedules, AllEnabled(schedules, enabled), now, 5, lines);
        ASSERT_EQ(5, lines.GetSize()) << c.skipPolicy;
        EXPECT_EQ(c.firstDate, lines[0].date) << c.skipPolicy;
        // The list has five lines and a case has at most three due ones, so the index of the first
        // future line used below is valid.
        int due = 0;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            due += lines[i].due ? 1 : 0;
        EXPECT_EQ(c.dueLines, due) << c.skipPolicy;
        // The first future line is always the 6th.
        EXPECT_EQ(Date(2030, 1, 6, 10, 0), lines[c.dueLines].date) << c.skipPolicy;
    }
}

TEST(ScheduleRunList, DueLinesNameTheBusyPolicy)
{
    ScheduleInfoClass* schedule = MakeSchedule("Daily", 1, Date(2030, 1, 1, 10, 0));
    ScheduleRunLine line = {0, Date(2030, 1, 1, 10, 0), TRUE};
    const char* expected[] = {"IDS_SCHEDULE_LIST_EXECUTE_AFTER_EXIT_MESSAGE", "IDS_SCHEDULE_LIST_EXECUTE_IMMEDIATELY_MESSAGE",
                              "IDS_SCHEDULE_LIST_EXECUTE_IMMEDIATELY_MESSAGE", ""};
    // Policy 3 has no wording and gives an empty text.
    for (short policy = 0; policy < 4; ++policy)
    {
        schedule->m_busyPolicy = policy;
        EXPECT_STREQ(expected[policy], FormatScheduleRunLine(*schedule, line)) << policy;
    }
    // The busy policy is still 3 from the loop, which gave no text for a due line. A line that is
    // not due gets its message all the same.
    line.due = FALSE;
    EXPECT_STREQ("IDS_SCHEDULE_LIST_EXECUTE_MESSAGE", FormatScheduleRunLine(*schedule, line));
    // This schedule was never added to an array, so the test has to delete it.
    delete schedule;
}

TEST(ScheduleRunList, DescriptionTemplateFollowsKindAndFinishDate)
{
    ScheduleInfoClass* schedule = MakeSchedule("Nightly", 1, Date(2030, 1, 1, 10, 0));
    struct Case
    {
        short kind;
        bool finish;
        const char* key;
    };
    // Kinds 1 to 4 choose between two templates by whether a finish date is set; a one-time
    // schedule is checked with a finish date only. The unknown kind 7 gives an empty text.
    const Case cases[] = {
        {0, true, "IDS_SCHEDULE_LIST_ONLY_ONCE_MESSAGE"},
        {1, false, "IDS_SCHEDULE_LIST_DAILY_NO_FINISH_MESSAGE"},
        {1, true, "IDS_SCHEDULE_LIST_DAILY_MESSAGE"},
        {2, false, "IDS_SCHEDULE_LIST_WEEKLY_NO_FINISH_MESSAGE"},
        {3, true, "IDS_SCHEDULE_LIST_MONTHLY_DAY_MESSAGE"},
        {4, false, "IDS_SCHEDULE_LIST_MONTHLY_WEEK_NO_FINISH_MESSAGE"},
        {7, false, ""},
    };
    for (const Case& c : cases)
    {
        schedule->m_kind = c.kind;
        schedule->m_finishDate = c.finish ? Date(2031, 1, 1, 23, 59, 59) : DateInfoClass();
        EXPECT_STREQ(c.key, FormatScheduleDescription(*schedule)) << c.kind;
    }
    delete schedule;
}

// Id 12 was there when the dialog opened but is gone from the store, so it counts as removed. Id
// 13 is missing from the store too, but it is not in idsAtOpen, so it is a new schedule and stays.
TEST(ScheduleRunList, SavingTakesOverTheDaemonsLastRunsAndRemovals)
{
    ScheduleArrayClass mine;
    mine.Add(MakeSchedule("Kept", 11, Date(2030, 1, 1, 10, 0)));
    mine.Add(MakeSchedule("RemovedByDaemon", 12, Date(2030, 1, 1, 10, 0)));
    mine.Add(MakeSchedule("Added", 13, Date(2030, 1, 1, 10, 0)));
    mine.Add(MakeSchedule("RanEarlier", 14, Date(2030, 1, 1, 10, 0)));
    mine.GetAt(3)->m_lastRunDate = Date(2030, 1, 9, 10, 0);
    CDWordArray idsAtOpen;
    idsAtOpen.Add(11);
    idsAtOpen.Add(12);
    idsAtOpen.Add(14);

    ScheduleArrayClass stored;
    stored.Add(MakeSchedule("Kept", 11, Date(2030, 1, 1, 10, 0)));
    stored.GetAt(0)->m_lastRunDate = Date(2030, 1, 4, 10, 0);
    stored.Add(MakeSchedule("RanEarlier", 14, Date(2030, 1, 1, 10, 0)));
    stored.GetAt(1)->m_lastRunDate = Date(2030, 1, 2, 10, 0);

    CUIntArray removed;
    MergeStoredScheduleChanges(mine, idsAtOpen, stored, removed);
    ASSERT_EQ(1, removed.GetSize());
    // The result is the index in mine, not the id 12. The entries after it keep their places, as
    // the checks at 2 and 3 show, so removing it is left to the caller.
    EXPECT_EQ(1u, removed[0]);
    EXPECT_EQ(Date(2030, 1, 4, 10, 0), mine.GetAt(0)->m_lastRunDate);
    EXPECT_FALSE(mine.GetAt(2)->m_lastRunDate.IsSet());
    // A later date of the dialog's own copy is not moved back.
    EXPECT_EQ(Date(2030, 1, 9, 10, 0), mine.GetAt(3)->m_lastRunDate);
}
