/*
 * Tests the parts a restore is put together from, one by one and without running a job: name and
 * path checks, the cache of volume copies, the order of the restore list, the overwrite decision
 * and folder handles. The plain rules are read off tables of input and expected result, and the
 * list is also compared with a simple model under random steps. Tests that need the disk work in a
 * ScratchFolder, which goes away with the test. File records handed to a list belong to the test,
 * which keeps them in a vector and deletes them at the end.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include "FileEx.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FolderHandle.h"
#include "ObjectInfoClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestoreFileList.h"
#include "RestorePathChecks.h"
#include "RestoreTestSupport.h"
#include "RestoredVolumeCache.h"

TEST(RestoreNames, OnlySingleOrdinaryNamesMayBeJoined)
{
    struct Case { const char* name; bool safe; };
    // A reserved device name counts with an extension and with a blank before it, so "aux .txt" is
    // refused like "CON". It must match as a whole: "COM10" and "console" merely begin like one
    // and pass. Trailing dots and blanks are refused because Windows drops them, which would make
    // ".. " act as "..".
    const Case cases[] = {
        {"report.txt", true}, {"C", true}, {"a b", true}, {".profile", true}, {"x..y", true},
        {"", false}, {".", false}, {"..", false}, {"a\\b", false}, {"a/b", false}, {"\\", false},
        {"C:", false}, {"x:stream", false}, {"CON", false}, {"con.txt", false}, {"Nul", false},
        {"COM1", false}, {"lpt9.log", false}, {"aux .txt", false}, {"CONOUT$", false},
        {"name.", false}, {"name ", false}, {".. ", false}, {"a*b", false}, {"a?b", false},
        {"a<b", false}, {"a|b", false}, {"tab\there", false},
        {"COM10", true}, {"console", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, IsSafeRestoreName(c.name) != FALSE) << "[" << c.name << "]";

    struct StoredCase { const char* path; bool safe; };
    // A stored path is relative and is judged part by part: an empty part at either end, a dot
    // part in the middle, a colon, or a device name below a good first part spoils the whole path.
    const StoredCase stored[] = {
        {"C\\Users\\me", true}, {"_srv\\share\\dir", true}, {"C", true},
        {"", false}, {"\\Windows", false}, {"C\\", false}, {"C\\..\\x", false}, {"C:\\x", false},
        {"C\\a\\.\\b", false}, {"C\\nul\\b", false},
    };
    for (const StoredCase& c : stored)
        EXPECT_EQ(c.safe, IsSafeStoredPath(c.path) != FALSE) << "[" << c.path << "]";

    CString joined;
    EXPECT_TRUE(JoinRestoreName("D:\\out", "a.txt", joined));
    EXPECT_EQ(CString("D:\\out\\a.txt"), joined);
    // joined still holds the path of the successful call here, so the empty result shows that a
    // refusal clears the output instead of leaving a usable old path.
    EXPECT_FALSE(JoinRestoreName("D:\\out", "..", joined));
    EXPECT_TRUE(joined.IsEmpty());
}

TEST(RestoreNames, FinalPathsMustStayInsideTheFolder)
{
    EXPECT_TRUE(IsRestorePathWithin("C:\\dest", "C:\\dest"));
    EXPECT_TRUE(IsRestorePathWithin("C:\\dest", "C:\\dest\\a\\b.txt"));
    EXPECT_TRUE(IsRestorePathWithin("C:\\Dest\\", "c:\\dest\\a"));
    // A plain prefix comparison would accept this one, as "C:\destination" begins with "C:\dest";
    // the match has to end at a separator.
    EXPECT_FALSE(IsRestorePathWithin("C:\\dest", "C:\\destination\\a"));
    EXPECT_FALSE(IsRestorePathWithin("C:\\dest", "C:\\dest\\..\\other"));
    EXPECT_FALSE(IsRestorePathWithin("C:\\dest", "D:\\dest\\a"));
    EXPECT_FALSE(IsRestorePathWithin("C:\\dest", "C:\\"));
    // An empty folder contains nothing, although an empty text is a prefix of every path.
    EXPECT_FALSE(IsRestorePathWithin("", "C:\\a"));
}

namespace
{
// A cache entry with a local copy that lies in a scratch folder, to see the copy deleted.
RestoredFileCacheEntryClass Key(DWORD serial, const char* path, int day = 1)
{
    return RestoredFileCacheEntryClass(serial, MakeDate(2024, 3, day, 10, 0, 0), path, NULL);
}

std::vector<CString> Order(const CacheHolderArrayClass<RestoredFileCacheEntryClass>& cache)
{
    std::vector<CString> order;
    // Stops at the first empty slot, so the result is complete as long as the used entries stand
    // in front, the most recent at index 0.
    for (int i = 0; i < cache.GetCapacity() && cache.GetAt(i) != NULL; ++i)
        order.push_back(cache.GetAt(i)->relativePath);
    return order;
}
}

TEST(RestoredVolumeCache, KeepsTheFourMostRecentlyUsedAndDeletesTheEvictedCopy)
{
    ScratchFolder scratch("RJC");
    CacheHolderArrayClass<RestoredFileCacheEntryClass> cache;
    ASSERT_TRUE(cache.SetCapacity(4));
    const char* names[] = {"v1", "v2", "v3", "v4"};
    for (const char* name : names)
    {
        RestoredFileCacheEntryClass* entry = cache.Use(Key(7, name));
        ASSERT_NE(nullptr, entry);
        ASSERT_EQ(nullptr, entry->localCopy);
        const CString path = scratch.Path(name);
        WriteBytes(path, MakeBytes(10, 1));
        entry->localCopy = new CFileEx;
        // The entry takes over the CFileEx, which the test does not delete. The open file shares
        // no deletion, so the copy can vanish from the disk only if the handle is closed before
        // the delete.
        ASSERT_TRUE(entry->localCopy->Open(path, CFile::modeRead | CFile::shareDenyWrite));
    }
    // 1 used again: it stays, and the fifth volume evicts 2, the least recently used.
    RestoredFileCacheEntryClass* again = cache.Use(Key(7, "v1"));
    ASSERT_NE(nullptr, again->localCopy);
    cache.Use(Key(7, "v5"));
    // After the four names the order was v4, v3, v2, v1. Using v1 made it v1, v4, v3, v2, and v5
    // then took the front and pushed v2 out of the fourth place.
    EXPECT_EQ((std::vector<CString>{"v5", "v1", "v4", "v3"}), Order(cache));
    EXPECT_FALSE(PathExists(scratch.Path("v2"), NULL));
    EXPECT_TRUE(PathExists(scratch.Path("v1"), NULL));

    // The same name in another backup (serial or date) and another letter case are other volumes.
    ASSERT_TRUE(cache.SetCapacity(4));
    EXPECT_FALSE(PathExists(scratch.Path("v1"), NULL));   // every held copy went with the entries
    cache.Use(Key(1, "BUP00001.DAT"));
    cache.Use(Key(2, "BUP00001.DAT"));
    cache.Use(Key(1, "BUP00001.DAT", 2));
    cache.Use(Key(1, "bup00001.dat"));
    cache.Use(Key(1, "BUP00001.DAT"));
    // Serial 1, serial 2, the second day and the lower-case name are four keys, and the fifth call
    // repeats the first. If two of them were taken as equal, fewer than four entries would remain.
    EXPECT_EQ(4u, Order(cache).size());
    EXPECT_EQ(1u, cache.GetAt(0)->serialNumber);
    EXPECT_EQ(CString("BUP00001.DAT"), cache.GetAt(0)->relativePath);
}

namespace
{
// Makes a record with one data block per number, in the given order; an empty list gives a record
// without blocks. The record is also put into owned, whose holder has to delete it.
CFileInfoClass* RecordInBackups(std::vector<CFileInfoClass*>& owned, std::initializer_list<int> backups)
{
    CFileInfoClass* record = new CFileInfoClass;
    for (int number : backups)
    {
        CDataBlockInfoClass* block = new CDataBlockInfoClass;
        block->backupNumber = number;
        record->dataBlocks.Add(block, TRUE);
    }
    owned.push_back(record);
    return record;
}
}

TEST(RestoreList, FilesByTheBackupOfTheirFirstPieceThenFolders)
{
    std::vector<CFileInfoClass*> owned;
    CRestoreCopyFileInfoClass list;
    list.AddFolder("F:\\top", NULL);
    list.InsertFile("b3", NULL, RecordInBackups(owned, {3}), NULL);
    list.InsertFile("b1", NULL, RecordInBackups(owned, {1}), NULL);
    list.AddFolder("F:\\top\\sub", NULL);
    list.InsertFile("b2", NULL, RecordInBackups(owned, {2, 2}), NULL);
    list.InsertFile("b1-span", NULL, RecordInBackups(owned, {1, 2}), NULL);
    list.InsertFile("empty", NULL, RecordInBackups(owned, {}), NULL);
    list.InsertFile("b1-second", NULL, RecordInBackups(owned, {1}), NULL);

    // The key is the backup of the first piece. b1-second goes in front of b1 because it lies in
    // one backup, while b1-span, which goes on in backup 2, stands behind the other files of key
    // 1. A file without pieces comes after the numbered ones but before the folders, which keep
    // the order they were added in.
    const char* expected[] = {"b1-second", "b1", "b1-span", "b2", "b3", "empty", "F:\\top", "F:\\top\\sub"};
    ASSERT_EQ(8, list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(CString(expected[i]), list.GetPath(i)) << i;
    EXPECT_TRUE(list.IsFolderEntry(6));
    EXPECT_FALSE(list.IsFolderEntry(5));
    // The list is still in scope, so its destructor must not reach into the records deleted here.
    for (CFileInfoClass* record : owned)
        delete record;
}

// Files gathered by key and put in place when the list is looked at end up where inserting them
// one by one puts them: before the placed files of their key, or after them when they span
// backups; looks at the list in between and folders added in between change nothing.
TEST(RestoreList, GatheredFilesTakeThePlacesOfOneByOneInsertion)
{
    std::vector<CFileInfoClass*> owned;
    // The fixed seed gives the same steps in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        CRestoreCopyFileInfoClass list;
        std::vector<std::pair<std::string, CFileInfoClass*>> model;   // NULL record: a folder
        for (int step = 0; step < 300; ++step)
        {
            const std::string name = "e" + std::to_string(step);
            // Of the ten values, 0 adds a folder, 2 a file without pieces, 3 a file over two
            // neighbouring backups, and the others a file in one backup; 1 looks at the list first
            // and then adds its file too.
            const int kind = static_cast<int>(random() % 10);
            if (kind == 0)
            {
                list.AddFolder(name.c_str(), NULL);
                model.push_back(std::make_pair(name, static_cast<CFileInfoClass*>(NULL)));
                continue;
            }
            if (kind == 1 && list.GetCount() > 0)
                list.GetPath(static_cast<int>(random() % list.GetCount()));   // a look settles the list
            const int first = static_cast<int>(random() % 4);
            CFileInfoClass* record = kind == 2   ? RecordInBackups(owned, {})
                                     : kind == 3 ? RecordInBackups(owned, {first, first + 1})
                                                 : RecordInBackups(owned, {first});
            list.InsertFile(name.c_str(), NULL, record, NULL);
            const int key = CRestoreCopyFileInfoClass::GetSortKey(record);
            const bool spans = CRestoreCopyFileInfoClass::SpansBackups(record) != FALSE;
            size_t position = 0;
            // The search ends at the first folder, so files stay ahead of folders that were added
            // earlier.
            while (position < model.size() && model[position].second != NULL)
            {
                const int other = CRestoreCopyFileInfoClass::GetSortKey(model[position].second);
                // With keys 1, 1, 2 in place, a file of key 1 in one backup goes to position 0,
                // while a spanning one passes both equal keys and goes to position 2.
                if (key < other || (key == other && !spans))
                    break;
                ++position;
            }
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(position), std::make_pair(name, record));
        }
        ASSERT_EQ(static_cast<int>(model.size()), list.GetCount());
        for (int i = 0; i < list.GetCount(); ++i)
        {
            ASSERT_EQ(CString(model[i].first.c_str()), list.GetPath(i)) << "round " << round << ", entry " << i;
            EXPECT_EQ(model[i].second, list.GetRecord(i));
            EXPECT_EQ(model[i].second == NULL, list.IsFolderEntry(i) != FALSE);
        }
    }
    for (CFileInfoClass* record : owned)
        delete record;
}

TEST(RestoreOverwrite, ModesDecideByTheLastWriteTimes)
{
    const DateInfoClass older = MakeDate(2023, 1, 1, 0, 0, 0);
    const DateInfoClass newer = MakeDate(2024, 1, 1, 0, 0, 0);
    struct Case { int mode; const DateInfoClass* stored; const DateInfoClass* existing; int decision; };
    // Mode 0 writes even over a newer file, and 1 skips even an older one. 2 and 3 both write over
    // an older file and skip one of equal time, but for a newer one 2 skips and 3 asks. 4 asks
    // even at equal times, and the unknown 9 writes like 0.
    const Case cases[] = {
        {0, &older, &newer, kRestoreWrite}, {1, &newer, &older, kRestoreSkip},
        {2, &newer, &older, kRestoreWrite}, {2, &older, &newer, kRestoreSkip}, {2, &older, &older, kRestoreSkip},
        {3, &older, &newer, kRestoreAsk}, {3, &older, &older, kRestoreSkip}, {3, &newer, &older, kRestoreWrite},
        {4, &newer, &older, kRestoreAsk}, {4, &older, &older, kRestoreAsk}, {9, &older, &newer, kRestoreWrite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decision, DecideRestoreOverwrite(c.mode, *c.stored, *c.existing)) << "mode " << c.mode;
}

TEST(FolderHandle, MakesAndRenamesFilesByTheirNamesAlone)
{
    ScratchFolder scratch("fh");
    ASSERT_TRUE(CreateDirectoryTree(scratch.Path("target\\work")));
    std::shared_ptr<CFolderHandle> target = CFolderHandle::Open(scratch.Path("target"));
    std::shared_ptr<CFolderHandle> work = CFolderHandle::Open(scratch.Path("target\\work"));
    ASSERT_TRUE(target && work);
    EXPECT_FALSE(CFolderHandle::Open(scratch.Path("missing")));

    HANDLE file = work->CreateNewFile("1.TMP");
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(INVALID_HANDLE_VALUE, work->CreateNewFile("1.tmp"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), ::GetLastError());
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file, "data", 4, &written, NULL));

    // A name whose second byte is a backslash in a double-byte code page stays one name.
    const CString name = ::GetACP() == 932 ? "\x95\x5C.txt" : "named.txt";
    ASSERT_TRUE(WriteBytes(scratch.Path("target\\taken.txt"), MakeBytes(3, 1)));
    EXPECT_FALSE(target->RenameInto(file, "taken.txt", FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), ::GetLastError());
    EXPECT_EQ(MakeBytes(3, 1), ReadBytes(scratch.Path("target\\taken.txt")));
    // The refused rename left the handle usable, so the same open file can still be given another
    // name.
    ASSERT_TRUE(target->RenameInto(file, name, FALSE));
    ::CloseHandle(file);
    EXPECT_EQ(std::vector<unsigned char>({'d', 'a', 't', 'a'}), ReadBytes(CombinePath(scratch.Path("target"), name, 0)));
    EXPECT_FALSE(PathExists(scratch.Path("target\\work\\1.TMP"), NULL));

    file = work->CreateNewFile("2.TMP");
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Nothing was written to this file, so an empty taken.txt afterwards proves that the old three
    // bytes were replaced.
    EXPECT_TRUE(target->RenameInto(file, "taken.txt", TRUE));
    ::CloseHandle(file);
    EXPECT_TRUE(PathExists(scratch.Path("target\\taken.txt"), NULL));
    EXPECT_TRUE(ReadBytes(scratch.Path("target\\taken.txt")).empty());

    // Nothing but one name in the folder itself.
    for (const char* bad : {"", ".", "..", "..\\out.txt", "work/x.txt"})
    {
        EXPECT_EQ(INVALID_HANDLE_VALUE, work->CreateNewFile(bad)) << "[" << bad << "]";
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), ::GetLastError()) << "[" << bad << "]";
    }
    EXPECT_FALSE(PathExists(scratch.Path("out.txt"), NULL));
}
