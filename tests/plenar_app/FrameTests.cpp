// The program's main window driven from outside by messages: its two layout views, a folder
// added through the insertion command, a project saved and opened again, and a write onto a
// virtual recorder whose disc folder then holds the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

#include <windows.h>
#include <commctrl.h>

#include "FrameFixture.h"
#include "PlenarAppTestSupport.h"

#include <afxole.h>

#include "PlenarDoc.h"
#include "MediumFile.h"


namespace
{
TEST_F(FrameTest, ShowsTreeBesideListAndAddsAFolderThroughTheCommand)
{
    EXPECT_TRUE(::IsWindowVisible(m_hTree));
    EXPECT_TRUE(::IsWindowVisible(m_hList));
    RECT rcTree, rcList;
    ::GetWindowRect(m_hTree, &rcTree);
    ::GetWindowRect(m_hList, &rcList);
    EXPECT_LE(rcTree.right, rcList.left) << "the tree lies left of the list";
    EXPECT_GT(rcTree.right - rcTree.left, 100);
    EXPECT_GT(rcList.right - rcList.left, 200);
    EXPECT_TRUE(::GetMenu(m_hMain) == NULL);
    EXPECT_EQ(0, ListCount(m_hList));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_empty")));

    AddSourceFolder();
    EXPECT_GE((int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0), 2) << "root and data track";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_files")));
}

TEST_F(FrameTest, NewFolderCommandOpensAFolderForNaming)
{
    AddSourceFolder();
    int nTreeItems = (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0);
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewFolder, 0);
    EXPECT_TRUE(WaitForTreeCount(m_hTree, nTreeItems + 1)) << "no new folder in the tree";
    // The new folder is selected and the list shows its contents. Its label editor is checked by
    // the views' own tests: another program on the shared test desktop can take the focus here,
    // which ends an edit at once.
    EXPECT_TRUE(::SendMessage(m_hTree, TVM_GETNEXTITEM, TVGN_CARET, 0) != 0);
    EXPECT_TRUE(WaitForListCount(m_hList, 0));
}

TEST_F(FrameTest, EjectCommandOpensTheRecordersTray)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdEject, 0);
    EXPECT_TRUE(WaitForFileText(Path(m_program.Path(_T("Medium1\\Medium.ini"))), "Tray=Open"));
}

TEST_F(FrameTest, WriteOfAnEmptyLayoutIsRefusedAndLeavesTheDiscBlank)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hRefusal = WaitForDialog(m_hProcess, "The layout is empty");
    ASSERT_TRUE(hRefusal != NULL) << "no refusal";
    PressButton(hRefusal, IDOK);
    EXPECT_TRUE(WaitUntil("the main window enabled again", [&] { return ::IsWindowEnabled(m_hMain) != FALSE; }));
    CString strMedium = ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(-1, strMedium.Find(_T("State=Blank"))) << (LPCTSTR)strMedium;
    EXPECT_TRUE(strMedium.Find(_T("Sessions=")) == -1 || strMedium.Find(_T("Sessions=0")) != -1) << (LPCTSTR)strMedium;
}

TEST_F(FrameTest, DraggingTheBarBetweenTheViewsWidensTheTree)
{
    RECT rcTree, rcList;
    ::GetWindowRect(m_hTree, &rcTree);
    ::GetWindowRect(m_hList, &rcList);
    // The bar belongs to the splitter that holds both views.
    HWND hSplitter = ::GetParent(m_hTree);
    POINT bar = {rcTree.right + 1, (rcTree.top + rcTree.bottom) / 2};
    ::ScreenToClient(hSplitter, &bar);
    ::PostMessage(hSplitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.x, bar.y));
    ::PostMessage(hSplitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar.x + 60, bar.y));
    ::PostMessage(hSplitter, WM_LBUTTONUP, 0, MAKELPARAM(bar.x + 60, bar.y));
    // The program moves the tree first and the list after it: both have moved once the layout is done.
    const LONG nOldWidth = rcTree.right - rcTree.left;
    const LONG nOldListLeft = rcList.left;
    EXPECT_TRUE(WaitUntil("both views to move", [&] {
        ::GetWindowRect(m_hTree, &rcTree);
        ::GetWindowRect(m_hList, &rcList);
        return rcTree.right - rcTree.left != nOldWidth && rcList.left != nOldListLeft;
    }));
    EXPECT_NEAR(nOldWidth + 60, rcTree.right - rcTree.left, 2);
    EXPECT_LE(rcTree.right, rcList.left);
    EXPECT_TRUE(::IsWindowVisible(m_hList));
}

TEST_F(FrameTest, SavedProjectOpensAgainWithItsLayout)
{
    AddSourceFolder();
    CString strProject = m_program.Path(_T("layout.pfl"));
    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strProject));
    ASSERT_TRUE(WaitUntil("the project file", [&] { return ::GetFileAttributes(strProject) != INVALID_FILE_ATTRIBUTES; }));
    // The title follows the save: it is not there yet when the file is.
    EXPECT_TRUE(WaitForWindowText(m_hMain, "layout"));

    // File New after the first one asks for the kind of project.
    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_NEW, 0);
    HWND hNewProject = WaitForDialogWith(m_hProcess, kNewProjectData);
    ASSERT_TRUE(hNewProject != NULL) << "no new-project dialog";
    PressButton(hNewProject, IDOK);
    ASSERT_TRUE(WaitForListCount(m_hList, 0)) << "a new project keeps the old entries";
    ASSERT_TRUE(WaitUntil("the new project's title", [&] { return WindowTitle(m_hMain).Find(_T("layout")) == -1; }, kStateWaitMs,
                          [&] { return std::string(WindowTitle(m_hMain)); }));

    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_OPEN, 0);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strProject));
    EXPECT_TRUE(WaitForListCount(m_hList, 1)) << "the opened project lost its file";
    EXPECT_GE((int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(WaitForWindowText(m_hMain, "layout"));
}

// A damaged or cut project file is refused with a message; the program and the layout that
// was open stay as they were.
TEST_F(FrameTest, DamagedProjectFilesAreRefusedAndTheOpenLayoutStays)
{
    AddSourceFolder();
    CString strGood = m_program.Path(_T("good.pfl"));
    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strGood));
    // The file can show before the program has let go of it: wait until it reads whole.
    ASSERT_TRUE(WaitForFileContent(Path(strGood), "more than 20,000 bytes",
                                   [](const std::string& bytes) { return bytes.size() > 20000; }));
    const CString strBytes = ReadFileBytes(strGood);
    // The title names the saved project once the save has ended.
    ASSERT_TRUE(WaitForWindowText(m_hMain, "good"));
    const CString strTitle = WindowTitle(m_hMain);
    const int nTreeItems = (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0);

    auto setInt = [](CString& b, int at, int value) { memcpy(b.GetBuffer(b.GetLength()) + at, &value, 4); b.ReleaseBuffer(b.GetLength()); };
    struct Damage {
        const char* pszWhat;
        std::function<void(CString&)> apply;
        const char* pszMessage;
    };
    const Damage damages[] = {
        {"unknown version", [](CString& b) { b.SetAt(4, '9'); }, "not a project file"},
        {"settings marker", [&](CString& b) { setInt(b, 12, 99); }, "not a project file"},
        {"project type", [&](CString& b) { setInt(b, 9744, 9); }, "not a project file"},
        {"disc header size", [&](CString& b) { setInt(b, 9859, 1000); }, "damaged"},
        {"ISO header block", [&](CString& b) { setInt(b, 16691, 7); }, "damaged"},
        {"node kind", [&](CString& b) { setInt(b, 16691 + 4 + 2436 + 8, 7); }, "not a project file"},
        {"cut in the first node", [](CString& b) { b = b.Left(16691 + 4 + 2436 + 100); }, "not a project file"},
        {"no terminator", [](CString& b) { b = b.Left(b.GetLength() - 4); }, "not a project file"},
        {"empty file", [](CString& b) { b.Empty(); }, "not a project file"},
    };
    for (const Damage& d : damages) {
        CString strDamaged = strBytes;
        d.apply(strDamaged);
        CString strPath = m_program.Path(_T("damaged.pfl"));
        HANDLE hFile = ::CreateFile(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        DWORD dw = 0;
        ::WriteFile(hFile, (LPCTSTR)strDamaged, (DWORD)strDamaged.GetLength(), &dw, NULL);
        ::CloseHandle(hFile);

        ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_OPEN, 0);
        ASSERT_TRUE(AnswerFileDialog(m_hProcess, strPath)) << d.pszWhat;
        HWND hRefusal = WaitForDialog(m_hProcess, d.pszMessage);
        ASSERT_TRUE(hRefusal != NULL) << d.pszWhat << ": no refusal";
        PressButton(hRefusal, IDOK);
        EXPECT_TRUE(WaitUntilGone(hRefusal)) << d.pszWhat;
        EXPECT_TRUE(WaitForDialog(m_hProcess, NULL, 500) == NULL) << d.pszWhat << ": a second message";
        EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(m_hProcess, 300)) << d.pszWhat << ": the program ended";
        EXPECT_EQ(1, ListCount(m_hList)) << d.pszWhat;
        EXPECT_EQ(nTreeItems, (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0)) << d.pszWhat;
        EXPECT_STREQ(strTitle, WindowTitle(m_hMain)) << d.pszWhat;
    }
    // The layout is still whole: it is saved again as it was.
    CString strAgain = m_program.Path(_T("again.pfl"));
    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strAgain));
    // The file shows before it is written whole.
    EXPECT_TRUE(WaitForFileContent(Path(strAgain), std::to_string(strBytes.GetLength()) + " bytes",
                                   [&](const std::string& bytes) { return (int)bytes.size() == strBytes.GetLength(); }));
}

