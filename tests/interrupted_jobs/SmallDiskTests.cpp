// Jobs into a file system that fills up, run unattended: each ends by itself as failed, its log
// names the full destination in the words of the schedule log, and nothing partial is left. The
// ctest entry that runs these gives the program a small file system of its own (FC_SMALL_DISK);
// without one they are skipped.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "CConvertDataInstanceEntryClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "InterruptedJobSupport.h"
#include "TemporaryFolders.h"

namespace
{
const char kFullDestination[] = "Reason: The destination is full.";

// The disk outlives a test, so each test has to start with it empty; the temporary folders belong
// to the fixture object and go after TearDown.
class SmallDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* disk = getenv("FC_SMALL_DISK");
        // A variable set to nothing counts as unset. The skip returns from SetUp but TearDown
        // still runs, so everything below stays unset in that case.
        if (disk == NULL || *disk == 0)
            GTEST_SKIP() << "no small file system (run by the small-disk ctest entry)";
        m_disk = disk;
        m_work.reset(new TempFolder("ij-small-work"));
        UseWorkingDirectory(m_work->Path());
        m_source.reset(new TempFolder("ij-small-source"));
        WriteBytes(m_source->Path("one.bin"), 1024 * 1024, 5, false);
        WriteText(m_source->Path("notes.txt"), "notes");
    }

    void TearDown() override
    {
        // Runs while m_work still exists, as its folder is deleted only with the fixture, after
        // this method.
        UseWorkingDirectory(CString());
        // Empty after a skip: without this check the deletion would be called with an empty path.
        if (!m_disk.IsEmpty())
            DeleteDirectoryContents(m_disk);
    }

    CString m_disk;
    std::unique_ptr<TempFolder> m_work, m_source;
};
}

TEST_F(SmallDisk, BackupIntoAFillingDestination)
{
    const CString destination = CombinePath(m_disk, "destination", 0);
    CreateDirectoryTree(destination);
    CMarlowenDocData document;
    MakeDocument(document, destination, {m_source->Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    {
        UnattendedHost host;
        ForgetSavedLogs();
        const BackupRun first = RunBackup(document, host, {});
        ASSERT_EQ(0, first.jobResult) << Join(first.seen) << TakeSavedLog();
    }
    // Taken once the small first backup is complete. The pause that follows puts the second backup
    // into a later second, since backup folders are named by a time stamp that counts whole
    // seconds.
    const std::map<std::string, std::string> before = Snapshot(destination);
    ::Sleep(1100);
    WriteBytes(m_source->Path("large.bin"), 30 * 1024 * 1024, 6, false);

    UnattendedHost host;
    ForgetSavedLogs();
    const BackupRun run = RunBackup(document, host, {});
    EXPECT_EQ(1, run.jobResult);
    EXPECT_EQ(19, host.pending);
    EXPECT_TRUE(run.seen.empty()) << Join(run.seen);
    const std::string log = TakeSavedLog();
    EXPECT_NE(std::string::npos, log.find("The backup failed")) << log;
    EXPECT_NE(std::string::npos, log.find(kFullDestination)) << log;
    // Comparing whole maps catches a file of the first backup that is missing or changed, as well
    // as one that was added.
    EXPECT_TRUE(Snapshot(destination) == before) << "the failed backup left something";
}

TEST_F(SmallDisk, RestoreIntoAFillingFolder)
{
    // Not on the small disk, so the backup of the large file succeeds and only the restore runs
    // out of space.
    TempFolder destination("ij-small-destination");
    WriteBytes(m_source->Path("large.bin"), 30 * 1024 * 1024, 7, false);
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {m_source->Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    {
        UnattendedHost host;
        ForgetSavedLogs();
        const BackupRun first = RunBackup(document, host, {});
        ASSERT_EQ(0, first.jobResult) << Join(first.seen) << TakeSavedLog();
    }
    const CString target = CombinePath(m_disk, "restored", 0);
    UnattendedHost host;
    const RestoreRun run = RestoreNewest(document, host, target, NULL);
    EXPECT_EQ(1, run.jobResult);
    EXPECT_TRUE(run.seen.empty()) << Join(run.seen);
    EXPECT_NE(std::string::npos, run.log.find("Restore failed")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find(kFullDestination)) << run.log;
    // Nothing partial: neither a temporary file nor the large file under its name.
    const CString restored = CombinePath(target, ToStoredPath(m_source->Path()), 0);
    const std::map<std::string, std::string> source = ReadTree(m_source->Path());
    // Walks what was restored, not the source: a.k.a. notes.txt may be missing or whole, but a
    // temporary file's name is not in the source and fails.
    for (const auto& file : ReadTree(restored))
    {
        // Has to stop the test, because at() below throws for a name the source lacks.
        ASSERT_EQ(1u, source.count(file.first)) << file.first << " is no file of the backup";
        EXPECT_TRUE(file.second == source.at(file.first)) << file.first << " is half written";
    }
    // The loop would accept a complete large.bin, so its absence is checked separately.
    EXPECT_FALSE(PathExists(CombinePath(restored, "large.bin", 0), NULL));
}
