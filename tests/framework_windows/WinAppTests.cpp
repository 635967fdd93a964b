// The application object without WinMain: settings in the registry, the recent file list,
// command line parsing.
#include "afxwin.h"
#include "afxpriv.h"
#include <shlwapi.h>
#include <gtest/gtest.h>

namespace {

// Each test deletes this whole tree under HKEY_CURRENT_USER\Software twice, so the name must be
// one that no installed program uses.
const char kTestKey[] = "KeltoFerncastleFrameworkTest";

// An application object for one test; settings go under a key removed afterwards.
class CWinAppFixture : public ::testing::Test
{
protected:
    // The key is deleted here as well as in TearDown, so values from a run that broke off cannot
    // satisfy or spoil the checks for defaults.
    void SetUp() override
    {
        ::SHDeleteKeyA(HKEY_CURRENT_USER, CString("Software\\") + kTestKey);
        // The name given here becomes the level below the test key, so a section is found at
        // Software, test key, FwTestApp, section.
        m_pApp = new CWinApp("FwTestApp");
        m_pApp->SetRegistryKey(kTestKey);
    }
    void TearDown() override
    {
        delete m_pApp;
        ::SHDeleteKeyA(HKEY_CURRENT_USER, CString("Software\\") + kTestKey);
    }
    // RegOpenKeyEx opens and does not create, so asking for a section cannot bring it into being.
    bool KeyExists(LPCTSTR lpszSub)
    {
        CString strPath = CString("Software\\") + kTestKey + "\\FwTestApp\\" + lpszSub;
        HKEY hKey = NULL;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(hKey);
        return true;
    }
    CWinApp* m_pApp = nullptr;
};

} // namespace

TEST_F(CWinAppFixture, ProfileValuesRoundTripThroughTheRegistry)
{
    EXPECT_EQ(m_pApp, AfxGetApp());
    EXPECT_TRUE(m_pApp->WriteProfileInt("Settings", "Count", -5));
    // The value comes back unsigned: -5 is read as 4294967291, and the cast turns it into -5
    // again.
    EXPECT_EQ(-5, (int)m_pApp->GetProfileInt("Settings", "Count", 0));
    EXPECT_TRUE(m_pApp->WriteProfileString("Settings", "Name", "Value"));
    EXPECT_STREQ("Value", m_pApp->GetProfileString("Settings", "Name"));

    // Stored where the registry key says.
    char szValue[32] = "";
    DWORD cb = sizeof(szValue);
    DWORD dwResult = (DWORD)::SHGetValueA(HKEY_CURRENT_USER, CString("Software\\") + kTestKey + "\\FwTestApp\\Settings",
                                          "Name", NULL, szValue, &cb);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, dwResult);
    EXPECT_STREQ("Value", szValue);

    // The leading 0 and the 255 would be lost or changed if the data were handled as text at some
    // step.
    BYTE data[] = { 0, 1, 2, 255 };
    EXPECT_TRUE(m_pApp->WriteProfileBinary("Settings", "Blob", data, sizeof(data)));
    LPBYTE pRead = NULL;
    UINT nBytes = 0;
    // Both checks before memcmp are fatal, because it needs a valid buffer of the expected length.
    // The buffer belongs to the caller and is released with delete[].
    ASSERT_TRUE(m_pApp->GetProfileBinary("Settings", "Blob", &pRead, &nBytes));
    ASSERT_EQ(sizeof(data), nBytes);
    EXPECT_EQ(0, memcmp(data, pRead, nBytes));
    delete[] pRead;

    // Missing values and values of another type give the default.
    EXPECT_STREQ("dflt", m_pApp->GetProfileString("Settings", "Missing", "dflt"));
    EXPECT_STREQ("", m_pApp->GetProfileString("NoSection", "Missing"));
    EXPECT_EQ(77u, m_pApp->GetProfileInt("Settings", "Missing", 77));
    // "Name" holds the string "Value"; asked for as a number it gives the default 3 and is not
    // converted.
    EXPECT_EQ(3u, m_pApp->GetProfileInt("Settings", "Name", 3));
}

TEST_F(CWinAppFixture, NullValueDeletesEntryAndNullEntryDeletesSection)
{
    m_pApp->WriteProfileString("Filter", "a", "1");
    m_pApp->WriteProfileString("Filter", "b", "2");
    EXPECT_TRUE(m_pApp->WriteProfileString("Filter", "a", NULL));
    EXPECT_STREQ("none", m_pApp->GetProfileString("Filter", "a", "none"));
    EXPECT_STREQ("2", m_pApp->GetProfileString("Filter", "b", "none"));
    // Deleting an entry that does not exist counts as success.
    EXPECT_TRUE(m_pApp->WriteProfileString("Filter", "never-there", NULL));
    EXPECT_TRUE(m_pApp->WriteProfileString("Filter", NULL, NULL));
    EXPECT_FALSE(KeyExists("Filter"));
    EXPECT_STREQ("none", m_pApp->GetProfileString("Filter", "b", "none"));
    // Reading does not create sections.
    m_pApp->GetProfileString("Other", "x");
    EXPECT_FALSE(KeyExists("Other"));
}

