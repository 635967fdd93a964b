// Standard controls: creation and the members that need more than one message.
#include "afxwin.h"

// Creates the standard Windows controls and implements the operations that take several messages
// or owner-draw support. Each Create goes through one helper that supplies the window class name.
// Owner-draw messages that the parent hands back arrive in OnChildNotify, which calls the
// control's own drawing, measuring, comparing or deleting method and leaves other messages to
// CWnd. The bitmap button builds on this: its images must be loaded before its drawing method has
// something to show.
IMPLEMENT_DYNAMIC(CResourceException, CException)

void AFXAPI AfxThrowResourceException()
{
    // Allocated with new and thrown by pointer, following the MFC convention that whoever finally
    // handles the exception deletes it.
    throw new CResourceException();
}

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

static BOOL CreateControl(CWnd* pWnd, LPCTSTR lpszClass, LPCTSTR lpszText, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID)
{
    // The qualified name calls the CWnd version directly, so an override of Create in a derived
    // control is not entered again from here.
    return pWnd->CWnd::Create(lpszClass, lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The control draws itself here instead of its parent. TRUE in pResult is the answer to
    // WM_DRAWITEM, while the return value tells the caller that the message needs no further
    // handling.
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL)
        *pResult = TRUE;
    return TRUE;
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Does nothing, so a plain button may receive WM_DRAWITEM without drawing; owner-drawn kinds such
// as CBitmapButton supply their own version.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL)
        *pResult = TRUE;
    return TRUE;
}

