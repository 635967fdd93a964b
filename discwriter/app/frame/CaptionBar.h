// Title strip of the main window: a dialog bar docked at the top that shows the active or
// inactive title bitmap; its top-left 20 x 20 corner is the system-menu icon (click: the
// system menu, double click: close), a right click opens the system menu at the mouse and a
// press elsewhere moves the window.
#pragma once

#include <afxwin.h>
#include <afxext.h>

class CCaptionBar : public CDialogBar
{
public:
    CCaptionBar();
    virtual ~CCaptionBar();
    // Loads the active, then the inactive title bitmap; FALSE when either fails.
    BOOL SetBitmaps(UINT nActiveId, UINT nInactiveId);
    void SetActive(BOOL bActive);
    BOOL IsActive() const { return m_bActive; }
    CSize GetBitmapSize();
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    // The caption buttons' commands go to the frame.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CSize MeasureBitmap(CBitmap& bitmap);
    // The nearest ancestor that is not a child window.
    HWND GetTopLevel() const;
    // The top-level window's system menu at a screen point; the chosen item is posted to it.
    void TrackSystemMenu(int x, int y);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

    CDC* m_pMemDC;
    CBitmap m_bitmapActive;
    CBitmap m_bitmapInactive;
    int m_nWidth;
    int m_nHeight;
    BOOL m_bActive;
    BOOL m_bLoaded;
};
