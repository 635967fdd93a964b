// The launcher window: layout from the skin metrics, hit tests, colours, views, hover,
// the painted caption buttons and the saved window state.
#include <gtest/gtest.h>

#include "LauncherDialog.h"
#include "LauncherMessages.h"
#include "LauncherTestSupport.h"
#include "SkinBitmapElements.h"
#include "SkinCaptionClass.h"
#include "resource.h"

namespace
{
// The result is in client coordinates of parent, the same system the painted caption elements use,
// so child windows and painted parts can be compared with one set of numbers.
CRect ClientRectOf(CWnd& parent, CWnd* pChild)
{
    CRect rect;
    pChild->GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

CRect WindowRectOf(CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}
}

TEST_F(LauncherWindowTest, LaysOutTheSkinFromItsMetrics)
{
    // Metrics of the resource library: L 16, T 12, B 16, H 200, G 10, centred; caption at
    // CL 6, CT 6 and 22 high; widths 560 and 214; panel 300 wide; strips 150 x 40.
    const int fx = m_frameX, fy = m_frameY;
    // The expected positions are counted from the window's outer corner. Subtracting fx and fy,
    // the dialog frame's thickness, turns them into client coordinates.
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] {
            // The height is CT 6 + caption 22 + T 12 + H 200 + B 16 = 256.
            EXPECT_EQ(CSize(560, 256), WindowRectOf(dialog).Size());
            EXPECT_TRUE(dialog.IsExtended());
            // Two buttons 50 apart, centred in H: item 1 first, as its position says.
            const struct { int slot; int id; CRect rect; } buttons[] = {
                { 0, 5501, CRect(16 - fx, 95 - fy, 166 - fx, 135 - fy) },
                { 1, 5500, CRect(16 - fx, 145 - fy, 166 - fx, 185 - fy) },
            };
            // The area H runs from 40 to 240, so its middle is 140. Two buttons 50 apart have
            // their centres at 115 and 165, and with 40 high strips their tops are at 95 and 145.
            for (const auto& b : buttons) {
                CSkinButton* pButton = dialog.GetItemButton(b.slot);
                // A failed ASSERT leaves only this step's function. The step still counts as
                // finished, so the following steps go on and close the window.
                ASSERT_TRUE(pButton != NULL);
                EXPECT_EQ(b.id, pButton->GetDlgCtrlID());
                EXPECT_EQ(b.rect, ClientRectOf(dialog, pButton)) << "slot " << b.slot;
                EXPECT_TRUE(pButton->IsWindowVisible());
                // The hit test at the middle shows that no other child window lies over the button
                // and would take its clicks.
                const CPoint inside = b.rect.CenterPoint();
                CWnd* pHit = dialog.ChildWindowFromPoint(inside);
                ASSERT_TRUE(pHit != NULL);
                EXPECT_EQ(b.id, pHit->GetDlgCtrlID()) << "slot " << b.slot;
            }
            // The connectors bend into a bundle 5 pixels apart (distance 78 >= 25).
            const POINT expected[2][4] = {
                { { 166 - fx, 115 - fy }, { 205 - fx, 115 - fy }, { 205 - fx, 137 - fy }, { 244 - fx, 137 - fy } },
                { { 166 - fx, 165 - fy }, { 205 - fx, 165 - fy }, { 205 - fx, 142 - fy }, { 244 - fx, 142 - fy } },
            };
            // Each line leaves its button's right edge at 166 and ends at the panel's left edge,
            // 560 - 16 - 300 = 244. It bends halfway, at 166 + 78 / 2 = 205, and the two ends lie
            // at 137 and 142, around the middle of the area.
            for (int p = 0; p < 2; ++p) {
                const ConnectorLineClass* pLine = dialog.GetConnector(p);
                ASSERT_EQ(4, pLine->m_count);
                for (int n = 0; n < 4; ++n) {
                    EXPECT_EQ(expected[p][n].x, pLine->m_points[n].x) << "slot " << p << " point " << n;
                    EXPECT_EQ(expected[p][n].y, pLine->m_points[n].y) << "slot " << p << " point " << n;
                }
            }
            // Caption row: close, minimise and the view toggle from the right, icon at the left.
            EXPECT_EQ(CRect(536 - fx, 10 - fy, 552 - fx, 24 - fy), dialog.GetCloseButton()->GetRect());
            EXPECT_EQ(CRect(518 - fx, 10 - fy, 534 - fx, 24 - fy), dialog.GetMinimizeButton()->GetRect());
            EXPECT_EQ(CRect(500 - fx, 10 - fy, 516 - fx, 24 - fy), ClientRectOf(dialog, &dialog.GetViewToggle()));
            EXPECT_EQ(CRect(8 - fx, 9 - fy, 24 - fx, 25 - fy), dialog.GetSystemMenuIcon()->GetRect());
            EXPECT_EQ(CRect(6 - fx, 6 - fy, 554 - fx, 28 - fy), dialog.GetCaption()->GetRect());

            const struct { int x, y; LRESULT code; } hits[] = {
                { 300 - fx, 15 - fy, HTCAPTION },   { 540 - fx, 15 - fy, HTCLOSE },
                { 520 - fx, 15 - fy, HTMINBUTTON }, { 12 - fx, 15 - fy, HTSYSMENU },
                { 300 - fx, 150 - fy, HTCLIENT },   { 2, 2, HTCLIENT },
            };
            // WM_NCHITTEST takes screen coordinates, hence the conversion. The point near the
            // corner must answer HTCLIENT and not a border code, so the window cannot be sized
            // there.
            for (const auto& h : hits)
                EXPECT_EQ(h.code, dialog.SendMessage(WM_NCHITTEST, 0, ScreenPoint(dialog, h.x, h.y)))
                    << "at " << h.x << "," << h.y;

            // Colours come from the bitmaps' pixels.
            EXPECT_EQ(RGB(36, 52, 71), dialog.GetBackgroundColour());
            EXPECT_EQ(RGB(91, 122, 153), dialog.GetConnectorColour(FALSE));
            EXPECT_EQ(RGB(242, 179, 61), dialog.GetConnectorColour(TRUE));
            EXPECT_EQ(RGB(36, 52, 71), dialog.GetFrameColour(1));
            EXPECT_EQ(RGB(201, 214, 227), dialog.GetFrameColour(2));
            EXPECT_EQ(RGB(13, 20, 27), dialog.GetFrameColour(3));
            EXPECT_EQ(RGB(74, 95, 117), dialog.GetFrameColour(4));
        }),
        // The compact view: narrower, the buttons stay, the toggle moves with the right edge.
        Do([&] { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_TOGGLE, BN_CLICKED), 0); }),
        Do([&] {
            EXPECT_FALSE(dialog.IsExtended());
            EXPECT_EQ(CSize(214, 256), WindowRectOf(dialog).Size());
            // The window is 560 - 214 = 346 narrower, and what hangs on the right edge moves by
            // that much: the toggle from 500 to 154, the close button from 536 to 190.
            EXPECT_EQ(CRect(154 - fx, 10 - fy, 170 - fx, 24 - fy), ClientRectOf(dialog, &dialog.GetViewToggle()));
            EXPECT_EQ(CRect(190 - fx, 10 - fy, 206 - fx, 24 - fy), dialog.GetCloseButton()->GetRect());
            EXPECT_EQ(IDB_CAPTION_COMPACT_ACTIVE, dialog.GetCaption()->GetImageId());
            dialog.PostMessage(WM_CLOSE);
        }),
    });
    // SetUp deleted the saved state, and 7 is only the fallback for a missing value. Reading 0
    // therefore proves that closing the window saved the compact view.
    EXPECT_EQ(0u, ReadState("ExtWindow", 7));
    EXPECT_NE(7u, ReadState("x", 7));
    EXPECT_TRUE(GetTestApp().m_messages.empty());
}

