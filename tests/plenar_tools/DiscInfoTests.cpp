// Disc information of a blank CD-R and of an appendable CD-RW in the virtual CD writer: the disc
// fields, no track for the blank disc, a track shown once read from the cache, the report, and
// no dialog without a disc.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "DiscInfoDlg.h"
#include "DiscTools.h"
#include "ToolTexts.h"
#include "ToolsBench.h"
#include "ToolsIds.h"

namespace {

// Stands in for the user: the file prompt is answered with a fixed path, and messages are recorded
// by id. This lets a save run to its end without a second window waiting for input.
class CScriptedDiscInfoDlg : public CDiscInfoDlg
{
public:
    explicit CScriptedDiscInfoDlg(int nRecorder) : CDiscInfoDlg(nRecorder) {}
    // The prompt counts as accepted in every case, so m_strPath has to be set before a test clicks
    // Save.
    BOOL PromptSaveName(LPCTSTR pszName, CString& strPath) override
    {
        m_strProposed = pszName;
        strPath = m_strPath;
        return TRUE;
    }
    int ShowMessage(UINT nId, UINT) override
    {
        m_messages.push_back(nId);
        return IDOK;
    }
    CString m_strPath, m_strProposed;
    std::vector<UINT> m_messages;
};

// The order matters, because the tests address the texts by position: fields[1] is the status and
// fields[3] the free space. The counts 6 and 7 passed to Texts must follow when an id is added or
// removed.
const int kDiscFieldIds[] = {IDC_DISC_INFO_TYPE, IDC_DISC_INFO_STATUS, IDC_DISC_INFO_REWRITABLE,
                             IDC_DISC_INFO_FREE, IDC_DISC_INFO_RW_SPEEDS, IDC_DISC_INFO_CATALOG};
const int kTrackFieldIds[] = {IDC_DISC_INFO_SESSION, IDC_DISC_INFO_MODE,  IDC_DISC_INFO_CONTROL0,
                              IDC_DISC_INFO_CONTROL1, IDC_DISC_INFO_ISRC, IDC_DISC_INFO_START,
                              IDC_DISC_INFO_LENGTH};

// Reads the controls in the order of pIds, so the result has the same indexes as the id array.
// nCount must not exceed the length of that array.
std::vector<CString> Texts(HWND hDlg, const int* pIds, size_t nCount)
{
    std::vector<CString> texts;
    for (size_t i = 0; i < nCount; ++i)
        texts.push_back(ControlText(hDlg, pIds[i]).c_str());
    return texts;
}

// Builds the text the free-space field is compared with.
CString Kb(int nKb)
{
    CString text;
    text.Format("%d KB", nKb);
    return text;
}

// A sector counts as 2 KB in the free space. The blank disc has (359847 - 150) * 2 = 719394 KB;
// the appendable one loses 1008 + 11400 + 150 = 12558 sectors, which leaves 347289 * 2 = 694578
// KB.
const int kCdCapacity = 359847;   // default sectors of a virtual CD

// The first step reads the fields and the second takes the picture and closes the dialog. Nothing
// is checked against the expected texts until DoModal has returned.
TEST(DiscInfoTest, BlankCdrShowsItsStateAndFreeSpace)
{
    ToolsBench bench;
    bench.LoadCdMedium("Kind=CD-R\r\nState=Blank\r\n");
    CDiscInfoDlg dlg(bench.m_nRecorder);
    DialogDriver driver;
    std::vector<CString> fields;
    // The starting values here and in the next line are the opposite of what is expected, so the
    // checks fail if the step never ran.
    int nTracks = -1;
    BOOL bListEnabled = TRUE, bShowEnabled = TRUE;
    CString strHint;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        ASSERT_TRUE(hDlg != NULL);
        fields = Texts(hDlg, kDiscFieldIds, 6);
        nTracks = (int)SendDlgItemMessageA(hDlg, IDC_DISC_INFO_TRACKS, LB_GETCOUNT, 0, 0);
        bListEnabled = IsEnabled(hDlg, IDC_DISC_INFO_TRACKS);
        bShowEnabled = IsEnabled(hDlg, IDC_DISC_INFO_SHOW_TRACK);
        strHint = ControlText(hDlg, IDC_DISC_INFO_TRACK_LABEL2).c_str();
    });
    // A tick later the dialog is on the screen.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        Screenshot(hDlg, "disc_info_blank");
        PostClick(hDlg, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ(CString("CD-DA/CD-ROM"), fields[0]);
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_STATUS_BLANK), fields[1]);
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_NOT_REWRITABLE), fields[2]);
    // The next track starts at address 150.
    EXPECT_EQ(Kb((kCdCapacity - 150) * 2), fields[3]);
    // A disc without rewriting speeds shows a dash, whereas a missing catalog number leaves its
    // field empty.
    EXPECT_EQ(CString("-"), fields[4]);
    EXPECT_EQ(CString(""), fields[5]);
    // The empty track the engine reports for a blank disc is no track of the disc.
    EXPECT_EQ(0, nTracks);
    EXPECT_FALSE(bListEnabled);
    EXPECT_FALSE(bShowEnabled);
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_BLANK), strHint);
}

