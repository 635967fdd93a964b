// Picture loading for thumbnails: BMP and JPEG files good and damaged, the scaled place of a
// picture, and the worker turning 1,000 pictures into thumbnails while the window that receives
// its notices keeps answering.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include "JpegEncode.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "StateWait.h"
#include "LayoutViewMessages.h"
#include "ThumbnailDib.h"
#include "ThumbnailImageList.h"
#include "OvEngine.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace
{
// Sets the path and leaves the other fields as CThumbnailSource sets them itself. Tests that need
// attributes, a size or a disc position fill those in afterwards.
CThumbnailSource Source(LPCTSTR pszPath)
{
    CThumbnailSource source;
    source.strLocalPath = pszPath;
    return source;
}

// Low byte first, the order BMP fields are stored in: 24 becomes 18 00 in hex.
void Put16(std::string& s, int v)
{
    s.append(1, (char)(v & 0xFF));
    s.append(1, (char)((v >> 8) & 0xFF));
}

// Low byte first as well. A negative value comes out in two's complement, so a height of -4 is
// written as FC FF FF FF, which is how a top-down BMP is marked.
void Put32(std::string& s, long v)
{
    for (int i = 0; i < 4; ++i)
        s.append(1, (char)((v >> (8 * i)) & 0xFF));
}

// A BMP file: header fields as given, then the colour table and pixel bytes.
std::string MakeBmp(long nWidth, long nHeight, int nBits, int nCompression = 0, int nClrUsed = 0,
                    int nTableBytes = -1, long nPixelBytes = -1, int nHeaderSize = 40, char cType = 'B')
{
    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits need 9 bytes: (72 + 31)
    // / 32 * 4 gives 12.
    long nStride = ((long)nBits * nWidth + 31) / 32 * 4;
    // -1 asks for the size that fits the format: 256 entries of 4 bytes for 8 bits, 64 bytes when
    // 16 colours are named, and 12 bytes for the three masks of a bit-field picture. A value from
    // the caller is taken as it is, so the table can disagree with the header.
    if (nTableBytes < 0)
        nTableBytes = nBits <= 8 ? 4 * (nClrUsed != 0 ? nClrUsed : 1 << nBits) : nCompression == 3 ? 12 : 0;
    // The row count is the height without its sign, so a top-down 4 x -4 picture still gets 4 rows
    // of 12 bytes. Cases with huge sizes pass their own small count, so that the claimed pixels
    // are not built.
    if (nPixelBytes < 0)
        nPixelBytes = nStride * (nHeight < 0 ? -nHeight : nHeight);
    std::string s;
    s += cType;
    s += 'M';
    // 54 is the 14-byte file header plus the 40-byte info header. It stays 54 when nHeaderSize
    // says something else: such a case changes the field, not the layout of the file.
    Put32(s, 54 + nTableBytes + nPixelBytes);
    Put32(s, 0);
    // Offset of the pixel bytes, which directly follow the colour table.
    Put32(s, 54 + nTableBytes);
    Put32(s, nHeaderSize);
    Put32(s, nWidth);
    Put32(s, nHeight);
    Put16(s, 1);
    Put16(s, nBits);
    Put32(s, nCompression);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, nClrUsed);
    Put32(s, 0);
    // Filler computed from the index, so a case has the same bytes in each run.
    for (int i = 0; i < nTableBytes; ++i)
        s.append(1, (char)(i * 7));
    for (long i = 0; i < nPixelBytes; ++i)
        s.append(1, (char)(i * 13 + 5));
    return s;
}

// A JPEG file made by the library's encoder: the top half one colour, the bottom half another,
// with fine detail so that the scan data is not trivially short.
std::string MakeJpeg(int nWidth, int nHeight, int nComponents = 3, bool bProgressive = false,
                     COLORREF top = RGB(255, 0, 0), COLORREF bottom = RGB(0, 0, 255))
{
    // The encoder asks for the picture row by row through the lambda, which captures this call's
    // parameters by reference and so must not outlive the call.
    return EncodeJpegRows(nWidth, nHeight, nComponents, 95, bProgressive, [&](int y, unsigned char* row) {
        // Integer division puts the middle row of an odd height in the bottom half. A picture one
        // row high has the bottom colour alone, as 0 < 0 is false.
        COLORREF c = y < nHeight / 2 ? top : bottom;
        for (int x = 0; x < nWidth; ++x) {
            unsigned char* p = &row[(size_t)x * nComponents];
            // Every sixteenth column differs from its neighbours, starting at column 0: red 255
            // becomes 255 ^ 40 = 215. Tests that check colours read columns between these stripes.
            int nDetail = (x % 16 == 0) ? 40 : 0;
            // A grey picture takes its level from the green part. The default red and blue both
            // have green 0, so a test that needs a visible grey must pass a colour such as RGB(0,
            // 128, 0).
            if (nComponents == 1) {
                p[0] = (unsigned char)(GetGValue(c) ^ nDetail);
            } else {
                p[0] = (unsigned char)(GetRValue(c) ^ nDetail);
                p[1] = GetGValue(c);
                p[2] = GetBValue(c);
                if (nComponents == 4)
                    p[3] = 0;
            }
        }
    });
}

// The same JPEG with the frame header's height and width replaced.
std::string WithJpegSize(std::string s, int nWidth, int nHeight)
{
    // The bound i + 9 < size keeps the highest index written, i + 8, inside the string. If no
    // frame header is found, the bytes come back unchanged.
    for (size_t i = 0; i + 9 < s.size(); ++i) {
        // FF C0 starts a baseline frame header and FF C2 a progressive one. Two length bytes and
        // one precision byte follow the marker, which puts the height at i + 5 and the width at i
        // + 7.
        if ((unsigned char)s[i] == 0xFF && ((unsigned char)s[i + 1] == 0xC0 || (unsigned char)s[i + 1] == 0xC2)) {
            // JPEG stores sizes high byte first, unlike the BMP helpers above: 60000 is written as
            // EA 60. Each field has 16 bits, so 65535 is the largest size that fits.
            s[i + 5] = (char)(nHeight >> 8);
            s[i + 6] = (char)(nHeight & 0xFF);
            s[i + 7] = (char)(nWidth >> 8);
            s[i + 8] = (char)(nWidth & 0xFF);
            // The first frame header is the one to change; going on could alter later bytes that
            // merely look like a marker.
            break;
        }
    }
    return s;
}

