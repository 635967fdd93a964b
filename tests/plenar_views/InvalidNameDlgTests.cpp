// The invalid-name window over the layout views: faulty entries listed and placed on first
// use, a name corrected in the window renamed through the list view, and closing.
#include "ViewsFixture.h"

#include "InvalidNameDlg.h"
#include "LayoutViewMessages.h"

namespace {

// Creates the window hidden over the frame before a layout is built. Tests fill it with AddEntry
// and then send the rebuild message, which brings rows, counts and visibility up to date.
class InvalidNameDlgTest : public LayoutViewsTest
{
protected:
    void SetUp() override
    {
        LayoutViewsTest::SetUp();
        // The saved position outlives a dialog object, so it is reset here; otherwise a test would
        // inherit the place where an earlier one left the window.
        CInvalidNameDlg::SavePosition(CPoint(-1, -1));
        m_pDlg = new CInvalidNameDlg(m_pDoc.get());
        ASSERT_TRUE(m_pDlg->Create(m_pFrame));
        m_hDlg = m_pDlg->GetSafeHwnd();
    }
    // Returns the picture index of a row: 0 for a faulty name and 1 for a valid one, as the tests
    // below expect.
    int RowImage(int nRow)
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        ::SendDlgItemMessageA(m_hDlg, IDC_INVALID_NAME_LIST, LVM_GETITEMA, 0, (LPARAM)&item);
        return item.iImage;
    }
    CString ItemText(UINT nId)
    {
        char sz[256] = "";
        ::GetDlgItemTextA(m_hDlg, nId, sz, sizeof(sz));
        return sz;
    }

    CInvalidNameDlg* m_pDlg = NULL;
    HWND m_hDlg = NULL;
};

// Takes one entry through the whole cycle: made faulty, listed, corrected in the window, closed.
// The entry is the document's own object, so its name and flag can be checked directly after each
// stage.
TEST_F(InvalidNameDlgTest, CorrectedNameTurnsValidAndClosingUnflagsTheEntries)
{
    BuildDataLayout(kFsIsoLevel1);
    ASSERT_EQ(m_hDlg, CLayoutViewShared::s_hInvalidNameWnd);
    EXPECT_FALSE(::IsWindowVisible(m_hDlg));
    // The list's item data is the pointer to the entry, so the next line changes the layout
    // itself, not a copy.
    CListData* pEntry = reinterpret_cast<CListData*>(List().GetItemData(Row("ZETA.TXT")));
    // Written straight into the entry, since a name with an asterisk is what the window exists to
    // report. The refresh after it brings the list view's row in line.
    strcpy(pEntry->m_szName, "ZE*TA.TXT");
    m_pList->OnUpdate(NULL, kHintRefreshList, NULL);

    m_pDlg->ClearEntries();
    m_pDlg->AddEntry(pEntry);
    EXPECT_EQ(1, pEntry->m_bFlagged);
    m_pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
    Pump();

    // First use: centred on the frame and the position saved.
    EXPECT_TRUE(::IsWindowVisible(m_hDlg));
    CRect rect, frame;
    ::GetWindowRect(m_hDlg, &rect);
    m_pFrame->GetWindowRect(&frame);
    EXPECT_EQ(rect.TopLeft(), CInvalidNameDlg::LoadPosition());
    // One pixel of tolerance for halving odd sizes.
    EXPECT_LE(abs(rect.CenterPoint().x - frame.CenterPoint().x), 1);
    CListCtrl* pRows = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(m_hDlg, IDC_INVALID_NAME_LIST)));
    ASSERT_EQ(1, pRows->GetItemCount());
    EXPECT_EQ(CString("ZE*TA.TXT"), pRows->GetItemText(0, 0));
    EXPECT_EQ(0, RowImage(0));
    EXPECT_EQ(CString("1"), ItemText(IDC_INVALID_NAME_FAULTY));
    // The count of valid names stays hidden while there are none; it appears after the correction
    // below.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_hDlg, IDC_INVALID_NAME_VALID)));

    // The user types a valid name into the window: the list view renames the entry and the
    // row turns valid while the entry stays listed.
    ::SetFocus(pRows->GetSafeHwnd());
    // EditLabel needs the list control to have the focus, which is why the focus is set just
    // before.
    CEdit* pEdit = pRows->EditLabel(0);
    ASSERT_TRUE(pEdit != NULL);
    ::SetWindowTextA(pEdit->GetSafeHwnd(), " ZETA2.TXT ");
    ::SendMessageA(pEdit->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
    // The text was typed with a blank at either end; the checks below expect the name without
    // them.
    Pump();
    EXPECT_STREQ("ZETA2.TXT", pEntry->m_szName);
    EXPECT_GE(Row("ZETA2.TXT"), 0);
    ASSERT_EQ(1, pRows->GetItemCount());
    EXPECT_EQ(CString("ZETA2.TXT"), pRows->GetItemText(0, 0));
    EXPECT_EQ(1, RowImage(0));
    EXPECT_EQ(CString("0"), ItemText(IDC_INVALID_NAME_FAULTY));
    EXPECT_EQ(CString("1"), ItemText(IDC_INVALID_NAME_VALID));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(m_hDlg, IDC_INVALID_NAME_VALID)));
    // A corrected entry is not dropped from the window: the counts move from 1 faulty to 1 valid,
    // and the total stays 1.
    EXPECT_EQ(1, m_pDlg->GetEntryCount());

    // Closing hides the window and clears the flags.
    m_pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    Pump();
    EXPECT_FALSE(::IsWindowVisible(m_hDlg));
    EXPECT_EQ(0, m_pDlg->GetEntryCount());
    EXPECT_EQ(0, pEntry->m_bFlagged);
}

