/*
 * Pins down the calendar arithmetic, date lists, generators and time zone conversions by turning
 * results into text and comparing it with dates worked out by hand. Raw builds records with
 * out-of-range fields, Show and ShowAll print what comes back, and Flags supplies the selection
 * tables for the generators. A made-up zone is plugged in through ZoneScope for the daylight
 * saving checks, so these do not depend on the machine's settings. One last test uses the real
 * system conversion and skips itself in other zones.
 */
#include <gtest/gtest.h>
#include "DateGenerators.h"
#include "SystemTimeText.h"

namespace
{
std::string Show(const DateInfoClass& d)
{
    if (!d.m_set)
        return "unset";
    char text[64];
    sprintf(text, "%04d-%02d-%02d %02d:%02d:%02d", d.m_year, d.m_month, d.m_day, d.m_hour, d.m_minute, d.m_second);
    return text;
}

// Sets the fields one at a time, so values such as day 32 or second -1 are stored unchanged for
// the function under test.
DateInfoClass Raw(int y, int mo, int d, int h, int mi, int s)
{
    DateInfoClass date;
    date.m_set = 1;
    date.m_year = y;
    date.m_month = mo;
    date.m_day = d;
    date.m_hour = h;
    date.m_minute = mi;
    date.m_second = s;
    return date;
}

// Keeps the first ten characters of each entry, the date, and drops the time of day.
std::string ShowAll(const DateInfoArrayClass& dates)
{
    std::string text;
    for (int i = 0; i < dates.GetSize(); i++)
        text += (i ? ", " : "") + Show(dates.GetAt(i)).substr(0, 10);
    return text;
}

struct Flags
{
    // The buffer has base + count entries so that a day or month number can index it directly.
    // Flags(1, 12, {2, 4}) makes 13 entries and leaves entry 0 false. Numbers in set must stay
    // below base + count, and the clearing has to come before the marking.
    Flags(int base, int count, std::initializer_list<int> set) : m_base(base), m_count(count)
    {
        m_flags.Resize(base + count);
        m_flags.ZeroFill();
        for (int i : set)
            m_flags.m_buffer[i] = true;
    }
    int m_base;
    int m_count;
    TemporaryMemoryClass<bool*> m_flags;
};

// A zone one hour east of UTC with daylight saving (+2) from the last Sunday of March,
// 01:00 UTC, to the last Sunday of October, 01:00 UTC.
const LONGLONG kHour = 36000000000LL;

LONGLONG Ticks(const FILETIME& t)
{
    return ((LONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime;
}

FILETIME FromTicks(LONGLONG v)
{
    FILETIME t;
    t.dwLowDateTime = (DWORD)v;
    t.dwHighDateTime = (DWORD)(v >> 32);
    return t;
}

// Finds the last Sunday by stepping back from the month's last day by its weekday number, where
// Sunday is 0. 31 October 2024 is a Thursday, 4, so the day is 27; 31 March 2024 is itself a
// Sunday and stays 31.
LONGLONG SwitchUtc(int year, int month)
{
    int last = GetDaysInMonth(year, month);
    int day = last - DayOfWeek(year, month, last);
    SYSTEMTIME s = {(WORD)year, (WORD)month, 0, (WORD)day, 1, 0, 0, 0};
    FILETIME f;
    SystemTimeToFileTime(&s, &f);
    return Ticks(f);
}

// The start is included and the end is not: at the very tick of the March switch summer time
// already applies, and at the October tick it no longer does.
bool IsSummerUtc(LONGLONG utc)
{
    FILETIME f = FromTicks(utc);
    SYSTEMTIME s;
    FileTimeToSystemTime(&f, &s);
    return utc >= SwitchUtc(s.wYear, 3) && utc < SwitchUtc(s.wYear, 10);
}

BOOL ZoneUtcToLocal(const FILETIME* in, FILETIME* out)
{
    LONGLONG utc = Ticks(*in);
    *out = FromTicks(utc + (IsSummerUtc(utc) ? 2 : 1) * kHour);
    return TRUE;
}

// Tries the summer offset first and keeps it if the resulting UTC time really lies in summer.
// Local 03:00 on 31 March 2024 gives 01:00 UTC, which is summer, so it stands; local 01:59 gives
// 23:59 the day before, which is not, so one hour is subtracted instead, giving 00:59. In the
// repeated hour of October this picks the earlier, summer reading.
BOOL ZoneLocalToUtc(const FILETIME* in, FILETIME* out)
{
    LONGLONG local = Ticks(*in);
    LONGLONG guess = local - 2 * kHour;
    *out = FromTicks(IsSummerUtc(guess) ? guess : local - kHour);
    return TRUE;
}

// The destructor also runs when an ASSERT_ leaves the test early, so the made-up zone cannot leak
// into later tests such as the one for the system's conversion.
class ZoneScope
{
public:
    ZoneScope()
    {
        TimeZoneConverters zone = {ZoneLocalToUtc, ZoneUtcToLocal};
        SetTimeZoneConverters(&zone);
    }
    ~ZoneScope() { SetTimeZoneConverters(NULL); }
};
}

TEST(Dates, Normalising)
{
    // Overflow carries upwards and negative values borrow. Month 0 of 2005 is December 2004, and
    // month 25 of 2004 is January 2006. Day 731 of January 2000 uses up the 366 days of 2000 and
    // the 365 of 2001, ending on 31 December 2001. Day -365 lies 365 days before day 0, 31
    // December 1999, hence 31 December 1998.
    struct Case
    {
        DateInfoClass raw;
        const char* expected;
    } cases[] = {
        {Raw(2004, 2, 30, 0, 0, 0), "2004-03-01 00:00:00"},
        {Raw(2003, 2, 29, 0, 0, 0), "2003-03-01 00:00:00"},
        {Raw(2005, 0, 15, 0, 0, 0), "2004-12-15 00:00:00"},
        {Raw(2005, 3, 1, 0, 0, -1), "2005-02-28 23:59:59"},
        {Raw(2004, 12, 31, 23, 59, 60), "2005-01-01 00:00:00"},
        {Raw(2004, 1, 1, -25, 0, 0), "2003-12-30 23:00:00"},
        {Raw(2004, 25, 1, 0, 0, 0), "2006-01-01 00:00:00"},
        {Raw(2000, 1, 366 + 365, 0, 0, 0), "2001-12-31 00:00:00"},
        {Raw(2000, 1, 1 - 366, 0, 0, 0), "1998-12-31 00:00:00"},
        {Raw(2000, 1, 1000000, 0, 0, 0), "4737-11-27 00:00:00"},
    };
    for (const Case& c : cases) {
        DateInfoClass d = c.raw;
        NormalizeDateTime(&d);
        EXPECT_EQ(c.expected, Show(d));
    }
}

TEST(Dates, CalendarRules)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2004));
    EXPECT_FALSE(IsLeapYear(2003));
    EXPECT_EQ(1, DayOfWeek(2024, 1, 1));
    EXPECT_EQ(0, DayOfWeek(2023, 12, 31));
    EXPECT_EQ(4, DayOfWeek(2024, 2, 29));
    // Months outside 1 to 12 roll into the neighbouring year before the leap rule applies: month
    // 14 of 2023 is February 2024, and month 0 of 2024 is December 2023.
    EXPECT_EQ(29, GetDaysInMonth(2023, 14));
    EXPECT_EQ(31, GetDaysInMonth(2024, 0));
}