TEST_F(CWinAppFixture, RecentFileListKeepsOrderAndPersists)
{
    // The list holds three files, so the fourth different path has to push one out.
    m_pApp->LoadStdProfileSettings(3);
    ASSERT_NE(nullptr, m_pApp->m_pRecentFileList);
    m_pApp->AddToRecentFileList("C:\\data\\one.tst");
    m_pApp->AddToRecentFileList("C:\\data\\two.tst");
    m_pApp->AddToRecentFileList("C:\\data\\three.tst");
    // Before this call the list is three, two, one; the match ignores case, so it becomes one,
    // three, two. Adding four then gives four, one, three, and two is gone.
    m_pApp->AddToRecentFileList("c:\\DATA\\ONE.tst");   // already listed: moves to the top
    m_pApp->AddToRecentFileList("C:\\data\\four.tst");  // the oldest drops out
    CRecentFileList& list = *m_pApp->m_pRecentFileList;
    EXPECT_STREQ("C:\\data\\four.tst", list[0]);
    // Either spelling of the path is accepted here, since the entry was added twice in different
    // case.
    EXPECT_EQ(0, list[1].CompareNoCase("C:\\data\\one.tst"));
    EXPECT_STREQ("C:\\data\\three.tst", list[2]);
    m_pApp->SaveStdProfileSettings();
    // Stored entries count from 1 while the list counts from 0: list[0] is File1.
    EXPECT_STREQ("C:\\data\\four.tst", m_pApp->GetProfileString("Recent File List", "File1"));

    // A second list with the same section and entry format starts empty, so what it shows after
    // ReadList comes from the registry.
    CRecentFileList reread(0, "Recent File List", "File%d", 3);
    reread.ReadList();
    EXPECT_STREQ("C:\\data\\three.tst", reread[2]);
    // The later entries move up: four, one, three becomes one, three and an empty last place.
    reread.Remove(0);
    EXPECT_EQ(0, reread[0].CompareNoCase("C:\\data\\one.tst"));
    EXPECT_TRUE(reread[2].IsEmpty());
}

TEST(WinApp, NamesDefaultToTheExecutable)
{
    CWinApp* pApp = new CWinApp;
    EXPECT_STREQ("framework_windows_tests", pApp->m_pszAppName);
    EXPECT_STREQ("framework_windows_tests", pApp->m_pszExeName);
    EXPECT_EQ(::GetModuleHandleA(NULL), AfxGetInstanceHandle());
    // A program may replace the name with its own heap copy.
    free((void*)pApp->m_pszAppName);
    // The old name was released with free, so names live on the C heap and the new one has to come
    // from _strdup.
    pApp->m_pszAppName = _strdup("Replaced");
    EXPECT_STREQ("Replaced", AfxGetAppName());
    delete pApp;
    // With the object gone there is no current application, and the name falls back to that of the
    // executable.
    EXPECT_EQ(nullptr, AfxGetApp());
    EXPECT_STREQ("framework_windows_tests", AfxGetAppName());
}

TEST(CommandLineInfo, ParsesFlagsAndFileNames)
{
    struct Case
    {
        std::vector<const char*> args;
        int nShellCommand;
        const char* pszFile;
        BOOL bShowSplash;
        BOOL bEmbedded;
    };
    const Case cases[] = {
        { {}, CCommandLineInfo::FileNew, "", TRUE, FALSE },
        { { "doc.tst" }, CCommandLineInfo::FileOpen, "doc.tst", TRUE, FALSE },
        { { "/p", "doc.tst" }, CCommandLineInfo::FilePrint, "doc.tst", TRUE, FALSE },
        { { "-Embedding" }, CCommandLineInfo::FileNew, "", FALSE, TRUE },
        { { "/dde" }, CCommandLineInfo::FileDDE, "", TRUE, FALSE },
        { { "first.tst", "second.tst" }, CCommandLineInfo::FileOpen, "first.tst", TRUE, FALSE },
    };
    // The case without arguments makes no ParseParam call and so checks what the constructor sets.
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.args.size(); i++) {
            const char* p = c.args[i];
            BOOL bFlag = (*p == '-' || *p == '/');
            // The switch character is cut off and reported by the flag instead: "/p doc.tst"
            // becomes ("p", TRUE, FALSE) and then ("doc.tst", FALSE, TRUE).
            info.ParseParam(bFlag ? p + 1 : p, bFlag, i + 1 == c.args.size());
        }
        EXPECT_EQ(c.nShellCommand, info.m_nShellCommand) << c.args.size();
        EXPECT_STREQ(c.pszFile, info.m_strFileName);
        EXPECT_EQ(c.bShowSplash, info.m_bShowSplash);
        EXPECT_EQ(c.bEmbedded, info.m_bRunEmbedded);
    }
}

TEST(WinApp, OtherThreadsSeeTheMainWindowThroughTheirOwnObject)
{
    CWinApp* pApp = new CWinApp("FwThreadTest");
    CWnd mainWnd;
    ASSERT_TRUE(mainWnd.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    pApp->m_pMainWnd = &mainWnd;
    EXPECT_EQ(&mainWnd, AfxGetMainWnd());

    // Both threads use this without a lock; the test reads it only after waiting for the thread to
    // end.
    struct Result
    {
        CWnd* pWnd = nullptr;
        HWND hWnd = NULL;
    } result;
    CWinThread* pThread = AfxBeginThread(
        [](LPVOID pv) -> UINT {
            Result* r = (Result*)pv;
            r->pWnd = AfxGetMainWnd();
            r->hWnd = r->pWnd != NULL ? r->pWnd->m_hWnd : NULL;
            return 0;
        },
        &result, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    // This has to be set while the thread is still suspended. A thread that deletes its own object
    // at the end would leave m_hThread and the delete below with a dead pointer.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, 5000));
    delete pThread;

    EXPECT_EQ(mainWnd.m_hWnd, result.hWnd);
    // The other thread gets its own object for the same window handle. The pointer is only
    // compared, not followed, as its thread has ended.
    EXPECT_NE(&mainWnd, result.pWnd);
    // mainWnd lives on the stack, so the application lets go of it before the window and the
    // application are destroyed.
    pApp->m_pMainWnd = NULL;
    mainWnd.DestroyWindow();
    delete pApp;
}