int CountMainWindowsOfClass()
{
    int nCount = 0;
    for (HWND hWnd = ::FindWindow(_T("Plenar"), NULL); hWnd != NULL; hWnd = ::FindWindowEx(NULL, hWnd, _T("Plenar"), NULL))
        ++nCount;
    return nCount;
}

// A second start with a file hands it over; the running program starts a Video CD project on
// the blank disc and adds the video file to it.
TEST_F(FrameTest, SecondStartWithAFileHandsItToTheFirstWhichAddsIt)
{
    TCHAR szExe[MAX_PATH];
    DWORD dwLength = ::GetModuleFileName(NULL, szExe, MAX_PATH);
    CString strMade(szExe, (int)dwLength);
    strMade = strMade.Left(strMade.ReverseFind(_T('\\')) + 1) + _T("vcd-3s.mpg");
    const CString strVideo = m_program.Path(_T("src\\CLIP.MPG"));
    ASSERT_TRUE(::CopyFile(strMade, strVideo, FALSE)) << "no video stream made at build time";
    CString strArgs = _T("/fileload \"") + strVideo + _T("\"");
    HANDLE hSecond = StartProgram(m_program.Program(), strArgs);
    ASSERT_TRUE(hSecond != NULL);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hSecond, 20000));
    ::CloseHandle(hSecond);
    EXPECT_TRUE(WaitForListCount(m_hList, 1)) << "the handed-over file is not in the layout";
    EXPECT_GE((int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(1, CountMainWindowsOfClass()) << "the second start opened a window";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_handed_over")));
}

// The disc image command writes the layout's data track to a file that isoinfo lists with
// its Joliet names.
TEST_F(FrameTest, DiscImageCommandWritesAnIsoThatIsoinfoLists)
{
    AddSourceFolder();
    CString strImage = m_program.Path(_T("image.iso"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdMakeImage, 0);
    HWND hSave = WaitForDialogWith(m_hProcess, kFileNameCombo);
    ASSERT_TRUE(hSave != NULL) << "no save dialog";
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strImage));
    HWND hDone = WaitForDialog(m_hProcess, "disc image has been written", 30000);
    ASSERT_TRUE(hDone != NULL) << "no completion message";
    PressButton(hDone, IDOK);
    HANDLE hFile = ::CreateFile(strImage, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile) << "no image file";
    DWORD dwSize = ::GetFileSize(hFile, NULL);
    ::CloseHandle(hFile);
    EXPECT_EQ(0u, dwSize % 2048) << dwSize;
    EXPECT_TRUE(Contains(ReadFileBytes(strImage), kFileText));
    CString strUnix = UnixPath(strImage).c_str();
    ASSERT_FALSE(strUnix.IsEmpty());
    CString strListing = RunHost("/usr/bin/isoinfo -l -J -i " + QuotedUnixPath(strImage), m_program.Path(_T("isoinfo.txt"))).c_str();
    ASSERT_FALSE(strListing.IsEmpty()) << "isoinfo could not be run";
    EXPECT_NE(-1, strListing.Find(_T("/src"))) << (LPCTSTR)strListing;
    EXPECT_NE(-1, strListing.Find(_T("README.TXT"))) << (LPCTSTR)strListing;
}

// A new data project shows its disc root and data track in the tree; the screens of the
// main window as the user sees them.
TEST_F(FrameTest, NewDataProjectShowsItsNodesInTheTree)
{
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_start")));
    // The start made the run's first File New: this one asks for the kind of project.
    ::PostMessage(m_hMain, WM_COMMAND, ID_FILE_NEW, 0);
    HWND hNewProject = WaitForDialogWith(m_hProcess, kNewProjectData);
    ASSERT_TRUE(hNewProject != NULL) << "no new-project dialog";
    ::SendMessage(::GetDlgItem(hNewProject, kNewProjectData), BM_CLICK, 0, 0);
    PressButton(hNewProject, IDOK);
    EXPECT_TRUE(WaitUntilGone(hNewProject));
    EXPECT_TRUE(WaitForTreeCount(m_hTree, 2)) << "disc root and data track";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_new_data")));
    AddSourceFolder();
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_folder_added")));
}

