/*
 * Checks the filter criteria that are switched on and reports the first broken rule as a message
 * key plus the id of the control to return to. Check goes through name, creation date,
 * modification date, extensions and size, and ignores the fields of a criterion that is off. Both
 * date criteria share CheckRange, which takes its messages and control ids from a DateKeys table.
 */
#include "BackupFilterInput.h"

#include "StringFunctions.h"
#include "TextEncoding.h"
#include "resource.h"

namespace
{
// Days compared as yyyymmdd numbers: only the day of each date matters to the rules.
long DayNumber(const SYSTEMTIME& time)
{
    // The weights make number order equal calendar order: 31 January 2001 gives 20010131, below
    // 20010201 for the next day. The difference of two such numbers is not a count of days.
    return time.wYear * 10000L + time.wMonth * 100L + time.wDay;
}

// What sets one date criterion apart from the other. Both tables below fill it by position, so
// their values must follow the member order.
struct DateKeys
{
    const char* unchecked;
    const char* fromAfterTo;
    const char* fromAfterToday;
    const char* toAfterToday;
    int fromCheckId;
    int fromPickerId;
    int toPickerId;
};

const DateKeys kCreationKeys = {
    "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_TO_UNCHECKED",
    "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_DATE_IS_NEWER_THAN_TO_DATE",
    "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_IS_NEWER_THAN_TODAY",
    "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_TO_IS_NEWER_THAN_TODAY",
    IDC_BW2_CREATION_FROM_CHECK, IDC_BW2_CREATION_FROM_DATE, IDC_BW2_CREATION_TO_DATE};

const DateKeys kModificationKeys = {
    "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_TO_UNCHECKED",
    "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_DATE_IS_NEWER_THAN_TO_DATE",
    "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_IS_NEWER_THAN_TODAY",
    "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_TO_IS_NEWER_THAN_TODAY",
    IDC_BW2_MODIFIED_FROM_CHECK, IDC_BW2_MODIFIED_FROM_DATE, IDC_BW2_MODIFIED_TO_DATE};

// Dates in the wrong order are reported before either is held against today. With today 20010110,
// a range from 20010120 to 20010115 gets fromAfterTo although both days also lie ahead. Equal days
// pass, so a one-day range of today is valid.
CBackupFilterInput::Problem CheckRange(const CBackupFilterInput::DateRange& range, const DateKeys& keys,
                                       long today)
{
    const CBackupFilterInput::Problem ok = {NULL, 0};
    if (!range.on)
        return ok;
    if (!range.fromOn && !range.toOn)
        return {keys.unchecked, keys.fromCheckId};
    if (range.fromOn && range.toOn && DayNumber(range.from) > DayNumber(range.to))
        return {keys.fromAfterTo, keys.fromPickerId};
    if (range.fromOn && DayNumber(range.from) > today)
        return {keys.fromAfterToday, keys.fromPickerId};
    if (range.toOn && DayNumber(range.to) > today)
        return {keys.toAfterToday, keys.toPickerId};
    return ok;
}

// Empty text counts as digits, so Check tests for it beforehand. Signs, spaces and decimal points
// fail: 1.5 stops at the period.
BOOL IsDigitsOnly(const CString& text)
{
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    if (wide.m_buffer == NULL)
        return text.IsEmpty();
    // Halving m_size turns bytes into 16-bit units; a zero unit ends the scan earlier.
    for (unsigned int i = 0; i < wide.m_size / 2 && wide.m_buffer[i] != 0; ++i) {
        if (wide.m_buffer[i] < L'0' || wide.m_buffer[i] > L'9')
            return FALSE;
    }
    return TRUE;
}
}

// The empty parentheses zero both date ranges, so a new object has its criteria off and passes
// Check.
CBackupFilterInput::CBackupFilterInput()
    : nameOn(FALSE), creation(), modification(), extensionOn(FALSE), groupCount(0), checkedGroupCount(0),
      sizeOn(FALSE)
{
}

CBackupFilterInput::Problem CBackupFilterInput::Check(const SYSTEMTIME& today) const
{
    const Problem ok = {NULL, 0};
    if (nameOn) {
        if (name.IsEmpty())
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_NAME_NOT_SPECIFIED", IDC_BW2_NAME_EDIT};
        if (name.GetLength() > kMaxNameLength)
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_NAME_TOO_LONG", IDC_BW2_NAME_EDIT};
        if (!IsValidFileName(name, TRUE))
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_NAME_INVALID_NAME", IDC_BW2_NAME_EDIT};
    }
    const long day = DayNumber(today);
    Problem problem = CheckRange(creation, kCreationKeys, day);
    if (problem.key != NULL)
        return problem;
    problem = CheckRange(modification, kModificationKeys, day);
    if (problem.key != NULL)
        return problem;
    if (extensionOn) {
        if (groupCount == 0)
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_EXTENSION_NO_ENTRY", IDC_BW2_EXTENSION_LIST};
        if (checkedGroupCount == 0)
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_EXTENSION_NOT_CHECKED", IDC_BW2_EXTENSION_LIST};
    }
    if (sizeOn) {
        if (size.IsEmpty())
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_SPECIFIED", IDC_BW2_SIZE_EDIT};
        if (!IsDigitsOnly(size))
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_A_NUMBER", IDC_BW2_SIZE_EDIT};
        // After the digit test the length is a count of digits, leading zeros included. The
        // largest value of 18 digits, 999999999999999999, still fits a signed 64-bit integer; some
        // of 19 digits would not.
        if (size.GetLength() > kMaxSizeDigits)
            return {"IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_TOO_BIG", IDC_BW2_SIZE_EDIT};
    }
    return ok;
}
