// The disc readers reading sessions that the virtual recorders wrote: the sector reader over
// recorded data, Joliet and plain ISO 9660 sessions, a multi-session disc, UDF sessions of our
// own and of another program, and damaged images.
#include <gtest/gtest.h>

#include <afx.h>

#include <string.h>

#include "DiscAnalysis.h"
#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DiscImageFile.h"
#include "DiscProgram.h"
#include "DiscReadMedium.h"
#include "DiscSectorReader.h"
#include "EngineErrorText.h"
#include "FileAttributeInfo.h"
#include "IsoParseClass.h"
#include "OvEngineClass.h"
#include "StatusError.h"
#include "UdfIsoNameClass.h"
#include "UdfParseClass.h"

namespace {

// Records every call; stops when asked to.
class RecordingCallback : public DiscCallbackClass
{
public:
    // The callback is passive: apart from the stop question its methods only store what they are
    // told, so a test can look at the fields afterwards or set them beforehand.
    void ShowProgress(BOOL) override {}
    void EnableCancel(BOOL enable) override { cancelEnabled = enable; }
    BOOL IsCancelEnabled() override { return cancelEnabled; }
    BOOL IsStopRequested() override
    {
        // Questions are counted only while a limit is set, and the limit is the number answered
        // FALSE. With stopAfter 4 the fifth question is the first to get TRUE. A test can also set
        // stopped directly, which makes the very first answer TRUE.
        if (stopAfter >= 0 && ++questions > stopAfter)
            stopped = TRUE;
        return stopped;
    }
    BOOL IsOnHold() override { return FALSE; }
    void SetStatusLines(const CString& text1, const CString&) override { lines.push_back((const char*)text1); }
    BOOL WasStopped() override { return stopped; }
    void RefreshCancel() override {}
    void SetReadPhase(int phase) override
    {
        // Repeats of the same phase are dropped, so the list holds the changes of phase and not
        // the number of calls.
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
    }

    BOOL cancelEnabled = FALSE;
    BOOL stopped = FALSE;
    int stopAfter = -1;
    int questions = 0;
    std::vector<int> phases;
    std::vector<std::string> lines;
};

// The job library binds the engine through the holder; the DLLs stay loaded.
class DiscReaderTest : public RecorderPairTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the engine folder and the recorders have to be there
        // before the holder is filled. TearDown goes the other way and empties the holder before
        // the base class cleans up.
        RecorderPairTest::SetUp();
        std::string folder = EngineFolder::Get().Folder();
        OvEngineClass::Install(new OvEngineClass(LoadLibraryA((folder + "\\OVDEVICE.dll").c_str()),
                                                 LoadLibraryA((folder + "\\OVENGINE.dll").c_str())));
    }
    void TearDown() override
    {
        OvEngineClass::Install(NULL);
        RecorderPairTest::TearDown();
    }

    // The descriptor words of the session's Joliet (or primary) volume descriptor.
    void Descriptor(int handle, uint32_t sessionStart, bool joliet, uint32_t d[8])
    {
        uint32_t v1 = 0, v2 = 0;
        char identifier[33] = {};
        memset(d, 0, 8 * sizeof(uint32_t));
        int found = joliet ? OV(IsofGetSVDParam)(handle, int(sessionStart), d, &v1, &v2, identifier)
                           : OV(IsofGetPVDParam)(handle, int(sessionStart), d, &v1, &v2, identifier);
        ASSERT_NE(0, found);
    }
};

// Searches from the top of the tree, so the path has to begin with "Root".
DiscDirectoryClass* Node(DiscDirectoryClass* top, const char* path)
{
    return top->FindNode(path);
}

// Reads the bytes at the place and size that the parser stored in the node. Comparing them with
// the source file therefore proves location and size together.
std::string DataOf(int handle, const DiscDirectoryClass* node)
{
    return ReadDiscData(handle, node->m_location, node->m_size);
}

// Tree top that deletes itself.
struct Tree
{
    Tree() : top(CreateDiscTree()) {}
    ~Tree() { DeleteDiscTree(top); }
    DiscDirectoryClass* Root() const { return GetDiscTreeRoot(top); }
    DiscDirectoryClass* top;
};

} // namespace

TEST_F(DiscReaderTest, SectorReaderReadsSkipsAndStopsAtItsLength)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // Three full sectors and 100 bytes, 6244 in all, so the last sector is only partly used.
    const uint64_t size = 3 * 2048 + 100;
    std::string source = MakeSourceFile(m_sources, "data.bin", size, 3);
    std::string data = FileBytes(source);
    TreeNode root;
    root.AddFile("data.bin", source, size);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    Tree tree;
    DiscReadMedium medium(m_cd);
    IsoParseClass iso(&medium, NULL);
    // The arguments are the session, the tree to fill and the depth limit, where -1 means no
    // limit.
    ASSERT_TRUE(iso.Parse(1, tree.top, -1));
    DiscDirectoryClass* file = Node(tree.top, "Root\\data.bin");
    ASSERT_TRUE(file != NULL);

    // Chunks across the buffer's end, then a request past the length gives what is left.
    DiscSectorReader reader(&medium, file->m_location, size, 1, 0);
    std::string read;
    // The first two chunks end exactly at the sector boundary, 1000 + 1048 = 2048. The third
    // reaches 5048 across further boundaries. The fourth asks for 2000 bytes, of which 1196 are
    // left.
    for (int chunk : {1000, 1048, 3000, 2000}) {
        TemporaryMemoryClass<unsigned char*> part = reader.Read(chunk);
        read.append(reinterpret_cast<char*>(part.m_buffer), part.m_size);
    }
    EXPECT_EQ(data, read);
    EXPECT_EQ(size, reader.GetPosition());
    // At the end the two kinds of read differ: a read of raw bytes gives a short or empty result,
    // while a read of a fixed-size value throws, since half a number would be of no use.
    EXPECT_EQ(0u, reader.Read(10).m_size);
    EXPECT_THROW(reader.ReadUInt8(), StatusError::Error);

    // A skip that ends inside a sector beyond the buffer reads from the right place.
    DiscSectorReader skipper(&medium, file->m_location, size, 1, 0);
    skipper.ReadUInt8();
    // One byte has been read already, so the skip of 4106 ends at byte 4107, which is 11 bytes
    // into the third sector. The pointer below is set to the same place in the source data.
    skipper.Skip(2 * 2048 + 10);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data()) + 2 * 2048 + 11;
    EXPECT_EQ(DWORD(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (DWORD(bytes[3]) << 24)), skipper.ReadUInt32());
    // The last argument selects the byte order. With 0 the first byte is the lowest, as in the
    // check above; with 1 it is the highest. Skipping 4111 bytes lands 4 bytes behind the start of
    // the comparison pointer, hence bytes 4 and 5.
    DiscSectorReader big(&medium, file->m_location, size, 2, 1);
    big.Skip(2 * 2048 + 15);
    EXPECT_EQ(WORD((bytes[4] << 8) | bytes[5]), big.ReadUInt16());

    // A block larger than the buffer is refused and the position stays.
    DiscSectorReader blocks(&medium, file->m_location, size, 1, 0);
    // The 0 returned here is not a failure, since the position has moved on by the full 2048
    // bytes. One byte more than the single buffered sector throws instead.
    EXPECT_EQ(0, blocks.ReadBlock(2048));
    EXPECT_EQ(2048u, blocks.GetPosition());
    EXPECT_THROW(blocks.ReadBlock(2049), StatusError::Error);
    EXPECT_EQ(2048u, blocks.GetPosition());
    // A sector beyond the medium cannot be read.
    DiscSectorReader outside(&medium, 0x7FFFFF00, 0, 1, 0);
    EXPECT_THROW(outside.ReadUInt8(), StatusError::Error);
    // A failed read must not move the position, just as with the refused block above.
    EXPECT_EQ(0u, outside.GetPosition());
}

