/*
 * Lets a radio button and its separate label behave as one control. Each handler first gives the
 * message to the standard button through Default(), which replays it with its original parameters,
 * and then passes focus, command or enabled state on. The label is looked up by id in the shared
 * parent whenever it is needed, so no window pointer is stored.
 */
#include "RadioButtonButton.h"

#include "ControlHelpers.h"

IMPLEMENT_DYNCREATE(CRadioButtonButton, CButton)

BEGIN_MESSAGE_MAP(CRadioButtonButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CRadioButtonButton::CRadioButtonButton() : m_labelId(-1)
{
}

CRadioButtonButton::~CRadioButtonButton()
{
}

CWnd* CRadioButtonButton::GetLabel() const
{
    CWnd* parent = GetParent();
    return m_labelId != -1 && parent != NULL ? parent->GetDlgItem(m_labelId) : NULL;
}

void CRadioButtonButton::Choose()
{
    // SendMessage returns only after the parent has handled the command, so its check marks are
    // set before the focus moves.
    SetCheck(BST_CHECKED);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
    if (CWnd* label = GetLabel())
        label->SetFocus();
}

void CRadioButtonButton::OnLButtonDown(UINT, CPoint)
{
    Default();
    if (CWnd* label = GetLabel())
        label->SetFocus();
}

void CRadioButtonButton::OnLButtonUp(UINT, CPoint)
{
    Default();
    Choose();
}

void CRadioButtonButton::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    // Without a label, Space keeps just the standard button behaviour.
    if (key == VK_SPACE && m_labelId != -1)
        Choose();
}

void CRadioButtonButton::OnSetFocus(CWnd*)
{
    Default();
    if (m_labelId == -1)
        return;
    // The button never keeps the focus: it passes it on in tab order, normally to its label.
    const BOOL backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    CWnd* parent = GetParent();
    CWnd* next = parent != NULL ? GetNextTabControl(parent, this, backwards) : NULL;
    // If this is the only tab stop, the focus stays here instead of being set again.
    if (next != NULL && next != this)
        next->SetFocus();
}

void CRadioButtonButton::OnKillFocus(CWnd*)
{
    Default();
}

void CRadioButtonButton::OnEnable(BOOL enable)
{
    Default();
    if (CWnd* label = GetLabel())
        label->EnableWindow(enable);
}
