/*
 * Paints a window border from two sets of eight bitmaps, one set per activation state. LoadBitmap
 * fills the slots, SetBitmapSet and Attach hand the skin its bitmaps and its window, and DrawFrame
 * returns FALSE until both have been given. SetActive only records the state and has Windows
 * recalculate the frame; the new set shows when DrawFrame next runs. The skin keeps plain pointers
 * and deletes neither object, so both must outlive its use.
 */
#include "FrameSkin.h"

CFrameBitmaps::~CFrameBitmaps()
{
    for (int nSet = 0; nSet < 2; ++nSet) {
        for (int i = 0; i < kPieceCount; ++i)
            m_bitmaps[nSet][i].DeleteObject();
    }
}

BOOL CFrameBitmaps::LoadBitmap(UINT nId, int nSet, int nIndex)
{
    if (nSet < 0 || nSet > 1 || nIndex < 0 || nIndex >= kPieceCount)
        return FALSE;
    // An MFC bitmap object must be empty before it loads another. If the load then fails, the slot
    // stays empty and DrawFrame stops at it.
    m_bitmaps[nSet][nIndex].DeleteObject();
    return m_bitmaps[nSet][nIndex].LoadBitmap(nId);
}

CBitmap* CFrameBitmaps::GetBitmap(int nSet, int nIndex)
{
    if (nSet < 0 || nSet > 1 || nIndex < 0 || nIndex >= kPieceCount)
        return NULL;
    // An empty slot also yields a non-NULL pointer, so callers have to test m_hObject.
    return &m_bitmaps[nSet][nIndex];
}

CFrameSkin::CFrameSkin() : m_pFrame(NULL), m_bActive(FALSE), m_bBitmapsSet(FALSE), m_pBitmaps(NULL)
{
}

CFrameSkin::~CFrameSkin()
{
}

void CFrameSkin::SetBitmapSet(CFrameBitmaps* pBitmaps)
{
    if (pBitmaps == NULL)
        return;
    m_pBitmaps = pBitmaps;
    m_bBitmapsSet = TRUE;
}

BOOL CFrameSkin::Attach(CWnd* pFrame)
{
    if (pFrame == NULL)
        return FALSE;
    m_pFrame = pFrame;
    return TRUE;
}

void CFrameSkin::SetActive(BOOL bActive)
{
    m_bActive = bActive;
    // SWP_FRAMECHANGED forces a frame recalculation although size, position and z-order stay as
    // they are.
    if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
        m_pFrame->SetWindowPos(NULL, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

BOOL CFrameSkin::DrawFrame(CDC* pWindowDC)
{
    if (m_pFrame == NULL || m_pFrame->m_hWnd == NULL || !m_bBitmapsSet || pWindowDC == NULL)
        return FALSE;
    int cx = ::GetSystemMetrics(SM_CXDLGFRAME);
    int cy = ::GetSystemMetrics(SM_CYDLGFRAME);
    CRect rect;
    m_pFrame->GetWindowRect(&rect);
    m_pFrame->ScreenToClient(&rect);
    rect.OffsetRect(cx, cy);
    // The whole window in window coordinates, whatever lies between border and client area.
    int W = rect.Width();
    int H = rect.Height();
    // Slot order: top, right, bottom, left, then the corners clockwise from top left. Corners come
    // last because the edges run the full length and would cover them. With W = 400, H = 300 and
    // cy = 3, the bottom edge is 400 by 3 at y = 297.
    const CRect pieces[CFrameBitmaps::kPieceCount] = {
        CRect(CPoint(0, 0), CSize(W, cy)),           CRect(CPoint(W - cx, 0), CSize(cx, H)),
        CRect(CPoint(0, H - cy), CSize(W, cy)),      CRect(CPoint(0, 0), CSize(cx, H)),
        CRect(CPoint(0, 0), CSize(cx, cy)),          CRect(CPoint(W - cx, 0), CSize(cx, cy)),
        CRect(CPoint(W - cx, H - cy), CSize(cx, cy)), CRect(CPoint(0, H - cy), CSize(cx, cy))};
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pWindowDC))
        return FALSE;
    int nSet = m_bActive ? CFrameBitmaps::kActive : CFrameBitmaps::kInactive;
    BOOL bDrawn = TRUE;
    for (int i = 0; i < CFrameBitmaps::kPieceCount && bDrawn; ++i) {
        CBitmap* pBitmap = m_pBitmaps->GetBitmap(nSet, i);
        BITMAP bm = {};
        if (pBitmap == NULL || pBitmap->m_hObject == NULL || pBitmap->GetObject(sizeof(bm), &bm) == 0) {
            bDrawn = FALSE;
            break;
        }
        CBitmap* pOld = memDC.SelectObject(pBitmap);
        const CRect& rc = pieces[i];
        bDrawn = pWindowDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, bm.bmWidth,
                                       bm.bmHeight, SRCCOPY);
        // The bitmap must leave memDC before the context is destroyed, and also when StretchBlt
        // failed.
        memDC.SelectObject(pOld);
    }
    return bDrawn;
}
