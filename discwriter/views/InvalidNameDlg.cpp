/*
 * Keeps a list of layout entries with flagged names, shows whether each name is valid by now, and
 * hands renames, edits and deletions to the document's views as UpdateAllViews hints. AddEntry
 * only fills m_entries; the rows appear once WM_INVALID_NAME_REBUILD reaches Rebuild, which also
 * places and shows the window. Both m_entries and the rows' item data hold plain pointers to
 * entries that the layout can drop at any time, so PruneEntries compares them with the document's
 * node list before they are read. Results of a name change come back through WM_EDIT_ENTRY_NAME,
 * which refreshes a single row.
 */
#include <afxcmn.h>
#include <afxwin.h>

#include "InvalidNameDlg.h"

#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"

namespace {

const UINT kBitmapNameMarks = 132;
const UINT kIconWindow = 128;
const UINT kTxtLocationColumn = 214;
const UINT kTxtNameFaults = 1152;
const UINT kTxtNameValidNow = 1157;
const UINT kTxtSelectEntry = 3487;
// Indexes into m_images. The bitmap and the system icons that replace it must both keep this
// order.
const int kImageFaulty = 0;
const int kImageValid = 1;
const int kEdgeMargin = 32;
const int kMaxEditedName = 260;
const char kProfileSection[] = "RODorozu";

} // namespace

int CInvalidNameDlg::s_nLastClickedRow = -1;

// WM_EDIT_ENTRY_NAME and WM_INVALID_NAME_REMOVE carry a CListData pointer in lParam;
// WM_INVALID_NAME_REBUILD ignores both parameters.
BEGIN_MESSAGE_MAP(CInvalidNameDlg, CDialog)
    ON_WM_SHOWWINDOW()
    ON_WM_MOVE()
    ON_MESSAGE(WM_INVALID_NAME_REBUILD, OnRebuild)
    ON_MESSAGE(WM_EDIT_ENTRY_NAME, OnEditEntryName)
    ON_MESSAGE(WM_INVALID_NAME_REMOVE, OnRemoveEntry)
    ON_BN_CLICKED(IDC_INVALID_NAME_RENAME_ALL, OnRenameAll)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_INVALID_NAME_LIST, OnItemChanged)
    ON_NOTIFY(NM_CLICK, IDC_INVALID_NAME_LIST, OnClickList)
    ON_NOTIFY(NM_DBLCLK, IDC_INVALID_NAME_LIST, OnDblClickList)
    ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_INVALID_NAME_LIST, OnBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_INVALID_NAME_LIST, OnEndLabelEdit)
    ON_NOTIFY(LVN_KEYDOWN, IDC_INVALID_NAME_LIST, OnKeyDownList)
END_MESSAGE_MAP()

CInvalidNameDlg::CInvalidNameDlg(CPlenarDoc* pDoc)
    : CDialog(IDD_INVALID_NAME), m_bVisible(FALSE), m_bPositionLocked(TRUE), m_pDoc(pDoc)
{
}

CInvalidNameDlg::~CInvalidNameDlg()
{
}

BOOL CInvalidNameDlg::Create(CWnd* pParent)
{
    // Moves while the window is made are not its position: the first rebuild places it.
    m_bPositionLocked = TRUE;
    return CDialog::Create(IDD_INVALID_NAME, pParent);
}

void CInvalidNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVALID_NAME_LIST, m_list);
}

BOOL CInvalidNameDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list to its control; the columns and
    // image lists below need that.
    CDialog::OnInitDialog();
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kIconWindow));
    if (hIcon != NULL) {
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    // The bitmap is cut into images 16 pixels wide, with white as the transparent colour.
    if (!m_images.Create(kBitmapNameMarks, 16, 0, RGB(255, 255, 255))) {
        // Without the library's bitmap: the system's warning and information marks.
        m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
        // The exclamation mark becomes image 0 (faulty) and the information mark image 1 (valid).
        // Shared system icons must not be destroyed here.
        m_images.Add((HICON)::LoadImage(NULL, IDI_EXCLAMATION, IMAGE_ICON, 16, 16, LR_SHARED));
        m_images.Add((HICON)::LoadImage(NULL, IDI_ASTERISK, IMAGE_ICON, 16, 16, LR_SHARED));
    }
    m_images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    m_list.InsertColumn(0, m_pDoc->Host().LoadText(kVtxNameColumn), LVCFMT_LEFT, 128);
    m_list.InsertColumn(1, m_pDoc->Host().LoadText(kTxtLocationColumn), LVCFMT_LEFT, 255);
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetImageList(&m_images, LVSIL_NORMAL);
    CLayoutViewShared::s_hInvalidNameWnd = m_hWnd;
    return TRUE;
}

