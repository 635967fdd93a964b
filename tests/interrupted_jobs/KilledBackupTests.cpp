// A backup killed hard at points of its run, chosen where it writes into the destination: the set
// stays readable as before (or, once the document is in place, as after), the next backup removes
// what the killed one left and says so in its log, earlier backups stay byte for byte, and the
// newest backup restores byte for byte.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "InterruptedJobSupport.h"
#include "DaemonFileMappingClass.h"
#include "DestinationSetNames.h"
#include "StringFunctions.h"
#include "TemporaryFolders.h"
#include "UnfinishedBackupCleaner.h"

namespace
{
// Accepts exactly 14 digits, such as 29991231235959. With one fixed width, sorting the names as
// text also sorts them by time.
bool IsStampName(const std::string& name)
{
    return name.size() == 14 && name.find_first_not_of("0123456789") == std::string::npos;
}

class KilledBackup : public testing::Test
{
protected:
    // Leaves one finished full backup in the destination, so each test has an earlier state to
    // compare with. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        m_work.reset(new TempFolder("ij-work"));
        UseWorkingDirectory(m_work->Path());
        m_source.reset(new TempFolder("ij-source"));
        m_destination.reset(new TempFolder("ij-destination"));
        // The file must be large enough for a full backup to need a second volume, as the points
        // "write:BUP00002.DAT" and "volume:2" would otherwise not be reached.
        WriteBytes(m_source->Path("big.bin"), 20 * 1024 * 1024 + 12345, 1, false);
        WriteText(m_source->Path("notes.txt"), "first notes");
        WriteBytes(m_source->Path("dir\\small.txt"), 40000, 2, true);
        CMarlowenDocData document;
        MakeDocument(document, m_destination->Path(), {m_source->Path()}, kConvertKindZlib, kConvertKindNoEncryption,
                     NULL);
        UnattendedHost host;
        const BackupRun first = RunBackup(document, host, {});
        ASSERT_EQ(0, first.jobResult) << Join(first.seen) << " pending " << host.pending;
    }

    void TearDown() override
    {
        m_source.reset();
        m_destination.reset();
        // The provider is withdrawn before the folder it names is removed.
        UseWorkingDirectory(CString());
        m_work.reset();
    }

    CString DocumentPath() const { return m_destination->Path(kDocumentName); }
    CString DataFolder() const { return m_destination->Path(kDataFolderName); }

    // The document and the history are rewritten by each finished backup, so they are left out of
    // the comparisons byte for byte. Paths are relative to the destination, like the keys of
    // Snapshot.
    static bool IsSetFile(const std::string& path)
    {
        return path == kDocumentName || path == std::string(kDataFolderName) + "\\Test Set.fcr";
    }

    // The log of the newest backup in the destination.
    std::string NewestLog()
    {
        std::vector<std::string> stamps;
        for (const std::string& name : ListNames(DataFolder()))
            if (IsStampName(name))
                stamps.push_back(name);
        // Without a backup the log is empty, and a check that looks for a text in it then fails
        // with a clear result.
        if (stamps.empty())
            return std::string();
        const CString folder = CombinePath(DataFolder(), stamps.back().c_str(), 0);
        return ReadAll(CombinePath(folder, ("Log " + stamps.back() + ".txt").c_str(), 0));
    }

    // The newest backup restored into a fresh folder is the source, byte for byte.
    void ExpectNewestRestoresTheSource()
    {
        // The set is opened again from disk, so the restore uses what a newly started application
        // would find and not a document left in memory.
        CMarlowenDocData set;
        ASSERT_TRUE(OpenSet(set, DocumentPath()));
        TempFolder target("ij-restored");
        UnattendedHost host;
        const RestoreRun run = RestoreNewest(set, host, target.Path(), NULL);
        EXPECT_EQ(0, run.jobResult) << run.log << Join(run.seen);
        // The restore builds the source's stored path below the target, so only that part of the
        // tree is compared with the source.
        const CString restored = CombinePath(target.Path(), ToStoredPath(m_source->Path()), 0);
        EXPECT_TRUE(ReadTree(restored) == ReadTree(m_source->Path())) << run.log;
    }

    std::unique_ptr<TempFolder> m_work, m_source, m_destination;
};
}

