#pragma once
#include <afxwin.h>

// The anchored controls of a window. Each record keeps the control's and the parent's rectangles as
// they were when it was made; every arrangement starts again from them, so rounding never accumulates.
// Anchor flags: 1 top kept, 2 left kept, 4 bottom follows, 8 right follows, 16 centred vertically,
// 32 centred horizontally. User-interface thread only.
class CAutosizingDlgItem : public CPtrArray
{
public:
    enum
    {
        kTop = 1, kLeft = 2, kBottom = 4, kRight = 8, kCenterVertical = 16, kCenterHorizontal = 32
    };

    struct Record
    {
        CWnd* parent;
        BOOL byWindow;
        CWnd* control;
        UINT controlId;
        UINT flags;
        RECT parentRect;     // parent's window rectangle in its client coordinates
        RECT controlRect;    // control's window rectangle in the parent's client coordinates
    };

    CAutosizingDlgItem() {}
    virtual ~CAutosizingDlgItem();
    CAutosizingDlgItem(const CAutosizingDlgItem&) = delete;
    CAutosizingDlgItem& operator=(const CAutosizingDlgItem&) = delete;

    // Throws StatusError::Error 1005 when the parent has no child with the id.
    void AddItem(CWnd* parent, UINT controlId, UINT flags);
    void AddItemWindow(CWnd* parent, CWnd* control, UINT flags);
    // Pieces of a group box in the order: top left of title, top right of title, top whole, bottom
    // left, bottom right, bottom whole, left upper, left lower, left whole, right upper, right lower,
    // right whole (NULL where missing); titleId < 0 means no title.
    void AddGroupBoxItems(CWnd* parent, CWnd* const pieces[12], int titleId, UINT flags);
    void RemoveItemWindow(CWnd* parent, CWnd* control);
    void ArrangeItems();

    Record* GetRecord(INT_PTR index) const { return static_cast<Record*>(GetAt(index)); }
    // Takes the records of another list; that list is left empty.
    void TakeRecords(CAutosizingDlgItem& other);
    // Records the rectangles of a record again against a (new) parent.
    static void Remeasure(Record& record, CWnd* parent);
    void DeleteAll();

    // The rectangle a record gives its control for the parent's current size.
    static RECT ComputeRect(const Record& record, const RECT& currentParent);
    static UINT GroupBoxPieceFlags(int piece, UINT flags);

private:
    void Add(CWnd* parent, CWnd* control, UINT controlId, UINT flags, BOOL byWindow);
};

// Window rectangle of a window in the client coordinates of another.
RECT GetWindowRectIn(CWnd* window, CWnd* reference);
// Repainting move; the reference window's old and new area of the control is invalidated without erasing.
void MoveControlTo(CWnd* control, CWnd* reference, const RECT& rect);
