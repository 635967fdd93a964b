// Erase dialog: times rounded to five seconds, texts of each kind, quick erase unavailable,
// and an erase of a rewritable virtual disc reporting its progress to the frame's window.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "BuilderScope.h"
#include "EngineCallbacks.h"
#include "EraseDiscDlg.h"
#include "OvTools.h"
#include "PlenarMessages.h"
#include "RecordingTestSupport.h"
#include "StateWait.h"
#include "ToolTexts.h"
#include "ToolsBench.h"
#include "ToolsIds.h"

namespace {

// SplitEraseTime and EraseKindOfChoice are called directly, so neither a bench nor a dialog is
// needed.
TEST(EraseTimeTest, TimesAreRoundedUpToFiveSeconds)
{
    // 61 s is rounded to 65 and split into 1 min 5 s. The rounding can carry into the minutes: 59
    // s becomes 60, shown as 1 min 0 s, and 1199 s becomes 1200, shown as 20 min 0 s. A negative
    // time counts as zero.
    struct {
        int nSeconds, nMinutes, nRest;
    } cases[] = {{61, 1, 5}, {0, 0, 0}, {1, 0, 5}, {60, 1, 0}, {59, 1, 0}, {1199, 20, 0}, {-3, 0, 0}};
    for (const auto& c : cases) {
        // -1 is no possible result, so a value the function failed to set would be noticed.
        int nMinutes = -1, nRest = -1;
        CEraseDiscDlg::SplitEraseTime(c.nSeconds, nMinutes, nRest);
        EXPECT_EQ(c.nMinutes, nMinutes) << c.nSeconds;
        EXPECT_EQ(c.nRest, nRest) << c.nSeconds;
    }
    // The choices 0, 1 and 2 stand for quick, full and format. A new order in the dialog has to
    // keep this mapping.
    EXPECT_EQ(OV_BLANK_QUICK, CEraseDiscDlg::EraseKindOfChoice(0));
    EXPECT_EQ(OV_BLANK_FULL, CEraseDiscDlg::EraseKindOfChoice(1));
    EXPECT_EQ(OV_BLANK_FORMAT, CEraseDiscDlg::EraseKindOfChoice(2));
}

// The pattern comes from the same string resource the tests check the dialog against, so a change
// in its wording needs no change here.
CString TimeText(int nMinutes, int nSeconds)
{
    CString text;
    text.Format(LoadToolText(IDS_ERASE_TIME), nMinutes, nSeconds);
    return text;
}

// Each test gets its own bench with a recorded CD-RW, so an erase in one test does not reach the
// next.
class EraseDiscTest : public ::testing::Test
{
protected:
    // The disc holds one session, so there is something to erase. If the disc information cannot
    // be read, the failed assertion in SetUp keeps the test body from running on an empty record.
    void SetUp() override
    {
        m_bench.LoadCdMedium("Kind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n"
                             "[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n");
        memset(&m_disc, 0, sizeof(m_disc));
        ASSERT_NE(0, CdrGetDiscInfo(m_bench.m_nRecorder, &m_disc));
    }
    // The frame a test registers is a local object of that test, so the registration is taken back
    // before the next one starts.
    void TearDown() override { RegisterEngineCallbacks(NULL); }