TEST_F(KilledBackup, AtEveryPointTheSetStaysReadableAndTheNextBackupCleansUp)
{
    // The set's files are moved into place in the order catalog, history, document. The document
    // comes last and decides whether the backup counts: up to "move:3" the old state holds, from
    // "moved:3" the new one.
    const struct
    {
        const char* what;
        const char* point;
        // The points at volumes use full backups, because big.bin does not change between rounds
        // and an incremental one would have little to write.
        int mode;          // 1 incremental, 0 full
        bool committed;    // killed after its document was put in place
    } points[] = {
        {"a volume being written", "write:BUP00002.DAT", 0, false},
        {"the catalog being written", "write:.fcb.partial", 1, false},
        {"the volumes being put in place", "volume:2", 0, false},
        {"everything written, nothing in place", "move:1", 0, false},
        {"the catalog in place", "move:2", 1, false},
        {"the catalog and the history in place", "move:3", 0, false},
        {"the document in place", "moved:3", 1, true},
    };
    int round = 0;
    // The rounds share one set, so each starts from what the one before it left, with its finished
    // backups in the history.
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.what);
        // The counter gives each round its own text and file. The pause after it is longer than a
        // second, because the folder stamps end in seconds and two backups should not get the same
        // one.
        ++round;
        ::Sleep(1100);
        WriteText(m_source->Path("notes.txt"), ("notes of round " + std::to_string(round)).c_str());
        WriteBytes(m_source->Path(("added" + std::to_string(round) + ".bin").c_str()), 300000, 100 + round, false);
        // Taken after the source was changed and before the child starts, so differences found
        // later in the destination come from the child or the next backup.
        const std::map<std::string, std::string> before = Snapshot(m_destination->Path());
        CMarlowenDocData earlier;
        ASSERT_TRUE(OpenSet(earlier, DocumentPath()));
        const int earlierBackups = earlier.history->GetCount();

        CString arguments;
        // With the program name and the event name added by Start this makes the eight arguments
        // RunChildJob asks for. The point is not quoted, so it must not hold a space.
        arguments.Format("--child-backup \"%s\" \"%s\" %d %s -", static_cast<const char*>(DocumentPath()),
                         static_cast<const char*>(m_work->Path()), p.mode, p.point);
        {
            ChildJob child;
            ASSERT_TRUE(child.Start(arguments));
            // Up to three minutes. FALSE also covers a child that ended by itself, for example
            // because the set did not open.
            ASSERT_TRUE(child.WaitForPoint(180000)) << "the child backup did not reach its point; it ended with "
                                                    << child.WaitForExit(0);
            child.Kill();
        }
        const std::map<std::string, std::string> killed = Snapshot(m_destination->Path());
        // Holds only paths that are new since the snapshot. A document or history replaced at its
        // old path does not show up here.
        std::vector<std::string> leftByKill;
        for (const auto& file : killed)
            if (before.count(file.first) == 0)
                leftByKill.push_back(file.first);
        EXPECT_FALSE(leftByKill.empty()) << "the kill left nothing to look at";

        // The set reads as one state: the old one, or the new one once its document is in place;
        // the document names the newest backup of its history.
        CMarlowenDocData set;
        ASSERT_TRUE(OpenSet(set, DocumentPath()));
        // In the first round one backup was there and one is expected. In the last round seven
        // were there, one from SetUp and six from the rounds before, and eight are expected. After
        // "move:3" the history file is already the new one, yet its extra entry must not count.
        EXPECT_EQ(earlierBackups + (p.committed ? 1 : 0), set.history->GetCount());
        EXPECT_EQ(FormatDateInfoAsTimestamp(set.history->GetAt(set.history->GetCount() - 1)->backupInfo->date, TRUE),
                  FormatDateInfoAsTimestamp(set.backupInfo->date, TRUE));
        if (!p.committed)
        {
            // The comparison sits inside EXPECT_TRUE so that a failure does not print whole files.
            EXPECT_TRUE(killed.at(kDocumentName) == before.at(kDocumentName));
        }

        // The next backup, unattended like a scheduled one, succeeds without a question.
        ::Sleep(1100);
        UnattendedHost host;
        host.backupMode = 1;
        // Works on the document just read from the killed state, as an application started
        // afterwards would.
        const BackupRun next = RunBackup(set, host, {});
        ASSERT_EQ(0, next.jobResult) << Join(next.seen) << " pending " << host.pending;
        // An unattended job has nobody to answer, so even a successful run must not have shown a
        // message.
        EXPECT_TRUE(next.seen.empty()) << Join(next.seen);

        const std::map<std::string, std::string> after = Snapshot(m_destination->Path());
        // Cleaning up must not reach into finished backups: each of their files has to exist still
        // and be unchanged.
        for (const auto& file : before)
        {
            if (IsSetFile(file.first))
                continue;
            ASSERT_EQ(1u, after.count(file.first)) << file.first << " of an earlier backup is gone";
            EXPECT_TRUE(after.at(file.first) == file.second) << file.first << " of an earlier backup changed";
        }
        for (const std::string& path : leftByKill)
        {
            // In the committed round the new files belong to a complete backup and have to stay,
            // so they are not expected to vanish.
            if (p.committed || IsSetFile(path))
                continue;
            EXPECT_EQ(0u, after.count(path)) << path << " of the killed backup is still there";
        }
        // Files carry this ending while they wait to be put in place; after a finished backup none
        // may be left, whichever run made it.
        for (const auto& file : after)
            EXPECT_EQ(std::string::npos, file.first.find(".partial")) << file.first;
        const std::string log = NewestLog();
        if (!p.committed) {
            // These texts are compared literally, so a change of the wording in the cleaner's log
            // has to be made here too.
            EXPECT_NE(std::string::npos, log.find("it was left by a backup that did not finish")) << log;
        } else {
            EXPECT_EQ(std::string::npos, log.find("did not finish")) << log;
        }
        // Only at this point is the history ahead of the document, so only here is there an entry
        // to take back.
        if (std::string(p.point) == "move:3") {
            EXPECT_NE(std::string::npos, log.find("the entry of a backup that did not finish")) << log;
        }
        // A fatal failure inside the helper leaves only the helper; the macro makes it end the
        // test before the next round builds on a broken set.
        ASSERT_NO_FATAL_FAILURE(ExpectNewestRestoresTheSource());
    }
}

