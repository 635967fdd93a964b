// The layout's tree and list views in a test frame over a real document: folders in the tree,
// entries with their columns in the list, the list following the tree's selection, renaming
// in both views with invalid names refused, and deleting from either view.
#include "OvRecordField.h"
#include "ViewsFixture.h"

#include <stdlib.h>

#include <algorithm>

#include "InvalidNameDlg.h"
#include "LayoutViewMessages.h"

namespace {

// Walks the tree from the root down, then checks the list against it. BuildDataLayout supplies the
// nested folders Docs and Inner and the files alpha.txt and zeta.txt; many tests below start from
// the same layout, so changing it shifts their expected rows and node counts.
TEST_F(LayoutViewsTest, TreeShowsTheNodesAndListTheEntriesOfTheSelectedFolder)
{
    BuildDataLayout(kFsJoliet);
    ASSERT_EQ(m_pTree, FindView<CCdrTreeView>());
    ASSERT_EQ(m_pList, FindView<CCdrListView>());
    HTREEITEM hRoot = Tree().GetRootItem();
    // The left side is a std::string, so the LPCSTR on the right is compared by its characters and
    // not by its address.
    EXPECT_EQ(std::string(m_host.LoadText(3447)), (LPCSTR)Tree().GetItemText(hRoot));
    CTreeData* pData = DataNode();
    ASSERT_TRUE(pData != NULL);
    EXPECT_EQ(std::vector<std::string>{pData->m_szName}, ChildLabels(hRoot));
    EXPECT_EQ(std::vector<std::string>{"Docs"}, ChildLabels(pData->m_hItem));
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pDocs != NULL);
    EXPECT_EQ(std::vector<std::string>{"Inner"}, ChildLabels(pDocs->m_hItem));

    // The data track is selected: folders first, then files by name, with their columns.
    EXPECT_EQ(pData->m_hItem, Tree().GetSelectedItem());
    // The document keeps the id of the selected node beside the tree control's own selection, and
    // both must name the same folder.
    EXPECT_EQ(pData->m_nId, m_pDoc->m_nSelNodeId);
    EXPECT_EQ((std::vector<std::string>{"Name", "Modified", "Size"}), Headers());
    EXPECT_EQ((std::vector<std::string>{"Docs", "alpha.txt", "zeta.txt"}), Column(0));
    // The folder row has an empty size cell, while the files show 2 and 100. The vector follows
    // the row order of column 0, so the first cell belongs to Docs.
    EXPECT_EQ((std::vector<std::string>{"", "2", "100"}), Column(2));
    EXPECT_FALSE(List().GetItemText(Row("zeta.txt"), 1).IsEmpty());
    // The item data of a row is a pointer to its CListData record, and the record in turn stores
    // its row index and the tree item of its folder. Sorting or refilling the list has to keep
    // these back references in step; with Docs in row 0, its record must hold 0 in m_nListItem.
    for (int i = 0; i < List().GetItemCount(); ++i) {
        CListData* pEntry = reinterpret_cast<CListData*>(List().GetItemData(i));
        EXPECT_EQ(i, pEntry->m_nListItem);
        EXPECT_EQ(pData->m_hItem, pEntry->m_hFolderItem);
    }
}

// Drives the selection in three ways: straight through the tree control, through the Enter key in
// the list, and by trying an item that refuses it. After the first two the list must show the
// newly selected folder.
TEST_F(LayoutViewsTest, ListFollowsTheTreeSelectionAndOpensFolders)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pDocs = ChildNode(DataNode(), "Docs");
    ASSERT_TRUE(pDocs != NULL);
    Tree().SelectItem(pDocs->m_hItem);
    Pump();
    EXPECT_EQ(pDocs->m_nId, m_pDoc->m_nSelNodeId);
    // Selecting a folder also makes it the drop node, so the two ids move together here.
    EXPECT_EQ(pDocs->m_nId, m_pDoc->m_nDropNodeId);
    EXPECT_EQ((std::vector<std::string>{"Inner", "a.txt", "b.txt"}), Column(0));
    // Sizes are printed with a thousands separator, 12345 as "12,345". The bigger file stands
    // first because the rows go by name, a.txt before b.txt, and not by size.
    EXPECT_EQ((std::vector<std::string>{"", "12,345", "10"}), Column(2));

    // Enter on a folder row opens the folder in the tree, and the list follows.
    SelectOnly(Row("Inner"));
    // SendMessage hands the character straight to the view's window procedure, so the test doesn't
    // depend on which window has the keyboard focus.
    m_pList->SendMessage(WM_CHAR, VK_RETURN, 0);
    Pump();
    CTreeData* pInner = ChildNode(pDocs, "Inner");
    ASSERT_TRUE(pInner != NULL);
    EXPECT_EQ(pInner->m_hItem, Tree().GetSelectedItem());
    EXPECT_EQ(std::vector<std::string>{"deep.txt"}, Column(0));

    char szPath[kTreePathSize] = "";
    // The message writes the path into the caller's buffer and is given no length, so the buffer
    // must have kTreePathSize characters. The path starts below the data track: Inner gives
    // "\Docs\Inner", without the track's label.
    m_pTree->SendMessage(WM_TREE_GET_ITEM_PATH, (WPARAM)pInner->m_hItem, (LPARAM)szPath);
    EXPECT_STREQ("\\Docs\\Inner", szPath);

    // The root cannot be selected.
    Tree().SelectItem(Tree().GetRootItem());
    Pump();
    // The refused selection leaves Inner selected; the tree must not end up with no selection.
    EXPECT_EQ(pInner->m_hItem, Tree().GetSelectedItem());
}

