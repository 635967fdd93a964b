/*
 * Checks shell item lists, nine-part bitmap frames, button images, pages handed over to a host
 * dialog, the splash window and the edit box. The list, frame and button tests work on hand-made
 * bytes and fields and create no window. The others create modeless dialogs and must pump messages
 * themselves, because no modal loop runs. CPageHost serves both the page tests and the edit test:
 * its OnInitDialog does the whole hand-over, so the pages' controls are already children of the
 * host when Create returns.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BitmapPositionClass.h"
#include "ControlHelpers.h"
#include "ExtEdit.h"
#include "ExtMultiBitmapButton.h"
#include "ShellItemIdList.h"
#include "SplashDialog.h"
#include "TabBaseDialog.h"
#include "TestResourceIds.h"
#include "TestSupport.h"

namespace
{
// Each item starts with a 16-bit size that counts itself, so {5, 0, 'a', 'b', 'c'} is one item of
// 5 bytes. A size of 0 ends the list.
TEST(ShellItemIdList, SizesAndJoins)
{
    // Two items of 5 and 4 bytes and the terminator.
    const BYTE list[] = {5, 0, 'a', 'b', 'c', 4, 0, 'd', 'e', 0, 0};
    const BYTE empty[] = {0, 0};
    const LPCITEMIDLIST items = reinterpret_cast<LPCITEMIDLIST>(list);
    EXPECT_EQ(0u, GetIDListSize(NULL));
    // An empty list still takes the 2 bytes of its terminator, while a NULL list takes none.
    EXPECT_EQ(2u, GetIDListSize(reinterpret_cast<LPCITEMIDLIST>(empty)));
    EXPECT_EQ(sizeof(list), GetIDListSize(items));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(GetNextItemId(items)), list + 5);
    // After the last item comes NULL, not a pointer to the terminator.
    EXPECT_EQ(NULL, GetNextItemId(GetNextItemId(items)));

    // With NULL as the first list, the result is a plain copy of the second, terminator included.
    LPITEMIDLIST copy = ConcatItemIdLists(NULL, items);
    ASSERT_NE(static_cast<LPITEMIDLIST>(NULL), copy);
    EXPECT_EQ(0, memcmp(copy, list, sizeof(list)));
    LPITEMIDLIST twice = ConcatItemIdLists(items, items);
    ASSERT_NE(static_cast<LPITEMIDLIST>(NULL), twice);
    // The joined list keeps one terminator: 2 * 11 - 2 = 20 bytes.
    EXPECT_EQ(2 * sizeof(list) - 2, GetIDListSize(twice));
    ::CoTaskMemFree(copy);
    ::CoTaskMemFree(twice);
}

// A frame whose parts are plain bitmaps of the given sizes (0 x 0: missing).
void MakeFrame(CBitmapPositionClass& frame, const SIZE sizes[9])
{
    for (int i = 0; i < 9; ++i)
    {
        // A skipped part keeps a CBitmap without a handle, which is how the frame is given a
        // missing piece.
        if (sizes[i].cx == 0)
            continue;
        frame.m_parts[i].CreateBitmap(sizes[i].cx, sizes[i].cy, 1, 32, NULL);
        frame.m_partIds[i] = 300 + i;
    }
    // Nothing is loaded from resources here, so the flag is set by hand along with the parts.
    frame.m_loaded = TRUE;
}

// Parts are numbered row by row: 0 to 2 along the top, 3 to 5 across the middle, 6 to 8 along the
// bottom. The sizes all differ, so an edge measured from the wrong neighbour gives a wrong number.
TEST(BitmapFrame, CornersEdgesAndCentreFollowTheirRows)
{
    const SIZE all[9] = {{10, 8}, {4, 6}, {12, 9}, {5, 4}, {3, 3}, {7, 4}, {11, 13}, {4, 5}, {9, 12}};
    CBitmapPositionClass frame;
    MakeFrame(frame, all);
    const RECT outer = {0, 0, 200, 100};
    RECT parts[9];
    frame.Layout(outer, parts);
    // Corners keep their own size and edges fill the gap between their two corners. The left edge
    // runs from 8, below the top-left corner, to 100 - 13 = 87, above the bottom-left one. The
    // centre is inset by the thickness of the edges, not the corners: left 5, top 6, right 200 - 7
    // = 193, bottom 100 - 5 = 95.
    const RECT expected[9] = {
        {0, 0, 10, 8},     {10, 0, 188, 6},   {188, 0, 200, 9},
        {0, 8, 5, 87},     {5, 6, 193, 95},   {193, 9, 200, 88},
        {0, 87, 11, 100},  {11, 95, 191, 100}, {191, 88, 200, 100},
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(::EqualRect(&parts[i], &expected[i]))
            << "part " << i << ": " << parts[i].left << "," << parts[i].top << "," << parts[i].right << ","
            << parts[i].bottom;

    // Without the top edge: no top corners, hence no top, left or right edge.
    SIZE noTop[9];
    memcpy(noTop, all, sizeof(noTop));
    noTop[1].cx = noTop[1].cy = 0;
    CBitmapPositionClass partial;
    MakeFrame(partial, noTop);
    partial.Layout(outer, parts);
    for (int i : {0, 1, 2, 3, 5})
        EXPECT_TRUE(::IsRectEmpty(&parts[i])) << "part " << i;
    // The bottom row does not depend on the top one and stays complete.
    EXPECT_FALSE(::IsRectEmpty(&parts[6]));
    EXPECT_FALSE(::IsRectEmpty(&parts[7]));
    EXPECT_FALSE(::IsRectEmpty(&parts[8]));
    EXPECT_EQ(-1, parts[4].top);   // no piece on the top side: inset -1
}

// The expected image is compared by address, so the five bitmaps need no distinct content. No
// window is created: ChooseImage is driven through the fields and the ODS_ state bits alone.
TEST(BitmapButton, ImageFollowsHoverCheckedFocusAndDisabled)
{
    CExtMultiBitmapButton button;
    button.m_bitmap.CreateBitmap(4, 4, 1, 32, NULL);
    button.m_bitmapSel.CreateBitmap(4, 4, 1, 32, NULL);
    button.m_bitmapFocus.CreateBitmap(4, 4, 1, 32, NULL);
    button.m_bitmapDisabled.CreateBitmap(4, 4, 1, 32, NULL);
    button.m_hoverBitmap.CreateBitmap(4, 4, 1, 32, NULL);
    struct Case
    {
        BOOL over, down, checked;
        UINT state;
        CBitmap* expected;
    };
    // The rows fix the precedence between states that hold at once. Disabled wins over hover, a
    // press inside wins over hover, hover wins over checked, and checked wins over focus.
    // ODS_SELECTED without the pointer over the button gives the normal image.
    const Case cases[] = {
        {FALSE, FALSE, FALSE, 0, &button.m_bitmap},
        {TRUE, FALSE, FALSE, 0, &button.m_hoverBitmap},
        {TRUE, TRUE, FALSE, ODS_SELECTED, &button.m_bitmapSel},     // pressed inside
        {FALSE, TRUE, FALSE, ODS_SELECTED, &button.m_bitmap},       // pressed, pointer outside
        {TRUE, FALSE, FALSE, ODS_DISABLED, &button.m_bitmapDisabled},
        {FALSE, FALSE, TRUE, ODS_FOCUS, &button.m_bitmapSel},       // a checked tab stays selected
        {TRUE, FALSE, TRUE, 0, &button.m_hoverBitmap},              // except while hovered
        {FALSE, FALSE, FALSE, ODS_FOCUS, &button.m_bitmapFocus},
    };
    for (const Case& c : cases)
    {
        button.m_mouseOver = c.over;
        button.m_buttonDown = c.down;
        button.m_checked = c.checked;
        EXPECT_EQ(c.expected, button.ChooseImage(c.state))
            << c.over << c.down << c.checked << " state " << c.state;
    }
}

// A page with no behaviour of its own, so the tests see just what CTabBaseDialog does.
class CTestPage : public CTabBaseDialog
{
public:
    CTestPage(UINT id, CWnd* parent) : CTabBaseDialog(id, parent) {}
};

// Host dialog that takes over the controls of two pages. Both pages lie on the same placeholder,
// so after the hand-over a page is switched by showing one set of controls and hiding the other.
class CPageHost : public CAutosizingDialog
{
public:
    CPageHost() : CAutosizingDialog(IDD_PAGE_HOST, NULL, -1, FALSE, NULL), m_one(IDD_PAGE_ONE, this),
                  m_two(IDD_PAGE_TWO, this) {}

    BOOL OnInitDialog() override
    {
        CAutosizingDialog::OnInitDialog();
        // The placeholder is measured in the host's client coordinates, the ones MoveWindow
        // expects for a child of the host.
        const RECT place = GetWindowRectIn(GetDlgItem(IDC_PAGE_PLACEHOLDER), this);
        for (CTabBaseDialog* page : {&m_one, &m_two})
        {
            page->Create(page == &m_one ? IDD_PAGE_ONE : IDD_PAGE_TWO, this);
            page->MoveWindow(&place);
            // The text before the line break becomes the caption and the rest the tooltip. It is
            // set before the hand-over, so that each page has one tooltip to pass on to the host.
            page->SetItemTextWithToolTip(page, page == &m_one ? IDC_PAGE_ONE_CHECK : IDC_PAGE_TWO_RADIO1,
                                         "Caption\nTip text");
            // The page is in the host's resize list only while its controls are handed over. Both
            // pages are taken out again after the loop, and from then on the moved controls follow
            // the host themselves.
            m_autosizeItems.AddItemWindow(this, page, 15);
            page->MoveControlsToParent(m_autosizeItems, &m_toolTip);
            page->ResetControlShowStates();
            // Both pages start hidden; a test shows the one it needs.
            page->ShowControls(FALSE);
        }
        m_autosizeItems.RemoveItemWindow(this, &m_one);
        m_autosizeItems.RemoveItemWindow(this, &m_two);
        m_initializing = FALSE;
        return TRUE;
    }

    CTestPage m_one;
    CTestPage m_two;
};

// Follows one host through its life: hand-over, switching pages, resizing, radio helpers and table
// placement. The steps build on each other, so their order matters.
TEST(PageDialogs, HandedOverPagesSwitchByShowingTheirControls)
{
    CPageHost host;
    ASSERT_TRUE(host.Create(IDD_PAGE_HOST, NULL));
    host.ShowWindow(SW_SHOW);
    PumpFor(20);
    HWND hwnd = host.GetSafeHwnd();
    // The controls now live in the host; the pages are hidden, disabled and empty.
    EXPECT_EQ(hwnd, ::GetParent(::GetDlgItem(hwnd, IDC_PAGE_ONE_EDIT)));
    EXPECT_EQ(hwnd, ::GetParent(::GetDlgItem(hwnd, IDC_PAGE_TWO_LIST)));
    // Page one hands over its edit box and its check box.
    EXPECT_EQ(2, host.m_one.m_movedControlIds.GetSize());
    EXPECT_FALSE(::IsWindowVisible(host.m_one.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowEnabled(host.m_one.GetSafeHwnd()));
    char caption[32] = "";
    ::GetDlgItemText(hwnd, IDC_PAGE_ONE_CHECK, caption, sizeof(caption));
    EXPECT_STREQ("Caption", caption);
    // The pages' tooltips now belong to the host's tooltip control, one tool per control: a
    // second copy taken through the 80-character text query would show instead of the full text.
    EXPECT_EQ(2, host.m_toolTip.SendMessage(TTM_GETTOOLCOUNT));

    host.m_one.ShowControls(TRUE);
    host.m_two.ShowControls(FALSE);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_PAGE_ONE_EDIT)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_PAGE_TWO_LIST)));
    // Switching back the other way shows that hiding a page's controls does not lose them.
    host.m_one.ShowControls(FALSE);
    host.m_two.ShowControls(TRUE);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_PAGE_ONE_CHECK)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hwnd, IDC_PAGE_TWO_RADIO3)));

    // Moved controls keep following the host's size through their re-recorded anchors.
    const RECT before = ItemRect(hwnd, IDC_PAGE_TWO_LIST);
    RECT window;
    ::GetWindowRect(hwnd, &window);
    ::MoveWindow(hwnd, window.left, window.top, window.right - window.left + 30, window.bottom - window.top, TRUE);
    PumpFor(20);
    const RECT after = ItemRect(hwnd, IDC_PAGE_TWO_LIST);
    EXPECT_EQ(before.left, after.left);

    // Radio helpers on the moved controls.
    SetCheckedButton5(&host, IDC_PAGE_TWO_RADIO2, IDC_PAGE_TWO_RADIO1, IDC_PAGE_TWO_RADIO2, IDC_PAGE_TWO_RADIO3,
                      IDC_PAGE_ONE_CHECK, IDC_PAGE_TWO_LIST);
    // The id to check comes first and the candidates follow; the candidates that do not match are
    // cleared.
    EXPECT_EQ(IDC_PAGE_TWO_RADIO2, GetCheckedButton3(&host, IDC_PAGE_TWO_RADIO1, IDC_PAGE_TWO_RADIO2,
                                                     IDC_PAGE_TWO_RADIO3));
    ::CheckDlgButton(hwnd, IDC_PAGE_TWO_RADIO3, BST_CHECKED);
    // CheckDlgButton does not clear the other buttons, so 2 and 3 are now both checked, and the
    // first one in argument order is returned.
    EXPECT_EQ(IDC_PAGE_TWO_RADIO2, GetCheckedButton3(&host, IDC_PAGE_TWO_RADIO1, IDC_PAGE_TWO_RADIO2,
                                                     IDC_PAGE_TWO_RADIO3));
    // An id of 0 matches no candidate, so both are cleared. Button 1 was cleared before, which
    // leaves none checked and gives -1.
    SetCheckedButton2(&host, 0, IDC_PAGE_TWO_RADIO2, IDC_PAGE_TWO_RADIO3);
    EXPECT_EQ(-1, GetCheckedButton3(&host, IDC_PAGE_TWO_RADIO1, IDC_PAGE_TWO_RADIO2, IDC_PAGE_TWO_RADIO3));

    // Placement from a table: stretched between margins, and kept width at the top-right.
    const ControlPlacementEntry table[] = {
        {IDC_PAGE_TWO_LIST, 4, 5, 6, 10, 20},
        {IDOK, 1, 80, 3, -1, -1},
    };
    const RECT okBefore = ItemRect(hwnd, IDOK);
    PlaceControlsFromTable(&host, table, 2);
    RECT client;
    ::GetClientRect(hwnd, &client);
    const RECT list = ItemRect(hwnd, IDC_PAGE_TWO_LIST);
    EXPECT_EQ(5, list.left);
    EXPECT_EQ(client.right - 10, list.right);
    const RECT ok = ItemRect(hwnd, IDOK);
    // For the button, 80 is the distance of its left edge from the client's right edge, and a
    // width of -1 keeps the current one.
    EXPECT_EQ(client.right - 80, ok.left);
    EXPECT_EQ(okBefore.right - okBefore.left, ok.right - ok.left);
    host.DestroyWindow();
}

TEST(PageDialogs, EnterAndEscapeDoNotEndAPage)
{
    CPageHost host;
    ASSERT_TRUE(host.Create(IDD_PAGE_HOST, NULL));
    // A page in place (not handed over): commands 1 and 2 are swallowed and the page stays.
    CTestPage inPlace(IDD_PAGE_TWO, &host);
    ASSERT_TRUE(inPlace.Create(IDD_PAGE_TWO, &host));
    inPlace.ShowWindow(SW_SHOW);
    ::SendMessage(inPlace.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    ::SendMessage(inPlace.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    PumpFor(20);
    EXPECT_TRUE(::IsWindow(inPlace.GetSafeHwnd()));
    // EndDialog hides a modeless dialog without destroying it, so IsWindow alone would not notice
    // an ended page. The style bit is read because IsWindowVisible also depends on the parents,
    // and this test does not show the host.
    EXPECT_TRUE((::GetWindowLong(inPlace.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0);
    inPlace.DestroyWindow();
    host.DestroyWindow();
}
}

namespace
{
TEST(SplashDialog, ShowsTheBuiltInPictureAndClosesOnAClick)
{
    CSplashDialog splash(NULL);
    ASSERT_TRUE(splash.Create(152, NULL));
    HWND hwnd = splash.GetSafeHwnd();
    // No picture file in the language folders: the window takes the picture control's size.
    const RECT picture = ItemRect(hwnd, CSplashDialog::kPictureControl);
    RECT window;
    ::GetWindowRect(hwnd, &window);
    EXPECT_EQ(picture.right - picture.left, window.right - window.left);
    EXPECT_EQ(picture.bottom - picture.top, window.bottom - window.top);
    EXPECT_FALSE(splash.m_initializing);
    ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The click is posted, so it is handled inside PumpUntil. The wait ends as soon as the window
    // is gone, or fails after 2 seconds.
    EXPECT_TRUE(PumpUntil([hwnd] { return !::IsWindow(hwnd); }, 2000));
}

TEST(ExtEdit, TabMovesOnAndCtrlASelectsAll)
{
    CPageHost host;
    ASSERT_TRUE(host.Create(IDD_PAGE_HOST, NULL));
    host.ShowWindow(SW_SHOW);
    // The host leaves page one's controls hidden, so they are shown before the edit box takes the
    // focus.
    host.m_one.ShowControls(TRUE);
    CExtEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_PAGE_ONE_EDIT, &host));
    edit.SetWindowText("some text");
    edit.SetFocus();
    PumpFor(20);

    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit marks a key as held down in the thread's key table, which GetKeyState reads.
    // This stands in for a real Ctrl press.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG message = {edit.GetSafeHwnd(), WM_KEYDOWN, 'A', 0};
    // Called directly with a hand-made message; TRUE means the key was used up and must not be
    // dispatched.
    EXPECT_TRUE(edit.PreTranslateMessage(&message));
    DWORD start = 0, end = 0;
    edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    // "some text" has 9 characters, so the selection runs from 0 to 9.
    EXPECT_EQ(9u, end);
    // Ctrl is released first, or the next key would arrive as Ctrl+Tab.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);

    message.wParam = VK_TAB;
    EXPECT_TRUE(edit.PreTranslateMessage(&message));
    EXPECT_NE(edit.GetSafeHwnd(), ::GetFocus());
    // Detaches the local edit object while the control still exists, before the host destroys it.
    edit.UnsubclassWindow();
    host.DestroyWindow();
}
}
