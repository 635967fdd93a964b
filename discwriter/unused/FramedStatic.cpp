/*
 * Paints the whole control in an off-screen bitmap on every WM_PAINT and copies the finished
 * picture to the window. LoadBitmaps fills the slots, PartSize turns a slot into its pixel size,
 * and OnPaint places the parts from those sizes through DrawPart. An empty slot has size (0, 0),
 * so its part is skipped without a special case in the layout. LoadBitmaps requests no repaint, so
 * a caller that changes the bitmaps of a visible control must invalidate it.
 */
#include "FramedStatic.h"

BEGIN_MESSAGE_MAP(CFramedStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CFramedStatic::LoadBitmaps(const UINT (&ids)[kParts])
{
    // On a failed load, slots before the failing one hold the new bitmaps, that slot is empty, and
    // later slots keep what they had.
    for (int i = 0; i < kParts; ++i) {
        // The slot must be emptied first, because LoadBitmap attaches its new handle to the same
        // CBitmap.
        m_parts[i].DeleteObject();
        if (ids[i] != 0 && !m_parts[i].LoadBitmap(ids[i]))
            return FALSE;
    }
    return TRUE;
}

CSize CFramedStatic::PartSize(int nPart) const
{
    BITMAP info;
    if (m_parts[nPart].GetSafeHandle() == NULL || m_parts[nPart].GetObject(sizeof(info), &info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

void CFramedStatic::DrawPart(HDC hDC, int nPart, int x, int y, int cx, int cy) const
{
    CSize size = PartSize(nPart);
    if (size.cx == 0 || size.cy == 0 || cx <= 0 || cy <= 0)
        return;
    HDC hMem = CreateCompatibleDC(hDC);
    HGDIOBJ hOld = SelectObject(hMem, (HBITMAP)m_parts[nPart].GetSafeHandle());
    StretchBlt(hDC, x, y, cx, cy, hMem, 0, 0, size.cx, size.cy, SRCCOPY);
    // The bitmap must leave the memory DC here, since a bitmap can be selected into only one DC at
    // a time.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
}

BOOL CFramedStatic::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased avoids flicker; OnPaint fills the entire client area
    // itself.
    return TRUE;
}

void CFramedStatic::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    HDC hScreen = paint.GetSafeHdc();
    HDC hDC = CreateCompatibleDC(hScreen);
    HBITMAP hBuffer = CreateCompatibleBitmap(hScreen, client.Width(), client.Height());
    HGDIOBJ hOldBuffer = SelectObject(hDC, hBuffer);

    if (HasBitmap(kBackground)) {
        HBRUSH hPattern = CreatePatternBrush((HBITMAP)m_parts[kBackground].GetSafeHandle());
        FillRect(hDC, &client, hPattern);
        DeleteObject(hPattern);
    } else {
        FillRect(hDC, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    int cx = client.Width(), cy = client.Height();
    CSize top = PartSize(kTop), bottom = PartSize(kBottom), left = PartSize(kLeft), right = PartSize(kRight);
    DrawPart(hDC, kTop, 0, 0, cx, top.cy);
    DrawPart(hDC, kBottom, 0, cy - bottom.cy, cx, bottom.cy);
    DrawPart(hDC, kLeft, 0, 0, left.cx, cy);
    DrawPart(hDC, kRight, cx - right.cx, 0, right.cx, cy);
    // Corners are drawn after the edges, which are stretched over the full width or height and
    // would otherwise cover them.
    CSize tl = PartSize(kTopLeft), tr = PartSize(kTopRight), bl = PartSize(kBottomLeft), br = PartSize(kBottomRight);
    DrawPart(hDC, kTopLeft, 0, 0, tl.cx, tl.cy);
    DrawPart(hDC, kTopRight, cx - tr.cx, 0, tr.cx, tr.cy);
    DrawPart(hDC, kBottomLeft, 0, cy - bl.cy, bl.cx, bl.cy);
    DrawPart(hDC, kBottomRight, cx - br.cx, cy - br.cy, br.cx, br.cy);

    CString strText;
    GetWindowText(strText);
    if (!strText.IsEmpty()) {
        // The top band: from 4 pixels below the top to 3 above the top edge's height, starting
        // one band height from the left.
        int nBandTop = 4, nBandBottom = top.cy - 3;
        int nBand = nBandBottom - nBandTop;
        // With a top edge 20 high the band runs from y 4 to 17 and the text starts at x 13. With
        // no top edge nBand is -7, so the text starts at x 0 in a band 12 high.
        CRect band(nBand > 0 ? nBand : 0, nBandTop, cx, nBandBottom > nBandTop ? nBandBottom : nBandTop + 12);
        // The font is the parent's, not the control's own; if the parent answers NULL, the DC's
        // default font stays selected.
        HFONT hFont = (HFONT)GetParent()->SendMessage(WM_GETFONT);
        HGDIOBJ hOldFont = hFont != NULL ? SelectObject(hDC, hFont) : NULL;
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, RGB(0, 0, 0));
        DrawTextA(hDC, strText, -1, &band, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (hOldFont != NULL)
            SelectObject(hDC, hOldFont);
    }

    // Only the update region goes to the screen.
    CRect update(paint.m_ps.rcPaint);
    BitBlt(hScreen, update.left, update.top, update.Width(), update.Height(), hDC, update.left, update.top, SRCCOPY);
    SelectObject(hDC, hOldBuffer);
    DeleteObject(hBuffer);
    DeleteDC(hDC);
}
