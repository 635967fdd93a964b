// An owner-drawn button with a normal and a pressed image; once pressed it stays latched until
// the mouse leaves it.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CLatchImageButton : public CButton
{
public:
    CLatchImageButton();
    virtual ~CLatchImageButton();

    // Image strips from a bitmap resource, magenta transparent; each replaces the previous list.
    BOOL LoadPressedImages(UINT nBitmapId, int cx);
    BOOL LoadNormalImages(UINT nBitmapId, int cx);
    void SetLatched(BOOL bLatched);
    BOOL IsLatched() const { return m_bLatched; }

protected:
    virtual void PreSubclassWindow() override;
    virtual void DrawItem(LPDRAWITEMSTRUCT pDraw) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    static BOOL LoadStrip(CImageList& list, UINT nBitmapId, int cx);

    CImageList m_pressed;
    CImageList m_normal;
    BOOL m_bLatched;

    DECLARE_MESSAGE_MAP()
};
