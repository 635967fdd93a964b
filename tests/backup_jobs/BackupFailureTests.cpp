#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"
#include "TemporaryFolders.h"

namespace
{
CString g_work;

CString Work()
{
    return g_work;
}

// A set with one good backup in its destination; each case then runs a second backup that goes
// wrong and checks that the destination still holds exactly the first one.
class FailingBackup : public testing::Test
{
protected:
    void SetUp() override
    {
        m_work.reset(new TempFolder("bj-work-fail"));
        g_work = m_work->Path();
        SetWorkingDirectoryProvider(Work);
        m_source.reset(new TempFolder("bj-src-fail"));
        m_destination.reset(new TempFolder("bj-dest-fail"));
        WriteBytes(m_source->Path("one.bin"), 300000, 1, false);
        WriteBytes(m_source->Path("dir\\two.txt"), 20000, 2, true);
        MakeDocument(m_document, m_destination->Path(), {m_source->Path()}, kConvertKindZlib,
                     kConvertKindNoEncryption, NULL);
        TestJobHost host;
        ASSERT_EQ(0, RunBackup(m_document, host, {{"completed successfully", 610, false}}).jobResult);
        ::Sleep(1100);
        // Something to copy in the second backup.
        WriteBytes(m_source->Path("three.bin"), 100000, 3, false);
        m_before = Snapshot(m_destination->Path());
    }
    void TearDown() override
    {
        m_source.reset();
        m_destination.reset();
        SetWorkingDirectoryProvider(NULL);
        m_work.reset();
    }

    // The destination is as the first backup left it, and its catalog still restores.
    void ExpectFirstBackupOnly()
    {
        EXPECT_EQ(m_before, Snapshot(m_destination->Path()));
        const CatalogContents catalog = ReadNewestCatalog(m_destination->Path("Test Set Data"), m_source->Path(), NULL);
        EXPECT_EQ(2u, catalog.files.size());
        EXPECT_TRUE(catalog.files.at("one.bin").data == ReadAll(m_source->Path("one.bin")));
    }

    std::unique_ptr<TempFolder> m_work, m_source, m_destination;
    CMarlowenDocData m_document;
    std::map<std::string, std::string> m_before;
};

const ScriptedAnswer kConfirmCancel = {"cancel the backup", IDYES, false};

CString LogCopyFolder()
{
    return CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
}
}

TEST_F(FailingBackup, CancelAtSeveralPointsKeepsTheEarlierBackup)
{
    struct Point
    {
        const char* name;
        const char* folder;
        const char* write;
    };
    const Point points[] = {
        {"backup folder made", "Test Set Data\\2", NULL},
        {"volumes copied", NULL, "BUP00001.DAT"},
        {"catalog copied", NULL, ".fcb"},
        {"history copied", NULL, ".fcr"},
        {"document copied", NULL, ".fcd"},
    };
    for (const Point& point : points)
    {
        TestJobHost host;
        if (point.folder != NULL)
            host.cancelOnCreateFolder = point.folder;
        if (point.write != NULL)
            host.cancelOnWriteContaining = point.write;
        const BackupRun run = RunBackup(m_document, host, {kConfirmCancel});
        EXPECT_EQ(2, run.jobResult) << point.name << Join(run.seen);
        EXPECT_EQ(2, host.pending) << point.name;
        ExpectFirstBackupOnly();
    }
}

namespace
{
// The saved log of the last failed backup; the folder is emptied.
std::string TakeFailedBackupLog()
{
    std::string backupLog;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(LogCopyFolder(), "Log *.txt", 0), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::string log = ReadAll(CombinePath(LogCopyFolder(), data.cFileName, 0));
            if (log.find("The backup failed") != std::string::npos)
                backupLog = log;
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    RemoveDirectoryTree(LogCopyFolder());
    return backupLog;
}
}

