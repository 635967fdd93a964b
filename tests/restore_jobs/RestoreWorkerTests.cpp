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
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"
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

std::map<std::string, FileState> State(const CString& root)
{
    std::map<std::string, FileState> state;
    for (const auto& file : ReadTree(root))
    {
        const CString path = CombinePath(root, file.first.c_str(), 0);
        FileAttributeInfo info;
        GetFileAttributeInfo(path, info);
        CString time;
        time.Format("%04d-%02d-%02d %02d:%02d:%02d", info.lastWriteTime.m_year, info.lastWriteTime.m_month,
                    info.lastWriteTime.m_day, info.lastWriteTime.m_hour, info.lastWriteTime.m_minute,
                    info.lastWriteTime.m_second);
        state[file.first] = FileState{file.second, info.attributes & ~FILE_ATTRIBUTE_COMPRESSED, time};
    }
    return state;
}

void LoadRestoreTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    CString path = CString("Z:") + source + "\\resources\\strings\\backup\\RestoreJob.txt";
    path.Replace('/', '\\');
    LoadStringMapFile(path, SingletonClass::GetInstance()->m_stringMap);
}

struct RestoreRunResult
{
    int jobResult;
    std::vector<std::string> seen;
};

RestoreRunResult RunRestore(CMarlowenDocData& document, TestJobHost& host, int index, const CString& destination,
                            const char* password, const std::vector<ScriptedAnswer>& table)
{
    RestoreJobParam param;
    param.document = &document;
    param.host = &host;
    param.historyIndex = index;
    param.destinationFolder = destination;
    if (password != NULL)
        param.keyMaterial = DeriveConvertKey(password, static_cast<int>(strlen(password)), 0, FALSE);
    RestoreRunResult run;
    {
        CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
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
        g_workingDirectory = m_work->Path();
        SetWorkingDirectoryProvider(WorkingDirectory);
    }
    void TearDown() override
    {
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
    CMarlowenDocData document;
    MakeDocument(document, destination.Path(), {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    TestJobHost host;

    std::vector<std::map<std::string, FileState>> states;
    for (int round = 0; round < 3; ++round)
    {
        if (round > 0)
            Change(source.Path(), round);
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
        const CString tree = CombinePath(target, ToStoredPath(source.Path()), 0);
        const std::map<std::string, FileState> got = State(tree);
        EXPECT_EQ(states[index].size(), got.size()) << "backup " << index;
        for (const auto& file : states[index])
        {
            auto found = got.find(file.first);
            ASSERT_TRUE(found != got.end()) << file.first << " missing from backup " << index;
            EXPECT_TRUE(found->second.data == file.second.data) << file.first << " differs in backup " << index;
            EXPECT_EQ(file.second.attributes, found->second.attributes) << file.first << " in backup " << index;
            EXPECT_EQ(file.second.lastWrite, found->second.lastWrite) << file.first << " in backup " << index;
        }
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
    EXPECT_FALSE(PathExists(inside, NULL));
}
