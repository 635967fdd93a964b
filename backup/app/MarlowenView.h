#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxext.h>

#include "AutosizingDlgItem.h"
#include "BitmapPositionClass.h"
#include "ExtMultiBitmapButton.h"
#include "MainBackupPage.h"
#include "MainErasePage.h"
#include "MainRestorePage.h"
#include "PageHost.h"

// The backup application's main view: three tab buttons, seven command buttons and the page whose
// controls are shown on the view (backup, restore or erase). The view is the host of its pages.
class CMarlowenView : public CFormView, public PageHost
{
    DECLARE_DYNCREATE(CMarlowenView)
public:
    enum { kBackupPage = 134, kRestorePage = 133, kErasePage = 135 };
    enum { kButtonCount = 10 };

    CMarlowenView();
    virtual ~CMarlowenView();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC);

    void RefreshForDocument();
    void UpdateDocumentFromPages();
    void UpdateCommandButtons();
    void SetItemTextWithToolTip(CWnd* control, CString text);
    int GetCurrentPage() const { return m_currentPage; }
    CExtMultiBitmapButton& Button(int index) { return m_buttons[index]; }

    // PageHost: the application's job runner, job host, selected recorder and idle flag.
    virtual int RunJob(StatusThreadProc procedure, void* parameter);
    virtual BackupJobHost* JobHost();
    virtual DriveInfoClass* SelectedDrive();
    virtual void SetIdle(BOOL idle);

    BOOL m_controlsPending;
    BOOL m_firstUpdate;
    BOOL m_frameSized;
    CBitmapPositionClass m_background;
    CAutosizingDlgItem m_layout;
    CToolTipCtrl m_toolTip;
    int m_currentPage;
    CMainBackupPage m_backupPage;
    CMainRestorePage m_restorePage;
    CMainErasePage m_erasePage;
    CExtMultiBitmapButton m_buttons[kButtonCount];
    RECT m_pageRect;

    afx_msg void OnBackupTab();
    afx_msg void OnRestoreTab();
    afx_msg void OnEraseTab();
    afx_msg void OnStartJob();
    afx_msg void OnSaveOnlyBackupSetting();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void SwitchPage(int page);
    BOOL ScheduledJobPending() const;
    void SendToPage(CWnd* page, UINT command);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnSelectDrive();
    afx_msg void OnDestination();
    afx_msg void OnNewSet();
    afx_msg void OnEditSet();
    afx_msg void OnDeleteSet();
    afx_msg void OnViewLog();
    afx_msg void OnEject();
    afx_msg LRESULT OnPageUpdateButtons(WPARAM, LPARAM);
    afx_msg LRESULT OnPageUpdateStatus(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// Refreshes the destination pane of the main frame of the current thread.
void UpdateMainFrameStatusText();
