// Blocks of layout items ("CDR Item Data"): the record format, folder branches copied and
// inserted elsewhere, damaged blocks refused whole, and copies of entries into a folder that
// stay inside it.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include "ItemBlock.h"

namespace {

// A host that also chooses the target folder of copies.
class CCopyHost : public CScriptedHost
{
public:
    // The question is counted before the answer is chosen, so a cancelled one counts too. An empty
    // m_strFolder plays the user who cancels, and strFolder is then left untouched.
    int AskTargetFolder(CString& strFolder) override
    {
        ++m_nFolderQuestions;
        if (m_strFolder.IsEmpty())
            return IDCANCEL;
        strFolder = m_strFolder;
        return IDOK;
    }
    CString m_strFolder;
    int m_nFolderQuestions = 0;
};

class ItemBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        // c.txt is made before a.txt, yet the tests find a.txt first, so the order of creation
        // must not decide the order of entries.
        m_tree.File("src\\c.txt", 3000);
        m_tree.File("src\\a.txt", 10000);
        m_tree.File("src\\sub\\inner.bin", 2048);
        m_tree.Folder("src\\empty");
        m_tree.Folder("dst");
        CStringArray paths;
        paths.Add(m_tree.Path("src").c_str());
        paths.Add(m_tree.Path("dst").c_str());
        ASSERT_EQ(0, m_pDoc->OnDropFiles(paths));
        // Messages of the drop are cleared, because the tests compare the complete list of
        // messages afterwards.
        m_host.m_messages.clear();
    }
    CTreeData* DataNode() const { return m_pDoc->FindNode(m_pDoc->m_nDataNodeId); }
    CListData* DataEntry(const char* pszName) const { return m_pDoc->FindEntryByName(DataNode(), pszName); }
    // The entry must exist: the result of DataEntry is used without a check for null.
    CTreeData* FolderNode(const char* pszName) const { return m_pDoc->FindNode(DataEntry(pszName)->m_nFolderId); }
    // A node's entries with their folders' contents, as text.
    std::string Branch(const CTreeData* pNode) const
    {
        // For the folder "src" of this fixture the result is "a.txt,c.txt,empty{},sub{inner.bin}".
        // Equal texts mean equal names, order and nesting; sizes are not compared.
        std::string text;
        for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
            const CListData* pEntry = pNode->m_entries.GetNext(pos);
            text += text.empty() ? "" : ",";
            text += pEntry->m_szName;
            if (pEntry->IsFolder()) {
                const CTreeData* pFolder = m_pDoc->FindNode(pEntry->m_nFolderId);
                // A folder entry whose node cannot be found shows as "?" and so makes a comparison
                // fail instead of passing for an empty folder.
                text += "{" + (pFolder != NULL ? Branch(pFolder) : std::string("?")) + "}";
            }
        }
        return text;
    }
    // The caller owns the returned block and has to free it. The list holds pointers to the
    // document's entries, not copies.
    HGLOBAL BlockOf(const char* pszFolder)
    {
        CListDataList entries;
        entries.AddTail(DataEntry(pszFolder));
        return m_pDoc->BuildItemBlock(entries);
    }
    // Returns a copy, so the bytes stay usable after the block is freed. The block itself remains
    // the caller's.
    std::vector<BYTE> Bytes(HGLOBAL hBlock)
    {
        std::vector<BYTE> bytes(::GlobalSize(hBlock));
        memcpy(bytes.data(), ::GlobalLock(hBlock), bytes.size());
        ::GlobalUnlock(hBlock);
        return bytes;
    }
    HGLOBAL GlobalOf(const std::vector<BYTE>& bytes)
    {
        // At least one byte is allocated, because a moveable block of size 0 has no memory to
        // lock. An empty vector thus becomes a block of one byte, which is still shorter than a
        // record.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        memcpy(::GlobalLock(h), bytes.data(), bytes.size());
        ::GlobalUnlock(h);
        return h;
    }
    // Everything of the layout a paste could change.
    std::string Snapshot() const
    {
        // Names and nesting, the engine's chain, the number of nodes and the data sectors are
        // joined, so one comparison also notices a node left behind without an entry.
        std::string text = Branch(DataNode()) + "|" + (const char*)m_pDoc->FormatLayoutDump();
        text += "|" + std::to_string(m_pDoc->m_nodeList.GetCount()) + "|" + std::to_string(m_state.m_nDataSectors);
        return text;
    }

    CLayoutAppState m_state;
    CCopyHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
};

