// List view: entries copied, cut and pasted through the clipboard, dragged out as blocks of
// layout items, the drop target for layout items and files, and copies into a folder.
#include <afxcview.h>
#include <afxole.h>
#include <afxwin.h>

#include "CdrListView.h"

#include "ItemBlock.h"
#include "ItemBlockDrop.h"
#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"

// Moves layout entries between this list, the tree, the clipboard and other programs, with one
// block format shared by copy, cut and drag. A drag started here keeps its rows in m_pSelection
// and its data source in the document's m_pDataSource. Drag-over records the wanted effect in
// m_nDropEffect, and the drop and the end of OnBeginDrag read it back from there. A move dropped
// on this view removes the rows itself and clears m_pSelection, so OnBeginDrag does not remove
// them again. Track nodes take the records at the drop row, data folders as one block.
HGLOBAL CCdrListView::BuildSelectionBlock()
{
    CPlenarDoc* pDoc = GetDocument();
    CListCtrl& list = GetListCtrl();
    CListDataList entries;
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        CListData* pEntry = GetRowEntry(nRow);
        // One selected row without an entry gives up the whole block instead of being left out, so
        // a cut or a move does not remove rows that the block lacks.
        if (pEntry == NULL) {
            pDoc->Host().ShowMessage(kVtxRowWithoutEntry, MB_ICONEXCLAMATION);
            return NULL;
        }
        entries.AddTail(pEntry);
    }
    return entries.IsEmpty() ? NULL : pDoc->BuildItemBlock(entries);
}

BOOL CCdrListView::CopyToClipboard()
{
    HGLOBAL hBlock = BuildSelectionBlock();
    if (hBlock == NULL)
        return FALSE;
    COleDataSource* pSource = new COleDataSource;
    // The data source owns the block from here on, and the clipboard takes over the data source in
    // SetClipboard, so neither is freed in this method.
    pSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
    pSource->SetClipboard();
    return TRUE;
}

void CCdrListView::OnEditCut()
{
    CListCtrl& list = GetListCtrl();
    // Checked before copying: DeleteSelection refuses tracks of the disc as well, but by then the
    // block would already have replaced the clipboard's contents.
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        const CListData* pEntry = GetRowEntry(nRow);
        if (pEntry != NULL && IsDiscTrack(pEntry)) {
            GetDocument()->Host().ShowMessage(kVtxDiscTracksSelected, MB_ICONEXCLAMATION);
            return;
        }
    }
    if (CopyToClipboard())
        DeleteSelection();
}

void CCdrListView::OnEditPaste()
{
    GetDocument()->PasteFromClipboard(-1);
}

void CCdrListView::OnBeginDrag(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPlenarDoc* pDoc = GetDocument();
    if (!IsUsable() || GetListCtrl().GetSelectedCount() == 0)
        return;
    delete[] m_pSelection;
    // NULL for a selection with a track of the disc, in which case no block is built and the drag
    // does not start.
    m_pSelection = BuildSelectionArray();
    HGLOBAL hBlock = m_pSelection != NULL ? BuildSelectionBlock() : NULL;
    if (hBlock == NULL) {
        delete[] m_pSelection;
        m_pSelection = NULL;
        return;
    }
    delete pDoc->m_pDataSource;
    pDoc->m_pDataSource = new COleDataSource;
    pDoc->m_pDataSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
    pDoc->m_nDropEffect = DROPEFFECT_NONE;
    pDoc->SaveSelection();
    DROPEFFECT effect =
        pDoc->m_pDataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_SCROLL, NULL, &pDoc->m_dropSource);
    // Only copy and scroll were offered to OLE, so a finished drop comes back as a copy. Whether
    // it was meant as a move stands in m_nDropEffect, set by the handlers of the view under the
    // cursor.
    if (effect == DROPEFFECT_COPY)
        effect = (DROPEFFECT)pDoc->m_nDropEffect;
    // A drop on this view used the selection already; a move to the tree takes the rows away.
    if (effect == DROPEFFECT_MOVE && m_pSelection != NULL) {
        // The row numbers in m_pSelection belong to the list as it was when the drag began, so the
        // saved selection comes back before they are used.
        pDoc->RestoreSelection();
        RemoveRows(m_pSelection);
    }
    delete[] m_pSelection;
    m_pSelection = NULL;
    // OnDragOver and OnDrop take a NULL data source as the sign of a drag from outside, so the
    // pointer must not outlive this drag.
    delete pDoc->m_pDataSource;
    pDoc->m_pDataSource = NULL;
    pDoc->RestoreSelection();
}

