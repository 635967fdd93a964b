/*
 * Shows a button's caption as a blue link and opens that caption with the shell when the mouse is
 * released over it. CreateLinkFonts needs an existing window and must run before the mouse
 * handlers, which switch between the two fonts it makes. A move starts the hover state and a leave
 * message ends it; with an empty caption nothing is drawn, underlined or opened.
 */
#include "HyperLinkButton.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CHyperLinkButton, CButton)

BEGIN_MESSAGE_MAP(CHyperLinkButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CHyperLinkButton::CHyperLinkButton() : m_hovering(FALSE), m_linkBehaviour(TRUE)
{
}

CHyperLinkButton::~CHyperLinkButton()
{
    m_plainFont.DeleteObject();
    m_underlinedFont.DeleteObject();
}

void CHyperLinkButton::CreateLinkFonts()
{
    ModifyStyle(0, BS_OWNERDRAW);
    LOGFONT font = {};
    HFONT current = (HFONT)SendMessage(WM_GETFONT);
    if (current == NULL)
        current = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    ::GetObjectA(current, sizeof(font), &font);
    // The font description has been read by now, so deleting is possible even when the current
    // font is m_plainFont from an earlier call. Both objects must be empty before
    // CreateFontIndirect fills them.
    m_plainFont.DeleteObject();
    m_underlinedFont.DeleteObject();
    m_plainFont.CreateFontIndirect(&font);
    font.lfUnderline = TRUE;
    m_underlinedFont.CreateFontIndirect(&font);
    SetFont(&m_plainFont, TRUE);
}

void CHyperLinkButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const COLORREF old = dc->SetTextColor(RGB(0, 0, 255));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    RECT rect;
    GetClientRect(&rect);
    dc->DrawText(text, &rect, DT_CENTER | DT_NOCLIP);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(old);
}

void CHyperLinkButton::OnMouseMove(UINT flags, CPoint point)
{
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty() && m_linkBehaviour && !m_hovering) {
        // Windows sends one leave message per request, so each new hover asks again. If the
        // request fails, m_hovering stays FALSE and the next move retries.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_hovering = ::TrackMouseEvent(&track);
        SetFont(&m_underlinedFont, FALSE);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    CButton::OnMouseMove(flags, point);
}

LRESULT CHyperLinkButton::OnMouseLeave(WPARAM, LPARAM)
{
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) {
        m_hovering = FALSE;
        SetFont(&m_plainFont, FALSE);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 0;
}

void CHyperLinkButton::OnLButtonUp(UINT flags, CPoint point)
{
    CString text;
    GetWindowText(text);
    RECT client;
    GetClientRect(&client);
    if (!text.IsEmpty() && ::PtInRect(&client, point))
        ::ShellExecuteA(m_hWnd, "open", text, NULL, NULL, SW_SHOWNORMAL);
    CButton::OnLButtonUp(flags, point);
}