// Runs as the last step of the window's destruction and frees the object, so the dialog must be
// allocated with new and not touched after its window is destroyed. Emptying m_entries forgets the
// pointers without deleting the entries.
void CInvalidNameDlg::PostNcDestroy()
{
    m_entries.RemoveAll();
    if (CLayoutViewShared::s_hInvalidNameWnd == m_hWnd || !::IsWindow(CLayoutViewShared::s_hInvalidNameWnd))
        CLayoutViewShared::s_hInvalidNameWnd = NULL;
    CDialog::PostNcDestroy();
    delete this;
}

CPoint CInvalidNameDlg::LoadPosition()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return CPoint(-1, -1);
    // GetProfileInt returns an unsigned value; the cast restores negative coordinates and the -1
    // that means no saved position.
    return CPoint((int)pApp->GetProfileInt(kProfileSection, "InvNmDlgX", -1),
                  (int)pApp->GetProfileInt(kProfileSection, "InvNmDlgY", -1));
}

void CInvalidNameDlg::SavePosition(CPoint pt)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    pApp->WriteProfileInt(kProfileSection, "InvNmDlgX", pt.x);
    pApp->WriteProfileInt(kProfileSection, "InvNmDlgY", pt.y);
}

// An entry counts as alive when some node of the document still holds its address. The pointer is
// only compared, never followed, because the entry behind it may already be freed. Before the
// window exists only m_entries is pruned; afterwards the matching row goes too.
void CInvalidNameDlg::PruneEntries()
{
    POSITION pos = m_entries.GetHeadPosition();
    while (pos != NULL) {
        // GetNext moves pos on before the removal, so deleting at posEntry leaves the iteration
        // valid.
        POSITION posEntry = pos;
        const void* pEntry = m_entries.GetNext(pos);
        BOOL bAlive = FALSE;
        for (POSITION posNode = m_pDoc->m_nodeList.GetHeadPosition(); posNode != NULL && !bAlive;) {
            const CTreeData* pNode = m_pDoc->m_nodeList.GetNext(posNode);
            bAlive = pNode->m_entries.Find(const_cast<CListData*>(static_cast<const CListData*>(pEntry))) != NULL;
        }
        if (bAlive)
            continue;
        m_entries.RemoveAt(posEntry);
        if (m_hWnd != NULL) {
            int nRow = FindEntryRow(static_cast<const CListData*>(pEntry));
            if (nRow >= 0)
                m_list.DeleteItem(nRow);
        }
    }
}

void CInvalidNameDlg::ClearEntries()
{
    // Pruning first keeps the flag reset below from writing to entries that no longer exist.
    PruneEntries();
    for (POSITION pos = m_entries.GetHeadPosition(); pos != NULL;)
        static_cast<CListData*>(m_entries.GetNext(pos))->m_bFlagged = 0;
    m_entries.RemoveAll();
}

void CInvalidNameDlg::AddEntry(CListData* pEntry)
{
    // A null or already listed entry is ignored, so each entry appears once however often it is
    // reported.
    if (pEntry == NULL || m_entries.Find(pEntry) != NULL)
        return;
    pEntry->m_bFlagged = 1;
    m_entries.AddTail(pEntry);
}

// Accepts the -1 that GetNextItem returns without a selection and answers NULL, so callers can
// pass its result straight in.
CListData* CInvalidNameDlg::GetRowEntry(int nRow) const
{
    if (nRow < 0 || nRow >= m_list.GetItemCount())
        return NULL;
    return reinterpret_cast<CListData*>(m_list.GetItemData(nRow));
}