// Help > About is enabled and shows the version and the engine's libraries.
TEST_F(FrameTest, AboutShowsTheVersionAndTheEngineLibraries)
{
    // The frame runs no command its update handlers leave disabled.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdAbout, 0);
    HWND hAbout = WaitForDialogWith(m_hProcess, kAboutLibraries);
    ASSERT_TRUE(hAbout != NULL) << "no About box";
    CString strTexts;
    EXPECT_TRUE(WaitUntil("the version and the engine's libraries in the About box", [&] {
        strTexts = DialogTexts(hAbout);
        return strTexts.Find(_T("Kelto Glimmerton Lite 1.0.0.1")) != -1 && strTexts.Find(_T("OVENGINE.dll")) != -1;
    }, kStateWaitMs, [&] { return std::string(strTexts); }));
    // Each library's copyright after the versions, on lines of its own.
    TCHAR szLibraries[1024] = {0};
    ::GetDlgItemText(hAbout, kAboutLibraries, szLibraries, 1024);
    const CString strLibraries = szLibraries;
    const int nCopyright = strLibraries.Find(_T("\r\n\r\nOVDEVICE.dll\r\nCopyright (C) Orven"));
    EXPECT_NE(-1, nCopyright) << (LPCTSTR)strLibraries;
    EXPECT_LT(strLibraries.Find(_T("OVDEVICE.dll 9.00")), nCopyright) << (LPCTSTR)strLibraries;
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hAbout, _T("plenarframe_about")));
    PressButton(hAbout, IDOK);
    EXPECT_TRUE(WaitUntilGone(hAbout));
}

// Each tool command, chosen in the system menu (which holds the program's menus), opens its
// dialog: device list, disc information, recorder capabilities and recorder selection; the
// engine's first report opens the log window.
TEST_F(FrameTest, ToolCommandsOpenTheirDialogs)
{
    struct ToolCase {
        UINT nCommand;
        int nControl;
        const TCHAR* pszShot;
    };
    const ToolCase cases[] = {
        {kCmdDeviceList, 2262, _T("plenarframe_device_list")},
        {kCmdDiscInformation, 1009, _T("plenarframe_disc_info")},
        {kCmdDriveCapabilities, 2217, _T("plenarframe_drive_caps")},
        {kCmdSelectRecorder, 1272, _T("plenarframe_select_recorder")},
    };
    for (const ToolCase& c : cases) {
        ::PostMessage(m_hMain, WM_SYSCOMMAND, c.nCommand, 0);
        HWND hDialog = WaitForDialogWith(m_hProcess, c.nControl);
        ASSERT_TRUE(hDialog != NULL) << "command " << c.nCommand << " opened no dialog";
        printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDialog, c.pszShot));
        PressButton(hDialog, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hDialog)) << c.nCommand;
    }
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeout(m_hMain, kMsgEngineReport, 0, 0, SMTO_ABORTIFHUNG, 10000, &dwResult);
    HWND hLog = WaitForDialogWith(m_hProcess, 1145);
    EXPECT_TRUE(hLog != NULL) << "no log window";
}

TEST_F(FrameTest, EraseOfADiscThatCannotBeErasedEjectsItAndAsksForAnother)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdErase, 0);
    HWND hPrompt = WaitForDialogWith(m_hProcess, kPromptTray);
    ASSERT_TRUE(hPrompt != NULL) << "no insert-disc prompt";
    EXPECT_TRUE(WaitForFileText(Path(m_program.Path(_T("Medium1\\Medium.ini"))), "Tray=Open"));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hPrompt, _T("plenarframe_erase_prompt")));
    PressButton(hPrompt, kPromptSecond);
    EXPECT_TRUE(WaitUntilGone(hPrompt));
    HWND hErase = WaitForDialogWith(m_hProcess, 1264, 500);
    EXPECT_TRUE(hErase == NULL) << "the erase dialog opened after giving up";
}

// A written CD-RW in the recorder.
class FrameEraseTest : public FrameTest
{
protected:
    void BeforeStart() override
    {
        WriteTextFile(m_program.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\n")
                      _T("Sessions=1\r\n[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n"));
    }
};

TEST_F(FrameEraseTest, EraseCommandOpensTheEraseDialogForARewritableDisc)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdErase, 0);
    HWND hErase = WaitForDialogWith(m_hProcess, 1264);
    ASSERT_TRUE(hErase != NULL) << "no erase dialog";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hErase, _T("plenarframe_erase")));
    PressButton(hErase, IDCANCEL);
    EXPECT_TRUE(WaitUntilGone(hErase));
    EXPECT_NE(-1, ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini"))).Find(_T("Sessions=1")));
}

// A quick erase that takes 20 seconds: its progress window paints at once under its own title,
// shows the bar moving and a time left within the first quarter, keeps answering, and Cancel
// stops the erase with the disc as it was.
TEST_F(FrameEraseTest, ALongErasePaintsAtOnceShowsTheTimeLeftEarlyAndStopsOnCancel)
{
    const CString strMedium = m_program.Path(_T("Medium1\\Medium.ini"));
    ASSERT_TRUE(::WritePrivateProfileString(_T("Faults"), _T("EraseTime"), _T("20000"), strMedium));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdErase, 0);
    HWND hErase = WaitForDialogWith(m_hProcess, 1264);
    ASSERT_TRUE(hErase != NULL) << "no erase dialog";
    PressButton(hErase, IDOK);
    const int kBar = 1113, kTimeLeft = 1117;
    HWND hProgress = WaitForDialogWith(m_hProcess, kBar);
    ASSERT_TRUE(hProgress != NULL) << "no progress window";
    EXPECT_EQ("Erasing Disc", WindowText(hProgress));
    HWND hBar = ::GetDlgItem(hProgress, kBar);
    HWND hTime = ::GetDlgItem(hProgress, kTimeLeft);
    ASSERT_TRUE(WaitForPainted(hProgress));
    const int nPainted = (int)::SendMessage(hBar, PBM_GETPOS, 0, 0);
    EXPECT_LT(nPainted, 250) << "the window painted only after the first quarter of the erase";
    EXPECT_TRUE(::IsWindowVisible(hBar));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hProgress, IDCANCEL)));

    ASSERT_TRUE(WaitUntil("a time left", [&] {
        const std::string text = WindowText(hTime);
        return !text.empty() && text != "----";
    })) << WindowText(hTime);
    const int nAtTime = (int)::SendMessage(hBar, PBM_GETPOS, 0, 0);
    EXPECT_GT(nAtTime, 0) << "the bar stood still";
    EXPECT_LT(nAtTime, 250) << "the time left showed only after the first quarter";
    int nMinutes = -1, nSeconds = -1;
    EXPECT_EQ(2, sscanf(WindowText(hTime).c_str(), "%d:%d", &nMinutes, &nSeconds)) << WindowText(hTime);
    EXPECT_LE(nMinutes * 60 + nSeconds, 25) << WindowText(hTime);
    DWORD_PTR dwAnswer = 0;
    EXPECT_NE(0, ::SendMessageTimeout(hProgress, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &dwAnswer))
        << "the window did not answer within a second while the erase ran";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hProgress, _T("plenarframe_erase_progress")));

    const DWORD dwCancel = ::GetTickCount();
    PressButton(hProgress, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hProgress));
    const DWORD dwStopped = ::GetTickCount() - dwCancel;
    printf("the erase stopped %lu ms after Cancel\n", (unsigned long)dwStopped);
    HWND hFailed = WaitForDialog(m_hProcess, "could not be erased");
    ASSERT_TRUE(hFailed != NULL) << "the stopped erase was not reported";
    PressButton(hFailed, IDOK);
    EXPECT_TRUE(WaitUntilGone(hFailed));
    EXPECT_NE(-1, ReadFileBytes(strMedium).Find(_T("Sessions=1"))) << "the stopped erase changed the disc";
}

