/*
 * Checks which dates a schedule answers when asked for its next run. Small setup functions build
 * closures that fill a ScheduleInfoClass, and With chains them, so a table row can describe a
 * whole schedule in one expression. The table test asks repeatedly, handing each answer back as
 * the starting point of the next question, and compares the answers as text. The later tests cover
 * an unset start date, an explicit starting point that differs from the stored last run, and
 * selections that can match no day.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScheduleInfoClass.h"
#include "ScheduleTestSupport.h"

namespace
{
typedef std::function<void(ScheduleInfoClass&)> RunSetup;

// One row of the table: setup is applied to a fresh schedule, then each entry of runs is compared
// with one call. A list that ends without "unset" checks just the first answers and says nothing
// about later ones.
struct NextRunCase
{
    const char* name;
    RunSetup setup;
    std::vector<std::string> runs;  // successive answers; "unset" = no further run
};

RunSetup Once(DateInfoClass start)
{
    return [start](ScheduleInfoClass& s) {
        s.m_kind = SCHEDULE_KIND_ONLY_ONCE;
        s.m_startDate = start;
    };
}

// The interval counts the days left out between runs, not the days from run to run: 0 means every
// day. With 2 and a last run on 31 January 2024 the answers are 3 and 6 February.
RunSetup Daily(DateInfoClass start, int interval)
{
    return [start, interval](ScheduleInfoClass& s) {
        s.m_kind = SCHEDULE_KIND_DAILY;
        s.m_startDate = start;
        s.m_daily.m_interval = interval;
    };
}

// Weekdays count from 0 for Sunday, so {1, 4} is Monday and Thursday. The interval counts skipped
// weeks: with 1 and a start on Friday 5 January 2024, Monday the 8th lies in the skipped week and
// the 15th is the first run.
RunSetup Weekly(DateInfoClass start, int interval, std::initializer_list<int> weekdays)
{
    // The list is copied into a vector because the array behind an initializer_list ends with the
    // calling expression, while the closure runs later.
    std::vector<int> days(weekdays);
    return [start, interval, days](ScheduleInfoClass& s) {
        s.m_kind = SCHEDULE_KIND_WEEKLY;
        s.m_startDate = start;
        s.m_weekly.m_interval = interval;
        // Clearing first makes the selection exactly the given days, whatever the schedule's
        // constructor has set.
        s.m_weekly.m_weekdays.ClearAll();
        for (int d : days)
            s.m_weekly.m_weekdays.Set(d, TRUE);
    };
}

// Day 32 stands for the last day of the month. Rule 0 moves a day the month lacks to the month's
// end, rule 1 drops it: day 31 in April runs on the 30th under rule 0 and not at all under rule 1.
RunSetup MonthlyDay(DateInfoClass start, std::vector<int> months, std::vector<int> days, short rule)
{
    return [start, months, days, rule](ScheduleInfoClass& s) {
        s.m_kind = SCHEDULE_KIND_MONTHLY_DAY;
        s.m_startDate = start;
        s.m_monthlyDay.m_months.ClearAll();
        for (int m : months)
            s.m_monthlyDay.m_months.Set(m, TRUE);
        s.m_monthlyDay.m_days.ClearAll();
        for (int d : days)
            s.m_monthlyDay.m_days.Set(d, TRUE);
        s.m_monthlyDay.m_missingDayRule = rule;
    };
}

// Weeks 1 to 5 pick the first to fifth occurrence of a weekday and 6 the last one. January 2024
// has four Fridays, so the fifth Friday gives 31 January under rule 0 and no January run under
// rule 1.
RunSetup MonthlyWeek(DateInfoClass start, std::vector<int> months, std::vector<int> weeks, std::vector<int> weekdays,
                  short rule)
{
    return [start, months, weeks, weekdays, rule](ScheduleInfoClass& s) {
        s.m_kind = SCHEDULE_KIND_MONTHLY_WEEK;
        s.m_startDate = start;
        s.m_monthlyWeek.m_months.ClearAll();
        for (int m : months)
            s.m_monthlyWeek.m_months.Set(m, TRUE);
        s.m_monthlyWeek.m_weeks.ClearAll();
        for (int w : weeks)
            s.m_monthlyWeek.m_weeks.Set(w, TRUE);
        s.m_monthlyWeek.m_weekdays.ClearAll();
        for (int d : weekdays)
            s.m_monthlyWeek.m_weekdays.Set(d, TRUE);
        s.m_monthlyWeek.m_missingDayRule = rule;
    };
}

// Applies base before more, so more wins where both write the same field. Both closures are
// captured by value and outlive the temporaries they were built from.
RunSetup With(RunSetup base, RunSetup more)
{
    return [base, more](ScheduleInfoClass& s) {
        base(s);
        more(s);
    };
}

RunSetup LastRun(DateInfoClass date)
{
    return [date](ScheduleInfoClass& s) { s.m_lastRunDate = date; };
}

// The finish date counts by its day, not its time. A finish of 5 May 00:00 still allows a run at
// 23:59 that day, while a finish of 4 May 23:59 rules out a start on 5 May at 08:00.
RunSetup Finish(DateInfoClass date)
{
    return [date](ScheduleInfoClass& s) { s.m_finishDate = date; };
}

const std::vector<int> kAllMonths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Rows were picked for calendar edges. Days 30 and 32 both land on 28 February 2023 and must give
// one run, not two. A fifth Friday in February needs a leap year whose February begins on a
// Friday, so from 2009 the search has to reach 2036.
std::vector<NextRunCase> Cases()
{
    const DateInfoClass jan31 = MakeDate(2024, 1, 31, 10, 0, 0);
    return {
        {"once, first run is the start even when past", Once(MakeDate(2001, 2, 3, 4, 5)),
         {"2001-02-03 04:05:00", "unset"}},
        {"once, already run", With(Once(MakeDate(2024, 1, 1, 8)), LastRun(MakeDate(2024, 1, 1, 8))), {"unset"}},
        {"daily, every day from the last run", With(Daily(MakeDate(2024, 1, 1, 10), 0), LastRun(jan31)),
         {"2024-02-01 10:00:00", "2024-02-02 10:00:00"}},
        {"daily, every third day", With(Daily(MakeDate(2024, 1, 1, 10), 2), LastRun(jan31)),
         {"2024-02-03 10:00:00", "2024-02-06 10:00:00"}},
        {"daily, leap day", With(Daily(MakeDate(2024, 1, 1, 10), 0), LastRun(MakeDate(2024, 2, 28, 10))),
         {"2024-02-29 10:00:00", "2024-03-01 10:00:00"}},
        {"daily, finish day is the last run day",
         With(With(Daily(MakeDate(2024, 1, 1, 10), 0), LastRun(MakeDate(2024, 2, 1, 10))),
              Finish(MakeDate(2024, 2, 2))),
         {"2024-02-02 10:00:00", "unset"}},
        {"finish on the start day allows the start run",
         With(Daily(MakeDate(2024, 5, 5, 23, 59), 0), Finish(MakeDate(2024, 5, 5, 0, 0))),
         {"2024-05-05 23:59:00", "unset"}},
        {"finish the day before the start: no run at all",
         With(Daily(MakeDate(2024, 5, 5, 8), 0), Finish(MakeDate(2024, 5, 4, 23, 59))), {"unset"}},
        {"daily, damaged negative interval has no further run",
         With(Daily(MakeDate(2024, 1, 1, 10), -3), LastRun(jan31)), {"unset"}},
        {"daily keeps the wall-clock time across summer time",
         With(Daily(MakeDate(2024, 3, 1, 2, 30), 0), LastRun(MakeDate(2024, 3, 30, 2, 30))),
         {"2024-03-31 02:30:00", "2024-04-01 02:30:00"}},
        {"weekly Mon+Thu from a Tuesday", Weekly(MakeDate(2024, 1, 2, 9), 0, {1, 4}),
         {"2024-01-04 09:00:00", "2024-01-08 09:00:00", "2024-01-11 09:00:00"}},
        {"weekly, the start day itself is the first run", Weekly(MakeDate(2024, 1, 1, 9), 0, {1}),
         {"2024-01-01 09:00:00", "2024-01-08 09:00:00"}},
        {"every 2 weeks Monday from a Friday", Weekly(MakeDate(2024, 1, 5, 9), 1, {1}),
         {"2024-01-15 09:00:00", "2024-01-29 09:00:00"}},
        {"weekly across the year end", Weekly(MakeDate(2024, 12, 30, 9), 0, {0, 6}),
         {"2025-01-04 09:00:00", "2025-01-05 09:00:00", "2025-01-11 09:00:00"}},
        {"day 31 falls on month ends",
         With(MonthlyDay(MakeDate(2024, 1, 1, 6), {1, 2, 3, 4}, {31}, 0), LastRun(MakeDate(2024, 1, 31, 6))),
         {"2024-02-29 06:00:00", "2024-03-31 06:00:00", "2024-04-30 06:00:00", "2025-01-31 06:00:00",
          "2025-02-28 06:00:00"}},
        {"days 30 and last give one February run", MonthlyDay(MakeDate(2023, 2, 1, 6), kAllMonths, {30, 32}, 0),
         {"2023-02-28 06:00:00", "2023-03-30 06:00:00", "2023-03-31 06:00:00"}},
        {"day 1 of January and July",
         With(MonthlyDay(MakeDate(2024, 1, 1, 6), {1, 7}, {1}, 0), LastRun(MakeDate(2024, 7, 1, 6))),
         {"2025-01-01 06:00:00", "2025-07-01 06:00:00"}},
        {"leap day only, dropped in common years", MonthlyDay(MakeDate(2023, 3, 1, 12), {2}, {29}, 1),
         {"2024-02-29 12:00:00", "2028-02-29 12:00:00"}},
        {"day 31 dropped in short months", MonthlyDay(MakeDate(2024, 4, 1, 12), kAllMonths, {31}, 1),
         {"2024-05-31 12:00:00", "2024-07-31 12:00:00", "2024-08-31 12:00:00"}},
        {"monthly finish before the next month end",
         With(With(MonthlyDay(MakeDate(2024, 1, 1, 6), kAllMonths, {31}, 0), LastRun(MakeDate(2024, 2, 29, 6))),
              Finish(MakeDate(2024, 3, 30))),
         {"unset"}},
        {"fifth Friday, missing ones dropped", MonthlyWeek(MakeDate(2024, 1, 1), kAllMonths, {5}, {5}, 1),
         {"2024-03-29 00:00:00", "2024-05-31 00:00:00", "2024-08-30 00:00:00"}},
        {"fifth Friday falls on the month's last day", MonthlyWeek(MakeDate(2024, 1, 1), kAllMonths, {5}, {5}, 0),
         {"2024-01-31 00:00:00", "2024-02-29 00:00:00", "2024-03-29 00:00:00"}},
        {"last Friday", MonthlyWeek(MakeDate(2024, 1, 1, 18), kAllMonths, {6}, {5}, 1),
         {"2024-01-26 18:00:00", "2024-02-23 18:00:00", "2024-03-29 18:00:00"}},
        {"first and last Sunday", MonthlyWeek(MakeDate(2024, 3, 2, 1), {3}, {1, 6}, {0}, 1),
         {"2024-03-03 01:00:00", "2024-03-31 01:00:00", "2025-03-02 01:00:00"}},
        {"fifth Friday of February, years apart", MonthlyWeek(MakeDate(2009, 1, 1, 7), {2}, {5}, {5}, 1),
         {"2036-02-29 07:00:00"}},
        {"kind no record uses", [](ScheduleInfoClass& s) { s.m_kind = 7; }, {"unset"}},
    };
}
}

TEST(NextRun, TableOfKinds)
{
    // Lives through the whole loop because one row steps daily at 02:30 across 31 March 2024 and
    // expects the wall-clock time to stay the same.
    DaylightSavingZone zone;
    for (const NextRunCase& c : Cases())
    {
        ScheduleInfoClass schedule;
        c.setup(schedule);
        DateInfoClass previous;
        for (size_t i = 0; i < c.runs.size(); ++i)
        {
            // The first call passes NULL and so starts from the schedule's own last run; later
            // calls start from the previous answer. For every third day this gives 3 February from
            // the stored 31 January, then 6 February from the 3rd.
            DateInfoClass next = schedule.GetNextExecutionDate(i == 0 ? NULL : &previous);
            EXPECT_EQ(c.runs[i], DateText(next)) << c.name << ", run " << i + 1;
            // An unset date must not be passed on: the schedule would fall back to its stored last
            // run and begin the series again.
            if (!next.IsSet())
                break;
            previous = next;
        }
    }
}

// Without a start date no kind may answer a run, whatever else is filled in.
TEST(NextRun, UnsetStartNeverRuns)
{
    for (short kind = 0; kind <= 4; ++kind)
    {
        ScheduleInfoClass schedule;
        schedule.m_kind = kind;
        // Filled selections make sure that the weekly and monthly-day kinds are not refused merely
        // for having no day to choose.
        schedule.m_weekly.m_weekdays.SetAll();
        schedule.m_monthlyDay.m_days.SetAll();
        schedule.m_startDate = DateInfoClass();
        // Cleared by hand so that the test does not depend on what a newly made date holds.
        schedule.m_startDate.m_set = 0;
        EXPECT_FALSE(schedule.GetNextExecutionDate(NULL).IsSet()) << kind;
    }
}

// A set argument replaces the stored last run even when it is earlier: after 1 March comes 2
// March, although the last run is 1 June. An argument that is present but unset counts as none,
// which gives 2 June.
TEST(NextRun, AfterArgumentOverridesTheLastRun)
{
    ScheduleInfoClass schedule;
    Daily(MakeDate(2024, 1, 1, 10), 0)(schedule);
    schedule.m_lastRunDate = MakeDate(2024, 6, 1, 10);
    DateInfoClass after = MakeDate(2024, 3, 1, 10);
    EXPECT_EQ("2024-03-02 10:00:00", DateText(schedule.GetNextExecutionDate(&after)));
    DateInfoClass unset;
    unset.m_set = 0;
    EXPECT_EQ("2024-06-02 10:00:00", DateText(schedule.GetNextExecutionDate(&unset)));
}

// A search that steps from day to day or month to month would never meet a match here, so it needs
// a limit of its own.
TEST(NextRun, EmptySelectionsAnswerNoRunWithoutHanging)
{
    // Six setups leave one selection empty. The last one has a weekday, but its interval means
    // 2^31 weeks from run to run, one more than a signed 32-bit int can hold.
    std::vector<RunSetup> setups = {
        MonthlyDay(MakeDate(2024, 1, 1), {}, {1}, 0),
        MonthlyDay(MakeDate(2024, 1, 1), kAllMonths, {}, 0),
        MonthlyWeek(MakeDate(2024, 1, 1), kAllMonths, {}, {1}, 1),
        MonthlyWeek(MakeDate(2024, 1, 1), kAllMonths, {1}, {}, 0),
        MonthlyWeek(MakeDate(2024, 1, 1), {}, {1}, {1}, 0),
        Weekly(MakeDate(2024, 1, 1), 0, {}),
        Weekly(MakeDate(2024, 1, 1), 0x7FFFFFFF, {3}),
    };
    DWORD started = ::GetTickCount();
    for (size_t i = 0; i < setups.size(); ++i)
    {
        ScheduleInfoClass schedule;
        setups[i](schedule);
        // A last run after the start makes the search go forward. For the huge interval, Wednesday
        // 3 January in the start week is already past, so nothing reachable is left.
        schedule.m_lastRunDate = MakeDate(2024, 1, 10);
        EXPECT_FALSE(schedule.GetNextExecutionDate(NULL).IsSet()) << i;
    }
    // The unsigned difference stays right even if the tick counter wraps to 0 between the two
    // readings. The 20 seconds cover all setups together.
    EXPECT_LT(::GetTickCount() - started, 20000u);
}