namespace
{
// The build gives the path with forward slashes. A path from the root, such as /build/stage,
// becomes \build\stage and then Z:\build\stage, Z: being the drive where Wine shows the root by
// default.
CString StageFolder()
{
    CString path = FC_STAGE_DIR;
    path.Replace('/', '\\');
    if (!path.IsEmpty() && path[0] == '\\')
        path = "Z:" + path;
    return path;
}

const char kApplicationSettings[] = "Software\\Orven\\Kelto Ferncastle\\Settings";

// The first file below the folder whose path matches the pattern parts, or empty.
CString FindBelow(const CString& folder, const std::vector<const char*>& patterns, size_t level = 0)
{
    WIN32_FIND_DATAA data;
    // Each pattern stands for one folder level, so the list must not be empty. The search goes
    // down into each matching folder and on to its next sibling if nothing was found there.
    HANDLE find = ::FindFirstFileA(CombinePath(folder, patterns[level], 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return CString();
    CString found;
    do
    {
        const CString path = CombinePath(folder, data.cFileName, 0);
        // At the last level the first match ends the search in the outer calls too, because their
        // loops run only while found is empty.
        if (level + 1 == patterns.size())
            found = path;
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found = FindBelow(path, patterns, level + 1);
    } while (found.IsEmpty() && ::FindNextFileA(find, &data));
    ::FindClose(find);
    return found;
}
}

// The backup application itself, running a backup handed over as the daemon hands it, is killed
// while it writes a volume; the next backup cleans up after it.
TEST_F(KilledBackup, TheApplicationKilledWhileItWritesAVolume)
{
    // The application's own copy of the set, under the name its document template gives.
    const CString documentPath = m_destination->Path("App Set.kfb");
    {
        CMarlowenDocData document;
        MakeDocument(document, m_destination->Path(), {m_source->Path()}, kConvertKindZlib, kConvertKindNoEncryption,
                     NULL);
        // The name has to be changed before the backup runs, as the document and the "App Set
        // Data" folder are named after it.
        document.fileName = "App Set.kfb";
        UnattendedHost host;
        ASSERT_EQ(0, RunBackup(document, host, {}).jobResult);
    }
    TempFolder program("ij-program"), working("ij-app-work");
    const char* files[] = {"Kelto Ferncastle.exe", "OVDEVICE.dll", "OVENGINE.dll", "KeyProtection.ini",
                           "ResourceFiles\\ENU\\Kelto Ferncastle.txt"};
    CreateDirectoryTree(program.Path("ResourceFiles\\ENU"));
    for (const char* file : files)
        ASSERT_TRUE(::CopyFileA(CombinePath(StageFolder(), file, 0), program.Path(file), FALSE)) << file;
    // The application's working folders go where the test finds them.
    HKEY settings = NULL;
    // This is the application's real settings key of the current user, so the earlier value is
    // kept and put back after the run.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kApplicationSettings, 0, NULL, 0, KEY_ALL_ACCESS,
                                               NULL, &settings, NULL));
    char earlier[MAX_PATH] = "";
    DWORD earlierSize = sizeof(earlier);
    // Remembers whether the value existed at all: if not, it is deleted afterwards and not left
    // behind empty.
    const BOOL hadEarlier = ::RegQueryValueExA(settings, "PreferenceWorkingDirectory", NULL, NULL,
                                               reinterpret_cast<BYTE*>(earlier), &earlierSize) == ERROR_SUCCESS;
    // The size of a REG_SZ value includes the closing zero, hence the length plus one below.
    const CString workingPath = working.Path();
    ::RegSetValueExA(settings, "PreferenceWorkingDirectory", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(static_cast<const char*>(workingPath)), workingPath.GetLength() + 1);

