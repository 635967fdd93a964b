// Layout editing through the views: folder branches copied, cut and pasted with the clipboard,
// files and layout items given to the drop targets as real data objects (CF_HDROP and
// "CDR Item Data"), the replace and overwrite questions of a drop, and damaged clipboard
// blocks refused with the layout unchanged.
#include "ViewsFixture.h"

#include <afxole.h>
#include <shlobj.h>

#include <algorithm>

#include "ItemBlock.h"
#include "LayoutViewMessages.h"

namespace {

// A DROPFILES block of the paths, as the shell hands dragged files over.
HGLOBAL MakeDropFiles(const std::vector<std::string>& paths)
{
    // Room for the header, each path with its terminator, and one more zero that ends the list.
    // Paths of 10 and 12 characters need 20 + 11 + 13 + 1 = 45 bytes.
    size_t cb = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        cb += path.size() + 1;
    // The zero fill supplies that final terminator and leaves fWide at 0, which marks the paths as
    // ANSI.
    HGLOBAL hDrop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    DROPFILES* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    // pFiles is the offset from the start of the block to the first path, not a pointer.
    pDrop->pFiles = sizeof(DROPFILES);
    char* p = reinterpret_cast<char*>(pDrop) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        memcpy(p, path.c_str(), path.size() + 1);
        p += path.size() + 1;
    }
    ::GlobalUnlock(hDrop);
    return hDrop;
}

// A data object offering one format, read back through the framework's data object.
class OfferedData
{
public:
    OfferedData(CLIPFORMAT cf, HGLOBAL hData)
    {
        m_pSource = new COleDataSource;
        // The data source takes over the memory handle, so callers do not free it.
        m_pSource->CacheGlobalData(cf, hData);
        m_object.Attach(m_pSource->GetDataObject(), TRUE);
    }
    ~OfferedData()
    {
        // The data object refers to the source's interface, so it is released before the source is
        // deleted.
        m_object.Release();
        delete m_pSource;
    }
    COleDataObject* Object() { return &m_object; }

private:
    COleDataSource* m_pSource;
    COleDataObject m_object;
};

