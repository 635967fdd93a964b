// New layouts per project type, entries with their sector counts, and insertion of files and
// folders with sorted names and name clashes.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh state, host and document. The document is given the addresses of
// m_state and m_host, so it is declared after both and is destroyed before them.
class LayoutDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp makes the document but no layout. A test calls NewLayout first, or lets a drop or
        // an insertion start the project by itself.
        m_state.SetFileSystemType(kFsJoliet);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    }
    // A new layout of the project type.
    void NewLayout(int nType)
    {
        // The type has to be in the state first, because OnNewDocument takes no argument and
        // builds the nodes for the type it finds there.
        m_state.SetProjectType(nType);
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    std::vector<std::string> NodeNames() const
    {
        std::vector<std::string> names;
        // GetNext returns the node at pos and moves pos on; after the last node pos is NULL, so an
        // empty list gives no names.
        for (POSITION pos = m_pDoc->m_nodeList.GetHeadPosition(); pos != NULL;)
            names.push_back(m_pDoc->m_nodeList.GetNext(pos)->m_szName);
        return names;
    }
    // The id is read at each call, so this also finds the data node of a layout that a drop has
    // just started.
    CTreeData* DataNode() const { return m_pDoc->FindNode(m_pDoc->m_nDataNodeId); }
    // Passes on what OnDropFiles returns. A 0 does not prove that each item went in: a file that
    // clashes with a folder is refused with a message while the drop still returns 0.
    int Drop(const std::vector<std::string>& paths)
    {
        CStringArray array;
        for (const std::string& path : paths)
            array.Add(path.c_str());
        return m_pDoc->OnDropFiles(array);
    }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
};

TEST_F(LayoutDocTest, NewLayoutHasTheTrackNodesOfItsProjectType)
{
    // Ids follow the order of the names: the root is 1 and the first track node is 2. Mixed mode
    // thus has data at 2 and audio at 3, CD-Extra the reverse. An id of -1 means the project has
    // no such track node.
    struct {
        int nType;
        std::vector<std::string> names;
        int nData, nAudio, nImage, nVideo, nLast;
        bool bIso;
    } cases[] = {
        {kProjectData, {"Data Disc", "Data [MYDATA]"}, 2, -1, -1, -1, 2, true},
        {kProjectAudio, {"Audio Disc", "Audio"}, -1, 2, -1, -1, 2, false},
        {kProjectMixed, {"Mixed Mode", "Data [MYDATA]", "Audio"}, 2, 3, -1, -1, 3, true},
        {kProjectCdExtra, {"CD-Extra", "Audio", "Data [MYDATA]"}, 3, 2, -1, -1, 3, true},
        {kProjectVideoCd, {"Video CD", "Data [VIDEO_CD]"}, -1, -1, -1, 2, 2, false},
        {kProjectTrackImage, {"Track Image", "Track Image"}, -1, -1, 2, -1, 2, false},
        {kProjectNone, {}, -1, -1, -1, -1, 2, false},
    };
    for (const auto& c : cases) {
        NewLayout(c.nType);
        EXPECT_EQ(c.names, NodeNames()) << "type " << c.nType;
        EXPECT_EQ(c.nData, m_pDoc->m_nDataNodeId) << "type " << c.nType;
        EXPECT_EQ(c.nAudio, m_pDoc->m_nAudioNodeId) << "type " << c.nType;
        EXPECT_EQ(c.nImage, m_pDoc->m_nImageNodeId) << "type " << c.nType;
        EXPECT_EQ(c.nVideo, m_pDoc->m_nVideoNodeId) << "type " << c.nType;
        // Without a project there are no nodes, so the last and the selected id are not compared
        // and the 2 in that row of the table goes unused.
        if (c.nType != kProjectNone) {
            EXPECT_EQ(c.nLast, m_pDoc->m_nLastNodeId) << "type " << c.nType;
            EXPECT_EQ(2, m_pDoc->m_nSelNodeId) << "type " << c.nType;
        }
        // DiscMgrGetNthFirst gives -1 when the layout has no track of the mode. The video CD has a
        // node labelled as data, yet no ISO 9660 track is expected for it.
        EXPECT_EQ(c.bIso, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660) != -1) << "type " << c.nType;
    }
}

