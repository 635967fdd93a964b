/*
 * Builds records in memory, stores them to bytes with StoreRecord, and compares the result in hex
 * with hand-assembled bytes or with the bytes of a copy or of a reloaded record. The helpers in
 * the unnamed namespace return heap objects whose ownership moves to the container, parent object
 * or smart pointer that receives them. Copy tests change or destroy the source after the
 * assignment and then look at the copy. The filter tests call MatchFile directly, mostly with one
 * condition switched on. The default group loader is state shared by all filters, so a guard
 * object sets and clears it.
 */
#include <gtest/gtest.h>

#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "DataBlockInfoClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentHeaderClass.h"
#include "DocumentTestSupport.h"
#include "ExtensionInfoClass.h"
#include "FileInfoClass.h"
#include "FileSetArrayClass.h"
#include "FilterInfoClass.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "TaggedRecordEncoding.h"

#include <memory>

namespace
{
// The caller owns the result. Volume numbers start at 1, so blocks = 3 gives volumes 1, 2 and 3,
// which keeps the blocks distinguishable after a copy or reload.
CFileInfoClass* MakeFile(const char* name, int blocks)
{
    CFileInfoClass* file = new CFileInfoClass;
    file->name = name;
    file->fileSize = file->realSize = 1234;
    for (int i = 0; i < blocks; ++i)
    {
        CDataBlockInfoClass block;
        block.volumeNumber = i + 1;
        block.startOffset = 10;
        block.endOffset = 20;
        block.backupNumber = 0;
        // FALSE asks for a copy, which is essential here because the block is a local that dies at
        // the end of this pass.
        file->dataBlocks.Add(&block, FALSE);
    }
    file->encryptionInfo.Resize(4);
    // The length is given explicitly because the value starts with zero bytes, where a string
    // function would stop at once. The buffer must already have its 4 bytes.
    memcpy(file->encryptionInfo.m_buffer, "\0\0\0\5", 4);
    return file;
}

// The flag and the pointer have to agree: the flag, not the pointer, decides whether a file or a
// folder record is stored.
CObjectInfoClass* MakeFileObject(const char* name, int blocks)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = CObjectInfoClass::OBJECT_IS_FILE;
    object->file = MakeFile(name, blocks);
    return object;
}

// The flags stay as constructed; a folder is marked by the absence of OBJECT_IS_FILE.
CObjectInfoClass* MakeFolderObject(const char* name)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->directory = new CDirectoryInfoClass;
    object->directory->name = name;
    return object;
}

// Both markers have size 0 because the fields lie between them, not inside the value of the start
// marker.
Bytes ObjectRecord(const Bytes& fields)
{
    return Tag("OIST", 0) + fields + Tag("OIEN", 0);
}

// Sets a loader for the groups that new filters get, for the life of the object.
struct GroupLoaderGuard
{
    explicit GroupLoaderGuard(CFilterInfoClass::GroupLoader loader) { CFilterInfoClass::SetDefaultGroupLoader(loader); }
    // Goes back to NULL, not to the loader set before, so two guards must not overlap: the inner
    // one would take the loader away from the outer one.
    ~GroupLoaderGuard() { CFilterInfoClass::SetDefaultGroupLoader(NULL); }
};

// A CObArray does not delete its elements, so whoever passes the array in becomes responsible for
// the two groups.
void LoadTwoGroups(CObArray& groups)
{
    for (const char* name : { "Pictures", "Music" })
    {
        CExtensionInfoClass* group = new CExtensionInfoClass;
        group->name = name;
        // The first letter picks the extension: "Pictures" gets "jpg" and "Music" gets "mp3".
        group->extensions.Add(name[0] == 'P' ? "jpg" : "mp3");
        groups.Add(group);
    }
}

