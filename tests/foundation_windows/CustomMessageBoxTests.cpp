/*
 * Checks a modal message box from the inside. MakeParam puts ScriptTimer and a BoxScript into the
 * parameter object, and ShowCustomMessageBox then blocks while the box's timer runs the script,
 * which looks at the live controls and presses one. Once a press ends the box, the call returns
 * and the test compares the result with what the script did. Scripts therefore have to close the
 * box themselves, and must outlive the call, since only their address is passed. Controls are
 * addressed by number: 610 to 613 are the buttons, 614 the check box and 615 the message text.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <functional>
#include "CustomMessageBox.h"
#include "TestSupport.h"
#include "WindowPicture.h"

namespace
{
// Drives a box from its own 100 ms timer callback: step(box, tick) runs on every tick.
struct BoxScript
{
    int ticks = 0;
    std::function<void(CCustomMessageBox*, int)> step;
};

// The data pointer is the m_userData set by MakeParam, so it has to point to a BoxScript. The
// counter is raised before the call, which makes the first tick 1, not 0.
void ScriptTimer(CCustomMessageBox* box, void* data)
{
    BoxScript* script = static_cast<BoxScript*>(data);
    script->step(box, ++script->ticks);
}

// Sent rather than posted, so the command has been handled by the time this returns. The message
// has the form of a real button notification: id and BN_CLICKED in wParam, the control's handle in
// lParam.
void Click(CCustomMessageBox* box, int id)
{
    ::SendMessage(box->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(box->GetSafeHwnd(), id)));
}

// Posted so that the key passes through the box's message loop, where dialog keys are translated;
// a sent message would go straight to the window procedure. It goes to the focused control as a
// real key would, or to the box if this thread has no focus.
void PressKey(CCustomMessageBox* box, WPARAM key)
{
    ::PostMessage(::GetFocus() != NULL ? ::GetFocus() : box->GetSafeHwnd(), WM_KEYDOWN, key, 0);
}

// Accepts 0 to 4 buttons; more would run past both arrays. The message uses the two ways of giving
// a placeholder at once, the map and the single name/value pair, and should come out as "Copy
// report.txt to the disc?".
CustomMessageBoxParamClass MakeParam(int buttons, BoxScript* script)
{
    static const char* const keys[] = {"IDS_TEST_BUTTON_OK", "IDS_TEST_BUTTON_NO", "IDS_TEST_BUTTON_RETRY",
                                       "IDS_TEST_BUTTON_SKIP"};
    CustomMessageBoxParamClass param;
    param.m_messageKey = "Copy --FILE NAME-- to --TARGET--?";
    param.m_placeholders.SetAt("--FILE NAME--", "report.txt");
    param.m_placeholderName = "--TARGET--";
    param.m_placeholderValue = "the disc";
    // Pointers to the four key members let the loop fill the first ones by index. The others keep
    // their default, which the box shows as hidden buttons.
    CExtHeapString* buttonKeys[] = {&param.m_button1Key, &param.m_button2Key, &param.m_button3Key,
                                    &param.m_button4Key};
    for (int i = 0; i < buttons; ++i)
        *buttonKeys[i] = keys[i];
    param.m_systemIconId = 32515;
    param.m_timerCallback = ScriptTimer;
    param.m_userData = script;
    return param;
}

bool Visible(HWND box, int id)
{
    // Reads the control's own style bit. IsWindowVisible would also depend on whether the parent
    // is shown.
    return (::GetWindowLong(::GetDlgItem(box, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST(CustomMessageBox, LaysOutOneToFourButtonsCentredFromTheRight)
{
    CCustomMessageBox::SetCaptionText("Kelto Ferncastle");
    for (int buttons = 1; buttons <= 4; ++buttons)
    {
        BoxScript script;
        script.step = [buttons](CCustomMessageBox* box, int tick) {
            if (tick != 1)
                return;
            HWND hwnd = box->GetSafeHwnd();
            char caption[64] = "";
            ::GetWindowText(hwnd, caption, sizeof(caption));
            EXPECT_STREQ("Kelto Ferncastle", caption);
            char text[128] = "";
            ::GetDlgItemText(hwnd, 615, text, sizeof(text));
            EXPECT_STREQ("Copy report.txt to the disc?", text);
            EXPECT_TRUE(Visible(hwnd, 616));
            EXPECT_FALSE(Visible(hwnd, 614));
            // With two buttons, 610 and 611 must be visible and 612 and 613 hidden.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(i < buttons, Visible(hwnd, 610 + i)) << buttons << " buttons, control " << 610 + i;
            // Right to left with one common gap.
            int gap = -1;
            for (int i = 1; i < buttons; ++i)
            {
                // Button 610 is the rightmost, so the lower id of a pair is the right-hand
                // neighbour. If 610 starts at 200 and 611 ends at 190, the gap is 10.
                const RECT right = ItemRect(hwnd, 610 + i - 1), left = ItemRect(hwnd, 610 + i);
                const int thisGap = right.left - left.right;
                EXPECT_GT(thisGap, 0);
                // -1 means no gap has been measured yet, so gaps are compared only from three
                // buttons on. Two buttons give one gap, which just has to be positive.
                if (gap >= 0)
                {
                    EXPECT_EQ(gap, thisGap);
                }
                gap = thisGap;
            }
            // The row is centred (up to the border width that the centring rule counts).
            RECT client, window;
            ::GetClientRect(hwnd, &client);
            ::GetWindowRect(hwnd, &window);
            const int leftMargin = ItemRect(hwnd, 610 + buttons - 1).left;
            const int rightMargin = client.right - ItemRect(hwnd, 610).right;
            // The tolerance is the window width minus the client width, plus 2. A 406 pixel window
            // with a 400 pixel client area allows the margins to differ by 8.
            EXPECT_LE(std::abs(leftMargin - rightMargin), (window.right - window.left) - client.right + 2)
                << buttons << " buttons: " << leftMargin << " / " << rightMargin;
            EXPECT_GE(leftMargin, 0);
            // No close command in the system menu.
            EXPECT_EQ(static_cast<UINT>(-1), ::GetMenuState(::GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND));
            // Pressing the last visible button makes the expected result differ in each round,
            // from 610 up to 613.
            Click(box, 610 + buttons - 1);
        };
        const CustomMessageBoxParamClass param = MakeParam(buttons, &script);
        const CustomMessageBoxResultClass result = ShowCustomMessageBox(param);
        EXPECT_EQ(610 + buttons - 1, result.m_button);
        EXPECT_EQ(0, result.m_checked);
    }
}

TEST(CustomMessageBox, EnterAndEscapePressTheirButtons)
{
    struct KeyCase
    {
        WPARAM key;
        int enter, escape, expected;
    };
    // The third row expects VK_CANCEL to act like Escape. The last row uses 617, which is none of
    // the four buttons, and still expects it as the result.
    const KeyCase cases[] = {
        {VK_RETURN, 611, 610, 611},
        {VK_ESCAPE, 611, 610, 610},
        {VK_CANCEL, 610, 612, 612},
        {VK_ESCAPE, 610, 617, 617},
    };
    for (const KeyCase& c : cases)
    {
        BoxScript script;
        // The posted key is handled only after this callback returns. If it has no effect, tick 5
        // presses 613, which no row expects, so the case fails instead of leaving the box open.
        script.step = [&c](CCustomMessageBox* box, int tick) {
            if (tick == 1)
                PressKey(box, c.key);
            else if (tick == 5)
                Click(box, 613);   // not reached when the key worked
        };
        CustomMessageBoxParamClass param = MakeParam(4, &script);
        param.m_enterButtonId = c.enter;
        param.m_escapeButtonId = c.escape;
        EXPECT_EQ(c.expected, ShowCustomMessageBox(param).m_button) << "key " << c.key;
    }

    // Enter without an Enter button is swallowed: the box stays open until the callback closes it.
    BoxScript script;
    bool stillOpen = false;
    script.step = [&stillOpen](CCustomMessageBox* box, int tick) {
        if (tick == 1)
            PressKey(box, VK_RETURN);
        if (tick == 3)
        {
            // m_resultButton stays -1 until a press is accepted. Checking at tick 3 gives the key
            // posted at tick 1 time to be processed.
            stillOpen = ::IsWindowVisible(box->GetSafeHwnd()) && box->m_resultButton == -1;
            ::SendMessage(box->GetSafeHwnd(), WM_COMMAND, 617, 0);
        }
    };
    CustomMessageBoxParamClass param = MakeParam(2, &script);
    param.m_enterButtonId = -1;
    const CustomMessageBoxResultClass result = ShowCustomMessageBox(param);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(617, result.m_button);
}

TEST(CustomMessageBox, TimerCallbackEndsTheBoxAndSeesItsStartTime)
{
    BoxScript script;
    DWORD startSeen = 0;
    script.step = [&startSeen](CCustomMessageBox* box, int tick) {
        if (tick == 1)
            startSeen = box->m_param.m_timerStartTime;
        if (tick == 3)
            ::SendMessage(box->GetSafeHwnd(), WM_COMMAND, 617, 0);
    };
    const DWORD before = ::timeGetTime();
    const CustomMessageBoxResultClass result = ShowCustomMessageBox(MakeParam(2, &script));
    EXPECT_EQ(617, result.m_button);
    // The count stops at 3 because no tick may reach the script after the command has ended the
    // box.
    EXPECT_EQ(3, script.ticks);
    EXPECT_GE(startSeen, before);
    EXPECT_LE(startSeen, ::timeGetTime());
}

TEST(CustomMessageBox, CheckBoxStateIsReportedAndAbsentCheckBoxGivesItsSpace)
{
    // With a check box that starts checked and is cleared before the press.
    int topWithCheckBox = 0;
    BoxScript script;
    script.step = [&topWithCheckBox](CCustomMessageBox* box, int tick) {
        HWND hwnd = box->GetSafeHwnd();
        if (tick == 1)
        {
            EXPECT_TRUE(Visible(hwnd, 614));
            EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessage(hwnd, 614, BM_GETCHECK, 0, 0));
            // Stored while the box exists, because its controls are gone once the call returns.
            topWithCheckBox = ItemRect(hwnd, 610).top;
            Click(box, 611);
        }
    };
    CustomMessageBoxParamClass param = MakeParam(2, &script);
    param.m_checkBoxKey = "IDS_TEST_APPLY_TO_ALL";
    param.m_checkBoxState = 1;
    CustomMessageBoxResultClass result = ShowCustomMessageBox(param);
    EXPECT_EQ(611, result.m_button);
    EXPECT_EQ(1, result.m_checked);

    BoxScript cleared;
    cleared.step = [](CCustomMessageBox* box, int tick) {
        if (tick == 1)
        {
            ::SendDlgItemMessage(box->GetSafeHwnd(), 614, BM_SETCHECK, BST_UNCHECKED, 0);
            Click(box, 610);
        }
    };
    // Only the script changes. The box starts checked again, so the 0 reported below can only come
    // from clearing the check box.
    param.m_userData = &cleared;
    result = ShowCustomMessageBox(param);
    EXPECT_EQ(610, result.m_button);
    EXPECT_EQ(0, result.m_checked);

    // Without a check box the buttons move up.
    int topWithout = 0;
    BoxScript without;
    without.step = [&topWithout](CCustomMessageBox* box, int tick) {
        if (tick == 1)
        {
            EXPECT_FALSE(Visible(box->GetSafeHwnd(), 614));
            topWithout = ItemRect(box->GetSafeHwnd(), 610).top;
            Click(box, 610);
        }
    };
    result = ShowCustomMessageBox(MakeParam(2, &without));
    EXPECT_EQ(0, result.m_checked);
    // Client y grows downwards, so a smaller top means the buttons stand higher.
    EXPECT_LT(topWithout, topWithCheckBox);
}

// A nonzero return keeps the box open and 0 lets the press end it, so only 611 is refused.
int KeepOpenOn611(CCustomMessageBox*, void*, int buttonId)
{
    return buttonId == 611 ? 1 : 0;
}

TEST(CustomMessageBox, ButtonCallbackCanKeepTheBoxOpen)
{
    BoxScript script;
    bool openAfter611 = false;
    script.step = [&openAfter611](CCustomMessageBox* box, int tick) {
        if (tick == 1)
            Click(box, 611);
        if (tick == 2)
        {
            // A refused press must also leave no result behind. Had 611 closed the box, tick 2
            // would not come and the flag would stay false.
            openAfter611 = box->m_resultButton == -1 && ::IsWindowVisible(box->GetSafeHwnd());
            Click(box, 612);
        }
    };
    CustomMessageBoxParamClass param = MakeParam(3, &script);
    param.m_buttonCallback = KeepOpenOn611;
    EXPECT_EQ(612, ShowCustomMessageBox(param).m_button);
    EXPECT_TRUE(openAfter611);
}

TEST(CustomMessageBox, BoxFollowsTheMessageSizeAndSplitsButtonToolTips)
{
    // Shows a one-button box and hands back its outer height and the caption of 610. The caller's
    // buffer must hold 64 characters, the size passed to GetDlgItemText.
    auto measure = [](const char* message, int* height, char* buttonText) {
        BoxScript script;
        script.step = [height, buttonText](CCustomMessageBox* box, int tick) {
            if (tick != 1)
                return;
            RECT window;
            ::GetWindowRect(box->GetSafeHwnd(), &window);
            *height = window.bottom - window.top;
            ::GetDlgItemText(box->GetSafeHwnd(), 610, buttonText, 64);
            Click(box, 610);
        };
        CustomMessageBoxParamClass param = MakeParam(1, &script);
        param.m_messageKey = message;
        // Only the part before the line break may appear on the button, here "Close".
        param.m_button1Key = "Close\nEnds the question";
        ShowCustomMessageBox(param);
    };
    int shortHeight = 0, longHeight = 0;
    char shortButton[64] = "", longButton[64] = "";
    measure("One line.", &shortHeight, shortButton);
    // The text has no line breaks, so the extra height has to come from wrapping.
    CString many;
    for (int i = 0; i < 12; ++i)
        many += "This line makes the message longer than the box's template area. ";
    measure(many, &longHeight, longButton);
    EXPECT_GT(longHeight, shortHeight + 40);
    EXPECT_STREQ("Close", shortButton);
}

TEST(CustomMessageBox, Picture)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save a picture of the box";
    BoxScript script;
    script.step = [](CCustomMessageBox* box, int tick) {
        // Waiting for the second tick gives the box another round of messages, painting included,
        // before the picture is taken.
        if (tick == 2) {
            SaveWindowPicture(box->GetSafeHwnd(), "CustomMessageBox");
            Click(box, 610);
        }
    };
    // The first button stands rightmost: Cancel there, the action before it.
    CustomMessageBoxParamClass param = MakeParam(2, &script);
    param.m_messageKey = "The disc in drive E: is not empty.\nDo you want to erase it and continue the backup?";
    param.m_button1Key = "Cancel";
    param.m_button2Key = "Erase";
    param.m_checkBoxKey = "Apply to all following discs";
    param.m_enterButtonId = 611;
    param.m_escapeButtonId = 610;
    EXPECT_EQ(610, ShowCustomMessageBox(param).m_button);
}
}
