/*
 * Checks how backup data is cut into numbered volume files, and how the copy list and the name
 * tree match paths. The volume tests ask a collection for its current file and the room left in
 * it, write no more than that room and ask again, because that request is what moves on to the
 * next volume. The sizes are then read back from disk under the generated names. The list and tree
 * tests create no files and rest on comparing paths without regard to case.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupCopyFileInfoClass.h"
#include "BackupFileCollectionClass.h"
#include "BackupJobTestSupport.h"
#include "BackupParseInfoClass.h"
#include "FileEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"

TEST(VolumeFiles, NamesAreHexadecimalWithAtLeastFiveDigits)
{
    // Five digits are a minimum, not a fixed width: 0x10000 fills them exactly, and 1048576, which
    // is 0x100000, widens the name to six digits.
    const struct
    {
        int number;
        const char* name;
    } cases[] = {{1, "BUP00001.DAT"}, {10, "BUP0000A.DAT"}, {255, "BUP000FF.DAT"}, {0x10000, "BUP10000.DAT"},
                 {1048576, "BUP100000.DAT"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.name, MakeDataFileName(c.number));
}

// Fills a collection byte by byte in chunks and returns the volume sizes it made.
std::vector<ULONGLONG> Fill(const CString& folder, __int64 capacity, ULONGLONG volumeSize, ULONGLONG total)
{
    std::vector<ULONGLONG> sizes;
    CBackupFileCollectionClass collection(folder, capacity, volumeSize);
    // Seven does not divide the volume size of 100 used below, so writes meet the boundary in
    // mid-chunk: 14 chunks make 98 bytes and the next write is cut to 2.
    std::vector<char> chunk(7, 'v');
    ULONGLONG written = 0;
    int lastNumber = 0;
    while (written < total)
    {
        ULONGLONG room = 0;
        CFileEx* file = collection.GetCurrentFile(room);
        // NULL means that the capacity is used up; no volume is current any more, hence room 0 and
        // number -1.
        if (file == NULL)
        {
            EXPECT_EQ(0u, room);
            EXPECT_EQ(-1, collection.GetCurrentNumber());
            break;
        }
        const UINT count = static_cast<UINT>(std::min<ULONGLONG>(std::min<ULONGLONG>(room, chunk.size()), total - written));
        file->Write(chunk.data(), count);
        written += count;
        lastNumber = collection.GetCurrentNumber();
    }
    (void)lastNumber;
    return sizes;
}

TEST(VolumeFiles, CollectionStopsAtTheCapacity)
{
    TempFolder folder("bj-volumes");
    const struct
    {
        __int64 capacity;
        ULONGLONG total;
        std::vector<ULONGLONG> sizes;
    } cases[] = {
        {100, 1000, {100}},          // exactly one volume
        {101, 1000, {100, 1}},       // one byte more: a second volume of one byte
        {60, 1000, {60}},            // less than a volume
        {250, 120, {100, 20}},       // stops when the data ends
        {0, 1000, {}},               // nothing offered
        {-5, 1000, {}},
    };
    for (const auto& c : cases)
    {
        // Volumes left by the previous case would be found by the probe below, so each case starts
        // with a new folder.
        RemoveDirectoryTree(folder.Path("v"));
        CreateDirectoryTree(folder.Path("v"));
        Fill(folder.Path("v"), c.capacity, 100, c.total);
        std::vector<ULONGLONG> sizes;
        // Numbers start at 1 without gaps, so the first missing name ends the search. No case
        // expects more than two volumes, so looking as far as 4 also reveals a surplus one.
        for (int n = 1; n <= 4; ++n)
        {
            const CString path = CombinePath(folder.Path("v"), MakeDataFileName(n), 0);
            if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
                break;
            sizes.push_back(ReadAll(path).size());
        }
        EXPECT_EQ(c.sizes, sizes) << "capacity " << c.capacity;
    }
}

TEST(VolumeFiles, NumberStaysWhileTheVolumeIsOpen)
{
    TempFolder folder("bj-volumes-number");
    CBackupFileCollectionClass collection(folder.Path(), 300, 100);
    EXPECT_EQ(-1, collection.GetCurrentNumber());
    ULONGLONG room = 0;
    CFileEx* file = collection.GetCurrentFile(room);
    ASSERT_TRUE(file != NULL);
    EXPECT_EQ(100u, room);
    file->Write("abc", 3);
    EXPECT_EQ(1, collection.GetCurrentNumber());
    // While room remains, asking again returns the same object and only updates the room: 100 - 3
    // = 97.
    EXPECT_EQ(file, collection.GetCurrentFile(room));
    EXPECT_EQ(97u, room);
    std::vector<char> rest(97, 'x');
    file->Write(rest.data(), 97);
    // Volume 1 is now full, so this request opens number 2; the pointer must be taken anew.
    file = collection.GetCurrentFile(room);
    ASSERT_TRUE(file != NULL);
    EXPECT_EQ(2, collection.GetCurrentNumber());
}

TEST(CopyList, OneEntryPerPathWithEveryObject)
{
    CBackupCopyFileInfoClass list;
    CObjectInfoClass a, b, c;
    list.AddObject("C:\\Data\\File.txt", &a);
    list.AddObject("C:\\Other\\x.txt", &b);
    // Differs from the first path only in case, so &c joins entry 0, which keeps its first
    // spelling and the order of adding.
    list.AddObject("c:\\data\\file.TXT", &c);
    ASSERT_EQ(2, list.GetCount());
    CString path;
    CPtrArray* objects = NULL;
    list.GetEntry(0, path, objects);
    EXPECT_EQ("C:\\Data\\File.txt", path);
    ASSERT_EQ(2, objects->GetSize());
    EXPECT_EQ(&a, objects->GetAt(0));
    EXPECT_EQ(&c, objects->GetAt(1));
    list.GetEntry(1, path, objects);
    EXPECT_EQ("C:\\Other\\x.txt", path);
    // Many siblings: the lookup stays exact past the point where an index takes over.
    std::vector<CObjectInfoClass> many(40);
    for (int i = 0; i < 40; ++i)
    {
        CString name;
        name.Format("C:\\Many\\f%02d.txt", i);
        list.AddObject(name, &many[i]);
        CString upper = name;
        upper.MakeUpper();
        // Finds the entry just made, so 80 calls add 40 entries: 2 + 40 = 42.
        list.AddObject(upper, &many[i]);
    }
    EXPECT_EQ(42, list.GetCount());
}

TEST(NameTree, PathsIgnoreCaseAndSeparators)
{
    CBackupParseInfoClass root("");
    CBackupParseInfoClass* node = root.GetOrAddPath("C:\\Data\\a.txt");
    EXPECT_EQ("a.txt", node->name);
    EXPECT_EQ(node, root.FindPath("c:/data/A.TXT"));
    // The drive is a child named without its colon, and a trailing separator adds no level.
    EXPECT_EQ(root.FindChild("C"), root.FindPath("C:\\"));
    EXPECT_EQ(NULL, root.FindPath("C:\\Data\\b.txt"));
    // A search can start below the root, with the path taken relative to that node.
    EXPECT_EQ(node, root.FindChild("c")->FindPath("DATA\\a.txt"));
}
