// CLauncherDialog: the painted caption and its buttons, the system menu, the views and the
// hover descriptions.
#include "LauncherDialog.h"

#include "LauncherApp.h"
#include "LauncherMessages.h"
#include "SkinBitmapElements.h"
#include "SkinCaptionClass.h"
#include "VersionInfoDialog.h"
#include "resource.h"

namespace
{
// System-menu id of an item: its command id less this (32 + item index).
const UINT kItemMenuOffset = IDC_ITEM_BUTTON_BASE - 32;
// Bitmap and clip ids of an item's description from its command id.
const int kDescriptionFromCommand = IDC_ITEM_BUTTON_BASE - IDB_ITEM_DESCRIPTION_BASE;   // 4000
const int kClipFromCommand = IDR_ITEM_CLIP_BASE - IDC_ITEM_BUTTON_BASE;                 // 1500
}

// Asks the painted elements in turn; the first one that claims the point supplies the hit code.
// The caption comes last, so the icon or a button wins wherever it overlaps the caption. A point
// nobody claims is client area.
LRESULT CLauncherDialog::OnNcHitTest(CPoint point)
{
    // WM_NCHITTEST carries screen coordinates, while the elements are tested in client
    // coordinates.
    ScreenToClient(&point);
    SkinClickableElementClass* elements[4] = { m_pSystemMenuIcon, m_pMinimizeButton, m_pCloseButton, m_pCaption };
    for (SkinClickableElementClass* pElement : elements) {
        int code = 0;
        if (pElement != NULL && pElement->HitTest(point.x, point.y, &code))
            return code;
    }
    return HTCLIENT;
}

// Shared by the non-client press and double-click handlers, which pass screen coordinates; hence
// the conversion. A press that a button takes ends here and gets no default processing.
void CLauncherDialog::OnLeftButtonDown(UINT nHitTest, CPoint point)
{
    ScreenToClient(&point);
    SkinClickableElementClass* buttons[2] = { m_pMinimizeButton, m_pCloseButton };
    for (SkinClickableElementClass* pButton : buttons) {
        if (pButton != NULL && pButton->OnButtonDown((int)nHitTest, point.x, point.y))
            return;
    }
    // Default() handles the message with the parameters it arrived with, so the converted point
    // does not leak into it.
    Default();
}

void CLauncherDialog::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    OnLeftButtonDown(nHitTest, point);
}

void CLauncherDialog::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    // The second press of a fast pair arrives as a double click. Treating it as a plain press
    // means quick repeated clicks still reach the buttons.
    OnLeftButtonDown(nHitTest, point);
}

void CLauncherDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    // Client mouse messages already carry client coordinates, so unlike the press handlers nothing
    // is converted here.
    SkinClickableElementClass* buttons[2] = { m_pMinimizeButton, m_pCloseButton };
    for (SkinClickableElementClass* pButton : buttons) {
        if (pButton != NULL && pButton->OnMouseMove(nFlags, point.x, point.y))
            return;
    }
    Default();
}

void CLauncherDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    ::ReleaseCapture();
    // The capture is released before the buttons are asked, so it is gone whichever of them takes
    // the release, and also when neither does.
    SkinClickableElementClass* buttons[2] = { m_pMinimizeButton, m_pCloseButton };
    for (SkinClickableElementClass* pButton : buttons) {
        if (pButton != NULL && pButton->OnButtonUp(point.x, point.y))
            return;
    }
    Default();
}

// Right presses go to the caption and the icon, not to the buttons. Each is asked only when the
// point lies in its rectangle, and the caption is asked first, the reverse of the hit test.
void CLauncherDialog::OnRightButtonDown(UINT nHitTest, CPoint point)
{
    ScreenToClient(&point);
    if (m_pCaption != NULL && m_pCaption->GetRect().PtInRect(point) &&
        m_pCaption->OnButtonDown((int)nHitTest, point.x, point.y))
        return;
    if (m_pSystemMenuIcon != NULL && m_pSystemMenuIcon->GetRect().PtInRect(point) &&
        m_pSystemMenuIcon->OnButtonDown((int)nHitTest, point.x, point.y))
        return;
    Default();
}

void CLauncherDialog::OnNcRButtonDown(UINT nHitTest, CPoint point)
{
    OnRightButtonDown(nHitTest, point);
}

