// Static splitter window.
#include "afxwin.h"
#include "afxext.h"
#include "afxres.h"

// Divides a window into a fixed grid of panes separated by bars, where column bars can be dragged.
// Panes are child windows found by an ID computed from row and column. The row and column tables
// hold wanted, minimum and current sizes; CreateView, SetRowInfo, SetColumnInfo and dragging
// change the wanted sizes, and RecalcLayout derives the current ones and moves the panes. Hit
// testing and dragging work from those current sizes, so they need a layout to have run.
// CreateStatic must come before CreateView, and setting sizes does not itself lay out the window.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_nRows(0), m_nCols(0), m_cxSplitter(7), m_cySplitter(7), m_cxBorderShare(1), m_cyBorderShare(1),
      m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2), m_cyBorder(2), m_nTrackingColumn(-1),
      m_nTrackingOffset(0)
{
    memset(m_rowInfo, 0, sizeof(m_rowInfo));
    memset(m_colInfo, 0, sizeof(m_colInfo));
}

CSplitterWnd::~CSplitterWnd()
{
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == NULL || nRows < 1 || nCols < 1 || nRows > kMaxRows || nCols > kMaxCols)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // -1 marks a size as not yet given, so that CreateView can fill it in from the first view
    // placed there.
    for (int i = 0; i < nRows; ++i)
        m_rowInfo[i].nIdealSize = m_rowInfo[i].nCurSize = -1;
    for (int i = 0; i < nCols; ++i)
        m_colInfo[i].nIdealSize = m_colInfo[i].nCurSize = -1;
    CREATESTRUCT cs;
    memset(&cs, 0, sizeof(cs));
    cs.style = dwStyle | WS_CLIPCHILDREN;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hMenu = (HMENU)(UINT_PTR)nID;
    // Runs before the class is chosen, so an override can supply its own class or change the
    // styles.
    if (!PreCreateWindow(cs))
        return FALSE;
    LPCTSTR pszClass = cs.lpszClass != NULL ? cs.lpszClass : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CreateEx(cs.dwExStyle, pszClass, NULL, cs.style, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == NULL)
        return FALSE;
    // The first size wins: a later view in the same row or column, or one created after SetRowInfo
    // or SetColumnInfo, does not change it.
    if (m_rowInfo[row].nIdealSize < 0)
        m_rowInfo[row].nIdealSize = sizeInit.cy;
    if (m_colInfo[col].nIdealSize < 0)
        m_colInfo[col].nIdealSize = sizeInit.cx;
    CObject* pObject = pViewClass->CreateObject();
    // The class must support dynamic creation and derive from CWnd, or nothing is created.
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return FALSE;
    }
    CWnd* pWnd = (CWnd*)pObject;
    // A view that fails to be created deletes itself.
    CRect rect(CPoint(0, 0), sizeInit);
    // The pane stays at the origin with its initial size until the next RecalcLayout.
    return pWnd->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rect, this, (UINT)IdFromRowCol(row, col), pContext);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    // Also NULL for a cell that has no view yet, which RecalcLayout relies on.
    if (m_hWnd == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return NULL;
    return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row >= 0 && row < m_nRows) {
        cyCur = m_rowInfo[row].nCurSize;
        cyMin = m_rowInfo[row].nMinSize;
    }
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rowInfo[row].nIdealSize = cyIdeal;
    m_rowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col >= 0 && col < m_nCols) {
        cxCur = m_colInfo[col].nCurSize;
        cxMin = m_colInfo[col].nMinSize;
    }
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_colInfo[col].nIdealSize = cxIdeal;
    m_colInfo[col].nMinSize = cxMin;
}

