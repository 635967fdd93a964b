/*
 * Narrows a DC's clip region in the constructor and restores it in the destructor, so the object's
 * lifetime brackets the erase.
 */
#include "EraseAroundChildren.h"

#include "TransparentStaticText.h"

CExcludeClipForChildClass::CExcludeClipForChildClass(CWnd* dialog, CDC* dc) : m_dc(dc), m_savedState(dc->SaveDC())
{
    for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // FromHandlePermanent gives NULL for a child without a permanent MFC object, and the cast
        // keeps it NULL, so such a child is clipped like other controls.
        CTransparentStaticText* text = dynamic_cast<CTransparentStaticText*>(CWnd::FromHandlePermanent(child));
        if (text != NULL) {
            text->m_focusDrawn = FALSE;
            continue;
        }
        if (!::IsWindowVisible(child))
            continue;
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(NULL, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        dc->ExcludeClipRect(&rect);
    }
}

CExcludeClipForChildClass::~CExcludeClipForChildClass()
{
    m_dc->RestoreDC(m_savedState);
}