void CLauncherDialog::OnNcRButtonDblClk(UINT nHitTest, CPoint point)
{
    OnRightButtonDown(nHitTest, point);
}

void CLauncherDialog::OnRButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    ::ReleaseCapture();
    // There is no rectangle test on release: the pointer may have left the element since the
    // press, and the element still has to hear of it.
    if (m_pCaption != NULL && m_pCaption->OnButtonUp(point.x, point.y))
        return;
    if (m_pSystemMenuIcon != NULL && m_pSystemMenuIcon->OnButtonUp(point.x, point.y))
        return;
    Default();
}

void CLauncherDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // nState is passed on as it is: WA_INACTIVE is 0, the two active states are nonzero.
    if (m_pCaption != NULL)
        m_pCaption->SetActive(nState);
}

void CLauncherDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        AddItemsToSystemMenu();
    else if (nType == SIZE_RESTORED)
        RemoveItemsFromSystemMenu();
}

// Makes the items reachable from the system menu while the window is minimized.
// RemoveItemsFromSystemMenu undoes this and relies on the separator lying directly below the
// items.
void CLauncherDialog::AddItemsToSystemMenu()
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (pMenu == NULL)
        return;
    pMenu->EnableMenuItem(SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    pMenu->EnableMenuItem(SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    // Everything is inserted at position 0, so the slots are walked backwards. With slots A, B, C
    // the separator goes in first, then C, B, A, and the menu reads A, B, C, separator.
    for (int p = m_items.GetVisibleCount() - 1; p >= 0; --p) {
        const LaunchItemClass& item = m_items.GetItem(m_items.GetSlotItem(p));
        pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, item.m_commandId - kItemMenuOffset, item.m_displayName);
    }
}

// Also runs on ordinary size changes, since SIZE_RESTORED is not limited to coming back from the
// minimized state. It must therefore do no harm when no items were added.
void CLauncherDialog::RemoveItemsFromSystemMenu()
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (pMenu == NULL)
        return;
    pMenu->EnableMenuItem(SC_MINIMIZE, MF_BYCOMMAND | MF_ENABLED);
    pMenu->EnableMenuItem(SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
    BOOL bDeleted = FALSE;
    for (int p = 0; p < m_items.GetVisibleCount(); ++p) {
        const LaunchItemClass& item = m_items.GetItem(m_items.GetSlotItem(p));
        bDeleted = pMenu->DeleteMenu(item.m_commandId - kItemMenuOffset, MF_BYCOMMAND);
    }
    // Once the items are gone the separator is at position 0. Without this test, a call with no
    // items in the menu would delete the first standard entry instead.
    if (bDeleted)
        pMenu->DeleteMenu(0, MF_BYPOSITION);
}

void CLauncherDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_LAUNCHER_VERSION) {
        CVersionInfoDialog dialog(&m_items);
        dialog.DoModal();
        return;
    }
    // Reverses the offset used when the items were added: id 34 becomes IDC_ITEM_BUTTON_BASE + 2,
    // item 2. A standard command such as SC_MINIMIZE (0xF020) lands far above the range and goes
    // to the base class.
    const UINT command = nID + kItemMenuOffset;
    if (command >= (UINT)IDC_ITEM_BUTTON_BASE && command < (UINT)(IDC_ITEM_BUTTON_BASE + m_items.GetCount())) {
        CWnd* pButton = GetDlgItem((int)command);
        // Posted in the form of a button click (notification code 0), so the item starts through
        // the same path as its button, after this system command has been dealt with.
        PostMessage(WM_COMMAND, command, (LPARAM)pButton->GetSafeHwnd());
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CLauncherDialog::OnClose()
{
    // Ends the modal loop with IDOK; the default handling of WM_CLOSE in a dialog would go through
    // Cancel.
    EndDialog(IDOK);
}

void CLauncherDialog::OnViewToggle()
{
    ToggleExtendedView();
}

// Switches between the narrow and the extended window. The flag changes before ApplyWindowSize and
// is turned back if that fails, so it keeps matching the window's real size.
void CLauncherDialog::ToggleExtendedView()
{
    CRect toggle(0, 0, 0, 0);
    if (!m_bExtended) {
        // The toggle's place is recorded before the resize, because it is the spot in the narrow
        // window that has to be repainted afterwards.
        m_viewToggle.GetWindowRect(&toggle);
        ScreenToClient(&toggle);
    }
    m_bExtended = !m_bExtended;
    if (!ApplyWindowSize(TRUE)) {
        m_bExtended = !m_bExtended;
        return;
    }
    if (m_bExtended) {
        m_pUpperPicture->SetVisible(TRUE);
        m_pLowerPicture->SetVisible(TRUE);
        InvalidateRect(&toggle, TRUE);
    } else {
        // With no slot selected, the first hover after the next extension takes the branch that
        // repaints the whole area.
        m_selectedSlot = -1;
        m_pUpperPicture->SetVisible(FALSE);
        m_pLowerPicture->SetVisible(FALSE);
        // Puts the standard panel picture back, so the next extension does not open with the last
        // item's description.
        if (m_pLowerPicture->GetImage().GetImageId() != IDB_PANEL_LOWER)
            m_pLowerPicture->ShowImage(IDB_PANEL_LOWER, m_pLowerPicture->GetRect(), kAlignCentreBottom, FALSE);
        if (m_pAnimation != NULL && m_pAnimation->GetSafeHwnd() != NULL) {
            m_pAnimation->ShowWindow(SW_HIDE);
            m_pAnimation->Close();
        }
    }
    const int width = GetCurrentWidth();
    // Subtracting the frame offsets turns window positions into the client coordinates
    // InvalidateRect expects.
    const CRect area(m_connectorX - m_frameX, 0, width - m_frameX, m_windowHeight - m_frameY);
    InvalidateRect(&area, TRUE);
}

// Shows the description of the item under the pointer. Leaving a button (lParam 0) is ignored, so
// the last description stays until another button is entered.
LRESULT CLauncherDialog::OnItemHover(WPARAM wParam, LPARAM lParam)
{
    if (!m_bExtended || lParam == 0)
        return 0;
    const int command = (int)wParam;
    const int item = command - IDC_ITEM_BUTTON_BASE;
    // All ids run in parallel: for IDC_ITEM_BUTTON_BASE + 3 the bitmap is
    // IDB_ITEM_DESCRIPTION_BASE + 3 and the clip IDR_ITEM_CLIP_BASE + 3.
    const int description = command - kDescriptionFromCommand;
    // An item without a description bitmap leaves the current picture in place.
    if (m_pLowerPicture->GetImage().GetImageId() != description &&
        ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCE(description), RT_BITMAP) != NULL)
        m_pLowerPicture->ShowImage(description, m_pLowerPicture->GetRect(), kAlignCentreBottom, TRUE);
    m_pUpperPicture->SetVisible(FALSE);
    if (m_pAnimation != NULL && m_pAnimation->GetSafeHwnd() != NULL) {
        m_pAnimation->ShowWindow(SW_SHOW);
        m_pAnimation->Close();
        m_pAnimation->Open((UINT)(command + kClipFromCommand));
    }

    const int slot = m_items.FindSlotOfItem(item);
    if (slot >= 0 && slot != m_selectedSlot) {
        const LauncherSkinMetrics& m = m_metrics;
        const int top = m.captionHeight + m.captionTop + m.top - m_frameY;
        const int bottom = m_windowHeight - m.bottom - m_frameY;
        // The first selection repaints everything right of the connector start. Later ones repaint
        // just the connector strip and the inside of the panel, which leaves the panel's border
        // undisturbed.
        if (m_selectedSlot < 0) {
            const CRect area(m_connectorX - m_frameX, top, m.widthExtended - m_frameX, bottom);
            InvalidateRect(&area, TRUE);
        } else {
            const int panelLeft = m.widthExtended - m.panelWidth - m.left - m_frameX;
            const CRect connectors(m_connectorX - m_frameX, top, panelLeft, bottom);
            InvalidateRect(&connectors, TRUE);
            // Keeps clear of the border and the rounded corners: with panelRound 8 the rectangle
            // is inset by 10 at top and bottom and by 2 at the sides.
            const CRect inner(panelLeft + 2, top + m.panelRound + 2, m.widthExtended - m.left - m_frameX - 2,
                              bottom - m.panelRound - 2);
            InvalidateRect(&inner, TRUE);
        }
        // InvalidateRect merely marks areas for a later WM_PAINT, so the new slot is stored before
        // that painting happens.
        m_selectedSlot = slot;
    }
    return 0;
}
