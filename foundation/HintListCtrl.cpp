/*
 * Draws a hint over a list control's client area while it has no items. WindowProc compares
 * emptiness before and after each message that inserts or deletes items, and a change invalidates
 * the window. The resulting WM_PAINT reaches OnPaint, which lets the control paint itself first
 * and then calls DrawHint on top.
 */
#include "HintListCtrl.h"

namespace
{
const int kHintMargin = 8;
}

BEGIN_MESSAGE_MAP(CHintListCtrl, CListCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CHintListCtrl::SetEmptyHint(const CString& hint)
{
    m_emptyHint = hint;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

// The hint covers the area the first items take: it is repainted whole when the list becomes
// empty or stops being empty.
LRESULT CHintListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const BOOL changesItems = message == LVM_INSERTITEMA || message == LVM_INSERTITEMW || message == LVM_DELETEITEM ||
                              message == LVM_DELETEALLITEMS;
    // Must be read before the base class handles the message, since afterwards the old count is
    // gone.
    const BOOL wasEmpty = changesItems && GetSafeHwnd() != NULL && GetItemCount() == 0;
    const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    if (changesItems && GetSafeHwnd() != NULL && wasEmpty != (GetItemCount() == 0))
        Invalidate();
    return result;
}

void CHintListCtrl::OnPaint()
{
    // The control's own painting validates the update region, so the hint needs a client DC; a
    // paint DC would be clipped to nothing.
    Default();
    if (m_emptyHint.IsEmpty() || GetItemCount() != 0)
        return;
    CClientDC dc(this);
    DrawHint(dc);
}

void CHintListCtrl::DrawHint(CDC& dc)
{
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(kHintMargin, kHintMargin);
    if (area.IsRectEmpty())
        return;
    CFont* font = GetFont();
    CFont* oldFont = font != NULL ? dc.SelectObject(font) : NULL;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(m_emptyHint, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    if (oldFont != NULL)
        dc.SelectObject(oldFont);
}
