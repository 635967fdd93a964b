// Bootable data discs and Video CDs written by the running program on a virtual CD recorder,
// checked with outside tools: xorriso and isoinfo read the boot record and catalog, vcd-info
// the Video CD's tracks and entries.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "CdUserImage.h"
#include "RunningProgramTest.h"

namespace
{
const UINT kCmdOptionsTracks = 33327;
const int kBootableBox = 1327;
const int kBusyItemName = 1194;
const UINT kCmdInsertVideoFile = 306;
const UINT kCmdImportSession = 32802;
const int kSessionTree = 1112;
const int kReportText = 1145;

struct ControlSearch {
    int nId;
    HWND hFound;
};

BOOL CALLBACK FindControl(HWND hWnd, LPARAM lParam)
{
    ControlSearch* pSearch = (ControlSearch*)lParam;
    if (::GetDlgCtrlID(hWnd) == pSearch->nId) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The staged program with one virtual CD recorder holding a blank CD-R; the stand-in's floppy
// drive reads floppy.img of the test folder.
class BootVideoDiscTest : public RunningProgramTest
{
protected:
    BootVideoDiscTest() : RunningProgramTest(_T("bootvideo")) {}

    void SetUp() override
    {
        RunningProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteMedium();
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nWriteModes=Incremental, DiscAtOnce\r\n")
                      _T("MediumFolder=Medium1\r\n[Floppy]\r\nImage=floppy.img\r\n"));
        ::CreateDirectory(m_folder.Path(_T("src")), NULL);
        WriteTextFile(m_folder.Path(_T("src\\README.TXT")), _T("Boot disc test file."));
    }

    // A boot image whose every 512-byte block carries its number.
    static std::string BootImage(size_t nBytes)
    {
        std::string image(nBytes, '\0');
        for (size_t i = 0; i < nBytes; ++i)
            image[i] = (char)((i / 512) * 7 + i);
        if (nBytes >= 512) {
            image[510] = (char)0x55;
            image[511] = (char)0xAA;
        }
        return image;
    }

    void SetNoEmulation(const CString& strImage)
    {
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kProgramUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        DWORD dwOne = 1;
        ::RegSetValueEx(hKey, _T("NoEmulation"), 0, REG_DWORD, (const BYTE*)&dwOne, sizeof(dwOne));
        ::RegSetValueEx(hKey, _T("BootImage"), 0, REG_SZ, (const BYTE*)(LPCTSTR)strImage, strImage.GetLength() + 1);
        ::RegCloseKey(hKey);
    }

    // Sets "Bootable disc" in the options sheet and accepts it; the layout turns to MS-DOS names.
    void ChooseBootable()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsTracks, 0);
        HWND hSheet = NULL;
        ControlSearch search = {kBootableBox, NULL};
        WaitUntil("the boot check box", [&] {
            hSheet = WaitForDialog(m_hProcess, NULL, 0);
            if (hSheet != NULL)
                ::EnumChildWindows(hSheet, FindControl, (LPARAM)&search);
            return search.hFound != NULL;
        });
        ASSERT_TRUE(search.hFound != NULL) << "no boot check box: " << (LPCTSTR)DialogTexts(hSheet);
        ::SendMessage(search.hFound, BM_SETCHECK, BST_CHECKED, 0);
        ::PostMessage(::GetParent(search.hFound), WM_COMMAND, MAKEWPARAM(kBootableBox, BN_CLICKED), (LPARAM)search.hFound);
        HWND hPrompt = WaitForDialog(m_hProcess, "boot image");
        ASSERT_TRUE(hPrompt != NULL) << "no prompt for the boot box";
        PressButton(hPrompt, kPromptFirst);
        PressButton(hPrompt, IDOK);
        ASSERT_TRUE(WaitUntilGone(hPrompt));
        ASSERT_EQ(BST_CHECKED, (int)::SendMessage(search.hFound, BM_GETCHECK, 0, 0));
        PressButton(hSheet, IDOK);
        // A bootable disc of names other than MS-DOS's: the program asks to take MS-DOS names
        // (before or after the sheet has gone). Answered, then gone with the sheet.
        bool bAsked = false;
        ASSERT_TRUE(WaitUntil("the question about MS-DOS names answered and the sheet closed", [&] {
            HWND hNaming = WaitForDialog(m_hProcess, "MS-DOS", 0);
            if (hNaming == hSheet)
                hNaming = NULL;
            if (hNaming != NULL) {
                PressButton(hNaming, IDOK);
                bAsked = true;
            }
            return bAsked && hNaming == NULL && !::IsWindowVisible(hSheet);
        }));
    }

    // Posts the write command and confirms it; the dialog that asks for the boot floppy.
    HWND StartWrite()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
        HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
        EXPECT_TRUE(hConfirm != NULL) << "no confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        if (hConfirm == NULL)
            return NULL;
        PressButton(hConfirm, kPromptFirst);
        WaitUntilGone(hConfirm);
        HWND hFloppy = WaitForDialog(m_hProcess, "boot floppy");
        EXPECT_TRUE(hFloppy != NULL) << "no boot floppy question: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        return hFloppy;
    }


    // Starts the program, takes the source folder as a bootable layout and starts its write; the
    // dialog that asks for the boot floppy.
    HWND StartBootableWrite()
    {
        Start();
        AddDataFolder();
        ChooseBootable();
        return StartWrite();
    }

    // Starts the program and writes the source folder as a disc that boots from the floppy image;
    // with a name, a picture of the boot floppy question is saved.
    void WriteFloppyBootDisc(const std::string& floppy, LPCTSTR pszShot)
    {
        WriteBytes(m_folder.Path(_T("floppy.img")), floppy);
        HWND hFloppy = StartBootableWrite();
        ASSERT_TRUE(hFloppy != NULL);
        if (pszShot != NULL)
            printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hFloppy, pszShot));
        PressButton(hFloppy, IDOK);
        ASSERT_TRUE(AwaitWrittenDisc());
    }

    std::string ElTorito()
    {
        CdUserImage image((LPCTSTR)m_folder.Path(_T("Medium1")));
        return RunHost("/usr/bin/xorriso -indev " + QuotedUnixPath(image.Path().c_str()) +
                                " -report_el_torito plain",
                            m_folder.Path(_T("xorriso.txt")));
    }

    std::string IsoInfoD()
    {
        CdUserImage image((LPCTSTR)m_folder.Path(_T("Medium1")));
        return RunHost("/usr/bin/isoinfo -d -i " + QuotedUnixPath(image.Path().c_str()),
                            m_folder.Path(_T("isoinfo.txt")));
    }

    // The boot image as the disc holds it, from the load address of the catalog.
    std::string ImageOnDisc(size_t nBytes)
    {
        std::string disc = CdUserData(ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin"))));
        if (disc.size() < 18 * 2048)
            return std::string();
        const unsigned char* pRecord = (const unsigned char*)disc.data() + 17 * 2048;
        unsigned nCatalog = pRecord[71] | (pRecord[72] << 8) | (pRecord[73] << 16) | ((unsigned)pRecord[74] << 24);
        if ((size_t)(nCatalog + 1) * 2048 > disc.size())
            return std::string();
        const unsigned char* pEntry = (const unsigned char*)disc.data() + (size_t)nCatalog * 2048 + 32;
        unsigned nLoad = pEntry[8] | (pEntry[9] << 8) | (pEntry[10] << 16) | ((unsigned)pEntry[11] << 24);
        if ((size_t)nLoad * 2048 + nBytes > disc.size())
            return std::string();
        return disc.substr((size_t)nLoad * 2048, nBytes);
    }

    // Adds a file through an insertion command and its file dialog.
    void AddFile(UINT nCommand, LPCTSTR pszName)
    {
        const int nItems = LayoutItems(m_hMain);
        AnswerFileCommand(nCommand, pszName);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(WaitForLayoutChange(m_hProcess, m_hMain, nItems, pszName));
        HWND hMessage = WaitForCommandEnd(m_hProcess, m_hMain);
        ASSERT_TRUE(hMessage == NULL) << "message after adding " << pszName << ": " << (LPCTSTR)DialogTexts(hMessage);
    }

    // An MPEG-1 file in the Video CD's form, made by the host's encoder with the build.
    bool CopyVideo(LPCTSTR pszMade, LPCTSTR pszName)
    {
        TCHAR szExe[MAX_PATH];
        DWORD dwLength = ::GetModuleFileName(NULL, szExe, MAX_PATH);
        CString strFolder(szExe, (int)dwLength);
        strFolder = strFolder.Left(strFolder.ReverseFind(_T('\\')) + 1);
        return ::CopyFile(strFolder + pszMade, m_folder.Path(pszName), FALSE) != FALSE;
    }
};

