/*
 * Wraps single Win32 messages and menu calls for dialog code, and places dialog controls by an
 * offset or from a table. The numbered radio button functions only gather their ids in an array
 * for FirstChecked or CheckOnly; the menu text and state functions share SetMenuItemText and
 * ChangeMenuState, and the list selection functions share SetListItemState. Nothing is kept
 * between calls: the state lives in the controls and menus. The tab and placement functions test
 * their window pointers for NULL, the others do not.
 */
#include "ControlHelpers.h"

namespace
{
// Returns the first id in array order whose button reports a non-zero check state, or -1 when none
// does. An id without a control counts as unchecked, because SendDlgItemMessage then returns 0.
int FirstChecked(CWnd* dialog, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (dialog->SendDlgItemMessage(ids[i], BM_GETCHECK, 0, 0) != 0)
            return ids[i];
    return -1;
}

// Every button in the array gets a state, so the earlier choice is cleared in the same pass. A
// selectedId outside the array, such as the -1 from FirstChecked, leaves them all unchecked.
void CheckOnly(CWnd* dialog, int selectedId, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        dialog->SendDlgItemMessage(ids[i], BM_SETCHECK, ids[i] == selectedId ? BST_CHECKED : BST_UNCHECKED, 0);
}

BOOL SetMenuItemText(CMenu* menu, UINT item, BOOL byPosition, const CString& text)
{
    MENUITEMINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    // MIIM_TYPE writes the type and the text together, so MFT_STRING replaces the type flags the
    // item had before.
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = const_cast<char*>(static_cast<const char*>(text));
    return ::SetMenuItemInfo(menu->GetSafeHmenu(), item, byPosition, &info);
}

// Reads the item's state and writes it back with only the given bits changed, so greying an item
// keeps its check mark. State 8 (checked) with the bits 3 (greyed) set becomes 11, and clearing
// them gives 8 again. Fails when the menu has no such command.
BOOL ChangeMenuState(CMenu* menu, UINT command, UINT bits, BOOL set)
{
    MENUITEMINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!::GetMenuItemInfo(menu->GetSafeHmenu(), command, FALSE, &info))
        return FALSE;
    if (set)
        info.fState |= bits;
    else
        info.fState &= ~bits;
    return ::SetMenuItemInfo(menu->GetSafeHmenu(), command, FALSE, &info);
}

void SetListItemState(CListCtrl* list, int item, UINT state, UINT mask)
{
    LVITEM lvItem;
    ::ZeroMemory(&lvItem, sizeof(lvItem));
    // Only the bits named in the mask change; the item's other state bits stay as they are.
    lvItem.stateMask = mask;
    lvItem.state = state;
    list->SendMessage(LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&lvItem));
}
}

int GetCheckedButton2(CWnd* dialog, int id1, int id2)
{
    const int ids[] = {id1, id2};
    return FirstChecked(dialog, ids, 2);
}

int GetCheckedButton3(CWnd* dialog, int id1, int id2, int id3)
{
    const int ids[] = {id1, id2, id3};
    return FirstChecked(dialog, ids, 3);
}

int GetCheckedButton4(CWnd* dialog, int id1, int id2, int id3, int id4)
{
    const int ids[] = {id1, id2, id3, id4};
    return FirstChecked(dialog, ids, 4);
}

int GetCheckedButton5(CWnd* dialog, int id1, int id2, int id3, int id4, int id5)
{
    const int ids[] = {id1, id2, id3, id4, id5};
    return FirstChecked(dialog, ids, 5);
}

void SetCheckedButton2(CWnd* dialog, int selectedId, int id1, int id2)
{
    const int ids[] = {id1, id2};
    CheckOnly(dialog, selectedId, ids, 2);
}

void SetCheckedButton5(CWnd* dialog, int selectedId, int id1, int id2, int id3, int id4, int id5)
{
    const int ids[] = {id1, id2, id3, id4, id5};
    CheckOnly(dialog, selectedId, ids, 5);
}

BOOL SetMenuItemTextByPosition(CMenu* menu, UINT position, CString text)
{
    return SetMenuItemText(menu, position, TRUE, text);
}

BOOL SetMenuItemTextByCommand(CMenu* menu, UINT command, CString text)
{
    return SetMenuItemText(menu, command, FALSE, text);
}

BOOL EnableMenuCommand(CMenu* menu, UINT command, BOOL enable)
{
    // The bits stand for the disabled state, hence the inverted flag.
    return ChangeMenuState(menu, command, MFS_GRAYED | MFS_DISABLED, !enable);
}

BOOL CheckMenuCommand(CMenu* menu, UINT command, BOOL check)
{
    return ChangeMenuState(menu, command, MFS_CHECKED, check);
}

BOOL DeleteMenuItemByCommand(CMenu* menu, UINT command)
{
    return ::DeleteMenu(menu->GetSafeHmenu(), command, MF_BYCOMMAND);
}

// The items after the deleted one move up by one position, so several deletions by position must
// run from the highest to the lowest.
BOOL DeleteMenuItemByPosition(CMenu* menu, UINT position)
{
    return ::DeleteMenu(menu->GetSafeHmenu(), position, MF_BYPOSITION);
}