// With test write on, a simulated pass runs first and the real write follows it unasked.
class FrameWriteTest : public FrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void BeforeStart() override
    {
        HKEY hKey = NULL;
        if (::RegCreateKey(HKEY_CURRENT_USER, kUserKey, &hKey) != ERROR_SUCCESS)
            return;
        DWORD dwTestWrite = GetParam() ? 1 : 0;
        ::RegSetValueEx(hKey, _T("TestWrite"), 0, REG_DWORD, (const BYTE*)&dwTestWrite, sizeof(dwTestWrite));
        ::RegCloseKey(hKey);
    }
};

INSTANTIATE_TEST_SUITE_P(TestWrite, FrameWriteTest, ::testing::Values(false, true));

TEST_P(FrameWriteTest, WritesTheLayoutOntoTheVirtualDisc)
{
    AddSourceFolder();
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hConfirm != NULL) << "no confirmation";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hConfirm, GetParam() ? _T("plenarframe_confirm_test") : _T("plenarframe_confirm")));
    EXPECT_EQ(GetParam(), DialogTexts(hConfirm).Find(_T("only simulates")) != -1) << (LPCTSTR)DialogTexts(hConfirm);
    PressButton(hConfirm, kPromptFirst);

    HWND hDone = NULL;
    bool bPictured = false;
    for (int i = 0; i < 600 && hDone == NULL; ++i) {
        HWND hProgress = ::FindWindowEx(NULL, NULL, _T("#32770"), NULL);
        for (; hProgress != NULL; hProgress = ::FindWindowEx(NULL, hProgress, _T("#32770"), NULL)) {
            DWORD dwProcessId = 0;
            ::GetWindowThreadProcessId(hProgress, &dwProcessId);
            if (dwProcessId == ::GetProcessId(m_hProcess) && ::IsWindowVisible(hProgress) &&
                ::GetDlgItem(hProgress, 1113) != NULL) {
                // The picture shows the write under way: its bar and its buffer gauge shown.
                const int kGauge = 2222;
                if (!bPictured && ::IsWindowVisible(::GetDlgItem(hProgress, 1113)) &&
                    ::IsWindowVisible(::GetDlgItem(hProgress, kGauge))) {
                    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hProgress, _T("plenarframe_writing")));
                    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_writing_frame")));
                    bPictured = true;
                }
            }
        }
        hDone = WaitForDialog(m_hProcess, "The disc was written", 50);
    }
    ASSERT_TRUE(hDone != NULL) << "the write did not end";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_written")));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDone, _T("plenarframe_written_message")));
    PressButton(hDone, IDOK);

    CString strMedium = ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(-1, strMedium.Find(_T("Sessions=1"))) << (LPCTSTR)strMedium;
    // The CD keeps its sectors raw; the file's sector holds its bytes whole.
    CString strDisc = ReadFileBytes(m_program.Path(_T("Medium1\\Disc.bin")));
    EXPECT_TRUE(Contains(strDisc, kFileText)) << "the file's data is not on the disc";
    EXPECT_TRUE(Contains(strDisc, "README.TXT")) << "the file's name is not on the disc";
    // The written layout is dropped and the window is usable again.
    EXPECT_TRUE(WaitForListCount(m_hList, 0));
    EXPECT_TRUE(WaitUntil("the main window enabled again", [&] { return ::IsWindowEnabled(m_hMain) != FALSE; }));
    // The engine's reports opened the log window; nothing else stays open.
    HWND hLog = WaitForDialogWith(m_hProcess, 1145, 500);
    if (hLog != NULL)
        ::ShowWindow(hLog, SW_HIDE);
    HWND hOpen = WaitForDialog(m_hProcess, NULL, 500);
    EXPECT_TRUE(hOpen == NULL) << (LPCTSTR)WindowTitle(hOpen) << (LPCTSTR)DialogTexts(hOpen);
    EXPECT_TRUE(::IsWindowEnabled(m_hMain));
}
}

namespace
{
// "Another copy" after a write on a blank disc: the disc is ejected, a new blank disc is asked
// for and the same layout is written onto it; the second dialog counts two copies.
TEST_F(FrameTest, AnotherCopyWritesTheLayoutOntoANewBlankDisc)
{
    AddSourceFolder();
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hConfirm != NULL) << "no confirmation";
    PressButton(hConfirm, kPromptFirst);
    HWND hDone = WaitForDialogWith(m_hProcess, kWriteDoneAnother, 30000);
    ASSERT_TRUE(hDone != NULL) << "the first write did not end";
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(hDone, kWriteDoneAnother))) << "no further copy offered";
    PressButton(hDone, kWriteDoneAnother);

    HWND hAsk = WaitForDialog(m_hProcess, "next copy");
    ASSERT_TRUE(hAsk != NULL) << "no question for the next disc";
    EXPECT_NE(-1, ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini"))).Find(_T("Tray=Open")));
    ::DeleteFile(m_program.Path(_T("Medium1\\Disc.bin")));
    WriteMediumFile((LPCTSTR)m_program.Path(_T("Medium1\\Medium.ini")),
                    "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n");
    PressButton(hAsk, IDOK);

    HWND hSecond = NULL;
    for (int i = 0; i < 600 && hSecond == NULL; ++i) {
        HWND hFound = WaitForDialogWith(m_hProcess, kWriteDoneAnother, 50);
        if (hFound != NULL && hFound != hDone && DialogTexts(hFound).Find(_T("|2|")) != -1)
            hSecond = hFound;
    }
    ASSERT_TRUE(hSecond != NULL) << "the second copy did not end";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSecond, _T("plenarframe_second_copy")));
    PressButton(hSecond, IDOK);
    CString strMedium = ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(-1, strMedium.Find(_T("Sessions=1"))) << (LPCTSTR)strMedium;
    EXPECT_TRUE(Contains(ReadFileBytes(m_program.Path(_T("Medium1\\Disc.bin"))), kFileText));
    EXPECT_TRUE(WaitForListCount(m_hList, 0)) << "the layout stays after the copies ended";
}
}

namespace
{
// The option commands open the options sheet, volume information its sheet on the data track
// of the layout and the file-system command the naming dialog; Cancel closes each.
TEST_F(FrameTest, OptionAndVolumeCommandsOpenTheirSheets)
{
    AddSourceFolder();
    struct SheetCase {
        UINT nCommand;
        const TCHAR* pszShot;
    };
    const SheetCase cases[] = {
        {kCmdOptionsWrite, _T("plenarframe_options_write")},
        {kCmdOptionsGeneral, _T("plenarframe_options_general")},
        {kCmdOptionsTracks, _T("plenarframe_options_tracks")},
        {kCmdVolumeInformation, _T("plenarframe_volume_info")},
        {kCmdFileSystem, _T("plenarframe_file_system")},
    };
    for (const SheetCase& c : cases) {
        ::PostMessage(m_hMain, WM_COMMAND, c.nCommand, 0);
        HWND hSheet = WaitForDialog(m_hProcess, NULL);
        ASSERT_TRUE(hSheet != NULL) << "command " << c.nCommand << " opened no sheet";
        if (c.nCommand == kCmdFileSystem)
            EXPECT_TRUE(::GetDlgItem(hSheet, kNamingIsoLevel1) != NULL) << "not the naming dialog";
        else
            EXPECT_TRUE(::FindWindowEx(hSheet, NULL, _T("#32770"), NULL) != NULL) << "no page in " << c.nCommand;
        printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSheet, c.pszShot));
        PressButton(hSheet, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hSheet)) << c.nCommand;
    }
}
}

