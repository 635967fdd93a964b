// Restores of backups that the backup worker recorded onto the virtual recorder's discs itself:
// a backup spread over two discs comes back with a disc change, and an incremental backup that
// appended a session restores from the one disc.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BackupHistoryArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "DiscBackupSupport.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "RestoreWorker.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"

namespace
{
// Serves both the backup runs and the key derivation in Restore, so the two sides stay in step: a
// key derived from another text would not fit the recorded data.
const char kPassword[] = "Spanned-Restore-5";

// The provider is a plain function without an argument, so the fixture passes the path to it
// through this variable.
CString g_workingDirectory;
CString WorkingDirectory()
{
    return g_workingDirectory;
}

class RestoreAfterDiscBackup : public DiscTest
{
protected:
    // The path is stored before the provider is registered, so the provider never hands out the
    // folder of an earlier test.
    void SetUp() override
    {
        DiscTest::SetUp();
        m_work.reset(new TempFolder("rdb-work"));
        g_workingDirectory = m_work->Path();
        SetWorkingDirectoryProvider(WorkingDirectory);
    }
    // Undoes SetUp in reverse: the provider is unregistered before its folder object goes, and the
    // base fixture is torn down last.
    void TearDown() override
    {
        SetWorkingDirectoryProvider(NULL);
        m_work.reset();
        DiscTest::TearDown();
    }

    // Runs one restore the way a user would see it: the status dialog is modal on this thread and
    // drives RestoreThreadProc, while the answerer deals with the message boxes by the table.
    // DoModal blocks, so the answerer has to exist before it. The return value is the job's own
    // result from param, not the dialog's code; seen receives the texts met on the way.
    int Restore(CMarlowenDocData& document, int index, const CString& target, const std::vector<DiscAnswer>& table,
                std::vector<std::string>& seen)
    {
        RestoreJobParam param;
        param.document = &document;
        param.host = &m_host;
        param.historyIndex = index;
        param.destinationFolder = target;
        // strlen leaves out the terminating zero, so 17 characters go into the key.
        param.keyMaterial = DeriveConvertKey(kPassword, static_cast<int>(strlen(kPassword)), 0, FALSE);
        {
            CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
            DiscAnswerer answerer(::GetCurrentThreadId(), table);
            dialog.DoModal();
            // Stopped before the texts are read, so that the list is complete.
            answerer.Stop();
            seen = answerer.Seen();
        }
        return param.jobResult;
    }

