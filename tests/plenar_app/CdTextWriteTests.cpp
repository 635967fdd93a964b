#include "CdTextWriteTest.h"

TEST_F(CdTextWriteTest, TextsAndFlagsTypedInTheDialogsAreOnTheDiscAndStayInTheSavedProject)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddFile(kCmdInsertWavFiles, _T("second.wav"));
    AcceptOptions();

    // The disc's texts; a title longer than a field is refused, not cut.
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc");
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, CString('T', 161));
    ExpectRefusal(hDisc, "longer than the 160 bytes");
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Songs of the Coast"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("The Harbour Band"));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDisc, _T("cdtext_disc")));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));

    // First track: texts, ISRC (an 11-character one is refused), pre-emphasis without copy.
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextTitle)));
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("Low Tide (Live)"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("Ann O'Neill & Co."));
    ::SetDlgItemText(hTrack, kIsrc, _T("USABC123456"));
    ExpectRefusal(hTrack, "ISRC must be 12 characters");
    ::SetDlgItemText(hTrack, kIsrc, _T("USABC1234567"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_CHECKED, 0);
    ::SendDlgItemMessage(hTrack, kCopyPermitted, BM_SETCHECK, BST_UNCHECKED, 0);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hTrack, _T("cdtext_track")));
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));

    // Second track: copy permitted, no pre-emphasis.
    hTrack = OpenTrackProperties(VK_END);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog for the second track";
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("High Water"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("The Harbour Band"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessage(hTrack, kCopyPermitted, BM_SETCHECK, BST_CHECKED, 0);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));

    // Saved, and opened again by a new start of the program.
    AnswerFileCommand(ID_FILE_SAVE_AS, _T("songs.pfl"));
    // Saved whole once the title names it.
    ASSERT_TRUE(WaitForWindowText(m_hMain, "songs"));
    Stop();
    Start();
    const int nItems = LayoutItems();
    AnswerFileCommand(ID_FILE_OPEN, _T("songs.pfl"));
    WaitForAddition(nItems, _T("songs.pfl"));
    ASSERT_TRUE(WaitForWindowText(m_hMain, "songs"));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ("Songs of the Coast", text["0 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["0 PERFORMER"]) << info;
    EXPECT_EQ("Low Tide (Live)", text["1 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill & Co.", text["1 PERFORMER"]) << info;
    EXPECT_EQ("High Water", text["2 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["2 PERFORMER"]) << info;
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_NE(std::string::npos, cue.find("ISRC USABC1234567")) << cue;
    // "  1: 00:02:00  000000 audio  false  no    2        yes": copy, channels, pre-emphasis.
    std::vector<std::string> flags;
    for (size_t pos = info.find("\n  1:"); pos != std::string::npos && flags.size() < 2; pos = info.find("\n  2:", pos + 1)) {
        char szType[16] = {0}, szGreen[16] = {0}, szCopy[16] = {0}, szChannels[16] = {0}, szPre[16] = {0};
        unsigned m, sec, f, lsn;
        int n;
        if (sscanf(info.c_str() + pos + 1, "%d: %u:%u:%u %u %15s %15s %15s %15s %15s", &n, &m, &sec, &f, &lsn, szType,
                   szGreen, szCopy, szChannels, szPre) == 10)
            flags.push_back(std::string(szCopy) + "/" + szPre);
        else
            break;
    }
    ASSERT_EQ(2u, flags.size()) << info;
    EXPECT_EQ("no/yes", flags[0]) << info;
    EXPECT_EQ("yes/no", flags[1]) << info;
}

// The disc's title and performer typed on the audio node's label in the tree: the part of the
// label under the mouse is edited.
TEST_F(CdTextWriteTest, DiscTitleAndPerformerEditedOnTheTreeLabelAreOnTheDisc)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    const HWND hTree = Tree();
    const HTREEITEM hRoot = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    const HTREEITEM hAudio = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hRoot);
    ASSERT_TRUE(hAudio != NULL);
    // Edits the label with the mouse at the screen's left (the title) or right (the performer)
    // edge; returns the text the editor offered.
    auto editLabel = [&](bool bRight, LPCTSTR pszText) -> CString {
        // Another program of the run that takes the shared desktop's focus ends the edit before
        // the text is in: then the program is brought to the front and the edit begun again.
        for (int nAttempt = 0; nAttempt < 10; ++nAttempt) {
            ::SetForegroundWindow(m_hMain);
            // The program reads where the pointer is once the edit begins: it is there first.
            const POINT edge = {bRight ? ::GetSystemMetrics(SM_CXSCREEN) - 1 : 0, 0};
            ::SetCursorPos(edge.x, edge.y);
            WaitUntil("the pointer at the screen's edge", [&] {
                POINT now;
                return ::GetCursorPos(&now) && now.x == edge.x && now.y == edge.y;
            }, 5000);
            // The program refuses an edit while it still settles the disc and the layout after
            // the last step: it is asked again until it takes it.
            HWND hEdit = NULL;
            WaitUntil("the label editor", [&] {
                return (hEdit = (HWND)::SendMessage(hTree, TVM_EDITLABEL, 0, (LPARAM)hAudio)) != NULL;
            }, 10000);
            if (hEdit == NULL)
                return _T("<no editor>");
            // The pointer moved back by a late event of the last move: the program read the wrong
            // place; the edit is cancelled and begun again.
            POINT now;
            if (!::GetCursorPos(&now) || now.x != edge.x || now.y != edge.y) {
                DWORD_PTR dwCancelled = 0;
                ::SendMessageTimeout(hTree, TVM_ENDEDITLABELNOW, TRUE, 0, SMTO_NORMAL, 3000, &dwCancelled);
                continue;
            }
            // The editor belongs to the program: its text is asked for, not read from the window.
            TCHAR szOffered[200] = {0};
            ::SendMessage(hEdit, WM_GETTEXT, 200, (LPARAM)szOffered);
            ::SetWindowText(hEdit, pszText);
            TCHAR szTaken[200] = {0};
            ::SendMessage(hEdit, WM_GETTEXT, 200, (LPARAM)szTaken);
            if (!::IsWindow(hEdit) || lstrcmp(szTaken, pszText) != 0)
                continue;
            // Sent, not posted: a later edit's sent message would otherwise overtake it on a busy
            // machine and cancel this edit. A refused text keeps the program in its message, so
            // the wait is bounded.
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeout(hTree, TVM_ENDEDITLABELNOW, FALSE, 0, SMTO_NORMAL, 3000, &dwResult);
            return szOffered;
        }
        return _T("<edit ended early>");
    };
    EXPECT_EQ(CString(), editLabel(false, _T("Northern Lights")));
    EXPECT_EQ(CString(), editLabel(true, _T("Aurora Quartet")));
    // A title longer than a field is refused with a message and the label stays.
    EXPECT_EQ(CString(_T("Northern Lights")), editLabel(false, CString('N', 170)));
    HWND hMessage = WaitForDialog(m_hProcess, "longer than the 160 bytes");
    ASSERT_TRUE(hMessage != NULL) << "no message for the long title";
    PressButton(hMessage, IDOK);
    ASSERT_TRUE(WaitUntilGone(hMessage));
    // The message takes the focus from the editor; the edit still ends once, with one message.
    HWND hAgain = WaitForDialog(m_hProcess, "longer than the 160 bytes", 1000);
    EXPECT_TRUE(hAgain == NULL) << "the refusal was shown twice";
    if (hAgain != NULL) {
        PressButton(hAgain, IDOK);
        WaitUntilGone(hAgain);
    }
    EXPECT_EQ(CString(_T("Aurora Quartet")), editLabel(true, _T("Aurora Quartet")));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("cdtext_tree_label")));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ("Northern Lights", text["0 TITLE"]) << info;
    EXPECT_EQ("Aurora Quartet", text["0 PERFORMER"]) << info;
}

