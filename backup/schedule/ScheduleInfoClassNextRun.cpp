// Next-run computation of a schedule. Dates are local wall-clock fields; every run takes the
// time of day of the reference date, which descends from m_startDate.
#include "ScheduleInfoClass.h"

#include "DateGenerators.h"

namespace
{
// The monthly searches and the intervals never look further ahead than this: a schedule
// whose next run lies beyond it (or whose lists are empty) has no further run.
const int kSearchYears = 400;
// 400 * 365 days plus 97 leap days make 146097, which is exactly 20871 weeks.
const long long kMaxIntervalDays = 146097LL;  // 400 Gregorian years
const long long kMaxIntervalWeeks = kMaxIntervalDays / 7;

DateInfoClass NoRun()
{
    return DateInfoClass();
}

DateInfoClass Normalized(const DateInfoClass& date)
{
    // Works on a copy because the caller's date, often a member of a const schedule, must stay
    // unchanged.
    DateInfoClass copy = date;
    NormalizeDateTime(&copy);
    return copy;
}

// The first date of the list later than 'from' (not earlier, when orEqual); unset if none.
DateInfoClass FirstIn(const DateInfoArrayClass& dates, const DateInfoClass& from, BOOL orEqual)
{
    int index = dates.FindNextAfter(from, orEqual);
    return index >= 0 ? dates.GetAt(index) : NoRun();
}

int FirstSetIndex(const IndexedFlagArrayClass& flags)
{
    for (int index = flags.GetFirstIndex(); index <= flags.GetLastIndex(); ++index)
    {
        if (flags.IsSet(index))
            return index;
    }
    // No flag is set; callers must test for this before using the result as a month number.
    return -1;
}

// Looks in the week of 'from' first and only then m_interval + 1 weeks ahead. With Monday and
// Thursday chosen and interval 1, a Monday leads to that week's Thursday, and the Thursday leads
// to the Monday 11 days later. On the first run 'from' itself may be the result. With no weekday
// chosen, both searches find nothing.
DateInfoClass NextWeekly(const ScheduleInfoWeeklyInfo& weekly, DateInfoClass from, BOOL first)
{
    DateInfoClass run = FirstIn(GetWeekdayDates(from, 0, weekly.m_weekdays), from, first);
    if (run.IsSet())
        return run;
    // Added in 64 bits, since the largest int plus 1 would overflow. An interval of -1 would give
    // 0 weeks and search the same week again, so anything below 1 yields no run.
    const long long weeks = (long long)weekly.m_interval + 1;
    if (weeks < 1 || weeks > kMaxIntervalWeeks)
        return NoRun();
    return FirstIn(GetWeekdayDates(from, (int)weeks, weekly.m_weekdays), from, FALSE);
}

// The dates of one month that a monthly kind offers, at the time of day of 'month'.
typedef DateInfoArrayClass (*MonthDatesFunction)(const DateInfoClass& month, const void* record);

// The record arrives untyped so that NextMonthly can serve both monthly kinds. The caller must
// pair each function with its own record type; the compiler cannot catch a mismatch.
DateInfoArrayClass MonthDays(const DateInfoClass& month, const void* record)
{
    const ScheduleInfoMonthlyDayInfo& info = *static_cast<const ScheduleInfoMonthlyDayInfo*>(record);
    return GetMonthDayDates(month, 0, info.m_days, info.m_missingDayRule);
}

DateInfoArrayClass MonthWeekdays(const DateInfoClass& month, const void* record)
{
    const ScheduleInfoMonthlyWeekInfo& info = *static_cast<const ScheduleInfoMonthlyWeekInfo*>(record);
    return GetMonthWeekdayDates(month, 0, info.m_weeks, info.m_weekdays, info.m_missingDayRule);
}

// Tries the month of 'from', then moves through the chosen months until one offers a date. With
// all months, day 31 and rule 1 (missing days dropped), 31 January finds nothing more in January,
// nothing in February, and returns 31 March.
DateInfoClass NextMonthly(const IndexedFlagArrayClass& months, MonthDatesFunction monthDates,
                          const void* record, DateInfoClass from, BOOL first)
{
    // The month is used as a flag index and the date is compared below, so its fields must be in
    // range first.
    from = Normalized(from);
    if (months.IsSet(from.m_month))
    {
        DateInfoClass run = FirstIn(monthDates(from, record), from, first);
        if (run.IsSet())
            return run;
    }
    // Serves two ends: an empty month list stops here, and later the search enters each new year
    // at this month.
    const int firstMonth = FirstSetIndex(months);
    if (firstMonth < 0)
        return NoRun();
    const int lastYear = from.m_year + kSearchYears;
    DateInfoClass candidate = from;
    for (int pass = 0; pass <= kSearchYears * 12 && candidate.m_year <= lastYear; ++pass)
    {
        // Stepping starts from day 1, which exists in every month; a 31 carried into a shorter
        // month would spill into the next. The time of day is kept.
        candidate.m_day = 1;
        NormalizeDateTime(&candidate);
        DateInfoClass month = FirstIn(GetMonthDates(candidate, months), candidate, FALSE);
        if (month.IsSet())
        {
            candidate = month;
        }
        else
        {
            // No chosen month is left in this year. With only March chosen, March 2024 is followed
            // by 1 March 2025, and that month is searched below at once.
            candidate.m_year += 1;
            candidate.m_month = firstMonth;
            candidate.m_day = 1;
            NormalizeDateTime(&candidate);
        }
        // The candidate is the first of a month after that of 'from', so day 1 itself may be the
        // run and cannot repeat an earlier one.
        DateInfoClass run = FirstIn(monthDates(candidate, record), candidate, TRUE);
        if (run.IsSet())
            return run;
    }
    return NoRun();
}
}