SIZE_T PrivateBytes()
{
    // Zeroed first, so that the function returns 0 if the query fails. The caller has to fill in
    // cb before the call.
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.PagefileUsage;
}
}

// Each case is written to disk under the same name, loaded and deleted. The return value and
// IsLoaded must both match the expectation, so a refused file may not leave a half-loaded picture
// behind.
TEST(ThumbnailDib, LoadsGoodBmpFilesAndRefusesDamagedOnes)
{
    CString strFolder = FreshTempFolder("thumbdib").c_str();
    struct Case {
        const char* pszName;
        std::string bytes;
        bool bLoads;
    };
    // A 40 x 30 picture has 120-byte rows, 3600 bytes in all. Taking away 100 leaves the header
    // intact and the last row incomplete.
    std::string truncated = MakeBmp(40, 30, 24);
    truncated.resize(truncated.size() - 100);
    // 20 bytes hold the whole 14-byte file header and just 6 bytes of the info header.
    std::string shortHeader = MakeBmp(4, 4, 24);
    shortHeader.resize(20);
    // The refused cases mostly spoil one thing each. The 20000-pixel row has all its 20000 bytes,
    // so missing data cannot be the reason for refusing it. The 4-bit picture that claims 5000
    // colours carries the 16 entries (64 bytes) its bit count can use, and is expected to load.
    const Case cases[] = {
        {"24-bit 3 x 2", MakeBmp(3, 2, 24), true},
        {"8-bit, full table", MakeBmp(5, 5, 8), true},
        {"8-bit, 16 colours", MakeBmp(5, 5, 8, 0, 16), true},
        {"16-bit bit fields", MakeBmp(7, 3, 16, 3), true},
        {"1-bit", MakeBmp(9, 9, 1), true},
        {"pixels cut short", truncated, false},
        {"header cut short", shortHeader, false},
        {"not BM", MakeBmp(4, 4, 24, 0, 0, -1, -1, 40, 'X'), false},
        {"header size 12", MakeBmp(4, 4, 24, 0, 0, -1, -1, 12), false},
        {"header size 124", MakeBmp(4, 4, 24, 0, 0, -1, -1, 124), false},
        {"run-length compressed", MakeBmp(4, 4, 8, 1), false},
        {"top-down", MakeBmp(4, -4, 24), false},
        {"zero width", MakeBmp(0, 4, 24), false},
        {"huge width, few bytes", MakeBmp(0x7FFFFFFF, 1, 24, 0, 0, -1, 16), false},
        {"huge height, few bytes", MakeBmp(2, 0x40000000, 32, 0, 0, -1, 16), false},
        {"beyond the side bound", MakeBmp(20000, 1, 8, 0, 0, -1, 20000), false},
        {"bit count 7", MakeBmp(4, 4, 7, 0, 0, 0, 64), false},
        {"colour count beyond the bits", MakeBmp(4, 4, 4, 0, 5000, 64, 16), true},
        {"empty file", std::string(), false},
    };
    for (const Case& c : cases) {
        CString strPath = strFolder + _T("\\case.bmp");
        WriteFileBytes(strPath, c.bytes);
        CThumbnailDib dib;
        // Comparing with FALSE turns the BOOL into a bool, so that a TRUE of any nonzero value
        // equals the expected true.
        EXPECT_EQ(c.bLoads, dib.LoadBmp(strPath) != FALSE) << c.pszName;
        EXPECT_EQ(c.bLoads, dib.IsLoaded() != FALSE) << c.pszName;
        if (c.bLoads) {
            // Drawing a loaded picture works into a small bitmap.
            HDC hScreen = ::GetDC(NULL);
            // A new memory DC holds a 1 x 1 monochrome bitmap, so a bitmap of the wanted size has
            // to be selected before drawing.
            HDC hMem = ::CreateCompatibleDC(hScreen);
            HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 32, 32);
            // The old bitmap is kept so it can be selected back: a bitmap still selected into a DC
            // cannot be deleted.
            HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
            EXPECT_FALSE(dib.DrawScaled(hMem, 32, 32).IsRectEmpty()) << c.pszName;
            ::SelectObject(hMem, hOld);
            ::DeleteObject(hBitmap);
            ::DeleteDC(hMem);
            ::ReleaseDC(NULL, hScreen);
        }
        ::DeleteFile(strPath);
    }
    // A file that does not exist gives FALSE from the loader, not an exception that would reach
    // the caller.
    CThumbnailDib missing;
    EXPECT_FALSE(missing.LoadBmp(strFolder + _T("\\none.bmp")));
}

