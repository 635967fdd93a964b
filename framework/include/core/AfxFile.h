// CFile (a Win32 file handle with MFC's open flags) and CFileStatus.
#pragma once

#include "core/AfxObject.h"
#include "core/AfxString.h"
#include "core/AfxTime.h"

// Declares file access as a virtual interface over a Win32 handle, which memory and stdio files
// override. An object gets its handle through a constructor or Open, after which reads, writes and
// seeks go through the virtual methods. Path-based operations are static and need no open object.
class CFileException;

struct CFileStatus
{
    CTime m_ctime;        // creation time
    CTime m_mtime;        // last write time
    CTime m_atime;        // last access time
    ULONGLONG m_size;
    // One byte holds the Attribute bits up to 0x20; wider Windows attributes such as
    // FILE_ATTRIBUTE_TEMPORARY (0x100) do not fit.
    BYTE m_attribute;
    BYTE _m_padding;
    TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    // The share modes form one field, not separate bits: shareDenyRead (0x30) equals
    // shareExclusive | shareDenyWrite, so mask with 0x70 and compare. modeRead is zero and cannot
    // be tested with & either.
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = (int)0x8000
    };
    enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04,
                     volume = 0x08, directory = 0x10, archive = 0x20 };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws CFileException
    virtual ~CFile();

    HANDLE m_hFile;
    operator HANDLE() const { return m_hFile; }

    virtual ULONGLONG GetPosition() const;
    BOOL GetStatus(CFileStatus& rStatus) const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // Returns FALSE and fills *pError (when given) on failure.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);
    // Works from a path, while the member overload reports on the object it is called on.
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    ULONGLONG SeekToEnd();
    void SeekToBegin();

    // CObject deletes copying, so a second file object can only be asked for through this virtual
    // call.
    virtual CFile* Duplicate() const;
    // The offset is signed so that a seek from current or end can go backwards; nFrom takes a
    // SeekPosition value.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void Abort();   // closes without throwing
    virtual void Flush();
    virtual void Close();

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
