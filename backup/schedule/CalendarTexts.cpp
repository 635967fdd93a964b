/*
 * Turns calendar numbers and flag selections into words for schedule descriptions. The
 * single-value functions pick a string key from a table by position and load its text. The list
 * functions pass their flag range and the matching single-value function to JoinFlags, which does
 * the joining, so single words and lists use the same tables.
 */
#include "CalendarTexts.h"

#include "IndexedFlagArrayClass.h"
#include "UIString.h"

namespace
{
// Position decides the meaning: entry 0 is month 1, and the whole-range word comes last as month
// 13. Inserting a key shifts the entries after it.
const char* const kMonthKeys[] = {
    "IDS_CALENDAR_MONTH_1_OF_YEAR", "IDS_CALENDAR_MONTH_2_OF_YEAR", "IDS_CALENDAR_MONTH_3_OF_YEAR",
    "IDS_CALENDAR_MONTH_4_OF_YEAR", "IDS_CALENDAR_MONTH_5_OF_YEAR", "IDS_CALENDAR_MONTH_6_OF_YEAR",
    "IDS_CALENDAR_MONTH_7_OF_YEAR", "IDS_CALENDAR_MONTH_8_OF_YEAR", "IDS_CALENDAR_MONTH_9_OF_YEAR",
    "IDS_CALENDAR_MONTH_10_OF_YEAR", "IDS_CALENDAR_MONTH_11_OF_YEAR", "IDS_CALENDAR_MONTH_12_OF_YEAR",
    "IDS_CALENDAR_EVERY_MONTH_OF_YEAR",
};

// The 31 days are followed by the last day (32) and every day (33).
const char* const kDayKeys[] = {
    "IDS_CALENDAR_DAY_1_OF_MONTH", "IDS_CALENDAR_DAY_2_OF_MONTH", "IDS_CALENDAR_DAY_3_OF_MONTH",
    "IDS_CALENDAR_DAY_4_OF_MONTH", "IDS_CALENDAR_DAY_5_OF_MONTH", "IDS_CALENDAR_DAY_6_OF_MONTH",
    "IDS_CALENDAR_DAY_7_OF_MONTH", "IDS_CALENDAR_DAY_8_OF_MONTH", "IDS_CALENDAR_DAY_9_OF_MONTH",
    "IDS_CALENDAR_DAY_10_OF_MONTH", "IDS_CALENDAR_DAY_11_OF_MONTH", "IDS_CALENDAR_DAY_12_OF_MONTH",
    "IDS_CALENDAR_DAY_13_OF_MONTH", "IDS_CALENDAR_DAY_14_OF_MONTH", "IDS_CALENDAR_DAY_15_OF_MONTH",
    "IDS_CALENDAR_DAY_16_OF_MONTH", "IDS_CALENDAR_DAY_17_OF_MONTH", "IDS_CALENDAR_DAY_18_OF_MONTH",
    "IDS_CALENDAR_DAY_19_OF_MONTH", "IDS_CALENDAR_DAY_20_OF_MONTH", "IDS_CALENDAR_DAY_21_OF_MONTH",
    "IDS_CALENDAR_DAY_22_OF_MONTH", "IDS_CALENDAR_DAY_23_OF_MONTH", "IDS_CALENDAR_DAY_24_OF_MONTH",
    "IDS_CALENDAR_DAY_25_OF_MONTH", "IDS_CALENDAR_DAY_26_OF_MONTH", "IDS_CALENDAR_DAY_27_OF_MONTH",
    "IDS_CALENDAR_DAY_28_OF_MONTH", "IDS_CALENDAR_DAY_29_OF_MONTH", "IDS_CALENDAR_DAY_30_OF_MONTH",
    "IDS_CALENDAR_DAY_31_OF_MONTH", "IDS_CALENDAR_LAST_DAY_OF_MONTH", "IDS_CALENDAR_EVERY_DAY_OF_MONTH",
};

const char* const kWeekKeys[] = {
    "IDS_CALENDAR_WEEK_1_OF_MONTH", "IDS_CALENDAR_WEEK_2_OF_MONTH", "IDS_CALENDAR_WEEK_3_OF_MONTH",
    "IDS_CALENDAR_WEEK_4_OF_MONTH", "IDS_CALENDAR_WEEK_5_OF_MONTH", "IDS_CALENDAR_LAST_WEEK_OF_MONTH",
    "IDS_CALENDAR_EVERY_WEEK_OF_MONTH",
};

const char* const kWeekdayKeys[] = {
    "IDS_CALENDAR_DAY_0_OF_WEEK", "IDS_CALENDAR_DAY_1_OF_WEEK", "IDS_CALENDAR_DAY_2_OF_WEEK",
    "IDS_CALENDAR_DAY_3_OF_WEEK", "IDS_CALENDAR_DAY_4_OF_WEEK", "IDS_CALENDAR_DAY_5_OF_WEEK",
    "IDS_CALENDAR_DAY_6_OF_WEEK", "IDS_CALENDAR_EVERY_DAY_OF_WEEK",
};

const char kListSeparatorKey[] = "IDS_CALENDAR_LIST_SEPARATOR";
const char kListLastSeparatorKey[] = "IDS_CALENDAR_LIST_LAST_SEPARATOR";

// The table length N is deduced from the array, so the range check follows the table. For days,
// first is 1 and N is 33: value 32 reads entry 31, while 0 and 34 give an empty text.
template <size_t N>
CString KeyText(const char* const (&keys)[N], int first, int value)
{
    if (value < first || value >= first + (int)N)
        return CString();
    return LoadMapString(keys[value - first]);
}

typedef CString (*WordFunction)(int);

// Joins the set flags of [first, last]; 'regularLast' ends the range whose full selection is
// the whole-range word 'everyIndex'; 'extra' (or -1) is the item appended after that word.
CString JoinFlags(const IndexedFlagArrayClass* flags, int first, int last, int regularLast, int everyIndex,
                  int extra, WordFunction word)
{
    if (flags == NULL)
        return CString();
    // Only the regular flags decide on the whole-range word, so the last day or last week is not
    // needed for it.
    BOOL allRegular = TRUE;
    for (int index = first; index <= regularLast; ++index)
    {
        if (!flags->IsSet(index))
            allRegular = FALSE;
    }
    if (allRegular)
    {
        CString text = word(everyIndex);
        // With days 1 to 32 all set, the result is the word for 33, the last separator and the
        // word for 32.
        if (extra >= 0 && flags->IsSet(extra))
            text += LoadMapString(kListLastSeparatorKey) + word(extra);
        return text;
    }
    // The last set item must be known before joining, since a different separator goes in front of
    // it. Days 1, 15 and 32 give: day 1, list separator, day 15, last separator, last day.
    int lastItem = -1;
    for (int index = first; index <= last; ++index)
    {
        if (flags->IsSet(index))
            lastItem = index;
    }
    CString text;
    for (int index = first; index <= last; ++index)
    {
        if (!flags->IsSet(index))
            continue;
        if (!text.IsEmpty())
            text += LoadMapString(index == lastItem ? kListLastSeparatorKey : kListSeparatorKey);
        text += word(index);
    }
    return text;
}
}

CString MonthText(int month)
{
    return KeyText(kMonthKeys, 1, month);
}

CString DayOfMonthText(int day)
{
    return KeyText(kDayKeys, 1, day);
}

CString WeekOfMonthText(int week)
{
    return KeyText(kWeekKeys, 1, week);
}

CString WeekdayText(int weekday)
{
    return KeyText(kWeekdayKeys, 0, weekday);
}

CString MonthListText(const IndexedFlagArrayClass* months)
{
    // Months have no extra item, hence -1, and 13 is the whole-range word.
    return JoinFlags(months, 1, 12, 12, 13, -1, MonthText);
}

CString DayListText(const IndexedFlagArrayClass* days)
{
    return JoinFlags(days, 1, 32, 31, 33, 32, DayOfMonthText);
}

CString WeekListText(const IndexedFlagArrayClass* weeks)
{
    // Flag 6, the last week, lies outside the regular range 1 to 5 but is still listed in a
    // partial selection.
    return JoinFlags(weeks, 1, 6, 5, 7, 6, WeekOfMonthText);
}

CString WeekdayListText(const IndexedFlagArrayClass* weekdays)
{
    return JoinFlags(weekdays, 0, 6, 6, 7, -1, WeekdayText);
}
