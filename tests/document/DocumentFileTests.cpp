/*
 * Checks the files of a backup set, namely the document, the catalog and the history, along with
 * the paths and the search that tie them together. The Fill helpers build a set in memory, the
 * document class writes it, and the bytes are compared with stored fixtures and then read back
 * into fresh objects. Readers are also run on memory copies, which shows that they restore the
 * file position, and on damaged copies, which they must refuse or survive. The test fixture
 * installs a fixed time zone and a recording host before each test, since the stored dates depend
 * on the first and the reported errors go to the second.
 */
#include <gtest/gtest.h>

#include "BackupHistoryArrayClass.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHost.h"
#include "DocumentSignature.h"
#include "DocumentTestSupport.h"
#include "ExtensionInfoClass.h"
#include "FileInfoClass.h"
#include "FileSetArrayClass.h"
#include "MarlowenDocData.h"
#include "ObjectSetArrayClass.h"
#include "TemporaryFolders.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records what the document reports and answers its questions.
class RecordingHost : public CDocumentHost
{
public:
    BOOL ShowsMessages() override { return TRUE; }
    // Keeps the first result other than 0, so a later report cannot hide the one that came first.
    void SetPendingJobResult(int result) override
    {
        if (pending == 0)
            pending = result;
    }
    // Appends to both lists on each call, so the same index in keys and values belongs to one
    // message. A NULL value becomes an empty string, because std::string cannot be built from
    // NULL.
    int ShowMessage(const char* key, const char*, const char* value, UINT) override
    {
        keys.push_back(key);
        values.push_back(value != NULL ? value : "");
        return IDOK;
    }
    int pending = 0;
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

CString EmptyWorkingDirectory()
{
    return CString();
}

// The time zone, the host and the working folders of every test here.
class DocumentFiles : public ::testing::Test
{
protected:
    // The fixed zone makes the bytes and names the same on every computer; timestamps come out one
    // hour before the local time given. The host is a member and therefore new for each test.
    void SetUp() override
    {
        UseFixedZonePlusOne();
        CDocumentHost::Install(&host);
        SetWorkingDirectoryProvider(EmptyWorkingDirectory);
    }
    void TearDown() override
    {
        // The host was installed by address and dies with the fixture object, so it has to be
        // taken out here.
        CDocumentHost::Install(NULL);
        UseSystemZone();
    }
    RecordingHost host;
};

const DateInfoClass kFilterDay(2006, 3, 1, 0, 0, 0);
// Three times that differ in every field but the year, so creation, access and write times cannot
// be swapped unnoticed.
const DateInfoClass kTimes[3] = { DateInfoClass(2006, 1, 2, 3, 4, 5), DateInfoClass(2006, 2, 3, 4, 5, 6),
                                  DateInfoClass(2006, 3, 4, 5, 6, 7) };
const DateInfoClass kBackupDay(2006, 7, 8, 9, 10, 11);

// Returns a new group that the caller must hand on; here it goes straight to AddGroup.
CExtensionInfoClass* Group(const char* name, BOOL selected, std::initializer_list<const char*> extensions)
{
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->name = name;
    group->selected = selected;
    for (const char* e : extensions)
        group->extensions.Add(e);
    return group;
}

void FillDocumentSets(CFileSetArrayClass& sets)
{
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = "Documents";
    set->enabled = TRUE;
    CFilterInfoClass& f = set->filter;
    // Starts from no groups, so that the filter ends up with exactly the two added below, which
    // the golden file and the later group count rely on.
    f.RemoveAllGroups();
    f.nameEnabled = TRUE;
    f.namePattern = "*.doc";
    // All four dates are given a fixed value although only createdTo is switched on, so no date in
    // the file is left to a default.
    f.createdFrom = f.createdTo = f.modifiedFrom = f.modifiedTo = kFilterDay;
    f.createdToEnabled = TRUE;
    f.extensionEnabled = TRUE;
    f.extensionInclude = FALSE;
    f.AddGroup(Group("Pictures", TRUE, { "jpg", "png" }));
    f.AddGroup(Group("Music", FALSE, { "mp3" }));
    f.sizeEnabled = TRUE;
    f.sizeComparison = 1;
    f.sizeValue = 5;
    f.sizeUnit = 2;
    set->sourcePaths.Add("C:\\Users\\a\\Documents");
    set->sourcePaths.Add("D:\\Work");
    sets.sets.Add(set);
}

// Gives the set distinct, recognizable values. The golden files were made from exactly these, so a
// change here breaks the byte comparisons of the document, the history and the catalog.
void FillSmallDocument(CMarlowenDocData& doc)
{
    doc.header.setId = 0x43B8A0F0;
    doc.header.comment = "Weekly set";
    doc.header.passwordCheck.Resize(3);
    memcpy(doc.header.passwordCheck.m_buffer, "\1\2\3", 3);
    doc.header.passwordCheckInfo.Resize(4);
    // The escapes are octal: the four bytes are 9, 8, 7, 6. The length is given apart because such
    // data may hold any byte.
    memcpy(doc.header.passwordCheckInfo.m_buffer, "\11\10\7\6", 4);
    doc.header.compressionKind = 1001;
    doc.header.encryptionKind = 2001;
    doc.header.backupNumber = 3;
    doc.header.passwordHint = "hint";
    doc.header.count = 77;     // the file always says 1
    // Half past midnight on New Year's Day: one hour earlier is 23:30 on 31 December 2004, so a
    // zone conversion has to carry through day, month and year and back.
    doc.backupInfo->date = DateInfoClass(2005, 1, 1, 0, 30, 0);
    doc.backupInfo->destination.kind = 2;
    doc.backupInfo->destination.hardDiskPath = "D:\\Backups";
    FillDocumentSets(*doc.fileSets);
}

// Each inner list is one data block in the order volume, start offset, end offset, backup number.
// All four numbers must be there, since they are read by index. An empty encryptionInfo leaves the
// file without any.
CFileInfoClass* CatalogFile(const char* name, ULONGLONG size, std::initializer_list<std::vector<int>> blocks,
                            const Bytes& encryptionInfo)
{
    CFileInfoClass* file = new CFileInfoClass;
    file->name = name;
    file->attributes = 0x20;
    file->creationTime = kTimes[0];
    file->lastAccessTime = kTimes[1];
    file->lastWriteTime = kTimes[2];
    file->fileSize = file->realSize = size;
    file->compressionKind = 1001;
    file->encryptionKind = 2001;
    if (!encryptionInfo.empty())
    {
        file->encryptionInfo.Resize((UINT)encryptionInfo.size());
        memcpy(file->encryptionInfo.m_buffer, encryptionInfo.data(), encryptionInfo.size());
    }
    for (const std::vector<int>& b : blocks)
    {
        CDataBlockInfoClass* block = new CDataBlockInfoClass;
        block->volumeNumber = b[0];
        block->startOffset = (DWORD)b[1];
        block->endOffset = (DWORD)b[2];
        block->backupNumber = b[3];
        block->backupDate = kBackupDay;
        // A block from the heap is added with TRUE, whereas GenerateTree adds a local one with
        // FALSE; the flag has to fit where the object lives.
        file->dataBlocks.Add(block, TRUE);
    }
    return file;
}

// Either record may be NULL. With both NULL the object has flags only, as for the entries with the
// flags 5 and 8 in FillCatalog.
CObjectInfoClass* Object(DWORD flags, CFileInfoClass* file, CDirectoryInfoClass* directory)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = flags;
    object->file = file;
    object->directory = directory;
    return object;
}

