#pragma once

#include <afx.h>
#include "DeallocateAtDestructorClass.h"
#include "StringFunctions.h"

// Wipes a password text (three overwrites, then empty) when the holder leaves scope; the
// string itself is not freed.
class CompletelyEraseCStringAtDestructorClass : public DeallocateAtDestructorClass<CString*>
{
public:
    explicit CompletelyEraseCStringAtDestructorClass(CString* text)
        : DeallocateAtDestructorClass<CString*>(text)
    {
    }
    virtual ~CompletelyEraseCStringAtDestructorClass()
    {
        if (m_value != NULL)
            CompletelyEraseCString(*m_value);
    }
};
