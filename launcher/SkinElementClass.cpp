/*
 * Keeps the place, shape and visibility of skin elements painted inside one owner window, and
 * turns mouse input on them into posted messages. The placing methods work out an origin with
 * AlignBox and end in MoveTo, SetRegion or ReplaceRegion, which change m_rect and m_region
 * together and invalidate the old and the new area. A region passed to them belongs to the element
 * from then on, even if it is refused. For a click, OnButtonDown must accept the press before
 * OnMouseMove and OnButtonUp react to it.
 */
#include "SkinElementClass.h"

SkinElementClass::SkinElementClass(CWnd* pOwner, BOOL bShaped)
    : m_pOwner(pOwner), m_bShaped(bShaped), m_rect(0, 0, 0, 0), m_region(NULL), m_bVisible(TRUE)
{
}

SkinElementClass::~SkinElementClass()
{
    if (m_region != NULL)
        ::DeleteObject(m_region);
}

void SkinElementClass::Invalidate()
{
    // Elements may be placed before the owner's window exists; there is nothing to repaint then.
    HWND hWnd = m_pOwner->GetSafeHwnd();
    if (hWnd == NULL)
        return;
    if (m_bShaped && m_region != NULL)
        ::InvalidateRgn(hWnd, m_region, TRUE);
    else
        ::InvalidateRect(hWnd, &m_rect, TRUE);
}

BOOL SkinElementClass::ContainsPoint(CPoint point) const
{
    if (m_bShaped && m_region != NULL)
        return ::PtInRegion(m_region, point.x, point.y);
    return ::PtInRect(&m_rect, point);
}

void SkinElementClass::MoveTo(const CRect& rect, BOOL bRedraw)
{
    // Marks the old area while m_rect and the region still describe it; the second call marks the
    // new one.
    if (bRedraw)
        Invalidate();
    // The region moves by the shift of the top-left corner, so this has to run before m_rect
    // changes. A different size in rect does not reshape the region.
    if (m_bShaped && m_region != NULL)
        ::OffsetRgn(m_region, rect.left - m_rect.left, rect.top - m_rect.top);
    m_rect = rect;
    if (bRedraw)
        Invalidate();
}

// Takes ownership of the region: it is stored, or deleted when refused, so the caller must not use
// it again.
BOOL SkinElementClass::SetRegion(HRGN region, const CRect& bounds, BOOL bRedraw)
{
    if (region == NULL)
        return FALSE;
    if (!m_bShaped) {
        ::DeleteObject(region);
        return FALSE;
    }
    if (m_region != NULL) {
        CRect box;
        ::GetRgnBox(region, &box);
        // A region that replaces another has to lie within the given bounds; the first one is
        // stored without this check.
        if (box.left < bounds.left || box.top < bounds.top || box.right > bounds.right || box.bottom > bounds.bottom) {
            ::DeleteObject(region);
            return FALSE;
        }
    }
    if (bRedraw)
        Invalidate();
    if (m_region != NULL)
        ::DeleteObject(m_region);
    m_region = region;
    m_rect = bounds;
    if (bRedraw)
        Invalidate();
    return TRUE;
}

// Like SetRegion, but the rectangle becomes the region's own bounding box.
BOOL SkinElementClass::ReplaceRegion(HRGN region, BOOL bRedraw)
{
    if (region == NULL)
        return FALSE;
    if (!m_bShaped) {
        ::DeleteObject(region);
        return FALSE;
    }
    if (bRedraw)
        Invalidate();
    if (m_region != NULL)
        ::DeleteObject(m_region);
    m_region = region;
    ::GetRgnBox(region, &m_rect);
    if (bRedraw)
        Invalidate();
    return TRUE;
}

BOOL SkinElementClass::Draw(CDC* pDC)
{
    (void)pDC;
    return TRUE;
}

void SkinElementClass::SetVisible(BOOL bVisible)
{
    // Compares truth values, so 1 and 2 both mean visible and cause no repaint between them.
    if ((bVisible != FALSE) != (m_bVisible != FALSE))
        Invalidate();
    m_bVisible = bVisible;
}

// Bits 0 and 1 of flags choose the horizontal case, bits 2 and 3 the vertical one. Centring a
// width of 40 between 10 and 110 gives (10 + 110 - 40) / 2 = 40, with 30 free on each side. A
// value that matches no case leaves that coordinate at 0.
CPoint SkinElementClass::AlignBox(const CRect& rect, int w, int h, int flags)
{
    CPoint point(0, 0);
    switch (flags & 3) {
    case kAlignLeft: point.x = rect.left; break;
    case kAlignRight: point.x = rect.right - w; break;
    case kAlignCentreX: point.x = (rect.left + rect.right - w) / 2; break;
    }
    switch (flags & 12) {
    case kAlignTop: point.y = rect.top; break;
    case kAlignBottom: point.y = rect.bottom - h; break;
    case kAlignCentreY: point.y = (rect.top + rect.bottom - h) / 2; break;
    }
    return point;
}

