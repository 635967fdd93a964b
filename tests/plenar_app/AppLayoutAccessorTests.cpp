// Accessors of the application and operations of the main frame that no window command calls:
// the right-aligned grouped number, the layout document's node walks, insertions that keep the
// selection and the volume identifier, the write flow's busy flags on a frame's Close command,
// a drive letter from a mask, a folder tree deleted, walks through tree controls, and the
// recent-file items of a menu.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxcmn.h>

#include "MainFrame.h"
#include "OvEngine.h"
#include "OvLayout.h"
#include "PlenarAppTestSupport.h"
#include "PlenarDoc.h"

namespace
{

TEST(AppAccessors, GroupedNumbersRightAligned)
{
    // The width is a minimum that pads with blanks on the left and never cuts: 999 in width 5 gets
    // two blanks, while 1234567 in width 3 still comes out as all nine characters of 1,234,567.
    // The last value is written as a subtraction because 2147483648 does not fit an int; its 14
    // characters in width 15 leave one blank.
    struct {
        int nNumber;
        int nWidth;
        const char* pszText;
    } const kCases[] = {
        {0, 0, "0"},         {999, 5, "  999"},        {1000, 8, "   1,000"},       {1234567, 12, "   1,234,567"},
        {-1000, 0, "-1,000"}, {-1000, 7, " -1,000"},   {1234567, 3, "1,234,567"},    {-2147483647 - 1, 15, " -2,147,483,648"},
    };
    for (const auto& c : kCases) {
        // The caller supplies the buffer, and the returned pointer is compared while that buffer
        // is still in scope.
        TCHAR szBuffer[40];
        EXPECT_STREQ(c.pszText, CPlenarApp::FormatThousandsRight(c.nNumber, c.nWidth, szBuffer)) << c.nNumber;
    }
}

// A frame whose active document is the test's layout.
class CLayoutFrame : public CFrameWnd
{
public:
    explicit CLayoutFrame(CDocument* pDoc) : m_pDoc(pDoc) {}
    // CFrameWnd finds its active document through the active view. This frame has no view, so the
    // override hands the document over directly.
    CDocument* GetActiveDocument() override { return m_pDoc; }
    CDocument* m_pDoc;
};

// The application object outlives each test, so the fixture lends it a main window and takes it
// back. Tests call NewLayout when they need a document behind the application's accessors; until
// then the main window is whatever SetUp found.
class AppLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSavedMain = TestApp().m_pMainWnd;
        // The document is a member of the fixture, so closing it must not let MFC delete it.
        m_doc.m_bAutoDelete = FALSE;
        // The engine runs from here on; the layout of every new document is the engine's.
        OveEnd();
        ASSERT_EQ(0, OveInit());
    }
    // m_frame dies with the fixture, so the application must not keep pointing at it.
    void TearDown() override { TestApp().m_pMainWnd = m_pSavedMain; }
    // The state is filled in before OnNewDocument, because the project type decides which nodes
    // the new layout gets. The frame becomes the main window only once the document exists. A
    // failing ASSERT returns from this helper alone, not from the calling test.
    void NewLayout(int nProjectType)
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(nProjectType);
        ASSERT_TRUE(m_doc.OnNewDocument());
        TestApp().m_pMainWnd = &m_frame;
    }
    CString IsoLabel()
    {
        int nIso = DiscMgrGetNthFirst(m_doc.GetLayout(), DMNODE_ISO9660);
        BYTE header[OV_ISO_HEADER_SIZE] = {0};
        if (nIso == -1 || !Iso9660GetHeader(DiscMgrGetNthElement(m_doc.GetLayout(), nIso), header))
            return _T("<none>");
        // The text is read up to a zero byte, so a label that fills all 32 characters needs one
        // directly behind it in the header.
        return CString((const char*)header + OV_ISO_HEADER_LABEL);
    }

    // Declaration order matters: the document takes the addresses of the state and the host, and
    // the frame that of the document. Destruction runs in reverse, so none outlives what it points
    // to. The frame is never given a window, so MFC's delete on window destruction does not reach
    // this member.
    CLayoutAppState m_state;
    CLayoutHost m_host;
    CPlenarDoc m_doc{&m_state, &m_host};
    CLayoutFrame m_frame{&m_doc};
    CWnd* m_pSavedMain = NULL;
};