    ::Sleep(1100);
    WriteText(m_source->Path("notes.txt"), "notes for the application");
    // New content in more than 20 MB makes the application write long enough for the polling below
    // to catch it in the middle of a volume.
    WriteBytes(m_source->Path("big.bin"), 20 * 1024 * 1024 + 999, 9, false);
    CMarlowenDocData set;
    ASSERT_TRUE(OpenSet(set, documentPath));
    const std::map<std::string, std::string> before = Snapshot(m_destination->Path());
    {
        CString mappingName;
        // The process id keeps test programs that run at the same time from sharing one mapping.
        mappingName.Format("interrupted job hand-over %lu", ::GetCurrentProcessId());
        // The mapping exists only while a handle or view is open, so this handle is kept until the
        // application has been killed.
        HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 16384, mappingName);
        ASSERT_TRUE(mapping != NULL);
        CDaemonFileMappingClass record;
        // Id and backup number come from the set as it was read from disk after its first backup,
        // so the record describes the set's present state.
        record.m_schedule.m_backupSetUniqueId = set.header.setId;
        record.m_schedule.m_backupSetSerialNumber = set.header.backupNumber;
        record.m_schedule.m_hardDiskPath = m_destination->Path();
        record.m_schedule.m_backupName = "App Set";
        record.m_schedule.m_name = "Killed";
        record.m_schedule.m_errorPolicy = 1;
        void* view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        ASSERT_TRUE(view != NULL);
        // The contents stay in the mapping after the view is closed, because the handle is still
        // open.
        record.WriteToView(view);
        ::UnmapViewOfFile(view);

