// Log window: its header once per opening, reports appended with the log's line ends, the
// question on closing a changed log, the saved file's lines and the remembered place.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "OvEngine.h"
#include "ReportDlg.h"
#include "ToolTexts.h"
#include "ToolsBench.h"
#include "ToolsIds.h"

namespace {

// Stands in for the two places where the dialog would wait for a user. The answers come from
// m_strPath and m_nAnswer, and what was asked is recorded for the assertions.
class CScriptedReportDlg : public CReportDlg
{
public:
    explicit CScriptedReportDlg(CToolsHost* pHost, CWnd* pFrame = NULL) : CReportDlg(pFrame, pHost) {}
    BOOL PromptSaveName(LPCTSTR pszName, CString& strPath) override
    {
        // The proposed name is kept for checking. The path handed back is m_strPath, so a test
        // that saves has to set it first.
        m_strProposed = pszName;
        strPath = m_strPath;
        return TRUE;
    }
    int ShowMessage(UINT nId, UINT) override
    {
        m_messages.push_back(nId);
        return m_nAnswer;
    }
    CString Text() const { return ControlText(m_hWnd, IDC_REPORT_TEXT).c_str(); }
    // SendMessage is synchronous: the closing steps, including the question and its answer, are
    // finished when this returns.
    void Close() { SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

    CString m_strPath, m_strProposed;
    std::vector<UINT> m_messages;
    int m_nAnswer = IDNO;
};

// The search moves on by one character after a hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
int Count(const CString& text, const char* pszPart)
{
    int nCount = 0;
    for (int nAt = text.Find(pszPart); nAt >= 0; nAt = text.Find(pszPart, nAt + 1))
        ++nCount;
    return nCount;
}

class ReportDlgTest : public ::testing::Test
{
protected:
    // The bench member is already built here, so the engine runs with the CD writer selected.
    // Without this line the host would report recorder -1.
    void SetUp() override { m_host.m_nRecorder = m_bench.m_nRecorder; }

