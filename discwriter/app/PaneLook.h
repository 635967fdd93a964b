// What the three panes of the main window share: the dark grey behind amber static texts, the
// background bitmap drawn unscaled at a fixed place, and the creation of their bitmap buttons.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include "PictureButtons.h"

const COLORREF kPaneDarkColor = RGB(0x58, 0x58, 0x58);
const COLORREF kPaneTextColor = RGB(255, 191, 0);

// One button of a pane: control id, caption string, place and size at creation, and its
// pictures (normal, pressed, focus, disabled, hover).
struct PaneButtonSpec {
    UINT nId;
    UINT nCaptionId;
    int x, y, cx, cy;
    UINT nBitmaps[5];
};

class CPaneBackground
{
public:
    CPaneBackground() : m_nWidth(0), m_nHeight(0) {}
    BOOL Load(UINT nId);
    void Draw(CDC* pDC, int x, int y);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    CBitmap m_bitmap;
    int m_nWidth;
    int m_nHeight;
};

// Creates the owner-drawn hover button (child, visible, tab stop) and sizes it to its normal
// picture; FALSE when the window cannot be made.
BOOL CreatePaneButton(CHoverButton& button, const PaneButtonSpec& spec, CWnd* pParent);
// Creates a static text with the dialog font of the system.
BOOL CreatePaneText(CStatic& text, UINT nId, DWORD dwStyle, const CRect& rect, CWnd* pParent, BOOL bFont);
// The answer to WM_CTLCOLOR: amber on dark grey for static controls; NULL for the others.
HBRUSH PaneStaticColor(CDC* pDC, UINT nCtlColor, CBrush& brush);
// The frame's Tab cycle continues from this control.
void SetPaneFocusOrigin(CWnd* pControl);
