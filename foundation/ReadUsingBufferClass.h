#pragma once

#include "ReadStreamClass.h"

class CFileEx;

// A buffered reader over an open file. The file is not owned unless m_bOwnsFile is set.
class ReadUsingBufferClass : public ReadStreamClass
{
public:
    ReadUsingBufferClass(CFileEx* file, unsigned int bufferSize);
    virtual ~ReadUsingBufferClass();

    virtual int WriteRaw(const void* buffer, unsigned int& count);
    virtual int ReadRaw(void* buffer, unsigned int& count);
    virtual unsigned __int64 GetLength();
    virtual int SetLength(unsigned __int64 length);
    virtual unsigned __int64 GetPosition();
    virtual int SetPosition(unsigned __int64 position);

    CFileEx* m_pFile;
    BOOL m_bOwnsFile;
};