    std::unique_ptr<TempFolder> m_work;
};

// Counts the texts that contain the part, not its occurrences: a text that holds it twice still
// adds one.
int Count(const std::vector<std::string>& seen, const char* part)
{
    int count = 0;
    for (const std::string& text : seen)
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST_F(RestoreAfterDiscBackup, BackupOverTwoDiscsComesBackWithTheDiscChanges)
{
    TempFolder source("rdb-src");
    TempFolder restored("rdb-out");
    // More than one volume file: the first disc takes the first, the second the rest.
    WriteBytes(CombinePath(source.Path(), "big\\data.bin", 0), 30 * 1024 * 1024 + 5, 3, false);
    WriteBytes(CombinePath(source.Path(), "docs\\packed.txt", 0), 300000, 4, true);
    WriteText(CombinePath(source.Path(), "docs\\notes.txt", 0), "notes");
    WriteText(CombinePath(source.Path(), "empty.txt", 0), "");
    // Taken before the backup, as the reference that the restored tree is compared with.
    const std::map<std::string, std::string> state = Snapshot(source.Path());

    // The first disc has room for one volume file: the backup goes on on a second disc.
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-RW 15360"));
    const std::string other = SpareMedium("other", "insert CD-RW 51200");
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    // The middle entry runs an action: when the blank disc is asked for, the spare medium made
    // above goes into the recorder.
    const BackupRun backup = Run(document,
                                 {{"More discs will be requested", 611, nullptr},
                                  {"Insert a blank disc into", 0, [&] { SwapIn(other); }},
                                  {"completed successfully", 610, nullptr}},
                                 kPassword);
    ASSERT_EQ(0, backup.jobResult) << Join(backup.seen);
    ASSERT_EQ(1, document.header.backupNumber) << "the backup took two discs";

    // The second disc goes back into the recorder (the backup ejected it); the pieces on the first
    // are asked for, and the second comes back for the pieces that lie on it.
    Medium(m_driveFolder, "close");
    std::vector<std::string> seen;
    // One entry answers both disc requests, so the same SwapIn call serves for disc 1 and then for
    // disc 2.
    const int result = Restore(document, 0, restored.Path(),
                               {{"Insert disc ", 0, [&] { SwapIn(other); }},
                                {"completed successfully", 610, nullptr},
                                {"log was saved", 610, nullptr}},
                               seen);
    ASSERT_EQ(0, result) << Join(seen);
    EXPECT_TRUE(SawText(seen, "Insert disc 1 of the backup set Test Set")) << Join(seen);
    EXPECT_TRUE(SawText(seen, "Insert disc 2 of the backup set Test Set")) << Join(seen);
    // With the two checks above, a count of two means one request per disc; a needless extra
    // change would make it three.
    EXPECT_EQ(2, Count(seen, "Insert disc ")) << Join(seen);
    // The restore recreates the source's path below the target, so the snapshot starts at that
    // subfolder to give names that match those in state.
    const std::map<std::string, std::string> got =
        Snapshot(CombinePath(restored.Path(), ToStoredPath(source.Path()), 0));
    // Equal sizes plus a hit for each source name prove the same set of files: a surplus file
    // fails here, a missing one in the loop.
    ASSERT_EQ(state.size(), got.size()) << Join(seen);
    for (const auto& file : state)
    {
        auto found = got.find(file.first);
        ASSERT_TRUE(found != got.end()) << file.first;
        EXPECT_TRUE(found->second == file.second) << file.first << " differs";
    }
}

TEST_F(RestoreAfterDiscBackup, IncrementalBackupOnTheSameDiscRestoresEachBackup)
{
    TempFolder source("rdb-src2");
    TempFolder restored("rdb-out2");
    WriteBytes(CombinePath(source.Path(), "data\\a.bin", 0), 500000, 7, false);
    WriteText(CombinePath(source.Path(), "data\\b.txt", 0), "first");
    ASSERT_TRUE(Medium(m_driveFolder, "insert DVD+R"));
    CMarlowenDocData document;
    MakeDiscDocument(document, {source.Path()}, kConvertKindZlib, kConvertKindBlowfish, kPassword);
    const std::vector<DiscAnswer> answers = {{"More discs will be requested", 611, nullptr},
                                             {"completed successfully", 610, nullptr}};
    std::vector<std::map<std::string, std::string>> states;
    // The position in states matches the history index used for the restore: 0 before the first
    // backup, 1 before the second.
    states.push_back(Snapshot(source.Path()));
    BackupRun backup = Run(document, answers, kPassword);
    ASSERT_EQ(0, backup.jobResult) << Join(backup.seen);
    ::Sleep(1100);
    // Only b.txt changes and c.txt is added. The file a.bin stays untouched, yet it is in the
    // second snapshot, so restoring the second backup has to bring it back too.
    WriteText(CombinePath(source.Path(), "data\\b.txt", 0), "second, and longer");
    WriteText(CombinePath(source.Path(), "data\\c.txt", 0), "new");
    states.push_back(Snapshot(source.Path()));
    // An interactive backup ejects the disc it recorded: it goes back in for the next one.
    Medium(m_driveFolder, "close");
    backup = Run(document, answers, kPassword);
    ASSERT_EQ(0, backup.jobResult) << Join(backup.seen);
    ASSERT_EQ(2, document.history->GetCount());
    // The restores below have no answer for a disc request, so the disc must be in the recorder
    // before they start.
    Medium(m_driveFolder, "close");

    for (int index : {0, 1})
    {
        // Each backup gets its own folder; in a shared one, files left by one restore could hide
        // or cause a difference in the other.
        CString target;
        target.Format("%s\\backup%d", (const char*)restored.Path(), index);
        std::vector<std::string> seen;
        ASSERT_EQ(0, Restore(document, index, target,
                             {{"completed successfully", 610, nullptr}, {"log was saved", 610, nullptr}}, seen))
            << Join(seen);
        EXPECT_EQ(0, Count(seen, "Insert disc ")) << Join(seen);
        // Compares the whole maps, so a missing, surplus or changed file fails. For index 0 that
        // means no c.txt and the old text in b.txt.
        EXPECT_TRUE(states[index] == Snapshot(CombinePath(target, ToStoredPath(source.Path()), 0))) << index;
    }
}