TEST(Dates, ComparisonAndUnsetRecords)
{
    DateInfoClass unset, other;
    DateInfoClass set(2020, 1, 1, 0, 0, 0);
    // Reduced to its sign, because the size of the negative result is not part of the contract
    // checked here. An unset date sorts before a set one, and two unset dates are equal.
    EXPECT_EQ(-1, CompareDates(unset, set) < 0 ? -1 : 1);
    EXPECT_TRUE(unset == other);
    EXPECT_TRUE(set > unset);
    EXPECT_TRUE(Raw(2020, 1, 32, 0, 0, 0) == DateInfoClass(2020, 2, 1, 0, 0, 0));
    // Assigning an unset record copies only its flag.
    DateInfoClass target(2021, 5, 6, 7, 8, 9);
    target = unset;
    EXPECT_FALSE(target.IsSet());
    EXPECT_EQ(2021, target.m_year);
}

TEST(Dates, SpansAndMoves)
{
    // Adding a month keeps the day number, so 31 January becomes 31 February 2003 and spills three
    // days into March.
    EXPECT_EQ("2003-03-03 00:00:00", Show(AddDateTimeSpan(DateInfoClass(2003, 1, 31, 0, 0, 0), 0, 1, 0, 0, 0, 0)));
    EXPECT_EQ("2004-03-01 01:00:00", Show(AddDateTimeSpan(DateInfoClass(2004, 2, 28, 23, 0, 0), 0, 0, 1, 2, 0, 0)));
    // The week is moved first and the weekday chosen inside it: Wednesday 28 December plus a week
    // is 4 January, whose Monday is the 2nd.
    EXPECT_EQ("2006-01-02 10:00:00", Show(MoveToWeekday(DateInfoClass(2005, 12, 28, 10, 0, 0), 1, 1)));
    // April has no 31st. A last argument of 0 settles for the 30th, while 1 gives an unset date;
    // day 32 means the last day and so works with 1 too.
    EXPECT_EQ("2024-04-30 09:00:00", Show(MoveToMonthDay(DateInfoClass(2024, 3, 1, 9, 0, 0), 1, 31, 0)));
    EXPECT_EQ("unset", Show(MoveToMonthDay(DateInfoClass(2024, 3, 1, 9, 0, 0), 1, 31, 1)));
    // The month is added first, so the 31st of March plus one month is already in May.
    EXPECT_EQ("2024-05-31 09:00:00", Show(MoveToMonthDay(DateInfoClass(2024, 3, 31, 9, 0, 0), 1, 31, 1)));
    EXPECT_EQ("2024-04-30 09:00:00", Show(MoveToMonthDay(DateInfoClass(2024, 3, 1, 9, 0, 0), 1, 32, 1)));
    // May 2024 ends on a Friday.
    EXPECT_EQ("2024-05-31 00:00:00", Show(MoveToMonthWeekday(DateInfoClass(2024, 5, 10, 0, 0, 0), 0, 6, 5, 1)));
    // Fifth Thursday: February 2024 has one (29th), February 2023 does not.
    EXPECT_EQ("2024-02-29 00:00:00", Show(MoveToMonthWeekday(DateInfoClass(2024, 2, 1, 0, 0, 0), 0, 5, 4, 1)));
    EXPECT_EQ("unset", Show(MoveToMonthWeekday(DateInfoClass(2023, 2, 1, 0, 0, 0), 0, 5, 4, 1)));
    // With 0 the missing fifth Thursday, which would be day 30, becomes the month's last day,
    // although 28 February 2023 is a Tuesday.
    EXPECT_EQ("2023-02-28 00:00:00", Show(MoveToMonthWeekday(DateInfoClass(2023, 2, 1, 0, 0, 0), 0, 5, 4, 0)));
}

