// Views: CView, the scrolling view and the form view.
#include "afxwin.h"
#include "afxres.h"
#include "WinState.h"

// Implements a chain of view windows: a plain view that paints and follows its document, one that
// scrolls its content, and one built from a dialog template. A view joins the document named in
// the creation context and leaves it in its destructor. Painting runs OnPrepareDC and then OnDraw;
// the scrolling view shifts the origin in that first step, so drawing code works in content
// coordinates. The window's own scroll bars hold the current position, and UpdateBars must run
// when the content or client size changes. Views delete themselves once their window is gone, so
// they must be created with new.
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL)
{
}

// A view that joined a document must leave it here; otherwise the document would keep a pointer to
// a deleted view.
CView::~CView()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without a class of its own the view takes the frame class, set after the base call so that
    // it replaces whatever that call chose.
    if (cs.lpszClass == NULL) {
        CWnd::PreCreateWindow(cs);
        cs.lpszClass = AFX_FRAME_CLASS;
    }
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return TRUE;
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base call comes first, so a view whose creation fails there is not added to the
    // document.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must drop its active view before the window goes; the comparison leaves another
    // view's activation alone.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // The object ends here, so nothing may touch a member after this call, and a view must not
    // live on the stack.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, void*)
{
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL)
        pParentFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(NULL, 0, NULL);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // Focus is taken only while the view's top-level window is in the foreground, so activating a
    // view in the background does not pull the keyboard away.
    if (bActivate && pActivateView == this) {
        CWnd* pTop = GetTopLevelParent();
        if (pTop != NULL && ::GetForegroundWindow() == pTop->m_hWnd)
            SetFocus();
    }
}

