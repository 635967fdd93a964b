// The project file: round trip, byte layout, older versions and damaged files.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// Offsets of the file's fixed part.
const size_t kSettingsStart = 12;
// The offsets named as sizes point at a 4-byte length with its block right behind it. Here 36 + 4
// + 88 = 128, which is where the length of the track block stands.
const size_t kDiscInfoSizeAt = 36;
const size_t kTrackSizeAt = 128;
const size_t kProjectTypeAt = 9744;
const size_t kDiscHeaderSizeAt = 9859;
const size_t kIsoBlockAt = 16691;
// The ISO block is a 4-byte length and 2436 bytes, so the first node record starts at 16691 + 4 +
// 2436 = 19131.
const size_t kFirstNodeAt = kIsoBlockAt + 4 + 2436;
// Seven integers, a name of 201 bytes at offset 28, then 260 and 8 bytes: 497 in all. The first
// entry therefore starts at 19628.
const size_t kNodeRecordSize = 7 * 4 + 201 + 260 + 8;
const size_t kFirstEntryAt = kFirstNodeAt + kNodeRecordSize;

// Eight integers and then the name at offset 32; the whole record has 822 bytes. Some kinds of
// entry have further blocks behind it, which the walks below must step over.
const size_t kEntryRecordSize = 8 * 4 + 201 + 261 + 320 + 8;
const size_t kEntryFindDataAt = 8 * 4 + 201 + 261;

// Id, parent id, kind, level, name and the entry names of a node, in the order Shape fills them.
typedef std::tuple<int, int, int, int, std::string, std::vector<std::string>> NodeShape;

// Walks the node and entry records and blanks the entries' last-access times, which the
// reader takes from the sources as it finds them again. Returns the number of entries seen.
int MaskAccessTimes(std::vector<BYTE>& bytes)
{
    int nEntries = 0;
    size_t at = kFirstNodeAt;
    // A node id of -1 is the terminator. The length test comes first, so a file without a
    // terminator ends the walk instead of being read past its end.
    while (at + 4 <= bytes.size() && IntAt(bytes, at) != -1) {
        int nCount = IntAt(bytes, at + 20);
        at += kNodeRecordSize;
        for (int i = 0; i < nCount && at + kEntryRecordSize <= bytes.size(); ++i, ++nEntries) {
            int nKind = IntAt(bytes, at + 16);
            int nSector = IntAt(bytes, at + 12);
            // In WIN32_FIND_DATA the last-access time follows 4 bytes of attributes and 8 bytes of
            // creation time, hence offset 12.
            memset(&bytes[at + kEntryFindDataAt + 12], 0, 8);
            at += kEntryRecordSize;
            // Track images, videos and audio entries with sector 0 are followed by a track header
            // and an element. Stepping over too much or too little here would put each later
            // record out of place.
            if (nKind == kEntryTrackImage || nKind == kEntryVideo || (nKind == kEntryAudio && nSector == 0))
                at += OV_TRACK_HEADER_SIZE + (nKind == kEntryVideo ? OV_VIDEO_ELEMENT_SIZE : OV_AUDIO_ELEMENT_SIZE);
        }
    }
    // The walk must stop on the last 4 bytes. Any other position means that a record size or the
    // rule for the extra blocks no longer fits the file.
    EXPECT_EQ(bytes.size() - 4, at) << "the records end at the terminator";
    return nEntries;
}

// Offset of the last entry record of the file.
size_t LastEntryAt(const std::vector<BYTE>& bytes)
{
    // Stays 0 if no node has an entry.
    size_t last = 0;
    size_t at = kFirstNodeAt;
    while (at + 4 <= bytes.size() && IntAt(bytes, at) != -1) {
        int nCount = IntAt(bytes, at + 20);
        at += kNodeRecordSize;
        for (int i = 0; i < nCount && at + kEntryRecordSize <= bytes.size(); ++i) {
            int nKind = IntAt(bytes, at + 16);
            int nSector = IntAt(bytes, at + 12);
            // Noted before stepping on, so it marks the start of the record and not the blocks
            // behind it. The stepping must follow the same rule as in MaskAccessTimes.
            last = at;
            at += kEntryRecordSize;
            if (nKind == kEntryTrackImage || nKind == kEntryVideo || (nKind == kEntryAudio && nSector == 0))
                at += OV_TRACK_HEADER_SIZE + (nKind == kEntryVideo ? OV_VIDEO_ELEMENT_SIZE : OV_AUDIO_ELEMENT_SIZE);
        }
    }
    return last;
}

