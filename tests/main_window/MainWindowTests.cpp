/*
 * Drives the main window through menu commands and control messages, then checks the view, the
 * frame, the document and the files on disk; smaller tests cover the group box and the link
 * button. main fills the string map before a test runs, because the tests find dialogs by titles
 * taken from that map. A test that meets dialogs first queues its steps on a DialogDriver and then
 * sends the command, since the command does not return until its modal dialogs are closed. The
 * window position outlives a MainWindow object, so the test that depends on it resets it at both
 * ends.
 */
#include <afxwin.h>
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <map>
#include <stdlib.h>
#include <string>

#include "AutosizingDialog.h"
#include "BackupInfoClass.h"
#include "BackupJobHost.h"
#include "BackupWizardDialog.h"
#include "DestinationClass.h"
#include "DialogDriver.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "GroupBoxClass.h"
#include "HyperLinkButton.h"
#include "MainWindowFixture.h"
#include "MainFrm.h"
#include "MarlowenDoc.h"
#include "MarlowenView.h"
#include "PageHost.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StringMapFile.h"
#include "UIString.h"
#include "UnfinishedBackupCleaner.h"
#include "resource.h"
#include "TestFiles.h"


TEST(MainWindow, PagesSwitchWithTheirButtonsMenuAndStatusText)
{
    MainWindow w;
    // Fatal on purpose: the next line binds a reference to the view, and nothing below makes sense
    // without it.
    ASSERT_TRUE(w.view != NULL);
    CMarlowenView& view = *w.view;

    // Starts on the backup page, its tab marked, the frame at least 560 x 400.
    EXPECT_EQ(CMarlowenView::kBackupPage, view.GetCurrentPage());
    EXPECT_TRUE(view.m_buttons[0].m_checked);
    EXPECT_FALSE(view.m_buttons[1].m_checked);
    RECT frameRect;
    w.frame->GetWindowRect(&frameRect);
    EXPECT_GE(frameRect.right - frameRect.left, 560);
    EXPECT_GE(frameRect.bottom - frameRect.top, 400);
    EXPECT_TRUE(w.frame->m_minimumSizeSet);
    EXPECT_NE(0u, MenuState(w.frame, ID_TOOL_BACKUP_TAB) & MF_CHECKED);

    // The backup page's controls live on the view; the list and the information pane show.
    CWnd* list = w.Item(IDC_BACKUP_PAGE_LIST);
    ASSERT_TRUE(list != NULL);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(w.Item(IDC_MAIN_NEW_SET)->IsWindowEnabled());
    EXPECT_FALSE(w.Item(IDC_MAIN_EJECT)->IsWindowEnabled());   // no recorder
    EXPECT_FALSE(w.Item(IDC_MAIN_VIEW_LOG)->IsWindowEnabled());
    const int pane = w.frame->m_statusBar.CommandToIndex(ID_INDICATOR_DESTINATION);
    // CommandToIndex gives -1 for an indicator that is not in the bar. The index is used again for
    // the erase page, so a miss has to stop the test here.
    ASSERT_GE(pane, 0);
    CString status = w.frame->m_statusBar.GetPaneText(pane);
    EXPECT_NE(-1, status.Find("Destination")) << (LPCTSTR)status;
    Shoot(w.frame, "MainWindowBackupPage");

    // Each row names a page other than the one showing before it, so every command really has to
    // switch. Going restore, erase, backup also brings the destination button from disabled back
    // to enabled. It is off on the restore page here because the new document has no backups to
    // restore.
    struct Case
    {
        UINT command;
        int page;
        int tab;
        BOOL destinationEnabled;
    } cases[] = {
        {ID_TOOL_RESTORE_TAB, CMarlowenView::kRestorePage, 1, FALSE},
        {ID_TOOL_ERASE_TAB, CMarlowenView::kErasePage, 2, FALSE},
        {ID_TOOL_BACKUP_TAB, CMarlowenView::kBackupPage, 0, TRUE},
    };
    // Runs parallel to the rows above: shots[c] is the picture name for cases[c], so a new row
    // needs a name here and a higher loop limit.
    const char* shots[] = {"MainWindowRestorePage", "MainWindowErasePage", "MainWindowBackupPageAgain"};
    for (int c = 0; c < 3; ++c) {
        w.Command(cases[c].command);
        EXPECT_EQ(cases[c].page, view.GetCurrentPage());
        // Checks all three tabs and not just the new one, so a tab left marked from the page
        // before is caught. With c = 1 the expected marks are false, false, true.
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(tab == cases[c].tab, view.m_buttons[tab].m_checked != FALSE) << c << " " << tab;
        EXPECT_NE(0u, MenuState(w.frame, cases[c].command) & MF_CHECKED);
        EXPECT_EQ(cases[c].destinationEnabled, w.Item(IDC_MAIN_DESTINATION)->IsWindowEnabled()) << c;
        EXPECT_EQ(cases[c].page == CMarlowenView::kBackupPage, list->IsWindowVisible() != FALSE) << c;
        EXPECT_FALSE(w.Item(IDC_MAIN_EJECT)->IsWindowEnabled()) << c;
        if (cases[c].page == CMarlowenView::kErasePage) {
            // Nothing to say about a destination on the erase page: the pane has no width.
            UINT id, style;
            // Starts at -1 so that the zero expected below must have been written by GetPaneInfo.
            int width = -1;
            w.frame->m_statusBar.GetPaneInfo(pane, id, style, width);
            EXPECT_EQ(0, width);
            EXPECT_NE(0u, style & SBPS_NOBORDERS);
        }
        Shoot(w.frame, shots[c]);
    }

    // The frame cannot be made smaller than its first size.
    MINMAXINFO info = {};
    // The structure goes in zeroed, so a minimum of 560 x 400 can only come from the window's own
    // answer to the message.
    w.frame->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_GE(info.ptMinTrackSize.x, 560);
    EXPECT_GE(info.ptMinTrackSize.y, 400);
}