// Callers hand the result straight to AddGroup and do not delete it, so the filter has to take it
// over.
CExtensionInfoClass* MakeGroup(const char* name, std::initializer_list<const char*> extensions, BOOL selected)
{
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->name = name;
    group->selected = selected;
    for (const char* e : extensions)
        group->extensions.Add(e);
    return group;
}
}

TEST(CatalogObjects, ObjectRecordChoosesItsRecordByTheFlags)
{
    std::unique_ptr<CFileInfoClass> file(MakeFile("a.txt", 2));
    Bytes fileRecord = StoreRecord(*file);

    // The file field before the flags is found thanks to the first pass.
    CObjectInfoClass early;
    LoadRecord(ObjectRecord(Field("OIFI", fileRecord) + Field("OIFL", Be32(1))), early);
    // An assertion rather than an expectation, since the lines below dereference the pointer.
    ASSERT_NE(nullptr, early.file);
    EXPECT_EQ(nullptr, early.directory);
    EXPECT_STREQ("a.txt", early.file->name);
    EXPECT_EQ(2, early.file->dataBlocks.GetCount());

    // A file that is also excluded is written without its record and read without one.
    CObjectInfoClass excluded;
    excluded.flags = CObjectInfoClass::OBJECT_IS_FILE | CObjectInfoClass::OBJECT_EXCLUDED;
    excluded.file = MakeFile("x", 0);
    Bytes stored = StoreRecord(excluded);
    // The flags combine as 1 for a file plus 4 for excluded, giving 5. The attached file leaves no
    // trace in the bytes.
    EXPECT_EQ(Hex(ObjectRecord(Field("OIFL", Be32(5)))), Hex(stored));
    CObjectInfoClass readExcluded;
    LoadRecord(stored, readExcluded);
    EXPECT_EQ(5u, readExcluded.flags);
    // Both pointers stay null after such a read, so code walking the loaded objects cannot assume
    // that one of them is set.
    EXPECT_EQ(nullptr, readExcluded.file);
    EXPECT_EQ(nullptr, readExcluded.directory);

    // Information that could not be read: no record written, an empty folder read.
    CObjectInfoClass failed;
    failed.flags = CObjectInfoClass::OBJECT_INFO_FAILED;
    stored = StoreRecord(failed);
    EXPECT_EQ(Hex(ObjectRecord(Field("OIFL", Be32(8)))), Hex(stored));
    CObjectInfoClass readFailed;
    LoadRecord(stored, readFailed);
    EXPECT_EQ(8u, readFailed.flags);
    // The value 8 lacks the file bit, so the object counts as a folder and receives a directory
    // even though the record holds none.
    ASSERT_NE(nullptr, readFailed.directory);
    EXPECT_EQ(0, readFailed.directory->children.GetCount());
}

TEST(CatalogObjects, FileRecordDefaultsWhenFieldsAreMissing)
{
    CFileInfoClass file;
    // Both kinds start at values other than the defaults, so that a reader which left missing
    // fields alone would be noticed.
    file.compressionKind = 1001;
    file.encryptionKind = 2001;
    LoadRecord(Tag("FIST", 0) + Field("FIFN", Text("n")) + Tag("FIEN", 0), file);
    EXPECT_EQ(1000, file.compressionKind);
    EXPECT_EQ(2000, file.encryptionKind);

    CDataBlockInfoClass fresh;
    // A constructed block has backup number -1, while a loaded block without that field gets 0;
    // the two defaults differ on purpose of this check.
    EXPECT_EQ(-1, fresh.backupNumber);
    CDataBlockInfoClass block;
    block.startOffset = 77;
    block.backupDate = DateInfoClass(2006, 1, 1, 0, 0, 0);
    LoadRecord(Tag("DBST", 0) + Field("DBEO", Be32(9)) + Tag("DBEN", 0), block);
    EXPECT_EQ(0, block.backupNumber);
    EXPECT_EQ(-1, block.volumeNumber);
    // Missing fields are not treated alike: the start offset keeps its earlier 77, whereas the
    // backup date set above is cleared.
    EXPECT_EQ(77u, block.startOffset);
    EXPECT_EQ(9u, block.endOffset);
    EXPECT_FALSE(block.backupDate.IsSet());
}

