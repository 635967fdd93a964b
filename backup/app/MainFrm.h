#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxext.h>
#include <afxdlgs.h>

#include "SplashDialog.h"

// WM_COPYDATA codes of the hand-over from a second instance.
enum
{
    kCopyDataDocumentPath = 1,   // a zero-terminated document path
    kCopyDataMappingName = 2     // the daemon's mapping name, without terminator
};

// The backup application's main frame: menu, status bar with the destination pane, the splash
// window and the one-second timer of scheduled runs.
class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    enum { kTimerId = 100, kTimerPeriod = 1000, kAskAgainTicks = 300 };

    CMainFrame();
    virtual ~CMainFrame();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    void UpdateStatusText();
    // The text of the destination pane for the active view's page.
    CString BuildStatusText() const;

    CSplashDialog m_splash;
    BOOL m_enableStartJob;
    BOOL m_enableSaveOnly;
    BOOL m_enableBackupTab;
    BOOL m_enableEraseTab;
    BOOL m_enableSelectDrive;
    BOOL m_enableDestination;
    CToolTipCtrl m_toolTip;
    BOOL m_minimumSizeSet;
    RECT m_minimumRect;
    CStatusBar m_statusBar;
    // Timer ticks until a scheduled job that waits for unsaved changes asks the user again.
    int m_scheduledRunAskDelay;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnUpdateStartJob(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSaveOnly(CCmdUI* pCmdUI);
    afx_msg void OnUpdateBackupTab(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEraseTab(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSelectDrive(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDestination(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnIgnoredHelp();
    afx_msg void OnHelpFinder();
    afx_msg void OnEditExtensionList();
    afx_msg void OnAddEditSchedule();
    afx_msg void OnOpenFromBackupList();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
