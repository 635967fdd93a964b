/*
 * Shows the entries of the document's selected node as rows of a list control. Each row carries
 * its CListData pointer as item data, and the entry keeps its row number in m_nListItem. Document
 * hints arrive in OnUpdate, which lets AnswerViewRequest take the direct requests first and then
 * refills, sorts or clears the rows. The list mode in the document's state decides what RefreshRow
 * writes, so mode and columns have to be set before rows are added. Opening a folder, dropping
 * files and recomputing tracks are passed on to the document.
 */
#include <afxcview.h>
#include <afxwin.h>

#include "CdrListView.h"

#include <algorithm>
#include <mbstring.h>
#include <shellapi.h>
#include <stdio.h>

#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"
#include "OvLayout.h"
#include "SystemFunctions.h"

namespace {

// One column of a list mode: the id of its heading text, its width in pixels and its alignment.
struct ColumnDef {
    UINT nText;
    int nWidth;
    int nFormat;
};

// RefreshRow writes cells by column number, so a change of order or length in these tables also
// needs a change there and in the counts of InsertColumns.
const ColumnDef kDataColumns[] = {{201, 220, LVCFMT_LEFT}, {202, 112, LVCFMT_LEFT}, {203, 112, LVCFMT_RIGHT}};
const ColumnDef kAudioColumns[] = {{364, 40, LVCFMT_CENTER}, {363, 200, LVCFMT_LEFT}, {268, 97, LVCFMT_CENTER},
                                   {365, 85, LVCFMT_CENTER}, {366, 85, LVCFMT_CENTER}};
const ColumnDef kImageColumns[] = {{201, 256, LVCFMT_LEFT}, {202, 112, LVCFMT_LEFT}, {203, 112, LVCFMT_RIGHT}};
const ColumnDef kVideoColumns[] = {{201, 200, LVCFMT_LEFT}, {364, 45, LVCFMT_CENTER}, {365, 64, LVCFMT_CENTER},
                                   {372, 112, LVCFMT_CENTER}, {366, 64, LVCFMT_CENTER}, {371, 64, LVCFMT_CENTER}};
// More than the widest table, which has 6 columns, so that DeleteColumns empties the header
// whatever mode came before.
const int kMaxColumns = 11;
// Used when the window is created, in place of the table's 220; later mode changes pass 0 and take
// the table's width.
const int kFirstDataColumnWidth = 256;

// Sector counts as minutes, seconds and frames.
CString FormatSectors(DWORD dwSectors)
{
    CString str;
    // 75 sectors make a second and 4500 a minute: 10000 sectors give 2 minutes, 133 % 60 = 13
    // seconds and 25 frames, shown as "02:13:25".
    str.Format("%02d:%02d:%02d", (int)(dwSectors / 4500), (int)(dwSectors / 75 % 60), (int)(dwSectors % 75));
    return str;
}

CString FormatSize(ULONGLONG nSize)
{
    // A 64-bit number has at most 20 digits, or 26 characters with a comma at each thousand, so
    // both buffers have room.
    char szDigits[32], szOut[48];
    _ui64toa(nSize, szDigits, 10);
    return CListData::FormatWithCommas(szDigits, szOut);
}

// Orders data rows by kind and then by name. The comparison is case-sensitive, so "Zoo" comes
// before "apple". In the other list modes all rows compare equal, because their order is that of
// the tracks.
int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    if (lParamSort != kListData)
        return 0;
    const CListData* p1 = reinterpret_cast<const CListData*>(lParam1);
    const CListData* p2 = reinterpret_cast<const CListData*>(lParam2);
    if (p1->m_nKind != p2->m_nKind)
        return p1->m_nKind < p2->m_nKind ? -1 : 1;
    return _mbscmp((const unsigned char*)p1->m_szName, (const unsigned char*)p2->m_szName);
}

} // namespace

IMPLEMENT_DYNCREATE(CCdrListView, CListView)