TEST(CatalogObjects, FolderCopyIsDeepAndRoundTrips)
{
    std::unique_ptr<CObjectInfoClass> root(MakeFolderObject("C"));
    root->flags = CObjectInfoClass::OBJECT_IS_ROOT;
    // TRUE hands the new object to the list, so nothing here deletes it.
    root->directory->children.Add(MakeFileObject("a", 3), TRUE);
    CObjectInfoClass* sub = MakeFolderObject("sub");
    sub->directory->children.Add(MakeFileObject("b", 1), TRUE);
    root->directory->children.Add(sub, TRUE);

    CObjectInfoClass copy;
    copy = *root;
    Bytes original = StoreRecord(*root);
    // The source goes away before the copy is stored, so a pointer shared between the two would
    // now refer to freed memory. The reference bytes had to be taken first.
    root.reset();
    EXPECT_EQ(Hex(original), Hex(StoreRecord(copy)));
    // Self-assignment must keep the content; an operator that freed its own members before copying
    // would lose the whole tree.
    copy = copy;
    EXPECT_EQ(Hex(original), Hex(StoreRecord(copy)));

    CObjectInfoClass read;
    // LoadRecord returns the number of bytes consumed, so equality means that the nested records
    // were read up to the last end marker.
    EXPECT_EQ(original.size(), LoadRecord(original, read));
    EXPECT_EQ(Hex(original), Hex(StoreRecord(read)));
    ASSERT_NE(nullptr, read.directory);
    // Children keep their order: file "a" was added first, so the folder "sub" is at index 1.
    CObjectInfoClass* readSub = read.directory->children.GetAt(1);
    ASSERT_NE(nullptr, readSub->directory);
    EXPECT_STREQ("b", readSub->directory->children.GetAt(0)->file->name);
    EXPECT_EQ(4u, readSub->directory->children.GetAt(0)->file->encryptionInfo.m_size);
}

TEST(BackupSetRecords, ListsReplaceTheirElementsWhenRead)
{
    CFileSetArrayClass source;
    for (const char* name : { "one", "two" })
    {
        CFileSetInfoClass* set = new CFileSetInfoClass;
        set->name = name;
        source.sets.Add(set);
    }
    Bytes stored = StoreRecord(source);

    CFileSetArrayClass target;
    // Starting with five elements tells the outcomes apart: appending would give 7, overwriting in
    // place would leave 5, and replacing gives 2.
    for (int i = 0; i < 5; ++i)
        target.sets.Add(new CFileSetInfoClass);
    LoadRecord(stored, target);
    ASSERT_EQ(2, target.GetCount());
    EXPECT_STREQ("two", target.GetAt(1)->name);

    CFileSetInfoClass empty;
    Bytes emptyStored = StoreRecord(empty);
    // An empty path list is still written, as a field of size 4 that holds just the count 0.
    Bytes paths = Tag("FSPA", 4) + Be32(0);
    EXPECT_NE(std::search(emptyStored.begin(), emptyStored.end(), paths.begin(), paths.end()), emptyStored.end());

    // A stored enabled value of 2 reads as TRUE; booleans are written as 1.
    CFileSetInfoClass set;
    LoadRecord(Tag("FSST", 0) + Field("FSED", Be16(2)) + Tag("FSEN", 0), set);
    EXPECT_TRUE(set.enabled);
    // EXPECT_TRUE would accept a 2 as well, so the value is also checked in the stored bytes,
    // where it has to be 1.
    Bytes written = StoreRecord(set);
    Bytes enabled = Field("FSED", Be16(1));
    EXPECT_NE(std::search(written.begin(), written.end(), enabled.begin(), enabled.end()), written.end());
}

