// The file information sheet of a track on the disc in the drive: Play, Stop and the slider
// drive the recorder's own playback, whose position the slider follows; and the pictures the
// views take from the resource library.
#include "ViewsFixture.h"

#include "DialogDriver.h"
#include "FileInfoSt.h"
#include "OvTools.h"

namespace {

// Ids of the audio page's two buttons and its slider, used with GetDlgItem on the page's window.
const int kPlay = 1021;
const int kStop = 1023;
const int kSlider = 1368;
// Audio status codes of the READ SUB-CHANNEL reply: playing, paused, and no current status to
// return.
const uint8_t kPlaying = 0x11;
const uint8_t kPaused = 0x12;
const uint8_t kNoStatus = 0x15;
const int kTrackSeconds = 12;

// Runs the page against a virtual recorder whose medium is a folder of files. Each test gets a
// freshly started engine, a selected recorder and a list entry that describes the disc's only
// track.
class FileInfoPlaybackTest : public LayoutViewsTest
{
protected:
    void SetUp() override
    {
        LayoutViewsTest::SetUp();
        char szPath[MAX_PATH];
        GetModuleFileNameA(GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
        m_engineFolder = szPath;
        // Cuts the file name off but keeps the backslash, so names can be appended directly.
        m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
        m_mediumFolder = m_engineFolder + "media_play";
        CreateDirectoryA(m_mediumFolder.c_str(), NULL);
        // An audio CD of one track of twelve seconds.
        WriteBytes(m_mediumFolder + "\\Disc.bin", std::vector<BYTE>((size_t)kTrackSeconds * 75 * 2352, 0x20));
        // The lengths must agree with Disc.bin: 12 seconds of 75 sectors are the 900 sectors named
        // here for session and track.
        WriteText(m_mediumFolder + "\\Medium.ini",
                  "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Closed\r\nSessions=1\r\n[Session1]\r\n"
                  "Start=0\r\nLength=900\r\nComplete=1\r\nTracks=1\r\nTrack1=0 0 900 0 0 -\r\n");
        WriteText(m_engineFolder + "VirtualRecorders.ini",
                  "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\n"
                  "DriveLetter=r\r\nMedia=CD-R, CD-RW\r\nMediumFolder=media_play\r\n");
        // The engine is shut down and started again after the files are written, so that it comes
        // up with this recorder list.
        OveEnd();
        ASSERT_EQ(0, OveInit());
        int nCount = 0;
        _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
        // Unlike OveInit, where 0 means success, the search reports success with a value other
        // than 0.
        ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
        m_nRecorder = OveSelectRecorder(&records[0]);
        ASSERT_NE(OV_NO_RECORDER, m_nRecorder);

        m_entry.m_nKind = kEntryAudio;
        lstrcpyA(m_entry.m_szName, "<Track:01>");
        m_entry.m_dwDiscSector = 150;
        // 12 * 75 * 2352 = 2116800 bytes, the size of the same twelve seconds.
        m_entry.m_findData.nFileSizeLow = kTrackSeconds * 75 * 2352;
        m_entry.m_findData.dwFileAttributes = FILE_ATTRIBUTE_READONLY;
    }
    // The order matters: the sheet goes first, while the recorder it drives is still selected; the
    // engine ends before its files are deleted; the files go before their folder, since
    // RemoveDirectory takes only empty ones. The engine is started again for the base class's own
    // clean-up.
    void TearDown() override
    {
        CloseSheet();
        OveDeselectRecorder(m_nRecorder);
        OveEnd();
        DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
        DeleteFileA((m_mediumFolder + "\\Medium.ini").c_str());
        DeleteFileA((m_mediumFolder + "\\Disc.bin").c_str());
        RemoveDirectoryA(m_mediumFolder.c_str());
        OveInit();
        LayoutViewsTest::TearDown();
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        WriteBytes(path, std::vector<BYTE>(text.begin(), text.end()));
    }
    // The sheet shown modeless on its audio page.
    HWND OpenAudioPage(int nDiscStatus)
    {
        // A test may open the page twice; the earlier sheet must be gone before the pointer is
        // replaced.
        CloseSheet();
        m_pSheet.reset(new CFileInfoSt(&m_entry, "Disc:", m_pFrame));
        // These fields are set before the page's window exists, so they are in place when the page
        // initialises its controls.
        m_pSheet->m_page2.m_bDiscTrack = TRUE;
        m_pSheet->m_page2.m_nRecorder = m_nRecorder;
        m_pSheet->m_page2.m_nDiscStatus = nDiscStatus;
        if (!m_pSheet->Create(m_pFrame))
            return NULL;
        // A property page gets its window when it is first activated. Without this call the handle
        // returned below would be NULL.
        m_pSheet->SetActivePage(1);
        Pump();
        return m_pSheet->m_page2.GetSafeHwnd();
    }
    // Destroys the window first and the object after the pending messages are handled. Calling it
    // with no sheet open does no harm, which lets OpenAudioPage and TearDown call it freely.
    void CloseSheet()
    {
        if (m_pSheet != NULL && m_pSheet->GetSafeHwnd() != NULL)
            m_pSheet->DestroyWindow();
        Pump();
        m_pSheet.reset();
    }
    uint8_t AudioStatus(uint32_t* pdwSector = NULL)
    {
        // Byte 1 of the reply is the audio status, and bytes 8 to 11 are the sector, highest byte
        // first: 00 00 02 58 is sector 600, second 8. A failed command gives 0, which is none of
        // the three status constants.
        BYTE reply[16] = {0};
        if (!CdrReadSUBCHANNEL(m_nRecorder, 1, 1, reply, sizeof(reply), 0))
            return 0;
        if (pdwSector != NULL)
            *pdwSector = (DWORD)reply[8] << 24 | (DWORD)reply[9] << 16 | (DWORD)reply[10] << 8 | reply[11];
        return reply[1];
    }
    void Click(HWND hPage, int nId)
    {
        ::SendMessage(::GetDlgItem(hPage, nId), BM_CLICK, 0, 0);
        Pump();
    }
    // The slider's position once it reached the second (or after the time ran out).
    int WaitForSlider(HWND hPage, int nSecond, DWORD dwMs = 8000)
    {
        int nPos = 0;
        // The unsigned difference stays right when the tick count wraps. Pump has to run in the
        // loop, as the slider is moved by the page's own message handling on this thread.
        for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < dwMs;) {
            Pump();
            nPos = (int)::SendDlgItemMessage(hPage, kSlider, TBM_GETPOS, 0, 0);
            if (nPos >= nSecond)
                break;
            Sleep(20);
        }
        // On a timeout the last position is returned, so the caller's comparison fails and prints
        // how far the slider came.
        return nPos;
    }

