// Editing side of the layout list view: deleting, renaming in place and the requests of the
// invalid-name window.
#include <afxcview.h>
#include <afxwin.h>

#include "CdrListView.h"
#include "TempFolder.h"
#include "TrackPropDialogs.h"

#include <mbstring.h>

#include <algorithm>
#include <utility>

#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"
#include "OvLayout.h"

namespace {

// Deletes, renames and reorders the shown entries, and keeps the list rows, the node's entry list
// and, for tracks, the engine's elements in step. Deletions, label edits and track moves are
// refused while the application is busy or recording. RemoveEntry and RenameEntry change one
// entry; the handlers around them collect rows, check typed names and hand back the focus. Entries
// are carried as pointers where rows may shift, because a deletion or a sort changes row numbers.
// A rename by message takes two steps: OnSetPendingName stores the text, then OnRenameEntry
// applies it.
const int kNameEditLimit = 200;

} // namespace

// Being idle is not enough: with a disc status other than 2, 3 or 4, deleting, dragging and label
// editing are refused too.
BOOL CCdrListView::IsUsable() const
{
    const CLayoutAppState& app = GetDocument()->State();
    const int nStatus = app.GetDiscStatus();
    return !app.m_bBusy && !app.m_bRecording && (nStatus == 2 || nStatus == 3 || nStatus == 4);
}

int* CCdrListView::BuildSelectionArray()
{
    CListCtrl& list = GetListCtrl();
    const int nCount = (int)list.GetSelectedCount();
    if (nCount <= 0)
        return NULL;
    // One slot more than the selection, for the count; the loop stops at nCount and so stays
    // inside the array. Rows 2 and 5 give {2, 2, 5}.
    int* pRows = new int[nCount + 1];
    int n = 0, nDisc = 0;
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0 && n < nCount;
         nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        const CListData* pEntry = GetRowEntry(nRow);
        if (pEntry != NULL && IsDiscTrack(pEntry))
            ++nDisc;
        pRows[++n] = nRow;
    }
    pRows[0] = n;
    // A single track of the disc refuses the whole selection. The message appears for a mixed
    // selection; one made up of disc tracks alone returns NULL silently.
    if (nDisc == 0 && n > 0)
        return pRows;
    delete[] pRows;
    if (nDisc > 0 && nDisc < n)
        GetDocument()->Host().ShowMessage(kVtxDiscTracksSelected, MB_ICONEXCLAMATION);
    return NULL;
}

void CCdrListView::RemoveEntry(CListData* pEntry)
{
    if (pEntry == NULL)
        return;
    CPlenarDoc* pDoc = GetDocument();
    // Sent while the entry is still in its node and not yet deleted, because the hint carries its
    // pointer.
    if (pEntry->IsFolder())
        pDoc->UpdateAllViews(this, kHintFolderEntryRemoved, reinterpret_cast<CObject*>(pEntry));
    CTreeData* pNode = pDoc->FindNode(pEntry->m_nParentId);
    POSITION pos = pNode != NULL ? pNode->m_entries.Find(pEntry) : NULL;
    // The parent id may not lead to the list that holds the entry; the shown node is tried next.
    if (pos == NULL) {
        pNode = GetShownNode();
        pos = pNode != NULL ? pNode->m_entries.Find(pEntry) : NULL;
    }
    if (pos != NULL) {
        pNode->m_entries.RemoveAt(pos);
        --pNode->m_nEntryCount;
        if (pNode->m_entries.IsEmpty())
            pNode->m_bHasEntries = 0;
    }
    int nRow = FindEntryRow(pEntry);
    if (nRow >= 0)
        GetListCtrl().DeleteItem(nRow);
    // The node's list and the row have let go of the entry by now, and the pointer is not used
    // after this call.
    pDoc->DeleteEntry(pEntry);
    if (pNode != NULL)
        pDoc->RenumberEntries(pNode);
    pDoc->SetModifiedFlag();
}

void CCdrListView::DeleteSelection()
{
    CPlenarDoc* pDoc = GetDocument();
    // During a label edit the Delete key belongs to the text, so the rows are left alone until
    // OnEndLabelEdit clears the flag.
    if (!IsUsable() || pDoc->State().m_bLabelEditing)
        return;
    int* pRows = BuildSelectionArray();
    if (pRows == NULL)
        return;
    RemoveRows(pRows);
    delete[] pRows;
}

