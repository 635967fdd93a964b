#pragma once

#include <afx.h>
#include <string>
#include <vector>

#include "DateInfoClass.h"

class ScheduleInfoClass;

typedef std::vector<BYTE> Bytes;

// Builds tagged images field by field for the reader tests.
class ImageBuilder
{
public:
    ImageBuilder& Marker(const char* tag);
    ImageBuilder& Field(const char* tag, const Bytes& value);
    ImageBuilder& FieldWithSize(const char* tag, DWORD size, const Bytes& value);
    ImageBuilder& Raw(const Bytes& bytes);
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

Bytes Be16(WORD value);
Bytes Be32(DWORD value);
Bytes Be64(ULONGLONG value);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes HexBytes(const char* hex);
std::string ToHex(const Bytes& bytes);

// The archive image of a record and the record read back from bytes (exceptions pass).
Bytes StoreImage(CObject& record);
void LoadImage(const Bytes& bytes, CObject& record);

DateInfoClass MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
std::string DateText(const DateInfoClass& date);

// A zone of UTC+1 with daylight saving (UTC+2) from the last Sunday of March 01:00 UTC to
// the last Sunday of October 01:00 UTC, installed for the life of the object.
class DaylightSavingZone
{
public:
    DaylightSavingZone();
    ~DaylightSavingZone();
};

// A registry key under HKEY_CURRENT_USER of its own for one test, deleted afterwards.
class TestRegistryKey
{
public:
    TestRegistryKey();
    ~TestRegistryKey();
    const char* Path() const { return m_path; }
    BOOL ValueExists(const char* name) const;
    BOOL ReadDword(const char* name, DWORD& value) const;
    BOOL WriteDword(const char* name, DWORD value) const;
    Bytes ReadBinary(const char* name) const;
    BOOL WriteBinary(const char* name, const Bytes& bytes) const;

private:
    CString m_path;
};

// The path of this test program, for the helper processes it starts of itself.
CString GetTestProgramPath();
