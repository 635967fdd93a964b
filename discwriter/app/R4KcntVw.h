// Content pane (top row of the main window): the back button, the picture that names the
// current task and the capacity text of the layout.
#pragma once

#include "PaneLook.h"

// The capacity text for used and capacity sectors of 2048 bytes ("650MB / 1300MB [50%]", or
// in gigabytes on a DVD); FALSE, text empty, when more is used than fits.
BOOL FormatCapacityText(int nUsed, int nCapacity, BOOL bDvd, CString& strText);

class CR4KcntVw : public CFormView
{
    DECLARE_DYNCREATE(CR4KcntVw)
public:
    CR4KcntVw();
    virtual ~CR4KcntVw();

    void FormatCapacity(int nUsed, int nCapacity);
    void SetPicture(UINT nBitmapId);
    void ShowCapacityText(BOOL bShow);
    const CString& GetCapacityText() const { return m_strCapacity; }

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnBack();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    CStatic m_wndCapacity;
    CHoverButton m_btnBack;
    CStatic m_wndPicture;
    CString m_strCapacity;
    CBrush m_brushDark;
    CPaneBackground m_background;
};