    ToolsBench m_bench;
    _tagCdrDiscInfo m_disc;
};

// Looks at the quick kind, switches to the full one to read its texts, then goes back and erases
// with the quick one.
TEST_F(EraseDiscTest, QuickEraseOfARewritableDiscWithProgress)
{
    CMessageLog frame;
    const CBuilderScope run(NULL, NULL);
    // The callbacks and the progress window are set before the erase starts, since the progress it
    // reports is counted at this frame.
    RegisterEngineCallbacks(frame.Handle());
    SetProgressWindow(frame.Handle());
    DialogDriver driver;
    CString strQuick, strQuickTime, strFull, strFullTime;
    // Both flags start with the value that would fail, so a step that did not run cannot pass.
    bool bQuickChecked = false, bThirdVisible = true;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        ASSERT_TRUE(hDlg != NULL);
        bQuickChecked = IsChecked(hDlg, IDC_ERASE_QUICK);
        bThirdVisible = IsWindowVisible(GetDlgItem(hDlg, IDC_ERASE_FORMAT)) != FALSE;
        strQuick = ControlText(hDlg, IDC_ERASE_EXPLANATION).c_str();
        strQuickTime = ControlText(hDlg, IDC_ERASE_TIME).c_str();
    });
    // A tick later the dialog is on the screen.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        Screenshot(hDlg, "erase_disc");
        // The state of both buttons is set first, then the click makes the dialog change its
        // explanation and time. The next step reads them.
        SetCheck(hDlg, IDC_ERASE_QUICK, false);
        SetCheck(hDlg, IDC_ERASE_FULL, true);
        PostClick(hDlg, IDC_ERASE_FULL);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        strFull = ControlText(hDlg, IDC_ERASE_EXPLANATION).c_str();
        // A CD passes 75 sectors a second at speed 1, so 359847 / (75 * 10) gives 479 whole
        // seconds. Rounded up to a multiple of five that is 480, or 8 minutes.
        strFullTime = ControlText(hDlg, IDC_ERASE_TIME).c_str();
        SetCheck(hDlg, IDC_ERASE_FULL, false);
        SetCheck(hDlg, IDC_ERASE_QUICK, true);
        // The click for the quick kind goes out before OK, so the erase starts with the kind
        // chosen last.
        PostClick(hDlg, IDC_ERASE_QUICK);
        PostClick(hDlg, IDOK);
    });
    // The call opens the dialog and then runs the erase, so the steps above have to be in place
    // before it. FALSE leaves the quick kind available.
    EXPECT_NE(0, RunEraseDisc(m_bench.m_nRecorder, m_disc, FALSE, NULL));

    EXPECT_TRUE(bQuickChecked);
    EXPECT_FALSE(bThirdVisible);
    EXPECT_EQ(LoadToolText(IDS_ERASE_QUICK) + LoadToolText(IDS_ERASE_NOTE), strQuick);
    EXPECT_EQ(TimeText(1, 5), strQuickTime);
    EXPECT_EQ(LoadToolText(IDS_ERASE_FULL) + LoadToolText(IDS_ERASE_NOTE), strFull);
    // 359,847 sectors at speed 10: 479 s, shown as 8 min 0 s.
    EXPECT_EQ(TimeText(8, 0), strFullTime);

    // Messages waiting for the frame are handled first, so they are included in the count.
    frame.Pump();
    EXPECT_GT(frame.Count(WM_PROGRESS_SETPOS), 0);
    // The progress display is titled for the erase.
    EXPECT_EQ(std::string((LPCTSTR)LoadToolText(IDS_ERASE_PROGRESS_TITLE)), WindowText(frame.Handle()));
    // The disc is read afresh, because m_disc still holds the state from before the erase.
    _tagCdrDiscInfo after;
    memset(&after, 0, sizeof(after));
    ASSERT_NE(0, CdrGetDiscInfo(m_bench.m_nRecorder, &after));
    EXPECT_EQ((uint32_t)OV_DISC_BLANK, after.dwDiscState);
}

