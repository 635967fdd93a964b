/*
 * Tests restoring from end to end: one small encrypted backup is made by the backup worker, opened
 * through the backup list, and restored by the page's commands into folders that are compared with
 * a snapshot. Those commands block in modal dialogs, so a test first queues stages in a Script,
 * which runs them as steps of a DialogDriver, and then sends the command. The disc tests record a
 * document on a virtual recorder's medium and plant a matching history entry in the window's
 * document. The backup is shared by the tests, so whatever they change in it must be put back, and
 * g_selectedDrive is returned to NULL.
 */
#include <afxwin.h>
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppFunctions.h"
#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "ControlHelpers.h"
#include "ConvertChainFunctions.h"
#include "DestinationClass.h"
#include "DialogDriver.h"
#include "DiscProgram.h"
#include "DiscScreenSupport.h"
#include "DocumentFilePathConverter.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "MainWindowFixture.h"
#include "MarlowenDocData.h"
#include "RestoreBrowseDialog.h"
#include "RestoreDestinationDialog.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kPassword[] = "Kelto-2026x";
const char kSetTitle[] = "Restore Page Test";

// A script of dialog stages for the DialogDriver: each stage waits until its window is there
// (and is not the one the previous stage acted on), then acts on it. After the last stage the
// script keeps the driver from closing what is still open (a job ending on its own) for up to
// 30 seconds.
class Script
{
public:
    typedef std::function<HWND()> Finder;
    typedef std::function<void(HWND)> Action;

    // Keeps a reference to the driver, and its queued steps keep a pointer to the script. Declare
    // it after the driver and keep both until the command has returned.
    explicit Script(DialogDriver& driver) : m_driver(driver), m_last(NULL), m_holdTicks(0) {}
    void Then(Finder find, Action act) { m_stages.push_back(Stage{find, act}); }
    void Start() { Queue(); }
    // True once the last action has been started, so it shows that every expected window turned
    // up, not that the actions succeeded.
    bool Done() const { return m_stages.empty(); }
    size_t Left() const { return m_stages.size(); }

private:
    struct Stage
    {
        Finder find;
        Action act;
    };
    // A driver step runs once, so each run queues the next. The hold count grows only when no
    // stage is left: a window that is late is waited for without using up the hold time. 1200
    // steps in 30 seconds come to about 25 ms for each step.
    void Queue()
    {
        m_driver.Step([this] {
            if (m_stages.empty()) {
                if (++m_holdTicks < kHoldTicks)
                    Queue();
                return;
            }
            HWND window = m_stages.front().find();
            // Skipping the window of the stage before keeps two password stages from both acting
            // on the first dialog, which may still be open just after its OK. A script that means
            // to return to the same window needs a stage with another handle in between.
            if (window != NULL && window != m_last) {
                // The action is copied and its stage removed before the call. Erasing the stage
                // destroys the stored function, and an action that runs messages of its own must
                // not find the same stage still waiting.
                Action act = m_stages.front().act;
                m_stages.erase(m_stages.begin());
                m_last = window;
                act(window);
            }
            if (!m_stages.empty() || ++m_holdTicks < kHoldTicks)
                Queue();
        });
    }
    enum { kHoldTicks = 1200 };
    DialogDriver& m_driver;
    std::vector<Stage> m_stages;
    HWND m_last;
    int m_holdTicks;
};

// Looks the title up when the stage is made and hands back a finder that holds its own copy, as it
// is called much later and many times.
Script::Finder Dialog(const char* titleKey)
{
    const CString title = LoadMapString(titleKey);
    return [title] { return FindThreadDialog(title); };
}

struct CustomBoxFind
{
    HWND found;
    CString text;
};

// Recognises the program's own box by a visible window of the standard dialog class that has both
// controls, 615 with the text and 610. Returning FALSE ends the enumeration at the first match,
// and the handle and text go back through the structure behind the argument.
BOOL CALLBACK FindCustomBoxProc(HWND window, LPARAM argument)
{
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0 && ::IsWindowVisible(window) && ::GetDlgItem(window, 615) != NULL &&
        ::GetDlgItem(window, 610) != NULL) {
        CustomBoxFind* find = reinterpret_cast<CustomBoxFind*>(argument);
        find->found = window;
        find->text = ItemText(window, 615);
        return FALSE;
    }
    return TRUE;
}