BEGIN_MESSAGE_MAP(CCdrListView, CListView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KEYUP()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DROPFILES()
    ON_WM_CONTEXTMENU()
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnActivateRows)
    ON_NOTIFY_REFLECT(NM_RETURN, OnActivateRows)
    ON_COMMAND(kCmdOpenEntries, OnOpenEntries)
    ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_COMMAND(kCmdDelete, OnDelete)
    ON_COMMAND(kCmdToggleSort, OnToggleSort)
    ON_UPDATE_COMMAND_UI(kCmdToggleSort, OnUpdateToggleSort)
    ON_COMMAND(kCmdMoveTrackUp, OnMoveTrackUp)
    ON_COMMAND(kCmdMoveTrackDown, OnMoveTrackDown)
    ON_UPDATE_COMMAND_UI(kCmdMoveTrackUp, OnUpdateMoveTrackUp)
    ON_UPDATE_COMMAND_UI(kCmdMoveTrackDown, OnUpdateMoveTrackDown)
    ON_COMMAND(kCmdRename, OnRename)
    ON_COMMAND(kCmdEntryInfo, OnEntryInfo)
    ON_UPDATE_COMMAND_UI(kCmdEntryInfo, OnUpdateEntryInfo)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(kCmdCopyToFolder, OnCopyToFolder)
    ON_COMMAND(kCmdTrackProperties, OnTrackProperties)
    ON_COMMAND_RANGE(kCmdCdTextFirstLanguage, kCmdCdTextSecondLanguage, OnCdTextLanguage)
    ON_UPDATE_COMMAND_UI(kCmdTrackProperties, OnUpdateTrackProperties)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_MESSAGE(WM_LIST_SELECT_ENTRY, OnSelectEntry)
    ON_MESSAGE(WM_EDIT_ENTRY_NAME, OnEditEntryName)
    ON_MESSAGE(WM_LIST_RENAME_ENTRY, OnRenameEntry)
    ON_MESSAGE(WM_LIST_SET_PENDING_NAME, OnSetPendingName)
    ON_MESSAGE(WM_THUMBNAIL_READY, OnThumbnailReady)
    ON_COMMAND_RANGE(kCmdThumbnailLarge, kCmdThumbnailOff, OnThumbnailSize)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdThumbnailLarge, kCmdThumbnailOff, OnUpdateThumbnailSize)
END_MESSAGE_MAP()

CCdrListView::CCdrListView() : m_nDropRow(-1), m_bSort(TRUE), m_pSelection(NULL), m_hRenameAsker(NULL)
{
    m_bThumbnails = FALSE;
    m_szRenameBuffer[0] = 0;
}

CCdrListView::~CCdrListView()
{
    delete[] m_pSelection;
}

// The view mode is a command id counted up from kCmdViewIcons. Any value outside the first three,
// including the 0 that Create starts with, gives the report style.
DWORD CCdrListView::StyleOfViewMode(int nViewMode)
{
    switch (nViewMode) {
    case kCmdViewIcons:
        return LVS_ICON;
    case kCmdViewIcons + 1:
        return LVS_SMALLICON;
    case kCmdViewIcons + 2:
        return LVS_LIST;
    default:
        return LVS_REPORT;
    }
}

BOOL CCdrListView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    int nViewMode = 0;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        nViewMode = static_cast<CPlenarDoc*>(pContext->m_pCurrentDoc)->State().m_nViewMode;
    dwStyle |= StyleOfViewMode(nViewMode);
    // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists when it is destroyed,
    // and LVS_NOSORTHEADER makes the headings ignore clicks.
    dwStyle |= LVS_NOSORTHEADER | LVS_EDITLABELS | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS;
    return CListView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CCdrListView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListView::OnCreate(lpcs) == -1)
        return -1;
    m_dropTarget.Register(this);
    DragAcceptFiles(TRUE);
    // The columns must exist before rows are filled; the list starts out with those of a data
    // folder.
    InsertColumns(kListData, kFirstDataColumnWidth);
    ApplyThumbnails();
    return 0;
}

void CCdrListView::OnDestroy()
{
    // The worker ends before the window; its notices still queued take their path copies along.
    m_thumbnails.Reset();
    MSG msg;
    // The queue is emptied only after the worker has ended; otherwise a notice posted after this
    // loop would never have its path freed.
    while (::PeekMessage(&msg, m_hWnd, WM_THUMBNAIL_READY, WM_THUMBNAIL_READY, PM_REMOVE))
        free((void*)msg.wParam);
    m_dropTarget.Revoke();
    CListView::OnDestroy();
}

void CCdrListView::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    CString strText = GetDocument()->Host().LoadText(kVtxEmptyLayout);
    pDC->TextOut(rect.Width() / 4, rect.Height() / 4, strText);
}

void CCdrListView::DeleteColumns()
{
    // Deleting column 0 moves the rest down by one, so the index stays 0. Once no column is left
    // the further calls just fail.
    for (int i = 0; i < kMaxColumns; ++i)
        GetListCtrl().DeleteColumn(0);
}

