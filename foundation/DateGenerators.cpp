/*
 * Expands a base date and sets of selected weekdays, months, month days or weeks into a sorted
 * list of dates. Each generator walks the absolute indexes of its flag view, lets the
 * DateInfoClass functions move the base date, and inserts the result in order. A view without
 * flags selects nothing and gives an empty list.
 */
#include "DateGenerators.h"

namespace
{
// Drops unset results, which the move functions return for days a month lacks, and repeats. With
// mode 0, days 30 and 31 both give the 30th in April, which is kept once.
void AddUnique(DateInfoArrayClass& dates, const DateInfoClass& date)
{
    if (!date.m_set || dates.Find(date) >= 0)
        return;
    dates.Add(date, TRUE);
}
}

DateInfoArrayClass GetWeekdayDates(const DateInfoClass& date, int weekOffset, const DateFlagsView& weekdays)
{
    DateInfoArrayClass result;
    for (int w = weekdays.base; w < weekdays.base + weekdays.count; w++) {
        if (weekdays.IsSet(w))
            AddUnique(result, MoveToWeekday(date, weekOffset, w));
    }
    return result;
}

DateInfoArrayClass GetMonthDates(const DateInfoClass& date, const DateFlagsView& months)
{
    DateInfoArrayClass result;
    for (int m = months.base; m < months.base + months.count; m++) {
        if (!months.IsSet(m))
            continue;
        // The day is kept while the month changes, so 31 January 2023 moved to month 2 normalises
        // to 3 March.
        DateInfoClass moved(date);
        moved.m_month = m;
        NormalizeDateTime(&moved);
        result.Add(moved, TRUE);
    }
    return result;
}

DateInfoArrayClass GetMonthDayDates(const DateInfoClass& date, int monthOffset, const DateFlagsView& days, int mode)
{
    DateInfoArrayClass result;
    for (int d = days.base; d < days.base + days.count; d++) {
        if (days.IsSet(d))
            AddUnique(result, MoveToMonthDay(date, monthOffset, d, mode));
    }
    return result;
}

DateInfoArrayClass GetMonthWeekdayDates(const DateInfoClass& date, int monthOffset, const DateFlagsView& weeks,
                                        const DateFlagsView& weekdays, int mode)
{
    DateInfoArrayClass result;
    for (int n = weeks.base; n < weeks.base + weeks.count; n++) {
        if (!weeks.IsSet(n))
            continue;
        for (int w = weekdays.base; w < weekdays.base + weekdays.count; w++) {
            // In mode 0 a fifth week past the month end is cut to the last day, so several
            // weekdays can give one date; AddUnique merges them.
            if (weekdays.IsSet(w))
                AddUnique(result, MoveToMonthWeekday(date, monthOffset, n, w, mode));
        }
    }
    return result;
}
