/*
 * Converts times between local time and UTC and formats them as a digit stamp or in the user's
 * locale. Each conversion passes through LocalToUtcFileTime or UtcToLocalFileTime, which prefer an
 * installed converter from g_converters over the system function. The formatting functions work on
 * a copy of the time and convert it first when toUtc is set.
 */
#include "SystemTimeText.h"
#include "DateInfoClass.h"

namespace
{
// Shared by the whole process without a lock, so converters should be installed before other
// threads convert times.
TimeZoneConverters g_converters = {NULL, NULL};
}

// The structure is copied, so the caller's need not outlive the call. If one member is NULL, that
// direction alone uses the system function.
void SetTimeZoneConverters(const TimeZoneConverters* converters)
{
    if (converters != NULL)
        g_converters = *converters;
    else
        g_converters.localToUtc = g_converters.utcToLocal = NULL;
}

BOOL LocalToUtcFileTime(const FILETIME& local, FILETIME& utc)
{
    if (g_converters.localToUtc != NULL)
        return g_converters.localToUtc(&local, &utc);
    return ::LocalFileTimeToFileTime(&local, &utc);
}

BOOL UtcToLocalFileTime(const FILETIME& utc, FILETIME& local)
{
    if (g_converters.utcToLocal != NULL)
        return g_converters.utcToLocal(&utc, &local);
    return ::FileTimeToLocalFileTime(&utc, &local);
}

BOOL LocalToUtcSystemTime(SYSTEMTIME& time)
{
    FILETIME local, utc;
    SYSTEMTIME converted;
    if (!::SystemTimeToFileTime(&time, &local) || !LocalToUtcFileTime(local, utc) ||
        !::FileTimeToSystemTime(&utc, &converted))
        return FALSE;
    // Assigned after all three steps have succeeded, so a failure, such as month 13, leaves the
    // caller's time as it was.
    time = converted;
    return TRUE;
}

BOOL UtcToLocalSystemTime(SYSTEMTIME& time)
{
    FILETIME utc, local;
    SYSTEMTIME converted;
    if (!::SystemTimeToFileTime(&time, &utc) || !UtcToLocalFileTime(utc, local) ||
        !::FileTimeToSystemTime(&local, &converted))
        return FALSE;
    time = converted;
    return TRUE;
}

// Gives 14 digits that sort by time as plain text: 5 March 2024, 07:08:09 becomes
// "20240305070809". If the conversion to UTC fails, the time is formatted as given.
CString FormatTimeStamp(const SYSTEMTIME& time, BOOL toUtc)
{
    SYSTEMTIME copy = time;
    if (toUtc)
        LocalToUtcSystemTime(copy);
    CString text;
    text.Format("%04d%02d%02d%02d%02d%02d", copy.wYear, copy.wMonth, copy.wDay, copy.wHour, copy.wMinute,
                copy.wSecond);
    return text;
}

CString FormatLongDate(const SYSTEMTIME& time, BOOL toUtc)
{
    SYSTEMTIME copy = time;
    if (toUtc)
        LocalToUtcSystemTime(copy);
    // A call with size 0 returns the space needed, including the terminating zero; the second call
    // fills the buffer.
    int size = ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &copy, NULL, NULL, 0);
    if (size <= 0)
        return CString();
    CString text;
    char* buffer = text.GetBuffer(size);
    int written = ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &copy, NULL, buffer, size);
    // The returned count includes the terminating zero, which is no part of the CString length.
    text.ReleaseBuffer(written > 0 ? written - 1 : 0);
    return text;
}

CString FormatTimeText(const SYSTEMTIME& time, BOOL toUtc)
{
    SYSTEMTIME copy = time;
    if (toUtc)
        LocalToUtcSystemTime(copy);
    // The same two calls as in FormatLongDate, so a failure of either one gives an empty string.
    int size = ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &copy, NULL, NULL, 0);
    if (size <= 0)
        return CString();
    CString text;
    char* buffer = text.GetBuffer(size);
    int written = ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &copy, NULL, buffer, size);
    text.ReleaseBuffer(written > 0 ? written - 1 : 0);
    return text;
}

void FormatDateInfoAsLongDate(CString& out, const DateInfoClass& date, BOOL toUtc)
{
    out = FormatLongDate(DateInfoToSystemTime(date), toUtc);
}

void FormatDateInfoAsTime(CString& out, const DateInfoClass& date, BOOL toUtc)
{
    out = FormatTimeText(DateInfoToSystemTime(date), toUtc);
}