// Gives a form of the layout that two documents can be compared by, without pointers or sector
// values.
std::vector<NodeShape> Shape(const CPlenarDoc& doc)
{
    std::vector<NodeShape> shape;
    for (POSITION pos = doc.m_nodeList.GetHeadPosition(); pos != NULL;) {
        const CTreeData* pNode = doc.m_nodeList.GetNext(pos);
        shape.emplace_back(pNode->m_nId, pNode->m_nParentId, pNode->m_nKind, pNode->m_nLevel, pNode->m_szName,
                           EntryNames(pNode));
    }
    // Sorting, by id first, makes the order of the node list irrelevant. The entries keep their
    // list order, so a changed order within a node still shows as a difference.
    std::sort(shape.begin(), shape.end());
    return shape;
}

// SetUp builds one mixed layout, saves it and keeps its bytes. The tests change copies of those
// bytes and open them, either through Open in a fresh document or over the existing one.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(kProjectMixed);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        m_tree.File("src\\a.txt", 5000);
        m_tree.File("src\\sub\\b.txt", 70000);
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.Path("src").c_str()));
        // A CD audio sector has 2352 bytes, so 75 sectors are 176400 bytes, one second of sound.
        // The second file has 20 sectors.
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("one.wav", 2352 * 75).c_str()));
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("two.wav", 2352 * 20).c_str()));
        // The selection is saved too; the round trip expects this node to be selected again.
        m_pDoc->m_nSelNodeId = m_pDoc->m_nDataNodeId;
        ASSERT_EQ(0, m_pDoc->NewFolder(m_pDoc->FindNode(m_pDoc->m_nDataNodeId)));
        // Values are set across the settings so that a field read from the wrong place shows up
        // after the round trip.
        m_state.m_nAlarm = 0;
        m_state.m_nWriteSpeed = 16;
        m_state.m_nVerifyMode = 1;
        m_state.m_audioTime1 = {1, 2, 3};
        m_state.m_imageTime2 = {4, 5, 6};
        m_state.m_imageControl[2] = 1;
        m_state.m_nImageMode = 3;
        BYTE pattern[OV_ISO_HEADER_SIZE];
        // The bytes differ from their neighbours, so a shifted header would be noticed. Byte 100
        // is 700 modulo 256 = 188.
        for (size_t i = 0; i < sizeof(pattern); ++i)
            pattern[i] = (BYTE)(i * 7);
        // This default header belongs to the engine and not to the document, so a test that wants
        // to see it restored must overwrite it first.
        Iso9660SetDefaultHeader(pattern);
        m_path = m_tree.Path("layout.pfl");
        SaveDocument(*m_pDoc, m_path);
        // The reference copy; tests may write over the file itself.
        m_bytes = ReadBytes(m_path);
    }

    // Opens a file in a fresh document with fresh application values.
    bool Open(const std::vector<BYTE>& bytes)
    {
        std::string path = m_tree.Path("opened.pfl");
        WriteBytes(path, bytes);
        // The old document goes first, because it holds pointers to the host and the state
        // replaced next.
        m_pOpened.reset();
        m_pOpenHost.reset(new CScriptedHost);
        m_pOpenState.reset(new CLayoutAppState);
        m_pOpened.reset(new CTestDoc(m_pOpenState.get(), m_pOpenHost.get()));
        return m_pOpened->OnOpenDocument(path.c_str()) != FALSE;
    }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
    std::string m_path;
    std::vector<BYTE> m_bytes;
    std::unique_ptr<CLayoutAppState> m_pOpenState;
    std::unique_ptr<CScriptedHost> m_pOpenHost;
    // Declared after its state and host, and so destroyed before them.
    std::unique_ptr<CTestDoc> m_pOpened;
};