        ProgramProcess application;
        ASSERT_TRUE(application.Start(program.Path("Kelto Ferncastle.exe"), "/fm \"" + mappingName + "\""));
        // The first volume is being written in the destination when the application is killed.
        BOOL writing = FALSE;
        // 24000 rounds with a pause of 5 ms, so at least two minutes; the loop ends early once a
        // volume is being written or the application has ended.
        for (int i = 0; i < 120000 / 5 && !writing && application.Running(); ++i)
        {
            // "2*" matches the stamp folders by the first digit of the year. The finished backup
            // is passed over, since its volume no longer has the .partial ending.
            const CString volume = FindBelow(m_destination->Path(), {"App Set Data", "2*", "BUP00001.DAT.partial"});
            // Above 1 MB the writing is surely under way, and below 16 MB the volume is still far
            // from holding the whole source.
            writing = !volume.IsEmpty() && GetFileSizeByPath(volume) > 1024 * 1024 &&
                      GetFileSizeByPath(volume) < 16 * 1024 * 1024;
            if (!writing)
                ::Sleep(5);
        }
        if (!writing)
        {
            // The application reports its result in the same mapping, so the record is read back
            // to explain the failure.
            void* ended = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
            CDaemonFileMappingClass result;
            if (ended != NULL)
                result.ReadFromView(ended);
            FAIL() << "the application did not write a volume; it ended with the result " << result.m_resultCode;
        }
        ::TerminateProcess(application.info.hProcess, 9);
        // The process has to be gone before the next snapshot, or its files could still be open.
        ASSERT_NE(-1, application.WaitForExit(30000));
        ::CloseHandle(mapping);
    }
    if (hadEarlier)
        ::RegSetValueExA(settings, "PreferenceWorkingDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(earlier),
                         earlierSize);
    else
        ::RegDeleteValueA(settings, "PreferenceWorkingDirectory");
    ::RegCloseKey(settings);

    const std::map<std::string, std::string> killed = Snapshot(m_destination->Path());
    std::vector<std::string> leftFolders;
    // Folders are told apart by their log: one whose log is in the earlier snapshot is the
    // finished backup, and the one that remains was made by the killed run.
    for (const std::string& name : ListNames(m_destination->Path("App Set Data")))
        if (IsStampName(name) && before.count("App Set Data\\" + name + "\\Log " + name + ".txt") == 0)
            leftFolders.push_back(name);
    EXPECT_EQ(1u, leftFolders.size()) << "the killed backup made no folder";

    ::Sleep(1100);
    CMarlowenDocData reopened;
    ASSERT_TRUE(OpenSet(reopened, documentPath));
    // The killed run did not get as far as the document, so the history must be as long as before.
    EXPECT_EQ(set.history->GetCount(), reopened.history->GetCount());
    UnattendedHost host;
    const BackupRun next = RunBackup(reopened, host, {});
    ASSERT_EQ(0, next.jobResult) << Join(next.seen);
    // The folder itself has to be gone, not only the files in it.
    for (const std::string& name : leftFolders)
        EXPECT_FALSE(PathExists(m_destination->Path(("App Set Data\\" + name).c_str()), NULL)) << name;
    const std::map<std::string, std::string> after = Snapshot(m_destination->Path());
    for (const auto& file : before)
    {
        // The next backup rewrites these two, so they may differ from the snapshot.
        if (file.first == "App Set.kfb" || file.first == "App Set Data\\App Set.fcr")
            continue;
        ASSERT_EQ(1u, after.count(file.first)) << file.first;
        EXPECT_TRUE(after.at(file.first) == file.second) << file.first;
    }
    CMarlowenDocData restored;
    // Opened once more, since the newest backup is now the one made after the kill.
    ASSERT_TRUE(OpenSet(restored, documentPath));
    TempFolder target("ij-app-restored");
    const RestoreRun run = RestoreNewest(restored, host, target.Path(), NULL);
    EXPECT_EQ(0, run.jobResult) << run.log;
    EXPECT_TRUE(ReadTree(CombinePath(target.Path(), ToStoredPath(m_source->Path()), 0)) == ReadTree(m_source->Path()));
}

namespace
{
// The log a backup put in its folder of the data folder.
std::string LogOfBackup(const CString& dataFolder, const std::string& stamp)
{
    return ReadAll(CombinePath(dataFolder, (stamp + "\\Log " + stamp + ".txt").c_str(), 0));
}

// The names come sorted from ListNames, so the first is the oldest backup and the last the newest.
std::vector<std::string> BackupFolders(const CString& dataFolder)
{
    std::vector<std::string> stamps;
    for (const std::string& name : ListNames(dataFolder))
        if (IsStampName(name))
            stamps.push_back(name);
    return stamps;
}

// A negative index means the set's document name is not among the names collected for the
// destination.
BOOL NameIsTaken(const CString& destination)
{
    CStringArray names;
    CollectDestinationNames(destination, "fcd", names);
    return FindInStringArray(names, kDocumentName, 0, TRUE) >= 0;
}
}

