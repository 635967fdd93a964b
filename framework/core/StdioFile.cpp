// CStdioFile: a CFile over a C run-time stream, for text lines.
#include "afx.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

// Puts a buffered C stream on top of a file handle, so text can be read and written by lines. Open
// lets CFile open the handle, wraps it in a descriptor and then in a stream, after which closing
// the stream closes all three. Reads, writes and seeks go through the stream, whose buffer can run
// ahead of or behind the handle. Stream errors become file exceptions carrying m_strFileName,
// while Abort discards errors and the destructor uses it for that reason.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_pStream(NULL) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    // The handle belongs to the same open file as the stream; it is not a duplicate.
    m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(NULL)
{
    CFileException e;
    // A constructor has no result to return, so the failure Open recorded is thrown.
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != NULL && m_bCloseOnDelete)
        Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pException)
{
    m_pStream = NULL;
    // The handle is opened with the file's flags, then given to a stream.
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pException))
        return FALSE;

    // The stream mode as MFC derives it; '+' where reading and writing are both wanted.
    char szMode[4];
    // Builds at most three characters and a zero. For example, modeCreate with modeWrite and
    // typeBinary gives "wb".
    int nMode = 0;
    if (nOpenFlags & modeCreate)
        szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & modeWrite)
        szMode[nMode++] = 'a';
    else
        szMode[nMode++] = 'r';
    if ((szMode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (szMode[0] != 'r' && !(nOpenFlags & modeWrite)))
        szMode[nMode++] = '+';
    // The descriptor's translation has to agree with the 't' or 'b' in the stream mode.
    int nFlags = _O_TEXT;
    if (nOpenFlags & typeBinary) {
        szMode[nMode++] = 'b';
        nFlags = 0;
    } else {
        szMode[nMode++] = 't';
    }
    szMode[nMode] = '\0';

    // From here the descriptor owns the handle, so closing the descriptor closes the handle as
    // well.
    int nHandle = _open_osfhandle((intptr_t)m_hFile, nFlags);
    if (nHandle != -1)
        m_pStream = _fdopen(nHandle, szMode);
    if (m_pStream == NULL) {
        if (pException != NULL) {
            // The error codes are saved before the cleanup below, which may change them.
            pException->m_lOsError = _doserrno;
            pException->m_cause = CFileException::ErrnoToException(errno);
            pException->m_strFileName = lpszFileName;
        }
        // With a descriptor, _close releases the handle too; without one the handle still belongs
        // to CFile.
        if (nHandle != -1)
            _close(nHandle);
        else
            CFile::Abort();
        m_hFile = hFileNull;
        return FALSE;
    }
    return TRUE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    UINT nRead = (UINT)fread(lpBuf, 1, nCount, m_pStream);
    // Zero bytes at end of file is a normal result; zero bytes elsewhere is an error. The error
    // flag is cleared so that it does not fail later reads.
    if (nRead == 0 && !feof(m_pStream))
        clearerr(m_pStream), AfxThrowFileException(CFileException::generic, _doserrno, m_strFileName);
    // Catches an error that came after some bytes had been read.
    if (ferror(m_pStream)) {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::generic, _doserrno, m_strFileName);
    }
    return nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    // fputs adds no line end; the caller supplies it.
    if (fputs(lpsz, m_pStream) == EOF)
        AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    // Reads at most nMax - 1 characters and keeps the newline. NULL means end of file.
    LPTSTR lpszResult = fgets(lpsz, (int)nMax, m_pStream);
    if (lpszResult == NULL && !feof(m_pStream)) {
        clearerr(m_pStream);
        AfxThrowFileException(CFileException::generic, _doserrno, m_strFileName);
    }
    return lpszResult;
}

// Joins pieces until a newline or the end of the file. An empty line returns TRUE with empty text;
// FALSE means there was nothing left to read.
BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    char szBuffer[256];
    BOOL bAny = FALSE;
    for (;;) {
        // Each call takes up to 255 characters, so a line of 600 arrives as 255, 255 and 90 plus
        // its newline.
        LPTSTR lpszResult = fgets(szBuffer, (int)sizeof(szBuffer), m_pStream);
        if (lpszResult == NULL) {
            if (!feof(m_pStream)) {
                clearerr(m_pStream);
                AfxThrowFileException(CFileException::generic, _doserrno, m_strFileName);
            }
            break;
        }
        bAny = TRUE;
        size_t nLen = strlen(szBuffer);
        if (nLen > 0 && szBuffer[nLen - 1] == '\n') {
            szBuffer[nLen - 1] = '\0';
            rString += szBuffer;
            break;
        }
        rString += szBuffer;
    }
    // A line read in binary mode keeps no carriage return either.
    int nLength = rString.GetLength();
    if (nLength > 0 && rString[nLength - 1] == '\r')
        rString.Delete(nLength - 1);
    return bAny;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // An origin that is neither begin nor end counts from the current position.
    int nOrigin = nFrom == begin ? SEEK_SET : (nFrom == end ? SEEK_END : SEEK_CUR);
    if (_fseeki64(m_pStream, lOff, nOrigin) != 0)
        AfxThrowFileException(CFileException::badSeek, _doserrno, m_strFileName);
    return (ULONGLONG)_ftelli64(m_pStream);
}

ULONGLONG CStdioFile::GetPosition() const
{
    long long nPos = _ftelli64(m_pStream);
    if (nPos == -1)
        AfxThrowFileException(CFileException::invalidFile, _doserrno, m_strFileName);
    return (ULONGLONG)nPos;
}

ULONGLONG CStdioFile::GetLength() const
{
    // Written data still in the stream buffer would be missing from the length the system reports.
    fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::Flush()
{
    if (m_pStream != NULL && fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, _doserrno, m_strFileName);
}

void CStdioFile::Close()
{
    int nErr = 0;
    if (m_pStream != NULL)
        nErr = fclose(m_pStream);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_pStream = NULL;
    // The name is copied before it is cleared because the exception needs it. The object is
    // already reset when the exception is thrown.
    CString strName = m_strFileName;
    m_strFileName.Empty();
    if (nErr != 0)
        AfxThrowFileException(CFileException::diskFull, _doserrno, strName);
}

void CStdioFile::Abort()
{
    // A stream that this object is not meant to close is left open and simply let go.
    if (m_pStream != NULL && m_bCloseOnDelete)
        fclose(m_pStream);
    m_hFile = hFileNull;
    m_pStream = NULL;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CFile* CStdioFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CStdioFile::LockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}

void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG)
{
    AfxThrowNotSupportedException();
}
