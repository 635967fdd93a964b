#pragma once
#include <afxwin.h>

class CAutosizingDlgItem;

// A dialog's group-box frame replaced by etched line pieces that leave room for a caption control
// (typically a check box) lying over the frame; the check box enables the controls inside.
class CGroupBoxClass
{
public:
    enum
    {
        kTopLeft, kTopRight, kTopWhole, kBottomLeft, kBottomRight, kBottomWhole,
        kLeftUpper, kLeftLower, kLeftWhole, kRightUpper, kRightLower, kRightWhole, kPieceCount
    };

    CGroupBoxClass();
    virtual ~CGroupBoxClass();
    CGroupBoxClass(const CGroupBoxClass&) = delete;
    CGroupBoxClass& operator=(const CGroupBoxClass&) = delete;

    void Build(CWnd* parent, int frameId, int captionId);
    int GetCheck();
    void SetCheck(int state);
    void EnableContents();
    // Registers the caption and the pieces so that they follow the parent's size.
    void AddToLayout(CAutosizingDlgItem& items, UINT flags);

    CStatic* m_pieces[kPieceCount];
    CObArray m_created;
    CWnd* m_parent;
    RECT m_frame;
    int m_captionId;

private:
    CStatic* MakePiece(int left, int top, int right, int bottom);
};
