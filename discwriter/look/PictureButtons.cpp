/*
 * Two buttons that paint themselves from pictures. In the first, mouse moves ask Windows for hover
 * and leave messages, whose handlers flip m_bHover and invalidate, and DrawItem then picks the
 * picture from that flag. The second keeps no state of its own beyond its image list and derives
 * its look from the item state at each paint.
 */
#include "PictureButtons.h"

#include <commctrl.h>

namespace {

// Milliseconds the pointer must rest before the hover message comes.
const DWORD kHoverTime = 10;

} // namespace

// CHoverButton

BEGIN_MESSAGE_MAP(CHoverButton, CBitmapButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CHoverButton::CHoverButton() : m_bHover(FALSE) {}

CHoverButton::~CHoverButton()
{
    m_bitmapHover.DeleteObject();
}

BOOL CHoverButton::LoadBitmaps(UINT nNormal, UINT nSelected, UINT nFocus, UINT nDisabled, UINT nHover)
{
    // The old picture has to go first, because a CBitmap that still holds a handle cannot take
    // another. If the load then fails, DrawItem falls back to the framework's pictures.
    m_bitmapHover.DeleteObject();
    if (!m_bitmapHover.LoadBitmap(nHover != 0 ? nHover : nNormal))
        return FALSE;
    return CBitmapButton::LoadBitmaps(nNormal, nSelected, nFocus, nDisabled);
}

void CHoverButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // A leave request stays pending after the hover message, so nothing needs renewing while
    // m_bHover is set. Once the leave has come, tracking has ended and the next move asks again.
    if (!m_bHover) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = kHoverTime;
        _TrackMouseEvent(&track);
    }
    CBitmapButton::OnMouseMove(nFlags, point);
}

LRESULT CHoverButton::OnMouseHover(WPARAM, LPARAM)
{
    m_bHover = TRUE;
    Invalidate(FALSE);
    return 0;
}

LRESULT CHoverButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    Invalidate(FALSE);
    return 0;
}

// Packs the message back together from the parts the framework split it into: the repeat count
// goes in the low word and the flags in the high word. A count of 1 with flags 0x1C gives
// 0x001C0001.
void CHoverButton::ForwardKey(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(message, (WPARAM)(nChar & 0xFFFF), MAKELPARAM(nRepCnt, nFlags));
}

void CHoverButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // SendMessage returns only when the parent is done, and its result is dropped, so the parent
    // cannot keep the key from the button.
    ForwardKey(WM_KEYDOWN, nChar, nRepCnt, nFlags);
    CBitmapButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHoverButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ForwardKey(WM_KEYUP, nChar, nRepCnt, nFlags);
    CBitmapButton::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CHoverButton::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ForwardKey(WM_CHAR, nChar, nRepCnt, nFlags);
    CBitmapButton::OnChar(nChar, nRepCnt, nFlags);
}

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Pressed and disabled win over hover, while the hover picture replaces the focus one.
    if ((lpDIS->itemState & (ODS_SELECTED | ODS_DISABLED)) != 0 || !m_bHover ||
        m_bitmapHover.m_hObject == NULL) {
        CBitmapButton::DrawItem(lpDIS);
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(&m_bitmapHover);
    if (pOld == NULL)
        return;
    const RECT& rect = lpDIS->rcItem;
    pDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memDC, 0, 0, SRCCOPY);
    // The hover bitmap must leave the memory context, or it could not be deleted or selected
    // elsewhere.
    memDC.SelectObject(pOld);
}

// COwnerDrawButton

BEGIN_MESSAGE_MAP(COwnerDrawButton, CButton)
END_MESSAGE_MAP()

COwnerDrawButton::COwnerDrawButton() {}

COwnerDrawButton::~COwnerDrawButton() {}

// A 32x32 picture in a 100x40 button lands at (34, 4), and at (35, 5) when pressed. Without an
// image list the size counts as 0 and the result is the centre.
CPoint COwnerDrawButton::PicturePlace(int nWidth, int nHeight, UINT nItemState) const
{
    int cx = 0, cy = 0;
    if (m_imageList.m_hImageList != NULL)
        ImageList_GetIconSize(m_imageList.m_hImageList, &cx, &cy);
    CPoint place((nWidth - cx) / 2, (nHeight - cy) / 2);
    if (nItemState & ODS_SELECTED)
        place.Offset(1, 1);
    return place;
}

void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect;
    GetClientRect(&rect);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF black = RGB(0, 0, 0);
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    pDC->FillSolidRect(&rect, face);
    const UINT nState = lpDIS->itemState;
    CPen* pOldPen = pDC->SelectObject(&shadow);
    int nImage = 0;
    // Pressed is tested first, so a pressed button keeps picture 0 whatever its other state bits
    // say.
    if (nState & ODS_SELECTED) {
        pDC->Draw3dRect(&rect, black, highlight);
        pDC->MoveTo(rect.left + 1, rect.bottom - 3);
        pDC->LineTo(rect.left + 1, rect.top + 1);
        pDC->LineTo(rect.right - 2, rect.top + 1);
    } else {
        pDC->Draw3dRect(&rect, highlight, black);
        pDC->MoveTo(rect.left + 1, rect.bottom - 2);
        pDC->LineTo(rect.right - 2, rect.bottom - 2);
        // LineTo leaves out its end point, so the shadow stops one pixel below the top and the
        // highlight edge stays unbroken.
        pDC->LineTo(rect.right - 2, rect.top);
        if (nState & ODS_DISABLED)
            nImage = 1;
    }
    pDC->SelectObject(pOldPen);
    // With only one image in the list, a disabled button shows its face without a picture.
    if (m_imageList.m_hImageList != NULL && m_imageList.GetImageCount() > nImage)
        m_imageList.Draw(pDC, nImage, PicturePlace(rect.Width(), rect.Height(), nState), ILD_TRANSPARENT);
}