TEST_F(LayoutViewsTest, TabMovesTheFocusBetweenThePanes)
{
    BuildDataLayout(kFsJoliet);
    CButton button;
    // The Tab from the list needs a control outside the two views to land on, so the test creates
    // this button in the frame with the id 2296. It has to exist and be visible before the key is
    // sent, or it could not take the focus.
    ASSERT_TRUE(button.Create("Write", WS_CHILD | WS_VISIBLE, CRect(700, 440, 780, 470), m_pFrame, 2296));
    m_pTree->SetFocus();
    m_pTree->SendMessage(WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(m_pList->GetSafeHwnd(), ::GetFocus());
    m_pList->SendMessage(WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(button.GetSafeHwnd(), ::GetFocus());
    button.DestroyWindow();
}

TEST_F(LayoutViewsTest, AddedEntriesAreSortedOnlyWithTheSortFlag)
{
    // Both passes rebuild the layout, so the entry added in the first one can't shift the rows of
    // the second.
    for (BOOL bSort : {TRUE, FALSE}) {
        SCOPED_TRACE(bSort ? "sorted" : "unsorted");
        BuildDataLayout(kFsJoliet);
        CTreeData* pData = DataNode();
        Tree().SelectItem(pData->m_hItem);
        Pump();
        // The command toggles the flag and doesn't set a value, so it is sent only when the
        // current state differs from the wanted one. The assertion below confirms that the toggle
        // arrived.
        if (m_pList->m_bSort != bSort)
            SendCommand(m_pList, kCmdToggleSort);
        ASSERT_EQ(bSort, m_pList->m_bSort);
        WIN32_FIND_DATAA fd = MakeFindData("aaa.txt", 5);
        // The entry is given the current count as its index before the count goes up: with three
        // entries in the folder it gets index 3, and the count then becomes 4. Reversing these
        // steps would leave a gap in the indexes.
        CListData* pEntry = new CListData(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFile, 0, "");
        lstrcpynA(pEntry->m_szName, "aaa.txt", sizeof(pEntry->m_szName));
        // From here the record belongs to the node's entry list, and the test doesn't delete it.
        // The list and m_nEntryCount are separate, so code that adds an entry by hand has to
        // update both before the views are told.
        pData->m_entries.AddTail(pEntry);
        ++pData->m_nEntryCount;
        m_pDoc->UpdateAllViews(NULL, kHintEntryAdded, pEntry);
        // Before the addition the rows are Docs, alpha.txt and zeta.txt. Sorted, aaa.txt goes
        // behind the folder and before alpha.txt, to row 1; unsorted, it is appended as row 3.
        EXPECT_EQ(bSort ? 1 : 3, Row("aaa.txt"));
        // A refresh from the tree sorts a data folder in any case.
        m_pDoc->UpdateAllViews(NULL, kHintRefreshList);
        EXPECT_EQ(1, Row("aaa.txt"));
    }
}

// Switches between the audio node and the data node of a mixed project and checks that the list
// swaps its mode, columns and styles with them, in both directions.
TEST_F(LayoutViewsTest, TrackNodesHaveTheirOwnColumns)
{
    m_state.SetProjectType(kProjectMixed);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    Pump();
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    ASSERT_TRUE(pAudio != NULL && pAudio->m_hItem != NULL);
    Tree().SelectItem(pAudio->m_hItem);
    Pump();
    EXPECT_EQ(kListAudio, m_state.m_nListMode);
    EXPECT_EQ((std::vector<std::string>{"No.", "Title", "Length", "Pause Before", "Pause After"}), Headers());
    // An audio row can't be renamed in place and is selected over its full width. The data list
    // has the opposite settings, so both styles must be switched back when the selection returns
    // to a data folder.
    EXPECT_EQ(0u, m_pList->GetStyle() & LVS_EDITLABELS);
    EXPECT_NE(0u, List().GetExtendedStyle() & LVS_EX_FULLROWSELECT);

    Tree().SelectItem(DataNode()->m_hItem);
    Pump();
    EXPECT_EQ(kListData, m_state.m_nListMode);
    EXPECT_EQ((std::vector<std::string>{"Name", "Modified", "Size"}), Headers());
    EXPECT_NE(0u, m_pList->GetStyle() & LVS_EDITLABELS);
    EXPECT_EQ(0u, List().GetExtendedStyle() & LVS_EX_FULLROWSELECT);
}

TEST_F(LayoutViewsTest, AudioTracksShowTheirRecordsAndMoveUpAndDown)
{
    m_state.SetProjectType(kProjectAudio);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    CStringArray paths;
    // 176400 bytes are one second of CD audio (44100 samples of 4 bytes), so the three files last
    // 2, 4 and 6 seconds. The different lengths let the later checks tell which track stands in
    // which row.
    paths.Add(m_tree.Wave("one.wav", 176400 * 2).c_str());
    paths.Add(m_tree.Wave("two.wav", 176400 * 4).c_str());
    paths.Add(m_tree.Wave("three.wav", 176400 * 6).c_str());
    m_pDoc->OnDropFiles(paths);
    Pump();
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    ASSERT_TRUE(pAudio != NULL);
    Tree().SelectItem(pAudio->m_hItem);
    Pump();
    ASSERT_EQ(3, List().GetItemCount());
    EXPECT_EQ((std::vector<std::string>{" 1", " 2", " 3"}), Column(0));
    // The titles are remembered in their first order, and the expectations below are written as
    // rearrangements of this vector, so they don't depend on how a title is formed from the file
    // name.
    const std::vector<std::string> titles = Column(1);
    // Times read minutes:seconds:frames, with 75 frames to a second, so 2 seconds show as
    // 00:02:00.
    EXPECT_EQ((std::vector<std::string>{"00:02:00", "00:04:00", "00:06:00"}), Column(2));
    // The pause columns show the pauses before and after each track that its properties give.
    OvElement pSecond = DiscMgrGetNthElement(m_pDoc->GetLayout(), m_pDoc->GetElementIndex(kEntryAudio, 1));
    ASSERT_TRUE(pSecond != NULL);
    BYTE trackHeader[OV_TRACK_HEADER_SIZE] = {};
    // The header is read in full first and only two of its fields are replaced, so the track keeps
    // its other properties when the record is applied.
    ASSERT_TRUE(m_pDoc->GetTrackHeader(pSecond, trackHeader));
    // The pauses are stored as frame counts: 3 * 75 + 10 = 235 frames show as 00:03:10, and 75 + 2
    // = 77 frames show as 00:01:02.
    PutRecordDword(trackHeader, 24, 3 * 75 + 10);   // before
    PutRecordDword(trackHeader, 28, 75 + 2);        // after
    m_pDoc->ApplyTrackProperties(pSecond, trackHeader, NULL);
    Pump();
    m_pList->RefreshRow(1);
    // Only the middle row changes, which shows that the properties went to the second track and
    // didn't spill over to its neighbours.
    EXPECT_EQ((std::vector<std::string>{"00:00:00", "00:03:10", "00:00:00"}), Column(3));
    EXPECT_EQ((std::vector<std::string>{"00:00:00", "00:01:02", "00:00:00"}), Column(4));

    SelectOnly(0);
    // The argument is the direction: -1 is up and 1 is down. The first track has nothing above it
    // and the last one nothing below it.
    EXPECT_FALSE(m_pList->CanMoveTrack(-1));
    EXPECT_TRUE(m_pList->CanMoveTrack(1));
    SendCommand(m_pList, kCmdMoveTrackDown);
    // The list, the node and the engine's tracks take the new order; the selection follows.
    EXPECT_EQ((std::vector<std::string>{titles[1], titles[0], titles[2]}), Column(1));
    EXPECT_EQ((std::vector<std::string>{titles[1], titles[0], titles[2]}), EntryNames(pAudio));
    // The indexes are renumbered to follow the new order of the entries; they don't travel with
    // the tracks.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), EntryIndexes(pAudio));
    EXPECT_EQ((std::vector<std::string>{" 1", " 2", " 3"}), Column(0));
    EXPECT_EQ((std::vector<std::string>{"00:04:00", "00:02:00", "00:06:00"}), Column(2));
    // The moved track went from row 0 to row 1 and must still be the selected one, so that
    // repeating the command goes on moving the same track.
    EXPECT_EQ(1, List().GetNextItem(-1, LVNI_SELECTED));

    SelectOnly(2);
    EXPECT_FALSE(m_pList->CanMoveTrack(1));
    SendCommand(m_pList, kCmdMoveTrackUp);
    // Numbering the tracks 1, 2, 3 by their first order, the list was 2, 1, 3 after the first
    // move. Moving the last row up gives 2, 3, 1, hence the lengths of 4, 6 and 2 seconds.
    EXPECT_EQ((std::vector<std::string>{titles[1], titles[2], titles[0]}), Column(1));
    EXPECT_EQ((std::vector<std::string>{"00:04:00", "00:06:00", "00:02:00"}), Column(2));

    // Deleting the middle track renumbers the rest and drops its engine element.
    SelectOnly(1);
    SendCommand(m_pList, kCmdDelete);
    // The middle row now holds the 6-second track. Without it the 4- and 2-second tracks remain,
    // and the numbers close up to 1 and 2.
    EXPECT_EQ((std::vector<std::string>{" 1", " 2"}), Column(0));
    EXPECT_EQ((std::vector<std::string>{titles[1], titles[0]}), Column(1));
    EXPECT_EQ((std::vector<std::string>{"00:04:00", "00:02:00"}), Column(2));
    EXPECT_EQ((std::vector<int>{0, 1}), EntryIndexes(pAudio));
}

TEST_F(LayoutViewsTest, CdTextTitlesShowOnTheAudioNodeAndItsRows)
{
    m_state.SetProjectType(kProjectAudio);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    CStringArray paths;
    paths.Add(m_tree.Wave("one.wav", 176400).c_str());
    paths.Add(m_tree.Wave("two.wav", 176400).c_str());
    m_pDoc->OnDropFiles(paths);
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    ASSERT_TRUE(pAudio != NULL);
    Tree().SelectItem(pAudio->m_hItem);
    Pump();

    // Without CD-TEXT the titles are the sources' names.
    m_pDoc->TrackTextsChanged();
    // The titles come from one.wav and two.wav with the extension dropped.
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), Column(1));

    // With CD-TEXT: the disc's title and performer label the node, the tracks' titles the rows.
    m_state.m_nCdTextCap = 1;
    m_state.m_bCdTextEnglish = 1;
    // A disc without title and performer keeps the node's plain name.
    m_pDoc->TrackTextsChanged();
    EXPECT_EQ("Audio", std::string((LPCSTR)Tree().GetItemText(pAudio->m_hItem)));
    BYTE header[OV_DISC_HEADER_SIZE] = {};
    // The disc header is read, patched and written back as a whole, so its other fields survive.
    // The texts are put at fixed byte offsets in the record, title at 232 and performer at 393,
    // and strcpy adds the terminating zero.
    DiscMgrGetDiscHeader(m_pDoc->GetLayout(), header);
    strcpy((char*)header + 232, "Sunday");
    strcpy((char*)header + 393, "The Band");
    DiscMgrSetDiscHeader(m_pDoc->GetLayout(), header);
    BOOL bChanged = FALSE;
    CString strTitle;
    // Gives the second track a title of its own. Only the resulting row text is checked; the two
    // output arguments are there because the call needs them.
    m_pDoc->SetTrackTitleFromName(DMNODE_AUDIO, m_pDoc->GetElementIndex(kEntryAudio, 1), "Evening", &bChanged,
                                  &strTitle);
    m_pDoc->TrackTextsChanged();
    // Title and performer are joined with " / ", and this replaces the plain name "Audio" checked
    // above.
    EXPECT_EQ("Sunday / The Band", std::string((LPCSTR)Tree().GetItemText(pAudio->m_hItem)));
    ASSERT_EQ(2, List().GetItemCount());
    EXPECT_EQ("Evening", std::string((LPCSTR)List().GetItemText(1, 1)));
    // Refreshing the titles must leave the track numbers in column 0 alone.
    EXPECT_EQ((std::vector<std::string>{" 1", " 2"}), Column(0));
}