TEST_F(LayoutDocTest, EntrySectorsCountIntoTheApplicationCounters)
{
    NewLayout(kProjectMixed);
    CTreeData* pData = DataNode();
    // 10000 bytes are 4.88 blocks of 2048, so the file counts 5 sectors.
    WIN32_FIND_DATAA file = MakeFindData("f.dat", 10000);
    // AddEntry makes the entry and counts its sectors but does not put it in the node's list, so
    // the test takes each entry back itself with DeleteEntry.
    CListData* pFile = m_pDoc->AddEntry(pData->m_nId, 0, &file, kEntryFile, "", 0, "");
    EXPECT_EQ(5, m_state.m_nLayoutSectors);
    EXPECT_EQ(5, m_state.m_nDataSectors);
    WIN32_FIND_DATAA audio = MakeFindData("t.wav", 10000);
    CListData* pAudio = m_pDoc->AddEntry(m_pDoc->m_nAudioNodeId, 0, &audio, kEntryAudio, "", 0, "");
    EXPECT_EQ(10, m_state.m_nLayoutSectors);
    EXPECT_EQ(5, m_state.m_nAudioSectors);
    // A video sector holds 2324 bytes here, so this size is exactly 151 sectors. They go to the
    // image counter and the layout total, not to the audio counter, although the entry is added
    // under the audio node.
    WIN32_FIND_DATAA video = MakeFindData("v.mpg", 2324ull * 151);
    CListData* pVideo = m_pDoc->AddEntry(m_pDoc->m_nAudioNodeId, 1, &video, kEntryVideo, "", 0, "");
    EXPECT_EQ(151, m_state.m_nImageSectors);
    WIN32_FIND_DATAA fromDisc = MakeFindData("old.txt", 50000);
    // The nonzero argument 1234 makes this an entry from a disc. Its 50000 bytes would otherwise
    // add 25 sectors.
    CListData* pDisc = m_pDoc->AddEntry(pData->m_nId, 1, &fromDisc, kEntryFile, "", 1234, "");
    const int nTotal = m_state.m_nLayoutSectors;
    // The total stays at 161: 5 for the data file, 5 for the audio file and 151 for the video.
    EXPECT_EQ(0, nTotal - 10 - 151) << "an entry from a disc adds nothing";
    EXPECT_EQ(3, m_pDoc->m_nAddedEntries);

    m_pDoc->DeleteEntry(pDisc);
    EXPECT_EQ(nTotal, m_state.m_nLayoutSectors) << "an entry from a disc takes off what it added: nothing";
    // Deleting an entry from a disc leaves no trace in the counters, so this flag is what records
    // it.
    EXPECT_EQ(1, m_pDoc->m_bDiscEntryRemoved);
    m_pDoc->DeleteEntry(pFile);
    m_pDoc->DeleteEntry(pAudio);
    m_pDoc->DeleteEntry(pVideo);
    EXPECT_EQ(0, m_state.m_nLayoutSectors);
    EXPECT_EQ(0, m_state.m_nDataSectors);
    EXPECT_EQ(0, m_state.m_nAudioSectors);
    EXPECT_EQ(0, m_state.m_nImageSectors);
    EXPECT_EQ(0, m_pDoc->m_nAddedEntries);
}

// Many entries of an imported session added and deleted again leave every counter where it was.
TEST_F(LayoutDocTest, EntriesFromTheDiscNeverMoveTheCounters)
{
    NewLayout(kProjectData);
    CTreeData* pData = DataNode();
    WIN32_FIND_DATAA file = MakeFindData("new.dat", 4096);
    // One new file of 2 sectors makes the counters nonzero, so the checks below compare against a
    // real amount.
    m_pDoc->AddEntry(pData->m_nId, 0, &file, kEntryFile, "", 0, "");
    const int nLayout = m_state.m_nLayoutSectors;
    const int nData = m_state.m_nDataSectors;
    std::vector<CListData*> fromDisc;
    for (int i = 0; i < 40; ++i) {
        char szName[16];
        sprintf(szName, "OLD%02d.TXT", i);
        // Sizes run from 3000 to 30300 bytes, that is 2 to 15 sectors, so a deletion that wrongly
        // took sectors off would soon drive the counters below zero.
        WIN32_FIND_DATAA old = MakeFindData(szName, 3000 + 700ull * i);
        fromDisc.push_back(m_pDoc->AddEntry(pData->m_nId, i + 1, &old, kEntryFile, "", 100 + 10 * i, ""));
    }
    EXPECT_EQ(nLayout, m_state.m_nLayoutSectors);
    for (CListData* pEntry : fromDisc)
        m_pDoc->DeleteEntry(pEntry);
    EXPECT_EQ(nLayout, m_state.m_nLayoutSectors);
    EXPECT_EQ(nData, m_state.m_nDataSectors);
    EXPECT_GE(m_state.m_nLayoutSectors, 0);
}

