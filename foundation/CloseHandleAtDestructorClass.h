#pragma once

#include <windows.h>
#include "DeallocateAtDestructorClass.h"

// Closes a Win32 handle at scope end unless it is 0 or INVALID_HANDLE_VALUE.
class CloseHandleAtDestructorClass : public DeallocateAtDestructorClass<void*>
{
public:
    explicit CloseHandleAtDestructorClass(HANDLE handle = NULL) : DeallocateAtDestructorClass<void*>(handle) {}
    virtual ~CloseHandleAtDestructorClass()
    {
        if (m_value != NULL && m_value != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_value);
    }
};
