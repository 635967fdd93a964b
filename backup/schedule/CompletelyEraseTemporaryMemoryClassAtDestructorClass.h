#pragma once

#include <string.h>
#include "DeallocateAtDestructorClass.h"
#include "TemporaryMemoryClass.h"

// Zeroes a key-material or UTF-8 password buffer over its recorded size when the holder
// leaves scope; the buffer itself is not freed.
template <class T>
class CompletelyEraseTemporaryMemoryClassAtDestructorClass
    : public DeallocateAtDestructorClass<TemporaryMemoryClass<T>*>
{
public:
    explicit CompletelyEraseTemporaryMemoryClassAtDestructorClass(TemporaryMemoryClass<T>* buffer)
        : DeallocateAtDestructorClass<TemporaryMemoryClass<T>*>(buffer)
    {
    }
    virtual ~CompletelyEraseTemporaryMemoryClassAtDestructorClass()
    {
        if (this->m_value != NULL)
            this->m_value->ZeroFill();
    }
};