// A set's first backup is killed before its document is in the destination; the set is made again
// under the same name, and its first backup removes what the killed one left.
TEST(KilledFirstBackup, TheSetIsMadeAgainUnderItsNameAndLeavesNothingOfTheKilledRun)
{
    TempFolder work("ij-first-work"), source("ij-first-source");
    UseWorkingDirectory(work.Path());
    // The points below name only the first volume, so a smaller source than in the fixture is
    // enough.
    WriteBytes(source.Path("big.bin"), 3 * 1024 * 1024 + 777, 5, false);
    WriteText(source.Path("notes.txt"), "notes of the first backup");
    WriteBytes(source.Path("dir\\small.txt"), 40000, 6, true);
    // There is no point after the third move, because the document would then be in place and the
    // set complete.
    const struct
    {
        const char* what;
        const char* point;
    } points[] = {
        {"a volume being written", "write:BUP00001.DAT"},
        {"the catalog written under its pending name", "move:1"},
        {"the catalog in place", "move:2"},
        {"the catalog and the history in place, not the document", "move:3"},
    };
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.what);
        // Each point gets a new destination, as a first backup needs one without an earlier set;
        // source and working folder are shared.
        TempFolder destination("ij-first-destination");
        const CString dataFolder = destination.Path(kDataFolderName);
        CString arguments;
        // No document exists yet that the child could open, so the "new:" form makes it build the
        // set itself. Destination and source are quoted together as one argument.
        arguments.Format("--child-backup \"new:%s|%s\" \"%s\" 0 %s -", static_cast<const char*>(destination.Path()),
                         static_cast<const char*>(source.Path()), static_cast<const char*>(work.Path()), p.point);
        {
            ChildJob child;
            ASSERT_TRUE(child.Start(arguments));
            ASSERT_TRUE(child.WaitForPoint(180000)) << "the child backup did not reach its point; it ended with "
                                                    << child.WaitForExit(0);
            child.Kill();
        }
        const std::map<std::string, std::string> killed = Snapshot(destination.Path());
        // This is what sets these cases apart from the fixture's: no document tells which set the
        // leftovers belong to.
        EXPECT_EQ(0u, killed.count(kDocumentName));
        const std::vector<std::string> killedFolders = BackupFolders(dataFolder);
        ASSERT_EQ(1u, killedFolders.size()) << "the killed backup made no folder";

        // Its leftovers do not hold the name: the new-set dialog lets the user take it again.
        EXPECT_FALSE(NameIsTaken(destination.Path()));

        ::Sleep(1100);
        CMarlowenDocData document;
        // The set is built again from nothing in this process, so the new backup knows the killed
        // run only by what lies in the destination.
        MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        UnattendedHost host;
        const BackupRun run = RunBackup(document, host, {});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen) << " pending " << host.pending;
        EXPECT_TRUE(run.seen.empty()) << Join(run.seen);

        const std::map<std::string, std::string> after = Snapshot(destination.Path());
        for (const auto& file : killed)
        {
            // The new backup writes its own README and history; the killed one's history is gone.
            if (file.first == std::string(kDataFolderName) + "\\Test Set.fcr")
            {
                // The new backup writes a history at the same path, so its presence proves
                // nothing; it must not be the killed run's content.
                EXPECT_TRUE(after.count(file.first) == 0 || after.at(file.first) != file.second) << file.first;
            }
            else if (file.first != std::string(kDataFolderName) + "\\README.TXT")
            {
                EXPECT_EQ(0u, after.count(file.first)) << file.first << " of the killed backup is still there";
            }
        }
        const std::vector<std::string> folders = BackupFolders(dataFolder);
        ASSERT_EQ(1u, folders.size()) << Join(folders);
        // The pause before the new run gives it a later stamp. Equal names would mean that it went
        // on in the killed run's folder.
        EXPECT_NE(killedFolders[0], folders[0]);
        for (const auto& file : after)
            EXPECT_EQ(std::string::npos, file.first.find(".partial")) << file.first;
        const std::string log = LogOfBackup(dataFolder, folders[0]);
        EXPECT_NE(std::string::npos, log.find("it was left by a backup that did not finish")) << log;
        // The same question that gave FALSE above now gives TRUE, because a finished set holds the
        // name.
        EXPECT_TRUE(NameIsTaken(destination.Path()));

        CMarlowenDocData set;
        ASSERT_TRUE(OpenSet(set, destination.Path(kDocumentName)));
        // The killed run must not be counted as a backup of the new set.
        EXPECT_EQ(1, set.history->GetCount());
        TempFolder target("ij-first-restored");
        const RestoreRun restore = RestoreNewest(set, host, target.Path(), NULL);
        EXPECT_EQ(0, restore.jobResult) << restore.log << Join(restore.seen);
        EXPECT_TRUE(ReadTree(CombinePath(target.Path(), ToStoredPath(source.Path()), 0)) == ReadTree(source.Path()))
            << restore.log;
    }
    UseWorkingDirectory(CString());
}

