#include "WriteStepsTest.h"

TEST_F(WriteStepsTest, EngineQuestionAndBatteryWarningComeBeforeAnythingIsWritten)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    // No to the engine's question: no confirmation follows.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    HWND hQuestion = WaitForDialog(m_hProcess, "start writing");
    ASSERT_TRUE(hQuestion != NULL) << "no question: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hQuestion, IDNO);
    ASSERT_TRUE(WaitUntilGone(hQuestion));
    HWND hNext = WaitForDialog(m_hProcess, NULL, 1500);
    EXPECT_TRUE(hNext == NULL) << (LPCTSTR)DialogTexts(hNext);

    // Yes, then the confirmation, then the battery warning; Cancel leaves the disc blank.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    ASSERT_TRUE(Answer("start writing", IDYES));
    ASSERT_TRUE(Answer("write the disc now", kPromptFirst));
    HWND hBattery = WaitForDialog(m_hProcess, "battery may run out");
    ASSERT_TRUE(hBattery != NULL) << "no battery warning: " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hBattery, _T("write_battery_warning")));
    PressButton(hBattery, 1362);
    ASSERT_TRUE(WaitUntilGone(hBattery));
    hNext = WaitForDialog(m_hProcess, NULL, 1500);
    EXPECT_TRUE(hNext == NULL) << (LPCTSTR)DialogTexts(hNext);
    EXPECT_NE(std::string::npos, Medium().find("State=Blank")) << Medium();
    EXPECT_TRUE(::IsWindowEnabled(m_hMain));

    // The layout stayed: going on despite the warning writes it.
    ::PostMessage(m_hMain, WM_COMMAND, kCmdWrite, 0);
    ASSERT_TRUE(Answer("start writing", IDYES));
    ASSERT_TRUE(Answer("write the disc now", kPromptFirst));
    ASSERT_TRUE(Answer("battery may run out", kPromptFirst));
    ASSERT_TRUE(AwaitWrittenDisc());
    std::vector<CueTrack> tracks = ParseTrackList(CdInfo());
    ASSERT_EQ(1u, tracks.size());
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].lsn, m_first.size(), 2352)));
}

namespace
{
const UINT kMsgUpdateBattery = WM_USER + 59;
const UINT kCmdDeviceList = 33324;
}

// The battery of the portable recorder is asked for at most every five seconds, and not while a
// dialog that talks to the drive is open; the answer shows nowhere.
TEST_F(WriteStepsTest, BatteryIsAskedAtMostEveryFiveSecondsAndNotUnderARecorderDialog)
{
    const CString strCount = m_folder.Path(_T("Medium1\\Battery.ini"));
    auto queries = [&]() { return (int)::GetPrivateProfileInt(_T("Battery"), _T("Queries"), 0, strCount); };
    EXPECT_EQ(0, queries());
    EXPECT_EQ(0, (int)::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0));
    EXPECT_EQ(1, queries());
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(1, queries()) << "asked again at once";

    ::PostMessage(m_hMain, WM_COMMAND, kCmdDeviceList, 0);
    HWND hList = WaitForDialog(m_hProcess, NULL);
    ASSERT_TRUE(hList != NULL) << "no device list";
    // Past the five seconds: only the open dialog keeps the battery from being asked.
    ::Sleep(5500);
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(1, queries()) << "asked while the device list was open";
    PressButton(hList, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(hList));
    ::SendMessage(m_hMain, kMsgUpdateBattery, 0, 0);
    EXPECT_EQ(2, queries());
    HWND hShown = WaitForDialog(m_hProcess, NULL, 1000);
    EXPECT_TRUE(hShown == NULL) << (LPCTSTR)DialogTexts(hShown);
}
