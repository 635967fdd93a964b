/*
 * Keeps one value from 0 to 255 and converts it to and from a thumb position. Painting and hit
 * testing share ThumbRect, while dragging uses its inverse, ValueFromX. A press on the thumb
 * starts a captured drag that lasts until the button is released; a press elsewhere moves the
 * value by one page step. The value is stored before the parent is notified, so a handler that
 * calls GetValue sees the new one.
 */
#include "LevelSlider.h"

CLevelSlider::CLevelSlider() : m_nValue(255), m_bDragging(FALSE), m_dragStart(0, 0) {}

BEGIN_MESSAGE_MAP(CLevelSlider, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CLevelSlider::SetValue(int nValue)
{
    // Negative values are ignored too, not clamped, so callers must bring a value into range
    // first, as PageStep does.
    if (nValue >= 256 || nValue < 0)
        return;
    m_nValue = nValue;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

CRect CLevelSlider::ThumbRect(const CRect& client, CSize thumb, int nValue)
{
    // The track leaves 1 pixel free on the left and 2 on the right. For a client 200 wide and a
    // thumb 11 wide it is 186 long, so value 128 gives 186 * 128 / 255 = 93 and a left edge at x
    // 94.
    int nTrack = client.Width() - 3 - thumb.cx;
    int x = client.left + 1 + (nTrack > 0 ? nTrack * nValue / 255 : 0);
    int y = client.bottom - thumb.cy - 2;
    return CRect(x, y, x + thumb.cx, y + thumb.cy);
}

int CLevelSlider::ValueFromX(const CRect& client, CSize thumb, int x)
{
    // Works from the thumb's centre. With the same 200 and 11, the centre ranges from 6 to 192,
    // and x 100 gives 94 * 255 / 186 = 128.
    int nHalf = thumb.cx / 2;
    int nLeft = client.left + 1 + nHalf;
    int nRight = client.right - 2 - (thumb.cx - nHalf);
    // A client too narrow for any travel yields 0, which also keeps the division below from having
    // a zero divisor.
    if (nRight <= nLeft)
        return 0;
    if (x < nLeft)
        x = nLeft;
    if (x > nRight)
        x = nRight;
    return (x - nLeft) * 255 / (nRight - nLeft);
}

int CLevelSlider::PageStep(int nValue, BOOL bTowardRight)
{
    // Clamping matters because SetValue would drop an out-of-range result: 250 plus a step of 32
    // becomes 255, not 282.
    int n = bTowardRight ? nValue + kPageStep : nValue - kPageStep;
    return n < 0 ? 0 : (n > 255 ? 255 : n);
}

HBITMAP CLevelSlider::LoadThumb(CSize& size) const
{
    size = CSize(0, 0);
    CBitmap thumb;
    if (!thumb.LoadMappedBitmap(IDB_LEVEL_THUMB))
        return NULL;
    BITMAP info;
    thumb.GetBitmap(&info);
    size = CSize(info.bmWidth, info.bmHeight);
    // Detach hands the bitmap to the caller, who must delete it; otherwise the CBitmap destructor
    // would destroy it here.
    return (HBITMAP)thumb.Detach();
}

void CLevelSlider::Notify(UINT nMessage)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(nMessage, 0, m_nValue);
}

BOOL CLevelSlider::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CLevelSlider::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    HDC hScreen = paint.GetSafeHdc();
    HDC hDC = CreateCompatibleDC(hScreen);
    HBITMAP hBuffer = CreateCompatibleBitmap(hScreen, client.Width(), client.Height());
    HGDIOBJ hOldBuffer = SelectObject(hDC, hBuffer);

    FillRect(hDC, &client, GetSysColorBrush(COLOR_WINDOW));
    // A ramp of vertical lines that thin out to the right, from the half tone to the text colour.
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    COLORREF half = RGB((GetRValue(text) + GetRValue(window)) / 2, (GetGValue(text) + GetGValue(window)) / 2,
                        (GetBValue(text) + GetBValue(window)) / 2);
    int nWidth = client.Width() - 4;
    int nGap = 1;
    for (int x = 2, nLine = 0; x < client.right - 2; x += nGap, ++nLine) {
        // Line height grows in proportion to x: in a client 200 by 24, the line at x 100 is 20 *
        // 98 / 196 = 10 high.
        int nHeight = nWidth > 0 ? (client.Height() - 4) * (x - 2) / nWidth : 0;
        HPEN hPen = CreatePen(PS_SOLID, 1, x < client.Width() / 2 ? half : text);
        HGDIOBJ hOldPen = SelectObject(hDC, hPen);
        MoveToEx(hDC, x, client.bottom - 2, NULL);
        LineTo(hDC, x, client.bottom - 2 - nHeight);
        SelectObject(hDC, hOldPen);
        DeleteObject(hPen);
        // The gap widens after every fourth line, giving x positions 2, 3, 4, 5, 7, 9, 11, 13, 16
        // and so on.
        if (nLine % 4 == 3)
            ++nGap;
    }

    CSize thumbSize;
    HBITMAP hThumb = LoadThumb(thumbSize);
    if (hThumb != NULL) {
        CRect thumb = ThumbRect(client, thumbSize, m_nValue);
        HDC hThumbDC = CreateCompatibleDC(hScreen);
        HGDIOBJ hOldThumb = SelectObject(hThumbDC, hThumb);
        BitBlt(hDC, thumb.left, thumb.top, thumbSize.cx, thumbSize.cy, hThumbDC, 0, 0, SRCCOPY);
        SelectObject(hThumbDC, hOldThumb);
        DeleteDC(hThumbDC);
        DeleteObject(hThumb);
    }

    HPEN hFace = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HPEN hShadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ hOldPen = SelectObject(hDC, hFace);
    MoveToEx(hDC, client.left, client.bottom - 1, NULL);
    LineTo(hDC, client.right - 1, client.bottom - 1);
    // LineTo leaves out its end point, so aiming one pixel above the top is what colours the top
    // right pixel.
    LineTo(hDC, client.right - 1, client.top - 1);
    SelectObject(hDC, hShadow);
    MoveToEx(hDC, client.left, client.bottom - 1, NULL);
    LineTo(hDC, client.left, client.top);
    LineTo(hDC, client.right - 1, client.top);
    // The pens must be out of the DC before they can be deleted.
    SelectObject(hDC, hOldPen);
    DeleteObject(hFace);
    DeleteObject(hShadow);

    BitBlt(hScreen, 0, 0, client.Width(), client.Height(), hDC, 0, 0, SRCCOPY);
    SelectObject(hDC, hOldBuffer);
    DeleteObject(hBuffer);
    DeleteDC(hDC);
}

