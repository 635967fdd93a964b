#pragma once

#include "DeallocateAtDestructorClass.h"

// Deletes the held object at scope end unless the pointer was set to NULL.
template <class T>
class DeleteAtDestructorClass : public DeallocateAtDestructorClass<T*>
{
public:
    explicit DeleteAtDestructorClass(T* object = 0) : DeallocateAtDestructorClass<T*>(object) {}
    virtual ~DeleteAtDestructorClass() { delete this->m_value; }

    T* Get() const { return this->m_value; }
    T* Release()
    {
        T* object = this->m_value;
        this->m_value = 0;
        return object;
    }
};