// Starts each test with the data layout plus an empty "New Folder" as a target. Drops go straight
// to the drop targets and menu commands to the views, and results are compared as short texts of
// the tree and its entries.
class LayoutDragTest : public LayoutViewsTest
{
protected:
    void SetUp() override
    {
        LayoutViewsTest::SetUp();
        BuildDataLayout(kFsJoliet);
        ASSERT_EQ(0, m_pDoc->NewFolder(DataNode()));
        Pump();
        // Messages from the preparation are discarded, so a test sees just those of its own
        // actions.
        m_host.m_messages.clear();
    }
    // Passes NULL on, so a folder that has been moved away gives a NULL item; the drag test relies
    // on this.
    HTREEITEM ItemOf(const CTreeData* pNode) { return pNode != NULL ? pNode->m_hItem : NULL; }
    HTREEITEM DocsItem() { return ItemOf(ChildNode(DataNode(), "Docs")); }
    HTREEITEM NewFolderItem() { return ItemOf(ChildNode(DataNode(), "New Folder")); }
    void SelectTreeItem(HTREEITEM hItem)
    {
        Tree().SelectItem(hItem);
        Pump();
    }
    // Labels of the item's whole subtree, depth first.
    std::string Subtree(HTREEITEM hItem)
    {
        std::string text = (LPCSTR)Tree().GetItemText(hItem);
        std::string children;
        for (HTREEITEM h = Tree().GetChildItem(hItem); h != NULL; h = Tree().GetNextSiblingItem(h))
            children += (children.empty() ? "" : ",") + Subtree(h);
        // A leaf is its label alone; a folder reads like "Docs{Inner}".
        return children.empty() ? text : text + "{" + children + "}";
    }
    // Entries of a node and below, with sizes.
    std::string Entries(const CTreeData* pNode)
    {
        // Files appear as name and size, such as "bad.cda:44,notes.cda:300"; a folder is followed
        // by its contents in braces.
        std::string text;
        for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
            const CListData* pEntry = pNode->m_entries.GetNext(pos);
            text += (text.empty() ? "" : ",") + std::string(pEntry->m_szName);
            // A folder entry does not point at its node but names it by id, so the node is looked
            // up in the document.
            if (pEntry->IsFolder())
                text += "{" + Entries(m_pDoc->FindNode(pEntry->m_nFolderId)) + "}";
            else
                text += ":" + std::to_string((unsigned)pEntry->GetSize());
        }
        return text;
    }
    CPoint ItemPoint(HTREEITEM hItem)
    {
        CRect rect;
        // TRUE asks for the rectangle of the label alone, so the centre lies on the text and the
        // drop hits this item.
        Tree().GetItemRect(hItem, &rect, TRUE);
        return rect.CenterPoint();
    }
    // Drops the data on the tree item through the tree view's drop target.
    BOOL DropOnTree(COleDataObject* pData, HTREEITEM hItem, DWORD dwKeys = 0)
    {
        const CPoint point = ItemPoint(hItem);
        // Keeps the order OLE uses: enter, over, then drop with the effect that the last
        // OnDragOver returned. If that effect is none, OnDrop is not called and the result is
        // FALSE.
        DROPEFFECT effect = m_pTree->m_dropTarget.OnDragEnter(m_pTree, pData, dwKeys, point);
        effect = m_pTree->m_dropTarget.OnDragOver(m_pTree, pData, dwKeys, point);
        BOOL bDropped = effect != DROPEFFECT_NONE && m_pTree->m_dropTarget.OnDrop(m_pTree, pData, effect, point);
        Pump();
        return bDropped;
    }
    BOOL DropFiles(const std::vector<std::string>& paths, HTREEITEM hItem)
    {
        // data must stay alive until the drop has been handled, which the local variable ensures.
        OfferedData data(CF_HDROP, MakeDropFiles(paths));
        return DropOnTree(data.Object(), hItem);
    }
    void PutOnClipboard(const std::vector<BYTE>& bytes)
    {
        // A moveable block of 0 bytes could not be locked, so an empty input still gets one byte.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        memcpy(::GlobalLock(h), bytes.data(), bytes.size());
        ::GlobalUnlock(h);
        COleDataSource* pSource = new COleDataSource;
        pSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), h);
        // From here on the clipboard looks after the data source, so it is not deleted.
        pSource->SetClipboard();
    }
    // Fetches the block in the document's own format. An empty result means that the clipboard
    // could not be opened or holds no such data.
    std::vector<BYTE> ClipboardBlock()
    {
        std::vector<BYTE> bytes;
        COleDataObject clip;
        if (!clip.AttachClipboard())
            return bytes;
        HGLOBAL h = clip.GetGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
        if (h == NULL)
            return bytes;
        bytes.resize(::GlobalSize(h));
        memcpy(bytes.data(), ::GlobalLock(h), bytes.size());
        ::GlobalUnlock(h);
        ::GlobalFree(h);
        return bytes;
    }
    // Joins tree labels, entries with sizes, the sector count and the number of list rows. Equal
    // snapshots before and after show that a refused action left neither the document nor the
    // views changed.
    std::string Snapshot()
    {
        return Subtree(Tree().GetRootItem()) + "|" + Entries(DataNode()) + "|" +
               std::to_string(m_state.m_nDataSectors) + "|" + std::to_string(List().GetItemCount());
    }
};