// Chooses the reference date, lets the selected kind compute one run from it, and checks that run
// against the finish date. An exception on the way also ends as "no run", so callers cannot tell a
// failure from a finished schedule.
DateInfoClass ScheduleInfoClass::GetNextExecutionDate(const DateInfoClass* after) const
{
    try
    {
        if (!m_startDate.IsSet())
            return NoRun();
        const BOOL hasEnd = m_finishDate.IsSet();
        DateInfoClass end;
        if (hasEnd)
        {
            DateInfoClass finish = Normalized(m_finishDate);
            // The finish date counts as a whole day whatever its own time: a finish of 10 May
            // still allows a run on 10 May at 22:00.
            end = DateInfoClass(finish.m_year, finish.m_month, finish.m_day, 23, 59, 59);
            if (end < m_startDate)
                return NoRun();
        }
        DateInfoClass from = (after != NULL && after->IsSet()) ? *after : m_lastRunDate;
        // With no reference date the schedule has not run yet, and the start date itself may be
        // the result. Otherwise the result must be later than the reference.
        const BOOL first = !from.IsSet();
        if (first)
            from = m_startDate;

        DateInfoClass run;
        switch (m_kind)
        {
        // With a reference date the single run counts as done, so 'run' stays unset.
        case SCHEDULE_KIND_ONLY_ONCE:
            if (first)
                run = m_startDate;
            break;
        case SCHEDULE_KIND_DAILY:
            if (first)
            {
                run = m_startDate;
            }
            else
            {
                // Interval 2 takes 3 May 08:00 to 6 May 08:00, counted from the reference date and
                // not from the start. The sum is 64-bit against overflow, and a result below 1 day
                // would repeat or go back, so it gives no run.
                const long long days = (long long)m_daily.m_interval + 1;
                if (days >= 1 && days <= kMaxIntervalDays)
                    run = AddDateTimeSpan(from, 0, 0, (int)days, 0, 0, 0);
            }
            break;
        case SCHEDULE_KIND_WEEKLY:
            run = NextWeekly(m_weekly, from, first);
            break;
        case SCHEDULE_KIND_MONTHLY_DAY:
            run = NextMonthly(m_monthlyDay.m_months, MonthDays, &m_monthlyDay, from, first);
            break;
        case SCHEDULE_KIND_MONTHLY_WEEK:
            run = NextMonthly(m_monthlyWeek.m_months, MonthWeekdays, &m_monthlyWeek, from, first);
            break;
        default:
            break;
        }
        if (!run.IsSet())
            return NoRun();
        if (hasEnd && end < run)
            return NoRun();
        return run;
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer, and the handler that does not rethrow must delete
        // them.
        e->Delete();
    }
    catch (...)
    {
    }
    return NoRun();
}
