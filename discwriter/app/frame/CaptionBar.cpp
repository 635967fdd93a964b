/*
 * Paints a bitmap as the window's title and makes it behave like a system caption. Mouse input is
 * translated into caption and system-menu messages for the nearest window that is not a child.
 * SetBitmaps has to come before the window is created for OnCreate to give the bar its size, since
 * the size is 0 x 0 until the bitmaps are loaded. MeasureBitmap also records width and height,
 * which later bound the area that drags the window.
 */
#include "CaptionBar.h"

namespace
{
const int kIconCorner = 20;
}

BEGIN_MESSAGE_MAP(CCaptionBar, CDialogBar)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CCaptionBar::CCaptionBar()
    : m_pMemDC(NULL), m_nWidth(0), m_nHeight(0), m_bActive(FALSE), m_bLoaded(FALSE)
{
}

CCaptionBar::~CCaptionBar()
{
    m_bitmapActive.DeleteObject();
    m_bitmapInactive.DeleteObject();
}

void CCaptionBar::DoDataExchange(CDataExchange* pDX)
{
    CDialogBar::DoDataExchange(pDX);
}

BOOL CCaptionBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command is sent on to the parent, and TRUE tells MFC that it is handled, so the bar does
    // not process it again.
    CWnd* pOwner = GetParent();
    if (pOwner != NULL)
        pOwner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CCaptionBar::SetBitmaps(UINT nActiveId, UINT nInactiveId)
{
    // A CBitmap must be empty before another bitmap is attached to it, so the old ones go first.
    m_bitmapActive.DeleteObject();
    m_bitmapInactive.DeleteObject();
    if (!m_bitmapActive.LoadBitmap(nActiveId) || !m_bitmapInactive.LoadBitmap(nInactiveId))
        return FALSE;
    m_bLoaded = TRUE;
    return TRUE;
}

void CCaptionBar::SetActive(BOOL bActive)
{
    m_bActive = bActive;
    // RDW_UPDATENOW repaints before the call returns, and RDW_ALLCHILDREN includes the buttons
    // lying on the strip.
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

CSize CCaptionBar::MeasureBitmap(CBitmap& bitmap)
{
    BITMAP bm = {};
    if (bitmap.m_hObject == NULL || bitmap.GetObject(sizeof(bm), &bm) == 0)
        return CSize(0, 0);
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    return CSize(bm.bmWidth, bm.bmHeight);
}

// The active bitmap's size stands for both states.
CSize CCaptionBar::GetBitmapSize()
{
    if (!m_bLoaded)
        return CSize(0, 0);
    return MeasureBitmap(m_bitmapActive);
}

CSize CCaptionBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The bar is as high as its title bitmap.
    CSize size = CDialogBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeBitmap = GetBitmapSize();
    // Without a measured bitmap the dialog bar's own height is kept.
    if (sizeBitmap.cy > 0)
        size.cy = sizeBitmap.cy;
    return size;
}

HWND CCaptionBar::GetTopLevel() const
{
    HWND hWnd = m_hWnd;
    // Climbs until a window lacks WS_CHILD. The result is NULL when the bar has no window.
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

int CCaptionBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CDialogBar::OnCreate(lpcs) == -1)
        return -1;
    CSize size = GetBitmapSize();
    // Placed at the bottom of the Z order, below its sibling windows.
    SetWindowPos(&CWnd::wndBottom, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_SHOWWINDOW);
    return 0;
}

BOOL CCaptionBar::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so no fill flashes up before the bitmap is painted.
    return TRUE;
}

void CCaptionBar::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bLoaded)
        return;
    CBitmap& bitmap = m_bActive ? m_bitmapActive : m_bitmapInactive;
    CSize size = MeasureBitmap(bitmap);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dc))
        return;
    // Points to a local object, so it is cleared again before memDC goes out of scope.
    m_pMemDC = &memDC;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    dc.BitBlt(0, 0, size.cx, size.cy, &memDC, 0, 0, SRCCOPY);
    // The bitmap must leave this device context, because it can be selected into only one at a
    // time.
    memDC.SelectObject(pOld);
    m_pMemDC = NULL;
}

void CCaptionBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    HWND hTop = GetTopLevel();
    // PtInRect excludes the right and bottom edges, so the icon covers 0 to 19 in both directions.
    if (CRect(0, 0, kIconCorner, kIconCorner).PtInRect(point)) {
        // The system menu just below the bar's left end (at the screen's left edge at least).
        CRect rect;
        GetClientRect(&rect);
        ClientToScreen(&rect);
        TrackSystemMenu(rect.left < 0 ? 0 : rect.left, rect.bottom);
    } else {
        // A press on HTCAPTION with screen coordinates makes the system start its own window move,
        // as on a real caption.
        CPoint pt;
        ::GetCursorPos(&pt);
        ::PostMessage(hTop, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    }
    CDialogBar::OnLButtonDown(nFlags, point);
}

void CCaptionBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    // As on a caption of the system's: the system menu at the mouse.
    CPoint pt = point;
    ClientToScreen(&pt);
    TrackSystemMenu(pt.x, pt.y);
    CDialogBar::OnRButtonUp(nFlags, point);
}

void CCaptionBar::TrackSystemMenu(int x, int y)
{
    HWND hTop = GetTopLevel();
    HMENU hMenu = ::GetSystemMenu(hTop, FALSE);
    if (hMenu == NULL)
        return;
    // With TPM_RETURNCMD the menu returns the chosen id instead of sending it, and 0 means that
    // nothing was chosen. The choice therefore has to be posted as a system command.
    UINT nCmd = (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0,
                                       hTop, NULL);
    if (nCmd != 0)
        ::PostMessage(hTop, WM_SYSCOMMAND, nCmd, 0);
}

void CCaptionBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Non-client messages carry screen coordinates. The converted copy serves only the hit test,
    // and the original point is posted.
    CPoint ptClient = point;
    ScreenToClient(&ptClient);
    if (CRect(kIconCorner, 0, m_nWidth, m_nHeight).PtInRect(ptClient))
        ::PostMessage(GetTopLevel(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialogBar::OnNcLButtonDown(nHitTest, point);
}

void CCaptionBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CRect(0, 0, kIconCorner, kIconCorner).PtInRect(point))
        ::PostMessage(GetTopLevel(), WM_SYSCOMMAND, SC_CLOSE, 0);
    CDialogBar::OnLButtonDblClk(nFlags, point);
}
