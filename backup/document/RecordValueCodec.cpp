/*
 * Converts texts and dates between the form held in memory and the form stored in records.
 */
#include "RecordValueCodec.h"

#include "DateInfoClass.h"
#include "SystemTimeText.h"
#include "TextEncoding.h"

#include <string.h>

// The result is never empty: NULL, an empty text and a failed conversion all give one zero byte,
// and "ab" gives three bytes.
void RecordValueCodec::Encode(const char* text, std::vector<char>& utf8)
{
    TemporaryMemoryClass<char*> converted = AnsiToUtf8(text != NULL ? text : "");
    if (converted.m_buffer == NULL || converted.m_size == 0)
    {
        utf8.assign(1, '\0');
        return;
    }
    // The converted size counts the terminator; keep the text up to its first zero.
    size_t length = strnlen(converted.m_buffer, converted.m_size);
    utf8.assign(converted.m_buffer, converted.m_buffer + length);
    utf8.push_back('\0');
}

CString RecordValueCodec::Decode(const char* utf8, UINT length)
{
    if (length == 0)
        return CString();
    // The copy supplies the terminator that the caller's bytes may lack.
    CString terminated(utf8, (int)length);
    TemporaryMemoryClass<char*> converted = Utf8ToAnsi(terminated);
    if (converted.m_buffer == NULL || converted.m_size == 0)
        return CString();
    return CString(converted.m_buffer, (int)strnlen(converted.m_buffer, converted.m_size));
}

BOOL RecordValueCodec::DateToUtc(const DateInfoClass& date, SYSTEMTIME& utc)
{
    if (!date.IsSet())
        return FALSE;
    utc = DateInfoToSystemTime(date);
    // When the zone cannot convert the value, the local fields are stored.
    SYSTEMTIME converted = utc;
    // Works on a copy, so that a failed conversion cannot leave utc half changed.
    if (LocalToUtcSystemTime(converted))
        utc = converted;
    utc.wMilliseconds = 0;
    return TRUE;
}

void RecordValueCodec::DateFromUtc(const SYSTEMTIME& utc, DateInfoClass& date)
{
    SYSTEMTIME local = utc;
    UtcToLocalSystemTime(local);
    date = DateInfoClass(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                         local.wSecond);
}

void RecordValueCodec::ClearDate(DateInfoClass& date)
{
    // Only the set mark is cleared; the other fields keep their values, so test IsSet before using
    // them.
    date.m_set = 0;
}
