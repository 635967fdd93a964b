/*
 * Does calendar arithmetic on dates whose fields may temporarily leave their ranges. Functions
 * change a field of a copy and call NormalizeDateTime, which carries from seconds up to years.
 * Month lengths and weekdays follow Gregorian leap year rules and accept months outside 1 to 12.
 * The set flag travels with copies, so moving an unset date gives an unset date.
 */
#include "DateInfoClass.h"

namespace
{
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Brings 'value' into [0, base) and moves whole units into 'higher'.
void CarryUnits(int& value, int& higher, int base)
{
    if (value < 0) {
        // Rounds up so that the remainder is not negative: -1 second gives k = 1, hence 59 and one
        // minute less, and -60 gives exactly 0.
        int k = ((base - 1) - value) / base;
        value += base * k;
        higher -= k;
    } else if (value >= base) {
        int k = value / base;
        value -= base * k;
        higher += k;
    }
}

void CarryMonths(int& month, int& year)
{
    if (month < 1) {
        // Months count from 1, so month 0 is December of the year before (k = 1) and -12 is
        // December two years back (k = 2).
        int k = (12 - month) / 12;
        month += 12 * k;
        year -= k;
    } else if (month >= 13) {
        int k = (month - 1) / 12;
        month -= 12 * k;
        year += k;
    }
}

// Days from the first of (year, month) to the first of the same month a year later.
int DaysInTwelveMonths(int year, int month)
{
    int total = 0;
    // The month may run past 12 because GetDaysInMonth carries it: from March 2023 the sum
    // includes month 14, February 2024, and is 366.
    for (int i = 0; i < 12; i++)
        total += GetDaysInMonth(year, month + i);
    return total;
}

// Brings the day into its month but may leave the month outside 1 to 12, so callers run
// CarryMonths afterwards.
void CarryDays(int& day, int& month, int& year)
{
    // Whole years first, so damaged values far out of range do not loop for long.
    while (day > 800) {
        day -= DaysInTwelveMonths(year, month);
        year++;
    }
    while (day < -800) {
        // Steps back first, because the days to add are those of the twelve months before the
        // current position.
        year--;
        day += DaysInTwelveMonths(year, month);
    }
    while (day < 1) {
        // Day 0 is the last day of the previous month: 0 March 2023 becomes 28 February.
        day += GetDaysInMonth(year, month - 1);
        month--;
    }
    for (;;) {
        int length = GetDaysInMonth(year, month);
        if (day <= length)
            break;
        day -= length;
        month++;
    }
}
}

DateInfoClass::DateInfoClass() : m_set(0), m_year(0), m_month(0), m_day(0), m_hour(0), m_minute(0), m_second(0) {}

DateInfoClass::DateInfoClass(int year, int month, int day, int hour, int minute, int second)
    : m_set(1), m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second)
{
    NormalizeDateTime(this);
}

DateInfoClass::DateInfoClass(const DateInfoClass& other)
    : m_set(other.m_set), m_year(other.m_year), m_month(other.m_month), m_day(other.m_day), m_hour(other.m_hour),
      m_minute(other.m_minute), m_second(other.m_second)
{
}

DateInfoClass& DateInfoClass::operator=(const DateInfoClass& other)
{
    if (this == &other)
        return *this;
    m_set = other.m_set;
    // An unset source clears only the flag and leaves the old field values, so fields mean nothing
    // until the flag has been checked.
    if (other.m_set) {
        m_year = other.m_year;
        m_month = other.m_month;
        m_day = other.m_day;
        m_hour = other.m_hour;
        m_minute = other.m_minute;
        m_second = other.m_second;
        NormalizeDateTime(this);
    }
    return *this;
}

