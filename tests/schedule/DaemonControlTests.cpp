#include <gtest/gtest.h>

#include "DaemonControl.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"

namespace
{
CString g_noticeText;
int g_notices = 0;

LRESULT CALLBACK DaemonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE)
    {
        ++g_notices;
        // The text is copied into a CString so the test can still read it after the handler
        // returns, and a null lParam counts as empty text.
        g_noticeText = lParam != 0 ? (const char*)lParam : "";
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A hidden top-level window that carries the daemon's property, as the daemon's does.
class FakeDaemonWindow
{
public:
    // The window gets its property only if creation worked, so a test must check m_window before
    // relying on it.
    FakeDaemonWindow()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DaemonWindowProc;
        windowClass.hInstance = ::GetModuleHandleA(NULL);
        windowClass.lpszClassName = "ScheduleTestsDaemonWindow";
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                     windowClass.hInstance, NULL);
        if (m_window != NULL)
            ::SetPropA(m_window, kDaemonWindowPropertyName, (HANDLE)1);
    }
    // Windows expects a window's properties to be removed before the window is destroyed, hence
    // this order.
    ~FakeDaemonWindow()
    {
        if (m_window != NULL)
        {
            ::RemovePropA(m_window, kDaemonWindowPropertyName);
            ::DestroyWindow(m_window);
        }
    }
    HWND m_window;
};

CString ReadRunValue(const CString& name)
{
    char text[1024] = "";
    DWORD size = sizeof(text);
    // Only a REG_SZ value that fits the buffer is returned; every other outcome, such as an absent
    // value or another type, reads as "<missing>".
    if (::RegGetValueA(HKEY_CURRENT_USER, kRunKeyPath, name, RRF_RT_REG_SZ, NULL, text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}
}

TEST(DaemonControl, ParameterAndRunEntryForms)
{
    const CString key = BuildScheduleRegistryKeyPath("Kelto Ferncastle");
    EXPECT_STREQ("/r \"Software\\Orven\\Kelto Ferncastle\\Schedule\"", BuildDaemonParameterText(key));
    struct Case
    {
        const char* path;
        const char* parameters;
        const char* data;
    };
    // The cases cover a bare path, which gains quotes, a path already quoted, which must not be
    // quoted twice, and empty parameters, which must leave no trailing space.
    const Case cases[] = {
        {"C:\\Program Files\\Kelto Ferncastle Daemon.exe", "/r \"Software\\Orven\\Kelto Ferncastle\\Schedule\"",
         "\"C:\\Program Files\\Kelto Ferncastle Daemon.exe\" /r \"Software\\Orven\\Kelto Ferncastle\\Schedule\""},
        {"\"C:\\P\\D.exe\"", "/r \"K\"", "\"C:\\P\\D.exe\" /r \"K\""},
        {"C:\\P\\D.exe", "", "\"C:\\P\\D.exe\""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.data, BuildDaemonRunEntryData(c.path, c.parameters)) << c.path;
}

TEST(DaemonControl, RunEntryFollowsTheEnabledSchedules)
{
    const CString product = GetScheduleProductName();
    // The daemon counts as running, so nothing is started.
    HANDLE daemonMutex = ::CreateMutexA(NULL, TRUE, kDaemonMutexName);
    ASSERT_TRUE(daemonMutex != NULL);
    ASSERT_TRUE(IsScheduleOwnerRunning(kScheduleOwnerDaemon));

    UpdateDaemonAfterScheduleSave(TRUE, "C:\\Kelto\\Kelto Ferncastle Daemon.exe");
    EXPECT_STREQ(BuildDaemonRunEntryData("C:\\Kelto\\Kelto Ferncastle Daemon.exe",
                                         BuildDaemonParameterText(GetScheduleRegistryKeyPath())),
                 ReadRunValue(product));

    UpdateDaemonAfterScheduleSave(FALSE, "C:\\Kelto\\Kelto Ferncastle Daemon.exe");
    EXPECT_STREQ("<missing>", ReadRunValue(product));
    // The update with FALSE has already removed the entry, so a second delete finds nothing and
    // reports FALSE.
    EXPECT_FALSE(DeleteDaemonRunEntry(product));

    ::ReleaseMutex(daemonMutex);
    ::CloseHandle(daemonMutex);
    // The named mutex disappears with its last handle, and the owner then no longer counts as
    // running.
    EXPECT_FALSE(IsScheduleOwnerRunning(kScheduleOwnerDaemon));
}

TEST(DaemonControl, NoticeReachesTheWindowWithTheProperty)
{
    // The counter is global, so it is reset first. The notice sent before any daemon window exists
    // must reach nobody.
    g_notices = 0;
    NotifyDaemonOfScheduleChange();
    EXPECT_EQ(0, g_notices);

    FakeDaemonWindow daemon;
    ASSERT_TRUE(daemon.m_window != NULL);
    EXPECT_EQ(daemon.m_window, FindDaemonWindow());
    NotifyDaemonOfScheduleChange();
    // The test pumps no messages itself, so a count of 1 here depends on the notice being handled
    // before the notifying call returns.
    EXPECT_EQ(1, g_notices);
    EXPECT_STREQ(GetScheduleRegistryKeyPath(), g_noticeText);
}
