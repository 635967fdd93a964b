// Backup sets on a disc in a virtual recorder: the medium reader's list, filters and result codes,
// and the disc entries of the open-backup dialog, polled while it is open.
#include <gtest/gtest.h>

#include "BriskOpenDialog.h"
#include "DialogDriver.h"
#include "DiscProgram.h"
#include "DiscScreenSupport.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DriveClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "MediumBackupListClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kOpenCdRecorder[] =
    "[Recorders]\r\nCount=1\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=4\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nMedia=CD-R, CD-RW\r\n"
    "BufferUnderrun=1\r\nCD-R Speeds=8,16\r\nCD-RW Speeds=4,10\r\nMediumFolder=media\\cd\r\n";
const int kOpenDriveNumber = 4;

// Backup set documents laid out as a disc backup leaves them in the disc's root: the document
// and beside it its data folder with the history file and a folder per run; recorded as one
// session onto the medium of the recorder.
class DiscBackups
{
public:
    DiscBackups()
    {
        static int counter = 0;
        CString name;
        name.Format("disc screens %lu-%d", ::GetCurrentProcessId(), ++counter);
        m_root = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
        RemoveDirectoryTree(m_root);
        CreateDirectoryTree(m_root);
    }
    ~DiscBackups() { RemoveDirectoryTree(m_root); }

    CString Add(const char* name, int setId, const char* comment, bool dataFolder = true)
    {
        const CString path = CombinePath(m_root, name, kTrailingAsIs);
        CMarlowenDocData doc;
        doc.header.setId = setId;
        doc.header.comment = comment;
        doc.header.backupNumber = 1;
        EXPECT_TRUE(doc.WriteDocumentFile(path));
        if (dataFolder) {
            CDocumentFilePathConverter paths(path);
            CreateDirectoryTree(paths.GetDataFolderPath());
            CString history;
            paths.GetHistoryFilePath(history);
            EXPECT_TRUE(doc.UpdateHistoryFile(history));
        }
        return path;
    }
    // The folder of one run (stamp of the date) with its log when asked.
    void AddRun(const CString& document, const DateInfoClass& date, bool withLog)
    {
        CDocumentFilePathConverter paths(document);
        const CString stamp = FormatDateInfoAsTimestamp(date, TRUE);
        CString folder, log;
        paths.GetPathInDataFolder(folder, stamp);
        CreateDirectoryTree(folder);
        if (withLog) {
            paths.GetLogFilePathFromText(log, stamp);
            CFile file(log, CFile::modeCreate | CFile::modeWrite);
            file.Write("log", 3);
        }
    }
    void AddFolder(const char* name) { CreateDirectoryTree(CombinePath(m_root, name, kTrailingAsIs)); }

    bool Record(RecorderBench& bench)
    {
        if (!bench.Medium("cd", "insert CD-R"))
            return false;
        TreeNode root;
        root.name = "Root";
        Fill(root, std::string(m_root));
        DriveClass* drive = DriveClass::FindDriveById(kOpenDriveNumber);
        if (drive == NULL || !drive->SelectRecorder())
            return false;
        SessionRequest request;
        const bool recorded = RecordSession(drive->m_hRecorder, root, request);
        drive->DeselectRecorder();
        return recorded;
    }

private:
    static void Fill(TreeNode& node, const std::string& folder)
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        std::vector<WIN32_FIND_DATAA> entries;
        do {
            if (strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0)
                entries.push_back(data);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        for (const WIN32_FIND_DATAA& entry : entries) {
            const std::string path = folder + "\\" + entry.cFileName;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                Fill(node.AddFolder(entry.cFileName), path);
            else
                node.AddFile(entry.cFileName, path, entry.nFileSizeLow);
        }
    }

    CString m_root;
};

std::vector<std::string> Paths(const MediumBackupListClass& reader)
{
    std::vector<std::string> paths;
    for (int i = 0; i < reader.m_entries.GetCount(); ++i)
        paths.push_back((LPCTSTR)reader.m_entries.GetAt(i)->documentPath);
    return paths;
}

HWND OpenDialog()
{
    return FindThreadDialog(LoadMapString("IDS_BO_DIALOG_WINDOW_TITLE"));
}