void CCdrListView::InsertColumns(int nMode, int nFirstWidth)
{
    const ColumnDef* pColumns = kDataColumns;
    int nCount = 3;
    switch (nMode) {
    case kListAudio:
        pColumns = kAudioColumns;
        nCount = 5;
        break;
    case kListTrackImages:
        pColumns = kImageColumns;
        break;
    case kListVideo:
        pColumns = kVideoColumns;
        nCount = 6;
        break;
    default:
        break;
    }
    for (int i = 0; i < nCount; ++i) {
        // A positive nFirstWidth replaces the width of the first column only.
        int nWidth = (i == 0 && nFirstWidth > 0) ? nFirstWidth : pColumns[i].nWidth;
        GetListCtrl().InsertColumn(i, GetDocument()->Host().LoadText(pColumns[i].nText), pColumns[i].nFormat,
                                   nWidth, i);
    }
}

int CCdrListView::GetListMode() const
{
    return GetDocument()->State().m_nListMode;
}

// Switches the list to another set of columns and stores the mode that RefreshRow goes by. It does
// not rewrite the rows, so the caller has to fill the list afterwards.
void CCdrListView::SetListMode(int nMode)
{
    GetDocument()->State().m_nListMode = nMode;
    DeleteColumns();
    if (nMode == kListAudio) {
        // Label editing works on column 0, which holds the track number in an audio list, so it is
        // switched off there and back on for the other modes.
        ModifyStyle(LVS_EDITLABELS, 0);
        GetListCtrl().SetExtendedStyle(LVS_EX_FULLROWSELECT);
    } else {
        ModifyStyle(0, LVS_EDITLABELS);
        GetListCtrl().SetExtendedStyle(0);
    }
    InsertColumns(nMode, 0);
}

// The node is looked up by its id at each call rather than kept as a pointer. The result can be
// NULL, which callers must check.
CTreeData* CCdrListView::GetShownNode() const
{
    return GetDocument()->FindNode(GetDocument()->m_nSelNodeId);
}

// Gives NULL for a row outside the list, so callers can pass the -1 that GetNextItem returns when
// nothing is selected.
CListData* CCdrListView::GetRowEntry(int nRow) const
{
    if (nRow < 0 || nRow >= GetListCtrl().GetItemCount())
        return NULL;
    return reinterpret_cast<CListData*>(GetListCtrl().GetItemData(nRow));
}

// Searches by the pointer in the item data instead of trusting m_nListItem, which goes stale when
// a row is inserted above. Returns -1 when the entry has no row.
int CCdrListView::FindEntryRow(const CListData* pEntry) const
{
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = (LPARAM)pEntry;
    return GetListCtrl().FindItem(&find);
}

// Inserts a row for an entry and returns its number, or -1 when the control refuses it. The
// pointer is stored with the insertion, because RefreshRow reads the entry back from the row.
int CCdrListView::AddEntryRow(CListData* pEntry)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // A negative index goes to the top, and the control puts one past the end last: index 7 in a
    // list of 3 rows becomes row 3. The row actually given is therefore the one to keep.
    item.iItem = std::max(0, pEntry->m_nIndex);
    item.pszText = pEntry->m_szName;
    item.iImage = GetEntryImage(pEntry);
    item.lParam = (LPARAM)pEntry;
    int nRow = GetListCtrl().InsertItem(&item);
    if (nRow < 0)
        return -1;
    pEntry->m_nListItem = nRow;
    RefreshRow(nRow);
    if (m_bThumbnails)
        m_thumbnails.Start(m_hWnd);
    return nRow;
}

