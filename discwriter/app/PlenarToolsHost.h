// The application's side of the device and disc tools: the current recorder and its texts,
// the copy counter of the write flow and what the log header names.
#pragma once

#include "ToolsHost.h"

class CPlenarToolsHost : public CToolsHost
{
public:
    CPlenarToolsHost() : m_nCopyCount(0), m_hBusy(NULL) {}

    virtual int GetRecorder() const override;
    virtual void SetRecorder(int nHandle) override;
    virtual void GetRecorderTexts(CString& strVendor, CString& strProduct, CString& strRevision) const override;
    virtual void SetRecorderTexts(LPCTSTR pszVendor, LPCTSTR pszProduct, LPCTSTR pszRevision) override;
    virtual void SetSelectedDrive(int nDrive) override;
    virtual BOOL RunOptionsSheet(CWnd* pParent) override;
    virtual UINT GetCopyCount() const override { return m_nCopyCount; }
    virtual void SetCopyCount(UINT nCount) override { m_nCopyCount = nCount; }
    // The write flow keeps no temporary files of its own.
    virtual void CleanupTempFiles() override;
    virtual DWORD GetCurrentDiscState() const override;
    virtual void SetBusyDialog(HWND hWnd) override { m_hBusy = hWnd; }
    virtual CString GetVersionText() const override;
    virtual int GetJobKind() const override;
    virtual int GetSourceRecorder() const override { return -1; }

private:
    UINT m_nCopyCount;
    HWND m_hBusy;
};
