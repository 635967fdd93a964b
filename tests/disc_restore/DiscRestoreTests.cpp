// Restores from discs in a virtual recorder through the disc back-end: the backups are made into
// a folder by the backup worker and the folder's files recorded onto virtual media as the disc
// back-end lays them out (the set's document first at the root, its data folder beside it).
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "DestinationClass.h"
#include "DiscProgram.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StoredWindowText.h"
#include "StateWait.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"
#include "ThreadMessageClasses.h"

namespace
{
const char kRestorePassword[] = "Disc-Restore-3";
const int kRestoreDriveNumber = 3;
const char kRecorders[] =
    "[Recorders]\r\nCount=1\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=3\r\nDriveLetter=R\r\nVendor=KELTO\r\nProduct=VIRTUAL DVD\r\n"
    "Media=CD-R, DVD-R, DVD+R\r\nDVD+R Speeds=4,8\r\nMediumFolder=media\\dvd\r\n";
// Answer to the insert-disc prompt that presses nothing: the person at the drive changes the disc.
const int kLeaveOpen = 0x5F5F;

typedef int(OVAPI* MediumCommandFn)(const char*, const char*);

bool MediumCommand(const std::string& folder, const std::string& command)
{
    MediumCommandFn fn = reinterpret_cast<MediumCommandFn>(
        reinterpret_cast<void*>(GetProcAddress(EngineFolder::Get().Device(), "OvdMediumCommand")));
    return fn != nullptr && fn(folder.c_str(), command.c_str()) != 0;
}

// The application as a restore from a disc sees it: the disc back-end on the selected recorder.
class DiscHost : public TestJobHost
{
public:
    DiscHost() { drive.m_nDriveNumber = kRestoreDriveNumber; }
    BackupRestoreFunctionClass* CreateBackEnd(int kind) override
    {
        if (kind == CDestinationClass::kOpticalDisc)
            return new OVEngineFunctionClass(this);
        return TestJobHost::CreateBackEnd(kind);
    }
    DriveInfoClass* GetSelectedDriveInfo() override { return &drive; }

    DriveInfoClass drive;
};

// The person at the drive: each time the insert-disc prompt shows, puts the next disc of the list
// into the recorder (a swap with its shelf folder) and closes the tray.
class DrivePerson
{
public:
    DrivePerson(DWORD uiThread, const std::string& drive, const std::vector<std::string>& shelves,
                const char* prompt = "Insert disc ")
        : m_uiThread(uiThread), m_drive(drive), m_shelves(shelves), m_stop(false), m_swaps(0), m_prompt(prompt),
          m_thread(&DrivePerson::Loop, this)
    {
    }
    ~DrivePerson() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Swaps() const { return m_swaps; }

private:
    struct Search
    {
        HWND found;
        const char* prompt;
    };
    static BOOL CALLBACK Collect(HWND child, LPARAM text)
    {
        reinterpret_cast<std::string*>(text)->append(StoredWindowText(child));
        return TRUE;
    }
    static BOOL CALLBACK FindPrompt(HWND window, LPARAM param)
    {
        if (!::IsWindowVisible(window))
            return TRUE;
        std::string text;
        ::EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&text));
        Search* search = reinterpret_cast<Search*>(param);
        if (text.find(search->prompt) != std::string::npos)
        {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }
    void Loop()
    {
        size_t next = 0;
        while (!m_stop)
        {
            Search search = {NULL, m_prompt};
            WaitUntil("a disc prompt", [&] {
                ::EnumThreadWindows(m_uiThread, FindPrompt, reinterpret_cast<LPARAM>(&search));
                return m_stop || (search.found != NULL && next < m_shelves.size());
            }, INFINITE);
            if (search.found == NULL || next >= m_shelves.size())
                continue;
            MediumCommand(m_drive, "swap " + m_shelves[next++]);
            MediumCommand(m_drive, "close");
            ++m_swaps;
            WaitUntil("the prompt to close", [&] { return m_stop || !::IsWindowVisible(search.found); }, 10000);
        }
    }

