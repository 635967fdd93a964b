#include "WindowPicture.h"

#include <stdio.h>
#include <stdlib.h>

namespace
{
// How long the drawing is given to reach the screen: a program's windows are drawn into
// buffers of its own that reach the display while the program waits.
const DWORD kSettleMs = 300;
// How long a picture waits for windows of other programs to leave the window's place.
const DWORD kUncoverWaitMs = 2000;

// The visible top-level windows of other programs.
struct OtherWindows
{
    HWND pictured;
    RECT rects[256];
    int count;
    DWORD process;   // the pictured window's: its own windows are the program's to place
};

BOOL CALLBACK CollectOther(HWND window, LPARAM argument)
{
    OtherWindows* others = reinterpret_cast<OtherWindows*>(argument);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (window == others->pictured || process == others->process || !::IsWindowVisible(window) ||
        others->count >= 256)
        return TRUE;
    RECT rect;
    if (::GetWindowRect(window, &rect) && !::IsRectEmpty(&rect))
        others->rects[others->count++] = rect;
    return TRUE;
}

BOOL IsFree(const OtherWindows& others, const RECT& rect)
{
    for (int i = 0; i < others.count; ++i) {
        RECT both;
        if (::IntersectRect(&both, &rect, &others.rects[i]))
            return FALSE;
    }
    return TRUE;
}

OtherWindows WindowsOfOtherPrograms(HWND window)
{
    OtherWindows others = {window, {}, 0, 0};
    ::GetWindowThreadProcessId(window, &others.process);
    ::EnumWindows(CollectOther, reinterpret_cast<LPARAM>(&others));
    return others;
}

// Waits, at most a while, until no window of another program lies over the window: other programs
// of a test run share the screen, and the system may draw a window that appears later over even a
// window kept on top.
void WaitUntilUncovered(HWND window)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        RECT rect;
        ::GetWindowRect(window, &rect);
        if (IsFree(WindowsOfOtherPrograms(window), rect) || ::GetTickCount() - start > kUncoverWaitMs)
            return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, 0);
    }
}

void LetDrawingSettle()
{
    ::GdiFlush();
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kSettleMs)
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 25, 0);
}

BOOL WriteBitmapFile(const char* path, const BITMAPINFOHEADER& header, const void* bits, DWORD size)
{
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + size;
    HANDLE out = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = ::WriteFile(out, &file, sizeof(file), &written, NULL) && written == sizeof(file);
    ok = ok && ::WriteFile(out, &header, sizeof(header), &written, NULL) && written == sizeof(header);
    ok = ok && ::WriteFile(out, bits, size, &written, NULL) && written == size;
    ::CloseHandle(out);
    return ok;
}
}

BOOL PicturesWanted()
{
    const char* folder = getenv("FC_SHOT_DIR");
    return folder != NULL && *folder != 0;
}

BOOL PicturePath(const char* name, char* path, int size)
{
    const char* folder = getenv("FC_SHOT_DIR");
    if (folder == NULL || *folder == 0 || name == NULL)
        return FALSE;
    const size_t length = strlen(folder);
    const char* separator = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/') ? "" : "\\";
    return _snprintf(path, size, "%s%s%s.bmp", folder, separator, name) > 0;
}

BOOL SaveWindowPictureTo(HWND window, const char* path)
{
    if (!::IsWindow(window))
        return FALSE;
    // One picture at a time among the test programs of a run: each raises its window above all.
    HANDLE turn = ::CreateMutexA(NULL, FALSE, "FcWindowPicture");
    if (turn != NULL)
        ::WaitForSingleObject(turn, 10000);
    const BOOL wasTopmost = (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    WaitUntilUncovered(window);
    if (!wasTopmost)
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, keep);
    ::RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    LetDrawingSettle();

    BOOL saved = FALSE;
    RECT rect;
    ::GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width > 0 && height > 0) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        HDC screen = ::GetDC(NULL);
        HDC memory = ::CreateCompatibleDC(screen);
        void* bits = NULL;
        HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        if (memory != NULL && bitmap != NULL) {
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
            ::SelectObject(memory, old);
            ::GdiFlush();
            const DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
            saved = WriteBitmapFile(path, info.bmiHeader, bits, stride * height);
        }
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
        if (memory != NULL)
            ::DeleteDC(memory);
        ::ReleaseDC(NULL, screen);
    }
    if (!wasTopmost)
        ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    if (turn != NULL) {
        ::ReleaseMutex(turn);
        ::CloseHandle(turn);
    }
    return saved;
}

void SaveWindowPicture(HWND window, const char* name)
{
    char path[MAX_PATH];
    if (PicturePath(name, path, sizeof(path)))
        SaveWindowPictureTo(window, path);
}
