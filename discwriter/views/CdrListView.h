// The entries of the node selected in the layout tree: the files and folders of a data
// folder, or the tracks of the audio, track-image or video node, each with its own columns.
// Rows follow the document's update hints; names are edited in place.
#pragma once

#include "ThumbnailImageList.h"

#include <afxcview.h>
#include <afxole.h>
#include <afxwin.h>

#include "PlenarDoc.h"
#include "TempFolder.h"

// List modes by the node shown.
enum LayoutListMode {
    kListData = 0,
    kListAudio = 1,
    kListTrackImages = 2,
    kListVideo = 3
};

const int kRenameBufferSize = 204;

class CCdrListView : public CListView
{
    DECLARE_DYNCREATE(CCdrListView)
public:
    CCdrListView();
    virtual ~CCdrListView();

    CPlenarDoc* GetDocument() const { return static_cast<CPlenarDoc*>(m_pDocument); }

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Answers what another view or window asks of the list through the hints; FALSE for the
    // hints that change what the list shows.
    BOOL AnswerViewRequest(LPARAM lHint, CObject* pHint);
    // The list style of a view mode command (large icons, small icons, list, report).
    static DWORD StyleOfViewMode(int nViewMode);
    virtual void OnDraw(CDC* pDC) override;
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    virtual void OnDragLeave() override;
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // Columns and list style for a list mode.
    void SetListMode(int nMode);
    int GetListMode() const;
    // Adds the entry's row at its index; the row number.
    int AddEntryRow(CListData* pEntry);
    // Rewrites the cells of a row from its entry.
    void RefreshRow(int nRow);
    void SortRows();
    CListData* GetRowEntry(int nRow) const;
    int FindEntryRow(const CListData* pEntry) const;

    // Editing.
    // Rows of the selection (element 0 the count); NULL when refused. The caller frees it.
    int* BuildSelectionArray();
    void DeleteSelection();
    // Removes the entries of the rows of a selection array (element 0 the count).
    void RemoveRows(const int* pRows);
    // The block of the selected rows' entries (folders with their contents); NULL for none.
    HGLOBAL BuildSelectionBlock();
    // Copy command; TRUE when a block went to the clipboard.
    BOOL CopyToClipboard();
    // Inserts a chain of track records into the shown track node in front of the row (-1: at
    // the end).
    void InsertBeforeDropRow(CListData* pFirst, int nRow);
    // Copies the selected entries into a folder the user chooses.
    void CopySelectionToFolder();
    void RemoveEntry(CListData* pEntry);
    void RenameEntry(CListData* pEntry, int nRow, LPCSTR pszName);
    // Whether the selected track can move one row up (-1) or down (+1).
    BOOL CanMoveTrack(int nStep) const;
    // Swaps the selected track with its neighbour, in the list, the node and the engine.
    void MoveTrack(int nStep);
    // What a typed name becomes before it is tried: blanks cut by the file-system type.
    static CString TrimTypedName(LPCSTR pszText, int nFileSystemType);
    // Loads the context menu for the selection (138) or for none (250) with its item states.
    BOOL LoadContextMenu(CMenu& menu);
    // Opens every selected entry with its default program; tracks of the disc are refused.
    void OpenSelectedEntries();

    int m_nDropRow;
    BOOL m_bSort;
    int* m_pSelection;
    char m_szRenameBuffer[kRenameBufferSize];
    HWND m_hRenameAsker;
    COleDropTarget m_dropTarget;

protected:
    void InsertColumns(int nMode, int nFirstWidth);
    void DeleteColumns();
    void FillFromNode(CTreeData* pNode);
    // The audio node's rows with their titles from the engine's elements.
    void FillAudioList(CTreeData* pNode);
    CTreeData* GetShownNode() const;
    BOOL IsUsable() const;
    BOOL IsDiscTrack(const CListData* pEntry) const
    {
        return pEntry->m_nKind >= kEntryAudio && pEntry->m_dwDiscSector != 0;
    }
    // The row image: a track's kind, a file's or folder's own icon or thumbnail.
    int GetEntryImage(const CListData* pEntry) const;
    void RecomputeTracks();
    void OpenSelectedFolder();
    void SelectRow(int nRow);

    // Files of the disc are copied out here before they are opened; lives as long as the view.
    CTempFolder m_tempFolder;
    // The rows' images: icons, and thumbnails of picture files while the setting is on
    // (CdrListViewThumbs.cpp).
    mutable CThumbnailImageList m_thumbnails;
    // Local path -> the entry shown with it, to find its row when its thumbnail is ready.
    mutable CMapStringToPtr m_thumbnailEntries;
    BOOL m_bThumbnails;
    void ApplyThumbnails();
    void SetRowImageLists();
    afx_msg LRESULT OnThumbnailReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnThumbnailSize(UINT nId);
    afx_msg void OnUpdateThumbnailSize(CCmdUI* pCmdUI);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnOpenEntries() { OpenSelectedEntries(); }
    afx_msg void OnActivateRows(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDelete();
    afx_msg void OnEditCopy() { CopyToClipboard(); }
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnCopyToFolder() { CopySelectionToFolder(); }
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnToggleSort();
    afx_msg void OnUpdateToggleSort(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bSort); }
    afx_msg void OnMoveTrackUp() { MoveTrack(-1); }
    afx_msg void OnMoveTrackDown() { MoveTrack(1); }
    afx_msg void OnUpdateMoveTrackUp(CCmdUI* pCmdUI) { pCmdUI->Enable(CanMoveTrack(-1)); }
    afx_msg void OnUpdateMoveTrackDown(CCmdUI* pCmdUI) { pCmdUI->Enable(CanMoveTrack(1)); }
    afx_msg void OnRename();
    // The file information sheet of the selected entry (CdrListViewInfo.cpp).
    afx_msg void OnEntryInfo();
    afx_msg void OnUpdateEntryInfo(CCmdUI* pCmdUI);
    afx_msg LRESULT OnSelectEntry(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditEntryName(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRenameEntry(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPendingName(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTrackProperties();
    afx_msg void OnCdTextLanguage(UINT nId);
    // The CD-TEXT language items of the context menu behind the track properties item.
    void AddCdTextLanguageItems(CMenu& popup);
    afx_msg void OnUpdateTrackProperties(CCmdUI* pCmdUI);
    // The selected audio track or track image that the property dialogs can edit, or null.
    CListData* TrackForProperties() const;
    DECLARE_MESSAGE_MAP()
};
