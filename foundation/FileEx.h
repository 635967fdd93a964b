#pragma once

#include <afx.h>

// A CFile with 64-bit positions split into low and high halves, lock and unlock.
// Every failure throws the framework's file exception with the Win32 error.
class CFileEx : public CFile
{
public:
    CFileEx() {}
    virtual ~CFileEx() {}

    virtual unsigned __int64 GetPosition64();
    virtual unsigned __int64 Seek64(DWORD offsetLow, LONG offsetHigh, DWORD origin);
    virtual void SetLength64(DWORD lengthLow, DWORD lengthHigh);
    virtual unsigned __int64 GetLength64();
    virtual void LockRange64(DWORD positionLow, DWORD positionHigh, DWORD countLow, DWORD countHigh);
    virtual void UnlockRange64(DWORD positionLow, DWORD positionHigh, DWORD countLow, DWORD countHigh);
    unsigned __int64 SeekToEnd64();
};