TEST_F(AppLayoutTest, WithoutADocumentEveryAccessorSaysSo)
{
    CPlenarApp& app = TestApp();
    // With no main window there is no frame to ask for a document. Index results then report -1,
    // the pointer NULL and the setter FALSE.
    app.m_pMainWnd = NULL;
    EXPECT_EQ(NULL, app.GetLayoutDocument());
    EXPECT_EQ(-1, app.GetFirstNodeOfType(DMNODE_ISO9660));
    EXPECT_EQ(-1, app.GetNextNodeOfType(DMNODE_ISO9660));
    EXPECT_EQ(-1, app.GetNextNode(DMNODE_ISO9660, 0));
    EXPECT_EQ(-1, app.InsertKeepingSelection(kInsertData, _T("C:\\nothing.txt")));
    CStringArray paths;
    paths.Add(_T("C:\\nothing.txt"));
    EXPECT_EQ(-1, app.AddFilesKeepingSelection(paths));
    EXPECT_FALSE(app.SetVolumeIdentifier(_T("LABEL")));
}

TEST_F(AppLayoutTest, NodeWalksInsertionsAndTheVolumeIdentifierGoThroughTheDocument)
{
    NewLayout(kProjectData);
    CPlenarApp& app = TestApp();
    ASSERT_EQ(&m_doc, app.GetLayoutDocument());
    // The document's walk counts the chain's nodes; the engine's iteration its elements.
    const int nIso = app.GetFirstNodeOfType(DMNODE_ISO9660);
    EXPECT_NE(-1, nIso);
    EXPECT_EQ(nIso, m_doc.GetFirstNodeIndex(DMNODE_ISO9660));
    // This call takes no starting position, so it belongs after GetFirstNodeOfType; GetNextNode
    // below is told which element to start from.
    EXPECT_EQ(-1, app.GetNextNodeOfType(DMNODE_ISO9660)) << "one ISO 9660 node";
    // GetNextNode expects an element index of the engine, so nIso, a node count, must not be
    // passed to it.
    const int nElement = DiscMgrGetNthFirst(m_doc.GetLayout(), DMNODE_ISO9660);
    EXPECT_NE(-1, nElement);
    EXPECT_EQ(-1, app.GetNextNode(DMNODE_ISO9660, nElement));

    EXPECT_TRUE(app.SetVolumeIdentifier(_T("NEW_LABEL")));
    EXPECT_EQ(CString(_T("NEW_LABEL")), IsoLabel());
    // The text has 41 characters; the first 32 end with the C of CHARACTERS and the other nine are
    // dropped.
    EXPECT_TRUE(app.SetVolumeIdentifier(_T("A_LABEL_LONGER_THAN_THIRTY_TWO_CHARACTERS")));
    EXPECT_EQ(CString(_T("A_LABEL_LONGER_THAN_THIRTY_TWO_C")), IsoLabel()) << "cut to the descriptor's 32";
    EXPECT_FALSE(app.SetVolumeIdentifier(_T("")));

    // The insertion may select what it added; the selection is put back afterwards.
    CTestFolder folder(_T("keep selection"));
    const CString strFile = folder.Path(_T("KEEP.TXT"));
    WriteTextFile(strFile, _T("kept"));
    const int nEntriesBefore = m_doc.CountDataEntries();
    // The selection starts on the data node and the saved id on -1, a value the insertion must
    // overwrite. Finding the data node in both afterwards shows that the selection was saved as
    // well as put back.
    m_doc.m_nSelNodeId = m_doc.m_nDataNodeId;
    m_doc.m_nSavedSelNodeId = -1;
    CStringArray paths;
    paths.Add(strFile);
    app.AddFilesKeepingSelection(paths);
    EXPECT_EQ(nEntriesBefore + 1, m_doc.CountDataEntries());
    EXPECT_EQ(m_doc.m_nDataNodeId, m_doc.m_nSelNodeId);
    EXPECT_EQ(m_doc.m_nDataNodeId, m_doc.m_nSavedSelNodeId);
}

TEST_F(AppLayoutTest, VideoCdTakesTheVolumeIdentifierWithoutAnIsoNode)
{
    NewLayout(kProjectVideoCd);
    ASSERT_NE(-1, m_doc.m_nVideoNodeId);
    // No ISO 9660 label can be read here, so the TRUE below has to come from another route than
    // the one the data project takes.
    EXPECT_EQ(CString(_T("<none>")), IsoLabel());
    EXPECT_TRUE(TestApp().SetVolumeIdentifier(_T("MY_VIDEO")));
}

