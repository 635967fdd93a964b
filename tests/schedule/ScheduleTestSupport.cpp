/*
 * Gives the schedule tests their shared tools. ImageBuilder and the big-endian helpers assemble
 * tagged byte images by hand, while StoreImage and LoadImage run a record's own Serialize over a
 * memory file. A made-up time zone replaces the conversion between local time and UTC while a
 * DaylightSavingZone object lives. TestRegistryKey only holds a path; its accessors open the key
 * anew for each call, and its destructor deletes it.
 */
#include "ScheduleTestSupport.h"

#include <stdio.h>

#include "SystemTimeText.h"

// A marker is a field with size 0 and no value, so it takes 8 bytes: the tag and four zero bytes.
ImageBuilder& ImageBuilder::Marker(const char* tag)
{
    return FieldWithSize(tag, 0, Bytes());
}

ImageBuilder& ImageBuilder::Field(const char* tag, const Bytes& value)
{
    return FieldWithSize(tag, (DWORD)value.size(), value);
}

// The size is written as given and not checked against the value, so a test can announce 10 bytes
// and supply 2.
ImageBuilder& ImageBuilder::FieldWithSize(const char* tag, DWORD size, const Bytes& value)
{
    // Exactly four characters are copied, without a terminator, so the tag must have at least
    // four.
    m_bytes.insert(m_bytes.end(), tag, tag + 4);
    Bytes sizeBytes = Be32(size);
    m_bytes.insert(m_bytes.end(), sizeBytes.begin(), sizeBytes.end());
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    return *this;
}

ImageBuilder& ImageBuilder::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes Be16(WORD value)
{
    return Bytes{(BYTE)(value >> 8), (BYTE)value};
}

Bytes Be32(DWORD value)
{
    return Bytes{(BYTE)(value >> 24), (BYTE)(value >> 16), (BYTE)(value >> 8), (BYTE)value};
}