// Mouse and keyboard are replaced by the notifications the list control would send to its parent.
// Both act on row 0, which is selected first and stays selected for the delete.
TEST_F(InvalidNameDlgTest, DoubleClickJumpsToTheEntryAndDeleteRemovesIt)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pDocs = ChildNode(DataNode(), "Docs");
    ASSERT_TRUE(pDocs != NULL);
    CListData* pEntry = m_pDoc->FindEntryByName(pDocs, "b.txt");
    ASSERT_TRUE(pEntry != NULL);
    m_pDlg->AddEntry(pEntry);
    m_pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
    HWND hRows = ::GetDlgItem(m_hDlg, IDC_INVALID_NAME_LIST);
    ListView_SetItemState(hRows, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMITEMACTIVATE activate = {};
    activate.hdr.hwndFrom = hRows;
    // MFC finds the handler by notification code and control id, so the header must carry both.
    activate.hdr.idFrom = IDC_INVALID_NAME_LIST;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = 0;
    // Set up before the double click, so that the label editor is counted from its creation even
    // if it is closed again before the check.
    LabelEditorWatch editors(List().GetSafeHwnd());
    m_pDlg->SendMessage(WM_NOTIFY, IDC_INVALID_NAME_LIST, (LPARAM)&activate);
    Pump();
    // The tree shows the entry's folder and the list has its row selected, its label in the editor.
    EXPECT_EQ(pDocs->m_hItem, Tree().GetSelectedItem());
    const int nRow = Row("b.txt");
    ASSERT_GE(nRow, 0);
    EXPECT_NE(0u, List().GetItemState(nRow, LVIS_SELECTED));
    EXPECT_EQ(1, editors.Created());
    // An editor still open is closed with Escape, which leaves the name as it was before the row
    // is deleted.
    if (List().GetEditControl() != NULL)
        ::SendMessageA(List().GetEditControl()->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();

    NMLVKEYDOWN key = {};
    key.hdr.hwndFrom = hRows;
    key.hdr.idFrom = IDC_INVALID_NAME_LIST;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = VK_DELETE;
    m_pDlg->SendMessage(WM_NOTIFY, IDC_INVALID_NAME_LIST, (LPARAM)&key);
    Pump();
    EXPECT_EQ(0, m_pDlg->GetEntryCount());
    EXPECT_EQ(0, ListView_GetItemCount(hRows));
    // The view and the document are compared separately: Delete in this window takes the file out
    // of the layout, not just out of the window's list.
    EXPECT_EQ((std::vector<std::string>{"Inner", "a.txt"}), Column(0));
    EXPECT_EQ((std::vector<std::string>{"Inner", "a.txt"}), EntryNames(pDocs));
}

// The window refers to entries it does not own. Deleting Docs in the tree also removes a.txt, so
// the window must let go of it: two entries become one.
TEST_F(InvalidNameDlgTest, EntriesDeletedElsewhereAreForgotten)
{
    BuildDataLayout(kFsJoliet);
    CTreeData* pData = DataNode();
    CTreeData* pDocs = ChildNode(pData, "Docs");
    ASSERT_TRUE(pDocs != NULL);
    m_pDlg->AddEntry(m_pDoc->FindEntryByName(pDocs, "a.txt"));
    m_pDlg->AddEntry(m_pDoc->FindEntryByName(pData, "zeta.txt"));
    m_pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
    ASSERT_EQ(2, ListView_GetItemCount(::GetDlgItem(m_hDlg, IDC_INVALID_NAME_LIST)));

    Tree().SelectItem(pDocs->m_hItem);
    SendCommand(m_pTree, kCmdDelete);
    m_pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
    EXPECT_EQ(1, m_pDlg->GetEntryCount());
    EXPECT_EQ(1, ListView_GetItemCount(::GetDlgItem(m_hDlg, IDC_INVALID_NAME_LIST)));
    m_pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    // The entry that survived is still in the layout, with its flag cleared by closing.
    EXPECT_EQ(0, m_pDoc->FindEntryByName(pData, "zeta.txt")->m_bFlagged);
}

} // namespace
