#pragma once

#include "DateInfoClass.h"
#include "TemporaryMemoryClass.h"

// An owning array of heap DateInfoClass records.
class DateInfoArrayClass
{
public:
    DateInfoArrayClass();
    DateInfoArrayClass(const DateInfoArrayClass& other);
    virtual ~DateInfoArrayClass();

    DateInfoArrayClass& operator=(const DateInfoArrayClass& other);

    int GetSize() const { return (int)(m_dates.m_size / sizeof(DateInfoClass*)); }
    DateInfoClass GetAt(int index) const;
    void SetAt(int index, const DateInfoClass& date);
    void RemoveAll();
    // Appends a copy; with sorted, inserts it before the first later element.
    int Add(const DateInfoClass& date, BOOL sorted);
    int Find(const DateInfoClass& date) const;
    int FindNextAfter(const DateInfoClass& date, BOOL orEqual) const;

    TemporaryMemoryClass<DateInfoClass**> m_dates;
};