TEST(ThumbnailDib, PictureIsScaledToFitAndCentred)
{
    // The height ratio is taken in single precision: 0.64 falls just short for a tall picture.
    struct Case {
        int nWidth, nHeight, cx, cy;
        RECT rect;
    };
    // 100 x 50 in a 64-pixel square is scaled by 0.64 to 64 x 32, and the 32 rows left over are
    // split into 16 above and 16 below. 50 x 100 ends up 31 x 63, at left (64 - 31) / 2 = 16. A 10
    // x 10 picture is enlarged to fill the square, and a zero side gives an empty rectangle.
    const Case cases[] = {
        {100, 50, 64, 64, {0, 16, 64, 48}},
        {50, 100, 64, 64, {16, 0, 47, 63}},
        {10, 10, 32, 32, {0, 0, 32, 32}},
        {0, 10, 32, 32, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CRect rc = CThumbnailDib::FitRect(c.nWidth, c.nHeight, c.cx, c.cy);
        EXPECT_TRUE(::EqualRect(&rc, &c.rect)) << c.nWidth << "x" << c.nHeight << ": " << rc.left << "," << rc.top
                                               << "," << rc.right << "," << rc.bottom;
    }
}

TEST(ThumbnailDib, LoadsGoodJpegFilesAndRefusesDamagedOnes)
{
    CString strFolder = FreshTempFolder("thumbjpeg").c_str();
    std::string good = MakeJpeg(64, 48);
    std::string progressive = MakeJpeg(64, 48, 3, true);
    // FF DA starts a scan. The offset splits the file into headers and scan data, so the cuts
    // below land in the part they are meant for.
    size_t nScanStart = good.find("\xFF\xDA");
    ASSERT_NE(std::string::npos, nScanStart);
    // A progressive file has several scans. The search restarts two bytes after the first marker,
    // or it would find the same one again.
    size_t nSecondScan = progressive.find("\xFF\xDA", progressive.find("\xFF\xDA") + 2);
    ASSERT_NE(std::string::npos, nSecondScan);
    // kEither is for damage where loading and refusing are both acceptable; such a case is still
    // checked for agreement between the return value and IsLoaded.
    enum { kRefused, kLoads, kEither };
    struct Case {
        const char* pszName;
        std::string bytes;
        int nResult;
    };
    // Two limits are tested with false sizes. 60000 is too long for a side, while 16000 x 16000
    // needs 768,000,000 bytes at three bytes a pixel. The modest claim of 1000 x 800 over the data
    // of a 64 x 48 picture is expected to load.
    const Case cases[] = {
        {"colour", good, kLoads},
        {"grey", MakeJpeg(30, 20, 1), kLoads},
        {"progressive", progressive, kLoads},
        {"1 x 1", MakeJpeg(1, 1), kLoads},
        // Cut in the scan data: the decoded part is shown, the rest filled in by the decoder.
        {"cut in the scan data", good.substr(0, nScanStart + (good.size() - nScanStart) / 2), kLoads},
        {"progressive cut in its second scan", progressive.substr(0, nSecondScan + 20), kLoads},
        {"progressive cut in a table between scans", progressive.substr(0, nSecondScan - 20), kEither},
        {"cut in the headers", good.substr(0, nScanStart / 2), kRefused},
        {"start marker only", good.substr(0, 2), kRefused},
        {"empty", std::string(), kRefused},
        {"not a JPEG", MakeBmp(8, 8, 24), kRefused},
        {"four channels", MakeJpeg(16, 16, 4), kRefused},
        {"beyond the side bound", WithJpegSize(good, 60000, 60000), kRefused},
        {"beyond the byte bound", WithJpegSize(good, 16000, 16000), kRefused},
        {"progressive beyond the byte bound", WithJpegSize(progressive, 16384, 16384), kRefused},
        {"zero width", WithJpegSize(good, 0, 48), kRefused},
        {"size larger than the data", WithJpegSize(good, 1000, 800), kLoads},
        {"scan data overwritten", good.substr(0, nScanStart + 20) + std::string(2000, '\x5A'), kEither},
    };
    // Taken after the pictures are built, so that the strings in the cases do not count as growth.
    SIZE_T nBefore = PrivateBytes();
    // Three rounds make memory lost on a refusal add up, which sets it apart from what a first use
    // allocates once.
    for (int nRound = 0; nRound < 3; ++nRound) {
        for (const Case& c : cases) {
            CString strPath = strFolder + _T("\\case.jpg");
            WriteFileBytes(strPath, c.bytes);
            CThumbnailDib dib;
            BOOL bLoaded = dib.LoadJpeg(strPath);
            EXPECT_EQ(bLoaded != FALSE, dib.IsLoaded() != FALSE) << c.pszName;
            if (c.nResult != kEither) {
                EXPECT_EQ(c.nResult == kLoads, bLoaded != FALSE) << c.pszName;
            }
            ::DeleteFile(strPath);
        }
    }
    // Flipped bytes anywhere never crash the decoder.
    for (size_t i = 0; i < good.size(); i += 7) {
        std::string bytes = good;
        // XOR with A5 inverts four of the eight bits, so the byte is sure to change whatever it
        // was. Some flips still give a picture that can be decoded, so the result is not checked.
        bytes[i] = (char)(bytes[i] ^ 0xA5);
        CString strPath = strFolder + _T("\\flip.jpg");
        WriteFileBytes(strPath, bytes);
        CThumbnailDib dib;
        dib.LoadJpeg(strPath);
        ::DeleteFile(strPath);
    }
    // Nothing stays allocated after the refused pictures.
    SIZE_T nAfter = PrivateBytes();
    // The allowance covers memory that the heap or the libraries keep. It is added to the earlier
    // figure because subtracting unsigned values would wrap if usage had fallen.
    EXPECT_LT(nAfter, nBefore + 8 * 1024 * 1024) << nBefore << " -> " << nAfter;
    CThumbnailDib missing;
    EXPECT_FALSE(missing.LoadJpeg(strFolder + _T("\\none.jpg")));
}

// A header may claim more pixels than the file's bytes can carry; the decoder would make up the
// rest. The limit follows the file's size: such a header is refused at once, without the memory of
// the claimed picture, while a large picture cut where its bytes still cover its size loads.
TEST(ThumbnailDib, JpegClaimingMorePixelsThanItsBytesHoldIsRefusedAtOnce)
{
    CString strFolder = FreshTempFolder("thumbjpegclaim").c_str();
    const std::string tiny = MakeJpeg(8, 8, 1, true);
    const std::string large = MakeJpeg(1280, 1024);
    struct Case {
        const char* pszName;
        std::string bytes;
        bool bLoads;
    };
    // The figures in the names correspond to 512 pixels for each byte of the file. 1280 x 1024 is
    // 1,310,720 pixels: 4096 bytes give room for 2,097,152 and the picture loads, 1536 bytes for
    // 786,432 and it is refused.
    const Case cases[] = {
        {"grey, progressive, 4096 x 4097", WithJpegSize(tiny, 4096, 4097), false},
        {"colour, 4096 x 4097", WithJpegSize(MakeJpeg(8, 8), 4096, 4097), false},
        {"1280 x 1024 whole", large, true},
        {"1280 x 1024 cut after 4 KB (room for 2 million pixels)", large.substr(0, 4096), true},
        {"1280 x 1024 cut after 1.5 KB (room for 0.8 million)", large.substr(0, 1536), false},
    };
    // Checks the premise of the first case: at 512 pixels a byte, 600 bytes would cover about
    // 307,000 pixels, far below the 16.8 million claimed.
    ASSERT_LT(tiny.size(), 600u);
    for (const Case& c : cases) {
        CString strPath = strFolder + _T("\\claim.jpg");
        WriteFileBytes(strPath, c.bytes);
        // The peak figure does not fall during the life of the process, so it also shows memory
        // that was taken and given back inside LoadJpeg, which the current usage would miss.
        PROCESS_MEMORY_COUNTERS before = {};
        before.cb = sizeof(before);
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
        const DWORD dwStart = ::GetTickCount();
        CThumbnailDib dib;
        const BOOL bLoaded = dib.LoadJpeg(strPath);
        // Unsigned subtraction gives the right time even if the tick counter wraps between the two
        // readings.
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        PROCESS_MEMORY_COUNTERS after = {};
        after.cb = sizeof(after);
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
        EXPECT_EQ(c.bLoads, bLoaded != FALSE) << c.pszName << " (" << c.bytes.size() << " bytes)";
        // Time and memory are bounded for refusals alone. As 24-bit pixels, 4096 x 4097 would take
        // about 50 million bytes, so allocating the picture before refusing it would break the 16
        // MB limit.
        if (!c.bLoads) {
            EXPECT_LT(dwElapsed, 1000u) << c.pszName;
            EXPECT_LT(after.PeakPagefileUsage, before.PeakPagefileUsage + 16 * 1024 * 1024) << c.pszName;
        }
        ::DeleteFile(strPath);
    }
}

TEST(ThumbnailDib, JpegKeepsItsColoursAndOrientation)
{
    CString strFolder = FreshTempFolder("thumbjpegpix").c_str();
    CString strPath = strFolder + _T("\\halves.jpg");
    WriteFileBytes(strPath, MakeJpeg(32, 32));
    CThumbnailDib dib;
    ASSERT_TRUE(dib.LoadJpeg(strPath));
    ASSERT_EQ(32, dib.GetWidth());
    ASSERT_EQ(32, dib.GetHeight());
    // The byte offsets below hold for three bytes a pixel, so another format has to end the test
    // here.
    ASSERT_EQ(24, dib.m_pInfo->bmiHeader.biBitCount);
    // Bottom-up rows of B, G, R: the last row in memory is the picture's top (red).
    const int nStride = 32 * 3;
    // Column 4 lies between the detail stripes at columns 0 and 16, and rows 31 and 0 are far from
    // the colour change in the middle. A row of 96 bytes is already a multiple of four, so there
    // is no padding to skip.
    const BYTE* pTop = dib.GetBits() + 31 * nStride + 4 * 3;
    const BYTE* pBottom = dib.GetBits() + 0 * nStride + 4 * 3;
    // JPEG is lossy, so the channels are checked against wide limits, not for exact values.
    EXPECT_GT(pTop[2], 200);
    EXPECT_LT(pTop[0], 60);
    EXPECT_GT(pBottom[0], 200);
    EXPECT_LT(pBottom[2], 60);

    // Grey: each byte three times.
    WriteFileBytes(strPath, MakeJpeg(16, 16, 1, false, RGB(0, 128, 0), RGB(0, 128, 0)));
    // Loads into the same object, so the new picture also has to replace the one before it.
    ASSERT_TRUE(dib.LoadJpeg(strPath));
    const BYTE* p = dib.GetBits() + 5 * 48 + 5 * 3;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    // The stripe at column 0 shares an 8 x 8 block with column 5 and can shift its level a little,
    // hence the tolerance.
    EXPECT_NEAR(128, p[0], 8);
    ::DeleteFile(strPath);
}

TEST(ThumbnailDib, JpegFileIsLeftRightAfterItsImage)
{
    // Two pictures back to back in one file: the second loads from where the first left the file.
    CString strFolder = FreshTempFolder("thumbjpegpair").c_str();
    CString strPath = strFolder + _T("\\pair.bin");
    std::string first = MakeJpeg(20, 10);
    std::string second = MakeJpeg(12, 30, 1);
    // The two bytes in front make sure the loader begins at the file's current position and not at
    // offset 0.
    WriteFileBytes(strPath, "ab" + first + second);
    CFile file;
    ASSERT_TRUE(file.Open(strPath, CFile::modeRead));
    file.Seek(2, CFile::begin);
    CThumbnailDib dib;
    // Unlike the member LoadJpeg, this function returns no result to check here; a failure arrives
    // as an exception.
    LoadJpegFile(dib, file);
    EXPECT_EQ(20, dib.GetWidth());
    // The position must be exactly the first picture's end, at 2 + first.size(), however far ahead
    // the decoder has read. One byte off and the second load would miss its start marker.
    EXPECT_EQ((ULONGLONG)(2 + first.size()), file.GetPosition());
    LoadJpegFile(dib, file);
    EXPECT_EQ(12, dib.GetWidth());
    EXPECT_EQ(30, dib.GetHeight());
    // A failure leaves the file where the picture began.
    ULONGLONG nEnd = file.GetPosition();
    bool bThrown = false;
    try {
        LoadJpegFile(dib, file);
    } catch (CUserException* e) {
        // MFC exceptions are caught by pointer, and the catcher releases them with Delete.
        e->Delete();
        bThrown = true;
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(nEnd, file.GetPosition());
    // The failed load has also dropped the 12 x 30 picture that the object held before.
    EXPECT_FALSE(dib.IsLoaded());
    file.Close();
    ::DeleteFile(strPath);
}

TEST(ThumbnailDib, BandedStretchCoversTheWholeDestination)
{
    // A 600 x 300 picture (3 x 2 blocks) stretched into 90 x 45 by blocks: every block is drawn.
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    HDC hSource = ::CreateCompatibleDC(hInfo);
    HDC hDest = ::CreateCompatibleDC(hInfo);
    // The source is made black and the destination white, so any gap between blocks stays visible
    // as white pixels.
    HBITMAP hSourceBitmap = ::CreateCompatibleBitmap(hInfo, 600, 300);
    HBITMAP hDestBitmap = ::CreateCompatibleBitmap(hInfo, 100, 60);
    HGDIOBJ hOldSource = ::SelectObject(hSource, hSourceBitmap);
    HGDIOBJ hOldDest = ::SelectObject(hDest, hDestBitmap);
    ::PatBlt(hSource, 0, 0, 600, 300, BLACKNESS);
    ::PatBlt(hDest, 0, 0, 100, 60, WHITENESS);
    EXPECT_TRUE(StretchBltBanded(hDest, 5, 5, 90, 45, hSource, 0, 0, 600, 300, SRCCOPY));
    // Looks at all 90 * 45 = 4050 destination pixels. A failed GetPixel gives CLR_INVALID, which
    // the mask turns into white, so it counts as a gap too.
    int nWhite = 0;
    for (int y = 5; y < 50; ++y)
        for (int x = 5; x < 95; ++x)
            nWhite += (::GetPixel(hDest, x, y) & 0xFFFFFF) == RGB(255, 255, 255);
    EXPECT_EQ(0, nWhite);
    // One point above and left of the destination and one below and right of it, both inside the
    // 100 x 60 bitmap: the blocks must not spill over the edges.
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hDest, 2, 2) & 0xFFFFFF);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hDest, 97, 55) & 0xFFFFFF);
    // A destination without width is refused with FALSE.
    EXPECT_FALSE(StretchBltBanded(hDest, 0, 0, 0, 10, hSource, 0, 0, 600, 300, SRCCOPY));
    ::SelectObject(hSource, hOldSource);
    ::SelectObject(hDest, hOldDest);
    ::DeleteObject(hSourceBitmap);
    ::DeleteObject(hDestBitmap);
    ::DeleteDC(hSource);
    ::DeleteDC(hDest);
    ::DeleteDC(hInfo);
}

