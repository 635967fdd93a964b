#pragma once

#include <afx.h>
#include "TemporaryMemoryClass.h"

// A buffered byte reader over an abstract source. Read and SetReadPosition return
// 0, 1001 (end of data) or the source's error code and never throw.
class ReadStreamClass
{
public:
    // Throws StatusError::NoMemory when the buffer cannot be had.
    explicit ReadStreamClass(unsigned int bufferSize);
    virtual ~ReadStreamClass();

    virtual int Write(const void* buffer, unsigned int count);
    virtual int Read(void* buffer, unsigned int& count);
    virtual int WriteRaw(const void* buffer, unsigned int& count) = 0;
    virtual int ReadRaw(void* buffer, unsigned int& count) = 0;
    virtual unsigned __int64 GetLength() = 0;
    virtual int SetLength(unsigned __int64 length) = 0;
    virtual unsigned __int64 GetPosition() = 0;
    virtual int SetPosition(unsigned __int64 position) = 0;

    unsigned __int64 GetTotalLength();
    int SetReadPosition(unsigned __int64 position);

protected:
    TemporaryMemoryClass<signed char*> m_buffer;
    unsigned int m_bufferSize;
    unsigned int m_readIndex;
    unsigned int m_validCount;
    unsigned __int64 m_position;
    BYTE m_atEnd;
    unsigned __int64 m_length;
    BYTE m_lengthKnown;

private:
    int ReadNoThrow(unsigned char* destination, unsigned int& count);
    ReadStreamClass(const ReadStreamClass&);
    ReadStreamClass& operator=(const ReadStreamClass&);
};