void CCdrListView::RemoveRows(const int* pRows)
{
    CPlenarDoc* pDoc = GetDocument();
    // Entries first, rows by the entries: deleting rows shifts the numbers behind them.
    CPtrArray entries;
    for (int i = 1; i <= pRows[0]; ++i) {
        if (CListData* pEntry = GetRowEntry(pRows[i]))
            entries.Add(pEntry);
    }
    CTreeData* pShown = GetShownNode();
    for (INT_PTR i = entries.GetSize() - 1; i >= 0; --i)
        RemoveEntry(static_cast<CListData*>(entries[i]));
    if (pShown != NULL && (pShown->m_nId == pDoc->m_nAudioNodeId || pShown->m_nId == pDoc->m_nImageNodeId ||
                           pShown->m_nId == pDoc->m_nVideoNodeId)) {
        CListCtrl& list = GetListCtrl();
        // In a track node the index, the list item and the row are the same number. After row 1 of
        // four is removed, the old rows 2 and 3 become 1 and 2. MoveTrack relies on this when it
        // passes row numbers to the engine.
        for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
            CListData* pEntry = GetRowEntry(nRow);
            if (pEntry != NULL) {
                pEntry->m_nIndex = nRow;
                pEntry->m_nListItem = nRow;
                RefreshRow(nRow);
            }
        }
    }
    GetListCtrl().Arrange(1);
    GetListCtrl().Arrange(2);
    RecomputeTracks();
}

CString CCdrListView::TrimTypedName(LPCSTR pszText, int nFileSystemType)
{
    CString str = pszText != NULL ? pszText : "";
    // Leading blanks survive for these three types only, trailing ones for none: " a b " becomes
    // "a b" for Joliet and " a b" for UDF.
    if (nFileSystemType != kFsWinNt35 && nFileSystemType != kFsWindows && nFileSystemType != kFsUdf)
        str.TrimLeft(' ');
    str.TrimRight(' ');
    return str;
}

void CCdrListView::RenameEntry(CListData* pEntry, int nRow, LPCSTR pszName)
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeData* pNode = pDoc->FindNode(pEntry->m_nParentId);
    // Falls back to the shown node when the parent id does not lead to a node holding the entry,
    // so that the clash check runs against the right neighbours.
    if (pNode == NULL || pNode->m_entries.Find(pEntry) == NULL)
        pNode = GetShownNode();
    CString strName = pszName;
    pDoc->AskNewNameOnClash(pNode, strName, pEntry);
    // An empty name, typed or left after the clash question, keeps the old one; the steps below
    // still run.
    if (strName.IsEmpty())
        strName = pEntry->m_szName;
    GetListCtrl().SetItemText(nRow, 0, strName);
    // Both copies of the name must change: label editing compares with m_szName, while opening a
    // file of the disc takes its name from cFileName.
    lstrcpynA(pEntry->m_szName, strName, sizeof(pEntry->m_szName));
    lstrcpynA(pEntry->m_findData.cFileName, strName, sizeof(pEntry->m_findData.cFileName));
    if (pEntry->IsFolder())
        pDoc->UpdateAllViews(NULL, kHintFolderRenamed, pEntry);
    if (pNode != NULL)
        pDoc->ResortEntry(pNode, pEntry);
    pEntry->SetConverted(TRUE);
    // Sorting may move the entry to another row, so nRow is not to be used from here on.
    SortRows();
    pDoc->SetModifiedFlag();
    if (CLayoutViewShared::s_hInvalidNameWnd != NULL && ::IsWindow(CLayoutViewShared::s_hInvalidNameWnd))
        ::SendMessage(CLayoutViewShared::s_hInvalidNameWnd, WM_EDIT_ENTRY_NAME, 0, (LPARAM)pEntry);
    // Set by OnRenameEntry for one request: the asking window gets the focus back once, and later
    // renames leave the focus alone.
    if (m_hRenameAsker != NULL) {
        if (::IsWindow(m_hRenameAsker))
            ::SetFocus(m_hRenameAsker);
        m_hRenameAsker = NULL;
    }
}