std::vector<CString> ListTexts(HWND dialog)
{
    std::vector<CString> texts;
    HWND list = ::GetDlgItem(dialog, IDC_BO_LIST);
    const int count = (int)::SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[512] = "";
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ::SendMessage(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        texts.push_back(text);
    }
    return texts;
}

// Selects the item; with 'only' every other item is deselected first.
void SelectItem(HWND dialog, int index, bool only = true)
{
    HWND list = ::GetDlgItem(dialog, IDC_BO_LIST);
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED;
    if (only)
        ::SendMessage(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    ::SendMessage(list, LVM_SETITEMSTATE, index, (LPARAM)&state);
}

// Runs 'then' on the first tick that finds the list with this many items and no status dialog up
// (while the disc is read the dialog waits in the status dialog's loop).
// Runs 'then' once the open dialog is shown and 'ready' holds for it, or after 'ticks' tries.
void WhenReady(DialogDriver& driver, std::function<bool(HWND)> ready, std::function<void(HWND)> then,
               int ticks = 400)
{
    driver.Step([&driver, ready, then, ticks] {
        HWND w = OpenDialog();
        if ((w != NULL && ready(w)) || ticks <= 0)
            then(w);
        else
            WhenReady(driver, ready, then, ticks - 1);
    });
}

void WhenListed(DialogDriver& driver, size_t count, std::function<void(HWND)> then, int ticks = 400)
{
    WhenReady(
        driver, [count](HWND w) { return ListTexts(w).size() == count && ::GetActiveWindow() == w; }, then, ticks);
}

BOOL IsFile(const CString& path)
{
    BOOL folder = FALSE;
    return PathExists(path, &folder) && !folder;
}
}

TEST(MediumBackupList, ListsTheBackupSetsOfTheDiscInPathOrder)
{
    RecorderBench bench(kOpenCdRecorder);
    ASSERT_TRUE(bench.started);
    DiscBackups disc;
    disc.Add("Photos.kfb", 11, "Holiday pictures");
    disc.Add("accounts.KFB", 12, "Money matters");
    disc.Add("Loose.kfb", 13, "No data folder", false);
    disc.AddFolder("Folder.kfb");
    ASSERT_TRUE(disc.Record(bench));

    CreateWorkingDirectoryClass working;
    MediumBackupListClass reader;
    reader.m_pDrive = DriveClass::FindDriveById(kOpenDriveNumber);
    reader.m_strWorkingFolder = working.GetPath();
    reader.m_nDocumentCopyMode = 2;
    reader.m_nHistoryMode = 2;
    BOOL mediumRead = FALSE;
    {
        Person person(::GetCurrentThreadId(), {});
        reader.ReadFromMedium(mediumRead);
        EXPECT_EQ("", person.SeenText());
    }
    EXPECT_TRUE(mediumRead);
    EXPECT_FALSE(reader.m_bCancelled);
    EXPECT_EQ(MediumBackupListClass::kListed, reader.m_nResult);
    EXPECT_EQ((std::vector<std::string>{"E:\\accounts.KFB", "E:\\Photos.kfb"}), Paths(reader));
    ASSERT_EQ(2, reader.m_entries.GetCount());
    const CBriskOpenListInfoClass& photos = *reader.m_entries.GetAt(1);
    EXPECT_EQ('E', photos.driveLetter);
    EXPECT_STREQ("Holiday pictures", photos.comment);
    EXPECT_EQ(11, photos.setId);
    EXPECT_FALSE(photos.deletable);
    EXPECT_TRUE(IsFile(photos.localDocumentCopy));
    EXPECT_EQ(0, photos.localDocumentCopy.Find(working.GetPath()));
    EXPECT_TRUE(IsFile(photos.localHistoryCopy));
    // The recorder is let go again.
    EXPECT_FALSE(DriveClass::FindDriveById(kOpenDriveNumber)->IsSelected());

    // The same medium is not read again while the flag is kept.
    MediumBackupListClass again;
    again.m_pDrive = reader.m_pDrive;
    again.ReadFromMedium(mediumRead);
    EXPECT_TRUE(mediumRead);
    EXPECT_EQ(0, again.m_entries.GetCount());
    // Without a medium the flag is cleared.
    ASSERT_TRUE(bench.Medium("cd", "open"));
    again.ReadFromMedium(mediumRead);
    EXPECT_FALSE(mediumRead);
}