DROPEFFECT CCdrListView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    m_nDropRow = -1;
    return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CCdrListView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (app.m_bBusy || app.m_bRecording) {
        effect = DROPEFFECT_NONE;
    } else if (pDataObject->IsDataAvailable((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat())) {
        // Ctrl alone copies; no key, Shift, or Ctrl with Shift moves. Without a data source of
        // this document the items come from outside and are copied whatever the keys.
        const BOOL bCopy = ((dwKeyState & MK_CONTROL) && !(dwKeyState & MK_SHIFT)) || pDoc->m_pDataSource == NULL;
        effect = bCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    } else if (pDataObject->IsDataAvailable(CF_HDROP)) {
        effect = DROPEFFECT_COPY;
    } else {
        return DROPEFFECT_NONE;
    }
    CListCtrl& list = GetListCtrl();
    // This runs again for each cursor movement, so the previous row loses its highlight before
    // another is tested.
    if (m_nDropRow >= 0)
        list.SetItemState(m_nDropRow, 0, LVIS_DROPHILITED);
    m_nDropRow = -1;
    const int nRow = list.HitTest(point);
    const CListData* pEntry = GetRowEntry(nRow);
    // A file row is no target of its own: it is not highlighted, and the drop goes to the shown
    // node.
    if (pEntry != NULL && pEntry->m_nKind != kEntryFile) {
        list.SetItemState(nRow, LVIS_DROPHILITED, LVIS_DROPHILITED);
        m_nDropRow = nRow;
        // Nothing may be dropped in front of an audio track or track image that is already on the
        // disc.
        if ((pEntry->m_nKind == kEntryAudio || pEntry->m_nKind == kEntryTrackImage) && pEntry->m_dwDiscSector != 0)
            effect = DROPEFFECT_NONE;
    }
    // Kept for OnDrop, which ignores its own effect parameter, and for OnBeginDrag after the drop.
    pDoc->m_nDropEffect = (int)effect;
    pDoc->m_dropSource.SetDropEffect(effect);
    return effect;
}

void CCdrListView::OnDragLeave()
{
    CPlenarDoc* pDoc = GetDocument();
    // Outside this view the drag counts as a copy until another handler sets something else. A
    // drop in another program then leaves the rows here, because OnBeginDrag removes them for a
    // move only.
    pDoc->m_nDropEffect = DROPEFFECT_COPY;
    pDoc->m_dropSource.SetDropEffect(DROPEFFECT_COPY);
    if (m_nDropRow >= 0)
        GetListCtrl().SetItemState(m_nDropRow, 0, LVIS_DROPHILITED);
    m_nDropRow = -1;
    CListView::OnDragLeave();
}

// Tells three sources apart: no data source in the document means outside, a set m_pSelection
// means this list, and otherwise the drag began in the tree.
BOOL CCdrListView::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc->State().m_bAddOnData) {
        pDoc->Host().ShowMessage(kVtxAddOnDropRefused, MB_ICONEXCLAMATION);
        return TRUE;
    }
    const int nEffect = pDoc->m_nDropEffect;
    CListCtrl& list = GetListCtrl();
    CTreeData* pTarget = GetShownNode();
    // m_nDropRow is still the row highlighted by the last OnDragOver, so it is read before the
    // reset below. A folder row redirects the drop to its own node; if that node is not found, the
    // shown node stays the target.
    if (const CListData* pRowEntry = GetRowEntry(m_nDropRow)) {
        if (pRowEntry->IsFolder() && pDoc->FindNode(pRowEntry->m_nFolderId) != NULL)
            pTarget = pDoc->FindNode(pRowEntry->m_nFolderId);
    }
    if (m_nDropRow >= 0)
        list.SetItemState(m_nDropRow, 0, LVIS_DROPHILITED);
    m_nDropRow = -1;
    // -1 when the point is on no row, which makes a track drop append at the end.
    int nDropRow = list.HitTest(point);
    if (pTarget == NULL || nEffect == DROPEFFECT_NONE)
        return FALSE;
    // The insertions below go by this id, since a move removes entries before they run.
    const int nTargetId = pTarget->m_nId;
    const BOOL bTrackNode =
        nTargetId == pDoc->m_nAudioNodeId || nTargetId == pDoc->m_nImageNodeId || nTargetId == pDoc->m_nVideoNodeId;

    if (pDoc->m_pDataSource == NULL) {
        // From outside this document: files of the shell, or items of another disc writer.
        if (pTarget->m_hItem != NULL)
            pDoc->UpdateAllViews(this, kHintSelectFolder, reinterpret_cast<CObject*>(pTarget->m_hItem));
        int nResult = -1;
        if (pDataObject->IsDataAvailable(CF_HDROP)) {
            HGLOBAL hDrop = pDataObject->GetGlobalData(CF_HDROP);
            if (hDrop != NULL) {
                // OnDropFiles is given no target, so the hint above has selected the target folder
                // first.
                nResult = pDoc->OnDropFiles((HDROP)hDrop);
                ::GlobalFree(hDrop);
            }
            return nResult == 0;
        }
        HGLOBAL hBlock = pDataObject->GetGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
        if (hBlock == NULL)
            return FALSE;
        pDoc->SaveSelection();
        nResult = pDoc->InsertItemBlock(nTargetId, hBlock);
        ::GlobalFree(hBlock);
        pDoc->UpdateTrackInfo();
        pDoc->UpdateDiscUsage();
        pDoc->RestoreSelection();
        return nResult == 0;
    }

    CItemBlock block;
    // nResult starts at 0 and only 1 lets the drop go on, so a block that cannot be loaded is
    // refused just like a target that is turned down.
    CTreeDropCheck check = {pTarget->m_hItem, NULL, nEffect, 0};
    if (LoadDroppedItemBlock(pDataObject, block)) {
        check.pBlock = block.GetFirst();
        pDoc->UpdateAllViews(this, kHintCanDrop, reinterpret_cast<CObject*>(&check));
    }
    if (check.nResult != 1) {
        // A refused move from the tree has to end the tree's drag here; a drag from this list is
        // cleaned up by OnBeginDrag.
        if (nEffect == DROPEFFECT_MOVE && m_pSelection == NULL)
            pDoc->UpdateAllViews(this, kHintEndTreeDrag);
        pDoc->m_nDropEffect = DROPEFFECT_NONE;
        return FALSE;
    }
    if (nEffect == DROPEFFECT_MOVE) {
        if (m_pSelection != NULL) {
            // The rows leave first; a drop row behind them moves up by as many.
            if (bTrackNode && nDropRow >= 0) {
                // With rows 1 and 3 dragged to row 5, two rows leave in front of it and the drop
                // row becomes 3.
                int nBefore = 0;
                for (int i = 1; i <= m_pSelection[0]; ++i)
                    nBefore += m_pSelection[i] < nDropRow ? 1 : 0;
                nDropRow -= nBefore;
            }
            RemoveRows(m_pSelection);
            delete[] m_pSelection;
            m_pSelection = NULL;
        } else {
            // The tree drags a node, but the list removes entries, so the node's folder entry is
            // looked up by name in its parent.
            int nDragNode = -1;
            pDoc->UpdateAllViews(this, kHintDragNode, reinterpret_cast<CObject*>(&nDragNode));
            const CTreeData* pDragged = pDoc->FindNode(nDragNode);
            CTreeData* pParent = pDragged != NULL ? pDoc->FindNode(pDragged->m_nParentId) : NULL;
            CListData* pFolderEntry = pParent != NULL ? pDoc->FindEntryByName(pParent, pDragged->m_szName) : NULL;
            if (pFolderEntry != NULL)
                RemoveEntry(pFolderEntry);
            pDoc->UpdateAllViews(this, kHintEndTreeDrag);
        }
    }
    pDoc->SaveSelection();
    if (bTrackNode)
        InsertBeforeDropRow(block.GetFirst(), nDropRow);
    else
        pDoc->InsertItemBlock(nTargetId, block.GetFirst());
    pDoc->UpdateTrackInfo();
    pDoc->UpdateDiscUsage();
    pDoc->RestoreSelection();
    return TRUE;
}

