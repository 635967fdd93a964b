// What tells a committed backup from an interrupted one: the history entries the document knows,
// the earlier history cut back byte for byte, and the clean-up that removes exactly what an
// interrupted backup left.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "CommittedHistory.h"
#include "DestinationSetNames.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HDDFunctionClass.h"
#include "InterruptedJobSupport.h"
#include "StringFunctions.h"
#include "TemporaryFolders.h"
#include "UnfinishedBackupCleaner.h"

namespace
{
DateInfoClass Day(int day)
{
    return DateInfoClass(2024, 3, day, 12, 0, 0);
}

// Adds an entry of the date to the history file at the path, as a backup does.
void AddEntry(const CString& path, const DateInfoClass& date, BOOL existing)
{
    CMarlowenDocData document;
    document.openedFromFile = existing;
    document.backupInfo->date = date;
    ASSERT_TRUE(document.UpdateHistoryFile(path));
}
}

TEST(CommittedHistory, EntriesLaterThanTheDocumentAreNotPartOfTheSet)
{
    TempFolder folder("ij-history");
    const CString path = folder.Path("Set.fcr");
    std::vector<std::string> files;   // the history after each backup
    for (int day = 1; day <= 3; ++day)
    {
        AddEntry(path, Day(day), day > 1);
        files.push_back(ReadAll(path));
    }
    CBackupHistoryArrayClass history;
    ASSERT_TRUE(ReadHistoryEntries(path, history));
    ASSERT_EQ(3, history.GetCount());
    const struct
    {
        const char* what;
        DateInfoClass documentDate;
        int committed;
    } cases[] = {
        {"the newest backup is committed", Day(3), 3},
        {"interrupted before its document", Day(2), 2},
        {"a settings-only run after the last backup", Day(5), 3},
        {"a document without a date", DateInfoClass(), 3},
        {"a document older than every entry", DateInfoClass(2023, 1, 1, 0, 0, 0), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.committed, CountCommittedHistoryEntries(history, c.documentDate)) << c.what;

    // Cut back, the history file is the one written before the later entries, byte for byte.
    for (DWORD count = 1; count <= 3; ++count)
    {
        ASSERT_TRUE(WriteHistoryPrefix(path, folder.Path("cut.fcr"), count));
        EXPECT_TRUE(ReadAll(folder.Path("cut.fcr")) == files[count - 1]) << count;
    }
    ASSERT_TRUE(WriteEmptyCatalogFile(folder.Path("empty.fcr")));
    ASSERT_TRUE(WriteHistoryPrefix(path, folder.Path("cut.fcr"), 0));
    EXPECT_TRUE(ReadAll(folder.Path("cut.fcr")) == ReadAll(folder.Path("empty.fcr")));
    EXPECT_FALSE(WriteHistoryPrefix(path, folder.Path("cut.fcr"), 4));

    // Opened, a document that does not know the newest entry reads the set as before it.
    CMarlowenDocData document;
    document.backupInfo->date = Day(2);
    document.fileName = "Set.fcd";
    ASSERT_TRUE(document.WriteDocumentFile(folder.Path("Set.fcd")));
    CreateDirectoryTree(folder.Path("Set Data"));
    ASSERT_TRUE(::CopyFileA(path, folder.Path("Set Data\\Set.fcr"), FALSE));
    CMarlowenDocData opened;
    ASSERT_TRUE(OpenSet(opened, folder.Path("Set.fcd")));
    EXPECT_EQ(2, opened.history->GetCount());
}

namespace
{
// A set of one small file backed up once into the destination, with the working folder given.
void BackUpOnce(CMarlowenDocData& document, const TempFolder& work, const TempFolder& source,
                const TempFolder& destination)
{
    UseWorkingDirectory(work.Path());
    WriteText(source.Path("a.txt"), "a");
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    UnattendedHost host;
    ASSERT_EQ(0, RunBackup(document, host, {}).jobResult);
}

// The pending list a backup of the set writes before it makes its backup folder.
void WritePendingList(const TempFolder& destination, int setId, const char* stamp)
{
    WriteText(destination.Path(UnfinishedBackupCleaner::MakePendingListPath(kDocumentName, stamp)),
              UnfinishedBackupCleaner::MakePendingListText(setId, stamp));
}
}

TEST(UnfinishedBackupCleaner, RemovesWhatAnInterruptedBackupLeftAndNothingElse)
{
    TempFolder work("ij-clean-work"), source("ij-clean-source"), destination("ij-clean-destination");
    CMarlowenDocData document;
    ASSERT_NO_FATAL_FAILURE(BackUpOnce(document, work, source, destination));
    UseWorkingDirectory(CString());
    const std::map<std::string, std::string> committed = Snapshot(destination.Path());
    const CString data = destination.Path(kDataFolderName);
    const char kNewer[] = "29991231235959";

    // What an interrupted backup leaves: its folder and catalog, files under pending names and an
    // entry in the history that the document does not know.
    const std::vector<std::string> leftovers = {
        std::string(kDataFolderName) + "\\" + kNewer,
        std::string(kDataFolderName) + "\\" + kNewer + ".fcb",
        std::string(kDataFolderName) + "\\" + kNewer + ".partial",
        std::string(kDataFolderName) + "\\Test Set.fcr",
        std::string(kDataFolderName) + "\\Test Set.fcr.partial",
        "Test Set.fcd.new",
        "Test Set.fcd.partial",
    };
    WritePendingList(destination, document.header.setId, kNewer);
    WriteBytes(CombinePath(data, CString(kNewer) + "\\BUP00001.DAT", 0), 5000, 1, false);
    WriteText(CombinePath(data, CString(kNewer) + ".fcb", 0), "catalog cut off");
    WriteText(CombinePath(data, "Test Set.fcr.partial", 0), "history");
    WriteText(destination.Path("Test Set.fcd.partial"), "document");
    WriteText(destination.Path("Test Set.fcd.new"), "document of an earlier version");
    AddEntry(CombinePath(data, "Test Set.fcr", 0), DateInfoClass(2999, 12, 31, 23, 59, 59), TRUE);
    // What stays: a settings-only run's folder older than the document, the user's own files, even
    // under names like a pending file's or a later backup's (those are named, as no list proves them).
    const char* keepers[] = {"Test Set Data\\20000101000000\\Log 20000101000000.txt", "Test Set Data\\notes.txt",
                             "Other Set.fcd.partial", "Test Set Data\\20000101000000.fcb.txt",
                             "Test Set Data\\old.partial", "Test Set Data\\x.partial",
                             "Test Set Data\\29991231235958\\mine.txt", "Test Set Data\\29991231235957.fcb.partial"};
    const std::vector<std::string> unproven = {std::string(kDataFolderName) + "\\29991231235958"};
    for (const char* keeper : keepers)
        WriteText(destination.Path(keeper), keeper);

    const struct
    {
        const char* what;
        BOOL remove;
    } runs[] = {{"a disc: named only", FALSE}, {"a hard disk: removed", TRUE}};
    for (const auto& r : runs)
    {
        SCOPED_TRACE(r.what);
        HDDFunctionClass backEnd;
        ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
        backEnd.SetBasePath(destination.Path());
        UnfinishedBackupCleaner cleaner(backEnd, kDocumentName, work.Path());
        ASSERT_TRUE(cleaner.Run(document.header.setId, r.remove));
        std::vector<std::string> found, named;
        for (const UnfinishedBackupCleaner::Leftover& leftover : cleaner.leftovers)
        {
            if (leftover.kind == UnfinishedBackupCleaner::kUnproven)
            {
                named.push_back(leftover.path.GetString());
                EXPECT_FALSE(leftover.removed) << leftover.path;
                continue;
            }
            found.push_back(leftover.path.GetString());
            EXPECT_EQ(r.remove, leftover.removed) << leftover.path;
        }
        std::sort(found.begin(), found.end());
        EXPECT_TRUE(found == leftovers) << Join(found);
        EXPECT_TRUE(named == unproven) << Join(named);
    }
    // The committed backup and the history as it was, byte for byte; the user's files kept.
    std::map<std::string, std::string> after = Snapshot(destination.Path());
    for (const char* keeper : keepers)
        EXPECT_EQ(1u, after.erase(keeper)) << keeper;
    EXPECT_TRUE(after == committed);

    // Another set's document, or a set that lost a committed backup's catalog: nothing is judged.
    HDDFunctionClass backEnd;
    backEnd.SetBasePath(destination.Path());
    UnfinishedBackupCleaner other(backEnd, kDocumentName, work.Path());
    EXPECT_FALSE(other.Run(document.header.setId + 1, TRUE));
    const std::vector<std::string> catalogs = ListCatalogs(data);
    ASSERT_EQ(1u, catalogs.size());
    ASSERT_TRUE(::MoveFileA(CombinePath(data, catalogs[0].c_str(), 0), CombinePath(data, "moved away", 0)));
    WriteText(CombinePath(data, "stays.partial", 0), "pending");
    UnfinishedBackupCleaner damaged(backEnd, kDocumentName, work.Path());
    EXPECT_FALSE(damaged.Run(document.header.setId, TRUE));
    EXPECT_TRUE(PathExists(CombinePath(data, "stays.partial", 0), NULL));
}

TEST(UnfinishedBackupCleaner, WhatCannotBeRemovedIsNamedWithItsCause)
{
    TempFolder work("ij-kept-work"), source("ij-kept-source"), destination("ij-kept-destination");
    CMarlowenDocData document;
    ASSERT_NO_FATAL_FAILURE(BackUpOnce(document, work, source, destination));
    const CString held = destination.Path("Test Set Data\\29991231235959\\BUP00001.DAT");
    WriteText(held, "volume");
    WritePendingList(destination, document.header.setId, "29991231235959");
    HANDLE holder = ::CreateFileA(held, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);

    // The next backup goes on, and its log says what it had to leave and why.
    ::Sleep(1100);
    UnattendedHost host;
    const BackupRun run = RunBackup(document, host, {});
    ::CloseHandle(holder);
    UseWorkingDirectory(CString());
    EXPECT_EQ(0, run.jobResult) << Join(run.seen);
    std::string log;
    for (const std::string& name : ListNames(destination.Path(kDataFolderName), "2*"))
        if (name.size() == 14 && name != "29991231235959")
            log = ReadAll(destination.Path(("Test Set Data\\" + name + "\\Log " + name + ".txt").c_str()));
    EXPECT_NE(std::string::npos, log.find("29991231235959 was left by a backup that did not finish, but could not "
                                          "be removed"))
        << log;
}

// Without a document and history of the set, only what no commit finished is taken: the whole data
// folder when it holds nothing else, and never a backup folder whose catalog is in place.
TEST(UnfinishedBackupCleaner, WithoutADocumentOnlyWhatNoCommitFinishedIsTaken)
{
    const std::string data = kDataFolderName;
    const std::string killed = data + "\\29991231235959";
    const std::string killedList = killed + ".partial";
    const std::string cataloged = data + "\\20000101000000";
    const struct
    {
        const char* what;
        std::vector<std::string> files;
        bool nameFree;
        std::vector<std::string> removed;   // sorted
        std::vector<std::string> named;     // named in the log, left
    } cases[] = {
        {"what a killed first backup left",
         {killed + "\\BUP00001.DAT", data + "\\README.TXT", data + "\\29991231235959.fcb.partial", killedList,
          "Test Set.fcd.partial"},
         true,
         {"Test Set Data", "Test Set.fcd.partial"},
         {}},
        {"a first backup killed between its catalog and its document put in place",
         {killed + "\\BUP00001.DAT", killed + ".fcb", data + "\\README.TXT", data + "\\Test Set.fcr", killedList,
          "Test Set.fcd.partial"},
         true,
         {"Test Set Data", "Test Set.fcd.partial"},
         {}},
        {"a user's folder named like a time stamp and a user's pending-like file",
         {killed + "\\mine.txt", data + "\\x.partial", data + "\\29991231235959.fcb.partial"},
         false,
         {},
         {killed}},
        {"an empty data folder", {}, true, {"Test Set Data"}, {}},
        {"a backup with its catalog in place",
         {killed + "\\BUP00001.DAT", cataloged + "\\BUP00001.DAT", cataloged + ".fcb", data + "\\README.TXT",
          data + "\\Test Set.fcr.partial", killedList},
         false,
         {killed, killedList, data + "\\Test Set.fcr.partial"},
         {cataloged}},
        {"a file of the user's", {killed + "\\BUP00001.DAT", data + "\\notes.txt", killedList}, false,
         {killed, killedList}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder work("ij-first-clean-work"), destination("ij-first-clean-destination");
        CreateDirectoryTree(destination.Path(kDataFolderName));
        for (const std::string& file : c.files)
        {
            // The killed backup's own pending list and history, as a backup writes them.
            if (file == killedList)
                WritePendingList(destination, 777, "29991231235959");
            else if (file == data + "\\Test Set.fcr")
                AddEntry(destination.Path(file.c_str()), DateInfoClass(2999, 12, 31, 23, 59, 59), FALSE);
            else
                WriteText(destination.Path(file.c_str()), file.c_str());
        }
        // Another set's files stay whatever is judged.
        WriteText(destination.Path("Other Set Data\\29991231235959\\BUP00001.DAT"), "other");
        WriteText(destination.Path("Other Set.fcd.partial"), "other");
        const std::map<std::string, std::string> before = Snapshot(destination.Path());

        HDDFunctionClass backEnd;
        ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
        backEnd.SetBasePath(destination.Path());
        EXPECT_EQ(c.nameFree, UnfinishedBackupCleaner(backEnd, kDocumentName, work.Path()).LeavesNameFree() != FALSE);
        CStringArray names;
        CollectDestinationNames(destination.Path(), "fcd", names);
        EXPECT_EQ(c.nameFree, FindInStringArray(names, kDocumentName, 0, TRUE) < 0);

        // A disc: named only.
        UnfinishedBackupCleaner named(backEnd, kDocumentName, work.Path());
        ASSERT_TRUE(named.Run(12345, FALSE));
        EXPECT_EQ(c.removed.size() + c.named.size(), named.leftovers.size());
        EXPECT_TRUE(Snapshot(destination.Path()) == before);

        UnfinishedBackupCleaner cleaner(backEnd, kDocumentName, work.Path());
        ASSERT_TRUE(cleaner.Run(12345, TRUE));
        std::vector<std::string> removed, left;
        for (const UnfinishedBackupCleaner::Leftover& leftover : cleaner.leftovers)
        {
            if (leftover.removed)
                removed.push_back(leftover.path.GetString());
            else
            {
                EXPECT_TRUE(leftover.kind == UnfinishedBackupCleaner::kCatalogedFolder ||
                            leftover.kind == UnfinishedBackupCleaner::kUnproven)
                    << leftover.path;
                left.push_back(leftover.path.GetString());
            }
        }
        std::sort(removed.begin(), removed.end());
        EXPECT_TRUE(removed == c.removed) << Join(removed);
        EXPECT_TRUE(left == c.named) << Join(left);
        std::map<std::string, std::string> after = Snapshot(destination.Path());
        for (const auto& file : before)
        {
            bool gone = false;
            for (const std::string& path : c.removed)
                gone = gone || file.first == path || file.first.compare(0, path.size() + 1, path + "\\") == 0;
            EXPECT_EQ(gone ? 0u : 1u, after.count(file.first)) << file.first;
            if (!gone && after.count(file.first) != 0)
            {
                EXPECT_TRUE(after.at(file.first) == file.second) << file.first;
            }
        }
    }
}

// A file of the user's under the data folder's name is not the set's: the backup fails and the
// file stays as it was.
TEST(UnfinishedBackupCleaner, AUsersFileUnderTheDataFolderNameStays)
{
    TempFolder work("ij-datafile-work"), source("ij-datafile-source"), destination("ij-datafile-destination");
    UseWorkingDirectory(work.Path());
    WriteText(source.Path("a.txt"), "a");
    WriteText(destination.Path(kDataFolderName), "the user's file");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    UnattendedHost host;
    EXPECT_NE(0, RunBackup(document, host, {}).jobResult);
    UseWorkingDirectory(CString());
    EXPECT_EQ("the user's file", ReadAll(destination.Path(kDataFolderName)));
}