TEST_F(ProjectFileTest, FileHasTheVersionSettingsHeaderAndNodeRecordsInPlace)
{
    ASSERT_GT(m_bytes.size(), kFirstEntryAt);
    // The version field has 12 bytes: seven characters, filled up with zeros.
    const BYTE version[12] = {'C', 'D', 'R', ' ', '3', '1', '0', 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(version, version + 12, m_bytes.begin()));
    EXPECT_EQ(12, IntAt(m_bytes, kSettingsStart));
    EXPECT_EQ(88, IntAt(m_bytes, kDiscInfoSizeAt));
    EXPECT_EQ(9600, IntAt(m_bytes, kTrackSizeAt));
    EXPECT_EQ(kProjectMixed, IntAt(m_bytes, kProjectTypeAt));
    EXPECT_EQ(kFsJoliet, IntAt(m_bytes, kProjectTypeAt + 4));
    EXPECT_EQ(1752, IntAt(m_bytes, kDiscHeaderSizeAt));
    EXPECT_EQ(2436, IntAt(m_bytes, kIsoBlockAt));
    // Seven bytes are compared so that the terminating zero counts as well. The label stands in
    // the block although SetUp filled the default header with a pattern.
    EXPECT_EQ(0, memcmp(&m_bytes[kIsoBlockAt + 4 + OV_ISO_HEADER_LABEL], "MYDATA", 7));
    // The data node (id 2 under the root, level 1) with its two entries comes first.
    EXPECT_EQ(2, IntAt(m_bytes, kFirstNodeAt));
    EXPECT_EQ(1, IntAt(m_bytes, kFirstNodeAt + 4));
    EXPECT_EQ(0, IntAt(m_bytes, kFirstNodeAt + 8));
    EXPECT_EQ(1, IntAt(m_bytes, kFirstNodeAt + 12));
    EXPECT_EQ(2, IntAt(m_bytes, kFirstNodeAt + 20));
    EXPECT_STREQ("Data [MYDATA]", reinterpret_cast<const char*>(&m_bytes[kFirstNodeAt + 28]));
    // The new folder comes before "src" although it was added later, so the order of the records
    // is not the order of insertion.
    EXPECT_STREQ("New Folder", reinterpret_cast<const char*>(&m_bytes[kFirstEntryAt + 32]));
    EXPECT_EQ(-1, IntAt(m_bytes, m_bytes.size() - 4));
}

TEST_F(ProjectFileTest, ReadBackGivesTheSameLayoutValuesAndBytes)
{
    BYTE zeros[OV_ISO_HEADER_SIZE] = {};
    // Without this the pattern from SetUp would still be in the engine, and the check below would
    // pass even if nothing had been read.
    Iso9660SetDefaultHeader(zeros);
    ASSERT_TRUE(Open(m_bytes));
    EXPECT_TRUE(m_pOpenHost->m_messages.empty());
    EXPECT_EQ(Shape(*m_pDoc), Shape(*m_pOpened));
    EXPECT_EQ(m_pDoc->m_nLastNodeId, m_pOpened->m_nLastNodeId);
    // The saved selection was the data node.
    EXPECT_EQ(m_pDoc->m_nDataNodeId, m_pOpened->m_nSelNodeId);
    EXPECT_EQ(kProjectMixed, m_pOpenState->GetProjectType());
    EXPECT_EQ(0, m_pOpenState->m_nAlarm);
    EXPECT_EQ(16, m_pOpenState->m_nWriteSpeed);
    EXPECT_EQ(1, m_pOpenState->m_nVerifyMode);
    EXPECT_EQ(2, m_pOpenState->m_audioTime1.nSeconds);
    EXPECT_EQ(6, m_pOpenState->m_imageTime2.nFrames);
    EXPECT_EQ(1, m_pOpenState->m_imageControl[2]);
    EXPECT_EQ(3, m_pOpenState->m_nImageMode);
    EXPECT_EQ(m_state.m_nDataSectors, m_pOpenState->m_nDataSectors);
    EXPECT_EQ(m_state.m_nAudioSectors, m_pOpenState->m_nAudioSectors);
    BYTE restored[OV_ISO_HEADER_SIZE];
    Iso9660GetDefaultHeader(restored);
    // The expected value is 188, from the pattern in SetUp.
    EXPECT_EQ((BYTE)(100 * 7), restored[100]) << "the engine's default ISO header comes back";
    EXPECT_EQ(2, m_pOpenState->m_nTrackInfoCount - 1) << "data track and two audio tracks";

    // Saving the read layout gives the same bytes.
    std::string again = m_tree.Path("again.pfl");
    SaveDocument(*m_pOpened, again);
    std::vector<BYTE> first = m_bytes;
    std::vector<BYTE> second = ReadBytes(again);
    ASSERT_EQ(first.size(), second.size());
    // Both files are masked before the comparison, as access times can change when the sources are
    // looked up. The count also proves that the walk reached the entries it was meant to blank.
    EXPECT_EQ(7, MaskAccessTimes(first)) << "two data entries, two in src, one in sub, two tracks";
    MaskAccessTimes(second);
    // std::mismatch gives the offset of the first difference for the message; the offsets above
    // tell which block it falls in.
    auto mismatch = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_TRUE(mismatch.first == first.end()) << "first difference at " << (mismatch.first - first.begin());
}