// Searches by the address stored as item data, which also works for an entry that is already gone.
// Returns -1 when no row has it.
int CInvalidNameDlg::FindEntryRow(const CListData* pEntry) const
{
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = (LPARAM)pEntry;
    return m_list.FindItem(&find);
}

void CInvalidNameDlg::CountEntries(int& nFaulty, int& nValid)
{
    PruneEntries();
    nFaulty = nValid = 0;
    for (POSITION pos = m_entries.GetHeadPosition(); pos != NULL;) {
        if (static_cast<CListData*>(m_entries.GetNext(pos))->IsNameValid())
            ++nValid;
        else
            ++nFaulty;
    }
}

void CInvalidNameDlg::PlaceWindow()
{
    CPoint pt = LoadPosition();
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // A saved corner within 32 pixels of the right or bottom edge, or beyond it, counts as
    // unusable: on a desktop 1920 wide, x = 1888 is kept and 1889 centres the window. Only -1 in
    // both coordinates means unset.
    if ((pt.x == -1 && pt.y == -1) || pt.x > desktop.right - kEdgeMargin || pt.y > desktop.bottom - kEdgeMargin) {
        CenterWindow(GetParent());
        CRect rect;
        GetWindowRect(&rect);
        SavePosition(rect.TopLeft());
    } else {
        SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // From here on OnMove stores positions. While the lock is set, the centred position has to be
    // saved explicitly, as above.
    m_bPositionLocked = FALSE;
    m_bVisible = TRUE;
}

void CInvalidNameDlg::UpdateCounts()
{
    int nFaulty, nValid;
    CountEntries(nFaulty, nValid);
    CString str;
    str.Format("%d", nFaulty);
    SetDlgItemText(IDC_INVALID_NAME_FAULTY, str);
    const int nShow = nValid > 0 ? SW_SHOW : SW_HIDE;
    if (nValid > 0) {
        str.Format("%d", nValid);
        SetDlgItemText(IDC_INVALID_NAME_VALID, str);
    }
    static const UINT kValidControls[] = {IDC_INVALID_NAME_VALID, IDC_INVALID_NAME_VALID_LABEL1,
                                          IDC_INVALID_NAME_VALID_LABEL2};
    for (UINT nId : kValidControls) {
        if (CWnd* pWnd = GetDlgItem(nId))
            pWnd->ShowWindow(nShow);
    }
    // Resets the detail text, so a caller that wants the selected entry's details must call
    // UpdateDetails after this, as RefreshEntry does.
    SetDlgItemText(IDC_INVALID_NAME_DETAIL, m_pDoc->Host().LoadText(kTxtSelectEntry));
}

void CInvalidNameDlg::UpdateDetails()
{
    PruneEntries();
    const CListData* pEntry = GetRowEntry(m_list.GetNextItem(-1, LVNI_SELECTED));
    if (pEntry == NULL) {
        SetDlgItemText(IDC_INVALID_NAME_DETAIL, m_pDoc->Host().LoadText(kTxtSelectEntry));
        return;
    }
    SetDlgItemText(IDC_INVALID_NAME_SOURCE, pEntry->m_szSourcePath);
    SetDlgItemText(IDC_INVALID_NAME_SHORT, pEntry->m_findData.cAlternateFileName);
    CString strDetail;
    if (pEntry->m_nNameError == 0) {
        strDetail = m_pDoc->Host().LoadText(kTxtNameValidNow);
    } else {
        strDetail = m_pDoc->Host().LoadText(kTxtNameFaults);
        static const struct {
            int nBit;
            UINT nText;
        } kFaults[] = {{0x2, kVtxNameTooLong}, {0x8, kVtxNameExtraDots}, {0x1, kVtxNameBadCharacters},
                       {0x4, kVtxNameBlanks}};
        // The error value is a bit set, and each set bit adds a line in table order: 0x6 gives the
        // too-long text (0x2) and then the blanks text (0x4).
        for (const auto& fault : kFaults) {
            if (pEntry->m_nNameError & fault.nBit)
                strDetail += "\r\n" + m_pDoc->Host().LoadText(fault.nText);
        }
    }
    SetDlgItemText(IDC_INVALID_NAME_DETAIL, strDetail);
}

void CInvalidNameDlg::Rebuild()
{
    SetDlgItemText(IDC_INVALID_NAME_SOURCE, "");
    SetDlgItemText(IDC_INVALID_NAME_SHORT, "");
    SetDlgItemText(IDC_INVALID_NAME_DETAIL, "");
    PruneEntries();
    LPCTSTR pszFs = CLayoutAppState::GetFileSystemName(m_pDoc->State().GetFileSystemType());
    SetDlgItemText(IDC_INVALID_NAME_FILE_SYSTEM, pszFs != NULL ? pszFs : "---------------");
    m_list.DeleteAllItems();
    int nRow = 0;
    for (POSITION pos = m_entries.GetHeadPosition(); pos != NULL; ++nRow) {
        CListData* pEntry = static_cast<CListData*>(m_entries.GetNext(pos));
        const BOOL bValid = pEntry->IsNameValid();
        // The entry's address goes into the item data, where GetRowEntry and FindEntryRow look for
        // it. The returned index, not nRow, is used for the second column.
        int nItem = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nRow, pEntry->m_szName, 0, 0,
                                      bValid ? kImageValid : kImageFaulty, (LPARAM)pEntry);
        if (pEntry->m_szSourcePath[0] == 0)
            continue;
        // The location is the first two characters of the source path followed by the folder path:
        // a source under "C:\" starts it with "C:". Entries without a source path keep the column
        // empty.
        CString strLocation(pEntry->m_szSourcePath, 2);
        char szPath[kTreePathSize] = "";
        if (pEntry->m_hFolderItem != NULL) {
            CItemPathRequest request = {pEntry->m_hFolderItem, szPath, kTreePathSize};
            // The views write the folder path into szPath. UpdateAllViews returns only after they
            // have been called, so the request and buffer can live on the stack; if no view fills
            // it, the initial empty string stands.
            m_pDoc->UpdateAllViews(NULL, kHintItemPath, reinterpret_cast<CObject*>(&request));
        }
        strLocation += szPath;
        m_list.SetItemText(nItem, 1, strLocation);
    }
    if (m_list.GetItemCount() > 0)
        PlaceWindow();
    UpdateCounts();
}