TEST_F(LayoutDocTest, DroppedFolderTreeIsSortedWithFolderNodes)
{
    m_tree.File("src\\c.txt", 3000);
    m_tree.File("src\\a.txt", 10000);
    m_tree.File("src\\sub\\inner.bin", 2048);
    m_tree.Folder("src\\empty");
    // No layout exists yet; the drop chooses the project type and makes the nodes.
    ASSERT_EQ(0, Drop({m_tree.Path("src")}));
    EXPECT_EQ(kProjectData, m_state.GetProjectType()) << "a folder makes a data project";
    CTreeData* pData = DataNode();
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(std::vector<std::string>({"src"}), EntryNames(pData));
    CListData* pSrc = pData->m_entries.GetHead();
    // A folder is held twice, as an entry in its parent's list and as a node of its own. The
    // entry's m_nFolderId is the node's id and joins the two.
    CTreeData* pSrcNode = m_pDoc->FindNode(pSrc->m_nFolderId);
    ASSERT_NE(nullptr, pSrcNode);
    EXPECT_EQ(2, pSrcNode->m_nLevel);
    // Files and folders share one name order, and the indexes run through both without a gap.
    EXPECT_EQ(std::vector<std::string>({"a.txt", "c.txt", "empty", "sub"}), EntryNames(pSrcNode));
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3}), EntryIndexes(pSrcNode));
    // The entry count takes in files and folders, the child count just the folders "empty" and
    // "sub".
    EXPECT_EQ(4, pSrcNode->m_nEntryCount);
    EXPECT_EQ(2, pSrcNode->m_nChildCount);
    CTreeData* pSub = m_pDoc->FindNode(m_pDoc->FindEntryByName(pSrcNode, "sub")->m_nFolderId);
    ASSERT_NE(nullptr, pSub);
    EXPECT_EQ(3, pSub->m_nLevel);
    EXPECT_EQ(std::vector<std::string>({"inner.bin"}), EntryNames(pSub));
    // a.txt takes 5 sectors, c.txt 2 and inner.bin exactly 1; the folders add none.
    EXPECT_EQ(5 + 2 + 1, m_state.m_nDataSectors);
    EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(LayoutDocTest, SortedInsertionPutsANameBetweenItsNeighbours)
{
    NewLayout(kProjectData);
    CTreeData* pData = DataNode();
    // "b" comes last so that it has to go in ahead of "c", which must then be numbered 2.
    for (const char* pszName : {"a", "c", "b"}) {
        WIN32_FIND_DATAA fd = MakeFindData(pszName, 1);
        CListData* pEntry = m_pDoc->AddEntry(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFile, pszName, 0, "");
        // The first entry goes in by hand and sets m_bHasEntries; InsertEntrySorted is used from
        // the second one on.
        if (!pData->m_bHasEntries) {
            pData->m_entries.AddHead(pEntry);
            pData->m_bHasEntries = 1;
        } else {
            m_pDoc->InsertEntrySorted(pData, pEntry, 0);
        }
    }
    EXPECT_EQ(std::vector<std::string>({"a", "b", "c"}), EntryNames(pData));
    EXPECT_EQ(std::vector<int>({0, 1, 2}), EntryIndexes(pData));
}

