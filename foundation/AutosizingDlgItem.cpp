/*
 * Keeps controls anchored while their parent window changes size. Each registration measures
 * control and parent once and stores both rectangles in a heap record owned by the array;
 * ArrangeItems later derives a new rectangle from them with ComputeRect and moves the control if
 * it differs. Because arranging does not update the stored rectangles, repeated resizing
 * accumulates no rounding, and returning to the first size gives back the first layout.
 */
#include "AutosizingDlgItem.h"
#include "StatusError.h"

RECT GetWindowRectIn(CWnd* window, CWnd* reference)
{
    RECT rect = {0, 0, 0, 0};
    if (window == NULL || window->GetSafeHwnd() == NULL)
        return rect;
    ::GetWindowRect(window->GetSafeHwnd(), &rect);
    if (reference != NULL && reference->GetSafeHwnd() != NULL)
        ::MapWindowPoints(NULL, reference->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void MoveControlTo(CWnd* control, CWnd* reference, const RECT& rect)
{
    // Read before the move, so that the vacated area can be repainted as well.
    RECT old = GetWindowRectIn(control, reference);
    ::MoveWindow(control->GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, TRUE);
    if (reference != NULL && reference->GetSafeHwnd() != NULL)
    {
        ::InvalidateRect(reference->GetSafeHwnd(), &old, FALSE);
        ::InvalidateRect(reference->GetSafeHwnd(), &rect, FALSE);
    }
}

CAutosizingDlgItem::~CAutosizingDlgItem()
{
    DeleteAll();
}

void CAutosizingDlgItem::DeleteAll()
{
    // RemoveAll drops only the pointers, so the records are deleted first.
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetRecord(i);
    RemoveAll();
}

void CAutosizingDlgItem::Remeasure(Record& record, CWnd* parent)
{
    record.parent = parent;
    // A page's control being handed to the page's parent is not yet the parent's child:
    // it keeps its window and is measured where it stands.
    if (!record.byWindow && parent != NULL)
    {
        CWnd* found = parent->GetDlgItem(record.controlId);
        if (found != NULL)
            record.control = found;
    }
    record.controlRect = GetWindowRectIn(record.control, parent);
    // Measured against itself, the parent's window rectangle has a negative top and left where it
    // has a caption and border; ArrangeItems measures the same way, so the two compare.
    record.parentRect = GetWindowRectIn(parent, parent);
}

void CAutosizingDlgItem::Add(CWnd* parent, CWnd* control, UINT controlId, UINT flags, BOOL byWindow)
{
    Record* record = new Record;
    record->byWindow = byWindow;
    record->control = control;
    record->controlId = controlId;
    record->flags = flags;
    Remeasure(*record, parent);
    CPtrArray::Add(record);
}

void CAutosizingDlgItem::AddItem(CWnd* parent, UINT controlId, UINT flags)
{
    CWnd* control = parent != NULL ? parent->GetDlgItem(controlId) : NULL;
    // A missing control raises a status code here, whereas AddItemWindow ignores one.
    if (control == NULL)
        throw static_cast<StatusError::Error>(1005);
    Add(parent, control, controlId, flags, FALSE);
}

// The record keeps the caller's CWnd pointer and uses it in each arrangement, so the object must
// live until the record is removed.
void CAutosizingDlgItem::AddItemWindow(CWnd* parent, CWnd* control, UINT flags)
{
    if (control == NULL || control->GetSafeHwnd() == NULL)
        return;
    Add(parent, control, static_cast<UINT>(control->GetDlgCtrlID()), flags, TRUE);
}

// Pieces 0 to 2 form the top edge, 3 to 5 the bottom, 6 to 8 the left and 9 to 11 the right; in
// each three, the first two are the parts on either side of the title and the third is the
// undivided edge. An edge gets at most one rule across its thickness, so that it moves without
// growing thicker. With all four flags piece 0 is fixed at top left, while piece 1 stretches to
// the right.
UINT CAutosizingDlgItem::GroupBoxPieceFlags(int piece, UINT flags)
{
    const UINT t = flags & kTop, l = flags & kLeft, b = flags & kBottom, r = flags & kRight;
    const UINT topRule = t ? kTop : (b ? kBottom : 0);
    const UINT bottomRule = b ? kBottom : (t ? kTop : 0);
    const UINT leftRule = l ? kLeft : (r ? kRight : 0);
    const UINT rightRule = r ? kRight : (l ? kLeft : 0);
    switch (piece)
    {
    case 0: return topRule + kLeft;
    case 1: return topRule + kLeft + (r ? kRight : 0);
    case 2: return topRule + (l ? kLeft : 0) + (r ? kRight : 0);
    case 3: return bottomRule + kLeft;
    case 4: return bottomRule + kLeft + (r ? kRight : 0);
    case 5: return bottomRule + (l ? kLeft : 0) + (r ? kRight : 0);
    case 6: return leftRule + kTop;
    case 7: return leftRule + kTop + (b ? kBottom : 0);
    case 8: return leftRule + (t ? kTop : 0) + (b ? kBottom : 0);
    case 9: return rightRule + kTop;
    case 10: return rightRule + kTop + (b ? kBottom : 0);
    case 11: return rightRule + (t ? kTop : 0) + (b ? kBottom : 0);
    default: return 0;
    }
}

void CAutosizingDlgItem::AddGroupBoxItems(CWnd* parent, CWnd* const pieces[12], int titleId, UINT flags)
{
    if (titleId >= 0)
    {
        // The title takes the rule of the first edge it interrupts.
        UINT titleFlags = 0;
        // The undivided piece is NULL where the title cuts the edge.
        if (pieces[2] == NULL)
            titleFlags = GroupBoxPieceFlags(0, flags);
        else if (pieces[5] == NULL)
            titleFlags = GroupBoxPieceFlags(3, flags);
        else if (pieces[8] == NULL)
            titleFlags = GroupBoxPieceFlags(6, flags);
        else if (pieces[11] == NULL)
            titleFlags = GroupBoxPieceFlags(9, flags);
        AddItem(parent, static_cast<UINT>(titleId), titleFlags);
    }
    for (int i = 0; i < 12; ++i)
        if (pieces[i] != NULL)
            AddItemWindow(parent, pieces[i], GroupBoxPieceFlags(i, flags));
}

void CAutosizingDlgItem::RemoveItemWindow(CWnd* parent, CWnd* control)
{
    // Runs backwards, because RemoveAt shifts the later entries down.
    for (INT_PTR i = GetSize() - 1; i >= 0; --i)
    {
        Record* record = GetRecord(i);
        if (record->byWindow && record->parent == parent && record->control == control)
        {
            delete record;
            RemoveAt(i);
        }
    }
}

void CAutosizingDlgItem::TakeRecords(CAutosizingDlgItem& other)
{
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        CPtrArray::Add(other.GetAt(i));
    // The records now belong to this array; the other one lets go of them without deleting.
    other.RemoveAll();
}

RECT CAutosizingDlgItem::ComputeRect(const Record& record, const RECT& cur)
{
    const RECT& orig = record.parentRect;
    const RECT& ctl = record.controlRect;
    // A parent growing from 400 to 450 wide gives dW 50. A control at 300 to 380 then goes to 350
    // to 430 with kRight alone, to 300 to 430 with kLeft and kRight, and stays with kLeft alone.
    const int dW = (cur.right - cur.left) - (orig.right - orig.left);
    const int dH = (cur.bottom - cur.top) - (orig.bottom - orig.top);
    RECT result;
    // Integer division in C++ truncates toward zero, as the rule asks.
    if (record.flags & kCenterVertical)
    {
        result.top = (cur.top + cur.bottom) / 2 - (ctl.bottom - ctl.top) / 2 - (orig.top + orig.bottom) / 2 +
                     (ctl.top + ctl.bottom) / 2;
        result.bottom = result.top + (ctl.bottom - ctl.top);
    }
    else
    {
        result.top = (record.flags & kTop) ? ctl.top : ctl.top + dH;
        result.bottom = (record.flags & kBottom) ? ctl.bottom + dH : ctl.bottom;
    }
    if (record.flags & kCenterHorizontal)
    {
        // Keeps the width and the distance from the parent's centre: when the parent's edges go
        // from 0 and 400 to 0 and 450, a control at 150 to 250 moves to 175 to 275.
        result.left = (cur.left + cur.right) / 2 - (ctl.right - ctl.left) / 2 - (orig.left + orig.right) / 2 +
                      (ctl.left + ctl.right) / 2;
        result.right = result.left + (ctl.right - ctl.left);
    }
    else
    {
        result.left = (record.flags & kLeft) ? ctl.left : ctl.left + dW;
        result.right = (record.flags & kRight) ? ctl.right + dW : ctl.right;
    }
    return result;
}

void CAutosizingDlgItem::ArrangeItems()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        Record* record = GetRecord(i);
        if (record->parent == NULL || record->parent->GetSafeHwnd() == NULL)
            continue;
        CWnd* control = record->control;
        if (!record->byWindow)
        {
            // Looked up afresh, since the CWnd pointer GetDlgItem returned at registration may
            // have been a temporary one.
            control = record->parent->GetDlgItem(record->controlId);
            if (control == NULL)
                continue;
        }
        if (control == NULL || control->GetSafeHwnd() == NULL)
            continue;
        const RECT cur = GetWindowRectIn(record->parent, record->parent);
        const RECT target = ComputeRect(*record, cur);
        const RECT now = GetWindowRectIn(control, record->parent);
        if (!::EqualRect(&target, &now))
            MoveControlTo(control, record->parent, target);
    }
}
