// Button pane (bottom row of the main window): recorder or options, add, erase, eject and
// write, and the status line.
#pragma once

#include "PaneLook.h"

// A form view declared with five hover buttons, a status control and a click handler for each
// button. DECLARE_DYNCREATE lets the framework create it from its runtime class. The task menu
// pane reaches it through the main frame and calls EnableMediumButtons(TRUE) once an audio or data
// layout has been started. GetStatusText returns a reference to the member string, so a caller
// that must keep the text across later changes has to copy it.
class CR4KbtnVw : public CFormView
{
    DECLARE_DYNCREATE(CR4KbtnVw)
public:
    CR4KbtnVw();
    virtual ~CR4KbtnVw();

    void SetStatusText(LPCTSTR pszText);
    const CString& GetStatusText() const { return m_strStatus; }
    void EnableButtons(BOOL bEnable);
    void EnableMediumButtons(BOOL bEnable);
    void EnableNoMediumButtons(BOOL bEnable);

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnPaneTab(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnRecorder();
    afx_msg void OnAdd();
    afx_msg void OnErase();
    afx_msg void OnEject();
    afx_msg void OnWrite();
    DECLARE_MESSAGE_MAP()

    CStatic m_wndStatus;
    CHoverButton m_btnWrite;
    CHoverButton m_btnEject;
    CHoverButton m_btnRecorder;
    CHoverButton m_btnAdd;
    CHoverButton m_btnErase;
    CString m_strStatus;
    CBrush m_brushDark;
    CPaneBackground m_background;
};