TEST_F(BootVideoDiscTest, FloppyBootDiscShowsItsEntryToOutsideTools)
{
    const std::string floppy = BootImage(1474560);
    WriteFloppyBootDisc(floppy, _T("boot_floppy_question"));
    ASSERT_FALSE(HasFatalFailure());

    std::string report = ElTorito();
    EXPECT_NE(std::string::npos, report.find("El Torito boot img :   1  BIOS  y  fd1.4  0x0000  0x00      1")) << report;
    std::string info = IsoInfoD();
    EXPECT_NE(std::string::npos, info.find("El Torito VD version 1 found")) << info;
    EXPECT_NE(std::string::npos, info.find("1.44")) << info;
    EXPECT_TRUE(ImageOnDisc(floppy.size()) == floppy);

    // Every sector is right (the project's sector checker), and the data track, the last of its
    // session, ends with 150 empty sectors of its mode in front of the lead-out.
    const char* pszSource = getenv("FC_SOURCE_DIR");
    std::string check = RunHost(std::string("python3 '") + (pszSource != NULL ? pszSource : "") +
                                    "/tools/check-cd-sectors' " + QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))) +
                                    "; echo \"exit $?\"",
                                m_folder.Path(_T("check.txt")));
    EXPECT_NE(std::string::npos, check.find("exit 0")) << check;
    const size_t at = check.find("track 01 ends with ");
    unsigned nEmpty = 0;
    ASSERT_NE(std::string::npos, at) << check;
    EXPECT_EQ(1, sscanf(check.c_str() + at + 19, "%u", &nEmpty));
    EXPECT_EQ(150u, nEmpty) << check;
}

