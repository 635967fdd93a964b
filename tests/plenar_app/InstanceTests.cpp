#include <gtest/gtest.h>

#include <vector>

#include "PlenarAppTestSupport.h"
#include "PlenarInstance.h"
#include "PlenarMessages.h"

namespace
{
const TCHAR kSection[] = _T("RODorozu");

// A window standing in for the first instance's main window.
class FirstInstanceWindow
{
public:
    FirstInstanceWindow()
    {
        WNDCLASS wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = _T("PlenarAppTestsFirst");
        ::RegisterClass(&wc);
        m_hWnd = ::CreateWindow(wc.lpszClassName, _T(""), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance,
                                NULL);
    }
    ~FirstInstanceWindow() { ::DestroyWindow(m_hWnd); }
    // The private messages that reached the window.
    std::vector<UINT> TakeMessages()
    {
        std::vector<UINT> messages;
        MSG msg;
        while (::PeekMessage(&msg, m_hWnd, WM_USER, WM_USER + 100, PM_REMOVE))
            messages.push_back(msg.message);
        return messages;
    }
    HWND m_hWnd;
};

TEST(ObjectNames, GlobalPrefixFromPlatform2600)
{
    EXPECT_STREQ("PlenarMutex", PlatformObjectName(_T("PlenarMutex"), 2599));
    EXPECT_STREQ("Global\\PlenarMutex", PlatformObjectName(_T("PlenarMutex"), 2600));
}

struct HandOverCase {
    const char* line;
    UINT message;
    const char* value;
};

TEST(HandOver, EachLineMakesOneRequest)
{
    const HandOverCase cases[] = {
        {"/addon-iso C:\\img.iso", WM_CALL_ADDON_ISO, "CallAddonIso"},
        {"/addoniso", WM_CALL_ADDON_ISO, "CallAddonIso"},
        {"/add-on C:\\data", WM_CALL_ADDON_DATA, "CallAddOnDataSST"},
        {"/fileload C:\\p\\x.pfl", WM_CALL_FILE_LOAD, "CallFileLoad"},
        {"/FILELOAD x", 0, NULL},   // the hand-over test is case-sensitive
        {"C:\\p\\plain.pfl", 0, NULL},
        {"", 0, NULL},
    };
    CTestPlenarApp& app = TestApp();
    FirstInstanceWindow first;
    ASSERT_TRUE(first.m_hWnd != NULL);
    for (const HandOverCase& c : cases) {
        app.ClearProfile();
        EXPECT_EQ(c.message, HandOverCommandLine(app, first.m_hWnd, c.line)) << c.line;
        EXPECT_STREQ(c.line, app.GetProfileString(kSection, _T("TempCmdLineStr"), _T("<none>"))) << c.line;
        std::vector<UINT> messages = first.TakeMessages();
        if (c.message == 0) {
            EXPECT_EQ(0, (int)messages.size()) << c.line;
            continue;
        }
        ASSERT_EQ(1, (int)messages.size()) << c.line;
        EXPECT_EQ(c.message, messages[0]);
        EXPECT_STREQ(c.line, app.GetProfileString(kSection, c.value, _T(""))) << c.line;
    }
    app.ClearProfile();
}
}