void CLevelSlider::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    CSize thumbSize;
    // The bitmap is loaded only for its size, which ThumbRect needs, and is deleted at once.
    HBITMAP hThumb = LoadThumb(thumbSize);
    if (hThumb != NULL)
        DeleteObject(hThumb);
    CRect thumb = ThumbRect(client, thumbSize, m_nValue);
    if (thumb.PtInRect(point)) {
        m_bDragging = TRUE;
        m_dragStart = point;
        // Capture keeps the moves and the button release coming here when the mouse leaves the
        // control.
        SetCapture();
        return;
    }
    SetValue(PageStep(m_nValue, point.x > thumb.right));
    // Sent even when the value was already at its limit and did not change.
    Notify(WM_LEVEL_CHANGED);
}

void CLevelSlider::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    CRect client;
    GetClientRect(&client);
    CSize thumbSize;
    HBITMAP hThumb = LoadThumb(thumbSize);
    if (hThumb != NULL)
        DeleteObject(hThumb);
    // During capture x may be negative or beyond the right edge; ValueFromX limits it to the
    // track.
    int nValue = ValueFromX(client, thumbSize, point.x);
    if (nValue != m_nValue) {
        SetValue(nValue);
        // The thumb is repainted before the parent's handler runs, so a slow handler does not
        // delay it.
        UpdateWindow();
        Notify(WM_LEVEL_TRACKING);
    }
}

void CLevelSlider::OnLButtonUp(UINT, CPoint)
{
    // A release after a page step ends here, as that change was already reported on the press.
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    ReleaseCapture();
    Notify(WM_LEVEL_CHANGED);
}
