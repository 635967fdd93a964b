// Exception classes and the AfxThrow helpers.
#include "afx.h"

#include <errno.h>
#include <stdio.h>

// Implements exceptions that are thrown by pointer, with the helpers that throw them. A handler
// ends with Delete, which frees the object or leaves it alone according to its auto-delete flag.
// File errors enter through ThrowOsError or ThrowErrno, which reduce a system code to a portable
// cause but keep the system code in the exception. GetErrorMessage later turns that code into the
// system's text, prefixed by the file name when there is one.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() {}

// Handlers must call this instead of using delete, because the exception may be a static object.
// Treat the pointer as dead afterwards.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The fallback for a class without a message: it returns FALSE, but still leaves an empty string
// and a zero help context, so the caller's variables are defined.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

namespace {

// Shared last step of the GetErrorMessage overrides. The text is cut to nMaxError - 1 characters
// plus the terminator: with nMaxError 8, "not ready" becomes "not rea". The help context is
// cleared even when there is no buffer and the result is FALSE.
BOOL CopyMessage(LPCTSTR lpszText, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    lstrcpynA(lpszError, lpszText, (int)nMaxError);
    return TRUE;
}

// The system's text for an error code, without the trailing line break.
CString SystemMessage(LONG lOsError)
{
    char* pszText = NULL;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence the cast of &pszText and the LocalFree below. IGNORE_INSERTS is needed
    // because no arguments are passed for placeholders such as %1.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               NULL, (DWORD)lOsError, 0, (LPSTR)&pszText, 0, NULL);
    CString str;
    if (n != 0 && pszText != NULL) {
        str = pszText;
        str.TrimRight();
    }
    if (pszText != NULL)
        ::LocalFree(pszText);
    // Empty when the system has no text for the code; CFileException::GetErrorMessage relies on
    // this to choose its fallback.
    return str;
}

}  // namespace

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage(SystemMessage(ERROR_NOT_ENOUGH_MEMORY), lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// Many system codes share one cause, so the mapping cannot be reversed; code that needs the exact
// error must look at m_lOsError. Codes not listed become generic.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch ((DWORD)lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
    case ERROR_FILE_EXISTS:
    // A name collision counts as accessDenied, so that cause does not by itself point to missing
    // rights.
    case ERROR_ALREADY_EXISTS:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_INVALID_PASSWORD:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_DATA:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NO_MORE_FILES: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_NOT_DOS_DISK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_BAD_COMMAND:
    case ERROR_BAD_LENGTH:
    case ERROR_WRONG_DISK:
    case ERROR_IO_DEVICE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return generic;
    }
}

int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case EPERM:
    case EACCES: return accessDenied;
    case EBADF: return invalidFile;
    case EDEADLOCK: return sharingViolation;
    case EMFILE: return tooManyOpenFiles;
    case ENOENT:
    case ENFILE: return fileNotFound;
    case ENOSPC: return diskFull;
    case EINVAL:
    case EIO: return hardIO;
    default: return generic;
    }
}

// Returns normally when the code is 0 and otherwise throws, so code after a call runs only if no
// error was recorded.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    // The cause comes from errno, while the stored system code comes from _doserrno, which the C
    // run-time sets alongside it. The message text is built from the latter.
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    CString strMessage;
    if (m_lOsError > 0)
        strMessage = SystemMessage(m_lOsError);
    // Reached without text when the system code is not positive or is unknown to the system. The
    // cause then selects between an end-of-file text and a general failure text.
    if (strMessage.IsEmpty())
        strMessage = SystemMessage(m_cause == endOfFile ? ERROR_HANDLE_EOF : ERROR_GEN_FAILURE);
    if (!m_strFileName.IsEmpty())
        strMessage = m_strFileName + ": " + strMessage;
    return CopyMessage(strMessage, lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Two texts cover all causes: endOfFile has its own, and every other cause is reported as
    // invalid data.
    CString strMessage = SystemMessage(m_cause == endOfFile ? ERROR_HANDLE_EOF : ERROR_INVALID_DATA);
    if (!m_strFileName.IsEmpty())
        strMessage = m_strFileName + ": " + strMessage;
    return CopyMessage(strMessage, lpszError, nMaxError, pnHelpContext);
}

void AFXAPI AfxThrowMemoryException()
{
    // Static, as there may be no memory left for a new one; Delete leaves it alone.
    static CMemoryException s_memoryException(FALSE);
    // Every memory exception is this same object, so a handler must not keep changes in it or free
    // it.
    throw &s_memoryException;
}

void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// Ends the process at once with exit code 3. No destructors or exit handlers run, so data still
// held in program buffers is lost.
void AFXAPI AfxAbort()
{
    ::TerminateProcess(::GetCurrentProcess(), 3);
}
