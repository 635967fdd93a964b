/*
 * Catches key presses in PreTranslateMessage, before they are translated and dispatched, and turns
 * them into focus changes or edit messages sent to the control itself. Handled keys return TRUE,
 * which ends their processing; the rest go on to CWnd.
 */
#include "ExtEdit.h"
#include "ControlHelpers.h"

BEGIN_MESSAGE_MAP(CExtEdit, CEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CExtEdit::OnSetFocus(CWnd* oldWindow)
{
    CEdit::OnSetFocus(oldWindow);
}

BOOL CExtEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN)
    {
        // GetKeyState sets the high bit for a pressed key, which makes the SHORT negative.
        const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
        const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
        const BOOL alt = ::GetKeyState(VK_MENU) < 0;
        const WPARAM key = msg->wParam;
        if (key == VK_TAB)
        {
            CWnd* next = GetNextTabControl(GetParent(), this, shift);
            // With no other control to go to, Tab falls through to the base class.
            if (next != NULL && next->GetSafeHwnd() != m_hWnd)
            {
                next->SetFocus();
                return TRUE;
            }
        }
        else if ((key == 'X' && ctrl) || (key == VK_DELETE && shift))
        {
            SendMessage(WM_CUT);
            return TRUE;
        }
        else if ((key == 'C' && ctrl) || (key == VK_INSERT && ctrl))
        {
            SendMessage(WM_COPY);
            return TRUE;
        }
        else if ((key == 'V' && ctrl) || (key == VK_INSERT && shift))
        {
            SendMessage(WM_PASTE);
            return TRUE;
        }
        else if ((key == 'Z' && ctrl) || (key == VK_BACK && alt))
        {
            SendMessage(EM_UNDO);
            return TRUE;
        }
        else if (key == 'A' && ctrl)
        {
            // The range 0 to -1 selects the whole text.
            SendMessage(EM_SETSEL, 0, -1);
            SendMessage(EM_SCROLLCARET);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}