    ToolsBench m_bench;
    FakeToolsHost m_host;
};

TEST(ReportLinesTest, LineFeedsBecomeTheLogsLineEnds)
{
    struct {
        const char* pszText;
        const char* pszLog;
    } cases[] = {{"", ""}, {"one", "one"}, {"first\nsecond", "first\r\r\nsecond"}, {"\n\n", "\r\r\n\r\r\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszLog), CReportDlg::ToLogLines(c.pszText)) << c.pszText;
    // Length must not cut the text: 3000 characters and one line feed become 3003 characters.
    CString longText('x', 3000);
    EXPECT_EQ(longText + "\r\r\n", CReportDlg::ToLogLines(longText + "\n"));
}

TEST_F(ReportDlgTest, HeaderOnceThenTheReports)
{
    CScriptedReportDlg dlg(&m_host);
    // There is no window yet, so this text is dropped rather than kept for the opening; the search
    // for it below must fail.
    dlg.PrintMessage("before the window\n");
    EXPECT_FALSE(dlg.IsOpen());
    dlg.Open();
    ASSERT_TRUE(dlg.IsOpen());
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.PrintMessage("first\nsecond");
    // Opening an open log must neither write a second header nor disturb the text. "second" has no
    // line feed, so " third" continues the same line.
    dlg.Open();
    dlg.PrintMessage(" third\n");
    CString text = dlg.Text();
    // Paints the window and its children at once, since no message loop runs here to do it before
    // the picture is taken.
    dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Screenshot(dlg.GetSafeHwnd(), "report");
    // The comparison stops after "Date " because the rest changes from run to run. Finding it at
    // position 0 proves that nothing precedes the header.
    CString strExpected = "PlenarLite 1.00\r\r\nOVENGINE.dll 1.00, OVDEVICE.dll 9.00\r\r\nDate ";
    EXPECT_EQ(0, text.Find(strExpected)) << (LPCTSTR)text;
    EXPECT_EQ(1, Count(text, "Date "));
    EXPECT_NE(-1, text.Find(LoadToolText(IDS_REPORT_RECORDER) + "KELTO VIRTUAL CDRW 1.00 (HBA:0 ID:0 ATAPI)\r\r\n"));
    EXPECT_EQ(-1, text.Find("before the window"));
    EXPECT_NE(-1, text.Find("first\r\r\nsecond third\r\r\n"));
    dlg.m_nAnswer = IDNO;
    dlg.Close();
}

// The log stands in the task bar beside the program with the main window's icon.
TEST_F(ReportDlgTest, ShowsTheMainWindowsIcon)
{
    // The icon belongs to the window class and is not set by a message, so the dialog has to find
    // it there. Both icon sizes must return this same handle.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.hIcon = ::LoadIcon(NULL, IDI_INFORMATION);
    wc.lpszClassName = "ReportOwnerWindow";
    ::RegisterClassA(&wc);
    HWND hOwner = ::CreateWindowA("ReportOwnerWindow", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                                  wc.hInstance, NULL);
    ASSERT_TRUE(hOwner != NULL);
    {
        // The inner block ends the dialog object before hOwner is destroyed, so it does not
        // outlive the window it was given.
        CScriptedReportDlg dlg(&m_host, CWnd::FromHandle(hOwner));
        dlg.Open();
        ASSERT_TRUE(dlg.IsOpen());
        EXPECT_EQ(wc.hIcon, (HICON)dlg.SendMessage(WM_GETICON, ICON_BIG));
        EXPECT_EQ(wc.hIcon, (HICON)dlg.SendMessage(WM_GETICON, ICON_SMALL));
        dlg.Close();
    }
    ::DestroyWindow(hOwner);
}

TEST_F(ReportDlgTest, ADiscCopyNamesTheSourceDrive)
{
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int nCount = 0;
    ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
    // The second record is the DVD writer on adapter 1, target 2. The host's current recorder
    // remains the CD writer, so the two drives in the header differ.
    m_host.m_nSource = OveSelectRecorder(&records[1]);
    m_host.m_nJobKind = 1;
    CScriptedReportDlg dlg(&m_host);
    dlg.Open();
    CString strSource = LoadToolText(IDS_REPORT_SOURCE) + "ORVEN VIRTUAL DVD 2.10 (HBA:1 ID:2 LUN:0 ATAPI)\r\r\n\r\r\n";
    EXPECT_NE(-1, dlg.Text().Find(strSource)) << (LPCTSTR)dlg.Text();
    dlg.Close();
}

TEST_F(ReportDlgTest, ClosingAChangedLogAsksAndTheNextOpeningStartsANewLogInPlace)
{
    CScriptedReportDlg dlg(&m_host);
    dlg.Open();
    dlg.PrintMessage("report\n");
    // SWP_NOSIZE makes the two zero sizes ignored; the window only moves.
    dlg.SetWindowPos(NULL, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect rcBefore;
    dlg.GetWindowRect(&rcBefore);
    dlg.Close();
    ASSERT_EQ(1u, dlg.m_messages.size());
    EXPECT_EQ(UINT(IDS_REPORT_ASK_SAVE), dlg.m_messages[0]);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.PrintMessage("while closed\n");

    dlg.Open();
    CRect rcAfter;
    dlg.GetWindowRect(&rcAfter);
    EXPECT_EQ(rcBefore, rcAfter);
    // The search is case sensitive and covers the header too, so this holds only while the header
    // has no lower-case "report" in it.
    EXPECT_EQ(-1, dlg.Text().Find("report"));
    EXPECT_EQ(-1, dlg.Text().Find("while closed"));

    // A maximised window is not remembered: the next one opens at the last normal place.
    dlg.ShowWindow(SW_MAXIMIZE);
    dlg.Close();
    dlg.Open();
    dlg.GetWindowRect(&rcAfter);
    EXPECT_EQ(rcBefore, rcAfter);
    dlg.Close();
}

TEST_F(ReportDlgTest, SavedLogHasOneLinePerShownLineCutAt256)
{
    CScriptedReportDlg dlg(&m_host);
    std::string path = m_bench.TempFile("PlenarReport.txt");
    // Removes a file left by an earlier run, so the bytes read below can only come from this save.
    DeleteFileA(path.c_str());
    dlg.m_strPath = path.c_str();
    dlg.Open();
    // Of these 300 characters 256 are saved and 44 are dropped. They do not wrap to another line,
    // as "last" must follow directly after the cut.
    CString longLine('y', 300);
    dlg.PrintMessage("short\n" + longLine + "\nlast");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPORT_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(CString("report.txt"), dlg.m_strProposed);
    std::string saved = FileBytes(path);
    EXPECT_EQ(0u, saved.find("PlenarLite 1.00\r\nOVENGINE.dll"));
    EXPECT_NE(std::string::npos, saved.find("\r\nshort\r\n" + std::string(256, 'y') + "\r\nlast\r\n"));
    EXPECT_EQ(std::string::npos, saved.find(std::string(257, 'y')));
    // The log's \r\r\n has to be written as a plain \r\n; a doubled carriage return would show
    // that the window's text was saved as it stands.
    EXPECT_EQ(std::string::npos, saved.find("\r\r"));
    // Saved and unchanged since: closing does not ask.
    dlg.Close();
    EXPECT_TRUE(dlg.m_messages.empty());
    DeleteFileA(path.c_str());
}

} // namespace

// The two operations no feature calls: the edit control made writable and read-only again only
// while the log is open, and a close that runs the closing steps before the default handling.
TEST_F(ReportDlgTest, ReadOnlySwitchWhileOpenAndCloseWithTheDefaultHandling)
{
    CScriptedReportDlg dlg(&m_host);
    // With no window there is no edit control to change, so the call must simply return.
    dlg.SetReadOnly(FALSE);
    EXPECT_EQ(0, dlg.CloseAndDefault()) << "no window yet";
    EXPECT_TRUE(dlg.m_messages.empty());
    dlg.Open();
    // The handle is used again after the close. GetWindowLong gives 0 for a destroyed window, so
    // the last check also shows that the control was hidden and not destroyed.
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_REPORT_TEXT);
    EXPECT_TRUE(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY);
    dlg.SetReadOnly(FALSE);
    EXPECT_FALSE(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY);
    dlg.SetReadOnly(TRUE);
    EXPECT_TRUE(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY);

    dlg.PrintMessage("changed\n");
    dlg.CloseAndDefault();
    ASSERT_EQ(1u, dlg.m_messages.size()) << "the changed log asks to be saved";
    EXPECT_EQ(UINT(IDS_REPORT_ASK_SAVE), dlg.m_messages[0]);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Closed: the switch leaves the hidden window alone.
    dlg.SetReadOnly(FALSE);
    EXPECT_TRUE(::GetWindowLong(hEdit, GWL_STYLE) & ES_READONLY);
}
