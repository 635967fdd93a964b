#pragma once
#include <windows.h>

#include <string>

// The text a window keeps itself (a caption, a static's or a button's text), read without sending
// the window a message. A helper thread that reads the UI thread's windows this way never waits
// for that thread: GetWindowText would send WM_GETTEXT, and a UI thread that is about to join the
// helper would leave it waiting for an answer for ever.
inline std::string StoredWindowText(HWND window)
{
    WCHAR wide[2048] = L"";
    const int length = ::InternalGetWindowText(window, wide, 2048);
    if (length <= 0)
        return std::string();
    char text[4096] = "";
    ::WideCharToMultiByte(CP_ACP, 0, wide, length, text, sizeof(text) - 1, NULL, NULL);
    return text;
}
