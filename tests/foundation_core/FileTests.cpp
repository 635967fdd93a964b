/*
 * Runs the file and folder helpers against real files in a scratch folder: temporary folders with
 * numbered ids, copying, moving and deleting, buffered and 64-bit stream access, folder walks and
 * language folders. Tests built on WorkingFolders redirect the working directory through a
 * provider that reads g_workingDirectory at each call, so a test can change the location halfway.
 * The temporary folder ids are shared by the whole process. Those tests expect numbering to start
 * at 0 and therefore have to remove the folders they create.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "FileAttributeInfo.h"
#include "FileEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ReadUsingBufferClass.h"
#include "StatusError.h"
#include "TemporaryFolders.h"
#include "TestSupport.h"
#include "FileFindEx.h"
#include "UILanguage.h"

namespace
{
CString g_workingDirectory;

CString TestWorkingDirectory()
{
    return g_workingDirectory;
}

// The test framework builds a new object for each test, so m_folder is a new scratch folder each
// time. It exists before SetUp reads its path and is destroyed only after TearDown has withdrawn
// the provider.
class WorkingFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_workingDirectory = m_folder.Path();
        SetWorkingDirectoryProvider(TestWorkingDirectory);
    }
    void TearDown() override { SetWorkingDirectoryProvider(NULL); }
    ScratchFolder m_folder;
};
}

TEST_F(WorkingFolders, NumberingIdsAndRemoval)
{
    int a = CreateTemporaryFolderIn("job TMP");
    int b = CreateTemporaryFolderIn("job TMP");
    int c = CreateTemporaryFolderIn("job TMP");
    ASSERT_EQ(0, a);
    ASSERT_EQ(1, b);
    ASSERT_EQ(2, c);
    EXPECT_TRUE(IsSamePath(m_folder.Path("job TMP0000"), GetTemporaryFolderPath(a)));
    EXPECT_TRUE(IsSamePath(m_folder.Path("job TMP0001"), GetTemporaryFolderPath(b)));

    // A file inside makes sure that removal also works on a folder that is not empty.
    m_folder.WriteFile("job TMP0001\\inside.txt", "data");
    EXPECT_TRUE(RemoveTemporaryFolder(b));
    EXPECT_FALSE(PathExists(m_folder.Path("job TMP0001"), NULL));
    // Ids 0 and 2 are still taken, so the lowest gap is handed out again, together with its folder
    // name.
    EXPECT_EQ(1, FindFreeTemporaryFolderId());
    int again = CreateTemporaryFolderIn("job TMP");
    EXPECT_EQ(1, again);
    EXPECT_TRUE(IsSamePath(m_folder.Path("job TMP0001"), GetTemporaryFolderPath(again)));

    // An unknown id is answered with an empty path or FALSE, without an exception.
    EXPECT_EQ(CString(""), GetTemporaryFolderPath(77));
    EXPECT_FALSE(RemoveTemporaryFolder(77));
    EXPECT_TRUE(RemoveTemporaryFolder(a));
    EXPECT_TRUE(RemoveTemporaryFolder(again));
    EXPECT_TRUE(RemoveTemporaryFolder(c));
    EXPECT_EQ(-1, FindTemporaryFolderIndex(c));
}

TEST_F(WorkingFolders, MissingWorkingDirectoryFallsBackToSystemTemp)
{
    g_workingDirectory = m_folder.Path("does not exist");
    {
        CreateWorkingDirectoryClass working;
        CString path = working.GetPath();
        ASSERT_FALSE(path.IsEmpty());
        EXPECT_TRUE(IsPathInside(GetSystemTempFolder(), path) || IsSamePath(GetParentFolder(path), GetSystemTempFolder()));
        EXPECT_TRUE(PathExists(path, NULL));
        m_folder.WriteFile("x", "");
        // Carries the path out of the block for the check below, where the destructor of working
        // must have deleted the folder. By then the provider already answers with this new value,
        // so the deletion cannot rely on asking it again.
        g_workingDirectory = path;
    }
    EXPECT_FALSE(PathExists(g_workingDirectory, NULL));
}

TEST(Files, UniqueNamesAndTrees)
{
    ScratchFolder folder;
    EXPECT_TRUE(IsSamePath(folder.Path("TMP0000"), CreateUniqueTempFolder(folder.Path(), "")));
    EXPECT_TRUE(IsSamePath(folder.Path("TMP0001"), CreateUniqueTempFolder(folder.Path(), "TMP")));
    // The number is written as four hexadecimal digits: 42 is 002A.
    EXPECT_EQ(CString("X\\P002A.TMP"), MakeTempName("X", "P", 42, TRUE));

    CString deep = folder.Path("a\\b/c\\d");
    EXPECT_TRUE(CreateDirectoryTree(deep));
    BOOL isFolder = FALSE;
    EXPECT_TRUE(PathExists(deep, &isFolder));
    EXPECT_TRUE(isFolder);
    // Creating a tree that already exists counts as success.
    EXPECT_TRUE(CreateDirectoryTree(deep));

    CString locked = folder.WriteFile("a\\b\\locked.txt", "12345");
    // A read-only file makes plain deletion fail on Windows, so the removal of the tree further
    // down has to deal with the attribute.
    SetFileAttributesA(locked, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(5u, GetFileSizeByPath(locked));
    EXPECT_EQ(0u, GetFileSizeByPath(folder.Path("a")));
    EXPECT_TRUE(DirectoryHasEntries(folder.Path("a")));
    EXPECT_FALSE(DirectoryHasEntries(deep));

    unsigned __int64 bytes = 0, files = 0;
    GetFolderSize(folder.Path("a"), bytes, files, TRUE, NULL, NULL);
    EXPECT_EQ(5u, bytes);
    EXPECT_EQ(1u, files);
    // Without descending, folder a has no files of its own, only b. The result of 0 also shows
    // that the totals are started afresh and not added to the earlier 1.
    GetFolderSize(folder.Path("a"), bytes, files, FALSE, NULL, NULL);
    EXPECT_EQ(0u, files);

    EXPECT_TRUE(RemoveDirectoryTree(folder.Path("a")));
    EXPECT_FALSE(PathExists(folder.Path("a"), NULL));
    // Removing a tree that is already gone still reports success, since the wanted state holds.
    EXPECT_TRUE(RemoveDirectoryTree(folder.Path("a")));
}

TEST(Files, TimesAndAttributesOnReadOnlyFile)
{
    ScratchFolder folder;
    CString path = folder.WriteFile("f.txt", "x");
    SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
    DateInfoClass when(2010, 6, 15, 12, 30, 10);
    // Writing times needs write access, which a read-only file refuses. The attribute has to be
    // lifted for the change and put back afterwards, as the next check shows.
    EXPECT_TRUE(SetFileTimes(path, when, when, when));
    DWORD attributes = 0;
    ASSERT_TRUE(GetPathAttributes(path, attributes));
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    FileAttributeInfo info;
    ASSERT_TRUE(GetFileAttributeInfo(path, info));
    EXPECT_EQ(when, info.lastWriteTime);

    // The folder sub does not exist yet, so the copy has to create it; the move below does the
    // same with other.
    CString copy = folder.Path("sub\\copy.txt");
    EXPECT_TRUE(CopyFileWithInfo(path, copy, NULL, NULL));
    FileAttributeInfo copied;
    ASSERT_TRUE(GetFileAttributeInfo(copy, copied));
    EXPECT_EQ(when, copied.lastWriteTime);
    EXPECT_TRUE(copied.attributes & FILE_ATTRIBUTE_READONLY);

    CString moved = folder.Path("other\\moved.txt");
    EXPECT_TRUE(MoveFileWithInfo(copy, moved, NULL, NULL));
    EXPECT_FALSE(PathExists(copy, NULL));
    EXPECT_TRUE(PathExists(moved, NULL));
    EXPECT_TRUE(ForceDeleteFile(moved));
}

// Two logs of the same second end up side by side in the documents folder; neither replaces
// the other.
TEST(Files, CopyBesideOthersNeverReplacesAFile)
{
    ScratchFolder folder;
    for (const char* sub : {"a", "b", "c", "d"})
        ASSERT_TRUE(CreateDirectoryTree(folder.Path(sub)));
    CString first = folder.WriteFile("a\\Log 1.txt", "first");
    CString second = folder.WriteFile("b\\Log 1.txt", "second");
    CString third = folder.WriteFile("c\\Log 1.txt", "third");
    CString noExtension = folder.WriteFile("d\\Log", "plain");
    const CString target = folder.Path("logs");
    // The first copy keeps its name. Later ones get a number before the extension, starting at 2,
    // and a missing source gives an empty path.
    EXPECT_TRUE(IsSamePath(CombinePath(target, "Log 1.txt", 0), CopyFileBesideOthers(first, target)));
    EXPECT_TRUE(IsSamePath(CombinePath(target, "Log 1 (2).txt", 0), CopyFileBesideOthers(second, target)));
    EXPECT_TRUE(IsSamePath(CombinePath(target, "Log 1 (3).txt", 0), CopyFileBesideOthers(third, target)));
    EXPECT_TRUE(IsSamePath(CombinePath(target, "Log", 0), CopyFileBesideOthers(noExtension, target)));
    EXPECT_TRUE(CopyFileBesideOthers(folder.Path("missing.txt"), target).IsEmpty());
    struct Expected {
        const char* name;
        const char* text;
    } expected[] = {{"Log 1.txt", "first"}, {"Log 1 (2).txt", "second"}, {"Log 1 (3).txt", "third"}, {"Log", "plain"}};
    for (const Expected& e : expected) {
        CFile file;
        ASSERT_TRUE(file.Open(CombinePath(target, e.name, 0), CFile::modeRead)) << e.name;
        // Zero-filled and read one byte short of its size, so the text is terminated whatever the
        // length of the file.
        char buffer[16] = {0};
        file.Read(buffer, sizeof(buffer) - 1);
        EXPECT_STREQ(e.text, buffer) << e.name;
    }
}

TEST(Streams, BufferedReadAndPositioning)
{
    ScratchFolder folder;
    std::string small = "ab";
    std::string large(20000, '\0');
    // Multiplying by an odd number makes the bytes run through 256 different values before
    // repeating, so a read that starts up to 255 bytes off is noticed.
    for (size_t i = 0; i < large.size(); i++)
        large[i] = (char)(i * 7);
    CString smallPath = folder.WriteFile("small.bin", small);
    CString largePath = folder.WriteFile("large.bin", large);

    CFileEx smallFile;
    ASSERT_TRUE(smallFile.Open(smallPath, CFile::modeRead));
    ReadUsingBufferClass smallReader(&smallFile, 16384);
    char buffer[40000];
    // The count goes in as the wanted number and comes back as the number delivered. Asking for 3
    // of 2 bytes returns both along with EndOfData, and asking again returns 0.
    unsigned int count = 3;
    EXPECT_EQ(StatusError::EndOfData, smallReader.Read(buffer, count));
    EXPECT_EQ(2u, count);
    count = 3;
    EXPECT_EQ(StatusError::EndOfData, smallReader.Read(buffer, count));
    EXPECT_EQ(0u, count);

    CFileEx largeFile;
    ASSERT_TRUE(largeFile.Open(largePath, CFile::modeRead));
    EXPECT_EQ(20000u, largeFile.GetLength64());
    ReadUsingBufferClass reader(&largeFile, 4096);
    // Positioning exactly at the end reports EndOfData, yet the reader stays usable and can be
    // moved back.
    EXPECT_EQ(StatusError::EndOfData, reader.SetReadPosition(20000));
    EXPECT_EQ(0, reader.SetReadPosition(5000));
    count = 10;
    EXPECT_EQ(0, reader.Read(buffer, count));
    EXPECT_EQ(0, memcmp(buffer, large.data() + 5000, 10));
    // A read larger than the 4096-byte buffer has to be put together from several fills. It covers
    // 5010 to 17009, which leaves 20000 - 17010 = 2990 bytes for the next request of 10000.
    count = 12000;
    EXPECT_EQ(0, reader.Read(buffer, count));
    EXPECT_EQ(0, memcmp(buffer, large.data() + 5010, 12000));
    count = 10000;
    EXPECT_EQ(StatusError::EndOfData, reader.Read(buffer, count));
    EXPECT_EQ(20000u - 17010u, count);
    EXPECT_EQ(0, memcmp(buffer, large.data() + 17010, count));
    EXPECT_EQ(0, reader.SetReadPosition(4096));
    count = 1;
    EXPECT_EQ(0, reader.Read(buffer, count));
    EXPECT_EQ(large[4096], buffer[0]);
}

namespace
{
// TRUE means the entry is kept. Folders are let through whatever their name, and files pass unless
// their extension is txt, so b.dat and sub\c.dat make up the 12 bytes.
BOOL SkipTextFiles(void*, const CString&, CFileFindEx& finder)
{
    return finder.IsDirectory() || GetFileExtension(finder.GetFileName()).CompareNoCase("txt") != 0;
}
}

TEST(Files, ProbesAndWalks)
{
    ScratchFolder folder;
    EXPECT_TRUE(IsFolderWritable(folder.Path(), 0));
    EXPECT_TRUE(IsFolderWritable(folder.Path(), 1));
    EXPECT_TRUE(IsFolderWritable(folder.Path(), 2));
    EXPECT_FALSE(IsFolderWritable(folder.Path("missing"), 1));
    // The write probes above must leave nothing behind in the folder.
    EXPECT_FALSE(DirectoryHasEntries(folder.Path()));

    folder.WriteFile("a.txt", "123");
    folder.WriteFile("b.dat", "12345");
    CreateDirectoryTree(folder.Path("sub"));
    folder.WriteFile("sub\\c.dat", "1234567");
    unsigned __int64 bytes = 0, files = 0;
    GetFolderSize(folder.Path(), bytes, files, TRUE, SkipTextFiles, NULL);
    EXPECT_EQ(12u, bytes);
    EXPECT_EQ(2u, files);
    GetFolderSize(folder.Path("b.dat"), bytes, files, FALSE, NULL, NULL);
    EXPECT_EQ(5u, bytes);
    EXPECT_EQ(1u, files);
    GetFolderSize(folder.Path("nothing"), bytes, files, TRUE, NULL, NULL);
    EXPECT_EQ(0u, files);

    CString missing = folder.Path("no\\such\\file.txt");
    EXPECT_TRUE(IsSamePath(missing, GetLongPath(missing)));
    EXPECT_TRUE(IsSamePath(folder.Path("a.txt"), GetExactPathName(folder.Path("A.TXT"))));
    // The comparison before this one ignores case, so the exact spelling found on disk needs a
    // check of its own.
    EXPECT_EQ(CString("a.txt"), GetFileNameFromPath(GetExactPathName(folder.Path("A.TXT"))));
    EXPECT_NE(-1, GetSystemErrorText(ERROR_FILE_NOT_FOUND).Find("(0x00000002)"));
    EXPECT_FALSE(GetModuleFolder().IsEmpty());
    EXPECT_EQ('\\', GetModuleFolder()[GetModuleFolder().GetLength() - 1]);
}

TEST(Files, FinderReportsAnUnlistedRoot)
{
    CFileFindEx finder;
    ASSERT_TRUE(finder.FindFile("C:\\"));
    BOOL more = finder.FindNextFile();
    // In root mode the finder describes the drive itself, with the name C, instead of listing its
    // contents, so there is no next entry. Otherwise an ordinary listing was obtained and these
    // checks do not apply.
    if (finder.m_bRootMode) {
        EXPECT_FALSE(more);
        EXPECT_EQ(CString("C"), finder.GetFileName());
        EXPECT_TRUE(finder.IsDirectory());
    }
    EXPECT_FALSE(finder.FindNextFile() && finder.m_bRootMode);
}

TEST(Files, LanguageFolders)
{
    ScratchFolder folder;
    CStringArray paths, names;
    EXPECT_FALSE(ListLanguageFolders(folder.Path(), paths, names));
    EXPECT_EQ(0, (int)paths.GetSize());

    CreateDirectoryTree(folder.Path("XYZ"));
    ASSERT_TRUE(ListLanguageFolders(folder.Path(), paths, names));
    ASSERT_EQ(1, (int)names.GetSize());
    EXPECT_EQ(CString("XYZ"), names[0]);

    CString user = GetLanguageAbbreviation(::GetUserDefaultLangID());
    // If the abbreviation equalled one of the two fixed names, only two folders would exist and
    // the count of three below could not hold.
    if (user.IsEmpty() || user == "AAA" || user == "XYZ")
        GTEST_SKIP() << "no abbreviation for the user language";
    // AAA comes before other names alphabetically, so finding the user's language at index 0
    // proves that preference, not spelling, decides the order.
    CreateDirectoryTree(folder.Path("AAA"));
    CreateDirectoryTree(folder.Path(user));
    ASSERT_TRUE(ListLanguageFolders(folder.Path(), paths, names));
    ASSERT_EQ(3, (int)names.GetSize());
    EXPECT_EQ(user, names[0]);
    EXPECT_TRUE(IsSamePath(folder.Path(user), paths[0]));
}

TEST(Files, SixtyFourBitPositions)
{
    ScratchFolder folder;
    CFileEx file;
    ASSERT_TRUE(file.Open(folder.Path("big.bin"), CFile::modeCreate | CFile::modeReadWrite));
    // A position whose low half is all ones is a position, not a failure.
    EXPECT_EQ(0xFFFFFFFFull, file.Seek64(0xFFFFFFFF, 0, FILE_BEGIN));
    EXPECT_EQ(0xFFFFFFFFull, file.GetPosition64());
    // The low half comes first: 0x10 and 1 make 0x100000010 bytes. Setting the length also moves
    // the position to the new end.
    file.SetLength64(0x10, 1);
    EXPECT_EQ(0x100000010ull, file.GetLength64());
    EXPECT_EQ(0x100000010ull, file.GetPosition64());
    EXPECT_EQ(0x100000010ull, file.SeekToEnd64());
    // Locks the 16 bytes beginning at 4 GB, the tail of the file. Windows requires the unlock to
    // name exactly the same range.
    file.LockRange64(0, 1, 16, 0);
    file.UnlockRange64(0, 1, 16, 0);
    file.SetLength64(0, 0);
    EXPECT_EQ(0ull, file.GetLength64());
    // Low half -5 and high half -1 together form the 64-bit distance -5, which lies before the
    // start of the file.
    EXPECT_THROW(file.Seek64((DWORD)-5, -1, FILE_BEGIN), CFileException*);
    file.Close();
}

namespace
{
// Each thread gets its own block to write to, so the results need no lock.
struct FolderThreadResult
{
    int ids[10];
};

DWORD WINAPI CreateFoldersThread(void* parameter)
{
    FolderThreadResult* result = static_cast<FolderThreadResult*>(parameter);
    for (int i = 0; i < 10; i++)
        result->ids[i] = CreateTemporaryFolderIn("par TMP");
    return 0;
}
}

TEST_F(WorkingFolders, ThreadsGetDistinctIdsAndFolders)
{
    FolderThreadResult results[4];
    HANDLE threads[4];
    for (int t = 0; t < 4; t++)
        threads[t] = ::CreateThread(NULL, 0, CreateFoldersThread, &results[t], 0, NULL);
    ::WaitForMultipleObjects(4, threads, TRUE, 30000);
    // Sets drop duplicates, so a size of 40 after inserting 4 times 10 values proves that no id or
    // path was given out twice.
    std::set<int> ids;
    std::set<std::string> paths;
    for (int t = 0; t < 4; t++) {
        ::CloseHandle(threads[t]);
        for (int i = 0; i < 10; i++) {
            ASSERT_GE(results[t].ids[i], 0);
            ids.insert(results[t].ids[i]);
            paths.insert((const char*)GetTemporaryFolderPath(results[t].ids[i]));
        }
    }
    EXPECT_EQ(40u, ids.size());
    EXPECT_EQ(40u, paths.size());
    for (int id : ids)
        EXPECT_TRUE(RemoveTemporaryFolder(id));
    EXPECT_EQ(0, FindFreeTemporaryFolderId());
}