TEST_F(LauncherWindowTest, OpensWhereItWasLeftAndStaysOnTheDesktop)
{
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    struct Case
    {
        int x, y;
        bool centred;
        CPoint expected;
    };
    // The compact window is 256 high, so one saved below the desktop must come back to
    // desktop.bottom - 256. In the centred row the expected point is a filler that is not
    // compared.
    const Case cases[] = {
        { 40, 30, false, CPoint(40, 30) },
        { -5000, 30, false, CPoint(0, 30) },                             // wholly left: to the edge
        { 40, desktop.bottom + 100, false, CPoint(40, desktop.bottom - 256) },   // below: back up
        { -1, 30, true, CPoint(0, 0) },                                  // -1 centres
    };
    for (const Case& c : cases) {
        // Closing a window saves its state again, so each case writes all its values anew.
        // Negative positions are stored as their 32-bit pattern and have to be read back as signed
        // numbers.
        WriteState("x", (DWORD)c.x);
        WriteState("y", (DWORD)c.y);
        WriteState("ExtWindow", 0);
        CLauncherDialog dialog(&m_texts);
        Run(dialog, {
            Do([&] {
                const CRect rect = WindowRectOf(dialog);
                EXPECT_FALSE(dialog.IsExtended());
                EXPECT_EQ(214, rect.Width());
                if (c.centred) {
                    // Halving may round differently from the launcher's own sum, so two pixels of
                    // play are allowed. Only the horizontal position is checked here.
                    EXPECT_NEAR((desktop.Width() - rect.Width()) / 2, rect.left, 2);
                } else {
                    EXPECT_EQ(c.expected, rect.TopLeft()) << "saved at " << c.x << "," << c.y;
                }
                dialog.PostMessage(WM_CLOSE);
            }),
        });
    }
}

