/*
 * Gives the window tests time-limited waits, rectangles in client coordinates and access to stored
 * profile values. PumpUntil dispatches the calling thread's messages between checks, while
 * WaitForThreadDialog only polls and leaves the dispatching to the thread that owns the dialog.
 */
#include "TestSupport.h"
#include <cstdlib>

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG message;
        while (::PeekMessage(&message, NULL, 0, 0, PM_REMOVE))
        {
            if (!AfxPreTranslateMessage(&message))
            {
                ::TranslateMessage(&message);
                ::DispatchMessage(&message);
            }
        }
        // Checked after the queue is drained and before the clock, so it runs at least once even
        // with a timeout of 0.
        if (condition())
            return true;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

RECT RectIn(HWND window, HWND reference)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(NULL, reference, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ItemRect(HWND dialog, int id)
{
    return RectIn(::GetDlgItem(dialog, id), dialog);
}

namespace
{
struct FindDialog
{
    HWND except;
    HWND found;
};

BOOL CALLBACK FindDialogProc(HWND window, LPARAM data)
{
    FindDialog* find = reinterpret_cast<FindDialog*>(data);
    char className[64] = "";
    ::GetClassName(window, className, sizeof(className));
    // "#32770" is the window class of standard dialogs.
    if (window != find->except && lstrcmp(className, "#32770") == 0 && ::IsWindowVisible(window))
    {
        find->found = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}
}

HWND WaitForThreadDialog(DWORD threadId, HWND except, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    do
    {
        FindDialog find = {except, NULL};
        ::EnumThreadWindows(threadId, FindDialogProc, reinterpret_cast<LPARAM>(&find));
        if (find.found != NULL)
            return find.found;
        ::Sleep(10);
    } while (::GetTickCount() - start < timeoutMs);
    return NULL;
}

CString ProfileSubKey()
{
    CString key;
    // The path is relative to HKEY_CURRENT_USER, and its last part must match the section that
    // ReadProfileInt reads.
    key.Format("Software\\%s\\%s\\Settings", AfxGetApp()->m_pszRegistryKey, AfxGetApp()->m_pszProfileName);
    return key;
}

int ReadProfileInt(const char* name, int defaultValue)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt("Settings", name, defaultValue));
}

void ClearProfileSection()
{
    ::RegDeleteKey(HKEY_CURRENT_USER, ProfileSubKey());
}