TEST_F(ItemBlockTest, FolderBlockHoldsTheFolderAndItsEntriesInPreOrderWithForwardLinks)
{
    HGLOBAL hBlock = BlockOf("src");
    ASSERT_NE(nullptr, hBlock);
    std::vector<BYTE> bytes = Bytes(hBlock);
    ::GlobalFree(hBlock);
    // src, a.txt, c.txt, empty, sub, inner.bin.
    ASSERT_EQ(6 * kItemRecordSize, bytes.size());
    // Record i starts at i * kItemRecordSize, with its name at offset 205.
    auto name = [&bytes](int i) { return std::string((const char*)bytes.data() + i * kItemRecordSize + 205); };
    // Links are stored as multiples of 2688 and divided back to a record index. The field at 1060
    // leads to the next item of the same folder, the one at 1064 to a folder's first entry. 0 can
    // mean "none" because links lead forward, so none points to record 0.
    auto link = [&bytes](int i, size_t nOffset) { return IntAt(bytes, i * kItemRecordSize + nOffset) / 2688; };
    EXPECT_EQ("src", name(0));
    EXPECT_EQ("a.txt", name(1));
    EXPECT_EQ("inner.bin", name(5));
    EXPECT_EQ(kEntryFolder, IntAt(bytes, 436));
    EXPECT_EQ(kEntryFile, IntAt(bytes, kItemRecordSize + 436));
    EXPECT_EQ(10000, IntAt(bytes, kItemRecordSize + 476)) << "size low word of the find data";
    EXPECT_EQ("a.txt", std::string((const char*)bytes.data() + kItemRecordSize + 488));
    EXPECT_EQ(1, link(0, 1064)) << "the folder's first entry";
    EXPECT_EQ(0, link(0, 1060)) << "one top-level item";
    // The entries of src form the chain 1, 2, 3, 4 (a.txt, c.txt, empty, sub), ending with 0 at
    // record 4. Record 5, inner.bin, hangs below sub by the link at 1064 and has no neighbour.
    EXPECT_EQ(2, link(1, 1060));
    EXPECT_EQ(3, link(2, 1060));
    EXPECT_EQ(4, link(3, 1060));
    EXPECT_EQ(0, link(3, 1064)) << "an empty folder has no first entry";
    EXPECT_EQ(5, link(4, 1064));
    EXPECT_EQ(0, link(4, 1060));
    EXPECT_EQ(0, link(5, 1060));
    EXPECT_EQ(kBlockOk, ValidateItemBlock(bytes.data(), bytes.size()));
}

TEST_F(ItemBlockTest, PastedBranchEqualsItsSourceAndAClashingNameBecomesUnique)
{
    // Taken as text before the first insert, so the later comparisons do not depend on what the
    // pastes do to the source.
    const std::string source = Branch(FolderNode("src"));
    const int nSectors = m_state.m_nDataSectors;
    HGLOBAL hBlock = BlockOf("src");
    // The insert leaves the block with the caller, which is why the same handle can be pasted a
    // second time below and is freed after that.
    ASSERT_EQ(0, m_pDoc->InsertItemBlock(FolderNode("dst")->m_nId, hBlock));
    CTreeData* pDst = FolderNode("dst");
    ASSERT_EQ(1u, pDst->m_entries.GetCount());
    EXPECT_EQ("src{" + source + "}", Branch(pDst));
    CTreeData* pCopy = m_pDoc->FindNode(pDst->m_entries.GetHead()->m_nFolderId);
    ASSERT_NE(nullptr, pCopy);
    // The copy lies two folders below the data node: data node, dst, src. Its level must follow
    // the new place and not that of the source.
    EXPECT_EQ(3, pCopy->m_nLevel);
    EXPECT_STREQ("src", pCopy->m_szName);
    // Direct entries are counted: a.txt, c.txt, empty and sub. inner.bin belongs to sub.
    EXPECT_EQ(4, pCopy->m_nEntryCount);
    EXPECT_EQ(2 * nSectors, m_state.m_nDataSectors) << "the copies count like their sources";

    // Into the data folder again, where "src" already stands: the copy and its node get a new name.
    ASSERT_EQ(0, m_pDoc->InsertItemBlock(m_pDoc->m_nDataNodeId, hBlock));
    ::GlobalFree(hBlock);
    CTreeData* pData = DataNode();
    ASSERT_EQ(3u, pData->m_entries.GetCount());
    CListData* pRenamed = NULL;
    for (POSITION pos = pData->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pData->m_entries.GetNext(pos);
        // The copy is found as the entry that is neither src nor dst, so the test does not depend
        // on how the unique name is formed.
        if (strcmp(pEntry->m_szName, "src") != 0 && strcmp(pEntry->m_szName, "dst") != 0)
            pRenamed = pEntry;
    }
    ASSERT_NE(nullptr, pRenamed);
    CTreeData* pRenamedNode = m_pDoc->FindNode(pRenamed->m_nFolderId);
    ASSERT_NE(nullptr, pRenamedNode);
    // The name is held by the entry and by its node, and a rename has to reach both.
    EXPECT_STREQ(pRenamed->m_szName, pRenamedNode->m_szName);
    EXPECT_EQ(source, Branch(pRenamedNode));
    EXPECT_EQ(0, m_pDoc->m_bPasting);
}