TEST_F(DiscReaderTest, JolietSessionIsReadIntoTheTree)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 5000, 1);
    // An empty file has no data to point at, and it must still appear in the tree with size 0.
    std::string b = MakeSourceFile(m_sources, "b.bin", 0, 2);
    TreeNode root;
    TreeNode& folder = root.AddFolder("Backup Data");
    folder.AddFile("Catalog Of Files.fcb", a, 5000);
    folder.AddFolder("Deeper Folder").AddFile("empty file.txt", b, 0);
    root.AddFile("readme.txt", a, 5000).attributes = FILE_ATTRIBUTE_HIDDEN;
    SessionRequest request;
    request.label = "MYBACKUP";
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    Tree tree;
    DiscReadMedium medium(m_cd);
    RecordingCallback callback;
    callback.cancelEnabled = FALSE;
    IsoParseClass iso(&medium, &callback);
    ASSERT_TRUE(iso.Parse(1, tree.top, -1));
    EXPECT_TRUE(iso.IsJoliet());
    ASSERT_TRUE(iso.GetIdentifier() != NULL);
    CString label = *iso.GetIdentifier();
    // The identifier field of a volume descriptor is padded with blanks, so the padding is removed
    // before the comparison.
    label.TrimRight();
    EXPECT_STREQ("MYBACKUP", label);
    EXPECT_FALSE(callback.cancelEnabled) << "the Cancel state is given back";
    // The last phase reported has to be 0, so the display is back at rest once the read is over.
    EXPECT_EQ(0, callback.phases.back());

    DiscDirectoryClass* catalog = Node(tree.top, "Root\\Backup Data\\Catalog Of Files.fcb");
    ASSERT_TRUE(catalog != NULL);
    EXPECT_EQ(1, catalog->m_kind);
    EXPECT_EQ(5000u, catalog->m_size);
    EXPECT_EQ(FileBytes(a), DataOf(m_cd, catalog));
    EXPECT_STREQ("Root\\Backup Data\\Catalog Of Files.fcb", *catalog->m_pPath);
    EXPECT_TRUE(catalog->m_lastWriteTime.IsSet());
    DiscDirectoryClass* deeper = Node(tree.top, "Root\\Backup Data\\Deeper Folder");
    ASSERT_TRUE(deeper != NULL);
    EXPECT_TRUE(deeper->IsFolder());
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY), deeper->m_attributes & FILE_ATTRIBUTE_DIRECTORY);
    DiscDirectoryClass* empty = Node(tree.top, "Root\\Backup Data\\Deeper Folder\\empty file.txt");
    ASSERT_TRUE(empty != NULL);
    EXPECT_EQ(0u, empty->m_size);
    DiscDirectoryClass* readme = Node(tree.top, "Root\\readme.txt");
    ASSERT_TRUE(readme != NULL);
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), readme->m_attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(2, tree.Root()->GetChildCount());
    EXPECT_TRUE(tree.Root()->m_lastWriteTime.IsSet());

    // Depth 1: only the root's own entries; its folders stay empty.
    Tree shallow;
    // The same medium is parsed again into a second tree. The folder itself belongs to the first
    // level and is entered with its kind, but its own entries are one level too deep.
    IsoParseClass limited(&medium, NULL);
    ASSERT_TRUE(limited.Parse(1, shallow.top, 1));
    DiscDirectoryClass* data = Node(shallow.top, "Root\\Backup Data");
    ASSERT_TRUE(data != NULL);
    EXPECT_TRUE(data->IsFolder());
    EXPECT_EQ(0, data->GetChildCount());
    EXPECT_TRUE(Node(shallow.top, "Root\\readme.txt") != NULL);
}

TEST_F(DiscReaderTest, PlainIsoNamesLoseTheirVersionNumber)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 100, 1);
    TreeNode root;
    root.AddFile("FILE.TXT", a, 100);
    root.AddFolder("DIR").AddFile("INNER.DAT", a, 100);
    SessionRequest request;
    // Without Joliet the reader has only the primary descriptor, whose file identifiers carry a
    // version such as ";1". The nodes have to be found without it.
    request.joliet = false;
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    Tree tree;
    DiscReadMedium medium(m_cd);
    IsoParseClass iso(&medium, NULL);
    ASSERT_TRUE(iso.Parse(1, tree.top, -1));
    EXPECT_FALSE(iso.IsJoliet());
    EXPECT_TRUE(Node(tree.top, "Root\\FILE.TXT") != NULL);
    ASSERT_TRUE(Node(tree.top, "Root\\DIR\\INNER.DAT") != NULL);
    EXPECT_EQ(FileBytes(a), DataOf(m_cd, Node(tree.top, "Root\\DIR\\INNER.DAT")));
}

TEST_F(DiscReaderTest, MultiSessionDiscGivesEachSessionsOwnTree)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 5000, 4);
    std::string two = MakeSourceFile(m_sources, "two.bin", 3000, 5);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 5000);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, first, request));

    // The first session is read while it is still the only one, because the place of its file is
    // needed for building the second session.
    DiscReadMedium before(m_cd);
    Tree firstTree;
    IsoParseClass firstReader(&before, NULL);
    ASSERT_TRUE(firstReader.Parse(1, firstTree.top, -1));
    DiscDirectoryClass* oldFile = Node(firstTree.top, "Root\\Data\\one.bin");
    ASSERT_TRUE(oldFile != NULL);

    TreeNode second;
    TreeNode& folder = second.AddFolder("Data");
    // The second session names the old file by the sector it already occupies, so its data are not
    // recorded again. That is why both trees must later show the same location, and why the old
    // bytes must be readable through the new tree.
    folder.AddOldFile("one.bin", oldFile->m_location, 5000);
    folder.AddFile("two.bin", two, 3000);
    ASSERT_TRUE(RecordSession(m_cd, second, request));

    // This medium object is made after the second recording and therefore knows two sessions.
    DiscReadMedium medium(m_cd);
    EXPECT_EQ(2, medium.GetLastSession());
    Tree newest;
    IsoParseClass reader(&medium, NULL);
    ASSERT_TRUE(reader.Parse(2, newest.top, -1));
    DiscDirectoryClass* carried = Node(newest.top, "Root\\Data\\one.bin");
    DiscDirectoryClass* added = Node(newest.top, "Root\\Data\\two.bin");
    ASSERT_TRUE(carried != NULL);
    ASSERT_TRUE(added != NULL);
    EXPECT_EQ(oldFile->m_location, carried->m_location);
    EXPECT_EQ(FileBytes(one), DataOf(m_cd, carried));
    EXPECT_EQ(FileBytes(two), DataOf(m_cd, added));

    Tree older;
    // The same medium still gives the first session by its number. It does not contain the file
    // added later, so the sessions are not mixed.
    IsoParseClass olderReader(&medium, NULL);
    ASSERT_TRUE(olderReader.Parse(1, older.top, -1));
    EXPECT_TRUE(Node(older.top, "Root\\Data\\one.bin") != NULL);
    EXPECT_TRUE(Node(older.top, "Root\\Data\\two.bin") == NULL);
    // No such session: nothing is read.
    Tree none;
    IsoParseClass noneReader(&medium, NULL);
    EXPECT_FALSE(noneReader.Parse(7, none.top, -1));
    // After a failed parse the root exists but has no children, so a caller can use the tree
    // without finding half-read content.
    EXPECT_EQ(0, none.Root()->GetChildCount());
}

