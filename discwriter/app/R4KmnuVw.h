// Task menu pane (left of the middle row in the start view): audio disc, data disc, disc copy.
#pragma once

#include "PaneLook.h"

class CR4KmnuVw : public CFormView
{
    DECLARE_DYNCREATE(CR4KmnuVw)
public:
    CR4KmnuVw();
    virtual ~CR4KmnuVw();

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnPaneTab(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnAudioTask();
    afx_msg void OnDataTask();
    afx_msg void OnCopyTask();
    DECLARE_MESSAGE_MAP()

    CHoverButton m_btnData;
    CHoverButton m_btnCopy;
    CHoverButton m_btnAudio;
    CBrush m_brushDark;
    CPaneBackground m_background;
};
