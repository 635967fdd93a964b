// The project file: round trip, byte layout, older versions and damaged files.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// Offsets of the file's fixed part.
const size_t kSettingsStart = 12;
const size_t kDiscInfoSizeAt = 36;
const size_t kTrackSizeAt = 128;
const size_t kProjectTypeAt = 9744;
const size_t kDiscHeaderSizeAt = 9859;
const size_t kIsoBlockAt = 16691;
const size_t kFirstNodeAt = kIsoBlockAt + 4 + 2436;
const size_t kNodeRecordSize = 7 * 4 + 201 + 260 + 8;
const size_t kFirstEntryAt = kFirstNodeAt + kNodeRecordSize;

const size_t kEntryRecordSize = 8 * 4 + 201 + 261 + 320 + 8;
const size_t kEntryFindDataAt = 8 * 4 + 201 + 261;

typedef std::tuple<int, int, int, int, std::string, std::vector<std::string>> NodeShape;

// Walks the node and entry records and blanks the entries' last-access times, which the
// reader takes from the sources as it finds them again. Returns the number of entries seen.
int MaskAccessTimes(std::vector<BYTE>& bytes)
{
    int nEntries = 0;
    size_t at = kFirstNodeAt;
    while (at + 4 <= bytes.size() && IntAt(bytes, at) != -1) {
        int nCount = IntAt(bytes, at + 20);
        at += kNodeRecordSize;
        for (int i = 0; i < nCount && at + kEntryRecordSize <= bytes.size(); ++i, ++nEntries) {
            int nKind = IntAt(bytes, at + 16);
            int nSector = IntAt(bytes, at + 12);
            memset(&bytes[at + kEntryFindDataAt + 12], 0, 8);
            at += kEntryRecordSize;
            if (nKind == kEntryTrackImage || nKind == kEntryVideo || (nKind == kEntryAudio && nSector == 0))
                at += OV_TRACK_HEADER_SIZE + (nKind == kEntryVideo ? OV_VIDEO_ELEMENT_SIZE : OV_AUDIO_ELEMENT_SIZE);
        }
    }
    EXPECT_EQ(bytes.size() - 4, at) << "the records end at the terminator";
    return nEntries;
}

std::vector<NodeShape> Shape(const CPlenarDoc& doc)
{
    std::vector<NodeShape> shape;
    for (POSITION pos = doc.m_nodeList.GetHeadPosition(); pos != NULL;) {
        const CTreeData* pNode = doc.m_nodeList.GetNext(pos);
        shape.emplace_back(pNode->m_nId, pNode->m_nParentId, pNode->m_nKind, pNode->m_nLevel, pNode->m_szName,
                           EntryNames(pNode));
    }
    std::sort(shape.begin(), shape.end());
    return shape;
}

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
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("one.wav", 2352 * 75).c_str()));
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("two.wav", 2352 * 20).c_str()));
        m_pDoc->m_nSelNodeId = m_pDoc->m_nDataNodeId;
        ASSERT_EQ(0, m_pDoc->NewFolder(m_pDoc->FindNode(m_pDoc->m_nDataNodeId)));
        m_state.m_nAlarm = 0;
        m_state.m_nWriteSpeed = 16;
        m_state.m_nVerifyMode = 1;
        m_state.m_audioTime1 = {1, 2, 3};
        m_state.m_imageTime2 = {4, 5, 6};
        m_state.m_imageControl[2] = 1;
        m_state.m_nImageMode = 3;
        BYTE pattern[OV_ISO_HEADER_SIZE];
        for (size_t i = 0; i < sizeof(pattern); ++i)
            pattern[i] = (BYTE)(i * 7);
        Iso9660SetDefaultHeader(pattern);
        m_path = m_tree.Path("layout.pfl");
        SaveDocument(*m_pDoc, m_path);
        m_bytes = ReadBytes(m_path);
    }

    // Opens a file in a fresh document with fresh application values.
    bool Open(const std::vector<BYTE>& bytes)
    {
        std::string path = m_tree.Path("opened.pfl");
        WriteBytes(path, bytes);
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
    std::unique_ptr<CTestDoc> m_pOpened;
};