// Writes all cells of one row from its entry, by the current list mode. Track times come from the
// document's track records, so rows must be refreshed when those change.
void CCdrListView::RefreshRow(int nRow)
{
    CListData* pEntry = GetRowEntry(nRow);
    if (pEntry == NULL)
        return;
    CListCtrl& list = GetListCtrl();
    const CLayoutAppState& app = GetDocument()->State();
    CString str;
    switch (GetListMode()) {
    case kListAudio: {
        str.Format("%2d", pEntry->m_nIndex + 1);
        list.SetItemText(nRow, 0, str);
        list.SetItemText(nRow, 1, pEntry->m_szName);
        // The (index + 1)-th record of a track of the layout.
        int nSeen = 0;
        for (int i = 0; i < kTrackRecordCount; ++i) {
            const _tagCdrTrackInfo& rec = app.m_trackInfo[i];
            // nSeen rises only for records marked 0xFFFFFFFF, as the || stops at others. With
            // m_nIndex 1 and marks on records 1 and 2, record 0 is passed over, record 1 raises
            // nSeen to 1, and record 2 is shown.
            if (rec.dwDataMode != 0xFFFFFFFF || nSeen++ != pEntry->m_nIndex)
                continue;
            list.SetItemText(nRow, 2, FormatSectors(rec.dwTrackSize));
            list.SetItemText(nRow, 3, FormatSectors(rec.dwCopy));
            list.SetItemText(nRow, 4, FormatSectors(rec.dwFreeSectors));
            break;
        }
        break;
    }
    case kListVideo: {
        list.SetItemText(nRow, 0, pEntry->m_szName);
        str.Format("%d", pEntry->m_nIndex + 1);
        list.SetItemText(nRow, 1, str);
        // Video entries use the record numbered one above their index: entry 0 reads record 1.
        // When that is past the table, the time cells stay as they are.
        int nRecord = pEntry->m_nIndex + 1;
        if (nRecord >= 0 && nRecord < kTrackRecordCount) {
            const _tagCdrTrackInfo& rec = app.m_trackInfo[nRecord];
            list.SetItemText(nRow, 2, FormatSectors(rec.dwCopy));
            list.SetItemText(nRow, 3, FormatSectors(rec.dwTrackSize));
            list.SetItemText(nRow, 4, FormatSectors(rec.dwFreeSectors));
            list.SetItemText(nRow, 5, (rec.dwFlags & 0x2) ? "Yes" : "No");
        }
        break;
    }
    default: {
        list.SetItemText(nRow, 0, pEntry->m_szName);
        list.SetItemText(nRow, 1, FormatFileTime(pEntry->m_findData.ftLastWriteTime, 2));
        // Folders show no size. Track images take theirs from the find data, other files from
        // GetSize.
        if (pEntry->IsFolder())
            str.Empty();
        else if (GetListMode() == kListTrackImages)
            str = FormatSize(pEntry->m_findData.nFileSizeLow);
        else
            str = FormatSize(pEntry->GetSize());
        list.SetItemText(nRow, 2, str);
        break;
    }
    }
}

// Sorting moves rows without telling the entries, so each entry's m_nListItem is written again
// afterwards.
void CCdrListView::SortRows()
{
    CListCtrl& list = GetListCtrl();
    list.SortItems(CompareRows, (DWORD_PTR)GetListMode());
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CListData* pEntry = GetRowEntry(i);
        if (pEntry != NULL)
            pEntry->m_nListItem = i;
    }
}

void CCdrListView::FillFromNode(CTreeData* pNode)
{
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    // Announcing the count lets the control reserve its memory once instead of growing row by row.
    list.SetItemCount(pNode->m_nEntryCount);
    // Redrawing is off while the rows go in, to avoid flicker, and must be turned on again or the
    // list stays frozen.
    SetRedraw(FALSE);
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;)
        AddEntryRow(pNode->m_entries.GetNext(pos));
    SetRedraw(TRUE);
}

// Rebuilds the rows of the audio node but leaves mode and columns alone, so the list must already
// be in audio mode for RefreshRow to write track cells.
void CCdrListView::FillAudioList(CTreeData* pNode)
{
    CListCtrl& list = GetListCtrl();
    SetRowImageLists();
    list.DeleteAllItems();
    list.SetItemCount(pNode->m_nEntryCount);
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        // The entries have their texts from the document; a row stands for a track of the
        // layout only when the document has one there.
        CString strTitle, strPerformer;
        if (GetDocument()->GetTrackTexts(pEntry, &strTitle, &strPerformer) != CPlenarDoc::kTrackTextsNoTrack)
            AddEntryRow(pEntry);
    }
}

// Selects and focuses a row and scrolls it into view. It does not clear the selection of other
// rows, and a row outside the list is ignored.
void CCdrListView::SelectRow(int nRow)
{
    CListCtrl& list = GetListCtrl();
    if (nRow < 0 || nRow >= list.GetItemCount())
        return;
    list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nRow, FALSE);
}

