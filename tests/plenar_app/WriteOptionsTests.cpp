#include "DiscWriteTest.h"

namespace
{
const int kWriteTestBox = 2504;
const int kDataDepth = 1134;
const int kDataMode = 1061;
const int kDataVolumeId = 1375;
const int kTrackCopyPermit = 1052;
const int kPause2Min = 1055;
const int kPause2Sec = 1056;
const int kPause2Frame = 1057;

// The cue sheet's "INDEX nn mm:ss:ff" of a track as a sector number, -1 when it is missing.
long CueIndex(const std::string& cue, int nTrack, int nIndex)
{
    char szTrack[16], szIndex[16];
    sprintf(szTrack, "TRACK %02d", nTrack);
    sprintf(szIndex, "INDEX %02d ", nIndex);
    size_t at = cue.find(szTrack);
    if (at == std::string::npos)
        return -1;
    size_t next = cue.find("TRACK ", at + 8);
    size_t index = cue.find(szIndex, at);
    unsigned m = 0, s = 0, f = 0;
    if (index == std::string::npos || (next != std::string::npos && index > next) ||
        sscanf(cue.c_str() + index + 9, "%u:%u:%u", &m, &s, &f) != 3)
        return -1;
    return (long)((m * 60 + s) * 75 + f);
}

// The track rows of cd-info's listing whose first field is the track number, as text.
std::string TrackRow(const std::string& info, int nTrack)
{
    char szStart[8];
    sprintf(szStart, "%3d: ", nTrack);
    size_t at = info.find(szStart);
    if (at == std::string::npos)
        return std::string();
    return info.substr(at, info.find('\n', at) - at);
}
}

// Options changed in the running program's options sheets and then seen on the written disc:
// the write page gives disc at once on this recorder (the disc is closed and the audio track
// takes the second pause), the data page the depth limit, data mode 2, copy permission and
// the volume label of new layouts, the audio page copy permission and the pause.
class WriteOptionsTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        // Copy permission and the depth limit are edited with the detail option.
        SetProfileValue(_T("DetailOption"), 1);
        // Three folder levels below the chosen folder.
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1")), NULL);
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1\\LEVEL2")), NULL);
        ::CreateDirectory(m_folder.Path(_T("src\\LEVEL1\\LEVEL2\\LEVEL3")), NULL);
        WriteTextFile(m_folder.Path(_T("src\\LEVEL1\\LEVEL2\\LEVEL3\\DEEP.TXT")), _T("deep"));
    }

    HWND CurrentPage(HWND hSheet) { return (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

    // The medium's state file, read again while the recorder rewrites it.
    std::string MediumState()
    {
        std::string medium;
        WaitUntil("the medium's state", [&] { return !(medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")))).empty(); },
                  2000);
        return medium;
    }

    HWND OpenTrackOptions()
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsTracks, 0);
        HWND hSheet = WaitForDialogWith(m_hProcess, kDataDepth);
        if (hSheet != NULL)
            WaitForPainted(hSheet);
        return hSheet;
    }

    void CloseSheet(HWND hSheet, LPCTSTR pszShot)
    {
        SaveScreenshot(hSheet, pszShot);
        ::PostMessage(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        ASSERT_TRUE(WaitUntilGone(hSheet)) << "the sheet stayed: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        // The main window is drawn again once the program has taken the sheet's settings.
        WaitForPainted(m_hMain);
    }

    void SetText(HWND hPage, int nId, LPCTSTR pszText)
    {
        ASSERT_TRUE(::GetDlgItem(hPage, nId) != NULL) << nId;
        ::SetDlgItemText(hPage, nId, pszText);
    }

    void Check(HWND hPage, int nId)
    {
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, nId))) << "control " << nId << " is disabled";
        ::SendDlgItemMessage(hPage, nId, BM_SETCHECK, BST_CHECKED, 0);
    }
};