HWND FindCustomBox()
{
    CustomBoxFind find = {NULL, CString()};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindCustomBoxProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void EnterPassword(HWND dialog, const char* password)
{
    SetItemText(dialog, IDC_RESTORE_PASSWORD_EDIT, password);
    PostClick(dialog, IDOK);
}

// Encryption 2001 under kPassword with its check data; returns the key material.
TemporaryMemoryClass<char*> ProtectWithPassword(DocumentHeaderClass& header)
{
    header.encryptionKind = 2001;
    header.passwordHint = "the usual one";
    TemporaryMemoryClass<char*> key = DeriveConvertKey(kPassword, (int)strlen(kPassword), 0, FALSE);
    TemporaryMemoryClass<char*> block, value;
    // EXPECT and not ASSERT, because Google Test's fatal assertions return without a value and
    // this function has to return one.
    EXPECT_TRUE(RunConvertChainCheck(key, 2001, block, value));
    // The buffer is sized before the copy, here and for the value below, since memcpy writes
    // straight into it.
    header.passwordCheck.Resize(block.m_size);
    memcpy(header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
    header.passwordCheckInfo.Resize(value.m_size);
    memcpy(header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    return key;
}

// One encrypted backup of a small tree, made once and reused by every restore test: the set's
// document lies in its destination folder.
struct BackedUpSet
{
    CString source;
    CString destination;
    CString documentPath;
    std::map<std::string, std::string> files;
    bool made = false;
};

const BackedUpSet& TheBackup()
{
    static BackedUpSet set;
    if (set.made)
        return set;
    // Set before the work starts, so the backup is tried once in the whole run, whatever comes of
    // it, and later tests get the same object.
    set.made = true;
    set.source = MakeTempFolder("restore source");
    set.destination = MakeTempFolder("restore backups");
    CreateDirectoryTree(CombinePath(set.source, "docs\\deep", 0));
    WriteFileBytes(CombinePath(set.source, "top.txt", 0), "top level file");
    WriteFileBytes(CombinePath(set.source, "docs\\letter.txt", 0), std::string(70000, 'y') + "end");
    WriteFileBytes(CombinePath(set.source, "docs\\deep\\data.bin", 0), std::string("\x01\x02\x00\x03", 4));
    // Taken before the backup, so the expected contents stay at hand even while a test has the
    // source folder deleted.
    set.files = Snapshot(set.source);

    // The backup worker on a set as the backup page leaves it after the new backup set dialog.
    CMarlowenDocData doc;
    doc.fileName = CString(kSetTitle) + ".kfb";
    doc.header.comment = "Restore page tests";
    doc.header.compressionKind = 1001;
    TemporaryMemoryClass<char*> key = ProtectWithPassword(doc.header);
    CFileSetInfoClass* files = new CFileSetInfoClass;
    files->name = "Restore files";
    files->enabled = TRUE;
    files->sourcePaths.Add(set.source);
    doc.fileSets->sets.Add(files);
    doc.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    doc.backupInfo->destination.hardDiskPath = set.destination;

    BackupJobParam param;
    param.document = &doc;
    param.keyMaterial = key;
    param.host = &g_host;
    {
        DialogDriver driver;
        CStatusDialog dialog(BackupThreadProc, &param, NULL, 1);
        dialog.DoModal();
        // The driver is still in scope here, so a failed job can be reported with the message
        // boxes it met.
        EXPECT_EQ(kJobSucceeded, param.jobResult) << (LPCTSTR)Joined(driver.m_boxes);
    }
    set.documentPath = CombinePath(set.destination, CString(kSetTitle) + ".kfb", 0);
    return set;
}

// Opens the set through the open-backup dialog (905): the document is the newest opened file.
void OpenThroughBackupList(MainWindow& w, const CString& documentPath)
{
    AddOpenedFile(documentPath);
    // An MFC document marked as changed can ask to be saved before another replaces it, and the
    // script has no stage for that question.
    w.document->SetModifiedFlag(FALSE);
    DialogDriver driver;
    Script script(driver);
    script.Then(Dialog("IDS_BO_DIALOG_WINDOW_TITLE"), [documentPath](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, IDC_BO_LIST);
        // The entry names the set's folder as a full path: "Name (C:\folder\...)".
        char text[MAX_PATH * 2] = {};
        ListView_GetItemText(list, 0, 0, text, sizeof(text));
        // Everything before the last backslash: "C:\\a\\b.kfb" gives "C:\\a".
        const CString folder = documentPath.Left(documentPath.ReverseFind('\\'));
        EXPECT_NE(-1, CString(text).Find("(" + folder + ")")) << text;
        LVITEM item = {};
        // The mask names the bits to change and the state gives their values. Both are needed, as
        // bits outside the mask are ignored.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessage(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
        Screenshot(dialog, "OpenBackupDialog");
        PostClick(dialog, IDOK);
    });
    script.Start();
    w.Command(ID_FILE_OPEN_BACKUP_LIST);
    EXPECT_TRUE(script.Done()) << (LPCTSTR)Joined(driver.m_boxes);
}

// Sets the restore page's scope and destination through the destination command (901).
void ChooseDestination(MainWindow& w, int scope, const CString& folder)
{
    DialogDriver driver;
    Script script(driver);
    script.Then(Dialog("IDS_RS_DST_DIALOG_WINDOW_TITLE"), [scope, folder](HWND dialog) {
        CRestoreDestinationDialog* d = dynamic_cast<CRestoreDestinationDialog*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_TRUE(d != NULL);
        PostClick(dialog, scope == 1 ? IDC_RS_DST_BROWSE_RADIO : IDC_RS_DST_RESTORE_ALL_RADIO);
        d->m_destination = folder;
        PostClick(dialog, IDOK);
    });
    script.Start();
    w.Command(ID_TOOL_DESTINATION);
    EXPECT_TRUE(script.Done()) << (LPCTSTR)Joined(driver.m_boxes);
}

CString InfoText(MainWindow& w)
{
    CString text;
    w.Item(IDC_RESTORE_PAGE_INFO)->GetWindowText(text);
    return text;
}

CString StatusText(MainWindow& w)
{
    return w.frame->m_statusBar.GetPaneText(w.frame->m_statusBar.CommandToIndex(ID_INDICATOR_DESTINATION));
}

// Depth first: an item is compared before its children, and its children before its next sibling.
// The parent itself is not compared, and NULL starts at the roots. Case is ignored and the first
// match wins, so the name looked for should occur once in the tree.
HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM parent, const char* text)
{
    for (HTREEITEM item = parent == NULL ? tree.GetRootItem() : tree.GetChildItem(parent); item != NULL;
         item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item).CompareNoCase(text) == 0)
            return item;
        if (HTREEITEM below = FindTreeItem(tree, item, text))
            return below;
    }
    return NULL;
}
}