// Handles hints that ask this view to do one thing. TRUE tells OnUpdate to stop there, without the
// wait cursor, the refill or the final repaint.
BOOL CCdrListView::AnswerViewRequest(LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kHintFocusList:
        SetFocus();
        return TRUE;
    case kHintViewMode: {
        const DWORD dwStyle = GetStyle();
        const DWORD dwWanted = StyleOfViewMode(GetDocument()->State().m_nViewMode);
        // The style is written only when it differs, which spares the list a needless new layout.
        if ((dwStyle & LVS_TYPEMASK) != dwWanted) {
            ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)((dwStyle & ~LVS_TYPEMASK) | dwWanted));
            UpdateWindow();
        }
        return TRUE;
    }
    case kHintEditEntryName: {
        // Posted: the asking window finishes its own message first.
        const CEntryRequest* pRequest = reinterpret_cast<const CEntryRequest*>(pHint);
        if (pRequest != NULL) {
            // Posted messages keep their order, so the row is selected before its name is edited.
            // They carry the asker and the entry, not the request itself, which may be gone by
            // then.
            PostMessage(WM_LIST_SELECT_ENTRY, (WPARAM)pRequest->hAsker, (LPARAM)pRequest->pEntry);
            PostMessage(WM_EDIT_ENTRY_NAME, (WPARAM)pRequest->hAsker, (LPARAM)pRequest->pEntry);
        }
        return TRUE;
    }
    case kHintRenameEntry: {
        const CEntryRequest* pRequest = reinterpret_cast<const CEntryRequest*>(pHint);
        if (pRequest != NULL && pRequest->pszName != NULL) {
            // The name is handed over directly and first, so that it is in place when the posted
            // rename is handled; that message has no room for it beside the asker and the entry.
            OnSetPendingName(0, (LPARAM)pRequest->pszName);
            PostMessage(WM_LIST_RENAME_ENTRY, (WPARAM)pRequest->hAsker, (LPARAM)pRequest->pEntry);
        }
        return TRUE;
    }
    case kHintRemoveEntry: {
        // For this hint pHint is the entry itself, not a CEntryRequest. The tracks are recomputed
        // only after it is gone, so that it no longer counts.
        RemoveEntry(reinterpret_cast<CListData*>(pHint));
        CListCtrl& list = GetListCtrl();
        list.Arrange(1);
        list.Arrange(2);
        RecomputeTracks();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Applies a document hint to the list. Cases that leave by break end in a repaint of the whole
// list, those that return do not. Several hints pass a plain pointer or number as pHint, so it
// must be cast by the hint's meaning and never used as a CObject.
void CCdrListView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc == NULL || m_hWnd == NULL)
        return;
    if (AnswerViewRequest(lHint, pHint))
        return;
    CWaitCursor wait;
    CListCtrl& list = GetListCtrl();
    switch (lHint) {
    case kHintThumbnails:
        ApplyThumbnails();
        return;
    case kHintStopThumbnails:
        m_thumbnails.Stop();
        return;
    case kHintNewLayout:
    case kHintClear:
        list.DeleteAllItems();
        Invalidate();
        UpdateWindow();
        break;
    case kHintEntryAdded: {
        CListData* pEntry = reinterpret_cast<CListData*>(pHint);
        CTreeData* pShown = GetShownNode();
        // Only entries of the node shown get a row, and only once.
        if (pEntry == NULL || pShown == NULL || pShown->m_entries.Find(pEntry) == NULL ||
            FindEntryRow(pEntry) >= 0)
            break;
        AddEntryRow(pEntry);
        // Audio and track image rows stay in track order; other nodes are sorted again, as the new
        // row went in at its own index.
        if (pShown->m_nId != pDoc->m_nAudioNodeId && pShown->m_nId != pDoc->m_nImageNodeId && m_bSort)
            SortRows();
        break;
    }
    case kHintTrackData: {
        // Only a list that shows the audio node is rebuilt: other rows are not tracks.
        CTreeData* pShown = GetShownNode();
        if (pDoc->GetLayout() != NULL && pShown != NULL && pShown->m_nId == pDoc->m_nAudioNodeId)
            FillAudioList(pShown);
        break;
    }
    // Rebuilds the list for the node now selected. The node's id decides the mode, with data as
    // the fallback, and the mode is set before the fill because each new row is written for the
    // current mode.
    case kHintRefreshList: {
        CTreeData* pNode = GetShownNode();
        if (!pDoc->m_bLayoutBuilt || pNode == NULL)
            break;
        int nMode = kListData;
        if (pNode->m_nId == pDoc->m_nAudioNodeId)
            nMode = kListAudio;
        else if (pNode->m_nId == pDoc->m_nImageNodeId)
            nMode = kListTrackImages;
        else if (pNode->m_nId == pDoc->m_nVideoNodeId)
            nMode = kListVideo;
        SetListMode(nMode);
        FillFromNode(pNode);
        if (nMode == kListData)
            SortRows();
        break;
    }
    // The node is the same and only names have changed, so the columns stay and the rows are
    // filled and sorted anew.
    case kHintNamesConverted: {
        CTreeData* pNode = GetShownNode();
        if (!pDoc->m_bLayoutBuilt || pNode == NULL || GetListMode() != kListData)
            break;
        FillFromNode(pNode);
        if (m_bSort)
            SortRows();
        break;
    }
    case 109:
        // Here pHint is a row number, not a pointer.
        SelectRow((int)(INT_PTR)pHint);
        break;
    default:
        break;
    }
    Invalidate();
}

