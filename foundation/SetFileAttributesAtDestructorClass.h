#pragma once

#include <windows.h>
#include "DeallocateAtDestructorClass.h"

// Puts saved attributes back on a path at scope end (used to clear the read-only bit
// for the time of a change). A NULL path restores nothing.
class SetFileAttributesAtDestructorClass : public DeallocateAtDestructorClass2<const char*, DWORD>
{
public:
    SetFileAttributesAtDestructorClass(const char* path = NULL, DWORD attributes = 0)
        : DeallocateAtDestructorClass2<const char*, DWORD>(path, attributes)
    {
    }
    virtual ~SetFileAttributesAtDestructorClass()
    {
        if (m_value1 != NULL)
            ::SetFileAttributesA(m_value1, m_value2);
    }
};