TEST_F(ProjectFileTest, SavingWithoutTreeViewOrRootItemFailsAndKeepsTheEarlierFile)
{
    // The document's normal tree view state in these tests is 2; saving must refuse both lower
    // values.
    for (int nState : {0, 1}) {
        m_host.m_messages.clear();
        m_pDoc->m_nTreeState = nState;
        m_pDoc->SetModifiedFlag(TRUE);
        EXPECT_FALSE(m_pDoc->OnSaveDocument(m_path.c_str())) << nState;
        // The earlier file must survive byte for byte, so a refused save may not have truncated
        // it.
        EXPECT_EQ(m_bytes, ReadBytes(m_path)) << nState;
        EXPECT_TRUE(m_host.Shown(kTxtProjectNotSaved)) << nState;
        // The test document sets this flag for any exception but a CUserException, so it catches a
        // second report by the framework.
        EXPECT_FALSE(m_pDoc->m_bLoadFailureReported) << "one message only";
        EXPECT_TRUE(m_pDoc->IsModified()) << "the layout still counts as unsaved";
    }
    WIN32_FIND_DATAA fd;
    // Searches the folder the layout is saved in.
    HANDLE hFind = FindFirstFileA(m_tree.Path("sav*").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind) << "no temporary file is left: " << fd.cFileName;
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    m_pDoc->m_nTreeState = 2;
    // With the state back to normal the same document saves, so the failed attempts left nothing
    // behind that blocks it.
    EXPECT_TRUE(m_pDoc->OnSaveDocument(m_path.c_str()));
}