DROPEFFECT CView::OnDragEnter(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT CView::OnDragOver(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL CView::OnDrop(COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

// Commands go to the view first and then to its document, so a handler in the view wins over one
// in the document.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

// CScrollView

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = { 0, 0 };

// Map mode 0 marks a view whose sizes are not set yet; until then OnSize leaves the bars alone and
// OnPrepareDC uses MM_TEXT.
CScrollView::CScrollView() : m_nMapMode(0)
{
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = sizeTotal;   // device units are logical units in MM_TEXT, the mode in use here
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // A zero page becomes a tenth of the content and a zero line a tenth of the page: a width of
    // 1000 gives 100 and 10. The page must be settled first.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != NULL)
        UpdateBars();
}

CPoint CScrollView::GetScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint ptOld = GetScrollPosition();
    SetScrollPos(SB_HORZ, pt.x);
    SetScrollPos(SB_VERT, pt.y);
    // Read back because the bar limits the position to its range. Moving from 30 to 50 shifts the
    // pixels by -20; a request beyond the end shifts them only by what was granted.
    CPoint ptNew = GetScrollPosition();
    ScrollWindow(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
}

void CScrollView::UpdateBars()
{
    CRect rectClient;
    GetClientRect(&rectClient);
    // Bars as if there were none: their own width is given back to the client area.
    DWORD dwStyle = GetStyle();
    if (dwStyle & WS_VSCROLL)
        rectClient.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (dwStyle & WS_HSCROLL)
        rectClient.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    BOOL bNeedH = m_totalDev.cx > rectClient.Width();
    BOOL bNeedV = m_totalDev.cy > rectClient.Height();
    if (bNeedH)
        rectClient.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    if (bNeedV)
        rectClient.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    // A bar on one axis takes room from the other, so both are tested again: content 190 wide fits
    // a client of 200, but not the 183 left beside a 17-pixel vertical bar.
    bNeedH = m_totalDev.cx > rectClient.Width();
    bNeedV = m_totalDev.cy > rectClient.Height();

    SCROLLINFO info = { sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE };
    info.nMin = 0;
    // The range ends at the last pixel, and with the page set the bar stops at total minus page:
    // content 500 and client 200 allow positions 0 to 300. An unneeded bar gets the range 0 to 0,
    // which returns its position to 0.
    info.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
    info.nPage = bNeedH ? (UINT)rectClient.Width() : 0;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
    info.nPage = bNeedV ? (UINT)rectClient.Height() : 0;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ShowScrollBar(SB_HORZ, bNeedH);
    ShowScrollBar(SB_VERT, bNeedV);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    // The view's window should be its content plus its borders; the frame changes by the difference.
    CRect rectView;
    GetWindowRect(&rectView);
    CRect rectClient;
    GetClientRect(&rectClient);
    DWORD dwStyle = GetStyle();
    int cxBars = (dwStyle & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    int cyBars = (dwStyle & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
    // Bars are left out of the border size, since a window that fits its content needs none.
    int cxNonClient = rectView.Width() - rectClient.Width() - cxBars;
    int cyNonClient = rectView.Height() - rectClient.Height() - cyBars;
    CSize sizeWanted(m_totalDev.cx + cxNonClient, m_totalDev.cy + cyNonClient);
    CSize delta(sizeWanted.cx - rectView.Width(), sizeWanted.cy - rectView.Height());
    if (bShrinkOnly) {
        if (delta.cx > 0)
            delta.cx = 0;
        if (delta.cy > 0)
            delta.cy = 0;
    }
    CRect rectFrame;
    pFrame->GetWindowRect(&rectFrame);
    pFrame->SetWindowPos(NULL, 0, 0, rectFrame.Width() + delta.cx, rectFrame.Height() + delta.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::OnPrepareDC(CDC* pDC, void* pInfo)
{
    pDC->SetMapMode(m_nMapMode != 0 ? m_nMapMode : MM_TEXT);
    // At scroll position 40 the origin is -40, so content at 40 is drawn at the client's edge.
    CPoint ptVpOrg = -GetScrollPosition();
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_nMapMode != 0)
        UpdateBars();
}

void CScrollView::OnScroll(int nBar, UINT nSBCode)
{
    // SIF_ALL also fetches nTrackPos, the 32-bit thumb position; the one in the scroll message has
    // only 16 bits.
    SCROLLINFO info = { sizeof(SCROLLINFO), SIF_ALL };
    ::GetScrollInfo(m_hWnd, nBar, &info);
    int nLine = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    int nPage = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    int nPos = info.nPos;
    switch (nSBCode) {
    case SB_TOP: nPos = info.nMin; break;
    case SB_BOTTOM: nPos = info.nMax; break;
    case SB_LINEUP: nPos -= nLine; break;
    case SB_LINEDOWN: nPos += nLine; break;
    case SB_PAGEUP: nPos -= nPage; break;
    case SB_PAGEDOWN: nPos += nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: nPos = info.nTrackPos; break;
    default: return;
    }
    // The same limit the bar applies: 499 - 199 = 300 for the example in UpdateBars. SB_BOTTOM
    // starts from nMax and is cut back here.
    int nMax = info.nMax - (int)(info.nPage > 0 ? info.nPage - 1 : 0);
    if (nPos > nMax)
        nPos = nMax;
    if (nPos < info.nMin)
        nPos = info.nMin;
    if (nPos == info.nPos)
        return;
    CPoint pt = GetScrollPosition();
    if (nBar == SB_HORZ)
        pt.x = nPos;
    else
        pt.y = nPos;
    ScrollToPosition(pt);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL) {
        CView::OnHScroll(nSBCode, 0, pScrollBar);   // a control's own bar
        return;
    }
    OnScroll(SB_HORZ, nSBCode);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL) {
        CView::OnVScroll(nSBCode, 0, pScrollBar);
        return;
    }
    OnScroll(SB_VERT, nSBCode);
}

// CFormView

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName)
{
}

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
{
}

static INT_PTR CALLBACK FormViewDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// Builds the window from a dialog template instead of a window class. After FALSE the view has
// deleted itself, so the caller must not use the pointer.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwRequestedStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    const BYTE* pTemplate = hTemplate != NULL ? (const BYTE*)::LockResource(hTemplate) : NULL;
    if (pTemplate == NULL) {
        PostNcDestroy();
        return FALSE;
    }
    // The template's style is replaced by a child window's (the view's) style; its id by the pane id.
    DWORD dwSize = ::SizeofResource(hInst, hResource);
    BYTE* pCopy = new BYTE[dwSize];
    memcpy(pCopy, pTemplate, dwSize);
    // An extended template has 0xFFFF in its second word and keeps its extended style at byte 8
    // and its style at 12; a plain one has them at 4 and 0.
    BOOL bExtended = ((WORD*)pCopy)[1] == 0xFFFF;
    DWORD* pStyle = bExtended ? (DWORD*)(pCopy + 12) : (DWORD*)pCopy;
    DWORD dwKeep = *pStyle & (DS_SETFONT | DS_FIXEDSYS | DS_SHELLFONT | DS_CONTROL | 0x0000FFFF);
    *pStyle = (dwKeep & ~(DS_MODALFRAME | DS_SYSMODAL | DS_ABSALIGN)) | WS_CHILD | DS_CONTROL |
              (dwRequestedStyle & (WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL));
    if (dwRequestedStyle & WS_BORDER) {
        DWORD* pExStyle = bExtended ? (DWORD*)(pCopy + 8) : (DWORD*)(pCopy + 4);
        *pExStyle |= WS_EX_CLIENTEDGE;
        *pStyle &= ~WS_BORDER;
    }

    // The view joins its document as it is created.
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);

    AfxInitCommonControls();
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, (LPCDLGTEMPLATE)pCopy, pParentWnd->GetSafeHwnd(),
                                             FormViewDlgProc, 0);
    delete[] pCopy;
    // A hook still waiting means no window was attached, so no window destruction will delete the
    // view.
    if (!AfxUnhookWindowCreate()) {
        PostNcDestroy();
        return FALSE;
    }
    // hWnd is tested first, as a destroyed view has no m_hWnd left to read.
    if (hWnd == NULL || m_hWnd == NULL)
        return FALSE;   // destroyed (and deleted) during creation
    SetDlgCtrlID((int)nID);

    // The content is the template's area, without the view's edge.
    CRect rectTemplate;
    // Measured before SetWindowPos, while the client area still has the template's size.
    GetClientRect(&rectTemplate);
    SetScrollSizes(MM_TEXT, rectTemplate.Size());
    SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwRequestedStyle & WS_VISIBLE)
        ShowWindow(SW_NORMAL);
    return TRUE;
}

LRESULT CFormView::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return FALSE;   // the focus is set by the frame
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnSetFocus(CWnd* pOldWnd)
{
    // The focus goes on to the first control that takes it.
    HWND hWndFocus = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
    if (hWndFocus != NULL && ::IsChild(m_hWnd, hWndFocus))
        ::SetFocus(hWndFocus);
    else
        CScrollView::OnSetFocus(pOldWnd);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CView::PreTranslateMessage(pMsg))
        return TRUE;
    // Keyboard navigation between the controls, after the frame's accelerators.
    CFrameWnd* pFrame = GetParentFrame();
    // Accelerators must come before IsDialogMessage, which would otherwise consume keys such as
    // Tab or Enter.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (pFrame != NULL && pFrame->m_hAccelTable != NULL &&
            ::TranslateAcceleratorA(pFrame->m_hWnd, pFrame->m_hAccelTable, pMsg))
            return TRUE;
        if (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))
            return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return FALSE;
}
