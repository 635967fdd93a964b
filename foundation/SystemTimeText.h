#pragma once

#include <afx.h>

class DateInfoClass;

// Local time and UTC through the file-time functions. The conversion used can be
// replaced (tests install a zone with daylight saving); NULL restores the system's.
typedef BOOL (*LocalTimeConverter)(const FILETIME* in, FILETIME* out);
struct TimeZoneConverters
{
    LocalTimeConverter localToUtc;
    LocalTimeConverter utcToLocal;
};
void SetTimeZoneConverters(const TimeZoneConverters* converters);

BOOL LocalToUtcSystemTime(SYSTEMTIME& time);
BOOL UtcToLocalSystemTime(SYSTEMTIME& time);
BOOL LocalToUtcFileTime(const FILETIME& local, FILETIME& utc);
BOOL UtcToLocalFileTime(const FILETIME& utc, FILETIME& local);

CString FormatTimeStamp(const SYSTEMTIME& time, BOOL toUtc);
CString FormatLongDate(const SYSTEMTIME& time, BOOL toUtc);
CString FormatTimeText(const SYSTEMTIME& time, BOOL toUtc);
void FormatDateInfoAsLongDate(CString& out, const DateInfoClass& date, BOOL toUtc);
void FormatDateInfoAsTime(CString& out, const DateInfoClass& date, BOOL toUtc);