// Layout items between two disc writers: the program's copy is pasted into a layout of this
// test process (the same document code), and that layout's items are pasted back into the
// program, over the system clipboard.
namespace
{
HTREEITEM TreeNext(HWND hTree, UINT nCode, HTREEITEM hItem)
{
    return (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
}

CListData* EntryNamed(CPlenarDoc& doc, int nNodeId, const char* pszName)
{
    CTreeData* pNode = doc.FindNode(nNodeId);
    return pNode != NULL ? doc.FindEntryByName(pNode, pszName) : NULL;
}

// Layout items of a test-made block on the clipboard.
void PutItemsOnClipboard(HGLOBAL hBlock)
{
    COleDataSource* pSource = new COleDataSource;
    pSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
    pSource->SetClipboard();
    // Rendered now: the other program reads it without calling back into this one.
    COleDataSource::FlushClipboard();
}
} // namespace

TEST_F(FrameTest, LayoutItemsCopiedInOneDiscWriterPasteIntoAnother)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    OveInit();
    AddSourceFolder();
    const HTREEITEM hData = TreeNext(m_hTree, TVGN_CHILD, TreeNext(m_hTree, TVGN_ROOT, NULL));
    const HTREEITEM hSrc = TreeNext(m_hTree, TVGN_CHILD, hData);
    ASSERT_TRUE(hSrc != NULL) << "no folder item";
    ::SendMessage(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hSrc);
    ::SendMessage(m_hMain, WM_COMMAND, ID_EDIT_COPY, 0);
    ASSERT_TRUE(::IsClipboardFormatAvailable(CPlenarDoc::GetItemClipboardFormat())) << "nothing copied";

    {
        // The other disc writer's layout takes the copy with its folder and file.
        CLayoutAppState state;
        CLayoutHost host;
        CPlenarDoc doc(&state, &host);
        doc.m_bAutoDelete = FALSE;
        state.SetFileSystemType(kFsJoliet);
        state.SetProjectType(kProjectData);
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_EQ(0, doc.PasteFromClipboard(doc.m_nDataNodeId));
        CListData* pSrc = EntryNamed(doc, doc.m_nDataNodeId, "src");
        ASSERT_TRUE(pSrc != NULL && pSrc->IsFolder());
        CListData* pFile = EntryNamed(doc, pSrc->m_nFolderId, "README.TXT");
        ASSERT_TRUE(pFile != NULL);
        EXPECT_EQ(sizeof(kFileText) - 1, (size_t)pFile->GetSize());
        EXPECT_STREQ((LPCTSTR)m_program.SourceFile(), pFile->m_szSourcePath);
        EXPECT_EQ(1, state.m_nDataSectors);
        EXPECT_EQ(2, doc.CountDataEntries());

        // Back into the program: into its data folder, where "src" is taken, beside the first.
        CListData copy(*pSrc);
        lstrcpy(copy.m_szName, "BAD?NAME");
        copy.m_bConverted = 1;
        CListDataList entries;
        entries.AddTail(pSrc);
        entries.AddTail(&copy);
        HGLOBAL hBlock = doc.BuildItemBlock(entries);
        ASSERT_TRUE(hBlock != NULL);
        PutItemsOnClipboard(hBlock);
    }
    ::SendMessage(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hData);
    ::PostMessage(m_hMain, WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_TRUE(WaitForListCount(m_hList, 3)) << "src, its renamed copy and the copy named BAD?NAME";
    EXPECT_EQ(5, (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0)) << "root, data and three folders";
    ::OleSetClipboard(NULL);

    // A write of that layout is refused for the name the file system does not allow, and the
    // invalid-name window lists it.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hInvalid = WaitForDialogWith(m_hProcess, 1235);
    ASSERT_TRUE(hInvalid != NULL) << "no invalid-name window";
    HWND hNames = ::GetDlgItem(hInvalid, 1000);
    EXPECT_TRUE(WaitForListCount(hNames, 1)) << "the invalid name";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hInvalid, _T("plenarframe_invalid_names")));
    CString strMedium = ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(-1, strMedium.Find(_T("State=Blank"))) << (LPCTSTR)strMedium;
    ::OleUninitialize();
}

