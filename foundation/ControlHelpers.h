#pragma once
#include <afxwin.h>
#include <afxcmn.h>

// One-call helpers for radio buttons, menus, list views, date pickers, tab order and placement.
// User-interface thread.

int GetCheckedButton2(CWnd* dialog, int id1, int id2);
int GetCheckedButton3(CWnd* dialog, int id1, int id2, int id3);
int GetCheckedButton4(CWnd* dialog, int id1, int id2, int id3, int id4);
int GetCheckedButton5(CWnd* dialog, int id1, int id2, int id3, int id4, int id5);
void SetCheckedButton2(CWnd* dialog, int selectedId, int id1, int id2);
void SetCheckedButton5(CWnd* dialog, int selectedId, int id1, int id2, int id3, int id4, int id5);

BOOL SetMenuItemTextByPosition(CMenu* menu, UINT position, CString text);
BOOL SetMenuItemTextByCommand(CMenu* menu, UINT command, CString text);
BOOL EnableMenuCommand(CMenu* menu, UINT command, BOOL enable);
BOOL CheckMenuCommand(CMenu* menu, UINT command, BOOL check);
BOOL DeleteMenuItemByCommand(CMenu* menu, UINT command);
BOOL DeleteMenuItemByPosition(CMenu* menu, UINT position);
BOOL GetMenuItemTypeByPosition(CMenu* menu, UINT position, UINT* type);

void AutoSizeListColumn(CListCtrl* list, int column);
void SelectListItem(CListCtrl* list, int item);
void DeselectListItem(CListCtrl* list, int item);
void DeselectAllListItems(CListCtrl* list);
void SetDateTimeRange(CWnd* picker, const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);

CWnd* GetNextTabControl(CWnd* dialog, CWnd* control, BOOL previous);
void MoveControlBy(CWnd* parent, CWnd* control, int dx, int dy);
void MoveDialogItemBy(CWnd* parent, int id, int dx, int dy);

// Entries {id, kind, x, y, width, height}; kinds: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right,
// 4 stretched between margins (width and height are the right and bottom margins), 5 moved by (x, y).
// A width or height of -1 keeps the control's present one.
struct ControlPlacementEntry
{
    int id;
    int kind;
    int x;
    int y;
    int width;
    int height;
};
void PlaceControlsFromTable(CWnd* parent, const ControlPlacementEntry table[], int count);
