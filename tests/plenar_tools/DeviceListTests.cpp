// Device list: one row per virtual recorder in the engine's order, the report written from
// the list, and a report that cannot be written.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DeviceListDlg.h"
#include "DialogDriver.h"
#include "ToolsBench.h"
#include "ToolTexts.h"
#include "ToolsIds.h"

namespace {

// Answers the file prompt with a fixed path and records the messages instead of showing them.
class CScriptedDeviceListDlg : public CDeviceListDlg
{
public:
    // An empty m_strPath plays the cancelled prompt: the method then returns FALSE. The proposed
    // name is recorded before that, so a test can check it whatever the answer is.
    BOOL PromptSaveName(LPCTSTR pszName, CString& strPath) override
    {
        m_strProposed = pszName;
        strPath = m_strPath;
        return !m_strPath.IsEmpty();
    }
    // The reply is IDOK without a message box, because a real box would hold up the dialog until
    // someone closed it. The ids stay in the order they were raised.
    int ShowMessage(UINT nId, UINT) override
    {
        m_messages.push_back(nId);
        return IDOK;
    }
    CString m_strPath, m_strProposed;
    std::vector<UINT> m_messages;
};

// Splits at "\r\n" and drops the separators. An empty line is kept, while a text that ends in
// "\r\n" gives no extra empty line at its end: "a\r\n\r\nb\r\n" becomes "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Moving on by two skips both characters of the separator. A start equal to the length of the
    // text is still allowed for find, which then answers npos and ends the loop.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Text behind the last separator counts as a line too, so a report whose last line is not
    // closed would still show up in the line count.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The steps are handed to the driver before DoModal, because DoModal does not return until the
// dialog is closed. They copy what they see into locals, and the checks follow once the dialog has
// ended.
TEST(DeviceListTest, ListsTheRecordersAndSavesWhatIsShown)
{
    ToolsBench bench;
    CScriptedDeviceListDlg dlg;
    std::string path = bench.TempFile("PlenarDevList.txt");
    // A report left by an earlier run would otherwise pass for the one saved here.
    DeleteFileA(path.c_str());
    dlg.m_strPath = path.c_str();
    DialogDriver driver;
    std::vector<std::vector<CString>> rows;
    std::vector<CString> headings;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Device List");
        ASSERT_TRUE(hDlg != NULL);
        // The five headings are the string resources 920 to 924, in column order. The same texts
        // are expected in the heading line of the report.
        for (int i = 0; i < 5; ++i)
            headings.push_back(LoadToolText(920 + i));
        // The cells have to be copied while the dialog is open, since the list control has no
        // window to ask once DoModal has returned.
        for (int nItem = 0; nItem < dlg.m_list.GetItemCount(); ++nItem) {
            std::vector<CString> row;
            for (int i = 0; i < 5; ++i)
                row.push_back(dlg.m_list.GetItemText(nItem, i));
            rows.push_back(row);
        }
        Screenshot(hDlg, "device_list");
        PostClick(hDlg, IDC_DEVICE_LIST_SAVE);
    });
    // A step of its own closes the dialog, so the save asked for at the end of the first step is
    // handled while the dialog is still there.
    driver.Step([&] { PostClick(FindThreadDialog("Device List"), IDOK); });
    EXPECT_EQ(IDOK, dlg.DoModal());

    // The row count is asserted before the loops index rows. In the first device text "KELTO" is
    // padded to 8 characters and "VIRTUAL CDRW" to 16, and with "1.00" that makes 28 characters.
    ASSERT_EQ(2u, rows.size());
    // The engine gives vendor, product and revision as blank-padded fields of 8, 16 and 4.
    const char* expected[2][5] = {{"0", "ATAPI", "0", "0", "KELTO   VIRTUAL CDRW    1.00"},
                                  {"1", "ATAPI", "2", "0", "ORVEN   VIRTUAL DVD     2.10"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(CString(expected[r][c]), rows[r][c]) << r << "/" << c;
    }
    EXPECT_EQ(CString("DevList.txt"), dlg.m_strProposed);
    ASSERT_EQ(1u, dlg.m_messages.size());
    EXPECT_EQ(927u, dlg.m_messages[0]);

    // The eight lines are the date, an empty line, a rule, the headings, a rule, two recorder rows
    // and a closing rule, at indexes 0 to 7.
    std::vector<std::string> lines = Lines(FileBytes(path));
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ(0u, lines[0].find("Date "));
    EXPECT_EQ("", lines[1]);
    // The rule is as long as the columns are wide together: 14 + 22 + 4 + 6 + 36 = 82.
    std::string rule(82, '-');
    EXPECT_EQ(rule, lines[2]);
    char szLine[256];
    // The casts matter because a CString object must not be handed to a variable argument list
    // that expects a character pointer for %s.
    snprintf(szLine, sizeof(szLine), "%-14s%-22s%-4s%-6s%-36s", (LPCTSTR)headings[0], (LPCTSTR)headings[1],
             (LPCTSTR)headings[2], (LPCTSTR)headings[3], (LPCTSTR)headings[4]);
    EXPECT_EQ(szLine, lines[3]);
    EXPECT_EQ(rule, lines[4]);
    // The last column is padded as well: the 28 characters of the device text are followed by 8
    // blanks, and the comparison includes them.
    snprintf(szLine, sizeof(szLine), "%-14s%-22s%-4s%-6s%-36s", "0", "ATAPI", "0", "0", "KELTO   VIRTUAL CDRW    1.00");
    EXPECT_EQ(szLine, lines[5]);
    EXPECT_EQ(rule, lines[7]);
    DeleteFileA(path.c_str());
}

