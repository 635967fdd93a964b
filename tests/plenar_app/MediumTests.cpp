// The running disc writer and the disc in its drive: the test plays the person at the drive with
// the engine's medium tool (vmedia.exe) and reads what the main window shows: the capacity
// text, the project's nodes in the tree and the speeds the write page offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "CdUserImage.h"
#include "PlenarAppTestSupport.h"

#include "MainFrame.h"

namespace
{
const TCHAR kUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
const UINT kCmdOptionsWrite = 33325;
const UINT kCmdSelectRecorder = 32791;
const int kWriteSpeedList = 1108;
const int kRecorderList = 1272;
const int kPaneCapacity = 2293;
const DWORD kSpeedMaximum = 0xFFFF;

// Runs a program and waits for it; its exit code, -1 when it did not start.
int RunAndWait(const CString& strCommand)
{
    STARTUPINFO si = {sizeof(si)};
    PROCESS_INFORMATION pi;
    CString strLine = strCommand;
    if (!::CreateProcess(NULL, strLine.GetBuffer(strLine.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    ::WaitForSingleObject(pi.hProcess, 60000);
    DWORD dwCode = 1;
    ::GetExitCodeProcess(pi.hProcess, &dwCode);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return (int)dwCode;
}

struct ChildSearch {
    int nId;
    HWND hFound;
};

BOOL CALLBACK FindChildById(HWND hWnd, LPARAM lParam)
{
    ChildSearch* pSearch = (ChildSearch*)lParam;
    if (::GetDlgCtrlID(hWnd) == pSearch->nId && ::IsWindowVisible(hWnd)) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindChild(HWND hParent, int nId)
{
    ChildSearch child = {nId, NULL};
    ::EnumChildWindows(hParent, FindChildById, (LPARAM)&child);
    return child.hFound;
}

// Two CD recorders (R: and S:) and one that also writes DVD, each with an empty tray.
class MediumProgram
{
public:
    MediumProgram() : m_folder(_T("medium"))
    {
        m_bReady = CopyStagedProgram(m_folder, {_T("vmedia.exe")});
        for (int i = 1; i <= 2; ++i) {
            CString strFolder;
            strFolder.Format(_T("Medium%d"), i);
            ::CreateDirectory(m_folder.Path(strFolder), NULL);
            WriteTextFile(m_folder.Path(strFolder + _T("\\Medium.ini")), _T("[Medium]\r\nTray=Closed\r\nLoaded=0\r\n"));
        }
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=2\r\n")
                      _T("[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\nRevision=1.0\r\nDriveLetter=R\r\n")
                      _T("HostAdapter=1\r\nTarget=0\r\nMedia=CD-R, CD-RW\r\nCD-R Speeds=4, 8, 16\r\n")
                      _T("CD-RW Speeds=4\r\nMediumFolder=Medium1\r\n")
                      _T("[Recorder2]\r\nVendor=ORVEN\r\nProduct=Virtual DVD-RW\r\nRevision=2.0\r\nDriveLetter=S\r\n")
                      _T("HostAdapter=1\r\nTarget=1\r\nMedia=CD-R, CD-RW, DVD+RW, DVD+R\r\nReadsDvd=1\r\n")
                      _T("CD-R Speeds=10, 24\r\nDVD+RW Speeds=2.4, 4\r\nDVD+R Speeds=8\r\nMediumFolder=Medium2\r\n"));
    }
    CString Path(LPCTSTR pszName) const { return m_folder.Path(pszName); }
    // vmedia on a recorder's medium folder; TRUE when it succeeded.
    // (recorder 0: the folder where a disc is made ready before it goes into a drive)
    BOOL Medium(int nRecorder, LPCTSTR pszCommand) const
    {
        static const TCHAR* const kFolders[] = {_T("Prepared"), _T("Medium1"), _T("Medium2")};
        CString strCommand;
        strCommand.Format(_T("\"%s\" \"%s\" %s"), (LPCTSTR)Path(_T("vmedia.exe")),
                          (LPCTSTR)Path(kFolders[nRecorder]), pszCommand);
        // The program may be reading the drive's files at that moment: the person tries again.
        for (int i = 0; i < 5; ++i) {
            if (RunAndWait(strCommand) == 0)
                return TRUE;
            ::Sleep(500);
        }
        return FALSE;
    }
    // Puts the disc made ready into the recorder's tray.
    BOOL InsertPrepared(int nRecorder) const
    {
        CString strCommand;
        strCommand.Format(_T("swap \"%s\""), (LPCTSTR)Path(_T("Prepared")));
        return Medium(nRecorder, strCommand);
    }
    BOOL m_bReady = TRUE;

private:
    CTestFolder m_folder;
};

class MediumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
        ASSERT_TRUE(m_program.m_bReady);
        Start();
    }
    void Start()
    {
        m_hProcess = StartProgram(m_program.Path(_T("PlenarLite.exe")), NULL);
        ASSERT_TRUE(m_hProcess != NULL);
        m_hMain = WaitForMainWindow(m_hProcess, 30000);
        ASSERT_TRUE(m_hMain != NULL) << "no main window";
        // The views sit in the frame's splitters; the capacity text is in the content pane.
        m_hTree = FindDescendant(m_hMain, _T("SysTreeView32"));
        m_hCapacity = FindDescendantById(m_hMain, kPaneCapacity);
        ASSERT_TRUE(m_hTree != NULL && m_hCapacity != NULL);
    }
    void Stop()
    {
        CloseProgram(m_hProcess, m_hMain);
    }
    void TearDown() override
    {
        Stop();
        ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    }
    CString CapacityText()
    {
        TCHAR szText[256] = {0};
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(m_hCapacity, WM_GETTEXT, 256, (LPARAM)szText, SMTO_ABORTIFHUNG, 2000, &dwResult);
        return szText;
    }
    int TreeCount() { return (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0); }
    // Waits until the capacity text is the one given (or holds it, with bPart); the text last seen.
    CString WaitForCapacity(const CString& strExpected, BOOL bPart = FALSE)
    {
        CString strText;
        WaitUntil("the capacity text", [&] {
            strText = CapacityText();
            return bPart ? strText.Find(strExpected) != -1 : strText == strExpected;
        });
        return strText;
    }
    // Waits until the capacity text counts the sectors of a disc that holds sessions.
    testing::AssertionResult WaitForUsedCapacity(CString& strText)
    {
        return WaitUntil("the disc's sessions counted as used", [&] {
            strText = CapacityText();
            return strText.Find(_T("MB / 702MB [")) != -1 && strText.Find(_T("0MB /")) != 0;
        }, kStateWaitMs, [&] { return std::string(strText); });
    }
    // Waits until the program has seen a disc in the drive (or none, with bLoaded FALSE): the
    // capacity text of an empty drive is a blank CD's.
    testing::AssertionResult WaitForDiscSeen(BOOL bLoaded = TRUE)
    {
        CString strText;
        return WaitUntil(bLoaded ? "the disc seen" : "the empty drive seen", [&] {
            strText = CapacityText();
            return (strText != _T("0MB / 650MB [0%]")) == (bLoaded != FALSE);
        }, kStateWaitMs, [&] { return "capacity text " + std::string(strText); });
    }
    int WaitForTreeCount(int nExpected)
    {
        int nCount = 0;
        WaitUntil("the tree items", [&] { return (nCount = TreeCount()) == nExpected; });
        return nCount;
    }
    int WaitForListCount(int nExpected)
    {
        HWND hList = FindDescendant(m_hMain, _T("SysListView32"));
        int nCount = 0;
        WaitUntil("the list rows", [&] {
            return (nCount = (int)::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0)) == nExpected;
        });
        return nCount;
    }
    // Picks the recorder in the selection dialog and accepts the options sheet it shows.
    void SelectRecorder(int nRecorder)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdSelectRecorder, 0);
        HWND hSelect = WaitForDialogWith(m_hProcess, kRecorderList);
        ASSERT_TRUE(hSelect != NULL) << "no recorder selection";
        HWND hList = ::GetDlgItem(hSelect, kRecorderList);
        ASSERT_TRUE(WaitUntil("both recorders listed", [&] { return ::SendMessage(hList, LB_GETCOUNT, 0, 0) >= 2; }));
        ::SendMessage(hList, LB_SETCURSEL, nRecorder - 1, 0);
        ::PostMessage(hSelect, WM_COMMAND, IDOK, 0);
        HWND hSheet = WaitForDialogWith(m_hProcess, kWriteSpeedList);
        ASSERT_TRUE(hSheet != NULL) << "the selection shows no options sheet";
        ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil("the selection to close", [&] { return !::IsWindow(hSelect); }));
    }
    // The write page's speed list: the item data of each entry (speed in tenths, 0xFFFF maximum).
    std::vector<DWORD> OfferedSpeeds()
    {
        std::vector<DWORD> speeds;
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
        HWND hSheet = WaitForDialogWith(m_hProcess, kWriteSpeedList, 10000);
        if (hSheet == NULL)
            return speeds;
        HWND hList = FindChild(hSheet, kWriteSpeedList);
        int nCount = (int)::SendMessage(hList, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < nCount; ++i)
            speeds.push_back((DWORD)::SendMessage(hList, CB_GETITEMDATA, i, 0) & 0xFFFF);
        ::PostMessage(hSheet, WM_COMMAND, IDCANCEL, 0);
        WaitUntil("the options sheet to close", [&] { return !::IsWindow(hSheet); });
        return speeds;
    }

    MediumProgram m_program;
    HANDLE m_hProcess = NULL;
    HWND m_hMain = NULL;
    HWND m_hTree = NULL;
    HWND m_hCapacity = NULL;
};