// The last access time is left unset on purpose; the catalog test checks that it is still unset
// after reading.
CDirectoryInfoClass* Folder(const char* name, std::initializer_list<CObjectInfoClass*> children)
{
    CDirectoryInfoClass* folder = new CDirectoryInfoClass;
    folder->name = name;
    folder->attributes = 0x10;
    folder->creationTime = kTimes[0];
    folder->lastWriteTime = kTimes[2];
    for (CObjectInfoClass* child : children)
        folder->children.Add(child, TRUE);
    return folder;
}

// Builds the tree from the inside out, because Folder takes finished children. It covers a file in
// two blocks, a nested folder, objects without a record and a file with neither blocks nor
// encryption info.
void FillCatalog(CMarlowenDocData& doc)
{
    FillSmallDocument(doc);
    doc.backupInfo->date = kBackupDay;
    // The file is split over volumes 1 and 2. The end offset 16777216 is 2 to the power of 24, the
    // first number that does not fit into three bytes.
    CObjectInfoClass* aTxt = Object(1, CatalogFile("a.txt", 70000, { { 1, 100, 16777216, 0 }, { 2, 0, 5000, 0 } },
                                                   Raw({ 0, 0, 0, 3 })), NULL);
    // Starts in volume 2 at 5000, where the second block of a.txt ends.
    CObjectInfoClass* bBin = Object(1, CatalogFile("b.bin", 3, { { 2, 5000, 5016, 0 } }, Raw({ 0, 0, 0, 5 })), NULL);
    CObjectInfoClass* sub = Object(0, NULL, Folder("sub", { bBin, Object(5, NULL, NULL) }));
    CObjectInfoClass* root = Object(2, NULL, Folder("C", { aTxt, sub, Object(8, NULL, NULL) }));
    CObjectInfoClass* second = Object(1, CatalogFile("D.txt", 0, {}, Bytes()), NULL);
    CObjectSetInfoClass* set = new CObjectSetInfoClass;
    set->objects.Add(root);
    set->objects.Add(second);
    doc.objectSets->Add(set, TRUE);
}

int CountChar(const CString& text, char c)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        count += text[i] == c ? 1 : 0;
    return count;
}

