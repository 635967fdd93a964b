/*
 * Types Japanese texts into the disc and track CD-TEXT dialogs of the running program, writes the
 * disc and compares what an independent reader finds with what was entered. The fixture sets the
 * CD-TEXT type before the program starts; the test then drives the dialogs in turn and writes. The
 * result is read from the cue file by cd-info, and both sides are compared as UTF-8.
 */
#include "CdTextWriteTest.h"

// Japanese CD-TEXT: the program runs in code page 932 with the CD-TEXT type of the second
// language block only. The ctest entry plenar_disc_write_japanese_tests runs these cases with
// LC_ALL=ja_JP.UTF-8, which Wine turns into code page 932; elsewhere they are skipped.
class JapaneseCdTextTest : public CdTextWriteTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base class set-up is not reached and the test body
        // does not run.
        if (::GetACP() != 932)
            GTEST_SKIP() << "needs code page 932 (LC_ALL=ja_JP.UTF-8)";
        CdTextWriteTest::SetUp();
    }
    void BeforeStart() override
    {
        // The base class goes first so that its own settings cannot replace the type set here.
        CdTextWriteTest::BeforeStart();
        SetProfileValue(_T("CdTextType"), 2);
    }
};

TEST_F(JapaneseCdTextTest, DoubleByteTextsAreReadBackUnderAJapaneseLocale)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    const wchar_t kDiscTitle[] = L"\u65e5\u672c\u306e\u6b4c";     // "Songs of Japan"
    const wchar_t kPerformer[] = L"\u5c71\u7530\u592a\u90ce";     // a name
    const wchar_t kTrackTitle[] = L"\u3055\u304f\u3089";          // "cherry blossom"
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    // The command was posted, not sent, because a sent one would hold this test until the dialog
    // closed.
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc");
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    // Adding 2 to a field's id gives the same field in the second language block.
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(hDisc, kCdTextTitle + 2))) << "no double-byte fields";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDisc, kCdTextTitle))) << "type 2 leaves the first block out";
    // Plain text is refused in the double-byte block.
    ::SetDlgItemTextW(hDisc, kCdTextTitle + 2, L"Plain");
    // The refusal has to leave the dialog open, since the lines below fill the same window.
    ExpectRefusal(hDisc, "second language block");
    ::SetDlgItemTextW(hDisc, kCdTextTitle + 2, kDiscTitle);
    ::SetDlgItemTextW(hDisc, kCdTextPerformer + 2, kPerformer);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hDisc, _T("cdtext_disc_japanese")));
    PressButton(hDisc, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDisc));
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    ::SetDlgItemTextW(hTrack, kCdTextTitle + 2, kTrackTitle);
    ::SetDlgItemTextW(hTrack, kCdTextPerformer + 2, kPerformer);
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    Write();

    // The length of -1 converts up to and including the terminating null, so the buffer can be
    // returned as a string.
    auto utf8 = [](const wchar_t* pszText) {
        char szText[256] = {0};
        ::WideCharToMultiByte(CP_UTF8, 0, pszText, -1, szText, sizeof(szText), NULL, NULL);
        return std::string(szText);
    };
    std::string info = RunHost("/usr/bin/env LC_ALL=ja_JP.UTF-8 /usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                                   QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.cue"))),
                               m_folder.Path(_T("cd-info.txt")));
    // Keys begin with the track number; 0 holds the texts of the disc as a whole, 1 those of the
    // first track.
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ(utf8(kDiscTitle), text["0 TITLE"]) << info;
    EXPECT_EQ(utf8(kPerformer), text["0 PERFORMER"]) << info;
    EXPECT_EQ(utf8(kTrackTitle), text["1 TITLE"]) << info;
    EXPECT_EQ(utf8(kPerformer), text["1 PERFORMER"]) << info;
}