TEST_F(FailingBackup, FailedCopyRollsBackAndNamesTheFileOrTheFullDestination)
{
    const struct
    {
        const char* target;
        DWORD error;
        const char* shown;    // in the message and the log
        int reason;
        const char* logged;   // the reason line, in the words of the schedule log
    } cases[] = {
        {".fcb", ERROR_ACCESS_DENIED, ".fcb", 10, "Reason: The backup set could not be saved."},
        {".fcr", ERROR_ACCESS_DENIED, "Test Set.fcr", 10, "Reason: The backup set could not be saved."},
        {".fcd", ERROR_ACCESS_DENIED, "Test Set.fcd", 10, "Reason: The backup set could not be saved."},
        {"Log ", ERROR_ACCESS_DENIED, "Log ", 24, "Reason: A file could not be backed up."},
        {"BUP00001.DAT", ERROR_DISK_FULL, "is full", 19, "Reason: The destination is full."},
        {".fcd", ERROR_DISK_FULL, "is full", 19, "Reason: The destination is full."},
    };
    RemoveDirectoryTree(LogCopyFolder());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        TestJobHost host;
        host.failWriteContaining = c.target;
        host.failWriteError = c.error;
        const BackupRun run = RunBackup(m_document, host,
                                        {{"could not be", IDOK, false}, {"is full", IDOK, false},
                                         {"log was saved", 610, false}});
        EXPECT_EQ(1, run.jobResult);
        EXPECT_EQ(c.reason, host.pending);
        ASSERT_FALSE(run.seen.empty());
        EXPECT_NE(std::string::npos, run.seen.front().find(c.shown)) << run.seen.front();
        ExpectFirstBackupOnly();
        const std::string log = TakeFailedBackupLog();
        EXPECT_NE(std::string::npos, log.find(c.shown)) << log;
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
    }
}

TEST_F(FailingBackup, UntilTheDocumentIsInPlaceTheEarlierStateStays)
{
    // A failed rename of the history or the document: the catalog and history already in place are
    // taken back, byte for byte.
    for (const char* target : {".fcr", ".fcd"})
    {
        SCOPED_TRACE(target);
        TestJobHost host;
        host.failMoveContaining = target;
        const BackupRun run =
            RunBackup(m_document, host, {{"could not be", IDOK, false}, {"log was saved", 610, false}});
        EXPECT_EQ(1, run.jobResult);
        ExpectFirstBackupOnly();
    }
    RemoveDirectoryTree(LogCopyFolder());

    // A cancel once everything is written and in place does not undo the backup.
    ::Sleep(1100);
    TestJobHost late;
    late.cancelOnWriteContaining = "no such target";
    const BackupRun fine = RunBackup(m_document, late, {{"completed successfully", 610, false}});
    EXPECT_EQ(0, fine.jobResult);
    EXPECT_EQ(2u, ListCatalogs(m_destination->Path("Test Set Data")).size());
}

