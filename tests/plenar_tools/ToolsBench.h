// Two virtual recorders for the tool tests: a CD writer on drive R (adapter 0, target 0) and a
// DVD writer without a drive letter (adapter 1, target 2). Each keeps its disc in a folder
// beside the engine DLLs; the engine is started with the first recorder selected.
#pragma once

#include <afxwin.h>

#include <string>

#include "TestFiles.h"
#include "ToolsHost.h"
#include "WindowSearch.h"

class ToolsBench
{
public:
    // With bImageRecorder the DVD writer is the engine's image recorder.
    explicit ToolsBench(bool bImageRecorder = false);
    ~ToolsBench();

    // Loads a medium into the CD writer: Medium.ini text after "[Medium]".
    void LoadCdMedium(const std::string& medium);
    void EmptyCdTray();
    std::string CdFolder() const { return m_engineFolder + "media\\cd"; }
    std::string TempFile(const char* name) const;

    std::string m_engineFolder;
    int m_nRecorder;
};

// Application side of the tools: current recorder, its texts and a scripted options sheet.
class FakeToolsHost : public CToolsHost
{
public:
    int GetRecorder() const override { return m_nRecorder; }
    void SetRecorder(int nHandle) override { m_nRecorder = nHandle; }
    void GetRecorderTexts(CString& v, CString& p, CString& r) const override
    {
        v = m_strVendor;
        p = m_strProduct;
        r = m_strRevision;
    }
    void SetRecorderTexts(LPCTSTR v, LPCTSTR p, LPCTSTR r) override
    {
        m_strVendor = v;
        m_strProduct = p;
        m_strRevision = r;
    }
    BOOL RunOptionsSheet(CWnd*) override
    {
        ++m_nSheets;
        return m_bSheetOk;
    }
    UINT GetCopyCount() const override { return m_nCopies; }
    void SetCopyCount(UINT nCount) override { m_nCopies = nCount; }
    void CleanupTempFiles() override { ++m_nCleanups; }
    DWORD GetCurrentDiscState() const override { return m_dwDiscState; }
    void SetBusyDialog(HWND hWnd) override { m_hBusy = hWnd; }
    CString GetVersionText() const override { return "PlenarLite 1.00"; }
    int GetJobKind() const override { return m_nJobKind; }
    int GetSourceRecorder() const override { return m_nSource; }

    int m_nRecorder = -1;
    CString m_strVendor, m_strProduct, m_strRevision;
    BOOL m_bSheetOk = TRUE;
    int m_nSheets = 0;
    UINT m_nCopies = 0;
    int m_nCleanups = 0;
    DWORD m_dwDiscState = 2;
    HWND m_hBusy = NULL;
    int m_nJobKind = 0;
    int m_nSource = -1;
};