// Taking over the session of a bootable disc says so; the files come into the layout.
TEST_F(BootVideoDiscTest, ImportedSessionOfABootDiscIsToldAsBootable)
{
    WriteFloppyBootDisc(BootImage(1474560), NULL);
    ASSERT_FALSE(HasFatalFailure());

    // The program started again finds the written disc in the drive (read again before its session
    // can be taken over). On the way out, the write's log and any question (whether to save the
    // log) are answered when they show.
    ::PostMessage(m_hMain, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil("the program ended", [&] {
        HWND hAsk = WaitForDialog(m_hProcess, NULL, 0);
        if (hAsk != NULL)
            PressButton(hAsk, ::GetDlgItem(hAsk, IDNO) != NULL ? IDNO : IDOK);
        return ::WaitForSingleObject(m_hProcess, 0) == WAIT_OBJECT_0;
    }));
    ::CloseHandle(m_hProcess);
    m_hProcess = NULL;
    Start();
    HWND hSessions = NULL;
    CString strRefused;
    for (int nTry = 0; nTry < 20 && hSessions == NULL; ++nTry) {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdImportSession, 0);
        hSessions = WaitForDialogWith(m_hProcess, kSessionTree, 2000);
        HWND hOther = hSessions == NULL ? WaitForDialog(m_hProcess, NULL, 100) : NULL;
        if (hOther != NULL) {
            strRefused = DialogTexts(hOther);
            PressButton(hOther, ::GetDlgItem(hOther, IDNO) != NULL ? IDNO : IDOK);
            WaitUntilGone(hOther);
        }
    }
    ASSERT_TRUE(hSessions != NULL) << "no session dialog: " << (LPCTSTR)strRefused;
    PressButton(hSessions, IDOK);
    ASSERT_TRUE(WaitUntilGone(hSessions));
    // Every box up to the layout's is answered; the bootable session's is among them.
    bool bBootTold = false;
    CString strSeen;
    for (int i = 0; i < 6; ++i) {
        HWND hBox = WaitForDialog(m_hProcess, NULL, 3000);
        if (hBox == NULL)
            break;
        if (::GetDlgItem(hBox, kBusyItemName) != NULL) {
            WaitUntilGone(hBox);
            continue;
        }
        const CString strTexts = DialogTexts(hBox);
        strSeen += strTexts + _T(" | ");
        if (strTexts.Find(_T("The imported session is of a bootable disc.")) >= 0)
            bBootTold = true;
        PressButton(hBox, IDOK);
        WaitUntilGone(hBox);
    }
    EXPECT_TRUE(bBootTold) << (LPCTSTR)strSeen;
    HWND hList = FindDescendant(m_hMain, _T("SysListView32"));
    EXPECT_TRUE(WaitUntil("the disc's files in the layout", [&] { return ::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0) > 0; }));
}

TEST_F(BootVideoDiscTest, NoEmulationBootDiscShowsItsEntryToOutsideTools)
{
    const std::string image = BootImage(2048 + 512);
    WriteBytes(m_folder.Path(_T("boot.bin")), image);
    SetNoEmulation(m_folder.Path(_T("boot.bin")));
    HWND hFloppy = StartBootableWrite();
    ASSERT_TRUE(hFloppy != NULL);
    PressButton(hFloppy, IDOK);
    ASSERT_TRUE(AwaitWrittenDisc());

    std::string report = ElTorito();
    EXPECT_NE(std::string::npos, report.find("El Torito boot img :   1  BIOS  y   none  0x0000  0x00      5")) << report;
    EXPECT_NE(std::string::npos, report.find("El Torito img blks :   1  2\n")) << report;
    std::string info = IsoInfoD();
    EXPECT_NE(std::string::npos, info.find("No Emulation Boot")) << info;
    EXPECT_TRUE(ImageOnDisc(image.size()) == image);
}

