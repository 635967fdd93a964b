/*
 * Turns sector reads from a disc into a byte stream with a position, an optional length limit and
 * numbers in either byte order. Read and the number methods go through ReadInto to ReadBlock,
 * which loads the buffer whenever the offset in it is 0. Position and buffer offset must move
 * together, as the next sector to load is computed from the position. Failures are thrown, not
 * returned.
 */
#include "DiscSectorReader.h"

#include "DiscReadMedium.h"
#include "OvEngineClass.h"
#include "StatusError.h"

DiscSectorReader::DiscSectorReader(DiscReadMedium* medium, DWORD startSector, ULONGLONG length, int bufferSectors,
                                   int value)
    : m_medium(medium), m_startSector(startSector), m_length(length), m_position(0), m_offset(0), m_value(value)
{
    if (bufferSectors > 0 && m_buffer.Resize(bufferSectors * kSectorSize) == NULL)
        throw StatusError::NoMemory;
}

DiscSectorReader::~DiscSectorReader()
{
}

ULONGLONG DiscSectorReader::GetRemaining() const
{
    // Length 0 means no limit, so the largest value is returned and the comparisons with it never
    // restrict a request.
    if (m_length == 0)
        return ~ULONGLONG(0);
    return m_position < m_length ? m_length - m_position : 0;
}

// Reads whole sectors from 'sector' into the buffer: enough for 'bytes', at most the buffer.
void DiscSectorReader::FillBuffer(DWORD sector, ULONGLONG bytes)
{
    ULONGLONG size = m_buffer.m_size;
    if (bytes > size)
        bytes = size;
    // Rounds up to whole sectors, so 2049 bytes load 2. No sectors to read, at the end of the data
    // or without a buffer, is an error.
    int sectors = int((bytes + kSectorSize - 1) / kSectorSize);
    if (sectors == 0 || m_medium == NULL)
        throw StatusError::FileError;
    if (!OV_ENGINE(CdrRead)(m_medium->GetRecorderHandle(), m_buffer.m_buffer, int(sector), sectors, 0, kSectorSize))
        throw StatusError::FileError;
}

int DiscSectorReader::ReadBlock(int count)
{
    int size = int(m_buffer.m_size);
    // One call cannot run past the end of the buffer; ReadInto splits longer requests for that
    // reason.
    if (count < 0 || m_offset + count > size || ULONGLONG(count) > GetRemaining())
        throw StatusError::FileError;
    if (m_offset == 0) {
        // With start sector 100 and position 4096 this gives sector 102.
        DWORD sector = m_startSector + DWORD((m_position + kSectorSize - 1) / kSectorSize);
        FillBuffer(sector, GetRemaining());
    }
    int at = m_offset;
    m_position += count;
    // Wraps to 0 at the end of the buffer, which makes the next call load new sectors. The
    // returned offset is therefore good only until then.
    m_offset = (m_offset + count) % size;
    return at;
}

void DiscSectorReader::ReadInto(unsigned char* target, int count)
{
    int size = int(m_buffer.m_size);
    while (count > 0) {
        // With a 4096-byte buffer at offset 4000, 200 bytes are taken as 96 and then 104.
        int part = size - m_offset;
        if (part > count)
            part = count;
        int at = ReadBlock(part);
        memcpy(target, m_buffer.m_buffer + at, part);
        target += part;
        count -= part;
    }
}

TemporaryMemoryClass<unsigned char*> DiscSectorReader::Read(int count)
{
    TemporaryMemoryClass<unsigned char*> result;
    // A negative count becomes 0 and one beyond the end is shortened; when nothing is left the
    // result is an empty buffer, not an error.
    if (count < 0)
        count = 0;
    if (ULONGLONG(count) > GetRemaining())
        count = int(GetRemaining());
    if (count == 0)
        return result;
    if (result.Resize(count) == NULL)
        throw StatusError::NoMemory;
    ULONGLONG before = m_position;
    int offset = m_offset;
    try {
        ReadInto(result.m_buffer, count);
    } catch (...) {
        m_position = before;
        m_offset = offset;
        throw;
    }
    return result;
}

void DiscSectorReader::Skip(ULONGLONG count)
{
    if (count > GetRemaining())
        count = GetRemaining();
    ULONGLONG size = m_buffer.m_size;
    // A short skip stays inside the loaded buffer. Offset 0 is excluded because the buffer then
    // does not hold the data at the position, and so is landing exactly on the buffer's end.
    if (m_offset != 0 && ULONGLONG(m_offset) + count < size) {
        m_position += count;
        m_offset += int(count);
        return;
    }
    m_position += count;
    int within = int(m_position % kSectorSize);
    // On a sector boundary nothing is loaded yet; offset 0 leaves that to the next ReadBlock.
    if (within == 0) {
        m_offset = 0;
        return;
    }
    // From start sector 100, position 5000 lies in sector 102 at byte 904.
    DWORD sector = m_startSector + DWORD(m_position / kSectorSize);
    try {
        FillBuffer(sector, GetRemaining() + within);
    } catch (...) {
        m_position -= count;
        throw;
    }
    m_offset = within;
}

// Reads an integer of 'count' bytes in the stored byte order.
static DWORD ReadNumber(DiscSectorReader& reader, unsigned char* bytes, int count)
{
    // Checked first because Read would shorten the request and consume the bytes that are left.
    if (reader.GetLength() != 0 && reader.GetRemaining() < ULONGLONG(count))
        throw StatusError::FileError;
    TemporaryMemoryClass<unsigned char*> data = reader.Read(count);
    if (data.m_buffer == NULL || int(data.m_size) != count)
        throw StatusError::FileError;
    memcpy(bytes, data.m_buffer, count);
    DWORD value = 0;
    for (int i = 0; i < count; i++) {
        // A nonzero value puts the first byte highest: bytes 12 34 (hex) give 0x1234, and with
        // value 0 they give 0x3412.
        int index = reader.GetValue() ? i : count - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

BYTE DiscSectorReader::ReadUInt8()
{
    unsigned char bytes[1];
    return BYTE(ReadNumber(*this, bytes, 1));
}

WORD DiscSectorReader::ReadUInt16()
{
    unsigned char bytes[2];
    return WORD(ReadNumber(*this, bytes, 2));
}

DWORD DiscSectorReader::ReadUInt32()
{
    unsigned char bytes[4];
    return DWORD(ReadNumber(*this, bytes, 4));
}