TEST(RestorePage, BackupOpenedFromTheListIsRestoredIntoAFolder)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    ASSERT_TRUE(PathExists(set.documentPath, NULL));
    const CString restored = MakeTempFolder("restored all");

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    OpenThroughBackupList(w, set.documentPath);
    // Fatal, like the count after it: the rest reads the first history entry and needs the
    // document to come from the file.
    ASSERT_TRUE(w.document->openedFromFile);
    ASSERT_EQ(1, w.document->history->GetCount());

    w.Command(ID_TOOL_RESTORE_TAB);
    CMainRestorePage& page = w.view->m_restorePage;
    ASSERT_EQ(1, page.GetItemCount());
    // Nothing has been clicked yet, so the page itself selects the only backup, which is what
    // enables the buttons checked next.
    EXPECT_EQ(1, page.GetSelectedCount());
    EXPECT_TRUE(w.Item(IDC_MAIN_START)->IsWindowEnabled());
    EXPECT_TRUE(w.Item(IDC_MAIN_VIEW_LOG)->IsWindowEnabled());
    EXPECT_TRUE(w.Item(IDC_MAIN_DESTINATION)->IsWindowEnabled());
    EXPECT_TRUE(w.frame->m_enableDestination);
    EXPECT_NE(-1, InfoText(w).Find("Restore files")) << (LPCTSTR)InfoText(w);
    Shoot(w.frame, "RestorePage");

    ChooseDestination(w, 0, restored);
    EXPECT_EQ(0, page.m_scope);
    EXPECT_EQ(restored, page.m_destinationFolder);
    EXPECT_NE(-1, InfoText(w).Find(restored)) << (LPCTSTR)InfoText(w);
    CString tip;   // the whole text (the pane may show it shortened)
    w.frame->m_toolTip.GetText(tip, &w.frame->m_statusBar);
    EXPECT_NE(-1, tip.Find(restored)) << (LPCTSTR)tip;

    {
        DialogDriver driver;
        // Answers the question asked at the start of the restore; the script deals only with the
        // password dialog.
        driver.Answer(IDYES);
        Script script(driver);
        script.Then(Dialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"), [](HWND dialog) {
            EXPECT_STREQ("the usual one", (LPCTSTR)ItemText(dialog, IDC_RESTORE_PASSWORD_HINT_TEXT));
            EnterPassword(dialog, kPassword);
        });
        script.Start();
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(script.Done()) << (LPCTSTR)Joined(driver.m_boxes);
    }
    EXPECT_EQ(kJobSucceeded, page.m_job.jobResult);
    EXPECT_EQ(0u, page.m_job.keyMaterial.m_size);   // wiped when the command ended
    // Below the chosen folder the files lie under their stored source path, so the snapshot starts
    // there to get the same relative names as the original one.
    const std::map<std::string, std::string> after =
        Snapshot(CombinePath(restored, ToStoredPath(set.source), 0));
    EXPECT_EQ(set.files.size(), after.size());
    EXPECT_TRUE(set.files == after);
    RemoveDirectoryTree(restored);
}

TEST(RestorePage, EverythingGoesBackToTheFoldersItCameFrom)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    // With the source gone, the files found at the end can only have come out of the backup. The
    // restore also puts the shared folder back.
    ASSERT_TRUE(RemoveDirectoryTree(set.source));

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    OpenThroughBackupList(w, set.documentPath);
    w.Command(ID_TOOL_RESTORE_TAB);
    ChooseDestination(w, 0, CString());
    EXPECT_NE(-1, InfoText(w).Find(LoadMapString("IDS_RESTORE_FILE_SET_INFO_RESTORED_TO_ORIGINAL_PLACE")));
    {
        DialogDriver driver;
        driver.Answer(IDYES);
        Script script(driver);
        script.Then(Dialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"),
                    [](HWND dialog) { EnterPassword(dialog, kPassword); });
        script.Start();
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(script.Done()) << (LPCTSTR)Joined(driver.m_boxes);
    }
    EXPECT_EQ(kJobSucceeded, w.view->m_restorePage.m_job.jobResult);
    // A snapshot uses names relative to its folder, so the one taken before the backup can be
    // compared directly.
    EXPECT_TRUE(set.files == Snapshot(set.source));
}

