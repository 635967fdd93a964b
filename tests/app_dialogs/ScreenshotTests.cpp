/*
 * Opens the dialogs one after another with sample data and saves a picture of each, with the
 * program's own texts loaded in place of bare keys. Shoot does the work for a dialog with one
 * view: it queues the preparation, some idle steps, the picture and a Cancel, then runs the
 * dialog. The backup wizard has its own steps because two of its pages are pictured. The texts
 * object must be created before the first caption is looked up and has to stay until the last
 * dialog has closed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "DialogDriver.h"
#include "AboutDlg.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "BackupDestinationDialog.h"
#include "BackupWizardDialog.h"
#include "BriskOpenDialog.h"
#include "EditExtensionDialog.h"
#include "RestoreBrowseDialog.h"
#include "RestoreCopyFileInfoClass.h"
#include "ThreadMessageClasses.h"
#include "DestinationClass.h"
#include "BackupWizardEditExtDialog.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "ExtensionInfoClass.h"
#include "NewDocumentDialog.h"
#include "PrefCommonPage.h"
#include "PrefDrivePage.h"
#include "PrefPropertySheet.h"
#include "RestoreDestinationDialog.h"
#include "RestorePasswordDialog.h"
#include "UIString.h"
#include "resource.h"

// Each dialog with sample data and the program's own texts, saved as a picture into FC_SHOT_DIR.
namespace
{

// The dialog must have exactly the caption that titleKey stands for, since this is how its window
// is found. prepare receives that window before the picture is taken; nullptr makes an empty
// function, which is skipped. The lambdas hold references to this function's arguments, which
// works because DoModal runs before it returns.
template <class Dialog>
void Shoot(Dialog& dialog, const char* titleKey, const char* name, std::function<void(HWND)> prepare)
{
    DialogDriver driver;
    driver.Step([&] {
        HWND w = FindThreadDialog(LoadMapString(titleKey));
        if (prepare)
            prepare(w);
    });
    for (int i = 0; i < 8; ++i)
        driver.Step([] {});   // a few ticks for the painting to settle
    driver.Step([&] {
        // Looked up again, since the handle found in the first step was local to that step.
        HWND w = FindThreadDialog(LoadMapString(titleKey));
        Screenshot(w, name);
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}
}

TEST(AppDialogScreens, AllDialogs)
{
    // GTEST_SKIP leaves the test at once, so an ordinary run opens none of these dialogs.
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save pictures of the dialogs";
    ProgramTexts texts;
    // Without the string map the captions could not be resolved, so the test stops here instead of
    // failing at each dialog.
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    {
        // Every dialog has its own block, so it and its sample data are destroyed before the next
        // one is built.
        CNewDocumentDialog dialog("Backup Set 2", NULL, 1001, 2001, "", NULL);
        Shoot(dialog, "IDS_NEW_DOCUMENT_WINDOW_TITLE", "NewDocumentDialog", [](HWND w) {
            SetItemText(w, IDC_ND_COMMENT_EDIT, "Documents and photos");
            SetItemText(w, IDC_ND_PASSWORD_EDIT, "secret12+");
            SetItemText(w, IDC_ND_REPEAT_EDIT, "secret12+");
            SetItemText(w, IDC_ND_HINT_EDIT, "The usual one");
        });
    }
    {
        CFileSetInfoClass set;
        set.name = "Documents";
        // The temporary folder serves as a source path that exists on whichever machine runs this.
        set.sourcePaths.Add(GetSystemTempFolder());
        CBackupWizardDialog wizard(&set, NULL, NULL);
        DialogDriver driver;
        driver.Step([&] { Screenshot(FindThreadDialog(LoadMapString("IDS_BW_WINDOW_TITLE")), "BackupWizardPage1"); });
        // The click has a step to itself, so that the wizard can change pages before the next step
        // takes its picture.
        driver.Step([&] { PostClick(FindThreadDialog(LoadMapString("IDS_BW_WINDOW_TITLE")), IDC_BW_NEXT); });
        driver.Step([&] {
            HWND w = FindThreadDialog(LoadMapString("IDS_BW_WINDOW_TITLE"));
            Screenshot(w, "BackupWizardPage2");
            PostClick(w, IDCANCEL);
        });
        wizard.DoModal();
    }
    {
        CExtensionInfoClass group;
        group.name = "Pictures";
        group.extensions.Add("bmp");
        group.extensions.Add("jpg");
        group.extensions.Add("png");
        CBackupWizardEditExtDialog dialog(&group, NULL, NULL);
        Shoot(dialog, "IDS_BW_EDIT_EXT_WINDOW_TITLE", "BackupWizardEditExtDialog", nullptr);
    }
    {
        // The dialog gets a pointer to this object, which therefore is declared first and outlives
        // it.
        CDestinationClass destination;
        destination.kind = CDestinationClass::kHardDisk;
        destination.hardDiskPath = "D:\\Backups";
        CBackupDestinationDialog dialog(&destination, FALSE, 1, "VENDOR    Writer", NULL);
        Shoot(dialog, "IDS_BU_DST_DIALOG_WINDOW_TITLE", "BackupDestinationDialog", nullptr);
    }
    {
        // The sheet takes its caption from the constructor, so it must come from the same key that
        // Shoot uses to find the window.
        CPrefPropertySheet sheet(LoadMapString("IDS_PREF_WINDOW_TITLE"), NULL, 0);
        CPrefCommonPage common(&sheet);
        CPrefDrivePage drive(&sheet);
        sheet.AddPage(&common);
        sheet.AddPage(&drive);
        Shoot(sheet, "IDS_PREF_WINDOW_TITLE", "Preferences", nullptr);
    }
    {
        CStringArray opened;
        opened.Add("C:\\Backups\\Weekly.kfb");
        opened.Add("D:\\Photos.kfb");
        CBriskOpenDialog dialog(0, opened, NULL);
        Shoot(dialog, "IDS_BO_DIALOG_WINDOW_TITLE", "BriskOpenDialog", [](HWND w) {
            // stateMask names the bits to change and state gives their new values, so both need
            // LVIS_SELECTED. The message goes to item 0. It is sent, not posted, so the local
            // structure is still alive when the list reads it.
            LVITEMA state = {};
            state.stateMask = state.state = LVIS_SELECTED;
            ::SendDlgItemMessage(w, IDC_BO_LIST, LVM_SETITEMSTATE, 0, (LPARAM)&state);
        });
    }
    {
        CRestoreCopyFileInfoClass list;
        // NULL takes the place of the catalog object: the picture needs just the paths, from which
        // the tree builds its drives and folders.
        list.AddFolder("C:\\Documents\\Letters", NULL);
        list.AddFolder("C:\\Documents\\Photos", NULL);
        list.AddFolder("D:\\Music", NULL);
        ShowRestoreBrowseParamClass request(&list, NULL);
        // There is no worker thread behind this browser, unlike in the restore browser test, so no
        // answer is asked for.
        request.m_answerWanted = FALSE;
        CRestoreBrowseDialog dialog(NULL, &request, NULL);
        Shoot(dialog, "IDS_RESTORE_BROWSE_DIALOG", "RestoreBrowseDialog", [&](HWND) {
            // Expands the first drive alone, so the picture shows its next level beside a
            // collapsed second drive.
            dialog.m_tree.Expand(dialog.m_tree.GetRootItem(), TVE_EXPAND);
        });
    }
    {
        // The same dialog once more with no opened files, to picture its empty list.
        CStringArray none;
        CBriskOpenDialog dialog(0, none, NULL);
        Shoot(dialog, "IDS_BO_DIALOG_WINDOW_TITLE", "BriskOpenDialogEmpty", nullptr);
    }
    {
        CAboutDlg dialog;
        Shoot(dialog, "IDS_ABOUTBOX_WINDOW_TITLE", "AboutDialog", nullptr);
    }
    {
        CEditExtensionDialog dialog(NULL);
        Shoot(dialog, "IDS_EDIT_EXT_DIALOG_WINDOW_TITLE", "EditExtensionDialog", nullptr);
    }
    {
        CRestorePasswordDialog dialog("The usual one", NULL);
        Shoot(dialog, "IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE", "RestorePasswordDialog", nullptr);
    }
    {
        // This path need not exist, because Cancel closes the dialog without checking the
        // destination.
        CRestoreDestinationDialog dialog(0, "C:\\Restored files", NULL);
        Shoot(dialog, "IDS_RS_DST_DIALOG_WINDOW_TITLE", "RestoreDestinationDialog", nullptr);
    }
    {
        // Scope 1 gives the browsing variant, in which the destination controls are disabled.
        CRestoreDestinationDialog dialog(1, "", NULL);
        Shoot(dialog, "IDS_RS_DST_DIALOG_WINDOW_TITLE", "RestoreDestinationDialogBrowse", nullptr);
    }
}
