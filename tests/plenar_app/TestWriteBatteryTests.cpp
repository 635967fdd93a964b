#include "WriteStepsTest.h"

// Test write on the portable recorder: the battery is checked again after the test passed.
// Dropping the write there ends it as written by the test alone: the disc stays blank and the
// same layout can be written at once.
class TestWriteBatteryTest : public WriteStepsTest
{
protected:
    void BeforeStart() override
    {
        WriteStepsTest::BeforeStart();
        SetProfileValue(_T("TestWrite"), 1);
    }

    // Write question, test confirmation and the battery warning before the test; then the
    // battery warning after it, answered with the button.
    void TestAndAnswerBattery(int nAnswer)
    {
        ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
        ASSERT_TRUE(Answer("start writing", IDYES));
        ASSERT_TRUE(Answer("only simulates", kPromptFirst));
        HWND hBattery = WaitForDialog(m_hProcess, "battery may run out");
        ASSERT_TRUE(hBattery != NULL) << "no battery warning before the test";
        PressButton(hBattery, kPromptFirst);
        ASSERT_TRUE(WaitUntilGone(hBattery));
        hBattery = WaitForDialog(m_hProcess, "battery may run out", 60000);
        ASSERT_TRUE(hBattery != NULL) << "no battery warning after the test: "
                                      << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
        EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << "written before the test ended";
        PressButton(hBattery, nAnswer);
        ASSERT_TRUE(WaitUntilGone(hBattery));
        ASSERT_TRUE(AwaitWrittenDisc());
    }
};

TEST_F(TestWriteBatteryTest, WriteDroppedAfterThePassedTestLeavesTheDiscBlankAndTheLayout)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    TestAndAnswerBattery(1362);
    if (HasFatalFailure())
        return;
    EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << Medium();
    EXPECT_NE(std::string::npos, Medium().find("Tray=Closed")) << "ejected after a test";
    // A closing dialog hides itself before it gives its owner back.
    EXPECT_TRUE(WaitUntil("the main window enabled", [&] { return ::IsWindowEnabled(m_hMain) != FALSE; }))
        << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    // Nothing was written: the layout stays on screen, no question to give it up.
    HWND hDiscard = WaitForDialog(m_hProcess, "discard", 1500);
    ASSERT_TRUE(hDiscard == NULL) << (LPCTSTR)DialogTexts(hDiscard);
    // The button pane gives its write and add buttons back.
    const int kPaneButtons[] = {kPaneWrite, kPaneAdd};
    for (int nId : kPaneButtons) {
        HWND hButton = FindDescendantById(m_hMain, nId);
        ASSERT_TRUE(hButton != NULL) << nId;
        EXPECT_TRUE(WaitUntil("the button enabled", [&] { return ::IsWindowEnabled(hButton) != FALSE; })) << nId;
    }
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("write_dropped_layout_kept")));

    // Going on despite the warning writes the same layout after its test.
    TestAndAnswerBattery(kPromptFirst);
    if (HasFatalFailure())
        return;
    EXPECT_NE(std::string::npos, Medium().find("State=Closed")) << Medium();
    std::vector<CueTrack> tracks = ParseTrackList(CdInfo());
    ASSERT_EQ(1u, tracks.size());
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].lsn, m_first.size(), 2352)));
}
