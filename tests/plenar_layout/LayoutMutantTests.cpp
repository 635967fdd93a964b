// Damaged and oversized project files: mutants of a file the document saved, and a folder of
// 20,000 entries read back in time linear in the file.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Mutants.h"

namespace {

class LayoutMutantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(kProjectMixed);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        m_tree.File("src\\a.txt", 5000);
        m_tree.File("src\\sub\\b.txt", 7000);
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.Path("src").c_str()));
    }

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
    std::unique_ptr<CLayoutAppState> m_pOpenState;
    std::unique_ptr<CScriptedHost> m_pOpenHost;
    std::unique_ptr<CTestDoc> m_pOpened;
};

} // namespace

TEST_F(LayoutMutantTest, DamagedProjectFilesAreReadOrRefusedQuickly)
{
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("one.wav", 2352 * 75).c_str()));
    m_pDoc->m_nSelNodeId = m_pDoc->m_nDataNodeId;
    ASSERT_EQ(0, m_pDoc->NewFolder(m_pDoc->FindNode(m_pDoc->m_nDataNodeId)));
    const std::string path = m_tree.Path("layout.pfl");
    SaveDocument(*m_pDoc, path);
    const std::vector<BYTE> seed = ReadBytes(path);
    ASSERT_TRUE(Open(seed));
    RunMutants("project file", MakeMutants(seed, 1000, 31, false), 3000, 32 * 1024 * 1024 + 64 * seed.size(),
               [&](const Bytes& bytes) { return Open(bytes); });
}

namespace {

const int kMutantEntryRecordSize = 822;
enum EntryOrder { kReversed, kShuffled, kOneNameRepeated };

// A project file whose data node holds n entries of an earlier session, saved in name order
// and then put in the given order; the entry records are the last n records before the
// terminator.
std::vector<BYTE> ProjectOfEntries(const std::string& path, int nEntries, EntryOrder order,
                                   const char* pszSecondName = NULL)
{
    CLayoutAppState state;
    state.SetFileSystemType(kFsJoliet);
    state.SetProjectType(kProjectData);
    CScriptedHost host;
    CTestDoc doc(&state, &host);
    EXPECT_TRUE(doc.OnNewDocument());
    CTreeData* pData = doc.FindNode(doc.m_nDataNodeId);
    {
        CPlenarDoc::NameIndexScope names(doc);
        for (int i = 0; i < nEntries; ++i) {
            char szName[32];
            sprintf(szName, "entry %05d.dat", i);
            WIN32_FIND_DATAA fd = MakeFindData(szName, 2048);
            CListData* pEntry = doc.AddEntry(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFile, "",
                                             (DWORD)(1000 + i), NULL);
            EXPECT_GE(doc.InsertEntrySorted(pData, pEntry, 1), 0);
            ++pData->m_nEntryCount;
        }
    }
    SaveDocument(doc, path);
    std::vector<BYTE> bytes = ReadBytes(path);
    const size_t nFirst = bytes.size() - 4 - (size_t)nEntries * kMutantEntryRecordSize;
    std::vector<std::vector<BYTE>> records;
    for (int i = 0; i < nEntries; ++i) {
        auto at = bytes.begin() + nFirst + (size_t)i * kMutantEntryRecordSize;
        records.emplace_back(at, at + kMutantEntryRecordSize);
    }
    if (order == kReversed)
        std::reverse(records.begin(), records.end());
    for (int i = 0; order == kShuffled && i < nEntries; ++i)
        std::swap(records[i], records[(size_t)i * 7919 % nEntries]);
    for (int i = 0; order == kOneNameRepeated && i < nEntries; ++i)
        strcpy((char*)&records[i][32], "same.dat");
    if (pszSecondName != NULL && nEntries > 1)
        strcpy((char*)&records[1][32], pszSecondName);
    for (int i = 0; i < nEntries; ++i)
        std::copy(records[i].begin(), records[i].end(), bytes.begin() + nFirst + (size_t)i * kMutantEntryRecordSize);
    return bytes;
}

// A project file whose data node holds n folders, each a folder entry and a node of its own.
std::vector<BYTE> ProjectOfFolders(const std::string& path, int nFolders)
{
    CLayoutAppState state;
    state.SetFileSystemType(kFsJoliet);
    state.SetProjectType(kProjectData);
    CScriptedHost host;
    CTestDoc doc(&state, &host);
    EXPECT_TRUE(doc.OnNewDocument());
    CTreeData* pData = doc.FindNode(doc.m_nDataNodeId);
    {
        CPlenarDoc::NameIndexScope names(doc);
        for (int i = 0; i < nFolders; ++i) {
            char szName[32];
            sprintf(szName, "folder %05d", i);
            WIN32_FIND_DATAA fd = MakeFindData(szName, 0, TRUE);
            CTreeData* pNode = doc.CreateFolderNode(pData, fd);
            CListData* pEntry = doc.AddEntry(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFolder, "", 0, "");
            EXPECT_NE(nullptr, pEntry);
            if (pEntry == NULL)
                break;
            doc.LinkFolderEntry(pNode, pEntry);
            EXPECT_GE(doc.InsertEntrySorted(pData, pEntry, 1), 0);
            ++pData->m_nEntryCount;
        }
    }
    SaveDocument(doc, path);
    return ReadBytes(path);
}

} // namespace