    DWORD m_uiThread;
    std::string m_drive;
    std::vector<std::string> m_shelves;
    std::atomic<bool> m_stop;
    std::atomic<int> m_swaps;
    const char* m_prompt;
    std::thread m_thread;
};

void LoadTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    for (const char* name : {"RestoreJob.txt", "DiscBackup.txt", "Common.txt"})
    {
        CString path = CString("Z:") + source + "\\resources\\strings\\backup\\" + name;
        path.Replace('/', '\\');
        LoadStringMapFile(path, SingletonClass::GetInstance()->m_stringMap);
    }
}

CString g_restoreWorkingDirectory;
CString RestoreWorkingDirectory()
{
    return g_restoreWorkingDirectory;
}

// Copies a folder with everything in it.
// A folder of the local disk as a tree of the session recorder; folders named in 'skip' stay out.
void AddFolder(TreeNode& node, const CString& folder, const std::vector<std::string>& skip)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "*", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::string name = data.cFileName;
        if (name == "." || name == ".." || std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        const CString path = CombinePath(folder, name.c_str(), 0);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            AddFolder(node.AddFolder(name), path, skip);
        else
            node.AddFile(name, std::string(path), (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// The backup folder's document and data folder recorded as a new session of the disc in the
// recorder, the document first. The check of a requested disc takes the first entry of the root
// for the set's document: an ISO 9660 directory lists "Test Set Data" before "Test Set.fcd" by
// its sort rule, so discs that must pass that check are recorded in UDF, which keeps the order.
bool RecordBackupFolder(int handle, const CString& backupFolder, const std::vector<std::string>& skip, bool udf)
{
    TreeNode root;
    const CString document = CombinePath(backupFolder, "Test Set.fcd", 0);
    ULONGLONG size = 0;
    {
        CFileStatus status;
        if (!CFile::GetStatus(document, status))
            return false;
        size = static_cast<ULONGLONG>(status.m_size);
    }
    root.AddFile("Test Set.fcd", std::string(document), size);
    AddFolder(root.AddFolder("Test Set Data"), CombinePath(backupFolder, "Test Set Data", 0), skip);
    SessionRequest request;
    request.label = "MYDATA";
    request.udf = udf;
    return RecordSession(handle, root, request);
}

// The backups of the set now count as made to a disc.
void MarkAsDiscBackups(CMarlowenDocData& document)
{
    document.backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
    for (int i = 0; i < document.history->GetCount(); ++i)
        document.history->GetAt(i)->backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
}

struct RestoreRun
{
    int jobResult;
    std::vector<std::string> seen;
    int swaps;
};

class DiscRestore : public testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts();
        m_work.reset(new TempFolder("dr-work"));
        g_restoreWorkingDirectory = m_work->Path();
        SetWorkingDirectoryProvider(RestoreWorkingDirectory);

        ASSERT_TRUE(EngineFolder::Get().Loaded()) << "engine DLLs not loaded from " << StageFolder();
        EngineFolder::Get().Clean();
        m_drive = EngineFolder::Get().MediumFolder("dvd", "");
        EngineFolder::Get().WriteConfig(kRecorders);
        const std::string folder = EngineFolder::Get().Folder();
        OvEngineClass::Install(new OvEngineClass(LoadLibraryA((folder + "\\OVDEVICE.dll").c_str()),
                                                 LoadLibraryA((folder + "\\OVENGINE.dll").c_str())));
        ASSERT_EQ(0, OV(OveInit)());
        SearchRecorders(0);
        DriveClass* drive = DriveClass::FindDriveById(kRestoreDriveNumber);
        ASSERT_TRUE(drive != NULL);
        ASSERT_TRUE(drive->SelectRecorder());
        m_handle = drive->m_hRecorder;
    }
    void TearDown() override
    {
        DriveClass::FreeDriveList();
        OV(OveEnd)();
        OvEngineClass::Install(NULL);
        EngineFolder::Get().Clean();
        SetWorkingDirectoryProvider(NULL);
        m_work.reset();
    }

    // A blank disc in a shelf folder, recorded with the given backup folder, left on the shelf.
    std::string ShelfDisc(const char* name, const CString& backupFolder, const std::vector<std::string>& skip)
    {
        const std::string shelf = EngineFolder::Get().MediumFolder(name, "");
        EXPECT_TRUE(MediumCommand(m_drive, "swap " + shelf));
        EXPECT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
        EXPECT_TRUE(RecordBackupFolder(m_handle, backupFolder, skip, true));
        MediumCommand(m_drive, "close");
        EXPECT_TRUE(MediumCommand(m_drive, "swap " + shelf));
        return shelf;
    }

    RestoreRun Restore(CMarlowenDocData& document, int index, const CString& target,
                       const std::vector<ScriptedAnswer>& table, const std::vector<std::string>& discs, int scope = 0)
    {
        RestoreJobParam param;
        param.scope = scope;
        param.document = &document;
        param.host = &m_host;
        param.historyIndex = index;
        param.destinationFolder = target;
        param.keyMaterial = DeriveConvertKey(kRestorePassword, static_cast<int>(strlen(kRestorePassword)), 0, FALSE);
        RestoreRun run;
        {
            CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
            ScriptedAnswerer answerer(::GetCurrentThreadId(), table);
            DrivePerson person(::GetCurrentThreadId(), m_drive, discs);
            dialog.DoModal();
            person.Stop();
            answerer.Stop();
            run.seen = answerer.Seen();
            run.swaps = person.Swaps();
        }
        run.jobResult = param.jobResult;
        return run;
    }

    // Two backups of a changing tree into the folder, the folder as it was after the first kept.
    // With secondDisc the second backup counts as begun on a disc of its own, as a backup does
    // when the first disc is full: its data carry the next disc number.
    void TwoBackups(CMarlowenDocData& document, const CString& source, const CString& folder,
                    std::vector<std::map<std::string, std::string>>& states, const CString& afterFirst,
                    bool secondDisc)
    {
        WriteBytes(CombinePath(source, "big\\data.bin", 0), 3 * 1024 * 1024 + 17, 5, false);
        WriteText(CombinePath(source, "docs\\notes.txt", 0), "first notes");
        WriteBytes(CombinePath(source, "docs\\packed.txt", 0), 200000, 6, true);
        WriteText(CombinePath(source, "empty.txt", 0), "");
        MakeDocument(document, folder, {source}, kConvertKindZlib, kConvertKindBlowfish, kRestorePassword);
        states.push_back(Snapshot(source));
        ASSERT_EQ(0, RunBackup(document, m_host, {{"completed successfully", 610, false}}, kRestorePassword).jobResult);
        CopyTree(folder, afterFirst);
        ::Sleep(1100);
        WriteText(CombinePath(source, "docs\\notes.txt", 0), "second notes, longer than the first");
        WriteBytes(CombinePath(source, "added\\new.bin", 0), 70000, 9, false);
        states.push_back(Snapshot(source));
        if (secondDisc)
            ++document.header.backupNumber;
        ASSERT_EQ(0, RunBackup(document, m_host, {{"completed successfully", 610, false}}, kRestorePassword).jobResult);
        ASSERT_EQ(2, document.history->GetCount());
    }

    std::unique_ptr<TempFolder> m_work;
    DiscHost m_host;
    std::string m_drive;
    int m_handle = -1;
};

const std::vector<ScriptedAnswer> kFinish = {{"completed successfully", 610, false}, {"log was saved", 610, false}};

// The restore browser as the user works it: one request per name, each with the job's entries whose
// path ends with that name, sent one after the other; the disc prompts of each are answered while
// it waits.
std::vector<std::string> g_browsePicks;

int g_browseFailures = 0;

void BrowseRunner(CStatusDialog*, ShowRestoreBrowseParamClass* ask, CWnd*)
{
    const CRestoreCopyFileInfoClass* job = static_cast<const CRestoreCopyFileInfoClass*>(ask->m_first);
    for (const std::string& name : g_browsePicks)
    {
        CRestoreCopyFileInfoClass* list = new CRestoreCopyFileInfoClass;
        for (int i = 0; i < job->GetCount(); ++i)
        {
            const std::string path = job->GetPath(i).GetString();
            if (!job->IsFolderEntry(i) && path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0)
                list->InsertFile(job->GetPath(i), job->GetObject(i), job->GetRecord(i), job->GetParseNode(i));
        }
        ShowRestoreBrowseRestoreFileParamClass* request = new ShowRestoreBrowseRestoreFileParamClass;
        request->m_senderThreadId = ::GetCurrentThreadId();
        request->m_answerWanted = TRUE;
        request->SetRestoreList(list);
        while (!::PostThreadMessage(ask->m_senderThreadId, WM_STATUS_ANSWER, kStatusRestoreFiles,
                                    reinterpret_cast<LPARAM>(request)))
            ::Sleep(10);
        while (!request->m_done)
            PumpMessagesFor(10);
        if (request->m_closeBrowser)
            ++g_browseFailures;
        // The worker deletes the request once it sees this; the next request waits until the
        // worker is back waiting for one, as a person at the browser would.
        request->m_acknowledged = TRUE;
        PumpMessagesFor(500);
    }
}

std::string Differences(const std::map<std::string, std::string>& expected,
                        const std::map<std::string, std::string>& got)
{
    std::string text;
    for (const auto& file : expected)
    {
        auto found = got.find(file.first);
        if (found == got.end())
            text += "missing " + file.first + "\n";
        else if (found->second != file.second)
            text += "differs " + file.first + "\n";
    }
    for (const auto& file : got)
    {
        if (expected.find(file.first) == expected.end())
            text += "extra " + file.first + "\n";
    }
    return text;
}
} // namespace