TEST_F(LayoutDocTest, SameFileDroppedAgainAsksAndReplaceAllAnswersTheRest)
{
    std::string a = m_tree.File("one\\a.txt", 100, 1);
    std::string b = m_tree.File("one\\b.txt", 100, 1);
    ASSERT_EQ(0, Drop({a, b}));
    CTreeData* pData = DataNode();
    ASSERT_EQ(2, pData->m_entries.GetCount());
    CListData* pFirstB = m_pDoc->FindEntryByName(pData, "b.txt");
    const int nSectors = m_state.m_nDataSectors;

    m_tree.File("one\\b.txt", 5000, 2);
    // Both files clash but one answer is scripted, so the second clash has to be settled by the
    // replace-all flag.
    m_host.m_replaceAnswers = {kAnswerReplaceAll};
    ASSERT_EQ(0, Drop({a, b}));
    EXPECT_EQ(1, m_host.m_nReplaceQuestions) << "replace all answers the rest of the drop";
    EXPECT_EQ(std::vector<std::string>({"a.txt", "b.txt"}), EntryNames(pData));
    EXPECT_EQ(std::vector<int>({0, 1}), EntryIndexes(pData));
    // The same pointer shows that the entry is updated in place, so pointers to it held elsewhere
    // stay good.
    EXPECT_EQ(pFirstB, m_pDoc->FindEntryByName(pData, "b.txt")) << "the replaced entry keeps its place";
    EXPECT_EQ(5000u, pFirstB->m_findData.nFileSizeLow);
    // The old b.txt of 100 bytes took 1 sector and the new one of 5000 bytes takes 3, so the total
    // goes from 2 to 4.
    EXPECT_EQ(nSectors - 1 + 3, m_state.m_nDataSectors);
    EXPECT_FALSE(m_state.m_bReplaceAll) << "cleared at the end of the drop";

    // With the flag cleared each of the two files asks again, which brings the question count from
    // 1 to 3. These answers keep the old entries.
    m_host.m_replaceAnswers = {7, 7};
    ASSERT_EQ(0, Drop({a, b}));
    EXPECT_EQ(3, m_host.m_nReplaceQuestions);
    EXPECT_EQ(2, pData->m_entries.GetCount());
    EXPECT_EQ(nSectors - 1 + 3, m_state.m_nDataSectors) << "kept entries leave the counters as they were";
}

TEST_F(LayoutDocTest, ClashesWithOtherSourcesOrFoldersAreRenamedOrRefused)
{
    // Set before the first drop, because entry names are made to fit the file system as the
    // entries are added.
    m_state.SetFileSystemType(kFsIsoLevel1);
    std::string first = m_tree.File("x\\readme files.txt", 10);
    std::string second = m_tree.File("y\\readme filez.txt", 10);
    std::string plain = m_tree.File("w\\a.txt", 10);
    m_tree.Folder("z\\a.txt");
    ASSERT_EQ(0, Drop({first, plain}));
    ASSERT_EQ(0, Drop({second}));
    CTreeData* pData = DataNode();
    // Both long names shorten to the same start and are told apart by number. A shortened name
    // gets _1 even without a rival, while a.txt already fits and is just put in capitals.
    EXPECT_EQ(std::vector<std::string>({"A.TXT", "README_1.TXT", "README_2.TXT"}), EntryNames(pData));
    EXPECT_EQ(0, m_host.m_nReplaceQuestions) << "another source is renamed, not replaced";

    // A folder of a name that a file already has is refused.
    const int nSectors = m_state.m_nLayoutSectors;
    // The folder's name clashes with the entry A.TXT, and refusing a folder makes the whole drop
    // return -1.
    EXPECT_EQ(-1, Drop({m_tree.Path("z\\a.txt")}));
    EXPECT_TRUE(m_host.Shown(kTxtFileFolderClash));
    EXPECT_EQ(3, pData->m_entries.GetCount());
    EXPECT_EQ(nSectors, m_state.m_nLayoutSectors);
}

TEST_F(LayoutDocTest, FileNamedLikeAnExistingFolderIsRefused)
{
    NewLayout(kProjectData);
    CTreeData* pData = DataNode();
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, "docs", FALSE));
    std::string file = m_tree.File("docs", 4096);
    const int nSectors = m_state.m_nLayoutSectors;
    // The drop returns 0 although its one file is refused, so the message and the entry count are
    // what show the refusal.
    EXPECT_EQ(0, Drop({file}));
    EXPECT_TRUE(m_host.Shown(kTxtFileFolderClash));
    EXPECT_EQ(1, pData->m_entries.GetCount());
    EXPECT_EQ(nSectors, m_state.m_nLayoutSectors) << "the refused file's sectors are taken off again";
}

