#pragma once

#include <afx.h>

#include "TemporaryMemoryClass.h"

class DiscReadMedium;

// Reads a byte stream from consecutive 2048-byte sectors of a disc through a buffer of whole
// sectors. Failures throw StatusError::Error 1002 (StatusError::FileError) and leave the
// position as it was before the request.
class DiscSectorReader
{
public:
    enum { kSectorSize = 2048 };

    // length: the bytes that may be read, 0 for no limit. value: kept for the creator (the
    // disc readers pass the big-endian flag).
    DiscSectorReader(DiscReadMedium* medium, DWORD startSector, ULONGLONG length, int bufferSectors, int value);
    virtual ~DiscSectorReader();

    // Makes count bytes available and returns their offset in the buffer.
    int ReadBlock(int count);
    // Up to count bytes (fewer at the end of the data), in a new buffer.
    TemporaryMemoryClass<unsigned char*> Read(int count);
    void Skip(ULONGLONG count);

    BYTE ReadUInt8();
    WORD ReadUInt16();
    DWORD ReadUInt32();

    const unsigned char* GetBuffer() const { return m_buffer.m_buffer; }
    ULONGLONG GetPosition() const { return m_position; }
    ULONGLONG GetLength() const { return m_length; }
    void SetLength(ULONGLONG length) { m_length = length; }
    int GetValue() const { return m_value; }
    // The bytes left before the length; ~0 without a length.
    ULONGLONG GetRemaining() const;

private:
    DiscSectorReader(const DiscSectorReader&);
    DiscSectorReader& operator=(const DiscSectorReader&);

    void FillBuffer(DWORD sector, ULONGLONG bytes);
    void ReadInto(unsigned char* target, int count);

    DiscReadMedium* m_medium;
    DWORD m_startSector;
    ULONGLONG m_length;
    ULONGLONG m_position;
    int m_offset;
    int m_value;
    TemporaryMemoryClass<unsigned char*> m_buffer;
};