// Milliseconds are dropped and the result is marked as set even if all input fields are zero.
DateInfoClass MakeDateInfoFromSystemTime(const SYSTEMTIME& time)
{
    return DateInfoClass(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

// Units must be carried from small to large, since each step may change the next field. Months can
// come last because CarryDays copes with a month out of range.
void NormalizeDateTime(DateInfoClass* date)
{
    CarryUnits(date->m_second, date->m_minute, 60);
    CarryUnits(date->m_minute, date->m_hour, 60);
    CarryUnits(date->m_hour, date->m_day, 24);
    CarryDays(date->m_day, date->m_month, date->m_year);
    CarryMonths(date->m_month, date->m_year);
}

BOOL IsLeapYear(int year)
{
    // The 400 rule must precede the 100 rule: 2000 is a leap year, 1900 is not.
    if (year % 400 == 0)
        return TRUE;
    if (year % 100 == 0)
        return FALSE;
    return year % 4 == 0;
}

int GetDaysInMonth(int year, int month)
{
    // Carrying first keeps the table index within 0 to 11 and picks the right year for February.
    CarryMonths(month, year);
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kMonthLengths[month - 1];
}

int DayOfWeek(int year, int month, int day)
{
    CarryDays(day, month, year);
    CarryMonths(month, year);
    // January and February count as months 13 and 14 of the previous year, which puts the leap day
    // at the end. For 1 January 1970 the sum is 1 + 35 + 1969 + 492 - 19 + 4 = 2482, and the
    // remainder 4 is Thursday.
    if (month < 3) {
        month += 12;
        year--;
    }
    int value = (day + (13 * month + 8) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
    // The remainder of a negative sum is negative in C++, which can happen for years below zero.
    return value < 0 ? value + 7 : value;
}

int CompareDates(const DateInfoClass& a, const DateInfoClass& b)
{
    if (!a.m_set)
        return b.m_set ? -1 : 0;
    if (!b.m_set)
        return 1;
    // Works on normalised copies, so 10:60 equals 11:00 and the arguments stay untouched.
    DateInfoClass x(a), y(b);
    NormalizeDateTime(&x);
    NormalizeDateTime(&y);
    if (x.m_year != y.m_year)
        return x.m_year < y.m_year ? -1 : 1;
    if (x.m_month != y.m_month)
        return x.m_month < y.m_month ? -1 : 1;
    if (x.m_day != y.m_day)
        return x.m_day < y.m_day ? -1 : 1;
    if (x.m_hour != y.m_hour)
        return x.m_hour < y.m_hour ? -1 : 1;
    if (x.m_minute != y.m_minute)
        return x.m_minute < y.m_minute ? -1 : 1;
    if (x.m_second != y.m_second)
        return x.m_second < y.m_second ? -1 : 1;
    return 0;
}

bool operator==(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) == 0; }
bool operator!=(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) != 0; }
bool operator>(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) > 0; }
bool operator<(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) < 0; }
bool operator>=(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) >= 0; }
bool operator<=(const DateInfoClass& a, const DateInfoClass& b) { return CompareDates(a, b) <= 0; }

// The time replaces the old one and may overflow: hour 24 gives midnight of the next day.
DateInfoClass CombineDateAndTime(const DateInfoClass& date, int hour, int minute, int second)
{
    if (!date.m_set)
        return DateInfoClass();
    DateInfoClass result(date);
    result.m_hour = hour;
    result.m_minute = minute;
    result.m_second = second;
    NormalizeDateTime(&result);
    return result;
}

DateInfoClass AddDateTimeSpan(const DateInfoClass& date, int years, int months, int days, int hours, int minutes,
                              int seconds)
{
    DateInfoClass result(date);
    NormalizeDateTime(&result);
    // Years and months go first, as day carries depend on the month reached. 31 January 2023 plus
    // one month and one day becomes 3 March, then 4 March; adding the day first would give 1
    // March.
    result.m_year += years;
    result.m_month += months;
    NormalizeDateTime(&result);
    result.m_hour += hours;
    result.m_minute += minutes;
    result.m_second += seconds;
    NormalizeDateTime(&result);
    result.m_day += days;
    NormalizeDateTime(&result);
    return result;
}