TEST(MediumBackupList, FiltersAndTheirResultCodes)
{
    RecorderBench bench(kOpenCdRecorder);
    ASSERT_TRUE(bench.started);
    DiscBackups disc;
    const CString photos = disc.Add("Photos.kfb", 21, "Photos");
    disc.Add("Letters.kfb", 22, "Letters");
    disc.Add("Loose.kfb", 23, "No data folder", false);
    const DateInfoClass withLog(2026, 3, 14, 15, 9, 26);
    const DateInfoClass withoutLog(2026, 3, 15, 10, 0, 0);
    disc.AddRun(photos, withLog, true);
    disc.AddRun(photos, withoutLog, false);
    ASSERT_TRUE(disc.Record(bench));

    struct Case {
        const char* name;
        std::function<void(MediumBackupListClass&)> set;
        int result;
        std::vector<std::string> listed;
    } cases[] = {
        {"identifier", [](MediumBackupListClass& r) { r.m_bIdentifierFilter = TRUE; r.m_nSetId = 22; },
         MediumBackupListClass::kListed, {"E:\\Letters.kfb"}},
        {"no identifier matches", [](MediumBackupListClass& r) { r.m_bIdentifierFilter = TRUE; r.m_nSetId = 99; },
         MediumBackupListClass::kOtherSet, {}},
        {"backup number", [](MediumBackupListClass& r) { r.m_bNumberFilter = TRUE; r.m_nBackupNumber = 5; },
         MediumBackupListClass::kOtherBackupNumber, {}},
        {"title", [](MediumBackupListClass& r) { r.m_strTitleFilter = "PHOTOS"; },
         MediumBackupListClass::kListed, {"E:\\Photos.kfb"}},
        {"only a document without data", [](MediumBackupListClass& r) { r.m_strTitleFilter = "Loose"; },
         MediumBackupListClass::kNothingFound, {}},
        {"log present", [&](MediumBackupListClass& r) { r.m_strTitleFilter = "Photos"; r.m_nLogMode = 2; r.m_backupDate = withLog; },
         MediumBackupListClass::kListed, {"E:\\Photos.kfb"}},
        {"log missing", [&](MediumBackupListClass& r) { r.m_strTitleFilter = "Photos"; r.m_nLogMode = 1; r.m_backupDate = withoutLog; },
         MediumBackupListClass::kNoLog, {}},
        {"no run folder", [](MediumBackupListClass& r) { r.m_strTitleFilter = "Photos"; r.m_nLogMode = 1; r.m_backupDate = DateInfoClass(2020, 1, 1, 0, 0, 0); },
         MediumBackupListClass::kNoBackupFolder, {}},
        {"dated document missing", [&](MediumBackupListClass& r) { r.m_strTitleFilter = "Photos"; r.m_nDatedDocumentMode = 1; r.m_backupDate = withLog; },
         MediumBackupListClass::kNoDatedDocument, {}},
    };
    for (const Case& c : cases) {
        MediumBackupListClass reader;
        reader.m_pDrive = DriveClass::FindDriveById(kOpenDriveNumber);
        c.set(reader);
        BOOL mediumRead = FALSE;
        reader.ReadFromMedium(mediumRead);
        EXPECT_EQ(c.result, reader.m_nResult) << c.name;
        EXPECT_EQ(c.listed, Paths(reader)) << c.name;
        if (c.result == MediumBackupListClass::kListed && c.name == std::string("log present")) {
            // Without a working folder of the caller's, nothing local stays.
            EXPECT_FALSE(IsFile(reader.m_entries.GetAt(0)->localLogCopy)) << c.name;
            EXPECT_FALSE(reader.m_entries.GetAt(0)->localLogCopy.IsEmpty()) << c.name;
        }
    }
}

// Two sets on the disc in the CD recorder (recorded by Record) and a set on the hard disk that
// was opened before.
struct OpenedAndRecordedSets
{
    OpenedAndRecordedSets() : bench(kOpenCdRecorder)
    {
        disc.Add("Photos.kfb", 31, "Holiday pictures");
        disc.Add("Accounts.kfb", 32, "Money matters");
        opened.Add(hardDisk.Add("Work.kfb", 33, "Work files"));
    }

    RecorderBench bench;
    DiscBackups disc, hardDisk;
    CStringArray opened;
};

