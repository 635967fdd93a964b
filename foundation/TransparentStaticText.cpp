/*
 * Paints a static control's text over whatever is already behind it and tracks the focus. Focus
 * and mouse messages only record state and invalidate; the drawing itself happens later in
 * PaintText, which OnPaint calls unless m_paintsItself is FALSE.
 */
#include "TransparentStaticText.h"

IMPLEMENT_DYNCREATE(CTransparentStaticText, CStatic)

BEGIN_MESSAGE_MAP(CTransparentStaticText, CStatic)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTransparentStaticText::CTransparentStaticText()
    : m_textFormat(DT_SINGLELINE | DT_VCENTER),
      m_focusDrawn(FALSE),
      m_hasFocus(FALSE),
      m_paintsItself(TRUE)
{
}

CTransparentStaticText::~CTransparentStaticText()
{
}

void CTransparentStaticText::PaintText(CDC* dc, RECT rect)
{
    HDC hdc = dc->GetSafeHdc();
    CString text;
    GetWindowText(text);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // WM_GETFONT gives NULL when no font was set; the DC then keeps its current font and there is
    // none to restore.
    HGDIOBJ oldFont = font != NULL ? ::SelectObject(hdc, font) : NULL;
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, ::GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT drawRect = rect;
    ::DrawText(hdc, text, text.GetLength(), &drawRect, m_textFormat);
    // Measured while the control's font is still selected, because this extent gives the focus
    // rectangle its size.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32(hdc, text, text.GetLength(), &size);
    if (oldFont != NULL)
        ::SelectObject(hdc, oldFont);
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColor);

    // The focus rectangle is drawn with XOR: drawing it again removes it.
    const BOOL draw = m_paintsItself ? (m_focusDrawn != m_hasFocus) : m_hasFocus;
    if (!draw)
        return;
    RECT focus = {rect.left, rect.top, rect.left + size.cx, rect.top + size.cy};
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The low two format bits hold the horizontal alignment and the next two the vertical one. In
    // a rectangle 100 wide, a centred text 40 wide shifts the focus rectangle by (100 - 40) / 2 =
    // 30.
    if ((m_textFormat & 3) == DT_CENTER)
        ::OffsetRect(&focus, (width - size.cx) / 2, 0);
    else if ((m_textFormat & 3) == DT_RIGHT)
        ::OffsetRect(&focus, width - size.cx, 0);
    if ((m_textFormat & 12) == DT_VCENTER)
        ::OffsetRect(&focus, 0, (height - size.cy) / 2);
    else if ((m_textFormat & 12) == DT_BOTTOM)
        ::OffsetRect(&focus, 0, height - size.cy);
    ::DrawFocusRect(hdc, &focus);
    m_focusDrawn = m_hasFocus;
}

void CTransparentStaticText::OnPaint()
{
    // Needed even when nothing is drawn here: constructing it validates the update region, without
    // which WM_PAINT would keep arriving.
    CPaintDC dc(this);
    if (!m_paintsItself)
        return;
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    PaintText(&dc, rect);
}

void CTransparentStaticText::InvalidateForFocus()
{
    Invalidate(TRUE);
    if (!m_paintsItself && GetParent() != NULL)
    {
        // The parent's pixels show the text in this mode, so the area under the control is
        // invalidated there, in the parent's client coordinates.
        RECT rect;
        ::GetWindowRect(m_hWnd, &rect);
        ::MapWindowPoints(NULL, GetParent()->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        GetParent()->InvalidateRect(&rect, TRUE);
    }
}

void CTransparentStaticText::OnSetFocus(CWnd* oldWindow)
{
    CStatic::OnSetFocus(oldWindow);
    m_hasFocus = TRUE;
    InvalidateForFocus();
}

void CTransparentStaticText::OnKillFocus(CWnd* newWindow)
{
    CStatic::OnKillFocus(newWindow);
    m_hasFocus = FALSE;
    InvalidateForFocus();
}

// Button down and up share the same handling.
void CTransparentStaticText::OnLButtonDown(UINT flags, CPoint point)
{
    // Default passes on the message being handled with its own parameters, so a button-up
    // forwarded by OnLButtonUp still reaches the base handling as button-up.
    Default();
    InvalidateForFocus();
}

void CTransparentStaticText::OnLButtonUp(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}