// Makes an ISO 9660 image of a folder with the outside tool; with a start sector above 0 it is
// a further session over the earlier image (its addresses count from that start).
BOOL MakeIsoSession(const CString& strFolder, const CString& strImage, const CString& strEarlier, int nStart)
{
    CString strScript;
    if (nStart == 0)
        strScript.Format(_T("/usr/bin/xorriso -as mkisofs -quiet -J -V DISC -o '%s' '%s'"),
                         UnixPath(strImage).c_str(), UnixPath(strFolder).c_str());
    else
        strScript.Format(_T("/usr/bin/xorriso -as mkisofs -quiet -J -V DISC -C 0,%d -M '%s' -o '%s' '%s'"), nStart,
                         UnixPath(strEarlier).c_str(), UnixPath(strImage).c_str(), UnixPath(strFolder).c_str());
    // The host tool has ended, its image written whole, when RunHost returns.
    RunHost((LPCTSTR)strScript, strImage + _T(".log"));
    return ::GetFileAttributes(strImage) != INVALID_FILE_ATTRIBUTES;
}

int FileSectors(const CString& strPath, int nSectorSize)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesEx(strPath, GetFileExInfoStandard, &data))
        return 0;
    return (int)((data.nFileSizeLow + nSectorSize - 1) / nSectorSize);
}
}

