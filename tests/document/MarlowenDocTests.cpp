/*
 * Tests creating, opening and saving a backup set document against a scripted host that stands in
 * for the user interface. The fixture installs the host before each test, the test sets its
 * answers, and the document's calls leave message keys and a job result in it to be checked. Sets
 * to be opened are first written to a scratch folder by SaveSet, so the opening tests also depend
 * on the writing code.
 */
#include <gtest/gtest.h>

#include "BackupHistoryArrayClass.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "DocumentFilePathConverter.h"
#include "DocumentHost.h"
#include "DocumentTestSupport.h"
#include "FileSetArrayClass.h"
#include "MarlowenDoc.h"
#include "ObjectSetArrayClass.h"
#include "TemporaryFolders.h"

#include <stdlib.h>
#include <time.h>
#include <string>
#include <vector>

namespace
{
// Answers the document's questions from a script and keeps what it reported.
class ScriptedHost : public CDocumentHost
{
public:
    BOOL ShowsMessages() override { return showMessages; }
    void SetPendingJobResult(int result) override
    {
        // Only the first non-zero result is kept: 2 followed by 9 stays 2. A test that checks a
        // second failure must therefore reset the host first.
        if (pending == 0)
            pending = result;
    }
    int ShowMessage(const char* key, const char*, const char*, UINT) override
    {
        // Every message gets the same answer, whatever buttons it offers; the keys show which
        // messages came and in what order.
        keys.push_back(key);
        return answer;
    }
    int GetProfileInt(const char*, const char* entry, int defaultValue) override
    {
        // These two values differ from each other, so the new-document test can tell that each
        // kind came from its own entry. Other entries get the caller's default.
        if (strcmp(entry, "PreferenceDefaultCompressionKind") == 0)
            return 1000;
        if (strcmp(entry, "PreferenceDefaultEncodeKind") == 0)
            return 2001;
        return defaultValue;
    }
    int GetRecorderCount() override { return recorders; }

    BOOL showMessages = TRUE;
    int answer = IDYES;
    int pending = 0;
    int recorders = 0;
    std::vector<std::string> keys;
};

class MarlowenDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed zone keeps the results independent of the machine's own time zone.
        UseFixedZonePlusOne();
        CDocumentHost::Install(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture and is destroyed with it, so it must be uninstalled
        // here.
        CDocumentHost::Install(NULL);
        UseSystemZone();
    }

    // A saved set with its data folder and history in the folder.
    CString SaveSet(const CString& folder, const char* name, BOOL backupCopy)
    {
        CString path = folder + "\\" + name;
        CMarlowenDocData data;
        data.header.comment = "stored";
        data.header.isBackupCopy = backupCopy;
        // Kind 2 differs from the 1 that a new document gets when a recorder is present, so the
        // opening test can see that the value came from the file.
        data.backupInfo->destination.kind = 2;
        data.backupInfo->destination.hardDiskPath = "D:\\Dest";
        data.fileSets->sets.Add(new CFileSetInfoClass);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a CString.
        EXPECT_TRUE(data.WriteDocumentFile(path));
        CDocumentFilePathConverter converter(path);
        CreateDirectoryA(converter.GetDataFolderPath(), NULL);
        CString history;
        converter.GetHistoryFilePath(history);
        // An empty history is enough for the set to open, but the file has to exist: the NoHistory
        // case below fails once it is deleted.
        EXPECT_TRUE(WriteEmptyCatalogFile(history));
        return path;
    }

    ScriptedHost host;
};
}

TEST_F(MarlowenDocument, NewSetTakesThePreferredKinds)
{
    host.recorders = 1;
    CMarlowenDoc doc;
    // An entry left from before, so that the count of 0 below proves the history was cleared.
    doc.history->entries.Add(new CBackupHistoryInfoClass);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(2, doc.version);
    EXPECT_EQ(0, doc.header.backupNumber);
    EXPECT_EQ(1000, doc.header.compressionKind);
    EXPECT_EQ(2001, doc.header.encryptionKind);
    // The set id is taken from the clock, with five seconds allowed for a slow run. The casts keep
    // the difference signed, so an id slightly behind the clock does not wrap to a huge number.
    EXPECT_LE(std::abs((long long)doc.header.setId - (long long)time(NULL)), 5);
    EXPECT_EQ(0, doc.history->GetCount());
    EXPECT_FALSE(doc.openedFromFile);
    EXPECT_EQ(1, doc.backupInfo->destination.kind);     // a recorder is there
    EXPECT_EQ(1, doc.destination->kind);
    // The documents and desktop folders, when the shell names both, not enabled.
    ASSERT_TRUE(doc.fileSets->GetCount() == 0 || doc.fileSets->GetCount() == 2);
    // Checks nothing when the list is empty.
    for (int i = 0; i < doc.fileSets->GetCount(); ++i)
    {
        EXPECT_FALSE(doc.fileSets->GetAt(i)->enabled);
        EXPECT_EQ(1, (int)doc.fileSets->GetAt(i)->sourcePaths.GetSize());
    }
}

