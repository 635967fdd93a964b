#pragma once

#include <afx.h>
#include "DateInfoClass.h"

// A file finder that also reports a drive or server root the system does not list, as
// one entry named by the root. Call FindNextFile before reading each entry.
class CFileFindEx : public CObject
{
public:
    CFileFindEx();
    virtual ~CFileFindEx();

    virtual BOOL FindFile(const char* name = NULL, DWORD unused = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    DWORD GetAttributes() const;
    unsigned __int64 GetLength() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    DateInfoClass GetCreationTime() const;
    DateInfoClass GetLastAccessTime() const;
    DateInfoClass GetLastWriteTime() const;

    WIN32_FIND_DATAA* m_pCurrent;
    WIN32_FIND_DATAA* m_pNext;
    HANDLE m_hFind;
    BOOL m_bRootMode;

private:
    BOOL m_bHaveNext;
    CFileFindEx(const CFileFindEx&);
    CFileFindEx& operator=(const CFileFindEx&);
};

// A file time as a local DateInfoClass; unset when the conversion fails.
DateInfoClass FileTimeToLocalDateInfo(const FILETIME& time);
