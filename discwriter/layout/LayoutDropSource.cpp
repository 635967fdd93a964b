/*
 * Loads seven cursors when the drag source is made and, during a drag, sets the one that belongs
 * to the effect last stored by SetDropEffect. OnBeginDrag clears that effect, and GiveFeedback
 * turns it into a resource number through CursorFor. The number then picks the handle, as
 * kCursorIds and m_hCursors run in parallel, index by index.
 */
#include <afxole.h>

#include "LayoutDropSource.h"

namespace {

const UINT kCursorIds[7] = {kCursorNoDrop,     kCursorCopy,       kCursorMove,      kCursorLink,
                            kCursorCopyScroll, kCursorMoveScroll, kCursorLinkScroll};

} // namespace

CLayoutDropSource::CLayoutDropSource() : m_nDropEffect(DROPEFFECT_NONE)
{
    for (int i = 0; i < 7; ++i)
        m_hCursors[i] = LoadOwnCursor(kCursorIds[i]);
}

CLayoutDropSource::~CLayoutDropSource()
{
    for (HCURSOR hCursor : m_hCursors) {
        if (hCursor != NULL)
            ::DestroyCursor(hCursor);
    }
}

// The cursors are the program's own, not the resource library's.
HCURSOR CLayoutDropSource::LoadOwnCursor(UINT nId)
{
    return (HCURSOR)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(nId), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
}

UINT CLayoutDropSource::CursorFor(DROPEFFECT effect)
{
    switch (effect) {
    case DROPEFFECT_NONE:
        return kCursorNoDrop;
    case DROPEFFECT_COPY:
        return kCursorCopy;
    case DROPEFFECT_MOVE:
        return kCursorMove;
    case DROPEFFECT_LINK:
        return kCursorLink;
    case DROPEFFECT_SCROLL | DROPEFFECT_COPY:
        return kCursorCopyScroll;
    case DROPEFFECT_SCROLL | DROPEFFECT_MOVE:
        return kCursorMoveScroll;
    case DROPEFFECT_SCROLL | DROPEFFECT_LINK:
        return kCursorLinkScroll;
    default:
        return 0;
    }
}

SCODE CLayoutDropSource::GiveFeedback(DROPEFFECT)
{
    const UINT nId = CursorFor(m_nDropEffect);
    for (int i = 0; i < 7; ++i) {
        if (kCursorIds[i] == nId && m_hCursors[i] != NULL)
            ::SetCursor(m_hCursors[i]);
    }
    // S_OK, in place of DRAGDROP_S_USEDEFAULTCURSORS, tells OLE to leave the cursor alone.
    return S_OK;
}

BOOL CLayoutDropSource::OnBeginDrag(CWnd* pWnd)
{
    // Without the reset a new drag would start with the effect of the previous one.
    m_nDropEffect = DROPEFFECT_NONE;
    return COleDropSource::OnBeginDrag(pWnd);
}
