#pragma once

#include <afx.h>
#include <afxmt.h>

// The application-wide placeholder table: placeholder ("--NAME--") to value.
// Every placeholder operation applies it after the caller's own values.
class CReplaceStringClass
{
public:
    CReplaceStringClass();
    virtual ~CReplaceStringClass();

    // Copies entry 'index' (in iteration order) under the lock; FALSE past the end.
    BOOL GetEntry(int index, CString& placeholder, CString& value);
    int GetCount();
    void SetEntry(const CString& placeholder, const CString& value);

    CMapStringToString* m_pMap;
    CCriticalSection m_lock;

private:
    CReplaceStringClass(const CReplaceStringClass&);
    CReplaceStringClass& operator=(const CReplaceStringClass&);
};