// The kind is 2 for JPEG names, 1 for BMP names and 0 for the rest. It comes from the name, as
// these files need not exist.
TEST(ThumbnailKind, ByExtensionIgnoringCase)
{
    EXPECT_EQ(2, GetThumbnailKind(_T("C:\\a\\PHOTO.JPG")));
    EXPECT_EQ(2, GetThumbnailKind(_T("photo.jpeg")));
    EXPECT_EQ(1, GetThumbnailKind(_T("C:\\a\\PICTURE.BMP")));
    EXPECT_EQ(1, GetThumbnailKind(_T("x.bmp")));
    EXPECT_EQ(0, GetThumbnailKind(_T("C:\\a\\notes.txt")));
    EXPECT_EQ(0, GetThumbnailKind(_T(".bm")));
    // The dot belongs to a folder, so the search for an extension has to stop at the last
    // backslash.
    EXPECT_EQ(0, GetThumbnailKind(_T("C:\\a.bmp\\noext")));
}

namespace
{
// Filled in by the window procedure and read by the test. Both run on the thread that created the
// window, so plain fields do without a lock.
struct ReadyCounter {
    int nReady = 0;
    DWORD dwSlowestImage = 0;
    CThumbnailImageList* pList = NULL;
};
// The way from the window procedure to the running test's counter. While it is NULL, a notice is
// just freed.
ReadyCounter* g_pCounter = NULL;

LRESULT CALLBACK ListStandInProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_THUMBNAIL_READY) {
        // As the list does: the entry's image is asked for again (under the worker's lock).
        char* pszPath = reinterpret_cast<char*>(wParam);
        if (g_pCounter != NULL) {
            ++g_pCounter->nReady;
            DWORD dwStart = ::GetTickCount();
            // Timed by itself, because the look-up shares a lock with the worker: if the worker
            // held it while decoding, the wait would show here.
            g_pCounter->pList->GetImage(Source(pszPath));
            DWORD dwTook = ::GetTickCount() - dwStart;
            if (dwTook > g_pCounter->dwSlowestImage)
                g_pCounter->dwSlowestImage = dwTook;
        }
        free(pszPath);
        return 0;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}
}

