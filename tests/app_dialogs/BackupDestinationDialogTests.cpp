/*
 * Checks how a backup destination is validated and how the dialog that picks it behaves. The rules
 * are first run as a table against the static check, without a window. The dialog tests then queue
 * steps and message box answers on a driver before they call DoModal, because that call returns
 * only after a queued step has closed the dialog. Texts are compared with their string keys, which
 * the dialog shows in place of translated wording.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BackupDestinationDialog.h"
#include "DestinationClass.h"
#include "DialogDriver.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "resource.h"

namespace
{
const char kAsk[] = "IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_ASK_CHANGE_DESTINATION";

HWND BackupDestinationDialog()
{
    return FindThreadDialog("IDS_BU_DST_DIALOG_WINDOW_TITLE");
}

// Owns a folder below the system temporary folder for the length of one test and removes it with
// its contents at the end.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // The process id keeps parallel test runs apart, and the counter keeps folders within one
        // run apart.
        static int counter = 0;
        CString name;
        name.Format("appdlg dest %lu-%d", ::GetCurrentProcessId(), ++counter);
        m_path = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
        CreateDirectoryTree(m_path);
    }
    ~ScratchFolder() { RemoveDirectoryTree(m_path); }
    // Extends the root with nested folders until the path has exactly the wanted number of
    // characters, then creates it. A root of 40 characters and a wanted length of 46 adds a
    // backslash and five letters. The cap of 100 letters keeps a folder name below the file
    // system's limit for one component. A root that is already long enough comes back unchanged.
    CString OfLength(int length) const
    {
        CString path = m_path;
        while (path.GetLength() < length)
            path += "\\" + CString('d', std::min(length - path.GetLength() - 1, 100));
        CreateDirectoryTree(path);
        return path;
    }
    CString m_path;
};
}

TEST(BackupDestinationCheck, Rules)
{
    ScratchFolder folder;
    const CString other = folder.OfLength(folder.m_path.GetLength() + 6);
    // Differs from the root in letter case and by a trailing backslash; the check has to treat
    // both spellings as the same folder.
    CString sameOtherCase = folder.m_path + "\\";
    sameOtherCase.MakeLower();
    // A row gives the chosen kind and path, those in force when the dialog opened, and whether
    // backups were made earlier. A NULL key means the choice is accepted, and a question is a
    // problem the user may override. The rows of 200 and 201 characters pin the longest accepted
    // path.
    struct
    {
        const char* what;
        int kind;
        CString path;
        int openingKind;
        CString openingPath;
        BOOL earlier;
        const char* key;
        BOOL question;
    } const cases[] = {
        {"disc, new set", 1, "", 0, "", FALSE, NULL, FALSE},
        {"disc after folder backups", 1, "", 2, folder.m_path, TRUE, kAsk, TRUE},
        {"disc stays disc", 1, "", 1, "", TRUE, NULL, FALSE},
        {"folder empty", 2, "", 0, "", FALSE, "IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_NOT_SPECIFIED", FALSE},
        {"folder of 200", 2, folder.OfLength(200), 0, "", FALSE, NULL, FALSE},
        {"folder of 201", 2, folder.OfLength(201), 0, "", FALSE, "IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_TOO_LONG",
         FALSE},
        {"missing folder", 2, folder.m_path + "\\missing", 0, "", FALSE,
         "IDS_MESSAGEBOX_BACKUP_DESTINATION_PATH_NOT_WRITABLE", FALSE},
        {"new set changes freely", 2, other, 2, folder.m_path, FALSE, NULL, FALSE},
        {"same folder in other spelling", 2, sameOtherCase, 2, folder.m_path, TRUE, NULL, FALSE},
        {"other folder after backups", 2, other, 2, folder.m_path, TRUE, kAsk, TRUE},
        {"folder after disc backups", 2, folder.m_path, 1, "", TRUE, kAsk, TRUE},
        {"nothing chosen", 0, "", 0, "", TRUE, NULL, FALSE},
    };
    for (const auto& c : cases) {
        const CBackupDestinationDialog::Problem problem =
            CBackupDestinationDialog::CheckDestination(c.kind, c.path, c.openingKind, c.openingPath, c.earlier);
        // EXPECT_STREQ accepts two NULL pointers as equal but tells NULL from an empty string, so
        // accepted rows need no separate branch.
        EXPECT_STREQ(c.key, problem.key) << c.what;
        EXPECT_EQ(c.question, problem.question) << c.what;
    }
}

TEST(BackupDestinationDialog, NewSetWithRecorderStartsOnTheDisc)
{
    CDestinationClass destination;
    CBackupDestinationDialog dialog(&destination, FALSE, 1, "VENDOR    Writer", NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = BackupDestinationDialog();
        EXPECT_TRUE(IsChecked(w, IDC_BU_DST_DRIVE_RADIO));
        EXPECT_STREQ("VENDOR    Writer", ItemText(w, IDC_BU_DST_DRIVE_NAME));
        EXPECT_FALSE(IsEnabled(w, IDC_BU_DST_CHOOSE));
        EXPECT_STREQ("IDS_BU_DST_DIALOG_HDD_PATH_NOT_SPECIFIED", ItemText(w, IDC_BU_DST_PATH_TEXT));
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(CDestinationClass::kOpticalDisc, destination.kind);
}

TEST(BackupDestinationDialog, WithoutRecorderOnlyTheFolderAndChangesAfterBackupsAsk)
{
    ScratchFolder folder;
    const CString other = folder.OfLength(folder.m_path.GetLength() + 6);
    CDestinationClass destination;
    destination.kind = CDestinationClass::kHardDisk;
    destination.hardDiskPath = folder.m_path;
    CBackupDestinationDialog dialog(&destination, TRUE, 0, "", NULL);
    DialogDriver driver;
    // The answers are used in order. Cancelling the first question must leave the dialog open, so
    // the second step can press OK again and have the question accepted.
    driver.Answer(IDCANCEL);
    driver.Answer(IDOK);
    driver.Step([&] {
        HWND w = BackupDestinationDialog();
        EXPECT_FALSE(IsEnabled(w, IDC_BU_DST_DRIVE_RADIO));
        EXPECT_TRUE(IsChecked(w, IDC_BU_DST_HDD_RADIO));
        EXPECT_TRUE(IsEnabled(w, IDC_BU_DST_CHOOSE));
        EXPECT_STREQ("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND", ItemText(w, IDC_BU_DST_DRIVE_NAME));
        EXPECT_STREQ("IDS_BU_DST_DIALOG_HDD_BACKED_UP_TO_THE_PATH", ItemText(w, IDC_BU_DST_PATH_TEXT));
        // The dialog works on this same object, yet it still has to ask, so the comparison must
        // use the path it had on opening and not the current one.
        destination.hardDiskPath = other;   // as the folder picker would set it
        PostClick(w, IDOK);
    });
    driver.Step([&] { PostClick(BackupDestinationDialog(), IDOK); });
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ(kAsk, driver.m_boxes[0]);
    EXPECT_STREQ(kAsk, driver.m_boxes[1]);
    EXPECT_EQ(CDestinationClass::kHardDisk, destination.kind);
}
