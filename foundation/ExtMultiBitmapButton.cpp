/*
 * Draws an owner-drawn button from up to five bitmaps and tracks the mouse and focus that decide
 * which one is shown. The message handlers record their state in m_mouseOver, m_buttonDown and
 * m_hasFocus, and DrawItem later combines these with the item state through ChooseImage. The
 * window text and, if needed, a focus rectangle are then drawn over the image.
 */
#include "ExtMultiBitmapButton.h"

BEGIN_MESSAGE_MAP(CExtMultiBitmapButton, CBitmapButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtMultiBitmapButton::CExtMultiBitmapButton()
    : m_hasFocus(FALSE), m_focusInset(4), m_mouseOver(FALSE), m_buttonDown(FALSE), m_checked(FALSE)
{
}

CExtMultiBitmapButton::~CExtMultiBitmapButton()
{
    m_hoverBitmap.DeleteObject();
}

BOOL CExtMultiBitmapButton::LoadBitmaps(LPCTSTR normal, LPCTSTR selected, LPCTSTR focus, LPCTSTR disabled,
                                        LPCTSTR hover)
{
    if (m_hWnd != NULL)
        ModifyStyle(0, BS_OWNERDRAW);
    // The old hover image goes first, because a CBitmap must be empty before it loads another. If
    // the new one fails to load, the other four images stay untouched.
    m_hoverBitmap.DeleteObject();
    if (hover != NULL && !m_hoverBitmap.LoadBitmap(hover))
        return FALSE;
    return CBitmapButton::LoadBitmaps(normal, selected, focus, disabled);
}

BOOL CExtMultiBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled, UINT hover)
{
    // An id of 0 means no image and becomes NULL.
    auto name = [](UINT id) { return id != 0 ? MAKEINTRESOURCE(id & 0xFFFF) : static_cast<LPCTSTR>(NULL); };
    return LoadBitmaps(name(normal), name(selected), name(focus), name(disabled), name(hover));
}

// The first match wins, so the order of the tests is the priority. A focused button under the
// mouse shows the hover image, and so does a checked one. An image that was not loaded is skipped
// and the next test decides.
CBitmap* CExtMultiBitmapButton::ChooseImage(UINT state)
{
    auto loaded = [](CBitmap& bitmap) { return bitmap.GetSafeHandle() != NULL; };
    if (loaded(m_hoverBitmap) && m_mouseOver && (state & (ODS_SELECTED | ODS_DISABLED)) == 0)
        return &m_hoverBitmap;
    // The pressed look needs the mouse held and over the button, so dragging off it drops the
    // look; m_checked keeps it wherever the mouse is.
    if (loaded(m_bitmapSel) && (m_checked || (m_mouseOver && m_buttonDown)))
        return &m_bitmapSel;
    if (loaded(m_bitmapFocus) && (state & ODS_FOCUS) != 0)
        return &m_bitmapFocus;
    if (loaded(m_bitmapDisabled) && (state & ODS_DISABLED) != 0)
        return &m_bitmapDisabled;
    return loaded(m_bitmap) ? &m_bitmap : NULL;
}

void CExtMultiBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    const RECT& rect = item->rcItem;
    CBitmap* image = ChooseImage(item->itemState);
    if (image != NULL)
    {
        HDC memory = ::CreateCompatibleDC(dc);
        if (memory != NULL)
        {
            // The previous bitmap must go back before DeleteDC, so that the button's image is free
            // to be selected again at the next paint.
            HGDIOBJ old = ::SelectObject(memory, image->GetSafeHandle());
            if (old != NULL)
            {
                ::BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0,
                         SRCCOPY);
                ::SelectObject(memory, old);
            }
            ::DeleteDC(memory);
        }
    }

    CString text;
    GetWindowText(text);
    if (!text.IsEmpty())
    {
        const DWORD style = GetStyle();
        // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
        UINT format = DT_SINGLELINE;
        // BS_CENTER is BS_LEFT and BS_RIGHT together (0x100 + 0x200 = 0x300), so the masked value
        // is compared whole. Testing for the BS_LEFT bit alone would take a centred button for a
        // left-aligned one.
        const DWORD horizontal = style & (BS_LEFT | BS_RIGHT | BS_CENTER);
        if (horizontal == BS_CENTER)
            format |= DT_CENTER;
        else if (horizontal == BS_RIGHT)
            format |= DT_RIGHT;
        else if (horizontal == BS_LEFT)
            format |= DT_LEFT;
        else
        {
            const DWORD type = style & BS_TYPEMASK;
            const BOOL push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON ||
                              type == BS_OWNERDRAW;
            format |= push ? DT_CENTER : DT_LEFT;
        }
        const DWORD vertical = style & (BS_TOP | BS_BOTTOM | BS_VCENTER);
        if (vertical == BS_TOP)
            format |= DT_TOP;
        else if (vertical == BS_BOTTOM)
            format |= DT_BOTTOM;
        else
            format |= DT_VCENTER;
        HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc, font) : NULL;
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        RECT textRect = rect;
        ::DrawText(dc, text, text.GetLength(), &textRect, format);
        ::SetBkMode(dc, oldMode);
        if (oldFont != NULL)
            ::SelectObject(dc, oldFont);
    }

    // This stands in for a missing focus bitmap. With an inset of 4, a 100 by 30 button gets a
    // rectangle from (4, 4) to (96, 26).
    if (m_bitmapFocus.GetSafeHandle() == NULL && m_hasFocus)
    {
        RECT focus = rect;
        ::InflateRect(&focus, -m_focusInset, -m_focusInset);
        ::DrawFocusRect(dc, &focus);
    }
}

void CExtMultiBitmapButton::OnMouseMove(UINT flags, CPoint point)
{
    // A tracking request ends once its leave message is sent, so each move asks again. While the
    // button is held, the mouse is captured and moves arrive from outside too, so the position is
    // tested against the client area instead.
    if (!m_buttonDown)
    {
        TRACKMOUSEEVENT track;
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 10;
        ::TrackMouseEvent(&track);
    }
    else
    {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_mouseOver = ::PtInRect(&client, point);
    }
    CBitmapButton::OnMouseMove(flags, point);
}

LRESULT CExtMultiBitmapButton::OnMouseHover(WPARAM, LPARAM)
{
    m_mouseOver = TRUE;
    Invalidate(FALSE);
    return 0;
}

LRESULT CExtMultiBitmapButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_mouseOver = FALSE;
    Invalidate(FALSE);
    return 0;
}

void CExtMultiBitmapButton::OnLButtonDown(UINT flags, CPoint point)
{
    // Set before the base handler, because its default processing can redraw the button and
    // ChooseImage reads this flag.
    m_buttonDown = TRUE;
    CBitmapButton::OnLButtonDown(flags, point);
}

void CExtMultiBitmapButton::OnLButtonUp(UINT flags, CPoint point)
{
    m_buttonDown = FALSE;
    CBitmapButton::OnLButtonUp(flags, point);
}

void CExtMultiBitmapButton::OnSetFocus(CWnd* oldWindow)
{
    CBitmapButton::OnSetFocus(oldWindow);
    m_hasFocus = TRUE;
    Invalidate(TRUE);
}

void CExtMultiBitmapButton::OnKillFocus(CWnd* newWindow)
{
    CBitmapButton::OnKillFocus(newWindow);
    m_hasFocus = FALSE;
    Invalidate(TRUE);
}

BOOL CExtMultiBitmapButton::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased stops the default fill, which would flash before the
    // image is drawn.
    return TRUE;
}
