#pragma once

#include <afxwin.h>

// WM_COPYDATA codes of the hand-over from a second instance.
enum
{
    kCopyDataDocumentPath = 1,   // a zero-terminated document path
    kCopyDataMappingName = 2     // the daemon's mapping name, without terminator
};

// The backup application's main frame.
class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    virtual ~CMainFrame();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

protected:
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