// A missing fixture is reported by name, but the test goes on with an empty vector.
Bytes Fixture(const char* name)
{
    Bytes bytes = ReadFileBytes(FixturePath(name));
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

// A memory file holding the bytes, positioned at the given offset.
struct MemoryCopy
{
    MemoryCopy(const Bytes& bytes, ULONGLONG position)
    {
        // An empty vector may return NULL from data(), so nothing is written then.
        if (!bytes.empty())
            file.Write(bytes.data(), (UINT)bytes.size());
        // Writing leaves the position at the end, so it is always set afterwards.
        file.Seek((LONGLONG)position, CFile::begin);
    }
    CMemFile file;
};

// Starts the reader at offset 5, not at the beginning: it has to find the start of the file itself
// and put the position back, also when it refuses the bytes.
int ReadDocumentFrom(const Bytes& bytes, DocumentHeaderClass& header, CBackupInfoClass& info,
                     CFileSetArrayClass& sets)
{
    MemoryCopy copy(bytes, 5);
    int version = ReadDocumentChunks(copy.file, header, &info, &sets);
    EXPECT_EQ(5u, copy.file.GetPosition());
    return version;
}

// The same check as in ReadDocumentFrom for the catalog reader, with 3 as the odd starting point.
BOOL ReadCatalogFrom(const Bytes& bytes, CBackupInfoClass& info, CFileSetArrayClass& sets,
                     CObjectSetArrayClass& objects)
{
    MemoryCopy copy(bytes, 3);
    BOOL ok = ReadCatalogChunks(copy.file, &info, &sets, &objects);
    EXPECT_EQ(3u, copy.file.GetPosition());
    return ok;
}
}

TEST_F(DocumentFiles, SmallDocumentMatchesItsGoldenFile)
{
    CString folder = MakeScratchFolder("small");
    CMarlowenDocData doc;
    FillSmallDocument(doc);
    CString path = folder + "\\Weekly.fcb";
    ASSERT_TRUE(doc.WriteDocumentFile(path));
    Bytes golden = Fixture("small_document.fcb");
    // Compared as hex text, so a failure shows which bytes differ.
    EXPECT_EQ(Hex(golden), Hex(ReadFileBytes(path)));

    // Read back through the document's own reader.
    CMarlowenDocData read;
    {
        // The block closes the archive before the file, as the archive still uses the file when it
        // is destroyed.
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        read.SerializeDocument(ar);
    }
    EXPECT_EQ(2, read.version);
    EXPECT_STREQ("Weekly.fcb", read.fileName);
    // The set was written with a count of 77, so the 1 comes from the file format and not from the
    // value in memory.
    EXPECT_EQ(1u, read.header.count);
    EXPECT_EQ(0x43B8A0F0, read.header.setId);
    EXPECT_STREQ("Weekly set", read.header.comment);
    EXPECT_EQ(4u, read.header.passwordCheckInfo.m_size);
    EXPECT_EQ(3, read.header.backupNumber);
    EXPECT_TRUE(read.backupInfo->date == DateInfoClass(2005, 1, 1, 0, 30, 0));
    EXPECT_STREQ("D:\\Backups", read.backupInfo->destination.hardDiskPath);
    ASSERT_EQ(1, read.fileSets->GetCount());
    CFileSetInfoClass* set = read.fileSets->GetAt(0);
    EXPECT_STREQ("D:\\Work", set->sourcePaths[1]);
    EXPECT_EQ(2, set->filter.GetGroupCount());
    EXPECT_TRUE(set->filter.createdTo == kFilterDay);
    // A document file carries no object sets; those belong to the catalog.
    EXPECT_EQ(0, read.objectSets->GetCount());

    // The header-only readers leave the file where it was.
    DocumentHeaderClass header;
    CBackupInfoClass info;
    CFileSetArrayClass sets;
    EXPECT_EQ(2, ReadDocumentFrom(golden, header, info, sets));
    EXPECT_EQ(1, sets.GetCount());
    EXPECT_EQ(2, info.destination.kind);
    // Another odd position, this time for the reader that takes the header alone.
    MemoryCopy copy(golden, 17);
    DocumentHeaderClass onlyHeader;
    EXPECT_EQ(2, ReadDocumentHeader(copy.file, onlyHeader));
    EXPECT_EQ(17u, copy.file.GetPosition());
    EXPECT_EQ(3, onlyHeader.backupNumber);
}