TEST_F(LayoutDocTest, AudioFilesMakeAnAudioProjectWithTracks)
{
    std::string one = m_tree.Wave("one.wav", 2352 * 10);
    std::string two = m_tree.Wave("two.wav", 2352 * 4 + 4);  // a part sector counts whole
    std::string three = m_tree.Wave("three.wav", 2000);
    ASSERT_EQ(0, Drop({one, two, three}));
    EXPECT_EQ(kProjectAudio, m_state.GetProjectType());
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    ASSERT_NE(nullptr, pAudio);
    // Tracks keep the order of the drop and lose their extension; sorted by name, "three" would
    // come before "two".
    EXPECT_EQ(std::vector<std::string>({"one", "two", "three"}), EntryNames(pAudio));
    EXPECT_EQ(std::vector<int>({0, 1, 2}), EntryIndexes(pAudio));
    int nFirst = DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_AUDIO);
    EXPECT_EQ(0, nFirst);
    // The three tracks are numbered from 0, so the next audio track after 1 is 2.
    EXPECT_EQ(2, DiscMgrGetNthNext(m_pDoc->GetLayout(), DMNODE_AUDIO, 1));
    // The sectors the tracks take: at least the 4 seconds (300 sectors) of a CD's shortest track,
    // a part sector counting whole.
    const struct {
        // The 2000 bytes fill part of one sector and two.wav needs 5, so both are raised to 300.
        // The long file needs 400 sectors and 4 bytes, which makes 401.
        std::string path;
        int nSectors;
    } counts[] = {{three, 300}, {two, 300}, {m_tree.Wave("long.wav", 2352 * 400 + 4), 401}};
    for (const auto& c : counts) {
        // Starting at -1 shows up a call that reports success without setting the count.
        int nSectors = -1;
        EXPECT_EQ(1, m_pDoc->GetAudioFileSectors(c.path.c_str(), &nSectors));
        EXPECT_EQ(c.nSectors, nSectors) << c.path;
    }

    // A folder among the dropped items makes a data project instead.
    CTestDoc other(&m_state, &m_host);
    // Both documents share m_state, which the first drop left as an audio project, so the type is
    // cleared to let this drop choose again.
    m_state.SetProjectType(kProjectNone);
    CStringArray mixed;
    mixed.Add(one.c_str());
    mixed.Add(m_tree.Folder("folder").c_str());
    ASSERT_EQ(0, other.OnDropFiles(mixed));
    EXPECT_EQ(kProjectData, m_state.GetProjectType());
}

TEST_F(LayoutDocTest, TrackLimitStopsNewTracksButNotData)
{
    NewLayout(kProjectMixed);
    m_host.m_nMaxTracks = 1;   // the data track alone reaches it
    std::string wave = m_tree.Wave("t.wav", 2352);
    std::string file = m_tree.File("d.txt", 10);
    // m_nDropNodeId names the node that receives the drop and is set before each one.
    m_pDoc->m_nDropNodeId = m_pDoc->m_nAudioNodeId;
    EXPECT_EQ(-1, Drop({wave}));
    EXPECT_TRUE(m_host.Shown(kTxtTrackLimit));
    m_pDoc->m_nDropNodeId = m_pDoc->m_nDataNodeId;
    // The file joins the data track that is already there, so no new track is needed and the limit
    // does not apply.
    EXPECT_EQ(0, Drop({file}));
    EXPECT_EQ(1, DataNode()->m_entries.GetCount());
}

