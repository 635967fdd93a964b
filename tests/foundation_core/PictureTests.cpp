/*
 * Checks tile column layout, BMP reading and the shortening of text to a pixel width. The bitmap
 * test builds a BMP byte by byte, writes it into a scratch folder, opens it by path and reads the
 * size of each copy back through GDI; it then repeats the calls on a path where no file was
 * written. The text test measures with the same device context it hands to the shortening call, so
 * the expected widths follow the selected font.
 */
#include <gtest/gtest.h>
#include "PictureFiles.h"
#include "StringFunctions.h"
#include <algorithm>
#include "TestSupport.h"

namespace
{
// A 3 x 2 pixel, 24-bit bottom-up BMP.
std::string SmallBitmapFile()
{
    // BMP rows are padded to a multiple of four bytes: 3 pixels of 3 bytes make 9, padded to 12,
    // so two rows take 24 bytes.
    const int width = 3, height = 2, stride = 12;
    std::string pixels(stride * height, '\0');
    for (int i = 0; i < (int)pixels.size(); i++)
        pixels[i] = (char)(i * 17);
    std::string file;
    // BMP header fields are little-endian, so the low byte goes first; put32 keeps that order by
    // sending its low half first.
    auto put16 = [&](unsigned v) { file += (char)(v & 0xFF); file += (char)(v >> 8); };
    auto put32 = [&](unsigned v) { put16(v & 0xFFFF); put16(v >> 16); };
    file += "BM";
    put32(14 + 40 + (unsigned)pixels.size());
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(24);
    put32(0);
    put32((unsigned)pixels.size());
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    return file + pixels;
}
}

TEST(Pictures, TileColumnsEndFlushRight)
{
    CUIntArray columns;
    GetTileColumns(100, 250, columns);
    ASSERT_EQ(3, (int)columns.GetSize());
    EXPECT_EQ(0u, columns[0]);
    EXPECT_EQ(100u, columns[1]);
    // A third column at 200 would run to 300, past the width of 250, so it is pulled back to 250 -
    // 100 = 150 and overlaps its neighbour.
    EXPECT_EQ(150u, columns[2]);
    GetTileColumns(100, 60, columns);
    ASSERT_EQ(1, (int)columns.GetSize());
    EXPECT_EQ(0u, columns[0]);
}

TEST(Pictures, BitmapFileCopies)
{
    ScratchFolder folder;
    CString path = folder.WriteFile("small.bmp", SmallBitmapFile());
    ReadBMPFileClass reader(path);
    ASSERT_NE((HBITMAP)NULL, reader.m_hBitmap);
    CBitmap same, scaled;
    ASSERT_TRUE(reader.CopyBitmap(&same, 0, 0));
    BITMAP info;
    ASSERT_TRUE(::GetObject(same.GetSafeHandle(), sizeof(info), &info));
    EXPECT_EQ(3, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);
    ASSERT_TRUE(reader.CopyBitmap(&scaled, 6, 4));
    ASSERT_TRUE(::GetObject(scaled.GetSafeHandle(), sizeof(info), &info));
    EXPECT_EQ(6, info.bmWidth);

    ReadBMPFileClass missing(folder.Path("none.bmp"));
    CBitmap nothing;
    EXPECT_FALSE(missing.CopyBitmap(&nothing, 0, 0));
    ReadPictureFileClass noPicture(folder.Path("none.bmp"));
    EXPECT_EQ((HBITMAP)NULL, noPicture.GetBitmapHandle());
    EXPECT_FALSE(noPicture.CopyBitmap(&nothing, 0, 0));
}

namespace
{
int Width(CDC& dc, const CString& text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc.m_hAttribDC, text, text.GetLength(), &size);
    return size.cx;
}
}

TEST(TextWidth, TruncatesWithEllipsis)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CString fits = "Short";
    TruncateTextToWidth(&dc, fits, Width(dc, fits));
    EXPECT_EQ(CString("Short"), fits);

    CString original = "A rather long name of a backup set that does not fit";
    int width = Width(dc, "A rather long...");
    CString text = original;
    TruncateTextToWidth(&dc, text, width);
    EXPECT_LE(Width(dc, text), width);
    EXPECT_EQ(CString("..."), text.Right(3));
    // Without its three dots the result must be an unchanged beginning of the original, hence a
    // match at position 0.
    EXPECT_EQ(0, original.Find(text.Left(text.GetLength() - 3)));

    // A text too short to shorten ends as the narrower of the original and "x...".
    CString two = "WW";
    TruncateTextToWidth(&dc, two, 1);
    int narrower = std::min(Width(dc, "WW"), Width(dc, "W..."));
    EXPECT_EQ(narrower, Width(dc, two));
}