// A data folder whose backup has its catalog in place but whose document and history are gone may
// hold a backup the user still wants: it keeps the name, and a first backup of that name leaves it.
TEST(KilledFirstBackup, ABackupWithItsCatalogInPlaceStaysWithoutItsDocument)
{
    TempFolder work("ij-orphan-work"), source("ij-orphan-source"), destination("ij-orphan-destination");
    UseWorkingDirectory(work.Path());
    WriteText(source.Path("a.txt"), "first");
    const CString dataFolder = destination.Path(kDataFolderName);
    {
        CMarlowenDocData document;
        MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        UnattendedHost host;
        ASSERT_EQ(0, RunBackup(document, host, {}).jobResult);
    }
    // With document and history deleted, the data folder still holds a complete backup with its
    // catalog, which is what must be kept.
    ASSERT_TRUE(::DeleteFileA(destination.Path(kDocumentName)));
    ASSERT_TRUE(::DeleteFileA(CombinePath(dataFolder, "Test Set.fcr", 0)));
    const std::vector<std::string> earlierFolders = BackupFolders(dataFolder);
    ASSERT_EQ(1u, earlierFolders.size());
    // Beside it, what a killed first backup left.
    const char kKilled[] = "29991231235959";
    // The stamp has the valid 14 digits but lies far in the future, so it cannot be the same as
    // that of a backup made here. The folder gets a volume and no catalog.
    WriteBytes(CombinePath(dataFolder, CString(kKilled) + "\\BUP00001.DAT", 0), 5000, 1, false);
    // Name and text of the list come from the cleaner's own functions, so the test follows its
    // format.
    WriteText(destination.Path(UnfinishedBackupCleaner::MakePendingListPath(kDocumentName, kKilled)),
              UnfinishedBackupCleaner::MakePendingListText(4321, kKilled));
    WriteText(CombinePath(dataFolder, "Test Set.fcr.partial", 0), "history");
    const std::map<std::string, std::string> before = Snapshot(destination.Path());
    // The document is gone, but the backup with its catalog still holds the name. Leftovers of a
    // killed run alone do not, as the test above shows.
    EXPECT_TRUE(NameIsTaken(destination.Path()));

    ::Sleep(1100);
    WriteText(source.Path("a.txt"), "second");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    UnattendedHost host;
    const BackupRun run = RunBackup(document, host, {});
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    const std::map<std::string, std::string> after = Snapshot(destination.Path());
    for (const auto& file : before)
    {
        // Splits the snapshot in two: paths with the made-up stamp or a pending name must vanish,
        // the rest belongs to the earlier backup and must stay. README is checked on neither side,
        // as a backup writes its own.
        const bool killedRun =
            file.first.find(kKilled) != std::string::npos || file.first.find(".partial") != std::string::npos;
        if (killedRun)
        {
            EXPECT_EQ(0u, after.count(file.first)) << file.first;
        }
        else if (file.first.find("README") == std::string::npos)
        {
            ASSERT_EQ(1u, after.count(file.first)) << file.first << " of the earlier backup is gone";
            EXPECT_TRUE(after.at(file.first) == file.second) << file.first << " of the earlier backup changed";
        }
    }
    std::vector<std::string> folders = BackupFolders(dataFolder);
    // The earlier backup and the new one; a third would be the killed run's. The pause made the
    // new stamp later, so it is folders[1].
    ASSERT_EQ(2u, folders.size()) << Join(folders);
    const std::string log = LogOfBackup(dataFolder, folders[1]);
    // The log has to name both decisions: the earlier backup left alone, by its stamp, and the
    // killed one removed, by its full path.
    EXPECT_NE(std::string::npos, log.find(earlierFolders[0] + " was left as it is")) << log;
    EXPECT_NE(std::string::npos, log.find(std::string("Removed ") + destination.Path().GetString() + "\\" +
                                          kDataFolderName + "\\" + kKilled))
        << log;

    CMarlowenDocData set;
    ASSERT_TRUE(OpenSet(set, destination.Path(kDocumentName)));
    TempFolder target("ij-orphan-restored");
    const RestoreRun restore = RestoreNewest(set, host, target.Path(), NULL);
    EXPECT_EQ(0, restore.jobResult) << restore.log;
    // The source now says "second", so a restore that took the earlier backup with "first" would
    // fail here.
    EXPECT_TRUE(ReadTree(CombinePath(target.Path(), ToStoredPath(source.Path()), 0)) == ReadTree(source.Path()));
    UseWorkingDirectory(CString());
}