// Hands out nTotal pixels from first to last: each entry gets its wanted size and the last takes
// what remains. With 100 pixels, a gap of 7 and a first size of 60, the last gets 100 - 67 = 33.
void CSplitterWnd::LayoutDimension(CRowColInfo* pInfo, int nCount, int nTotal, int nGap)
{
    int nLeft = nTotal;
    for (int i = 0; i < nCount; ++i) {
        if (i == nCount - 1) {
            pInfo[i].nCurSize = nLeft > 0 ? nLeft : 0;
            break;
        }
        int nSize = pInfo[i].nIdealSize > 0 ? pInfo[i].nIdealSize : 0;
        // An entry never gets more than is left, and a negative remainder counts as nothing.
        if (nSize > nLeft)
            nSize = nLeft > 0 ? nLeft : 0;
        // A hidden entry uses up no gap either, so nLeft stays as it was.
        if (nSize < pInfo[i].nMinSize || nSize == 0) {
            // Hidden: its room goes to the one before it (or stays for the ones after).
            pInfo[i].nCurSize = 0;
            continue;
        }
        pInfo[i].nCurSize = nSize;
        nLeft -= nSize + nGap;
    }
    // The last one hidden below its minimum gives its room to the visible one before it.
    if (nCount > 1 && pInfo[nCount - 1].nCurSize < pInfo[nCount - 1].nMinSize) {
        int nExtra = pInfo[nCount - 1].nCurSize;
        pInfo[nCount - 1].nCurSize = 0;
        for (int i = nCount - 2; i >= 0; --i) {
            if (pInfo[i].nCurSize > 0) {
                pInfo[i].nCurSize += nExtra + nGap;
                break;
            }
        }
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The border is kept free on all sides; OnLButtonDown and HitColumnBar start from the same
    // offset.
    rect.DeflateRect(m_cxBorder, m_cyBorder);
    LayoutDimension(m_rowInfo, m_nRows, rect.Height(), m_cySplitterGap);
    LayoutDimension(m_colInfo, m_nCols, rect.Width(), m_cxSplitterGap);
    int y = rect.top;
    for (int row = 0; row < m_nRows; ++row) {
        int cy = m_rowInfo[row].nCurSize;
        int x = rect.left;
        for (int col = 0; col < m_nCols; ++col) {
            int cx = m_colInfo[col].nCurSize;
            CWnd* pPane = GetPane(row, col);
            if (pPane != NULL) {
                // A pane shows only if both its row and its column have room.
                if (cx > 0 && cy > 0) {
                    pPane->SetWindowPos(NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                } else {
                    pPane->ShowWindow(SW_HIDE);
                }
            }
            // Hidden columns take no gap, matching LayoutDimension; otherwise the panes would
            // drift from the computed sizes.
            if (cx > 0)
                x += cx + m_cxSplitterGap;
        }
        if (cy > 0)
            y += cy + m_cySplitterGap;
    }
    // The bars are painted by this window, so they must be redrawn at their new places.
    Invalidate();
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (pDC == NULL)
        return;
    (void)nType;
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // The whole client area is filled, and WS_CLIPCHILDREN keeps the fill off the panes, so only
    // bars and border show it.
    OnDrawSplitter(&dc, splitBorder, rect);
}

int CSplitterWnd::HitColumnBar(CPoint point) const
{
    if (m_cxSplitterGap <= 0)
        return -1;
    int x = m_cxBorder;
    // The last column has no bar after it. With a border of 2, a first column of 100 and a gap of
    // 7, the first bar covers x from 102 to 108.
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_colInfo[col].nCurSize;
        if (m_colInfo[col].nCurSize > 0 && point.x >= x && point.x < x + m_cxSplitterGap)
            return col;
        if (m_colInfo[col].nCurSize > 0)
            x += m_cxSplitterGap;
    }
    return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    // The cursor position comes in screen coordinates, while HitColumnBar expects client ones.
    ScreenToClient(&point);
    if (nHitTest == HTCLIENT && (m_nTrackingColumn >= 0 || HitColumnBar(point) >= 0)) {
        ::SetCursor(::LoadCursor(NULL, IDC_SIZEWE));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    int col = HitColumnBar(point);
    if (col < 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // The column's new width follows the pointer, keeping where on the bar it was taken.
    int x = m_cxBorder;
    for (int i = 0; i < col; ++i)
        x += m_colInfo[i].nCurSize > 0 ? m_colInfo[i].nCurSize + m_cxSplitterGap : 0;
    m_nTrackingColumn = col;
    // Taking that bar at x = 105 stores 105 - 102 = 3, so the bar does not jump to the pointer
    // when the drag starts.
    m_nTrackingOffset = point.x - (x + m_colInfo[col].nCurSize);
    // Capture keeps the mouse messages coming when the pointer moves over a pane or out of the
    // window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nTrackingColumn < 0) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    int x = m_cxBorder;
    for (int i = 0; i < m_nTrackingColumn; ++i)
        x += m_colInfo[i].nCurSize > 0 ? m_colInfo[i].nCurSize + m_cxSplitterGap : 0;
    CRect rect;
    GetClientRect(&rect);
    // Moving from 105 to 125 gives 125 - 3 - 2 = 120, the new width of the first column.
    int nWidth = point.x - m_nTrackingOffset - x;
    // Leaves at least one pixel to the right of the bar. In a client width of 300 the first column
    // can reach 300 - 2 - 7 - 2 - 1 = 288.
    int nMax = rect.right - m_cxBorder - m_cxSplitterGap - x - 1;
    if (nWidth > nMax)
        nWidth = nMax;
    // Applied after the upper limit so that it wins in a very narrow window. A width of 0 would
    // hide the column, and a hidden column has no bar to take hold of.
    if (nWidth < 1)
        nWidth = 1;
    // Compared with the wanted size, since the current one may be 0 for a hidden column; moves
    // that change nothing cause no layout.
    if (nWidth != m_colInfo[m_nTrackingColumn].nIdealSize) {
        m_colInfo[m_nTrackingColumn].nIdealSize = nWidth;
        RecalcLayout();
    }
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nTrackingColumn < 0) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The last move has already applied the width, so ending the drag only clears the state,
    // before the capture is released.
    m_nTrackingColumn = -1;
    ::ReleaseCapture();
}
