// The capacity text of the content pane, the frame skin's pieces and the program's menus in
// the window menu, without a program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "MainFrame.h"
#include "PlenarAppTestSupport.h"

#include "CaptionButton.h"
#include "Dib.h"
#include "R4KcntVw.h"

TEST(CapacityText, MegabytesGigabytesAndPercentAreTruncated)
{
    struct Case {
        int nUsed;
        int nCapacity;
        BOOL bDvd;
        const char* pszText;
    };
    const Case cases[] = {
        {333000, 666000, FALSE, "650MB / 1300MB [50%]"},
        {333000, 333000, FALSE, "650MB / 650MB [100%]"},
        {0, 333000, FALSE, "0MB / 650MB [0%]"},
        {332999, 333000, FALSE, "650MB / 650MB [99%]"},
        {333000, 666000, TRUE, "0.7GB / 1.4GB [50%]"},
        {666000, 666000, TRUE, "1.4GB / 1.4GB [100%]"},
        {0, 0, FALSE, "0MB / 0MB [0%]"},
        {2295104, 2295104, TRUE, "4.7GB / 4.7GB [100%]"},
    };
    for (const Case& c : cases) {
        CString strText;
        EXPECT_TRUE(FormatCapacityText(c.nUsed, c.nCapacity, c.bDvd, strText)) << c.pszText;
        EXPECT_EQ(CString(c.pszText), strText);
    }
    CString strText;
    // Too much content makes the call return FALSE and leave no text.
    EXPECT_FALSE(FormatCapacityText(333001, 333000, FALSE, strText)) << "one sector more than fits";
    EXPECT_TRUE(strText.IsEmpty());
}

TEST(CaptionButton, PressedDisabledHoverAndNormalPictures)
{
    CCaptionButton button;
    EXPECT_EQ(CButtonBitmaps::kNormal, button.PickBitmap(0));
    // With both flags set, the pressed picture wins over the disabled one.
    EXPECT_EQ(CButtonBitmaps::kPressed, button.PickBitmap(ODS_SELECTED | ODS_DISABLED));
    EXPECT_EQ(CButtonBitmaps::kDisabled, button.PickBitmap(ODS_DISABLED));
    EXPECT_EQ(CSize(0, 0), button.GetBitmapSize()) << "no pictures set";
    EXPECT_FALSE(button.SetBitmaps(NULL));
}

namespace
{
// A DIB section of the size and bit count, with a grey colour table of that many entries.
HBITMAP MakeDibSection(int cx, int cy, int nBits, int nColors)
{
    // BITMAPINFO itself has room for one colour only, so this struct puts a full table of 256
    // behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = cx;
    info.header.biHeight = cy;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)nBits;
    info.header.biClrUsed = (DWORD)nColors;
    // With 16 colours the greys run from 0 to 240 in steps of 16; beyond that the byte would wrap
    // round.
    for (int i = 0; i < nColors; ++i)
        info.colors[i].rgbRed = info.colors[i].rgbGreen = info.colors[i].rgbBlue = (BYTE)(i * 16);
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, (BITMAPINFO*)&info, DIB_RGB_COLORS, &pBits, NULL, 0);
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes, so ten rows take 320. The fill is white at 24 bits and colour index 15 at 4 or 8
    // bits.
    if (pBits != NULL)
        memset(pBits, nBits == 8 ? 15 : 0xFF, (size_t)((cx * nBits + 31) / 32 * 4 * cy));
    return hBitmap;
}
}

TEST(Dib, PaletteFromTheColourTableOrHalftone)
{
    CDib dib24;
    ASSERT_TRUE(dib24.Attach(MakeDibSection(10, 10, 24, 0)));
    EXPECT_GT(dib24.GetPalette()->GetEntryCount(), 16) << "the halftone palette";
    // A 16-colour table gives a 16-entry palette (a 4-bit picture: the window system here keeps
    // the full 256 entries for every 8-bit one).
    CDib dib8;
    ASSERT_TRUE(dib8.Attach(MakeDibSection(10, 10, 4, 16)));
    EXPECT_EQ(16, dib8.GetPalette()->GetEntryCount());
    // A failed Attach keeps the bitmap attached before, as the size of 10 by 10 read below shows.
    EXPECT_FALSE(dib8.Attach(NULL));
    CBitmap empty;
    EXPECT_EQ(CSize(0, 0), CDib::GetBitmapSize(&empty));
    EXPECT_EQ(CSize(10, 10), CDib::GetBitmapSize(&dib8));
    dib8.DeleteObject();
    EXPECT_EQ(CSize(0, 0), CDib::GetBitmapSize(&dib8));
    // Deleting the bitmap must clear the stored description too, or the old width would still be
    // reported.
    EXPECT_EQ(0, dib8.GetDescription().bmWidth);
}

