#include "CdTextWriteTest.h"
#include "MediumFile.h"

// A blank CD-RW in the drive: the new audio disc command asks whether to take another disc.
class RewritableAudioDiscTest : public CdTextWriteTest
{
protected:
    void BeforeStart() override
    {
        CdTextWriteTest::BeforeStart();
        WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                      _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Blank\r\n"));
    }
};

TEST_F(RewritableAudioDiscTest, NewAudioDiscAsksAboutTheRewritableDisc)
{
    const UINT kCmdNewAudioDisc = 33339;
    const int kPromptSecond = 1362;
    // Yes: the disc comes out and another one is asked for; giving up starts no project.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, "rewritable");
    ASSERT_TRUE(hQuestion != NULL) << "no question about the rewritable disc";
    PressButton(hQuestion, IDYES);
    HWND hPrompt = WaitForDialog(m_hProcess, "for the audio disc");
    ASSERT_TRUE(hPrompt != NULL) << "no prompt for another disc";
    EXPECT_TRUE(WaitForFileText((LPCTSTR)m_folder.Path(_T("Medium1\\Medium.ini")), "Tray=Open"));
    PressButton(hPrompt, kPromptSecond);
    ASSERT_TRUE(WaitUntilGone(hPrompt));

    // No: the disc stays and the audio project takes CD-TEXT at once.
    WriteMediumFile((LPCTSTR)m_folder.Path(_T("Medium1\\Medium.ini")),
                    "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Blank\r\n");
    ::PostMessage(m_hMain, WM_COMMAND, kCmdNewAudioDisc, 0);
    hQuestion = WaitForDialog(m_hProcess, "rewritable");
    ASSERT_TRUE(hQuestion != NULL) << "no question the second time";
    PressButton(hQuestion, IDNO);
    ASSERT_TRUE(WaitUntilGone(hQuestion));
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    ::PostMessage(Tree(), WM_COMMAND, kCmdDiscCdText, 0);
    HWND hDisc = WaitForDialog(m_hProcess, "CD-TEXT of the disc");
    ASSERT_TRUE(hDisc != NULL) << "no disc CD-TEXT dialog";
    PressButton(hDisc, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hDisc));
}
