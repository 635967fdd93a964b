// What the device and disc tools need of the application: the current recorder, the three
// texts naming it, the options sheet, the copy counter and temporary files of the write flow,
// the busy dialog's handle and what the log header names. The application fills it; tests
// fake it. Called on the user-interface thread.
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
    // The drive number of the recorder the selection chose (saved for the next start).
    virtual void SetSelectedDrive(int nDrive) { (void)nDrive; }
    // The options sheet at its first page; TRUE when it ended with OK.
    virtual BOOL RunOptionsSheet(CWnd* pParent) = 0;

    // Copies written in a row by the write flow.
    virtual UINT GetCopyCount() const = 0;
    virtual void SetCopyCount(UINT nCount) = 0;
    virtual void CleanupTempFiles() = 0;
    // State word of the application's current disc information (byte 20).
    virtual DWORD GetCurrentDiscState() const = 0;
    // The busy dialog's window, NULL when none is shown.
    virtual void SetBusyDialog(HWND hWnd) = 0;

    // The log header: the program's version text, the running job (1 a disc copy) and the
    // source recorder of a disc copy (-1 when none).
    virtual CString GetVersionText() const = 0;
    virtual int GetJobKind() const = 0;
    virtual int GetSourceRecorder() const = 0;
};
