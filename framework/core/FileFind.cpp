// CFileFind: enumeration of the entries matching a path pattern.
#include "afx.h"

// Enumerates matching directory entries while staying one entry ahead of the caller. FindFile
// fetches the first match into m_pNextInfo, and each FindNextFile moves that entry to m_pFoundInfo
// and fetches the following one. The getters read m_pFoundInfo, so FindNextFile must be called
// once before they return anything useful. Close drops both buffers and the search handle.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind()
    : m_pFoundInfo(NULL), m_pNextInfo(NULL), m_hContext(NULL), m_bGotLast(FALSE), m_chDirSeparator('\\')
{
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    delete m_pFoundInfo;
    m_pFoundInfo = NULL;
    delete m_pNextInfo;
    m_pNextInfo = NULL;
    // INVALID_HANDLE_VALUE can be present because FindFile stores the result of a failed search
    // before calling Close.
    if (m_hContext != NULL && m_hContext != INVALID_HANDLE_VALUE)
        ::FindClose(m_hContext);
    m_hContext = NULL;
    m_bGotLast = FALSE;
    m_strRoot.Empty();
}

// Ends any earlier search first. NULL matches everything, and the second parameter is ignored.
BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    if (pstrName == NULL)
        pstrName = "*.*";
    if (lstrlenA(pstrName) >= MAX_PATH) {
        ::SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    m_pNextInfo = new WIN32_FIND_DATAA;
    m_hContext = ::FindFirstFileA(pstrName, m_pNextInfo);
    if (m_hContext == INVALID_HANDLE_VALUE) {
        // Close may change the last error, so it is saved and put back for the caller.
        DWORD dwTemp = ::GetLastError();
        Close();
        ::SetLastError(dwTemp);
        return FALSE;
    }

    // The root is the folder part of the full pattern, without the name.
    char szFull[MAX_PATH * 2];
    LPSTR pszFilePart = NULL;
    DWORD n = ::GetFullPathNameA(pstrName, sizeof(szFull), szFull, &pszFilePart);
    if (n == 0 || n >= sizeof(szFull)) {
        DWORD dwTemp = ::GetLastError();
        Close();
        ::SetLastError(dwTemp);
        return FALSE;
    }
    if (pszFilePart != NULL)
        *pszFilePart = '\0';
    m_strRoot = szFull;
    int nLen = m_strRoot.GetLength();
    // Drops the trailing separator, so "C:\dir\" becomes "C:\dir". Three characters or fewer are
    // kept, because "C:\" without its separator would mean the current folder of that drive.
    if (nLen > 3 && (m_strRoot[nLen - 1] == '\\' || m_strRoot[nLen - 1] == '/'))
        m_strRoot = m_strRoot.Left(nLen - 1);
    return TRUE;
}

// The result tells whether another entry follows, not whether this one is valid. Three matches
// give TRUE, TRUE, FALSE with a usable entry each time, so a loop must process the entry after the
// call and stop at the first FALSE.
BOOL CFileFind::FindNextFile()
{
    if (m_hContext == NULL)
        return FALSE;
    if (m_pFoundInfo == NULL)
        m_pFoundInfo = new WIN32_FIND_DATAA;
    // The two buffers trade places, so the second is allocated once and the old entry's memory
    // receives the next one.
    WIN32_FIND_DATAA* pTemp = m_pFoundInfo;
    m_pFoundInfo = m_pNextInfo;
    m_pNextInfo = pTemp;
    return ::FindNextFileA(m_hContext, m_pNextInfo);
}

ULONGLONG CFileFind::GetLength() const
{
    if (m_pFoundInfo == NULL)
        return 0;
    return ((ULONGLONG)m_pFoundInfo->nFileSizeHigh << 32) | m_pFoundInfo->nFileSizeLow;
}

CString CFileFind::GetFileName() const
{
    return m_pFoundInfo != NULL ? CString(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    CString strResult = m_strRoot;
    int nLen = strResult.GetLength();
    // A drive root such as "C:\" still ends in a separator and must not get a second one.
    if (nLen == 0 || (strResult[nLen - 1] != '\\' && strResult[nLen - 1] != '/'))
        strResult += m_chDirSeparator;
    strResult += GetFileName();
    return strResult;
}

CString CFileFind::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CString CFileFind::GetFileURL() const
{
    return "file://" + GetFilePath();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

// On FALSE, which includes the time before the first FindNextFile, the caller's value is left
// untouched; the other time getters do the same.
BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == NULL || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (m_pFoundInfo == NULL)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftCreationTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    if (m_pFoundInfo == NULL || !IsDirectory())
        return FALSE;
    LPCSTR p = m_pFoundInfo->cFileName;
    // Matches exactly "." and "..", so a folder named ".git" is not skipped by callers that filter
    // on this.
    return p[0] == '.' && (p[1] == '\0' || (p[1] == '.' && p[2] == '\0'));
}

// One common bit is enough; not all bits of dwMask need to be set. A mask of 0 gives FALSE.
BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    return m_pFoundInfo != NULL && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}
