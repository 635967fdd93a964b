#pragma once

#include <afx.h>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

// The time zones the tests run in: one hour ahead of UTC all year, or Central European
// time with daylight saving (UTC+1, UTC+2 from the last Sunday of March to the last
// Sunday of October, switching at 01:00 UTC).
void UseFixedZonePlusOne();
void UseZoneWithDaylightSaving();
void UseSystemZone();

// The record written alone to a memory file.
Bytes StoreRecord(CObject& record);
// Reads the record from the bytes; returns the number of bytes the reader consumed.
ULONGLONG LoadRecord(const Bytes& bytes, CObject& record);

Bytes operator+(Bytes a, const Bytes& b);
Bytes Tag(const char* tag, DWORD size);
Bytes Be16(WORD v);
Bytes Be32(DWORD v);
Bytes Be64(ULONGLONG v);
Bytes Raw(std::initializer_list<int> bytes);
Bytes Field(const char* tag, const Bytes& value);
Bytes Text(const char* s);

// Files.
CString FixturePath(const char* name);
Bytes ReadFileBytes(const char* path);
void WriteFileBytes(const char* path, const Bytes& bytes);
// A fresh empty folder under the system's temporary folder.
CString MakeScratchFolder(const char* name);
std::string Hex(const Bytes& bytes);
