// The folder-overwrite and replace-file questions: each button's result, yes to all setting
// the application's flag so that the next question answers itself, and the file lines.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "OverwriteDlg.h"
#include "ReplaceFileDlg.h"
#include "ToolsIds.h"

namespace {

// Noon keeps the calendar day the same when the time is shown in a local zone less than twelve
// hours from UTC.
FILETIME TimeOf(int nYear, int nMonth, int nDay)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)nYear;
    st.wMonth = (WORD)nMonth;
    st.wDay = (WORD)nDay;
    st.wHour = 12;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

TEST(ConfirmDlgTest, FileLineShowsTheDateAndWholeKilobytes)
{
    const FILETIME ft = TimeOf(2024, 3, 5);
    const CString strDate = CReplaceFileDlg::FormatFileInfo(ft, NULL);
    EXPECT_FALSE(strDate.IsEmpty());
    EXPECT_EQ(-1, strDate.Find("KB")) << "no size, no kilobytes";
    // Sizes are cut to whole kilobytes, so 2047 gives 1KB, but a single byte shows as 1KB and not
    // as 0KB. 5 << 30 is more than 32 bits can hold and gives 5 * 1,048,576 = 5,242,880.
    struct {
        ULONGLONG nSize;
        const char* pszKb;
    } cases[] = {{0, "  0KB"}, {1, "  1KB"}, {1024, "  1KB"}, {1025, "  1KB"}, {2047, "  1KB"}, {2048, "  2KB"},
                 {5ull << 30, "  5242880KB"}};
    for (const auto& c : cases)
        EXPECT_EQ(strDate + c.pszKb, CReplaceFileDlg::FormatFileInfo(ft, &c.nSize)) << c.nSize;
}

TEST(ConfirmDlgTest, EachButtonEndsWithItsAnswerAndYesToAllAnswersTheRest)
{
    struct {
        int nButton;
        int nResult;
    } cases[] = {{IDOK, IDOK}, {IDC_CONFIRM_NO, IDNO}, {IDCANCEL, IDCANCEL}, {IDC_CONFIRM_YES_TO_ALL, 1021}};
    for (const auto& c : cases) {
        // Both dialogs of a round share this flag through m_pbYesToAll, so the answer to the first
        // decides whether the second appears. It starts as FALSE for each button.
        BOOL bYesToAll = FALSE;
        {
            // The inner blocks end one driver before the next starts, so no step is left over for
            // the folder question.
            DialogDriver driver;
            CString strName, strExisting, strNew;
            driver.Step([&] {
                HWND hDlg = FindThreadDialog("Confirm File Replace");
                ASSERT_TRUE(hDlg != NULL);
                strName = ItemText(hDlg, IDC_CONFIRM_NAME);
                strExisting = ItemText(hDlg, IDC_REPLACE_EXISTING_FILE);
                strNew = ItemText(hDlg, IDC_REPLACE_NEW_FILE);
                if (c.nButton == IDOK)
                    Screenshot(hDlg, "replace_file");
                PostClick(hDlg, c.nButton);
            });
            CReplaceFileDlg dlg;
            dlg.m_pbYesToAll = &bYesToAll;
            dlg.m_strName = "README.TXT";
            const ULONGLONG nOld = 3000, nNew = 4096;
            dlg.SetExistingFileInfo(TimeOf(2023, 1, 2), &nOld);
            dlg.SetNewFileInfo(TimeOf(2024, 6, 7), &nNew);
            EXPECT_EQ(c.nResult, (int)dlg.DoModal()) << c.nButton;
            EXPECT_EQ(CString("README.TXT"), strName);
            EXPECT_EQ(CReplaceFileDlg::FormatFileInfo(TimeOf(2023, 1, 2), &nOld), strExisting);
            EXPECT_NE(-1, strNew.Find("  4KB"));
        }
        {
            DialogDriver driver;
            CString strName;
            driver.Step([] {});
            driver.Step([&] {
                HWND hDlg = FindThreadDialog("Confirm Folder Replace");
                ASSERT_TRUE(hDlg != NULL);
                strName = ItemText(hDlg, IDC_CONFIRM_NAME);
                if (c.nButton == IDOK)
                    Screenshot(hDlg, "overwrite_folder");
                PostClick(hDlg, c.nButton);
            });
            // After yes to all the folder question answers itself without showing.
            COverwriteDlg dlg;
            dlg.m_pbYesToAll = &bYesToAll;
            dlg.m_strName = "Photos";
            // The expected result is worked out before the modal call, from the flag as the first
            // dialog left it. If the question answers itself, 1021 comes back and strName stays
            // empty, because no step has read a dialog.
            const int nExpected = bYesToAll ? 1021 : c.nResult;
            const bool bShown = !bYesToAll;
            EXPECT_EQ(nExpected, (int)dlg.DoModal()) << c.nButton;
            EXPECT_EQ(bShown ? CString("Photos") : CString(), strName) << c.nButton;
        }
        // Of the four buttons, yes to all alone may set the flag; a single OK must not answer
        // later questions.
        EXPECT_EQ(c.nButton == IDC_CONFIRM_YES_TO_ALL, bYesToAll != FALSE);
    }
}

} // namespace
