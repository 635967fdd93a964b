// The loader of the media platform's picture formats: absent platform and refused paths leave
// it empty; with an importer (a fake that paints a known picture) every step is taken in order,
// a failing step leaves nothing behind, and the picture is drawn fitted, upside down, with its
// mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutViewMessages.h"
#include "QtPicture.h"
#include "StateWait.h"
#include "ThumbnailImageList.h"

namespace {

// State shared by a test and the importer it causes to be made. The factory takes no arguments, so
// the fake reaches this through g_script.
struct ImporterScript {
    RECT bounds = {0, 0, 100, 50};
    // Compared with each step's name; an empty string matches none, so every step succeeds.
    std::string failAt;            // the step that reports failure
    std::vector<std::string> steps;
    std::string path;
    int worlds = 0;                // worlds made and not yet disposed of
};
// Set only while a QtPictureTest runs. The fake uses it without a null check, so no importer may
// be used outside that span.
ImporterScript* g_script = nullptr;

// A picture whose top half is red and bottom half blue.
class CFakeImporter : public CPictureImporter
{
public:
    // Records the step before deciding its result, so a failing step still appears in the list.
    // With failAt "open", the list holds "open" and the call returns FALSE.
    BOOL Step(const char* name)
    {
        g_script->steps.push_back(name);
        return g_script->failAt != name;
    }
    BOOL Open(const unsigned char* pPath) override
    {
        // The path arrives with its length in the first byte and the text after it, which caps it
        // at 255 characters.
        g_script->path.assign(reinterpret_cast<const char*>(pPath + 1), pPath[0]);
        return Step("open");
    }
    BOOL GetNaturalBounds(RECT& rc) override
    {
        rc = g_script->bounds;
        return Step("bounds");
    }
    BOOL SetBoundsRect(const RECT&) override { return Step("set bounds"); }
    void* NewWorld(HBITMAP hBitmap, HDC) override
    {
        m_hBitmap = hBitmap;
        // The step is recorded even when the bitmap is NULL. A refused world is not counted, so
        // nothing needs disposing of after a failure here.
        if (!Step("world") || hBitmap == NULL)
            return NULL;
        ++g_script->worlds;
        // The caller only needs a non-null handle to pass back; Draw and DisposeWorld ignore its
        // value.
        return this;
    }
    // The platform writes the picture's first row first in memory, which in a bottom-up DIB
    // section is its last row on the screen.
    BOOL Draw(void*) override
    {
        DIBSECTION section;
        // GetObject fills a whole DIBSECTION only for a DIB section. For an ordinary bitmap it
        // returns a smaller size, and there would be no bits to write to.
        if (::GetObject(m_hBitmap, sizeof(section), &section) != sizeof(section))
            return FALSE;
        const int cx = section.dsBm.bmWidth, cy = section.dsBm.bmHeight;
        BYTE* pRow = static_cast<BYTE*>(section.dsBm.bmBits);
        // Rows advance by bmWidthBytes, not by width times three, because DIB rows are padded to
        // four bytes: 100 pixels take exactly 300 bytes, but 5 pixels take 16 instead of 15.
        for (int y = 0; y < cy; ++y, pRow += section.dsBm.bmWidthBytes)
            for (int x = 0; x < cx; ++x) {
                const bool bTop = y < cy / 2;
                // Bytes go blue, green, red, three to a pixel, so this painting is right only for
                // a 24-bit section. With a height of 50, rows 0 to 24 become red and 25 to 49
                // blue.
                pRow[x * 3] = bTop ? 0 : 255;
                pRow[x * 3 + 1] = 0;
                pRow[x * 3 + 2] = bTop ? 255 : 0;
            }
        return Step("draw");
    }
    void DisposeWorld(void*) override
    {
        // Balances the increment in NewWorld. Disposal cannot be made to fail, so failAt has no
        // effect on it.
        --g_script->worlds;
        g_script->steps.push_back("dispose");
    }
    void Close() override { g_script->steps.push_back("close"); }

private:
    // Kept from NewWorld for Draw; the fake does not delete it.
    HBITMAP m_hBitmap = NULL;
};

CPictureImporter* MakeFake()
{
    return new CFakeImporter;
}

// Each test gets its own script. The factory is static state that outlives a test, so TearDown
// resets it; otherwise the test for the absent platform would depend on the order of tests.
class QtPictureTest : public ::testing::Test
{
protected:
    void SetUp() override { g_script = &m_script; }
    void TearDown() override
    {
        CQtPicture::SetImporterFactory(NULL);
        g_script = nullptr;
    }
    ImporterScript m_script;
};

TEST_F(QtPictureTest, WithoutTheMediaPlatformNothingLoads)
{
    ASSERT_FALSE(CQtPicture::IsPlatformPresent());
    CQtPicture picture;
    EXPECT_FALSE(picture.Load("C:\\pictures\\a.png", 24));
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_TRUE(::IsRectEmpty(&picture.m_rect));
    EXPECT_TRUE(m_script.steps.empty());
}

TEST_F(QtPictureTest, EachFailingStepLeavesThePictureEmpty)
{
    CQtPicture::SetImporterFactory(MakeFake);
    // Three characters plus 253 make 256, one more than a length byte can hold.
    const std::string longPath = "C:\\" + std::string(253, 'p');
    // A null lastStep means the path is refused before the importer is asked anything. The empty
    // bounds are reported as a success and must be refused by the loader itself: left and right
    // are both 10. When drawing fails, the importer is closed before the world is disposed of, so
    // "dispose" comes last; the other failures have no world and end with "close".
    struct {
        const char* name;
        std::string path;
        const char* failAt;
        RECT bounds;
        const char* lastStep;
    } const kCases[] = {
        {"no path", "", "", {0, 0, 100, 50}, nullptr},
        {"path too long for its length byte", longPath, "", {0, 0, 100, 50}, nullptr},
        {"file not readable", "C:\\a.gif", "open", {0, 0, 100, 50}, "close"},
        {"empty bounds", "C:\\a.gif", "", {10, 10, 10, 40}, "close"},
        {"bounds not taken", "C:\\a.gif", "set bounds", {0, 0, 100, 50}, "close"},
        {"no world", "C:\\a.gif", "world", {0, 0, 100, 50}, "close"},
        {"drawing failed", "C:\\a.gif", "draw", {0, 0, 100, 50}, "dispose"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The script is shared by all cases, so the steps of the previous one must go. The worlds
        // count is not reset, so it must balance within each case.
        m_script.steps.clear();
        m_script.failAt = c.failAt;
        m_script.bounds = c.bounds;
        CQtPicture picture;
        EXPECT_FALSE(picture.Load(c.path.c_str(), 24));
        EXPECT_FALSE(picture.IsLoaded());
        EXPECT_TRUE(picture.m_hdc == NULL && picture.m_pInfo == NULL && picture.m_pWorld == NULL);
        EXPECT_TRUE(::IsRectEmpty(&picture.m_rect));
        // Checked while the picture is still in scope, so Load itself must have released the
        // world; the destructor has not run yet.
        EXPECT_EQ(0, m_script.worlds);
        if (c.lastStep == nullptr)
            EXPECT_TRUE(m_script.steps.empty());
        else
            EXPECT_EQ(c.lastStep, m_script.steps.back());
    }
    // 255 characters still fit the length byte.
    m_script.failAt.clear();
    m_script.bounds = {0, 0, 100, 50};
    CQtPicture picture;
    EXPECT_TRUE(picture.Load(longPath.substr(0, 255).c_str(), 24));
    EXPECT_EQ(longPath.substr(0, 255), m_script.path);
}

COLORREF Pixel(HDC hDC, int x, int y)
{
    return ::GetPixel(hDC, x, y);
}

TEST_F(QtPictureTest, LoadedPictureIsDrawnFittedUpsideDownWithItsMask)
{
    CQtPicture::SetImporterFactory(MakeFake);
    CQtPicture picture;
    ASSERT_TRUE(picture.Load("C:\\pictures\\wide.tif", 24));
    const std::vector<std::string> kSteps = {"open", "bounds", "set bounds", "world", "draw", "close"};
    // The importer is closed within Load, yet the world stays alive, as the count of 1 below
    // shows, until Free.
    EXPECT_EQ(kSteps, m_script.steps);
    EXPECT_EQ("C:\\pictures\\wide.tif", m_script.path);
    EXPECT_EQ(100, picture.m_rect.right);
    EXPECT_EQ(50, picture.m_rect.bottom);
    EXPECT_EQ(24, picture.m_pInfo->bmiHeader.biBitCount);
    EXPECT_EQ(1, m_script.worlds);

    // 100 x 50 into 64 x 64: 64 x 32 at (0, 16), red above blue as the picture is.
    HDC hScreen = ::GetDC(NULL);
    HDC hTarget = ::CreateCompatibleDC(hScreen);
    // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and would
    // give the target no colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 64, 64);
    HGDIOBJ hOld = ::SelectObject(hTarget, hBitmap);
    CRect rc = picture.DrawScaled(hTarget, 64, 64);
    EXPECT_EQ(CRect(0, 16, 64, 48), rc);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), Pixel(hTarget, 32, 5));
    // The fake's red rows lie first in memory, the bottom of a bottom-up section, so red on top
    // proves that drawing flips the picture. The samples at 20 and 44 fall in the halves 16 to 32
    // and 32 to 48; those at 5 and 60 fall in the bands left over.
    EXPECT_EQ(RGB(255, 0, 0), Pixel(hTarget, 32, 20));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(hTarget, 32, 44));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), Pixel(hTarget, 32, 60));
    // Drawn over the same target: black where the picture lies, white in the bands around it.
    picture.DrawMask(hTarget, 64, 64);
    EXPECT_EQ(RGB(255, 255, 255), Pixel(hTarget, 32, 5));
    EXPECT_EQ(RGB(0, 0, 0), Pixel(hTarget, 32, 30));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(hTarget, 32, 50));
    ::SelectObject(hTarget, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hTarget);
    ::ReleaseDC(NULL, hScreen);

    picture.Free();
    EXPECT_EQ(0, m_script.worlds) << "the world goes with the picture";
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_TRUE(::IsRectEmpty(&picture.m_rect));
}