TEST_F(DiscReaderTest, OwnUdfSessionIsReadWithItsRevisionAndIdentifier)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 9000, 7);
    TreeNode root;
    TreeNode& folder = root.AddFolder("Backup Data");
    folder.AddFile("catalog.fcb", a, 9000);
    folder.AddFolder("Sub").AddFile("inner.txt", a, 9000);
    root.AddFile("readme.txt", a, 9000).attributes = FILE_ATTRIBUTE_HIDDEN;
    SessionRequest request;
    request.udf = true;
    request.label = "UDFDATA";
    ASSERT_TRUE(RecordSession(m_dvd, root, request));

    Tree tree;
    DiscReadMedium medium(m_dvd);
    RecordingCallback callback;
    UdfParseClass udf(&medium, &callback);
    ASSERT_TRUE(udf.Parse(1, tree.top, -1));
    EXPECT_TRUE(udf.IsOwnImplementation());
    // The revision is stored with two digits to a byte, so 0x0102 stands for UDF 1.02.
    EXPECT_EQ(0x0102, udf.GetUdfRevision());
    ASSERT_TRUE(udf.GetIdentifier() != NULL);
    EXPECT_STREQ("UDFDATA", *udf.GetIdentifier());
    for (const char* path : {"Root\\Backup Data\\catalog.fcb", "Root\\Backup Data\\Sub\\inner.txt", "Root\\readme.txt"}) {
        DiscDirectoryClass* node = Node(tree.top, path);
        ASSERT_TRUE(node != NULL) << path;
        EXPECT_EQ(9000u, node->m_size) << path;
        EXPECT_EQ(FileBytes(a), DataOf(m_dvd, node)) << path;
        // All three files share one source, so size and content are the same on each level and
        // only the path differs.
        EXPECT_TRUE(node->m_lastWriteTime.IsSet()) << path;
    }
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), Node(tree.top, "Root\\readme.txt")->m_attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Node(tree.top, "Root\\Backup Data\\Sub")->IsFolder());
    EXPECT_TRUE(tree.Root()->m_lastWriteTime.IsSet());

    // The ISO 9660 reader finds the session's ISO 9660 part with the same files (its Joliet
    // names).
    Tree isoTree;
    IsoParseClass iso(&medium, NULL);
    EXPECT_TRUE(iso.Parse(1, isoTree.top, -1));
    DiscDirectoryClass* isoCatalog = Node(isoTree.top, "Root\\Backup Data\\catalog.fcb");
    ASSERT_TRUE(isoCatalog != NULL);
    EXPECT_EQ(FileBytes(a), DataOf(m_dvd, isoCatalog));
    // A stop from the user ends the read with an empty root.
    Tree stopped;
    RecordingCallback stopper;
    // The read is allowed four questions and is stopped at the fifth, when it has already begun.
    // The empty root below shows that entries found up to then are thrown away.
    stopper.stopAfter = 4;
    UdfParseClass stoppedReader(&medium, &stopper);
    EXPECT_FALSE(stoppedReader.Parse(1, stopped.top, -1));
    EXPECT_TRUE(stopper.WasStopped());
    EXPECT_EQ(0, stopped.Root()->GetChildCount());
}

TEST_F(DiscReaderTest, ForeignUdfSessionIsReadButNotTakenAsOurOwn)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 7);
    TreeNode root;
    root.AddFile("file.txt", a, 3000);
    SessionRequest request;
    request.udf = true;
    ASSERT_TRUE(RecordSession(m_dvd, root, request));
    std::string image = Image(m_dvdFolder);
    // Tag 5 marks a partition descriptor. All those found are changed, so it does not matter which
    // copy the reader uses.
    std::vector<size_t> partitions = FindTags(image, 5);
    ASSERT_FALSE(partitions.empty());
    for (size_t at : partitions) {
        // The implementation identifier starts at byte 196 of the descriptor with a flags byte,
        // and the name follows at 197. The assertion makes sure that the right place is hit. The
        // new name has the same 10 characters, so nothing in the image moves.
        ASSERT_EQ("*Orven UDF", image.substr(at + 197, 10));
        image.replace(at + 197, 10, "*Other UDF");
    }
    SetImage(m_dvdFolder, image);

    Tree tree;
    DiscReadMedium medium(m_dvd);
    UdfParseClass udf(&medium, NULL);
    ASSERT_TRUE(udf.Parse(1, tree.top, -1));
    // The content stays readable under the other name, with the same revision. Only the mark for
    // our own sessions depends on the identifier.
    EXPECT_FALSE(udf.IsOwnImplementation());
    EXPECT_EQ(0x0102, udf.GetUdfRevision());
    EXPECT_TRUE(Node(tree.top, "Root\\file.txt") != NULL);
}

TEST_F(DiscReaderTest, DamagedUdfDescriptorsAreRefused)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 7);
    TreeNode root;
    root.AddFolder("Folder").AddFile("file.txt", a, 3000);
    SessionRequest request;
    request.udf = true;
    ASSERT_TRUE(RecordSession(m_dvd, root, request));
    const std::string good = Image(m_dvdFolder);
    // Tag 261 marks a file entry. Folders have one too, so the loop looks at byte 27, the file
    // type in the entry, where 5 is an ordinary file. The session holds one file, and an offset of
    // 0 means that none was found.
    std::vector<size_t> entries = FindTags(good, 261);
    size_t fileEntry = 0;
    for (size_t at : entries) {
        if (good[at + 27] == 5)
            fileEntry = at;
    }
    ASSERT_NE(0u, fileEntry);

    struct Damage
    {
        const char* what;
        size_t offset;
        std::string bytes;
    };
    // Byte 168 of the entry holds the length of the extended attributes, and byte 10 the length
    // recorded in the tag. Both are stored lowest byte first: the first pair gives 0x7FFFFFF0 and
    // 2000, the second 20 and 65535, against a block of 2048 bytes.
    const Damage damages[] = {
        {"extended attributes past the entry", fileEntry + 168, std::string("\xF0\xFF\xFF\x7F", 4)},
        {"extended attributes to the entry's last bytes", fileEntry + 168, std::string("\xD0\x07\x00\x00", 4)},
        {"entry shorter than its fields", fileEntry + 10, std::string("\x14\x00", 2)},
        {"entry longer than a block", fileEntry + 10, std::string("\xFF\xFF", 2)},
    };
    for (const Damage& damage : damages) {
        std::string image = good;
        image.replace(damage.offset, damage.bytes.size(), damage.bytes);
        // The checksum of the tag is renewed after each change. Otherwise the reader could refuse
        // the entry for its checksum and the length checks would never be reached.
        FixTagChecksum(image, fileEntry);
        SetImage(m_dvdFolder, image);
        Tree tree;
        DiscReadMedium medium(m_dvd);
        UdfParseClass udf(&medium, NULL);
        EXPECT_FALSE(udf.Parse(1, tree.top, -1)) << damage.what;
        // One bad file entry makes the whole session unreadable. The folder above it is intact,
        // but it must not be left in the tree either.
        EXPECT_EQ(0, tree.Root()->GetChildCount()) << damage.what;
    }
    // With the undamaged image put back the same disc parses again, so the refusals above came
    // from the changes alone.
    SetImage(m_dvdFolder, good);
    Tree tree;
    DiscReadMedium medium(m_dvd);
    UdfParseClass udf(&medium, NULL);
    EXPECT_TRUE(udf.Parse(1, tree.top, -1));
}

