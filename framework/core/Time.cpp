// CTime: conversions between seconds, local time fields, system and file times.
#include "afx.h"

namespace {

const LONGLONG kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in 100 ns units

// _mktime64 carries fields that are out of range: month 13 of 2023 becomes tm_mon 12, which is
// January 2024. A negative nDST lets the runtime decide on daylight saving time. Failure gives 0,
// the same value as the start of 1970 UTC.
__time64_t FromLocalFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm atm = {};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    atm.tm_isdst = nDST;
    __time64_t t = _mktime64(&atm);
    return t == -1 ? 0 : t;
}

}  // namespace

CTime PASCAL CTime::GetCurrentTime()
{
    return CTime(_time64(NULL));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(FromLocalFields((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0xF, wDosDate & 0x1F, wDosTime >> 11,
                             (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST))
{
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(FromLocalFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST))
{
}

// The DST argument is ignored because a FILETIME is in UTC.
CTime::CTime(const FILETIME& ft, int)
{
    ULONGLONG ull = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // Signed arithmetic keeps dates before 1970 negative. 116444736010000000 leaves 10000000
    // units, hence 1 second; fractions are dropped.
    m_time = (__time64_t)(((LONGLONG)ull - kFileTimeUnixEpoch) / 10000000LL);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    return _gmtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    return _localtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm ttm;
    // On failure st is left untouched.
    if (GetLocalTm(&ttm) == NULL)
        return FALSE;
    st.wYear = (WORD)(1900 + ttm.tm_year);
    st.wMonth = (WORD)(1 + ttm.tm_mon);
    // Both structures count from Sunday as 0, so nothing is added here, whereas GetDayOfWeek
    // returns 1 for Sunday.
    st.wDayOfWeek = (WORD)ttm.tm_wday;
    st.wDay = (WORD)ttm.tm_mday;
    st.wHour = (WORD)ttm.tm_hour;
    st.wMinute = (WORD)ttm.tm_min;
    st.wSecond = (WORD)ttm.tm_sec;
    st.wMilliseconds = 0;
    return TRUE;
}

// Each getter converts m_time anew and returns 0 on failure, which for hours, minutes and seconds
// is also a valid value.
#define CTIME_FIELD(name, expr) \
    int CTime::name() const { struct tm ttm; return GetLocalTm(&ttm) != NULL ? (expr) : 0; }
CTIME_FIELD(GetYear, ttm.tm_year + 1900)
CTIME_FIELD(GetMonth, ttm.tm_mon + 1)
CTIME_FIELD(GetDay, ttm.tm_mday)
CTIME_FIELD(GetHour, ttm.tm_hour)
CTIME_FIELD(GetMinute, ttm.tm_min)
CTIME_FIELD(GetSecond, ttm.tm_sec)
CTIME_FIELD(GetDayOfWeek, ttm.tm_wday + 1)
#undef CTIME_FIELD

CString CTime::Format(LPCTSTR pFormat) const
{
    char szBuffer[256];
    struct tm ttm;
    // strftime returns 0 when the text does not fit in 256 bytes with its terminator, leaving the
    // buffer undefined; the result is then an empty string.
    if (pFormat == NULL || GetLocalTm(&ttm) == NULL || strftime(szBuffer, sizeof(szBuffer), pFormat, &ttm) == 0)
        szBuffer[0] = '\0';
    return CString(szBuffer);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    char szBuffer[256];
    struct tm ttm;
    // Same rules as Format, but with the fields in UTC.
    if (pFormat == NULL || GetGmtTm(&ttm) == NULL || strftime(szBuffer, sizeof(szBuffer), pFormat, &ttm) == 0)
        szBuffer[0] = '\0';
    return CString(szBuffer);
}
