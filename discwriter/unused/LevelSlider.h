// A horizontal 0-255 slider with a bitmap thumb. The parent is told by sent messages: 1244
// (lParam = value) after a page step or at the end of a drag, 1245 while a drag moves it.
#pragma once

#include <afxwin.h>

class CLevelSlider : public CWnd
{
public:
    enum { WM_LEVEL_CHANGED = 1244, WM_LEVEL_TRACKING = 1245, IDB_LEVEL_THUMB = 643, kPageStep = 32 };

    CLevelSlider();

    int GetValue() const { return m_nValue; }
    // A value of 256 or more is ignored.
    void SetValue(int nValue);

    // Geometry, for the painting and the mouse alike.
    static CRect ThumbRect(const CRect& client, CSize thumb, int nValue);
    static int ValueFromX(const CRect& client, CSize thumb, int x);
    static int PageStep(int nValue, BOOL bTowardRight);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    // Loads the thumb with the system's colours; size (0, 0) when it is missing.
    HBITMAP LoadThumb(CSize& size) const;
    void Notify(UINT nMessage);

    int m_nValue;
    BOOL m_bDragging;
    CPoint m_dragStart;

    DECLARE_MESSAGE_MAP()
};