TEST_F(DiscReaderTest, DamagedIsoTablesAndDirectoriesAreRefusedCleanly)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 7);
    TreeNode root;
    root.AddFolder("Folder").AddFile("file.txt", a, 3000);
    root.AddFile("top.txt", a, 3000);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    uint32_t d[8];
    Descriptor(m_cd, 0, true, d);
    const std::string good = Image(m_cdFolder);
    // The descriptor gives sectors, and the image is a plain row of 2048-byte sectors, so the byte
    // offset is a simple product.
    const size_t tableL = size_t(d[4]) * 2048;
    const size_t tableM = size_t(d[6]) * 2048;
    const size_t rootDir = size_t(d[1]) * 2048;
    // The root directory's third record is the first named entry.
    size_t firstEntry = rootDir + (unsigned char)good[rootDir];
    firstEntry += (unsigned char)good[firstEntry];

    struct Damage
    {
        const char* what;
        std::vector<std::pair<size_t, std::string>> changes;
        bool readable;   // the other path table still gives the tree
    };
    // In a path table the parent number stands at byte 6 of a record, and the root's record takes
    // 10 bytes, so the second one starts at 10. The root has to name itself, number 1, as parent.
    // Type L stores numbers lowest byte first and type M highest first, which is why the same 5 is
    // written in two orders. The directory size is stored in both orders side by side: 40 bytes
    // hold one 34-byte record but not the second.
    const Damage damages[] = {
        {"type L root record with a parent", {{tableL + 6, std::string("\x05\x00", 2)}}, true},
        {"both tables' root records with a parent",
         {{tableL + 6, std::string("\x05\x00", 2)}, {tableM + 6, std::string("\x00\x05", 2)}}, false},
        {"second table record's parent beyond the table",
         {{tableL + 10 + 6, std::string("\x09\x00", 2)}, {tableM + 10 + 6, std::string("\x00\x09", 2)}}, false},
        {"records past the directory's recorded size",
         {{rootDir + 10, std::string("\x28\x00\x00\x00\x00\x00\x00\x28", 8)}}, false},
        {"record shorter than its identifier", {{firstEntry, std::string("\x22", 1)}}, false},
        {"identifier longer than its record", {{firstEntry + 32, std::string("\xF0", 1)}}, false},
        {"month 13", {{firstEntry + 19, std::string("\x0D", 1)}}, false},
        {"empty identifier", {{firstEntry + 32, std::string("\x00", 1)}}, false},
        {"directory without its own record", {{rootDir, std::string("\x00", 1)}}, false},
    };
    for (const Damage& damage : damages) {
        std::string image = good;
        for (const auto& change : damage.changes)
            image.replace(change.first, change.second.size(), change.second);
        // Every case starts from the undamaged image, so the changes do not add up from one case
        // to the next.
        SetImage(m_cdFolder, image);
        Tree tree;
        DiscReadMedium medium(m_cd);
        IsoParseClass iso(&medium, NULL);
        BOOL ok = iso.Parse(1, tree.top, -1);
        EXPECT_EQ(damage.readable, ok != FALSE) << damage.what;
        // Only the first case is readable. It spoils the type L table alone, and the reader turns
        // to the type M table; once both are wrong there is nothing to fall back on.
        if (damage.readable) {
            EXPECT_TRUE(Node(tree.top, "Root\\Folder\\file.txt") != NULL) << damage.what;
        } else {
            EXPECT_EQ(0, tree.Root()->GetChildCount()) << damage.what;
        }
    }
    // A path table size that points past the recorded data.
    std::string image = good;
    SetImage(m_cdFolder, image);
    Tree tree;
    DiscReadMedium medium(m_cd);
    IsoParseClass iso(&medium, NULL);
    // The table reader is called directly here, without a volume descriptor. The first call points
    // far beyond the recorded sectors, the second gives the right place with a size of 0. Both
    // must fail without adding a node.
    EXPECT_FALSE(iso.ParseTree(0x7FFFFF00, 100000, FALSE, tree.top, -1));
    EXPECT_FALSE(iso.ParseTree(d[4], 0, FALSE, tree.top, -1));
    EXPECT_EQ(0, tree.Root()->GetChildCount());
}

TEST(UdfIsoNameTest, MarksNamesAndOddLengthJolietNames)
{
    struct Case
    {
        std::string bytes;
        BOOL twoByte;
        bool current, parent;
        const char* text;
    };
    // A single byte 0 marks the folder itself and a single byte 1 its parent. In two-byte names
    // the marks also come as one byte, and the pair 00 00 counts as the folder itself. The mark
    // depends on the length as well as the first byte: 01 00 00 41 starts with 1 but is a real
    // name. In three bytes only one whole character fits, so the result is "A". The version ";1"
    // is not removed at this level.
    const Case cases[] = {
        {std::string("\x00", 1), FALSE, true, false, ""},
        {std::string("\x01", 1), FALSE, false, true, ""},
        {std::string("\x00\x00", 2), TRUE, true, false, ""},
        {std::string("\x01", 1), TRUE, false, true, ""},
        {std::string("\x00\x41\x00\x42", 4), TRUE, false, false, "AB"},
        {std::string("\x01\x00\x00\x41", 4), TRUE, false, false, nullptr},   // U+0100 starts a name
        {std::string("\x00\x41\x00", 3), TRUE, false, false, "A"},           // odd length stays inside
        {std::string("README.;1", 9), FALSE, false, false, "README.;1"},
    };
    for (const Case& c : cases) {
        UdfIsoNameClass name(reinterpret_cast<const unsigned char*>(c.bytes.data()), int(c.bytes.size()), c.twoByte);
        EXPECT_EQ(c.current, name.IsCurrentMark() != FALSE) << c.bytes.size();
        EXPECT_EQ(c.parent, name.IsParentMark() != FALSE) << c.bytes.size();
        CString text;
        name.GetName(text);
        // For the name that starts with U+0100 only a non-empty text is asked for, because its
        // form in a one-byte string depends on the code page.
        if (c.text != nullptr)
            EXPECT_STREQ(c.text, text);
        else
            EXPECT_FALSE(text.IsEmpty());
    }
}