// Tries two kinds of foreign file: one whose signature differs in a single bit and one that ends
// inside the signature. Both must throw, report result 9 and show one message.
TEST_F(DocumentFiles, ForeignSignatureIsRefusedWithTheIllegalDocumentMessage)
{
    CString folder = MakeScratchFolder("foreign");
    Bytes golden = Fixture("small_document.fcb");
    Bytes changed = golden;
    // The signature is 64 bytes long, so byte 40 lies inside it, and the cut at 40 leaves it
    // incomplete.
    changed[40] ^= 0x01;
    Bytes shorter(golden.begin(), golden.begin() + 40);
    for (const Bytes& bytes : { changed, shorter })
    {
        // Clears the record of the previous round. The installed pointer stays valid, since the
        // object is assigned to and not replaced.
        host = RecordingHost();
        CString path = folder + "\\Other.fcb";
        WriteFileBytes(path, bytes);
        CMarlowenDocData doc;
        doc.header.comment = "unchanged";
        BOOL thrown = FALSE;
        try
        {
            CFile file(path, CFile::modeRead);
            CArchive ar(&file, CArchive::load);
            doc.SerializeDocument(ar);
        }
        catch (CArchiveException* e)
        {
            // MFC exceptions are thrown as pointers, and the catcher has to delete them. The
            // archive and the file are already closed here, because unwinding destroyed them.
            e->Delete();
            thrown = TRUE;
        }
        EXPECT_TRUE(thrown);
        // The version and the comment show that the refusal comes before any field is loaded.
        EXPECT_EQ(0, doc.version);
        EXPECT_STREQ("unchanged", doc.header.comment);
        EXPECT_EQ(9, host.pending);
        ASSERT_EQ(1u, host.keys.size());
        EXPECT_EQ("IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT", host.keys[0]);
        // The message names the file without its folder.
        EXPECT_EQ("Other.fcb", host.values[0]);

        DocumentHeaderClass header;
        MemoryCopy copy(bytes, 0);
        EXPECT_EQ(0, ReadDocumentHeader(copy.file, header));
    }
    // One byte short of the full signature gives 0, the complete one gives version 2.
    EXPECT_EQ(0, CheckDocumentSignature(GetDocumentSignature(), 63));
    EXPECT_EQ(2, CheckDocumentSignature(GetDocumentSignature(), 64));
}

// A set opens only with its history, which lies in a folder beside the document: for Set.fcb it is
// "Set Data\\Set.fcr". The first attempt finds no such folder, the second finds an empty history,
// and that is enough.
TEST_F(DocumentFiles, OpeningWithoutHistoryFails)
{
    CString folder = MakeScratchFolder("nohistory");
    CString path = folder + "\\Set.fcb";
    CMarlowenDocData doc;
    FillSmallDocument(doc);
    ASSERT_TRUE(doc.WriteDocumentFile(path));
    CMarlowenDocData read;
    EXPECT_FALSE(read.CompleteOpen(path));
    EXPECT_EQ(9, host.pending);
    ASSERT_EQ(1u, host.keys.size());
    EXPECT_EQ("IDS_MESSAGEBOX_DOC_FAILED_TO_OPEN_DOCUMENT", host.keys[0]);
    EXPECT_FALSE(read.openedFromFile);

    CreateDirectoryA(folder + "\\Set Data", NULL);
    ASSERT_TRUE(WriteEmptyCatalogFile(folder + "\\Set Data\\Set.fcr"));
    CMarlowenDocData second;
    EXPECT_TRUE(second.CompleteOpen(path));
    EXPECT_TRUE(second.openedFromFile);
    EXPECT_EQ(0, second.history->GetCount());
}

TEST_F(DocumentFiles, EmptyHistoryIsNinetyTwoBytesAndCutsAnOldTail)
{
    CString folder = MakeScratchFolder("empty");
    CString path = folder + "\\History.fcr";
    // The file starts longer than the result, so the old 0xAB bytes would show if the writer did
    // not cut it.
    WriteFileBytes(path, Bytes(500, 0xAB));
    ASSERT_TRUE(WriteEmptyCatalogFile(path));
    Bytes written = ReadFileBytes(path);
    // 64 bytes of signature and 28 of header; the first entry of a history starts right after
    // them.
    EXPECT_EQ(92u, written.size());
    EXPECT_EQ(Hex(Fixture("empty_history.fcr")), Hex(written));

    CMarlowenDocData doc;
    ASSERT_TRUE(doc.ReadHistoryFile(path));
    EXPECT_EQ(0, doc.history->GetCount());
    CatalogHeaderClass header;
    MemoryCopy copy(written, 0);
    EXPECT_EQ(2, ReadCatalogHeader(copy.file, header));
    DWORD end = 0;
    EXPECT_EQ(2, ReadCatalogHeaderEnd(copy.file, end));
    EXPECT_EQ(92u, end);
}