BOOL GetMenuItemTypeByPosition(CMenu* menu, UINT position, UINT* type)
{
    MENUITEMINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE;
    if (!::GetMenuItemInfo(menu->GetSafeHmenu(), position, TRUE, &info))
        return FALSE;
    // With a NULL type the call only tells whether there is an item at the position.
    if (type != NULL)
        *type = info.fType;
    return TRUE;
}

void AutoSizeListColumn(CListCtrl* list, int column)
{
    // LVSCW_AUTOSIZE fits the column to its longest item text; the header text is not taken into
    // account.
    list->SendMessage(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(LVSCW_AUTOSIZE, 0));
}

// Items that are already selected stay selected in a multiple-selection list; call
// DeselectAllListItems first for a single choice.
void SelectListItem(CListCtrl* list, int item)
{
    SetListItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SendMessage(LVM_ENSUREVISIBLE, item, FALSE);
}

void DeselectListItem(CListCtrl* list, int item)
{
    SetListItemState(list, item, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void DeselectAllListItems(CListCtrl* list)
{
    for (;;)
    {
        // The search starts from the top on each pass. It still ends, because the item found last
        // time has lost the selected bit.
        const int item = static_cast<int>(list->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (item < 0)
            break;
        DeselectListItem(list, item);
    }
}

void SetDateTimeRange(CWnd* picker, const SYSTEMTIME* minimum, const SYSTEMTIME* maximum)
{
    SYSTEMTIME range[2];
    ::ZeroMemory(range, sizeof(range));
    // The flags tell the picker which of the two entries count, so a NULL limit leaves its zeroed
    // entry unread.
    WPARAM flags = 0;
    if (minimum != NULL)
    {
        range[0] = *minimum;
        flags |= GDTR_MIN;
    }
    if (maximum != NULL)
    {
        range[1] = *maximum;
        flags |= GDTR_MAX;
    }
    picker->SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range));
}

CWnd* GetNextTabControl(CWnd* dialog, CWnd* control, BOOL previous)
{
    if (dialog == NULL || control == NULL)
        return control;
    HWND next = ::GetNextDlgTabItem(dialog->GetSafeHwnd(), control->GetSafeHwnd(), previous);
    // Without a next tab stop the control itself is returned, so the caller gets NULL only if it
    // passed a NULL control.
    return next != NULL ? CWnd::FromHandle(next) : control;
}

void MoveControlBy(CWnd* parent, CWnd* control, int dx, int dy)
{
    if (parent == NULL || control == NULL)
        return;
    // GetWindowRect gives screen coordinates, but a child window is moved in its parent's client
    // coordinates, so both corners are mapped before the offset is added.
    RECT rect;
    ::GetWindowRect(control->GetSafeHwnd(), &rect);
    ::MapWindowPoints(NULL, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    ::MoveWindow(control->GetSafeHwnd(), rect.left + dx, rect.top + dy, rect.right - rect.left,
                 rect.bottom - rect.top, TRUE);
}

void MoveDialogItemBy(CWnd* parent, int id, int dx, int dy)
{
    if (parent != NULL)
        MoveControlBy(parent, parent->GetDlgItem(id), dx, dy);
}

void PlaceControlsFromTable(CWnd* parent, const ControlPlacementEntry table[], int count)
{
    if (parent == NULL || count < 1)
        return;
    RECT client;
    ::GetClientRect(parent->GetSafeHwnd(), &client);
    for (int i = 0; i < count; ++i)
    {
        const ControlPlacementEntry& entry = table[i];
        CWnd* control = parent->GetDlgItem(entry.id);
        if (control == NULL)
            continue;
        // This kind is relative to the present position, so applying the table again moves the
        // control again. The other kinds are worked out from the client area and can be repeated
        // after each resize.
        if (entry.kind == 5)
        {
            MoveDialogItemBy(parent, entry.id, entry.x, entry.y);
            continue;
        }
        RECT now;
        ::GetWindowRect(control->GetSafeHwnd(), &now);
        const int width = entry.width == -1 ? now.right - now.left : entry.width;
        const int height = entry.height == -1 ? now.bottom - now.top : entry.height;
        RECT rect;
        switch (entry.kind)
        {
        case 0: ::SetRect(&rect, client.left + entry.x, client.top + entry.y, 0, 0); break;
        // The distance runs from the right border to the control's left edge, so it must include
        // the width: in a client area 300 wide, x 85 and width 75 give 215 to 290.
        case 1: ::SetRect(&rect, client.right - entry.x, client.top + entry.y, 0, 0); break;
        case 2: ::SetRect(&rect, client.left + entry.x, client.bottom - entry.y, 0, 0); break;
        case 3: ::SetRect(&rect, client.right - entry.x, client.bottom - entry.y, 0, 0); break;
        case 4:
            ::SetRect(&rect, client.left + entry.x, client.top + entry.y, client.right - entry.width,
                      client.bottom - entry.height);
            break;
        // An unknown kind goes on to the next table entry and leaves the control where it is.
        default: continue;
        }
        // Kinds 0 to 3 have only set the top left corner so far; kind 4 already has all four edges
        // from its margins.
        if (entry.kind != 4)
        {
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
        }
        ::MoveWindow(control->GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     TRUE);
    }
}
