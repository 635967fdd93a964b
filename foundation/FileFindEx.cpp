/*
 * Walks the matches of a search while reading one entry ahead. FindFile loads the first match into
 * m_pNext; FindNextFile swaps it into m_pCurrent, which the getters read, and fetches the one
 * after. When FindFile cannot list a root, it builds a single entry from the root's attributes and
 * name.
 */
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "SystemTimeText.h"

DateInfoClass FileTimeToLocalDateInfo(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME system;
    if (!UtcToLocalFileTime(time, local) || !::FileTimeToSystemTime(&local, &system))
        return DateInfoClass();
    return MakeDateInfoFromSystemTime(system);
}

CFileFindEx::CFileFindEx()
    : m_pCurrent(NULL), m_pNext(NULL), m_hFind(INVALID_HANDLE_VALUE), m_bRootMode(FALSE), m_bHaveNext(FALSE)
{
}

CFileFindEx::~CFileFindEx()
{
    Close();
    delete m_pCurrent;
    delete m_pNext;
}

void CFileFindEx::Close()
{
    // The two buffers are kept, so a new search can reuse them and the getters still answer from
    // the last entry.
    if (m_hFind != INVALID_HANDLE_VALUE && m_hFind != NULL)
        ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bRootMode = FALSE;
    m_bHaveNext = FALSE;
}

BOOL CFileFindEx::FindFile(const char* name, DWORD)
{
    Close();
    if (name == NULL)
        name = "*.*";
    if (m_pNext == NULL)
        m_pNext = new WIN32_FIND_DATAA;
    memset(m_pNext, 0, sizeof(*m_pNext));
    m_hFind = ::FindFirstFileA(name, m_pNext);
    if (m_hFind != INVALID_HANDLE_VALUE) {
        m_bHaveNext = TRUE;
        return TRUE;
    }
    // The root test may change the last error, so the code from FindFirstFile is kept for the
    // caller.
    DWORD error = ::GetLastError();
    if (!IsRootPath(name)) {
        ::SetLastError(error);
        return FALSE;
    }
    memset(m_pNext, 0, sizeof(*m_pNext));
    if (!IsVolumeReady(GetPathRoot(name)))
        return FALSE;
    DWORD attributes = ::GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    m_bRootMode = TRUE;
    m_bHaveNext = TRUE;
    // Only attributes and name are filled in; size and times stay zero from the memset.
    m_pNext->dwFileAttributes = attributes;
    CString rootName = GetPathRootName(name);
    lstrcpynA(m_pNext->cFileName, rootName, MAX_PATH);
    return TRUE;
}

BOOL CFileFindEx::FindNextFile()
{
    if (!m_bHaveNext)
        return FALSE;
    if (m_pCurrent == NULL)
        m_pCurrent = new WIN32_FIND_DATAA;
    // Swapping the pointers avoids copying the entry, and the old current buffer takes the next
    // read.
    WIN32_FIND_DATAA* swap = m_pCurrent;
    m_pCurrent = m_pNext;
    m_pNext = swap;
    // A root has no search handle to continue with, so its one entry is also the last.
    if (m_bRootMode) {
        m_bHaveNext = FALSE;
        return FALSE;
    }
    memset(m_pNext, 0, sizeof(*m_pNext));
    // The result tells whether another entry follows the current one. With two matches the first
    // call returns TRUE and the second FALSE, yet both leave an entry to read, so a loop must
    // handle the entry before it stops.
    m_bHaveNext = ::FindNextFileA(m_hFind, m_pNext);
    return m_bHaveNext;
}

CString CFileFindEx::GetFileName() const
{
    return m_pCurrent != NULL ? CString(m_pCurrent->cFileName) : CString();
}

DWORD CFileFindEx::GetAttributes() const
{
    return m_pCurrent != NULL ? m_pCurrent->dwFileAttributes : 0;
}

unsigned __int64 CFileFindEx::GetLength() const
{
    if (m_pCurrent == NULL)
        return 0;
    // A high half of 1 and a low half of 0 mean 4 GB.
    return ((unsigned __int64)m_pCurrent->nFileSizeHigh << 32) | m_pCurrent->nFileSizeLow;
}

BOOL CFileFindEx::IsDirectory() const
{
    return (GetAttributes() & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL CFileFindEx::IsDots() const
{
    if (m_pCurrent == NULL || !IsDirectory())
        return FALSE;
    const char* name = m_pCurrent->cFileName;
    return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

DateInfoClass CFileFindEx::GetCreationTime() const
{
    return m_pCurrent != NULL ? FileTimeToLocalDateInfo(m_pCurrent->ftCreationTime) : DateInfoClass();
}

DateInfoClass CFileFindEx::GetLastAccessTime() const
{
    return m_pCurrent != NULL ? FileTimeToLocalDateInfo(m_pCurrent->ftLastAccessTime) : DateInfoClass();
}

DateInfoClass CFileFindEx::GetLastWriteTime() const
{
    return m_pCurrent != NULL ? FileTimeToLocalDateInfo(m_pCurrent->ftLastWriteTime) : DateInfoClass();
}
