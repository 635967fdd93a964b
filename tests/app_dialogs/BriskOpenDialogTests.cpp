/*
 * Covers the dialog that lists backup documents and deletes them, with most attention on what must
 * not be deleted. A helper builds genuine backups through the document layer and look-alikes that
 * merely have matching names. Deletion is tested directly through the static method and then
 * through the dialog with its two confirmation boxes. The custom boxes are separate windows, so
 * the tests find them by a control they contain and operate them in queued steps while DoModal
 * runs.
 */
#include <gtest/gtest.h>

#include "BriskOpenDialog.h"
#include "DialogDriver.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "resource.h"

namespace
{
// A folder with backup set documents made by the document layer and look-alikes.
class Backups
{
public:
    Backups()
    {
        static int counter = 0;
        CString name;
        name.Format("appdlg open %lu-%d", ::GetCurrentProcessId(), ++counter);
        m_root = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
        RemoveDirectoryTree(m_root);
        CreateDirectoryTree(m_root);
    }
    ~Backups() { RemoveDirectoryTree(m_root); }

    CString Path(const char* name) const { return CombinePath(m_root, name, kTrailingAsIs); }
    // Asks the converter for the folder name, so look-alikes get exactly the name a real backup
    // would have.
    static CString DataFolder(const CString& document) { return CDocumentFilePathConverter(document).GetDataFolderPath(); }

    // A real backup: the document, its data folder and the history file.
    CString MakeBackup(const char* name, BOOL withHistory = TRUE)
    {
        const CString path = Path(name);
        CMarlowenDocData doc;
        doc.header.comment = "Weekly photos";
        EXPECT_TRUE(doc.WriteDocumentFile(path));
        CreateDirectoryTree(DataFolder(path));
        // Without the history file the document itself is still valid, which gives a half-finished
        // backup to test with.
        if (withHistory) {
            CString history;
            CDocumentFilePathConverter(path).GetHistoryFilePath(history);
            EXPECT_TRUE(doc.UpdateHistoryFile(history));
        }
        return path;
    }
    // Any file with a folder beside it that happens to have the data folder's name.
    CString MakeLookAlike(const char* name)
    {
        const CString path = Path(name);
        Write(path, "not a backup");
        CreateDirectoryTree(DataFolder(path));
        // Would be lost if a matching folder name were enough to delete; the test looks for it
        // afterwards.
        Write(CombinePath(DataFolder(path), "precious.txt", kTrailingAsIs), "keep me");
        return path;
    }
    static void Write(const CString& path, const char* text)
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.Write(text, (UINT)strlen(text));
    }
    // True for files and folders alike, because both have attributes.
    static BOOL Exists(const CString& path)
    {
        DWORD attributes = 0;
        return GetPathAttributes(path, attributes);
    }
    CString m_root;
};

// Carries the result out of the enumeration callback, which receives a single LPARAM.
struct FindBox
{
    HWND found;
};

BOOL CALLBACK FindCustomBox(HWND window, LPARAM argument)
{
    // The text control identifies the box whatever its title says. Hidden windows are skipped,
    // since a box that is not shown yet cannot be operated. Returning FALSE ends the enumeration
    // at the first match.
    if (::IsWindowVisible(window) && ::GetDlgItem(window, IDC_CUSTOM_MESSAGEBOX_TEXT) != NULL) {
        reinterpret_cast<FindBox*>(argument)->found = window;
        return FALSE;
    }
    return TRUE;
}