TEST(BackupSetRecords, ObjectSetAddCopiesOrTakes)
{
    CObjectSetArrayClass sets;
    CObjectSetInfoClass* mine = new CObjectSetInfoClass;
    mine->objects.Add(MakeFileObject("kept", 1));
    sets.Add(mine, FALSE);
    // With FALSE the caller remains the owner and must delete its object; the list's own copy has
    // to survive that.
    delete mine;
    ASSERT_EQ(1, sets.GetCount());
    EXPECT_STREQ("kept", sets.GetAt(0)->GetAt(0)->file->name);

    CObjectSetInfoClass* taken = new CObjectSetInfoClass;
    sets.Add(taken, TRUE);
    // Pointer equality proves that no copy was made. The list owns the object from here on, so
    // there is no delete.
    EXPECT_EQ(taken, sets.GetAt(1));
}

TEST(BackupSetRecords, HeaderReaderResetsPasswordFieldsAndSkipsObsoleteTags)
{
    DocumentHeaderClass header;
    header.passwordCheck.Resize(3);
    header.passwordHint = "old";
    header.compressionKind = 1001;
    header.comment = "kept";
    header.setId = 5;
    // DHTD and DHTV have to be stepped over by their sizes, or DHSN behind them would be misread.
    // Its single byte 4 is widened to backup number 4.
    LoadRecord(Tag("DHST", 0) + Field("DHTD", Be32(1)) + Field("DHTV", Raw({ 1, 2 }))
                   + Field("DHSN", Raw({ 4 })) + Field("DHHD", Be16(3)) + Tag("DHEN", 0),
               header);
    // None of these fields is in the record. The password check, the hint and the compression kind
    // lose their earlier values, while the comment and the set id keep theirs.
    EXPECT_EQ(0u, header.passwordCheck.m_size);
    EXPECT_STREQ("", header.passwordHint);
    EXPECT_EQ(1000, header.compressionKind);
    EXPECT_EQ(2000, header.encryptionKind);
    EXPECT_STREQ("kept", header.comment);
    EXPECT_EQ(5, header.setId);
    EXPECT_EQ(4, header.backupNumber);
    EXPECT_TRUE(header.isBackupCopy);
}

TEST(FileFilter, NewFilterPassesEverything)
{
    CFilterInfoClass filter;
    DateInfoClass none;
    // "README" would fail the default pattern "*.*", but the name condition is off until
    // nameEnabled is set.
    EXPECT_TRUE(filter.MatchFile("README", none, none, 0));
    EXPECT_TRUE(filter.MatchFile("a.b.c", none, none, ~0ull));
    EXPECT_STREQ("*.*", filter.namePattern);
    EXPECT_TRUE(filter.extensionInclude);
    EXPECT_EQ(1, filter.sizeUnit);
    // The start date is already filled in, at hour 0, although the creation condition is not
    // enabled.
    EXPECT_TRUE(filter.createdFrom.IsSet());
    EXPECT_EQ(0, filter.createdFrom.m_hour);
}

