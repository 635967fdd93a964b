#pragma once

#include "TemporaryMemoryClass.h"

// An owning array of heap objects (T derives from CObject with a virtual destructor).
template <class T>
class TemporaryMemoryArrayClass
{
public:
    TemporaryMemoryArrayClass() : m_capacity(0) {}
    virtual ~TemporaryMemoryArrayClass() { RemoveAll(); }

    int GetCount() const { return (int)(m_elements.m_size / sizeof(T*)); }
    T* GetAt(int index) const { return m_elements.m_buffer[index]; }

    // With take FALSE a copy of the element is stored, with take TRUE the element itself.
    // Returns the new element's index, -1 when memory ran out. The pointer block grows by
    // half its size, so appending n elements costs time linear in n.
    int Add(T* element, BOOL take)
    {
        T* stored = element;
        if (!take) {
            stored = new T;
            *stored = *element;
        }
        const unsigned int count = (unsigned int)GetCount();
        if ((count + 1) * sizeof(T*) > m_capacity) {
            const unsigned int kMaxBytes = 0x7FFFFFF0u;
            // Most arrays hold one element (a small file's one data piece): they start with room for it.
            unsigned int grown = m_capacity + m_capacity / 2;
            if (grown < (count + 1) * sizeof(T*))
                grown = (count + 1) * sizeof(T*);
            if (grown > kMaxBytes || grown < m_capacity)
                grown = kMaxBytes;
            void* block = (count + 1) * sizeof(T*) <= grown ? realloc(m_elements.m_buffer, grown) : NULL;
            if (block == NULL) {
                if (!take)
                    delete stored;
                return -1;
            }
            m_elements.m_buffer = static_cast<T**>(block);
            m_capacity = grown;
        }
        m_elements.m_buffer[count] = stored;
        m_elements.m_size = (count + 1) * sizeof(T*);
        return (int)count;
    }

    void RemoveAll()
    {
        int count = GetCount();
        for (int i = 0; i < count; i++)
            delete m_elements.m_buffer[i];
        m_elements.m_size = 0;
        free(m_elements.Detach());
        m_capacity = 0;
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

    // m_size counts the elements' bytes; the block itself holds m_capacity bytes.
    TemporaryMemoryClass<T**> m_elements;

private:
    unsigned int m_capacity;

    TemporaryMemoryArrayClass(const TemporaryMemoryArrayClass&);
};