TEST_F(ProjectFileTest, OlderVersionWithShorterRecordsIsRead)
{
    // The cuts run from the back of the file to the front, so the offsets of the blocks still to
    // be cut stay valid.
    std::vector<BYTE> old = m_bytes;
    // The disc header block is two records of 876 bytes. Each loses its last 4, the second record
    // first, which gives 2 * 872 = 1744.
    const size_t second = kDiscHeaderSizeAt + 4 + 876;
    old.erase(old.begin() + second + 872, old.begin() + second + 876);
    old.erase(old.begin() + kDiscHeaderSizeAt + 4 + 872, old.begin() + kDiscHeaderSizeAt + 4 + 876);
    SetIntAt(old, kDiscHeaderSizeAt, 1744);
    // The last 2000 bytes of the track block go, and its stored length follows: 9600 becomes 7600.
    old.erase(old.begin() + kTrackSizeAt + 4 + 7600, old.begin() + kTrackSizeAt + 4 + 9600);
    SetIntAt(old, kTrackSizeAt, 7600);
    old.erase(old.begin() + kDiscInfoSizeAt + 4 + 84, old.begin() + kDiscInfoSizeAt + 4 + 88);
    SetIntAt(old, kDiscInfoSizeAt, 84);
    // The version has to change as well, since it is part of what tells the reader that shorter
    // blocks are in order.
    memcpy(&old[0], "CDR 300G", 8);
    ASSERT_TRUE(Open(old));
    EXPECT_EQ(Shape(*m_pDoc), Shape(*m_pOpened));
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndTheOpenLayoutStays)
{
    // One kind of damage: its name for failure messages, the change made to a good copy, and the
    // single message expected.
    struct Damage {
        const char* pszWhat;
        std::function<void(std::vector<BYTE>&)> apply;
        UINT nMessage;
    };
    // The two entries of the data node are folders with no extra blocks, so the second node starts
    // at 19628 + 2 * 822 = 21272.
    const size_t nSecondNodeAt = kFirstEntryAt + 2 * kEntryRecordSize;
    // Each case changes one thing only, so the message can be traced to it. For example, node id 1
    // is already the root's, and kind 2 is an audio entry, which a data node may not hold. Sizes
    // and versions the reader does not take have messages of their own; the other cases give the
    // general refusal.
    const Damage damages[] = {
        {"unknown version", [](std::vector<BYTE>& b) { memcpy(&b[0], "CDR 999", 7); }, kTxtOpenRefused},
        {"settings marker", [](std::vector<BYTE>& b) { SetIntAt(b, kSettingsStart, 13); }, kTxtOpenRefused},
        {"old version", [](std::vector<BYTE>& b) { memcpy(&b[0], "CDR 300C", 8); }, kTxtOldProjectFile},
        {"disc information size", [](std::vector<BYTE>& b) { SetIntAt(b, kDiscInfoSizeAt, 90); }, kTxtOldProjectFile},
        {"track record size", [](std::vector<BYTE>& b) { SetIntAt(b, kTrackSizeAt, 9601); }, kTxtOldProjectFile},
        {"project type", [](std::vector<BYTE>& b) { SetIntAt(b, kProjectTypeAt, 9); }, kTxtOpenRefused},
        {"disc header size", [](std::vector<BYTE>& b) { SetIntAt(b, kDiscHeaderSizeAt, 1000); },
         kTxtProjectSizeMismatch},
        {"ISO header block size", [](std::vector<BYTE>& b) { SetIntAt(b, kIsoBlockAt, 1000); },
         kTxtProjectSizeMismatch},
        {"negative entry count", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 20, -5); }, kTxtOpenRefused},
        {"huge entry count", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 20, 0x7FFFFFFF); },
         kTxtOpenRefused},
        {"node level", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 12, 0); }, kTxtOpenRefused},
        {"node kind", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 8, 7); }, kTxtOpenRefused},
        {"duplicate node id", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt, 1); }, kTxtOpenRefused},
        {"entry kind", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstEntryAt + 16, 9); }, kTxtOpenRefused},
        {"audio entry in a data node", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstEntryAt + 16, 2); },
         kTxtOpenRefused},
        {"entry name with a path", [](std::vector<BYTE>& b) { memcpy(&b[kFirstEntryAt + 32], "..\\x", 5); },
         kTxtOpenRefused},
        // Damage past the first node: the first records would already have replaced the layout.
        {"second node's parent not in the file", [=](std::vector<BYTE>& b) { SetIntAt(b, nSecondNodeAt + 4, 77); },
         kTxtOpenRefused},
        {"last entry's kind", [](std::vector<BYTE>& b) { SetIntAt(b, LastEntryAt(b) + 16, 9); }, kTxtOpenRefused},
        {"no terminator", [](std::vector<BYTE>& b) { b.resize(b.size() - 4); }, kTxtOpenRefused},
        {"cut in the settings", [](std::vector<BYTE>& b) { b.resize(100); }, kTxtOpenRefused},
        {"cut in the ISO header", [](std::vector<BYTE>& b) { b.resize(kIsoBlockAt + 10); }, kTxtOpenRefused},
        {"cut in an entry", [](std::vector<BYTE>& b) { b.resize(kFirstEntryAt + 40); }, kTxtOpenRefused},
        {"empty file", [](std::vector<BYTE>& b) { b.clear(); }, kTxtOpenRefused},
        {"only the terminator", [](std::vector<BYTE>& b) { b.assign(4, 0xFF); }, kTxtOpenRefused},
    };
    // Taken once before the loop. The same document goes through all cases, so a trace left by one
    // of them also shows in the later ones.
    const std::vector<NodeShape> before = Shape(*m_pDoc);
    const OvDiscLayout hLayout = m_pDoc->m_hLayout;
    const int nType = m_state.GetProjectType();
    const std::string path = m_tree.Path("damaged.pfl");
    for (const Damage& d : damages) {
        std::vector<BYTE> bytes = m_bytes;
        d.apply(bytes);
        WriteBytes(path, bytes);
        m_host.m_messages.clear();
        m_host.m_commands.clear();
        // Set before each attempt, as a refused open must not mark the user's unsaved layout as
        // saved.
        m_pDoc->SetModifiedFlag(TRUE);
        EXPECT_FALSE(m_pDoc->OnOpenDocument(path.c_str())) << d.pszWhat;
        // Comparing the whole list also catches a second message.
        EXPECT_EQ(std::vector<UINT>({d.nMessage}), m_host.m_messages) << d.pszWhat;
        EXPECT_TRUE(m_host.m_commands.empty()) << d.pszWhat << ": the program goes on";
        EXPECT_FALSE(m_pDoc->m_bLoadFailureReported) << d.pszWhat << ": one message only";
        EXPECT_EQ(before, Shape(*m_pDoc)) << d.pszWhat;
        // The same handle means that the engine's layout was not replaced either.
        EXPECT_EQ(hLayout, m_pDoc->m_hLayout) << d.pszWhat;
        EXPECT_EQ(nType, m_state.GetProjectType()) << d.pszWhat;
        EXPECT_TRUE(m_pDoc->IsModified()) << d.pszWhat;
    }
    // The same file undamaged opens.
    WriteBytes(path, m_bytes);
    // The control case: same path, same document, good bytes. It shows that the refusals above
    // came from the damage.
    EXPECT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
}

