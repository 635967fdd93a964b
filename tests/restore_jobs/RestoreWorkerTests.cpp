/*
 * Runs whole jobs: a test builds a source tree, backs it up, restores it elsewhere and compares
 * files, job result, dialog texts and log. RunRestore starts the worker behind a CStatusDialog,
 * while a ScriptedAnswerer presses the button listed for a piece of dialog text and collects the
 * texts shown. The fixture loads those texts and sets up a working directory before the jobs of a
 * test start. In these tests 0 stands for a completed restore, 1 for one that ended with errors
 * and 2 for one that was refused or cancelled.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "BackupHistoryArrayClass.h"
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"
#include "ThreadMessageClasses.h"
#include <memory>

namespace
{
const char kPassword[] = "Restore-Test-7";

// What a tree was: per file its bytes, attributes and last-write time.
struct FileState
{
    std::string data;
    DWORD attributes;
    CString lastWrite;
    bool operator==(const FileState& other) const
    {
        return data == other.data && attributes == other.attributes && lastWrite == other.lastWrite;
    }
};

// Keys the files by their path relative to root, so that two trees can be compared wherever they
// lie. Empty folders do not show up here and have to be checked apart.
std::map<std::string, FileState> State(const CString& root)
{
    std::map<std::string, FileState> state;
    for (const auto& file : ReadTree(root))
    {
        const CString path = CombinePath(root, file.first.c_str(), 0);
        FileAttributeInfo info;
        GetFileAttributeInfo(path, info);
        CString time;
        // The time is written out to the second, so fractions of a second make no difference.
        time.Format("%04d-%02d-%02d %02d:%02d:%02d", info.lastWriteTime.m_year, info.lastWriteTime.m_month,
                    info.lastWriteTime.m_day, info.lastWriteTime.m_hour, info.lastWriteTime.m_minute,
                    info.lastWriteTime.m_second);
        // The compressed flag says how the disk stores a file, and a new file can take it from its
        // folder; it is no part of what a restore has to bring back.
        state[file.first] = FileState{file.second, info.attributes & ~FILE_ATTRIBUTE_COMPRESSED, time};
    }
    return state;
}

// The scripted answers look for pieces of the real dialog texts, so these must be loaded before a
// job runs. Without FC_SOURCE_DIR the string map is left as it is.
void LoadRestoreTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    for (const char* name : {"RestoreJob.txt", "BackupJob.txt", "Common.txt"})
    {
        // A source folder /src gives Z:\src\resources\strings\backup\Common.txt; by default, Wine
        // shows the root of the host's file system as drive Z:.
        CString path = CString("Z:") + source + "\\resources\\strings\\backup\\" + name;
        path.Replace('/', '\\');
        LoadStringMapFile(path, SingletonClass::GetInstance()->m_stringMap);
    }
}

struct RestoreRunResult
{
    int jobResult;
    std::vector<std::string> seen;
};

RestoreRunResult RunRestore(CMarlowenDocData& document, TestJobHost& host, int index, const CString& destination,
                            const char* password, const std::vector<ScriptedAnswer>& table, int scope = 0)
{
    // param lives on this stack and is handed to the worker by address, so it has to outlast the
    // dialog. A NULL password leaves the key material empty, as for a backup without encryption.
    RestoreJobParam param;
    param.document = &document;
    param.host = &host;
    param.historyIndex = index;
    param.scope = scope;
    param.destinationFolder = destination;
    if (password != NULL)
        param.keyMaterial = DeriveConvertKey(password, static_cast<int>(strlen(password)), 0, FALSE);
    RestoreRunResult run;
    {
        CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
        // DoModal blocks until the dialog closes, so the answerer has to be at work before it, and
        // it is stopped before its texts are read.
        ScriptedAnswerer answerer(::GetCurrentThreadId(), table);
        dialog.DoModal();
        answerer.Stop();
        run.seen = answerer.Seen();
    }
    run.jobResult = param.jobResult;
    // The worker wipes its copy of the key material when the job ends.
    for (unsigned int i = 0; i < param.keyMaterial.m_size; ++i)
        EXPECT_EQ(0, param.keyMaterial.m_buffer[i]);
    return run;
}

// Makes the second and third backup differ from the one before. Round 1 rewrites notes.txt and
// adds 30000 bytes in added\one.txt; round 2 rewrites notes.txt again, adds 60000 bytes in
// added\two.txt and deletes top.txt, so the last restore must also do without a file the earlier
// ones had.
void Change(const CString& root, int round)
{
    WriteText(CombinePath(root, "docs\\notes.txt", 0), round == 1 ? "changed once" : "changed twice");
    SetWriteTime(CombinePath(root, "docs\\notes.txt", 0), 2024, 4, round, 12);
    const CString added = CombinePath(root, round == 1 ? "added\\one.txt" : "added\\two.txt", 0);
    WriteBytes(added, 30000 * round, 10 + round, true);
    SetWriteTime(added, 2024, 4, round, 13);
    if (round == 2)
        ForceDeleteFile(CombinePath(root, "top.txt", 0));
}

// SetWorkingDirectoryProvider is given a plain function without data of its own, so the path of
// the running test passes through this variable.
CString g_workingDirectory;

CString WorkingDirectory()
{
    return g_workingDirectory;
}

// Every job works in its own working directory, apart from the sources and destinations.
class RestoreWorker : public testing::Test
{
protected:
    void SetUp() override
    {
        LoadRestoreTexts();
        m_work.reset(new TempFolder("rw-work"));
        // The path is set before the provider, which may be asked as soon as it is in place.
        g_workingDirectory = m_work->Path();
        SetWorkingDirectoryProvider(WorkingDirectory);
    }
    void TearDown() override
    {
        // The provider goes first, so that nobody is led to a folder that is being removed.
        SetWorkingDirectoryProvider(NULL);
        m_work.reset();
    }
    std::unique_ptr<TempFolder> m_work;
};

const std::vector<ScriptedAnswer> kBackupGood = {{"completed successfully", 610, false}};
const std::vector<ScriptedAnswer> kRestoreGood = {{"restore", 610, false}};
}

TEST_F(RestoreWorker, EachOfThreeBackupsRestoresToWhatTheTreeWasThen)
{
    TempFolder source("rw-src");
    TempFolder destination("rw-dest");
    TempFolder restored("rw-out");
    GenerateTree(source.Path());
    // Big enough to be compressed in blocks on every thread, and compressible, so that the
    // blocks hold deflate data that reach back into the block before.
    WriteBytes(CombinePath(source.Path(), "media\\long log.txt", 0), 5 * 1024 * 1024 + 5, 7, true);
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    TestJobHost host;

    // states[i] is taken just before backup i, so it is what history entry i has to bring back,
    // whatever the later rounds did to the source.
    std::vector<std::map<std::string, FileState>> states;
    for (int round = 0; round < 3; ++round)
    {
        if (round > 0)
        {
            // A backup's folder is named by its start time to the second: two backups in one
            // second would share it.
            ::Sleep(1100);
            Change(source.Path(), round);
        }
        states.push_back(State(source.Path()));
        const BackupRun backup = RunBackup(document, host, kBackupGood, kPassword);
        ASSERT_EQ(0, backup.jobResult) << Join(backup.seen);
    }
    ASSERT_EQ(3, document.history->GetCount());

    for (int index = 0; index < 3; ++index)
    {
        CString target;
        target.Format("%s\\backup%d", (const char*)restored.Path(), index);
        const RestoreRunResult run = RunRestore(document, host, index, target, kPassword, kRestoreGood);
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);
        // A restore rebuilds the source's stored path below the target, so the tree to compare
        // starts there.
        const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
        const std::map<std::string, FileState> got = State(tree);
        // The count finds files too many, such as top.txt coming back in the third restore; the
        // loop finds missing and changed ones.
        EXPECT_EQ(states[index].size(), got.size()) << "backup " << index;
        for (const auto& file : states[index])
        {
            auto found = got.find(file.first);
            ASSERT_TRUE(found != got.end()) << file.first << " missing from backup " << index;
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both contents on a
            // failure, over 5 MB each for the long log.
            EXPECT_TRUE(found->second.data == file.second.data) << file.first << " differs in backup " << index;
            EXPECT_EQ(file.second.attributes, found->second.attributes) << file.first << " in backup " << index;
            EXPECT_EQ(file.second.lastWrite, found->second.lastWrite) << file.first << " in backup " << index;
        }
        // The maps list files, so a lost empty folder would not be noticed there.
        EXPECT_TRUE(PathExists(CombinePath(tree, "empty folder", 0), NULL));
    }
}

TEST_F(RestoreWorker, DestinationInsideTheBackupFolderIsRefusedBeforeAnythingIsWritten)
{
    TempFolder source("rw-src2");
    TempFolder destination("rw-dest2");
    WriteText(CombinePath(source.Path(), "a.txt", 0), "a");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood).jobResult);
    const CString inside = destination.Path("restored here");
    const RestoreRunResult run = RunRestore(document, host, 0, inside, NULL, {{"", IDOK, false}});
    EXPECT_EQ(2, run.jobResult) << Join(run.seen);
    // Not even the destination folder may have been made.
    EXPECT_FALSE(PathExists(inside, NULL));
}

// The browser's save-as requests: each target folder with whether the worker refused it.
std::vector<std::pair<CString, BOOL>> g_browseTargets;

// Stands in for the restore browser: every file of the job goes to each target folder in turn.
void SaveAsToEachTarget(CStatusDialog*, ShowRestoreBrowseParamClass* ask, CWnd*)
{
    // Plays the user in the browser. For each target a list is made of the job's files, posted to
    // the worker as a save-as request, and its outcome awaited before the next target is tried.
    const CRestoreCopyFileInfoClass* job = static_cast<const CRestoreCopyFileInfoClass*>(ask->m_first);
    for (auto& target : g_browseTargets)
    {
        CRestoreCopyFileInfoClass* list = new CRestoreCopyFileInfoClass;
        for (int i = 0; i < job->GetCount(); ++i)
        {
            if (!job->IsFolderEntry(i))
                list->InsertFile(CombinePath(target.first, GetFileNameFromPath(job->GetPath(i)), 0), job->GetObject(i),
                                 job->GetRecord(i), job->GetParseNode(i));
        }
        ShowRestoreBrowseRestoreFileParamClass* request = new ShowRestoreBrowseRestoreFileParamClass;
        // The request is filled in before it is posted, because the worker may read it at once
        // from its own thread.
        request->m_senderThreadId = ::GetCurrentThreadId();
        request->m_answerWanted = TRUE;
        request->m_targetFolder = target.first;
        request->SetRestoreList(list);
        // Posting fails while the receiving thread has no message queue or the queue is full, so
        // it is tried again.
        while (!::PostThreadMessage(ask->m_senderThreadId, WM_STATUS_ANSWER, kStatusRestoreFiles,
                                    reinterpret_cast<LPARAM>(request)))
            ::Sleep(10);
        // A plain wait would stop this thread's message handling, and with it the windows that
        // depend on it, while the worker is still busy with the request.
        while (!request->m_done)
            PumpMessagesFor(10);
        // The answer is fetched before m_acknowledged is set; after that the request is not
        // touched here again.
        target.second = request->m_refused;
        request->m_acknowledged = TRUE;
        PumpMessagesFor(300);
    }
}

TEST_F(RestoreWorker, BrowsingRefusesAFolderInsideTheBackupAndGoesOnWithTheNextOne)
{
    TempFolder source("rw-src6");
    TempFolder destination("rw-dest6");
    TempFolder restored("rw-out6");
    WriteText(CombinePath(source.Path(), "a.txt", 0), "a");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood).jobResult);

    const CString inside = destination.Path("picked");
    // The folder to be refused comes first, so the second target shows that a refusal does not end
    // the browsing.
    g_browseTargets = {{inside, FALSE}, {restored.Path(), FALSE}};
    CStatusDialog::SetRestoreBrowseRunner(SaveAsToEachTarget);
    // The destination is empty because the targets come from the runner; the last argument is the
    // scope under which the job goes through the browser.
    const RestoreRunResult run = RunRestore(document, host, 0, "", NULL,
                                            {{"overlap", IDOK, false}, {"", IDOK, false}}, 1);
    // Taken out before the checks, so that later tests do not run into this runner.
    CStatusDialog::SetRestoreBrowseRunner(NULL);
    EXPECT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_TRUE(g_browseTargets[0].second);
    EXPECT_FALSE(PathExists(inside, NULL));
    EXPECT_FALSE(g_browseTargets[1].second);
    EXPECT_EQ("a", ReadAll(CombinePath(restored.Path(), "a.txt", 0)));
}

// Four failing restores go to one folder, one after the other: wrong password, volume gone, volume
// cut short, catalog damaged. The old a.bin has to survive each of them. The volume is put back in
// between, while the catalog comes last because its damage is not undone.
TEST_F(RestoreWorker, WrongPasswordDamagedCatalogAndMissingVolumeLeaveExistingFilesIntact)
{
    TempFolder source("rw-src3");
    TempFolder destination("rw-dest3");
    TempFolder restored("rw-out3");
    WriteBytes(CombinePath(source.Path(), "data\\a.bin", 0), 50000, 7, true);
    WriteText(CombinePath(source.Path(), "data\\b.txt", 0), "bee");
    SetWriteTime(CombinePath(source.Path(), "data\\a.bin", 0), 2024, 3, 1, 10);
    SetWriteTime(CombinePath(source.Path(), "data\\b.txt", 0), 2024, 3, 1, 10);
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood, kPassword).jobResult);

    // Files already at the destination, older than the backed-up ones: a restore would replace them.
    const CString tree = CombinePath(restored.Path(), ToStoredPath(source.Path()), 0);
    const CString existingA = CombinePath(tree, "data\\a.bin", 0);
    WriteText(existingA, "existing a");
    SetWriteTime(existingA, 2001, 1, 1, 1);

    const RestoreRunResult wrong = RunRestore(document, host, 0, restored.Path(), "Wrong-Password-1", {{"password", IDOK, false}});
    EXPECT_EQ(2, wrong.jobResult);
    EXPECT_NE(std::string::npos, Join(wrong.seen).find("password is not correct")) << Join(wrong.seen);
    EXPECT_EQ("existing a", ReadAll(existingA));

    // The volume is missing: the file is reported by name with the system's reason, the old one stays.
    const std::vector<std::string> catalogs = ListCatalogs(destination.Path("Test Set Data"));
    ASSERT_EQ(1u, catalogs.size());
    // The catalog file and its backup folder share their name; taking off the last four characters
    // removes the extension.
    const CString backupFolder = CombinePath(destination.Path("Test Set Data"),
                                             catalogs[0].substr(0, catalogs[0].size() - 4).c_str(), 0);
    const CString volume = CombinePath(backupFolder, "BUP00001.DAT", 0);
    const std::string volumeBytes = ReadAll(volume);
    ASSERT_TRUE(::MoveFileA(volume, volume + ".away"));
    const RestoreRunResult missing = RunRestore(document, host, 0, restored.Path(), kPassword,
                                                {{"could not be restored", 611, false}, {"restore", 610, false}});
    // The closing quote right after a.bin makes sure that the path in the message ends with this
    // file's name.
    EXPECT_NE(std::string::npos, Join(missing.seen).find("a.bin\" could not be restored")) << Join(missing.seen);
    EXPECT_EQ("existing a", ReadAll(existingA));

    // A truncated volume: the same.
    WriteText(volume, volumeBytes.substr(0, volumeBytes.size() / 2).c_str());
    const RestoreRunResult truncated = RunRestore(document, host, 0, restored.Path(), kPassword,
                                                  {{"could not be restored", 611, false}, {"restore", 610, false}});
    EXPECT_NE(std::string::npos, Join(truncated.seen).find("a.bin\" could not be restored")) << Join(truncated.seen);
    EXPECT_EQ("existing a", ReadAll(existingA));
    ::DeleteFileA(volume);
    // MoveFileA does not replace an existing file, so the cut volume was deleted first. With the
    // whole volume back, the next run meets the damaged catalog alone.
    ASSERT_TRUE(::MoveFileA(volume + ".away", volume));

    // A bit flipped in the backup's catalog: the catalog cannot be read and nothing is written.
    const CString catalog = CombinePath(destination.Path("Test Set Data"), catalogs[0].c_str(), 0);
    std::string bytes = ReadAll(catalog);
    // Toggles a single bit of the middle byte and leaves the length as it was, so the size cannot
    // give the damage away.
    bytes[bytes.size() / 2] ^= 0x20;
    {
        // Binary mode, or line ends among the bytes would be changed as well.
        FILE* file = fopen(catalog, "wb");
        ASSERT_NE(nullptr, file);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    const RestoreRunResult flipped = RunRestore(document, host, 0, restored.Path(), kPassword,
                                                {{"cannot be read", IDOK, false}, {"could not be restored", 610, false}});
    EXPECT_NE(0, flipped.jobResult) << Join(flipped.seen);
    EXPECT_EQ("existing a", ReadAll(existingA));
    // b.txt was not at the destination before the first run, so this check covers all four runs.
    EXPECT_FALSE(PathExists(CombinePath(tree, "data\\b.txt", 0), NULL));
}

namespace
{
// The restore logs copied into the user's documents.
// The log copies in the user's documents that name the given folder; other test programs on the
// same desktop leave copies of their own there.
std::vector<std::string> LogCopies(const CString& folderNamed)
{
    std::vector<std::string> names;
    const CString folder = CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "Log *.txt", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string path(CombinePath(folder, data.cFileName, 0));
        if (ReadAll(path.c_str()).find(std::string(folderNamed)) != std::string::npos)
            names.push_back(path);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return names;
}

void RemoveLogCopies(const CString& folderNamed)
{
    for (const std::string& path : LogCopies(folderNamed))
        ::DeleteFileA(path.c_str());
}

std::string ZoneName()
{
    TIME_ZONE_INFORMATION zone;
    // The daylight name is taken while daylight time is in force, otherwise the standard name. It
    // is converted to the ANSI code page to be compared with the bytes of the log, and stays empty
    // if the conversion fails.
    const DWORD mode = ::GetTimeZoneInformation(&zone);
    char name[128] = "";
    ::WideCharToMultiByte(CP_ACP, 0, mode == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName, -1, name,
                          sizeof(name), NULL, NULL);
    return name;
}
}

TEST_F(RestoreWorker, LogWithTheTimeZoneIsCopiedToDocumentsUnlessCancelled)
{
    TempFolder source("rw-src4");
    TempFolder destination("rw-dest4");
    TempFolder restored("rw-out4");
    WriteText(CombinePath(source.Path(), "a.txt", 0), "a");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood).jobResult);
    // Copies left by an earlier run that name the same folder would upset the count below.
    RemoveLogCopies(restored.Path());

    const RestoreRunResult done = RunRestore(document, host, 0, restored.Path("done"), NULL, kRestoreGood);
    ASSERT_EQ(0, done.jobResult) << Join(done.seen);
    // Searching by the parent folder finds the logs of both restores below it, "done" and
    // "cancelled".
    const std::vector<std::string> copies = LogCopies(restored.Path());
    ASSERT_EQ(1u, copies.size());
    EXPECT_NE(std::string::npos, Join(done.seen).find(copies[0])) << "the copy is named to the user: " << Join(done.seen);
    const std::string log = ReadAll(copies[0].c_str());
    // With an empty name, the search below for the name and a line end would match at the first
    // line end of the log.
    ASSERT_FALSE(ZoneName().empty());
    EXPECT_NE(std::string::npos, log.find("Restore started on")) << log;
    EXPECT_NE(std::string::npos, log.find(ZoneName() + "\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Restore completed on")) << log;
    EXPECT_NE(std::string::npos, log.find("a.txt")) << log;
    // The first log must go, or the final check would find it instead of seeing that the cancelled
    // job left none.
    RemoveLogCopies(restored.Path());

    // Cancelled at the question about a newer file already there: no copy.
    const CString existing = CombinePath(restored.Path("cancelled"), ToStoredPath(CombinePath(source.Path(), "a.txt", 0)), 0);
    WriteText(existing, "newer");
    // A date far ahead makes the existing file newer than the backed-up one and brings up the
    // question.
    SetWriteTime(existing, 2037, 1, 1, 12);
    // Button 610 at this question ends the job with 2, whereas 612 in the thread test keeps the
    // file and goes on.
    const RestoreRunResult cancelled = RunRestore(document, host, 0, restored.Path("cancelled"), NULL,
                                                  {{"already exists", 610, false}, {"restore", 610, false}});
    EXPECT_EQ(2, cancelled.jobResult) << Join(cancelled.seen);
    EXPECT_TRUE(LogCopies(restored.Path()).empty());
}

TEST_F(RestoreWorker, FilesWithoutDataInAnyCatalogAreAskedAboutOnce)
{
    TempFolder source("rw-src5");
    TempFolder destination("rw-dest5");
    TempFolder restored("rw-out5");
    WriteText(CombinePath(source.Path(), "data\\a.txt", 0), "a");
    WriteText(CombinePath(source.Path(), "data\\b.txt", 0), "b");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood).jobResult);
    // A history entry of another layout: its catalog gives no data.
    document.history->GetAt(0)->recordVersion = 1;

    const RestoreRunResult cancelled = RunRestore(document, host, 0, restored.Path("c"), NULL,
                                                  {{"were not found", IDCANCEL, false}, {"restore", 610, false}});
    EXPECT_EQ(2, cancelled.jobResult) << Join(cancelled.seen);
    EXPECT_FALSE(PathExists(restored.Path("c"), NULL));

    // Going on after the question turns both files into errors, which are reported before the job
    // ends with 1.
    const RestoreRunResult goOn = RunRestore(document, host, 0, restored.Path("g"), NULL,
                                             {{"were not found", IDOK, false},
                                              {"could not be restored", 611, true},
                                              {"is incomplete", 610, false},
                                              {"restore", 610, false}});
    // The files without data are errors: the job ends incomplete, not as a success.
    EXPECT_EQ(1, goOn.jobResult) << Join(goOn.seen);
    EXPECT_NE(std::string::npos, Join(goOn.seen).find("The restore is incomplete: 2 files")) << Join(goOn.seen);
    const std::string seen = Join(goOn.seen);
    // Two files lack their data, so a question per file would be counted twice.
    size_t asked = 0;
    for (size_t at = seen.find("were not found"); at != std::string::npos; at = seen.find("were not found", at + 1))
        ++asked;
    EXPECT_EQ(1u, asked) << seen;
    EXPECT_TRUE(ReadTree(restored.Path("g")).empty());
}

namespace
{
// The restored paths a log names, in its order, each below the folder it was restored into.
std::vector<std::string> LoggedPaths(const std::string& log, const CString& folder)
{
    std::vector<std::string> paths;
    const std::string prefix = std::string(folder) + "\\";
    // Takes the rest of the line behind each place where the folder occurs. With folder C:\out, a
    // line naming C:\out\sub\a.txt gives sub\a.txt, so logs of restores into different folders can
    // be compared. Text after the path on the same line is kept.
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
    {
        size_t end = log.find_first_of("\r\n", at);
        paths.push_back(log.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size()));
    }
    return paths;
}
}

// However many threads decode, a restore writes the same files, times and attributes, asks its
// questions in the same order and logs the entries in the same order: many small files, a file
// that spans two volumes ahead of them, and newer files already at three targets that are kept.
TEST_F(RestoreWorker, OneTwoAndEightThreadsRestoreTheSameFilesQuestionsAndLog)
{
    TempFolder source("rw-src-threads");
    TempFolder destination("rw-dest-threads");
    TempFolder restored("rw-out-threads");
    WriteBytes(CombinePath(source.Path(), "a big\\spans.bin", 0), 20 * 1024 * 1024, 7, false);
    for (int i = 0; i < 240; ++i)
    {
        CString name;
        name.Format("small %d\\file %03d.txt", i % 12, i);
        // The size wraps at 9000: file 1 has 397 bytes and file 23 has 131. Neighbours thus differ
        // in the work they take, which gives several threads the chance to finish out of order.
        WriteBytes(CombinePath(source.Path(), name, 0), (i * 397) % 9000, 100 + i, i % 3 != 0);
    }
    WriteText(CombinePath(source.Path(), "small 0\\empty.txt", 0), "");
    const char* const newer[] = {"small 1\\file 001.txt", "small 5\\file 005.txt", "small 11\\file 239.txt"};
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood, kPassword).jobResult);
    const std::map<std::string, FileState> expected = State(source.Path());
    RemoveLogCopies(restored.Path());

    std::vector<std::string> firstQuestions, firstLog;
    // The run with one thread comes first and sets the questions and the log that the others are
    // compared with.
    for (int threads : {1, 2, 8})
    {
        SCOPED_TRACE(threads);
        host.threads = threads;
        CString target;
        // A folder of its own per thread count keeps the files of one run from raising questions
        // in the next.
        target.Format("%s\\threads%d", (const char*)restored.Path(), threads);
        const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
        for (const char* name : newer)
        {
            WriteText(CombinePath(tree, name, 0), "newer, kept");
            SetWriteTime(CombinePath(tree, name, 0), 2037, 1, 1, 12);
        }
        // 612 keeps the existing file and lets the job go on, so the result is still 0.
        const RestoreRunResult run = RunRestore(document, host, 0, target, kPassword,
                                                {{"already exists", 612, false}, {"restore", 610, false}});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);

        std::map<std::string, FileState> got = State(tree);
        for (const char* name : newer)
        {
            EXPECT_EQ("newer, kept", got[name].data) << name;
            // The kept files differ from the source on purpose; they are checked here and taken
            // out of both maps.
            got.erase(name);
        }
        std::map<std::string, FileState> wanted = expected;
        for (const char* name : newer)
            wanted.erase(name);
        EXPECT_EQ(wanted.size(), got.size());
        // count comes first, because operator[] would add an empty entry for a missing file.
        for (const auto& file : wanted)
            EXPECT_TRUE(got.count(file.first) != 0 && got[file.first] == file.second) << file.first;

        std::vector<std::string> questions;
        for (const std::string& text : run.seen)
        {
            const size_t at = text.find(std::string(target));
            // Cutting off the text up to the end of the target leaves a part that does not depend
            // on the folder's name, so the questions of threads1 and threads8 can be equal.
            if (text.find("already exists") != std::string::npos && at != std::string::npos)
                questions.push_back(text.substr(at + target.GetLength()));
        }
        EXPECT_EQ(3u, questions.size()) << Join(run.seen);
        const std::vector<std::string> copies = LogCopies(target);
        ASSERT_EQ(1u, copies.size());
        const std::vector<std::string> logged = LoggedPaths(ReadAll(copies[0].c_str()), target);
        EXPECT_GE(logged.size(), expected.size());   // every file, and the folders
        RemoveLogCopies(target);
        if (threads == 1)
        {
            firstQuestions = questions;
            firstLog = logged;
            continue;
        }
        EXPECT_EQ(firstQuestions, questions);
        EXPECT_EQ(firstLog, logged);
    }
}

// A file another program holds open is asked about; "Yes" restores it, also where the holder does
// not share deletion and the restore cannot replace the file by a rename: the backed-up bytes are
// written into the held file. "No" keeps it as it was.
TEST_F(RestoreWorker, FileHeldByAnotherProgramIsRestoredWhenTheUserSaysYes)
{
    TempFolder source("rw-src-held");
    TempFolder destination("rw-dest-held");
    TempFolder restored("rw-out-held");
    WriteText(CombinePath(source.Path(), "docs\\held.txt", 0), "the backed-up contents of the held file");
    SetWriteTime(CombinePath(source.Path(), "docs\\held.txt", 0), 2024, 3, 1, 9);
    WriteText(CombinePath(source.Path(), "docs\\other.txt", 0), "other");
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    TestJobHost host;
    ASSERT_EQ(0, RunBackup(document, host, kBackupGood).jobResult);
    // The held file is older than the backed-up one: it is replaced without the overwrite question.

    const DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The old text has 49 characters and the backed-up one 39, so writing into the held file must
    // also shorten it, or ten old characters would be left at the end.
    const struct
    {
        const char* what;
        DWORD share;
        int answer;   // 611 Yes, 610 No
        const char* expected;
        int jobResult;
    } cases[] = {
        {"held with delete sharing, Yes", kShareReadWrite | FILE_SHARE_DELETE, 611,
         "the backed-up contents of the held file", 0},
        {"held without delete sharing, Yes", kShareReadWrite, 611, "the backed-up contents of the held file", 0},
        {"held without delete sharing, No", kShareReadWrite, 610, "a longer text that another program had open there", 1},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        CString target;
        target.Format("%s\\round%d", (const char*)restored.Path(), ++round);
        const CString held = CombinePath(CombinePath(target, ToStoredPath(source.Path()), 0), "docs\\held.txt", 0);
        WriteText(held, "a longer text that another program had open there");
        SetWriteTime(held, 2001, 1, 1, 1);
        RestoreRunResult run;
        {
            OtherProcessHolder holder(held, c.share);
            // Without a real hold the question would not come up and the case would prove nothing.
            ASSERT_TRUE(holder.IsHolding()) << c.what;
            run = RunRestore(document, host, 0, target, NULL,
                             {{"is in use by another program", c.answer, false},
                              {"could not be restored", 611, false},
                              {"is incomplete", 610, false},
                              {"restore", 610, false}});
            // Still held: what the holder now reads.
            EXPECT_EQ(c.expected, ReadShared(held)) << c.what;
        }
        // Read again after the holder is gone: closing its handle must not change the result.
        EXPECT_EQ(c.expected, ReadShared(held)) << c.what;
        const std::string seen = Join(run.seen);
        EXPECT_EQ(c.jobResult, run.jobResult) << c.what << "\n" << seen;
        EXPECT_NE(std::string::npos, seen.find("is in use by another program")) << c.what << "\n" << seen;
        // The other file is restored in each case; a No for one file does not stop the rest.
        EXPECT_EQ("other", ReadAll(CombinePath(CombinePath(target, ToStoredPath(source.Path()), 0), "docs\\other.txt", 0)))
            << c.what;
        if (c.jobResult == 0)
        {
            // Writing into a file gives it a new write time, so the backed-up time from 2024 has
            // to be set on it after the bytes.
            FileAttributeInfo info;
            ASSERT_TRUE(GetFileAttributeInfo(held, info));
            EXPECT_EQ(2024, info.lastWriteTime.m_year) << c.what;
        }
        // Neither the temporary file nor the copy of the old bytes stays.
        const std::map<std::string, std::string> left = ReadTree(target);
        for (const auto& file : left)
            EXPECT_EQ(std::string::npos, file.first.find("~FR")) << c.what << ": " << file.first;
        RemoveLogCopies(target);
    }
}
