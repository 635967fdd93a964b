/*
 * Swaps a dialog's frame control for thin etched statics, broken wherever a caption control
 * overlaps the border, and enables or disables the controls inside according to that caption's
 * check state. Build must run first, since it records the parent, the caption id and the frame
 * rectangle that the later calls rely on. SetCheck sends the state to the caption and then runs
 * EnableContents, which reads it back through GetCheck; AddToLayout passes the finished pieces on
 * for resizing.
 */
#include "GroupBoxClass.h"

#include "AutosizingDlgItem.h"

namespace
{
const int kLine = 2;
}

CGroupBoxClass::CGroupBoxClass() : m_parent(NULL), m_captionId(-1)
{
    for (CStatic*& piece : m_pieces)
        piece = NULL;
    ::SetRectEmpty(&m_frame);
}

CGroupBoxClass::~CGroupBoxClass()
{
    // m_created owns the statics; m_pieces only points at the same objects, so nothing is deleted
    // through it.
    for (INT_PTR i = 0; i < m_created.GetSize(); ++i)
        delete static_cast<CStatic*>(m_created[i]);
    m_created.RemoveAll();
}

CStatic* CGroupBoxClass::MakePiece(int left, int top, int right, int bottom)
{
    CStatic* piece = new CStatic;
    const RECT rect = {left, top, right, bottom};
    if (!piece->Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, rect, m_parent, 0xFFFF)) {
        delete piece;
        return NULL;
    }
    m_created.Add(piece);
    return piece;
}

void CGroupBoxClass::Build(CWnd* parent, int frameId, int captionId)
{
    // Stored before the frame lookup, so GetCheck and SetCheck work even when the frame is
    // missing.
    m_parent = parent;
    m_captionId = captionId;
    CWnd* frame = parent != NULL ? parent->GetDlgItem(frameId) : NULL;
    if (frame == NULL)
        return;
    // The rectangle is read first because the frame control is destroyed next.
    m_frame = GetWindowRectIn(frame, parent);
    frame->DestroyWindow();

    RECT caption = {0, 0, 0, 0};
    CWnd* captionWindow = captionId >= 0 ? parent->GetDlgItem(captionId) : NULL;
    if (captionWindow != NULL)
        caption = GetWindowRectIn(captionWindow, parent);
    const BOOL hasCaption = !::IsRectEmpty(&caption);
    const RECT& f = m_frame;

    // Top and bottom: cut where the band meets the caption.
    const RECT bands[2] = {{f.left, f.top, f.right, f.top + kLine}, {f.left, f.bottom - kLine, f.right, f.bottom}};
    // With a frame of {10,10,210,110} and a caption of {20,4,90,18}, the top band splits into 10
    // to 20 and 90 to 210, while the bottom band at 108 to 110 misses the caption and stays whole.
    for (int side = 0; side < 2; ++side) {
        const RECT& band = bands[side];
        RECT meet;
        const int base = side == 0 ? kTopLeft : kBottomLeft;
        if (!hasCaption || !::IntersectRect(&meet, &band, &caption)) {
            m_pieces[base + 2] = MakePiece(band.left, band.top, band.right, band.bottom);
            continue;
        }
        // A caption lying over the corner takes this piece's place; the piece's width would
        // otherwise be zero or negative.
        if (!(f.left >= caption.left && f.left < caption.right))
            m_pieces[base] = MakePiece(f.left, band.top, caption.left, band.bottom);
        if (!(f.right > caption.left && f.right <= caption.right))
            m_pieces[base + 1] = MakePiece(caption.right, band.top, f.right, band.bottom);
    }
    // Left and right: cut by the caption's vertical extent.
    const RECT columns[2] = {{f.left, f.top, f.left + kLine, f.bottom}, {f.right - kLine, f.top, f.right, f.bottom}};
    for (int side = 0; side < 2; ++side) {
        const RECT& band = columns[side];
        RECT meet;
        const int base = side == 0 ? kLeftUpper : kRightUpper;
        if (!hasCaption || !::IntersectRect(&meet, &band, &caption)) {
            m_pieces[base + 2] = MakePiece(band.left, band.top, band.right, band.bottom);
            continue;
        }
        if (!(f.top >= caption.top && f.top < caption.bottom))
            m_pieces[base] = MakePiece(band.left, f.top, band.right, caption.top);
        if (!(f.bottom > caption.top && f.bottom <= caption.bottom))
            m_pieces[base + 1] = MakePiece(band.left, caption.bottom, band.right, f.bottom);
    }
}

int CGroupBoxClass::GetCheck()
{
    CWnd* caption = m_parent != NULL && m_captionId >= 0 ? m_parent->GetDlgItem(m_captionId) : NULL;
    return caption != NULL ? (int)caption->SendMessage(BM_GETCHECK) : 0;
}

void CGroupBoxClass::SetCheck(int state)
{
    CWnd* caption = m_parent != NULL && m_captionId >= 0 ? m_parent->GetDlgItem(m_captionId) : NULL;
    if (caption == NULL)
        return;
    caption->SendMessage(BM_SETCHECK, state);
    EnableContents();
}

void CGroupBoxClass::EnableContents()
{
    if (m_parent == NULL || m_parent->GetSafeHwnd() == NULL)
        return;
    // A caption in the indeterminate state, or none at all, counts as unchecked and disables the
    // contents.
    const BOOL enable = GetCheck() == BST_CHECKED;
    for (CWnd* child = m_parent->GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT)) {
        if (m_captionId >= 0 && child->GetDlgCtrlID() == m_captionId)
            continue;
        const RECT rect = GetWindowRectIn(child, m_parent);
        // A union equal to the frame means the child adds no area outside it, so controls that
        // merely straddle the border keep their state.
        RECT both;
        ::UnionRect(&both, &rect, &m_frame);
        if (::EqualRect(&both, &m_frame))
            child->EnableWindow(enable);
    }
}

void CGroupBoxClass::AddToLayout(CAutosizingDlgItem& items, UINT flags)
{
    if (m_parent == NULL)
        return;
    CWnd* pieces[kPieceCount];
    for (int i = 0; i < kPieceCount; ++i)
        pieces[i] = m_pieces[i];
    items.AddGroupBoxItems(m_parent, pieces, m_captionId, flags);
}