void CInvalidNameDlg::RefreshEntry(CListData* pEntry)
{
    // Pruning also deletes the rows of vanished entries, so a stale pointer from the message finds
    // no row and returns before it is read.
    PruneEntries();
    int nRow = FindEntryRow(pEntry);
    if (nRow < 0)
        return;
    const BOOL bValid = pEntry->IsNameValid();
    m_list.SetItem(nRow, 0, LVIF_TEXT | LVIF_IMAGE, pEntry->m_szName, bValid ? kImageValid : kImageFaulty, 0, 0, 0);
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateCounts();
    UpdateDetails();
}

LRESULT CInvalidNameDlg::OnRebuild(WPARAM, LPARAM)
{
    Rebuild();
    return 0;
}

LRESULT CInvalidNameDlg::OnEditEntryName(WPARAM, LPARAM lParam)
{
    RefreshEntry(reinterpret_cast<CListData*>(lParam));
    return 0;
}

LRESULT CInvalidNameDlg::OnRemoveEntry(WPARAM, LPARAM lParam)
{
    CListData* pEntry = reinterpret_cast<CListData*>(lParam);
    POSITION pos = m_entries.Find(pEntry);
    // The entry is deleted only if it is still listed, and it leaves m_entries first.
    if (pos != NULL) {
        m_entries.RemoveAt(pos);
        delete pEntry;
    }
    m_list.DeleteAllItems();
    // Posted rather than called, so the rows are refilled after this message has been handled.
    PostMessage(WM_INVALID_NAME_REBUILD);
    return 0;
}

void CInvalidNameDlg::OnRenameAll()
{
    ClearEntries();
    m_pDoc->ConvertShortNames();
}