TEST(ThumbnailWorker, ThousandPicturesLoadWhileTheListAnswersWithin100Ms)
{
    CString strFolder = FreshTempFolder("thumbwork").c_str();
    const int kPictures = 1000;
    std::vector<CString> paths;
    // Half BMP, half JPEG; one in a hundred damaged (a cut BMP, or a JPEG cut in its headers).
    std::string picture = MakeBmp(96, 72, 24);
    // 200 bytes keep the 54-byte headers and 146 bytes of pixels, less than one 288-byte row.
    std::string damaged = picture.substr(0, 200);
    std::string photo = MakeJpeg(320, 240);
    std::string damagedPhoto = photo.substr(0, 100);
    // Even numbers are JPEG and odd ones BMP. In each hundred, number 98 is a damaged JPEG and
    // number 99 a damaged BMP, so 20 of the 1000 files are damaged.
    for (int i = 0; i < kPictures; ++i) {
        bool bJpeg = i % 2 == 0;
        CString strPath;
        strPath.Format(bJpeg ? _T("%s\\pic%04d.jpg") : _T("%s\\pic%04d.bmp"), (LPCTSTR)strFolder, i);
        if (bJpeg)
            WriteFileBytes(strPath, i % 100 == 98 ? damagedPhoto : photo);
        else
            WriteFileBytes(strPath, i % 100 == 99 ? damaged : picture);
        paths.push_back(strPath);
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ListStandInProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = "ThumbListStandIn";
    ::RegisterClassA(&wc);
    HWND hList = ::CreateWindowA("ThumbListStandIn", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(hList != NULL);

    CThumbnailImageList thumbnails;
    // A stock icon is shared by the system and needs no DestroyIcon.
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[5] = {hIcon, hIcon, hIcon, hIcon, hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(64, 64), CSize(16, 16), icons, icons, 5));
    ReadyCounter counter;
    counter.pList = &thumbnails;
    // Set before the worker starts, so that no notice is handled without being counted.
    g_pCounter = &counter;
    // Before the worker every picture shows its type's icon.
    std::vector<int> typeIcons;
    // These look-ups are also what makes the pictures known to the list; Start is given nothing
    // but the window.
    for (const CString& strPath : paths)
        typeIcons.push_back(thumbnails.GetImage(Source(strPath)));
    thumbnails.Start(hList);

    // Another thread asks the window every 20 ms and keeps the slowest answer.
    std::atomic<bool> bDone(false);
    std::atomic<DWORD> dwSlowest(0);
    std::atomic<int> nAsked(0);
    // A plain vector is enough: the probing thread alone adds to it, and the test reads it after
    // that thread has ended. It adds no more than the reserved capacity, so the vector does not
    // reallocate while timings run.
    std::vector<DWORD> answers;
    answers.reserve(100000);
    // Holds pointers to the test's local variables, so the thread must have ended before the test
    // returns.
    struct Prober {
        HWND hList;
        std::atomic<bool>* pDone;
        std::atomic<DWORD>* pSlowest;
        std::atomic<int>* pAsked;
        std::vector<DWORD>* pAnswers;
        static DWORD WINAPI Run(LPVOID pParam)
        {
            Prober* p = static_cast<Prober*>(pParam);
            while (!*p->pDone) {
                DWORD dwStart = ::GetTickCount();
                DWORD_PTR dwResult = 0;
                ::SendMessageTimeout(p->hList, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
                DWORD dwTook = ::GetTickCount() - dwStart;
                // Comparing and then storing takes two steps, which is fine because no other
                // thread writes this value.
                if (dwTook > *p->pSlowest)
                    *p->pSlowest = dwTook;
                if (p->pAnswers->size() < p->pAnswers->capacity())
                    p->pAnswers->push_back(dwTook);
                ++*p->pAsked;
                ::Sleep(20);
            }
            return 0;
        }
    } prober = {hList, &bDone, &dwSlowest, &nAsked, &answers};
    HANDLE hProber = ::CreateThread(NULL, 0, Prober::Run, &prober, 0, NULL);

    // The window's own answer time: how long this thread takes over each message it handles
    // while the worker runs (a look-up that waited for a picture being decoded would show here;
    // the scheduler's delay before a message is taken up does not).
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    std::vector<double> handled;
    handled.reserve(200000);
    DWORD dwStart = ::GetTickCount();
    // 1000 - 2 * 10 = 980: only the good pictures are expected to send a notice.
    const int kGood = kPictures - 2 * (kPictures / 100);
    // Ends when all the notices have arrived or the time is up; after a timeout, the check of the
    // count below fails.
    while (counter.nReady < kGood && ::GetTickCount() - dwStart < ScaledMs(240000)) {
        MSG msg;
        // Messages sent by the probing thread are handled inside PeekMessage and are not returned
        // by it, so the timing below covers posted messages such as the worker's notices.
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            LARGE_INTEGER before, after;
            ::QueryPerformanceCounter(&before);
            ::DispatchMessage(&msg);
            ::QueryPerformanceCounter(&after);
            // Counter ticks become milliseconds here. GetTickCount would be too coarse for
            // messages that take a fraction of one.
            if (handled.size() < handled.capacity())
                handled.push_back(1000.0 * (after.QuadPart - before.QuadPart) / frequency.QuadPart);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    DWORD dwTook = ::GetTickCount() - dwStart;
    bDone = true;
    // The probing thread may be inside SendMessageTimeout to this very window. A plain wait would
    // leave it unanswered for up to 5 seconds, so messages are still handled until the thread
    // ends.
    while (::MsgWaitForMultipleObjects(1, &hProber, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    ::CloseHandle(hProber);
    printf("1000 pictures in %lu ms; %d answers, slowest %lu ms; slowest image look-up %lu ms\n", dwTook, (int)nAsked,
           (DWORD)dwSlowest, counter.dwSlowestImage);
    EXPECT_EQ(kGood, counter.nReady);
    // Asked from another thread, the answers carry the scheduler's delays too: shown, not bound.
    std::sort(answers.begin(), answers.end());
    // In ascending order, 200 answers give index 190. The index stays below the size for any
    // vector that is not empty.
    DWORD dwPercentile = answers.empty() ? 0 : answers[answers.size() * 95 / 100];
    printf("95th percentile %lu ms\n", dwPercentile);
    // Shows that the probing thread really ran beside the loading.
    EXPECT_GT((int)nAsked, 5);
    // Nineteen messages in twenty handled within 100 ms, none held for long: none waits for a
    // picture being decoded.
    std::sort(handled.begin(), handled.end());
    // Must end the test if it fails, since the index and back() below need at least one element.
    ASSERT_FALSE(handled.empty());
    const double dPercentile = handled[handled.size() * 95 / 100];
    printf("%d messages handled: 95th percentile %.1f ms, slowest %.1f ms\n", (int)handled.size(), dPercentile,
           handled.back());
    EXPECT_LT(dPercentile, 100.0) << "the window answered late while pictures loaded";
    EXPECT_LT(handled.back(), 1000.0);
    // The damaged pictures keep their icon; the good ones show thumbnails of their own.
    EXPECT_EQ(typeIcons[99], thumbnails.GetImage(Source(paths[99])));
    EXPECT_EQ(typeIcons[98], thumbnails.GetImage(Source(paths[98])));
    // The fixed images take the first places in the list, so an index from kFixedImageCount
    // upwards was added later.
    EXPECT_GE(thumbnails.GetImage(Source(paths[0])), kFixedImageCount);
    EXPECT_NE(typeIcons[0], thumbnails.GetImage(Source(paths[0])));
    // Files 0 and 2 hold the same bytes, yet each has an image of its own: thumbnails go by file,
    // not by content.
    EXPECT_NE(thumbnails.GetImage(Source(paths[0])), thumbnails.GetImage(Source(paths[2])));
    EXPECT_NE(typeIcons[1], thumbnails.GetImage(Source(paths[1])));
    // The worker is stopped first, while its window and counter still exist. Then the pointer to
    // the local counter is cleared, and after that the window can go.
    thumbnails.Reset();
    g_pCounter = NULL;
    ::DestroyWindow(hList);
    for (const CString& strPath : paths)
        ::DeleteFile(strPath);
}

TEST(ThumbnailWorker, StopsAtOnceWhenTheViewCloses)
{
    CString strFolder = FreshTempFolder("thumbstop").c_str();
    // About 1.4 MB of pixels in each file. 200 of them give the worker enough to do that Reset
    // meets it in the middle of its work.
    std::string picture = MakeBmp(800, 600, 24);
    HWND hList = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CThumbnailImageList thumbnails;
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[1] = {hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(128, 128), CSize(16, 16), icons, icons, 1));
    std::vector<CString> paths;
    for (int i = 0; i < 200; ++i) {
        CString strPath;
        strPath.Format(_T("%s\\big%03d.bmp"), (LPCTSTR)strFolder, i);
        WriteFileBytes(strPath, picture);
        paths.push_back(strPath);
        thumbnails.GetImage(Source(strPath));
    }
    thumbnails.Start(hList);
    // Without this wait, Reset might come before the worker had begun, and the test would show
    // nothing about stopping it.
    ASSERT_TRUE(WaitUntil("the worker decoding", [&] { return thumbnails.IsRunning() != FALSE; }, 5000));
    DWORD dwStart = ::GetTickCount();
    thumbnails.Reset();
    // The limit allows for finishing the picture in hand, not for working through the whole queue.
    EXPECT_LT(::GetTickCount() - dwStart, 2000u);
    EXPECT_FALSE(thumbnails.IsRunning());
    EXPECT_EQ(0, thumbnails.GetCacheCount());
    // Notices already posted carry path copies; the receiver frees them.
    MSG msg;
    // Has to come before DestroyWindow, which discards the messages still queued for the window
    // and with them the only pointers to the path copies.
    while (::PeekMessage(&msg, hList, WM_THUMBNAIL_READY, WM_THUMBNAIL_READY, PM_REMOVE))
        free((void*)msg.wParam);
    ::DestroyWindow(hList);
    for (const CString& strPath : paths)
        ::DeleteFile(strPath);
}

TEST(ThumbnailDib, DrawsThePictureColoursOnTheWindowColour)
{
    CString strFolder = FreshTempFolder("thumbdraw").c_str();
    // 8 x 4 pixels, all pure red (B, G, R = 0, 0, 255).
    std::string file = MakeBmp(8, 4, 24, 0, 0, 0, 0);
    // Eight pixels of three bytes make 24, so the rows need no padding. The string is built with
    // an explicit length because the pixel starts with zero bytes.
    for (int i = 0; i < 8 * 4; ++i)
        file += std::string("\x00\x00\xFF", 3);
    CString strPath = strFolder + _T("\\red.bmp");
    WriteFileBytes(strPath, file);
    CThumbnailDib dib;
    ASSERT_TRUE(dib.LoadBmp(strPath));
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    HDC hMem = ::CreateCompatibleDC(hInfo);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hInfo, 32, 32);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    CRect rc = dib.DrawScaled(hMem, 32, 32);
    // 8 x 4 is enlarged four times to 32 x 16, which leaves 8 rows free above and 8 below.
    EXPECT_TRUE(::EqualRect(&rc, CRect(0, 8, 32, 24)));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(hMem, 16, 16) & 0xFFFFFF) << std::hex << ::GetPixel(hMem, 16, 16);
    // Row 2 lies in the free strip above the picture, which DrawScaled has to fill with the window
    // colour.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ::GetPixel(hMem, 16, 2) & 0xFFFFFF) << std::hex << ::GetPixel(hMem, 16, 2);
    // The mask is black where the picture lies and white around it, the form in which an image
    // list marks the transparent part.
    dib.DrawMask(hMem, 32, 32);
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 16, 16) & 0xFFFFFF);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hMem, 16, 2) & 0xFFFFFF);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::DeleteDC(hInfo);
    ::DeleteFile(strPath);
}