// The frame's own look: no system caption, the caption bar with its three buttons, the three
// panes at the sizes of each layout mode, and the capacity text as the layout fills the disc.
class FrameLookTest : public FrameTest
{
protected:
    bool StartsInTheStartView() override { return true; }
    // The window's rectangle in the main window's client coordinates.
    CRect ClientRectOf(HWND hWnd)
    {
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        ::MapWindowPoints(NULL, m_hMain, (LPPOINT)&rect, 2);
        return rect;
    }
    HWND Control(int nId, HWND hParent)
    {
        return hParent != NULL ? ::GetDlgItem(hParent, nId) : NULL;
    }
    // A file of that many megabytes without writing its bytes (its size is all the layout reads).
    void MakeLargeFile(LPCTSTR pszFolder, LPCTSTR pszName, LONGLONG nMegabytes)
    {
        ::CreateDirectory(m_program.Path(pszFolder), NULL);
        CString strPath = m_program.Path(pszFolder) + _T("\\") + pszName;
        HANDLE hFile = ::CreateFile(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        LARGE_INTEGER size;
        size.QuadPart = nMegabytes * 1024 * 1024;
        ::SetFilePointerEx(hFile, size, NULL, FILE_BEGIN);
        ::SetEndOfFile(hFile);
        ::CloseHandle(hFile);
    }
    testing::AssertionResult WaitUntilTrue(const char* pszWhat, std::function<BOOL()> condition)
    {
        return WaitUntil(pszWhat, [&] { return condition() != FALSE; });
    }
};

const int kCaptionBar = 640;
const int kCaptionClose = 1002;
const int kCaptionMinimize = 1011;
const int kCaptionManual = 1012;
const int kPaneBack = 1021;
const int kPaneDataTask = 1022;
const int kPaneCapacity = 2293;
const int kPaneStatus = 2295;
const int kPaneAdd = 2297;
const int kPaneWrite = 1023;

TEST_F(FrameLookTest, CaptionBarButtonsAndPanesKeepTheirSizesInEachView)
{
    EXPECT_EQ(0, ::GetWindowLong(m_hMain, GWL_STYLE) & WS_CAPTION) << "the system caption is gone";
    HWND hBar = FindDescendantById(m_hMain, kCaptionBar);
    ASSERT_TRUE(hBar != NULL) << "no caption bar";
    CRect rcClient;
    ::GetClientRect(m_hMain, &rcClient);
    CRect rcBar = ClientRectOf(hBar);
    EXPECT_EQ(CRect(0, 0, rcClient.right, 24), rcBar) << "the bar spans the top, as high as its title picture";

    // Close 5 pixels from the right edge, minimise and manual 5 pixels left of the one before,
    // each 16 x 16 and centred in the 24-pixel bar.
    CRect rcClose = ClientRectOf(::GetDlgItem(hBar, kCaptionClose));
    CRect rcMinimize = ClientRectOf(::GetDlgItem(hBar, kCaptionMinimize));
    CRect rcManual = ClientRectOf(::GetDlgItem(hBar, kCaptionManual));
    EXPECT_EQ(CRect(rcClient.right - 21, 4, rcClient.right - 5, 20), rcClose);
    EXPECT_EQ(CRect(rcClose.left - 21, 4, rcClose.left - 5, 20), rcMinimize);
    EXPECT_EQ(CRect(rcMinimize.left - 21, 4, rcMinimize.left - 5, 20), rcManual);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hBar, kCaptionClose)));

    // Start view: content 44, task menu 222 across the whole width, buttons the rest.
    HWND hCapacity = FindDescendantById(m_hMain, kPaneCapacity);
    HWND hStatus = FindDescendantById(m_hMain, kPaneStatus);
    ASSERT_TRUE(hCapacity != NULL && hStatus != NULL);
    HWND hContent = ::GetParent(hCapacity);
    HWND hButtons = ::GetParent(hStatus);
    HWND hDataTask = FindDescendantById(m_hMain, kPaneDataTask);
    ASSERT_TRUE(hDataTask != NULL);
    HWND hMenu = ::GetParent(hDataTask);
    EXPECT_EQ(CRect(0, 24, rcClient.right, 68), ClientRectOf(hContent));
    EXPECT_EQ(CRect(0, 68, rcClient.right, 290), ClientRectOf(hMenu));
    EXPECT_EQ(CRect(0, 290, rcClient.right, rcClient.bottom), ClientRectOf(hButtons));
    EXPECT_GE(rcClient.bottom - 290, 74) << "the status line fits in the button pane";
    EXPECT_TRUE(::IsWindowVisible(hMenu));
    EXPECT_FALSE(::IsWindowVisible(m_hTree));
    EXPECT_FALSE(::IsWindowVisible(m_hList));
    EXPECT_FALSE(::IsWindowVisible(hCapacity)) << "no capacity text in the start view";
    EXPECT_FALSE(::IsWindowEnabled(Control(kPaneBack, hContent)));
    EXPECT_FALSE(::IsWindowEnabled(Control(kPaneAdd, hButtons)));
    EXPECT_TRUE(WaitForWindowText(hStatus, "Choose what to do: a data disc, an audio disc or a copy of a disc.", true));
    CRect rcDataTask = ClientRectOf(hDataTask);
    EXPECT_EQ(CSize(295, 72), rcDataTask.Size()) << "sized to its picture";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarlook_start")));

    // The data disc task: tree 170 wide beside the list, capacity shown, add and write enabled.
    // The view shows its panes one after another, and the buttons follow at the next idle time.
    ::PostMessage(hMenu, WM_COMMAND, MAKEWPARAM(kPaneDataTask, BN_CLICKED), (LPARAM)hDataTask);
    ASSERT_TRUE(WaitForShown(m_hTree));
    EXPECT_TRUE(WaitForGone(hMenu));
    EXPECT_TRUE(WaitForShown(hCapacity));
    // The splitter sizes its panes after showing them.
    EXPECT_TRUE(WaitUntilTrue("the list taking the rest of the width",
                              [&] { return ClientRectOf(m_hList).right >= rcClient.right - 4; }))
        << ClientRectOf(m_hList).right << " of " << rcClient.right;
    EXPECT_NEAR(170, ClientRectOf(m_hTree).Width(), 2);
    EXPECT_NEAR(68, ClientRectOf(m_hTree).top, 2) << "right below the content pane, inside the splitter's border";
    EXPECT_TRUE(WaitUntilTrue("the back button enabled", [&] { return ::IsWindowEnabled(Control(kPaneBack, hContent)); }));
    EXPECT_TRUE(WaitUntilTrue("the add button enabled", [&] { return ::IsWindowEnabled(Control(kPaneAdd, hButtons)); }));
    EXPECT_TRUE(WaitUntilTrue("the write button enabled", [&] { return ::IsWindowEnabled(Control(kPaneWrite, hButtons)); }));
    EXPECT_TRUE(WaitForWindowText(hStatus, "Add files and folders (audio tracks for an audio disc), then write the disc.", true));

    // A 400 MB file on the registered blank CD-R (702 MB), then 400 MB more: the layout no longer fits.
    MakeLargeFile(_T("src"), _T("LARGE1.BIN"), 400);
    AddSourceFolder(_T("src"), 1);
    EXPECT_TRUE(WaitForWindowText(hCapacity, "400MB / 702MB [56%]"));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarlook_layout")));
    MakeLargeFile(_T("more"), _T("LARGE2.BIN"), 400);
    AddSourceFolder(_T("more"), 2);
    EXPECT_TRUE(WaitForWindowText(hCapacity, "The layout does not fit on the disc.", true));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarlook_full")));

    // The back button returns to the start view; the changed layout with files is given up
    // after the question.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdStartView, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, NULL);
    ASSERT_TRUE(hQuestion != NULL) << "no question before the layout is given up";
    PressButton(hQuestion, IDYES);
    EXPECT_TRUE(WaitForShown(hMenu));
    EXPECT_TRUE(WaitForGone(hCapacity));
}

TEST_F(FrameLookTest, CaptionButtonsMinimiseAndCloseTheWindow)
{
    HWND hBar = FindDescendantById(m_hMain, kCaptionBar);
    ASSERT_TRUE(hBar != NULL);
    HWND hMinimize = ::GetDlgItem(hBar, kCaptionMinimize);
    ::PostMessage(hBar, WM_COMMAND, MAKEWPARAM(kCaptionMinimize, BN_CLICKED), (LPARAM)hMinimize);
    EXPECT_TRUE(WaitUntilTrue("the window minimised", [&] { return ::IsIconic(m_hMain); }));
    ::ShowWindow(m_hMain, SW_RESTORE);
    HWND hClose = ::GetDlgItem(hBar, kCaptionClose);
    ::PostMessage(hBar, WM_COMMAND, MAKEWPARAM(kCaptionClose, BN_CLICKED), (LPARAM)hClose);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_hProcess, 20000)) << "the program did not end";
}

