/*
 * Draws a button from two bitmaps and flips its state at each click. The bitmaps must be loaded
 * first; BindDlgItem then attaches the object to a dialog control, which becomes owner-drawn and
 * takes the size of bitmap B. A click goes through OnClicked to SetCheckState, which repaints, and
 * DrawItem picks a bitmap and draws a copy recoloured by MapToSystemColours. That copy is made
 * anew at each paint, so changed system colours show at the next one.
 */
#include "ToggleBitmapButton.h"

CToggleBitmapButton::CToggleBitmapButton() : m_sizeB(0, 0), m_nCheck(0) {}

BEGIN_MESSAGE_MAP(CToggleBitmapButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

BOOL CToggleBitmapButton::LoadBitmaps(UINT nIdA, UINT nIdB)
{
    // The old bitmaps go first, since a CBitmap must be empty before it loads another.
    m_bitmapA.DeleteObject();
    m_bitmapB.DeleteObject();
    if (!m_bitmapB.LoadBitmap(nIdB))
        return FALSE;
    BITMAP info;
    m_bitmapB.GetBitmap(&info);
    m_sizeB = CSize(info.bmWidth, info.bmHeight);
    return m_bitmapA.LoadBitmap(nIdA);
}

void CToggleBitmapButton::SizeToContent()
{
    if (m_hWnd != NULL)
        SetWindowPos(NULL, 0, 0, m_sizeB.cx, m_sizeB.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CToggleBitmapButton::BindDlgItem(UINT nId, CWnd* pParent)
{
    if (m_bitmapA.GetSafeHandle() == NULL || m_bitmapB.GetSafeHandle() == NULL)
        return FALSE;
    if (!SubclassDlgItem(nId, pParent))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CToggleBitmapButton::SetCheckState(int nState)
{
    m_nCheck = nState ? 1 : 0;
    if (m_hWnd != NULL) {
        Invalidate();
        UpdateWindow();
    }
}

void CToggleBitmapButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // Owner drawing makes the button send WM_DRAWITEM, which MFC reflects to DrawItem.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CToggleBitmapButton::OnClicked()
{
    // Being reflected, the click is used up here and does not reach a BN_CLICKED handler of the
    // parent.
    SetCheckState(!m_nCheck);
}

void CToggleBitmapButton::DrawItem(LPDRAWITEMSTRUCT pDraw)
{
    bool bPressed = (pDraw->itemState & ODS_SELECTED) != 0;
    // Pressing previews the other state: check 0 while pressed shows B, check 1 while pressed
    // shows A.
    bool bShowB = (m_nCheck == 1) != bPressed;
    HBITMAP hSource = bShowB ? (HBITMAP)m_bitmapB.GetSafeHandle() : (HBITMAP)m_bitmapA.GetSafeHandle();
    if (hSource == NULL)
        return;
    HBITMAP hMapped = MapToSystemColours(pDraw->hDC, hSource);
    if (hMapped == NULL)
        return;
    BITMAP info;
    GetObjectA(hMapped, sizeof(info), &info);
    HDC hMem = CreateCompatibleDC(pDraw->hDC);
    HGDIOBJ hOld = SelectObject(hMem, hMapped);
    BitBlt(pDraw->hDC, 0, 0, info.bmWidth, info.bmHeight, hMem, 0, 0, SRCCOPY);
    // The bitmap is deselected first, since GDI does not delete one that is still selected into a
    // DC.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    DeleteObject(hMapped);
}

HBITMAP MapToSystemColours(HDC hDC, HBITMAP hBitmap)
{
    BITMAP info;
    if (GetObjectA(hBitmap, sizeof(info), &info) == 0)
        return NULL;
    const int cx = info.bmWidth, cy = info.bmHeight;
    const struct {
        COLORREF from;
        int nTo;
    } kMap[] = {{RGB(192, 192, 192), COLOR_BTNFACE},
                {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
                {RGB(128, 128, 128), COLOR_BTNSHADOW},
                {RGB(255, 0, 255), COLOR_BTNFACE}};
    HDC hSource = CreateCompatibleDC(hDC);
    HDC hCopy = CreateCompatibleDC(hDC);
    HDC hMask = CreateCompatibleDC(hDC);
    HBITMAP hResult = CreateCompatibleBitmap(hDC, cx, cy);
    HGDIOBJ hOldSource = SelectObject(hSource, hBitmap);
    HGDIOBJ hOldCopy = SelectObject(hCopy, hResult);
    BitBlt(hCopy, 0, 0, cx, cy, hSource, 0, 0, SRCCOPY);
    // Each mask is taken from the original, so one mapping never feeds the next.
    for (const auto& m : kMap) {
        HBITMAP hMaskBitmap = CreateBitmap(cx, cy, 1, 1, NULL);
        HGDIOBJ hOldMask = SelectObject(hMask, hMaskBitmap);
        // A copy from colour to monochrome sets the mask where a pixel equals the source DC's
        // background colour and clears it elsewhere.
        SetBkColor(hSource, m.from);
        BitBlt(hMask, 0, 0, cx, cy, hSource, 0, 0, SRCCOPY);
        HBRUSH hBrush = CreateSolidBrush(GetSysColor(m.nTo));
        HGDIOBJ hOldBrush = SelectObject(hCopy, hBrush);
        // With white and black the mask widens to all ones where set and all zeros where clear, as
        // the raster operation needs.
        SetBkColor(hCopy, RGB(255, 255, 255));
        SetTextColor(hCopy, RGB(0, 0, 0));
        // The brush where the mask is set, the copy elsewhere.
        const DWORD kDspdxax = 0x00E20746;
        BitBlt(hCopy, 0, 0, cx, cy, hMask, 0, 0, kDspdxax);
        SelectObject(hCopy, hOldBrush);
        DeleteObject(hBrush);
        SelectObject(hMask, hOldMask);
        DeleteObject(hMaskBitmap);
    }
    SelectObject(hSource, hOldSource);
    SelectObject(hCopy, hOldCopy);
    DeleteDC(hSource);
    DeleteDC(hCopy);
    DeleteDC(hMask);
    return hResult;
}