TEST(RestorePage, BrowsingRestoresTheTwoPickedFilesOnly)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    const CString picked = MakeTempFolder("restored picked");

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    OpenThroughBackupList(w, set.documentPath);
    w.Command(ID_TOOL_RESTORE_TAB);
    ChooseDestination(w, 1, CString());
    EXPECT_EQ(1, w.view->m_restorePage.m_scope);
    EXPECT_NE(-1, InfoText(w).Find(LoadMapString("IDS_RESTORE_FILE_SET_INFO_RESTORE_BROWSING_FILE")));
    EXPECT_EQ(LoadMapString("IDS_STATUSBAR_RESTORE_DESTINATION_BROWSE_FILE"), StatusText(w));

    // Each start opens the browser over the status dialog; one file is picked in each.
    int treeRoots = 0;
    const char* names[2] = {"top.txt", "letter.txt"};
    for (const char* name : names) {
        DialogDriver driver;
        driver.Answer(IDYES);
        Script script(driver);
        script.Then(Dialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"),
                    [](HWND dialog) { EnterPassword(dialog, kPassword); });
        const CString browserTitle = LoadMapString("IDS_RESTORE_BROWSE_DIALOG");
        // The browser counts as found only when its worker is idle and its window is enabled. A
        // modal box above it disables it, so this also waits until the message about the finished
        // request is gone. NULL tells the script to try again.
        auto idleBrowser = [browserTitle]() -> HWND {
            HWND window = FindThreadDialog(browserTitle);
            CRestoreBrowseDialog* browser = dynamic_cast<CRestoreBrowseDialog*>(CWnd::FromHandlePermanent(window));
            return browser != NULL && browser->IsIdle() && ::IsWindowEnabled(window) ? window : NULL;
        };
        // The name is captured by value, the rest by reference. The references stay valid, as the
        // stage runs within the command sent further down.
        script.Then(idleBrowser, [&, name](HWND window) {
            CRestoreBrowseDialog* browser = dynamic_cast<CRestoreBrowseDialog*>(CWnd::FromHandlePermanent(window));
            // Counted afresh in each run, otherwise the two browsers would add up to 2 roots.
            treeRoots = 0;
            for (HTREEITEM root = browser->m_tree.GetRootItem(); root != NULL;
                 root = browser->m_tree.GetNextSiblingItem(root))
                ++treeRoots;
            HTREEITEM item = FindTreeItem(browser->m_tree, NULL, name);
            ASSERT_TRUE(item != NULL) << name;
            browser->m_tree.SelectItem(item);
            browser->m_tree.EnsureVisible(item);
            if (strcmp(name, "top.txt") == 0)
                Screenshot(window, "RestoreBrowser");
            // Asks for the one selected item by its path in the tree and gives the target folder
            // directly, without a folder prompt.
            browser->StartPartialRestore(browser->m_tree.GetItemPath(item), picked);
        });
        // The same window is idle again once the request is done; then it is closed.
        script.Then([] { return (HWND)1; }, [](HWND) {});
        // The stage before this one returns a made-up handle so that the script no longer holds
        // the browser as its last window; without it this stage would skip the browser for good.
        script.Then(idleBrowser, [](HWND window) { PostClick(window, IDCANCEL); });
        script.Start();
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(script.Done()) << script.Left() << " " << (LPCTSTR)Joined(driver.m_boxes);
        int finished = 0;
        // Adds a comparison, which counts as 1 or 0, so the sum is the number of boxes with
        // exactly that text.
        for (const CString& box : driver.m_boxes)
            finished += box == LoadMapString("IDS_MESSAGEBOX_PARTIAL_RESTORE_FINISHED");
        EXPECT_EQ(1, finished) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_EQ(kJobSucceeded, w.view->m_restorePage.m_job.jobResult) << name;
    }
    EXPECT_EQ(1, treeRoots);   // one drive
    const std::map<std::string, std::string> got = Snapshot(picked);
    ASSERT_EQ(2u, got.size()) << got.size();
    EXPECT_EQ(set.files.at("top.txt"), got.at("top.txt"));
    // A picked file lands directly in the target folder: "docs\\letter.txt" from the source
    // arrives as "letter.txt".
    EXPECT_EQ(set.files.at("docs\\letter.txt"), got.at("letter.txt"));
    RemoveDirectoryTree(picked);
}

TEST(RestorePage, ThreeWrongPasswordsEndTheCommandWithoutAJob)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    const CString restored = MakeTempFolder("restored wrong");

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    OpenThroughBackupList(w, set.documentPath);
    w.Command(ID_TOOL_RESTORE_TAB);
    ChooseDestination(w, 0, restored);

    // Two wrong entries give the retry message twice in both rows; the third entry decides. Wrong
    // again, it brings the closing message once and the job counts as cancelled; right, the
    // restore runs.
    struct Case
    {
        std::vector<const char*> passwords;
        int result;
        int illegalBoxes;
        int finalBoxes;
    } cases[] = {
        {{"wrong-1a", "wrong-2b", "wrong-3c"}, kJobCancelled, 2, 1},
        {{"wrong-1a", "wrong-2b", kPassword}, kJobSucceeded, 2, 0},
    };
    for (const Case& c : cases) {
        DialogDriver driver;
        driver.Answer(IDYES);
        Script script(driver);
        // One stage for each password, each waiting for a new dialog window.
        for (const char* password : c.passwords)
            script.Then(Dialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"),
                        [password](HWND dialog) { EnterPassword(dialog, password); });
        script.Start();
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(script.Done()) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_EQ(c.result, w.view->m_restorePage.m_job.jobResult) << (LPCTSTR)Joined(driver.m_boxes);
        int illegal = 0, last = 0;
        for (const CString& box : driver.m_boxes) {
            illegal += box == BuildMessageBoxText("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_PASSWORD_ERROR", NULL);
            last += box == BuildMessageBoxText("IDS_MESSAGEBOX_CONVERT_DLL_RESTORE_ILLEGAL_PASSWORD_ERROR", NULL);
        }
        EXPECT_EQ(c.illegalBoxes, illegal) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_EQ(c.finalBoxes, last) << (LPCTSTR)Joined(driver.m_boxes);
        // The failing row has to come first: both rows restore into the same folder, which is
        // empty after the first and filled by the second.
        EXPECT_EQ(c.result == kJobSucceeded, !Snapshot(restored).empty());
    }
    RemoveDirectoryTree(restored);
}