// Each disc changes the capacity text and the project and turns both back when it is taken
// out: a blank CD-R, a blank DVD+RW, an appendable CD with two data sessions, a closed data
// disc and an audio CD.
TEST_F(MediumTest, InsertedDiscsChangeWhatTheFrameShowsAndRemovalTurnsItBack)
{
    const CString strEmpty = WaitForCapacity(_T("0MB / 650MB [0%]"));
    EXPECT_EQ(CString(_T("0MB / 650MB [0%]")), strEmpty) << "the start shows a blank CD's capacity";
    EXPECT_EQ(0, TreeCount());

    // The data sessions and the audio track the discs are made of.
    CString strData1 = m_program.Path(_T("data1"));
    CString strData2 = m_program.Path(_T("data2"));
    ::CreateDirectory(strData1, NULL);
    ::CreateDirectory(strData2, NULL);
    WriteTextFile(strData1 + _T("\\FIRST.TXT"), _T("first session"));
    WriteTextFile(strData2 + _T("\\SECOND.TXT"), _T("second session"));
    const CString strIso1 = m_program.Path(_T("s1.iso"));
    const CString strIso2 = m_program.Path(_T("s2.iso"));
    ASSERT_TRUE(MakeIsoSession(strData1, strIso1, CString(), 0)) << "xorriso made no image";
    const int nSecond = (FileSectors(strIso1, 2048) + 15) & ~15;
    ASSERT_TRUE(MakeIsoSession(strData2, strIso2, strIso1, nSecond));
    const CString strAudio = m_program.Path(_T("track.raw"));
    {
        std::string samples(2352 * 300, '\x11');
        CString strBytes(samples.c_str(), (int)samples.size());
        WriteTextFile(strAudio, strBytes);
    }

    struct DiscCase {
        const char* pszName;
        int nRecorder;
        std::vector<CString> commands;
        const TCHAR* pszCapacity;
        int nTreeCount;            // the project the disc makes: 0 none, 2 its root and track
        std::vector<DWORD> speeds; // offered by the write page, "Maximum" last
    };
    const std::vector<DiscCase> cases = {
        {"blank CD-R", 1, {_T("insert CD-R")}, _T("0MB / 702MB [0%]"), 0, {40, 80, 160, kSpeedMaximum}},
        {"blank DVD+RW", 2, {_T("insert DVD+RW")}, _T("0.0GB / 4.7GB [0%]"), 2, {24, 40, kSpeedMaximum}},
        {"appendable CD with two data sessions", 1,
         {_T("insert CD-R"), _T("record data \"") + strIso1 + _T("\""), _T("record data \"") + strIso2 + _T("\"")},
         NULL, 2, {40, 80, 160, kSpeedMaximum}},
        {"closed data disc", 1, {_T("insert CD-R"), _T("record data \"") + strIso1 + _T("\" close")},
         _T("0MB / 650MB [0%]"), 2, {kSpeedMaximum}},
        {"audio CD", 1, {_T("insert CD-R"), _T("record audio \"") + strAudio + _T("\" close")}, _T("0MB / 650MB [0%]"), 2,
         {kSpeedMaximum}},
    };
    int nCurrentRecorder = 1;
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        if (c.nRecorder != nCurrentRecorder) {
            // The selection dialog takes the other recorder.
            ASSERT_NO_FATAL_FAILURE(SelectRecorder(c.nRecorder));
            nCurrentRecorder = c.nRecorder;
        }
        for (const CString& strCommand : c.commands)
            ASSERT_TRUE(m_program.Medium(0, strCommand)) << (LPCTSTR)strCommand;
        ASSERT_TRUE(m_program.InsertPrepared(c.nRecorder));
        if (c.pszCapacity != NULL) {
            EXPECT_EQ(CString(c.pszCapacity), WaitForCapacity(c.pszCapacity));
        } else {
            CString strText;
            EXPECT_TRUE(WaitForUsedCapacity(strText));
        }
        EXPECT_EQ(c.nTreeCount, WaitForTreeCount(c.nTreeCount));
        EXPECT_EQ(c.speeds, OfferedSpeeds());

        ASSERT_TRUE(m_program.Medium(c.nRecorder, _T("remove")));
        ASSERT_TRUE(m_program.Medium(0, _T("remove")));
        EXPECT_EQ(CString(_T("0MB / 650MB [0%]")), WaitForCapacity(_T("0MB / 650MB [0%]")));
        EXPECT_EQ(0, WaitForTreeCount(0)) << "the project the disc made is gone with it";
        EXPECT_EQ(std::vector<DWORD>({kSpeedMaximum}), OfferedSpeeds());
    }
}

// The recorder chosen in the selection dialog is the one in use after a restart.
TEST_F(MediumTest, ChosenRecorderIsInUseAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(SelectRecorder(2));
    Stop();
    Start();
    // A DVD+RW in the second recorder is seen: the first cannot hold one.
    ASSERT_TRUE(m_program.Medium(2, _T("insert DVD+RW")));
    EXPECT_EQ(CString(_T("0.0GB / 4.7GB [0%]")), WaitForCapacity(_T("0.0GB / 4.7GB [0%]")));
    // The eject command opens that recorder's tray only.
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-R")));
    ::PostMessage(m_hMain, WM_COMMAND, 32796, 0);
    EXPECT_TRUE(WaitForFileText((LPCTSTR)m_program.Path(_T("Medium2\\Medium.ini")), "Tray=Open"));
    const std::string first = ReadBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_EQ(std::string::npos, first.find("Tray=Open")) << first;
}

namespace
{
_tagCdrTrackInfo Track(int nMode, int nSession)
{
    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    track.dwDataMode = (DWORD)nMode;
    track.dwSessionNumber = (DWORD)nSession;
    return track;
}
}

// The kind of an inserted disc comes from its tracks: which one comes first, whether a data
// track starts a session, whether audio tracks are there.
TEST(DiscKind, FollowsTheTracksOfTheDisc)
{
    struct KindCase {
        const char* pszName;
        std::vector<_tagCdrTrackInfo> tracks;
        int nSessions;
        int nKind;
        BOOL bData;
        BOOL bAudio;
    };
    const std::vector<KindCase> cases = {
        {"no tracks", {}, 1, kProjectNone, FALSE, FALSE},
        {"one data session", {Track(1, 1)}, 1, kProjectData, TRUE, FALSE},
        {"two data sessions", {Track(1, 1), Track(1, 2)}, 2, kProjectData, TRUE, FALSE},
        {"mode 2 data", {Track(2, 1)}, 1, kProjectData, TRUE, FALSE},
        {"audio", {Track(-1, 1), Track(-1, 1)}, 1, kProjectAudio, FALSE, TRUE},
        {"mixed mode", {Track(1, 1), Track(-1, 1)}, 1, kProjectMixed, TRUE, TRUE},
        {"audio then a data session", {Track(-1, 1), Track(-1, 1), Track(1, 2)}, 2, kProjectCdExtra, TRUE, TRUE},
        {"audio with a data track inside its session", {Track(-1, 1), Track(1, 1)}, 1, kProjectAudio, FALSE, TRUE},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        BOOL bData = -1, bAudio = -1;
        EXPECT_EQ(c.nKind, CMainFrame::ClassifyDisc(c.tracks.data(), (int)c.tracks.size(), c.nSessions, bData, bAudio));
        EXPECT_EQ(c.bData, bData);
        EXPECT_EQ(c.bAudio, bAudio);
    }
}

