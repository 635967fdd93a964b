#pragma once

#include <afx.h>

class IndexedFlagArrayClass;

// The calendar words of schedule descriptions, looked up in the string map by key (a key
// missing from the map shows as itself). Arguments outside the documented ranges give "".

CString MonthText(int month);            // 1-12; 13 = every month
CString DayOfMonthText(int day);         // 1-31; 32 = the last day; 33 = every day
CString WeekOfMonthText(int week);       // 1-5; 6 = the last week; 7 = every week
CString WeekdayText(int weekday);        // 0 Sunday to 6 Saturday; 7 = every day of the week

// A whole selection joined with the list separators; the whole-range word when every
// regular flag is set; "" when none is.
CString MonthListText(const IndexedFlagArrayClass* months);
CString DayListText(const IndexedFlagArrayClass* days);
CString WeekListText(const IndexedFlagArrayClass* weeks);
CString WeekdayListText(const IndexedFlagArrayClass* weekdays);