// Either flag greys Close (and the About item beside it) in the frame's system menu; only
// both cleared enable them again. Without a frame the flags are kept all the same.
TEST(AppBusyFlags, EitherFlagGreysTheFramesClose)
{
    CPlenarApp& app = TestApp();
    app.SetWriteBusy(TRUE, NULL);
    EXPECT_TRUE(app.IsWriteBusy());
    app.SetWriteBusy(FALSE, NULL);
    // A CFrameWnd deletes itself once its window is destroyed, so it is made with new and released
    // by DestroyWindow at the end, not by delete.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("busy flags")));
    // FALSE asks for the window's own copy of the system menu; TRUE would reset it to the default.
    CMenu* pSystem = pFrame->GetSystemMenu(FALSE);
    ASSERT_TRUE(pSystem != NULL);
    // GetMenuState returns -1 for an absent item, which has the grey bit set too. The first check,
    // expecting Close not greyed, therefore also proves that the item exists.
    auto closeGreyed = [&] { return (pSystem->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_FALSE(closeGreyed());
    app.SetWriteBusy(TRUE, pFrame);
    EXPECT_TRUE(closeGreyed());
    // The lock is set before the busy flag is cleared, so the flags overlap and Close has to stay
    // grey on the lock alone.
    app.SetCloseLock(TRUE, pFrame);
    app.SetWriteBusy(FALSE, pFrame);
    EXPECT_TRUE(closeGreyed()) << "the close lock still holds";
    EXPECT_TRUE(app.IsCloseLocked());
    app.SetCloseLock(FALSE, pFrame);
    EXPECT_FALSE(closeGreyed());
    pFrame->DestroyWindow();
}

TEST(FrameHelpers, DriveLetterOfTheLowestBitOfTheMask)
{
    // Only bits 0 to 25 stand for letters. 0x0C has bits 2 and 3 set and gives C, the lower one;
    // 0xFC000010 has bits 26 to 31, which are ignored, and bit 4, which gives E.
    struct {
        DWORD dwMask;
        TCHAR chLetter;
    } const kCases[] = {{0, 0}, {1, 'A'}, {4, 'C'}, {0x0C, 'C'}, {1u << 25, 'Z'}, {1u << 26, 0}, {0xFC000010u, 'E'}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.chLetter, CMainFrame::DriveLetterFromMask(c.dwMask)) << c.dwMask;
    EXPECT_EQ(1, CMainFrame::ReservedTrue());
    EXPECT_EQ(0, CMainFrame::ReservedFalse());
}

TEST(FrameHelpers, FolderTreeIsDeletedWholeAndOnlyBelowAFullPath)
{
    CTestFolder folder(_T("delete tree"));
    // CreateDirectory makes one level at a time, so parents come before their children.
    const CString strTree = folder.Path(_T("tree"));
    ::CreateDirectory(strTree, NULL);
    ::CreateDirectory(strTree + _T("\\sub"), NULL);
    ::CreateDirectory(strTree + _T("\\sub\\deeper"), NULL);
    ::CreateDirectory(strTree + _T("\\empty"), NULL);
    WriteTextFile(strTree + _T("\\top.txt"), _T("top"));
    WriteTextFile(strTree + _T("\\sub\\deeper\\bottom.txt"), _T("bottom"));
    // Written first and made read-only afterwards. DeleteFile refuses a read-only file, so the
    // whole tree can go only if that attribute is dealt with.
    WriteTextFile(strTree + _T("\\sub\\locked.txt"), _T("read-only"));
    ::SetFileAttributes(strTree + _T("\\sub\\locked.txt"), FILE_ATTRIBUTE_READONLY);
    const CString strFile = folder.Path(_T("plain.txt"));
    WriteTextFile(strFile, _T("a file"));

    // The drive root row names the real drive C:, so the refusal has to come before anything is
    // deleted.
    struct {
        const char* pszName;
        CString strPath;
    } const kRefused[] = {
        {"no path", _T("")},         {"relative", _T("tree")}, {"drive root", _T("C:\\")},
        {"a file", strFile},         {"missing", folder.Path(_T("missing"))},
    };
    for (const auto& c : kRefused)
        EXPECT_FALSE(CMainFrame::DeleteFolderTree(c.strPath)) << c.pszName;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strFile));
    EXPECT_FALSE(CMainFrame::DeleteFolderTree(NULL));

    // A trailing backslash is accepted here, although the same ending on a bare drive is refused.
    EXPECT_TRUE(CMainFrame::DeleteFolderTree(strTree + _T("\\")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strTree));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strFile)) << "beside the tree nothing goes";
}

// InsertItem appends after the last sibling by default, so the order of the calls is the order in
// the tree.
HTREEITEM Add(CTreeCtrl& tree, LPCTSTR pszText, HTREEITEM hParent = TVI_ROOT)
{
    return tree.InsertItem(pszText, hParent);
}