Bytes Be64(ULONGLONG value)
{
    // The high half goes first, so the whole value is big-endian.
    return Concat({Be32((DWORD)(value >> 32)), Be32((DWORD)value)});
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Characters that are not hex digits are skipped, even between the two digits of a byte. A digit
// left over at the end is dropped, so "4B 4" gives the single byte 4B.
Bytes HexBytes(const char* hex)
{
    Bytes bytes;
    // -1 means that no first digit is waiting for its partner.
    int high = -1;
    for (const char* p = hex; *p != '\0'; ++p)
    {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            continue;
        if (high < 0)
        {
            high = digit;
        }
        else
        {
            bytes.push_back((BYTE)(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

std::string ToHex(const Bytes& bytes)
{
    std::string text;
    // Just enough for a space, two digits and the terminator.
    char part[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        sprintf(part, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += part;
    }
    return text;
}

Bytes StoreImage(CObject& record)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        record.Serialize(ar);
        // Closing flushes the archive's buffer into the file. Before that, the file length could
        // be short of what was written.
        ar.Close();
    }
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

void LoadImage(const Bytes& bytes, CObject& record)
{
    // CMemFile wants a writable buffer, so it works on a copy, which is declared first and
    // therefore outlives the file.
    Bytes copy = bytes;
    // An empty vector has no first element to take the address of. The added byte is never read,
    // because the file is given the original size of 0.
    if (copy.empty())
        copy.push_back(0);
    CMemFile file(&copy[0], (UINT)bytes.size(), 0);
    CArchive ar(&file, CArchive::load, 4096);
    record.Serialize(ar);
    ar.Close();
}

DateInfoClass MakeDate(int year, int month, int day, int hour, int minute, int second)
{
    return DateInfoClass(year, month, day, hour, minute, second);
}

std::string DateText(const DateInfoClass& date)
{
    if (!date.IsSet())
        return "unset";
    char text[64];
    sprintf(text, "%04d-%02d-%02d %02d:%02d:%02d", date.m_year, date.m_month, date.m_day, date.m_hour,
            date.m_minute, date.m_second);
    return text;
}

namespace
{
// FILETIME counts in steps of 100 nanoseconds.
const ULONGLONG kTicksPerHour = 36000000000ULL;

ULONGLONG Ticks(const FILETIME& time)
{
    return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks)
{
    FILETIME time;
    time.dwLowDateTime = (DWORD)ticks;
    time.dwHighDateTime = (DWORD)(ticks >> 32);
    return time;
}

// 01:00 UTC of the last Sunday of a 31-day month.
ULONGLONG LastSundayOneUtc(WORD year, WORD month)
{
    SYSTEMTIME day = {};
    day.wYear = year;
    day.wMonth = month;
    day.wDay = 31;
    FILETIME file;
    ::SystemTimeToFileTime(&day, &file);
    ::FileTimeToSystemTime(&file, &day);
    // Sunday is 0, so stepping back by the weekday lands on the last Sunday. 31 October 2024 is a
    // Thursday (4), which gives the 27th.
    day.wDay = (WORD)(31 - day.wDayOfWeek);
    day.wHour = 1;
    ::SystemTimeToFileTime(&day, &file);
    return Ticks(file);
}

BOOL InSummer(ULONGLONG utc)
{
    SYSTEMTIME fields;
    FILETIME file = FromTicks(utc);
    ::FileTimeToSystemTime(&file, &fields);
    // The first moment of summer belongs to it and the last does not. The year is taken from the
    // UTC time.
    return utc >= LastSundayOneUtc(fields.wYear, 3) && utc < LastSundayOneUtc(fields.wYear, 10);
}

BOOL UtcToLocal(const FILETIME* in, FILETIME* out)
{
    ULONGLONG utc = Ticks(*in);
    *out = FromTicks(utc + (InSummer(utc) ? 2 : 1) * kTicksPerHour);
    return TRUE;
}

BOOL LocalToUtc(const FILETIME* in, FILETIME* out)
{
    ULONGLONG local = Ticks(*in);
    // Summer time is tried first and kept if the result falls in summer. On 27 October 2024, 02:30
    // occurs twice and becomes 00:30 UTC, the earlier one. On 31 March 2024, 02:30 does not exist;
    // it becomes 01:30 UTC, which converts back to 03:30.
    ULONGLONG summer = local - 2 * kTicksPerHour;
    *out = FromTicks(InSummer(summer) ? summer : local - kTicksPerHour);
    return TRUE;
}

int g_keyNumber = 0;

// Opens the key for one accessor call and creates it if it is missing, so even a query leaves an
// empty key behind. On failure m_hKey is NULL, which the accessors check.
class Key
{
public:
    explicit Key(const char* path) : m_hKey(NULL)
    {
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &m_hKey, NULL) !=
            ERROR_SUCCESS)
            m_hKey = NULL;
    }
    ~Key()
    {
        if (m_hKey != NULL)
            ::RegCloseKey(m_hKey);
    }
    HKEY m_hKey;
};
}

DaylightSavingZone::DaylightSavingZone()
{
    // Static, so the pointer handed over stays valid after the constructor returns.
    static const TimeZoneConverters converters = {LocalToUtc, UtcToLocal};
    SetTimeZoneConverters(&converters);
}

DaylightSavingZone::~DaylightSavingZone()
{
    // Passes NULL and not the converters set before, so the end of an inner zone object also ends
    // an outer one.
    SetTimeZoneConverters(NULL);
}

TestRegistryKey::TestRegistryKey()
{
    // The process id separates test programs running at once, and the counter separates keys
    // within one. The key itself is not created here.
    m_path.Format("Software\\KeltoScheduleTests\\%lu-%d", ::GetCurrentProcessId(), ++g_keyNumber);
}

TestRegistryKey::~TestRegistryKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, m_path);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, m_path);
}

BOOL TestRegistryKey::ValueExists(const char* name) const
{
    Key key(m_path);
    return key.m_hKey != NULL && ::RegQueryValueExA(key.m_hKey, name, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
}

BOOL TestRegistryKey::ReadDword(const char* name, DWORD& value) const
{
    Key key(m_path);
    // The size limits the read to four bytes; a longer value makes the call fail. The stored type
    // is not checked.
    DWORD size = sizeof(value);
    return key.m_hKey != NULL &&
           ::RegQueryValueExA(key.m_hKey, name, NULL, NULL, (BYTE*)&value, &size) == ERROR_SUCCESS;
}

BOOL TestRegistryKey::WriteDword(const char* name, DWORD value) const
{
    Key key(m_path);
    return key.m_hKey != NULL &&
           ::RegSetValueExA(key.m_hKey, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value)) == ERROR_SUCCESS;
}

Bytes TestRegistryKey::ReadBinary(const char* name) const
{
    Key key(m_path);
    DWORD size = 0;
    if (key.m_hKey == NULL || ::RegQueryValueExA(key.m_hKey, name, NULL, NULL, NULL, &size) != ERROR_SUCCESS)
        return Bytes();
    // The first call only asked for the size; the second fetches the data. A missing value and an
    // empty one both come back as an empty vector.
    Bytes bytes(size);
    if (size != 0)
        ::RegQueryValueExA(key.m_hKey, name, NULL, NULL, &bytes[0], &size);
    return bytes;
}

BOOL TestRegistryKey::WriteBinary(const char* name, const Bytes& bytes) const
{
    Key key(m_path);
    return key.m_hKey != NULL &&
           ::RegSetValueExA(key.m_hKey, name, 0, REG_BINARY, bytes.empty() ? NULL : &bytes[0],
                            (DWORD)bytes.size()) == ERROR_SUCCESS;
}

CString GetTestProgramPath()
{
    char path[MAX_PATH];
    DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    return CString(path, (int)length);
}
