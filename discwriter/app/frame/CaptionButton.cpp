/*
 * Draws a button from a set of four pictures chosen by its state. CButtonBitmaps owns the
 * pictures, while the button keeps only a pointer, so the set must outlive it. The first mouse
 * move requests tracking, the hover message switches the picture, and the leave message restores
 * it and allows tracking to be requested again.
 */
#include "CaptionButton.h"

#include <commctrl.h>

CButtonBitmaps::~CButtonBitmaps()
{
    for (int i = 0; i < kCount; ++i)
        m_bitmaps[i].DeleteObject();
}

BOOL CButtonBitmaps::LoadBitmap(UINT nId, int nIndex)
{
    // An index outside 0 to 3 is refused before the array is touched.
    if (nIndex < 0 || nIndex >= kCount)
        return FALSE;
    m_bitmaps[nIndex].DeleteObject();
    return m_bitmaps[nIndex].LoadBitmap(nId);
}

CBitmap* CButtonBitmaps::GetBitmap(int nIndex)
{
    return nIndex >= 0 && nIndex < kCount ? &m_bitmaps[nIndex] : NULL;
}

BEGIN_MESSAGE_MAP(CCaptionButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCaptionButton::CCaptionButton() : m_bHover(FALSE), m_bTracking(FALSE), m_bBitmapsSet(FALSE), m_pBitmaps(NULL)
{
}

CCaptionButton::~CCaptionButton()
{
}

BOOL CCaptionButton::SetBitmaps(CButtonBitmaps* pBitmaps)
{
    // NULL is refused, so once m_bBitmapsSet is TRUE the pointer can be used without another test.
    if (pBitmaps == NULL)
        return FALSE;
    m_pBitmaps = pBitmaps;
    m_bBitmapsSet = TRUE;
    return TRUE;
}

CSize CCaptionButton::GetBitmapSize()
{
    BITMAP bm = {};
    if (!m_bBitmapsSet)
        return CSize(0, 0);
    // The normal picture's size stands for the whole set.
    CBitmap* pBitmap = m_pBitmaps->GetBitmap(CButtonBitmaps::kNormal);
    if (pBitmap->m_hObject == NULL || pBitmap->GetObject(sizeof(bm), &bm) == 0)
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

int CCaptionButton::PickBitmap(UINT nItemState) const
{
    // The order matters: pressed wins over disabled, and both win over hover.
    if (nItemState & ODS_SELECTED)
        return CButtonBitmaps::kPressed;
    if (nItemState & ODS_DISABLED)
        return CButtonBitmaps::kDisabled;
    return m_bHover ? CButtonBitmaps::kHover : CButtonBitmaps::kNormal;
}

void CCaptionButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!m_bBitmapsSet)
        return;
    CBitmap* pBitmap = m_pBitmaps->GetBitmap(PickBitmap(lpDIS->itemState));
    BITMAP bm = {};
    // An empty slot draws nothing, so a picture that failed to load does no harm here.
    if (pBitmap == NULL || pBitmap->m_hObject == NULL || pBitmap->GetObject(sizeof(bm), &bm) == 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    if (!memDC.Attach(::CreateCompatibleDC(NULL)))
        return;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    pDC->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
}

void CCaptionButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Mouse moves arrive in quick succession, so tracking is requested once for each visit. The
    // flag takes the call's result, and a failed request is tried again on the next move.
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 10;
        m_bTracking = ::_TrackMouseEvent(&tme);
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CCaptionButton::OnMouseHover(WPARAM, LPARAM)
{
    m_bHover = TRUE;
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
    return 0;
}

LRESULT CCaptionButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    // The system drops its tracking request when the mouse leaves. Without this reset the next
    // visit would bring no hover message.
    m_bTracking = FALSE;
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
    return 0;
}

BOOL CCaptionButton::OnEraseBkgnd(CDC*)
{
    // DrawItem paints the picture, and skipping the erase avoids flicker.
    return TRUE;
}
