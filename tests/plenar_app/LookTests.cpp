// The capacity text of the content pane and the frame skin's pieces, without a program.
#include <gtest/gtest.h>

#include <windows.h>

#include "../../discwriter/look/CaptionButton.h"
#include "../../discwriter/look/Dib.h"
#include "../../discwriter/look/R4KcntVw.h"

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
    EXPECT_FALSE(FormatCapacityText(333001, 333000, FALSE, strText)) << "one sector more than fits";
    EXPECT_TRUE(strText.IsEmpty());
}

TEST(CaptionButton, PressedDisabledHoverAndNormalPictures)
{
    CCaptionButton button;
    EXPECT_EQ(CButtonBitmaps::kNormal, button.PickBitmap(0));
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
    for (int i = 0; i < nColors; ++i)
        info.colors[i].rgbRed = info.colors[i].rgbGreen = info.colors[i].rgbBlue = (BYTE)(i * 16);
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, (BITMAPINFO*)&info, DIB_RGB_COLORS, &pBits, NULL, 0);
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
    EXPECT_FALSE(dib8.Attach(NULL));
    CBitmap empty;
    EXPECT_EQ(CSize(0, 0), CDib::GetBitmapSize(&empty));
    EXPECT_EQ(CSize(10, 10), CDib::GetBitmapSize(&dib8));
    dib8.DeleteObject();
    EXPECT_EQ(CSize(0, 0), CDib::GetBitmapSize(&dib8));
    EXPECT_EQ(0, dib8.GetDescription().bmWidth);
}

TEST(Dib, DrawsUnscaledOrStretched)
{
    CDib dib;
    ASSERT_TRUE(dib.Attach(MakeDibSection(4, 4, 24, 0)));   // white
    HDC hScreen = ::GetDC(NULL);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(hScreen));
    HBITMAP hTarget = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hTarget);
    ::PatBlt(dc.m_hDC, 0, 0, 16, 16, BLACKNESS);
    EXPECT_TRUE(dib.Draw(dc, NULL, NULL, FALSE, NULL, FALSE));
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
