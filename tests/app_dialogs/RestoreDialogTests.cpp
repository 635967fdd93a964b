/*
 * Drives the password and destination dialogs of a restore through refused and accepted input.
 * Steps are queued on a DialogDriver and carried out while DoModal runs, each finding its dialog
 * again by caption; message boxes are gathered in m_boxes and compared after the dialog has
 * closed. TempFolder gives the destination tests real folders of a chosen path length, so it has
 * to outlive the dialog that uses its path. The pure destination check is also called directly,
 * without a window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogDriver.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "RestoreDestinationDialog.h"
#include "RestorePasswordDialog.h"
#include "resource.h"

namespace
{
HWND PasswordDialog()
{
    return FindThreadDialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE");
}

HWND DestinationDialog()
{
    return FindThreadDialog("IDS_RS_DST_DIALOG_WINDOW_TITLE");
}

// A fresh folder under the temporary folder, removed by the destructor.
class TempFolder
{
public:
    // The process id keeps parallel runs apart, and the static counter does so for several folders
    // within one run. The tree is removed before it is created because an earlier process with the
    // same id may have left one behind.
    TempFolder()
    {
        static int counter = 0;
        CString name;
        name.Format("appdlg %lu-%d", ::GetCurrentProcessId(), ++counter);
        m_path = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
        RemoveDirectoryTree(m_path);
        CreateDirectoryTree(m_path);
    }
    ~TempFolder() { RemoveDirectoryTree(m_path); }
    // A writable folder inside this one whose path is exactly 'length' characters long.
    CString FolderOfLength(int length) const
    {
        // Adds a separator and up to 100 letters per pass. With a base of 40 and a length of 200,
        // the path grows to 141 and then, with 58 letters, to 200. A base that is already long
        // enough is returned unchanged. The folders lie below m_path, so the destructor removes
        // them too.
        CString path = m_path;
        while (path.GetLength() < length) {
            const int room = length - path.GetLength() - 1;
            path += "\\" + CString('d', std::min(room, 100));
        }
        CreateDirectoryTree(path);
        return path;
    }
    CString m_path;
};
}

// OK with an empty edit shows one message and leaves the dialog open, so the second step can still
// use it.
TEST(RestorePasswordDialog, EmptyPasswordIsRefusedAndBlanksAreAccepted)
{
    CRestorePasswordDialog dialog("the usual one\r\nwith a digit", NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = PasswordDialog();
        EXPECT_STREQ("the usual one\r\nwith a digit", ItemText(w, IDC_RESTORE_PASSWORD_HINT_TEXT));
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = PasswordDialog();
        // After the refusal the focus must be back in the edit, ready for typing.
        EXPECT_EQ(IDC_RESTORE_PASSWORD_EDIT, FocusedId(w));
        SetItemText(w, IDC_RESTORE_PASSWORD_EDIT, "   ");
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_NO_PASSWORD_ERROR", driver.m_boxes[0]);
    // Three blanks count as a password and come back untrimmed; trimming would change the password
    // or make it empty.
    EXPECT_STREQ("   ", dialog.GetPassword());
}

TEST(RestorePasswordDialog, CancelClosesAndAnEmptyHintStaysEmpty)
{
    CRestorePasswordDialog dialog("", NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = PasswordDialog();
        EXPECT_STREQ("", ItemText(w, IDC_RESTORE_PASSWORD_HINT_TEXT));
        SetItemText(w, IDC_RESTORE_PASSWORD_EDIT, "typed");
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty());
    // The text typed before Cancel must not reach the caller.
    EXPECT_STREQ("", dialog.GetPassword());
}

TEST(RestoreDestinationDialog, BrowseScopeDisablesTheDestinationUntilRestoreAllIsChosen)
{
    TempFolder temp;
    // The first argument is the scope: 1 starts with browsing chosen, 0 with restoring everything.
    // The path is passed in although its controls start disabled.
    CRestoreDestinationDialog dialog(1, temp.m_path, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = DestinationDialog();
        EXPECT_TRUE(IsChecked(w, IDC_RS_DST_BROWSE_RADIO));
        EXPECT_FALSE(IsChecked(w, IDC_RS_DST_RESTORE_ALL_RADIO));
        EXPECT_TRUE(IsEnabled(w, IDC_RS_DST_BROWSE_NOTE));
        EXPECT_FALSE(IsEnabled(w, IDC_RS_DST_CHOOSE));
        EXPECT_FALSE(IsEnabled(w, IDC_RS_DST_ORIGINAL));
        EXPECT_FALSE(IsEnabled(w, IDC_RS_DST_PATH_TEXT));
        EXPECT_STREQ("IDS_RS_DST_DIALOG_RESTORE_TO_THE_PATH", ItemText(w, IDC_RS_DST_PATH_TEXT));
        // Both radio buttons are set by hand, so that their states are right when the click makes
        // the dialog update its controls.
        SetCheck(w, IDC_RS_DST_BROWSE_RADIO, false);
        SetCheck(w, IDC_RS_DST_RESTORE_ALL_RADIO, true);
        PostClick(w, IDC_RS_DST_RESTORE_ALL_RADIO);
    });
    driver.Step([&] {
        HWND w = DestinationDialog();
        EXPECT_FALSE(IsEnabled(w, IDC_RS_DST_BROWSE_NOTE));
        EXPECT_TRUE(IsEnabled(w, IDC_RS_DST_CHOOSE));
        EXPECT_TRUE(IsEnabled(w, IDC_RS_DST_ORIGINAL));
        EXPECT_TRUE(IsEnabled(w, IDC_RS_DST_PATH_TEXT));
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
    EXPECT_EQ(0, dialog.m_scope);
    // The path given at the start survives the time its controls were disabled.
    EXPECT_STREQ(temp.m_path, dialog.GetPath());
}

TEST(RestoreDestinationDialog, OwnFolderButtonEmptiesTheDestination)
{
    TempFolder temp;
    CRestoreDestinationDialog dialog(0, temp.m_path, NULL);
    DialogDriver driver;
    driver.Step([&] { PostClick(DestinationDialog(), IDC_RS_DST_ORIGINAL); });
    driver.Step([&] {
        HWND w = DestinationDialog();
        EXPECT_STREQ("IDS_RS_DST_DIALOG_RESTORE_TO_ORIGINAL_PLACE", ItemText(w, IDC_RS_DST_PATH_TEXT));
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // An empty path is how the dialog reports restoring to the original place, which is why
    // CheckDestination accepts one.
    EXPECT_STREQ("", dialog.GetPath());
}

TEST(RestoreDestinationDialog, DestinationChecks)
{
    TempFolder temp;
    EXPECT_EQ(NULL, CRestoreDestinationDialog::CheckDestination(""));
    // 200 characters is the longest accepted path. The folder with 201 is created as well, so
    // length alone is the reason for its refusal.
    EXPECT_EQ(NULL, CRestoreDestinationDialog::CheckDestination(temp.FolderOfLength(200)));
    EXPECT_STREQ("IDS_MESSAGEBOX_RESTORE_DESTINATION_PATH_TOO_LONG",
                 CRestoreDestinationDialog::CheckDestination(temp.FolderOfLength(201)));
    // A folder that does not exist is reported as not writable.
    EXPECT_STREQ("IDS_MESSAGEBOX_RESTORE_DESTINATION_PATH_NOT_WRITABLE",
                 CRestoreDestinationDialog::CheckDestination(temp.m_path + "\\missing"));
}

// The long path is accepted by the constructor and refused on OK. Cancel closes without checking
// it again, hence a single box.
TEST(RestoreDestinationDialog, OverlongDestinationKeepsTheDialogOpenAndCancelKeepsNothing)
{
    TempFolder temp;
    CRestoreDestinationDialog dialog(0, temp.FolderOfLength(201), NULL);
    DialogDriver driver;
    driver.Step([&] { PostClick(DestinationDialog(), IDOK); });
    driver.Step([&] { PostClick(DestinationDialog(), IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_RESTORE_DESTINATION_PATH_TOO_LONG", driver.m_boxes[0]);
}
