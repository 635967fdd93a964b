// The file information sheet (the list's command 32816) of a WAV track, a data file and an MPEG
// video track: its pages and what they show.
#include "DiscWriteTest.h"

namespace
{
const UINT kCmdSelectListRow = 32799;
const UINT kCmdEntryInfo = 32816;
}

class FileInfoTest : public DiscWriteTest
{
protected:
    // Selects the row and opens the sheet; the sheet's window.
    HWND OpenSheet(int nRow, const char* pszText)
    {
        m_hList = FindDescendant(m_hMain, _T("SysListView32"));
        EXPECT_TRUE(WaitUntil("the row in the list", [&] { return (int)::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0) > nRow; }));
        // The sheet opens for the selected row: the row is selected (sent, so that it is done)
        // before the command is posted.
        EXPECT_TRUE(WaitUntil("the row selected", [&] {
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeout(m_hList, WM_COMMAND, kCmdSelectListRow, nRow, SMTO_NORMAL, kStateWaitMs, &dwResult);
            return (::SendMessage(m_hList, LVM_GETITEMSTATE, nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        }));
        ::PostMessage(m_hList, WM_COMMAND, kCmdEntryInfo, 0);
        return WaitForDialog(m_hProcess, pszText);
    }
    // Shows the sheet's page and returns the texts of the sheet then.
    CString ShowPage(HWND hSheet, int nPage, const char* pszWaitFor, LPCTSTR pszShot)
    {
        ::PostMessage(hSheet, PSM_SETCURSEL, nPage, 0);
        CString strTexts;
        EXPECT_TRUE(WaitUntil(std::string("the page showing ") + pszWaitFor,
                              [&] { return (strTexts = DialogTexts(hSheet)).Find(pszWaitFor) != -1; }));
        printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSheet, pszShot));
        return strTexts;
    }
    void CloseSheet(HWND hSheet)
    {
        PressButton(hSheet, IDCANCEL);
        EXPECT_TRUE(WaitUntilGone(hSheet));
    }
    HWND m_hList = NULL;
};

TEST_F(FileInfoTest, WavTrackShowsItsFormatAndPlayingTime)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    HWND hSheet = OpenSheet(0, "Audio track");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    EXPECT_EQ(2, (int)::SendMessage((HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0));
    CString strGeneral = ShowPage(hSheet, 0, "first.wav", _T("fileinfo_wav_general"));
    EXPECT_NE(-1, strGeneral.Find(_T("first.wav"))) << (LPCTSTR)strGeneral;
    CString strAudio = ShowPage(hSheet, 1, "PCM", _T("fileinfo_wav_audio"));
    EXPECT_NE(-1, strAudio.Find(_T("PCM, 44.100kHz, 16-bit, stereo"))) << (LPCTSTR)strAudio;
    EXPECT_NE(-1, strAudio.Find(_T("|1 s|"))) << (LPCTSTR)strAudio;
    CloseSheet(hSheet);
}

TEST_F(FileInfoTest, DataFileShowsItsTypeSizeAndAttributes)
{
    AddDataFolder();
    HWND hTree = FindDescendant(m_hMain, _T("SysTreeView32"));
    // Data Disc, its data track, then the added folder.
    HTREEITEM hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < 2 && hItem != NULL; ++i) {
        ::SendMessage(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hItem);
        hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
    }
    ASSERT_TRUE(hItem != NULL);
    ::SendMessage(hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
    HWND hSheet = OpenSheet(0, "README.TXT");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    EXPECT_EQ(1, (int)::SendMessage((HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0));
    CString strGeneral = ShowPage(hSheet, 0, "README.TXT", _T("fileinfo_data_general"));
    CString strSize;
    strSize.Format(_T("|%d bytes|"), (int)strlen(kFileText));
    EXPECT_NE(-1, strGeneral.Find(_T("|File|"))) << (LPCTSTR)strGeneral;
    EXPECT_NE(-1, strGeneral.Find(strSize)) << (LPCTSTR)strGeneral;
    CloseSheet(hSheet);
}

TEST_F(FileInfoTest, MpegTrackShowsItsStreamFacts)
{
    // A Video CD stream of three and a half seconds, 352 x 240 pictures at 29.97 a second, made at
    // build time.
    const CString strMade = StageFolder() + _T("\\..\\tests\\plenar_app\\vcd-ntsc.mpg");
    ASSERT_TRUE(::CopyFile(strMade, m_folder.Path(_T("clip.mpg")), FALSE)) << (LPCTSTR)strMade;
    AddFile(kCmdInsertVideoFile, _T("clip.mpg"));
    HWND hSheet = OpenSheet(0, "clip.mpg");
    ASSERT_TRUE(hSheet != NULL) << "no sheet";
    CString strVideo = ShowPage(hSheet, 1, "Picture size", _T("fileinfo_mpeg_video"));
    EXPECT_NE(-1, strVideo.Find(_T("Picture size: 352 x 240 (NTSC)"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("Frame rate: 29.97Hz"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("Clock: 90kHz"))) << (LPCTSTR)strVideo;
    EXPECT_NE(-1, strVideo.Find(_T("|3 s|"))) << (LPCTSTR)strVideo;
    // The preview page plays the stream in its picture area (a 352 x 240 picture is larger than
    // the area, so it is scaled down and centred); Play is off while it plays.
    HWND hTabs = (HWND)::SendMessage(hSheet, PSM_GETTABCONTROL, 0, 0);
    ASSERT_EQ(3, (int)::SendMessage(hTabs, TCM_GETITEMCOUNT, 0, 0)) << "no preview page";
    ShowPage(hSheet, 2, "Play", _T("fileinfo_mpeg_preview_start"));
    HWND hPage = NULL;
    ASSERT_TRUE(WaitUntil("the preview page as the sheet's current page", [&] {
        hPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        return hPage != NULL && ::GetDlgItem(hPage, 1369) != NULL;
    }));
    HWND hArea = ::GetDlgItem(hPage, 1369);
    HWND hMovie = NULL;
    ASSERT_TRUE(WaitUntil("the picture window in the area", [&] { return (hMovie = ::GetWindow(hArea, GW_CHILD)) != NULL; }));
    CRect rcArea, rcMovie;
    ::GetClientRect(hArea, &rcArea);
    ::GetWindowRect(hMovie, &rcMovie);
    ::MapWindowPoints(NULL, hArea, (LPPOINT)&rcMovie, 2);
    EXPECT_TRUE(rcMovie.left == 0 || rcMovie.top == 0) << rcMovie.left << "," << rcMovie.top;
    EXPECT_NEAR(rcArea.Width() - rcMovie.right, rcMovie.left, 1);
    EXPECT_NEAR(rcArea.Height() - rcMovie.bottom, rcMovie.top, 1);
    EXPECT_TRUE(WaitUntil("Play off while the stream plays", [&] { return !::IsWindowEnabled(::GetDlgItem(hPage, 1021)); }));
    // The picture a second and a half into the stream.
    ::Sleep(1500);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hSheet, _T("fileinfo_mpeg_preview_playing")));
    CloseSheet(hSheet);
}