TEST(DiscTreeTest, PathsNamesAndRemoval)
{
    Tree tree;
    DiscDirectoryClass* root = tree.Root();
    ASSERT_TRUE(root != NULL);
    EXPECT_STREQ("Root", *root->m_pPath);
    // Depth counts from the top, which is 0. The root is 1, so the file two levels further down is
    // 3.
    EXPECT_EQ(1, root->m_depth);
    // The folder "A" does not exist yet and is created on the way, with the directory attribute
    // and a creation time. The size comes in two halves, low and high: 10 and 1 give 4294967306
    // bytes.
    DiscDirectoryClass* file = root->AddVirtualPath("A\\b.txt", 1, 10, 1, 77);
    ASSERT_TRUE(file != NULL);
    EXPECT_STREQ("Root\\A\\b.txt", *file->m_pPath);
    EXPECT_EQ((ULONGLONG(1) << 32) + 10, file->m_size);
    EXPECT_EQ(3, file->m_depth);
    // The search path is relative to the node that is asked. The root finds "A\b.txt", while the
    // top needs "Root" in front.
    EXPECT_EQ(file, root->FindNode("A\\b.txt"));
    EXPECT_EQ(file, tree.top->FindNode("Root\\A\\b.txt"));
    DiscDirectoryClass* folder = root->FindNode("A");
    ASSERT_TRUE(folder != NULL);
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY), folder->m_attributes);
    EXPECT_TRUE(folder->m_creationTime.IsSet());
    // Names are case-sensitive; an existing name gives the node that is there.
    DiscDirectoryClass* upper = root->AddVirtualPath("A\\B.TXT", 1, 5, 0, 0);
    EXPECT_NE(file, upper);
    // Adding the same path again changes nothing: the node that is there comes back and the new
    // size 999 is ignored.
    EXPECT_EQ(file, root->AddVirtualPath("A\\b.txt", 1, 999, 0, 0));
    EXPECT_EQ((ULONGLONG(1) << 32) + 10, file->m_size);
    EXPECT_STREQ("A\\b.txt", file->GetRelativePath());

    EXPECT_FALSE(root->RemovePath("Missing\\b.txt"));
    EXPECT_TRUE(root->RemovePath("A\\B.TXT"));
    // Two names that differ only in case were in the folder. Removing one must leave the other.
    EXPECT_EQ(1, folder->GetChildCount());
    folder->AddVirtualChild("c", 1, 0, 0, 0);
    folder->AddVirtualChild("d", 0, 0, 0, 0);
    folder->RemoveAllChildren();
    EXPECT_EQ(0, folder->GetChildCount());
    // Only the top of a tree can be deleted. For any other node the call answers FALSE and leaves
    // the tree alone, which the next check proves by using it. NULL counts as done.
    EXPECT_FALSE(DeleteDiscTree(root));
    EXPECT_TRUE(root->FindNode("A") != NULL);
    EXPECT_TRUE(DeleteDiscTree(NULL));
}

namespace {

// Copies byte by byte because the offset need not be aligned for a 32-bit access. The value is
// stored in the processor's own order, lowest byte first on Windows.
void PutWord(uint8_t* record, size_t offset, uint32_t value)
{
    memcpy(record + offset, &value, 4);
}

// Records the tree below "Root" as a new session through the tree's own parse-tree callbacks,
// the way the disc back-end does.
bool RecordTree(int handle, DiscDirectoryClass* root, bool udf)
{
    OV(IsoSetExtention)(8, 1);
    // Both early ends come before the tree and the callbacks are set, so nothing has to be taken
    // back there.
    if (!OV(DiscMgrFirstIso)())
        return false;
    OvDiscLayout layout = OV(DiscMgrNew)();
    if (!layout)
        return false;
    std::vector<uint8_t> header(OV_DISC_HEADER_SIZE);
    OV(DiscMgrGetDiscHeader)(layout, header.data());
    // The records are fetched from the engine, changed in a few fields and written back, so the
    // remaining fields keep the engine's own values.
    PutWord(header.data(), 0, 1);
    OV(DiscMgrSetDiscHeader)(layout, header.data());
    OvElement element = OV(DiscMgrAddElement)(layout, 4);
    std::vector<uint8_t> record(OV_ELEMENT_SIZE);
    OV(Iso9660GetElement)(element, record.data());
    PutWord(record.data(), OV_ELEMENT_FILE_SYSTEM, udf ? OV_FS_UDF102 : OV_FS_ISO9660);
    OV(Iso9660SetElement)(element, record.data());
    std::vector<uint8_t> iso(OV_ISO_HEADER_SIZE);
    OV(Iso9660GetHeader)(element, iso.data());
    // The whole label field is cleared before the four letters go in. A longer label from before
    // would otherwise show through behind them.
    memset(&iso[OV_ISO_HEADER_LABEL], 0, 32);
    memcpy(&iso[OV_ISO_HEADER_LABEL], "TREE", 4);
    PutWord(iso.data(), OV_ISO_HEADER_NAMES, 1);
    OV(Iso9660SetHeader)(element, iso.data());
    OV(DiscMgrSetAppendMode)(0);
    // Both callbacks are registered whatever the file system is; the element's file system field
    // decides which kind of session is made.
    OV(Iso9660SetParseTreeFn)(IsoParseTreeCallback);
    OV(Udf102SetParseTreeFn)(UdfParseTreeCallback);
    // The callbacks are plain functions without a tree of their own, so the tree to record has to
    // be set as the current one before stand-by, and stay set until the recording is over.
    SetCurrentDiscTree(root);
    _tagOvWriteOptions options;
    memset(&options, 0, sizeof(options));
    options.dwFlag8 = 1;
    options.dwReadSpeed = 0xFFFF;
    options.dwWriteSpeed = 65535;
    bool result = false;
    if (OV(DiscMgrStandBy)(handle, &options, layout)) {
        // The pass is chosen only after stand-by, which ran with 0 in this field. The value 1 asks
        // for the write pass alone.
        options.dwTestWrite = 1;
        result = OV(DiscMgrRecord)(handle, &options, layout) != 0;
        // Stand-down belongs to a successful stand-by and runs even if the recording failed.
        OV(DiscMgrStandDown)(handle, &options, layout);
    }
    // The tree belongs to the caller and may be gone soon after the return, so neither the current
    // tree nor the callbacks may stay registered in the engine.
    SetCurrentDiscTree(NULL);
    OV(Iso9660SetParseTreeFn)(nullptr);
    OV(Udf102SetParseTreeFn)(nullptr);
    OV(DiscMgrRmIsoImg)();
    OV(DiscMgrClose)(layout);
    return result;
}

} // namespace