TEST_F(ItemBlockTest, TrackRecordsOnADataFolderAreSkippedAndReportedOnce)
{
    CListData audio;
    audio.m_nKind = kEntryAudio;
    lstrcpyA(audio.m_szName, "track");
    // The copy is made before m_pNext is set, so audio2 cannot inherit a link to itself, which
    // would make the chain endless.
    CListData audio2(audio);
    audio.m_pNext = &audio2;
    const std::string before = Snapshot();
    // Skipping is not a failure: the insert returns 0, and two skipped records give one message.
    EXPECT_EQ(0, m_pDoc->InsertItemBlock(m_pDoc->m_nDataNodeId, &audio));
    EXPECT_EQ(before, Snapshot());
    EXPECT_EQ(std::vector<UINT>({kTxtItemsSkipped}), m_host.m_messages);
}

TEST_F(ItemBlockTest, DamagedBlocksAreRefusedWholeAndTheLayoutStaysAsItWas)
{
    HGLOBAL hGood = BlockOf("src");
    ASSERT_NE(nullptr, hGood);
    const std::vector<BYTE> good = Bytes(hGood);
    ::GlobalFree(hGood);
    // Sets one link of one record. In the good block, record 0 is src, 1 a.txt, 2 c.txt, 3 empty,
    // 4 sub and 5 inner.bin; the cases below use these numbers.
    auto setLink = [](std::vector<BYTE>& b, int nRecord, size_t nField, int nValue) {
        SetIntAt(b, nRecord * kItemRecordSize + nField, nValue);
    };
    // Each case makes one change and names the fault it must give. After the cut to 3 records,
    // record 2 still links to 3, which is gone: a bad link. An added record of zeros is reached by
    // no link: unreached. With record 0 linked to 5, both src and sub lead to inner.bin. The
    // unterminated cases fill a whole text field with 'x', leaving no room for the final zero.
    struct Case {
        const char* pszName;
        std::function<void(std::vector<BYTE>&)> damage;
        ItemBlockFault fault;
    } cases[] = {
        {"empty", [](std::vector<BYTE>& b) { b.clear(); }, kBlockEmpty},
        {"shorter than a record", [](std::vector<BYTE>& b) { b.resize(2000); }, kBlockEmpty},
        {"cut inside a record", [](std::vector<BYTE>& b) { b.resize(b.size() - 100); }, kBlockSize},
        {"cut after a record", [](std::vector<BYTE>& b) { b.resize(3 * kItemRecordSize); }, kBlockBadLink},
        {"extra record", [](std::vector<BYTE>& b) { b.resize(b.size() + kItemRecordSize); }, kBlockUnreached},
        {"link past the end", [&](std::vector<BYTE>& b) { setLink(b, 1, 1060, 40 * 2688); }, kBlockBadLink},
        {"link inside a record", [&](std::vector<BYTE>& b) { setLink(b, 1, 1060, 2 * 2688 + 4); }, kBlockBadLink},
        {"link to itself", [&](std::vector<BYTE>& b) { setLink(b, 2, 1060, 2 * 2688); }, kBlockBadLink},
        {"link back (a cycle)", [&](std::vector<BYTE>& b) { setLink(b, 3, 1060, 1 * 2688); }, kBlockBadLink},
        {"child back up the tree", [&](std::vector<BYTE>& b) { setLink(b, 4, 1064, 1 * 2688); }, kBlockBadLink},
        {"child link cleared", [&](std::vector<BYTE>& b) { setLink(b, 4, 1064, 0); }, kBlockUnreached},
        {"two chains sharing a record", [&](std::vector<BYTE>& b) { setLink(b, 0, 1060, 5 * 2688); }, kBlockBadLink},
        {"entries below a file", [&](std::vector<BYTE>& b) { setLink(b, 1, 1064, 2 * 2688); }, kBlockBadKind},
        {"unknown kind", [&](std::vector<BYTE>& b) { SetIntAt(b, 2 * kItemRecordSize + 436, 9); }, kBlockBadKind},
        {"unterminated name",
         [](std::vector<BYTE>& b) { memset(b.data() + kItemRecordSize + 205, 'x', 201); }, kBlockUnterminated},
        {"unterminated source path",
         [](std::vector<BYTE>& b) { memset(b.data() + 764, 'x', 261); }, kBlockUnterminated},
        {"unterminated long name",
         [](std::vector<BYTE>& b) { memset(b.data() + kItemRecordSize + 488, 'x', 260); }, kBlockUnterminated},
        {"name with a path", [](std::vector<BYTE>& b) { strcpy((char*)b.data() + 205, "..\\..\\x"); }, kBlockBadName},
        {"dot-dot name", [](std::vector<BYTE>& b) { strcpy((char*)b.data() + kItemRecordSize + 205, ".."); },
         kBlockBadName},
        {"empty name", [](std::vector<BYTE>& b) { b[kItemRecordSize + 205] = 0; }, kBlockBadName},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so the damage does not add up.
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        // The validator is asked directly first, since the insert below answers -1 and the same
        // message for any fault.
        EXPECT_EQ(c.fault, ValidateItemBlock(bytes.data(), bytes.size())) << c.pszName;
        m_host.m_messages.clear();
        HGLOBAL hBlock = GlobalOf(bytes);
        EXPECT_EQ(-1, m_pDoc->InsertItemBlock(m_pDoc->m_nDataNodeId, hBlock)) << c.pszName;
        ::GlobalFree(hBlock);
        EXPECT_EQ(std::vector<UINT>({kTxtBlockDamaged}), m_host.m_messages) << c.pszName;
        // Checked after each case: a block is refused before anything of it is inserted, also when
        // its first records are intact.
        EXPECT_EQ(before, Snapshot()) << c.pszName;
    }
    // A size that claims more records than a block may hold is refused before any is read.
    EXPECT_EQ(kBlockTooMany, ValidateItemBlock(good.data(), (kMaxItemRecords + 1) * kItemRecordSize));
    // The good block has six records, one more than the limit of 5 given here.
    EXPECT_EQ(kBlockTooMany, ValidateItemBlock(good.data(), good.size(), 5));
}