TEST(RestorePage, MovedBackupFolderIsAskedForAndAMissingLogIsReported)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    OpenThroughBackupList(w, set.documentPath);
    w.Command(ID_TOOL_RESTORE_TAB);
    // Points into the open document, so a change here is what the next start sees; the file on
    // disk stays as it is.
    CBackupHistoryInfoClass* entry = w.document->history->GetAt(0);
    const CString recorded = entry->backupInfo->destination.hardDiskPath;

    // The backup is not in the folder recorded with it: the folder prompt names it; Cancel ends.
    entry->backupInfo->destination.hardDiskPath = recorded + " moved";
    {
        DialogDriver driver;
        driver.Answer(IDYES);
        CString prompt;
        Script script(driver);
        // The text is read before the click on 610, because the box and its controls are gone
        // afterwards.
        script.Then(FindCustomBox, [&prompt](HWND box) {
            prompt = ItemText(box, 615);
            PostClick(box, 610);
        });
        script.Start();
        w.Command(ID_FILE_START_JOB);
        EXPECT_TRUE(script.Done());
        EXPECT_NE(-1, prompt.Find(recorded + " moved")) << (LPCTSTR)prompt;
        EXPECT_EQ(kJobCancelled, w.view->m_restorePage.m_job.jobResult);
    }
    // Put back first, so that the log is looked for in the right folder below.
    entry->backupInfo->destination.hardDiskPath = recorded;

    // The log of the backup is gone: the log command says so by its file name.
    CDocumentFilePathConverter paths(set.documentPath);
    CString log;
    paths.GetLogFilePath(log, entry->backupInfo->date);
    ASSERT_TRUE(PathExists(log, NULL)) << (LPCTSTR)log;
    // Renamed and not deleted, as the backup is shared by the tests; the log gets its name back at
    // the end.
    const CString kept = log + ".kept";
    ASSERT_TRUE(::MoveFileA(log, kept));
    {
        // No hand-over while the log is looked for, either.
        DialogDriver driver;
        // Cleared so that the check below sees only this command, which has to switch the idle
        // hand-over off once and on again once, also when it ends with a message.
        g_idleCalls.clear();
        w.view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAIN_VIEW_LOG, BN_CLICKED),
                            (LPARAM)w.Item(IDC_MAIN_VIEW_LOG)->m_hWnd);
        Pump();
        ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_NE(-1, driver.m_boxes[0].Find(GetFileNameFromPath(log))) << (LPCTSTR)driver.m_boxes[0];
        EXPECT_EQ(std::vector<BOOL>({FALSE, TRUE}), g_idleCalls);
    }
    ::MoveFileA(kept, log);
}

TEST(RestorePage, InformationTextFollowsScopeAndSelection)
{
    const BackedUpSet& set = TheBackup();
    ASSERT_FALSE(set.documentPath.IsEmpty());
    MainWindow w;
    ASSERT_TRUE(w.view != NULL);

    // A new set has no backups: empty list and pane, destination and start disabled.
    w.Command(ID_TOOL_RESTORE_TAB);
    CMainRestorePage& page = w.view->m_restorePage;
    EXPECT_EQ(0, page.GetItemCount());
    EXPECT_TRUE(InfoText(w).IsEmpty());
    EXPECT_FALSE(w.Item(IDC_MAIN_DESTINATION)->IsWindowEnabled());
    EXPECT_FALSE(w.Item(IDC_MAIN_START)->IsWindowEnabled());
    EXPECT_FALSE(w.frame->m_enableDestination);

    OpenThroughBackupList(w, set.documentPath);
    // Every row has its own closing line. With scope 0 the destination decides between the
    // original place and the path; scope 1 ignores the destination; 7 is no known scope, so the
    // text ends after the file sets.
    struct Case
    {
        int scope;
        const char* destination;
        const char* lastLineKey;   // NULL: nothing after the file sets
    } cases[] = {
        {0, "", "IDS_RESTORE_FILE_SET_INFO_RESTORED_TO_ORIGINAL_PLACE"},
        {0, "D:\\Elsewhere", "IDS_RESTORE_FILE_SET_INFO_RESTORED_TO_THE_PATH"},
        {1, "D:\\Elsewhere", "IDS_RESTORE_FILE_SET_INFO_RESTORE_BROWSING_FILE"},
        {7, "", NULL},
    };
    for (const Case& c : cases) {
        const CString text = CMainRestorePage::BuildInfoText(*w.document, 0, c.scope, c.destination);
        CString expected = "Restore files\r\n\r\n";
        if (c.lastLineKey != NULL) {
            expected = LoadMapString(c.lastLineKey);
            // Puts the row's destination where the closing line names a path, as the page does
            // when it builds its text.
            ReplacePlaceholder(expected, "--FILE PATH--", c.destination, FALSE);
        }
        // Position 0 means that the text begins with the date of the backup.
        EXPECT_EQ(0, text.Find(CMainRestorePage::FormatBackupDate(w.document->history->GetAt(0)->backupInfo->date)));
        EXPECT_NE(-1, text.Find("Restore files\r\n\r\n")) << (LPCTSTR)text;
        EXPECT_EQ(expected, text.Right(expected.GetLength())) << (LPCTSTR)text;
    }
    // The history has one entry, so index 1 is just past its end and has to give an empty text.
    EXPECT_TRUE(CMainRestorePage::BuildInfoText(*w.document, 1, 0, "").IsEmpty());

    // Nothing selected: the pane empties and the start, log and 906 commands are off.
    DeselectAllListItems(&page.m_backupList);
    // Lets the messages caused by the change of selection be handled before their effects are
    // checked.
    Pump();
    EXPECT_TRUE(InfoText(w).IsEmpty());
    EXPECT_FALSE(w.Item(IDC_MAIN_START)->IsWindowEnabled());
    EXPECT_FALSE(w.Item(IDC_MAIN_VIEW_LOG)->IsWindowEnabled());
    EXPECT_FALSE(w.frame->m_enableStartJob);
    // The destination stays available without a selection, unlike with the empty list at the start
    // of the test.
    EXPECT_TRUE(w.Item(IDC_MAIN_DESTINATION)->IsWindowEnabled());
}

