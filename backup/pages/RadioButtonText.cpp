/*
 * Makes the label half of a radio choice act for its button: a click or Space becomes a WM_COMMAND
 * carrying the button's id, and the label then holds the focus.
 */
#include "RadioButtonText.h"

IMPLEMENT_DYNCREATE(CRadioButtonText, CTransparentStaticText)

BEGIN_MESSAGE_MAP(CRadioButtonText, CTransparentStaticText)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CRadioButtonText::CRadioButtonText() : m_buttonId(-1)
{
}

CRadioButtonText::~CRadioButtonText()
{
}

void CRadioButtonText::SendButtonCommand()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_buttonId, 0), 0);
}

void CRadioButtonText::OnLButtonDown(UINT flags, CPoint point)
{
    CTransparentStaticText::OnLButtonDown(flags, point);
    SetFocus();
}

void CRadioButtonText::OnLButtonUp(UINT flags, CPoint point)
{
    CTransparentStaticText::OnLButtonDown(flags, point);
    if (m_buttonId == -1)
        return;
    // Only a release over the label counts; a press dragged off it sends nothing.
    RECT rect;
    // The window rectangle comes in screen coordinates but the point in client ones. For an 80 by
    // 16 label it becomes 0,0,80,16, and x = 80 already counts as outside.
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    if (::PtInRect(&rect, point)) {
        SendButtonCommand();
        // Focus is set after the command because the parent's handler may have moved it.
        SetFocus();
    }
}

void CRadioButtonText::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    if (key == VK_SPACE && m_buttonId != -1) {
        SendButtonCommand();
        SetFocus();
    }
}