// Inserting files and tracks, the volume information and the naming follow the medium.
TEST(MediumCommands, FollowTheRegisteredMedium)
{
    const DWORD kCdWriter = OV_MEDIUM_CDR | OV_MEDIUM_CDRW;
    const DWORD kDvdWriter = kCdWriter | OV_MEDIUM_DVDPRW | OV_MEDIUM_DVDPR;
    struct CommandCase {
        const char* pszName;
        DWORD dwState;      // disc status of a registered medium, 0: none registered
        BOOL bDvd;
        DWORD dwCaps;
        BOOL bBusy;
        BOOL bProject;
        MediumCommandState expected;
    };
    const std::vector<CommandCase> cases = {
        {"no disc", 0, FALSE, kCdWriter, FALSE, TRUE, {TRUE, TRUE, TRUE, TRUE}},
        {"no project: adding starts one", 0, FALSE, kCdWriter, FALSE, FALSE, {TRUE, TRUE, TRUE, TRUE}},
        {"writing", 0, FALSE, kCdWriter, TRUE, TRUE, {FALSE, FALSE, FALSE, FALSE}},
        {"blank CD-R", OV_DISC_BLANK, FALSE, kCdWriter, FALSE, TRUE, {TRUE, TRUE, TRUE, TRUE}},
        {"appendable CD", OV_DISC_APPENDABLE, FALSE, kCdWriter, FALSE, TRUE, {TRUE, TRUE, TRUE, TRUE}},
        {"closed CD", OV_DISC_CLOSED, FALSE, kCdWriter, FALSE, TRUE, {FALSE, FALSE, TRUE, TRUE}},
        {"blank DVD+RW", OV_DISC_BLANK, TRUE, kDvdWriter, FALSE, TRUE, {TRUE, FALSE, TRUE, FALSE}},
        {"DVD in a CD recorder", OV_DISC_BLANK, TRUE, kCdWriter, FALSE, TRUE, {TRUE, FALSE, FALSE, FALSE}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLayoutAppState state;
        if (c.dwState != 0) {
            state.m_bMediumLoaded = TRUE;
            state.m_discInfo.dwDiscState = c.dwState;
            state.m_discInfo.bDvd = (uint8_t)c.bDvd;
        }
        MediumCommandState got = GetMediumCommandState(state, c.dwCaps, c.bBusy, c.bProject, TRUE);
        EXPECT_EQ(c.expected.bInsertData, got.bInsertData);
        EXPECT_EQ(c.expected.bInsertWave, got.bInsertWave);
        EXPECT_EQ(c.expected.bVolumeInfo, got.bVolumeInfo);
        EXPECT_EQ(c.expected.bFileSystem, got.bFileSystem);
    }
}

namespace
{
const UINT kCmdImportSession = 32802;
const UINT kCmdInsertDataFiles = 192;
const UINT kCmdWrite = 188;
const int kSessionTree = 1112;
const int kSessionNumber = 1118;
const int kFolderTree = 1099;
const int kFolderPath = 1098;
const int kPromptFirst = 1021;

// isoinfo's Joliet listing of the session at the sector of the image.
CString IsoListing(const CString& strImage, int nStart, const CString& strOut)
{
    return RunHost("/usr/bin/isoinfo -l -J -T " + std::to_string(nStart) + " -i " + QuotedUnixPath(strImage), strOut)
        .c_str();
}

}

// The session dialog lists the appendable disc's sessions and tracks with the last data session
// chosen; its import puts the files in the layout without counting their sectors again, and
// the next write appends a session whose tree holds the old and the new files.
TEST_F(MediumTest, ImportedLastSessionIsContinuedByTheNextWrite)
{
    CString strData1 = m_program.Path(_T("data1"));
    CString strData2 = m_program.Path(_T("data2"));
    CString strSource = m_program.Path(_T("src"));
    ::CreateDirectory(strData1, NULL);
    ::CreateDirectory(strData2, NULL);
    ::CreateDirectory(strSource, NULL);
    WriteTextFile(strData1 + _T("\\FIRST.TXT"), _T("first session"));
    WriteTextFile(strData2 + _T("\\SECOND.TXT"), _T("second session"));
    WriteTextFile(strSource + _T("\\THIRD.TXT"), _T("third session"));
    const CString strIso1 = m_program.Path(_T("s1.iso"));
    const CString strIso2 = m_program.Path(_T("s2.iso"));
    ASSERT_TRUE(MakeIsoSession(strData1, strIso1, CString(), 0));
    const int nSecond = (FileSectors(strIso1, 2048) + 15) & ~15;
    ASSERT_TRUE(MakeIsoSession(strData2, strIso2, strIso1, nSecond));
    ASSERT_TRUE(m_program.Medium(0, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(0, _T("record data \"") + strIso1 + _T("\"")));
    ASSERT_TRUE(m_program.Medium(0, _T("record data \"") + strIso2 + _T("\"")));
    ASSERT_TRUE(m_program.InsertPrepared(1));
    ASSERT_EQ(2, WaitForTreeCount(2)) << "the appendable data disc makes a data project";
    CString strBefore;
    ASSERT_TRUE(WaitForUsedCapacity(strBefore));

    ::PostMessage(m_hMain, WM_COMMAND, kCmdImportSession, 0);
    HWND hSessions = WaitForDialogWith(m_hProcess, kSessionTree);
    ASSERT_TRUE(hSessions != NULL) << "no session dialog";
    HWND hTree = ::GetDlgItem(hSessions, kSessionTree);
    EXPECT_EQ(5, (int)::SendMessage(hTree, TVM_GETCOUNT, 0, 0)) << "disc, two sessions, two tracks";
    TCHAR szNumber[16] = {0};
    ::GetDlgItemText(hSessions, kSessionNumber, szNumber, 16);
    EXPECT_EQ(2, _ttoi(szNumber)) << "the last data session is chosen";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSessions, _T("plenar_session_tree")));
    ::PostMessage(hSessions, WM_COMMAND, IDOK, 0);
    WaitUntil("the session dialog to close", [&] { return !::IsWindow(hSessions); });
    // A layout that was changed asks before it is replaced: the question is answered when it
    // shows, until the files of both sessions are in the layout.
    HWND hList = FindDescendant(m_hMain, _T("SysListView32"));
    EXPECT_TRUE(WaitUntil("the files of both sessions in the layout", [&] {
        HWND hConfirm = WaitForDialog(m_hProcess, "OK", 0);
        if (hConfirm != NULL && FindChild(hConfirm, kSessionTree) == NULL)
            ::PostMessage(hConfirm, WM_COMMAND, IDOK, 0);
        return ::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0) == 2;
    }));
    EXPECT_TRUE(HoldsFor("the capacity text as before the import", [&] { return CapacityText() == strBefore; }, 1000))
        << "the imported files' sectors are counted once: " << (LPCTSTR)CapacityText();

    ::PostMessage(m_hMain, WM_COMMAND, kCmdInsertDataFiles, 0);
    HWND hChooser = WaitForDialogWith(m_hProcess, kFolderTree);
    ASSERT_TRUE(hChooser != NULL) << "no folder chooser";
    ::SetDlgItemText(hChooser, kFolderPath, strSource);
    ::PostMessage(hChooser, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(3, WaitForListCount(3));

    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hWrite = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hWrite != NULL) << "no write confirmation";
    ::PostMessage(hWrite, WM_COMMAND, MAKEWPARAM(kPromptFirst, BN_CLICKED), (LPARAM)::GetDlgItem(hWrite, kPromptFirst));
    HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
    ASSERT_TRUE(hDone != NULL) << "the write did not end: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    ::PostMessage(hDone, WM_COMMAND, IDOK, 0);

    ASSERT_TRUE(WaitForFileText((LPCTSTR)m_program.Path(_T("Medium1\\Medium.ini")), "Sessions=3"));
    int nThird = (int)::GetPrivateProfileInt(_T("Session3"), _T("Start"), 0, m_program.Path(_T("Medium1\\Medium.ini")));
    CdUserImage image((LPCTSTR)m_program.Path(_T("Medium1")));
    CString strListing = IsoListing(image.Path().c_str(), nThird, m_program.Path(_T("isoinfo.txt")));
    EXPECT_NE(-1, strListing.Find(_T("FIRST.TXT"))) << (LPCTSTR)strListing;
    EXPECT_NE(-1, strListing.Find(_T("SECOND.TXT"))) << (LPCTSTR)strListing;
    EXPECT_NE(-1, strListing.Find(_T("THIRD.TXT"))) << (LPCTSTR)strListing;
}