TEST_F(LauncherWindowTest, IgnoresEnterAndEscapeAndAnswersItsCaptionButtons)
{
    CLauncherDialog dialog(&m_texts);
    CPoint close;
    const INT_PTR result = Run(dialog, {
        Do([&] {
            // The button has a rectangle only once the window is laid out, so the point is taken
            // inside the first step and kept outside it for the last one.
            close = dialog.GetCloseButton()->GetRect().CenterPoint();
            // These are the commands a dialog gets for Enter and Escape. By default either would
            // end it.
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(dialog.IsWindowVisible());
            // Pressed, moved off and released outside: the window stays.
            dialog.SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, ScreenPoint(dialog, close.x, close.y));
            // The press is a non-client message in screen coordinates, while the move and release
            // that follow are client messages in client coordinates. The same point is therefore
            // passed converted in one and plain in the others.
            EXPECT_EQ(IDB_CLOSE_DOWN, dialog.GetCloseButton()->GetImage().GetImageId());
            dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(close.x - 200, close.y + 100));
            dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(close.x - 200, close.y + 100));
            EXPECT_EQ(IDB_CLOSE_UP, dialog.GetCloseButton()->GetImage().GetImageId());
        }),
        [&] {
            // Nothing was posted: the window is still there after the queue has run.
            MSG msg;
            // PM_NOREMOVE only looks. A posted WM_CLOSE would hold this step back and stay in the
            // queue for the window.
            return !::PeekMessageA(&msg, dialog.m_hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
        },
        Do([&] {
            // A click on the minimise button minimises the window.
            const CPoint minimize = dialog.GetMinimizeButton()->GetRect().CenterPoint();
            dialog.SendMessage(WM_NCLBUTTONDOWN, HTMINBUTTON, ScreenPoint(dialog, minimize.x, minimize.y));
            dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(minimize.x, minimize.y));
        }),
        [&] { return dialog.IsIconic() != FALSE; },
        Do([&] { dialog.ShowWindow(SW_RESTORE); }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
            dialog.SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, ScreenPoint(dialog, close.x, close.y));
            // The release is one pixel beside the press: what counts is that it falls within the
            // button, not that the pointer kept still.
            dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(close.x + 1, close.y));
        }),
    });
    // IDOK comes from the close button's own path. The script's fallback would have given IDABORT.
    EXPECT_EQ(IDOK, result);
}