// Compares the copy with the source by labels, by entries with sizes and by the sector total, so a
// branch that loses a level or a file is noticed.
TEST_F(LayoutDragTest, CopiedFolderBranchPastesElsewhereWithTheSameTreeAndCounts)
{
    const std::string docsTree = Subtree(DocsItem());
    const std::string docsEntries = Entries(ChildNode(DataNode(), "Docs"));
    const int nSectors = m_state.m_nDataSectors;
    SelectTreeItem(DocsItem());
    SendCommand(m_pTree, ID_EDIT_COPY);
    const std::vector<BYTE> block = ClipboardBlock();
    // The block holds one record for each folder and file of the branch.
    EXPECT_EQ(5 * kItemRecordSize, block.size()) << "Docs, a.txt, b.txt, Inner, deep.txt";

    SelectTreeItem(NewFolderItem());
    SendCommand(m_pTree, ID_EDIT_PASTE);
    EXPECT_EQ("New Folder{" + docsTree + "}", Subtree(NewFolderItem()));
    CTreeData* pCopy = ChildNode(ChildNode(DataNode(), "New Folder"), "Docs");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(docsEntries, Entries(pCopy));
    EXPECT_EQ(docsTree, Subtree(DocsItem())) << "the source stays";
    // The three files take whole sectors of 2048 bytes: (12345 + 2047) / 2048 gives 7, and the two
    // small ones add 1 each, 9 in all.
    EXPECT_EQ(nSectors + (12345 + 2047) / 2048 + 1 + 1, m_state.m_nDataSectors);
    EXPECT_TRUE(m_host.m_messages.empty());
    // The list shows the folder pasted into.
    EXPECT_EQ(std::vector<std::string>({"Docs"}), Column(0));
}

// Cutting removes the branch at once, so the paste has to rebuild it from the clipboard block
// alone. The sector count falls by 9 and must return to its first value.
TEST_F(LayoutDragTest, CutFolderMovesWhenPasted)
{
    const std::string docsTree = Subtree(DocsItem());
    const int nSectors = m_state.m_nDataSectors;
    SelectTreeItem(DocsItem());
    SendCommand(m_pTree, ID_EDIT_CUT);
    EXPECT_EQ(nullptr, ChildNode(DataNode(), "Docs"));
    EXPECT_EQ(nSectors - 9, m_state.m_nDataSectors);
    SelectTreeItem(NewFolderItem());
    SendCommand(m_pTree, ID_EDIT_PASTE);
    EXPECT_EQ("New Folder{" + docsTree + "}", Subtree(NewFolderItem()));
    EXPECT_EQ(nSectors, m_state.m_nDataSectors);

    // Entries of the list are cut and pasted the same way.
    SelectTreeItem(ItemOf(DataNode()));
    SelectOnly(Row("zeta.txt"));
    SendCommand(m_pList, ID_EDIT_CUT);
    EXPECT_EQ(-1, Row("zeta.txt"));
    SelectTreeItem(NewFolderItem());
    SendCommand(m_pList, ID_EDIT_PASTE);
    // A paste in the list goes into the folder selected in the tree, so the file lands beside the
    // Docs moved before.
    EXPECT_EQ(std::vector<std::string>({"Docs", "zeta.txt"}), Column(0));
    EXPECT_EQ(nSectors, m_state.m_nDataSectors);
}

// The keys the Edit menu shows do its commands in either view: Ctrl+C and Ctrl+V copy a folder in
// the tree, Ctrl+X and Ctrl+V move a file in the list, F2 renames; a key without Ctrl does not.
TEST_F(LayoutDragTest, EditKeysOfTheMenuWorkInTheTreeAndTheList)
{
    // WM_KEYDOWN does not carry the state of Ctrl; code that asks GetKeyState sees the thread's
    // keyboard table, where the high bit 0x80 means pressed. The key is cleared again afterwards,
    // so the next press starts without it.
    auto press = [&](CWnd* pView, UINT nKey, bool bControl) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bControl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        pView->SendMessage(WM_KEYDOWN, nKey, 0);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        Pump();
    };
    const std::string docsTree = Subtree(DocsItem());
    SelectTreeItem(DocsItem());
    press(m_pTree, 'C', true);
    SelectTreeItem(NewFolderItem());
    press(m_pTree, 'V', true);
    EXPECT_EQ("New Folder{" + docsTree + "}", Subtree(NewFolderItem()));

    SelectTreeItem(ItemOf(DataNode()));
    SelectOnly(Row("zeta.txt"));
    press(m_pList, 'X', false);
    EXPECT_NE(-1, Row("zeta.txt")) << "X alone is no command";
    press(m_pList, 'X', true);
    EXPECT_EQ(-1, Row("zeta.txt"));
    SelectTreeItem(NewFolderItem());
    press(m_pList, 'V', true);
    EXPECT_NE(-1, Row("zeta.txt"));

    // The watch is set up before F2 so that it sees the editor being created.
    LabelEditorWatch listEditors(List().GetSafeHwnd());
    SelectOnly(Row("zeta.txt"));
    m_pList->SetFocus();
    press(m_pList, VK_F2, false);
    EXPECT_GE(listEditors.Created(), 1) << "F2 edits the row's name";
    // Closes the editor without a change, so it does not disturb the tree part that follows.
    List().SendMessage(LVM_CANCELEDITLABEL);
    Pump();
    LabelEditorWatch treeEditors(Tree().GetSafeHwnd());
    SelectTreeItem(NewFolderItem());
    m_pTree->SetFocus();
    press(m_pTree, VK_F2, false);
    EXPECT_GE(treeEditors.Created(), 1) << "F2 edits the folder's name";
    // TRUE makes the tree discard the edit instead of saving it.
    Tree().SendMessage(TVM_ENDEDITLABELNOW, TRUE);
    Pump();
}

