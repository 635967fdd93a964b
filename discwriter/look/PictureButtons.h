// Picture buttons of the disc writer. CHoverButton is a bitmap button (normal, pressed, focus,
// disabled) with a fifth picture shown while the mouse rests over it; it hands its key messages
// to its parent first. COwnerDrawButton paints picture 0 of its image list centred on a
// face-coloured, thinly framed face (picture 1 when disabled), one pixel lower right when pressed.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CHoverButton : public CBitmapButton
{
public:
    CHoverButton();
    virtual ~CHoverButton();

    // The hover picture (the normal one when nHover is 0) must load, then the framework's four.
    BOOL LoadBitmaps(UINT nNormal, UINT nSelected, UINT nFocus, UINT nDisabled, UINT nHover);
    BOOL IsHover() const { return m_bHover; }

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    void ForwardKey(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags);

    CBitmap m_bitmapHover;
    BOOL m_bHover;
};

class COwnerDrawButton : public CButton
{
public:
    COwnerDrawButton();
    virtual ~COwnerDrawButton();

    // Filled by the owner: image 0 the normal picture, image 1 the disabled one.
    CImageList m_imageList;

    // Where DrawItem puts the picture for a client size and an item state.
    CPoint PicturePlace(int nWidth, int nHeight, UINT nItemState) const;

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    DECLARE_MESSAGE_MAP()
};