// Stores two titles in one track header and switches between them by command, without touching the
// header again.
TEST_F(LayoutViewsTest, LanguageCommandShowsTheTitlesOfTheChosenBlock)
{
    m_state.SetProjectType(kProjectAudio);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    CStringArray paths;
    paths.Add(m_tree.Wave("one.wav", 176400).c_str());
    m_pDoc->OnDropFiles(paths);
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    ASSERT_TRUE(pAudio != NULL);
    Tree().SelectItem(pAudio->m_hItem);
    Pump();
    m_state.m_nCdTextCap = 1;
    m_state.m_bCdTextEnglish = 1;
    OvElement pElement = DiscMgrGetNthElement(m_pDoc->GetLayout(), m_pDoc->GetElementIndex(kEntryAudio, 0));
    ASSERT_TRUE(pElement != NULL);
    BYTE header[OV_TRACK_HEADER_SIZE] = {};
    DiscMgrGetElementTrackHdr(pElement, header);
    // The record has room for one title per block: offset 48 is read while m_bCdTextEnglish is
    // set, offset 370 while it is not.
    strcpy((char*)header + 48, "Dawn");
    strcpy((char*)header + 370, "Yoake");
    DiscMgrSetElementTrackHdr(pElement, header);
    m_pDoc->TrackTextsChanged();
    ASSERT_EQ(1, List().GetItemCount());
    EXPECT_EQ("Dawn", std::string((LPCSTR)List().GetItemText(0, 1)));
    // 33319 and 33318 choose the block whose titles the rows show.
    List().SendMessage(WM_COMMAND, 33319);
    EXPECT_FALSE(m_state.m_bCdTextEnglish);
    EXPECT_EQ("Yoake", std::string((LPCSTR)List().GetItemText(0, 1)));
    List().SendMessage(WM_COMMAND, 33318);
    EXPECT_TRUE(m_state.m_bCdTextEnglish);
    EXPECT_EQ("Dawn", std::string((LPCSTR)List().GetItemText(0, 1)));
}