TEST(Dib, DrawsUnscaledOrStretched)
{
    CDib dib;
    ASSERT_TRUE(dib.Attach(MakeDibSection(4, 4, 24, 0)));   // white
    HDC hScreen = ::GetDC(NULL);
    CDC dc;
    // The CDC owns the handle from here on; Detach takes it back before DeleteDC, so that the
    // destructor does not delete it a second time.
    dc.Attach(::CreateCompatibleDC(hScreen));
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    HBITMAP hTarget = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hTarget);
    ::PatBlt(dc.m_hDC, 0, 0, 16, 16, BLACKNESS);
    EXPECT_TRUE(dib.Draw(dc, NULL, NULL, FALSE, NULL, FALSE));
    // The picture covers pixels 0 to 3 each way, so (3, 3) is its last white pixel and (4, 4)
    // still shows the black background. The mask drops the top byte, which is no part of the
    // colour.
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, 3, 3) & 0xFFFFFF) << "drawn at (0, 0) in its size";
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc.m_hDC, 4, 4) & 0xFFFFFF);
    CRect rcDest(0, 0, 12, 12);
    EXPECT_TRUE(CDib::DrawBitmap(dc, &dib, &rcDest, NULL));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.m_hDC, 11, 11) & 0xFFFFFF) << "stretched to the destination";
    EXPECT_FALSE(CDib().Draw(dc, NULL, NULL, FALSE, NULL, FALSE)) << "nothing to draw";
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hTarget);
    ::DeleteDC(dc.Detach());
    ::ReleaseDC(NULL, hScreen);
}

namespace
{
// Every item below a menu, depth first: its text, then "=" and its command id for a command.
void CollectMenu(HMENU hMenu, const std::string& strPath, std::vector<std::string>& items)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char szText[128] = {0};
        ::GetMenuStringA(hMenu, i, szText, sizeof(szText), MF_BYPOSITION);
        // The submenu is tested first because GetMenuItemID returns -1 for a popup, which would
        // pass as a command. Separators have id 0 and are left out. A command 100 named "Item"
        // below "Popup" becomes "Popup > Item=100".
        HMENU hSub = ::GetSubMenu(hMenu, i);
        UINT nId = ::GetMenuItemID(hMenu, i);
        if (hSub != NULL)
            CollectMenu(hSub, strPath + szText + " > ", items);
        else if (nId != 0)
            items.push_back(strPath + szText + "=" + std::to_string(nId));
    }
}
}

// Every command of the menu resource reaches the window menu with its text and id, in its
// popup; the menu bar is left empty and a window menu's own items stay first.
TEST(WindowMenu, TakesEveryCommandOfTheProgramsMenu)
{
    HMODULE hLibrary = ::LoadLibraryExA(StageFolder() + "\\ResOpal.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(hLibrary != NULL);
    // Two copies are loaded because the move empties the menu bar; the reference stays whole for
    // comparison.
    HMENU hReference = ::LoadMenuA(hLibrary, MAKEINTRESOURCEA(128));
    HMENU hMenuBar = ::LoadMenuA(hLibrary, MAKEINTRESOURCEA(128));
    ASSERT_TRUE(hReference != NULL && hMenuBar != NULL);
    std::vector<std::string> expected;
    CollectMenu(hReference, "", expected);
    // Keeps the comparison below from passing on two empty or nearly empty lists.
    ASSERT_GT(expected.size(), 30u);

    HMENU hWindowMenu = ::CreatePopupMenu();
    ::AppendMenuA(hWindowMenu, MF_STRING, SC_CLOSE, "&Close");
    MoveMenusIntoWindowMenu(hMenuBar, hWindowMenu);
    // The popups must have left the bar, since DestroyMenu also destroys submenus still attached
    // to it, and they now belong to the window menu.
    EXPECT_EQ(0, ::GetMenuItemCount(hMenuBar));
    // The 2 counts the Close item and the separator; the program's popups follow from position 2.
    ASSERT_EQ(2 + ::GetMenuItemCount(hReference), ::GetMenuItemCount(hWindowMenu));
    EXPECT_EQ((UINT)SC_CLOSE, ::GetMenuItemID(hWindowMenu, 0));
    EXPECT_EQ(0u, ::GetMenuItemID(hWindowMenu, 1)) << "a separator before the program's menus";
    std::vector<std::string> moved;
    for (int i = 2; i < ::GetMenuItemCount(hWindowMenu); ++i) {
        char szText[128] = {0};
        ::GetMenuStringA(hWindowMenu, i, szText, sizeof(szText), MF_BYPOSITION);
        ASSERT_TRUE(::GetSubMenu(hWindowMenu, i) != NULL) << szText;
        // The prefix is built just as CollectMenu builds it, so that the paths of both lists can
        // be equal.
        CollectMenu(::GetSubMenu(hWindowMenu, i), std::string(szText) + " > ", moved);
    }
    EXPECT_EQ(expected, moved);
    // Nothing to move leaves the window menu as it was.
    MoveMenusIntoWindowMenu(hMenuBar, hWindowMenu);
    MoveMenusIntoWindowMenu(NULL, hWindowMenu);
    // The unchanged count also shows that no second separator was added.
    EXPECT_EQ(2 + ::GetMenuItemCount(hReference), ::GetMenuItemCount(hWindowMenu));

    ::DestroyMenu(hWindowMenu);
    ::DestroyMenu(hMenuBar);
    ::DestroyMenu(hReference);
    ::FreeLibrary(hLibrary);
}
