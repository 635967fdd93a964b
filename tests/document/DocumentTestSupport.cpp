/*
 * Helpers for the document tests: they swap the time zone conversion, turn records into bytes and
 * back, build expected byte sequences and reach files on disk. The zone functions hand a pair of
 * converters to SetTimeZoneConverters, and the test fixture goes back with UseSystemZone. The byte
 * builders nest, with numbers written high byte first, and Hex turns a result into text that is
 * readable when a comparison fails.
 */
#include "DocumentTestSupport.h"

#include "SystemTimeText.h"
#include "TestFiles.h"

#include <stdio.h>
#include <stdlib.h>

namespace
{
const ULONGLONG kHour = 36000000000ull;   // in 100-nanosecond units

ULONGLONG ToValue(const FILETIME& t)
{
    // The cast must come before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    return ((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime;
}

FILETIME FromValue(ULONGLONG v)
{
    FILETIME t;
    t.dwLowDateTime = (DWORD)v;
    t.dwHighDateTime = (DWORD)(v >> 32);
    return t;
}

BOOL FixedLocalToUtc(const FILETIME* in, FILETIME* out)
{
    *out = FromValue(ToValue(*in) - kHour);
    return TRUE;
}

BOOL FixedUtcToLocal(const FILETIME* in, FILETIME* out)
{
    *out = FromValue(ToValue(*in) + kHour);
    return TRUE;
}

// Valid only for months with 31 days, such as March and October. If the 31st is a Wednesday (3),
// the result is 31 - 3 = 28; if it is a Sunday (0), 31.
int LastSunday(int year, int month)
{
    SYSTEMTIME t = {};
    t.wYear = (WORD)year;
    t.wMonth = (WORD)month;
    t.wDay = 31;
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    FileTimeToSystemTime(&f, &t);   // fills the day of the week
    return 31 - t.wDayOfWeek;
}

BOOL IsSummerUtc(ULONGLONG utc)
{
    SYSTEMTIME t;
    FILETIME f = FromValue(utc);
    FileTimeToSystemTime(&f, &t);
    SYSTEMTIME start = {}, end = {};
    start.wYear = end.wYear = t.wYear;
    start.wMonth = 3;
    start.wDay = (WORD)LastSunday(t.wYear, 3);
    end.wMonth = 10;
    end.wDay = (WORD)LastSunday(t.wYear, 10);
    start.wHour = end.wHour = 1;
    FILETIME fs, fe;
    SystemTimeToFileTime(&start, &fs);
    SystemTimeToFileTime(&end, &fe);
    return utc >= ToValue(fs) && utc < ToValue(fe);
}

BOOL SummerLocalToUtc(const FILETIME* in, FILETIME* out)
{
    ULONGLONG local = ToValue(*in);
    ULONGLONG utc = local - kHour;
    // Summer time is tried first, as local minus two hours. On the October change day 02:30 occurs
    // twice and gives 00:30 UTC, the earlier one. In March the skipped 02:30 gives 01:30 UTC,
    // which converts back to 03:30.
    if (IsSummerUtc(utc - kHour))
        utc -= kHour;
    *out = FromValue(utc);
    return TRUE;
}

BOOL SummerUtcToLocal(const FILETIME* in, FILETIME* out)
{
    ULONGLONG utc = ToValue(*in);
    *out = FromValue(utc + (IsSummerUtc(utc) ? 2 : 1) * kHour);
    return TRUE;
}
}

void UseFixedZonePlusOne()
{
    TimeZoneConverters zone = { FixedLocalToUtc, FixedUtcToLocal };
    SetTimeZoneConverters(&zone);
}

void UseZoneWithDaylightSaving()
{
    TimeZoneConverters zone = { SummerLocalToUtc, SummerUtcToLocal };
    SetTimeZoneConverters(&zone);
}

void UseSystemZone()
{
    SetTimeZoneConverters(NULL);
}

Bytes StoreRecord(CObject& record)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        // Closing flushes the archive's buffer, so the length taken below covers the whole record.
        ar.Close();
    }
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

ULONGLONG LoadRecord(const Bytes& bytes, CObject& record)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    record.Serialize(ar);
    // A loading archive reads ahead; flushing it moves the file position back over the unread
    // bytes. Without this the position would count bytes the record never took.
    ar.Flush();
    ULONGLONG consumed = file.GetPosition();
    ar.Close();
    return consumed;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Be16(WORD v)
{
    return Bytes{ (BYTE)(v >> 8), (BYTE)v };
}

Bytes Be32(DWORD v)
{
    return Bytes{ (BYTE)(v >> 24), (BYTE)(v >> 16), (BYTE)(v >> 8), (BYTE)v };
}

Bytes Be64(ULONGLONG v)
{
    return Be32((DWORD)(v >> 32)) + Be32((DWORD)v);
}

Bytes Raw(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes)
        out.push_back((BYTE)b);
    return out;
}

// Reads exactly four characters of the tag, so a shorter string must not be passed.
Bytes Tag(const char* tag, DWORD size)
{
    return Bytes(tag, tag + 4) + Be32(size);
}

Bytes Field(const char* tag, const Bytes& value)
{
    return Tag(tag, (DWORD)value.size()) + value;
}

// Keeps the terminating zero and pads to an even length: "ab" and "abc" both give 4 bytes. Field
// counts the padding in its size.
Bytes Text(const char* s)
{
    Bytes b(s, s + strlen(s) + 1);
    if (b.size() & 1)
        b.push_back(0);
    return b;
}

CString FixturePath(const char* name)
{
    const char* source = getenv("FC_SOURCE_DIR");
    CString root = source != NULL ? source : "/work/main";
    CString path = root + "/tests/document/fixtures/" + name;
    if (path[0] == '/')
    {
        // For example, /work/main/tests becomes Z:\work\main\tests.
        path.Replace('/', '\\');
        path = "Z:" + path;
    }
    return path;
}

Bytes ReadFileBytes(const char* path)
{
    const std::string bytes = FileBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

void WriteFileBytes(const char* path, const Bytes& bytes)
{
    // The std::string argument selects the other overload, so this does not call itself.
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

namespace
{
}

CString MakeScratchFolder(const char* name)
{
    return FreshTempFolder(std::string("fc_document_") + name).c_str();
}

std::string Hex(const Bytes& bytes)
{
    std::string out;
    // Room for two digits, a space and the terminating zero.
    char buffer[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        snprintf(buffer, sizeof(buffer), i + 1 < bytes.size() ? "%02X " : "%02X", bytes[i]);
        out += buffer;
    }
    return out;
}