namespace
{
const UINT kCmdNewAudioDisc = 33339;
const UINT kCmdEject = 32796;
const UINT kCmdStartView = 33342;
const int kPaneDataTask = 1022;
const int kPromptCancel = 1362;

// The text of a tree item in the running program.
CString TreeItemText(HANDLE hProcess, HWND hTree, HTREEITEM hRoot)
{
    if (hRoot == NULL)
        return CString();
    const SIZE_T nText = 256;
    BYTE* pRemote = (BYTE*)::VirtualAllocEx(hProcess, NULL, sizeof(TVITEMA) + nText, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return CString();
    TVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = TVIF_TEXT;
    item.hItem = hRoot;
    item.pszText = (LPSTR)(pRemote + sizeof(TVITEMA));
    item.cchTextMax = (int)nText;
    char szText[256] = {0};
    SIZE_T nDone = 0;
    if (::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) &&
        ::SendMessage(hTree, TVM_GETITEMA, 0, (LPARAM)pRemote))
        ::ReadProcessMemory(hProcess, pRemote + sizeof(TVITEMA), szText, sizeof(szText) - 1, &nDone);
    ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return szText;
}

// The root item's text: the project's name.
CString TreeRootText(HANDLE hProcess, HWND hTree)
{
    return TreeItemText(hProcess, hTree, (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

// The texts of all tree items, depth first, each followed by "|".
CString TreeTexts(HANDLE hProcess, HWND hTree, HTREEITEM hFirst)
{
    CString strTexts;
    for (HTREEITEM h = hFirst; h != NULL; h = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h)) {
        strTexts += TreeItemText(hProcess, hTree, h) + _T("|");
        strTexts += TreeTexts(hProcess, hTree, (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)h));
    }
    return strTexts;
}

testing::AssertionResult WaitForTrayState(const CString& strIni, LPCTSTR pszState)
{
    return WaitForFileText((LPCTSTR)strIni, pszState, 10000);
}
}

// The data task waits for a disc it can use: without one it prompts; a closed disc is ejected
// with the reason and a blank one inserted at the prompt starts the project; an appendable disc
// offers its session, and declining it starts nothing.
TEST_F(MediumTest, NewDataDiscWaitsForASuitableDiscAndOffersTheSessionOfAnAppendableOne)
{
    HWND hDataTask = FindDescendantById(m_hMain, kPaneDataTask);
    ASSERT_TRUE(hDataTask != NULL);
    HWND hMenu = ::GetParent(hDataTask);
    auto clickDataTask = [&]() {
        ::PostMessage(hMenu, WM_COMMAND, MAKEWPARAM(kPaneDataTask, BN_CLICKED), (LPARAM)hDataTask);
    };
    const CString strMedium = m_program.Path(_T("Medium1\\Medium.ini"));

    // No disc: the prompt waits; giving up leaves the start view.
    clickDataTask();
    HWND hPrompt = WaitForDialog(m_hProcess, "Insert a blank or appendable disc");
    ASSERT_TRUE(hPrompt != NULL) << "no insert-disc prompt";
    PressButton(hPrompt, kPromptCancel);
    ASSERT_TRUE(WaitUntilGone(hPrompt));
    EXPECT_TRUE(HoldsFor("the start view without a project",
                         [&] { return ::IsWindowVisible(hMenu) && !::IsWindowVisible(m_hTree); }, 500));

    // A closed disc goes out with the reason; the blank one put in at the prompt is taken.
    CString strData1 = m_program.Path(_T("data1"));
    ::CreateDirectory(strData1, NULL);
    WriteTextFile(strData1 + _T("\\FIRST.TXT"), _T("first session"));
    const CString strIso1 = m_program.Path(_T("s1.iso"));
    ASSERT_TRUE(MakeIsoSession(strData1, strIso1, CString(), 0));
    ASSERT_TRUE(m_program.Medium(0, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(0, _T("record data \"") + strIso1 + _T("\" close")));
    ASSERT_TRUE(m_program.InsertPrepared(1));
    ASSERT_EQ(2, WaitForTreeCount(2)) << "the closed disc is seen";
    clickDataTask();
    hPrompt = WaitForDialog(m_hProcess, "cannot be used for this project");
    ASSERT_TRUE(hPrompt != NULL) << "the closed disc was taken";
    EXPECT_TRUE(WaitForTrayState(strMedium, _T("Tray=Open"))) << "the closed disc is ejected";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hPrompt, _T("plenar_new_data_closed_disc")));
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(1, _T("close")));
    EXPECT_TRUE(WaitUntilGone(hPrompt)) << "the prompt sees the blank disc";
    EXPECT_TRUE(WaitForShown(m_hTree)) << "the data view";
    EXPECT_TRUE(WaitUntil("the data project", [&] { return TreeRootText(m_hProcess, m_hTree) == _T("Data Disc"); }))
        << (LPCTSTR)TreeRootText(m_hProcess, m_hTree);
    EXPECT_EQ(CString(_T("0MB / 702MB [0%]")), WaitForCapacity(_T("0MB / 702MB [0%]")));

    // An appendable disc: declining its session starts no project; accepting imports it.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdStartView, 0);
    // A question before the layout is given up is answered yes when it shows.
    ASSERT_TRUE(WaitUntil("the start view", [&] {
        if (HWND hQuestion = WaitForDialog(m_hProcess, NULL, 0))
            PressButton(hQuestion, IDYES);
        return ::IsWindowVisible(hMenu) != FALSE;
    }));
    // The new project locked the tray: the program's eject opens it.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdEject, 0);
    EXPECT_TRUE(WaitForTrayState(strMedium, _T("Tray=Open")));
    ASSERT_TRUE(m_program.Medium(1, _T("remove")));
    ASSERT_TRUE(m_program.Medium(0, _T("remove")));
    ASSERT_TRUE(m_program.Medium(0, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(0, _T("record data \"") + strIso1 + _T("\"")));
    ASSERT_TRUE(m_program.InsertPrepared(1));
    ASSERT_TRUE(m_program.Medium(1, _T("close")));
    // The data task reads the disc in the drive itself.
    clickDataTask();
    HWND hOffer = WaitForDialog(m_hProcess, "holds a data session");
    ASSERT_TRUE(hOffer != NULL) << "the session is not offered";
    PressButton(hOffer, IDNO);
    ASSERT_TRUE(WaitUntilGone(hOffer));
    EXPECT_TRUE(HoldsFor("the start view", [&] { return ::IsWindowVisible(hMenu) != FALSE; }, 800))
        << "declining the session starts no project";
    EXPECT_EQ(NULL, WaitForDialog(m_hProcess, NULL, 500)) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));

    clickDataTask();
    hOffer = WaitForDialog(m_hProcess, "holds a data session");
    ASSERT_TRUE(hOffer != NULL);
    PressButton(hOffer, IDYES);
    HWND hSessions = WaitForDialogWith(m_hProcess, kSessionTree);
    ASSERT_TRUE(hSessions != NULL) << "no session dialog";
    ::PostMessage(hSessions, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1, WaitForListCount(1)) << "the session's file is in the layout";
    EXPECT_TRUE(WaitForShown(m_hTree));
}

