// Recorder selection and drive capabilities over the two virtual recorders: list entries and
// preselection, media texts, OK through the options sheet, Cancel without a recorder.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "DiscTools.h"
#include "DriveCapsDlg.h"
#include "OvTools.h"
#include "RecorderSelectDlg.h"

#include <vector>
#include "ToolTexts.h"
#include "ToolsBench.h"
#include "ToolsIds.h"

namespace {

// Returns the whole entry, including the tab and the numbers behind it. If the item does not
// exist, the message writes nothing and the empty start value is returned.
CString ListEntry(HWND hDlg, int nItem)
{
    char szText[256] = "";
    SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_GETTEXT, nItem, (LPARAM)szText);
    return szText;
}

// Puts the two parts into the resource pattern, so the tests do not depend on its wording.
CString MediaText(const char* pszKind, const char* pszMedia)
{
    CString text;
    text.Format(LoadToolText(IDS_RECORDER_SELECT_MEDIA), pszKind, pszMedia);
    return text;
}

// Waits in the driver's ticks until the first search has enabled the list.
void WaitForSearch(DialogDriver& driver)
{
    // The steps run in the order they were added, so four empty ones let four turns pass before
    // the step that reads the list. Call this before adding that step.
    for (int i = 0; i < 4; ++i)
        driver.Step([] {});
}

// FormatEntry is tried on a record filled by hand, without a search or a window.
TEST(RecorderSelectTest, EntriesNameDriveAdapterAndTarget)
{
    _tagOVERECORDERINFO record;
    // With the record cleared, the drive letter is zero and is shown as "-".
    memset(&record, 0, sizeof(record));
    record.dwRecorderId = 17;
    // The adapter number 255 appears as "-" in the visible part, yet the numbers behind the tab
    // keep it: 255,3,0,17 are adapter, target, LUN and recorder id.
    record.dwHostAdapter = 255;
    record.dwTarget = 3;
    record.dwLun = 0;
    // The entry pads the vendor to 10 characters and the product to 18: "KELTO" gets 5 blanks and
    // "VIRTUAL CDRW" gets 6.
    strcpy(record.szVendor, "KELTO");
    strcpy(record.szProduct, "VIRTUAL CDRW");
    strcpy(record.szRevision, "1.00");
    EXPECT_EQ(CString("KELTO     VIRTUAL CDRW      1.00 (DRIVE:-,HBA:-,ID:3)\t255,3,0,17"),
              CRecorderSelectDlg::FormatEntry(record));
    // With a letter and a real adapter number set, both dashes give way to the values and the rest
    // of the entry stays the same.
    record.cDriveLetter = 'R';
    record.dwHostAdapter = 1;
    EXPECT_EQ(CString("KELTO     VIRTUAL CDRW      1.00 (DRIVE:R,HBA:1,ID:3)\t1,3,0,17"),
              CRecorderSelectDlg::FormatEntry(record));
}

TEST(RecorderSelectTest, MediaTextsInTheirOrder)
{
    // The order of the names is fixed and does not follow the order in which the bits are written
    // here: DVD-RAM comes last in the third case although it is named first. Without bits both
    // texts are empty.
    struct {
        DWORD dwBits;
        const char* pszKind;
        const char* pszMedia;
    } cases[] = {
        {0, "", ""},
        {OV_MEDIUM_CDR | OV_MEDIUM_CDRW, "CD", "CD-R/CD-RW"},
        {OV_MEDIUM_DVDRAM | OV_MEDIUM_DVDR_DL | OV_MEDIUM_DVDPR_DL, "DVD", "DVD+R DL/DVD-R DL/DVD-RAM"},
        {OV_MEDIUM_CDR | OV_MEDIUM_DVD_MASK, "CD/DVD",
         "CD-R/DVD-R/DVD-RW/DVD+RW/DVD+R/DVD+R DL/DVD-R DL/DVD-RAM"},
    };
    for (const auto& c : cases) {
        CString strKind, strMedia;
        CRecorderSelectDlg::FormatMedia(c.dwBits, strKind, strMedia);
        EXPECT_EQ(CString(c.pszKind), strKind) << c.dwBits;
        EXPECT_EQ(CString(c.pszMedia), strMedia) << c.dwBits;
    }
}

