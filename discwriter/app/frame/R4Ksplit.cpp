/*
 * Reduces the MFC splitter to a bare container for its panes: the constructor zeroes the bar and
 * border sizes, and the handlers suppress bar drawing, painting and hit testing. Typed characters
 * that reach it are passed on to the main window.
 */
#include "R4Ksplit.h"

BEGIN_MESSAGE_MAP(CR4Ksplit, CSplitterWnd)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_CHAR()
END_MESSAGE_MAP()

BOOL PreparePaneWindow(CREATESTRUCT& cs)
{
    // Assigned, not combined, so any extended style set earlier, such as a client edge, is
    // dropped.
    cs.dwExStyle = WS_EX_ACCEPTFILES;
    cs.style &= ~WS_BORDER;
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    return cs.lpszClass != NULL;
}

CR4Ksplit::CR4Ksplit()
{
    // The base constructor has already put its own defaults here, and the base layout code works
    // from these members.
    m_cxSplitter = m_cySplitter = 0;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 0;
    m_cxBorder = m_cyBorder = 0;
}

BOOL CR4Ksplit::PreCreateWindow(CREATESTRUCT& cs)
{
    return PreparePaneWindow(cs);
}

void CR4Ksplit::RecalcLayout()
{
    CSplitterWnd::RecalcLayout();
}

void CR4Ksplit::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    // With a NULL pDC, MFC asks for the rectangle to be invalidated, so that call still goes to
    // the base class.
    if (pDC != NULL && nType == splitBar)
        return;
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
}

void CR4Ksplit::OnPaint()
{
    // Without validation Windows would keep sending WM_PAINT, since nothing here calls BeginPaint.
    ValidateRect(NULL);
}

LRESULT CR4Ksplit::OnNcHitTest(CPoint)
{
    return HTERROR;
}

void CR4Ksplit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL)
        pMain->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    CSplitterWnd::OnChar(nChar, nRepCnt, nFlags);
}