// Runs the delete command over a selection with one disc track and over a mixed one. Nothing may
// be removed in either case, so the second can use the same rows as the first.
TEST_F(LayoutViewsTest, DiscTracksInTheSelectionRefuseTheDelete)
{
    m_state.SetProjectType(kProjectAudio);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    CStringArray paths;
    paths.Add(m_tree.Wave("one.wav", 176400).c_str());
    paths.Add(m_tree.Wave("two.wav", 176400).c_str());
    m_pDoc->OnDropFiles(paths);
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    Tree().SelectItem(pAudio->m_hItem);
    Pump();
    ASSERT_EQ(2, List().GetItemCount());
    // The first track stands for one that is already on the disc.
    reinterpret_cast<CListData*>(List().GetItemData(0))->m_dwDiscSector = 150;
    struct {
        std::vector<int> rows;
        std::vector<UINT> messages;
    } cases[] = {
        {{0}, {}},
        {{0, 1}, {237}},
    };
    for (const auto& c : cases) {
        m_host.m_messages.clear();
        for (int i = 0; i < List().GetItemCount(); ++i) {
            bool bSelect = std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end();
            // Rows outside the case are deselected explicitly, so the selection of the previous
            // case doesn't linger. The mask limits the change to the selected bit and leaves the
            // focus state alone.
            List().SetItemState(i, bSelect ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        SendCommand(m_pList, kCmdDelete);
        EXPECT_EQ(c.messages, m_host.m_messages) << c.rows.size();
        EXPECT_EQ(2, List().GetItemCount()) << c.rows.size();
        // The node's count is checked beside the rows, because a delete that changed only one of
        // them would leave view and document apart.
        EXPECT_EQ(2, pAudio->m_nEntryCount) << c.rows.size();
    }
}

TEST_F(LayoutViewsTest, OpeningDiscAudioTracksSaysSoOnce)
{
    m_state.SetProjectType(kProjectAudio);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    CStringArray paths;
    for (const char* pszName : {"one.wav", "two.wav", "three.wav"})
        paths.Add(m_tree.Wave(pszName, 176400).c_str());
    m_pDoc->OnDropFiles(paths);
    Tree().SelectItem(m_pDoc->FindNode(m_pDoc->m_nAudioNodeId)->m_hItem);
    Pump();
    ASSERT_EQ(3, List().GetItemCount());
    for (int i = 0; i < 3; ++i) {
        // The three tracks get the sectors 150, 225 and 300, so each of them counts as a disc
        // track.
        reinterpret_cast<CListData*>(List().GetItemData(i))->m_dwDiscSector = 150 + 75 * i;
        List().SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
    SendCommand(m_pList, kCmdOpenEntries);
    // Three selected disc tracks must give a single message, not one per track.
    EXPECT_EQ(std::vector<UINT>{391}, m_host.m_messages);
}

// Asks the tree through WM_TREE_CAN_DROP whether a record may land on an item. No drag takes
// place, and the layout stays as it is from case to case.
TEST_F(LayoutViewsTest, DropCheckMatchesRecordsToTheirNodes)
{
    m_state.SetProjectType(kProjectMixed);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    m_tree.File("Docs\\a.txt", 10);
    m_tree.File("Docs\\Inner\\deep.txt", 1);
    CStringArray paths;
    paths.Add(m_tree.Path("Docs").c_str());
    m_pDoc->OnDropFiles(paths);
    Pump();
    CTreeData* pData = DataNode();
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pAudio != NULL && pDocs != NULL);
    CTreeData* pInner = ChildNode(pDocs, "Inner");
    ASSERT_TRUE(pInner != NULL);

    CListData audio;
    audio.m_nKind = kEntryAudio;
    // The records are copies of real entries, so they carry the folder and name data that the
    // check compares with the target. Their links are cleared because the check follows the chain,
    // and a copied link would bring the neighbours into the answer.
    CListData folder(*m_pDoc->FindEntryByName(pData, "Docs"));
    folder.m_pNext = folder.m_pFirstChild = NULL;
    CListData file(*m_pDoc->FindEntryByName(pDocs, "a.txt"));
    file.m_pNext = file.m_pFirstChild = NULL;
    struct {
        const char* pszWhat;
        const CListData* pRecord;
        HTREEITEM hTarget;
        // The effects are the OLE values, 1 for copy and 2 for move. They matter for the result:
        // moving Docs into its own subfolder Inner is refused, while copying it there is allowed.
        int nEffect;
        int nResult;
    } cases[] = {
        {"audio on a data folder", &audio, pDocs->m_hItem, 1, 0},
        {"audio on the audio node", &audio, pAudio->m_hItem, 1, 1},
        {"folder moved below itself", &folder, pInner->m_hItem, 2, 0},
        {"folder moved onto itself", &folder, pDocs->m_hItem, 2, 0},
        {"folder moved where it lies", &folder, pData->m_hItem, 2, 0},
        {"folder copied below itself", &folder, pInner->m_hItem, 1, 1},
        {"file into its own folder", &file, pDocs->m_hItem, 1, 0},
        {"file into another folder", &file, pInner->m_hItem, 2, 1},
        {"file on the root", &file, Tree().GetRootItem(), 1, 0},
        {"file on the audio node", &file, pAudio->m_hItem, 1, 0},
        {"no target", &file, NULL, 1, 0},
    };
    for (const auto& c : cases) {
        // The result starts at -1, which is neither answer, so the check shows that the handler
        // really fills the field. The same value must also come back from SendMessage.
        CTreeDropCheck check = {c.hTarget, c.pRecord, c.nEffect, -1};
        EXPECT_EQ(c.nResult, (int)m_pTree->SendMessage(WM_TREE_CAN_DROP, 0, (LPARAM)&check)) << c.pszWhat;
        EXPECT_EQ(c.nResult, check.nResult) << c.pszWhat;
    }
    // Every record of a chain must fit.
    file.m_pNext = &audio;
    // The chain is a.txt followed by an audio record, with a data folder as target. The audio
    // record doesn't fit there, so the whole drop gets 0.
    CTreeDropCheck chain = {pInner->m_hItem, &file, 1, -1};
    EXPECT_EQ(0, (int)m_pTree->SendMessage(WM_TREE_CAN_DROP, 0, (LPARAM)&chain));
    // Unlinks the two local records again, so that neither points at the other when they are
    // destroyed.
    file.m_pNext = NULL;
}

// Types a label of 20 characters and follows the cut one to the places that keep it: the state,
// the node, the tree item and the ISO header in the engine.
TEST_F(LayoutViewsTest, JolietDataLabelIsCutToSixteenCharacters)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    // Of the letters A to T the first 16 remain, A to P. The label is shortened with message 336
    // and not refused.
    EditTreeItem(pData->m_hItem, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(std::vector<UINT>{336}, m_host.m_messages);
    EXPECT_STREQ("ABCDEFGHIJKLMNOP", m_state.m_szVolumeLabel);
    // The typed text replaces only the label in brackets; the node's visible name is built again
    // from the resource text and this label.
    const std::string strLabel = std::string((LPCSTR)m_host.LoadText(3460)) + " [ABCDEFGHIJKLMNOP]";
    EXPECT_EQ(strLabel, pData->m_szName);
    EXPECT_EQ(strLabel, std::string((LPCSTR)Tree().GetItemText(pData->m_hItem)));
    BYTE header[OV_ISO_HEADER_SIZE] = {};
    OvElement pIso = DiscMgrGetNthElement(m_pDoc->GetLayout(), DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660));
    ASSERT_TRUE(pIso != NULL && Iso9660GetHeader(pIso, header));
    // The engine has its own copy of the label in the file system header, so an edit that stopped
    // at the tree would miss it.
    EXPECT_STREQ("ABCDEFGHIJKLMNOP", (const char*)header + OV_ISO_HEADER_LABEL);
}

TEST_F(LayoutViewsTest, FoldersBeyondTheMaximumDepthAreMarkedAfterARebuild)
{
    BuildDataLayout(kFsJoliet);
    // The limit is lowered after the layout exists, so the rebuild has to judge folders that are
    // already there.
    m_state.m_nMaxFolderDepth = 2;
    m_pDoc->UpdateAllViews(NULL, kHintNewLayout);
    Pump();
    EXPECT_EQ(std::vector<UINT>{5100}, m_host.m_messages);
    EXPECT_EQ(1, m_state.m_bTooDeep);
    CTreeData* pDocs = ChildNode(DataNode(), "Docs");
    CTreeData* pInner = ChildNode(pDocs, "Inner");
    ASSERT_TRUE(pInner != NULL && pInner->m_hItem != NULL);
    int nImage = -1, nSelected = -1;
    Tree().GetItemImage(pInner->m_hItem, nImage, nSelected);
    // Inner gets the images 20 and 21, normal and selected, while its parent Docs is still within
    // the limit of 2 and keeps image 0.
    EXPECT_EQ(20, nImage);
    EXPECT_EQ(21, nSelected);
    Tree().GetItemImage(pDocs->m_hItem, nImage, nSelected);
    EXPECT_EQ(0, nImage);
}

// Renames one record several times, then a folder, then an entry through the pending name. The
// cases build on each other, so their order matters.
TEST_F(LayoutViewsTest, RenamingInTheListKeepsValidNamesOnly)
{
    BuildDataLayout(kFsIsoLevel1);
    ASSERT_GE(Row("ZETA.TXT"), 0);
    CListData* pEntry = reinterpret_cast<CListData*>(List().GetItemData(Row("ZETA.TXT")));
    struct {
        const char* pszTyped;
        const char* pszName;
        UINT nMessage;
    } cases[] = {
        {"NEWNAME.TXT", "NEWNAME.TXT", 0},
        {"  LEAD.TXT ", "LEAD.TXT", 0},
        {"BAD*NAME.TXT", "LEAD.TXT", 1154},
        {"", "LEAD.TXT", 0},
    };
    for (const auto& c : cases) {
        m_host.m_messages.clear();
        m_host.m_messageExtras.clear();
        int nRow = List().GetItemCount() > 0 ? -1 : 0;
        for (int i = 0; i < List().GetItemCount(); ++i) {
            // The row is found by its record pointer, since a rename changes the text and may move
            // the row in the sorted list.
            if (List().GetItemData(i) == (DWORD_PTR)pEntry)
                nRow = i;
        }
        ASSERT_GE(nRow, 0) << c.pszTyped;
        EditRow(nRow, c.pszTyped);
        EXPECT_STREQ(c.pszName, pEntry->m_szName) << c.pszTyped;
        // The name is held twice, in the record and in its find data, and a rename has to change
        // both. After a refusal both must still have the old name.
        EXPECT_STREQ(c.pszName, pEntry->m_findData.cFileName) << c.pszTyped;
        EXPECT_GE(Row(c.pszName), 0) << c.pszTyped;
        if (c.nMessage != 0) {
            ASSERT_EQ(std::vector<UINT>{c.nMessage}, m_host.m_messages) << c.pszTyped;
            // The message's extra text is the rejected name as it was typed, here "
            // (BAD*NAME.TXT)".
            EXPECT_EQ(std::string(" (") + c.pszTyped + ")", m_host.m_messageExtras[0]);
        } else {
            EXPECT_TRUE(m_host.m_messages.empty()) << c.pszTyped;
        }
        EXPECT_FALSE(m_state.m_bLabelEditing);
    }
    // Rows stay sorted: folder first, then names.
    EXPECT_EQ((std::vector<std::string>{"DOCS", "ALPHA.TXT", "LEAD.TXT"}), Column(0));

    // A folder renamed in the list renames its tree node; a pending name from the invalid-name
    // window is taken the same way.
    EditRow(Row("DOCS"), "PAPERS");
    CTreeData* pPapers = ChildNode(DataNode(), "PAPERS");
    ASSERT_TRUE(pPapers != NULL);
    EXPECT_EQ("PAPERS", std::string((LPCSTR)Tree().GetItemText(pPapers->m_hItem)));

    // The pending name is handed over first, and the rename message then takes it for the given
    // entry without opening an editor. ALPHA.TXT becomes OTHER.TXT and drops behind LEAD.TXT in
    // the sorted list.
    m_pList->SendMessage(WM_LIST_SET_PENDING_NAME, 0, (LPARAM) "OTHER.TXT");
    CListData* pAlpha = reinterpret_cast<CListData*>(List().GetItemData(Row("ALPHA.TXT")));
    m_pList->SendMessage(WM_LIST_RENAME_ENTRY, 0, (LPARAM)pAlpha);
    EXPECT_STREQ("OTHER.TXT", pAlpha->m_szName);
    EXPECT_EQ((std::vector<std::string>{"PAPERS", "LEAD.TXT", "OTHER.TXT"}), Column(0));
}

TEST_F(LayoutViewsTest, RenamingAFolderInTheTreeTrimsAndRefusesInvalidNames)
{
    BuildDataLayout(kFsIsoLevel1);
    CTreeData* pDocs = ChildNode(DataNode(), "DOCS");
    ASSERT_TRUE(pDocs != NULL);
    // The editor takes capitals only under this file system.
    m_pTree->SetFocus();
    // A tree control edits a label only while it has the focus, which is why SetFocus comes first.
    // The editor is then closed with Escape, so that it isn't still open when the real rename
    // begins.
    CEdit* pEdit = Tree().EditLabel(pDocs->m_hItem);
    ASSERT_TRUE(pEdit != NULL);
    EXPECT_NE(0u, pEdit->GetStyle() & ES_UPPERCASE);
    ::SendMessageA(pEdit->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EditTreeItem(pDocs->m_hItem, "  NOTES  ");
    EXPECT_STREQ("NOTES", pDocs->m_szName);
    EXPECT_EQ("NOTES", std::string((LPCSTR)Tree().GetItemText(pDocs->m_hItem)));
    // The data track is still selected, so its list shows the folder as a row, and the rename made
    // in the tree has to reach that row too.
    EXPECT_EQ((std::vector<std::string>{"NOTES", "ALPHA.TXT", "ZETA.TXT"}), Column(0));
    EXPECT_TRUE(m_pDoc->IsModified());

    EditTreeItem(pDocs->m_hItem, "A*B");
    // The messages aren't cleared in this test, so a single 1154 also shows that the trimmed
    // rename before it raised none.
    EXPECT_EQ(std::vector<UINT>{1154}, m_host.m_messages);
    EXPECT_STREQ("NOTES", pDocs->m_szName);
    EXPECT_EQ("NOTES", std::string((LPCSTR)Tree().GetItemText(pDocs->m_hItem)));
    EXPECT_FALSE(m_state.m_bLabelEditing);
}

TEST_F(LayoutViewsTest, DeletingFromTheListAndFromTheTree)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    // The node count is taken before the first delete and is the base for the checks below.
    // Deleting a file must not change it, because files are entries and have no nodes.
    const size_t nNodes = m_pDoc->m_nodeList.GetCount();

    // A file row.
    SelectOnly(Row("zeta.txt"));
    SendCommand(m_pList, kCmdDelete);
    EXPECT_EQ((std::vector<std::string>{"Docs", "alpha.txt"}), Column(0));
    EXPECT_EQ((std::vector<std::string>{"Docs", "alpha.txt"}), EntryNames(pData));
    EXPECT_EQ(2, pData->m_nEntryCount);

    // A track node cannot be deleted in the tree.
    Tree().SelectItem(pData->m_hItem);
    // The command answers with message 311 and leaves the node list as it was.
    SendCommand(m_pTree, kCmdDelete);
    EXPECT_EQ(std::vector<UINT>{311}, m_host.m_messages);
    EXPECT_EQ(nNodes, (size_t)m_pDoc->m_nodeList.GetCount());

    // A folder in the tree: its nodes, its entry in the parent and its row go.
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pDocs != NULL);
    Tree().SelectItem(pDocs->m_hItem);
    Pump();
    SendCommand(m_pTree, kCmdDelete);
    // Two nodes go, Docs and the Inner folder below it.
    EXPECT_EQ(nNodes - 2, (size_t)m_pDoc->m_nodeList.GetCount());
    EXPECT_TRUE(ChildLabels(pData->m_hItem).empty());
    // With the selected folder gone, the selection moves to its parent, and the list shows the
    // parent's remaining entry.
    EXPECT_EQ(pData->m_hItem, Tree().GetSelectedItem());
    EXPECT_EQ(std::vector<std::string>{"alpha.txt"}, EntryNames(pData));
    EXPECT_EQ(std::vector<std::string>{"alpha.txt"}, Column(0));
}

