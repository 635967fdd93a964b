// Services of the application that no window command shows: the temporary files of the layout,
// starting a program and the small status window.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "ChkFileDialog.h"
#include "DialogDriver.h"
#include "PlenarAppTestSupport.h"
#include "OvSettings.h"
#include "OvTools.h"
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
    // The list belongs to the application object, which outlives the test, so it is emptied here
    // and again at the end. Otherwise entries of other tests would change the count of 3 checked
    // below.
    app.m_tempFiles.RemoveAll();
    app.AddTempFile(strFirst);
    // This path was never written. It stands between two real files to show that a failed deletion
    // does not end the pass before the later entries.
    app.AddTempFile(folder.Path(_T("gone already.bin")));
    app.AddTempFile(strSecond);
    // A file another program holds open stays; the others go.
    HANDLE hHeld = ::CreateFile(strSecond, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    // The handle above was opened with share mode 0, so Windows refuses to delete the second file
    // until it is closed.
    CPlenarApp::CleanupTempFiles();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strFirst));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strSecond));
    ::CloseHandle(hHeld);
    // All three entries remain, the deleted and the missing one included. That is what lets
    // DeleteTempFiles get the second file once its handle is closed.
    EXPECT_EQ(3, (int)app.m_tempFiles.GetCount());
    app.DeleteTempFiles();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strSecond));
    app.m_tempFiles.RemoveAll();
}

// What a file chooser returned, one path or a folder with several names, gives every file.
TEST(AppServices, ChosenFilesAreTheOnePathOrEveryNameInTheFolder)
{
    const struct {
        const char* pszBuffer;   // zero-separated, ended by two zeros
        // The length is given because a string function would stop at the first zero. It counts
        // the two zeros written out but not the literal's own terminator: 16 characters of path
        // and 2 zeros make 18.
        size_t nBytes;
        // In the root folder case the folder already ends in a backslash, so the expected paths
        // have no second one.
        std::vector<std::string> expected;
    } cases[] = {
        {"C:\\music\\one.wav\0\0", 18, {"C:\\music\\one.wav"}},
        {"C:\\music\0one.wav\0two.wav\0\0", 26, {"C:\\music\\one.wav", "C:\\music\\two.wav"}},
        {"C:\\\0a.wav\0b.wav\0c.wav\0\0", 23, {"C:\\a.wav", "C:\\b.wav", "C:\\c.wav"}},
        {"\0\0", 2, {}},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.pszBuffer, c.pszBuffer + c.nBytes);
        buffer.push_back(0);
        CStringArray paths;
        // An entry from before the call must not survive it; the empty buffer, which expects no
        // paths at all, shows this most plainly.
        paths.Add(_T("left over"));
        CChkFileDialog::SplitChosenFiles(buffer.data(), paths);
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < paths.GetSize(); ++i)
            got.push_back((LPCTSTR)paths[i]);
        // The message prints the buffer only up to its first zero, so a failure of the second case
        // shows just the folder.
        EXPECT_EQ(c.expected, got) << c.pszBuffer;
    }
}

TEST(AppServices, ProgramStartsWithItsArgumentsAndIsWaitedFor)
{
    TCHAR szTests[MAX_PATH] = {0};
    ::GetModuleFileName(NULL, szTests, MAX_PATH);
    CString strRecorder(szTests);
    // Keeps the folder with its trailing backslash, so arg-recorder.exe has to lie beside the test
    // program.
    strRecorder = strRecorder.Left(strRecorder.ReverseFind('\\') + 1) + _T("arg-recorder.exe");
    CTestFolder folder(_T("run program"));
    const CString strArgs = folder.Path(_T("args.txt"));
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), strArgs);
    // The started program inherits the environment, which is how it learns the output file; the
    // variable therefore has to be set before this call and is removed after it.
    EXPECT_TRUE(TestApp().RunProgram(strRecorder, _T("first \"second one\""), FALSE, TRUE, TRUE, folder.Folder()));
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), NULL);
    // Waited for: the program has written its line when the call returns.
    const std::string line = ReadBytes(strArgs);
    // The program's path is expected in quotes, followed by the arguments exactly as passed, their
    // inner quotes included.
    EXPECT_NE(std::string::npos, line.find("\"" + std::string((LPCTSTR)strRecorder) + "\" first \"second one\""))
        << line;
    EXPECT_FALSE(TestApp().RunProgram(folder.Path(_T("missing.exe")), NULL, FALSE, TRUE, FALSE, NULL));
}

class SmallStatusTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no dialog is created without the
    // resource library.
    void SetUp() override { ASSERT_TRUE(m_resources.m_hLibrary != NULL); }
    CResourceLibrary m_resources;
};

TEST_F(SmallStatusTest, ShowsItselfTakesNewTextsAndNotesCancelUntilItGoes)
{
    // Declared outside the inner block so that the handle can still be tested after the dialog
    // object is gone.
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
        // SendMessage returns only after the window has handled the click, so the mark can be read
        // without waiting.
        EXPECT_TRUE(status.IsCancelled());
        EXPECT_TRUE(::IsWindow(hStatus)) << "Cancel only marks; the owner ends the window";
        Screenshot(hStatus, "plenar_small_status");
    }
    // The end of the block ran the destructor, which has to destroy the window.
    EXPECT_FALSE(::IsWindow(hStatus));
}

} // namespace

