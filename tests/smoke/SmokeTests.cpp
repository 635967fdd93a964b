// Checks that the Win32 services the suite relies on behave under the test runner.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Owns a kernel handle for the length of a test.
struct Handle {
    // Null stands for nothing to close, which suits the mutex and mapping calls here, since they
    // return null on failure.
    HANDLE h;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() { if (h) CloseHandle(h); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

TEST(Win32Smoke, NamedMutexIsSeenByName)
{
    Handle created(CreateMutexA(nullptr, FALSE, "ferncastle smoke test mutex"));
    ASSERT_NE(created.h, nullptr);
    // CreateMutexA also succeeds when the name exists and tells so only through the last error, so
    // this is read before another API call can overwrite it.
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // The first handle must still be open here: a named mutex goes away with its last handle.
    Handle opened(OpenMutexA(SYNCHRONIZE, FALSE, "ferncastle smoke test mutex"));
    EXPECT_NE(opened.h, nullptr);
}

TEST(Win32Smoke, RegistryValueRoundTrip)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\FerncastleSmoke", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    const DWORD written = 0x12345678;
    ASSERT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&written), sizeof written), ERROR_SUCCESS);
    // The size goes in as the buffer's capacity and comes back as the number of bytes stored.
    DWORD read = 0, size = sizeof read, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(read, written);
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\FerncastleSmoke");
}

TEST(Win32Smoke, NamedFileMappingIsSharedByName)
{
    const DWORD size = 16 * 1024;
    // INVALID_HANDLE_VALUE backs the mapping with the paging file instead of a disk file, so the
    // size has to be given.
    Handle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                      "ferncastle smoke test mapping"));
    ASSERT_NE(mapping.h, nullptr);
    char* view = static_cast<char*>(MapViewOfFile(mapping.h, FILE_MAP_WRITE, 0, 0, size));
    ASSERT_NE(view, nullptr);
    view[0] = 'K';
    // First and last byte, 0 and 16383, so that the mapping has to be shared over its whole
    // length.
    view[size - 1] = 'F';

    Handle second(OpenFileMappingA(FILE_MAP_READ, FALSE, "ferncastle smoke test mapping"));
    ASSERT_NE(second.h, nullptr);
    const char* other = static_cast<const char*>(MapViewOfFile(second.h, FILE_MAP_READ, 0, 0, size));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[0], 'K');
    EXPECT_EQ(other[size - 1], 'F');
    UnmapViewOfFile(other);
    UnmapViewOfFile(view);
}

TEST(Win32Smoke, WindowOnTheDisplay)
{
    HWND wnd = CreateWindowExA(0, "STATIC", "smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               10, 10, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(IsWindow(wnd));
    RECT rc{};
    EXPECT_TRUE(GetWindowRect(wnd, &rc));
    // GetWindowRect includes the frame, so the width equals the 200 passed at creation.
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_TRUE(DestroyWindow(wnd));
    EXPECT_FALSE(IsWindow(wnd));
}

// The caption buttons are drawn with Wine's own symbol font; without it in the prefix they
// come out as the letters "0 1 r". The close button's cross is left-right symmetric, a letter
// "r" is not. The dialog font resolves to its own face as well.
TEST(Win32Smoke, CaptionButtonsAndDialogsHaveTheirFonts)
{
    HDC screen = ::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HFONT symbol = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ old = ::SelectObject(screen, symbol);
    char face[LF_FACESIZE] = "";
    ::GetTextFaceA(screen, sizeof face, face);
    // CreateFontA succeeds even for a missing font, as GDI substitutes another one; the face name
    // read from the DC shows which was really selected.
    EXPECT_STREQ("Marlett", face);
    ::SelectObject(screen, old);
    ::DeleteObject(symbol);
    // "MS Shell Dlg" stands for this face.
    LOGFONTA wanted = {};
    // With DEFAULT_CHARSET the named face is enumerated in all its character sets, so the count
    // may exceed one.
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(wanted.lfFaceName, "Tahoma");
    int faces = 0;
    ::EnumFontFamiliesExA(screen, &wanted,
                          [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM counter) -> int {
                              // A lambda used as a C callback can't capture, so the counter's
                              // address travels through the LPARAM.
                              ++*reinterpret_cast<int*>(counter);
                              return 1;
                          },
                          reinterpret_cast<LPARAM>(&faces), 0);
    EXPECT_GT(faces, 0);

    const int size = 32;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    // A negative height puts the top row first, so pixel (x, y) is at y * size + x.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    old = ::SelectObject(memory, bitmap);
    RECT button = {0, 0, size, size};
    EXPECT_TRUE(::DrawFrameControl(memory, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    ::GdiFlush();
    // GDI may batch drawing, so the bits are read only after GdiFlush.
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    auto dark = [&](int x, int y) {
        const DWORD p = pixels[y * size + x];
        // The three colour channels must average below 96: black counts as dark, a mid grey of 128
        // (sum 384) does not.
        return ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 96;
    };
    // The glyph inside the button's 3D edge.
    int glyph = 0, unmatched = 0;
    for (int y = 3; y < size - 3; ++y) {
        for (int x = 3; x < size - 3; ++x) {
            if (!dark(x, y))
                continue;
            ++glyph;
            // The mirror of column x is 31 - x; a neighbour on either side also counts, so x = 10
            // accepts 20, 21 or 22. The margin of 3 keeps these columns inside the bitmap.
            if (!dark(size - 1 - x, y) && !dark(size - 2 - x, y) && !dark(size - x, y))
                ++unmatched;
        }
    }
    // Without this minimum an empty button would pass the next check with 0 <= 0.
    EXPECT_GT(glyph, 8);
    // At most a tenth may lack a mirror: of 40 glyph pixels, 4 pass and 5 fail.
    EXPECT_LE(unmatched * 10, glyph) << glyph << " glyph pixels, " << unmatched << " without a mirror";
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace
