/*
 * Checks how calendar selections become words, first one index at a time and then for whole flag
 * arrays. The joined cases copy an empty array for months, month days, weeks or weekdays, set some
 * flags and compare the text with keys and separators put together by hand. Two rules run through
 * them: the last separator stands before the final item and the plain one between earlier items,
 * and a complete set collapses into a single "every" word.
 */
#include <gtest/gtest.h>

#include "CalendarTexts.h"
#include "IndexedFlagArrayClass.h"

// No string map is loaded here, so every word shows as its key; that is what a key missing
// from the map looks like, and it shows exactly which words were joined.
namespace
{
// The array comes in by value, so the caller's const base stays empty and can serve several
// selections. An empty set gives back a plain copy.
IndexedFlagArrayClass Flags(IndexedFlagArrayClass flags, std::initializer_list<int> set)
{
    for (int index : set)
        flags.Set(index, TRUE);
    return flags;
}

const char kSep[] = "IDS_CALENDAR_LIST_SEPARATOR";
const char kLast[] = "IDS_CALENDAR_LIST_LAST_SEPARATOR";
}

TEST(CalendarTexts, SingleWords)
{
    EXPECT_STREQ("IDS_CALENDAR_MONTH_1_OF_YEAR", MonthText(1));
    EXPECT_STREQ("IDS_CALENDAR_EVERY_MONTH_OF_YEAR", MonthText(13));
    EXPECT_STREQ("IDS_CALENDAR_DAY_31_OF_MONTH", DayOfMonthText(31));
    EXPECT_STREQ("IDS_CALENDAR_LAST_DAY_OF_MONTH", DayOfMonthText(32));
    EXPECT_STREQ("IDS_CALENDAR_EVERY_DAY_OF_MONTH", DayOfMonthText(33));
    EXPECT_STREQ("IDS_CALENDAR_LAST_WEEK_OF_MONTH", WeekOfMonthText(6));
    EXPECT_STREQ("IDS_CALENDAR_EVERY_WEEK_OF_MONTH", WeekOfMonthText(7));
    EXPECT_STREQ("IDS_CALENDAR_DAY_0_OF_WEEK", WeekdayText(0));
    EXPECT_STREQ("IDS_CALENDAR_EVERY_DAY_OF_WEEK", WeekdayText(7));
    // These indexes lie just outside each range: months run 1 to 13, weekdays 0 to 7, month days 1
    // to 33 and weeks 1 to 7, the top value being the "every" word. Out of range must give empty
    // text, not a made-up key.
    const CString empty[] = {MonthText(0), MonthText(14), WeekdayText(8), WeekdayText(-1), DayOfMonthText(0),
                             DayOfMonthText(34), WeekOfMonthText(0), WeekOfMonthText(8)};
    for (const CString& text : empty)
        EXPECT_TRUE(text.IsEmpty());
}

TEST(CalendarTexts, JoinedSelections)
{
    const IndexedFlagArrayClass months = IndexedFlagArrayClass::ConstructMonths();
    const IndexedFlagArrayClass days = IndexedFlagArrayClass::ConstructMonthDays();
    const IndexedFlagArrayClass weeks = IndexedFlagArrayClass::ConstructMonthWeeks();
    const IndexedFlagArrayClass weekdays = IndexedFlagArrayClass::ConstructWeekdays();

    IndexedFlagArrayClass one = Flags(months, {4});
    EXPECT_STREQ("IDS_CALENDAR_MONTH_4_OF_YEAR", MonthListText(&one));

    IndexedFlagArrayClass three = Flags(months, {1, 2, 3});
    // The first operand must be a CString, because two string literals cannot be added with +.
    EXPECT_STREQ(CString("IDS_CALENDAR_MONTH_1_OF_YEAR") + kSep + "IDS_CALENDAR_MONTH_2_OF_YEAR" + kLast +
                     "IDS_CALENDAR_MONTH_3_OF_YEAR",
                 MonthListText(&three));

    IndexedFlagArrayClass two = Flags(weekdays, {1, 5});
    EXPECT_STREQ(CString("IDS_CALENDAR_DAY_1_OF_WEEK") + kLast + "IDS_CALENDAR_DAY_5_OF_WEEK", WeekdayListText(&two));

    IndexedFlagArrayClass all = Flags(months, {});
    all.SetAll();
    EXPECT_STREQ("IDS_CALENDAR_EVERY_MONTH_OF_YEAR", MonthListText(&all));

    IndexedFlagArrayClass allDays = days;
    for (int d = 1; d <= 31; ++d)
        allDays.Set(d, TRUE);
    // Days 1 to 31 already count as every day; flag 32, the last day, is a separate choice and is
    // appended after the collapsed word.
    EXPECT_STREQ("IDS_CALENDAR_EVERY_DAY_OF_MONTH", DayListText(&allDays));
    allDays.Set(32, TRUE);
    EXPECT_STREQ(CString("IDS_CALENDAR_EVERY_DAY_OF_MONTH") + kLast + "IDS_CALENDAR_LAST_DAY_OF_MONTH",
                 DayListText(&allDays));

    IndexedFlagArrayClass fifthAndLast = Flags(days, {5, 32});
    EXPECT_STREQ(CString("IDS_CALENDAR_DAY_5_OF_MONTH") + kLast + "IDS_CALENDAR_LAST_DAY_OF_MONTH",
                 DayListText(&fifthAndLast));

    IndexedFlagArrayClass everyWeek = Flags(weeks, {1, 2, 3, 4, 5, 6});
    EXPECT_STREQ(CString("IDS_CALENDAR_EVERY_WEEK_OF_MONTH") + kLast + "IDS_CALENDAR_LAST_WEEK_OF_MONTH",
                 WeekListText(&everyWeek));
    // Week 5 is not set, so nothing collapses and all five chosen weeks are listed.
    IndexedFlagArrayClass fourAndLast = Flags(weeks, {1, 2, 3, 4, 6});
    EXPECT_STREQ(CString("IDS_CALENDAR_WEEK_1_OF_MONTH") + kSep + "IDS_CALENDAR_WEEK_2_OF_MONTH" + kSep +
                     "IDS_CALENDAR_WEEK_3_OF_MONTH" + kSep + "IDS_CALENDAR_WEEK_4_OF_MONTH" + kLast +
                     "IDS_CALENDAR_LAST_WEEK_OF_MONTH",
                 WeekListText(&fourAndLast));

    IndexedFlagArrayClass none = weekdays;
    EXPECT_TRUE(WeekdayListText(&none).IsEmpty());
    EXPECT_TRUE(WeekdayListText(NULL).IsEmpty());
}