// The copy runs first because the move takes the source away. With Ctrl held the drop copies,
// without it the drop moves.
TEST_F(LayoutDragTest, FolderDraggedInTheTreeMovesOrCopiesByTheKeys)
{
    const std::string docsTree = Subtree(DocsItem());
    struct {
        DWORD dwKeys;
        bool bSourceStays;
    } cases[] = {{MK_CONTROL, true}, {0, false}};
    for (const auto& c : cases) {
        // The drag the tree view starts: its data source and dragged item.
        HGLOBAL hBlock = m_pTree->BuildClipboardBlock(DocsItem());
        ASSERT_NE(nullptr, hBlock);
        // The state of a running drag is set up by hand: a real DoDragDrop would stay in its own
        // mouse loop until a button is released.
        m_pDoc->m_pDataSource = new COleDataSource;
        m_pDoc->m_pDataSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
        m_pTree->m_hDragItem = DocsItem();
        COleDataObject data;
        data.Attach(m_pDoc->m_pDataSource->GetDataObject(), TRUE);
        // A folder cannot go into itself.
        EXPECT_FALSE(DropOnTree(&data, ItemOf(ChildNode(ChildNode(DataNode(), "Docs"), "Inner")), c.dwKeys & 0));
        // The dragged item is set anew for the second drop, so this one does not depend on what
        // the refused drop left behind.
        m_pTree->m_hDragItem = DocsItem();
        EXPECT_TRUE(DropOnTree(&data, NewFolderItem(), c.dwKeys));
        EXPECT_EQ(c.dwKeys == MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE, m_pDoc->m_nDropEffect);
        // data is released before its source is deleted.
        data.Release();
        delete m_pDoc->m_pDataSource;
        m_pDoc->m_pDataSource = NULL;
        m_pTree->m_hDragItem = NULL;
        // After the move no Docs folder is left under the data node, so DocsItem gives NULL.
        EXPECT_EQ(c.bSourceStays, DocsItem() != NULL);
    }
    // The copy went in first; the move took the original in beside it under a new name.
    std::vector<std::string> labels = ChildLabels(NewFolderItem());
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ("Docs", labels[0]);
    EXPECT_EQ(docsTree, Subtree(Tree().GetChildItem(NewFolderItem())));
}