TEST_F(FailingBackup, FullDestination)
{
    // Room for less than the data: the question is asked, the disk fills up, the job fails with 19.
    TestJobHost host;
    host.freeSpace = 16777216 + 100000;
    WriteBytes(m_source->Path("three.bin"), 200000, 3, false);
    const BackupRun run = RunBackup(m_document, host, {{"may need", 611, false}, {"is full", IDOK, false},
                                                       {"log was saved", 610, false}});
    EXPECT_EQ(1, run.jobResult) << Join(run.seen);
    EXPECT_EQ(19, host.pending);
    ExpectFirstBackupOnly();
    // The failed job's log was saved for the user and says how it ended.
    bool found = false;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(LogCopyFolder(), "Log *.txt", 0), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do
    {
        const std::string log = ReadAll(CombinePath(LogCopyFolder(), data.cFileName, 0));
        found = found || log.find("The backup failed") != std::string::npos;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    EXPECT_TRUE(found);
    RemoveDirectoryTree(LogCopyFolder());

    // No room at all: declining the question cancels with 2.
    TestJobHost none;
    none.freeSpace = 0;
    const BackupRun declined = RunBackup(m_document, none, {{"no free space", IDNO, false}});
    EXPECT_EQ(2, declined.jobResult);
    EXPECT_EQ(2, none.pending);
    ExpectFirstBackupOnly();

    // An unattended run has nobody to ask: it fails with 19 at once, and its saved log says why.
    TestJobHost unattended;
    unattended.freeSpace = 0;
    unattended.showMessages = FALSE;
    unattended.askQuestions = FALSE;
    const BackupRun alone = RunBackup(m_document, unattended, {});
    EXPECT_EQ(1, alone.jobResult);
    EXPECT_EQ(19, unattended.pending);
    EXPECT_TRUE(alone.seen.empty()) << Join(alone.seen);
    ExpectFirstBackupOnly();
    // Restores (this test's check and other programs of the test run) leave their logs in the
    // same folder: look for the backup's.
    find = ::FindFirstFileA(CombinePath(LogCopyFolder(), "Log *.txt", 0), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::string backupLog;
    do {
        const std::string log = ReadAll(CombinePath(LogCopyFolder(), data.cFileName, 0));
        if (log.find("The backup failed") != std::string::npos)
            backupLog = log;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    EXPECT_NE(std::string::npos, backupLog.find("The destination has no free space")) << backupLog;
    RemoveDirectoryTree(LogCopyFolder());
}

TEST_F(FailingBackup, UnreadableSourceFileWithBothPolicies)
{
    HANDLE locked = ::CreateFileA(m_source->Path("three.bin"), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);

    // Asking: Cancel ends the job as cancelled and leaves the destination alone.
    TestJobHost asking;
    const BackupRun declined = RunBackup(m_document, asking, {{"could not be read", 610, false}});
    EXPECT_EQ(2, declined.jobResult);
    ExpectFirstBackupOnly();

    // Asking: OK skips the file; the catalog records it as not backed up.
    TestJobHost skipping;
    const BackupRun skipped = RunBackup(m_document, skipping,
                                        {{"could not be read", 611, false}, {"completed successfully", 610, false}});
    EXPECT_EQ(0, skipped.jobResult);
    CatalogContents catalog = ReadNewestCatalog(m_destination->Path("Test Set Data"), m_source->Path(), NULL);
    EXPECT_TRUE(catalog.files.at("three.bin").flags & CObjectInfoClass::OBJECT_INFO_FAILED);
    EXPECT_EQ(0, catalog.files.at("three.bin").pieces);

    // Ignoring by preference: no question, the log names the skipped file.
    ::Sleep(1100);
    TestJobHost ignoring;
    ignoring.errorPolicy = 1;
    const BackupRun ignored = RunBackup(m_document, ignoring, {{"completed successfully", 610, false}});
    EXPECT_EQ(0, ignored.jobResult);
    EXPECT_EQ(1u, ignored.seen.size()) << Join(ignored.seen);
    const std::vector<std::string> catalogs = ListCatalogs(m_destination->Path("Test Set Data"));
    const CString stamp = catalogs.back().substr(0, 14).c_str();
    const std::string log = ReadAll(m_destination->Path("Test Set Data\\" + stamp + "\\Log " + stamp + ".txt"));
    EXPECT_NE(std::string::npos, log.find("Skipped, could not be read: " + std::string(m_source->Path("three.bin"))));
    ::CloseHandle(locked);
}

TEST_F(FailingBackup, DestinationInsideTheSourceIsRefused)
{
    CMarlowenDocData inside;
    MakeDocument(inside, m_source->Path("backups"), {m_source->Path()}, kConvertKindZlib, kConvertKindNoEncryption,
                 NULL);
    TestJobHost host;
    const BackupRun run = RunBackup(inside, host, {{"overlap", IDOK, false}});
    EXPECT_EQ(2, run.jobResult);
    EXPECT_EQ(16, host.pending);
    EXPECT_FALSE(PathExists(m_source->Path("backups"), NULL));
}

// The log is the first file made in the working folder: one that cannot be made (here its path is
// longer than a path may be) fails the backup with a message that names it, before anything is
// written to the destination.
TEST_F(FailingBackup, LogThatCannotBeMadeIsNamedAsTheCause)
{
    CString deep = m_work->Path();
    while (deep.GetLength() < 225)
        deep = CombinePath(deep, "a-rather-long-folder-name", 0);
    deep = deep.Left(230);
    ASSERT_TRUE(CreateDirectoryTree(deep)) << (const char*)deep;
    g_work = deep;
    for (const BOOL unattended : {FALSE, TRUE})
    {
        TestJobHost host;
        host.showMessages = !unattended;
        host.askQuestions = !unattended;
        const BackupRun run = RunBackup(m_document, host, {{"could not create its log file", IDOK, false}});
        g_work = m_work->Path();
        EXPECT_EQ(1, run.jobResult) << unattended << Join(run.seen);
        EXPECT_EQ(22, host.pending) << unattended;
        const std::string seen = Join(run.seen);
        if (!unattended)
        {
            EXPECT_NE(std::string::npos, seen.find("could not create its log file \"" + std::string(deep)))
                << seen;
        }
        ExpectFirstBackupOnly();
        g_work = deep;
    }
    g_work = m_work->Path();
}