// Returns NULL while no box is visible, which lets the waiting steps use it as their condition.
HWND CustomBox()
{
    FindBox find = {NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindCustomBox, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

HWND OpenDialog()
{
    return FindThreadDialog("IDS_BO_DIALOG_WINDOW_TITLE");
}

// Makes the given rows the whole selection. Index -1 addresses every row, and a state of 0 under
// the selected mask clears them first; without that, rows from an earlier call would stay
// selected. The messages are sent, not posted, so the buttons can be checked right after the call.
void SelectItems(HWND dialog, std::initializer_list<int> items)
{
    HWND list = ::GetDlgItem(dialog, IDC_BO_LIST);
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED;
    ::SendMessage(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    for (int item : items) {
        LVITEMA state = {};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        ::SendMessage(list, LVM_SETITEMSTATE, item, (LPARAM)&state);
    }
}
}

// Three outcomes are kept apart: a complete backup is deleted with its data folder, a file that is
// not one or lacks its history is refused and left alone, and a missing one is reported as failed.
TEST(OpenBackupDelete, OnlyBackupsOfThisProgramAreDeleted)
{
    Backups backups;
    const CString real = backups.MakeBackup("Real.kfb");
    const CString lookAlike = backups.MakeLookAlike("Notes.kfb");
    const CString noHistory = backups.MakeBackup("Half.kfb", FALSE);
    const CString missing = backups.Path("Missing.kfb");
    CStringArray failed, refused;
    CBriskOpenDialog::DeleteBackupFiles(real, failed, refused);
    CBriskOpenDialog::DeleteBackupFiles(lookAlike, failed, refused);
    CBriskOpenDialog::DeleteBackupFiles(noHistory, failed, refused);
    CBriskOpenDialog::DeleteBackupFiles(missing, failed, refused);
    EXPECT_FALSE(Backups::Exists(real));
    EXPECT_FALSE(Backups::Exists(Backups::DataFolder(real)));
    EXPECT_TRUE(Backups::Exists(lookAlike));
    EXPECT_TRUE(Backups::Exists(CombinePath(Backups::DataFolder(lookAlike), "precious.txt", kTrailingAsIs)));
    EXPECT_TRUE(Backups::Exists(noHistory));
    EXPECT_TRUE(Backups::Exists(Backups::DataFolder(noHistory)));
    ASSERT_EQ(2, refused.GetSize());
    EXPECT_STREQ(lookAlike, refused[0]);
    EXPECT_STREQ(noHistory, refused[1]);
    ASSERT_EQ(2, failed.GetSize());
    EXPECT_STREQ(missing, failed[0]);
    // A missing document adds two entries, one for the file and one for its data folder.
    EXPECT_STREQ(Backups::DataFolder(missing), failed[1]);

    // An unreadable entry still keeps its path, so the dialog can list the file and name it in
    // messages.
    EXPECT_FALSE(CBriskOpenDialog::ReadHardDiskEntry(lookAlike).documentPath.IsEmpty());
    EXPECT_TRUE(CBriskOpenDialog::ReadHardDiskEntry(lookAlike).unreadable);
    EXPECT_TRUE(CBriskOpenDialog::ReadHardDiskEntry(noHistory).unreadable);
    EXPECT_FALSE(CBriskOpenDialog::ReadHardDiskEntry(backups.MakeBackup("Again.kfb")).unreadable);
    EXPECT_STREQ("Weekly photos", CBriskOpenDialog::ReadHardDiskEntry(backups.Path("Again.kfb")).comment);
}

TEST(OpenBackupDialog, ListsTheOpenedFilesAndDeletesWithConfirmation)
{
    Backups backups;
    CStringArray opened;
    opened.Add(backups.MakeBackup("Real.kfb"));
    opened.Add(backups.MakeLookAlike("Notes.kfb"));
    CBriskOpenDialog dialog(0, opened, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = OpenDialog();
        EXPECT_EQ(2, (int)::SendDlgItemMessage(w, IDC_BO_LIST, LVM_GETITEMCOUNT, 0, 0));
        EXPECT_FALSE(IsEnabled(w, IDOK));
        // Row 1 is the look-alike, as rows follow the order of the opened files.
        SelectItems(w, {1});
        EXPECT_FALSE(IsEnabled(w, IDOK));   // unreadable
        EXPECT_STREQ("IDS_MESSAGEBOX_BO_CANNOT_OPEN_FILE", ItemText(w, IDC_BO_COMMENT));
        SelectItems(w, {0});
        EXPECT_TRUE(IsEnabled(w, IDOK));
        EXPECT_STREQ("Weekly photos", ItemText(w, IDC_BO_COMMENT));
        SelectItems(w, {0, 1});
        // OK opens a single document, so two selected rows disable it even though one is readable;
        // deleting accepts several.
        EXPECT_FALSE(IsEnabled(w, IDOK));
        EXPECT_EQ(2, (int)::SendDlgItemMessage(w, IDC_BO_LIST, LVM_GETSELECTEDCOUNT, 0, 0));
        EXPECT_TRUE(IsEnabled(w, IDC_BO_DELETE));
        PostClick(w, IDC_BO_DELETE);
    });
    // Each box shows itself once its modal loop runs; the second comes after the first is closed.
    HWND first = NULL;
    driver.StepWhen([] { return CustomBox() != NULL; }, [&] {
        first = CustomBox();
        ASSERT_TRUE(first != NULL);
        SetCheck(first, IDC_CUSTOM_MESSAGEBOX_CHECKBOX, true);
        PostClick(first, IDC_CUSTOM_MESSAGEBOX_BUTTON2);
    });
    // Comparing with the first handle keeps this step from running on the box that is still
    // closing.
    driver.StepWhen([&] { return CustomBox() != NULL && CustomBox() != first; }, [&] {
        HWND box = CustomBox();
        ASSERT_TRUE(box != NULL && box != first);
        PostClick(box, IDC_CUSTOM_MESSAGEBOX_BUTTON2);
    });
    driver.Step([&] {
        HWND w = OpenDialog();
        // Both rows leave the list, including the refused file that stays on disk.
        EXPECT_EQ(0, (int)::SendDlgItemMessage(w, IDC_BO_LIST, LVM_GETITEMCOUNT, 0, 0));
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    // Position 0 means the message begins with this key; more text may follow it. The two custom
    // boxes are not recorded here, hence the count of one.
    EXPECT_EQ(0, driver.m_boxes[0].Find("IDS_MESSAGEBOX_BO_NOT_A_BACKUP_NOT_DELETED"));
    EXPECT_FALSE(Backups::Exists(opened[0]));
    EXPECT_TRUE(Backups::Exists(opened[1]));
    // The removed paths are available although the dialog was cancelled, because the deletion had
    // already happened by then.
    ASSERT_EQ(2, dialog.m_removedPaths.GetSize());
    EXPECT_STREQ(opened[1], dialog.m_removedPaths[1]);
}

// The first constructor argument selects the mode: 1 changes the title and leaves the delete
// button out altogether, so the control is absent and not just disabled.
TEST(OpenBackupDialog, OkReturnsTheChosenDocumentAndScheduleModeHasNoDelete)
{
    Backups backups;
    CStringArray opened;
    opened.Add(backups.MakeBackup("Real.kfb"));
    CBriskOpenDialog dialog(1, opened, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = FindThreadDialog("IDS_BO_DIALOG_SCHEDULE_WINDOW_TITLE");
        EXPECT_TRUE(::GetDlgItem(w, IDC_BO_DELETE) == NULL);
        SelectItems(w, {0});
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // Read after the window is gone, so the dialog object must have stored the choice when OK was
    // pressed.
    EXPECT_STREQ(opened[0], dialog.GetSelectedDocumentPath());
}