TEST(MainWindow, NewSetBackedUpToAFolderRestoresTheSameFiles)
{
    const CString source = MakeTempFolder("source");
    const CString destination = MakeTempFolder("destination");
    const CString restored = MakeTempFolder("restored");
    // The tree has a file at the top, one a level down and one two levels down, so the comparison
    // at the end also covers the rebuilding of folders.
    CreateDirectoryTree(CombinePath(source, "docs\\deep", 0));
    WriteFileBytes(CombinePath(source, "top.txt", 0), "top level file");
    // 70003 bytes, more than 64 KB, with a different ending, so a file cut short or put together
    // wrongly does not compare equal.
    WriteFileBytes(CombinePath(source, "docs\\letter.txt", 0), std::string(70000, 'x') + "end");
    // The explicit length of 4 is needed because of the zero byte: built from the bare literal,
    // the string would stop after its first two bytes.
    WriteFileBytes(CombinePath(source, "docs\\deep\\data.bin", 0), std::string("\x01\x02\x00\x03", 4));

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    CMarlowenDoc& doc = *w.document;
    // Serves as a count and then as an index: a new set is appended, so with n sets before, it is
    // found at position n.
    const int setsBefore = doc.fileSets->GetCount();

    // New file set through the wizard: its name, and the source folder among its sources.
    {
        DialogDriver driver;
        bool filled = false;
        // Queued before the click is sent, because SendMessage returns only after the wizard has
        // closed. The step captures locals by reference, which holds since they outlive that call.
        driver.Step([&] {
            CWnd* wizard = CWnd::FromHandle(FindThreadDialog(LoadMapString("IDS_BW_WINDOW_TITLE")));
            ASSERT_TRUE(wizard->m_hWnd != NULL);
            SetItemText(wizard->m_hWnd, IDC_BW1_NAME_EDIT, "Project files");
            // The permanent map returns the program's own dialog object. FromHandle may hand back
            // a temporary CWnd for a handle, and the cast to the dialog class would then fail.
            CBackupWizardDialog* dialog = dynamic_cast<CBackupWizardDialog*>(CWnd::FromHandlePermanent(wizard->m_hWnd));
            ASSERT_TRUE(dialog != NULL);
            // Puts the source folder straight into the tree's path list, so the test does not have
            // to expand and tick its way down to a temporary folder.
            dialog->m_page1.m_tree.m_unshownPaths.Add(source);
            filled = true;
            PostClick(wizard->m_hWnd, IDOK);
        });
        // Has the form of a button's own notification: the control's identifier and BN_CLICKED
        // packed in wParam, the button's handle in lParam.
        w.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAIN_NEW_SET, BN_CLICKED), (LPARAM)w.Item(IDC_MAIN_NEW_SET)->m_hWnd);
        // An assertion that fails inside the step leaves only the step, so this flag tells the
        // test whether the wizard was filled in to the end.
        EXPECT_TRUE(filled) << (LPCTSTR)Joined(driver.m_boxes);
    }
    ASSERT_EQ(setsBefore + 1, doc.fileSets->GetCount());
    CFileSetInfoClass* set = doc.fileSets->GetAt(setsBefore);
    EXPECT_EQ(CString("Project files"), set->name);
    ASSERT_EQ(1, set->sourcePaths.GetSize());
    // top.txt, letter.txt and data.bin; the folders docs and deep are not counted.
    EXPECT_EQ(3u, (unsigned)set->totalFiles);
    EXPECT_TRUE(w.view->m_backupPage.m_fileSetList.GetCheck(setsBefore));
    // The information pane describes the new set.
    CString info;
    w.Item(IDC_BACKUP_PAGE_INFO)->GetWindowText(info);
    EXPECT_NE(-1, info.Find("Project files")) << (LPCTSTR)info;
    EXPECT_NE(-1, info.Find(source)) << (LPCTSTR)info;
    // Only the new set takes part.
    for (int i = 0; i < setsBefore; ++i)
        w.view->m_backupPage.m_fileSetList.SetCheck(i, FALSE);

    // Destination folder; the start button follows it.
    doc.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    doc.backupInfo->destination.hardDiskPath = destination;
    // The destination was written straight into the document without the destination dialog, so
    // the buttons and the status text are brought up to date by hand.
    w.view->UpdateCommandButtons();
    UpdateMainFrameStatusText();
    EXPECT_TRUE(w.Item(IDC_MAIN_START)->IsWindowEnabled());
    const int pane = w.frame->m_statusBar.CommandToIndex(ID_INDICATOR_DESTINATION);
    // A long path is shortened in a narrow pane; the pane's tooltip has the whole text.
    EXPECT_FALSE(w.frame->m_statusBar.GetPaneText(pane).IsEmpty());
    CString tip;
    // The text is compared here and not in the pane, where a long temporary path may be shortened
    // and the search would fail.
    w.frame->m_toolTip.GetText(tip, &w.frame->m_statusBar);
    EXPECT_NE(-1, tip.Find(destination)) << (LPCTSTR)tip;
    Shoot(w.frame, "MainWindowBackupPageWithSet");

    // A first backup of a set of that name was killed: its folder without a catalog does not hold the
    // name, and the new set's backup removes it, since the pending list the killed one wrote first
    // proves it made the folder.
    const CString killed = CombinePath(destination, "Main Window Test Data\\20000101000000", 0);
    CreateDirectoryTree(killed);
    WriteFileBytes(CombinePath(killed, "BUP00001.DAT", 0), std::string(5000, 'k'));
    // The list's file name and its text carry the same time stamp as the folder made above. They
    // have to agree, since the list is what ties that folder to a backup that was begun and not
    // finished.
    WriteFileBytes(CombinePath(destination, UnfinishedBackupCleaner::MakePendingListPath("Main Window Test.kfb", "20000101000000"), 0),
                   std::string(UnfinishedBackupCleaner::MakePendingListText(1234, "20000101000000")));

    // Start: the new backup set dialog names the set, then the backup runs behind the status dialog.
    {
        DialogDriver driver;
        driver.Answer(IDYES);   // back up now
        bool named = false;
        driver.Step([&] {
            CWnd* dialog = CWnd::FromHandle(FindThreadDialog(LoadMapString("IDS_NEW_DOCUMENT_WINDOW_TITLE")));
            ASSERT_TRUE(dialog->m_hWnd != NULL);
            SetItemText(dialog->m_hWnd, IDC_ND_NAME_EDIT, "Main Window Test");
            named = true;
            PostClick(dialog->m_hWnd, IDOK);
        });
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(named) << (LPCTSTR)Joined(driver.m_boxes);
        // Fatal because the next line reads the first box; with no box recorded there would be no
        // element to read.
        ASSERT_FALSE(driver.m_boxes.empty());
        EXPECT_NE(-1, driver.m_boxes[0].Find("back up")) << (LPCTSTR)Joined(driver.m_boxes);
    }
    EXPECT_EQ(kJobSucceeded, w.view->m_backupPage.m_job.jobResult) << g_host.pending;
    EXPECT_EQ(0, g_host.pending);
    EXPECT_TRUE(PathExists(CombinePath(destination, "Main Window Test.kfb", 0), NULL));
    BOOL isFolder = FALSE;
    // The first operand makes the call that fills isFolder, so the second one is read only after a
    // successful lookup. A plain file of that name would fail the check.
    EXPECT_TRUE(PathExists(CombinePath(destination, "Main Window Test Data", 0), &isFolder) && isFolder);
    EXPECT_FALSE(PathExists(killed, NULL));
    // This is the document's own destination, not the one in backupInfo that was set above: after
    // the job it has to hold the same kind and folder.
    EXPECT_EQ(CDestinationClass::kHardDisk, doc.destination->kind);
    EXPECT_EQ(destination, doc.destination->hardDiskPath);

    // Restore that backup into another folder and compare.
    RestoreJobParam param;
    param.document = &doc;
    param.host = &g_host;
    // The document was new, so the backup just made is the first entry of its history.
    param.historyIndex = 0;
    param.destinationFolder = restored;
    {
        DialogDriver driver;
        CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
        dialog.DoModal();
    }
    ASSERT_EQ(kJobSucceeded, param.jobResult);
    const std::map<std::string, std::string> before = Snapshot(source);
    // Files restored into another folder keep their stored path below it. Taking the snapshot from
    // that point makes its relative names line up with those of the source.
    const std::map<std::string, std::string> after = Snapshot(CombinePath(restored, ToStoredPath(source), 0));
    // The size check only gives readable numbers on failure; the map comparison after it covers
    // names and contents.
    EXPECT_EQ(before.size(), after.size());
    EXPECT_TRUE(before == after);

    RemoveDirectoryTree(source);
    RemoveDirectoryTree(destination);
    RemoveDirectoryTree(restored);
}

