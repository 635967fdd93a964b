#pragma once

#include <afx.h>
#include <afxcoll.h>
#include "DateInfoClass.h"

// The rules of the schedule wizard's pages as plain functions over their values; the pages
// show the message of the key they return and move the focus. No window is touched here.

// TRUE when minimum <= date <= maximum (both ends included); swapped ends are put in order.
BOOL IsDateInRange(const DateInfoClass& date, const DateInfoClass& minimum, const DateInfoClass& maximum);

enum ScheduleTimingProblem
{
    kTimingOk = 0,
    kTimingStartOutOfRange,   // focus the start date picker
    kTimingStartAfterEnd,     // focus the end date picker
    kTimingEndOutOfRange,     // focus the end date picker
};

// The start and end checks shared by the timing pages, in their order. 'end' is only looked
// at when hasEnd is TRUE; it is already the end day at 23:59:59.
ScheduleTimingProblem CheckTimingStartEnd(const DateInfoClass& start, BOOL hasEnd, const DateInfoClass& end);

// The message key of a timing problem with its placeholders (the accepted range in the
// user's formats); NULL for kTimingOk.
const char* GetTimingProblemMessage(ScheduleTimingProblem problem, CMapStringToString& placeholders);

enum
{
    kMinimumInterval = 1,
    kMaximumInterval = 999,
};

// The interval check of the daily and weekly pages: NULL when the text is 1 to 999 in
// digits only; otherwise "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_INTERVAL" with its
// placeholders, and the value the edit is to show afterwards.
const char* CheckIntervalText(const CString& text, CMapStringToString& placeholders, int& corrected);

// The value of a spin step on an interval text: its leading digits plus the step, within 1..999.
int StepIntervalText(const CString& text, int delta);

// The first of base, "base 1", "base 2" ... that no other schedule bears, ignoring case.
CString ProposeScheduleName(const CString& base, const CStringArray& otherNames);

// The name check of page 157: NULL or the key of the problem. The text is not trimmed.
const char* CheckScheduleName(const CString& name, const CStringArray& otherNames);

// The items of a drop-down list text: its lines up to the first empty one.
void SplitListItems(const CString& text, CStringArray& items);

// The time picker's view of a schedule date and back: a system time with the day of the week,
// all zero for an unset date; and the set date of a picked date with a picked time of day.
SYSTEMTIME ScheduleDateToPickerTime(const DateInfoClass& date);
DateInfoClass CombinePickedDateAndTime(const SYSTEMTIME& date, const SYSTEMTIME& time);
// The picked date at 23:59:59.
DateInfoClass PickedEndDate(const SYSTEMTIME& date);