TEST_F(DocumentFiles, HistoryUpdatesAppendAndKeepOldEntriesByteForByte)
{
    CString folder = MakeScratchFolder("history");
    CString path = folder + "\\Weekly.fcr";
    ASSERT_TRUE(WriteEmptyCatalogFile(path));

    CMarlowenDocData doc;
    FillSmallDocument(doc);
    // Makes the update add to the existing history. A document without this mark starts a new one,
    // as the last part of the test shows.
    doc.openedFromFile = TRUE;
    const DateInfoClass dates[3] = { kBackupDay, DateInfoClass(2006, 7, 9, 9, 10, 11),
                                     DateInfoClass(2006, 7, 10, 9, 10, 11) };
    for (int i = 0; i < 2; ++i)
    {
        doc.backupInfo->date = dates[i];
        doc.header.backupNumber = i;
        ASSERT_TRUE(doc.UpdateHistoryFile(path));
    }
    Bytes two = ReadFileBytes(path);
    EXPECT_EQ(Hex(Fixture("history_two_entries.fcr")), Hex(two));

    doc.backupInfo->date = dates[2];
    doc.header.backupNumber = 2;
    ASSERT_TRUE(doc.UpdateHistoryFile(path));
    Bytes three = ReadFileBytes(path);
    ASSERT_GT(three.size(), two.size());
    // Only the header may change when an entry is added; from byte 92 on the old content must stay
    // as it was. The length check above keeps std::equal from reading past the end.
    EXPECT_TRUE(std::equal(two.begin() + 92, two.end(), three.begin() + 92));
    // The number of entries is at offset 80, 16 bytes into the header, with the highest byte
    // first.
    EXPECT_EQ("00 00 00 03", Hex(Bytes(three.begin() + 64 + 16, three.begin() + 64 + 20)));

    CMarlowenDocData read;
    ASSERT_TRUE(read.ReadHistoryFile(path));
    ASSERT_EQ(3, read.history->GetCount());
    for (int i = 0; i < 3; ++i)
    {
        CBackupHistoryInfoClass* entry = read.history->GetAt(i);
        // Entries come back in the order in which they were added.
        EXPECT_EQ(i, entry->backupNumber);
        EXPECT_EQ(2u, entry->recordVersion);
        EXPECT_TRUE(entry->backupInfo->date == dates[i]);
        EXPECT_EQ(1, entry->fileSets->GetCount());
    }

    // A new set (not opened from a file) starts a history of its own.
    CString fresh = folder + "\\Fresh.fcr";
    CMarlowenDocData newSet;
    newSet.backupInfo->date = dates[0];
    ASSERT_TRUE(newSet.UpdateHistoryFile(fresh));
    CMarlowenDocData freshRead;
    ASSERT_TRUE(freshRead.ReadHistoryFile(fresh));
    EXPECT_EQ(1, freshRead.history->GetCount());
}

TEST_F(DocumentFiles, CatalogWithNestedFoldersMatchesItsGoldenFile)
{
    CString folder = MakeScratchFolder("catalog");
    // The name is the backup date as a timestamp, one hour before the local 09:10:11.
    CString path = folder + "\\20060708081011.fcb";
    CMarlowenDocData doc;
    FillCatalog(doc);
    ASSERT_TRUE(doc.WriteCatalogFile(path));
    Bytes golden = Fixture("catalog_nested.fcb");
    EXPECT_EQ(Hex(golden), Hex(ReadFileBytes(path)));

    CBackupInfoClass info;
    CFileSetArrayClass sets;
    CObjectSetArrayClass objects;
    ASSERT_TRUE(ReadCatalogFrom(golden, info, sets, objects));
    EXPECT_TRUE(info.date == kBackupDay);
    ASSERT_EQ(1, objects.GetCount());
    CObjectSetInfoClass* set = objects.GetAt(0);
    ASSERT_EQ(2, set->GetCount());
    CDirectoryInfoClass* root = set->GetAt(0)->directory;
    // The pointers are asserted before use, so a wrong tree ends the test with a message instead
    // of a crash.
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(3, root->children.GetCount());
    CFileInfoClass* aTxt = root->children.GetAt(0)->file;
    ASSERT_NE(nullptr, aTxt);
    EXPECT_EQ(2, aTxt->dataBlocks.GetCount());
    EXPECT_EQ(16777216u, aTxt->dataBlocks.GetAt(0)->endOffset);
    EXPECT_TRUE(aTxt->lastWriteTime == kTimes[2]);
    CDirectoryInfoClass* sub = root->children.GetAt(1)->directory;
    ASSERT_NE(nullptr, sub);
    EXPECT_STREQ("b.bin", sub->children.GetAt(0)->file->name);
    // This child was written with flags and no file record, and it must come back the same way.
    EXPECT_EQ(nullptr, sub->children.GetAt(1)->file);
    EXPECT_NE(nullptr, root->children.GetAt(2)->directory);      // the failed object's empty folder
    EXPECT_FALSE(root->lastAccessTime.IsSet());

    // The header says 0; every record pointer may be left out.
    CatalogHeaderClass header;
    // Set to 9 first, so that the 0 below can only have come from the file.
    header.count = 9;
    MemoryCopy copy(golden, 0);
    EXPECT_EQ(2, ReadCatalogHeader(copy.file, header));
    EXPECT_EQ(0u, header.count);
    EXPECT_TRUE(ReadCatalogChunks(copy.file, NULL, NULL, NULL));

    // An unknown chunk between "SCFA" and "SCOA" is stepped over.
    Bytes scoa = Raw({ 'S', 'C', 'O', 'A' });
    // Finds the chunk by its four-letter tag, so the test does not depend on the sizes of the
    // chunks before it.
    auto at = std::search(golden.begin(), golden.end(), scoa.begin(), scoa.end());
    Bytes extended(golden.begin(), at);
    extended = extended + Field("SCXX", Raw({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 })) + Bytes(at, golden.end());
    CObjectSetArrayClass more;
    CBackupInfoClass info2;
    CFileSetArrayClass sets2;
    ASSERT_TRUE(ReadCatalogFrom(extended, info2, sets2, more));
    EXPECT_EQ(1, more.GetCount());
}