TEST_F(ProjectFileTest, FileHasTheVersionSettingsHeaderAndNodeRecordsInPlace)
{
    ASSERT_GT(m_bytes.size(), kFirstEntryAt);
    const BYTE version[12] = {'C', 'D', 'R', ' ', '3', '1', '0', 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(version, version + 12, m_bytes.begin()));
    EXPECT_EQ(12, IntAt(m_bytes, kSettingsStart));
    EXPECT_EQ(88, IntAt(m_bytes, kDiscInfoSizeAt));
    EXPECT_EQ(9600, IntAt(m_bytes, kTrackSizeAt));
    EXPECT_EQ(kProjectMixed, IntAt(m_bytes, kProjectTypeAt));
    EXPECT_EQ(kFsJoliet, IntAt(m_bytes, kProjectTypeAt + 4));
    EXPECT_EQ(1752, IntAt(m_bytes, kDiscHeaderSizeAt));
    EXPECT_EQ(2436, IntAt(m_bytes, kIsoBlockAt));
    EXPECT_EQ(0, memcmp(&m_bytes[kIsoBlockAt + 4 + OV_ISO_HEADER_LABEL], "MYDATA", 7));
    // The data node (id 2 under the root, level 1) with its two entries comes first.
    EXPECT_EQ(2, IntAt(m_bytes, kFirstNodeAt));
    EXPECT_EQ(1, IntAt(m_bytes, kFirstNodeAt + 4));
    EXPECT_EQ(0, IntAt(m_bytes, kFirstNodeAt + 8));
    EXPECT_EQ(1, IntAt(m_bytes, kFirstNodeAt + 12));
    EXPECT_EQ(2, IntAt(m_bytes, kFirstNodeAt + 20));
    EXPECT_STREQ("Data [MYDATA]", reinterpret_cast<const char*>(&m_bytes[kFirstNodeAt + 28]));
    EXPECT_STREQ("New Folder", reinterpret_cast<const char*>(&m_bytes[kFirstEntryAt + 32]));
    EXPECT_EQ(-1, IntAt(m_bytes, m_bytes.size() - 4));
}

TEST_F(ProjectFileTest, ReadBackGivesTheSameLayoutValuesAndBytes)
{
    BYTE zeros[OV_ISO_HEADER_SIZE] = {};
    Iso9660SetDefaultHeader(zeros);
    ASSERT_TRUE(Open(m_bytes));
    EXPECT_TRUE(m_pOpenHost->m_messages.empty());
    EXPECT_EQ(Shape(*m_pDoc), Shape(*m_pOpened));
    EXPECT_EQ(m_pDoc->m_nLastNodeId, m_pOpened->m_nLastNodeId);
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
    EXPECT_EQ((BYTE)(100 * 7), restored[100]) << "the engine's default ISO header comes back";
    EXPECT_EQ(2, m_pOpenState->m_nTrackInfoCount - 1) << "data track and two audio tracks";

    // Saving the read layout gives the same bytes.
    std::string again = m_tree.Path("again.pfl");
    SaveDocument(*m_pOpened, again);
    std::vector<BYTE> first = m_bytes;
    std::vector<BYTE> second = ReadBytes(again);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(7, MaskAccessTimes(first)) << "two data entries, two in src, one in sub, two tracks";
    MaskAccessTimes(second);
    auto mismatch = std::mismatch(first.begin(), first.end(), second.begin());
    EXPECT_TRUE(mismatch.first == first.end()) << "first difference at " << (mismatch.first - first.begin());
}

