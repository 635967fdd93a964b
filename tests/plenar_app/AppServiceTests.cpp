// Services of the application that no window command shows: the temporary files of the layout,
// starting a program and the small status window.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "DialogDriver.h"
#include "PlenarAppTestSupport.h"
#include "SmallStatusDlg.h"

namespace
{
const int kStatusText = 1201;
const int kStatusCancel = 1202;

TEST(AppServices, TemporaryFilesAreDeletedWhileTheListStays)
{
    CTestFolder folder(_T("temp files"));
    const CString strFirst = folder.Path(_T("DiscTrack01.bin"));
    const CString strSecond = folder.Path(_T("DiscTrack02.iso"));
    WriteTextFile(strFirst, _T("one"));
    WriteTextFile(strSecond, _T("two"));
    CTestPlenarApp& app = TestApp();
    app.m_tempFiles.RemoveAll();
    app.AddTempFile(strFirst);
    app.AddTempFile(folder.Path(_T("gone already.bin")));
    app.AddTempFile(strSecond);
    // A file another program holds open stays; the others go.
    HANDLE hHeld = ::CreateFile(strSecond, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    CPlenarApp::CleanupTempFiles();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strFirst));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strSecond));
    ::CloseHandle(hHeld);
    EXPECT_EQ(3, (int)app.m_tempFiles.GetCount());
    app.DeleteTempFiles();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strSecond));
    app.m_tempFiles.RemoveAll();
}

TEST(AppServices, ProgramStartsWithItsArgumentsAndIsWaitedFor)
{
    TCHAR szTests[MAX_PATH] = {0};
    ::GetModuleFileName(NULL, szTests, MAX_PATH);
    CString strRecorder(szTests);
    strRecorder = strRecorder.Left(strRecorder.ReverseFind('\\') + 1) + _T("arg-recorder.exe");
    CTestFolder folder(_T("run program"));
    const CString strArgs = folder.Path(_T("args.txt"));
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), strArgs);
    EXPECT_TRUE(TestApp().RunProgram(strRecorder, _T("first \"second one\""), FALSE, TRUE, TRUE, folder.Folder()));
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), NULL);
    // Waited for: the program has written its line when the call returns.
    const std::string line = ReadBytes(strArgs);
    EXPECT_NE(std::string::npos, line.find("\"" + std::string((LPCTSTR)strRecorder) + "\" first \"second one\""))
        << line;
    EXPECT_FALSE(TestApp().RunProgram(folder.Path(_T("missing.exe")), NULL, FALSE, TRUE, FALSE, NULL));
}

class SmallStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_hLibrary != NULL);
        m_hOldResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hLibrary);
    }
    void TearDown() override
    {
        AfxSetResourceHandle(m_hOldResources);
        ::FreeLibrary(m_hLibrary);
    }
    HINSTANCE m_hLibrary = NULL;
    HINSTANCE m_hOldResources = NULL;
};

TEST_F(SmallStatusTest, ShowsItselfTakesNewTextsAndNotesCancelUntilItGoes)
{
    HWND hStatus = NULL;
    {
        CSmallStatusDlg status(_T("Reading the disc"), NULL);
        hStatus = status.GetSafeHwnd();
        ASSERT_TRUE(hStatus != NULL);
        EXPECT_TRUE(::IsWindowVisible(hStatus));
        EXPECT_EQ(CString(_T("Reading the disc")), ItemText(hStatus, kStatusText));
        status.SetText(_T("Writing the image"));
        EXPECT_EQ(CString(_T("Writing the image")), ItemText(hStatus, kStatusText));
        EXPECT_FALSE(status.IsCancelled());
        ::SendMessage(hStatus, WM_COMMAND, MAKEWPARAM(kStatusCancel, BN_CLICKED),
                      (LPARAM)::GetDlgItem(hStatus, kStatusCancel));
        EXPECT_TRUE(status.IsCancelled());
        EXPECT_TRUE(::IsWindow(hStatus)) << "Cancel only marks; the owner ends the window";
        Screenshot(hStatus, "plenar_small_status");
    }
    EXPECT_FALSE(::IsWindow(hStatus));
}

} // namespace