TEST(FileFilter, ConditionsDecideInOrder)
{
    DateInfoClass none;
    CFilterInfoClass name;
    name.nameEnabled = TRUE;
    EXPECT_FALSE(name.MatchFile("README", none, none, 0));     // the dot of "*.*" is literal
    // Matching ignores case for the pattern as well: below, "A?C*" takes "abcdef" as a, any
    // character, c and the rest, while "ab" has no third character.
    EXPECT_TRUE(name.MatchFile("readme.TXT", none, none, 0));
    name.namePattern = "A?C*";
    EXPECT_TRUE(name.MatchFile("abcdef", none, none, 0));
    EXPECT_FALSE(name.MatchFile("ab", none, none, 0));

    CFilterInfoClass created;
    created.createdEnabled = TRUE;
    created.createdToEnabled = TRUE;
    created.createdTo = DateInfoClass(2006, 3, 1, 0, 0, 0);
    // The upper limit covers its whole day: a limit of 1 March 00:00 admits 18:00 on that day but
    // rejects one second past midnight on 2 March.
    EXPECT_TRUE(created.MatchFile("f", DateInfoClass(2006, 3, 1, 18, 0, 0), none, 0));
    EXPECT_FALSE(created.MatchFile("f", DateInfoClass(2006, 3, 2, 0, 0, 1), none, 0));
    created.createdFromEnabled = TRUE;
    created.createdFrom = DateInfoClass(2006, 2, 1, 12, 0, 0);
    // The lower limit is exact to the second and inclusive, unlike the upper one: 11:59:59 fails
    // and 12:00:00 passes.
    EXPECT_FALSE(created.MatchFile("f", DateInfoClass(2006, 2, 1, 11, 59, 59), none, 0));
    EXPECT_TRUE(created.MatchFile("f", DateInfoClass(2006, 2, 1, 12, 0, 0), none, 0));

    CFilterInfoClass modified;
    modified.modifiedEnabled = TRUE;
    modified.modifiedFromEnabled = TRUE;
    modified.modifiedFrom = DateInfoClass(2006, 1, 1, 0, 0, 0);
    EXPECT_FALSE(modified.MatchFile("f", none, DateInfoClass(2005, 12, 31, 23, 0, 0), 0));
    // The first date is the creation date and the second the modification date; 1990 does no harm
    // because the creation condition is off.
    EXPECT_TRUE(modified.MatchFile("f", DateInfoClass(1990, 1, 1, 0, 0, 0), DateInfoClass(2006, 1, 2, 0, 0, 0), 0));

    CFilterInfoClass ext;
    ext.extensionEnabled = TRUE;
    ext.AddGroup(MakeGroup("Pictures", { "jpg" }, TRUE));
    ext.AddGroup(MakeGroup("Docs", { "png" }, FALSE));     // not selected: no effect
    struct Case { const char* name; BOOL include; BOOL passes; };
    // A name without an extension fails in both modes, so exclude is not simply the reverse of
    // include. "a.png" passes under exclude because its group is not selected.
    const Case cases[] = {
        { "A.JPG", TRUE, TRUE }, { "a.png", TRUE, FALSE }, { "README", TRUE, FALSE },
        { "A.JPG", FALSE, FALSE }, { "a.png", FALSE, TRUE }, { "README", FALSE, FALSE },
    };
    for (const Case& c : cases)
    {
        ext.extensionInclude = c.include;
        EXPECT_EQ(c.passes, ext.MatchFile(c.name, none, none, 0)) << c.name << " " << c.include;
    }

    CFilterInfoClass size;
    size.sizeEnabled = TRUE;
    size.sizeValue = 1;
    size.sizeUnit = 1;
    // Unit 1 multiplies by 1024, and the initial comparison means at most, so the limit of 1024
    // bytes is itself accepted.
    EXPECT_TRUE(size.MatchFile("f", none, none, 1024));
    EXPECT_FALSE(size.MatchFile("f", none, none, 1025));
    // Comparison 1 means at least, again with the limit included.
    size.sizeComparison = 1;
    EXPECT_FALSE(size.MatchFile("f", none, none, 1023));
    EXPECT_TRUE(size.MatchFile("f", none, none, 1024));
    size.sizeComparison = 5;
    // One byte would fail as a minimum of 1024, so an unknown comparison does not act like 1.
    EXPECT_TRUE(size.MatchFile("f", none, none, 1));
    size.sizeComparison = 0;
    size.sizeUnit = 3;
    size.sizeValue = 5;
    // The limit is 5 * 2^30 = 5368709120 bytes, more than 32 bits can hold, so the multiplication
    // must be done in 64 bits.
    EXPECT_TRUE(size.MatchFile("f", none, none, 5ull << 30));
    EXPECT_FALSE(size.MatchFile("f", none, none, (5ull << 30) + 1));
    size.sizeUnit = 9;                       // any other unit counts as bytes
    // With sizeValue still 5 the limit is now 5 bytes, and 6 exceeds it.
    EXPECT_FALSE(size.MatchFile("f", none, none, 6));
}