TEST_F(ProjectFileTest, SavingWithoutTreeViewOrRootItem)
{
    std::string path = m_tree.Path("view.pfl");
    m_pDoc->m_nTreeState = 0;
    SaveDocument(*m_pDoc, path);
    EXPECT_EQ(std::vector<BYTE>({0xFF, 0xFF, 0xFF, 0xFF}), ReadBytes(path));
    m_pDoc->m_nTreeState = 1;
    SaveDocument(*m_pDoc, path);
    EXPECT_TRUE(ReadBytes(path).empty());
}

TEST_F(ProjectFileTest, OlderVersionWithShorterRecordsIsRead)
{
    std::vector<BYTE> old = m_bytes;
    const size_t second = kDiscHeaderSizeAt + 4 + 876;
    old.erase(old.begin() + second + 872, old.begin() + second + 876);
    old.erase(old.begin() + kDiscHeaderSizeAt + 4 + 872, old.begin() + kDiscHeaderSizeAt + 4 + 876);
    SetIntAt(old, kDiscHeaderSizeAt, 1744);
    old.erase(old.begin() + kTrackSizeAt + 4 + 7600, old.begin() + kTrackSizeAt + 4 + 9600);
    SetIntAt(old, kTrackSizeAt, 7600);
    old.erase(old.begin() + kDiscInfoSizeAt + 4 + 84, old.begin() + kDiscInfoSizeAt + 4 + 88);
    SetIntAt(old, kDiscInfoSizeAt, 84);
    memcpy(&old[0], "CDR 300G", 8);
    ASSERT_TRUE(Open(old));
    EXPECT_EQ(Shape(*m_pDoc), Shape(*m_pOpened));
}

TEST_F(ProjectFileTest, DamagedFilesAreRefused)
{
    struct Damage {
        const char* pszWhat;
        std::function<void(std::vector<BYTE>&)> apply;
        UINT nMessage;
        bool bExit;
    };
    const Damage damages[] = {
        {"unknown version", [](std::vector<BYTE>& b) { memcpy(&b[0], "CDR 999", 7); }, kTxtOpenRefused, false},
        {"settings marker", [](std::vector<BYTE>& b) { SetIntAt(b, kSettingsStart, 13); }, kTxtOpenRefused, false},
        {"old version", [](std::vector<BYTE>& b) { memcpy(&b[0], "CDR 300C", 8); }, kTxtOldProjectFile, false},
        {"disc information size", [](std::vector<BYTE>& b) { SetIntAt(b, kDiscInfoSizeAt, 90); }, kTxtOldProjectFile,
         false},
        {"track record size", [](std::vector<BYTE>& b) { SetIntAt(b, kTrackSizeAt, 9601); }, kTxtOldProjectFile, false},
        {"project type", [](std::vector<BYTE>& b) { SetIntAt(b, kProjectTypeAt, 9); }, kTxtOpenRefused, false},
        {"disc header size", [](std::vector<BYTE>& b) { SetIntAt(b, kDiscHeaderSizeAt, 1000); },
         kTxtProjectSizeMismatch, true},
        {"ISO header block size", [](std::vector<BYTE>& b) { SetIntAt(b, kIsoBlockAt, 1000); },
         kTxtProjectSizeMismatch, true},
        {"negative entry count", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 20, -5); }, kTxtOpenRefused,
         false},
        {"huge entry count", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 20, 0x7FFFFFFF); },
         kTxtOpenRefused, false},
        {"node level", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 12, 0); }, kTxtOpenRefused, false},
        {"node kind", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt + 8, 7); }, kTxtOpenRefused, false},
        {"duplicate node id", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstNodeAt, 1); }, kTxtOpenRefused, false},
        {"entry kind", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstEntryAt + 16, 9); }, kTxtOpenRefused, false},
        {"audio entry in a data node", [](std::vector<BYTE>& b) { SetIntAt(b, kFirstEntryAt + 16, 2); },
         kTxtOpenRefused, false},
        {"entry name with a path", [](std::vector<BYTE>& b) { memcpy(&b[kFirstEntryAt + 32], "..\\x", 5); },
         kTxtOpenRefused, false},
    };
    for (const Damage& d : damages) {
        std::vector<BYTE> bytes = m_bytes;
        d.apply(bytes);
        EXPECT_FALSE(Open(bytes)) << d.pszWhat;
        EXPECT_TRUE(m_pOpenHost->Shown(d.nMessage)) << d.pszWhat;
        EXPECT_EQ(d.bExit, !m_pOpenHost->m_commands.empty() && m_pOpenHost->m_commands.back() == 57665) << d.pszWhat;
        EXPECT_FALSE(m_pOpened->m_bLoadFailureReported) << d.pszWhat << ": one message only";
    }
}

