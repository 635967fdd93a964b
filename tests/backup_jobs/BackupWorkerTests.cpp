/*
 * Runs whole backup jobs on generated source folders and checks what reaches the destination:
 * catalog, volume files, log and history. A test builds its folders, describes the job with
 * MakeDocument, lets RunBackup carry it out while scripted answers close the dialogs, then reads
 * the newest catalog back and compares the restored data with the source. The fixture gives each
 * test a working directory through one global path, so these tests can't run side by side in one
 * process. The comparison reads the source as it is at that moment, so nothing may change it
 * between a run and its check.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "BackupHistoryArrayClass.h"
#include <algorithm>
#include <set>
#include "ExtensionInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "FilterInfoClass.h"
#include "ObjectInfoClass.h"
#include "TemporaryFolders.h"

namespace
{
// The provider is a plain function without arguments and can't reach the fixture, so the path
// passes through this global.
CString g_workingDirectory;

CString WorkingDirectory()
{
    return g_workingDirectory;
}

// Every job works in its own working directory, apart from the sources.
class BackupJob : public testing::Test
{
protected:
    void SetUp() override
    {
        m_work.reset(new TempFolder("bj-work"));
        // The path is stored before the provider is installed, so the provider can't hand out the
        // folder of an earlier test.
        g_workingDirectory = m_work->Path();
        SetWorkingDirectoryProvider(WorkingDirectory);
    }
    void TearDown() override
    {
        // The provider goes first: after the reset below, the path it returns names a deleted
        // folder.
        SetWorkingDirectoryProvider(NULL);
        m_work.reset();
    }
    std::unique_ptr<TempFolder> m_work;
};

const std::vector<ScriptedAnswer> kAllGood = {
    {"completed successfully", 610, false},
};

CString DataFolder(const TempFolder& destination)
{
    return destination.Path("Test Set Data");
}

// The catalog lists exactly the files of the tree, and each file's data restores to its content.
void ExpectCatalogDescribes(const CatalogContents& catalog, const std::map<std::string, std::string>& tree)
{
    // Comparing two sets of names catches both directions at once: a source file absent from the
    // catalog, and a catalog entry with no source file, such as one deleted before an incremental
    // run.
    std::set<std::string> listed, present;
    for (const auto& file : catalog.files)
        listed.insert(file.first);
    for (const auto& file : tree)
        present.insert(file.first);
    EXPECT_EQ(present, listed);
    for (const auto& file : tree)
    {
        auto found = catalog.files.find(file.first);
        // The set comparison has already reported this name; going on avoids dereferencing end()
        // and still checks the other files.
        if (found == catalog.files.end())
            continue;
        EXPECT_EQ(file.second.size(), found->second.size) << file.first;
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing the whole content,
        // which can be many megabytes.
        EXPECT_TRUE(found->second.data == file.second) << file.first << " does not restore";
    }
}

// Checks that a backup was cut into full volumes of 16777216 bytes (16 MiB) with only the last one
// shorter. With 41 MiB of data that means 16 + 16 + 9, so three files. The ASSERT inside leaves
// only this helper; the calling test goes on.
void ExpectVolumeSizes(const CString& backupFolder, size_t expectedCount)
{
    std::vector<ULONGLONG> sizes;
    for (int n = 1;; ++n)
    {
        // Volume numbers start at 1 and are written as five hexadecimal digits: BUP00001.DAT comes
        // first, and the tenth is BUP0000A.DAT.
        const CString path = CombinePath(backupFolder, CString("BUP") + [&] {
            CString d;
            d.Format("%05X", n);
            return d;
        }() + ".DAT", 0);
        // The first gap in the numbering ends the count, so a missing middle volume shows up as a
        // wrong count.
        if (!PathExists(path, NULL))
            break;
        sizes.push_back(GetFileSizeByPath(path));
    }
    ASSERT_EQ(expectedCount, sizes.size()) << backupFolder.GetString();
    // Written as i + 1 < size() because size() - 1 would wrap to a huge number when no volume was
    // found and the expected count is 0.
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(16777216u, sizes[i]);
    if (!sizes.empty())
    {
        EXPECT_GT(sizes.back(), 0u);
        EXPECT_LE(sizes.back(), 16777216u);
    }
}

// A backup's folder bears its catalog's name without the last four characters, the dot and
// extension. The name must have at least four characters, or the subtraction wraps and substr
// keeps all of it.
CString BackupFolderOf(const TempFolder& destination, const std::string& catalog)
{
    return CombinePath(DataFolder(destination), catalog.substr(0, catalog.size() - 4).c_str(), 0);
}
}

TEST_F(BackupJob, FullThenIncrementalDescribeTheTree)
{
    TempFolder source("bj-src");
    TempFolder destination("bj-dest");
    GenerateTree(source.Path());
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    // Mode 0 makes the full backup here; the second run below switches the same host to mode 1,
    // the incremental one.
    host.backupMode = 0;

    BackupRun first = RunBackup(document, host, kAllGood);
    ASSERT_EQ(0, first.jobResult) << (first.seen.empty() ? "" : first.seen.back());
    // The host keeps the first nonzero result it is given, so 0 here means that no step of the job
    // recorded one.
    EXPECT_EQ(0, host.pending);
    // One text seen means that the completion message was the only dialog: the job asked nothing
    // on the way.
    EXPECT_EQ(1u, first.seen.size());
    ASSERT_EQ(1u, host.opened.size());
    EXPECT_TRUE(PathExists(destination.Path("Test Set.fcd"), NULL));
    EXPECT_TRUE(PathExists(CombinePath(DataFolder(destination), "README.TXT", 0), NULL));
    EXPECT_TRUE(PathExists(CombinePath(DataFolder(destination), "Test Set.fcr", 0), NULL));
    std::vector<std::string> catalogs = ListCatalogs(DataFolder(destination));
    ASSERT_EQ(1u, catalogs.size());
    // 41 MiB of random bytes stay about that size: three volumes, the first two full.
    ExpectVolumeSizes(BackupFolderOf(destination, catalogs[0]), 3);
    const std::map<std::string, std::string> firstTree = ReadTree(source.Path());
    CatalogContents catalog = ReadNewestCatalog(DataFolder(destination), source.Path(), NULL);
    EXPECT_EQ(1, catalog.fileSetCount);
    ExpectCatalogDescribes(catalog, firstTree);
    // The big file exceeds one volume, so its data must be spread over several pieces. An unknown
    // path would get a zeroed record from operator[], which is why the listing is checked first.
    EXPECT_GT(catalog.files["media\\big video.bin"].pieces, 1);
    EXPECT_EQ(0u, catalog.files["docs\\empty.txt"].size);
    EXPECT_TRUE(catalog.files["flags\\read only.txt"].attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(catalog.files["flags\\hidden.txt"].attributes & FILE_ATTRIBUTE_HIDDEN);
    // A folder without files leaves no trace among the file records, so it has to be found in the
    // catalog's folder list.
    EXPECT_NE(catalog.folders.end(), std::find(catalog.folders.begin(), catalog.folders.end(), "empty folder"));
    // The log of the backup lies in its folder and names every file.
    const CString log = ReadAll(CombinePath(BackupFolderOf(destination, catalogs[0]),
                                            ("Log " + catalogs[0].substr(0, 14) + ".txt").c_str(), 0)).c_str();
    EXPECT_NE(-1, log.Find("big video.bin"));
    EXPECT_NE(-1, log.Find("The backup finished"));

    // Change, add and remove files, then back up incrementally.
    ::Sleep(1100);   // a new time stamp for the second backup
    WriteText(source.Path("docs\\notes.txt"), "rewritten notes");
    SetWriteTime(source.Path("docs\\notes.txt"), 2024, 6, 1, 9);
    WriteText(source.Path("docs\\new file.txt"), "added");
    ::DeleteFileA(source.Path("media\\picture.jpg"));
    host.backupMode = 1;
    host.opened.clear();
    BackupRun second = RunBackup(document, host, kAllGood);
    ASSERT_EQ(0, second.jobResult) << (second.seen.empty() ? "" : second.seen.back());
    // The list runs from oldest to newest, so index 1 is the incremental backup.
    catalogs = ListCatalogs(DataFolder(destination));
    ASSERT_EQ(2u, catalogs.size());
    // Only the changed and the new file were stored: one small volume.
    ExpectVolumeSizes(BackupFolderOf(destination, catalogs[1]), 1);
    // The two stored texts are 15 and 5 bytes long, so a volume of 1000 bytes or more would mean
    // that unchanged files were stored again.
    EXPECT_LT(GetFileSizeByPath(CombinePath(BackupFolderOf(destination, catalogs[1]), "BUP00001.DAT", 0)), 1000u);
    catalog = ReadNewestCatalog(DataFolder(destination), source.Path(), NULL);
    // The source is read afresh: the incremental catalog must describe the whole present tree,
    // with the deleted picture gone, and not just the two files stored this time.
    ExpectCatalogDescribes(catalog, ReadTree(source.Path()));
    // The unchanged big file still points into the first backup's volumes.
    EXPECT_GT(catalog.files["media\\big video.bin"].pieces, 1);

    // The history read back lists both backups.
    CMarlowenDocData reader;
    // A separate document reads the history from disk, so its count proves what was written, while
    // the count of the first document proves what the jobs kept in memory.
    ASSERT_TRUE(reader.ReadHistoryFile(CombinePath(DataFolder(destination), "Test Set.fcr", 0)));
    EXPECT_EQ(2, reader.history->GetCount());
    EXPECT_EQ(2, document.history->GetCount());
}

TEST_F(BackupJob, EncryptedBackupRestoresWithThePassword)
{
    TempFolder source("bj-src-enc");
    TempFolder destination("bj-dest-enc");
    WriteBytes(source.Path("a\\text.txt"), 200000, 7, true);
    WriteBytes(source.Path("a\\random.bin"), 100001, 8, false);
    WriteText(source.Path("b\\empty.txt"), "");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, "Secret-42");
    TestJobHost host;
    BackupRun run = RunBackup(document, host, kAllGood, "Secret-42");
    ASSERT_EQ(0, run.jobResult);
    ExpectCatalogDescribes(ReadNewestCatalog(DataFolder(destination), source.Path(), "Secret-42"),
                           ReadTree(source.Path()));

    // A wrong password ends the job before anything is written, without a pending result.
    const auto before = Snapshot(destination.Path());
    // A fresh host starts with no pending result, so the 0 checked below belongs to the refused
    // run alone.
    TestJobHost wrong;
    BackupRun refused = RunBackup(document, wrong, {{"password", IDOK, false}}, "Wrong-43");
    EXPECT_EQ(1, refused.jobResult);
    EXPECT_EQ(0, wrong.pending);
    // The snapshots hold contents as well as paths, so a changed file in the destination would
    // show just like an added one.
    EXPECT_EQ(before, Snapshot(destination.Path()));
}

TEST_F(BackupJob, FiltersChangeWhatIsStored)
{
    TempFolder source("bj-src-filter");
    WriteBytes(source.Path("keep.txt"), 1000, 1, true);
    WriteBytes(source.Path("photo.jpg"), 1000, 2, true);
    WriteBytes(source.Path("sub\\big.txt"), 50000, 3, true);
    WriteBytes(source.Path("sub\\old.txt"), 100, 4, true);
    // Fixed write times keep the date case independent of the day the test runs: three files lie
    // after the limit of 2020 and one before it.
    SetWriteTime(source.Path("keep.txt"), 2024, 5, 1, 12);
    SetWriteTime(source.Path("photo.jpg"), 2024, 5, 1, 12);
    SetWriteTime(source.Path("sub\\big.txt"), 2024, 5, 1, 12);
    SetWriteTime(source.Path("sub\\old.txt"), 2019, 5, 1, 12);

    struct Case
    {
        const char* name;
        std::function<void(CFilterInfoClass&)> set;
        std::set<std::string> stored;
    };
    // Each filter shuts out exactly one of the four files: the group drops photo.jpg, the date
    // drops sub\old.txt from 2019, and the size limit drops sub\big.txt with its 50000 bytes.
    const std::vector<Case> cases = {
        {"extension group",
         [](CFilterInfoClass& f) {
             CExtensionInfoClass* group = new CExtensionInfoClass;
             group->name = "Pictures";
             group->selected = TRUE;
             group->extensions.Add("jpg");
             f.AddGroup(group);
             f.extensionEnabled = TRUE;
             f.extensionInclude = FALSE;
         },
         {"keep.txt", "sub\\big.txt", "sub\\old.txt"}},
        {"modified after 2020",
         [](CFilterInfoClass& f) {
             f.modifiedEnabled = TRUE;
             f.modifiedFromEnabled = TRUE;
             f.modifiedFrom = DateInfoClass(2020, 1, 1, 0, 0, 0);
         },
         {"keep.txt", "photo.jpg", "sub\\big.txt"}},
        {"at most 10 KB",
         [](CFilterInfoClass& f) {
             f.sizeEnabled = TRUE;
             f.sizeComparison = CFilterInfoClass::kAtMost;
             f.sizeValue = 10;
             f.sizeUnit = CFilterInfoClass::kKilobytes;
         },
         {"keep.txt", "photo.jpg", "sub\\old.txt"}},
    };
    for (const Case& c : cases)
    {
        // The destination and document are new for each case. The host stays in its default
        // incremental mode, so an earlier backup in the same place could keep files from being
        // stored again.
        TempFolder destination("bj-dest-filter");
        CMarlowenDocData document;
        MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        // The filter has to be set on the document's single file set before the job runs.
        c.set(document.fileSets->GetAt(0)->filter);
        TestJobHost host;
        BackupRun run = RunBackup(document, host, kAllGood);
        ASSERT_EQ(0, run.jobResult) << c.name;
        const CatalogContents catalog = ReadNewestCatalog(DataFolder(destination), source.Path(), NULL);
        std::set<std::string> stored;
        for (const auto& file : catalog.files)
            stored.insert(file.first);
        EXPECT_EQ(c.stored, stored) << c.name;
    }
}

// Files that cannot be read are asked about in the copy list's order, one at a time, whatever the
// threads find first: a large file ahead of them keeps its thread busy while the others fail at
// once. The log lists the files in the same order.
TEST_F(BackupJob, QuestionsComeInTheCopyListsOrderWithManyThreads)
{
    TempFolder source("bj-src-order");
    // The names begin with digits so that the large file comes ahead of the locked ones; 24 MiB of
    // incompressible data keeps one thread at work meanwhile.
    WriteBytes(source.Path("a\\0 large.bin"), 24 * 1024 * 1024, 5, false);
    const char* const lockedNames[] = {"1 locked.txt", "2 locked.txt", "3 locked.txt", "4 locked.txt"};
    const char* const folders[] = {"a\\", "a\\", "b\\", "c\\"};
    std::vector<HANDLE> held;
    for (int i = 0; i < 4; ++i)
    {
        const CString path = source.Path(CString(folders[i]) + lockedNames[i]);
        WriteText(path, "held by another program");
        // Share mode 0 makes every other attempt to open the file fail while this handle lives,
        // even from this same process, where the job runs.
        held.push_back(::CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.back());
    }
    WriteText(source.Path("b\\readable.txt"), "fine");
    // The large and the locked files in the order a text names them.
    const auto namedOrder = [&](const std::string& text) {
        // Pairs of position and name sort by position first, so a text with "2 locked.txt" at 10
        // and "1 locked.txt" at 40 gives "2 locked.txt;1 locked.txt;". Names that don't occur are
        // left out.
        std::vector<std::pair<size_t, std::string>> places;
        if (text.find("0 large.bin") != std::string::npos)
            places.push_back({text.find("0 large.bin"), "0 large.bin"});
        for (const char* name : lockedNames)
            if (text.find(name) != std::string::npos)
                places.push_back({text.find(name), name});
        std::sort(places.begin(), places.end());
        std::string order;
        for (const auto& place : places)
            order += place.second + ";";
        return order;
    };
    const std::string copyListOrder = "1 locked.txt;2 locked.txt;3 locked.txt;4 locked.txt;";
    // One thread meets the files in list order by itself; with eight, the locked files can fail
    // long before the large one is done, and the result must be the same.
    for (int threads : {1, 8})
    {
        SCOPED_TRACE(threads);
        TempFolder destination("bj-dest-order");
        CMarlowenDocData document;
        MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        TestJobHost host;
        host.threads = threads;
        // The answer leaves the check box unticked, and the job must still succeed with four files
        // unread.
        const BackupRun run = RunBackup(document, host, {{"could not be read", IDOK, false},
                                                         {"completed successfully", 610, false}});
        ASSERT_EQ(0, run.jobResult);
        // The names are joined in the order the dialogs appeared, so a swapped, repeated or
        // missing question changes the string.
        std::string asked;
        for (const std::string& text : run.seen)
            if (text.find("could not be read") != std::string::npos)
                asked += namedOrder(text);
        EXPECT_EQ(copyListOrder, asked);
        std::string log;
        // The destination is new for each thread count and holds a single backup, so just one log
        // can match.
        for (const auto& file : ReadTree(destination.Path()))
            if (file.first.find("Log ") != std::string::npos)
                log = file.second;
        // The large file, ended last, is logged first.
        EXPECT_EQ("0 large.bin;" + copyListOrder, namedOrder(log)) << log;
    }
    // The handles must be closed before the source folder is removed at the end of the test, since
    // a file held with share mode 0 can't be deleted.
    for (HANDLE handle : held)
        ::CloseHandle(handle);
}
