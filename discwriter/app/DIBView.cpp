#include "DIBView.h"

#include "PlenarApp.h"

namespace
{
const UINT_PTR kCloseTimer = 4;
const UINT_PTR kRaiseTimer = 5;
const UINT kShowMs = 3000;
const UINT kPictureId = 1999;
}

BEGIN_MESSAGE_MAP(CDIBView, CDialog)
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_TIMER()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CDIBView::CDIBView(CWnd* pParent) : CDialog(IDD, pParent), m_bUseDrawDib(FALSE)
{
}

CDIBView::~CDIBView()
{
    CPlenarApp* pApp = dynamic_cast<CPlenarApp*>(AfxGetApp());
    if (pApp != NULL && pApp->m_pDIBView == this)
        pApp->m_pDIBView = NULL;
}

void CDIBView::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BOOL CDIBView::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_dib.LoadFromResource(AfxGetResourceHandle(), MAKEINTRESOURCE(kPictureId));
    // The window takes the picture's size, keeping the middle where it was (a missing picture
    // leaves it 0 x 0).
    CSize size = m_dib.m_hObject != NULL ? CDib::GetBitmapSize(&m_dib) : CSize(0, 0);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    int x = rcWindow.left + (rcClient.Width() - size.cx) / 2;
    int y = rcWindow.top + (rcClient.Height() - size.cy) / 2;
    SetWindowPos(NULL, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
    SetTimer(kCloseTimer, kShowMs, NULL);
    // The main window opens in the middle of the screen too and comes to the front while the
    // program starts: the picture keeps itself above it until it closes.
    SetTimer(kRaiseTimer, 200, NULL);
    CPlenarApp* pApp = dynamic_cast<CPlenarApp*>(AfxGetApp());
    if (pApp != NULL)
        pApp->m_pDIBView = this;
    return TRUE;
}

BOOL CDIBView::DestroyWindow()
{
    m_dib.DeleteObject();
    CPlenarApp* pApp = dynamic_cast<CPlenarApp*>(AfxGetApp());
    if (pApp != NULL && pApp->m_pDIBView == this)
        pApp->m_pDIBView = NULL;
    CWnd* pParent = GetParent();
    if (pParent != NULL && ::IsWindow(pParent->m_hWnd))
        pParent->SetForegroundWindow();
    return CDialog::DestroyWindow();
}

void CDIBView::Close()
{
    KillTimer(kCloseTimer);
    DestroyWindow();
}

void CDIBView::OnOK()
{
}

void CDIBView::OnCancel()
{
    // Esc reaches a dialog as its cancel command.
    Close();
}

void CDIBView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCloseTimer) {
        Close();
    } else if (nIDEvent == kRaiseTimer) {
        // Raised by a real change of its place in the order: a window already first in it is
        // not drawn again over a window shown after it.
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, keep);
        SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, keep);
    } else
        CDialog::OnTimer(nIDEvent);
}

void CDIBView::OnLButtonDblClk(UINT, CPoint)
{
    Close();
}

void CDIBView::OnLButtonUp(UINT, CPoint)
{
    Close();
}

void CDIBView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
        Close();
    else
        CDialog::OnChar(nChar, nRepCnt, nFlags);
}

void CDIBView::OnPaint()
{
    CPaintDC dc(this);
    if (m_dib.m_hObject != NULL)
        m_dib.Draw(dc, NULL, NULL, m_bUseDrawDib, NULL, TRUE);
}

UINT CDIBView::RealizePalette(BOOL bForeground)
{
    if (m_dib.m_hObject == NULL || m_dib.GetPalette()->m_hObject == NULL)
        return 0;
    CClientDC dc(this);
    HPALETTE hOld = ::SelectPalette(dc.m_hDC, (HPALETTE)m_dib.GetPalette()->m_hObject, !bForeground);
    UINT nChanged = ::RealizePalette(dc.m_hDC);
    if (nChanged != 0)
        InvalidateRect(NULL, FALSE);
    ::SelectPalette(dc.m_hDC, hOld, TRUE);
    return nChanged;
}

BOOL CDIBView::OnQueryNewPalette()
{
    return RealizePalette(TRUE) != 0;
}

void CDIBView::OnPaletteChanged(CWnd* pFocusWnd)
{
    if (pFocusWnd == this)
        return;
    RealizePalette(FALSE);
}