TEST_F(ItemBlockTest, NestingDeeperThanTheLimitIsRefused)
{
    // A chain of folders, each the only entry of the one before.
    const int nLevels = kMaxItemDepth + 2;
    // Zeroed records already have terminated texts and no links, so name, kind and the link to the
    // child are all that must be filled in.
    std::vector<BYTE> bytes(nLevels * kItemRecordSize, 0);
    for (int i = 0; i < nLevels; ++i) {
        BYTE* p = bytes.data() + i * kItemRecordSize;
        sprintf((char*)p + 205, "f%d", i);
        SetIntAt(bytes, i * kItemRecordSize + 436, kEntryFolder);
        if (i + 1 < nLevels)
            SetIntAt(bytes, i * kItemRecordSize + 1064, (i + 1) * 2688);
    }
    EXPECT_EQ(kBlockTooDeep, ValidateItemBlock(bytes.data(), bytes.size()));
    // The same bytes pass once the depth limit is raised to nLevels, which shows that depth was
    // the one objection.
    EXPECT_EQ(kBlockOk, ValidateItemBlock(bytes.data(), bytes.size(), kMaxItemRecords, nLevels));
}

TEST_F(ItemBlockTest, CopyNamesStayInsideTheChosenFolder)
{
    const std::string folder = m_tree.Folder("out");
    // An entry with a disc sector takes its copy name from m_szName, one without from the last
    // part of its source path. Such a name is refused, and comes back empty, when the path holds
    // "..", or the name a colon.
    struct {
        const char* pszSource;
        DWORD dwSector;
        const char* pszName;
        bool bJoined;
    } cases[] = {
        {"C:\\data\\report.txt", 0, "report.txt", true},
        {"C:\\data/../../evil.txt", 0, "", false},
        {"C:\\data\\..", 0, "", false},
        {"\\disc\\a:b", 0, "", false},
        {"\\DISC\\FILE.TXT", 20, "FILE.TXT", true},
    };
    for (const auto& c : cases) {
        CListData entry;
        lstrcpyA(entry.m_szSourcePath, c.pszSource);
        entry.m_dwDiscSector = c.dwSector;
        // Local entries are named "x" on purpose: "report.txt" in the result proves that the
        // source path was used and not the entry's name.
        lstrcpyA(entry.m_szName, c.dwSector != 0 ? c.pszName : "x");
        const CString strName = CPlenarDoc::GetCopyName(entry);
        EXPECT_STREQ(c.pszName, strName) << c.pszSource;
        const CString strJoined = CPlenarDoc::JoinInFolder(folder.c_str(), strName);
        // An empty name gives an empty joined path, so a caller can test the joined path alone.
        EXPECT_EQ(c.bJoined, !strJoined.IsEmpty()) << c.pszSource;
        if (c.bJoined) {
            EXPECT_STREQ((folder + "\\" + c.pszName).c_str(), strJoined);
        }
    }
    // JoinInFolder also refuses such names by itself, without GetCopyName before it.
    EXPECT_TRUE(CPlenarDoc::JoinInFolder(folder.c_str(), "..").IsEmpty());
    EXPECT_TRUE(CPlenarDoc::JoinInFolder(folder.c_str(), "sub\\x").IsEmpty());
}

