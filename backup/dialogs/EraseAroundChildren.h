#pragma once

#include <afxwin.h>

// Erases a dialog's background with its visible child controls clipped out, so only the free
// background is painted. Transparent static texts are not clipped; their drawn-focus state is
// cleared so they paint again. The default erase of the dialog runs in between.
class CExcludeClipForChildClass
{
public:
    CExcludeClipForChildClass(CWnd* dialog, CDC* dc);
    ~CExcludeClipForChildClass();

private:
    CDC* m_dc;
    int m_savedState;
};