// Both dropped files meet an entry of the same name. The originals have 100 and 2 bytes, the new
// ones 500 and 700, so the size alone tells which one is in the layout.
TEST_F(LayoutDragTest, DroppedFileWithAnExistingNameAsksToReplace)
{
    const std::string zeta = m_tree.File("other\\zeta.txt", 500);
    const std::string alpha = m_tree.File("other\\alpha.txt", 700);
    // Looks the entry up on each call, because the layout is built anew for each case and old
    // pointers would not hold.
    auto size = [this](const char* pszName) {
        return (int)m_pDoc->FindEntryByName(DataNode(), pszName)->GetSize();
    };
    // Answers are used in the order of the files: OK then No gives 500 for zeta.txt and leaves 2
    // for alpha.txt. Replace-all is asked once and covers both; Cancel also ends after one
    // question, with both originals kept.
    struct {
        const char* pszName;
        std::vector<int> answers;
        int nQuestions, nZeta, nAlpha;
        BOOL bDropped;
    } cases[] = {
        {"no keeps both", {IDNO, IDNO}, 2, 100, 2, TRUE},
        {"yes replaces the first", {IDOK, IDNO}, 2, 500, 2, TRUE},
        {"yes to all answers the rest", {kAnswerReplaceAll}, 1, 500, 700, TRUE},
        {"cancel stops the drop", {IDCANCEL}, 1, 100, 2, FALSE},
    };
    for (const auto& c : cases) {
        // Fresh entries of the original sizes.
        BuildDataLayout(kFsJoliet);
        m_host.m_nReplaceQuestions = 0;
        m_host.m_replaceAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.bDropped, DropFiles({zeta, alpha}, ItemOf(DataNode()))) << c.pszName;
        EXPECT_EQ(c.nQuestions, m_host.m_nReplaceQuestions) << c.pszName;
        EXPECT_EQ(c.nZeta, size("zeta.txt")) << c.pszName;
        EXPECT_EQ(c.nAlpha, size("alpha.txt")) << c.pszName;
        const std::vector<std::string> rows = Column(0);
        // The name must be there once, whether the old or the new file was kept.
        EXPECT_EQ(1, (int)std::count(rows.begin(), rows.end(), std::string("zeta.txt"))) << c.pszName;
        // The answer for all files holds for one drop; if the flag stayed set, the next drop would
        // replace without asking.
        EXPECT_FALSE(m_state.m_bReplaceAll) << c.pszName;
    }
}

// Accepting merges the folders: Inner and b.txt stay, c.txt is added and a.txt takes the new size
// of 40.
TEST_F(LayoutDragTest, DroppedFolderOnASameNamedFolderAsksToOverwrite)
{
    m_tree.File("other\\Docs\\c.txt", 30);
    m_tree.File("other\\Docs\\a.txt", 40);
    m_host.m_folderAnswers = {IDOK};
    EXPECT_TRUE(DropFiles({m_tree.Path("other\\Docs")}, ItemOf(DataNode())));
    EXPECT_EQ(1, m_host.m_nFolderQuestions);
    const CTreeData* pDocs = ChildNode(DataNode(), "Docs");
    ASSERT_NE(nullptr, pDocs);
    EXPECT_EQ(std::vector<std::string>({"Inner", "a.txt", "b.txt", "c.txt"}), EntryNames(pDocs));
    EXPECT_EQ(40, (int)m_pDoc->FindEntryByName(const_cast<CTreeData*>(pDocs), "a.txt")->GetSize())
        << "the newer source is kept";

    // Cancel leaves the folder as it was.
    const std::string before = Snapshot();
    m_tree.File("other\\Docs\\d.txt", 50);
    m_host.m_folderAnswers = {IDCANCEL};
    EXPECT_FALSE(DropFiles({m_tree.Path("other\\Docs")}, ItemOf(DataNode())));
    // The counter runs on from the first drop, so 2 means one question for each drop.
    EXPECT_EQ(2, m_host.m_nFolderQuestions);
    EXPECT_EQ(before, Snapshot());
}