DateInfoClass MoveToWeekday(const DateInfoClass& date, int weekOffset, int weekday)
{
    DateInfoClass result(date);
    result.m_day += 7 * weekOffset;
    NormalizeDateTime(&result);
    // Weeks run from Sunday to Saturday. For Thursday 1 January 1970 and weekday 0 the day becomes
    // 1 + 0 - 4 = -3, which is 28 December 1969.
    result.m_day += weekday - DayOfWeek(result.m_year, result.m_month, result.m_day);
    NormalizeDateTime(&result);
    return result;
}

DateInfoClass MoveToMonthDay(const DateInfoClass& date, int monthOffset, int day, int mode)
{
    DateInfoClass result(date);
    result.m_month += monthOffset;
    NormalizeDateTime(&result);
    int length = GetDaysInMonth(result.m_year, result.m_month);
    // Day 32 asks for the last day in any mode. Otherwise mode 0 shortens a day that is too large,
    // mode 1 returns an unset date, and other modes ignore the requested day.
    if (day == 32) {
        result.m_day = length;
    } else if (mode == 0) {
        result.m_day = day < length ? day : length;
    } else if (mode == 1) {
        if (day > length)
            return DateInfoClass();
        result.m_day = day;
    }
    NormalizeDateTime(&result);
    return result;
}

DateInfoClass MoveToMonthWeekday(const DateInfoClass& date, int monthOffset, int week, int weekday, int mode)
{
    DateInfoClass result(date);
    result.m_month += monthOffset;
    NormalizeDateTime(&result);
    int length = GetDaysInMonth(result.m_year, result.m_month);
    if (week == 6) {
        // Week 6 means the last occurrence: the final seven days hold each weekday once, so the
        // search starts at day 25 of a 31-day month.
        int start = length - 6;
        int offset = weekday - DayOfWeek(result.m_year, result.m_month, start);
        if (offset < 0)
            offset += 7;
        result.m_day = start + offset;
    } else {
        int offset = weekday - DayOfWeek(result.m_year, result.m_month, 1);
        if (offset < 0)
            offset += 7;
        // In January 1970, which starts on Thursday, the second Monday has offset 1 - 4 + 7 = 4
        // and day 1 + 4 + 7 = 12.
        int day = 1 + offset + 7 * (week - 1);
        if (mode == 1 && day > length)
            return DateInfoClass();
        // The shortened day need not fall on the requested weekday. In modes other than 0 and 1
        // the excess carries into the next month.
        if (mode == 0 && day >= length)
            day = length;
        result.m_day = day;
    }
    NormalizeDateTime(&result);
    return result;
}

const DateInfoClass& GetMinimumDate()
{
    // Built on the first call, so it can be used while other static objects are being initialised.
    static const DateInfoClass minimum(1970, 1, 1, 0, 0, 0);
    return minimum;
}

const DateInfoClass& GetMaximumDate()
{
    static const DateInfoClass maximum(2099, 12, 31, 23, 59, 59);
    return maximum;
}

SYSTEMTIME DateInfoToSystemTime(const DateInfoClass& date)
{
    SYSTEMTIME time;
    // Also clears the milliseconds, which DateInfoClass does not hold.
    memset(&time, 0, sizeof(time));
    if (!date.m_set)
        return time;
    DateInfoClass copy(date);
    NormalizeDateTime(&copy);
    time.wYear = (WORD)copy.m_year;
    time.wMonth = (WORD)copy.m_month;
    time.wDay = (WORD)copy.m_day;
    time.wHour = (WORD)copy.m_hour;
    time.wMinute = (WORD)copy.m_minute;
    time.wSecond = (WORD)copy.m_second;
    time.wDayOfWeek = (WORD)DayOfWeek(copy.m_year, copy.m_month, copy.m_day);
    return time;
}