// A recorded DVD+RW in the DVD writer offers the third kind; chosen, it formats the disc.
TEST_F(EraseDiscTest, ADvdPlusRwOffersTheFormatKindAndIsFormatted)
{
    // The count is checked before records[1] is used. That entry is the DVD writer, which this
    // test selects in addition to the recorder of the bench.
    int nCount = 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
    ASSERT_EQ(2, nCount);
    const int nDvd = OveSelectRecorder(&records[1]);
    ASSERT_NE(OV_NO_RECORDER, nDvd);
    // The medium is put into the writer by writing its description file, and CdrGetDiscInfo below
    // then reports it.
    WriteFileBytes(m_bench.m_engineFolder + "media\\dvd\\Medium.ini",
                   "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=DVD+RW\r\nState=Appendable\r\nRewritable=1\r\n"
                   "Sessions=1\r\n[Session1]\r\nStart=0\r\nLength=4000\r\nComplete=1\r\n");
    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    ASSERT_NE(0, CdrGetDiscInfo(nDvd, &disc));
    // The time at the recorder's highest speed, as the dialog asks for it.
    OvSpeedRow row;
    // The row is cleared first. If no speed above zero is found in it, 0xFFFF is used instead.
    memset(row, 0, sizeof(row));
    CdrGetWriteSpeedCapEx(nDvd, row);
    const int nSpeed = HighestSpeed(row) > 0 ? HighestSpeed(row) : 0xFFFF;
    int nFormatSeconds = 0;
    ASSERT_NE(0, CdrGetBlankInfo(nDvd, OV_BLANK_FORMAT, &nFormatSeconds, nSpeed));
    int nMinutes = 0, nSeconds = 0;
    // The expected time is worked out from the engine's answer with the dialog's own rounding, so
    // no fixed number of seconds is written into the test.
    CEraseDiscDlg::SplitEraseTime(nFormatSeconds, nMinutes, nSeconds);

    CMessageLog frame;
    const CBuilderScope run(NULL, NULL);
    RegisterEngineCallbacks(frame.Handle());
    SetProgressWindow(frame.Handle());
    DialogDriver driver;
    bool bThirdShown = false, bThirdEnabled = false;
    CString strText, strTime;
    // The third button must be both visible and enabled. It is then chosen in the same way as the
    // full kind in the test before.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        ASSERT_TRUE(hDlg != NULL);
        bThirdShown = IsWindowVisible(GetDlgItem(hDlg, IDC_ERASE_FORMAT)) != FALSE;
        bThirdEnabled = IsEnabled(hDlg, IDC_ERASE_FORMAT);
        SetCheck(hDlg, IDC_ERASE_QUICK, false);
        SetCheck(hDlg, IDC_ERASE_FORMAT, true);
        PostClick(hDlg, IDC_ERASE_FORMAT);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        strText = ControlText(hDlg, IDC_ERASE_EXPLANATION).c_str();
        strTime = ControlText(hDlg, IDC_ERASE_TIME).c_str();
        Screenshot(hDlg, "erase_disc_format");
        PostClick(hDlg, IDOK);
    });
    // The record passed here is the one read from the DVD writer, not m_disc, which describes the
    // CD-RW of the fixture.
    EXPECT_NE(0, RunEraseDisc(nDvd, disc, FALSE, NULL));

    EXPECT_TRUE(bThirdShown);
    EXPECT_TRUE(bThirdEnabled);
    EXPECT_EQ(LoadToolText(IDS_ERASE_FORMAT) + LoadToolText(IDS_ERASE_NOTE), strText);
    EXPECT_EQ(TimeText(nMinutes, nSeconds), strTime);
    frame.Pump();
    EXPECT_GT(frame.Count(WM_PROGRESS_SETPOS), 0);
    _tagCdrDiscInfo after;
    memset(&after, 0, sizeof(after));
    ASSERT_NE(0, CdrGetDiscInfo(nDvd, &after));
    EXPECT_EQ((uint32_t)OV_DISC_BLANK, after.dwDiscState);
    // The test selected this recorder itself, so it also gives it back.
    OveDeselectRecorder(nDvd);
}

// With TRUE as the third argument the quick button is disabled, and the dialog opens with the full
// kind checked and its texts shown.
TEST_F(EraseDiscTest, WithoutQuickEraseTheFullKindIsChosenAndCancelErasesNothing)
{
    DialogDriver driver;
    bool bQuickEnabled = true, bFullChecked = false;
    CString strText;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Erase Disc");
        ASSERT_TRUE(hDlg != NULL);
        bQuickEnabled = IsEnabled(hDlg, IDC_ERASE_QUICK);
        bFullChecked = IsChecked(hDlg, IDC_ERASE_FULL);
        strText = ControlText(hDlg, IDC_ERASE_EXPLANATION).c_str();
        PostClick(hDlg, IDCANCEL);
    });
    // Cancel gives -1. The state read back below must still be appendable, which shows that the
    // session was left alone.
    EXPECT_EQ(-1, RunEraseDisc(m_bench.m_nRecorder, m_disc, TRUE, NULL));
    EXPECT_FALSE(bQuickEnabled);
    EXPECT_TRUE(bFullChecked);
    EXPECT_EQ(LoadToolText(IDS_ERASE_FULL) + LoadToolText(IDS_ERASE_NOTE), strText);
    _tagCdrDiscInfo after;
    memset(&after, 0, sizeof(after));
    ASSERT_NE(0, CdrGetDiscInfo(m_bench.m_nRecorder, &after));
    EXPECT_EQ((uint32_t)OV_DISC_APPENDABLE, after.dwDiscState);
}

} // namespace
