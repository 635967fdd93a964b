// CFile over a Win32 file handle, and CFileStatus.
#include "afx.h"

// Wraps a Win32 file handle together with the file's path and a flag telling whether the
// destructor closes the handle. Open fills all three, the transfer and positioning methods pass
// the handle to the system, and Close or Abort resets the object. Most failures become a
// CFileException carrying the system code and the path, whereas Open and GetStatus report theirs
// through the return value. The static methods work on a path and need no open object.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Attaches to a handle opened elsewhere. The destructor leaves it open, but an explicit Close or
// Abort does close it. The path stays empty, so errors carry no file name.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // The local object just collects the error details; a new exception is thrown from them
    // because handlers receive a pointer that must outlive this stack frame.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used rather than Close because Close can throw, which a destructor must not do.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

// The caller owns the returned object. Both handles refer to the same open file and share one file
// position, so a Seek or Read through one moves the other.
CFile* CFile::Duplicate() const
{
    HANDLE hFile;
    if (!::DuplicateHandle(::GetCurrentProcess(), m_hFile, ::GetCurrentProcess(), &hFile, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    CFile* pFile = new CFile(hFile);
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    pFile->m_strFileName = m_strFileName;
    return pFile;
}

// Call this on an object that holds no open handle: the members are reset first without closing
// anything.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();

    char szFullPath[MAX_PATH * 2];
    LPSTR pszFilePart = NULL;
    DWORD nFull = ::GetFullPathNameA(lpszFileName, sizeof(szFullPath), szFullPath, &pszFilePart);
    // On a short buffer GetFullPathNameA returns the size it needs, so a result at or above the
    // buffer size means nothing usable was written. The name is then kept as given.
    if (nFull != 0 && nFull < sizeof(szFullPath))
        m_strFileName = szFullPath;
    else
        m_strFileName = lpszFileName;

    DWORD dwAccess = 0;
    // The access mode sits in the two lowest bits; the combination without a named mode is opened
    // for reading.
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: dwAccess = GENERIC_READ; break;
    }

    DWORD dwShareMode = 0;
    // The Win32 flags say what others may do and the class's flags say what they may not, so
    // denying writes maps to FILE_SHARE_READ. Unnamed combinations are exclusive.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: dwShareMode = 0; break;
    case shareDenyWrite: dwShareMode = FILE_SHARE_READ; break;
    case shareDenyRead: dwShareMode = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShareMode = FILE_SHARE_WRITE | FILE_SHARE_READ; break;
    default: dwShareMode = 0; break;
    }

    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof(sa);
    sa.lpSecurityDescriptor = NULL;
    sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

    DWORD dwCreateFlag;
    // modeNoTruncate matters only together with modeCreate: OPEN_ALWAYS keeps an existing file's
    // contents, CREATE_ALWAYS empties it. Without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        dwCreateFlag = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        dwCreateFlag = OPEN_EXISTING;

    HANDLE hFile = ::CreateFileA(lpszFileName, dwAccess, dwShareMode, &sa, dwCreateFlag,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        // Fetched before anything else, since later calls may overwrite the thread's last error.
        LONG lError = (LONG)::GetLastError();
        if (pException != NULL) {
            pException->m_lOsError = lError;
            pException->m_cause = CFileException::OsErrorToException(lError);
            pException->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = hFile;
    // The handle was opened here, so the destructor is now responsible for it.
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// May return fewer bytes than asked for, and 0 at the end of the file; neither is an error, so
// callers must check the count.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD dwRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (UINT)dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, NULL))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // The system reported success but took only part of the data, which is treated as a full disk.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

// Any nFrom other than begin or current counts from the end. The result is the new position from
// the start of the file: Seek(-10, end) on a 100-byte file returns 90.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DWORD dwMethod = nFrom == begin ? FILE_BEGIN : (nFrom == current ? FILE_CURRENT : FILE_END);
    LARGE_INTEGER liOff, liNew;
    liOff.QuadPart = lOff;
    if (!::SetFilePointerEx(m_hFile, liOff, &liNew, dwMethod))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER liZero, liPos;
    liZero.QuadPart = 0;
    // Moving by zero from the current position changes nothing but reports where the pointer is.
    if (!::SetFilePointerEx(m_hFile, liZero, &liPos, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liPos.QuadPart;
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Close()
{
    BOOL bError = FALSE;
    DWORD dwError = 0;
    if (m_hFile != hFileNull) {
        bError = !::CloseHandle(m_hFile);
        if (bError)
            dwError = ::GetLastError();
    }
    // The object is reset before any error is thrown, so it counts as closed even when CloseHandle
    // failed. The name is copied first because the exception still needs it.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString strName = m_strFileName;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError((LONG)dwError, strName);
}

// Closes like Close but ignores errors, which makes it usable during cleanup.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The system takes each 64-bit value as two halves: position 0x100000010 is passed as low 0x10
    // and high 1. UnlockRange must be given the same range that was locked.
    if (!::LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (!::UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends the file at the current position, so the seek has to come
    // first. The position is left at the new end.
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER liSize;
    if (!::GetFileSizeEx(m_hFile, &liSize))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)liSize.QuadPart;
}

namespace {

// Index just behind the last path separator, stepping over double-byte characters.
int NameStart(const CString& strPath)
{
    int nStart = 0;
    LPCTSTR p = strPath;
    for (int i = 0; p[i] != '\0';) {
        // The second byte of a double-byte character can have the value of a backslash and must
        // not be taken for a separator. The check for '\0' keeps the step from jumping over the
        // terminator.
        if (::IsDBCSLeadByte((BYTE)p[i]) && p[i + 1] != '\0') {
            i += 2;
            continue;
        }
        // "C:\dir\a.txt" gives 7 and "C:a.txt" gives 2; without a separator the result stays 0 and
        // the whole string is the name.
        if (p[i] == '\\' || p[i] == '/' || p[i] == ':')
            nStart = i + 1;
        i++;
    }
    return nStart;
}

CTime TimeFromFileTime(const FILETIME& ft)
{
    // A zero file time means the file system recorded none. It becomes an empty CTime, whose
    // GetTime() of 0 is what both GetStatus methods test for.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return CTime();
    return CTime(ft);
}

}  // namespace

CString CFile::GetFileName() const
{
    return m_strFileName.Mid(NameStart(m_strFileName));
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    // Only the last extension is dropped: "a.tar.gz" gives "a.tar". A leading dot does not start
    // an extension, so ".profile" stays whole.
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes only the stored path, which is used for error reports and the name getters; the open
// handle and the file on disk are unaffected.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

// Reads from the open handle. When it returns FALSE, the other fields hold their defaults, but the
// stored path has already been filled in.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    lstrcpynA(rStatus.m_szFullName, m_strFileName, MAX_PATH);
    if (m_hFile == hFileNull)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    rStatus.m_attribute = (BYTE)info.dwFileAttributes;
    rStatus.m_ctime = TimeFromFileTime(info.ftCreationTime);
    rStatus.m_atime = TimeFromFileTime(info.ftLastAccessTime);
    rStatus.m_mtime = TimeFromFileTime(info.ftLastWriteTime);
    // A missing creation or access time is replaced by the modification time.
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    LPSTR pszFilePart = NULL;
    DWORD nFull = ::GetFullPathNameA(lpszFileName, MAX_PATH, rStatus.m_szFullName, &pszFilePart);
    // A result of MAX_PATH or more is the size needed, not a written length, so the name is
    // cleared. If the path resolves but the file cannot be queried, the full name remains.
    if (nFull == 0 || nFull >= MAX_PATH) {
        rStatus.m_szFullName[0] = '\0';
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    rStatus.m_attribute = (BYTE)(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    rStatus.m_mtime = TimeFromFileTime(data.ftLastWriteTime);
    rStatus.m_ctime = TimeFromFileTime(data.ftCreationTime);
    rStatus.m_atime = TimeFromFileTime(data.ftLastAccessTime);
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return TRUE;
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    DWORD wAttr = ::GetFileAttributesA(lpszFileName);
    if (wAttr == INVALID_FILE_ATTRIBUTES)
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
    // A zero modification time means that all three times are left alone, even if the others are
    // set.
    if (status.m_mtime.GetTime() != 0) {
        // Only the right to write attributes is requested, and FILE_FLAG_BACKUP_SEMANTICS lets a
        // directory be opened as well.
        HANDLE hFile = ::CreateFileA(lpszFileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
        FILETIME ftMod, ftAccess, ftCreate;
        auto toFileTime = [](const CTime& t, FILETIME& ft) {
            // Converts seconds since 1970 to 100-nanosecond units since 1601. One second gives
            // 10000000 + 116444736000000000 = 116444736010000000.
            ULONGLONG ull = (ULONGLONG)(t.GetTime() * 10000000LL + 116444736000000000LL);
            ft.dwLowDateTime = (DWORD)ull;
            ft.dwHighDateTime = (DWORD)(ull >> 32);
        };
        toFileTime(status.m_mtime, ftMod);
        toFileTime(status.m_atime.GetTime() != 0 ? status.m_atime : status.m_mtime, ftAccess);
        toFileTime(status.m_ctime.GetTime() != 0 ? status.m_ctime : status.m_mtime, ftCreate);
        BOOL bOk = ::SetFileTime(hFile, &ftCreate, &ftAccess, &ftMod);
        // Saved before CloseHandle, which may change the last error.
        DWORD dwError = ::GetLastError();
        ::CloseHandle(hFile);
        if (!bOk)
            CFileException::ThrowOsError((LONG)dwError, lpszFileName);
    }
    // Attributes are written only if they differ from the low byte of the current ones, and those
    // of directories are not changed.
    if ((DWORD)status.m_attribute != (wAttr & 0xFF) && (wAttr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (!::SetFileAttributesA(lpszFileName, (DWORD)status.m_attribute))
            CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
    }
}

// The exception names the old path, even when the new one is the cause; an existing target, for
// example, is reported as accessDenied.
void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}