// Damages each fixture in three ways, by cutting it, flipping single bits and writing huge
// numbers, and runs the matching reader on every copy. The memory-based readers also check each
// time that the file position was restored.
TEST_F(DocumentFiles, DamagedCopiesAreRefusedCleanly)
{
    struct Source { const char* name; int kind; };
    const Source sources[] = {
        { "small_document.fcb", 0 }, { "catalog_nested.fcb", 1 },
        { "history_two_entries.fcr", 2 }, { "empty_history.fcr", 2 },
    };
    CString folder = MakeScratchFolder("mutations");
    CString path = folder + "\\copy.fcr";
    // A fixed seed, so a failure comes back at the same place in the next run.
    unsigned seed = 12345;
    int mutations = 0;
    for (const Source& source : sources)
    {
        Bytes golden = Fixture(source.name);
        // Reads the bytes with the reader that fits the kind and turns the result into yes or no.
        // The history reader takes a path, so its bytes go through a scratch file that is
        // overwritten each time.
        auto reads = [&](const Bytes& bytes) -> BOOL {
            switch (source.kind)
            {
            case 0:
            {
                DocumentHeaderClass header;
                CBackupInfoClass info;
                CFileSetArrayClass sets;
                return ReadDocumentFrom(bytes, header, info, sets) != 0;
            }
            case 1:
            {
                CBackupInfoClass info;
                CFileSetArrayClass sets;
                CObjectSetArrayClass objects;
                return ReadCatalogFrom(bytes, info, sets, objects);
            }
            default:
            {
                WriteFileBytes(path, bytes);
                CMarlowenDocData doc;
                return doc.ReadHistoryFile(path);
            }
            }
        };
        // The undamaged bytes must be accepted, or the refusals below would prove nothing.
        ASSERT_TRUE(reads(golden)) << source.name;

        // Every cut refuses the file.
        size_t step = golden.size() / 40 + 1;
        // Tries every length below 100 and then goes on in steps of about a fortieth of the file.
        // The empty history of 92 bytes is therefore cut at each of its lengths from 0 to 91.
        for (size_t length = 0; length < golden.size(); length += (length < 100 ? 1 : step))
        {
            EXPECT_FALSE(reads(Bytes(golden.begin(), golden.begin() + length))) << source.name << " cut " << length;
            ++mutations;
        }
        // Flipped bits are refused or read, never more; a flip in the signature is refused.
        for (int i = 0; i < 80; ++i)
        {
            // The unsigned product wraps around, which is well defined. The position comes from
            // bit 8 upward and the bit to flip from bits 4 to 6.
            seed = seed * 1103515245u + 12345u;
            size_t position = (seed >> 8) % golden.size();
            Bytes flipped = golden;
            flipped[position] ^= (BYTE)(1u << ((seed >> 4) & 7));
            BOOL ok = reads(flipped);
            // Past the signature a flipped bit may still leave a readable file, such as another
            // character in a name, so the result is checked only within the first 64 bytes.
            if (position < 64) {
                EXPECT_FALSE(ok) << source.name << " flip " << position;
            }
            ++mutations;
        }
        // Sizes and counts set to huge values.
        for (size_t position = 64; position + 4 <= golden.size(); position += 4)
        {
            // Leaves every 36th byte, starting with 72. Since numbers are stored with the highest
            // byte first, 0x7F at the start of one makes it more than two thousand million.
            if (position % 36 != 0)
                continue;
            Bytes huge = golden;
            huge[position] = 0x7F;
            // The result does not matter here; the reader only has to return.
            reads(huge);
            ++mutations;
        }
    }
    // The flips alone come to 320, 80 for each of four files, so a lower number means that a loop
    // was cut short.
    EXPECT_GT(mutations, 300);
}