TEST_F(WriteOptionsTest, OptionsOfTheSheetsAreOnTheWrittenDisc)
{
    // The write page decides the write mode from the recorder: disc at once.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
    HWND hWritePage = WaitForDialogWith(m_hProcess, kWriteTestBox);
    ASSERT_TRUE(hWritePage != NULL) << "no write options";
    ASSERT_TRUE(WaitForPainted(hWritePage));
    PressButton(hWritePage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hWritePage));

    // The volume label of new layouts; new audio tracks with copy permission behind a pause of
    // three seconds.
    HWND hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    SetText(CurrentPage(hSheet), kDataVolumeId, _T("OPTIONS_DISC"));
    ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
    HWND hPage = CurrentPage(hSheet);
    Check(hPage, kTrackCopyPermit);
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hPage, kPause2Sec))) << "no second pause at disc at once";
    SetText(hPage, kPause2Min, _T("0"));
    SetText(hPage, kPause2Sec, _T("3"));
    SetText(hPage, kPause2Frame, _T("0"));
    CloseSheet(hSheet, _T("write_options_tracks"));
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));

    // A depth limit the folders exceed: the layout marks them and the write is refused.
    hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    SetText(CurrentPage(hSheet), kDataDepth, _T("2"));
    CloseSheet(hSheet, _T("write_options_depth"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    // The marks come with the same message as the refusal; nothing else may follow.
    int nDepthMessages = 0;
    for (HWND hMessage; (hMessage = WaitForDialog(m_hProcess, NULL, 3000)) != NULL;) {
        CString strTexts = DialogTexts(hMessage);
        ASSERT_NE(-1, strTexts.Find(_T("lie deeper"))) << "the write went on: " << (LPCTSTR)strTexts;
        PressButton(hMessage, IDOK);
        ASSERT_TRUE(WaitUntilGone(hMessage));
        ++nDepthMessages;
    }
    EXPECT_GE(nDepthMessages, 1);
    EXPECT_NE(std::string::npos, MediumState().find("State=Blank"));

    // The data track in mode 2 with copy permission and room for the folders.
    hSheet = OpenTrackOptions();
    ASSERT_TRUE(hSheet != NULL) << "no track options";
    hPage = CurrentPage(hSheet);
    SetText(hPage, kDataDepth, _T("8"));
    Check(hPage, kTrackCopyPermit);
    ::SendDlgItemMessage(hPage, kDataMode, CB_SETCURSEL, 1, 0);
    ::SendMessage(hPage, WM_COMMAND, MAKEWPARAM(kDataMode, CBN_SELCHANGE), (LPARAM)::GetDlgItem(hPage, kDataMode));
    CloseSheet(hSheet, _T("write_options_data"));
    Write();
    if (HasFatalFailure())
        return;

    // Disc at once closed the disc.
    std::string medium = MediumState();
    EXPECT_NE(std::string::npos, medium.find("State=Closed")) << medium;
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("XA", tracks[0].type) << info;
    EXPECT_EQ("audio", tracks[1].type) << info;
    EXPECT_NE(std::string::npos, TrackRow(info, 1).find("yes")) << info;
    EXPECT_NE(std::string::npos, TrackRow(info, 2).find("yes")) << info;
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_EQ(225, CueIndex(cue, 2, 1) - CueIndex(cue, 2, 0)) << cue;
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].lsn, m_first.size(), 2352)));

    std::string header;
    {
        CdUserImage image((LPCTSTR)m_folder.Path(_T("Medium1")));
        header = RunHost("/usr/bin/isoinfo -d -i " + QuotedUnixPath(image.Path().c_str()), m_folder.Path(_T("isoinfo-d.txt")));
    }
    EXPECT_NE(std::string::npos, header.find("Volume id: OPTIONS_DISC")) << header;
    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("DEEP.TXT")) << listing;
}

// Test write chosen on the write page: the test pass, then the write with the same cue sheet.
TEST_F(WriteOptionsTest, TestWriteIsFollowedByTheWriteOfTheSameLayout)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdOptionsWrite, 0);
    HWND hWritePage = WaitForDialogWith(m_hProcess, kWriteTestBox);
    ASSERT_TRUE(hWritePage != NULL) << "no write options";
    ASSERT_TRUE(WaitForPainted(hWritePage));
    HWND hPage = CurrentPage(hWritePage);
    Check(hPage, kWriteTestBox);
    PressButton(hWritePage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hWritePage));
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    ASSERT_TRUE(Answer("only simulates", kPromptFirst));
    ASSERT_TRUE(AwaitWrittenDisc());
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].lsn, m_first.size(), 2352)));
    EXPECT_NE(std::string::npos, MediumState().find("State=Closed"));
}