TEST_F(DiscRestore, LatestAndEarlierBackupComeBackFromAMultiSessionDisc)
{
    TempFolder source("dr-src1");
    TempFolder folder("dr-dest1");
    TempFolder restored("dr-out1");
    CMarlowenDocData document;
    std::vector<std::map<std::string, std::string>> states;
    TwoBackups(document, source.Path(), folder.Path(), states, restored.Path("first-folder"), false);
    MarkAsDiscBackups(document);

    // One disc, one session per backup; the second session holds everything the first did.
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    ASSERT_TRUE(RecordBackupFolder(m_handle, restored.Path("first-folder"), {}, false));
    ASSERT_TRUE(RecordBackupFolder(m_handle, folder.Path(), {}, false));
    MediumCommand(m_drive, "close");

    for (int index : {1, 0})
    {
        CString target;
        target.Format("%s\\backup%d", (const char*)restored.Path(), index);
        const RestoreRun run = Restore(document, index, target, kFinish, {});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);
        EXPECT_EQ(0, run.swaps);
        const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
        EXPECT_EQ("", Differences(states[index], Snapshot(tree))) << "backup " << index;
    }

    // The disc's files are named from the recorder's drive root: a folder on that drive overlaps.
    const RestoreRun onDisc = Restore(document, 1, "R:\\Restored", {{"overlaps", IDOK, false}}, {});
    EXPECT_EQ(2, onDisc.jobResult) << Join(onDisc.seen);
    EXPECT_NE(std::string::npos, Join(onDisc.seen).find("overlaps the backup folder \"R:\\\"")) << Join(onDisc.seen);
}

