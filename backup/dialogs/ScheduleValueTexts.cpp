/*
 * Wraps formatting helpers that fill an output string, so that callers get the text of one number,
 * date or time by value.
 */
#include "ScheduleValueTexts.h"

#include "StringFunctions.h"
#include "SystemTimeText.h"

CString DecimalText(int value)
{
    CString text;
    IntToCString(text, value);
    return text;
}

CString LongDateText(const DateInfoClass& date)
{
    CString text;
    FormatDateInfoAsLongDate(text, date, FALSE);
    return text;
}

CString TimeText(const DateInfoClass& date)
{
    CString text;
    FormatDateInfoAsTime(text, date, FALSE);
    return text;
}