// Five steps run in turn: a click without a selection, the first reading of the track, a second
// reading with the tray empty, the save, and OK. Each one looks at the result of the click made in
// the step before it.
TEST(DiscInfoTest, AppendableCdrwTrackIsReadOnceAndTheReportHoldsIt)
{
    ToolsBench bench;
    bench.LoadCdMedium("Kind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n"
                       "[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n");
    CScriptedDiscInfoDlg dlg(bench.m_nRecorder);
    std::string path = bench.TempFile("PlenarDiscInfo.txt");
    // The file is removed first, so the report checked below can only come from this run.
    DeleteFileA(path.c_str());
    dlg.m_strPath = path.c_str();
    DialogDriver driver;
    std::vector<CString> fields, before, first, cached;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        ASSERT_TRUE(hDlg != NULL);
        fields = Texts(hDlg, kDiscFieldIds, 6);
        // A click without a selected track changes nothing.
        PostClick(hDlg, IDC_DISC_INFO_SHOW_TRACK);
    });
    // The track fields are read before a track is selected and show what the earlier click did.
    // LB_SETCURSEL sent by a program raises no selection notice, so the click on the button is
    // what asks for the track.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        before = Texts(hDlg, kTrackFieldIds, 7);
        SendDlgItemMessageA(hDlg, IDC_DISC_INFO_TRACKS, LB_SETCURSEL, 0, 0);
        PostClick(hDlg, IDC_DISC_INFO_SHOW_TRACK);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        first = Texts(hDlg, kTrackFieldIds, 7);
        Screenshot(hDlg, "disc_info");
        // With the disc gone only the cache can fill the fields again.
        bench.EmptyCdTray();
        // The fields are cleared before the second click. Otherwise the texts of the first reading
        // would still stand there and look like a result from the cache.
        for (int nId : kTrackFieldIds)
            SetDlgItemTextA(hDlg, nId, "");
        PostClick(hDlg, IDC_DISC_INFO_SHOW_TRACK);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        cached = Texts(hDlg, kTrackFieldIds, 7);
        PostClick(hDlg, IDC_DISC_INFO_SAVE);
    });
    driver.Step([&] { PostClick(FindThreadDialog("Disc Information"), IDOK); });
    EXPECT_EQ(IDOK, dlg.DoModal());

    // The size is asserted before the fields are addressed by index.
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_STATUS_APPENDABLE), fields[1]);
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_REWRITABLE) + "(CD-RW)", fields[2]);
    // The room left lies behind the recorded session's lead-out and the next lead-in and pregap.
    EXPECT_EQ(Kb((kCdCapacity - (1008 + 11400 + 150)) * 2), fields[3]);
    EXPECT_EQ(CString("x 4 - x 10"), fields[4]);
    // The click without a selection must have left the seven track fields empty.
    for (const CString& text : before)
        EXPECT_EQ(CString(""), text);
    // The order is that of kTrackFieldIds: session, mode, two control fields, ISRC, start and
    // length. The medium file says Start=0, and the dialog shows the track at address 150.
    std::vector<CString> expected = {"1", "CD-ROM Mode 1", LoadToolText(IDS_DISC_INFO_NO), LoadToolText(IDS_DISC_INFO_NO),
                                     "", "150", "1000 blocks"};
    // The same list is compared twice: once with the reading from the disc and once with the
    // reading after the tray was emptied.
    EXPECT_EQ(expected, first);
    EXPECT_EQ(expected, cached);

    EXPECT_EQ(CString("DiscInfo.txt"), dlg.m_strProposed);
    ASSERT_EQ(1u, dlg.m_messages.size());
    EXPECT_EQ(927u, dlg.m_messages[0]);
    std::string report = FileBytes(path);
    // The rules in this report are 76 characters long. They frame the headings of the sections and
    // close the report after the last track.
    std::string rule(76, '-');
    EXPECT_EQ(0u, report.find("Date "));
    EXPECT_NE(std::string::npos, report.find("\r\n\r\n" + rule + "\r\nDisc Information\r\n" + rule + "\r\n"));
    char szLine[128];
    // The label is padded to 18 characters before the colon. The value is taken from the field
    // read in the dialog, so the report must repeat what was shown.
    snprintf(szLine, sizeof(szLine), "%-18s : %s\r\n", "Status", (LPCTSTR)fields[1]);
    EXPECT_NE(std::string::npos, report.find(szLine)) << report;
    EXPECT_NE(std::string::npos, report.find(rule + "\r\nTracks\r\n" + rule + "\r\nTrack 1\r\n")) << report;
    // Lines of a track are indented by two blanks. The search below includes the rule that
    // follows, so the length must be the last line of the track.
    snprintf(szLine, sizeof(szLine), "  %-18s : %s\r\n", "Length", "1000 blocks");
    EXPECT_NE(std::string::npos, report.find(szLine + rule + "\r\n")) << report;
    DeleteFileA(path.c_str());
}