namespace
{
// Three virtual recorders: one writing CDs incrementally only, one without the third write
// mode, and the engine's image recorder.
class RecorderChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files go beside the engine's DLL, which must already be loaded, as GetModuleHandle
        // does not load it.
        TCHAR szPath[MAX_PATH] = {0};
        ::GetModuleFileName(::GetModuleHandle(_T("OVENGINE.dll")), szPath, MAX_PATH);
        m_strEngineFolder = szPath;
        m_strEngineFolder = m_strEngineFolder.Left(m_strEngineFolder.ReverseFind('\\') + 1);
        ::CreateDirectory(m_strEngineFolder + _T("changemedium"), NULL);
        WriteTextFile(m_strEngineFolder + _T("changemedium\\Medium.ini"),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n"));
        WriteTextFile(m_strEngineFolder + _T("VirtualRecorders.ini"),
                      _T("[Recorders]\r\nCount=3\r\n")
                      _T("[Recorder1]\r\nVendor=ORVEN\r\nProduct=Incremental\r\nDriveLetter=P\r\nMedia=CD-R\r\n")
                      _T("WriteModes=Incremental\r\nCD-R Speeds=4, 8, 16\r\nMediumFolder=changemedium\r\n")
                      _T("[Recorder2]\r\nVendor=ORVEN\r\nProduct=Disc At Once\r\nDriveLetter=Q\r\nMedia=CD-R\r\n")
                      _T("WriteModes=Incremental, DiscAtOnce\r\nCD-R Speeds=4, 8, 16\r\n")
                      _T("[Recorder3]\r\nVendor=ORVEN\r\nProduct=Image\r\nImageRecorder=1\r\nMedia=CD-R\r\n"));
        // The engine is ended and started again only after the files are in place, so that the
        // search finds the three recorders listed there.
        OveEnd();
        ASSERT_EQ(0, OveInit());
        int nCount = 0;
        ASSERT_NE(0, OveSearchRecorder(&nCount, m_records, 0, 0));
        ASSERT_EQ(3, nCount);
    }
    void TearDown() override
    {
        // gtest also calls TearDown when SetUp failed. The recorder is deselected while the engine
        // still runs, and its number is cleared so that no later test uses it.
        CLayoutAppState& state = TestApp().m_state;
        if (state.m_nRecorder != OV_NO_RECORDER)
            OveDeselectRecorder(state.m_nRecorder);
        state.m_nRecorder = OV_NO_RECORDER;
        state.m_bVirtualRecorder = FALSE;
        TestApp().ReleaseDriveReservations();
        OveEnd();
        ::DeleteFile(m_strEngineFolder + _T("VirtualRecorders.ini"));
        ::DeleteFile(m_strEngineFolder + _T("changemedium\\Medium.ini"));
        ::RemoveDirectory(m_strEngineFolder + _T("changemedium"));
    }
    // Makes the recorder of the record current as the selection dialog does, then what follows.
    void Change(int nRecord)
    {
        CLayoutAppState& state = TestApp().m_state;
        // Read before the next line overwrites it, because AfterRecorderSelected needs the
        // recorder that was current until now.
        const int nPrevious = state.m_nRecorder;
        state.m_nRecorder = OveSelectRecorder(&m_records[nRecord]);
        state.m_bVirtualRecorder = OveIsVirtualRecorder(state.m_nRecorder) != 0;
        TestApp().AfterRecorderSelected(nPrevious);
    }
    CString m_strEngineFolder;
    // SetUp fills the first three records, in the order of the ini file; Change takes an index
    // from 0 to 2.
    _tagOVERECORDERINFO m_records[OV_MAX_RECORDERS];
};

TEST_F(RecorderChangeTest, WriteSettingsFollowTheNewRecorder)
{
    CLayoutAppState& state = TestApp().m_state;
    state.m_nWriteMode = 4;
    state.m_nCueSheet = 1;
    state.m_nTestWrite = 1;
    state.m_nVerifyMode = 1;
    // 40 is none of the recorder's speeds 4, 8 and 16, so the change has to replace it with 4.
    state.m_nWriteSpeed = 40;
    DiscMgrSetCdPlus(1);

    // Without disc at once: incremental writing, no cue sheet; test write takes verify away; the
    // saved speed becomes the recorder's lowest.
    Change(0);
    EXPECT_EQ(0, state.m_nWriteMode);
    EXPECT_EQ(0, state.m_nCueSheet);
    EXPECT_EQ(0, DiscMgrGetPrintCueSheet());
    EXPECT_EQ(0, state.m_nVerifyMode);
    EXPECT_EQ(4, state.m_nWriteSpeed);

    // Disc at once without the third mode: disc at once without the engine's CD+ mode.
    state.m_nWriteMode = 4;
    // The first change set both values to 0, so they are set again to give the second recorder
    // something to correct or keep.
    state.m_nCueSheet = 1;
    Change(1);
    EXPECT_EQ(1, state.m_nWriteMode);
    EXPECT_EQ(0, DiscMgrGetCdPlus());
    EXPECT_EQ(1, DiscMgrGetPrintCueSheet()) << "the cue-sheet setting is sent again";

    // The image recorder takes every layout: no registered medium, writable.
    state.m_bMediumLoaded = TRUE;
    // Both flags start as the opposite of what is expected, so the checks pass only if the change
    // sets them.
    state.m_bMediumWritable = FALSE;
    Change(2);
    EXPECT_FALSE(state.m_bMediumLoaded);
    EXPECT_TRUE(state.m_bMediumWritable);
}
}
