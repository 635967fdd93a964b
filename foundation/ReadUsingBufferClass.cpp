/*
 * Connects the buffered reader to a CFileEx. The base class decides when to read or seek, and the
 * overrides here pass that on to the file, turning exceptions into status codes. GetLength and
 * GetPosition have no code to return, so they let exceptions through to the caller.
 */
#include "ReadUsingBufferClass.h"
#include "FileEx.h"
#include "StatusError.h"

ReadUsingBufferClass::ReadUsingBufferClass(CFileEx* file, unsigned int bufferSize)
    : ReadStreamClass(bufferSize), m_pFile(file), m_bOwnsFile(FALSE)
{
}

ReadUsingBufferClass::~ReadUsingBufferClass()
{
    // The constructor leaves the flag FALSE; whoever sets it hands the file over to this object.
    if (m_bOwnsFile)
        delete m_pFile;
}

int ReadUsingBufferClass::WriteRaw(const void* buffer, unsigned int& count)
{
    try {
        m_pFile->Write(buffer, count);
        return 0;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    count = 0;
    return StatusError::NotSupported;
}

int ReadUsingBufferClass::ReadRaw(void* buffer, unsigned int& count)
{
    try {
        // A short count, even 0, still returns 0; the base class takes the shortfall as the end of
        // data.
        count = m_pFile->Read(buffer, count);
        return 0;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    count = 0;
    return StatusError::FileError;
}

unsigned __int64 ReadUsingBufferClass::GetLength()
{
    return m_pFile->GetLength64();
}

int ReadUsingBufferClass::SetLength(unsigned __int64 length)
{
    try {
        m_pFile->SetLength64((DWORD)length, (DWORD)(length >> 32));
        return 0;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return StatusError::EndOfData;
}

unsigned __int64 ReadUsingBufferClass::GetPosition()
{
    return m_pFile->GetPosition64();
}

int ReadUsingBufferClass::SetPosition(unsigned __int64 position)
{
    try {
        unsigned __int64 reached = m_pFile->Seek64((DWORD)position, (LONG)(position >> 32), FILE_BEGIN);
        // Landing anywhere but the requested position counts as a failure.
        return reached == position ? 0 : (int)StatusError::EndOfData;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return StatusError::EndOfData;
}
