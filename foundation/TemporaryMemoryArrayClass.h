#pragma once

#include "TemporaryMemoryClass.h"

// An owning array of heap objects (T derives from CObject with a virtual destructor).
template <class T>
class TemporaryMemoryArrayClass
{
public:
    TemporaryMemoryArrayClass() {}
    virtual ~TemporaryMemoryArrayClass() { RemoveAll(); }

    int GetCount() const { return (int)(m_elements.m_size / sizeof(T*)); }
    T* GetAt(int index) const { return m_elements.m_buffer[index]; }

    // With take FALSE a copy of the element is stored, with take TRUE the element itself.
    // Returns the new element's index, -1 when memory ran out.
    int Add(T* element, BOOL take)
    {
        T* stored = element;
        if (!take) {
            stored = new T;
            *stored = *element;
        }
        int count = GetCount();
        TemporaryMemoryClass<T**> grown;
        if (grown.Resize((unsigned int)((count + 1) * sizeof(T*))) == NULL) {
            if (!take)
                delete stored;
            return -1;
        }
        if (count > 0)
            memcpy(grown.m_buffer, m_elements.m_buffer, count * sizeof(T*));
        grown.m_buffer[count] = stored;
        free(m_elements.Detach());
        m_elements.m_size = grown.m_size;
        m_elements.m_buffer = grown.Detach();
        return count;
    }

    void RemoveAll()
    {
        int count = GetCount();
        for (int i = 0; i < count; i++)
            delete m_elements.m_buffer[i];
        m_elements.Resize(0);
    }

    TemporaryMemoryArrayClass& operator=(const TemporaryMemoryArrayClass& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        int count = other.GetCount();
        for (int i = 0; i < count; i++) {
            if (other.m_elements.m_buffer[i] != NULL)
                Add(other.m_elements.m_buffer[i], FALSE);
        }
        return *this;
    }

    TemporaryMemoryClass<T**> m_elements;

private:
    TemporaryMemoryArrayClass(const TemporaryMemoryArrayClass&);
};