TEST_F(ProjectFileTest, TruncatedFilesFailWithTheFrameworksReport)
{
    for (size_t nKeep : {size_t(5), size_t(100), kIsoBlockAt + 10, kFirstEntryAt + 40, m_bytes.size() - 4}) {
        std::vector<BYTE> bytes(m_bytes.begin(), m_bytes.begin() + nKeep);
        EXPECT_FALSE(Open(bytes)) << nKeep;
        EXPECT_TRUE(m_pOpened->m_bLoadFailureReported) << nKeep;
    }
}

TEST_F(ProjectFileTest, EntriesWhoseSourcesAreGoneAreLeftOut)
{
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    CTreeData* pSrc = m_pDoc->FindNode(m_pDoc->FindEntryByName(pData, "src")->m_nFolderId);
    const int nSubId = m_pDoc->FindEntryByName(pSrc, "sub")->m_nFolderId;
    DeleteFileA(m_tree.Path("src\\sub\\b.txt").c_str());
    RemoveDirectoryA(m_tree.Path("src\\sub").c_str());
    DeleteFileA(m_tree.Path("one.wav").c_str());
    ASSERT_TRUE(Open(m_bytes));
    ASSERT_EQ(1, m_pOpened->m_droppedFolderIds.GetSize());
    EXPECT_EQ(nSubId, m_pOpened->m_droppedFolderIds[0]);
    CTreeData* pOpenedSrc = m_pOpened->FindNode(pSrc->m_nId);
    ASSERT_NE(nullptr, pOpenedSrc);
    EXPECT_EQ(std::vector<std::string>({"a.txt"}), EntryNames(pOpenedSrc));
    CTreeData* pAudio = m_pOpened->FindNode(m_pOpened->m_nAudioNodeId);
    EXPECT_EQ(std::vector<std::string>({"two"}), EntryNames(pAudio)) << "records after a dropped track stay in step";
    EXPECT_EQ(1, pOpenedSrc->m_nEntryCount);
}

} // namespace

namespace {

// Records the update hints that reach a view.
class CHintView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back((int)lHint); }
    std::vector<int> m_hints;
};

TEST_F(ProjectFileTest, OpeningOverALayoutClearsTheViewsFirstAndTakesTheStoredLabel)
{
    std::vector<BYTE> bytes = m_bytes;
    memcpy(&bytes[kIsoBlockAt + 4 + OV_ISO_HEADER_LABEL], "BACKUP   ", 10);
    std::string path = m_tree.Path("label.pfl");
    WriteBytes(path, bytes);
    CHintView view;
    m_pDoc->m_bAutoDelete = FALSE;
    m_pDoc->AddView(&view);
    ASSERT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
    ASSERT_FALSE(view.m_hints.empty());
    EXPECT_EQ(kHintClear, view.m_hints.front()) << "the views let go of the old layout first";
    EXPECT_NE(view.m_hints.end(), std::find(view.m_hints.begin(), view.m_hints.end(), kHintNewLayout));
    EXPECT_EQ(kHintTrackData, view.m_hints.back());
    EXPECT_STREQ("Data [BACKUP]", m_pDoc->FindNode(m_pDoc->m_nDataNodeId)->m_szName);
    EXPECT_STREQ("BACKUP", m_state.m_szVolumeLabel);
    m_pDoc->RemoveView(&view);
}

} // namespace
