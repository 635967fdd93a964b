/*
 * Serves reads and writes from one buffer holding a stretch of the file, going to the system when
 * a request falls outside it and on flush, length change and close. Position and length live in
 * members, so seeks and queries stay in memory, and the real file pointer is set just before each
 * transfer. Changed bytes form a single range: MoveWindow writes it back before the buffer is
 * reused, while Abort and Detach drop it.
 */
#include "WindowedFile.h"
#include <string.h>

CWindowedFile::CWindowedFile(UINT windowSize)
    : m_window(windowSize > 0 ? windowSize : 4096), m_windowStart(0), m_windowBytes(0), m_dirtyFrom(0), m_dirtyTo(0),
      m_position(0), m_length(0)
{
}

CWindowedFile::~CWindowedFile()
{
    if (m_hFile == hFileNull)
        return;
    try
    {
        // A destructor must not throw, so an error ends here; Close is the call that reports one.
        WriteBack();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

BOOL CWindowedFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    m_windowStart = 0;
    m_windowBytes = 0;
    m_dirtyFrom = m_dirtyTo = 0;
    m_position = 0;
    m_length = 0;
    if (!CFile::Open(fileName, openFlags, error))
        return FALSE;
    m_length = CFile::GetLength();
    return TRUE;
}

void CWindowedFile::AttachForReading(const CFile& file)
{
    Detach();
    // The handle is borrowed, so destruction must not close it. Both objects share one system file
    // pointer, which window reads move.
    m_hFile = file.m_hFile;
    m_bCloseOnDelete = FALSE;
    m_strFileName = file.GetFilePath();
    m_windowStart = 0;
    m_windowBytes = 0;
    m_dirtyFrom = m_dirtyTo = 0;
    m_length = CFile::GetLength();
    m_position = CFile::GetPosition();
}

void CWindowedFile::Detach()
{
    m_dirtyFrom = m_dirtyTo = 0;
    m_windowBytes = 0;
    m_hFile = hFileNull;
}

ULONGLONG CWindowedFile::GetPosition() const
{
    return m_position;
}

ULONGLONG CWindowedFile::GetLength() const
{
    return m_length;
}

ULONGLONG CWindowedFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    if (from == current)
        base = static_cast<LONGLONG>(m_position);
    else if (from == end)
        base = static_cast<LONGLONG>(m_length);
    const LONGLONG target = base + offset;
    // Only a negative target fails. A position past the end is accepted: Read returns 0 there, and
    // Write extends the file.
    if (target < 0)
        CFileException::ThrowOsError(ERROR_NEGATIVE_SEEK, m_strFileName);
    m_position = static_cast<ULONGLONG>(target);
    return m_position;
}

void CWindowedFile::SetLength(ULONGLONG length)
{
    // Changed bytes go out under the old length first; the window is emptied afterwards because a
    // shorter file may no longer hold its bytes.
    WriteBack();
    CFile::SetLength(length);
    m_length = length;
    m_windowBytes = 0;
}

void CWindowedFile::WriteBack()
{
    if (m_dirtyTo <= m_dirtyFrom)
        return;
    const size_t from = m_dirtyFrom, to = m_dirtyTo;
    // Cleared before the write, so a write that throws is not tried again by a later Close or the
    // destructor.
    m_dirtyFrom = m_dirtyTo = 0;
    CFile::Seek(static_cast<LONGLONG>(m_windowStart + from), begin);
    CFile::Write(&m_window[from], static_cast<UINT>(to - from));
}

void CWindowedFile::MoveWindow(ULONGLONG position, BOOL fill)
{
    WriteBack();
    m_windowStart = position;
    m_windowBytes = 0;
    // Writers pass FALSE: the bytes are about to be replaced, so reading them first would be
    // wasted.
    if (fill && position < m_length)
    {
        CFile::Seek(static_cast<LONGLONG>(position), begin);
        m_windowBytes = CFile::Read(m_window.data(), static_cast<UINT>(m_window.size()));
    }
}

UINT CWindowedFile::Read(void* buffer, UINT count)
{
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    // With a 4096-byte window and a 5000-byte file, asking for 6000 bytes from 0 takes 4096, moves
    // the window, takes 904 and returns 5000.
    while (done < count && m_position < m_length)
    {
        if (m_position < m_windowStart || m_position >= m_windowStart + m_windowBytes)
        {
            MoveWindow(m_position, TRUE);
            // Without this exit the loop would never end if the file gave no bytes below m_length.
            if (m_windowBytes == 0)
                break;
        }
        const size_t offset = static_cast<size_t>(m_position - m_windowStart);
        const size_t take = (std::min)(static_cast<size_t>(count - done), m_windowBytes - offset);
        memcpy(out + done, &m_window[offset], take);
        done += static_cast<UINT>(take);
        m_position += take;
    }
    return done;
}

void CWindowedFile::Write(const void* buffer, UINT count)
{
    const BYTE* in = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        // Writes extend the window's valid bytes without gaps; anything else moves it.
        if (m_position < m_windowStart || m_position > m_windowStart + m_windowBytes
            || m_position >= m_windowStart + m_window.size())
            MoveWindow(m_position, FALSE);
        const size_t offset = static_cast<size_t>(m_position - m_windowStart);
        // With a 4096-byte window at 0, writing 200 bytes at 4000 stores 96; the next round moves
        // the window to 4096 and stores 104.
        const size_t take = (std::min)(static_cast<size_t>(count - done), m_window.size() - offset);
        memcpy(&m_window[offset], in + done, take);
        if (m_dirtyTo <= m_dirtyFrom)
        {
            m_dirtyFrom = offset;
            m_dirtyTo = offset + take;
        }
        else
        {
            // One range may span unchanged bytes between two writes; they are valid window
            // contents, so writing them back is harmless.
            m_dirtyFrom = (std::min)(m_dirtyFrom, offset);
            m_dirtyTo = (std::max)(m_dirtyTo, offset + take);
        }
        m_windowBytes = (std::max)(m_windowBytes, offset + take);
        done += static_cast<UINT>(take);
        m_position += take;
        if (m_position > m_length)
            m_length = m_position;
    }
}

void CWindowedFile::Flush()
{
    WriteBack();
    CFile::Flush();
}

void CWindowedFile::Close()
{
    if (m_hFile != hFileNull)
    {
        try
        {
            WriteBack();
        }
        catch (CException*)
        {
            // Abort closes the handle without throwing, so the caller gets the write error and the
            // file does not stay open.
            CFile::Abort();
            throw;
        }
    }
    CFile::Close();
}

void CWindowedFile::Abort()
{
    m_dirtyFrom = m_dirtyTo = 0;
    CFile::Abort();
}