// The visible pop-up menus of the process, top-level windows of the menu class.
std::vector<HWND> ProcessMenus(HANDLE hProcess)
{
    struct Search {
        DWORD dwProcessId;
        std::vector<HWND> found;
    } search = {::GetProcessId(hProcess), {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Search* p = (Search*)lParam;
            DWORD dwProcessId = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcessId);
            TCHAR szClass[32] = {0};
            ::GetClassName(hWnd, szClass, 32);
            if (dwProcessId == p->dwProcessId && ::IsWindowVisible(hWnd) && lstrcmp(szClass, _T("#32768")) == 0)
                p->found.push_back(hWnd);
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// A right click on the skinned caption opens the system menu at the mouse; it holds the
// program's menus, and the commands chosen there run as from a menu bar.
TEST_F(FrameLookTest, RightClickOnTheCaptionOpensTheSystemMenuWithTheProgramsMenus)
{
    HWND hBar = FindDescendantById(m_hMain, kCaptionBar);
    ASSERT_TRUE(hBar != NULL);
    ::PostMessage(hBar, WM_RBUTTONUP, 0, MAKELPARAM(120, 10));
    std::vector<HWND> menus;
    ASSERT_TRUE(WaitUntil("the system menu", [&] { return !(menus = ProcessMenus(m_hProcess)).empty(); }));
    ASSERT_EQ(1u, menus.size()) << "no system menu";
    CRect rcMenu, rcBar;
    ::GetWindowRect(menus[0], &rcMenu);
    ::GetWindowRect(hBar, &rcBar);
    EXPECT_NEAR(rcBar.left + 120, rcMenu.left, 2) << "at the mouse";
    // The program's five menus and the About item make it taller than the system's own items.
    EXPECT_GT(rcMenu.Height(), 8 * ::GetSystemMetrics(SM_CYMENUSIZE));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(menus[0], _T("plenarlook_system_menu")));
    // Its Disc menu opens at its mnemonic.
    const HWND hSystemMenu = menus[0];
    ::PostMessage(hSystemMenu, WM_CHAR, 'd', 0);
    ASSERT_TRUE(WaitUntil("the Disc menu", [&] { return (menus = ProcessMenus(m_hProcess)).size() >= 2; }));
    ASSERT_EQ(2u, menus.size()) << "no Disc menu";
    HWND hDiscMenu = menus[0] != hSystemMenu ? menus[0] : menus[1];
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDiscMenu, _T("plenarlook_system_menu_disc")));
    ::PostMessage(m_hMain, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(WaitUntil("the menus closed", [&] { return ProcessMenus(m_hProcess).empty(); })) << "the menu stays open";

    // The frame runs a program command that the system menu sends.
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdAbout, 0);
    HWND hAbout = WaitForDialogWith(m_hProcess, kAboutLibraries);
    ASSERT_TRUE(hAbout != NULL) << "no About box";
    PressButton(hAbout, IDOK);
    EXPECT_TRUE(WaitUntilGone(hAbout));
}


// Thumbnails on at 64 pixels: a folder of 1,000 pictures (BMP and JPEG) and a text file fills
// the list, the pictures get thumbnails one by one and the list keeps answering meanwhile.
class FrameThumbnailTest : public FrameTest
{
protected:
    void BeforeStart() override
    {
        HKEY hKey = NULL;
        if (::RegCreateKey(HKEY_CURRENT_USER, kUserKey, &hKey) != ERROR_SUCCESS)
            return;
        DWORD dwOn = 1;
        DWORD dwSize = 2;
        ::RegSetValueEx(hKey, _T("Thumbnail"), 0, REG_DWORD, (const BYTE*)&dwOn, sizeof(dwOn));
        ::RegSetValueEx(hKey, _T("ThumbnailSize"), 0, REG_DWORD, (const BYTE*)&dwSize, sizeof(dwSize));
        ::RegCloseKey(hKey);
        // 96 x 72 pictures of 24 bits in a few colour patterns, every other one a JPEG file, and
        // every hundredth one damaged (a cut BMP, or a JPEG cut in its headers).
        ::CreateDirectory(m_program.Path(_T("pics")), NULL);
        for (int i = 0; i < 1000; ++i) {
            const int cx = 96, cy = 72, nStride = cx * 3;
            std::vector<BYTE> pixels((size_t)nStride * cy);
            for (int y = 0; y < cy; ++y) {
                for (int x = 0; x < cx; ++x) {
                    BYTE* p = &pixels[(size_t)y * nStride + x * 3];
                    p[0] = (BYTE)(x * 255 / cx);
                    p[1] = (BYTE)(((x / 12 + y / 12 + i) % 2) * 200);
                    p[2] = (BYTE)((i * 37) % 256);
                }
            }
            std::string file;
            if (i % 2 == 1) {
                file = EncodeJpeg(pixels, cx, cy);
                if (i % 100 == 99)
                    file.resize(100);
            } else {
                file = EncodeBmp(pixels, cx, cy);
                if (i % 100 == 98)
                    file.resize(100);
            }
            CString strName;
            strName.Format(i % 2 == 1 ? _T("pics\\P%04d.JPG") : _T("pics\\P%04d.BMP"), i);
            HANDLE hFile = ::CreateFile(m_program.Path(strName), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            DWORD dw = 0;
            ::WriteFile(hFile, file.data(), (DWORD)file.size(), &dw, NULL);
            ::CloseHandle(hFile);
        }
        WriteTextFile(m_program.Path(_T("pics\\NOTES.TXT")), _T("not a picture"));
    }
};

// The number of different images the rows of the program's list show: a picture's thumbnail is
// an image of its own, a row without one shows its kind's icon. The rows are read through a
// block of the program's memory, where the list writes its answer.
int DistinctRowImages(HANDLE hProcess, HWND hList)
{
    LVITEMA* pRemote = (LVITEMA*)::VirtualAllocEx(hProcess, NULL, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return 0;
    std::vector<int> images;
    const int nRows = ListCount(hList);
    for (int i = 0; i < nRows; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        DWORD_PTR dwOk = 0;
        if (::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), NULL) &&
            ::SendMessageTimeout(hList, LVM_GETITEMA, 0, (LPARAM)pRemote, SMTO_ABORTIFHUNG, 5000, &dwOk) && dwOk &&
            ::ReadProcessMemory(hProcess, pRemote, &item, sizeof(item), NULL))
            images.push_back(item.iImage);
    }
    ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    std::sort(images.begin(), images.end());
    return (int)(std::unique(images.begin(), images.end()) - images.begin());
}

