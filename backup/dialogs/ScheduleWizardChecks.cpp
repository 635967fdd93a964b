/*
 * Checks and converts what the user enters in the schedule wizard. The checks return a problem
 * code or a message key, with kTimingOk or NULL for good input. Timing takes two steps: the code
 * from CheckTimingStartEnd goes to GetTimingProblemMessage, which picks the key and fills the
 * placeholders. Checking and stepping an interval share one digit reader and one clamp, so both
 * end within the same limits.
 */
#include "ScheduleWizardChecks.h"

#include "ScheduleValueTexts.h"
#include "StringFunctions.h"
#include "SystemTimeText.h"
#include "TextEncoding.h"

namespace
{
// The leading decimal digits of a text (0 when there are none).
int LeadingNumber(const CString& text)
{
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Stopping above 1000000 keeps a long run of digits from overflowing the int; the value is
        // still far above kMaximumInterval, so clamping gives 999.
        if (value > 1000000)
            break;
    }
    return value;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}
}

BOOL IsDateInRange(const DateInfoClass& date, const DateInfoClass& minimum, const DateInfoClass& maximum)
{
    // The swapped call has its limits in order, so this recurses once at most.
    if (minimum > maximum)
        return IsDateInRange(date, maximum, minimum);
    return minimum <= date && date <= maximum;
}

ScheduleTimingProblem CheckTimingStartEnd(const DateInfoClass& start, BOOL hasEnd, const DateInfoClass& end)
{
    if (!IsDateInRange(start, GetMinimumDate(), GetMaximumDate()))
        return kTimingStartOutOfRange;
    if (hasEnd)
    {
        // A start equal to the end passes. The start is already known to be in range, so the range
        // check below can only fail for an end past the maximum.
        if (start > end)
            return kTimingStartAfterEnd;
        if (!IsDateInRange(end, GetMinimumDate(), GetMaximumDate()))
            return kTimingEndOutOfRange;
    }
    return kTimingOk;
}

const char* GetTimingProblemMessage(ScheduleTimingProblem problem, CMapStringToString& placeholders)
{
    placeholders.RemoveAll();
    switch (problem)
    {
    case kTimingStartOutOfRange:
        placeholders.SetAt("--START DATE--", LongDateText(GetMinimumDate()));
        placeholders.SetAt("--START TIME--", TimeText(GetMinimumDate()));
        placeholders.SetAt("--END DATE--", LongDateText(GetMaximumDate()));
        placeholders.SetAt("--END TIME--", TimeText(GetMaximumDate()));
        return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_DATE";
    case kTimingStartAfterEnd:
        return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_END_DATE";
    case kTimingEndOutOfRange:
        placeholders.SetAt("--START DATE--", LongDateText(GetMinimumDate()));
        placeholders.SetAt("--END DATE--", LongDateText(GetMaximumDate()));
        return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_END_DATE";
    default:
        return NULL;
    }
}

const char* CheckIntervalText(const CString& text, CMapStringToString& placeholders, int& corrected)
{
    placeholders.RemoveAll();
    corrected = 0;
    // An empty text has no unit to reject, so it counts as digits, reads as 0 and is corrected to
    // 1.
    BOOL digitsOnly = TRUE;
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    for (const unsigned short* unit = wide.m_buffer; unit != NULL && *unit != 0; ++unit)
    {
        if (*unit < L'0' || *unit > L'9')
        {
            digitsOnly = FALSE;
            break;
        }
    }
    int value = 0;
    if (digitsOnly)
    {
        value = LeadingNumber(text);
        if (value >= kMinimumInterval && value <= kMaximumInterval)
        {
            corrected = value;
            return NULL;
        }
        // Digits out of range go to the nearer limit: "0" becomes 1 and "1500" becomes 999.
        corrected = Clamp(value, kMinimumInterval, kMaximumInterval);
    }
    else
    {
        // Mixed text such as "12a" falls back to 1 here, while StepIntervalText still reads it as
        // 12.
        corrected = kMinimumInterval;
    }
    placeholders.SetAt("--MIN--", DecimalText(kMinimumInterval));
    placeholders.SetAt("--MAX--", DecimalText(kMaximumInterval));
    return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_INTERVAL";
}

int StepIntervalText(const CString& text, int delta)
{
    // "999" with a step of 1 stays 999; an empty text with a step of -1 gives -1, which is clamped
    // to 1.
    return Clamp(LeadingNumber(text) + delta, kMinimumInterval, kMaximumInterval);
}

namespace
{
BOOL NameTaken(const CString& name, const CStringArray& otherNames)
{
    for (INT_PTR i = 0; i < otherNames.GetSize(); ++i)
    {
        if (otherNames[i].CompareNoCase(name) == 0)
            return TRUE;
    }
    return FALSE;
}
}

CString ProposeScheduleName(const CString& base, const CStringArray& otherNames)
{
    CString name = base;
    // The number is appended to base, not to the last try: with "Job" and "job 1" taken, the
    // result is "Job 2".
    for (int n = 1; NameTaken(name, otherNames); ++n)
        name.Format("%s %d", (LPCTSTR)base, n);
    return name;
}

const char* CheckScheduleName(const CString& name, const CStringArray& otherNames)
{
    if (name.IsEmpty())
        return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_SCHEDULE_NAME_NOT_SPECIFIED";
    if (NameTaken(name, otherNames))
        return "IDS_MESSAGEBOX_SCHEDULE_WIZARD_SCHEDULE_NAME_DUPLICATES";
    return NULL;
}

void SplitListItems(const CString& text, CStringArray& items)
{
    items.RemoveAll();
    int start = 0;
    for (;;)
    {
        const int end = text.Find('\n', start);
        const CString piece = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
        // This also ends the list after a trailing line break, where the last piece is empty.
        if (piece.IsEmpty())
            return;
        items.Add(piece);
        if (end < 0)
            return;
        start = end + 1;
    }
}

SYSTEMTIME ScheduleDateToPickerTime(const DateInfoClass& date)
{
    return DateInfoToSystemTime(date);
}

DateInfoClass CombinePickedDateAndTime(const SYSTEMTIME& date, const SYSTEMTIME& time)
{
    return DateInfoClass(date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond);
}

DateInfoClass PickedEndDate(const SYSTEMTIME& date)
{
    // The end day counts in full: a start at 18:00 on that same day is not after the end.
    return CombineDateAndTime(DateInfoClass(date.wYear, date.wMonth, date.wDay, 0, 0, 0), 23, 59, 59);
}
