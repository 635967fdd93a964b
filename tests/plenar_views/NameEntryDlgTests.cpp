// The name entry dialog: editor limits and case by file-system type, the name check, and the
// dialog itself kept open on a refused name and closed on a valid one.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "LayoutAppState.h"
#include "NameEntryDlg.h"

namespace {

// Checks GetNameLimit against a table: one call per row for folder names, which also reports the
// case rule, and one for file names.
TEST(NameEntryDlgTest, EditorLimitAndCaseFollowTheFileSystemType)
{
    // The b31 flag changes the limits only for some types: kFsWinNt35 gives 37 for folders and 200
    // for files without it, but 31 for both with it. Type 9, listed by bare number, gets 200 and
    // upper case.
    struct {
        int nFs;
        BOOL b31;
        int nFolder, nFile;
        BOOL bUpper;
    } cases[] = {
        {kFsIsoLevel1, 0, 8, 12, TRUE},  {kFsIsoLevel2, 0, 31, 27, TRUE}, {kFsMsDos, 0, 12, 12, TRUE},
        {kFsWinNt35, 1, 31, 31, TRUE},   {kFsWinNt35, 0, 37, 200, TRUE},  {kFsWindows, 1, 31, 31, FALSE},
        {kFsWindows, 0, 200, 200, FALSE}, {kFsJoliet, 0, 128, 128, FALSE}, {kFsUdf, 0, 200, 200, FALSE},
        {9, 0, 200, 200, TRUE},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails the row.
        BOOL bUpper = !c.bUpper;
        EXPECT_EQ(c.nFolder, CNameEntryDlg::GetNameLimit(c.nFs, c.b31, FALSE, &bUpper)) << c.nFs << "/" << c.b31;
        EXPECT_EQ(c.bUpper, bUpper) << c.nFs;
        // The case flag is optional: with NULL the limit must still come back.
        EXPECT_EQ(c.nFile, CNameEntryDlg::GetNameLimit(c.nFs, c.b31, TRUE, NULL)) << c.nFs << "/" << c.b31;
    }
}

// The engine that checks names runs for the whole program (see the layout test support).
TEST(NameEntryDlgTest, NameCheckByFileSystemType)
{
    // An nText of 0 means the name is accepted; any other value is the string resource of the
    // message to show.
    struct {
        const char* pszName;
        int nFs;
        BOOL bFile;
        UINT nText;
    } cases[] = {
        {"GOOD.TXT", kFsIsoLevel1, TRUE, 0},
        {"BAD*NAME.TXT", kFsIsoLevel1, TRUE, 1154},
        {"A?B", kFsJoliet, TRUE, 1154},
        {"Long name with blanks.txt", kFsUdf, TRUE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nText, CNameEntryDlg::CheckName(c.pszName, c.nFs, FALSE, c.bFile)) << c.pszName;
}

// Both steps are queued before AskName because that call returns only once the dialog closes. What
// the first step reads is kept in locals and checked afterwards.
TEST(NameEntryDlgTest, RefusedNameKeepsTheDialogOpenAndAValidOneClosesIt)
{
    CString strName = "OLD.TXT";
    DialogDriver driver;
    HWND hDialog = NULL;
    LRESULT nLimit = 0;
    LONG lStyle = 0;
    CString strShown;
    driver.Step([&] {
        hDialog = FindThreadDialog("Enter a New Name");
        ASSERT_TRUE(hDialog != NULL);
        HWND hEdit = ::GetDlgItem(hDialog, IDC_NAME_ENTRY_EDIT);
        nLimit = ::SendMessageA(hEdit, EM_GETLIMITTEXT, 0, 0);
        lStyle = ::GetWindowLongA(hEdit, GWL_STYLE);
        strShown = ItemText(hDialog, IDC_NAME_ENTRY_EDIT);
        SetItemText(hDialog, IDC_NAME_ENTRY_EDIT, "BAD*NAME.TXT");
        PostClick(hDialog, IDOK);
    });
    driver.Step([&] {
        // The handle from the first step must still be a window, which shows that the refused OK
        // did not close the dialog.
        ASSERT_TRUE(::IsWindow(hDialog));
        SetItemText(hDialog, IDC_NAME_ENTRY_EDIT, "NEW.TXT");
        PostClick(hDialog, IDOK);
    });
    EXPECT_EQ(IDOK, CNameEntryDlg::AskName(strName, TRUE, kFsIsoLevel1, FALSE));
    EXPECT_EQ(12, nLimit);
    EXPECT_NE(0, lStyle & ES_UPPERCASE);
    EXPECT_EQ(CString("OLD.TXT"), strShown);
    // Exactly one box means the valid name raised none; the assertion also guards the index below.
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    CString strExpected;
    strExpected.LoadString(1154);
    EXPECT_EQ(strExpected, driver.m_boxes[0]);
    EXPECT_EQ(CString("NEW.TXT"), strName);
}

} // namespace