// The nonzero result set first cancels the edit, so both early returns refuse it; an entry that
// passes the checks gets 0.
void CCdrListView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 1;
    const NMLVDISPINFOA* pInfo = reinterpret_cast<const NMLVDISPINFOA*>(pNMHDR);
    const CListData* pEntry = GetRowEntry(pInfo->item.iItem);
    CLayoutAppState& app = GetDocument()->State();
    if (pEntry == NULL || !IsUsable())
        return;
    // An audio title can be edited only with a CD-TEXT capability of 1 and an existing layout;
    // track images and videos are refused.
    BOOL bAllowed = pEntry->m_nKind == kEntryFile || pEntry->m_nKind == kEntryFolder ||
                    (pEntry->m_nKind == kEntryAudio && app.m_nCdTextCap == 1 && GetDocument()->GetLayout() != NULL);
    if (!bAllowed)
        return;
    CEdit* pEdit = GetListCtrl().GetEditControl();
    if (pEdit != NULL) {
        pEdit->SendMessage(EM_LIMITTEXT, kNameEditLimit);
        const int nFs = app.GetFileSystemType();
        if (nFs != kFsWindows && nFs != kFsJoliet && nFs != kFsUdf)
            pEdit->ModifyStyle(0, ES_UPPERCASE);
    }
    // Blocks DeleteSelection until OnEndLabelEdit clears it.
    app.m_bLabelEditing = TRUE;
    *pResult = 0;
}

void CCdrListView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The control never takes the text itself; the rename below sets it.
    *pResult = FALSE;
    // An edit started by OnEditEntryName holds the mouse capture.
    ReleaseCapture();
    SetFocus();
    CPlenarDoc* pDoc = GetDocument();
    // Cleared ahead of the returns below, so a cancelled or refused edit does not leave deletion
    // blocked.
    pDoc->State().m_bLabelEditing = FALSE;
    const NMLVDISPINFOA* pInfo = reinterpret_cast<const NMLVDISPINFOA*>(pNMHDR);
    const int nRow = pInfo->item.iItem;
    CListData* pEntry = GetRowEntry(nRow);
    // The control passes a NULL text when the edit was cancelled.
    if (pEntry == NULL || pInfo->item.pszText == NULL)
        return;
    if (pEntry->m_nKind == kEntryAudio) {
        int nElement = pDoc->GetElementIndex(kEntryAudio, pEntry->m_nIndex);
        if (pDoc->GetLayout() == NULL || nElement < 0)
            return;
        CString strText = pInfo->item.pszText;
        strText.Trim();
        // The title must fit its CD-TEXT field whole: a longer one is refused, never cut.
        CString strTitle = strText;
        // Works in place on a copy, which serves for the check and the message; strText goes on to
        // the engine as typed. ReleaseBuffer then measures the shortened text again.
        CdTextTextStripExt(strTitle.GetBuffer(strTitle.GetLength() + 1));
        strTitle.ReleaseBuffer();
        const CLayoutAppState& app = pDoc->State();
        const UINT nFault = CCdTextFields::CheckText(strTitle, !app.m_bCdTextEnglish, app.m_bJapaneseCdText);
        if (nFault != 0) {
            pDoc->Host().ShowMessage(nFault, MB_ICONEXCLAMATION,
                                     nFault == kCdtxTooLong || nFault == kCdtxBadCharacter ? (LPCTSTR)(" (" + strTitle + ")") : NULL);
            return;
        }
        BOOL bChanged = FALSE;
        CString strConverted;
        if (pDoc->SetTrackTitleFromName(DMNODE_AUDIO, nElement, strText, &bChanged, &strConverted) != 1) {
            pDoc->Host().ShowMessage(CLayoutViewShared::s_bCdTextFirstBlock ? 392 : 393, MB_ICONEXCLAMATION);
            return;
        }
        // The row shows the converted text if the engine had to change the title. The title stands
        // in column 1, although the edit itself opens on the label in column 0.
        CString strShown = bChanged && !strConverted.IsEmpty() ? strConverted : strText;
        GetListCtrl().SetItemText(nRow, 1, strShown);
        lstrcpynA(pEntry->m_szName, strShown, sizeof(pEntry->m_szName));
        pEntry->SetConverted(TRUE);
        return;
    }
    CString strName = TrimTypedName(pInfo->item.pszText, pDoc->State().GetFileSystemType());
    // A name of blanks alone is dropped without a message, and the old one stays.
    if (strName.IsEmpty())
        return;
    // The name is tried on a copy, so a refused one leaves the entry untouched. The copy also
    // receives the error code that picks the message.
    CListData trial(*pEntry);
    lstrcpynA(trial.m_szName, strName, sizeof(trial.m_szName));
    if (!trial.IsNameValid()) {
        UINT nText = NameFaultText(trial.m_nNameError);
        if (nText != 0)
            pDoc->Host().ShowMessage(nText, MB_ICONEXCLAMATION, " (" + strName + ")");
        return;
    }
    // The comparison is case-sensitive, so "readme" to "README" is a rename. An unchanged name
    // skips the clash question and does not mark the document as modified.
    if (_mbscmp((const unsigned char*)(LPCSTR)strName, (const unsigned char*)pEntry->m_szName) != 0)
        RenameEntry(pEntry, nRow, strName);
}