TEST_F(ItemBlockTest, CopyToFolderAsksBeforeReplacingAndEachAnswerDoesItsPart)
{
    const std::string out = m_tree.Folder("out");
    CTreeData* pSrc = FolderNode("src");
    CPtrArray entries;
    entries.Add(m_pDoc->FindEntryByName(pSrc, "a.txt"));
    entries.Add(m_pDoc->FindEntryByName(pSrc, "c.txt"));
    // Gives -1 for a missing file, so that it differs from an empty one. The low half of the size
    // is enough for these small files.
    auto size = [&out](const char* pszName) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        return ::GetFileAttributesExA((out + "\\" + pszName).c_str(), GetFileExInfoStandard, &data)
                   ? (int)data.nFileSizeLow
                   : -1;
    };
    // No folder chosen: nothing.
    EXPECT_EQ(-1, m_pDoc->CopyEntriesToFolder(entries));
    m_host.m_strFolder = out.c_str();
    // The result is the number of files copied. Neither target exists yet, so no question is
    // asked.
    EXPECT_EQ(2, m_pDoc->CopyEntriesToFolder(entries));
    EXPECT_EQ(10000, size("a.txt"));
    EXPECT_EQ(0, m_host.m_nReplaceQuestions);

    struct {
        std::vector<int> answers;
        // nResult counts the files replaced and is -1 after a cancel. A size of 1 means the old
        // file was kept, while 10000 and 3000 are the sizes of the sources.
        int nResult, nQuestions, nSizeA, nSizeC;
    } cases[] = {
        {{IDNO, IDNO}, 0, 2, 1, 1},                  // both kept
        {{IDOK, IDNO}, 1, 2, 10000, 1},              // the first replaced
        {{kAnswerReplaceAll}, 2, 1, 10000, 3000},    // yes to all answers the second
        {{IDCANCEL}, -1, 1, 1, 1},                   // cancel stops at the first
    };
    for (const auto& c : cases) {
        // Both targets go back to one byte in every round, because the round before may have
        // replaced them.
        m_tree.File("out\\a.txt", 1);
        m_tree.File("out\\c.txt", 1);
        m_host.m_nReplaceQuestions = 0;
        m_host.m_replaceAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.nResult, m_pDoc->CopyEntriesToFolder(entries));
        EXPECT_EQ(c.nQuestions, m_host.m_nReplaceQuestions);
        EXPECT_EQ(c.nSizeA, size("a.txt"));
        EXPECT_EQ(c.nSizeC, size("c.txt"));
    }
    EXPECT_FALSE(m_state.m_bReplaceAll) << "the copies keep the application's flag as it was";
}

} // namespace