// Damages a good block in one way at a time and offers it both by paste and by drop, because the
// two ways in must refuse it alike.
TEST_F(LayoutDragTest, DamagedClipboardBlocksAreRefusedAndTheLayoutStays)
{
    SelectTreeItem(DocsItem());
    SendCommand(m_pTree, ID_EDIT_COPY);
    const std::vector<BYTE> good = ClipboardBlock();
    ASSERT_EQ(5 * kItemRecordSize, good.size());
    // The cases write at byte offsets within a record. The cycle case puts kItemRecordSize, the
    // position of the second record, into a link of the third, so that following links would not
    // end. Clearing the link at 1064 in the first record leaves later records that nothing refers
    // to. The 201 letters overwrite the terminator of a name.
    struct {
        const char* pszName;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"short", [](std::vector<BYTE>& b) { b.resize(1000); }},
        {"cut", [](std::vector<BYTE>& b) { b.resize(b.size() - 7); }},
        {"link out of range", [](std::vector<BYTE>& b) { SetIntAt(b, kItemRecordSize + 1060, 0x7FFF0000); }},
        {"cycle", [](std::vector<BYTE>& b) { SetIntAt(b, 2 * kItemRecordSize + 1060, kItemRecordSize); }},
        {"unterminated name", [](std::vector<BYTE>& b) { memset(b.data() + 205, 'N', 201); }},
        {"unreached records", [](std::vector<BYTE>& b) { SetIntAt(b, 1064, 0); }},
    };
    SelectTreeItem(NewFolderItem());
    // Taken after New Folder is selected, because the snapshot includes the list's row count,
    // which depends on the selected folder.
    const std::string before = Snapshot();
    for (const auto& c : cases) {
        // Works on a fresh copy, so that the damage of one case does not carry into the next.
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        PutOnClipboard(bytes);
        m_host.m_messages.clear();
        SendCommand(m_pTree, ID_EDIT_PASTE);
        // Exactly one message is expected: a block that is refused must not be reported once for
        // each record.
        EXPECT_EQ(std::vector<UINT>({kTxtBlockDamaged}), m_host.m_messages) << c.pszName;
        EXPECT_EQ(before, Snapshot()) << c.pszName;
        // The same block dropped on the list is refused too.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        memcpy(::GlobalLock(h), bytes.data(), bytes.size());
        ::GlobalUnlock(h);
        OfferedData data((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), h);
        DROPEFFECT effect = m_pList->m_dropTarget.OnDragOver(m_pList, data.Object(), 0, CPoint(400, 400));
        EXPECT_FALSE(m_pList->m_dropTarget.OnDrop(m_pList, data.Object(), effect, CPoint(400, 400))) << c.pszName;
        Pump();
        EXPECT_EQ(before, Snapshot()) << c.pszName;
    }
}

// Both views must turn the file away while the layout is marked as coming from an add-on list,
// with one message apiece and no change.
TEST_F(LayoutDragTest, DropsOnALayoutFromAnAddOnListAreRefused)
{
    const std::string before = Snapshot();
    m_state.m_bAddOnData = TRUE;
    const std::string path = m_tree.File("late.txt", 10);
    OfferedData onTree(CF_HDROP, MakeDropFiles({path}));
    const CPoint point = ItemPoint(NewFolderItem());
    // Calls the drop target directly instead of using DropOnTree, so that OnDrop is reached with
    // the copy effect whatever OnDragOver returns. OnDrop answers TRUE here although nothing is
    // inserted, so the result alone does not show that a file was taken.
    m_pTree->m_dropTarget.OnDragOver(m_pTree, onTree.Object(), 0, point);
    EXPECT_TRUE(m_pTree->m_dropTarget.OnDrop(m_pTree, onTree.Object(), DROPEFFECT_COPY, point));
    Pump();
    OfferedData onList(CF_HDROP, MakeDropFiles({path}));
    m_pList->m_dropTarget.OnDragOver(m_pList, onList.Object(), 0, CPoint(400, 400));
    EXPECT_TRUE(m_pList->m_dropTarget.OnDrop(m_pList, onList.Object(), DROPEFFECT_COPY, CPoint(400, 400)));
    Pump();
    EXPECT_EQ(std::vector<UINT>({5020, 5020}), m_host.m_messages);
    EXPECT_EQ(before, Snapshot());

    // A new layout takes drops again.
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    EXPECT_FALSE(m_state.m_bAddOnData);
}

// A CD track file of the shell, as a drive's audio track shows in a folder.
std::string CdTrackFile(const CTempTree& tree, const char* pszName, int nTrack, DWORD dwSectors)
{
    // The file is a RIFF header of 12 bytes, a chunk header of 8 and 24 bytes of track data, 44
    // together. The RIFF size is 44 - 8 = 36. The track number is at offset 22 and the length in
    // sectors at 32.
    std::vector<BYTE> bytes(44, 0);
    memcpy(bytes.data(), "RIFF", 4);
    SetIntAt(bytes, 4, 36);
    memcpy(bytes.data() + 8, "CDDAfmt ", 8);
    SetIntAt(bytes, 16, 24);
    bytes[20] = 1;
    bytes[22] = (BYTE)nTrack;
    SetIntAt(bytes, 28, 0);
    SetIntAt(bytes, 32, (int)dwSectors);
    const std::string path = tree.Path(pszName);
    WriteBytes(path, bytes);
    return path;
}

