/*
 * Keeps on/off flags in a byte buffer that is indexed directly by the caller's number, without
 * subtracting the base. The shape constructor and Reshape both go through Allocate, which ends
 * with a zeroed buffer or with none. IsSet, Set and IsEqual test the buffer before touching it, so
 * an array without memory reads as all clear and ignores writes.
 */
#include "IndexedFlagArrayClass.h"

#include <string.h>

IndexedFlagArrayClass::IndexedFlagArrayClass()
    : m_count(0), m_base(0)
{
}

IndexedFlagArrayClass::IndexedFlagArrayClass(int count, int base)
    : m_count(count), m_base(base)
{
    Allocate();
}

IndexedFlagArrayClass::IndexedFlagArrayClass(const IndexedFlagArrayClass& other)
    : m_count(0), m_base(0)
{
    *this = other;
}

IndexedFlagArrayClass::~IndexedFlagArrayClass()
{
}

IndexedFlagArrayClass IndexedFlagArrayClass::ConstructWeekdays()
{
    return IndexedFlagArrayClass(7, 0);
}

IndexedFlagArrayClass IndexedFlagArrayClass::ConstructMonthDays()
{
    return IndexedFlagArrayClass(32, 1);
}

IndexedFlagArrayClass IndexedFlagArrayClass::ConstructMonthWeeks()
{
    return IndexedFlagArrayClass(6, 1);
}

IndexedFlagArrayClass IndexedFlagArrayClass::ConstructMonths()
{
    return IndexedFlagArrayClass(12, 1);
}

void IndexedFlagArrayClass::Allocate()
{
    // The sum is taken in 64 bits so that a large base and count cannot wrap around. Month days
    // give 1 + 32 = 33 bytes, of which byte 0 is never addressed; base 0 with count 0 gives 0 and
    // ends with no buffer.
    long long bytes = (long long)m_base + (long long)m_count;
    if (m_base < 0 || m_count < 0 || bytes <= 0 || bytes > 0x7FFFFFFF)
    {
        m_flags.Resize(0);
        return;
    }
    if (m_flags.Resize((UINT)bytes) != NULL)
        memset(m_flags.m_buffer, 0, (size_t)bytes);
}

// The new shape stays in place even when FALSE is returned. An empty shape needs no memory and
// counts as success.
BOOL IndexedFlagArrayClass::Reshape(int count, int base)
{
    m_count = count;
    m_base = base;
    Allocate();
    return m_count == 0 || m_flags.m_buffer != NULL;
}

void IndexedFlagArrayClass::SetAll()
{
    for (int i = m_base; i < m_base + m_count; ++i)
        Set(i, TRUE);
}

void IndexedFlagArrayClass::ClearAll()
{
    m_flags.ZeroFill();
}

BOOL IndexedFlagArrayClass::IsEqual(const IndexedFlagArrayClass& other) const
{
    if (m_count != other.m_count || m_base != other.m_base)
        return FALSE;
    for (int i = m_base; i < m_base + m_count; ++i)
    {
        // A missing buffer compares as all clear, so an unallocated array equals a cleared one of
        // the same shape.
        bool a = m_flags.m_buffer != NULL && (UINT)i < m_flags.m_size ? m_flags.m_buffer[i] : false;
        bool b = other.m_flags.m_buffer != NULL && (UINT)i < other.m_flags.m_size ? other.m_flags.m_buffer[i] : false;
        if (a != b)
            return FALSE;
    }
    return TRUE;
}

IndexedFlagArrayClass& IndexedFlagArrayClass::operator=(const IndexedFlagArrayClass& other)
{
    if (this == &other)
        return *this;
    m_count = other.m_count;
    m_base = other.m_base;
    m_flags = other.m_flags;
    return *this;
}

BOOL IndexedFlagArrayClass::IsSet(int index) const
{
    if (index < m_base || index >= m_base + m_count || m_flags.m_buffer == NULL
        || (UINT)index >= m_flags.m_size)
        return FALSE;
    // Any non-zero byte counts as set, whatever wrote it.
    return reinterpret_cast<const unsigned char*>(m_flags.m_buffer)[index] != 0;
}

void IndexedFlagArrayClass::Set(int index, BOOL set)
{
    if (index < m_base || index >= m_base + m_count || m_flags.m_buffer == NULL
        || (UINT)index >= m_flags.m_size)
        return;
    m_flags.m_buffer[index] = set ? true : false;
}