TEST_F(DiscRestore, BackupOnTwoDiscsAsksForEachDiscAndRefusesAWrongOne)
{
    TempFolder source("dr-src2");
    TempFolder folder("dr-dest2");
    TempFolder restored("dr-out2");
    CMarlowenDocData document;
    std::vector<std::map<std::string, std::string>> states;
    TwoBackups(document, source.Path(), folder.Path(), states, restored.Path("first-folder"), true);
    MarkAsDiscBackups(document);
    const std::vector<std::string> first = ListCatalogs(restored.Path("first-folder\\Test Set Data"));
    ASSERT_EQ(1u, first.size());
    const std::string firstBackupFolder = first[0].substr(0, first[0].size() - 4);

    // Disc 1 holds the first backup; disc 2 the second backup without the first one's volumes,
    // so the unchanged files must come from disc 1. A disc of another set stands by as well.
    const std::string disc1 = ShelfDisc("disc1", restored.Path("first-folder"), {});
    TempFolder otherSource("dr-src2o");
    TempFolder otherFolder("dr-dest2o");
    WriteText(CombinePath(otherSource.Path(), "x.txt", 0), "other set");
    CMarlowenDocData other;
    MakeDocument(other, otherFolder.Path(), {otherSource.Path()}, kConvertKindZlib, kConvertKindBlowfish, kRestorePassword);
    ASSERT_EQ(0, RunBackup(other, m_host, {{"completed successfully", 610, false}}, kRestorePassword).jobResult);
    const std::string wrong = ShelfDisc("wrong", otherFolder.Path(), {});
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    ASSERT_TRUE(RecordBackupFolder(m_handle, folder.Path(), {firstBackupFolder}, true));
    MediumCommand(m_drive, "close");

    // Asked for disc 1: the other set's disc first (refused), then disc 1; back to disc 2 for the
    // files of the second backup.
    const std::vector<ScriptedAnswer> table = {{"Insert disc", kLeaveOpen, false},
                                               {"holds another backup set", IDOK, false},
                                               {"completed successfully", 610, false},
                                               {"log was saved", 610, false}};
    const CString target = restored.Path("spanned");
    const RestoreRun run = Restore(document, 1, target, table, {wrong, disc1, wrong, disc1});
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_EQ(3, run.swaps) << Join(run.seen);
    EXPECT_NE(std::string::npos, Join(run.seen).find("holds another backup set")) << Join(run.seen);
    const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
    EXPECT_EQ("", Differences(states[1], Snapshot(tree)));
}