// Uses names and contents that contradict each other in both directions, which shows that the
// decision rests on the bytes and not on the extension.
TEST_F(LayoutDragTest, CdTrackFilesAreRefusedOutsideTheAudioListByTheirContent)
{
    const std::string before = Snapshot();
    EXPECT_FALSE(DropFiles({CdTrackFile(m_tree, "Track01.cda", 1, 4500)}, NewFolderItem()));
    EXPECT_EQ(std::vector<UINT>({kTxtWrongNode}), m_host.m_messages);
    EXPECT_EQ(before, Snapshot());
    // The same content under another name is refused too; a text named like a track file
    // or a damaged track file is plain data.
    m_host.m_messages.clear();
    const std::string copy = CdTrackFile(m_tree, "track.bin", 2, 75);
    EXPECT_FALSE(DropFiles({copy}, NewFolderItem()));
    EXPECT_EQ(std::vector<UINT>({kTxtWrongNode}), m_host.m_messages);
    m_host.m_messages.clear();
    std::vector<BYTE> damaged = ReadBytes(CdTrackFile(m_tree, "bad.cda", 3, 75));
    SetIntAt(damaged, 16, 4000);   // the track chunk runs past the file's end
    WriteBytes(m_tree.Path("bad.cda"), damaged);
    // Both files are accepted in one drop, without a message: one is text, and in the other the
    // chunk would end at 20 + 4000, beyond its 44 bytes.
    EXPECT_TRUE(DropFiles({m_tree.File("notes.cda", 300), m_tree.Path("bad.cda")}, NewFolderItem()));
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ("bad.cda:44,notes.cda:300", Entries(ChildNode(DataNode(), "New Folder")));
}

// Audio tracks copied and pasted: the copy carries the engine's format of the track, so that
// its new element needs no new look at the file.
class AudioTrackCopyTest : public LayoutViewsTest
{
protected:
    // Prepares an audio layout with one track of two seconds, 2 * 176400 bytes. The audio node is
    // selected so that the list shows the track as row 0, which CopyFirstRow relies on.
    void SetUp() override
    {
        LayoutViewsTest::SetUp();
        m_state.SetProjectType(kProjectAudio);
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        CStringArray paths;
        paths.Add(m_tree.Wave("one.wav", 176400 * 2).c_str());
        m_pDoc->OnDropFiles(paths);
        Pump();
        CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
        ASSERT_TRUE(pAudio != NULL);
        Tree().SelectItem(pAudio->m_hItem);
        Pump();
        ASSERT_EQ(1, List().GetItemCount());
        m_host.m_messages.clear();
    }
    // Audio bytes of every audio element, in chain order.
    std::vector<int> ElementBytes()
    {
        std::vector<int> bytes;
        // Walks the engine's own chain, where -1 marks the end, so the lengths come from the
        // elements and not from the entries the views show.
        for (int n = DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_AUDIO); n != -1;
             n = DiscMgrGetNthNext(m_pDoc->GetLayout(), DMNODE_AUDIO, n)) {
            BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
            AudioGetElement(DiscMgrGetNthElement(m_pDoc->GetLayout(), n), record);
            int nBytes;
            memcpy(&nBytes, record + OV_AUDIO_BYTES, 4);
            bytes.push_back(nBytes);
        }
        return bytes;
    }
    std::vector<BYTE> CopyFirstRow()
    {
        SelectOnly(0);
        SendCommand(m_pList, ID_EDIT_COPY);
        return ClipboardBlock();
    }
    void PutOnClipboard(const std::vector<BYTE>& bytes)
    {
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        memcpy(::GlobalLock(h), bytes.data(), bytes.size());
        ::GlobalUnlock(h);
        COleDataSource* pSource = new COleDataSource;
        pSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), h);
        pSource->SetClipboard();
    }
    std::vector<BYTE> ClipboardBlock()
    {
        std::vector<BYTE> bytes;
        COleDataObject clip;
        if (!clip.AttachClipboard())
            return bytes;
        HGLOBAL h = clip.GetGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
        if (h == NULL)
            return bytes;
        bytes.resize(::GlobalSize(h));
        memcpy(bytes.data(), ::GlobalLock(h), bytes.size());
        ::GlobalUnlock(h);
        ::GlobalFree(h);
        return bytes;
    }
};

