#pragma once

#include <afx.h>
#include <vector>

class DateInfoClass;

// Text and date conversions of the record values: texts are stored as UTF-8 and held in
// the user-interface code page; dates are stored in UTC and held as local time.
class RecordValueCodec
{
public:
    // UTF-8 bytes of an ANSI text, terminating zero included.
    static void Encode(const char* text, std::vector<char>& utf8);
    // ANSI text of length UTF-8 bytes (no terminator needed).
    static CString Decode(const char* utf8, UINT length);

    // FALSE for a date that is not set; otherwise the UTC system time of the local date
    // (normalised, day of the week computed, milliseconds 0).
    static BOOL DateToUtc(const DateInfoClass& date, SYSTEMTIME& utc);
    // A set local date from a UTC system time.
    static void DateFromUtc(const SYSTEMTIME& utc, DateInfoClass& date);
    static void ClearDate(DateInfoClass& date);
};