TEST_F(DiscRestore, MissingDiscEndsTheRestoreAsCancelled)
{
    TempFolder source("dr-src3");
    TempFolder folder("dr-dest3");
    TempFolder restored("dr-out3");
    CMarlowenDocData document;
    std::vector<std::map<std::string, std::string>> states;
    TwoBackups(document, source.Path(), folder.Path(), states, restored.Path("first-folder"), true);
    MarkAsDiscBackups(document);
    const std::vector<std::string> first = ListCatalogs(restored.Path("first-folder\\Test Set Data"));
    ASSERT_EQ(1u, first.size());
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    ASSERT_TRUE(RecordBackupFolder(m_handle, folder.Path(), {first[0].substr(0, first[0].size() - 4)}, true));
    MediumCommand(m_drive, "close");

    // The user has no disc 1: Cancel, then Yes to cancelling the job.
    const std::vector<ScriptedAnswer> table = {{"Insert disc", 610, false},
                                               {"cancel", 611, false},
                                               {"log was saved", 610, false}};
    const CString target = restored.Path("cancelled");
    const RestoreRun run = Restore(document, 1, target, table, {});
    EXPECT_EQ(2, run.jobResult) << Join(run.seen);
    EXPECT_NE(std::string::npos, Join(run.seen).find("Insert disc")) << Join(run.seen);
    EXPECT_EQ(std::string::npos, Join(run.seen).find("log was saved")) << "a cancelled restore keeps no log copy";
    // Nothing half-restored of the files that needed the missing disc.
    const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
    EXPECT_FALSE(PathExists(CombinePath(tree, "big\\data.bin", 0), NULL));
}