// The audio task on a blank rewritable disc asks whether to use another disc: Yes ejects it and
// waits for one, No makes the audio project on it.
TEST_F(MediumTest, NewAudioDiscAsksBeforeUsingARewritableDisc)
{
    const CString strMedium = m_program.Path(_T("Medium1\\Medium.ini"));
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-RW")));
    ASSERT_TRUE(WaitForDiscSeen());
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, "is rewritable");
    ASSERT_TRUE(hQuestion != NULL) << "no question about the rewritable disc";
    PressButton(hQuestion, IDYES);
    EXPECT_TRUE(WaitForTrayState(strMedium, _T("Tray=Open")));
    HWND hPrompt = WaitForDialog(m_hProcess, "Insert a blank CD-R or CD-RW");
    ASSERT_TRUE(hPrompt != NULL) << "no prompt for another disc";
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(1, _T("close")));
    EXPECT_TRUE(WaitUntilGone(hPrompt));
    EXPECT_TRUE(WaitUntil("the audio project", [&] { return TreeRootText(m_hProcess, m_hTree) == _T("Audio Disc"); }))
        << (LPCTSTR)TreeRootText(m_hProcess, m_hTree);

    ASSERT_TRUE(m_program.Medium(1, _T("remove")));
    ASSERT_TRUE(WaitForDiscSeen(FALSE));
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-RW")));
    ASSERT_TRUE(WaitForDiscSeen());
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    hQuestion = WaitForDialog(m_hProcess, "is rewritable");
    ASSERT_TRUE(hQuestion != NULL);
    PressButton(hQuestion, IDNO);
    ASSERT_TRUE(WaitUntilGone(hQuestion));
    EXPECT_TRUE(WaitUntil("the audio project", [&] { return TreeRootText(m_hProcess, m_hTree) == _T("Audio Disc"); }))
        << (LPCTSTR)TreeRootText(m_hProcess, m_hTree);
    EXPECT_EQ(NULL, WaitForDialog(m_hProcess, "Insert a blank", 1000)) << "No keeps the rewritable disc";
    EXPECT_EQ(-1, ReadText(strMedium).Find(_T("Tray=Open")));
}

