// The folder chooser: a drive list over a tree of the chosen drive's folders, read lazily
// (a folder's grandchildren are listed when it is first expanded), the chosen path below
// the tree and an optional button that creates a folder. On IDOK m_strPath holds the folder:
// a drive root keeps its backslash ("C:\"), any other folder has none.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

const UINT IDD_FOLDER_SELECT = 199;
const UINT IDC_FOLDER_TREE = 1099;
const UINT IDC_FOLDER_PATH = 1098;
const UINT IDC_FOLDER_DRIVES = 1101;
const UINT IDC_FOLDER_NEW = 1242;
const UINT IDC_FOLDER_EXPAND_LIST = 1201;
const UINT IDC_FOLDER_DRIVE_LIST = 1078;
const UINT IDB_FOLDER_DRIVES = 284;
const UINT IDB_FOLDER_IMAGES = 201;

class CFolderSelectDlg : public CDialog
{
public:
    explicit CFolderSelectDlg(CWnd* pParent = NULL);
    virtual ~CFolderSelectDlg();

    // Shows the new-folder button; call before DoModal. Returns the previous setting.
    BOOL EnableNewFolder(BOOL bEnable);
    // Lists the folders the pattern finds into the list box as "[name]"; with a text id, that
    // control gets the pattern's drive and folder. 0, or -1 when nothing was found or a
    // control is missing.
    int ListSubfolders(LPCTSTR pszPattern, UINT nListId, UINT nTextId);

    CString m_strPath;
    TCHAR m_szSelectedPath[MAX_PATH];

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;

    void FillDrives();
    void ShowDrive(LPCTSTR pszPattern);
    CString ItemPath(HTREEITEM hItem) const;
    void AddListedFolders(CListBox& list, HTREEITEM hParent);

    afx_msg void OnFolderChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDriveChanged();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNewFolder();
    DECLARE_MESSAGE_MAP()

    CImageList m_driveImages;
    CImageList m_folderImages;
    CListBox m_expandList;
    CComboBox m_drives;
    CTreeCtrl m_tree;
    CStatic m_pathText;
    CListBox m_driveList;
    BOOL m_bNewFolder;
};

// One line of text, for example a new folder's name. An empty caption keeps the template's.
class CTextEntryDlg : public CDialog
{
public:
    CTextEntryDlg(LPCTSTR pszText, LPCTSTR pszCaption, CWnd* pParent = NULL);

    CString m_strText;
    CString m_strCaption;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
};

const UINT IDD_TEXT_ENTRY = 325;
const UINT IDC_TEXT_ENTRY_EDIT = 1240;
