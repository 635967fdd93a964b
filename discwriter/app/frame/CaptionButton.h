// Small owner-drawn bitmap buttons of the caption bar (close, minimise, manual) with hover
// tracking; CButtonBitmaps holds their four pictures: normal, hover, pressed, disabled.
#pragma once

#include <afxwin.h>

class CButtonBitmaps
{
public:
    enum { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kCount = 4 };
    virtual ~CButtonBitmaps();
    BOOL LoadBitmap(UINT nId, int nIndex);
    CBitmap* GetBitmap(int nIndex);

private:
    CBitmap m_bitmaps[kCount];
};

class CCaptionButton : public CButton
{
public:
    CCaptionButton();
    virtual ~CCaptionButton();
    BOOL SetBitmaps(CButtonBitmaps* pBitmaps);
    CSize GetBitmapSize();
    BOOL IsHover() const { return m_bHover; }
    // The picture DrawItem shows for an item state.
    int PickBitmap(UINT nItemState) const;

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    BOOL m_bHover;
    BOOL m_bTracking;
    BOOL m_bBitmapsSet;
    CButtonBitmaps* m_pBitmaps;
};