TEST(Dates, ArrayOrderAndSearch)
{
    DateInfoArrayClass dates;
    dates.Add(DateInfoClass(2024, 5, 1, 0, 0, 0), TRUE);
    dates.Add(DateInfoClass(2024, 1, 1, 0, 0, 0), TRUE);
    DateInfoClass equal(2024, 5, 1, 0, 0, 0);
    equal.m_second = 0;
    // An equal date goes in behind the one already there, so it lands at index 2 after January and
    // the first May entry.
    EXPECT_EQ(2, dates.Add(equal, TRUE));
    EXPECT_EQ(0, dates.Find(DateInfoClass(2024, 1, 1, 0, 0, 0)));
    // FALSE asks for a strictly later date, TRUE also accepts an equal one, and -1 means there is
    // none.
    EXPECT_EQ(1, dates.FindNextAfter(DateInfoClass(2024, 1, 1, 0, 0, 0), FALSE));
    EXPECT_EQ(0, dates.FindNextAfter(DateInfoClass(2024, 1, 1, 0, 0, 0), TRUE));
    EXPECT_EQ(-1, dates.FindNextAfter(DateInfoClass(2025, 1, 1, 0, 0, 0), TRUE));
    DateInfoArrayClass copy;
    copy = dates;
    dates.RemoveAll();
    EXPECT_EQ(3, copy.GetSize());
    copy = copy;
    EXPECT_EQ("2024-01-01, 2024-05-01, 2024-05-01", ShowAll(copy));
}