TEST_F(LayoutViewsTest, DeletingAFolderRowRemovesItsTreeBranch)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    const size_t nNodes = m_pDoc->m_nodeList.GetCount();
    SelectOnly(Row("Docs"));
    // This test goes through the key release, unlike the previous one, which sends the delete
    // command itself. The row stands for a folder, so its nodes have to go along with the entry.
    m_pList->SendMessage(WM_KEYUP, VK_DELETE, 0);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"alpha.txt", "zeta.txt"}), Column(0));
    EXPECT_TRUE(ChildLabels(pData->m_hItem).empty());
    // Docs and Inner are both nodes, so the count falls by two for one deleted row.
    EXPECT_EQ(nNodes - 2, (size_t)m_pDoc->m_nodeList.GetCount());
    EXPECT_TRUE(ChildNode(pData, "Docs") == NULL);
}

TEST_F(LayoutViewsTest, RemovingTheBranchOfTheSelectedFolderSelectsItsParent)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pDocs != NULL);
    CTreeData* pInner = ChildNode(pDocs, "Inner");
    ASSERT_TRUE(pInner != NULL);
    Tree().SelectItem(pInner->m_hItem);
    Pump();
    // Makes sure that the list really shows the folder about to vanish; otherwise the check after
    // the removal would prove nothing.
    ASSERT_EQ(std::vector<std::string>{"deep.txt"}, Column(0));
    CArray<int, int> ids;
    // Only the id of Docs is passed, although Inner is selected. Its removal takes the selected
    // folder with it, and the selection must climb to the nearest node left, the data track.
    ids.Add(pDocs->m_nId);
    // The command gets a pointer to the local array. SendMessage returns only after the handler
    // has finished, so the array is still alive while it is read.
    m_pTree->SendMessage(WM_COMMAND, kCmdRemoveNodes, (LPARAM)&ids);
    Pump();
    // The list no longer shows entries of the removed nodes.
    EXPECT_EQ(pData->m_hItem, Tree().GetSelectedItem());
    EXPECT_EQ(pData->m_nId, m_pDoc->m_nSelNodeId);
    // The row for Docs is still there: this command removes the nodes from the tree but leaves the
    // folder's entry in its parent, unlike kCmdDelete.
    EXPECT_EQ((std::vector<std::string>{"Docs", "alpha.txt", "zeta.txt"}), Column(0));
    EXPECT_TRUE(ChildLabels(pData->m_hItem).empty());
}

