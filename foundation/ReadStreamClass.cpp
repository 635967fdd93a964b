/*
 * Serves byte reads from an abstract source through one buffer. Read wraps ReadNoThrow, which
 * first empties the buffer, then lets ReadRaw fill the caller's memory directly with whole buffer
 * multiples, and refills the buffer for the rest. SetReadPosition seeks the source to a 2048-byte
 * boundary and reads ahead to reach positions in between. Both share the buffer indexes, the end
 * flag and m_position, which counts bytes handed to the caller and so can lag behind the source's
 * own position.
 */
#include "ReadStreamClass.h"
#include "StatusError.h"

namespace
{
const unsigned int kPositionGranularity = 2048;
}

// The buffer is never smaller than the seek granularity, so the offset SetReadPosition leaves
// inside it, at most 2047, always fits.
ReadStreamClass::ReadStreamClass(unsigned int bufferSize)
    : m_bufferSize(bufferSize < kPositionGranularity ? kPositionGranularity : bufferSize), m_readIndex(0),
      m_validCount(0), m_position(0), m_atEnd(0), m_length(0), m_lengthKnown(0)
{
    if (m_buffer.Resize(m_bufferSize) == NULL)
        throw StatusError::NoMemory;
}

ReadStreamClass::~ReadStreamClass() {}

int ReadStreamClass::Write(const void*, unsigned int)
{
    return StatusError::NotSupported;
}

int ReadStreamClass::Read(void* buffer, unsigned int& count)
{
    try {
        return ReadNoThrow(static_cast<unsigned char*>(buffer), count);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    count = 0;
    return StatusError::FileError;
}

int ReadStreamClass::ReadNoThrow(unsigned char* destination, unsigned int& count)
{
    unsigned int wanted = count;
    unsigned int delivered = 0;
    count = 0;
    if (wanted == 0)
        return 0;
    // The end flag only says that the source is used up; bytes still in the buffer must be
    // delivered first.
    if (m_atEnd && m_readIndex >= m_validCount)
        return StatusError::EndOfData;

    unsigned int available = m_validCount > m_readIndex ? m_validCount - m_readIndex : 0;
    unsigned int take = wanted < available ? wanted : available;
    if (take > 0) {
        memcpy(destination, m_buffer.m_buffer + m_readIndex, take);
        m_readIndex += take;
        m_position += take;
        delivered += take;
    }

    int result = 0;
    while (delivered < wanted && !m_atEnd) {
        unsigned int remaining = wanted - delivered;
        if (remaining >= m_bufferSize) {
            // Example with a 2048-byte buffer, nothing buffered and 5000 bytes wanted: 4096 go
            // straight to the caller, then a refill supplies the remaining 904 and leaves
            // m_readIndex at 904.
            unsigned int direct = remaining - remaining % m_bufferSize;
            unsigned int got = direct;
            int code = ReadRaw(destination + delivered, got);
            if (code == StatusError::EndOfData)
                m_atEnd = 1;
            else if (code != 0) {
                // Bytes delivered before the failure are still reported along with the error code.
                count = delivered;
                return code;
            }
            if (got > direct)
                got = direct;
            delivered += got;
            m_position += got;
            if (got < direct)
                m_atEnd = 1;
            if (m_atEnd)
                break;
            remaining = wanted - delivered;
        }
        if (remaining > 0) {
            // Emptied before the read, so a failed refill cannot leave stale bytes to be served
            // later.
            m_readIndex = 0;
            m_validCount = 0;
            unsigned int got = m_bufferSize;
            int code = ReadRaw(m_buffer.m_buffer, got);
            if (code == StatusError::EndOfData)
                m_atEnd = 1;
            else if (code != 0) {
                count = delivered;
                return code;
            }
            if (got > m_bufferSize)
                got = m_bufferSize;
            if (got < m_bufferSize)
                m_atEnd = 1;
            m_validCount = got;
            unsigned int copy = remaining < got ? remaining : got;
            memcpy(destination + delivered, m_buffer.m_buffer, copy);
            m_readIndex = copy;
            delivered += copy;
            m_position += copy;
        }
    }
    // A partial read returns the end code with the smaller count. A read that ends exactly at the
    // last byte returns 0, and the next one reports the end.
    if (delivered < wanted)
        result = StatusError::EndOfData;
    count = delivered;
    return result;
}

// The source is asked once and the answer is kept, so a later change of its length is not seen
// here.
unsigned __int64 ReadStreamClass::GetTotalLength()
{
    if (!m_lengthKnown) {
        m_length = GetLength();
        m_lengthKnown = 1;
    }
    return m_length;
}

int ReadStreamClass::SetReadPosition(unsigned __int64 position)
{
    try {
        unsigned __int64 length = GetTotalLength();
        // The length itself counts as past the end; the source is not moved, and the end flag
        // keeps later reads away from it.
        if (position >= length) {
            m_position = length;
            m_readIndex = m_validCount = 0;
            m_atEnd = 1;
            return StatusError::EndOfData;
        }
        // Position 5000 gives boundary 4096 and offset 904. A position already on a boundary skips
        // the read-ahead and leaves the buffer empty.
        unsigned __int64 boundary = position - position % kPositionGranularity;
        int code = SetPosition(boundary);
        if (code != 0)
            return code;
        m_readIndex = m_validCount = 0;
        m_atEnd = 0;
        if (boundary != position) {
            unsigned int got = m_bufferSize;
            code = ReadRaw(m_buffer.m_buffer, got);
            if (code == StatusError::EndOfData || got < m_bufferSize)
                m_atEnd = 1;
            else if (code != 0)
                return code;
            if (got > m_bufferSize)
                got = m_bufferSize;
            m_validCount = got;
            unsigned int offset = (unsigned int)(position - boundary);
            m_readIndex = offset < got ? offset : got;
        }
        m_position = position;
        return 0;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return StatusError::FileError;
}