TEST_F(DocumentFiles, SetPathsFollowTheDocumentPath)
{
    CDocumentFilePathConverter converter("C:\\Sets\\Weekly.fcb");
    // The extension is dropped and " Data" is added to the rest of the path.
    EXPECT_STREQ("C:\\Sets\\Weekly Data", converter.GetDataFolderPath());
    CString path;
    converter.GetHistoryFilePath(path);
    EXPECT_STREQ("C:\\Sets\\Weekly Data\\Weekly.fcr", path);
    converter.GetDocumentCopyPath(path, "20060708091011");
    EXPECT_STREQ("C:\\Sets\\Weekly Data\\20060708091011.fcb", path);
    converter.GetPathInDataFolder(path, "x.txt");
    EXPECT_STREQ("C:\\Sets\\Weekly Data\\x.txt", path);
    CString copyPath;
    converter.GetDocumentCopyPath(copyPath, "S");
    converter.GetLogFilePathFromText(path, "S");
    EXPECT_STREQ("C:\\Sets\\Weekly Data\\S\\Log S.txt", path);
    // The log lies one folder deeper than the document copy: the copy is S.fcb, the log is in a
    // folder S beside it.
    EXPECT_EQ(CountChar(copyPath, '\\') + 1, CountChar(path, '\\'));
    // The zone applies here as well: 10:10:11 gives a name with 091011.
    converter.GetLogFilePath(path, DateInfoClass(2006, 7, 8, 10, 10, 11));
    EXPECT_STREQ("C:\\Sets\\Weekly Data\\20060708091011\\Log 20060708091011.txt", path);
    converter.Clear();
    EXPECT_STREQ("", converter.GetDataFolderPath());

    CDocumentFilePathConverter bare("D:\\Backups\\Set");
    EXPECT_STREQ("D:\\Backups\\Set Data", bare.GetDataFolderPath());
    // The dot belongs to a folder, so it must not be taken for the start of an extension.
    CDocumentFilePathConverter dotted("D:\\Back.ups\\Set");
    EXPECT_STREQ("D:\\Back.ups\\Set Data", dotted.GetDataFolderPath());
}

TEST_F(DocumentFiles, TimestampsAreFourteenDigits)
{
    // A date that is not set gives fourteen zeros, with the zone conversion or without it.
    EXPECT_STREQ("00000000000000", FormatDateInfoAsTimestamp(DateInfoClass(), FALSE));
    EXPECT_STREQ("00000000000000", FormatDateInfoAsTimestamp(DateInfoClass(), TRUE));
    // The fields are filled in directly to get a leap second.
    DateInfoClass leap;
    leap.m_set = 1;
    leap.m_year = 2006;
    leap.m_month = 1;
    leap.m_day = 31;
    leap.m_hour = 23;
    leap.m_minute = 59;
    leap.m_second = 60;
    // Second 60 carries over into the next minute, and here into the next month: 31 January
    // 23:59:60 becomes 1 February 00:00:00. With TRUE it is then taken back by the hour of the
    // zone, to 31 January 23:00:00.
    EXPECT_STREQ("20060201000000", FormatDateInfoAsTimestamp(leap, FALSE));
    EXPECT_STREQ("20060131230000", FormatDateInfoAsTimestamp(leap, TRUE));
}

TEST_F(DocumentFiles, FindsTheDocumentOfASet)
{
    CString folder = MakeScratchFolder("find");
    // A and B share a set number and differ only in the backup number; D is the one document
    // without a data folder.
    const struct { const char* name; int setId; int number; BOOL dataFolder; } documents[] = {
        { "A.fcb", 100, 0, TRUE }, { "B.fcb", 100, 1, TRUE }, { "C.fcb", 200, 0, TRUE }, { "D.fcb", 300, 0, FALSE },
    };
    for (const auto& d : documents)
    {
        CMarlowenDocData doc;
        doc.header.setId = d.setId;
        doc.header.backupNumber = d.number;
        ASSERT_TRUE(doc.WriteDocumentFile(folder + "\\" + d.name));
        if (d.dataFolder)
            CreateDirectoryA(CDocumentFilePathConverter(folder + "\\" + d.name).GetDataFolderPath(), NULL);
    }
    // Too short for a signature but with a data folder, so the search meets an unreadable file and
    // has to pass over it.
    WriteFileBytes(folder + "\\junk.fcb", Raw({ 1, 2, 3 }));
    CreateDirectoryA(folder + "\\junk Data", NULL);

    EXPECT_STREQ(folder + "\\B.fcb", FindBackupDocumentInFolder(TRUE, 100, folder, "", 1));
    // With -1 any backup number will do. A and B both fit, and the order in which the folder is
    // listed decides.
    CString any = FindBackupDocumentInFolder(TRUE, 100, folder, "*.fcb", -1);
    EXPECT_TRUE(any == folder + "\\A.fcb" || any == folder + "\\B.fcb") << (const char*)any;
    EXPECT_STREQ(folder + "\\C.fcb", FindBackupDocumentInFolder(TRUE, 200, folder, NULL, -1));
    EXPECT_STREQ("", FindBackupDocumentInFolder(TRUE, 300, folder, "", -1));   // no data folder
    EXPECT_STREQ("", FindBackupDocumentInFolder(TRUE, 100, folder, "", 7));

    // With FALSE the search is for a free name: the path comes back only if neither the document
    // nor its data folder exists. A.fcb fails on the first, Only.fcb on the second.
    EXPECT_STREQ(folder + "\\New.fcb", FindBackupDocumentInFolder(FALSE, 0, folder, "New.fcb", -1));
    EXPECT_STREQ("", FindBackupDocumentInFolder(FALSE, 0, folder, "A.fcb", -1));
    CreateDirectoryA(folder + "\\Only Data", NULL);
    EXPECT_STREQ("", FindBackupDocumentInFolder(FALSE, 0, folder, "Only.fcb", -1));
}