// Offsets within an item record: an int that is 1 when a format is saved, and the start of that
// format. The tests below address its fields from there: kind at 4, rate at 8, bits and channels
// at 12, byte count at 16.
const size_t kRecordHasFormat = 1764;
const size_t kRecordFormat = 1768;

// The copy is made first and the file changed after it, so the length of the pasted element shows
// where it came from: the block or the file.
TEST_F(AudioTrackCopyTest, PastedTrackTakesTheSavedFormatWithoutReadingTheFile)
{
    const std::vector<BYTE> block = CopyFirstRow();
    ASSERT_EQ(kItemRecordSize, block.size());
    ASSERT_EQ(1, IntAt(block, kRecordHasFormat));
    EXPECT_EQ(0, memcmp(block.data() + kRecordFormat, "AFMT", 4));
    EXPECT_EQ(44100, IntAt(block, kRecordFormat + 8));
    EXPECT_EQ(176400 * 2, IntAt(block, kRecordFormat + 16));

    // The source changes after the copy: the pasted track keeps the copied length.
    m_tree.Wave("one.wav", 176400 * 5);
    SendCommand(m_pList, ID_EDIT_PASTE);
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ((std::vector<std::string>{" 1", " 2"}), Column(0));
    EXPECT_EQ((std::vector<int>{176400 * 2, 176400 * 2}), ElementBytes());
    // 352800 / 176400 is two seconds for either track.
    EXPECT_EQ((std::vector<std::string>{"00:02:00", "00:02:00"}), Column(2));
}

// Spoils one field of the saved format at a time. The track must still be pasted, but with the
// length read from the file.
TEST_F(AudioTrackCopyTest, AFormatTheEngineRefusesLeavesTheFileToBeRead)
{
    const std::vector<BYTE> good = CopyFirstRow();
    ASSERT_EQ(kItemRecordSize, good.size());
    // For three channels the low half of the value keeps 16 bits and the high half holds 3. For
    // half a frame the length becomes 352802, which is not a multiple of the 4 bytes of a frame.
    struct {
        const char* pszName;
        size_t nOffset;
        int nValue;
    } cases[] = {
        {"no mark", kRecordFormat, 0},
        {"unknown kind", kRecordFormat + 4, 7},
        {"rate 0", kRecordFormat + 8, 0},
        {"three channels", kRecordFormat + 12, 16 | (3 << 16)},
        {"half a frame", kRecordFormat + 16, 176400 * 2 + 2},
    };
    // The file now lasts three seconds, so 529200 bytes prove that it was read, while 352800 would
    // mean that the spoilt format was used.
    m_tree.Wave("one.wav", 176400 * 3);
    std::vector<int> expected = {176400 * 2};
    for (const auto& c : cases) {
        std::vector<BYTE> bytes = good;
        SetIntAt(bytes, c.nOffset, c.nValue);
        PutOnClipboard(bytes);
        SendCommand(m_pList, ID_EDIT_PASTE);
        // Pasted tracks accumulate: after the five cases there is the original of two seconds and
        // five of three seconds.
        expected.push_back(176400 * 3);
        EXPECT_EQ(expected, ElementBytes()) << c.pszName;
    }
    // With the file gone as well, the track is refused and the layout stays.
    ::DeleteFileA(m_tree.Path("one.wav").c_str());
    std::vector<BYTE> bytes = good;
    // A rate of 0 was refused above, so with the file deleted the paste has no source left for the
    // format.
    SetIntAt(bytes, kRecordFormat + 8, 0);
    PutOnClipboard(bytes);
    SendCommand(m_pList, ID_EDIT_PASTE);
    EXPECT_EQ(expected, ElementBytes());
    // The list must not show a row for the refused track either.
    EXPECT_EQ(expected.size(), (size_t)List().GetItemCount());
}

} // namespace
