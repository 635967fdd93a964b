// Modeless window listing the layout entries whose names break the rules of the current
// file-system type. The user corrects them in place, jumps to them in the views, deletes
// them, or has every name converted. Created once, hidden while it has nothing to show.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "PlenarDoc.h"

const UINT IDD_INVALID_NAME = 102;
const UINT IDC_INVALID_NAME_LIST = 1000;
const UINT IDC_INVALID_NAME_SOURCE = 1001;
const UINT IDC_INVALID_NAME_FILE_SYSTEM = 1002;
const UINT IDC_INVALID_NAME_RENAME_ALL = 1021;
const UINT IDC_INVALID_NAME_SHORT = 1176;
const UINT IDC_INVALID_NAME_DETAIL = 1178;
const UINT IDC_INVALID_NAME_FAULTY = 1235;
const UINT IDC_INVALID_NAME_VALID = 1236;
const UINT IDC_INVALID_NAME_VALID_LABEL1 = 1257;
const UINT IDC_INVALID_NAME_VALID_LABEL2 = 1258;

class CInvalidNameDlg : public CDialog
{
public:
    explicit CInvalidNameDlg(CPlenarDoc* pDoc);
    virtual ~CInvalidNameDlg();

    // Creates the window hidden, owned by the parent.
    BOOL Create(CWnd* pParent);
    // Clears the flag of every listed entry and empties the list.
    void ClearEntries();
    // Lists an entry (the caller rebuilds with WM_INVALID_NAME_REBUILD afterwards).
    void AddEntry(CListData* pEntry);
    int GetEntryCount() const { return (int)m_entries.GetCount(); }
    // Counts of the listed entries that are still faulty and those valid now.
    void CountEntries(int& nFaulty, int& nValid);

    // Saved position (profile "RODorozu", "InvNmDlgX"/"InvNmDlgY"; -1 when never set).
    static CPoint LoadPosition();
    static void SavePosition(CPoint pt);

    CPtrList m_entries;
    BOOL m_bVisible;
    BOOL m_bPositionLocked;

protected:
    CListCtrl& List() { return m_list; }
    CListData* GetRowEntry(int nRow) const;
    // Forgets listed entries that the layout no longer holds (deleted elsewhere).
    void PruneEntries();
    int FindEntryRow(const CListData* pEntry) const;
    void Rebuild();
    void PlaceWindow();
    void UpdateCounts();
    void UpdateDetails();
    void RefreshEntry(CListData* pEntry);

    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnCancel() override;
    virtual void OnOK() override {}
    virtual void PostNcDestroy() override;

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnMove(int x, int y);
    afx_msg LRESULT OnRebuild(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditEntryName(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoveEntry(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRenameAll();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClickList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyDownList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CPlenarDoc* m_pDoc;
    CListCtrl m_list;
    CImageList m_images;
    static int s_nLastClickedRow;
};
