// Tree view: folders copied, cut and pasted through the clipboard, dragged out as blocks of
// layout items, and the drop target for layout items and files.
#include <afxcview.h>
#include <afxole.h>
#include <afxwin.h>

#include "CdrTreeView.h"

#include "ItemBlock.h"
#include "ItemBlockDrop.h"
#include "LayoutViewMessages.h"
#include "LayoutViewTexts.h"

namespace {

// The indent, the expand button and the space right of the label count as the item too, so a whole
// row takes a drop; only the area outside the rows does not.
const UINT kHitItem = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT;

} // namespace

void CCdrTreeView::OnDestroy()
{
    // The drop target is registered on this window, so it is revoked while the window still
    // exists, before the base class handles the message.
    m_dropTarget.Revoke();
    CTreeView::OnDestroy();
}

// Finds the folder's own entry through the parent node's id and lets the document build the block
// from it. Nodes below level 2 (root and track nodes) give NULL, as does a folder without an
// entry.
HGLOBAL CCdrTreeView::BuildClipboardBlock(HTREEITEM hItem)
{
    CPlenarDoc* pDoc = GetDocument();
    const CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL || pNode->m_nLevel < 2)
        return NULL;
    CListData* pEntry = FindFolderEntry(pDoc->FindNode(pNode->m_nParentId), pNode);
    if (pEntry == NULL)
        return NULL;
    CListDataList folder;
    folder.AddTail(pEntry);
    return pDoc->BuildItemBlock(folder);
}

BOOL CCdrTreeView::CopyToClipboard()
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc->State().m_bLabelEditing)
        return FALSE;
    // The item of the context menu goes before the selection. It is cleared at once so that a
    // later keyboard copy works on the selection again.
    HTREEITEM hItem = m_hMenuItem != NULL ? m_hMenuItem : GetTreeCtrl().GetSelectedItem();
    m_hMenuItem = NULL;
    const CTreeData* pNode = GetItemNode(hItem);
    if (pNode == NULL)
        return FALSE;
    if (pNode->m_nLevel < 2) {
        pDoc->Host().ShowMessage(kVtxCannotCopyTrackNode, MB_ICONEXCLAMATION);
        return FALSE;
    }
    HGLOBAL hBlock = BuildClipboardBlock(hItem);
    if (hBlock == NULL)
        return FALSE;
    // After SetClipboard the OLE clipboard owns the data source, so it is made on the heap and not
    // deleted here.
    COleDataSource* pSource = new COleDataSource;
    pSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
    pSource->SetClipboard();
    return TRUE;
}

void CCdrTreeView::OnEditCut()
{
    // CopyToClipboard clears m_hMenuItem, so the item is kept here and put back for DeleteCommand.
    // Nothing is deleted when the copy failed.
    HTREEITEM hItem = m_hMenuItem;
    if (!CopyToClipboard())
        return;
    m_hMenuItem = hItem;
    DeleteCommand();
}

void CCdrTreeView::OnEditPaste()
{
    CPlenarDoc* pDoc = GetDocument();
    if (m_hMenuItem != NULL) {
        // Selecting the menu's item first makes it the current folder before the document pastes.
        SelectNodeItem(m_hMenuItem);
        m_hMenuItem = NULL;
    }
    pDoc->PasteFromClipboard(-1);
    UpdateTooDeep();
}

// Runs a whole drag: build the block, publish it in the document, wait for the drop, and remove
// the original after a move that another target of the program took. Items below level 2 only
// beep.
void CCdrTreeView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CPlenarDoc* pDoc = GetDocument();
    HTREEITEM hItem = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    const CTreeData* pNode = GetItemNode(hItem);
    if (!CanEditLayout() || pNode == NULL)
        return;
    if (pNode->m_nLevel < 2) {
        MessageBeep(MB_OK);
        return;
    }
    HGLOBAL hBlock = BuildClipboardBlock(hItem);
    if (hBlock == NULL)
        return;
    // Set before DoDragDrop because the drop may land on this same tree: OnDrop then removes the
    // original itself and clears this handle, and the removal below is skipped.
    m_hDragItem = hItem;
    delete pDoc->m_pDataSource;
    // While this pointer is set, OnDragOver and OnDrop know that the drag began inside the
    // document; NULL means the data comes from outside. It must therefore be reset once the drag
    // is over.
    pDoc->m_pDataSource = new COleDataSource;
    pDoc->m_pDataSource->CacheGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat(), hBlock);
    pDoc->m_nDropEffect = DROPEFFECT_NONE;
    pDoc->SaveSelection();
    DROPEFFECT effect =
        pDoc->m_pDataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_SCROLL, NULL, &pDoc->m_dropSource);
    // The source offers copy only; a move shows in the effect the program's own target reported.
    if (effect == DROPEFFECT_COPY && pDoc->m_nDropEffect == DROPEFFECT_MOVE && m_hDragItem != NULL) {
        // The parent is read before the deletion, since the item's handle is invalid afterwards.
        HTREEITEM hParent = GetTreeCtrl().GetParentItem(m_hDragItem);
        DeleteFolderItem(m_hDragItem);
        SelectNodeItem(hParent);
        UpdateTooDeep();
        pDoc->UpdateTrackInfo();
        pDoc->UpdateDiscUsage();
    }
    delete pDoc->m_pDataSource;
    pDoc->m_pDataSource = NULL;
    m_hDragItem = NULL;
    pDoc->RestoreSelection();
}