// Takes two commands before the normal routing. For kCmdSelectListRow lParam is a row number and
// not a control's window handle, so it must not reach the base class.
BOOL CCdrListView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CListCtrl& list = GetListCtrl();
    switch (LOWORD(wParam)) {
    case kCmdSelectListRow:
        SelectRow((int)lParam);
        return TRUE;
    case kCmdSetEditState: {
        BOOL bAny = FALSE, bDiscTrack = FALSE;
        for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
            const CListData* pEntry = GetRowEntry(nRow);
            bAny = TRUE;
            if (pEntry != NULL && (pEntry->m_nKind == kEntryAudio || pEntry->m_nKind == kEntryTrackImage) &&
                pEntry->m_dwDiscSector != 0)
                bDiscTrack = TRUE;
        }
        // A single selected track of the disc in the drive clears the flag for the whole
        // selection: one file together with one such track gives FALSE.
        CLayoutViewShared::s_bHasSelection = bAny && !bDiscTrack;
        return TRUE;
    }
    default:
        return CListView::OnCommand(wParam, lParam);
    }
}

void CCdrListView::RecomputeTracks()
{
    GetDocument()->UpdateTrackInfo();
    GetDocument()->UpdateDiscUsage();
}

void CCdrListView::OnSize(UINT nType, int cx, int cy)
{
    CListView::OnSize(nType, cx, cy);
    Invalidate();
}

void CCdrListView::OnSetFocus(CWnd* pOldWnd)
{
    CListView::OnSetFocus(pOldWnd);
    CListCtrl& list = GetListCtrl();
    // Without a focused row the arrow keys have no visible starting point, so the first row gets
    // the focus but is not selected.
    if (list.GetItemCount() > 0 && list.GetNextItem(-1, LVNI_FOCUSED) < 0)
        list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Opens the first selected entry if it is a folder; with no selection the row is -1 and the entry
// NULL.
void CCdrListView::OpenSelectedFolder()
{
    const CListData* pEntry = GetRowEntry(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    if (pEntry == NULL || !pEntry->IsFolder())
        return;
    CWaitCursor wait;
    // The hint carries the folder's name as a char pointer cast to CObject*, which the receiver
    // must cast back. It points into the entry, so it is good only during this call.
    GetDocument()->UpdateAllViews(NULL, kHintOpenChildFolder, reinterpret_cast<CObject*>(const_cast<char*>(pEntry->m_szName)));
}

// Tab leaves the list, with Shift for the tree and without it for the pane's button, and is not
// passed on. Return opens a folder and still goes to the base class, while edit command characters
// are dropped here.
void CCdrListView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0) {
            GetDocument()->UpdateAllViews(this, kHintFocusTree);
        } else if (HWND hButton = FindPaneControl(::GetAncestor(m_hWnd, GA_ROOT), kPaneButtonControl)) {
            ::SetFocus(hButton);
        }
        return;
    } else if (nChar == VK_RETURN) {
        OpenSelectedFolder();
    } else if (IsEditCommandChar(nChar)) {
        return;
    }
    CListView::OnChar(nChar, nRepCnt, nFlags);
}

void CCdrListView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OpenSelectedFolder();
    CListView::OnLButtonDblClk(nFlags, point);
}

void CCdrListView::OnDropFiles(HDROP hDropInfo)
{
    // The document must read the names during this call, because the drop handle is released right
    // after it.
    GetDocument()->OnDropFiles(hDropInfo);
    ::DragFinish(hDropInfo);
}