// The platform's formats (".gif", ".png", ".tiff" ...) get thumbnails only while its importer
// is there; the worker then makes them with the loader.
TEST_F(QtPictureTest, PlatformFormatsGetThumbnailsOnlyWithTheImporter)
{
    // Mixed case is deliberate: "B.PNG" must be recognised like a lower-case extension.
    const char* const kPlatformNames[] = {"a.gif", "B.PNG", "c.tiff", "d.qtif", "e.tga"};
    for (const char* pszName : kPlatformNames)
        EXPECT_EQ(0, GetThumbnailKind(pszName)) << pszName;
    CQtPicture::SetImporterFactory(MakeFake);
    for (const char* pszName : kPlatformNames)
        EXPECT_EQ(3, GetThumbnailKind(pszName)) << pszName;
    EXPECT_EQ(2, GetThumbnailKind("f.jpg"));
    EXPECT_EQ(0, GetThumbnailKind("g.txt"));

    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const CString strPath = CString(szTemp) + "platform-picture.png";
    // An empty file is enough, since the fake paints its picture without reading anything.
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ::CloseHandle(hFile);
    HWND hNotify = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CThumbnailImageList thumbnails;
    HICON hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
    HICON icons[1] = {hIcon};
    ASSERT_TRUE(thumbnails.Create(CSize(64, 64), CSize(16, 16), icons, icons, 1));
    CThumbnailSource source;
    source.strLocalPath = strPath;
    // The index given before the worker has started; the wait below ends when the same source
    // yields a different one.
    const int nIcon = thumbnails.GetImage(source);
    thumbnails.Start(hNotify);
    EXPECT_TRUE(WaitUntil("the entry's thumbnail", [&] { return thumbnails.GetImage(source) != nIcon; }))
        << "the entry shows its thumbnail";
    // The worker runs the fake, which writes to the script, so it is stopped before the path is
    // read and before TearDown clears g_script.
    thumbnails.Stop();
    MSG msg;
    // Each message carries a heap block in wParam that its receiver must free. They are drained
    // before the window is destroyed, since that would discard the messages and leak the blocks.
    while (::PeekMessage(&msg, hNotify, WM_THUMBNAIL_READY, WM_THUMBNAIL_READY, PM_REMOVE))
        free((void*)msg.wParam);
    EXPECT_EQ(std::string((LPCTSTR)strPath), m_script.path);
    ::DestroyWindow(hNotify);
    ::DeleteFileA(strPath);
}

} // namespace
