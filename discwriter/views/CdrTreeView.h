// The layout's node tree: the root labelled with the project type, the track nodes and the
// folders of the data track. Selecting a folder makes it the document's current folder,
// whose entries the list view shows; folders are created, renamed and deleted here.
#pragma once

#include <afxcview.h>
#include <afxole.h>
#include <afxwin.h>

#include "PlenarDoc.h"

class CCdrTreeView : public CTreeView
{
    DECLARE_DYNCREATE(CCdrTreeView)
public:
    CCdrTreeView();
    virtual ~CCdrTreeView();

    CPlenarDoc* GetDocument() const { return static_cast<CPlenarDoc*>(m_pDocument); }

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Answers what another view or window asks of the tree through the hints; FALSE for the
    // hints that change what the tree shows (ApplyHint).
    BOOL AnswerViewRequest(LPARAM lHint, CObject* pHint);
    void ApplyHint(LPARAM lHint, CObject* pHint);
    // Drops the subtree of the folder a list entry stands for, or of each node of the ids.
    void RemoveFolderOfEntry(const CListData* pEntry);
    void RemoveNodes(const CArray<int, int>* pIds);
    virtual void OnDraw(CDC*) override {}
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    virtual void OnDragLeave() override;
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // Whether the layout may be changed: no write or other job, and a writable disc status.
    BOOL CanEditLayout() const;
    // The node's layout path: a backslash and a name per level from 2 to the node's level.
    CString GetNodePath(const CTreeData* pNode, BOOL bShortNames) const;
    // Recomputes the application's too-deep flag and returns it.
    int UpdateTooDeep();
    // Deletes a folder item: its entry in the parent, every item below with nodes and entries.
    void DeleteFolderItem(HTREEITEM hItem);
    CTreeData* GetItemNode(HTREEITEM hItem) const;
    // Whether a chain of layout records may be dropped on the item (refusals beep).
    BOOL CanDropBlock(HTREEITEM hTarget, const CListData* pBlock, int nEffect);
    // Sets the states of the context menu's items for the item; FALSE when it has no menu.
    BOOL PrepareContextMenu(HTREEITEM hItem, CMenu& popup);
    // The block of a folder item: its entry followed by its whole content; NULL for none.
    HGLOBAL BuildClipboardBlock(HTREEITEM hItem);
    // Copy command on the menu item or the selection; TRUE when a block went to the clipboard.
    BOOL CopyToClipboard();

    CImageList m_imageList;
    HTREEITEM m_hDropItem;
    HTREEITEM m_hDragItem;
    HTREEITEM m_hMenuItem;
    int m_bAcceptDropFiles;
    COleDropTarget m_dropTarget;
    int m_bEditTitle;
    CString m_strEditText;
    // Set while the end of a label edit runs (it may show a message).
    BOOL m_bEndingLabelEdit;
    CString m_strDiscTitle;
    CString m_strDiscPerformer;

protected:
    void BuildImageList();
    void GetNodeImages(const CTreeData* pNode, int& nImage, int& nSelected) const;
    HTREEITEM InsertNode(CTreeData* pNode, HTREEITEM hParent, HTREEITEM hAfter);
    void RebuildTree();
    void ClearTree();
    void LinkNodeEntries(CTreeData* pNode);
    void SortChildren(HTREEITEM hParent);
    void SortRecursive(HTREEITEM hItem);
    void DeleteSubtree(HTREEITEM hItem, BOOL bDeleteEntries);
    HTREEITEM FindChildByLabel(HTREEITEM hParent, LPCSTR pszName, BOOL bEngineCompare) const;
    void SelectNodeItem(HTREEITEM hItem);
    BOOL CanDeleteItem();
    void DeleteCommand();
    CString GetProjectTypeLabel() const;
    // The audio node's label from the disc's CD-TEXT title and performer.
    void UpdateAudioLabel();
    // The audio node's label editor takes the disc's CD-TEXT title or performer.
    BOOL BeginDiscCdTextEdit(HTREEITEM hItem, CEdit* pEdit);
    void EndDiscCdTextEdit(CTreeData* pNode, CString strText);
    void RenameFolder(CTreeData* pNode, CString strText);
    void RenameTrackLabel(CTreeData* pNode, CString strText);
    CListData* FindFolderEntry(const CTreeData* pParent, const CTreeData* pNode) const;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowContextMenu(HTREEITEM hItem, CPoint point);
    afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnGetItemPath(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFindAudioItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCanDrop(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDelete();
    afx_msg void OnRename();
    afx_msg void OnNewFolder();
    afx_msg void OnDestroy();
    afx_msg void OnEditCopy() { CopyToClipboard(); }
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNothing() {}
    afx_msg void OnDiscCdText();
    DECLARE_MESSAGE_MAP()
};