TEST_F(ProjectFileTest, EntriesWhoseSourcesAreGoneAreLeftOut)
{
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    CTreeData* pSrc = m_pDoc->FindNode(m_pDoc->FindEntryByName(pData, "src")->m_nFolderId);
    // Ids are read from the original document, as the folder will be missing from the opened one.
    const int nSubId = m_pDoc->FindEntryByName(pSrc, "sub")->m_nFolderId;
    // The file goes first, since RemoveDirectory only removes an empty folder.
    DeleteFileA(m_tree.Path("src\\sub\\b.txt").c_str());
    RemoveDirectoryA(m_tree.Path("src\\sub").c_str());
    DeleteFileA(m_tree.Path("one.wav").c_str());
    ASSERT_TRUE(Open(m_bytes));
    ASSERT_EQ(1, m_pOpened->m_droppedFolderIds.GetSize());
    // Only the missing folder is listed; the missing track and the file inside the folder add
    // nothing here.
    EXPECT_EQ(nSubId, m_pOpened->m_droppedFolderIds[0]);
    CTreeData* pOpenedSrc = m_pOpened->FindNode(pSrc->m_nId);
    ASSERT_NE(nullptr, pOpenedSrc);
    EXPECT_EQ(std::vector<std::string>({"a.txt"}), EntryNames(pOpenedSrc));
    CTreeData* pAudio = m_pOpened->FindNode(m_pOpened->m_nAudioNodeId);
    // The record of "one" has a track header and an element behind it. They must be read even
    // though the entry is dropped, or "two" would be read from the wrong place.
    EXPECT_EQ(std::vector<std::string>({"two"}), EntryNames(pAudio)) << "records after a dropped track stay in step";
    // The stored count was 2, for "a.txt" and "sub"; it has to follow the entries that are kept.
    EXPECT_EQ(1, pOpenedSrc->m_nEntryCount);
}

} // namespace