TEST_F(DiscReaderTest, TreeRecordsNewAndCarriedFilesAndReadsBackTheSame)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 5000, 4);
    // One byte more than a sector, so the file takes two sectors and the second holds a single
    // byte. A size rounded to sectors would show in the comparison.
    std::string two = MakeSourceFile(m_sources, "two.bin", 2049, 5);
    std::string none = MakeSourceFile(m_sources, "none.bin", 0, 6);
    Tree first;
    first.Root()->AddSourcePath("Backup Data\\Set One\\one.bin", one.c_str(), 0, 0);
    first.Root()->AddSourcePath("empty.txt", none.c_str(), 0, 0);
    // The size is taken from the source file when the path is added, before anything is recorded.
    EXPECT_EQ(5000u, first.Root()->FindNode("Backup Data\\Set One\\one.bin")->GetSize());
    ASSERT_TRUE(RecordTree(m_cd, first.Root(), false));

    DiscReadMedium medium(m_cd);
    Tree read;
    IsoParseClass reader(&medium, NULL);
    ASSERT_TRUE(reader.Parse(1, read.top, -1));
    DiscDirectoryClass* oldFile = Node(read.top, "Root\\Backup Data\\Set One\\one.bin");
    ASSERT_TRUE(oldFile != NULL);
    EXPECT_EQ(FileBytes(one), DataOf(m_cd, oldFile));
    ASSERT_TRUE(Node(read.top, "Root\\empty.txt") != NULL);
    EXPECT_EQ(0u, Node(read.top, "Root\\empty.txt")->GetSize());

    // The tree read from the disc gets a new file and becomes the second session; the old file
    // keeps its place.
    read.Root()->AddSourcePath("Backup Data\\two.bin", two.c_str(), 0, 0);
    // The location is noted before recording and compared afterwards with what a new read of
    // session 2 finds.
    DWORD oldLocation = oldFile->m_location;
    ASSERT_TRUE(RecordTree(m_cd, read.Root(), false));
    DiscReadMedium after(m_cd);
    Tree second;
    IsoParseClass secondReader(&after, NULL);
    ASSERT_TRUE(secondReader.Parse(2, second.top, -1));
    DiscDirectoryClass* carried = Node(second.top, "Root\\Backup Data\\Set One\\one.bin");
    DiscDirectoryClass* added = Node(second.top, "Root\\Backup Data\\two.bin");
    ASSERT_TRUE(carried != NULL);
    ASSERT_TRUE(added != NULL);
    EXPECT_EQ(oldLocation, carried->m_location);
    EXPECT_EQ(FileBytes(one), DataOf(m_cd, carried));
    EXPECT_EQ(FileBytes(two), DataOf(m_cd, added));
}

TEST_F(DiscReaderTest, TreeRecordsAUdfSessionOfOurOwn)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 7000, 4);
    Tree tree;
    DiscDirectoryClass* file = tree.Root()->AddSourcePath("Folder\\Inner\\one.bin", one.c_str(), 0, 0);
    // The attribute is changed in the node alone, not on the source file. Reading it back shows
    // that the recording takes attributes from the tree.
    file->m_attributes |= FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(RecordTree(m_dvd, tree.Root(), true));
    DiscReadMedium medium(m_dvd);
    Tree read;
    UdfParseClass udf(&medium, NULL);
    ASSERT_TRUE(udf.Parse(1, read.top, -1));
    EXPECT_TRUE(udf.IsOwnImplementation());
    EXPECT_EQ(0x0102, udf.GetUdfRevision());
    DiscDirectoryClass* back = Node(read.top, "Root\\Folder\\Inner\\one.bin");
    ASSERT_TRUE(back != NULL);
    EXPECT_EQ(7000u, back->GetSize());
    EXPECT_EQ(FileBytes(one), DataOf(m_dvd, back));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN), back->m_attributes & FILE_ATTRIBUTE_HIDDEN);
    // The file's write date survives the round trip to the minute.
    EXPECT_EQ(file->m_lastWriteTime.m_year, back->m_lastWriteTime.m_year);
    EXPECT_EQ(file->m_lastWriteTime.m_minute, back->m_lastWriteTime.m_minute);
}

// A folder of 80 entries needs several sectors. In Joliet each name has 38 characters, or 76
// bytes, and with the 33 fixed bytes a record takes 110 after rounding to an even length. So 18
// records fit into a sector and the folder needs five. The reader has to follow the entries past
// each boundary, in both file systems.
TEST_F(DiscReaderTest, FoldersLargerThanASectorAreReadWhole)
{
    for (bool udf : {false, true}) {
        std::string folder = udf ? m_dvdFolder : m_cdFolder;
        int handle = udf ? m_dvd : m_cd;
        ASSERT_TRUE(Medium(folder, udf ? "insert DVD+R" : "insert CD-R"));
        std::string a = MakeSourceFile(m_sources, "a.bin", 10, 1);
        Tree tree;
        const int count = 80;
        for (int i = 0; i < count; i++) {
            char name[64];
            sprintf(name, "Big\\A rather long file name number %03d.txt", i);
            tree.Root()->AddSourcePath(name, a.c_str(), 0, 0);
        }
        ASSERT_TRUE(RecordTree(handle, tree.Root(), udf)) << udf;
        DiscReadMedium medium(handle);
        Tree read;
        IsoParseClass iso(&medium, NULL);
        UdfParseClass udfReader(&medium, NULL);
        // The two readers have different types, so the cast to the common base class gives the
        // choice a single type.
        ParseDatadiscClass* reader = udf ? static_cast<ParseDatadiscClass*>(&udfReader) : &iso;
        ASSERT_TRUE(reader->Parse(1, read.top, -1)) << udf;
        DiscDirectoryClass* big = Node(read.top, "Root\\Big");
        ASSERT_TRUE(big != NULL);
        EXPECT_EQ(count, big->GetChildCount()) << udf;
        // The count alone could hide a wrong entry, so the last name is looked up as well: it lies
        // in the last part of the folder.
        EXPECT_TRUE(big->FindChild("A rather long file name number 079.txt") != NULL) << udf;
        ASSERT_TRUE(Medium(folder, "remove"));
    }
}