// The older platforms scan every adapter, target and LUN.
class CAdapterScanDlg : public CDeviceListDlg
{
public:
    // The platform number is fixed by the test, so the adapter scan runs whatever system the test
    // is started on.
    explicit CAdapterScanDlg(int nPlatform) : m_nPlatform(nPlatform) {}
    int GetPlatform() override { return m_nPlatform; }
    int m_nPlatform;
};

TEST(DeviceListTest, OlderPlatformsListEachAdapterBeforeItsDevices)
{
    ToolsBench bench;
    // An adapter row has 7 in the ID column and nothing in the LUN column, and the rows of its
    // devices follow it. Two adapters with one device each make four rows.
    const char* expected[4][5] = {{"0", "ATAPI", "7", "", "Virtual Host Adapter 0"},
                                  {"0", "ATAPI", "0", "0", "KELTO   VIRTUAL CDRW    1.00"},
                                  {"1", "ATAPI", "7", "", "Virtual Host Adapter 1"},
                                  {"1", "ATAPI", "2", "0", "ORVEN   VIRTUAL DVD     2.10"}};
    // Both platform numbers must give the same rows. The dialog, the driver and the rows are new
    // in each round, so nothing is carried over from the first.
    for (int nPlatform : {1000, 2000}) {
        CAdapterScanDlg dlg(nPlatform);
        DialogDriver driver;
        std::vector<std::vector<CString>> rows;
        driver.Step([&] {
            for (int nItem = 0; nItem < dlg.m_list.GetItemCount(); ++nItem) {
                std::vector<CString> row;
                for (int i = 0; i < 5; ++i)
                    row.push_back(dlg.m_list.GetItemText(nItem, i));
                rows.push_back(row);
            }
            // The click comes after the rows are copied, because the list can no longer be read
            // when the dialog has closed.
            PostClick(FindThreadDialog("Device List"), IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
        ASSERT_EQ(4u, rows.size()) << nPlatform;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(CString(expected[r][c]), rows[r][c]) << nPlatform << ": " << r << "/" << c;
        }
    }
}

// BuildReport is called without a dialog object or a window. Its lines end in "\n", whereas the
// saved file in the first test is read back with "\r\n".
TEST(DeviceListTest, ReportWithoutRowsAndWithLongNames)
{
    CDeviceListDlg::Row titles = {"Host adapter", "Bus", "ID", "LUN", "Device"};
    // Without rows the rule below the headings and the closing rule stand directly one after the
    // other, which is why the expected text ends in two rules.
    CString empty = CDeviceListDlg::BuildReport("Date X", titles, {});
    CString rule = CString('-', 82) + "\n";
    CString heading;
    heading.Format("%-14s%-22s%-4s%-6s%-36s\n", "Host adapter", "Bus", "ID", "LUN", "Device");
    EXPECT_EQ(CString("Date X\n\n") + rule + heading + rule + rule, empty);

    // The name has 55 characters. A printf width is a minimum and cuts nothing off, so the name
    // must appear in full although the column is 36 wide.
    CString longName = "A DEVICE NAME THAT IS LONGER THAN THIRTY-SIX CHARACTERS";
    CString report = CDeviceListDlg::BuildReport("Date X", titles, {{"10", "USB (USB 2.0)", "", "", longName}});
    CString row;
    // Empty ID and LUN cells still fill their 4 and 6 blanks, which keeps the device column in
    // place. The last column is written with plain %s, as a longer name gets no padding.
    row.Format("%-14s%-22s%-4s%-6s%s\n", "10", "USB (USB 2.0)", "", "", (LPCTSTR)longName);
    EXPECT_NE(-1, report.Find(row));
}

TEST(DeviceListTest, EmptyCellsForUnknownNumbersAndAReportThatCannotBeWritten)
{
    ToolsBench bench;
    CScriptedDeviceListDlg dlg;
    // The parent folders do not exist, so the file cannot be created. The path is not empty, so
    // the prompt itself still counts as accepted.
    dlg.m_strPath = (bench.TempFile("NoSuchFolder\\Deeper\\DevList.txt")).c_str();
    DialogDriver driver;
    std::vector<CString> cells;
    bool bOpenAfterFailure = false;
    driver.Step([&] {
        // The row goes straight into the open dialog. Its 255, -1 and 254 must come out as the
        // empty cells 0, 2 and 3, while the bus text stays in cell 1. The row is read back as the
        // last one of the list.
        dlg.AddDeviceRow(99, 255, "SCSI", -1, 254, "ADAPTER");
        int nLast = dlg.m_list.GetItemCount() - 1;
        for (int i = 0; i < 4; ++i)
            cells.push_back(dlg.m_list.GetItemText(nLast, i));
        PostClick(FindThreadDialog("Device List"), IDC_DEVICE_LIST_SAVE);
    });
    // The dialog is looked up again after the failed save. It must still be open, and Cancel then
    // ends it, which the result of DoModal confirms.
    driver.Step([&] {
        bOpenAfterFailure = FindThreadDialog("Device List") != NULL;
        PostClick(FindThreadDialog("Device List"), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(4u, cells.size());
    EXPECT_EQ(CString(""), cells[0]);
    EXPECT_EQ(CString("SCSI"), cells[1]);
    EXPECT_EQ(CString(""), cells[2]);
    EXPECT_EQ(CString(""), cells[3]);
    // One message is expected, with id 925 for the failure. A save that works reports 927, as in
    // the first test.
    ASSERT_EQ(1u, dlg.m_messages.size());
    EXPECT_EQ(925u, dlg.m_messages[0]);
    EXPECT_TRUE(bOpenAfterFailure);
}

} // namespace
