#pragma once

#include "DateInfoArrayClass.h"

// Run-date generators of the schedules. The flags are given as a byte array indexed by
// the absolute index (non-zero = selected) with its first index and count; the
// template overloads take any flag array with m_base, m_count and m_flags.m_buffer.
struct DateFlagsView
{
    const bool* flags;
    int base;
    int count;
    BOOL IsSet(int index) const
    {
        return flags != NULL && index >= base && index < base + count && flags[index];
    }
};

DateInfoArrayClass GetWeekdayDates(const DateInfoClass& date, int weekOffset, const DateFlagsView& weekdays);
DateInfoArrayClass GetMonthDates(const DateInfoClass& date, const DateFlagsView& months);
DateInfoArrayClass GetMonthDayDates(const DateInfoClass& date, int monthOffset, const DateFlagsView& days,
                                    int mode);
DateInfoArrayClass GetMonthWeekdayDates(const DateInfoClass& date, int monthOffset, const DateFlagsView& weeks,
                                        const DateFlagsView& weekdays, int mode);

template <class Flags>
DateFlagsView MakeDateFlagsView(const Flags& flags)
{
    DateFlagsView view = {flags.m_flags.m_buffer, flags.m_base, flags.m_count};
    return view;
}

template <class Flags>
DateInfoArrayClass GetWeekdayDates(const DateInfoClass& date, int weekOffset, const Flags& weekdays)
{
    return GetWeekdayDates(date, weekOffset, MakeDateFlagsView(weekdays));
}
template <class Flags>
DateInfoArrayClass GetMonthDates(const DateInfoClass& date, const Flags& months)
{
    return GetMonthDates(date, MakeDateFlagsView(months));
}
template <class Flags>
DateInfoArrayClass GetMonthDayDates(const DateInfoClass& date, int monthOffset, const Flags& days, int mode)
{
    return GetMonthDayDates(date, monthOffset, MakeDateFlagsView(days), mode);
}
template <class Flags>
DateInfoArrayClass GetMonthWeekdayDates(const DateInfoClass& date, int monthOffset, const Flags& weeks,
                                        const Flags& weekdays, int mode)
{
    return GetMonthWeekdayDates(date, monthOffset, MakeDateFlagsView(weeks), MakeDateFlagsView(weekdays), mode);
}