// A floppy image of no floppy size is refused before anything is written: the question comes
// back with Retry; Cancel abandons the write and the disc stays blank.
TEST_F(BootVideoDiscTest, FloppyImageOfTheWrongSizeIsRefusedBeforeWriting)
{
    WriteBytes(m_folder.Path(_T("floppy.img")), BootImage(1000000));
    HWND hFloppy = StartBootableWrite();
    ASSERT_TRUE(hFloppy != NULL);
    PressButton(hFloppy, IDOK);
    ASSERT_TRUE(WaitUntilGone(hFloppy));
    HWND hRetry = WaitForDialog(m_hProcess, "boot floppy");
    ASSERT_TRUE(hRetry != NULL) << "the wrong floppy was taken";
    EXPECT_TRUE(::GetDlgItem(hRetry, IDRETRY) != NULL);
    PressButton(hRetry, IDCANCEL);
    HWND hAbandoned = WaitForDialog(m_hProcess, "was not written");
    ASSERT_TRUE(hAbandoned != NULL);
    PressButton(hAbandoned, IDOK);
    ASSERT_TRUE(WaitUntilGone(hAbandoned));
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin"))).empty());
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("Medium1\\Disc.img"))).empty());
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("State=Blank")) << medium;
}

// Two MPEG-1 files added through the program's video command make a Video CD project; the
// written disc holds a data track with the control files and one mode 2 track per file, whose
// lengths give the files' playing times (at least 4 seconds, the shortest track).
TEST_F(BootVideoDiscTest, VideoFilesMakeAVideoCdThatOutsideToolsRead)
{
    ASSERT_TRUE(CopyVideo(_T("vcd-3s.mpg"), _T("first.mpg")));
    ASSERT_TRUE(CopyVideo(_T("vcd-5s.mpg"), _T("second.mpg")));
    Start();
    AddFile(kCmdInsertVideoFile, _T("first.mpg"));
    AddFile(kCmdInsertVideoFile, _T("second.mpg"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hConfirm = WaitForDialog(m_hProcess, "write the disc now");
    ASSERT_TRUE(hConfirm != NULL) << "no confirmation: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hConfirm, kPromptFirst);
    WaitUntilGone(hConfirm);
    // A warning that the files stray from the Video CD standard is answered when it shows, until
    // the write has ended.
    EXPECT_TRUE(WaitUntil("the end of the write", [&] {
        HWND hWarning = WaitForDialog(m_hProcess, "Video CD standard", 0);
        if (hWarning != NULL)
            PressButton(hWarning, IDOK);
        return WaitForDialog(m_hProcess, "The disc was written", 0) != NULL;
    }, ScaledMs(60000)));
    ASSERT_TRUE(AwaitWrittenDisc());

    std::string tracks = RunHost("/usr/bin/vcd-info --no-banner -T -E -I --cue-file " +
                                          QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                                      m_folder.Path(_T("vcd-info.txt")));
    EXPECT_NE(std::string::npos, tracks.find("ID: `VIDEO_CD'")) << tracks;
    EXPECT_NE(std::string::npos, tracks.find("entries: 2\n")) << tracks;
    EXPECT_NE(std::string::npos, tracks.find("CD-ROM TRACKS (1 - 3)")) << tracks;
    // Track starts from the table of contents; each video track's playing time is its sectors
    // (75 a second) up to the next track's two-second pause or the lead-out.
    unsigned starts[4] = {0, 0, 0, 0};
    const char* labels[4] = {"\n  1: ", "\n  2: ", "\n  3: ", "\n170: "};
    for (int i = 0; i < 4; ++i) {
        size_t at = tracks.find(labels[i]);
        ASSERT_NE(std::string::npos, at) << tracks;
        unsigned m = 0, sec = 0, f = 0;
        ASSERT_EQ(4, sscanf(tracks.c_str() + at + strlen(labels[i]), "%u:%u:%u %u", &m, &sec, &f, &starts[i]));
    }
    EXPECT_EQ(0u, starts[0]);
    EXPECT_EQ(450u, starts[1]);
    // The 3-second file's track is filled up to the shortest a track may be, 4 seconds.
    const double first = (starts[2] - 150 - starts[1]) / 75.0;
    const double second = (starts[3] - starts[2]) / 75.0;
    EXPECT_NEAR(4.0, first, 0.1);
    EXPECT_NEAR(5.0, second, 0.1);
    EXPECT_NE(std::string::npos, tracks.find("ENTRY[01]: track#  2 (SEQUENCE[1])")) << tracks;
}

} // namespace
