// What the device and disc tools need of the application: the current recorder, the three
// texts naming it and the options sheet. The application fills it; tests fake it.
#pragma once

#include <afxwin.h>

class CToolsHost
{
public:
    virtual ~CToolsHost() {}
    // Current recorder handle, -1 when none is selected.
    virtual int GetRecorder() const = 0;
    virtual void SetRecorder(int nHandle) = 0;
    virtual void GetRecorderTexts(CString& strVendor, CString& strProduct, CString& strRevision) const = 0;
    virtual void SetRecorderTexts(LPCTSTR pszVendor, LPCTSTR pszProduct, LPCTSTR pszRevision) = 0;
    // The options sheet at its first page; TRUE when it ended with OK.
    virtual BOOL RunOptionsSheet(CWnd* pParent) = 0;
};