// An audio track copied and pasted in the track list takes its texts and flags along.
TEST_F(CdTextWriteTest, PastedAudioTrackKeepsItsTextsAndFlagsOnTheDisc)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ::SetDlgItemText(hTrack, kCdTextTitle, _T("Low Tide"));
    ::SetDlgItemText(hTrack, kCdTextPerformer, _T("Ann O'Neill"));
    ::SendDlgItemMessage(hTrack, kPreEmphasis, BM_SETCHECK, BST_CHECKED, 0);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    SelectRow(VK_HOME);
    // Handled in turn: the copy before the paste.
    ::PostMessage(List(), WM_COMMAND, ID_EDIT_COPY, 0);
    ::PostMessage(List(), WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_TRUE(WaitUntil("the pasted track", [&] { return ::SendMessage(List(), LVM_GETITEMCOUNT, 0, 0) == 2; }));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc");
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Tides"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("Ann O'Neill"));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    Write();

    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = ParseCdText(info);
    ASSERT_EQ(2u, ParseTrackList(info).size()) << info;
    EXPECT_EQ("Low Tide", text["1 TITLE"]) << info;
    EXPECT_EQ("Low Tide", text["2 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill", text["2 PERFORMER"]) << info;
    // Pre-emphasis, the last column of cd-info's track list, on both tracks.
    for (const char* pszTrack : {"\n  1:", "\n  2:"}) {
        size_t pos = info.find(pszTrack);
        ASSERT_NE(std::string::npos, pos) << info;
        std::string line = info.substr(pos + 1, info.find('\n', pos + 1) - pos - 1);
        EXPECT_EQ("yes", line.substr(line.find_last_not_of(" \r") - 2, 3)) << line;
    }
}

// The window's new audio disc command starts an audio project written at once: the disc's
// CD-TEXT can be typed without the options sheet.
TEST_F(CdTextWriteTest, NewAudioDiscTakesCdTextWithoutTheOptionsSheet)
{
    const UINT kCmdNewAudioDisc = 33339;
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    // The blank CD-R in the drive is taken without a question (a busy window may pass by).
    HWND hQuestion = WaitForDialog(m_hProcess, NULL, 1500);
    for (int nTry = 0; nTry < 3 && hQuestion != NULL && DialogTexts(hQuestion).Find(_T('?')) < 0; ++nTry) {
        WaitUntilGone(hQuestion);
        hQuestion = WaitForDialog(m_hProcess, NULL, 1000);
    }
    ASSERT_TRUE(hQuestion == NULL) << (LPCTSTR)DialogTexts(hQuestion);
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc");
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    ::SetDlgItemText(hDisc, kCdTextTitle, _T("Evening Tunes"));
    ::SetDlgItemText(hDisc, kCdTextPerformer, _T("Night Shift"));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    Write();
    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ("Evening Tunes", text["0 TITLE"]) << info;
    EXPECT_EQ("Night Shift", text["0 PERFORMER"]) << info;
    EXPECT_EQ("first", text["1 TITLE"]) << info;
}

// A track image's property dialog offers the five kinds the engine writes, in the order of its
// kind numbers, with the kind the image's sector size gave: mode 1 for 2048-byte sectors, mode 2
// for 2336-byte ones.
TEST_F(CdTextWriteTest, TrackImagePropertiesShowTheKindOfTheImage)
{
    std::string mode2;
    for (int n = 0; n < 300; ++n)
        mode2 += Mode2SectorBody(n % 2 == 1, std::string(2324, (char)n));
    WriteBytes(m_folder.Path(_T("mode2.img")), mode2);
    AddFile(kCmdInsertTrackImage, _T("track.img"));
    AddFile(kCmdInsertTrackImage, _T("mode2.img"));
    const int kKind = 1061;
    const struct {
        UINT nKey;
        int nKind;      // index of the kind chosen
    } rows[] = {{VK_HOME, 0}, {VK_END, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nKind);
        HWND hDialog = OpenTrackProperties(row.nKey);
        ASSERT_TRUE(hDialog != NULL) << "no track image dialog";
        HWND hKind = ::GetDlgItem(hDialog, kKind);
        ASSERT_TRUE(hKind != NULL);
        // The list's texts come across the processes as wide text.
        CString strKinds;
        const int nCount = (int)::SendMessageW(hKind, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < nCount; ++i) {
            WCHAR szText[64] = {0};
            ::SendMessageW(hKind, CB_GETLBTEXT, i, (LPARAM)szText);
            strKinds += CString(szText) + _T("|");
        }
        EXPECT_EQ(CString(_T("Mode 1|Audio|Mode 2|Mode 2 Form 1|Mode 2 Form 2|")), strKinds);
        EXPECT_EQ(row.nKind, (int)::SendMessageW(hKind, CB_GETCURSEL, 0, 0));
        if (row.nKey == VK_END)
            printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDialog, _T("track_image_kind")));
        PressButton(hDialog, IDCANCEL);
        ASSERT_TRUE(WaitUntilGone(hDialog));
    }
}
