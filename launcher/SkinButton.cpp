/*
 * Paints a button from a three-part bitmap strip and tracks the pointer to choose the part. The
 * first mouse move after entry notifies the parent and asks Windows for hover and leave messages;
 * the hover message turns the hot picture on and the leave message turns it off and re-arms the
 * tracking. DrawItem reads that state together with the pressed state from Windows.
 */
#include "SkinButton.h"

namespace
{
// Hover time of the hot picture, in ms.
const DWORD kHoverTime = 10;
}

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CSkinButton::CSkinButton(int notifyLParam, UINT notifyMessage)
    : m_bHot(FALSE), m_bTracking(FALSE), m_strip(NULL), m_notifyLParam(notifyLParam), m_stripWidth(0),
      m_stripHeight(0), m_notifyMessage(notifyMessage)
{
}

CSkinButton::~CSkinButton()
{
    DeleteStrip();
}

void CSkinButton::DeleteStrip()
{
    if (m_strip != NULL)
        ::DeleteObject(m_strip);
    m_strip = NULL;
}

// Replaces the strip and records its size. The control is neither resized nor repainted here; the
// size getters give the caller the strip's measures.
BOOL CSkinButton::LoadStrip(UINT nIDBitmap)
{
    DeleteStrip();
    m_stripWidth = m_stripHeight = 0;
    m_strip = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDBitmap));
    if (m_strip == NULL)
        return FALSE;
    BITMAP description;
    if (::GetObjectA(m_strip, sizeof(description), &description) == 0)
        return FALSE;
    m_stripWidth = description.bmWidth;
    m_stripHeight = description.bmHeight;
    return TRUE;
}

COLORREF CSkinButton::GetPixelAt(int x, int y) const
{
    if (m_strip == NULL)
        return (COLORREF)-1;
    HDC dc = ::CreateCompatibleDC(NULL);
    if (dc == NULL)
        return (COLORREF)-1;
    HGDIOBJ old = ::SelectObject(dc, m_strip);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return colour == CLR_INVALID ? (COLORREF)-1 : colour;
}

// Called by the framework for an owner-drawn button. A strip 96 wide has pictures of 32: normal at
// 0, pressed at 32, hot at 64. With a width of 100 each picture is 33 wide and the last column
// stays unused.
void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_strip == NULL)
        return;
    const int third = m_stripWidth / 3;
    int source = 0;
    // Pressed wins over hot, since the pointer is usually over the button when it is pressed.
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        source = third;
    else if (m_bHot)
        source = third * 2;
    HDC memory = ::CreateCompatibleDC(lpDrawItemStruct->hDC);
    if (memory == NULL)
        return;
    HGDIOBJ old = ::SelectObject(memory, m_strip);
    ::BitBlt(lpDrawItemStruct->hDC, 0, 0, third, m_stripHeight, memory, source, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // m_bTracking limits the entry notice and the tracking request to one per visit of the
    // pointer.
    if (!m_bTracking) {
        // An lParam of 0 turns notices off, because 0 is the value that reports leaving.
        if (m_notifyMessage != 0 && m_notifyLParam != 0)
            GetParent()->PostMessage(m_notifyMessage, GetDlgCtrlID(), m_notifyLParam);
        TRACKMOUSEEVENT track;
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = kHoverTime;
        // If the request fails, the flag stays FALSE and the next move tries again.
        m_bTracking = ::TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CSkinButton::OnMouseHover(WPARAM, LPARAM)
{
    m_bHot = TRUE;
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    return 0;
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM)
{
    // Windows ends the tracking when it sends the leave message, so the next move has to request
    // it anew.
    m_bTracking = FALSE;
    m_bHot = FALSE;
    if (m_notifyMessage != 0 && m_notifyLParam != 0)
        GetParent()->SendMessage(m_notifyMessage, GetDlgCtrlID(), 0);
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    return 0;
}

void CSkinButton::OnDestroy()
{
    CButton::OnDestroy();
    // DeleteStrip nulls the handle, so the destructor's later call finds nothing to delete.
    DeleteStrip();
}
