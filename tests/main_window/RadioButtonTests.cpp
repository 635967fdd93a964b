/*
 * Checks pairs of a caption-less radio button and a separate label that act as one choice: a click
 * or Space on either sends the button's command, and the focus ends up on the label. ChoiceHost
 * creates two such pairs and stores the commands that reach it, and Press plays the mouse
 * messages. The halves know each other by control identifier, so both directions must be linked,
 * and the last test cuts the links to show that each half then acts alone.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <vector>

#include "RadioButtonButton.h"
#include "RadioButtonText.h"

namespace
{
enum { kFirstButton = 201, kFirstLabel = 202, kSecondButton = 203, kSecondLabel = 204, kOther = 205 };

// A window holding two linked choices (caption-less radio + label) and an ordinary button after
// them; it records the commands it receives.
class ChoiceHost : public CWnd
{
public:
    ChoiceHost()
    {
        // Visible although it is only a test window, because the tests read the keyboard focus,
        // which a hidden window is no good place for.
        CreateEx(WS_EX_CONTROLPARENT, AfxRegisterWndClass(0), "choices", WS_POPUP | WS_VISIBLE,
                 CRect(0, 0, 300, 120), NULL, 0);
        const int ids[2][2] = {{kFirstButton, kFirstLabel}, {kSecondButton, kSecondLabel}};
        for (int i = 0; i < 2; ++i) {
            // Only the label gets WS_TABSTOP, so the pair is a single stop for the keyboard.
            buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 10 + 30 * i, 24, 24 + 30 * i),
                              this, ids[i][0]);
            labels[i].Create(i == 0 ? "Quick" : "Full", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY,
                             CRect(30, 10 + 30 * i, 130, 26 + 30 * i), this, ids[i][1]);
            buttons[i].SetLabelId(ids[i][1]);
            labels[i].SetButtonId(ids[i][0]);
        }
        other.Create("Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(150, 10, 220, 34), this,
                     kOther);
    }
    ~ChoiceHost() { DestroyWindow(); }

    std::vector<UINT> commands;
    CRadioButtonButton buttons[2];
    CRadioButtonText labels[2];
    CButton other;

protected:
    // Ordinary control notifications carry the control's handle in lParam, so those of the radio
    // buttons and of the extra button are not recorded. Returning TRUE ends the handling here.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only the pair's own notifications (notification 0, no control handle) count here.
        if (HIWORD(wParam) == 0 && lParam == 0)
            commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Takes separate points for press and release, in the coordinates of the window, so a drag off the
// control can be played.
void Press(CWnd& window, UINT down, UINT up, CPoint at, CPoint release)
{
    window.SendMessage(down, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    window.SendMessage(up, 0, MAKELPARAM(release.x, release.y));
}
}

TEST(RadioButtons, ClicksOnEitherPartSendTheButtonsCommandAndTheLabelTakesTheFocus)
{
    ChoiceHost host;
    struct Case
    {
        int pair;
        bool onLabel;
        CPoint release;
        bool sends;
    } cases[] = {
        {0, false, CPoint(3, 3), true},
        {1, true, CPoint(5, 5), true},
        {0, true, CPoint(400, 5), false},   // released outside the label
    };
    for (const Case& c : cases) {
        host.commands.clear();
        // The cast gives both branches of the conditional one type, CWnd&, since the two classes
        // are different.
        CWnd& target = c.onLabel ? static_cast<CWnd&>(host.labels[c.pair]) : host.buttons[c.pair];
        Press(target, WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(3, 3), c.release);
        if (c.sends) {
            ASSERT_EQ(1u, host.commands.size()) << c.pair << c.onLabel;
            EXPECT_EQ((UINT)(c.pair == 0 ? kFirstButton : kSecondButton), host.commands[0]);
        } else {
            EXPECT_TRUE(host.commands.empty());
        }
        // Holds for the third row too: the press alone moves the focus, even when the release
        // outside sends no command.
        EXPECT_EQ(host.labels[c.pair].m_hWnd, ::GetFocus()) << c.pair << c.onLabel;
    }
    // A click on the button checks it; the label never changes the marks itself.
    EXPECT_EQ(BST_CHECKED, host.buttons[0].GetCheck());

    // Space on the label or on a focused button sends the command too.
    host.commands.clear();
    host.labels[1].SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    host.buttons[0].SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(2u, host.commands.size());
    EXPECT_EQ((UINT)kSecondButton, host.commands[0]);
    EXPECT_EQ((UINT)kFirstButton, host.commands[1]);
}

TEST(RadioButtons, TheButtonPassesTheFocusOnAndGreysItsLabel)
{
    ChoiceHost host;
    // The focus is given to the button and found on its label, as the button passes it on at once.
    host.buttons[1].SetFocus();
    EXPECT_EQ(host.labels[1].m_hWnd, ::GetFocus());

    host.buttons[0].EnableWindow(FALSE);
    EXPECT_FALSE(host.labels[0].IsWindowEnabled());
    EXPECT_TRUE(host.labels[1].IsWindowEnabled());
    host.buttons[0].EnableWindow(TRUE);
    EXPECT_TRUE(host.labels[0].IsWindowEnabled());

    // Unlinked controls keep to themselves.
    host.buttons[1].SetLabelId(-1);
    host.labels[1].SetButtonId(-1);
    host.commands.clear();
    host.buttons[1].EnableWindow(FALSE);
    EXPECT_TRUE(host.labels[1].IsWindowEnabled());
    // With the link at -1 the label has no command to send, so neither the key nor the click may
    // leave an entry.
    host.labels[1].SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    Press(host.labels[1], WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(3, 3), CPoint(3, 3));
    EXPECT_TRUE(host.commands.empty());
}
