// 32-bit fields of the engine's records (elements, track and ISO 9660 headers, disc and track
// information), in the order the records hold them in memory.
#pragma once

#include <afx.h>

#include <string.h>

inline DWORD GetRecordDword(const BYTE* pRecord, size_t nOffset)
{
    DWORD dwValue;
    memcpy(&dwValue, pRecord + nOffset, sizeof(dwValue));
    return dwValue;
}

inline void PutRecordDword(BYTE* pRecord, size_t nOffset, DWORD dwValue)
{
    memcpy(pRecord + nOffset, &dwValue, sizeof(dwValue));
}