// Hides the window instead of calling the base method, whose EndDialog is meant for modal dialogs.
// The same window can be filled and shown again later.
void CInvalidNameDlg::OnCancel()
{
    ClearEntries();
    m_list.DeleteAllItems();
    ShowWindow(SW_HIDE);
}

void CInvalidNameDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    m_bVisible = bShow;
}

void CInvalidNameDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (m_bPositionLocked)
        return;
    // The x and y of WM_MOVE describe the client area, whereas PlaceWindow restores the outer
    // corner, so the window rectangle is read instead.
    CRect rect;
    GetWindowRect(&rect);
    SavePosition(rect.TopLeft());
}

void CInvalidNameDlg::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_list.GetSafeHwnd() != NULL)
        UpdateDetails();
}

// A second click on the same row starts editing: clicking row 3 stores 3, and clicking it again
// opens the label. A click outside the rows reports -1 and resets the memory.
void CInvalidNameDlg::OnClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int nRow = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem;
    if (nRow >= 0 && nRow == s_nLastClickedRow)
        m_list.EditLabel(nRow);
    else
        s_nLastClickedRow = nRow;
}

void CInvalidNameDlg::OnDblClickList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    PruneEntries();
    CListData* pEntry = GetRowEntry(m_list.GetNextItem(-1, LVNI_SELECTED));
    if (pEntry == NULL)
        return;
    // The folder is selected first, so that the edit request reaches the views with the entry's
    // folder already current. The CObject pointer is only a carrier; receivers cast it back
    // according to the hint.
    m_pDoc->UpdateAllViews(NULL, kHintSelectFolder, reinterpret_cast<CObject*>(pEntry->m_hFolderItem));
    CEntryRequest request = {m_hWnd, pEntry, NULL};
    m_pDoc->UpdateAllViews(NULL, kHintEditEntryName, reinterpret_cast<CObject*>(&request));
}

void CInvalidNameDlg::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int nFs = m_pDoc->State().GetFileSystemType();
    CEdit* pEdit = m_list.GetEditControl();
    // Outside the Windows, Joliet and UDF types, typed letters are turned into capitals.
    if (pEdit != NULL && nFs != kFsWindows && nFs != kFsJoliet && nFs != kFsUdf)
        pEdit->ModifyStyle(0, ES_UPPERCASE);
}

// Returning FALSE makes the control discard the typed text; the row changes only when RefreshEntry
// writes the entry's own name. A cancelled edit arrives with null text, and blank or unchanged
// names are dropped: " a.txt " over "a.txt" sends no request.
void CInvalidNameDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = FALSE;
    PruneEntries();
    const NMLVDISPINFOA* pInfo = reinterpret_cast<const NMLVDISPINFOA*>(pNMHDR);
    CListData* pEntry = GetRowEntry(pInfo->item.iItem);
    if (pEntry == NULL || pInfo->item.pszText == NULL)
        return;
    char szText[kMaxEditedName + 1];
    lstrcpynA(szText, pInfo->item.pszText, sizeof(szText));
    CString strText = szText;
    strText.Trim();
    if (strText.IsEmpty() || strText == m_list.GetItemText(pInfo->item.iItem, 0))
        return;
    CEntryRequest request = {m_hWnd, pEntry, strText};
    m_pDoc->UpdateAllViews(NULL, kHintRenameEntry, reinterpret_cast<CObject*>(&request));
}

void CInvalidNameDlg::OnKeyDownList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR)->wVKey != VK_DELETE)
        return;
    PruneEntries();
    const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
    CListData* pEntry = GetRowEntry(nRow);
    if (pEntry == NULL)
        return;
    // The entry leaves this list before the list view deletes it.
    POSITION pos = m_entries.Find(pEntry);
    if (pos != NULL)
        m_entries.RemoveAt(pos);
    // The row goes while the entry still exists. After the hint below the pointer must not be
    // read, since the views may have deleted the entry.
    m_list.DeleteItem(nRow);
    m_pDoc->UpdateAllViews(NULL, kHintRemoveEntry, reinterpret_cast<CObject*>(pEntry));
    UpdateCounts();
}