// Track numbers past the cache are read each time instead of landing outside it.
class CTrackLookup : public CDiscInfoDlg
{
public:
    // The using declaration below makes LookupTrack public in this class, so the test can call it
    // directly without opening the dialog.
    explicit CTrackLookup(int nRecorder) : CDiscInfoDlg(nRecorder) {}
    using CDiscInfoDlg::LookupTrack;
};

TEST(DiscInfoTest, TrackNumbersPastTheCacheAreReadUncached)
{
    ToolsBench bench;
    bench.LoadCdMedium("Kind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n"
                       "[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n");
    CTrackLookup lookup(bench.m_nRecorder);
    _tagCdrTrackInfo info;
    CString strIsrc;
    // The disc has a single track. The numbers 0 and -5 lie before it and 513 and 600 far behind
    // it, so each lookup must fail.
    for (int nTrack : {0, 513, 600, -5})
        EXPECT_FALSE(lookup.LookupTrack(nTrack, info, strIsrc)) << nTrack;
    // A valid number is looked up on the same object afterwards, which shows that the failed
    // lookups did not disturb it. The size is the Length=1000 of the medium file.
    ASSERT_TRUE(lookup.LookupTrack(1, info, strIsrc));
    EXPECT_EQ(1000u, info.dwTrackSize);
}

TEST(DiscInfoTest, NoDialogWithoutADiscAndNoFieldsWhenTheEngineHasNone)
{
    ToolsBench bench;
    // No medium has been loaded, so the call must return -1 by itself. No driver step is waiting
    // to close a dialog here, and one that opened would stay open.
    EXPECT_EQ(-1, ShowDiscInfo(bench.m_nRecorder, NULL));

    // A recorder that is not selected has no disc information.
    CDiscInfoDlg dlg(OV_NO_RECORDER);
    DialogDriver driver;
    std::vector<CString> fields;
    // Opened directly, the dialog does appear without a recorder. The step reads its fields and
    // cancels it.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Information");
        fields = Texts(hDlg, kDiscFieldIds, 6);
        PostClick(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ(LoadToolText(IDS_DISC_INFO_NO_DISC), fields[0]);
    // The first field carries the text for a missing disc, so the loop starts at 1 and expects the
    // other five to be empty.
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_EQ(CString(""), fields[i]);
}

} // namespace