namespace
{
// A recorder of the stand-in engine whose CD holds the bytes at sector 20 of a data session.
class DiscEntryRecorder
{
public:
    // The files are written before the engine is restarted, so that it starts with this recorder
    // in place. If none is found, m_nRecorder stays OV_NO_RECORDER, which the test has to check.
    explicit DiscEntryRecorder(const std::string& bytes)
    {
        char szPath[MAX_PATH];
        ::GetModuleFileNameA(::GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
        m_engineFolder = szPath;
        // Cuts the module's path after its last backslash, which stays so that names can be
        // appended directly.
        m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
        m_mediumFolder = m_engineFolder + "media_thumbs";
        ::CreateDirectoryA(m_mediumFolder.c_str(), NULL);
        // 40 sectors of 2048 bytes, matching Length=40 in the medium's description.
        std::string image((size_t)40 * 2048, '\0');
        // Overwrites zeros from offset 40,960 on without changing the image's length, as long as
        // the bytes fit in the 20 sectors that remain.
        image.replace((size_t)20 * 2048, bytes.size(), bytes);
        WriteFileBytes((m_mediumFolder + "\\Disc.img").c_str(), image);
        WriteFileBytes((m_mediumFolder + "\\Medium.ini").c_str(),
                       "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Closed\r\nSessions=1\r\n"
                       "[Session1]\r\nStart=0\r\nLength=40\r\nComplete=1\r\n");
        WriteFileBytes((m_engineFolder + "VirtualRecorders.ini").c_str(),
                       "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\n"
                       "DriveLetter=r\r\nMedia=CD-R\r\nMediumFolder=media_thumbs\r\n");
        OveEnd();
        OveInit();
        int nCount = 0;
        _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
        if (OveSearchRecorder(&nCount, records, 0, 0) && nCount > 0)
            m_nRecorder = OveSelectRecorder(&records[0]);
    }
    // The recorder is released and the engine ended before its files are deleted. The last OveInit
    // leaves the engine running for later tests, without this recorder's files. The folder must be
    // empty before it can be removed.
    ~DiscEntryRecorder()
    {
        OveDeselectRecorder(m_nRecorder);
        OveEnd();
        for (const char* pszName : {"\\Disc.img", "\\Medium.ini"})
            ::DeleteFileA((m_mediumFolder + pszName).c_str());
        ::RemoveDirectoryA(m_mediumFolder.c_str());
        ::DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
        OveInit();
    }
    // Whatever its name, each entry points to sector 20. A SETUP.EXE made here therefore has the
    // picture's bytes, and nSize says how many bytes the entry claims.
    CThumbnailSource Entry(LPCTSTR pszLocalPath, ULONGLONG nSize) const
    {
        CThumbnailSource source = Source(pszLocalPath);
        source.nSize = nSize;
        source.dwDiscSector = 20;
        source.nRecorder = m_nRecorder;
        return source;
    }
    int m_nRecorder = OV_NO_RECORDER;

private:
    std::string m_engineFolder;
    std::string m_mediumFolder;
};

// Files of the working folder that a name pattern matches.
int CountWorkFiles(LPCTSTR pszPattern)
{
    // The temporary path serves to find out the working folder; its file name is cut off and
    // replaced by the pattern.
    CString strPattern = MakeTempFilePath(_T("x"));
    strPattern = strPattern.Left(strPattern.ReverseFind(_T('\\')) + 1) + pszPattern;
    int nCount = 0;
    WIN32_FIND_DATA fd;
    HANDLE hFind = ::FindFirstFile(strPattern, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        // FindFirstFile has already delivered one match, so the count goes up before the next one
        // is asked for.
        do
            ++nCount;
        while (::FindNextFile(hFind, &fd));
        ::FindClose(hFind);
    }
    return nCount;
}

// Takes the whole of dwMs even when a notice comes early, so that surplus notices are counted too.
// The messages are removed without being dispatched, and their paths are freed here.
int ReadyNotices(HWND hWnd, DWORD dwMs)
{
    int nReady = 0;
    for (DWORD dwStart = ::GetTickCount(); ::GetTickCount() - dwStart < dwMs;) {
        MSG msg;
        while (::PeekMessage(&msg, hWnd, WM_THUMBNAIL_READY, WM_THUMBNAIL_READY, PM_REMOVE)) {
            free((void*)msg.wParam);
            ++nReady;
        }
        ::Sleep(20);
    }
    return nReady;
}
}

// Each file shows the icon the shell gives for it; icons of one type are added once. Entries
// of the disc take a type's icon by name, or the icon inside a temporary copy, and get their
// thumbnails from a temporary copy too; no copy stays behind.
TEST(ThumbnailIcons, ShellIconsPerFileSharedOnceAndDiscEntriesReadFromCopies)
{
    CString strFolder = FreshTempFolder("thumbicons").c_str();
    CString strText = strFolder + _T("\\notes.txt"), strOther = strFolder + _T("\\more.txt");
    WriteFileBytes(strText, "text");
    WriteFileBytes(strOther, "more");
    CThumbnailImageList thumbnails;
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[kFixedImageCount] = {hIcon, hIcon, hIcon, hIcon, hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(64, 64), CSize(16, 16), icons, icons, kFixedImageCount));
    const int nText = thumbnails.GetImage(Source(strText));
    // Kept to show that a second file of the same type adds no image.
    const int nImagesAfterText = thumbnails.GetImageList(TRUE)->GetImageCount();
    EXPECT_GE(nText, kFixedImageCount) << "the shell's own icon for the file";
    EXPECT_EQ(nText, thumbnails.GetImage(Source(strOther))) << "one type, one icon";
    EXPECT_EQ(nImagesAfterText, thumbnails.GetImageList(TRUE)->GetImageCount());
    // One index serves both the large and the small list, so the two must grow together.
    EXPECT_EQ(thumbnails.GetImageList(TRUE)->GetImageCount(), thumbnails.GetImageList(FALSE)->GetImageCount());
    CThumbnailSource folder = Source(strFolder);
    folder.dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_NE(kImageFile, thumbnails.GetImage(folder));