TEST(RestorePage, LogViewerByPlatformAndSize)
{
    // On NT the size does not matter. Elsewhere the limit lies between the two middle rows: 32767
    // bytes still go to NOTEPAD.EXE, 32768 to WRITE.EXE. An empty log counts as small.
    struct Case
    {
        BOOL nt;
        ULONGLONG size;
        const char* viewer;
    } cases[] = {
        {TRUE, 10, "NOTEPAD.EXE"},    {TRUE, 1000000, "NOTEPAD.EXE"}, {FALSE, 32767, "NOTEPAD.EXE"},
        {FALSE, 32768, "WRITE.EXE"},  {FALSE, 0, "NOTEPAD.EXE"},
    };
    // Named by its full path in the system folder: a program of that name elsewhere on the search
    // path is never started.
    char system[MAX_PATH] = "";
    ASSERT_NE(0u, ::GetSystemDirectoryA(system, MAX_PATH));
    for (const Case& c : cases)
        EXPECT_STREQ(CString(system) + "\\" + c.viewer, CMainRestorePage::ChooseLogViewer(c.nt, c.size))
            << c.nt << " " << c.size;
}

// The disc side: a virtual CD recorder whose disc holds the set's document as a disc backup
// leaves it in the root (the document, its data folder with the history and the folder of the
// backup date with its log).
namespace
{
// Settings of the virtual recorder. The drive number has to equal kDriveNumber, which the tests
// use to find the drive, and the medium folder ends in "cd", the name they use for its medium.
const char kCdRecorder[] =
    "[Recorders]\r\nCount=1\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=4\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nMedia=CD-R, CD-RW\r\n"
    "BufferUnderrun=1\r\nCD-R Speeds=8,16\r\nCD-RW Speeds=4,10\r\nMediumFolder=media\\cd\r\n";
const int kDriveNumber = 4;
const int kDiscSetId = 4711;
const char kDiscSetName[] = "Disc Set";
const char kDiscLog[] = "log of the disc backup";

// Copies a folder into the tree to be recorded. The listing is collected and its handle closed
// before going deeper, so only one search is open at a time. The nodes get the files' paths, so
// the folder has to stay until recording is over. An unreadable folder adds nothing.
void FillTree(TreeNode& node, const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<WIN32_FIND_DATAA> entries;
    do {
        // Skips the folder itself and its parent; following them would never end.
        if (strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0)
            entries.push_back(data);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    for (const WIN32_FIND_DATAA& entry : entries) {
        const std::string path = folder + "\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            FillTree(node.AddFolder(entry.cFileName), path);
        else
            node.AddFile(entry.cFileName, path, entry.nFileSizeLow);
    }
}

// Records a new CD-R in the recorder with the set's document (identifier and backup number as
// given) and, when asked, the log of the backup date.
bool RecordDiscBackup(RecorderBench& bench, int setId, int backupNumber, const DateInfoClass& date, bool withLog)
{
    // Numbers the folders, so several discs in one run do not share a folder name.
    static int discs = 0;
    CString stem;
    stem.Format("disc root %d", ++discs);
    const CString root = MakeTempFolder(stem);
    const CString path = CombinePath(root, CString(kDiscSetName) + ".kfb", 0);
    CMarlowenDocData doc;
    doc.header.setId = setId;
    doc.header.backupNumber = backupNumber;
    doc.header.comment = "Disc restore";
    CDocumentFilePathConverter paths(path);
    CString history, folder, log;
    paths.GetHistoryFilePath(history);
    const CString stamp = FormatDateInfoAsTimestamp(date, TRUE);
    paths.GetPathInDataFolder(folder, stamp);
    paths.GetLogFilePathFromText(log, stamp);
    // Each step runs only if those before it succeeded. The order matters: the data folder has to
    // exist before the history file and the folder of the date go into it.
    bool made = doc.WriteDocumentFile(path) && CreateDirectoryTree(paths.GetDataFolderPath()) &&
                doc.UpdateHistoryFile(history) && CreateDirectoryTree(folder);
    if (made && withLog)
        WriteFileBytes(log, kDiscLog);

    DriveClass* drive = DriveClass::FindDriveById(kDriveNumber);
    // The drive is tested for NULL before it is selected, and nothing is selected when an earlier
    // step failed, so the block below can release it without asking again.
    made = made && bench.Medium("cd", "insert CD-R") && drive != NULL && drive->SelectRecorder();
    if (made) {
        TreeNode top;
        top.name = "Root";
        FillTree(top, std::string((LPCTSTR)root));
        SessionRequest request;
        made = RecordSession(drive->m_hRecorder, top, request);
        drive->DeselectRecorder();
    }
    // Only after recording, and on failure too.
    RemoveDirectoryTree(root);
    return made;
}

// Used both for the folder on the disc and for the history entry, because the log is looked up by
// this date.
const DateInfoClass kDiscBackupDate(2026, 3, 14, 9, 30, 5);

// The main window's set as one backed up to discs once (backup number 1 on the disc).
void MakeDiscSet(MainWindow& w)
{
    CMarlowenDoc& doc = *w.document;
    doc.fileName = CString(kDiscSetName) + ".kfb";
    doc.header.setId = kDiscSetId;
    // The key is dropped, as these tests never decrypt. What counts is the password question,
    // which shows that a disc was accepted.
    ProtectWithPassword(doc.header);
    doc.backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
    CBackupHistoryInfoClass* entry = new CBackupHistoryInfoClass;
    entry->backupInfo->date = kDiscBackupDate;
    entry->backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
    entry->backupNumber = 1;
    doc.history->entries.Add(entry);
    // The fields were changed behind the view's back, so it has to reload before the restore page
    // is shown.
    w.view->RefreshForDocument();
    w.Command(ID_TOOL_RESTORE_TAB);
}

// Starts the restore with Yes to the question and runs the script; the texts of the message boxes.
std::vector<CString> StartRestore(MainWindow& w, const std::function<void(Script&)>& stages)
{
    DialogDriver driver;
    driver.Answer(IDYES);
    Script script(driver);
    stages(script);
    script.Start();
    w.Command(ID_FILE_START_JOB);
    EXPECT_TRUE(script.Done()) << script.Left() << " " << (LPCTSTR)Joined(driver.m_boxes);
    return driver.m_boxes;
}
}

TEST(RestorePage, RecorderThatCannotBeFoundEndsTheStartWithItsMessage)
{
    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    MakeDiscSet(w);
    // Has a number and a name but belongs to no recorder, so the message can name it. The default
    // object and NULL have no name to show and share the other text.
    DriveInfoClass ghost;
    ghost.m_nDriveNumber = 9;
    *ghost.m_pName = "GHOST RECORDER";
    DriveInfoClass none;
    struct Case
    {
        DriveInfoClass* selection;
        CString message;
    } cases[] = {
        {&ghost, BuildMessageBoxText("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_DRIVE", NULL)},
        {&none, BuildMessageBoxText("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE", NULL)},
        {NULL, BuildMessageBoxText("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE", NULL)},
    };
    ReplacePlaceholder(cases[0].message, "--DRIVE NAME--", "GHOST RECORDER", FALSE);
    for (const Case& c : cases) {
        g_selectedDrive = c.selection;
        g_idleCalls.clear();
        // No stages: the start must end by itself with message boxes alone.
        const std::vector<CString> boxes = StartRestore(w, [](Script&) {});
        ASSERT_EQ(2u, boxes.size()) << (LPCTSTR)Joined(boxes);   // the question, then the message
        EXPECT_EQ(c.message, boxes[1]);
        EXPECT_EQ(kJobCancelled, w.view->m_restorePage.m_job.jobResult);
        EXPECT_EQ(std::vector<BOOL>({FALSE, TRUE}), g_idleCalls);
    }
    // Needed before the test ends, as the pointer was last set to local objects or NULL and later
    // tests read it.
    g_selectedDrive = NULL;
}

TEST(RestorePage, DiscWithoutTheBackupIsEjectedAndTheRightOneIsAskedFor)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    // A second medium folder to trade discs with. The right disc is recorded first and swapped
    // into it, then a disc with set identifier 4712 is recorded in the drive. A second swap during
    // the prompt brings the right one back.
    const std::string spare = EngineFolder::Get().MediumFolder("spare", "");
    ASSERT_TRUE(RecordDiscBackup(bench, kDiscSetId, 1, kDiscBackupDate, false));
    ASSERT_TRUE(bench.Medium("cd", "swap " + spare));
    ASSERT_TRUE(RecordDiscBackup(bench, kDiscSetId + 1, 1, kDiscBackupDate, false));   // another set

    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    g_selectedDrive = bench.driveInfo;
    MakeDiscSet(w);
    DriveClass* drive = DriveClass::FindDriveById(kDriveNumber);
    ASSERT_TRUE(drive != NULL);