TEST_F(LayoutViewsTest, NewFolderCommandAddsAFolderAndStartsItsLabelEditor)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    Tree().SelectItem(pData->m_hItem);
    // The watch has to be in place before the command is sent, because it counts the label editors
    // created from then on.
    LabelEditorWatch editors(Tree().GetSafeHwnd());
    SendCommand(m_pTree, kCmdNewFolder);
    const CString strName = m_host.LoadText(3461);
    CTreeData* pNew = ChildNode(pData, strName);
    ASSERT_TRUE(pNew != NULL);
    EXPECT_EQ(pNew->m_hItem, Tree().GetSelectedItem());
    EXPECT_EQ(1, editors.Created());
    // The editor may already be closed at this point, so its control is tested before use. That it
    // was opened at all is shown by the count above.
    if (Tree().GetEditControl() != NULL) {
        EXPECT_TRUE(m_state.m_bLabelEditing);
        ::SendMessageA(Tree().GetEditControl()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    Pump();
    EXPECT_FALSE(m_state.m_bLabelEditing);
    // Escape ends the editing but doesn't undo the folder, which keeps the default name from text
    // 3461.
    EXPECT_EQ(std::string(strName), (LPCSTR)Tree().GetItemText(pNew->m_hItem));
    // The new folder is shown, empty; its entry lies in the data track.
    EXPECT_EQ(0, List().GetItemCount());
    std::vector<std::string> names = EntryNames(pData);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), std::string(strName)));
}