    // The list view keeps the working folder while it lives.
    CTempFolder workFolder;
    const std::string picture = MakeBmp(48, 32, 24);
    DiscEntryRecorder disc(picture);
    ASSERT_NE(OV_NO_RECORDER, disc.m_nRecorder);
    CThumbnailSource onDisc = disc.Entry(_T("R:\\DISCPIC.BMP"), picture.size());
    const int nDiscIcon = thumbnails.GetImage(onDisc);
    EXPECT_GE(nDiscIcon, kFixedImageCount);
    // The bytes behind this name are no program, so the test does not ask for a certain icon, just
    // that the entry is not shown as a folder.
    CThumbnailSource program = disc.Entry(_T("R:\\SETUP.EXE"), picture.size());
    EXPECT_NE(kImageFolder, thumbnails.GetImage(program));
    // 5 * 2^30 is 5,368,709,120 bytes. The ull suffix is needed because the value does not fit in
    // 32 bits.
    CThumbnailSource huge = disc.Entry(_T("R:\\HUGE.EXE"), 5ull << 30);
    EXPECT_EQ(kImageFile, thumbnails.GetImage(huge)) << "not copied beyond 4 GB";
    CThumbnailSource folderOnDisc = disc.Entry(_T("R:\\DOCS"), 0);
    folderOnDisc.dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(kImageFolder, thumbnails.GetImage(folderOnDisc));

    HWND hList = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    thumbnails.Start(hList);
    // The text files and the EXE entries were looked up too but are no pictures, so a single
    // notice is due.
    EXPECT_EQ(1, ReadyNotices(hList, 3000)) << "the disc's picture is the only one";
    // Stop ends the worker but keeps the finished thumbnails for the next check; Reset would empty
    // the cache.
    thumbnails.Stop();
    EXPECT_NE(nDiscIcon, thumbnails.GetImage(onDisc)) << "a thumbnail from the disc's bytes";
    // The patterns cover the copy made for the thumbnail and the one made for the program's icon.
    // The sum is 0 only if both are gone.
    EXPECT_EQ(0, CountWorkFiles(_T("DISCPIC*.BMP")) + CountWorkFiles(_T("SETUP*.EXE")));
    thumbnails.Reset();
    ::DestroyWindow(hList);
    for (const CString& strPath : {strText, strOther})
        ::DeleteFile(strPath);
}