    std::string m_engineFolder;
    std::string m_mediumFolder;
    int m_nRecorder = OV_NO_RECORDER;
    CListData m_entry;
    std::unique_ptr<CFileInfoSt> m_pSheet;
};

// Follows one sheet through play, pause, resume and close. After the button states, the drive
// itself is asked for its status, so a page that merely looks right does not pass.
TEST_F(FileInfoPlaybackTest, DiscTrackPlaysPausesAndResumesWithTheSliderFollowingTheDrive)
{
    HWND hPage = OpenAudioPage(OV_DISC_CLOSED);
    ASSERT_TRUE(hPage != NULL);
    EXPECT_TRUE(m_pSheet->m_page2.IsPlayable());
    // The slider counts seconds, so its maximum equals the track's length of 12.
    EXPECT_EQ(kTrackSeconds, (int)::SendDlgItemMessage(hPage, kSlider, TBM_GETRANGEMAX, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, kPlay)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hPage, kStop)));

    Click(hPage, kPlay);
    EXPECT_EQ(kPlaying, AudioStatus());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hPage, kPlay)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, kStop)));
    EXPECT_GE(WaitForSlider(hPage, 2), 2) << "the slider follows the drive's position";
    Screenshot(m_pSheet->GetSafeHwnd(), "plenar_fileinfo_playing");

    Click(hPage, kStop);
    uint32_t dwPaused = 0;
    EXPECT_EQ(kPaused, AudioStatus(&dwPaused));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, kPlay)));
    const int nStopped = (int)::SendDlgItemMessage(hPage, kSlider, TBM_GETPOS, 0, 0);
    // Longer than a second, so a slider still following a running drive would have moved by at
    // least one step.
    Sleep(1500);
    Pump();
    EXPECT_EQ(nStopped, (int)::SendDlgItemMessage(hPage, kSlider, TBM_GETPOS, 0, 0)) << "paused, the slider stays";

    // Play on a paused track goes on from where it stood.
    Click(hPage, kPlay);
    uint32_t dwResumed = 0;
    EXPECT_EQ(kPlaying, AudioStatus(&dwResumed));
    EXPECT_GE(dwResumed, dwPaused);
    // 75 sectors are one second. A fresh start would land near sector 0 and fail the comparison
    // above, because the track had played about two seconds before the pause.
    EXPECT_LT(dwResumed, dwPaused + 75) << "resumed, not started again";
    EXPECT_GE(WaitForSlider(hPage, nStopped + 1), nStopped + 1);

    // The sheet going stops the drive.
    CloseSheet();
    EXPECT_EQ(kNoStatus, AudioStatus());
}