TEST(Dates, Generators)
{
    DateInfoClass start(2024, 3, 27, 8, 30, 0); // a Wednesday
    Flags weekdays(0, 7, {1, 5});
    EXPECT_EQ("2024-04-01, 2024-04-05", ShowAll(GetWeekdayDates(start, 1, weekdays)));
    EXPECT_EQ("08:30:00", Show(GetWeekdayDates(start, 0, weekdays).GetAt(0)).substr(11));

    Flags months(1, 12, {2, 4, 12});
    // The year and day of the start date are kept, and months before the start month are not
    // skipped: February appears although the start is in March.
    EXPECT_EQ("2024-02-27, 2024-04-27, 2024-12-27", ShowAll(GetMonthDates(start, months)));
    DateInfoClass endOfMonth(2024, 1, 31, 0, 0, 0);
    EXPECT_EQ("2024-03-02, 2024-05-01", ShowAll(GetMonthDates(endOfMonth, Flags(1, 12, {2, 4}))));

    Flags days(1, 32, {30, 31, 32});
    DateInfoClass middle(2024, 1, 15, 0, 0, 0);
    // With 0 the days 30, 31 and 32 each come down to 29 February and are reported once. With 1
    // the days 30 and 31 are dropped and only 32, the last day, remains. In March, 31 and 32 meet
    // on the same date and again yield one entry.
    EXPECT_EQ("2024-02-29", ShowAll(GetMonthDayDates(middle, 1, days, 0)));
    EXPECT_EQ("2024-02-29", ShowAll(GetMonthDayDates(middle, 1, days, 1)));
    EXPECT_EQ("2024-04-30", ShowAll(GetMonthDayDates(middle, 3, days, 0)));
    EXPECT_EQ("2024-03-30, 2024-03-31", ShowAll(GetMonthDayDates(middle, 2, days, 1)));

    // Week 1 is the first occurrence and 6 the last. Results come out in date order, not grouped
    // by week or weekday.
    Flags weeks(1, 6, {1, 6});
    Flags sundayFriday(0, 7, {0, 5});
    EXPECT_EQ("2024-05-03, 2024-05-05, 2024-05-26, 2024-05-31",
              ShowAll(GetMonthWeekdayDates(DateInfoClass(2024, 5, 1, 0, 0, 0), 0, weeks, sundayFriday, 1)));
}

TEST(Dates, SystemTimeAndTimeStampsInAZoneWithDaylightSaving)
{
    ZoneScope zone;
    SYSTEMTIME summer = {2024, 7, 0, 1, 12, 0, 0, 0};
    SYSTEMTIME winter = {2024, 1, 0, 15, 12, 0, 0, 0};
    EXPECT_EQ(CString("20240701120000"), FormatTimeStamp(summer, FALSE));
    EXPECT_EQ(CString("20240701100000"), FormatTimeStamp(summer, TRUE));
    EXPECT_EQ(CString("20240115110000"), FormatTimeStamp(winter, TRUE));
    // The night of the change: 01:00 UTC on 31 March 2024 is 03:00 local.
    SYSTEMTIME change = {2024, 3, 0, 31, 1, 0, 0, 0};
    ASSERT_TRUE(UtcToLocalSystemTime(change));
    EXPECT_EQ(3, change.wHour);
    ASSERT_TRUE(LocalToUtcSystemTime(change));
    EXPECT_EQ(1, change.wHour);
    SYSTEMTIME before = {2024, 3, 0, 31, 0, 59, 0, 0};
    ASSERT_TRUE(UtcToLocalSystemTime(before));
    EXPECT_EQ(1, before.wHour);
    EXPECT_EQ(59, before.wMinute);
}

TEST(Dates, SystemTimeForms)
{
    SYSTEMTIME t = DateInfoToSystemTime(DateInfoClass(2006, 7, 8, 9, 10, 11));
    EXPECT_EQ(6, t.wDayOfWeek);
    EXPECT_EQ(CString("20060708091011"), FormatTimeStamp(t, FALSE));
    SYSTEMTIME zero = DateInfoToSystemTime(DateInfoClass());
    EXPECT_EQ(0, zero.wYear);
    EXPECT_EQ(MakeDateInfoFromSystemTime(t), DateInfoClass(2006, 7, 8, 9, 10, 11));
    EXPECT_EQ("1970-01-01 00:00:00", Show(GetMinimumDate()));
    EXPECT_EQ("2099-12-31 23:59:59", Show(GetMaximumDate()));
    CString longDate;
    // The wording of a long date depends on the user's locale, so only the year is looked for.
    FormatDateInfoAsLongDate(longDate, DateInfoClass(2006, 7, 8, 9, 10, 11), FALSE);
    EXPECT_NE(-1, longDate.Find("2006"));
}

// The system's own conversion (ctest runs this program with TZ=Europe/Berlin): the offset
// is the zone's standard or daylight one, and the two directions agree.
TEST(Dates, SystemZoneConversion)
{
    TIME_ZONE_INFORMATION zone;
    // Bias is UTC minus local time in minutes, so a zone one hour east has -60.
    if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID || zone.Bias != -60)
        GTEST_SKIP() << "not run in a zone one hour east of UTC";
    SYSTEMTIME utc = {2024, 1, 0, 15, 12, 0, 0, 0};
    SYSTEMTIME local = utc;
    ASSERT_TRUE(UtcToLocalSystemTime(local));
    EXPECT_TRUE(local.wHour == 13 || local.wHour == 14);
    ASSERT_TRUE(LocalToUtcSystemTime(local));
    EXPECT_EQ(12, local.wHour);
    EXPECT_EQ(15, local.wDay);
}