    // The wrong disc comes out before the box asks for the right one; Close Tray keeps the box
    // open, and once the right disc is in it is read and the password asked.
    CString prompt, trayAtPrompt, trayAfterButton;
    bool boxStayed = false;
    const std::vector<CString> boxes = StartRestore(w, [&](Script& script) {
        script.Then(FindCustomBox, [&](HWND box) {
            prompt = ItemText(box, 615);
            // Read before the swap, so it shows what the command itself did with the wrong disc.
            trayAtPrompt = bench.MediumValue("cd", "Tray").c_str();
            bench.Medium("cd", "swap " + spare);
            ::SendMessage(box, WM_COMMAND, MAKEWPARAM(611, BN_CLICKED), 0);
            // The button message before this is sent and not posted, so it has been handled by the
            // time the tray is read.
            trayAfterButton = bench.MediumValue("cd", "Tray").c_str();
            boxStayed = ::IsWindow(box) && ::IsWindowVisible(box);
        });
        // Reaching the password dialog proves that the swapped disc was read and accepted;
        // cancelling there spares the restore itself.
        script.Then(Dialog("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"),
                    [](HWND dialog) { PostClick(dialog, IDCANCEL); });
    });
    // Only the opening question; the request for the disc is a box of the program's own and is not
    // in this list.
    ASSERT_EQ(1u, boxes.size()) << (LPCTSTR)Joined(boxes);
    EXPECT_EQ("Open", trayAtPrompt);
    EXPECT_EQ("Closed", trayAfterButton);
    EXPECT_TRUE(boxStayed);
    CString recorderName;
    drive->GetDisplayName(recorderName);
    CString expected = LoadMapString("IDS_MESSAGEBOX_RESTORE_LOG_ASK_USER_TO_INSERT_MEDIUM_IN_DRIVE");
    ReplacePlaceholder(expected, "--RECORDER NAME--", recorderName, FALSE);
    ReplacePlaceholder(expected, "--DOCUMENT NAME--", kDiscSetName, FALSE);
    // The box counts from one: the history entry holds backup number 1 and the user is asked for
    // 2.
    ReplacePlaceholder(expected, "--DOCUMENT NUMBER--", "2", FALSE);
    EXPECT_EQ(expected, prompt);
    EXPECT_EQ(kJobCancelled, w.view->m_restorePage.m_job.jobResult);
    EXPECT_FALSE(drive->IsSelected());   // released when the command ended

