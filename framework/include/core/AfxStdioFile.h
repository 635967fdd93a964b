// Text file through the C runtime; ReadString/WriteString turn "\r\n" into "\n" in text mode.
#pragma once

#include <stdio.h>

#include "core/AfxFile.h"

// Replaces CFile's handle-based operations with ones on a C runtime stream and adds line-oriented
// text calls. The stream can be opened by name or handed in already open.
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(FILE* pOpenStream);
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    virtual ~CStdioFile();

    // The C runtime buffers this stream, so writing directly to the inherited m_hFile would bypass
    // the buffer and could land out of order.
    FILE* m_pStream;

    virtual void WriteString(LPCTSTR lpsz);
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual BOOL ReadString(CString& rString);

    ULONGLONG GetPosition() const override;
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    ULONGLONG GetLength() const override;
    CFile* Duplicate() const override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
};
