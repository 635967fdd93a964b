// Main frame: whether the menus' New Folder, Delete and Rename apply to what is selected
// in the layout views.
#include "MainFrame.h"

#include "CdrListView.h"
#include "CdrTreeView.h"
#include "LayoutViewMessages.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"

// Works out which of New Folder, Delete and Rename apply to the selection, as three flags that the
// menu update handlers read. GetEditState collects the tree node, the active view and the list
// selection, and this function decides from those values alone, without touching a window. A null
// node, a node below level 1 or a layout that may not be edited turns all three off.
LayoutEditState GetLayoutEditState(const CTreeData* pNode, int nDataNodeId, BOOL bListActive, int nListSelected,
                                   BOOL bCanEdit)
{
    LayoutEditState state = {FALSE, FALSE, FALSE};
    if (!bCanEdit || pNode == NULL || pNode->m_nLevel < 1)
        return state;
    // The list shows the selected node's entries; a folder of the data track holds folders.
    const BOOL bDataFolder = pNode->m_nKind == kNodeData && (pNode->m_nId == nDataNodeId || pNode->m_nLevel >= 2);
    state.bNewFolder = bDataFolder;
    // With the list active its selected entries are meant, not the tree node: three selected
    // entries can be deleted together, but not renamed.
    if (bListActive) {
        state.bDelete = nListSelected > 0;
        state.bRename = nListSelected == 1;
    } else {
        state.bDelete = pNode->m_nLevel >= 2;
        // The data track's own node and video nodes can be renamed at level 1, though deleting
        // starts at level 2.
        state.bRename = pNode->m_nLevel >= 2 || pNode->m_nId == nDataNodeId || pNode->m_nKind == kNodeVideo;
    }
    return state;
}

LayoutEditState CMainFrame::GetEditState()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || m_pTreeView == NULL || m_pTreeView->m_hWnd == NULL)
        return GetLayoutEditState(NULL, -1, FALSE, 0, FALSE);
    CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
    const CTreeData* pNode = m_pTreeView->GetItemNode(tree.GetSelectedItem());
    BOOL bListActive = m_pListView != NULL && m_pListView->m_hWnd != NULL && GetActiveView() == m_pListView;
    int nSelected = bListActive ? (int)m_pListView->GetListCtrl().GetSelectedCount() : 0;
    return GetLayoutEditState(pNode, pDoc->m_nDataNodeId, bListActive, nSelected,
                              !IsBusy() && m_pTreeView->CanEditLayout());
}

void CMainFrame::OnUpdateNewFolder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditState().bNewFolder);
}

void CMainFrame::OnUpdateDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditState().bDelete);
}

void CMainFrame::OnUpdateRename(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditState().bRename);
}
