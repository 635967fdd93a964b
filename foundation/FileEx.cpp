/*
 * Gives CFile 64-bit positions, lengths and range locks by calling Win32 on m_hFile. Seek64 does
 * the work for GetPosition64, SeekToEnd64 and SetLength64.
 */
#include "FileEx.h"

namespace
{
void ThrowLastError(const CString& path)
{
    LONG error = (LONG)::GetLastError();
    CFileException::ThrowOsError(error, path);
}
}

unsigned __int64 CFileEx::Seek64(DWORD offsetLow, LONG offsetHigh, DWORD origin)
{
    LONG high = offsetHigh;
    ::SetLastError(NO_ERROR);
    DWORD low = ::SetFilePointer(m_hFile, (LONG)offsetLow, &high, origin);
    // 0xFFFFFFFF is also a valid low half, for example at position 0x1FFFFFFFF. Only the last
    // error tells the two apart, which is why it is cleared before the call.
    if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
        ThrowLastError(m_strFileName);
    // A high half of 1 and a low half of 5 give 0x100000005.
    return ((unsigned __int64)(DWORD)high << 32) | low;
}

unsigned __int64 CFileEx::GetPosition64()
{
    return Seek64(0, 0, FILE_CURRENT);
}

unsigned __int64 CFileEx::SeekToEnd64()
{
    return Seek64(0, 0, FILE_END);
}

unsigned __int64 CFileEx::GetLength64()
{
    // One call rather than three moves of the file pointer: each costs a round trip under some
    // systems, and small files are opened by the thousand.
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        ThrowLastError(m_strFileName);
    return (unsigned __int64)size.QuadPart;
}

void CFileEx::SetLength64(DWORD lengthLow, DWORD lengthHigh)
{
    // SetEndOfFile cuts or extends the file at the current position, so the seek must come first;
    // the pointer stays at the new end.
    Seek64(lengthLow, (LONG)lengthHigh, FILE_BEGIN);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError(m_strFileName);
}

void CFileEx::LockRange64(DWORD positionLow, DWORD positionHigh, DWORD countLow, DWORD countHigh)
{
    if (!::LockFile(m_hFile, positionLow, positionHigh, countLow, countHigh))
        ThrowLastError(m_strFileName);
}

void CFileEx::UnlockRange64(DWORD positionLow, DWORD positionHigh, DWORD countLow, DWORD countHigh)
{
    if (!::UnlockFile(m_hFile, positionLow, positionHigh, countLow, countHigh))
        ThrowLastError(m_strFileName);
}