namespace {

// Owns the tree that an analysis returns.
struct Analysed
{
    // Takes over the tree, including a NULL result, which DeleteDiscTree accepts. It also cleans
    // up when a failed assertion leaves the test early.
    explicit Analysed(DiscDirectoryClass* top) : top(top) {}
    ~Analysed() { DeleteDiscTree(top); }
    DiscDirectoryClass* top;
};

// Fixed-format sense data with the given key, ASC and ASCQ.
std::vector<uint8_t> Sense(int key, int asc, int ascq)
{
    // In the fixed format byte 0 holds the response code 0x70, byte 2 the key, and bytes 12 and 13
    // the ASC and ASCQ. The other bytes stay 0.
    std::vector<uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = uint8_t(key);
    sense[12] = uint8_t(asc);
    sense[13] = uint8_t(ascq);
    return sense;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(EngineErrorTextTest, ReportsFallIntoTheirCategories)
{
    struct Case
    {
        uint32_t code;
        int key, asc, ascq;   // key -1: no sense data
        int category;
    };
    // In this table sense data come only with code 0x205, and there they decide the category; the
    // other codes are judged by themselves. Some groups need all three values: key 5 with ASC 0x09
    // gives category 2 for ASCQ 3 but 6 for ASCQ 4. Sense data that fit no group end in category
    // 0.
    const Case cases[] = {
        {1, -1, 0, 0, 1},         {0x205, 2, 0x3A, 0, 1},    {0x205, 4, 0x10, 2, 1},
        {5, -1, 0, 0, 2},         {0x205, 5, 0x0C, 0, 2},    {0x205, 5, 0x73, 3, 2},
        {0x205, 5, 0x09, 3, 2},   {0x205, 5, 0x09, 4, 6},    {0x205, 3, 0x11, 0, 3},
        {0x205, 6, 0x28, 0, 4},   {0x205, 0x0B, 0, 0, 4},    {0x205, 0, 0, 0, 4},
        {2, -1, 0, 0, 5},         {0x300, -1, 0, 0, 6},      {0x205, 5, 0x24, 0, 6},
        {0x200, -1, 0, 0, 0},     {0x205, 4, 0x44, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sense = c.key >= 0 ? Sense(c.key, c.asc, c.ascq) : std::vector<uint8_t>();
        _tagOvErrorReport report = {};
        report.dwCode = c.code;
        // The report only points at the sense data, so the vector has to stay alive until the
        // report has been used. An empty vector is passed as a null pointer.
        report.pSense = sense.empty() ? nullptr : sense.data();
        EXPECT_EQ(c.category, ClassifyEngineError(report))
            << std::hex << c.code << " " << c.key << "/" << c.asc << "/" << c.ascq;
    }

    EXPECT_STREQ("", FormatSenseText(nullptr));
    EXPECT_STREQ("", FormatSenseText(Sense(0, 0, 0).data()));
    // Key, ASC and ASCQ are written as two hexadecimal digits each. Sense data with all three 0
    // give an empty text, as a null pointer does.
    EXPECT_STREQ("[03]-[11]-[05]", FormatSenseText(Sense(3, 0x11, 5).data()));
    // The high bits of byte 2 are flags, not part of the key.
    EXPECT_STREQ("[06]-[28]-[00]", FormatSenseText(Sense(0xE6, 0x28, 0).data()));
    const uint8_t block[] = {0x2A, 0, 0, 0, 0, 0x10};
    EXPECT_STREQ("", FormatCommandBlockText(block, sizeof(block)));
}

TEST_F(DiscReaderTest, ErrorTextsComeFromTheEnginesDatabaseAndFileStatusCarriesTheDates)
{
    struct Case
    {
        uint32_t code;
        int key, asc, ascq;
        int message;
    };
    // The message number follows the category: categories 1, 3 and 6 give 132, 134 and 137, and
    // category 0 gives the general message 138.
    const Case cases[] = {
        {0x205, 2, 0x3A, 0, 132}, {0x205, 3, 0x11, 0, 134}, {0x205, 5, 0x24, 0, 137},
        {0x205, 4, 0x44, 0, 138}, {0x300, -1, 0, 0, 137},    {0x200, -1, 0, 0, 138},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sense = c.key >= 0 ? Sense(c.key, c.asc, c.ascq) : std::vector<uint8_t>();
        _tagOvErrorReport report = {};
        report.dwCode = c.code;
        report.pSense = sense.empty() ? nullptr : sense.data();
        // The expected text is fetched from the engine's own database, so the test does not depend
        // on the wording. The string belongs to the engine and is given back through StringDbFree
        // after the comparison.
        char* expected = OV(StringDbGet)(0x52434452, 0x4552524F, c.message);
        ASSERT_TRUE(expected != nullptr) << c.message;
        EXPECT_STREQ(expected, GetEngineErrorText(report)) << c.message;
        OV(StringDbFree)(expected);
    }

    FileAttributeInfo info;
    info.attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    info.creationTime = DateInfoClass(2024, 1, 15, 10, 0, 0);
    info.lastWriteTime = DateInfoClass(2024, 1, 15, 11, 0, 30);
    // The size arrives in two halves, low first. Only the creation and write dates were set in the
    // structure, so the access time has to come out as 0.
    _tagOvStat stat = MakeEngineFileStat(info, 0x12345678, 2);
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), stat.dwAttributes);
    EXPECT_EQ(0x12345678u, stat.dwSizeLow);
    EXPECT_EQ(2u, stat.dwSizeHigh);
    EXPECT_EQ(0u, stat.dwAccessTime) << "a date that is not set passes no time";
    EXPECT_NE(0u, stat.dwCreationTime);
    // From 10:00:00 to 11:00:30 are 3600 + 30 seconds. Comparing the difference keeps the time
    // zone out of the check.
    EXPECT_EQ(3630u, stat.dwTime - stat.dwCreationTime);
    EXPECT_NE(0u, stat.dwMode & OV_MODE_HIDDEN);
}

TEST_F(DiscReaderTest, AnalysisReadsTheNewestReadableSession)
{
    // A blank disc gives an empty tree.
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    {
        DiscReadMedium blank(m_cd);
        Analysed tree(AnalyseDataDisc(&blank, NULL, 0, -1));
        ASSERT_TRUE(tree.top != NULL);
        ASSERT_TRUE(GetDiscTreeRoot(tree.top) != NULL);
        EXPECT_EQ(0, GetDiscTreeRoot(tree.top)->GetChildCount());
    }

    std::string one = MakeSourceFile(m_sources, "one.bin", 5000, 4);
    std::string two = MakeSourceFile(m_sources, "two.bin", 3000, 5);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 5000);
    SessionRequest request;
    request.label = "FIRST";
    ASSERT_TRUE(RecordSession(m_cd, first, request));
    TreeNode second;
    second.AddFolder("Data").AddFile("two.bin", two, 3000);
    request.label = "SECOND";
    ASSERT_TRUE(RecordSession(m_cd, second, request));

    struct Case
    {
        int session;
        const char* present;
        const char* absent;
        const char* label;
    };
    // Session 0 asks for the newest one and so gives the same as 2. The file that has to be absent
    // shows that no other session was mixed in.
    const Case cases[] = {
        {0, "Root\\Data\\two.bin", "Root\\Data\\one.bin", "SECOND"},
        {2, "Root\\Data\\two.bin", "Root\\Data\\one.bin", "SECOND"},
        {1, "Root\\Data\\one.bin", "Root\\Data\\two.bin", "FIRST"},
    };
    for (const Case& c : cases) {
        // The analysis stores the label and the UDF marks in the medium object, so each case
        // starts with a new one.
        DiscReadMedium medium(m_cd);
        RecordingCallback callback;
        Analysed tree(AnalyseDataDisc(&medium, &callback, c.session, -1));
        ASSERT_TRUE(tree.top != NULL) << c.session;
        EXPECT_TRUE(Node(tree.top, c.present) != NULL) << c.session;
        EXPECT_TRUE(Node(tree.top, c.absent) == NULL) << c.session;
        CString label = medium.m_volumeIdentifier;
        label.TrimRight();
        EXPECT_STREQ(c.label, label) << c.session;
        EXPECT_EQ(0, medium.m_udfRevision);
        EXPECT_FALSE(medium.m_bOwnUdf);
    }
    {
        DiscReadMedium medium(m_cd);
        try {
            // A session number beyond the disc throws status 1004, unlike a disc without a
            // readable session, which gives NULL.
            Analysed tree(AnalyseDataDisc(&medium, NULL, 3, -1));
            ADD_FAILURE() << "a session beyond the disc is refused";
        } catch (StatusError::Error error) {
            EXPECT_EQ(1004, int(error));
        }
    }