// The disc offered for the next backup cannot be read: the restore fails with the medium's own
// message; it is not the user's cancel.
TEST_F(DiscRestore, UnreadableDiscAtTheChangeFailsTheRestore)
{
    TempFolder source("dr-src4");
    TempFolder folder("dr-dest4");
    TempFolder restored("dr-out4");
    CMarlowenDocData document;
    std::vector<std::map<std::string, std::string>> states;
    TwoBackups(document, source.Path(), folder.Path(), states, restored.Path("first-folder"), true);
    MarkAsDiscBackups(document);
    const std::vector<std::string> first = ListCatalogs(restored.Path("first-folder\\Test Set Data"));
    ASSERT_EQ(1u, first.size());
    // A disc with a session whose sectors hold no file system, left on the shelf.
    const std::string unreadable = EngineFolder::Get().MediumFolder("unreadable", "");
    ASSERT_TRUE(MediumCommand(m_drive, "swap " + unreadable));
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    const std::string ini = m_drive + "\\Medium.ini";
    ::WritePrivateProfileStringA("Medium", "State", "Appendable", ini.c_str());
    ::WritePrivateProfileStringA("Medium", "Sessions", "1", ini.c_str());
    ::WritePrivateProfileStringA("Session1", "Start", "0", ini.c_str());
    ::WritePrivateProfileStringA("Session1", "Length", "400", ini.c_str());
    WriteFileBytes(m_drive + "\\Disc.img", std::string(400 * 2048, 'x'));
    MediumCommand(m_drive, "close");
    ASSERT_TRUE(MediumCommand(m_drive, "swap " + unreadable));
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    ASSERT_TRUE(RecordBackupFolder(m_handle, folder.Path(), {first[0].substr(0, first[0].size() - 4)}, true));
    MediumCommand(m_drive, "close");

    const std::vector<ScriptedAnswer> table = {{"Insert disc", kLeaveOpen, false},
                                               {"cannot be read", IDOK, false},
                                               {"log was saved", 610, false}};
    const RestoreRun run = Restore(document, 1, restored.Path("failed"), table, {unreadable});
    EXPECT_EQ(1, run.jobResult) << Join(run.seen);
    EXPECT_NE(std::string::npos, Join(run.seen).find("cannot be read")) << Join(run.seen);
}

TEST_F(DiscRestore, BrowserRequestsGoOnFromTheDiscTheLastOneLeftInTheRecorder)
{
    TempFolder source("dr-src5");
    TempFolder folder("dr-dest5");
    TempFolder restored("dr-out5");
    CMarlowenDocData document;
    std::vector<std::map<std::string, std::string>> states;
    TwoBackups(document, source.Path(), folder.Path(), states, restored.Path("first-folder"), true);
    MarkAsDiscBackups(document);
    const std::vector<std::string> first = ListCatalogs(restored.Path("first-folder\\Test Set Data"));
    ASSERT_EQ(1u, first.size());
    const std::string disc1 = ShelfDisc("disc1", restored.Path("first-folder"), {});
    ASSERT_TRUE(MediumCommand(m_drive, "insert DVD+R"));
    ASSERT_TRUE(RecordBackupFolder(m_handle, folder.Path(), {first[0].substr(0, first[0].size() - 4)}, true));
    MediumCommand(m_drive, "close");

    // Browsing restores to the original places: the two files are gone from there.
    ASSERT_TRUE(ForceDeleteFile(CombinePath(source.Path(), "big\\data.bin", 0)));
    ASSERT_TRUE(ForceDeleteFile(CombinePath(source.Path(), "added\\new.bin", 0)));
    // The first request needs disc 1; the second needs disc 2 again, although the job began with it.
    g_browsePicks = {"\\big\\data.bin", "\\added\\new.bin"};
    g_browseFailures = 0;
    CStatusDialog::SetRestoreBrowseRunner(BrowseRunner);
    const std::vector<ScriptedAnswer> table = {{"Insert disc", kLeaveOpen, false},
                                               {"completed successfully", 610, false},
                                               {"log was saved", 610, false}};
    const RestoreRun run = Restore(document, 1, "", table, {disc1, disc1}, 1);
    CStatusDialog::SetRestoreBrowseRunner(NULL);
    ASSERT_EQ(0, run.jobResult) << Join(run.seen);
    EXPECT_EQ(0, g_browseFailures) << Join(run.seen);
    EXPECT_EQ(2, run.swaps) << Join(run.seen);
    EXPECT_EQ(std::string::npos, Join(run.seen).find("could not be restored")) << Join(run.seen);
    const std::map<std::string, std::string> now = Snapshot(source.Path());
    EXPECT_EQ(states[1].at("big\\data.bin"), now.at("big\\data.bin"));
    EXPECT_EQ(states[1].at("added\\new.bin"), now.at("added\\new.bin"));
}