    // Enter presses nothing in the box; Escape is Cancel and gives up. The backup was made to a
    // folder before the set moved to discs: the recorder the command took is released all the same.
    w.document->history->GetAt(0)->backupInfo->destination.kind = CDestinationClass::kHardDisk;
    // With the tray open no disc can be found, so the box has to come up.
    bench.Medium("cd", "open");
    HWND shown = NULL;
    const std::vector<CString> cancelled = StartRestore(w, [&](Script& script) {
        script.Then(FindCustomBox, [&](HWND box) {
            shown = box;
            ::PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
        });
        // Finds something only while the same box is still open, which shows that Enter did not
        // close it. It returns a made-up handle because the script would skip the box it has just
        // acted on.
        script.Then([&] { return FindCustomBox() == shown ? (HWND)1 : NULL; },
                    [&](HWND) { ::PostMessage(shown, WM_KEYDOWN, VK_ESCAPE, 0); });
    });
    EXPECT_EQ(1u, cancelled.size()) << (LPCTSTR)Joined(cancelled);
    EXPECT_EQ(kJobCancelled, w.view->m_restorePage.m_job.jobResult);
    EXPECT_FALSE(drive->IsSelected());
    g_selectedDrive = NULL;
}

TEST(RestorePage, LogOfADiscBackupIsCopiedOffTheDisc)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ASSERT_TRUE(RecordDiscBackup(bench, kDiscSetId, 1, kDiscBackupDate, true));
    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    g_selectedDrive = bench.driveInfo;
    MakeDiscSet(w);
    CMainRestorePage& page = w.view->m_restorePage;

    // A negative number means that no folder was made. The number stands for the folder in the
    // calls below.
    const int working = CreateTemporaryFolder();
    ASSERT_GE(working, 0);
    {
        DialogDriver driver;
        const CString log = page.FindLogFile(0, working);
        EXPECT_TRUE(driver.m_boxes.empty()) << (LPCTSTR)Joined(driver.m_boxes);
        // The path has to begin with the temporary folder: the log is a copy, readable once the
        // disc is out.
        EXPECT_EQ(0, log.Find(GetTemporaryFolderPath(working))) << (LPCTSTR)log;
        CFile file;
        ASSERT_TRUE(file.Open(log, CFile::modeRead | CFile::shareDenyNone)) << (LPCTSTR)log;
        // Sized to the file first, because Read writes straight into the string's memory.
        std::string text((size_t)file.GetLength(), '\0');
        file.Read(&text[0], (UINT)text.size());
        EXPECT_EQ(kDiscLog, text);
    }

    // A disc with the document but without the log of that date is not the one: out it goes,
    // and the box asks again until the user cancels.
    ASSERT_TRUE(RecordDiscBackup(bench, kDiscSetId, 1, kDiscBackupDate, false));
    {
        DialogDriver driver;
        // The stage answers the box with 610. Without it the search would go on asking, as the
        // disc in the drive never has the log.
        Script script(driver);
        script.Then(FindCustomBox, [](HWND box) { PostClick(box, 610); });
        script.Start();
        EXPECT_TRUE(page.FindLogFile(0, working).IsEmpty());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ("Open", bench.MediumValue("cd", "Tray"));
    }
    // The search gave the recorder back although it ended without a log.
    EXPECT_FALSE(DriveClass::FindDriveById(kDriveNumber)->IsSelected());
    RemoveTemporaryFolder(working);
    g_selectedDrive = NULL;
}

// The backup page's destination command with the virtual recorder selected: the disc side is
// offered with the recorder's name, not the "no recorder" text.
TEST(BackupPage, DestinationDialogOffersTheSelectedRecorder)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    MainWindow w;
    ASSERT_TRUE(w.view != NULL);
    g_selectedDrive = bench.driveInfo;
    // Written directly into the document, so the view is refreshed on the next line before the
    // command reads it.
    w.document->backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
    w.view->RefreshForDocument();
    DriveClass* drive = DriveClass::FindDriveById(kDriveNumber);
    ASSERT_TRUE(drive != NULL);
    // The expected name comes from the drive itself, so the check follows whatever form the drive
    // gives to its name.
    CString name;
    drive->GetDisplayName(name);

    DialogDriver driver;
    bool seen = false;
    driver.Step([&] {
        HWND d = FindThreadDialog(LoadMapString("IDS_BU_DST_DIALOG_WINDOW_TITLE"));
        ASSERT_TRUE(d != NULL);
        seen = true;
        // Enabled shows that the disc can be chosen, checked that the dialog took over the
        // document's destination.
        EXPECT_TRUE(IsEnabled(d, IDC_BU_DST_DRIVE_RADIO));
        EXPECT_TRUE(IsChecked(d, IDC_BU_DST_DRIVE_RADIO));
        EXPECT_EQ(name, ItemText(d, IDC_BU_DST_DRIVE_NAME));
        EXPECT_EQ(-1, ItemText(d, IDC_BU_DST_DRIVE_NOTE).Find("Select Recorder"));
        Screenshot(d, "backup-destination-with-recorder");
        // Cancel leaves the document's destination as it was; only the display is under test.
        PostClick(d, IDCANCEL);
    });
    w.Command(ID_TOOL_DESTINATION);
    // Set inside the step, so it fails here if the dialog never opened.
    EXPECT_TRUE(seen);
    g_selectedDrive = NULL;
}