void CCdrListView::InsertBeforeDropRow(CListData* pFirst, int nRow)
{
    CPlenarDoc* pDoc = GetDocument();
    CTreeData* pNode = GetShownNode();
    if (pNode == NULL)
        return;
    for (CListData* pRecord = pFirst; pRecord != NULL; pRecord = pRecord->m_pNext) {
        const CListData* pBefore = nRow >= 0 ? GetRowEntry(nRow) : NULL;
        POSITION posBefore = pBefore != NULL ? pNode->m_entries.Find(const_cast<CListData*>(pBefore)) : NULL;
        // The count before adding is also the index of the element the engine appends. With 5
        // tracks that is element 5, and an entry placed at index 2 has it moved from 5 to 2.
        const int nCount = (int)pNode->m_entries.GetCount();
        CListData* pEntry = pDoc->AddEntryCopyAt(pNode, posBefore, pRecord);
        // A failed copy ends the chain; the records added before it stay.
        if (pEntry == NULL)
            break;
        // The engine appended the element; it moves to the entry's place.
        if (posBefore != NULL && pEntry->m_nIndex < nCount)
            pDoc->MoveTrackElement(pEntry->m_nKind, nCount, pEntry->m_nIndex, nCount);
        if (nRow >= 0)
            ++nRow;
    }
    pDoc->UpdateAllViews(NULL, kHintRefreshList);
    pDoc->UpdateTrackInfo();
    pDoc->UpdateDiscUsage();
}

void CCdrListView::CopySelectionToFolder()
{
    CPlenarDoc* pDoc = GetDocument();
    CListCtrl& list = GetListCtrl();
    CPtrArray entries;
    BOOL bDiscAudioShown = FALSE;
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        CListData* pEntry = GetRowEntry(nRow);
        if (pEntry == NULL || pEntry->IsFolder())
            continue;
        // Audio tracks of the disc are left out and the message appears once per command, however
        // many are selected. The remaining entries are still copied.
        if (pEntry->m_nKind == kEntryAudio && pEntry->m_dwDiscSector != 0) {
            if (!bDiscAudioShown)
                pDoc->Host().ShowMessage(kVtxDiscAudioNotCopied, MB_ICONEXCLAMATION);
            bDiscAudioShown = TRUE;
            continue;
        }
        entries.Add(pEntry);
    }
    if (!entries.IsEmpty())
        pDoc->CopyEntriesToFolder(entries);
}