// The first OK meets an options sheet that is cancelled and the second one a sheet that is
// accepted. The dialog must stay open in between.
TEST(RecorderSelectTest, OkTakesTheChosenRecorderOnceTheOptionsSheetIsAccepted)
{
    ToolsBench bench;
    FakeToolsHost host;
    host.m_nRecorder = bench.m_nRecorder;
    // Makes the first options sheet count as cancelled. The second step turns it to TRUE before it
    // clicks OK again.
    host.m_bSheetOk = FALSE;
    CRecorderSelectDlg dlg(&host);
    DialogDriver driver;
    std::vector<CString> entries;
    int nPreselected = -1;
    CString strFirstMedia, strSecondMedia;
    bool bOpenAfterCancelledSheet = false;
    // -1 marks values that a step has to fill in.
    int nCurrentAfterCancelledSheet = -1;
    int nTabPixels = 0, nListWidth = 0;
    WaitForSearch(driver);
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Select Recorder");
        ASSERT_TRUE(hDlg != NULL);
        // OK is available once the search is over, so this also shows that the waiting steps were
        // enough.
        ASSERT_TRUE(IsEnabled(hDlg, IDOK));
        int nCount = (int)SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < nCount; ++i)
            entries.push_back(ListEntry(hDlg, i));
        nPreselected = (int)SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_GETCURSEL, 0, 0);
        strFirstMedia = ControlText(hDlg, IDC_RECORDER_SELECT_DESCRIPTION).c_str();
        // 300 dialog units are turned into pixels for the font of this dialog. The list must not
        // be wider than that, so the text behind the tab falls outside its view.
        RECT rcTab = {0, 0, 300, 0};
        ::MapDialogRect(hDlg, &rcTab);
        nTabPixels = rcTab.right;
        RECT rcList;
        ::GetClientRect(GetDlgItem(hDlg, IDC_RECORDER_SELECT_LIST), &rcList);
        nListWidth = rcList.right;
        Screenshot(hDlg, "recorder_select");
        // Setting the selection from a program sends no notice to the dialog, so the test sends
        // LBN_SELCHANGE itself. SendMessage returns after the dialog has handled it, and the
        // description can be read in the line that follows.
        SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_SETCURSEL, 1, 0);
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_RECORDER_SELECT_LIST, LBN_SELCHANGE),
                     (LPARAM)GetDlgItem(hDlg, IDC_RECORDER_SELECT_LIST));
        strSecondMedia = ControlText(hDlg, IDC_RECORDER_SELECT_DESCRIPTION).c_str();
        PostClick(hDlg, IDOK);
    });
    // Notes the recorder the host has after the cancelled sheet. It differs from the starting one
    // and is the same at the end, so the recorder is already switched when the sheet appears.
    driver.Step([&] {
        bOpenAfterCancelledSheet = FindThreadDialog("Select Recorder") != NULL;
        nCurrentAfterCancelledSheet = host.m_nRecorder;
        host.m_bSheetOk = TRUE;
        PostClick(FindThreadDialog("Select Recorder"), IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());

    // The count is asserted first, as the checks below address the entries by index.
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(CString("KELTO     VIRTUAL CDRW      1.00 (DRIVE:R,HBA:0,ID:0)\t0,0,0,17"), entries[0]);
    EXPECT_EQ(CString("ORVEN     VIRTUAL DVD       2.10 (DRIVE:-,HBA:1,ID:2)\t1,2,0,18"), entries[1]);
    // The numbers behind the tab are the program's, out of the list's view.
    EXPECT_GT(nTabPixels, 0);
    EXPECT_LE(nListWidth, nTabPixels);
    // The list opens with the recorder the host already uses, here the first entry.
    EXPECT_EQ(0, nPreselected);
    EXPECT_EQ(MediaText("CD", "CD-R/CD-RW"), strFirstMedia);
    EXPECT_EQ(MediaText("CD/DVD", "CD-R/DVD-R/DVD+RW/DVD+R DL"), strSecondMedia);
    EXPECT_TRUE(bOpenAfterCancelledSheet);
    EXPECT_NE(bench.m_nRecorder, nCurrentAfterCancelledSheet);
    // The sheet was shown once for each OK, the cancelled one included.
    EXPECT_EQ(2, host.m_nSheets);
    EXPECT_EQ(CString("ORVEN"), host.m_strVendor);
    EXPECT_EQ(CString("VIRTUAL DVD"), host.m_strProduct);
    EXPECT_EQ(CString("2.10"), host.m_strRevision);
    EXPECT_EQ(nCurrentAfterCancelledSheet, host.m_nRecorder);
}

TEST(RecorderSelectTest, CancelWithoutARecorderTakesTheLastOneFound)
{
    ToolsBench bench;
    // The bench comes with a selected recorder. It is released here, and the new host has none
    // either, so Cancel starts without a recorder.
    OveDeselectRecorder(bench.m_nRecorder);
    FakeToolsHost host;
    CRecorderSelectDlg dlg(&host);
    DialogDriver driver;
    WaitForSearch(driver);
    driver.Step([&] { PostClick(FindThreadDialog("Select Recorder"), IDCANCEL); });
    // The result is IDOK although Cancel was clicked, because the dialog took a recorder. The host
    // gets the name from string 4016 as vendor and an empty product, and no options sheet is
    // shown.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_NE(OV_NO_RECORDER, host.m_nRecorder);
    EXPECT_NE(bench.m_nRecorder, host.m_nRecorder);
    EXPECT_EQ(LoadToolText(4016), host.m_strVendor);
    EXPECT_EQ(CString(""), host.m_strProduct);
    EXPECT_EQ(0, host.m_nSheets);

    // The second round starts with a recorder. Now Cancel returns IDCANCEL and leaves the host's
    // recorder as it was.
    FakeToolsHost withRecorder;
    withRecorder.m_nRecorder = host.m_nRecorder;
    CRecorderSelectDlg again(&withRecorder);
    DialogDriver second;
    WaitForSearch(second);
    second.Step([&] { PostClick(FindThreadDialog("Select Recorder"), IDCANCEL); });
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(host.m_nRecorder, withRecorder.m_nRecorder);
}

// The engine's image recorder is listed under the program's own name for it; taking it names the
// recorder by that alone and selects the last recorder found.
TEST(RecorderSelectTest, ImageRecorderGoesByTheProgramsNameForIt)
{
    // With true the bench has the image recorder as the second entry. That entry is just the
    // program's name for it, without drive, adapter or the numbers behind a tab.
    ToolsBench bench(true);
    FakeToolsHost host;
    host.m_nRecorder = bench.m_nRecorder;
    host.m_bSheetOk = TRUE;
    CRecorderSelectDlg dlg(&host);
    DialogDriver driver;
    std::vector<CString> entries;
    WaitForSearch(driver);
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Select Recorder");
        ASSERT_TRUE(hDlg != NULL);
        for (int i = 0; i < (int)SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_GETCOUNT, 0, 0); ++i)
            entries.push_back(ListEntry(hDlg, i));
        // Only the selection is set and no notice is sent, so OK has to go by the list's current
        // selection.
        SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_SETCURSEL, 1, 0);
        PostClick(hDlg, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(LoadToolText(4016), entries[1]);
    EXPECT_EQ(LoadToolText(4016), host.m_strVendor);
    EXPECT_EQ(CString(""), host.m_strProduct);
    EXPECT_EQ(CString(""), host.m_strRevision);
    // The recorder is asserted to exist before the engine is asked whether it is a virtual one.
    ASSERT_NE(OV_NO_RECORDER, host.m_nRecorder);
    EXPECT_EQ(1, OveIsVirtualRecorder(host.m_nRecorder));
}

