#pragma once

#include <stdlib.h>
#include <string.h>

// An owned, growable heap block of m_size bytes held as a pointer of type T.
// Empty means m_buffer NULL and m_size 0. Allocation failures show as a NULL buffer.
template <class T>
class TemporaryMemoryClass
{
public:
    TemporaryMemoryClass() : m_buffer(NULL), m_size(0) {}
    TemporaryMemoryClass(const TemporaryMemoryClass& other) : m_buffer(NULL), m_size(0) { *this = other; }
    virtual ~TemporaryMemoryClass()
    {
        if (m_buffer != NULL || m_size != 0) {
            m_size = 0;
            free(m_buffer);
            m_buffer = NULL;
        }
    }

    // Reallocates to 'size' bytes keeping the old contents up to the smaller size;
    // size 0 frees the block. Returns the new buffer, NULL when freed or on failure.
    T Resize(unsigned int size)
    {
        if (m_buffer == NULL && m_size == 0 && size == 0)
            return NULL;
        m_size = size;
        if (size == 0) {
            free(m_buffer);
            m_buffer = NULL;
            return NULL;
        }
        void* block = realloc(m_buffer, size);
        if (block == NULL) {
            // Callers test the buffer; the holder is left empty, never half-valid.
            free(m_buffer);
            m_buffer = NULL;
            m_size = 0;
            return NULL;
        }
        m_buffer = static_cast<T>(block);
        return m_buffer;
    }

    void ZeroFill()
    {
        if (m_buffer != NULL && m_size != 0)
            memset(m_buffer, 0, m_size);
    }

    TemporaryMemoryClass& operator=(const TemporaryMemoryClass& other)
    {
        if (this == &other)
            return *this;
        if (other.m_size == 0) {
            Resize(0);
            return *this;
        }
        if (Resize(other.m_size) != NULL && other.m_buffer != NULL)
            memcpy(m_buffer, other.m_buffer, other.m_size);
        return *this;
    }

    // Gives up ownership of the block; the holder is empty afterwards.
    T Detach()
    {
        T buffer = m_buffer;
        m_buffer = NULL;
        m_size = 0;
        return buffer;
    }

    T m_buffer;
    unsigned int m_size;
};