// GetMenuState returns -1 for an id that the menu doesn't have. All bits are then set, so a
// missing item counts as not enabled, and the checks for greyed items also pass when an item is
// absent.
bool MenuItemEnabled(CMenu& menu, UINT nId)
{
    return (menu.GetMenuState(nId, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

TEST_F(LayoutViewsTest, ContextMenusFollowTheItemAndTheJobState)
{
    BuildDataLayout(kFsJoliet);
    // The state of the paste item depends on the clipboard, so it is emptied first to keep the
    // contents left by other programs out of the result.
    if (::OpenClipboard(NULL)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    CTreeData* pData = DataNode();
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pDocs != NULL);
    struct {
        const char* pszWhat;
        HTREEITEM hItem;
        BOOL bBusy;
        std::vector<UINT> enabled;
        std::vector<UINT> greyed;
    } cases[] = {
        {"folder", pDocs->m_hItem, FALSE, {57635, 57634, 32790, 32806, 32815}, {57637, 32848}},
        {"folder, busy", pDocs->m_hItem, TRUE, {}, {57635, 57634, 57637, 32790, 32806, 32815}},
        {"data track", pData->m_hItem, FALSE, {32806, 32815}, {57635, 57634, 57637, 32790, 32848}},
        {"data track, busy", pData->m_hItem, TRUE, {}, {32806, 32815, 57637}},
    };
    for (const auto& c : cases) {
        // The flag is set before the menu is prepared, since PrepareContextMenu reads it to choose
        // the item states. A menu is loaded afresh per case, so greyed items don't carry over.
        m_state.m_bBusy = c.bBusy;
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenuTree));
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_TRUE(m_pTree->PrepareContextMenu(c.hItem, *pPopup)) << c.pszWhat;
        for (UINT nId : c.enabled)
            EXPECT_TRUE(MenuItemEnabled(*pPopup, nId)) << c.pszWhat << " " << nId;
        for (UINT nId : c.greyed)
            EXPECT_FALSE(MenuItemEnabled(*pPopup, nId)) << c.pszWhat << " " << nId;
    }
    // Clears the busy state, or the items of the list menus below would be judged as if a job were
    // running.
    m_state.m_bBusy = FALSE;
    CMenu rootMenu;
    ASSERT_TRUE(rootMenu.LoadMenu(kMenuTree));
    // The return value says whether a menu is to be shown at all, and the root gets none.
    EXPECT_FALSE(m_pTree->PrepareContextMenu(Tree().GetRootItem(), *rootMenu.GetSubMenu(0)));

    // The list: a file can be opened, a folder cannot; without a selection the view style is checked.
    SelectOnly(Row("zeta.txt"));
    CMenu fileMenu;
    ASSERT_TRUE(m_pList->LoadContextMenu(fileMenu));
    EXPECT_TRUE(MenuItemEnabled(*fileMenu.GetSubMenu(0), kCmdOpenEntries));
    EXPECT_TRUE(MenuItemEnabled(*fileMenu.GetSubMenu(0), kCmdCopyToFolder));
    EXPECT_FALSE(MenuItemEnabled(*fileMenu.GetSubMenu(0), kCmdTrackProperties));
    EXPECT_TRUE(MenuItemEnabled(*fileMenu.GetSubMenu(0), kCmdRename));
    SelectOnly(Row("Docs"));
    CMenu folderMenu;
    ASSERT_TRUE(m_pList->LoadContextMenu(folderMenu));
    EXPECT_FALSE(MenuItemEnabled(*folderMenu.GetSubMenu(0), kCmdOpenEntries));
    EXPECT_FALSE(MenuItemEnabled(*folderMenu.GetSubMenu(0), ID_EDIT_PASTE));
    // Passing -1 leaves no row selected, and LoadContextMenu then supplies the menu with the view
    // styles.
    SelectOnly(-1);
    CMenu listMenu;
    ASSERT_TRUE(m_pList->LoadContextMenu(listMenu));
    EXPECT_NE(0u, listMenu.GetSubMenu(0)->GetMenuState(kCmdViewReport, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(MenuItemEnabled(*listMenu.GetSubMenu(0), kCmdViewIcons));
}

// Shows the views for a while when FC_SHOT_HOLD_MS is set, for a screenshot.
TEST_F(LayoutViewsTest, HoldForScreenshot)
{
    const char* pszHold = getenv("FC_SHOT_HOLD_MS");
    // The test is skipped when the variable is missing, zero, negative or not a number, as atoi
    // gives 0 for text without leading digits. Normal runs therefore don't wait.
    if (pszHold == NULL || atoi(pszHold) <= 0)
        GTEST_SKIP() << "set FC_SHOT_HOLD_MS to keep the views open for a screenshot";
    BuildDataLayout(kFsJoliet);
    CTreeData* pDocs = ChildNode(DataNode(), "Docs");
    ASSERT_TRUE(pDocs != NULL);
    Tree().Expand(pDocs->m_hItem, TVE_EXPAND);
    Tree().SelectItem(pDocs->m_hItem);
    SelectOnly(Row("a.txt"));
    // One faulty name in the invalid-name window beside the views.
    CListData* pEntry = m_pDoc->FindEntryByName(pDocs, "b.txt");
    ASSERT_TRUE(pEntry != NULL);
    // The faulty name is written directly into the record, because a rename through the views
    // would be refused. The list is then refreshed by hand to show it.
    strcpy(pEntry->m_szName, "b?.txt");
    m_pList->OnUpdate(NULL, kHintRefreshList, NULL);
    CInvalidNameDlg* pDlg = new CInvalidNameDlg(m_pDoc.get());
    ASSERT_TRUE(pDlg->Create(m_pFrame));
    pDlg->AddEntry(pEntry);
    pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
    const DWORD dwEnd = GetTickCount() + (DWORD)atoi(pszHold);
    // The signed difference keeps working when the tick counter wraps around: with an end of 5 and
    // a current count of 0xFFFFFFF0, 21 milliseconds are left. Comparing the two values directly
    // would end the loop at once.
    while ((int)(dwEnd - GetTickCount()) > 0) {
        // Messages have to be handled during the wait, or the windows would not repaint; the short
        // sleep keeps the loop from using a whole processor.
        Pump();
        Sleep(20);
    }
}

} // namespace
