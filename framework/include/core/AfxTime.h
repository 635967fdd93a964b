// CTime (seconds since 1970, UTC based, shown in local time) and CTimeSpan.
#pragma once

#include "core/AfxDefs.h"
#include <time.h>

// Represents points in time and the distances between them as 64-bit second counts. Subtracting
// two CTime values gives a CTimeSpan, and adding or subtracting a span moves a time. Calendar
// fields exist only at the edges, where constructors and getters convert; comparison and
// arithmetic work on the raw count.
class CString;

class CTimeSpan
{
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(__time64_t time) : m_timeSpan(time) {}
    // The cast on the innermost product makes the whole sum 64-bit; in 32 bits, 24,856 days would
    // already overflow. For 1 day, 2 hours, 3 minutes and 4 seconds the result is 93784.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + (__time64_t)24 * lDays))) {}

    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    // Hours left after whole days: 93784 seconds is 26 total hours less 24, giving 2. Division
    // truncates towards zero, so for a negative span no part is positive: -93784 gives -1 day and
    // -2 hours.
    LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }

    CTimeSpan operator-(CTimeSpan ts) const { return CTimeSpan(m_timeSpan - ts.m_timeSpan); }
    CTimeSpan operator+(CTimeSpan ts) const { return CTimeSpan(m_timeSpan + ts.m_timeSpan); }
    const CTimeSpan& operator+=(CTimeSpan ts) { m_timeSpan += ts.m_timeSpan; return *this; }
    const CTimeSpan& operator-=(CTimeSpan ts) { m_timeSpan -= ts.m_timeSpan; return *this; }
    bool operator==(CTimeSpan ts) const { return m_timeSpan == ts.m_timeSpan; }
    bool operator!=(CTimeSpan ts) const { return m_timeSpan != ts.m_timeSpan; }
    bool operator<(CTimeSpan ts) const { return m_timeSpan < ts.m_timeSpan; }
    bool operator>(CTimeSpan ts) const { return m_timeSpan > ts.m_timeSpan; }
    bool operator<=(CTimeSpan ts) const { return m_timeSpan <= ts.m_timeSpan; }
    bool operator>=(CTimeSpan ts) const { return m_timeSpan >= ts.m_timeSpan; }

private:
    __time64_t m_timeSpan;
};

class CTime
{
public:
    static CTime PASCAL GetCurrentTime();

    // Zero is also the valid time 1 January 1970 00:00 UTC, so an unset time cannot be told from
    // that one.
    CTime() : m_time(0) {}
    CTime(__time64_t time) : m_time(time) {}
    // Local time fields; nDST < 0 lets the run-time library decide daylight saving.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // DOS times have a two-second resolution and start in 1980.
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);   // local time
    CTime(const FILETIME& ft, int nDST = -1);     // UTC file time

    // The caller supplies the tm structure to be filled.
    struct tm* GetGmtTm(struct tm* ptm) const;
    struct tm* GetLocalTm(struct tm* ptm) const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;   // local time

    __time64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday

    CString Format(LPCTSTR pFormat) const;      // strftime formats, local time
    CString FormatGmt(LPCTSTR pFormat) const;

    // A bare integer converts to both CTime and CTimeSpan, so time - 60 is ambiguous; write
    // CTimeSpan(60).
    CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
    CTime operator-(CTimeSpan ts) const { return CTime(m_time - ts.GetTimeSpan()); }
    // Adds elapsed seconds, not calendar days: one day is always 86400 seconds, so the local hour
    // shifts when daylight saving changes in between.
    CTime operator+(CTimeSpan ts) const { return CTime(m_time + ts.GetTimeSpan()); }
    const CTime& operator+=(CTimeSpan ts) { m_time += ts.GetTimeSpan(); return *this; }
    const CTime& operator-=(CTimeSpan ts) { m_time -= ts.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    __time64_t m_time;
};
