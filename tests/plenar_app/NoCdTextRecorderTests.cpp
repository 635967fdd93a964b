/*
 * Takes one audio track from the project to the disc with CD-TEXT switched off in the recorder's
 * settings. The disc command and the track dialog are tried before writing; afterwards both the
 * cue sheet and the CD-TEXT read back from the disc must be without texts.
 */
#include "CdTextWriteTest.h"

// A recorder that cannot write CD-TEXT: no disc dialog, no CD-TEXT fields, no texts on the disc.
class NoCdTextRecorderTest : public CdTextWriteTest
{
protected:
    CString RecorderExtra() override { return _T("CdText=0\r\n"); }
};

TEST_F(NoCdTextRecorderTest, CommandsOfferNoCdTextAndTheDiscCarriesNone)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AcceptOptions();
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    // The command was posted, so its lack of effect shows by waiting: 1.5 seconds without a dialog
    // pass.
    EXPECT_TRUE(WaitForDialog(m_hProcess, NULL, 1500) == NULL) << "a disc CD-TEXT dialog opened";
    HWND hTrack = OpenTrackProperties(VK_HOME);
    ASSERT_TRUE(hTrack != NULL) << "no audio track dialog";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextTitle)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hTrack, kCdTextPerformer)));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hTrack, _T("cdtext_track_no_cdtext")));
    PressButton(hTrack, IDOK);
    ASSERT_TRUE(WaitUntilGone(hTrack));
    Write();
    std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_EQ(std::string::npos, cue.find("TITLE")) << cue;
    EXPECT_TRUE(ParseCdText(CdInfoWithText()).empty());
}
