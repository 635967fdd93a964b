// The named folder dialog with the staged resource library: the browse button puts the chosen
// folder into its field, and a name longer than 31 characters keeps the dialog open.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "DialogDriver.h"
#include "NamedFolderDlg.h"
#include "PlenarAppTestSupport.h"
#include "UnusedDialogsIds.h"

namespace {

// Answers the browse button without opening a real folder picker. m_bChoose is read at each click,
// so a test can switch between cancel and choice while the dialog is open.
class CScriptedNamedFolderDlg : public CNamedFolderDlg
{
public:
    BOOL m_bChoose = TRUE;
    int m_nBrowsed = 0;

protected:
    BOOL ChooseFolder(CString& strPath) override
    {
        // Counted before the answer is decided, so a cancelled browse counts too: one cancel and
        // one choice give 2.
        ++m_nBrowsed;
        if (m_bChoose)
            strPath = "D:\\Disc Images";
        return m_bChoose;
    }
};

} // namespace

TEST(NamedFolderDlg, BrowseFillsTheFolderAndLongNamesAreRefused)
{
    // Loaded for its resources alone, without running its code. It has to stay loaded while the
    // dialog is open.
    HMODULE hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(hLibrary != NULL);
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hLibrary);

    CScriptedNamedFolderDlg dlg;
    dlg.m_strFolder = "C:\\Old";
    CString strAfterCancel, strAfterChoice;
    bool bStillOpen = false;
    DialogDriver driver;
    // Both steps are queued before DoModal, which blocks until the dialog closes.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Folder Name");
        ASSERT_TRUE(hDlg != NULL);
        SaveScreenshot(hDlg, _T("named-folder"));
        dlg.m_bChoose = FALSE;
        // SendMessage returns after the click has been handled, so the field can be read at once.
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_NAMED_FOLDER_BROWSE, BN_CLICKED), 0);
        strAfterCancel = ItemText(hDlg, IDC_NAMED_FOLDER_PATH);
        dlg.m_bChoose = TRUE;
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_NAMED_FOLDER_BROWSE, BN_CLICKED), 0);
        strAfterChoice = ItemText(hDlg, IDC_NAMED_FOLDER_PATH);
        // 42 characters, over the limit of 31.
        SetItemText(hDlg, IDC_NAMED_FOLDER_NAME, "A name that is far too long for this field");
        PostClick(hDlg, IDOK);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Folder Name");
        // Noted outside the step, because a failed ASSERT_TRUE leaves just the lambda.
        bStillOpen = hDlg != NULL;
        ASSERT_TRUE(hDlg != NULL);
        SetItemText(hDlg, IDC_NAMED_FOLDER_NAME, "Backups");
        PostClick(hDlg, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("C:\\Old"), strAfterCancel);
    EXPECT_EQ(CString("D:\\Disc Images"), strAfterChoice);
    EXPECT_EQ(2, dlg.m_nBrowsed);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_EQ(CString("Backups"), dlg.m_strName);
    EXPECT_EQ(CString("D:\\Disc Images"), dlg.m_strFolder);

    // Put back before the library is freed, so that MFC never searches an unloaded module.
    AfxSetResourceHandle(hOld);
    ::FreeLibrary(hLibrary);
}