TEST_F(FrameThumbnailTest, ThousandPicturesGetThumbnailsWhileTheListAnswers)
{
    AddSourceFolder(_T("pics"), 1);
    // The folder's own rows: Data Disc, its data track, then the added folder.
    HTREEITEM hItem = (HTREEITEM)::SendMessage(m_hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < 2 && hItem != NULL; ++i) {
        ::SendMessage(m_hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hItem);
        hItem = (HTREEITEM)::SendMessage(m_hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
    }
    ASSERT_TRUE(hItem != NULL);
    ::SendMessage(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
    ::PostMessage(m_hMain, WM_COMMAND, 32779, 0);
    ASSERT_TRUE(WaitForListCount(m_hList, 1001));
    ASSERT_TRUE(WaitUntil("the first thumbnails", [&] { return DistinctRowImages(m_hProcess, m_hList) >= 10; }));
    // The list answers within 100 ms while the worker makes the thumbnails.
    DWORD dwSlowest = 0;
    int nAsked = 0;
    std::vector<DWORD> answers;
    for (DWORD dwStart = ::GetTickCount(); ::GetTickCount() - dwStart < 8000; ++nAsked) {
        DWORD dwAsk = ::GetTickCount();
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(m_hList, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        DWORD dwTook = ::GetTickCount() - dwAsk;
        answers.push_back(dwTook);
        dwSlowest = dwTook > dwSlowest ? dwTook : dwSlowest;
        EXPECT_EQ(1001u, (unsigned)dwResult);
        ::Sleep(20);
    }
    std::sort(answers.begin(), answers.end());
    DWORD dwPercentile = answers[answers.size() * 95 / 100];
    printf("%d answers while thumbnails loaded, slowest %lu ms, 95th percentile %lu ms\n", nAsked, dwSlowest,
           dwPercentile);
    // The same questions once every picture is done, for comparison: the 980 whole pictures have
    // an image each (the cut ones and the text file show icons).
    int nImages = 0;
    EXPECT_TRUE(WaitUntil("a thumbnail for every whole picture", [&] {
        return (nImages = DistinctRowImages(m_hProcess, m_hList)) >= 980;
    }, 60000, [&] { return std::to_string(nImages) + " different images"; }));
    DWORD dwSlowestIdle = 0;
    std::vector<DWORD> idleAnswers;
    for (DWORD dwStart = ::GetTickCount(); ::GetTickCount() - dwStart < 3000;) {
        DWORD dwAsk = ::GetTickCount();
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(m_hList, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        DWORD dwTook = ::GetTickCount() - dwAsk;
        idleAnswers.push_back(dwTook);
        dwSlowestIdle = dwTook > dwSlowestIdle ? dwTook : dwSlowestIdle;
        ::Sleep(20);
    }
    std::sort(idleAnswers.begin(), idleAnswers.end());
    const DWORD dwIdlePercentile = idleAnswers[idleAnswers.size() * 95 / 100];
    printf("after the thumbnails were done: slowest %lu ms, 95th percentile %lu ms\n", dwSlowestIdle, dwIdlePercentile);
    // While the worker made the thumbnails, nineteen answers in twenty came within 100 ms of what
    // the idle list takes on this machine now, none held up for long (asked from another process
    // through the shared window server, whose delay on a busy machine is in both).
    EXPECT_LT(dwPercentile, 100 + 2 * dwIdlePercentile);
    EXPECT_LT(dwSlowest, 1000 + 2 * dwSlowestIdle);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_thumbnails")));
    EXPECT_TRUE(::IsWindow(m_hMain));
}

// The start-up picture: shown in its own size over the starting frame, gone after three seconds
// with the frame in front, or at once at a click or at Esc.
class StartPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
        ASSERT_TRUE(m_program.m_bReady);
    }
    void TearDown() override
    {
        CloseProgram(m_hProcess, ::FindWindow(_T("Plenar"), NULL));
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    }
    // Starts the program and returns its start-up picture as soon as it shows.
    HWND StartAndFindPicture()
    {
        m_hProcess = StartProgram(m_program.Program(), NULL);
        if (m_hProcess == NULL)
            return NULL;
        for (int i = 0; i < 600; ++i) {
            HWND hPicture = FindStartPicture(m_hProcess);
            if (hPicture != NULL)
                return hPicture;
            if (::WaitForSingleObject(m_hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
        return NULL;
    }
    // Milliseconds until the window is gone (at most the limit).
    DWORD WaitGone(HWND hWnd, DWORD dwLimit)
    {
        DWORD dwStart = ::GetTickCount();
        WaitForGone(hWnd, dwLimit);
        return ::GetTickCount() - dwStart;
    }
    FrameProgram m_program;
    HANDLE m_hProcess = NULL;
};

TEST_F(StartPictureTest, ShowsItsPictureThenClosesAfterThreeSecondsWithTheFrameInFront)
{
    HWND hPicture = StartAndFindPicture();
    ASSERT_TRUE(hPicture != NULL) << "no start-up picture";
    CRect rcPicture;
    ::GetWindowRect(hPicture, &rcPicture);
    EXPECT_EQ(CSize(480, 240), rcPicture.Size()) << "the window takes the picture's size";
    // Drawn from the picture: its dark top edge and the light disc on the left.
    // Read from the screen other programs of the test run share: the picture is put on top and
    // read until it shows there (at most two seconds).
    ::SetWindowPos(hPicture, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HDC hScreen = ::GetDC(NULL);
    COLORREF edge = 0, disc = 0;
    WaitUntil("the picture on the screen", [&] {
        edge = ::GetPixel(hScreen, rcPicture.left + 200, rcPicture.top + 1) & 0xFFFFFF;
        disc = ::GetPixel(hScreen, rcPicture.left + 96, rcPicture.top + 50) & 0xFFFFFF;
        return GetRValue(edge) + GetGValue(edge) + GetBValue(edge) < 150 &&
               GetRValue(disc) + GetGValue(disc) + GetBValue(disc) > 500;
    }, 2000);
    ::ReleaseDC(NULL, hScreen);
    EXPECT_LT(GetRValue(edge) + GetGValue(edge) + GetBValue(edge), 150) << std::hex << edge;
    EXPECT_GT(GetRValue(disc) + GetGValue(disc) + GetBValue(disc), 500) << std::hex << disc;
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hPicture, _T("plenar_start_picture")));
    DWORD dwShown = WaitGone(hPicture, 10000);
    printf("the start-up picture closed %lu ms after it was first seen\n", dwShown);
    EXPECT_LE(dwShown, 5000u) << "the picture did not close by itself";
    // Hidden first, destroyed a moment later.
    EXPECT_TRUE(WaitUntil("the window destroyed, not only hidden", [&] { return !::IsWindow(hPicture); }));
    HWND hMain = WaitForMainWindow(m_hProcess, 30000, true);
    ASSERT_TRUE(hMain != NULL);
    EXPECT_TRUE(WaitUntil("the frame in front", [&] { return ::GetForegroundWindow() == hMain; }));
}

TEST_F(StartPictureTest, ClickOrEscClosesItAtOnce)
{
    struct Case {
        const char* pszName;
        UINT nMessage;
        WPARAM wParam;
    };
    const Case cases[] = {{"click", WM_LBUTTONUP, 0}, {"double click", WM_LBUTTONDBLCLK, 0}, {"Esc", WM_CHAR, VK_ESCAPE}};
    for (const Case& c : cases) {
        HWND hPicture = StartAndFindPicture();
        ASSERT_TRUE(hPicture != NULL) << c.pszName;
        // How long the program's thread takes to answer now: a loaded machine adds it to the bound.
        const DWORD dwAsk = ::GetTickCount();
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(hPicture, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        const DWORD dwAnswer = ::GetTickCount() - dwAsk;
        ::PostMessage(hPicture, c.nMessage, c.wParam, 0);
        EXPECT_LT(WaitGone(hPicture, 5000), 1500 + 2 * dwAnswer) << c.pszName << ", answers in " << dwAnswer << " ms";
        // Its timer does not come back to a window that is gone: the program runs on.
        HWND hMain = WaitForMainWindow(m_hProcess, 30000, true);
        ASSERT_TRUE(hMain != NULL) << c.pszName;
        // Past the picture's three seconds.
        EXPECT_TRUE(HoldsFor("the program runs on", [&] {
            return ::IsWindow(hMain) && ::WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT;
        }, 3500)) << c.pszName;
        ::PostMessage(hMain, WM_CLOSE, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_hProcess, 20000)) << c.pszName;
        ::CloseHandle(m_hProcess);
        m_hProcess = NULL;
    }
}
