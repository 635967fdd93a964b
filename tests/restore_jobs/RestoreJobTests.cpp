/*
 * Restores a small backup from real volume files in a scratch folder and checks the resulting
 * files and the job's log. The fixture builds the same folder in three forms: catalog objects for
 * the walk, a name tree with the file records, and volumes with the data. Run joins them: it sets
 * up a thread object, lets the walk make the list of files, has RestoreFileList work through it
 * and returns the log text. The tests prepare existing targets, damage volumes or add names before
 * Run, then compare bytes, times, attributes and log lines. What SetUp stores in m_data and
 * m_records is the standard for these comparisons.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#ifdef GetFreeSpace
#undef GetFreeSpace
#endif
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BackupParseInfoClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CommonThreadErrorClass.h"
#include "DestinationClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "FileAttributeInfo.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HDDFunctionClass.h"
#include "ObjectInfoClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestoreFileList.h"
#include "RestoreListWalk.h"
#include "RestoreTestSupport.h"
#include "RestoreThreadClass.h"

namespace
{
// The volumes are written under this number, and Run asks for the same one through the history and
// the call to RestoreFileList.
const int kSerial = 5;
const char kDocument[] = "Set.fcb";
// 56 bytes, the longest key Blowfish takes. SetUp writes the volumes with it; a test that wants a
// failure passes Run another key of the same length.
const std::string kKey = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";

// One row of the backup: SetUp turns it into a catalog object, a record in the name tree and data
// in the volumes.
struct SourceFile
{
    const char* relative;   // below the source folder proj
    size_t size;
    int compression;
    int encryption;
    DWORD attributes;
};

// The rows cover different paths through the restore: compressed and encrypted across volumes,
// empty, stored as is, and compressed without encryption but with read-only and hidden set. Their
// order matters, as the volumes are filled in it: a.txt comes first and therefore takes the damage
// done to the early volumes, while sub\c.txt comes last and is expected to survive it.
const SourceFile kFiles[] = {
    {"a.txt", 200000, kConvertKindZlib, kConvertKindBlowfish, FILE_ATTRIBUTE_ARCHIVE},
    {"empty.dat", 0, kConvertKindZlib, kConvertKindBlowfish, FILE_ATTRIBUTE_ARCHIVE},
    {"sub\\b.bin", 100000, kConvertKindNoCompression, kConvertKindNoEncryption, FILE_ATTRIBUTE_ARCHIVE},
    {"sub\\c.txt", 5000, kConvertKindZlib, kConvertKindNoEncryption,
     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
};

// One backed-up folder C:\src\proj with its catalog objects, its name tree and its volumes, and
// the restore of it through the hard-disk back-end by a thread object without a status dialog.
class RestoreRun : public testing::Test
{
protected:
    // m_proj starts as NULL so that TearDown can delete it even if SetUp stops at its first
    // assertion.
    RestoreRun() : m_scratch("RJT"), m_date(MakeDate(2024, 5, 6, 7, 8, 9)), m_tree(""), m_proj(NULL) {}

    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().IsEmpty());
        CreateDirectoryTree(m_scratch.Path("backup"));
        WriteBytes(m_scratch.Path("backup\\Set.fcb"), MakeBytes(16, 0));
        CreateDirectoryTree(m_scratch.Path("work"));
        // The folder is named after the backup's date, so the same m_date goes into the path and
        // to the volume writer.
        m_volumeFolder = CombinePath(m_scratch.Path("backup\\Set Data"), FormatDateInfoAsTimestamp(m_date, TRUE), 1);
        VolumeWriter volumes(m_volumeFolder, kSerial, m_date, 65536, kKey);

        m_proj = MakeFolderObject("proj", FALSE);
        CObjectInfoClass* sub = MakeFolderObject("sub", FALSE);
        // Three different years, so that a mix-up of the folder's times would show. The first test
        // compares the last write time.
        sub->directory->lastWriteTime = MakeDate(2021, 2, 3, 4, 5, 6);
        sub->directory->creationTime = MakeDate(2020, 2, 3, 4, 5, 6);
        sub->directory->lastAccessTime = MakeDate(2022, 2, 3, 4, 5, 6);
        AddChild(m_proj, sub);
        // Goes up by one per file and gives each its own contents and its own day of last writing:
        // a.txt gets seed 1 and 3 January 2019, sub\c.txt seed 4 and 6 January.
        unsigned seed = 1;
        for (const SourceFile& f : kFiles)
        {
            const CString relative = f.relative;
            // ReverseFind gives -1 without a backslash, so Mid(0) keeps "a.txt" whole; for
            // "sub\\b.bin" it gives 3, and Mid(4) is "b.bin".
            const CString name = relative.Mid(relative.ReverseFind('\\') + 1);
            CObjectInfoClass* object = MakeFileObject(name, NULL);
            AddChild(relative.Find('\\') >= 0 ? sub : m_proj, object);
            // The name tree is keyed by the full source path with the drive as a plain first
            // folder, "C" without its colon. The catalog object made above carries just the name,
            // so the restore has to bring the two together by path.
            CBackupParseInfoClass* node = m_tree.GetOrAddPath(CString("C\\src\\proj\\") + relative);
            node->hasFileRecord = TRUE;
            CFileInfoClass& record = *node->OwnRecord();
            record.name = name;
            record.attributes = f.attributes;
            record.lastWriteTime = MakeDate(2019, 1, 2 + seed, 3, 4, 5);
            record.creationTime = MakeDate(2018, 1, 2, 3, 4, 5);
            record.lastAccessTime = MakeDate(2019, 6, 2, 3, 4, 5);
            // The increment comes last: the date above still uses this file's seed, and the next
            // file gets the following one.
            const std::vector<unsigned char> data = MakeBytes(f.size, seed++);
            ASSERT_TRUE(volumes.AddFile(record, data, f.compression, f.encryption));
            m_data[relative] = data;
            // Points at the record in the name tree, not at a copy, so it is valid only as long as
            // m_tree keeps that node.
            m_records[relative] = &record;
        }
        volumes.Finish();
        // 200000 bytes are a little more than three times the 65536 given to the writer (196608).
        // The damage tests rely on the data reaching beyond the first volume, so this is checked
        // before a test starts.
        ASSERT_TRUE(PathExists(volumes.VolumePath(4), NULL));   // a.txt spans several volumes
    }

    void TearDown() override { delete m_proj; }

    // The destination of a file below proj when restoring into the folder "dest".
    CString Target(const char* relative) const
    {
        // The source drive becomes a folder below the destination: "a.txt" belongs at
        // dest\C\src\proj\a.txt. An empty string gives the folder proj itself.
        return CombinePath(m_scratch.Path("dest\\C\\src\\proj"), relative, 1);
    }

    // Lists proj with the walk and restores the list. Returns the log; 'ended' gets the code of a
    // job error (-1 when the list ran to its end).
    CString Run(const CString& destinationFolder, int mode, const std::string& key, int* ended = NULL,
                CRestoreCopyFileInfoClass* extra = NULL)
    {
        const CString logPath = m_scratch.Path("restore.log");
        // A log from an earlier Run in the same test must not be taken for this one.
        ForceDeleteFile(logPath);
        // Stays -1 unless a job error is caught. The block below destroys the thread object, and
        // with it the open log file, before the log is read back.
        int code = -1;
        {
            RestoreThreadClass thread(NULL);
            thread.SetStop(FALSE);   // no status dialog: nothing is shown, nothing stops the job
            // Each outcome gets its own first word, followed by the target path, so a test can
            // look for "written ", "skipped " or "failed " plus the path. The texts hold no time
            // or counter, which makes the logs of two runs comparable.
            thread.restoredText = "written --DST FILE--\n";
            thread.skippedText = "skipped --DST FILE--\n";
            thread.ignoreErrorText = "failed --DST FILE--\n";
            thread.dontIgnoreErrorText = "cancelled --DST FILE--\n";
            thread.notBackedUpText = "not backed up --DST FILE--\n";
            // Without a status dialog a question ends the list as cancelled: unattended, none is asked.
            thread.ignoreErrors = !m_unattended;
            thread.unattended = m_unattended;
            thread.overwriteMode = mode;
            thread.threadCount = m_threads;
            // The key is copied by length, without a terminating zero. The thread gets just a
            // pointer to this local buffer, so the buffer has to last until RestoreFileList has
            // returned.
            TemporaryMemoryClass<char*> keyMaterial;
            keyMaterial.Resize(static_cast<unsigned int>(key.size()));
            memcpy(keyMaterial.m_buffer, key.data(), key.size());
            thread.keyMaterial = &keyMaterial;
            thread.destinationFolder = destinationFolder;
            thread.setId = 1;
            thread.documentFileName = kDocument;
            EXPECT_TRUE(thread.logFile.Open(logPath, CFile::modeCreate | CFile::modeWrite));

            CRestoreCopyFileInfoClass list;
            RestoreWalkParam walk;
            walk.thread = &thread;
            walk.backupTree = &m_tree;
            walk.restoreList = &list;
            // The walk starts at proj and adds that name itself, so source and destination are
            // both given as the parent folder. For C:\src\proj restored into dest these are C:\src
            // and dest\C\src.
            walk.sourcePath = m_sourceParent;
            CString destination;
            EXPECT_TRUE(MakeRestoreDestination(m_sourceParent + "\\proj", destinationFolder, destination));
            walk.destinationPath = GetParentFolder(destination);
            RestoreFilesWalk(m_proj, walk);

            // Describes where the backup lies: a hard-disk destination whose path is the scratch
            // folder "backup", and the number the volumes were written under.
            CBackupHistoryInfoClass history;
            history.backupInfo->destination.kind = CDestinationClass::kHardDisk;
            history.backupInfo->destination.hardDiskPath = m_scratch.Path("backup");
            history.backupNumber = kSerial;
            HDDFunctionClass backEnd;
            EXPECT_TRUE(backEnd.OpenForRead(&history.backupInfo->destination, -1));
            CString basePath = m_scratch.Path("backup");
            backEnd.SetBasePath(basePath);
            // The same document in two forms: with its full local path, and as the bare file name
            // used on the medium.
            CDocumentFilePathConverter local(m_scratch.Path("backup\\Set.fcb"));
            CDocumentFilePathConverter medium(kDocument);
            int serial = kSerial;
            try
            {
                // A list passed as extra takes the place of the one the walk has made, so a test
                // can hand in entries the walk would not produce. The walk has run all the same.
                RestoreFileList(&thread, serial, &backEnd, &history, m_scratch.Path("work"), &local, &medium,
                                basePath, extra != NULL ? extra : &list);
            }
            catch (CommonThreadErrorClass& error)
            {
                // The code is kept for the caller instead of failing here, as some job errors may
                // be what a test wants. Exceptions of other types pass through and fail the test.
                code = error.code;
            }
        }
        // Tests start their variable at 0, so a -1 in it shows that Run came this far and the list
        // ran to its end.
        if (ended != NULL)
            *ended = code;
        const std::vector<unsigned char> bytes = ReadBytes(logPath);
        // Built with an explicit length, since the bytes read from the file have no terminating
        // zero.
        return CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    }

    // The name has to be one from kFiles: it is the key into both maps, and indexing a map with an
    // unknown key adds an empty entry, here a NULL record. The target is given separately because
    // a file may be restored to its original place.
    void ExpectRestored(const char* relative, const CString& target)
    {
        EXPECT_EQ(m_data[relative], ReadBytes(target)) << relative;
        FileAttributeInfo info;
        ASSERT_TRUE(GetFileAttributeInfo(target, info)) << relative;
        const CFileInfoClass* record = m_records[relative];
        // On NTFS a new file takes over the compressed state of its folder, so that bit depends on
        // where the scratch folder lies and is left out of the comparison.
        EXPECT_EQ(record->attributes, info.attributes & ~FILE_ATTRIBUTE_COMPRESSED) << relative;
        EXPECT_EQ(0, CompareDates(record->lastWriteTime, info.lastWriteTime)) << relative;
    }

    // Looks in this one folder, not below it. A folder that does not exist counts as having no
    // temporary files.
    bool NoTemporaryFilesLeft(const CString& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE find = ::FindFirstFileA(CombinePath(folder, "~FR*", 1), &found);
        if (find == INVALID_HANDLE_VALUE)
            return true;
        ::FindClose(find);
        return false;
    }

    ScratchFolder m_scratch;
    DateInfoClass m_date;
    CBackupParseInfoClass m_tree;
    CObjectInfoClass* m_proj;
    CString m_volumeFolder;
    // Run takes the source and destination paths of proj from here. A test that restores to the
    // original places has to change it first, or the job would aim at C:\src.
    CString m_sourceParent = "C:\\src";
    BOOL m_unattended = FALSE;
    int m_threads = 1;
    std::map<CString, std::vector<unsigned char>> m_data;
    std::map<CString, CFileInfoClass*> m_records;
};

// Despite its name it sets whatever time it is given, also a later one. The time has to be set
// after the contents, because writing the file changes it; attributes and the other times are read
// first and put back as they were.
void MakeOld(const CString& path, const char* text, const DateInfoClass& lastWrite)
{
    WriteBytes(path, std::vector<unsigned char>(text, text + strlen(text)));
    FileAttributeInfo info;
    GetFileAttributeInfo(path, info);
    info.lastWriteTime = lastWrite;
    SetFileAttributeInfo(path, info, NULL);
}

// The bytes of the text without its terminating zero, so they compare equal to a file written by
// MakeOld.
std::vector<unsigned char> Bytes(const char* text)
{
    return std::vector<unsigned char>(text, text + strlen(text));
}
}

TEST_F(RestoreRun, RestoresEveryFileByteForByteWithTimesAndAttributes)
{
    const CString dest = m_scratch.Path("dest");
    int ended = 0;
    const CString log = Run(dest, kRestoreAskIfNewer, kKey, &ended);
    EXPECT_EQ(-1, ended) << (const char*)log;
    for (const SourceFile& f : kFiles)
        ExpectRestored(f.relative, Target(f.relative));
    // Creating files in a folder changes its last write time, so this value holds only if the
    // restore sets it after the folder's files are in place.
    FileAttributeInfo folder;
    ASSERT_TRUE(GetFileAttributeInfo(Target("sub"), folder));
    EXPECT_EQ(0, CompareDates(MakeDate(2021, 2, 3, 4, 5, 6), folder.lastWriteTime));
    EXPECT_EQ(-1, log.Find("failed")) << (const char*)log;
    // The line has to name the final target, not the temporary file used on the way.
    EXPECT_NE(-1, log.Find(CString("written ") + Target("sub\\b.bin")));
    EXPECT_TRUE(NoTemporaryFilesLeft(Target("")));
    // Volumes in a hard-disk backup are read in place: no copies, and the volumes stay.
    EXPECT_FALSE(DirectoryHasEntries(m_scratch.Path("work\\RCT0000")));
    // The first and the fourth volume stand for the set, which must still be there after it has
    // been read.
    EXPECT_TRUE(PathExists(CombinePath(m_volumeFolder, "BUP00001.DAT", 1), NULL));
    EXPECT_TRUE(PathExists(CombinePath(m_volumeFolder, "BUP00004.DAT", 1), NULL));
}

TEST_F(RestoreRun, UnattendedEveryQuestionHasItsAnswer)
{
    const CString dest = m_scratch.Path("dest");
    m_unattended = TRUE;
    // A newer file than the backed-up one is kept; a file another program holds is not replaced
    // and counts as not restored; the others are restored, and no question stops the list.
    MakeOld(Target("a.txt"), "newer contents", MakeDate(2025, 1, 1, 0, 0, 0));
    // The year 2000 is older than the stored record of 2019, so the date alone would allow the
    // replacement; the open handle is what prevents it.
    MakeOld(Target("sub\\b.bin"), "held contents", MakeDate(2000, 1, 1, 0, 0, 0));
    // A share mode of 0 shuts out other opens until the handle is closed. It is closed right after
    // Run, since ReadBytes could not open the file for the check before that.
    HANDLE held = ::CreateFileA(Target("sub\\b.bin"), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    int ended = 0;
    const CString log = Run(dest, kRestoreAskIfNewer, kKey, &ended);
    ::CloseHandle(held);
    // One skipped and one failed entry have not ended the job.
    EXPECT_EQ(-1, ended) << (const char*)log;
    EXPECT_EQ(Bytes("newer contents"), ReadBytes(Target("a.txt")));
    EXPECT_NE(-1, log.Find(CString("skipped ") + Target("a.txt"))) << (const char*)log;
    EXPECT_EQ(Bytes("held contents"), ReadBytes(Target("sub\\b.bin")));
    EXPECT_NE(-1, log.Find(CString("failed ") + Target("sub\\b.bin"))) << (const char*)log;
    // Nothing stood in the way of this one, and it comes after the held file in kFiles, so it
    // shows that the list went on.
    ExpectRestored("sub\\c.txt", Target("sub\\c.txt"));
    EXPECT_TRUE(NoTemporaryFilesLeft(Target("sub")));

    // A full destination ends an unattended job as failed, naming the cause; one with somebody
    // there asks (here: errors are ignored) and goes on.
    // The line of the file says what became of the job: failed, or error ignored.
    const struct
    {
        BOOL unattended;
        int code;   // the job error, -1 for none
        const char* line;
    } cases[] = {{TRUE, CommonThreadErrorClass::kFailed, "job failed X:\\full.bin"},
                 {FALSE, -1, "ignored X:\\full.bin"}};
    // ReportEntryError is called directly with the error code, so no disk has to be full. Each
    // pass opens the log anew with modeCreate, which empties what the pass before has written.
    for (const auto& c : cases)
    {
        const CString fullLog = m_scratch.Path("full.log");
        RestoreThreadClass thread(NULL);
        thread.SetStop(FALSE);
        thread.ignoreErrorText = "ignored --DST FILE-- (--ERROR INFO--)\n";
        thread.failedText = "job failed --DST FILE-- (--ERROR INFO--)\n";
        ASSERT_TRUE(thread.logFile.Open(fullLog, CFile::modeCreate | CFile::modeWrite));
        thread.unattended = c.unattended;
        // The reverse of unattended, as in Run: with nobody there the error must end the job,
        // otherwise it is ignored and the call returns normally.
        thread.ignoreErrors = !c.unattended;
        int code = -1;
        try
        {
            thread.ReportEntryError("X:\\full.bin", ERROR_DISK_FULL);
        }
        catch (CommonThreadErrorClass& error)
        {
            code = error.code;
        }
        EXPECT_EQ(c.code, code) << c.unattended;
        // Reason and error count are the same in both cases; just the exception and the log line
        // differ.
        EXPECT_EQ(19, thread.reason);
        EXPECT_EQ(1, thread.errorCount);
        // Closed before the file is read back.
        thread.logFile.Close();
        const std::vector<unsigned char> logged = ReadBytes(fullLog);
        const std::string text(logged.begin(), logged.end());
        // Position 0 means the log begins with this line, so no other message was written before
        // it. The error text in the brackets after the path is not compared.
        EXPECT_EQ(0u, text.find(c.line)) << text;
    }
}

TEST_F(RestoreRun, OverwriteModesDecideOverExistingFiles)
{
    const CString dest = m_scratch.Path("dest");
    // The stored a.txt dates from 3 January 2019, so these two lie clearly on either side of it.
    const DateInfoClass newer = MakeDate(2025, 1, 1, 0, 0, 0);
    const DateInfoClass older = MakeDate(2000, 1, 1, 0, 0, 0);
    struct Case { int mode; const DateInfoClass* existing; bool replaced; };
    // In the first two rows the date argues against the expected result: a newer file is replaced
    // and an older one is kept, so only the mode can explain it. The other rows depend on the
    // date.
    const Case cases[] = {
        {kRestoreAlwaysOverwrite, &newer, true}, {kRestoreNeverOverwrite, &older, false},
        {kRestoreOverwriteOlder, &newer, false}, {kRestoreOverwriteOlder, &older, true},
        {kRestoreAskIfNewer, &older, true},
    };
    for (const Case& c : cases)
    {
        // Written again for each mode, because an earlier pass may have replaced the file.
        MakeOld(Target("a.txt"), "old contents", *c.existing);
        const CString log = Run(dest, c.mode, kKey);
        if (c.replaced)
            ExpectRestored("a.txt", Target("a.txt"));
        else
            EXPECT_EQ(Bytes("old contents"), ReadBytes(Target("a.txt"))) << "mode " << c.mode;
        // The log has to agree with what happened to the file.
        EXPECT_NE(-1, log.Find(CString(c.replaced ? "written " : "skipped ") + Target("a.txt"))) << "mode " << c.mode;
    }
    // Same time as stored, ask-if-newer: skipped without a question.
    MakeOld(Target("a.txt"), "same time", m_records["a.txt"]->lastWriteTime);
    Run(dest, kRestoreAskIfNewer, kKey);
    EXPECT_EQ(Bytes("same time"), ReadBytes(Target("a.txt")));
}

TEST_F(RestoreRun, DamagedDataOrWrongKeyLeaveTheExistingFileAsItWas)
{
    const CString dest = m_scratch.Path("dest");
    const CString volume2 = CombinePath(m_volumeFolder, "BUP00002.DAT", 1);
    // Both volumes are read before the first damage, so each pass can start from the intact state.
    const std::vector<unsigned char> intact2 = ReadBytes(volume2);
    const CString volume1 = CombinePath(m_volumeFolder, "BUP00001.DAT", 1);
    const std::vector<unsigned char> intact1 = ReadBytes(volume1);

    // The actions capture the locals by reference, so the intact copies have to outlive the loop.
    // They run inside it, not when the table is built.
    struct Damage { const char* what; std::function<void()> apply; std::string key; };
    // The shortened volume keeps its first 1000 bytes. The changed bit is in byte 30000 of the
    // first volume, which a.txt occupies as the first file written; the change is made in a copy,
    // and intact1 stays as it was. The wrong key has the right length of 56, so just its contents
    // differ, and the volumes need no change.
    const Damage damages[] = {
        {"truncated volume", [&] { WriteBytes(volume2, std::vector<unsigned char>(intact2.begin(), intact2.begin() + 1000)); }, kKey},
        {"missing volume", [&] { ForceDeleteFile(volume2); }, kKey},
        {"flipped bit", [&] { std::vector<unsigned char> b = intact1; b[30000] ^= 0x10; WriteBytes(volume1, b); }, kKey},
        {"wrong key", [] {}, std::string("ZYXWVUTSRQPONMLKJIHGFEDCBA9876543210zyxwvutsrqponmlkjihg")},
    };
    for (const Damage& d : damages)
    {
        WriteBytes(volume1, intact1);
        WriteBytes(volume2, intact2);
        d.apply();
        // An old file in a mode that always overwrites: neither date nor mode would spare it, so
        // it can survive only because the new data proved bad before the replacement.
        MakeOld(Target("a.txt"), "precious", MakeDate(2000, 1, 1, 0, 0, 0));
        int ended = 0;
        const CString log = Run(dest, kRestoreAlwaysOverwrite, d.key, &ended);
        // Run ignores entry errors unless m_unattended is set, so the damaged entry is logged as
        // failed and the list goes on.
        EXPECT_EQ(-1, ended) << d.what;
        EXPECT_EQ(Bytes("precious"), ReadBytes(Target("a.txt"))) << d.what;
        EXPECT_NE(-1, log.Find(CString("failed ") + Target("a.txt"))) << d.what;
        // The data that was unpacked before the error showed must not stay behind under a
        // temporary name either.
        EXPECT_TRUE(NoTemporaryFilesLeft(Target(""))) << d.what;
        // A file in an intact volume without encryption is still restored.
        ExpectRestored("sub\\c.txt", Target("sub\\c.txt"));
    }
}

// A new file is written where it belongs: an entry that fails on the way leaves no file there,
// neither cut off nor temporary, and the other entries go on.
TEST_F(RestoreRun, DamagedDataOrWrongKeyLeaveNoFileWhereThereWasNone)
{
    const CString dest = m_scratch.Path("dest");
    const CString volume2 = CombinePath(m_volumeFolder, "BUP00002.DAT", 1);
    const std::vector<unsigned char> intact2 = ReadBytes(volume2);
    struct Damage { const char* what; std::function<void()> apply; std::string key; };
    // The same kinds of damage as above except for the changed bit, which the test with several
    // threads applies to a missing target.
    const Damage damages[] = {
        {"truncated volume", [&] { WriteBytes(volume2, std::vector<unsigned char>(intact2.begin(), intact2.begin() + 1000)); }, kKey},
        {"missing volume", [&] { ForceDeleteFile(volume2); }, kKey},
        {"wrong key", [] {}, std::string("ZYXWVUTSRQPONMLKJIHGFEDCBA9876543210zyxwvutsrqponmlkjihg")},
    };
    for (const Damage& d : damages)
    {
        // Puts back what the pass before has cut or deleted; the first volume is not touched in
        // this test.
        WriteBytes(volume2, intact2);
        d.apply();
        // An earlier pass has restored files here. Without this the targets would already exist,
        // and the case without a previous file would not be tested.
        RemoveDirectoryTree(dest);
        int ended = 0;
        const CString log = Run(dest, kRestoreAskIfNewer, d.key, &ended);
        EXPECT_EQ(-1, ended) << d.what;
        // A cut-off file under the final name would look like a restored one.
        EXPECT_FALSE(PathExists(Target("a.txt"), NULL)) << d.what;
        EXPECT_NE(-1, log.Find(CString("failed ") + Target("a.txt"))) << d.what;
        EXPECT_TRUE(NoTemporaryFilesLeft(Target(""))) << d.what;
        ExpectRestored("sub\\c.txt", Target("sub\\c.txt"));
    }
}

// The entries are logged, and failures reported, in the list's order with eight decoding threads as
// with one: the damaged file that spans the volumes comes first, the others are done before it.
TEST_F(RestoreRun, EightThreadsLogAndReportInTheListsOrder)
{
    const CString dest = m_scratch.Path("dest");
    const CString volume1 = CombinePath(m_volumeFolder, "BUP00001.DAT", 1);
    std::vector<unsigned char> damaged = ReadBytes(volume1);
    // Changes one bit in the data of a.txt. As its volume stays damaged for both runs, they meet
    // the same error at the same place.
    damaged[30000] ^= 0x10;
    WriteBytes(volume1, damaged);
    std::map<int, CString> logs;
    // Both passes use the same destination, because the log lines contain the target paths and are
    // compared as text below.
    for (int threads : {1, 8})
    {
        m_threads = threads;
        // Both runs have to start with an empty destination; files left by the first would be
        // skipped in the second and change its log.
        RemoveDirectoryTree(dest);
        int ended = 0;
        logs[threads] = Run(dest, kRestoreAskIfNewer, kKey, &ended);
        EXPECT_EQ(-1, ended) << threads;
        EXPECT_FALSE(PathExists(Target("a.txt"), NULL)) << threads;
        // The files after the damaged one have to arrive with either number of threads.
        for (const char* relative : {"empty.dat", "sub\\b.bin", "sub\\c.txt"})
            ExpectRestored(relative, Target(relative));
        EXPECT_TRUE(NoTemporaryFilesLeft(Target(""))) << threads;
    }
    // Shows that the log of the single thread has the failure in it, so the comparison below is
    // not between two logs that both lack it.
    EXPECT_NE(-1, logs[1].Find(CString("failed ") + Target("a.txt"))) << (const char*)logs[1];
    // Compares the whole text, so a line that is missing, doubled or out of order fails the test.
    EXPECT_EQ(logs[1], logs[8]);
}

TEST_F(RestoreRun, AFolderWhereAFileBelongsIsNeverRemoved)
{
    const CString dest = m_scratch.Path("dest");
    // Makes a.txt a folder with something in it, right where the file of that name is to go.
    WriteBytes(Target("a.txt\\inner\\keep.txt"), Bytes("keep me"));
    // Even the mode that always overwrites covers files only: the entry has to fail, and the
    // folder has to keep its contents.
    const CString log = Run(dest, kRestoreAlwaysOverwrite, kKey);
    EXPECT_EQ(Bytes("keep me"), ReadBytes(Target("a.txt\\inner\\keep.txt")));
    EXPECT_NE(-1, log.Find(CString("failed ") + Target("a.txt")));
    ExpectRestored("sub\\c.txt", Target("sub\\c.txt"));
}

TEST_F(RestoreRun, CraftedNamesWriteNothingOutsideTheDestination)
{
    const CString dest = m_scratch.Path("dest");
    // Windows takes none of these as a plain name below the folder: they lead to a parent, a drive
    // or the root, name the device con, or lose their final dot.
    const char* crafted[] = {"..", "..\\..\\escaped.txt", "C:", "D:\\abs.txt", "\\rooted.txt", "con", "evil."};
    for (const char* name : crafted)
    {
        // Each name appears once as a file and once as a folder with a file in it, because the
        // walk joins names to the path in both roles.
        AddChild(m_proj, MakeFileObject(name, NULL));
        CObjectInfoClass* folder = MakeFolderObject(name, FALSE);
        AddChild(folder, MakeFileObject("inside.txt", NULL));
        AddChild(m_proj, folder);
    }
    // A name tree that would give them data.
    CBackupParseInfoClass* source = m_tree.FindPath("C\\src\\proj\\a.txt");
    ASSERT_NE(nullptr, source);
    for (const char* name : crafted)
    {
        // With the record of a.txt each name has readable data behind it, so a file that does not
        // appear was refused for its name and not for want of data.
        CBackupParseInfoClass* node = m_tree.GetOrAddPath(CString("C\\src\\proj\\") + name);
        node->hasFileRecord = TRUE;
        *node->OwnRecord() = *source->file;
    }
    const CString log = Run(dest, kRestoreAlwaysOverwrite, kKey);
    // The odd entries must not keep the regular files from being restored.
    for (const SourceFile& f : kFiles)
        ExpectRestored(f.relative, Target(f.relative));
    EXPECT_FALSE(PathExists(m_scratch.Path("escaped.txt"), NULL));
    // From dest\C\src\proj, "..\\..\\escaped.txt" would lead to dest\C\escaped.txt, and inside.txt
    // in the folder ".." to dest\C\src\inside.txt.
    EXPECT_FALSE(PathExists(m_scratch.Path("dest\\C\\escaped.txt"), NULL));
    EXPECT_FALSE(PathExists(m_scratch.Path("dest\\C\\src\\inside.txt"), NULL));
    // A path that begins with a backslash would end up in the root of the current drive.
    EXPECT_FALSE(PathExists("\\rooted.txt", NULL));
    EXPECT_FALSE(PathExists(m_scratch.Path("abs.txt"), NULL));
    EXPECT_NE(-1, log.Find("failed"));

    // A list entry that points outside the chosen folder is refused too.
    CRestoreCopyFileInfoClass list;
    list.InsertFile(m_scratch.Path("outside.txt"), NULL, m_records["a.txt"], NULL);
    // This path begins with the destination folder as text but leads out of it through "..", so
    // comparing the beginnings alone would let it pass.
    list.InsertFile(m_scratch.Path("dest\\..\\outside2.txt"), NULL, m_records["a.txt"], NULL);
    // The two entries take the place of the walked list. Their record is that of a.txt, so the
    // data itself could be restored.
    Run(dest, kRestoreAlwaysOverwrite, kKey, NULL, &list);
    EXPECT_FALSE(PathExists(m_scratch.Path("outside.txt"), NULL));
    EXPECT_FALSE(PathExists(m_scratch.Path("outside2.txt"), NULL));
}

TEST_F(RestoreRun, RestoresToTheOriginalPlaces)
{
    // The backed-up folder lies in the scratch folder; it has been changed since the backup.
    m_sourceParent = m_scratch.Path("original");
    // The name tree from SetUp knows the files under C:\src only. Each record is entered again
    // under the new source path, and the copies refer to the same data in the volumes, which need
    // not be written again.
    for (const SourceFile& f : kFiles)
    {
        CBackupParseInfoClass* from = m_tree.FindPath(CString("C\\src\\proj\\") + f.relative);
        CBackupParseInfoClass* node = m_tree.GetOrAddPath(ToStoredPath(m_sourceParent + "\\proj\\" + f.relative));
        node->hasFileRecord = TRUE;
        *node->OwnRecord() = *from->file;
    }
    const CString place = m_sourceParent + "\\proj\\a.txt";
    // The year 2000 makes the changed file older than the stored one, so the mode used below
    // replaces it.
    MakeOld(place, "changed later", MakeDate(2000, 1, 1, 0, 0, 0));
    int ended = 0;
    // An empty destination folder stands for the original places: the target is then the source
    // path itself, without a drive folder in front.
    Run("", kRestoreOverwriteOlder, kKey, &ended);
    EXPECT_EQ(-1, ended);
    // The contents and records are still found by the relative name, as the moved source has the
    // same files.
    for (const SourceFile& f : kFiles)
        ExpectRestored(f.relative, m_sourceParent + "\\proj\\" + f.relative);
}