namespace
{
// A pseudo-random folder tree of files and folders with data blocks.
CObjectInfoClass* GenerateTree(unsigned& seed, int depth, int& count)
{
    auto next = [&seed](unsigned range) {
        seed = seed * 1664525u + 1013904223u;
        // Drops the ten lowest bits, which repeat soonest in such a generator. What is left is
        // below 4194304, however large the range.
        return (seed >> 10) % range;
    };
    CString name;
    // The byte 0xE9 puts a character outside ASCII into every name.
    name.Format("n%u_\xE9", next(100000));
    // At depth 0 only files are made, which ends the recursion; above that one object in three is
    // a file.
    if (depth == 0 || next(3) == 0)
    {
        ++count;
        CObjectInfoClass* object = new CObjectInfoClass;
        object->flags = CObjectInfoClass::OBJECT_IS_FILE | (next(10) == 0 ? CObjectInfoClass::OBJECT_EXCLUDED : 0);
        // An excluded file keeps its flags and has no file record, the same shape as the entry
        // with the flags 5 in FillCatalog.
        if (!object->IsExcluded())
        {
            std::initializer_list<std::vector<int>> none = {};
            // C++ does not fix the order in which these arguments are evaluated, so the tree may
            // differ between compilers. The test compares only files of the same run. A length of
            // 0 gives a file without encryption info.
            object->file = CatalogFile(name, next(1u << 30), none, Bytes(next(6), (BYTE)next(256)));
            for (unsigned b = next(4); b > 0; --b)
            {
                CDataBlockInfoClass block;
                block.volumeNumber = (int)next(50);
                block.endOffset = next(16777216) + 1;
                block.backupNumber = (int)next(3);
                block.backupDate = DateInfoClass(2006, 1 + next(12), 1 + next(28), next(24), next(60), next(60));
                object->file->dataBlocks.Add(&block, FALSE);
            }
        }
        return object;
    }
    ++count;
    std::initializer_list<CObjectInfoClass*> noChildren = {};
    CObjectInfoClass* folder = Object(0, NULL, Folder(name, noChildren));
    // Up to five children, each one level nearer to depth 0.
    for (unsigned c = next(6); c > 0; --c)
        folder->directory->children.Add(GenerateTree(seed, depth - 1, count), TRUE);
    return folder;
}
}

// Writes a random catalog, reads it and writes it again; equal files mean that reading lost
// nothing the writer stores.
TEST_F(DocumentFiles, GeneratedCatalogTreesRoundTrip)
{
    CString folder = MakeScratchFolder("generated");
    // Set once before the rounds, so each round goes on with the sequence and gets other trees.
    unsigned seed = 7;
    for (int round = 0; round < 3; ++round)
    {
        CMarlowenDocData doc;
        FillSmallDocument(doc);
        int count = 0;
        for (int s = 0; s < 2; ++s)
        {
            CObjectSetInfoClass* set = new CObjectSetInfoClass;
            for (int o = 0; o < 3; ++o)
                set->objects.Add(GenerateTree(seed, 6, count));
            doc.objectSets->Add(set, TRUE);
        }
        CString first = folder + "\\first.fcb";
        CString second = folder + "\\second.fcb";
        ASSERT_TRUE(doc.WriteCatalogFile(first));

        CMarlowenDocData read;
        CFile file(first, CFile::modeRead | CFile::shareDenyWrite);
        // Fills only the backup info, the file sets and the objects. The header of the second
        // document stays as constructed, so the catalog must not depend on it.
        ASSERT_TRUE(ReadCatalogChunks(file, read.backupInfo, read.fileSets, read.objectSets));
        // Closed before the bytes of the same file are read again below.
        file.Close();
        ASSERT_EQ(2, read.objectSets->GetCount());
        ASSERT_TRUE(read.WriteCatalogFile(second));
        Bytes a = ReadFileBytes(first);
        Bytes b = ReadFileBytes(second);
        EXPECT_GT(count, 10);
        EXPECT_EQ(a.size(), b.size()) << "round " << round;
        // Compared as a plain yes or no, because a hex listing of such a large tree would be of no
        // use.
        EXPECT_TRUE(a == b) << "round " << round;
    }
}