void CCdrListView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A key that stands for an edit command is sent as that command and does not reach the list; 0
    // means an ordinary key.
    if (UINT nCommand = EditCommandOfKey(nChar)) {
        SendMessage(WM_COMMAND, nCommand, 0);
        return;
    }
    CListView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCdrListView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DELETE)
        DeleteSelection();
    CListView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CCdrListView::OnDelete()
{
    DeleteSelection();
}

void CCdrListView::OnToggleSort()
{
    m_bSort = !m_bSort;
}

void CCdrListView::OnRename()
{
    // With several rows selected, the first one is edited. OnBeginLabelEdit still decides whether
    // its entry allows it.
    int nRow = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (nRow >= 0)
        GetListCtrl().EditLabel(nRow);
}

LRESULT CCdrListView::OnSelectEntry(WPARAM, LPARAM lParam)
{
    // If the sender's entry has no row here, the selection stays as it is and just the focus
    // moves.
    int nRow = FindEntryRow(reinterpret_cast<const CListData*>(lParam));
    if (nRow >= 0) {
        CListCtrl& list = GetListCtrl();
        // Deselecting while stepping works because each search goes on behind row i and does not
        // need its state.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            list.SetItemState(i, 0, LVIS_SELECTED);
        SelectRow(nRow);
    }
    SetFocus();
    return 0;
}

LRESULT CCdrListView::OnEditEntryName(WPARAM, LPARAM lParam)
{
    int nRow = FindEntryRow(reinterpret_cast<const CListData*>(lParam));
    // A list control edits a label only while it has the focus, so this comes before EditLabel.
    SetFocus();
    if (nRow < 0)
        return 0;
    SetCapture();
    CEdit* pEdit = GetListCtrl().EditLabel(nRow);
    if (pEdit != NULL)
        pEdit->SetSel(0, -1);
    return 0;
}

LRESULT CCdrListView::OnRenameEntry(WPARAM wParam, LPARAM lParam)
{
    CListData* pEntry = reinterpret_cast<CListData*>(lParam);
    // Stored before the rename because RenameEntry reads it at its end; when the entry has no row
    // it is cleared again.
    m_hRenameAsker = reinterpret_cast<HWND>(wParam);
    int nRow = FindEntryRow(pEntry);
    if (pEntry != NULL && nRow >= 0)
        RenameEntry(pEntry, nRow, m_szRenameBuffer);
    else
        m_hRenameAsker = NULL;
    return 0;
}

LRESULT CCdrListView::OnSetPendingName(WPARAM, LPARAM lParam)
{
    // The text is copied, so the sender's string has to last just for the message. It is cut to
    // 203 characters plus the terminator, and a null pointer gives an empty text.
    lstrcpynA(m_szRenameBuffer, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "", kRenameBufferSize);
    return 0;
}

BOOL CCdrListView::CanMoveTrack(int nStep) const
{
    const CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = const_cast<CPlenarDoc*>(pDoc)->State();
    const int nNode = pDoc->m_nDropNodeId;
    if (app.m_bBusy || app.m_bRecording || nNode == -1 ||
        (nNode != pDoc->m_nAudioNodeId && nNode != pDoc->m_nImageNodeId && nNode != pDoc->m_nVideoNodeId))
        return FALSE;
    const CListCtrl& list = GetListCtrl();
    // A move needs exactly one selected track and a second row to swap with.
    if (list.GetSelectedCount() != 1 || list.GetItemCount() < 2)
        return FALSE;
    const int nRow = list.GetNextItem(-1, LVNI_SELECTED);
    const CListData* pEntry = GetRowEntry(nRow);
    if (pEntry == NULL || IsDiscTrack(pEntry))
        return FALSE;
    // A move up also looks at the track above: one that is on the disc keeps its place, and no new
    // track may pass it.
    if (nStep < 0) {
        const CListData* pAbove = GetRowEntry(nRow - 1);
        return pAbove != NULL && pAbove->m_dwDiscSector == 0;
    }
    return nRow + 1 < list.GetItemCount();
}

