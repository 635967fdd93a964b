/*
 * Supplies the drawing and control creation that the panes share. A background keeps its bitmap
 * together with the size read from it, so it must be loaded before it can draw. Buttons and texts
 * become child windows of the given pane, while the control objects and the brush stay with the
 * caller.
 */
#include "PaneLook.h"

#include "LookIds.h"
#include "MainFrame.h"

BOOL CPaneBackground::Load(UINT nId)
{
    // The old bitmap must go before the object can take a new one; zeroing the size keeps a failed
    // load from leaving stale measurements.
    m_bitmap.DeleteObject();
    m_nWidth = m_nHeight = 0;
    if (!m_bitmap.LoadBitmap(nId))
        return FALSE;
    BITMAP bm = {};
    if (m_bitmap.GetObject(sizeof(bm), &bm) == 0)
        return FALSE;
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    return TRUE;
}

void CPaneBackground::Draw(CDC* pDC, int x, int y)
{
    if (m_bitmap.m_hObject == NULL)
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(&m_bitmap);
    pDC->BitBlt(x, y, m_nWidth, m_nHeight, &memDC, 0, 0, SRCCOPY);
    // The bitmap must be deselected before memDC is destroyed, or it could not be deleted properly
    // later.
    memDC.SelectObject(pOld);
}

BOOL CreatePaneButton(CHoverButton& button, const PaneButtonSpec& spec, CWnd* pParent)
{
    CString strCaption;
    strCaption.LoadString(spec.nCaptionId);
    CRect rect(CPoint(spec.x, spec.y), CSize(spec.cx, spec.cy));
    if (!button.Create(strCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, pParent, spec.nId))
        return FALSE;
    button.MoveWindow(&rect);
    button.LoadBitmaps(spec.nBitmaps[0], spec.nBitmaps[1], spec.nBitmaps[2], spec.nBitmaps[3], spec.nBitmaps[4]);
    // Needs the pictures loaded first, since their size replaces the cx and cy given at creation.
    button.SizeToContent();
    return TRUE;
}

BOOL CreatePaneText(CStatic& text, UINT nId, DWORD dwStyle, const CRect& rect, CWnd* pParent, BOOL bFont)
{
    if (!text.Create(_T(""), WS_CHILD | WS_VISIBLE | dwStyle, rect, pParent, nId))
        return FALSE;
    if (bFont)
        text.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    return TRUE;
}

// The colours cover the text and its background, the returned brush the rest of the control. The
// brush remains the caller's and must outlive the painting.
HBRUSH PaneStaticColor(CDC* pDC, UINT nCtlColor, CBrush& brush)
{
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_DLG)
        return NULL;
    pDC->SetTextColor(kPaneTextColor);
    pDC->SetBkColor(kPaneDarkColor);
    return (HBRUSH)brush.GetSafeHandle();
}

void SetPaneFocusOrigin(CWnd* pControl)
{
    // Gives NULL when the main window is missing or of another class; the request is then dropped.
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame != NULL)
        pFrame->SetFocusOrigin(pControl);
}