TEST_F(MarlowenDocument, UnsavedChangesAreKeptWhenTheUserSaysNo)
{
    CMarlowenDoc doc;
    doc.header.comment = "edited";
    doc.changesPending = TRUE;
    // Refusing must stop the new document before anything is reset: both the comment and the
    // pending flag survive.
    host.answer = IDNO;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_STREQ("edited", doc.header.comment);
    EXPECT_TRUE(doc.changesPending);
    // ASSERT stops the test here if no message came, since the next line reads the first key.
    ASSERT_EQ(1u, host.keys.size());
    EXPECT_EQ("IDS_MESSAGEBOX_DOC_ASK_CHANGES_WILL_BE_DISCARDED", host.keys[0]);

    host.answer = IDYES;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.changesPending);

    // Without messages the changes are dropped silently.
    doc.changesPending = TRUE;
    // SaveModified is called directly here, so the flag is cleared by it and not by the reset that
    // a new document does.
    host.showMessages = FALSE;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.changesPending);
}

TEST_F(MarlowenDocument, OpensASetWithItsHistory)
{
    CString folder = MakeScratchFolder("doc_open");
    CString path = SaveSet(folder, "Set.fcb", FALSE);
    CMarlowenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.openedFromFile);
    EXPECT_STREQ("stored", doc.header.comment);
    EXPECT_STREQ("Set.fcb", doc.fileName);
    EXPECT_EQ(2, doc.destination->kind);
    EXPECT_STREQ("D:\\Dest", doc.destination->hardDiskPath);
    EXPECT_EQ(1, doc.fileSets->GetCount());
    // Still zero, so opening reported no failure to the host.
    EXPECT_EQ(0, host.pending);
}

TEST_F(MarlowenDocument, BackupCopyIsOpenedOnlyWhenTheUserAgrees)
{
    CString folder = MakeScratchFolder("doc_copy");
    CString path = SaveSet(folder, "Copy.fcb", TRUE);
    CMarlowenDoc doc;
    doc.header.comment = "before";
    host.answer = IDNO;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(2, host.pending);
    // The question comes before the document's contents are replaced, so a refusal leaves the old
    // comment in place.
    EXPECT_STREQ("before", doc.header.comment);
    ASSERT_EQ(1u, host.keys.size());
    EXPECT_EQ("IDS_MESSAGEBOX_BO_ASK_TO_OPEN_OLD_BACKUP", host.keys[0]);

    // The result is not checked again after this, because the host still holds the 2 from the
    // refusal.
    host.answer = IDYES;
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_STREQ("stored", doc.header.comment);
}

TEST_F(MarlowenDocument, MissingOrForeignFilesFailToOpen)
{
    CString folder = MakeScratchFolder("doc_fail");
    CMarlowenDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(folder + "\\Missing.fcb"));
    EXPECT_EQ(9, host.pending);
    ASSERT_FALSE(host.keys.empty());
    EXPECT_EQ("IDS_MESSAGEBOX_DOC_FAILED_TO_OPEN_DOCUMENT", host.keys.back());

    // Assigning in place keeps the installed address valid while clearing the keys and the result.
    // Without it the 9 from the missing file would also satisfy the next check.
    host = ScriptedHost();
    WriteFileBytes(folder + "\\Foreign.fcb", Bytes(100, 'x'));
    EXPECT_FALSE(doc.OnOpenDocument(folder + "\\Foreign.fcb"));
    EXPECT_EQ(9, host.pending);
    // A foreign file gives two messages, the specific reason first and then the general failure.
    ASSERT_EQ(2u, host.keys.size());
    EXPECT_EQ("IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT", host.keys[0]);
    EXPECT_EQ("IDS_MESSAGEBOX_DOC_FAILED_TO_OPEN_DOCUMENT", host.keys[1]);

    // A document whose history file is gone does not open.
    host = ScriptedHost();
    CString path = SaveSet(folder, "NoHistory.fcb", FALSE);
    CString history;
    // The temporary converter lives until the end of the statement, long enough to fill in the
    // path.
    CDocumentFilePathConverter(path).GetHistoryFilePath(history);
    DeleteFileA(history);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(9, host.pending);
}

TEST_F(MarlowenDocument, SavingWritesTheDocumentFile)
{
    CString folder = MakeScratchFolder("doc_save");
    CMarlowenDoc doc;
    doc.header.comment = "saved";
    // Deliberately not 1, so the last check shows that the writer ignores this value.
    doc.header.count = 5;
    doc.objectSets->Add(new CObjectSetInfoClass, TRUE);
    ASSERT_TRUE(doc.OnSaveDocument(folder + "\\Saved.fcb"));
    ASSERT_TRUE(doc.WriteDocumentFile(folder + "\\Direct.fcb"));
    Bytes saved = ReadFileBytes(folder + "\\Saved.fcb");
    // Both ways of saving must give identical bytes; comparing them as hex text makes a difference
    // readable.
    EXPECT_EQ(Hex(ReadFileBytes(folder + "\\Direct.fcb")), Hex(saved));
    // The object sets are not in the file; the header count is always 1.
    Bytes objectTag = Raw({ 'O', 'A', 'S', 'T' });
    EXPECT_EQ(saved.end(), std::search(saved.begin(), saved.end(), objectTag.begin(), objectTag.end()));
    // Bytes 80 to 83 of the file, high byte first, hold 1 although the header in memory says 5.
    EXPECT_EQ("00 00 00 01", Hex(Bytes(saved.begin() + 64 + 16, saved.begin() + 64 + 20)));
}