// Texts a track takes through the document's own command, with no view over the document,
// are in the entry the project saves: the file read back with CD-TEXT on gives them again. A
// track without a title keeps its name, so the file stays readable.
TEST_F(ProjectFileTest, TrackTextsTakenWithoutAViewAreSaved)
{
    m_state.m_nCdTextCap = 1;
    m_state.m_bCdTextEnglish = 1;
    // The index counts from zero, so 1 is the second track, "two".
    OvElement pElement = DiscMgrGetNthElement(m_pDoc->GetLayout(), m_pDoc->GetElementIndex(kEntryAudio, 1));
    ASSERT_TRUE(pElement != NULL);
    BYTE header[OV_TRACK_HEADER_SIZE];
    ASSERT_TRUE(m_pDoc->GetTrackHeader(pElement, header));
    // The texts start from the track's own header and are stored back into it, so the other header
    // fields stay as they were.
    CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
    texts.SetText(CCdTextBlock::Title(FALSE), "Evening");
    texts.SetText(CCdTextBlock::Performer(FALSE), "The Band");
    texts.StoreInTrackHeader(header);
    // This call has to carry the texts on into the document's entry as well, because the save that
    // follows writes the entries.
    m_pDoc->ApplyTrackProperties(pElement, header, NULL);
    SaveDocument(*m_pDoc, m_path);

    std::string path = m_tree.Path("texts.pfl");
    WriteBytes(path, ReadBytes(m_path));
    // A state and host of its own, so the texts can only come from the file. CD-TEXT has to be
    // switched on here again.
    CLayoutAppState openState;
    openState.m_nCdTextCap = 1;
    openState.m_bCdTextEnglish = 1;
    CScriptedHost openHost;
    CTestDoc opened(&openState, &openHost);
    // The first track was given no texts, and that must not make the file unreadable.
    ASSERT_TRUE(opened.OnOpenDocument(path.c_str())) << "the first track has no title";
    const CTreeData* pAudio = opened.FindNode(opened.m_nAudioNodeId);
    ASSERT_TRUE(pAudio != NULL);
    std::vector<std::string> names, performers;
    for (POSITION pos = pAudio->m_entries.GetHeadPosition(); pos != NULL;) {
        const CListData* pEntry = pAudio->m_entries.GetNext(pos);
        names.push_back(pEntry->m_szName);
        performers.push_back(pEntry->m_szPerformer);
    }
    // Must stop the test on failure, since the lines below index both lists.
    ASSERT_EQ(2u, names.size());
    // Without a title the name from the file is kept, while the titled track takes its title as
    // its name.
    EXPECT_EQ("one", names[0]);
    EXPECT_EQ("Evening", names[1]);
    EXPECT_EQ("The Band", performers[1]);
}

namespace {

// Records the update hints that reach a view.
class CHintView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back((int)lHint); }
    // Kept in order of arrival, as the test checks which hint comes first and which last.
    std::vector<int> m_hints;
};

TEST_F(ProjectFileTest, OpeningOverALayoutClearsTheViewsFirstAndTakesTheStoredLabel)
{
    std::vector<BYTE> bytes = m_bytes;
    // Ten bytes: the name, three spaces and the terminating zero. The spaces must be gone from the
    // label shown below.
    memcpy(&bytes[kIsoBlockAt + 4 + OV_ISO_HEADER_LABEL], "BACKUP   ", 10);
    std::string path = m_tree.Path("label.pfl");
    WriteBytes(path, bytes);
    CHintView view;
    // The fixture's pointer owns the document; otherwise removing the last view at the end would
    // make MFC delete it.
    m_pDoc->m_bAutoDelete = FALSE;
    m_pDoc->AddView(&view);
    ASSERT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
    // Checked first because front and back need at least one hint.
    ASSERT_FALSE(view.m_hints.empty());
    EXPECT_EQ(kHintClear, view.m_hints.front()) << "the views let go of the old layout first";
    EXPECT_NE(view.m_hints.end(), std::find(view.m_hints.begin(), view.m_hints.end(), kHintNewLayout));
    EXPECT_EQ(kHintTrackData, view.m_hints.back());
    // The node record in the file still says "Data [MYDATA]", so the name has to be rebuilt from
    // the label in the ISO header.
    EXPECT_STREQ("Data [BACKUP]", m_pDoc->FindNode(m_pDoc->m_nDataNodeId)->m_szName);
    EXPECT_STREQ("BACKUP", m_state.m_szVolumeLabel);
    // The view is local to the test and the document outlives it, so it is taken off the
    // document's list here.
    m_pDoc->RemoveView(&view);
}

} // namespace