TEST(OpenBackupDialog, DiscEntriesFollowTheMediumAndOkGivesTheLocalCopy)
{
    OpenedAndRecordedSets sets;
    ASSERT_TRUE(sets.bench.started);
    ASSERT_TRUE(sets.disc.Record(sets.bench));
    const CStringArray& opened = sets.opened;

    CString chosen;
    std::vector<CString> withDisc, afterEject, afterLoad;
    CString title;
    {
        CBriskOpenDialog dialog(0, opened, NULL);
        dialog.SetRecorder(kOpenDriveNumber);
        DialogDriver driver;
        WhenReady(driver, [](HWND) { return true; }, [&](HWND w) {
            title = ItemText(w, IDC_BO_LIST_TITLE);
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, IDC_BO_EJECT)));
            // The first poll follows at once and reads the disc behind the status dialog.
            WhenListed(driver, 3, [&](HWND w) {
                withDisc = ListTexts(w);
                SelectItem(w, 1);
                EXPECT_STREQ("Money matters", ItemText(w, IDC_BO_COMMENT));
                EXPECT_TRUE(IsEnabled(w, IDOK));
                EXPECT_FALSE(IsEnabled(w, IDC_BO_DELETE));   // disc entries cannot be removed
                SelectItem(w, 0);
                EXPECT_TRUE(IsEnabled(w, IDC_BO_DELETE));
                // A hard-disk entry and a disc entry together: neither Delete nor OK.
                SelectItem(w, 1, false);
                EXPECT_FALSE(IsEnabled(w, IDC_BO_DELETE));
                EXPECT_FALSE(IsEnabled(w, IDOK));
                SelectItem(w, 1);
                PostClick(w, IDC_BO_EJECT);
                // The next poll finds no disc: its entries leave the list.
                WhenListed(driver, 1, [&](HWND w) {
                    EXPECT_EQ("Open", sets.bench.MediumValue("cd", "Tray"));
                    afterEject = ListTexts(w);
                    PostClick(w, IDC_BO_EJECT);
                    WhenListed(driver, 3, [&](HWND w) {
                        afterLoad = ListTexts(w);
                        SelectItem(w, 2);
                        PostClick(w, IDOK);
                    });
                });
            });
        });
        ASSERT_EQ(IDOK, dialog.DoModal()) << Joined(driver.m_boxes);
        chosen = dialog.GetSelectedDocumentPath();
        EXPECT_TRUE(IsFile(chosen)) << chosen;
        EXPECT_STREQ("Photos.kfb", GetFileNameFromPath(chosen));
        EXPECT_NE(0, chosen.Find("E:"));
        // The copy opens as the backup set document that was on the disc.
        DocumentHeaderClass header;
        CFile file(chosen, CFile::modeRead | CFile::shareDenyWrite);
        ASSERT_NE(0, ReadDocumentHeader(file, header));
        EXPECT_STREQ("Holiday pictures", header.comment);
        EXPECT_EQ(31, header.setId);
    }
    // The local copy goes with the dialog, and the recorder is let go.
    EXPECT_FALSE(IsFile(chosen));
    EXPECT_FALSE(DriveClass::FindDriveById(kOpenDriveNumber)->IsSelected());
    EXPECT_STREQ("IDS_BO_DIALOG_FILE_LISTBOX_TITLE", title);
    ASSERT_EQ(3u, withDisc.size());
    EXPECT_STREQ("IDS_BO_DIALOG_LIST_ITEM_MEDIUM", withDisc[1]);
    EXPECT_EQ(1u, afterEject.size());
    EXPECT_EQ(3u, afterLoad.size());
}

// The dialog listing a set opened before and the sets on a disc, with the program's own texts,
// as a picture into FC_SHOT_DIR.
TEST(OpenBackupDialog, Picture)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save a picture of the dialog";
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    OpenedAndRecordedSets sets;
    ASSERT_TRUE(sets.bench.started);
    ASSERT_TRUE(sets.disc.Record(sets.bench));
    const CStringArray& opened = sets.opened;
    CBriskOpenDialog dialog(0, opened, NULL);
    dialog.SetRecorder(kOpenDriveNumber);
    DialogDriver driver;
    WhenListed(driver, 3, [&](HWND w) {
        SelectItem(w, 1);
        SaveWindowPicture(w, "OpenBackupDialogDisc");
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal()) << Joined(driver.m_boxes);
}