TEST(MainWindow, OpensInTheMiddleOfTheScreenFirstThenWhereItWasLeft)
{
    // Clears a position kept by an earlier window, which would otherwise decide where the first
    // one opens.
    CAutosizingDialog::ResetWindowPosition("MainWindow");
    RECT work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    {
        MainWindow window;
        ASSERT_TRUE(window.frame != NULL);
        RECT first;
        window.frame->GetWindowRect(&first);
        // Compares centres with a tolerance of 1 because halving drops a half pixel. On a work
        // area 1920 wide, a 561 wide window at left 679 ends at 1240: its centre comes out as 959
        // against 960.
        EXPECT_NEAR((work.left + work.right) / 2, (first.left + first.right) / 2, 1);
        EXPECT_NEAR((work.top + work.bottom) / 2, (first.top + first.bottom) / 2, 1);
        // The user moves it; closing the window keeps the place.
        window.frame->SetWindowPos(NULL, work.left + 20, work.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    {
        MainWindow window;
        ASSERT_TRUE(window.frame != NULL);
        RECT second;
        window.frame->GetWindowRect(&second);
        EXPECT_EQ(work.left + 20, second.left);
        EXPECT_EQ(work.top + 30, second.top);
    }
    // Leaves no stored place behind for the windows of later tests.
    CAutosizingDialog::ResetWindowPosition("MainWindow");
}

TEST(MainWindow, FileSetNamesAndInformation)
{
    CStringArray names;
    EXPECT_EQ(CString("New File Set"), CMainBackupPage::MakeNewSetName("New File Set", names));
    // The lower-case entry shows that case is ignored. "New File Set" is taken by it, "New File
    // Set 1" by the next entry, so 2 is the first free number; a comparison by case would return
    // the bare name.
    names.Add("new file set");
    names.Add("New File Set 1");
    EXPECT_EQ(CString("New File Set 2"), CMainBackupPage::MakeNewSetName("New File Set", names));

    CFileSetInfoClass set;
    set.name = "Photos";
    set.sourcePaths.Add("C:\\Pictures");
    set.totalBytes = 2048;
    set.totalFiles = 2;
    CString text = CMainBackupPage::BuildFileSetInfo(set);
    EXPECT_NE(-1, text.Find("Photos"));
    EXPECT_NE(-1, text.Find("C:\\Pictures"));
    EXPECT_EQ(-1, text.Find("Filters"));
    // The pattern is shown only with its switch on; the text built before this had no filter line
    // at all.
    set.filter.nameEnabled = TRUE;
    set.filter.namePattern = "*.jpg";
    text = CMainBackupPage::BuildFileSetInfo(set);
    EXPECT_NE(-1, text.Find("Filters"));
    EXPECT_NE(-1, text.Find("*.jpg"));
}

namespace
{
// A plain window holding a frame, a caption check box and controls inside, astride and outside.
struct GroupBoxHost
{
    // The frame spans 20 to 220 across. The inside edit (40 to 120) fits within it, the astride
    // one (180 to 260) crosses the right edge and the outside one starts at 230. The identifiers
    // 100 and 101 are what the tests pass to Build.
    explicit GroupBoxHost(RECT caption)
    {
        window.CreateEx(0, AfxRegisterWndClass(0), "group box host", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0);
        frame.Create("", WS_CHILD | BS_GROUPBOX, CRect(20, 20, 220, 160), &window, 100);
        check.Create("Use", WS_CHILD | BS_AUTOCHECKBOX, caption, &window, 101);
        inside.Create(WS_CHILD | ES_LEFT, CRect(40, 50, 120, 70), &window, 102);
        astride.Create(WS_CHILD | ES_LEFT, CRect(180, 50, 260, 70), &window, 103);
        outside.Create(WS_CHILD | ES_LEFT, CRect(230, 50, 290, 70), &window, 104);
    }
    // Runs before the members are destroyed, so the child windows go with their parent while the
    // objects attached to them still exist.
    ~GroupBoxHost() { window.DestroyWindow(); }
    CWnd window;
    CButton frame, check;
    CEdit inside, astride, outside;
};
}

TEST(GroupBox, CaptionCutsOnlyTheLinesItMeetsAndTheCheckBoxEnablesWhatLiesInside)
{
    // The caption decides the pieces. One from 60 to 120 leaves top line on both sides of it
    // within 20 to 220; one from 10 to 240 covers the whole top and reaches past both sides, which
    // then start below it. The flags follow the order of the box's piece numbers.
    struct Case
    {
        RECT caption;
        bool pieces[CGroupBoxClass::kPieceCount];
    } cases[] = {
        // Over the middle of the top line: the top in two parts, the other sides whole.
        {{60, 14, 120, 28}, {true, true, false, false, false, true, false, false, true, false, false, true}},
        // Wider than the frame at the top: no top piece; the sides are cut below the caption.
        {{10, 14, 240, 28}, {false, false, false, false, false, true, false, true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        // A new host for each row, because Build removes the frame control it measures.
        GroupBoxHost host(c.caption);
        CGroupBoxClass box;
        box.Build(&host.window, 100, 101);
        EXPECT_TRUE(host.window.GetDlgItem(100) == NULL);   // the frame control is gone
        for (int i = 0; i < CGroupBoxClass::kPieceCount; ++i)
            EXPECT_EQ(c.pieces[i], box.m_pieces[i] != NULL) << "piece " << i;
        box.SetCheck(BST_CHECKED);
        EXPECT_TRUE(host.inside.IsWindowEnabled());
        box.SetCheck(BST_UNCHECKED);
        EXPECT_EQ(0, box.GetCheck());
        EXPECT_FALSE(host.inside.IsWindowEnabled());
        EXPECT_TRUE(host.astride.IsWindowEnabled());   // half inside: left alone
        EXPECT_TRUE(host.outside.IsWindowEnabled());
        // The caption's own check box has to stay usable, or the group could not be switched on
        // again.
        EXPECT_TRUE(host.check.IsWindowEnabled());
    }
    // Without a caption nothing is checked and SetCheck changes nothing.
    GroupBoxHost host({0, 0, 0, 0});
    CGroupBoxClass box;
    // -1 stands for no caption control; the four sides must then be whole.
    box.Build(&host.window, 100, -1);
    for (int i : {CGroupBoxClass::kTopWhole, CGroupBoxClass::kBottomWhole, CGroupBoxClass::kLeftWhole,
                  CGroupBoxClass::kRightWhole})
        EXPECT_TRUE(box.m_pieces[i] != NULL) << i;
    box.SetCheck(BST_UNCHECKED);
    // Reads 0 although no check box exists, and the edit below stays enabled: without a caption
    // the box never takes control of its contents.
    EXPECT_EQ(0, box.GetCheck());
    EXPECT_TRUE(host.inside.IsWindowEnabled());
}

TEST(HyperLinkButton, OwnerDrawnWithItsFontsAndAnEmptyTextIgnoresTheMouse)
{
    CWnd window;
    window.CreateEx(0, AfxRegisterWndClass(0), "link host", WS_POPUP, CRect(0, 0, 200, 100), NULL, 0);
    CHyperLinkButton link;
    link.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 30), &window, 200);
    link.CreateLinkFonts();
    // Create was called without this style, so the class must have added it.
    EXPECT_NE(0u, link.GetStyle() & BS_OWNERDRAW);
    // The point lies within the 140 x 20 button, so only the empty text can keep the hover state
    // off.
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(link.m_hovering);
    // Released outside the button: nothing happens.
    link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    LOGFONT font = {};
    ::GetObjectA((HFONT)link.SendMessage(WM_GETFONT), sizeof(font), &font);
    EXPECT_FALSE(font.lfUnderline);
    window.DestroyWindow();
}

// The order matters: the library takes its own arguments first, and the test registry and the
// strings must be in place before the first test opens a window.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    theTestApp.UseTestRegistry();
    SingletonClass* context = SingletonClass::GetInstance();
    CString folder = CString("Z:") + FC_SOURCE_DIR_TEXT + "\\resources\\strings\\backup\\";
    // Turns forward slashes from the source folder text into backslashes, so the path has one form
    // before file names are added to it.
    folder.Replace('/', '\\');
    // All fragments go into the one shared map; a dialog whose title is missing from it could not
    // be found by the tests.
    const char* fragments[] = {"Common.txt", "Foundation.txt", "FoundationWindows.txt", "Document.txt",
                               "BackupJob.txt", "RestoreJob.txt", "App.txt", "AppDialogs.txt", "MainWindow.txt",
                               "RestorePage.txt", "ScheduleDialogs.txt", "Erase.txt", "MediumBackupList.txt"};
    for (const char* fragment : fragments)
        LoadStringMapFile(folder + fragment, context->m_stringMap);
    return RUN_ALL_TESTS();
}