// The selection dialog with its message boxes recorded instead of shown.
class QuietRecorderSelectDlg : public CRecorderSelectDlg
{
public:
    explicit QuietRecorderSelectDlg(CToolsHost* pHost) : CRecorderSelectDlg(pHost) {}
    // The id is noted and IDOK returned, since a real box would hold up the step that sends the OK
    // command.
    int ShowMessage(UINT nId, UINT) override
    {
        m_shown.push_back(nId);
        return IDOK;
    }
    std::vector<UINT> m_shown;
};

// A recorder that cannot be selected leaves the current recorder and the texts naming it.
TEST(RecorderSelectTest, FailedSelectionKeepsTheRecorderAndItsTexts)
{
    ToolsBench bench;
    FakeToolsHost host;
    // The host starts with a recorder and the texts that name it, so a change made by the failed
    // selection would be seen.
    host.m_nRecorder = bench.m_nRecorder;
    host.m_strVendor = "KELTO";
    host.m_strProduct = "VIRTUAL CDRW";
    host.m_strRevision = "1.00";
    host.m_bSheetOk = TRUE;
    QuietRecorderSelectDlg dlg(&host);
    DialogDriver driver;
    WaitForSearch(driver);
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Select Recorder");
        ASSERT_TRUE(hDlg != NULL);
        SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_SETCURSEL, 1, 0);
        // The recorder went away after the search: the engine no longer knows its record.
        int nIndex = (int)SendDlgItemMessageA(hDlg, IDC_RECORDER_SELECT_LIST, LB_GETITEMDATA, 1, 0);
        // The list's item data gives the index into m_records, which need not be the position in
        // the list. The XOR with a value other than zero changes the id in any case.
        dlg.m_records[nIndex].dwRecorderId ^= 0x5A5A;
        // OK is sent, not posted, so the failed selection has been dealt with completely when
        // Cancel follows. Cancel then closes the dialog that the failure left open.
        SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
        PostClick(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // One message is shown, the host's recorder and three texts are unchanged, and the options
    // sheet was never reached.
    EXPECT_EQ(1u, dlg.m_shown.size()) << "the failed selection is reported";
    EXPECT_EQ(bench.m_nRecorder, host.m_nRecorder);
    EXPECT_EQ(CString("KELTO"), host.m_strVendor);
    EXPECT_EQ(CString("VIRTUAL CDRW"), host.m_strProduct);
    EXPECT_EQ(CString("1.00"), host.m_strRevision);
    EXPECT_EQ(0, host.m_nSheets);
}