void CCdrListView::MoveTrack(int nStep)
{
    CPlenarDoc* pDoc = GetDocument();
    CListCtrl& list = GetListCtrl();
    const int nRow = list.GetNextItem(-1, LVNI_SELECTED);
    CListData* pEntry = GetRowEntry(nRow);
    if (pEntry != NULL && IsDiscTrack(pEntry)) {
        pDoc->Host().ShowMessage(kVtxDiscTracksSelected, MB_ICONEXCLAMATION);
        return;
    }
    // The refusal stays silent except for a move up against an audio track of the disc, which gets
    // a message.
    if (!CanMoveTrack(nStep)) {
        CListData* pAbove = nStep < 0 ? GetRowEntry(nRow - 1) : NULL;
        if (pAbove != NULL && pAbove->m_nKind == kEntryAudio && pAbove->m_dwDiscSector != 0)
            pDoc->Host().ShowMessage(236, MB_ICONEXCLAMATION);
        return;
    }
    const int nOther = nRow + nStep;
    CListData* pNeighbour = GetRowEntry(nOther);
    // Both positions are found before anything changes, so returning here leaves list, node and
    // engine in step.
    CTreeData* pNode = pDoc->FindNode(pDoc->m_nDropNodeId);
    POSITION posEntry = pNode != NULL ? pNode->m_entries.Find(pEntry) : NULL;
    POSITION posNeighbour = pNode != NULL ? pNode->m_entries.Find(pNeighbour) : NULL;
    if (posEntry == NULL || posNeighbour == NULL)
        return;
    // The selection goes along with the track, so repeating the command moves the same one again.
    list.SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(nOther, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Moving row 3 up gives nRow 3 and nOther 2: the entry takes index 2, its neighbour 3, and
    // their pointers change places in the node's list.
    std::swap(pEntry->m_nIndex, pNeighbour->m_nIndex);
    pNode->m_entries.SetAt(posEntry, pNeighbour);
    pNode->m_entries.SetAt(posNeighbour, pEntry);
    // Row numbers serve as engine positions here, and the last argument is the last valid one.
    pDoc->MoveTrackElement(pEntry->m_nKind, nRow, nOther, list.GetItemCount() - 1);
    // Each row keeps its place and takes the entry now at its index.
    list.SetItemData(nRow, (DWORD_PTR)pNeighbour);
    list.SetItemData(nOther, (DWORD_PTR)pEntry);
    pNeighbour->m_nListItem = nRow;
    pEntry->m_nListItem = nOther;
    pDoc->UpdateTrackInfo();
    RefreshRow(nRow);
    RefreshRow(nOther);
}

BOOL CCdrListView::LoadContextMenu(CMenu& menu)
{
    CListCtrl& list = GetListCtrl();
    // With several rows selected, the first one alone decides the menu and its item states.
    const CListData* pEntry = GetRowEntry(list.GetNextItem(-1, LVNI_SELECTED));
    if (!menu.LoadMenu(pEntry != NULL ? kMenuEntries : kMenuList))
        return FALSE;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return FALSE;
    auto set = [pPopup](UINT nId, BOOL bEnable) {
        pPopup->EnableMenuItem(nId, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
    };
    const BOOL bClipboard = ::IsClipboardFormatAvailable(CPlenarDoc::GetItemClipboardFormat());
    if (pEntry != NULL) {
        const BOOL bDisc = pEntry->m_dwDiscSector != 0;
        switch (pEntry->m_nKind) {
        case kEntryFile:
            set(kCmdOpenEntries, TRUE);
            set(kCmdCopyToFolder, TRUE);
            break;
        case kEntryAudio:
        case kEntryTrackImage:
        case kEntryVideo:
            // Tracks of the disc can be neither cut, copied nor deleted. For the other tracks the
            // properties item leaves out videos, and the language items are added for audio only.
            if (bDisc) {
                set(ID_EDIT_CUT, FALSE);
                set(ID_EDIT_COPY, FALSE);
                set(kCmdDelete, FALSE);
            } else {
                set(kCmdOpenEntries, TRUE);
                set(kCmdCopyToFolder, TRUE);
                if (pEntry->m_nKind != kEntryVideo)
                    set(kCmdTrackProperties, TRUE);
                if (pEntry->m_nKind == kEntryAudio && IsUsable())
                    AddCdTextLanguageItems(*pPopup);
            }
            set(kCmdRename, FALSE);
            break;
        default:
            set(ID_EDIT_PASTE, bClipboard);
            break;
        }
    } else {
        // The stored mode is clamped to the four view commands, so a value below the range checks
        // the icons item and one above it the report item.
        pPopup->CheckMenuRadioItem(kCmdViewIcons, kCmdViewReport,
                                   std::min(std::max((UINT)GetDocument()->State().m_nViewMode, kCmdViewIcons),
                                            kCmdViewReport),
                                   MF_BYCOMMAND);
        set(ID_EDIT_PASTE, bClipboard);
        const BOOL bTracks = GetListMode() != kListData;
        // Stops short of the report command, so a track list loses the other three modes and keeps
        // that one.
        for (UINT nId = kCmdViewIcons; nId < kCmdViewReport; ++nId)
            set(nId, !bTracks);
    }
    // Comes last because it overrides the states set above, for instance a paste enabled by the
    // clipboard.
    if (!IsUsable()) {
        static const UINT kEditCommands[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, kCmdDelete, kCmdRename,
                                             kCmdTrackProperties};
        for (UINT nId : kEditCommands)
            set(nId, FALSE);
    }
    return TRUE;
}

void CCdrListView::OnRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    CPoint point;
    ::GetCursorPos(&point);
    // The hit test needs client coordinates, while the menu is placed by the screen position kept
    // in point.
    CPoint client = point;
    ScreenToClient(&client);
    CListCtrl& list = GetListCtrl();
    int nRow = list.HitTest(client);
    // This adds the clicked row without deselecting others, so the menu's commands act on the
    // whole selection.
    if (nRow >= 0)
        list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CMenu menu;
    if (LoadContextMenu(menu))
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CCdrListView::OnContextMenu(CWnd*, CPoint point)
{
    CListCtrl& list = GetListCtrl();
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: at the centre of the first selected row, else at the cursor.
        int nRow = list.GetNextItem(-1, LVNI_SELECTED);
        CRect rect;
        // The rectangle is in client coordinates and is converted, since the menu opens at a
        // screen position.
        if (nRow >= 0 && list.GetItemRect(nRow, &rect, LVIR_BOUNDS)) {
            point = rect.CenterPoint();
            ClientToScreen(&point);
        } else {
            ::GetCursorPos(&point);
        }
    }
    CMenu menu;
    if (LoadContextMenu(menu))
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CCdrListView::OnActivateRows(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OpenSelectedEntries();
}

void CCdrListView::OpenSelectedEntries()
{
    CPlenarDoc* pDoc = GetDocument();
    CListCtrl& list = GetListCtrl();
    BOOL bDiscTrackShown = FALSE;
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        CListData* pEntry = GetRowEntry(nRow);
        if (pEntry == NULL || pEntry->IsFolder())
            continue;
        // Refused tracks are skipped with one message per command, and the other selected entries
        // still open.
        if (pEntry->m_nKind == kEntryAudio && pEntry->m_dwDiscSector != 0) {
            if (!bDiscTrackShown)
                pDoc->Host().ShowMessage(391, MB_ICONEXCLAMATION);
            bDiscTrackShown = TRUE;
            continue;
        }
        // Must run before the source path is tested below. An entry that is not on the disc and
        // has a path opens straight from there.
        pEntry->ResolveLocalPath(*pDoc);
        if (pEntry->m_dwDiscSector == 0 && pEntry->m_szSourcePath[0] != 0) {
            CPlenarDoc::OpenWithShell(pEntry->m_szSourcePath);
            continue;
        }
        // From here on the data has to be read from the disc, which is done for files alone; other
        // kinds are passed over silently.
        if (pEntry->m_nKind != kEntryFile)
            continue;
        // A file of the disc is read into the working folder first. The name comes from the disc:
        // only a plain file name may become a path here.
        const CString strName = pEntry->m_findData.cFileName;
        // Names such as "..", "a\b" or "c:x" are skipped without a message, while "a..b" passes.
        if (strName.IsEmpty() || strName == "." || strName == ".." || strName.FindOneOf("\\/:") >= 0)
            continue;
        const CString strPath = MakeTempFilePath(strName);
        CWaitCursor wait;
        // The copy is opened only if the extraction succeeded; a failure goes on to the next
        // selected entry.
        if (pEntry->ExtractFromDisc(strPath, pDoc->State().m_nRecorder))
            CPlenarDoc::OpenWithShell(strPath);
    }
}