// A drive whose mechanism reports a problem when its tray is to open says so, with a disc in it
// and without one.
TEST_F(MediumTest, TrayProblemIsReportedWhenTheTrayIsToOpen)
{
    ASSERT_TRUE(m_program.Medium(1, _T("fault Mechanical 1")));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdEject, 0);
    HWND hMessage = WaitForDialog(m_hProcess, "The tray could not be opened.");
    ASSERT_TRUE(hMessage != NULL) << "no message without a disc";
    PressButton(hMessage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hMessage));

    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(1, _T("close")));
    EXPECT_EQ(CString(_T("0MB / 702MB [0%]")), WaitForCapacity(_T("0MB / 702MB [0%]")));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdEject, 0);
    hMessage = WaitForDialog(m_hProcess, "The tray could not be opened.");
    ASSERT_TRUE(hMessage != NULL) << "no message with a disc";
    PressButton(hMessage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hMessage));

    // Without the problem the eject says nothing.
    ASSERT_TRUE(m_program.Medium(1, _T("fault Mechanical")));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdEject, 0);
    EXPECT_EQ(NULL, WaitForDialog(m_hProcess, "The tray could not be opened.", 3000));
}

// The check before a write of a disc registered only then: a blank writable disc goes on (an
// audio project on a rewritable one asks first); anything else is refused with its message.
TEST(DiscForWrite, BlankWritableDiscsGoOnOthersAreRefusedWithTheirMessage)
{
    struct VerdictCase {
        const char* pszName;
        int nStatus;
        BOOL bWritable;
        int nProjectType;
        BOOL bDvd;
        BOOL bRewritable;
        DiscWriteVerdict expected;
    };
    const UINT kUnsuitable = 3521;
    const UINT kDvdForAudio = 954;
    const std::vector<VerdictCase> cases = {
        {"blank CD-R, data", 2, TRUE, kProjectData, FALSE, FALSE, {TRUE, 0, FALSE, FALSE}},
        {"blank CD-RW, data", 2, TRUE, kProjectData, FALSE, TRUE, {TRUE, 0, FALSE, FALSE}},
        {"blank CD-RW, audio", 2, TRUE, kProjectAudio, FALSE, TRUE, {FALSE, 0, FALSE, TRUE}},
        {"blank CD-R, audio", 2, TRUE, kProjectAudio, FALSE, FALSE, {TRUE, 0, FALSE, FALSE}},
        {"blank but not writable", 2, FALSE, kProjectData, FALSE, FALSE, {FALSE, kUnsuitable, TRUE, FALSE}},
        {"appendable, data", 3, TRUE, kProjectData, FALSE, FALSE, {FALSE, kUnsuitable, FALSE, FALSE}},
        {"appendable DVD, audio", 3, TRUE, kProjectAudio, TRUE, FALSE, {FALSE, kDvdForAudio, FALSE, FALSE}},
        {"closed CD, audio", 4, FALSE, kProjectAudio, FALSE, FALSE, {FALSE, kUnsuitable, FALSE, FALSE}},
        {"closed CD, Video CD", 4, FALSE, kProjectVideoCd, FALSE, FALSE, {FALSE, kUnsuitable, FALSE, FALSE}},
        {"closed CD, mixed mode: refused quietly", 4, FALSE, kProjectMixed, FALSE, FALSE, {FALSE, 0, FALSE, FALSE}},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        DiscWriteVerdict got = JudgeDiscForWrite(c.nStatus, c.bWritable, c.nProjectType, c.bDvd, c.bRewritable);
        EXPECT_EQ(c.expected.bGo, got.bGo);
        EXPECT_EQ(c.expected.nMessage, got.nMessage);
        EXPECT_EQ(c.expected.bShowProblems, got.bShowProblems);
        EXPECT_EQ(c.expected.bAskRewritable, got.bAskRewritable);
    }
}

// Timers 2 and 3 wait in steps of half a second while the picture preview is open; then timer 2
// selects a recorder and timer 3 ends.
TEST(StartTimers, WaitForThePreviewThenTimerTwoSelectsARecorder)
{
    EXPECT_EQ(kStartTimerRearm, GetStartTimerAction(kFrameRecorderTimer, TRUE));
    EXPECT_EQ(kStartTimerRearm, GetStartTimerAction(kFrameStartTimer, TRUE));
    EXPECT_EQ(kStartTimerSelectRecorder, GetStartTimerAction(kFrameRecorderTimer, FALSE));
    EXPECT_EQ(kStartTimerDone, GetStartTimerAction(kFrameStartTimer, FALSE));
    EXPECT_EQ(kStartTimerDone, GetStartTimerAction(1, TRUE)) << "timer 1 is not theirs";
    EXPECT_EQ(500u, kStartTimerRearmPeriod);
}

