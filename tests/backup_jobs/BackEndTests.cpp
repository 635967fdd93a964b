/*
 * Runs the hard-disk back end on real temporary folders and checks folder trees, listings, copying
 * and byte counts. The tests that write open the back end, set a base path and then name
 * destinations relative to it, while source files are given by full path. A recording subclass
 * notes the calls that the inherited tree operations make and passes them on, so both the calls
 * and their effect on disk can be checked. The last test needs a machine without a drive Q: and is
 * skipped elsewhere.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <set>
#include "BackupJobTestSupport.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HDDFunctionClass.h"

namespace
{
// Records the operations the base-class tree operations call.
class RecordingBackEnd : public HDDFunctionClass
{
public:
    BOOL CreateFolder(const CString& path) override
    {
        calls.push_back("create " + std::string(path.GetString()));
        return HDDFunctionClass::CreateFolder(path);
    }
    void* CreateIterator(const CString& folder) override
    {
        ++iterators;
        return HDDFunctionClass::CreateIterator(folder);
    }
    std::vector<std::string> calls;
    int iterators = 0;
};

// An empty string from GetNext ends the listing. Entries carry the folder in front, as in
// "a\\one.txt", so they can be passed straight back to the back end.
std::vector<std::string> ListAll(BackupRestoreFunctionClass& backEnd, const char* folder)
{
    std::vector<std::string> entries;
    BackupRestoreFunctionClass::ChildIteratorHolder holder(&backEnd, backEnd.CreateIterator(folder));
    CString entry;
    while (!holder.GetNext(entry).IsEmpty())
        entries.push_back(entry.GetString());
    return entries;
}
}

TEST(HardDiskBackEnd, FolderTreesAndListings)
{
    TempFolder root("bj-backend");
    RecordingBackEnd backEnd;
    ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
    backEnd.SetBasePath(root.Path());

    EXPECT_TRUE(backEnd.CreateFolderTree("a\\b\\c"));
    // Parents come before children, one call for each missing level.
    EXPECT_EQ((std::vector<std::string>{"create a", "create a\\b", "create a\\b\\c"}), backEnd.calls);
    backEnd.calls.clear();
    ::RemoveDirectoryA(root.Path("a\\b\\c"));
    EXPECT_TRUE(backEnd.CreateFolderTree("a\\b\\c"));
    // "a" and "a\\b" still exist, so just the removed last level is created again.
    EXPECT_EQ((std::vector<std::string>{"create a\\b\\c"}), backEnd.calls);
    EXPECT_TRUE(backEnd.CreateFolderTree(""));

    // An empty folder lists nothing; dots never appear.
    EXPECT_TRUE(ListAll(backEnd, "a\\b\\c").empty());
    WriteText(root.Path("a\\one.txt"), "1");
    WriteText(root.Path("a\\two.txt"), "22");
    const std::vector<std::string> listed = ListAll(backEnd, "a");
    // Compared as a set because the file system decides the order of a listing.
    EXPECT_EQ((std::set<std::string>{"a\\b", "a\\one.txt", "a\\two.txt"}),
              std::set<std::string>(listed.begin(), listed.end()));
    EXPECT_TRUE(ListAll(backEnd, "missing").empty());

    // Contents go one at a time with a new listing after each removal.
    backEnd.iterators = 0;
    ::SetFileAttributesA(root.Path("a\\one.txt"), FILE_ATTRIBUTE_READONLY);
    // The read-only file must not stop the removal.
    EXPECT_TRUE(backEnd.RemoveFolderTree("a"));
    EXPECT_FALSE(PathExists(root.Path("a"), NULL));
    // "a" holds three entries: three listings that each find one, plus a last one that finds none,
    // make four. Listings of the subfolders come on top.
    EXPECT_GE(backEnd.iterators, 4);
    { BackupRestoreFunctionClass::ChildIteratorHolder nothing(&backEnd, NULL); }
}

TEST(HardDiskBackEnd, WritesCountWholeClusters)
{
    TempFolder root("bj-backend-write");
    TempFolder source("bj-backend-source");
    HDDFunctionClass backEnd;
    ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
    backEnd.SetBasePath(root.Path());

    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    // The expected cluster size is taken from the system for the same volume, so the test holds on
    // any disk format.
    ASSERT_TRUE(::GetDiskFreeSpaceA(GetPathRoot(root.Path()), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                    &totalClusters));
    const DWORD cluster = sectorsPerCluster * bytesPerSector;
    EXPECT_EQ(cluster, backEnd.GetAllocationUnit());

    WriteText(source.Path("one.txt"), "x");
    WriteText(source.Path("empty.txt"), "");
    // Exactly one cluster long, the edge of the rounding: it must count as one cluster, not two.
    WriteBytes(source.Path("cluster.bin"), cluster, 1, true);
    EXPECT_TRUE(backEnd.WriteFile(source.Path("one.txt"), "set\\deep\\one.txt"));   // folders made on the way
    EXPECT_EQ("x", ReadAll(root.Path("set\\deep\\one.txt")));
    EXPECT_EQ(1u, backEnd.GetWrittenBytes());
    // One byte takes a whole cluster, for example 1 byte written and 4096 allocated.
    EXPECT_EQ(cluster, backEnd.GetAllocatedBytes());
    EXPECT_TRUE(backEnd.WriteFile(source.Path("empty.txt"), "empty.txt"));
    EXPECT_TRUE(backEnd.WriteFile(source.Path("cluster.bin"), "cluster.bin"));
    EXPECT_EQ(1u + cluster, backEnd.GetWrittenBytes());
    // The empty file adds nothing to either count. With clusters of 4096 bytes, 4097 are written
    // and 8192 allocated.
    EXPECT_EQ(2ull * cluster, backEnd.GetAllocatedBytes());
    EXPECT_FALSE(backEnd.WriteFile(source.Path("missing.txt"), "missing.txt"));
    // A failed write must leave the count as it was.
    EXPECT_EQ(2ull * cluster, backEnd.GetAllocatedBytes());
    EXPECT_FALSE(backEnd.DuplicateEntry("one.txt", "two.txt"));
    // The files are in place before this call, as the read of one.txt shows; committing must
    // succeed and leave them there.
    EXPECT_TRUE(backEnd.Commit("anything", TRUE));
    EXPECT_TRUE(PathExists(root.Path("cluster.bin"), NULL));

    // A new open starts the counters again.
    ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
    EXPECT_EQ(0u, backEnd.GetWrittenBytes());
    EXPECT_EQ(0u, backEnd.GetAllocatedBytes());
    EXPECT_EQ(0u, backEnd.GetReservedBytes());

    // Copying a folder tree replaces a folder that has a source file's name.
    WriteText(source.Path("tree\\inner\\leaf.txt"), "leaf");
    WriteText(source.Path("tree\\clash"), "file now");
    // The folder in the way isn't empty, so it has to be removed with its contents before the file
    // can take its name.
    CreateDirectoryTree(root.Path("copy\\clash\\sub"));
    EXPECT_TRUE(backEnd.CopyFolderTree(source.Path("tree"), "copy"));
    EXPECT_EQ("file now", ReadAll(root.Path("copy\\clash")));
    EXPECT_EQ("leaf", ReadAll(root.Path("copy\\inner\\leaf.txt")));
}

TEST(HardDiskBackEnd, MissingVolumeFallsBack)
{
    HDDFunctionClass backEnd;
    backEnd.SetBasePath("Q:\\no such volume");
    // On a machine that has this drive the real figures would come back, so the fallback can't be
    // tested there.
    if (::GetDriveTypeA("Q:\\") != DRIVE_NO_ROOT_DIR)
        GTEST_SKIP() << "drive Q: exists here";
    // The largest signed 64-bit number, so no size of that type exceeds it.
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFLL, backEnd.GetFreeSpace());
    EXPECT_EQ(2048u, backEnd.GetAllocationUnit());
}
