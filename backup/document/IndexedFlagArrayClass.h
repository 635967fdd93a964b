#pragma once

#include <afx.h>
#include "TemporaryMemoryClass.h"

// A run of boolean flags addressed by their natural index (a weekday from 0, a day of the
// month from 1). The buffer holds base + count bytes so that byte i is the flag of index i.
class IndexedFlagArrayClass
{
public:
    IndexedFlagArrayClass();
    IndexedFlagArrayClass(int count, int base);
    IndexedFlagArrayClass(const IndexedFlagArrayClass& other);
    ~IndexedFlagArrayClass();

    // The four shapes of the schedule records.
    static IndexedFlagArrayClass ConstructWeekdays();    // 7 flags, 0-6, 0 = Sunday
    static IndexedFlagArrayClass ConstructMonthDays();   // 32 flags, 1-32, 32 = last day
    static IndexedFlagArrayClass ConstructMonthWeeks();  // 6 flags, 1-6, 6 = last week
    static IndexedFlagArrayClass ConstructMonths();      // 12 flags, 1-12

    // Sizes the buffer to m_base + m_count bytes and clears every byte.
    void Allocate();
    // Gives the array a new shape and clears it; FALSE when the buffer cannot be had.
    BOOL Reshape(int count, int base);
    void SetAll();
    void ClearAll();
    BOOL IsEqual(const IndexedFlagArrayClass& other) const;
    IndexedFlagArrayClass& operator=(const IndexedFlagArrayClass& other);

    // Flag of an absolute index; out-of-range indices read as clear and are not written.
    BOOL IsSet(int index) const;
    void Set(int index, BOOL set);
    int GetFirstIndex() const { return m_base; }
    int GetLastIndex() const { return m_base + m_count - 1; }

    int m_count;
    int m_base;
    TemporaryMemoryClass<bool*> m_flags;
};