TEST_F(FileInfoPlaybackTest, SliderSeeksInTheTrackAndNothingPlaysForADiscBeingWritten)
{
    HWND hPage = OpenAudioPage(OV_DISC_CLOSED);
    ASSERT_TRUE(hPage != NULL);
    // The track must be playing before the seek. TBM_SETPOS moves the thumb without notifying the
    // parent, so the WM_HSCROLL a released thumb would cause is sent by hand afterwards.
    Click(hPage, kPlay);
    ::SendDlgItemMessage(hPage, kSlider, TBM_SETPOS, TRUE, 8);
    ::SendMessage(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 8), (LPARAM)::GetDlgItem(hPage, kSlider));
    Pump();
    uint32_t dwSector = 0;
    EXPECT_EQ(kPlaying, AudioStatus(&dwSector));
    // Second 8 begins at sector 8 * 75 = 600.
    EXPECT_GE(dwSector, 8u * 75) << "playing from the chosen second";
    // The end of the slider stops completely.
    ::SendMessage(hPage, WM_HSCROLL, MAKEWPARAM(TB_BOTTOM, 0), (LPARAM)::GetDlgItem(hPage, kSlider));
    Pump();
    EXPECT_EQ(kNoStatus, AudioStatus());
    // Reaching the end also puts the slider back to the start, unlike the pause, which leaves it
    // in place.
    EXPECT_EQ(0, (int)::SendDlgItemMessage(hPage, kSlider, TBM_GETPOS, 0, 0));

    // Disc status 3: the page shows the track but plays nothing.
    hPage = OpenAudioPage(3);
    ASSERT_TRUE(hPage != NULL);
    EXPECT_FALSE(m_pSheet->m_page2.IsPlayable());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hPage, kPlay)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hPage, kSlider)));
}

// Distinct node pictures come from the library's bitmap: the root, the audio node and the
// track-image node are no folders.
TEST_F(LayoutViewsTest, RootAndTrackNodesShowTheirOwnPictures)
{
    m_state.SetProjectType(kProjectMixed);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    Pump();
    CImageList* pImages = Tree().GetImageList(TVSIL_NORMAL);
    ASSERT_TRUE(pImages != NULL);
    // The indices used below go up to 20, so a shorter list must stop the test here.
    ASSERT_EQ(22, pImages->GetImageCount());
    // The centre pixels of an image drawn on white.
    auto centre = [&](int nImage) {
        CClientDC screen(NULL);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap,
        // and a bitmap made from it would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
        pImages->Draw(&dc, nImage, CPoint(0, 0), ILD_TRANSPARENT);
        std::vector<COLORREF> pixels;
        // Rows and columns 6 to 9 of the 16 by 16 picture give 16 pixels.
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        // The bitmap is destroyed before the DC, and GDI does not delete a bitmap that is still
        // selected.
        dc.SelectObject(pOld);
        return pixels;
    };
    const auto folder = centre(0), root = centre(8), audio = centre(4), image = centre(14), deep = centre(20);
    EXPECT_NE(folder, root);
    EXPECT_NE(folder, audio);
    EXPECT_NE(folder, image);
    EXPECT_NE(root, audio);
    EXPECT_NE(audio, image);
    EXPECT_NE(folder, deep);

    int nImage = -1, nSelected = -1;
    Tree().GetItemImage(Tree().GetRootItem(), nImage, nSelected);
    EXPECT_EQ(8, nImage);
    Tree().GetItemImage(m_pDoc->FindNode(m_pDoc->m_nAudioNodeId)->m_hItem, nImage, nSelected);
    EXPECT_EQ(4, nImage);
    // The audio node has a picture of its own for the selected state, next to its normal one.
    EXPECT_EQ(5, nSelected);
    Screenshot(m_pFrame->GetSafeHwnd(), "plenar_tree_mixed");
}

} // namespace
