/*
 * Shows the back button, the task picture and the capacity text, and turns the back button and the
 * Tab key into messages for the parent frame. FormatCapacity stores its result in m_strCapacity,
 * and UpdateData(FALSE) then carries it through DoDataExchange into the control. The child
 * controls are made in OnCreate, so the methods that touch them test their window handles first.
 */
#include "R4KcntVw.h"

#include "LookIds.h"
#include "resource.h"
#include "MainFrame.h"
#include "PlenarApp.h"
#include "PlenarMessages.h"
#include "R4Ksplit.h"

IMPLEMENT_DYNCREATE(CR4KcntVw, CFormView)

namespace
{
const PaneButtonSpec kBackButton = {IDC_PANE_BACK, IDS_PANE_BACK, 20, 8, 0, 0, {586, 585, 596, 584, 596}};
const CRect kPictureRect(CPoint(73, 13), CSize(173, 18));
const CRect kCapacityRect(CPoint(289, 12), CSize(195, 18));
}

// Percent and megabytes are cut off, not rounded: 200000 of 300000 sectors gives "390MB / 585MB
// [66%]".
BOOL FormatCapacityText(int nUsed, int nCapacity, BOOL bDvd, CString& strText)
{
    strText.Empty();
    // The text is already empty here, so the caller chooses its own message. Equal values pass and
    // give 100 percent.
    if (nUsed > nCapacity)
        return FALSE;
    float u = (float)nUsed;
    float c = (float)nCapacity;
    // Nothing can be used of no capacity: 0 percent.
    float fPercent = c != 0.0f ? u / c * 100.0f : 0.0f;
    long nPercent = (long)fPercent;
    if (bDvd) {
        // One sector is 2.048 thousand bytes, so this branch counts decimal gigabytes: 2295104
        // sectors give 4.7. The other branch counts megabytes of 1024 * 1024 bytes.
        float fUsed = (float)(u * 2.048 / 1000 / 1000);
        float fCapacity = (float)(c * 2.048 / 1000 / 1000);
        strText.Format(_T("%.1fGB / %.1fGB [%ld%%]"), fUsed, fCapacity, nPercent);
    } else {
        // The product is taken in 64 bits because sectors * 2048 no longer fits a 32-bit int from
        // 1048576 sectors on.
        long nUsedMb = (long)((long long)nUsed * 2048 / 1024 / 1024);
        long nCapacityMb = (long)((long long)nCapacity * 2048 / 1024 / 1024);
        strText.Format(_T("%ldMB / %ldMB [%ld%%]"), nUsedMb, nCapacityMb, nPercent);
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CR4KcntVw, CFormView)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_SETFOCUS()
    ON_WM_KEYUP()
    ON_WM_MOUSEACTIVATE()
    ON_BN_CLICKED(IDC_PANE_BACK, OnBack)
END_MESSAGE_MAP()

CR4KcntVw::CR4KcntVw() : CFormView(IDD_CONTENT_PANE)
{
    m_brushDark.CreateSolidBrush(kPaneDarkColor);
}

CR4KcntVw::~CR4KcntVw()
{
    m_brushDark.DeleteObject();
}

BOOL CR4KcntVw::PreCreateWindow(CREATESTRUCT& cs)
{
    return PreparePaneWindow(cs);
}

void CR4KcntVw::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    // Runs only in the direction from member to control, and skips the text while the control does
    // not exist.
    if (!pDX->m_bSaveAndValidate && m_wndCapacity.m_hWnd != NULL)
        m_wndCapacity.SetWindowText(m_strCapacity);
}

int CR4KcntVw::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFormView::OnCreate(lpcs) == -1)
        return -1;
    SetWindowPos(NULL, 0, 0, 290, 29, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A result of -1 makes the window creation fail, so the pane does not come up with some of its
    // controls missing.
    if (!CreatePaneButton(m_btnBack, kBackButton, this))
        return -1;
    if (!CreatePaneText(m_wndPicture, IDC_PANE_PICTURE, SS_BITMAP, kPictureRect, this, FALSE) ||
        !CreatePaneText(m_wndCapacity, IDC_PANE_CAPACITY, SS_CENTER, kCapacityRect, this, TRUE))
        return -1;
    m_background.Load(IDB_CONTENT_BACKGROUND);
    return 0;
}

void CR4KcntVw::OnDraw(CDC* pDC)
{
    m_background.Draw(pDC, 0, 0);
}

HBRUSH CR4KcntVw::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // NULL from the helper means it has no colour for this control, and the default handling
    // supplies the brush.
    HBRUSH hBrush = PaneStaticColor(pDC, nCtlColor, m_brushDark);
    return hBrush != NULL ? hBrush : CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CR4KcntVw::FormatCapacity(int nUsed, int nCapacity)
{
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    BOOL bDvd = pApp != NULL && pApp->m_state.m_discInfo.bDvd != 0;
    // When more is used than fits, the text left empty by the formatter is replaced by a message
    // from the resources.
    if (!FormatCapacityText(nUsed, nCapacity, bDvd, m_strCapacity))
        m_strCapacity.LoadString(IDS_CAPACITY_OVER);
    UpdateData(FALSE);
}

void CR4KcntVw::SetPicture(UINT nBitmapId)
{
    // The start picture means there is nothing to go back to, so it disables the button; with
    // another picture it is enabled.
    if (m_btnBack.m_hWnd != NULL)
        m_btnBack.EnableWindow(nBitmapId != IDB_TASK_START);
    UpdateData(FALSE);
    if (m_wndPicture.m_hWnd == NULL)
        return;
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapId));
    // STM_SETIMAGE hands back the bitmap shown before. The control does not free it, so without
    // the delete below each change of picture would leak a GDI object.
    HBITMAP hOld = (HBITMAP)m_wndPicture.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    if (hOld != NULL && hOld != hBitmap)
        ::DeleteObject(hOld);
    // A picture id the library does not have leaves the control without one.
    if (hBitmap == NULL)
        m_wndPicture.Invalidate();
}

void CR4KcntVw::ShowCapacityText(BOOL bShow)
{
    if (m_wndCapacity.m_hWnd != NULL)
        m_wndCapacity.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CR4KcntVw::OnSetFocus(CWnd* pOldWnd)
{
    // A disabled window should not receive the focus, so in the start state the view keeps it.
    if (m_btnBack.m_hWnd != NULL && m_btnBack.IsWindowEnabled()) {
        m_btnBack.SetFocus();
        return;
    }
    CFormView::OnSetFocus(pOldWnd);
}

void CR4KcntVw::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB) {
        // The origin is recorded before the send, because SendMessage runs the frame's handler
        // before it returns.
        SetPaneFocusOrigin(&m_btnBack);
        CWnd* pFrame = GetParentFrame();
        if (pFrame != NULL)
            pFrame->SendMessage(WM_PANE_TAB, 0, 0);
    }
    CFormView::OnKeyUp(nChar, nRepCnt, nFlags);
}

int CR4KcntVw::OnMouseActivate(CWnd*, UINT, UINT)
{
    // A click on a pane leaves the layout view the frame's active view.
    return MA_ACTIVATE;
}

void CR4KcntVw::OnBack()
{
    SetPaneFocusOrigin(NULL);
    CWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->SendMessage(WM_COMMAND, ID_LAYOUT_START, 0);
}