    // The last session's descriptors unreadable: the analysis falls back to the first session.
    const std::string good = Image(m_cdFolder);
    DiscReadMedium tracks(m_cd);
    const _tagCdrTrackInfo* track = tracks.FindFirstTrackOfSession(2);
    ASSERT_TRUE(track != NULL);
    std::string damaged = good;
    // The start sector is counted from 150, and the volume descriptors begin 16 sectors into a
    // session. For a track that starts at 150 this gives sector 16, or byte 32768 of the image.
    const size_t descriptors = (size_t(track->dwStartSector) - 150 + 16) * 2048;
    ASSERT_LT(descriptors + 3 * 2048, damaged.size());
    damaged.replace(descriptors, 3 * 2048, std::string(3 * 2048, '\0'));
    SetImage(m_cdFolder, damaged);
    {
        // Session 0 leaves the choice to the analysis, so it may go back to an older session when
        // the newest cannot be read.
        DiscReadMedium medium(m_cd);
        Analysed tree(AnalyseDataDisc(&medium, NULL, 0, -1));
        ASSERT_TRUE(tree.top != NULL);
        EXPECT_TRUE(Node(tree.top, "Root\\Data\\one.bin") != NULL);
        EXPECT_TRUE(Node(tree.top, "Root\\Data\\two.bin") == NULL);
    }
    // A stop seen between the attempts ends the analysis.
    {
        DiscReadMedium medium(m_cd);
        RecordingCallback stopper;
        // The flag is set beforehand, so the first question already finds a stop. It has to end
        // the analysis with status 1 and must not be taken for an unreadable session.
        stopper.stopped = TRUE;
        try {
            Analysed tree(AnalyseDataDisc(&medium, &stopper, 0, -1));
            ADD_FAILURE() << "a stop ends the analysis";
        } catch (StatusError::Error error) {
            EXPECT_EQ(1, int(error));
        }
    }
    // No session readable: no tree.
    const _tagCdrTrackInfo* firstTrack = tracks.FindFirstTrackOfSession(1);
    ASSERT_TRUE(firstTrack != NULL);
    const size_t firstDescriptors = (size_t(firstTrack->dwStartSector) - 150 + 16) * 2048;
    // The string already has the last session's descriptors wiped. Wiping the first session's as
    // well leaves none that can be read.
    damaged.replace(firstDescriptors, 3 * 2048, std::string(3 * 2048, '\0'));
    SetImage(m_cdFolder, damaged);
    {
        DiscReadMedium medium(m_cd);
        EXPECT_TRUE(AnalyseDataDisc(&medium, NULL, 0, -1) == NULL);
    }
    SetImage(m_cdFolder, good);
}

TEST_F(DiscReaderTest, AnalysisKeepsTheUdfMarksOfTheSession)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 7);
    TreeNode root;
    root.AddFolder("Folder").AddFile("file.txt", a, 3000);
    SessionRequest request;
    request.udf = true;
    request.label = "UDFDATA";
    ASSERT_TRUE(RecordSession(m_dvd, root, request));
    DiscReadMedium medium(m_dvd);
    // An old text is put in on purpose, to show that the analysis replaces the identifier and does
    // not merely leave it when it is set.
    medium.m_volumeIdentifier = "stale";
    Analysed tree(AnalyseDataDisc(&medium, NULL, 0, -1));
    ASSERT_TRUE(tree.top != NULL);
    EXPECT_TRUE(Node(tree.top, "Root\\Folder\\file.txt") != NULL);
    EXPECT_TRUE(medium.m_bOwnUdf);
    EXPECT_EQ(0x0102, medium.m_udfRevision);
    EXPECT_STREQ("UDFDATA", medium.m_volumeIdentifier);
}

TEST_F(DiscReaderTest, FileCopyFromDiscIsExactAndLeavesNoPartOnFailure)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // Larger than the copy's 32-sector buffer and not a whole number of sectors.
    const uint64_t bigSize = 40 * 2048 + 777;
    std::string big = MakeSourceFile(m_sources, "big.bin", bigSize, 9);
    std::string empty = MakeSourceFile(m_sources, "empty.bin", 0, 1);
    std::string small = MakeSourceFile(m_sources, "small.bin", 100, 2);
    TreeNode root;
    root.AddFile("big.bin", big, bigSize);
    root.AddFile("empty.bin", empty, 0);
    root.AddFile("small.bin", small, 100);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    DiscReadMedium medium(m_cd);
    Analysed tree(AnalyseDataDisc(&medium, NULL, 0, -1));
    ASSERT_TRUE(tree.top != NULL);

    const std::string out = m_sources + "\\copied";
    CreateDirectoryA(out.c_str(), nullptr);
    for (const char* name : {"big.bin", "empty.bin", "small.bin"}) {
        const std::string target = out + "\\" + name;
        ASSERT_TRUE(CopyFileFromDisc(&medium, Node(tree.top, (std::string("Root\\") + name).c_str()), target.c_str()))
            << name;
        EXPECT_EQ(FileBytes(m_sources + "\\" + name), FileBytes(target)) << name;
    }

    // A file whose data lie beyond the recorded sectors: no copy, and nothing left where it was
    // to go, not even the file that stood there before.
    DiscDirectoryClass* broken = Node(tree.top, "Root\\small.bin");
    // The location is changed only in the tree; the disc stays intact. The copy trusts the node
    // and runs into sectors that cannot be read.
    broken->m_location = 0x7FFFFF00;
    const std::string target = out + "\\broken.bin";
    WriteFileBytes(target, "earlier content");
    EXPECT_FALSE(CopyFileFromDisc(&medium, broken, target.c_str()));
    EXPECT_FALSE(Exists(target));
    // Data cut off in the middle of the file.
    DiscDirectoryClass* cut = Node(tree.top, "Root\\big.bin");
    const _tagCdrTrackInfo* track = medium.FindFirstTrackOfSession(1);
    ASSERT_TRUE(track != NULL);
    _tagCdrDiscInfo disc = {};
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_cd, &disc));
    // The file needs 41 sectors but now starts 20 before the end of the used ones, so its
    // beginning can be read and its end cannot. A disc with 20 sectors or fewer would use sector
    // 1, which keeps the subtraction from going below 0.
    cut->m_location = disc.dwUsedSectors > 20 ? disc.dwUsedSectors - 20 : 1;
    EXPECT_FALSE(CopyFileFromDisc(&medium, cut, target.c_str()));
    EXPECT_FALSE(Exists(target));
    // An entry without a place on the disc is refused before anything is made.
    broken->m_location = 0;
    EXPECT_FALSE(CopyFileFromDisc(&medium, broken, target.c_str()));
    EXPECT_FALSE(Exists(target));
}