DROPEFFECT CCdrTreeView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    m_hDropItem = NULL;
    return OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT CCdrTreeView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    m_bAcceptDropFiles = 1;
    DROPEFFECT effect = DROPEFFECT_NONE;
    const BOOL bItems = pDataObject->IsDataAvailable((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
    if (app.m_bBusy || app.m_bRecording) {
        effect = DROPEFFECT_NONE;
    } else if (bItems) {
        // Ctrl alone copies; no key, or Ctrl with Shift, moves. Items from outside the document
        // are copied whatever the keys.
        const BOOL bCopy = ((dwKeyState & MK_CONTROL) && !(dwKeyState & MK_SHIFT)) || pDoc->m_pDataSource == NULL;
        effect = bCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    } else if (pDataObject->IsDataAvailable(CF_HDROP)) {
        effect = DROPEFFECT_COPY;
    }
    if (effect != DROPEFFECT_NONE) {
        CTreeCtrl& tree = GetTreeCtrl();
        UINT nFlags = 0;
        HTREEITEM hItem = tree.HitTest(point, &nFlags);
        if (hItem != NULL && (nFlags & kHitItem)) {
            tree.SelectDropTarget(NULL);
            pDoc->m_nDropNodeId = -1;
            if (bItems && pDoc->m_pDataSource != NULL) {
                // Items of this document are loaded and tested against the item under the mouse on
                // each call, so the cursor already shows a refusal before the drop.
                CItemBlock block;
                if (!LoadDroppedItemBlock(pDataObject, block) || !CanDropBlock(hItem, block.GetFirst(), effect))
                    effect = DROPEFFECT_NONE;
            }
            // The item is highlighted and remembered even when the block was refused; OnDrop
            // returns early on the NONE effect stored below.
            tree.SelectDropTarget(hItem);
            m_hDropItem = hItem;
        } else if (bItems) {
            // Layout items need an item to land on. Files keep the copy effect over empty space.
            effect = DROPEFFECT_NONE;
            tree.SelectDropTarget(NULL);
            m_hDropItem = NULL;
        }
    }
    // OnDrop and OnBeginDrag both read this value later, as the effect OLE hands back cannot tell
    // a move from a copy here.
    pDoc->m_nDropEffect = (int)effect;
    pDoc->m_dropSource.SetDropEffect(effect);
    return effect;
}

void CCdrTreeView::OnDragLeave()
{
    CPlenarDoc* pDoc = GetDocument();
    GetTreeCtrl().SelectDropTarget(NULL);
    m_hDropItem = NULL;
    pDoc->m_nDropNodeId = -1;
    if (pDoc->m_nDropEffect == DROPEFFECT_NONE)
        m_bAcceptDropFiles = 0;
    CTreeView::OnDragLeave();
}

BOOL CCdrTreeView::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc->State().m_bAddOnData) {
        pDoc->Host().ShowMessage(kVtxAddOnDropRefused, MB_ICONEXCLAMATION);
        return TRUE;
    }
    // The effect of the last OnDragOver is used instead of the parameter, because it can say move
    // although the source offers only copy.
    const int nEffect = pDoc->m_nDropEffect;
    HTREEITEM hTarget = m_hDropItem;
    if (hTarget == NULL)
        hTarget = GetTreeCtrl().HitTest(point);
    const CTreeData* pTarget = GetItemNode(hTarget);
    pDoc->m_nDropNodeId = pTarget != NULL ? pTarget->m_nId : -1;
    GetTreeCtrl().SelectDropTarget(NULL);
    m_hDropItem = NULL;
    if (pTarget == NULL || nEffect == DROPEFFECT_NONE)
        return FALSE;
    // Kept by value, because a move deletes nodes and changes the selection before the insertion
    // uses the id.
    const int nTargetId = pTarget->m_nId;

    if (pDoc->m_pDataSource == NULL) {
        // From outside this document: files of the shell, or items of another disc writer.
        if (pDataObject->IsDataAvailable(CF_HDROP)) {
            // The handle belongs to this function and is freed after the document has read it. A
            // result of 0 from the document means success.
            HGLOBAL hDrop = pDataObject->GetGlobalData(CF_HDROP);
            if (hDrop == NULL)
                return FALSE;
            int nResult = pDoc->OnDropFiles((HDROP)hDrop);
            ::GlobalFree(hDrop);
            UpdateTooDeep();
            return nResult == 0;
        }
        HGLOBAL hBlock = pDataObject->GetGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
        if (hBlock == NULL)
            return FALSE;
        pDoc->SaveSelection();
        int nResult = pDoc->InsertItemBlock(nTargetId, hBlock);
        ::GlobalFree(hBlock);
        UpdateTooDeep();
        pDoc->UpdateTrackInfo();
        pDoc->UpdateDiscUsage();
        pDoc->RestoreSelection();
        return nResult == 0;
    }

    // The block is loaded before anything is deleted, so a move can remove the original and still
    // insert its content.
    CItemBlock block;
    if (!LoadDroppedItemBlock(pDataObject, block) || !CanDropBlock(hTarget, block.GetFirst(), nEffect)) {
        pDoc->m_nDropEffect = DROPEFFECT_NONE;
        return FALSE;
    }
    if (nEffect == DROPEFFECT_MOVE && m_hDragItem != NULL) {
        HTREEITEM hParent = GetTreeCtrl().GetParentItem(m_hDragItem);
        DeleteFolderItem(m_hDragItem);
        // Tells OnBeginDrag, which is still waiting in DoDragDrop, that the original is already
        // gone.
        m_hDragItem = NULL;
        SelectNodeItem(hParent);
    }
    pDoc->SaveSelection();
    pDoc->InsertItemBlock(nTargetId, block.GetFirst());
    UpdateTooDeep();
    pDoc->UpdateTrackInfo();
    pDoc->UpdateDiscUsage();
    pDoc->RestoreSelection();
    return TRUE;
}