TEST_F(LauncherWindowTest, HoverFillsThePanelOnlyInTheExtendedView)
{
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] {
            EXPECT_EQ(-1, dialog.GetSelectedSlot());
            EXPECT_TRUE(dialog.GetUpperPicture()->IsVisible());
            EXPECT_EQ(IDB_PANEL_LOWER, dialog.GetLowerPicture()->GetImage().GetImageId());
            // The message names the control, 5500 + item, while GetSelectedSlot counts places from
            // the top. Item 0 has position 1, so its slot is 1.
            dialog.SendMessage(WM_ITEM_HOVER, 5500, kItemHoverEnter);
            EXPECT_EQ(1, dialog.GetSelectedSlot());   // item 0 is shown second
            EXPECT_FALSE(dialog.GetUpperPicture()->IsVisible());
            EXPECT_EQ(1500, dialog.GetLowerPicture()->GetImage().GetImageId());
            EXPECT_TRUE(dialog.GetAnimation()->IsWindowVisible());
            // Leaving keeps the description.
            dialog.SendMessage(WM_ITEM_HOVER, 5500, 0);
            EXPECT_EQ(1, dialog.GetSelectedSlot());
            dialog.SendMessage(WM_ITEM_HOVER, 5501, kItemHoverEnter);
            EXPECT_EQ(0, dialog.GetSelectedSlot());
            EXPECT_EQ(1501, dialog.GetLowerPicture()->GetImage().GetImageId());

            // The compact view drops the selection and the description.
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_TOGGLE, BN_CLICKED), 0);
            EXPECT_EQ(-1, dialog.GetSelectedSlot());
            EXPECT_EQ(IDB_PANEL_LOWER, dialog.GetLowerPicture()->GetImage().GetImageId());
            EXPECT_FALSE(dialog.GetAnimation()->IsWindowVisible());
            dialog.SendMessage(WM_ITEM_HOVER, 5500, kItemHoverEnter);
            // In the compact view an enter message must change nothing, otherwise a stale
            // selection would come back with the extended view.
            EXPECT_EQ(-1, dialog.GetSelectedSlot());
            EXPECT_EQ(IDB_PANEL_LOWER, dialog.GetLowerPicture()->GetImage().GetImageId());

            // Back in the extended view the first hover replaces the welcome picture.
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_TOGGLE, BN_CLICKED), 0);
            EXPECT_TRUE(dialog.GetUpperPicture()->IsVisible());
            dialog.SendMessage(WM_ITEM_HOVER, 5501, kItemHoverEnter);
            EXPECT_FALSE(dialog.GetUpperPicture()->IsVisible());
            EXPECT_EQ(0, dialog.GetSelectedSlot());
            dialog.PostMessage(WM_CLOSE);
        }),
    });
    // The view was toggled twice, so the extended one is saved. The fallback 7 keeps a missing
    // value from passing as 1.
    EXPECT_EQ(1u, ReadState("ExtWindow", 7));
}

TEST_F(LauncherWindowTest, OffersTheItemsInTheSystemMenuWhileMinimised)
{
    CLauncherDialog dialog(&m_texts);
    // Reads the menu afresh at each call, since its entries change as the window is minimised and
    // restored.
    auto menuIds = [&] {
        std::vector<UINT> ids;
        CMenu* pMenu = dialog.GetSystemMenu(FALSE);
        for (UINT n = 0; n < pMenu->GetMenuItemCount(); ++n)
            ids.push_back(pMenu->GetMenuItemID((int)n));
        return ids;
    };
    std::vector<UINT> normal;
    Run(dialog, {
        Do([&] {
            // The menu is noted before minimising and serves as the yardstick for both later
            // checks.
            normal = menuIds();
            EXPECT_EQ(IDM_LAUNCHER_VERSION, normal.back());   // the version entry comes last
            dialog.ShowWindow(SW_MINIMIZE);
        }),
        [&] { return dialog.IsIconic() != FALSE; },
        Do([&] {
            const std::vector<UINT> ids = menuIds();
            ASSERT_GE(ids.size(), 3u);
            // The command ids are 32 + item, so item 1 gives 33 and item 0 gives 32, in the order
            // of the slots.
            EXPECT_EQ(33u, ids[0]);   // item 1 first, as shown
            EXPECT_EQ(32u, ids[1]);
            EXPECT_EQ(0u, ids[2]);    // separator
            // Two items and their separator make the three extra entries. The rest of the menu has
            // to stay.
            EXPECT_EQ(normal.size() + 3, ids.size());
            dialog.ShowWindow(SW_RESTORE);
        }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] {
            // Comparing the whole list shows that restoring takes out exactly what was added and
            // keeps the order. Entries left behind would pile up with each minimising.
            EXPECT_EQ(normal, menuIds());
            dialog.PostMessage(WM_CLOSE);
        }),
    });
}