// A layout opened from a project file, with what it needs.
struct OpenedLayout {
    CLayoutAppState state;
    CScriptedHost host;
    std::unique_ptr<CTestDoc> doc;
};

// A data node of many entries in any order is read in time linear in their count, and comes out
// sorted and numbered; one that repeats a name is refused as damaged, as quickly.
TEST_F(LayoutMutantTest, DataNodeIsReadInTimeLinearInItsEntries)
{
    const struct {
        const char* pszOrder;
        EntryOrder order;
    } orders[] = {{"reversed", kReversed}, {"shuffled", kShuffled}};
    for (const auto& o : orders) {
        ExpectLinearGrowth(std::string("project data node, ") + o.pszOrder, 5000, [&](int n, int copy) -> RecordsReader {
            char szName[64];
            sprintf(szName, "entries-%d-%d.pfl", n, copy);
            const std::string path = m_tree.Path(szName);
            WriteBytes(path, ProjectOfEntries(m_tree.Path("saved.pfl"), n, o.order));
            return [=]() -> ReadRecords {
                std::shared_ptr<OpenedLayout> opened(new OpenedLayout);
                opened->doc.reset(new CTestDoc(&opened->state, &opened->host));
                if (!opened->doc->OnOpenDocument(path.c_str()))
                    return nullptr;
                CTreeData* pRead = opened->doc->FindNode(opened->doc->m_nDataNodeId);
                const std::vector<std::string> names = EntryNames(pRead);
                const std::vector<int> indexes = EntryIndexes(pRead);
                bool bNumbered = (int)indexes.size() == n;
                for (size_t i = 0; bNumbered && i < indexes.size(); ++i)
                    bNumbered = indexes[i] == (int)i;
                EXPECT_TRUE(bNumbered) << o.pszOrder;
                EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << o.pszOrder;
                return (int)names.size() == n ? opened : nullptr;
            };
        });
    }
    const std::vector<BYTE> repeated = ProjectOfEntries(m_tree.Path("saved.pfl"), 20000, kOneNameRepeated);
    const double start = ThreadSeconds();
    EXPECT_FALSE(Open(repeated));
    EXPECT_LT(ThreadSeconds() - start, 3.0) << "processor seconds";
    EXPECT_EQ(std::vector<UINT>({kTxtOpenRefused}), m_pOpenHost->m_messages);
}