TEST(FileFilter, RecordRoundTripAndCopy)
{
    // The guard must come before the first filter, because groups are loaded during construction.
    // Every filter built below therefore starts with two groups.
    GroupLoaderGuard guard(LoadTwoGroups);
    CFilterInfoClass filter;
    ASSERT_EQ(2, filter.GetGroupCount());
    filter.nameEnabled = TRUE;
    filter.namePattern = "*.doc";
    filter.createdTo = DateInfoClass(2006, 3, 1, 0, 0, 0);
    filter.modifiedFrom = DateInfoClass();      // not set stays not set
    filter.extensionInclude = FALSE;
    filter.GetGroup(1)->selected = TRUE;
    filter.sizeValue = 0x123456789ull;
    Bytes stored = StoreRecord(filter);

    CFilterInfoClass read;
    LoadRecord(stored, read);
    EXPECT_EQ(Hex(stored), Hex(StoreRecord(read)));
    EXPECT_FALSE(read.modifiedFrom.IsSet());
    // This filter had two loaded groups before the read, so appending would have given four.
    ASSERT_EQ(2, read.GetGroupCount());
    EXPECT_TRUE(read.GetGroup(1)->selected);

    // Without "FLED" the mode is include; "FLEA" with count 0 leaves no groups.
    CFilterInfoClass sparse;
    sparse.extensionInclude = FALSE;
    LoadRecord(Tag("FLST", 0) + Field("FLEA", Be32(0)) + Tag("FLEN", 0), sparse);
    EXPECT_TRUE(sparse.extensionInclude);
    EXPECT_EQ(0, sparse.GetGroupCount());

    // Three groups into a filter with five: exactly three independent copies.
    CFilterInfoClass three;
    // Drops the groups from the loader so that just the ones added here are counted.
    three.RemoveAllGroups();
    for (const char* n : { "a", "b", "c" })
        three.AddGroup(MakeGroup(n, { "x" }, FALSE));
    CFilterInfoClass five;
    five.RemoveAllGroups();
    for (int i = 0; i < 5; ++i)
        five.AddGroup(MakeGroup("z", {}, TRUE));
    five = three;
    ASSERT_EQ(3, five.GetGroupCount());
    // Changing both the name and the extension list of the source checks that the assignment went
    // below the group pointers.
    three.GetGroup(0)->name = "changed";
    three.GetGroup(0)->extensions.Add("y");
    EXPECT_STREQ("a", five.GetGroup(0)->name);
    EXPECT_EQ(1, (int)five.GetGroup(0)->extensions.GetSize());
    // Clearing the target's groups before copying would leave none here.
    five = five;
    EXPECT_EQ(3, five.GetGroupCount());
}

TEST(BackupSetRecords, HistoryEntryCopiesDeeply)
{
    // The constructor already supplies backupInfo and fileSets, which is why they can be used at
    // once.
    CBackupHistoryInfoClass entry;
    entry.backupInfo->destination.kind = 2;
    entry.fileSets->sets.Add(new CFileSetInfoClass);
    entry.fileSets->GetAt(0)->name = "set";
    entry.backupNumber = 4;
    entry.recordVersion = 2;
    CBackupHistoryInfoClass copy;
    copy = entry;
    entry.fileSets->GetAt(0)->name = "changed";
    EXPECT_STREQ("set", copy.fileSets->GetAt(0)->name);
    EXPECT_EQ(2, copy.backupInfo->destination.kind);
    EXPECT_EQ(4, copy.backupNumber);

    CBackupHistoryInfoClass read;
    LoadRecord(StoreRecord(copy), read);
    // Comparing stored bytes covers every field that the record writes without naming each one.
    EXPECT_EQ(Hex(StoreRecord(copy)), Hex(StoreRecord(read)));
}
