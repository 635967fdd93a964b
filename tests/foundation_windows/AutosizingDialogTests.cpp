/*
 * Tests dialogs whose controls follow the window size, first as pure rectangle arithmetic and then
 * on real windows. The arithmetic tests feed a record of the old parent and control rectangles
 * plus anchor flags to the rule and compare the outcome. The window tests create a dialog from a
 * test resource, show it, resize it and measure its controls. The last ones open and destroy
 * dialogs under one key, because the position is stored on destruction and read back at the next
 * first showing, so the order of these steps matters.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include "AutosizingDialog.h"
#include "ToolTipPairClass.h"
#include "TestResourceIds.h"
#include "TestSupport.h"

namespace
{
// The anchor rule for one record, without windows.
RECT Arrange(UINT flags, RECT parentThen, RECT controlThen, RECT parentNow)
{
    // Zero-filling the record leaves the fields not set here at 0.
    CAutosizingDlgItem::Record record = {};
    record.flags = flags;
    record.parentRect = parentThen;
    record.controlRect = controlThen;
    return CAutosizingDlgItem::ComputeRect(record, parentNow);
}

struct AnchorCase
{
    // As the cases show, 1 holds the top edge and 2 the left edge in place, while 4 moves the
    // bottom and 8 the right with the parent. Without 1 or 2 that edge moves; without 4 or 8 it
    // stays. 16 centres vertically and 32 horizontally.
    UINT flags;
    RECT expected;
};

TEST(AnchorArithmetic, EdgesFollowTheirRules)
{
    const RECT parentThen = {-4, -30, 296, 170};   // 300 x 200
    const RECT parentNow = {-4, -30, 336, 200};    // 40 wider, 30 higher
    const RECT control = {10, 20, 60, 44};
    // The parent's right edge moves by 40 and its bottom by 30. For flags 9 the top stays at 20
    // and the right goes from 60 to 100; with 2 unset the left goes from 10 to 50, so the width
    // remains 50.
    const AnchorCase cases[] = {
        {3, {10, 20, 60, 44}},     // top-left corner
        {11, {10, 20, 100, 44}},   // stretches horizontally at the top
        {9, {50, 20, 100, 44}},    // top-right corner
        {15, {10, 20, 100, 74}},   // stretches both ways
        {14, {10, 50, 100, 74}},   // bottom edge, stretched
        {12, {50, 50, 100, 74}},   // bottom-right corner
        {6, {10, 50, 60, 74}},     // bottom edge, fixed width at the left
        {0, {50, 50, 60, 44}},     // neither rule: top moves, bottom stays (group box titles)
    };
    for (const AnchorCase& c : cases)
    {
        const RECT got = Arrange(c.flags, parentThen, control, parentNow);
        EXPECT_TRUE(::EqualRect(&got, &c.expected))
            << "flags " << c.flags << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(AnchorArithmetic, CentringTruncatesEveryHalving)
{
    // Height sum of the parent is odd and the control's height is odd: every halving truncates toward
    // zero, including the negative sums of a parent whose window rectangle starts left of/above 0.
    const RECT parentThen = {-3, -25, 201, 150};
    const RECT parentNow = {-3, -25, 244, 188};
    const RECT control = {50, 40, 81, 53};   // 31 x 13
    const RECT got = Arrange(16 | 32, parentThen, control, parentNow);
    // The control keeps its distance from the parent's centre. The top is 81 - 6 - 62 + 46 = 59
    // and the left 120 - 15 - 99 + 65 = 71. Halving a combined sum instead could differ by a
    // pixel, so each term is halved on its own.
    const int top = (-25 + 188) / 2 - 13 / 2 - (-25 + 150) / 2 + (40 + 53) / 2;
    const int left = (-3 + 244) / 2 - 31 / 2 - (-3 + 201) / 2 + (50 + 81) / 2;
    EXPECT_EQ(top, got.top);
    EXPECT_EQ(top + 13, got.bottom);
    EXPECT_EQ(left, got.left);
    EXPECT_EQ(left + 31, got.right);
    // Centred horizontally with the bottom following (36): the width stays, the height follows.
    const RECT bottomCentre = Arrange(36, parentThen, control, parentNow);
    EXPECT_EQ(left, bottomCentre.left);
    // The parent's bottom moved by 188 - 150 = 38. Flag 1 is not set in 36, so the top moves by
    // the same amount and the height stays 13.
    EXPECT_EQ(40 + 38, bottomCentre.top);
    EXPECT_EQ(53 + 38, bottomCentre.bottom);
}

TEST(AnchorArithmetic, GroupBoxPiecesTakeTheRuleOfTheirEdge)
{
    // Flags 15: every piece stretches along its edge and follows its side.
    EXPECT_EQ(1u + 2u, CAutosizingDlgItem::GroupBoxPieceFlags(0, 15));
    EXPECT_EQ(1u + 2u + 8u, CAutosizingDlgItem::GroupBoxPieceFlags(1, 15));
    EXPECT_EQ(4u + 2u + 8u, CAutosizingDlgItem::GroupBoxPieceFlags(5, 15));
    // Piece 8 holds left and top and follows the bottom, so it grows downwards at the left side;
    // piece 11 does the same at the right side.
    EXPECT_EQ(2u + 1u + 4u, CAutosizingDlgItem::GroupBoxPieceFlags(8, 15));
    EXPECT_EQ(8u + 1u + 4u, CAutosizingDlgItem::GroupBoxPieceFlags(11, 15));
    // Flags 12 (bottom-right corner): the top edge follows the bottom, the left edge follows the right.
    EXPECT_EQ(4u + 8u, CAutosizingDlgItem::GroupBoxPieceFlags(2, 12));
    // With neither 1 nor 2 set the piece moves with the corner and keeps its size.
    EXPECT_EQ(8u + 4u, CAutosizingDlgItem::GroupBoxPieceFlags(8, 12));
}

struct SplitCase
{
    const char* text;
    const char* visible;
    const char* toolTip;
};

TEST(ToolTipText, SplitsAtTheFirstBareLineFeed)
{
    // Only a line feed without a carriage return on either side separates the caption from the
    // tooltip. In "One\r\nTwo\nTip" the first line feed belongs to a line break and the second one
    // splits the text.
    const SplitCase cases[] = {
        {"Browse\nChoose a folder", "Browse", "Choose a folder"},
        {"Line one\r\nLine two", "Line one\r\nLine two", ""},
        {"Line one\n\rLine two", "Line one\n\rLine two", ""},
        {"One\r\nTwo\nTip", "One\r\nTwo", "Tip"},
        {"\nOnly a tip", "", "Only a tip"},
        {"Caption\n", "Caption", ""},
        {"Plain", "Plain", ""},
        {"", "", ""},
    };
    for (const SplitCase& c : cases)
    {
        // The filler proves that both outputs are written, even when the expected part is empty.
        CString visible = "stale", toolTip = "stale";
        CAutosizingDialog::SplitTextAndToolTip(c.text, &visible, &toolTip);
        EXPECT_STREQ(c.visible, visible) << c.text;
        EXPECT_STREQ(c.toolTip, toolTip) << c.text;
    }
}

// A dialog with one control for each of five anchor rules. Texts are set and controls registered
// during initialisation, before the window is first shown.
class CAnchorTestDialog : public CAutosizingDialog
{
public:
    explicit CAnchorTestDialog(LPCTSTR key) : CAutosizingDialog(IDD_ANCHOR_TEST, NULL, -1, TRUE, key) {}

    BOOL OnInitDialog() override
    {
        // The base class runs first, so that the dialog's controls exist when the texts are
        // assigned.
        CAutosizingDialog::OnInitDialog();
        InitializeTexts();
        InitializeControls();
        return TRUE;
    }

    void InitializeTexts() override
    {
        SetItemTextWithToolTip(this, IDC_ANCHOR_CORNER, "Corner\nThe corner button");
        m_autosizeItems.AddItem(this, IDC_ANCHOR_TOPLEFT, 3);
        m_autosizeItems.AddItem(this, IDC_ANCHOR_STRETCH, 15);
        m_autosizeItems.AddItem(this, IDC_ANCHOR_CORNER, 12);
        m_autosizeItems.AddItem(this, IDC_ANCHOR_BOTTOM, 6);
        m_autosizeItems.AddItem(this, IDC_ANCHOR_CENTRE, 36);
        // Cleared only after all controls are registered; the tests read this flag once the dialog
        // is up.
        m_initializing = FALSE;
    }
};

// The order matters: the resize test keeps its rectangles under the same indexes, so before[2] is
// the corner button and before[4] the centred control.
const int kAnchoredIds[] = {IDC_ANCHOR_TOPLEFT, IDC_ANCHOR_STRETCH, IDC_ANCHOR_CORNER, IDC_ANCHOR_BOTTOM,
                            IDC_ANCHOR_CENTRE};

void ResizeBy(HWND window, int dx, int dy)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left + dx, rect.bottom - rect.top + dy, TRUE);
    PumpFor(20);
}

TEST(AutosizingDialog, ControlsFollowTheSizeAndReturnExactly)
{
    ClearProfileSection();
    CAnchorTestDialog dialog(NULL);
    // Create makes the dialog modeless, so the test keeps control while the window is open and has
    // to destroy it itself.
    ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
    dialog.ShowWindow(SW_SHOW);
    PumpFor(20);
    HWND hwnd = dialog.GetSafeHwnd();
    EXPECT_FALSE(dialog.m_initializing);
    // The caption part went to the button, the rest became its tooltip.
    char caption[32] = "";
    ::GetDlgItemText(hwnd, IDC_ANCHOR_CORNER, caption, sizeof(caption));
    EXPECT_STREQ("Corner", caption);
    EXPECT_EQ(1, dialog.m_toolTip.SendMessage(TTM_GETTOOLCOUNT));
    ASSERT_EQ(1, dialog.m_toolTipTexts.GetSize());
    EXPECT_EQ(-1, dialog.m_toolTipTexts.GetPair(0)->m_parentId);
    EXPECT_STREQ("The corner button", dialog.m_toolTipTexts.GetPair(0)->m_text);

    RECT before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = ItemRect(hwnd, kAnchoredIds[i]);
    RECT window;
    ::GetWindowRect(hwnd, &window);

    ResizeBy(hwnd, 40, 30);
    const RECT corner = ItemRect(hwnd, IDC_ANCHOR_CORNER);
    // Flags 12 move the button by the full change in both directions without altering its size.
    EXPECT_EQ(before[2].left + 40, corner.left);
    EXPECT_EQ(before[2].top + 30, corner.top);
    EXPECT_EQ(before[2].right - before[2].left, corner.right - corner.left);
    const RECT stretch = ItemRect(hwnd, IDC_ANCHOR_STRETCH);
    EXPECT_EQ(before[1].left, stretch.left);
    EXPECT_EQ(before[1].top, stretch.top);
    EXPECT_EQ(before[1].right + 40, stretch.right);
    EXPECT_EQ(before[1].bottom + 30, stretch.bottom);
    const RECT topLeft = ItemRect(hwnd, IDC_ANCHOR_TOPLEFT);
    EXPECT_TRUE(::EqualRect(&topLeft, &before[0]));
    const RECT bottom = ItemRect(hwnd, IDC_ANCHOR_BOTTOM);
    EXPECT_EQ(before[3].left, bottom.left);
    EXPECT_EQ(before[3].top + 30, bottom.top);
    const RECT centre = ItemRect(hwnd, IDC_ANCHOR_CENTRE);
    EXPECT_EQ(before[4].right - before[4].left, centre.right - centre.left);
    // Half of the 40 added pixels is 20. The halves are truncated separately, so the result may be
    // off by one.
    EXPECT_NEAR(before[4].left + 20, centre.left, 1);

    // Shrinking back in two steps lands on the recorded rectangles exactly.
    ResizeBy(hwnd, -17, -11);
    // The two steps add up to -40 and -30, which undoes the enlargement. Working from the previous
    // position instead of the recorded one could let rounding errors build up, and the comparison
    // below would show it.
    ResizeBy(hwnd, -23, -19);
    for (int i = 0; i < 5; ++i)
    {
        const RECT now = ItemRect(hwnd, kAnchoredIds[i]);
        EXPECT_TRUE(::EqualRect(&now, &before[i])) << "control " << kAnchoredIds[i];
    }

    // The tracking size never goes below the size at the first showing.
    MINMAXINFO info = {};
    ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(window.right - window.left, info.ptMinTrackSize.x);
    EXPECT_EQ(window.bottom - window.top, info.ptMinTrackSize.y);
    dialog.DestroyWindow();
}

TEST(AutosizingDialog, LayoutHelpersFitAndRecordExtraWidth)
{
    CAnchorTestDialog dialog(NULL);
    ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
    HWND hwnd = dialog.GetSafeHwnd();

    // Text width + 20 with -1 (the wide button shrinks); with -2 it never shrinks.
    const RECT wide = ItemRect(hwnd, IDC_ANCHOR_WIDE);
    // This mode is tried first, while the button is still wider than its text; after the shrinking
    // call below, the test would prove nothing.
    dialog.FitItemToText(IDC_ANCHOR_WIDE, 0, -2);
    const RECT kept = ItemRect(hwnd, IDC_ANCHOR_WIDE);
    EXPECT_TRUE(::EqualRect(&wide, &kept));
    dialog.FitItemToText(IDC_ANCHOR_WIDE, 0, -1);
    const RECT fitted = ItemRect(hwnd, IDC_ANCHOR_WIDE);
    EXPECT_EQ(wide.left, fitted.left);
    EXPECT_LT(fitted.right - fitted.left, wide.right - wide.left);
    // The new width is the text width plus 20, so a caption with any width at all gives more than
    // 20.
    EXPECT_GT(fitted.right - fitted.left, 20);

    // Placing beside: mode 0 moves the right control the gap after the left one.
    dialog.PlaceItemBeside(IDC_ANCHOR_BOTTOM, IDC_ANCHOR_CENTRE, 0, 9);
    EXPECT_EQ(9, dialog.GetItemGap(IDC_ANCHOR_BOTTOM, IDC_ANCHOR_CENTRE));

    // Two rows that overrun the margin: the larger shortfall is kept as the extra width.
    CUIntArray row1, row2;
    row1.Add(IDC_ANCHOR_BOTTOM);
    row1.Add(IDC_ANCHOR_CENTRE);
    row1.Add(IDC_ANCHOR_CORNER);
    dialog.ArrangeItemsInRow(row1, 0, 200, 0x2FFFFFF);
    const int first = dialog.m_extraWidth;
    EXPECT_TRUE(dialog.m_extraWidthSet);
    // The extra width is what the row's last control lacks to a margin of 7: a gap of -50 would
    // give 57.
    EXPECT_EQ(7 - dialog.GetControlGap(dialog.GetDlgItem(IDC_ANCHOR_CORNER), NULL), first);
    row2.Add(IDC_ANCHOR_TOPLEFT);
    row2.Add(IDC_ANCHOR_WIDE);
    dialog.ArrangeItemsInRow(row2, 0, 150, 0x2FFFFFF);
    const int second = 7 - dialog.GetControlGap(dialog.GetDlgItem(IDC_ANCHOR_WIDE), NULL);
    EXPECT_GT(second, 0);
    // The second shortfall has to be positive yet smaller than the first. Otherwise the next check
    // could not tell keeping the larger value from simply keeping or overwriting the last one.
    EXPECT_LT(second, first);
    EXPECT_EQ(first, dialog.m_extraWidth);

    // The first showing widens the window by it, around the same middle.
    RECT before;
    ::GetWindowRect(hwnd, &before);
    dialog.ShowWindow(SW_SHOW);
    PumpFor(20);
    RECT after;
    ::GetWindowRect(hwnd, &after);
    EXPECT_EQ(before.right - before.left + first, after.right - after.left);
    // The width grows by the whole amount and the left edge moves out by half, rounded down: 57
    // extra pixels would go 28 to the left and 29 to the right.
    EXPECT_EQ(before.left - first / 2, after.left);
    dialog.DestroyWindow();
}

TEST(AutosizingDialog, WindowPositionRoundTripsThroughTheProfile)
{
    // Values left from an earlier run would be restored at the first showing and spoil the check
    // for an empty profile.
    ClearProfileSection();
    const char* key = "AnchorTest";
    RECT placed;
    {
        // Each block is one session of the dialog. They build on one another, since each starts
        // from what the one before it stored.
        CAnchorTestDialog dialog(key);
        ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
        dialog.ShowWindow(SW_SHOW);
        PumpFor(20);
        // Nothing stored: the stored values were reset.
        EXPECT_EQ(-1, ReadProfileInt("AnchorTestWindowPosLeft", 5));
        // The default of 5 differs from the expected values, so a value that was never written
        // fails the test. The reads after the block use -5 for the same reason.
        EXPECT_EQ(0, ReadProfileInt("AnchorTestWindowPosMode", 5));
        ::MoveWindow(dialog.GetSafeHwnd(), 50, 60, 420, 300, TRUE);
        ::GetWindowRect(dialog.GetSafeHwnd(), &placed);
        // Destroying the window stores its rectangle, so the profile can only be checked
        // afterwards.
        dialog.DestroyWindow();
    }
    EXPECT_EQ(placed.left, ReadProfileInt("AnchorTestWindowPosLeft", -5));
    EXPECT_EQ(placed.top, ReadProfileInt("AnchorTestWindowPosTop", -5));
    EXPECT_EQ(placed.right, ReadProfileInt("AnchorTestWindowPosRight", -5));
    EXPECT_EQ(placed.bottom, ReadProfileInt("AnchorTestWindowPosBottom", -5));
    EXPECT_EQ(1, ReadProfileInt("AnchorTestWindowPosMode", -5));

    {
        CAnchorTestDialog dialog(key);
        ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
        dialog.ShowWindow(SW_SHOW);
        PumpFor(20);
        RECT restored;
        ::GetWindowRect(dialog.GetSafeHwnd(), &restored);
        // The same key brings back the exact rectangle at the first showing, not the size from the
        // resource.
        EXPECT_TRUE(::EqualRect(&placed, &restored));
        // Closed while minimised: the normal rectangle is stored with mode 1.
        dialog.ShowWindow(SW_MINIMIZE);
        PumpFor(20);
        dialog.DestroyWindow();
    }
    EXPECT_EQ(1, ReadProfileInt("AnchorTestWindowPosMode", -5));
    EXPECT_EQ(placed.left, ReadProfileInt("AnchorTestWindowPosLeft", -5));

    {
        CAnchorTestDialog dialog(key);
        ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
        dialog.ShowWindow(SW_SHOW);
        PumpFor(20);
        dialog.ShowWindow(SW_MAXIMIZE);
        PumpFor(20);
        // Destroyed while maximised, the dialog stores mode 2, and the next session has to open
        // maximised again.
        dialog.DestroyWindow();
    }
    EXPECT_EQ(2, ReadProfileInt("AnchorTestWindowPosMode", -5));
    {
        CAnchorTestDialog dialog(key);
        ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
        dialog.ShowWindow(SW_SHOW);
        PumpFor(20);
        EXPECT_TRUE(::IsZoomed(dialog.GetSafeHwnd()));
        dialog.DestroyWindow();
    }
}

TEST(AutosizingDialog, UnusableStoredPositionsAreReset)
{
    struct Stored
    {
        // One stored position as it would stand in the profile, with a mode from the values seen
        // above or an unknown one.
        int left, top, right, bottom, mode;
    };
    const Stored cases[] = {
        {-5000, 10, 300, 200, 1},   // a corner outside the work area
        {10, 10, 300, 200, 3},      // unknown mode
    };
    for (const Stored& stored : cases)
    {
        ClearProfileSection();
        CWinApp* app = AfxGetApp();
        // The value names are the dialog's key followed by WindowPosLeft and so on; they must
        // match what the dialog builds from "AnchorTest", or the stored case would not be read at
        // all.
        app->WriteProfileInt("Settings", "AnchorTestWindowPosLeft", stored.left);
        app->WriteProfileInt("Settings", "AnchorTestWindowPosTop", stored.top);
        app->WriteProfileInt("Settings", "AnchorTestWindowPosRight", stored.right);
        app->WriteProfileInt("Settings", "AnchorTestWindowPosBottom", stored.bottom);
        app->WriteProfileInt("Settings", "AnchorTestWindowPosMode", stored.mode);
        CAnchorTestDialog dialog("AnchorTest");
        ASSERT_TRUE(dialog.Create(IDD_ANCHOR_TEST, NULL));
        // Taken before the first showing, when no stored position has been applied yet. An
        // unusable one must leave this rectangle unchanged.
        RECT template_;
        ::GetWindowRect(dialog.GetSafeHwnd(), &template_);
        dialog.ShowWindow(SW_SHOW);
        PumpFor(20);
        RECT now;
        ::GetWindowRect(dialog.GetSafeHwnd(), &now);
        EXPECT_TRUE(::EqualRect(&template_, &now)) << "mode " << stored.mode;
        // Both cases reset the stored values to -1 and mode 0, the same state as when nothing had
        // been stored.
        EXPECT_EQ(-1, ReadProfileInt("AnchorTestWindowPosLeft", 5));
        EXPECT_EQ(-1, ReadProfileInt("AnchorTestWindowPosBottom", 5));
        EXPECT_EQ(0, ReadProfileInt("AnchorTestWindowPosMode", 5));
        // Destroying without a key change stores the current place again; clear the key for the next case.
        dialog.m_positionKey.Empty();
        dialog.DestroyWindow();
    }
    // Leaves no stored position behind for tests that run later.
    ClearProfileSection();
}
}
