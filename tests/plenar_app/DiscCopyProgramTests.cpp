// Disc copies between the two recorders of the running program, and the copy dialog.
#include "DiscCopyProgramTest.h"

TEST_F(DiscCopyProgramTest, CopyFromTheSecondRecorderEqualsTheSourceInCdInfoAndBytes)
{
    CopyFromSecondRecorder(2);
    std::string source = CdInfo(_T("Medium2")), copy = CdInfo(_T("Medium1"));
    ASSERT_EQ(2u, ParseTrackList(source).size()) << source;
    EXPECT_EQ(source, copy);
    EXPECT_NE(std::string::npos, copy.find("Copied Album")) << copy;
    EXPECT_NE(std::string::npos, copy.find("Only Song")) << copy;
    EXPECT_NE(std::string::npos, copy.find("4006381333931")) << copy;
    EXPECT_TRUE(SameBytes(ReadBytes(m_folder.Path(_T("Medium2\\Disc.bin"))), ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin")))));
    EXPECT_TRUE(SameBytes(CdUserData(ReadBytes(m_folder.Path(_T("Medium2\\Disc.bin")))),
                          CdUserData(ReadBytes(m_folder.Path(_T("Medium1\\Disc.bin"))))));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("Medium1\\Disc.img"))));
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_NE(std::string::npos, cue.find("ISRC DEA123456789")) << cue;
    // The source's data sectors carry their EDC and parity, and so do the copied ones.
    for (LPCTSTR pszMedium : {_T("Medium2"), _T("Medium1")}) {
        bool bOk = false;
        std::string report = CheckSectors(m_folder.Path(CString(pszMedium) + _T("\\Disc.cue")),
                                          m_folder.Path(_T("check.txt")), &bOk);
        EXPECT_TRUE(bOk) << report;
        EXPECT_NE(std::string::npos, report.find("300 data sectors checked (mode 1 300): 0 wrong")) << report;
    }
}

TEST_F(DiscCopyProgramTest, TestWriteCopyWritesNothing)
{
    CopyFromSecondRecorder(1);
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("State=Blank")) << medium;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("Medium1\\Disc.bin"))));
}

// The copy dialog is a skinned window of the main window's size: no system caption, its
// picture buttons where its background shows their places, the hover picture under the mouse,
// its top rows drag it, and its close box ends the program.
TEST_F(DiscCopyProgramTest, SkinnedWindowWithPictureButtonsWhoseCloseBoxEndsTheProgram)
{
    ::PostMessage(m_hMain, WM_COMMAND, kCmdCopyDisc, 0);
    HWND hDialog = WaitForDialog(m_hProcess, "Source drive");
    ASSERT_TRUE(hDialog != NULL) << "no copy dialog";
    EXPECT_EQ(0, ::GetWindowLong(hDialog, GWL_STYLE) & WS_CAPTION);
    CRect rcWindow;
    ::GetWindowRect(hDialog, &rcWindow);
    EXPECT_EQ(CSize(510, 380), rcWindow.Size()) << "the size of the background picture";
    struct Place {
        int nId;
        CRect rect;
    };
    const Place places[] = {
        {IDCANCEL, CRect(22, 33, 22 + 44, 33 + 26)},  {1326, CRect(421, 298, 421 + 46, 298 + 25)},
        {2298, CRect(332, 298, 332 + 46, 298 + 25)},   {5, CRect(452, 7, 452 + 16, 7 + 16)},
        {4, CRect(470, 7, 470 + 16, 7 + 16)},          {3, CRect(488, 7, 488 + 16, 7 + 16)},
    };
    for (const Place& place : places) {
        HWND hButton = ::GetDlgItem(hDialog, place.nId);
        ASSERT_TRUE(hButton != NULL) << place.nId;
        CRect rect;
        ::GetWindowRect(hButton, &rect);
        ::MapWindowPoints(NULL, hDialog, (LPPOINT)&rect, 2);
        EXPECT_EQ(place.rect, rect) << "button " << place.nId;
        EXPECT_EQ(BS_OWNERDRAW, ::GetWindowLong(hButton, GWL_STYLE) & BS_TYPEMASK) << place.nId;
    }
    CPoint caption(200, 12), panel(200, 40);
    ::ClientToScreen(hDialog, &caption);
    ::ClientToScreen(hDialog, &panel);
    EXPECT_EQ(HTCAPTION, (int)::SendMessage(hDialog, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
    EXPECT_NE(HTCAPTION, (int)::SendMessage(hDialog, WM_NCHITTEST, 0, MAKELPARAM(panel.x, panel.y)));

    // The copy button's face: 0x47 grey, 0x66 with the mouse resting over it.
    CPoint face(421 + 3, 298 + 3);
    ::ClientToScreen(hDialog, &face);
    // The program runs on a display of its own: each colour is waited for. While the lit face is
    // waited for, each look moves the pointer by a pixel within the face, so the button sees the
    // pointer come in once it is on top.
    HDC hScreen = ::GetDC(NULL);
    COLORREF seen = 0;
    auto colourIs = [&](COLORREF wanted) { return (seen = ::GetPixel(hScreen, face.x, face.y)) == wanted; };
    auto seenText = [&] {
        char szSeen[32];
        sprintf(szSeen, "colour %06lX", (unsigned long)seen);
        return std::string(szSeen);
    };
    ::SetWindowPos(hDialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetCursorPos(face.x - 200, face.y - 200);
    EXPECT_TRUE(WaitUntil("the face grey", [&] { return colourIs(RGB(0x47, 0x47, 0x47)); }, kStateWaitMs, seenText));
    ::SetForegroundWindow(hDialog);
    int nMoves = 0;
    EXPECT_TRUE(WaitUntil("the face lit under the pointer", [&] {
        ::SetCursorPos(face.x + 8 + (nMoves++ & 1), face.y + 8);
        return colourIs(RGB(0x66, 0x66, 0x66));
    }, kStateWaitMs, seenText));
    SaveScreenshot(hDialog, _T("disc-copy-hover"));
    ::SetCursorPos(face.x - 200, face.y - 200);
    EXPECT_TRUE(WaitUntil("the face grey again", [&] { return colourIs(RGB(0x47, 0x47, 0x47)); }, kStateWaitMs, seenText));
    ::ReleaseDC(NULL, hScreen);

    PressButton(hDialog, 3);
    EXPECT_TRUE(WaitUntilGone(hDialog));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_hProcess, 20000)) << "the program did not close";
}
