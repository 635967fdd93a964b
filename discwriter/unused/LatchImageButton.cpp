/*
 * Shows image 0 of one of two image lists, chosen by the button's selected state and the
 * m_bLatched flag. Drawing the selected state sets the flag, so the pressed image remains after
 * the selection ends, until SetLatched(FALSE) is called by the owner or by OnMouseMove.
 */
#include "LatchImageButton.h"

CLatchImageButton::CLatchImageButton() : m_bLatched(FALSE) {}

CLatchImageButton::~CLatchImageButton()
{
    m_pressed.DeleteImageList();
    m_normal.DeleteImageList();
}

BEGIN_MESSAGE_MAP(CLatchImageButton, CButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CLatchImageButton::LoadStrip(CImageList& list, UINT nBitmapId, int cx)
{
    HIMAGELIST hList = ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nBitmapId), cx, 0,
                                            RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (hList == NULL)
        return FALSE;
    // The old list is deleted only after the new one has loaded, so a failed load leaves the
    // previous images in use. Attach needs the object to be empty.
    list.DeleteImageList();
    return list.Attach(hList);
}

BOOL CLatchImageButton::LoadPressedImages(UINT nBitmapId, int cx)
{
    return LoadStrip(m_pressed, nBitmapId, cx);
}

BOOL CLatchImageButton::LoadNormalImages(UINT nBitmapId, int cx)
{
    return LoadStrip(m_normal, nBitmapId, cx);
}

void CLatchImageButton::SetLatched(BOOL bLatched)
{
    if ((m_bLatched != FALSE) == (bLatched != FALSE))
        return;
    m_bLatched = bLatched;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

void CLatchImageButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The type bits are replaced as a whole, since BS_OWNERDRAW is a value within BS_TYPEMASK.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CLatchImageButton::DrawItem(LPDRAWITEMSTRUCT pDraw)
{
    if ((pDraw->itemState & ODS_SELECTED) || m_bLatched) {
        // Set directly rather than through SetLatched, which would invalidate the button again
        // during its own drawing.
        m_bLatched = TRUE;
        if (m_pressed.GetSafeHandle() != NULL)
            ImageList_Draw(m_pressed.GetSafeHandle(), 0, pDraw->hDC, 0, 0, ILD_NORMAL);
    } else if (m_normal.GetSafeHandle() != NULL) {
        ImageList_Draw(m_normal.GetSafeHandle(), 0, pDraw->hDC, 0, 0, ILD_NORMAL);
    }
}

void CLatchImageButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Without a normal image list the mouse does not release the latch; only a call to SetLatched
    // does.
    if (m_normal.GetSafeHandle() != NULL) {
        CRect rect;
        GetClientRect(&rect);
        if (!rect.PtInRect(point))
            SetLatched(FALSE);
    }
    CButton::OnMouseMove(nFlags, point);
}
