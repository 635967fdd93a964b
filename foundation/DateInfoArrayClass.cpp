/*
 * Keeps an array of pointers to heap records that it owns, with the element count derived from the
 * buffer's size in bytes. Add builds a buffer one slot larger and swaps it in; copying goes
 * through Add, and RemoveAll frees the records. Order is kept only if every insertion is sorted
 * and SetAt does not disturb it. Lookups skip NULL slots.
 */
#include "DateInfoArrayClass.h"

DateInfoArrayClass::DateInfoArrayClass() {}

DateInfoArrayClass::DateInfoArrayClass(const DateInfoArrayClass& other)
{
    *this = other;
}

DateInfoArrayClass::~DateInfoArrayClass()
{
    RemoveAll();
}

DateInfoArrayClass& DateInfoArrayClass::operator=(const DateInfoArrayClass& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    int count = other.GetSize();
    for (int i = 0; i < count; i++) {
        const DateInfoClass* date = other.m_dates.m_buffer[i];
        // A NULL slot becomes an unset record so that later indexes still match the source;
        // unsorted adding keeps the source order.
        Add(date != NULL ? *date : DateInfoClass(), FALSE);
    }
    return *this;
}

DateInfoClass DateInfoArrayClass::GetAt(int index) const
{
    DateInfoClass result;
    // A bad index or NULL slot yields an unset record, so callers should test IsSet.
    if (index < 0 || index >= GetSize() || m_dates.m_buffer[index] == NULL)
        return result;
    result = *m_dates.m_buffer[index];
    return result;
}

void DateInfoArrayClass::SetAt(int index, const DateInfoClass& date)
{
    if (index < 0 || index >= GetSize())
        return;
    if (m_dates.m_buffer[index] == NULL)
        m_dates.m_buffer[index] = new DateInfoClass;
    *m_dates.m_buffer[index] = date;
}

void DateInfoArrayClass::RemoveAll()
{
    int count = GetSize();
    for (int i = 0; i < count; i++)
        delete m_dates.m_buffer[i];
    m_dates.Resize(0);
}

int DateInfoArrayClass::Add(const DateInfoClass& date, BOOL sorted)
{
    int count = GetSize();
    int index = count;
    if (sorted) {
        for (int i = 0; i < count; i++) {
            // Only a strictly later element stops the search, so equal dates stay in the order
            // they were added.
            if (m_dates.m_buffer[i] != NULL && CompareDates(*m_dates.m_buffer[i], date) > 0) {
                index = i;
                break;
            }
        }
    }
    TemporaryMemoryClass<DateInfoClass**> grown;
    // On failure the array is still unchanged, because nothing has been swapped yet.
    if (grown.Resize((unsigned int)((count + 1) * sizeof(DateInfoClass*))) == NULL)
        return -1;
    for (int i = 0; i < index; i++)
        grown.m_buffer[i] = m_dates.m_buffer[i];
    for (int i = index; i < count; i++)
        grown.m_buffer[i + 1] = m_dates.m_buffer[i];
    DateInfoClass* copy = new DateInfoClass;
    *copy = date;
    grown.m_buffer[index] = copy;
    // Only the old pointer table is freed; the records live on through the new table.
    free(m_dates.Detach());
    m_dates.m_size = grown.m_size;
    m_dates.m_buffer = grown.Detach();
    return index;
}

int DateInfoArrayClass::Find(const DateInfoClass& date) const
{
    int count = GetSize();
    for (int i = 0; i < count; i++) {
        if (m_dates.m_buffer[i] != NULL && CompareDates(*m_dates.m_buffer[i], date) == 0)
            return i;
    }
    return -1;
}

// Scans from the front, so the result is the nearest later date only in an ascending array. An
// unset date sorts before set ones and so finds the first set record.
int DateInfoArrayClass::FindNextAfter(const DateInfoClass& date, BOOL orEqual) const
{
    int count = GetSize();
    for (int i = 0; i < count; i++) {
        if (m_dates.m_buffer[i] == NULL)
            continue;
        int order = CompareDates(*m_dates.m_buffer[i], date);
        if (order > 0 || (orEqual && order == 0))
            return i;
    }
    return -1;
}