TEST_F(LayoutMutantTest, FolderOfTwentyThousandEntriesIsReadInLinearTime)
{
    const int kEntries = 20000;
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    ASSERT_NE(nullptr, pData);
    {
        // Entries of an earlier session (no source to look up), added in reverse name order.
        CPlenarDoc::NameIndexScope names(*m_pDoc);
        for (int i = kEntries - 1; i >= 0; --i) {
            char szName[32];
            sprintf(szName, "entry %05d.dat", i);
            WIN32_FIND_DATAA fd = MakeFindData(szName, 2048);
            CListData* pEntry = m_pDoc->AddEntry(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFile, "",
                                                 (DWORD)(1000 + i), NULL);
            ASSERT_NE(nullptr, pEntry);
            ASSERT_GE(m_pDoc->InsertEntrySorted(pData, pEntry, 1), 0);
            ++pData->m_nEntryCount;
        }
    }
    const std::vector<std::string> names = EntryNames(pData);
    ASSERT_GE(names.size(), (size_t)kEntries);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    const std::string path = m_tree.Path("large.pfl");
    SaveDocument(*m_pDoc, path);

    // Processor time of this thread: a loaded machine adds waiting, not work.
    const double start = ThreadSeconds();
    ASSERT_TRUE(Open(ReadBytes(path)));
    const DWORD elapsed = (DWORD)((ThreadSeconds() - start) * 1000);
    CTreeData* pRead = m_pOpened->FindNode(m_pOpened->m_nDataNodeId);
    ASSERT_NE(nullptr, pRead);
    EXPECT_EQ(names, EntryNames(pRead));
    const std::vector<int> indexes = EntryIndexes(pRead);
    for (size_t i = 0; i < indexes.size(); ++i)
        ASSERT_EQ((int)i, indexes[i]);
    EXPECT_LT(elapsed, 5000u) << "reading took " << elapsed << " ms of processor time";
    printf("[ large    ] project of %d entries in one folder read in %lu ms of processor time\n", kEntries, (unsigned long)elapsed);
}


// A data node of many folders, each with a node of its own, is read in time linear in their
// count: each node finds its parent and its folder entry without a scan.
TEST_F(LayoutMutantTest, FolderNodesAreReadInTimeLinearInTheirCount)
{
    ExpectLinearGrowth("project folder nodes", 10000, [&](int n, int copy) -> RecordsReader {
        char szName[64];
        sprintf(szName, "folders-%d-%d.pfl", n, copy);
        const std::string path = m_tree.Path(szName);
        // The first copy is made, the others copied from it.
        sprintf(szName, "folders-%d-0.pfl", n);
        if (copy == 0)
            ProjectOfFolders(path, n);
        else
            EXPECT_TRUE(::CopyFileA(m_tree.Path(szName).c_str(), path.c_str(), FALSE));
        return [=]() -> ReadRecords {
            std::shared_ptr<OpenedLayout> opened(new OpenedLayout);
            opened->doc.reset(new CTestDoc(&opened->state, &opened->host));
            if (!opened->doc->OnOpenDocument(path.c_str()))
                return nullptr;
            CTreeData* pRead = opened->doc->FindNode(opened->doc->m_nDataNodeId);
            if (pRead == NULL || pRead->m_entries.GetCount() != n)
                return nullptr;
            // Every folder entry knows its node, and the node is there.
            int linked = 0;
            for (POSITION pos = pRead->m_entries.GetHeadPosition(); pos != NULL;) {
                const CListData* pEntry = pRead->m_entries.GetNext(pos);
                linked += pEntry->m_nFolderId > 1 ? 1 : 0;
            }
            return linked == n && opened->doc->m_nodeList.GetCount() >= n ? opened : nullptr;
        };
    });
}

// An entry whose name Windows reads otherwise (a stream, a reserved character, a trailing dot or
// space, a control character) makes the project file damaged: it is refused whole.
TEST_F(LayoutMutantTest, EntryNamedAgainstTheNameRuleIsRefused)
{
    const struct {
        const char* pszName;
        bool bOpens;
    } cases[] = {
        {"entry x0001.dat", true}, {"entry:0001.dat", false}, {"entry*0001.dat", false},
        {"entry?0001.dat", false}, {"entry|0001.dat", false}, {"entry<0001.dat", false},
        {"entry\"0001.dat", false}, {"entry 0001.da.", false}, {"entry 0001.da ", false},
        {"entry\x01" "0001.dat", false}, {"nul.dat", false},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> bytes = ProjectOfEntries(m_tree.Path("named.pfl"), 3, kReversed, c.pszName);
        EXPECT_EQ(c.bOpens, Open(bytes)) << c.pszName;
        if (!c.bOpens)
            EXPECT_EQ(std::vector<UINT>({kTxtOpenRefused}), m_pOpenHost->m_messages) << c.pszName;
    }
}