TEST(FrameHelpers, TreeWalksCompareAndCollectTheTextsBelowAnItem)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("trees"), WS_POPUP, CRect(0, 0, 300, 300), NULL, 0));
    CTreeCtrl first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | TVS_HASLINES, CRect(0, 0, 100, 100), &parent, 1));
    ASSERT_TRUE(second.Create(WS_CHILD | TVS_HASLINES, CRect(0, 0, 100, 100), &parent, 2));
    for (CTreeCtrl* pTree : {&first, &second}) {
        HTREEITEM hRoot = Add(*pTree, _T("C:"));
        HTREEITEM hMusic = Add(*pTree, _T("Music"), hRoot);
        Add(*pTree, _T("a.wav"), hMusic);
        Add(*pTree, _T("b.wav"), hMusic);
        Add(*pTree, _T("notes.txt"), hRoot);
    }
    HTREEITEM hFirstRoot = first.GetRootItem(), hSecondRoot = second.GetRootItem();
    EXPECT_TRUE(CMainFrame::CompareTreeTexts(first, TVI_ROOT, second, TVI_ROOT));

    CStringArray names;
    // The caller passes the path of the starting item itself; texts below are joined to it. Music
    // has children and serves only as a part of the path, so three names come back, not four.
    CMainFrame::CollectTreeFileNames(first, hFirstRoot, _T("C:"), names);
    ASSERT_EQ(3, (int)names.GetSize());
    EXPECT_EQ(CString(_T("C:\\Music\\a.wav")), names[0]);
    EXPECT_EQ(CString(_T("C:\\Music\\b.wav")), names[1]);
    EXPECT_EQ(CString(_T("C:\\notes.txt")), names[2]);
    names.RemoveAll();
    // The sibling after Music is notes.txt, a leaf. The array was emptied first so that the count
    // belongs to this call alone.
    CMainFrame::CollectTreeFileNames(first, first.GetNextSiblingItem(first.GetChildItem(hFirstRoot)), NULL, names);
    EXPECT_EQ(0, (int)names.GetSize()) << "an item without children has nothing below it";

    // A different text, an extra item and a missing one all tell the trees apart.
    HTREEITEM hMusic = second.GetChildItem(hSecondRoot);
    // Only the case differs, so the comparison has to be case-sensitive.
    second.SetItemText(second.GetChildItem(hMusic), _T("A.WAV"));
    EXPECT_FALSE(CMainFrame::CompareTreeTexts(first, TVI_ROOT, second, TVI_ROOT));
    second.SetItemText(second.GetChildItem(hMusic), _T("a.wav"));
    HTREEITEM hExtra = Add(second, _T("c.wav"), hMusic);
    EXPECT_FALSE(CMainFrame::CompareTreeTexts(first, TVI_ROOT, second, TVI_ROOT));
    second.DeleteItem(hExtra);
    // The trees must match again before the next change, or the last check would prove nothing
    // about the missing item.
    EXPECT_TRUE(CMainFrame::CompareTreeTexts(first, TVI_ROOT, second, TVI_ROOT));
    second.DeleteItem(second.GetChildItem(hMusic));
    EXPECT_FALSE(CMainFrame::CompareTreeTexts(first, TVI_ROOT, second, TVI_ROOT));
    // Destroying the parent takes both tree windows with it while their C++ objects still exist.
    parent.DestroyWindow();
}

TEST(FrameHelpers, RecentFileItemsAndExitAreGreyedAndEnabledTogether)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Only the two ends of the recent-file range are in the menu, so the call also has to cope
    // with ids that are absent. Open serves as the control that must stay enabled.
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, _T("1 first"));
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE16, _T("16 last"));
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, _T("Open"));
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, _T("Exit"));
    auto greyed = [&](UINT nId) { return (menu.GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    CMainFrame::EnableRecentFileItems(&menu, FALSE);
    EXPECT_TRUE(greyed(ID_FILE_MRU_FILE1));
    EXPECT_TRUE(greyed(ID_FILE_MRU_FILE16));
    EXPECT_TRUE(greyed(ID_APP_EXIT));
    EXPECT_FALSE(greyed(ID_FILE_OPEN));
    CMainFrame::EnableRecentFileItems(&menu, TRUE);
    EXPECT_FALSE(greyed(ID_FILE_MRU_FILE1));
    EXPECT_FALSE(greyed(ID_APP_EXIT));
    // A NULL menu has to be tolerated; returning from the call is the whole check.
    CMainFrame::EnableRecentFileItems(NULL, TRUE);
}

} // namespace