TEST_F(LauncherWindowTest, EndsWithAMessageWhenTheSkinCannotBeBuilt)
{
    struct Case
    {
        const char* what;
        UINT id;
        const char* text;
    };
    // Each row spoils one text and leaves the others usable, so a failure points at that text. The
    // empty key name counts as missing, even though the fallback to the library is on.
    const Case cases[] = {
        { "an unknown caption kind", IDS_SKIN_CAPTION_KIND, "2" },
        { "a single item", IDS_ITEM_COUNT, "1" },
        { "an item without its definition", IDS_ITEM_KEY_NAME_BASE + 1, "" },
    };
    for (const Case& c : cases) {
        GetTestApp().m_messages.clear();
        m_texts.Set(c.id, c.text);
        CLauncherDialog dialog(&m_texts);
        GetTestApp().m_pMainWnd = &dialog;
        // DoModal is called without a script, because the window has to give up by itself while it
        // is being built. If it opened after all, nothing here would close it.
        EXPECT_EQ(IDCANCEL, dialog.DoModal()) << c.what;
        GetTestApp().m_pMainWnd = NULL;
        DrainQuitMessage();
        // Comparing the whole list demands exactly one message, not just that this one is among
        // them.
        EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_BAD_LIBRARY }, GetTestApp().m_messages) << c.what;
        // The fallback comes back, so a window that failed to open has saved no state.
        EXPECT_EQ(7u, ReadState("ExtWindow", 7)) << c.what;
        // SetUp writes the item texts and the count again but not the caption kind, so that one is
        // put back by hand. Without this the next case would fail for the previous row's reason.
        SetUp();
        m_texts.Set(IDS_SKIN_CAPTION_KIND, "0");
    }
}

TEST_F(LauncherWindowTest, HonoursTheOrderFileOnlyInTheFirstEdition)
{
    char module[MAX_PATH] = { 0 };
    ::GetModuleFileNameA(NULL, module, sizeof(module));
    CString orderPath = module;
    // ReverseFind gives the place of the last backslash, and the + 1 keeps it, so the file lands
    // beside the test program.
    orderPath = orderPath.Left(orderPath.ReverseFind('\\') + 1) + "order.txt";
    FILE* file = fopen(orderPath, "wb");
    ASSERT_TRUE(file != NULL);
    // The names are the items' key names in lower case, in the reverse of the order their
    // positions give. If the file is honoured, item 0 (5500) comes first; if not, position 0 puts
    // item 1 (5501) there.
    fputs("backup\r\ndiscwriter\r\n", file);
    fclose(file);
    const struct { int edition; int firstId; } cases[] = { { kEditionFirst, 5500 }, { kEditionSecond, 5501 } };
    for (const auto& c : cases) {
        // The edition is set before the window is made, so it is in place when the items are
        // ordered.
        GetTestApp().m_edition = c.edition;
        CLauncherDialog dialog(&m_texts);
        Run(dialog, {
            Do([&] {
                EXPECT_EQ(c.firstId, dialog.GetItemButton(0)->GetDlgCtrlID()) << "edition " << c.edition;
                dialog.PostMessage(WM_CLOSE);
            }),
        });
    }
    // The application object is shared by all tests, and the file lies where every later window
    // would find it. Both are put back, or later tests would see their items in the wrong order.
    GetTestApp().m_edition = kEditionFirst;
    ::DeleteFileA(orderPath);
}