// The dialog is read and closed in a single step.
TEST(DriveCapsTest, ShowsNameSpeedsBusAndNoBattery)
{
    ToolsBench bench;
    FakeToolsHost host;
    host.m_nRecorder = bench.m_nRecorder;
    // The name shown comes from these host texts, joined with single blanks.
    host.SetRecorderTexts("KELTO", "VIRTUAL CDRW", "1.00");
    DialogDriver driver;
    CString strName, strWrite, strRead, strBus;
    // Both flags start as true, so the checks for a disabled battery display fail if the step did
    // not run.
    bool bBatteryEnabled = true, bLabelEnabled = true;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Recorder Capabilities");
        ASSERT_TRUE(hDlg != NULL);
        strName = ControlText(hDlg, IDC_DRIVE_CAPS_NAME).c_str();
        strWrite = ControlText(hDlg, IDC_DRIVE_CAPS_WRITE).c_str();
        strRead = ControlText(hDlg, IDC_DRIVE_CAPS_READ).c_str();
        strBus = ControlText(hDlg, IDC_DRIVE_CAPS_BUS).c_str();
        bBatteryEnabled = IsEnabled(hDlg, IDC_DRIVE_CAPS_BATTERY_BAR);
        bLabelEnabled = IsEnabled(hDlg, IDC_DRIVE_CAPS_TIME3_LABEL);
        Screenshot(hDlg, "drive_caps");
        PostClick(hDlg, IDOK);
    });
    // The call returns after the step above has closed the dialog, so the texts are filled in when
    // they are compared.
    ShowDriveCaps(host, NULL);
    EXPECT_EQ(CString("KELTO VIRTUAL CDRW 1.00"), strName);
    EXPECT_EQ(CString("x 16 (CD)"), strWrite);
    EXPECT_EQ(CString("x 32 (CD)"), strRead);
    EXPECT_EQ(CString("ATAPI"), strBus);
    EXPECT_FALSE(bBatteryEnabled);
    EXPECT_FALSE(bLabelEnabled);
}

} // namespace
