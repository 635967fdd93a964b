/*
 * Checks how a start decides between going on, handing its command line to a running instance and
 * stopping, and how a start that breaks off early is cleaned up. The tests create real windows,
 * mutexes and semaphores in this process to stand for other programs, call the application object
 * and then look at its recorded message ids, its profile strings and the messages posted to the
 * window. The application object comes from TestApp() and keeps its state between tests, so
 * profile, message list, command line and mutexes have to be reset around them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "resource.h"
#include "PlenarAppTestSupport.h"
#include "PlenarInstance.h"
#include "PlenarMessages.h"

namespace
{
const TCHAR kInstanceSection[] = _T("RODorozu");

// A window standing in for the first instance's main window.
class FirstInstanceWindow
{
public:
    FirstInstanceWindow()
    {
        // DefWindowProc does nothing with the private messages, and no message loop runs here, so
        // posted requests stay in the queue until TakeMessages fetches them.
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
        // The filter covers WM_USER to WM_USER + 100 inclusive, and a request outside that range
        // would go unseen. PeekMessage reads the calling thread's queue, so this must run on the
        // thread that created the window.
        while (::PeekMessage(&msg, m_hWnd, WM_USER, WM_USER + 100, PM_REMOVE))
            messages.push_back(msg.message);
        return messages;
    }
    HWND m_hWnd;
};

TEST(ObjectNames, GlobalPrefixFromPlatform2600)
{
    // The two calls sit on both sides of the limit: 2599 keeps the plain name, 2600 is the first
    // platform number with the prefix.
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
    // A message of 0 stands for a line that makes no request; such a case has no value name
    // either.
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
        EXPECT_STREQ(c.line, app.GetProfileString(kInstanceSection, _T("TempCmdLineStr"), _T("<none>"))) << c.line;
        std::vector<UINT> messages = first.TakeMessages();
        // Leaving the loop body here also keeps the null value name of these cases away from the
        // profile read below.
        if (c.message == 0) {
            EXPECT_EQ(0, (int)messages.size()) << c.line;
            continue;
        }
        ASSERT_EQ(1, (int)messages.size()) << c.line;
        EXPECT_EQ(c.message, messages[0]);
        EXPECT_STREQ(c.line, app.GetProfileString(kInstanceSection, c.value, _T(""))) << c.line;
    }
    app.ClearProfile();
}

// Owner of a named kernel object a test creates to stand for another program.
class NamedObject
{
public:
    // Takes over the handle, which may be null. The kernel object and its name go away when the
    // last handle is closed, so the scope of this owner decides how long the other program seems
    // to run.
    NamedObject(HANDLE hObject) : m_hObject(hObject) {}
    ~NamedObject()
    {
        if (m_hObject != NULL)
            ::CloseHandle(m_hObject);
    }
    HANDLE m_hObject;
};

// A main window of the first instance, in this process.
class PlenarWindow
{
public:
    // The class stays registered after the window is destroyed, so a later object's RegisterClass
    // fails and CreateWindow uses the earlier registration. The window has no WS_VISIBLE style and
    // stays hidden; the class name is what identifies it.
    PlenarWindow()
    {
        WNDCLASS wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = kPlenarWindowClass;
        ::RegisterClass(&wc);
        m_hWnd = ::CreateWindow(kPlenarWindowClass, _T(""), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance,
                                NULL);
    }
    ~PlenarWindow() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

class InstanceCheckTest : public ::testing::Test
{
protected:
    // Empties what an earlier test may have left and saves the command line pointer, which some
    // tests replace.
    void SetUp() override
    {
        App().m_messages.RemoveAll();
        App().ClearProfile();
        m_pszSavedLine = App().m_lpCmdLine;
    }
    void TearDown() override
    {
        // Tests point m_lpCmdLine at arrays local to their body, which are gone by now, so the
        // saved pointer has to come back. Closing the mutexes lets the next test begin without a
        // running instance.
        App().m_lpCmdLine = m_pszSavedLine;
        App().CloseInstanceMutexes();
        App().ClearProfile();
    }
    CTestPlenarApp& App() { return TestApp(); }
    // Joins the recorded ids in order, separated by blanks: a single 61464 gives "61464", an empty
    // list gives "".
    CString Messages()
    {
        CString strList;
        for (int i = 0; i < (int)App().m_messages.GetSize(); ++i) {
            CString strId;
            strId.Format(_T("%lu "), App().m_messages[i]);
            strList += strId;
        }
        strList.TrimRight();
        return strList;
    }
    LPTSTR m_pszSavedLine;
};

TEST_F(InstanceCheckTest, FirstInstanceCreatesItsMutexes)
{
    // Platform 2599 keeps the names free of the "Global\" prefix, so the plain names checked below
    // are the ones created.
    ASSERT_TRUE(App().CheckInstances(2599));
    EXPECT_TRUE(NamedMutexExists(_T("PlenarMutex")));
    EXPECT_TRUE(NamedMutexExists(_T("GenuinPlenarLite")));
    // TearDown calls this again, so it must bear being called twice.
    App().CloseInstanceMutexes();
    EXPECT_FALSE(NamedMutexExists(_T("PlenarMutex")));
    EXPECT_STREQ("", Messages());
}

TEST_F(InstanceCheckTest, SiblingFormattingToolStopsTheStart)
{
    NamedObject brindle(::CreateMutex(NULL, FALSE, _T("BrindleMutex")));
    EXPECT_FALSE(App().CheckInstances(2599));
    EXPECT_STREQ("61464", Messages());
    // A refused start must not leave its own mutex behind, or the next start would take it for a
    // running instance.
    EXPECT_FALSE(NamedMutexExists(_T("PlenarMutex")));
}

TEST_F(InstanceCheckTest, MutexWithoutWindowGoesOnAsFirstInstance)
{
    // The mutex alone does not count as a running instance: with no window of the class to take
    // the line, the start goes on and reports nothing.
    NamedObject other(::CreateMutex(NULL, FALSE, _T("PlenarMutex")));
    EXPECT_TRUE(App().CheckInstances(2599));
    EXPECT_STREQ("", Messages());
}

TEST_F(InstanceCheckTest, RunningWindowTakesTheLineAndNoSecondWindowStarts)
{
    PlenarWindow first;
    // A writable array is used because m_lpCmdLine is a non-const pointer.
    char szLine[] = "/addon C:\\data";
    App().m_lpCmdLine = szLine;
    EXPECT_FALSE(App().CheckInstances(2599));
    EXPECT_STREQ("", Messages());
    EXPECT_STREQ("/addon C:\\data", App().GetProfileString(_T("RODorozu"), _T("CallAddOnDataSST"), _T("")));
    MSG msg;
    // Equal lower and upper limits make the call succeed for this one message only.
    EXPECT_TRUE(::PeekMessage(&msg, first.m_hWnd, WM_CALL_ADDON_DATA, WM_CALL_ADDON_DATA, PM_REMOVE));
}

TEST_F(InstanceCheckTest, EmptyLineWhileTheFullEditionRunsLeavesItAlone)
{
    PlenarWindow first;
    char szEmpty[] = "";
    App().m_lpCmdLine = szEmpty;
    {
        // While this mutex exists the start is refused with a message and the line is not stored.
        // The inner scope closes it, and the second check then stores the empty line and stops
        // silently.
        NamedObject full(::CreateMutex(NULL, FALSE, _T("GenuinPlenar")));
        EXPECT_FALSE(App().CheckInstances(2599));
        EXPECT_STREQ("61464", Messages());
        EXPECT_STREQ("<none>", App().GetProfileString(_T("RODorozu"), _T("TempCmdLineStr"), _T("<none>")));
    }
    App().m_messages.RemoveAll();
    EXPECT_FALSE(App().CheckInstances(2599));
    EXPECT_STREQ("", Messages());
    EXPECT_STREQ("", App().GetProfileString(_T("RODorozu"), _T("TempCmdLineStr"), _T("<none>")));
}

TEST_F(InstanceCheckTest, AuthoringToolSemaphoreRefusesASecondTool)
{
    // The platform decides both the object name and the message: 2599 looks for the plain name and
    // reports 5150, 2600 looks for the global one and reports 5151.
    struct {
        int platform;
        const TCHAR* name;
        const char* message;
    } cases[] = {{2599, _T("ORVEN_AUTHORINGTOOL"), "5150"}, {2600, _T("Global\\ORVEN_AUTHORINGTOOL"), "5151"}};
    for (const auto& c : cases) {
        App().m_messages.RemoveAll();
        NamedObject other(::CreateSemaphore(NULL, 1, 1, c.name));
        EXPECT_FALSE(App().CreateAuthoringToolSemaphore(c.platform)) << c.platform;
        EXPECT_STREQ(c.message, Messages());
    }
}
}

namespace
{
// A virtual recorder beside the test program (the engine reads its list there), with its
// medium in a folder of the test.
class RecorderBesideTheTest
{
public:
    RecorderBesideTheTest() : m_medium(_T("medium"))
    {
        TCHAR szPath[MAX_PATH] = {0};
        ::GetModuleFileName(NULL, szPath, MAX_PATH);
        // The program's file name is cut after its last backslash: "C:\t\tests.exe" has it at
        // index 4, so Left(5) keeps "C:\t\". A full path matters, as the private profile functions
        // look for a bare file name in the Windows folder.
        m_strList = szPath;
        m_strList = m_strList.Left(m_strList.ReverseFind('\\') + 1) + _T("VirtualRecorders.ini");
        WriteTextFile(m_medium.Path(_T("Medium.ini")), _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
        WriteTextFile(m_strList, _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                                     _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nMediumFolder=") +
                                     m_medium.Folder() + _T("\r\n"));
    }
    ~RecorderBesideTheTest() { ::DeleteFile(m_strList); }
    CString Locked() const
    {
        // The empty default tells a lock state that was not written from a written "0".
        TCHAR szValue[16] = {0};
        ::GetPrivateProfileString(_T("Medium"), _T("Locked"), _T(""), szValue, 16, m_medium.Path(_T("Medium.ini")));
        return szValue;
    }

private:
    CTestFolder m_medium;
    CString m_strList;
};

// A start that stops after the engine started (here before the main window) still ends the
// engine and lets go of the recorder and the tray it locked.
TEST(ShortShutDown, EndsTheEngineAndReleasesTheRecorder)
{
    // Created before the engine starts, so that the list is in place when recorders are looked
    // for.
    RecorderBesideTheTest recorder;
    CTestPlenarApp& app = TestApp();
    ASSERT_EQ(0, app.StartEngine());
    ASSERT_TRUE(app.SelectRecorderAtStart());
    int nRecorder = app.m_state.m_nRecorder;
    ASSERT_NE(OV_NO_RECORDER, nRecorder);
    // Locks the tray, so that the "0" read after ExitInstance proves a release and not a medium
    // that was never locked.
    CdrPreventAllow(nRecorder, 1, 0);
    EXPECT_STREQ("1", recorder.Locked());
    ASSERT_TRUE(app.m_bStartupIncomplete);
    app.ExitInstance();
    EXPECT_FALSE(app.IsEngineStarted());
    EXPECT_EQ(OV_NO_RECORDER, app.m_state.m_nRecorder);
    EXPECT_STREQ("0", recorder.Locked()) << "the recorder was not released";
    EXPECT_EQ(0, OveEnd()) << "the engine still ran";
}
}