// CBitmapButton

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled)
{
    // Old images are released first so the same objects can be loaded again and no image from an
    // earlier set remains if loading stops early.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.LoadBitmap(lpszBitmapResource))
        return FALSE;
    // A missing focus or disabled image makes the result FALSE but loading goes on, and DrawItem
    // falls back to another image. A missing main or pressed image ends the loading at once.
    BOOL bAllLoaded = TRUE;
    if (lpszBitmapResourceSel != NULL && !m_bitmapSel.LoadBitmap(lpszBitmapResourceSel))
        return FALSE;   // the pressed image is needed
    if (lpszBitmapResourceFocus != NULL && !m_bitmapFocus.LoadBitmap(lpszBitmapResourceFocus))
        bAllLoaded = FALSE;
    if (lpszBitmapResourceDisabled != NULL && !m_bitmapDisabled.LoadBitmap(lpszBitmapResourceDisabled))
        bAllLoaded = FALSE;
    return bAllLoaded;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    // An ID of 0 means the image is not wanted and becomes NULL, which the string version skips.
    // The main image has no such option because it is required.
    return LoadBitmaps(MAKEINTRESOURCE(nIDBitmapResource),
                       nIDBitmapResourceSel ? MAKEINTRESOURCE(nIDBitmapResourceSel) : NULL,
                       nIDBitmapResourceFocus ? MAKEINTRESOURCE(nIDBitmapResourceFocus) : NULL,
                       nIDBitmapResourceDisabled ? MAKEINTRESOURCE(nIDBitmapResourceDisabled) : NULL);
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    // Bitmaps are named after the button text with U, D, F and X appended.
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString buttonName;
    GetWindowText(buttonName);
    if (buttonName.IsEmpty())
        return FALSE;
    // A button with the text "OK" loads OKU, OKD, OKF and OKX. The result is ignored on purpose:
    // FALSE may only mean that an optional image is absent, so the next test looks at the main
    // bitmap itself.
    LoadBitmaps(buttonName + _T("U"), buttonName + _T("D"), buttonName + _T("F"), buttonName + _T("X"));
    if (m_bitmap.m_hObject == NULL)
        return FALSE;
    // Needs the window from SubclassDlgItem and the main bitmap, so it comes last.
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bmInfo = {};
    m_bitmap.GetObject(sizeof(bmInfo), &bmInfo);
    // SWP_NOMOVE makes the -1 coordinates irrelevant, and SWP_NOZORDER does the same for the NULL
    // window. Only the size changes, to that of the main bitmap.
    SetWindowPos(NULL, -1, -1, bmInfo.bmWidth, bmInfo.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CBitmap* pBitmap = &m_bitmap;
    UINT state = lpDIS->itemState;
    // Pressed wins over focus, and focus over disabled. A pressed button that also has the focus
    // shows the pressed image; if none was loaded, the focus image is tried, and the main image is
    // the last resort.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject != NULL)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject != NULL)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject != NULL)
        pBitmap = &m_bitmapDisabled;
    if (pBitmap->m_hObject == NULL)
        return;

    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    // Selecting can fail, for instance when the bitmap is already selected into another DC;
    // nothing is drawn then.
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    if (pOld == NULL)
        return;
    const RECT& rect = lpDIS->rcItem;
    // Copies pixel for pixel from the bitmap's top left corner without scaling, which is why
    // SizeToContent matches the button to the image.
    pDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memDC, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before that DC is destroyed, so that it can be
    // selected again at the next paint or deleted.
    memDC.SelectObject(pOld);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}

// EM_GETLINE reads the buffer's capacity from its first WORD, so the buffer must have room for a
// WORD even for a shorter line. The return value is the number of characters copied; the control
// adds no terminator, so the caller has to.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (nMaxLength <= 0)
        return 0;
    *(LPWORD)lpszBuffer = (WORD)nMaxLength;
    return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The low word is the start and the high word the end: 0x00050002 selects from 2 to 5.
    // Positions above 65535 do not fit and need the overload with two ints.
    SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // The edit control takes 0 and -1 as the whole text, and a start of -1 as no selection.
    SendMessage(EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    int nLen = GetTextLen(nIndex);
    // A bad index empties the string rather than leaving the caller's old contents.
    if (nLen == LB_ERR) {
        rString.Empty();
        return;
    }
    // GetBufferSetLength leaves room for the terminator beyond nLen. ReleaseBuffer then sets the
    // length from the terminator, because the reported length may be larger than the text.
    GetText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer();
}

static BOOL ReflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* pResult,
                             void (*draw)(void*, LPDRAWITEMSTRUCT), void (*measure)(void*, LPMEASUREITEMSTRUCT),
                             int (*compare)(void*, LPCOMPAREITEMSTRUCT), void (*del)(void*, LPDELETEITEMSTRUCT),
                             void* pCtrl)
{
    // List boxes and combo boxes share this switch through plain function pointers, with the
    // control passed as void*. FALSE means the message is not an owner-draw one and the caller
    // must pass it on.
    switch (message) {
    case WM_DRAWITEM:
        draw(pCtrl, (LPDRAWITEMSTRUCT)lParam);
        if (pResult != NULL)
            *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        measure(pCtrl, (LPMEASUREITEMSTRUCT)lParam);
        if (pResult != NULL)
            *pResult = TRUE;
        return TRUE;
    case WM_COMPAREITEM: {
        // The comparison result itself is the answer, since the control sorts by its sign; a plain
        // TRUE here would spoil the order.
        int n = compare(pCtrl, (LPCOMPAREITEMSTRUCT)lParam);
        if (pResult != NULL)
            *pResult = n;
        return TRUE;
    }
    case WM_DELETEITEM:
        del(pCtrl, (LPDELETEITEMSTRUCT)lParam);
        if (pResult != NULL)
            *pResult = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Lambdas without captures convert to function pointers, and each casts the pointer back to
    // the CListBox* it was passed as. The cast must name the same class as this.
    if (ReflectOwnerDraw(
            message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT d) { ((CListBox*)p)->DrawItem(d); },
            [](void* p, LPMEASUREITEMSTRUCT m) { ((CListBox*)p)->MeasureItem(m); },
            [](void* p, LPCOMPAREITEMSTRUCT c) { return ((CListBox*)p)->CompareItem(c); },
            [](void* p, LPDELETEITEMSTRUCT d) { ((CListBox*)p)->DeleteItem(d); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int nLen = GetLBTextLen(nIndex);
    // Handles a bad index and the string buffer in the same way as CListBox::GetText.
    if (nLen == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer();
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ReflectOwnerDraw(
            message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT d) { ((CComboBox*)p)->DrawItem(d); },
            [](void* p, LPMEASUREITEMSTRUCT m) { ((CComboBox*)p)->MeasureItem(m); },
            [](void* p, LPCOMPAREITEMSTRUCT c) { return ((CComboBox*)p)->CompareItem(c); },
            [](void* p, LPDELETEITEMSTRUCT d) { ((CComboBox*)p)->DeleteItem(d); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}
