// Drag source of layout entries: shows its own cursor for the effect that the program's drop
// target reported last (seven cursors of the program's resources), never the system's.
#pragma once

#include <afxole.h>

// Cursor resources of the drag source.
enum LayoutDragCursor : unsigned {
    kCursorNoDrop = 501,
    kCursorCopy = 502,
    kCursorLink = 503,
    kCursorMove = 504,
    kCursorCopyScroll = 505,
    kCursorLinkScroll = 506,
    kCursorMoveScroll = 507
};

class CLayoutDropSource : public COleDropSource
{
public:
    CLayoutDropSource();
    virtual ~CLayoutDropSource();

    virtual SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    virtual BOOL OnBeginDrag(CWnd* pWnd) override;

    void SetDropEffect(DROPEFFECT effect) { m_nDropEffect = effect; }
    DROPEFFECT GetDropEffect() const { return m_nDropEffect; }
    // The cursor resource shown for an effect, 0 when the cursor stays as it is.
    static UINT CursorFor(DROPEFFECT effect);

private:
    HCURSOR LoadOwnCursor(UINT nId);

    DROPEFFECT m_nDropEffect;
    HCURSOR m_hCursors[7];
};
