// Exceptions. They are thrown and caught as pointers and released with Delete:
//   try { ... } catch (CException* e) { e->Delete(); }
#pragma once

#include "core/AfxObject.h"
#include "core/AfxString.h"

// Carries failures as heap or static objects derived from CException, so a handler can catch the
// base pointer and still get the right message through the virtual GetErrorMessage. File and
// archive exceptions add a cause code and a file name, with an operating-system code for files.
// The AfxThrow functions raise them, and the macros at the end wrap C++ try and catch around a
// link object that owns the caught pointer until the block is left.
class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    virtual ~CException();

    void Delete();  // deletes the exception unless it is a static one
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;
};

class CNotSupportedException : public CException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none, generic, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation,
        diskFull, endOfFile
    };

    // The defaults stand for no known cause and no system code; explicit keeps a bare int from
    // turning into an exception object.
    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1,
                            LPCTSTR lpszArchiveName = NULL);

    static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    int m_cause;
    CString m_strFileName;
};

// Since these functions are noreturn, a caller needs no return after them, and a body that did
// return would be undefined behaviour.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
void AFXAPI AfxAbort();

// MFC's exception macros on C++ exceptions. As in MFC, an exception caught by CATCH or
// CATCH_ALL is deleted when END_CATCH is left, unless THROW_LAST passes it on.
struct AFX_EXCEPTION_LINK
{
    // NULL until a handler stores its pointer, and again after THROW_LAST, so the destructor then
    // deletes nothing.
    CException* m_pException = NULL;
    // Runs however the block is left, including by return or by a new throw. Rethrowing the caught
    // pointer with THROW(e) would therefore pass on an object that is deleted during unwinding;
    // use THROW_LAST.
    ~AFX_EXCEPTION_LINK() { if (m_pException != NULL) m_pException->Delete(); }
};

// Opens two scopes. The link sits outside the try so that the handlers can reach it and it
// outlives them; END_CATCH closes the last handler and then this outer scope.
#define TRY { AFX_EXCEPTION_LINK _afxExceptionLink; try {
// Handlers are tried in order, so a derived class must come before its base. The match is on
// pointers, so exceptions thrown by value pass through.
#define CATCH(class_name, e) } catch (class_name* e) { _afxExceptionLink.m_pException = e;
#define AND_CATCH(class_name, e) } catch (class_name* e) { _afxExceptionLink.m_pException = e;
#define END_CATCH } }
#define CATCH_ALL(e) } catch (CException* e) { _afxExceptionLink.m_pException = e;
#define AND_CATCH_ALL(e) } catch (CException* e) { _afxExceptionLink.m_pException = e;
#define END_CATCH_ALL } }
#define THROW(e) throw e
// The link must be cleared before the throw, or its destructor would delete the exception still in
// flight. The bare throw keeps the original pointer and type.
#define THROW_LAST() do { _afxExceptionLink.m_pException = NULL; throw; } while (0)