TEST_F(LayoutDocTest, InsertionCommandTakesFoldersFilesAndTrackImages)
{
    m_tree.File("tree\\x.txt", 1);
    m_tree.File("tree\\deep\\y.txt", 1);
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.Path("tree").c_str()));
    EXPECT_EQ(kProjectData, m_state.GetProjectType());
    CTreeData* pData = DataNode();
    EXPECT_EQ(std::vector<std::string>({"tree"}), EntryNames(pData));
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.File("single.txt", 5).c_str()));
    EXPECT_EQ(std::vector<std::string>({"single.txt", "tree"}), EntryNames(pData));

    struct {
        ULONGLONG nSize;
        int nForm;
    } forms[] = {{4704000, 1}, {1024000, 0}, {2336000, 2}, {1026, -1}};
    // The size alone decides the format: 4704000 is 2000 sectors of 2352 bytes, 1024000 is 500 of
    // 2048 and 2336000 is 1000 of 2336. 1026 divides by none of them and gives -1.
    for (const auto& f : forms)
        EXPECT_EQ(f.nForm, CPlenarDoc::GetTrackImageFormat(f.nSize)) << f.nSize;

    CTestDoc images(&m_state, &m_host);
    // The insertions above left a data project in the shared state; clearing it lets the track
    // image choose its own type.
    m_state.SetProjectType(kProjectNone);
    ASSERT_EQ(0, images.InsertDropIcon(kInsertTrackImage, m_tree.File("track.bin", 2352 * 3).c_str()));
    EXPECT_EQ(kProjectTrackImage, m_state.GetProjectType());
    CTreeData* pImages = images.FindNode(images.m_nImageNodeId);
    ASSERT_EQ(1, pImages->m_entries.GetCount());
    EXPECT_EQ(1, pImages->m_entries.GetHead()->m_nImageFormat);
    EXPECT_EQ(-1, images.InsertDropIcon(kInsertTrackImage, m_tree.File("bad.bin", 1026).c_str()));
    EXPECT_TRUE(m_host.Shown(kTxtImageSizeUnusable));
}

TEST_F(LayoutDocTest, NewFoldersAreNumberedAndExistingNamesRefused)
{
    NewLayout(kProjectData);
    CTreeData* pData = DataNode();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0, m_pDoc->NewFolder(pData));
    EXPECT_EQ(std::vector<std::string>({"New Folder", "New Folder1", "New Folder2"}), EntryNames(pData));
    const int nNodes = m_pDoc->m_nodeList.GetCount();
    // The names differ in case alone and still clash. FALSE refuses a name that is taken, while
    // TRUE in the last call accepts it.
    EXPECT_EQ(-1, m_pDoc->CreateFolder(pData, "new folder1", FALSE));
    // The node count shows that a refused folder leaves no stray node behind.
    EXPECT_EQ(nNodes, m_pDoc->m_nodeList.GetCount());
    EXPECT_EQ(0, m_pDoc->CreateFolder(pData, "new folder1", TRUE));
}

TEST_F(LayoutDocTest, DroppingOnTheBusyApplicationOrAClosedDiscIsRefused)
{
    std::string file = m_tree.File("f.txt", 1);
    m_state.m_bBusy = TRUE;
    EXPECT_EQ(-1, Drop({file}));
    EXPECT_TRUE(m_host.Shown(kTxtBusyOrRecording));
    // Each cause is undone before the next is set, so each refusal has a single reason and its own
    // message.
    m_state.m_bBusy = FALSE;
    m_state.m_discInfo.dwDiscState = OV_DISC_CLOSED;
    EXPECT_EQ(-1, Drop({file}));
    EXPECT_TRUE(m_host.Shown(kTxtDiscStatus));
    m_state.m_discInfo.dwDiscState = OV_DISC_BLANK;
    // This path was never created in the temporary tree, so the drop finds nothing there.
    EXPECT_EQ(-1, Drop({m_tree.Path("gone.txt")}));
    EXPECT_TRUE(m_host.Shown(kTxtPathGone));
}

} // namespace

namespace {

// Two documents with different file systems are open at once. The Joliet one is started last, so a
// naming rule shared between documents would leave the first with the long name.
TEST(LayoutDocuments, EachDocumentNamesByItsOwnApplicationValues)
{
    CLayoutAppState levelOne, joliet;
    CScriptedHost host;
    levelOne.SetFileSystemType(kFsIsoLevel1);
    levelOne.SetProjectType(kProjectData);
    joliet.SetFileSystemType(kFsJoliet);
    joliet.SetProjectType(kProjectData);
    CTestDoc first(&levelOne, &host);
    CTestDoc second(&joliet, &host);
    ASSERT_TRUE(first.OnNewDocument());
    ASSERT_TRUE(second.OnNewDocument());
    WIN32_FIND_DATAA fd = MakeFindData("notes.text", 1);
    CListData* pEntry = first.AddEntry(first.m_nDataNodeId, 0, &fd, kEntryFile, "", 0, "");
    // ISO level 1 allows eight characters and three, so ".text" is cut to ".TEX" and the shortened
    // name is numbered.
    EXPECT_STREQ("NOTES_1.TEX", pEntry->m_szName);
    first.DeleteEntry(pEntry);
}

} // namespace