// The tracks of an audio CD become the track images of a new layout; written onto a blank disc
// they give the same tracks, sample for sample (cd-info and cd-read on the written disc).
TEST_F(MediumTest, AudioCdTracksAsTrackImagesAreWrittenBackUnchanged)
{
    const UINT kCmdTracksToImages = 32829;
    // Two tracks of different samples, so that an offset or a swapped track shows.
    std::string first(2352 * 300, '\0'), second(2352 * 200, '\0');
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = (char)(i % 251);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = (char)(i % 241 + 7);
    WriteBytes(m_program.Path(_T("first.raw")), first);
    WriteBytes(m_program.Path(_T("second.raw")), second);
    ASSERT_TRUE(m_program.Medium(0, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(0, _T("record audio \"") + m_program.Path(_T("first.raw")) + _T("\"")));
    ASSERT_TRUE(m_program.Medium(0, _T("record audio \"") + m_program.Path(_T("second.raw")) + _T("\" close")));
    ASSERT_TRUE(m_program.InsertPrepared(1));
    ASSERT_EQ(2, WaitForTreeCount(2)) << "the audio CD is registered";

    ::PostMessage(m_hMain, WM_COMMAND, kCmdTracksToImages, 0);
    ASSERT_EQ(2, WaitForListCount(2)) << "both tracks are in the layout";

    // The person takes the audio CD out and puts a blank one in.
    ASSERT_TRUE(m_program.Medium(1, _T("remove")));
    // Seen empty first: a disc that comes in before the program has seen the old one go is not
    // read again.
    ASSERT_TRUE(WaitForDiscSeen(FALSE));
    ASSERT_TRUE(m_program.Medium(1, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(1, _T("close")));
    EXPECT_NE(-1, WaitForCapacity(_T("/ 702MB ["), TRUE).Find(_T("/ 702MB [")));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hWrite = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hWrite != NULL) << "no write confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    ::PostMessage(hWrite, WM_COMMAND, MAKEWPARAM(kPromptFirst, BN_CLICKED), (LPARAM)::GetDlgItem(hWrite, kPromptFirst));
    HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
    ASSERT_TRUE(hDone != NULL) << "the write did not end: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    ::PostMessage(hDone, WM_COMMAND, IDOK, 0);

    const CString strCue = m_program.Path(_T("Medium1\\Disc.cue"));
    std::string info = RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                                   QuotedUnixPath(strCue),
                               m_program.Path(_T("cd-info.txt")));
    EXPECT_NE(std::string::npos, info.find("  1: 00:02:00  000000 audio")) << info;
    EXPECT_NE(std::string::npos, info.find("  2: 00:06:00  000300 audio")) << info;
    const std::string sources[] = {first, second};
    const int starts[] = {0, 300};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t + 1);
        const CString strOut = m_program.Path(_T("read.bin"));
        ::DeleteFile(strOut);
        char args[96];
        sprintf(args, " --mode audio --start %d --number %d --no-hexdump --output-file ", starts[t],
                (int)(sources[t].size() / 2352));
        RunHost("/usr/bin/cd-read --cue-file " + QuotedUnixPath(strCue) + args + QuotedUnixPath(strOut),
                m_program.Path(_T("cd-read.txt")));
        std::string read = ReadBytes(strOut);
        EXPECT_EQ(sources[t].size(), read.size());
        EXPECT_TRUE(read == sources[t]) << "the samples of the track differ";
    }
}

// A folder added from the computer whose name is taken by a folder of the imported session
// opens the name dialog: a new name makes a folder of its own, the same name puts the files
// into the disc's folder, Cancel leaves it out.
TEST_F(MediumTest, AddedFolderClashingWithAnImportedOneIsNamedInTheNameDialog)
{
    const int kNameEdit = 1122;
    CString strDisc = m_program.Path(_T("disc"));
    ::CreateDirectory(strDisc, NULL);
    ::CreateDirectory(strDisc + _T("\\DOCS"), NULL);
    WriteTextFile(strDisc + _T("\\DOCS\\A.TXT"), _T("from the disc"));
    const CString strIso = m_program.Path(_T("s1.iso"));
    ASSERT_TRUE(MakeIsoSession(strDisc, strIso, CString(), 0));
    ASSERT_TRUE(m_program.Medium(0, _T("insert CD-R")));
    ASSERT_TRUE(m_program.Medium(0, _T("record data \"") + strIso + _T("\"")));
    ASSERT_TRUE(m_program.InsertPrepared(1));
    ASSERT_EQ(2, WaitForTreeCount(2));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdImportSession, 0);
    HWND hSessions = WaitForDialogWith(m_hProcess, kSessionTree);
    ASSERT_TRUE(hSessions != NULL) << "no session dialog";
    ::PostMessage(hSessions, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(3, WaitForTreeCount(3)) << "the disc's folder is in the layout";

    CString strSource = m_program.Path(_T("src"));
    ::CreateDirectory(strSource, NULL);
    ::CreateDirectory(strSource + _T("\\DOCS"), NULL);
    WriteTextFile(strSource + _T("\\DOCS\\B.TXT"), _T("from the computer"));
    auto addFolder = [&]() -> HWND {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdInsertDataFiles, 0);
        HWND hChooser = WaitForDialogWith(m_hProcess, kFolderTree);
        if (hChooser == NULL)
            return NULL;
        ::SetDlgItemText(hChooser, kFolderPath, strSource + _T("\\DOCS"));
        ::PostMessage(hChooser, WM_COMMAND, IDOK, 0);
        return WaitForDialogWith(m_hProcess, kNameEdit, 10000);
    };

    HWND hName = addFolder();
    ASSERT_TRUE(hName != NULL) << "no name dialog";
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hName, _T("plenar_folder_name_clash")));
    TCHAR szName[64] = {0};
    ::GetDlgItemText(hName, kNameEdit, szName, 64);
    EXPECT_EQ(CString(_T("DOCS")), CString(szName)) << "the dialog offers the clashing name";
    ::SetDlgItemText(hName, kNameEdit, _T("DOCS2"));
    PressButton(hName, IDOK);
    EXPECT_EQ(4, WaitForTreeCount(4)) << "a folder of its own";
    CString strTexts = TreeTexts(m_hProcess, m_hTree, (HTREEITEM)::SendMessage(m_hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_NE(-1, strTexts.Find(_T("|DOCS|"))) << (LPCTSTR)strTexts;
    EXPECT_NE(-1, strTexts.Find(_T("|DOCS2|"))) << (LPCTSTR)strTexts;

    // The same name: the files go into the folder of the disc.
    hName = addFolder();
    ASSERT_TRUE(hName != NULL);
    PressButton(hName, IDOK);
    ASSERT_TRUE(WaitUntilGone(hName));
    EXPECT_TRUE(HoldsFor("four tree items", [&] { return TreeCount() == 4; }, 1000)) << "no further folder";
    HWND hReplace = WaitForDialog(m_hProcess, NULL, 1000);
    EXPECT_EQ(NULL, hReplace) << (LPCTSTR)DialogTexts(hReplace);

    // Cancel leaves it out.
    hName = addFolder();
    ASSERT_TRUE(hName != NULL);
    PressButton(hName, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hName));
    EXPECT_TRUE(HoldsFor("four tree items", [&] { return TreeCount() == 4; }, 1000));
}