void SkinElementClass::PlaceInRect(const CRect& rect, int w, int h, int flags, BOOL bRedraw)
{
    const CPoint origin = AlignBox(rect, w, h, flags);
    MoveTo(CRect(origin.x, origin.y, origin.x + w, origin.y + h), bRedraw);
}

// Aligns the region's bounding box, so key-coloured margins of a picture do not count.
void SkinElementClass::PlaceRegionInRect(const CRect& rect, HRGN region, int flags, BOOL bRedraw)
{
    if (region == NULL)
        return;
    CRect box;
    ::GetRgnBox(region, &box);
    const CPoint origin = AlignBox(rect, box.Width(), box.Height(), flags);
    ::OffsetRgn(region, origin.x - box.left, origin.y - box.top);
    ReplaceRegion(region, bRedraw);
}

// Aligns the given bounds, margins included, and moves the region by the same distance. Bounds (0,
// 0)-(100, 40) put at the left top of a rectangle starting at (20, 10) become (20, 10)-(120, 50).
void SkinElementClass::AlignRegion(const CRect& rect, HRGN region, CRect bounds, int flags, BOOL bRedraw)
{
    if (region == NULL)
        return;
    const CPoint origin = AlignBox(rect, bounds.Width(), bounds.Height(), flags);
    const int dx = origin.x - bounds.left;
    const int dy = origin.y - bounds.top;
    ::OffsetRgn(region, dx, dy);
    bounds.OffsetRect(dx, dy);
    SetRegion(region, bounds, bRedraw);
}

void SkinElementClass::AlignTo(const CRect& rect, int flags, BOOL bRedraw)
{
    if (m_bShaped && m_region != NULL) {
        // ReplaceRegion deletes the current region and keeps the one passed in, so it needs a copy
        // and not m_region itself.
        HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(copy, m_region, NULL, RGN_COPY);
        PlaceRegionInRect(rect, copy, flags, bRedraw);
    } else {
        PlaceInRect(rect, m_rect.Width(), m_rect.Height(), flags, bRedraw);
    }
}

void SkinElementClass::MoveOrigin(int x, int y, BOOL bRedraw)
{
    MoveTo(CRect(x, y, x + m_rect.Width(), y + m_rect.Height()), bRedraw);
}

SkinClickableElementClass::SkinClickableElementClass(CWnd* pOwner, BOOL bShaped)
    : SkinElementClass(pOwner, bShaped), m_hitCode(0), m_bEnabled(FALSE), m_bPressed(FALSE), m_bHot(FALSE),
      m_clickMessage(0), m_clickWParam(0), m_clickLParam(0), m_lParamMode(kLParamFixed)
{
}

BOOL SkinClickableElementClass::HitTest(int x, int y, int* pHitCode) const
{
    if (!m_bEnabled || !ContainsPoint(CPoint(x, y)))
        return FALSE;
    if (pHitCode != NULL)
        *pHitCode = m_hitCode;
    return TRUE;
}

BOOL SkinClickableElementClass::OnButtonDown(int hitCode, int x, int y)
{
    (void)x;
    (void)y;
    if (!m_bEnabled || hitCode != m_hitCode)
        return FALSE;
    // With the capture, moves and the release reach the owner even when the pointer has left its
    // window.
    m_pOwner->SetCapture();
    m_bPressed = TRUE;
    m_bHot = TRUE;
    return TRUE;
}

// Ends the press, and posts the click message if the pointer is still on the enabled element;
// released elsewhere, the press is dropped.
BOOL SkinClickableElementClass::OnButtonUp(int x, int y)
{
    ::ReleaseCapture();
    if (!m_bPressed)
        return FALSE;
    m_bPressed = FALSE;
    m_bHot = FALSE;
    if (!HitTest(x, y, NULL))
        return FALSE;
    if (m_clickMessage != 0) {
        LPARAM lParam;
        switch (m_lParamMode) {
        case kLParamFixed:
            lParam = m_clickLParam;
            break;
        case kLParamClientPoint:
            // Packs x into the low and y into the high 16 bits: (20, 5) gives 5 * 65536 + 20 =
            // 327700.
            lParam = MAKELONG(x, y);
            break;
        case kLParamScreenPoint: {
            POINT point = { x, y };
            ::ClientToScreen(m_pOwner->GetSafeHwnd(), &point);
            lParam = MAKELONG(point.x, point.y);
            break;
        }
        default:
            lParam = x;
            break;
        }
        // Posted, so the click is handled after this mouse message has been dealt with.
        m_pOwner->PostMessage(m_clickMessage, m_clickWParam, lParam);
    }
    return TRUE;
}

BOOL SkinClickableElementClass::OnMouseMove(UINT flags, int x, int y)
{
    (void)flags;
    if (!m_bPressed)
        return FALSE;
    const BOOL bHot = HitTest(x, y, NULL);
    // OnHotChanged runs just when the pointer crosses the element's edge during a press, not on
    // each move.
    if ((bHot != FALSE) != (m_bHot != FALSE)) {
        m_bHot = bHot;
        OnHotChanged(bHot);
    }
    return TRUE;
}
