/*
 * Lets the user pick a folder from a drive list and a folder tree, and can create a new one.
 * Folder names travel through hidden list boxes: ListSubfolders fills a box from the disk and
 * AddListedFolders turns its entries into tree items. ShowDrive rebuilds the tree for one drive,
 * and expanding an item for the first time reads the level below its children. Selecting an item
 * writes its full path to the path text, which OnNewFolder and OnOK take as the current folder. A
 * small text dialog asks for the new folder's name.
 */
#include "FolderSelectDlg.h"

#include <winnetwk.h>

#include "resource.h"
#include "OvTools.h"

namespace
{
const int kImageSize = 16;
const int kTextIndent = 20;
const int kMaxEntryText = 255;

// Image of a drive root in the drive image list.
int DriveImage(LPCTSTR pszRoot)
{
    switch (::GetDriveType(pszRoot)) {
    case DRIVE_REMOVABLE:
        return 0;
    case DRIVE_CDROM:
        return 2;
    case DRIVE_RAMDISK:
        return 3;
    case DRIVE_REMOTE:
        return 4;
    default:
        return 1;
    }
}

// "[name]" of a listed folder without its brackets; empty for the parent entry.
CString ListedName(const CString& strEntry)
{
    if (strEntry == _T("[..]") || strEntry.GetLength() < 2)
        return CString();
    return strEntry.Mid(1, strEntry.GetLength() - 2);
}
}

BEGIN_MESSAGE_MAP(CFolderSelectDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDER_TREE, OnFolderChanged)
    ON_CBN_SELCHANGE(IDC_FOLDER_DRIVES, OnDriveChanged)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_FOLDER_TREE, OnFolderExpanding)
    ON_BN_CLICKED(IDC_FOLDER_NEW, OnNewFolder)
END_MESSAGE_MAP()

CFolderSelectDlg::CFolderSelectDlg(CWnd* pParent) : CDialog(IDD_FOLDER_SELECT, pParent), m_bNewFolder(FALSE)
{
    m_szSelectedPath[0] = 0;
}

CFolderSelectDlg::~CFolderSelectDlg()
{
}

// Must be called before the dialog opens, because the flag is read once in OnInitDialog. The
// earlier setting is returned, so that a caller can restore it.
BOOL CFolderSelectDlg::EnableNewFolder(BOOL bEnable)
{
    BOOL bOld = m_bNewFolder;
    m_bNewFolder = bEnable;
    return bOld;
}

void CFolderSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER_EXPAND_LIST, m_expandList);
    DDX_Control(pDX, IDC_FOLDER_DRIVES, m_drives);
    DDX_Control(pDX, IDC_FOLDER_TREE, m_tree);
    DDX_Control(pDX, IDC_FOLDER_PATH, m_pathText);
    DDX_Control(pDX, IDC_FOLDER_DRIVE_LIST, m_driveList);
    DDX_Text(pDX, IDC_FOLDER_PATH, m_strPath);
}

// Lists the folders that match the pattern as "[name]" entries and returns 0 when the search ran
// to its end, else -1. With a text id it also shows the pattern's folder there, "C:\" for
// "C:\*.*", even when the search failed; id 0 leaves the path text alone.
int CFolderSelectDlg::ListSubfolders(LPCTSTR pszPattern, UINT nListId, UINT nTextId)
{
    CListBox* pList = (CListBox*)GetDlgItem(nListId);
    if (pList == NULL)
        return -1;
    pList->ResetContent();
    CWnd* pText = NULL;
    if (nTextId != 0) {
        pText = GetDlgItem(nTextId);
        if (pText == NULL)
            return -1;
    }
    int nResult = -1;
    WIN32_FIND_DATA find;
    HANDLE hFind = ::FindFirstFile(pszPattern, &find);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if ((find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmp(find.cFileName, _T(".")) != 0 &&
                lstrcmp(find.cFileName, _T("..")) != 0)
                pList->AddString(CString(_T("[")) + find.cFileName + _T("]"));
        } while (::FindNextFile(hFind, &find));
        // FindClose could change the last error, so the end of the search is checked first.
        if (::GetLastError() == ERROR_NO_MORE_FILES)
            nResult = 0;
        ::FindClose(hFind);
    }
    if (pText != NULL) {
        TCHAR szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szName[_MAX_FNAME], szExt[_MAX_EXT];
        _tsplitpath(pszPattern, szDrive, szDir, szName, szExt);
        pText->SetWindowText(CString(szDrive) + szDir);
    }
    return nResult;
}

BOOL CFolderSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_driveImages.Create(IDB_FOLDER_DRIVES, kImageSize, 0, RGB(0, 0, 255));
    m_folderImages.Create(IDB_FOLDER_IMAGES, kImageSize, 0, RGB(255, 0, 255));
    if (m_driveImages.GetSafeHandle() != NULL)
        m_driveImages.SetBkColor(::GetSysColor(COLOR_WINDOW));
    if (m_folderImages.GetSafeHandle() != NULL)
        m_folderImages.SetBkColor(::GetSysColor(COLOR_WINDOW));

    // The hidden list boxes lie below the visible part of the template.
    CRect rcWindow, rcList;
    GetWindowRect(&rcWindow);
    m_driveList.GetWindowRect(&rcList);
    SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcList.top - rcWindow.top, SWP_NOMOVE | SWP_NOZORDER);

    // Filling the drives writes the current directory to the path text and uses it to choose the
    // drive, so ShowDrive, which replaces that text, comes second.
    FillDrives();
    TCHAR szCurrent[MAX_PATH] = {0};
    ::GetCurrentDirectory(MAX_PATH, szCurrent);
    // Only the drive letter of the current directory counts: "D:\work" starts the tree at "D:\".
    CString strPattern;
    strPattern.Format(_T("%c:%s"), szCurrent[0], _T("\\*.*"));
    ShowDrive(strPattern);
    if (m_bNewFolder) {
        CWnd* pButton = GetDlgItem(IDC_FOLDER_NEW);
        if (pButton != NULL) {
            pButton->ShowWindow(SW_SHOW);
            pButton->EnableWindow(TRUE);
        }
    }
    return TRUE;
}

void CFolderSelectDlg::FillDrives()
{
    TCHAR szSpec[MAX_PATH] = _T("*.*");
    DlgDirListComboBox(szSpec, IDC_FOLDER_DRIVES, IDC_FOLDER_PATH, DDL_DRIVES | DDL_EXCLUSIVE);
    // The count is taken before the rewritten entries are added. Those must land behind the listed
    // ones for the reading by index and the deletion below to hit the right entries, so the combo
    // box must not sort.
    int nListed = m_drives.GetCount();
    for (int i = 0; i < nListed; ++i) {
        // "[-c-]": the letter between the brackets and hyphens.
        CString strItem;
        m_drives.GetLBText(i, strItem);
        if (strItem.GetLength() < 5)
            continue;
        // "[-c-]" has 5 characters; from position 2 on, 5 - 4 = 1 character is kept, the "c".
        CString strLetter = strItem.Mid(2, strItem.GetLength() - 4);
        strLetter.MakeUpper();
        CString strRoot = strLetter + _T(":\\");
        CString strVolume;
        UINT nType = ::GetDriveType(strRoot);
        // Removable and CD drives are not asked for a volume name and show the letter alone.
        if (nType == DRIVE_FIXED || nType == DRIVE_RAMDISK) {
            TCHAR szLabel[257] = {0}, szFileSystem[257] = {0};
            DWORD dwSerial = 0, dwMaxName = 0, dwFlags = 0;
            if (::GetVolumeInformation(strRoot, szLabel, 257, &dwSerial, &dwMaxName, &dwFlags, szFileSystem, 257))
                strVolume = szLabel;
        } else if (nType == DRIVE_REMOTE) {
            TCHAR szRemote[257] = {0};
            DWORD cchRemote = 257;
            if (::WNetGetConnection(strLetter + _T(":"), szRemote, &cchRemote) == NO_ERROR)
                strVolume = szRemote;
        }
        CString strText;
        strText.Format(_T("%s:  %s"), (LPCTSTR)strLetter, (LPCTSTR)strVolume);
        m_drives.AddString(strText);
    }
    for (int i = 0; i < nListed; ++i)
        m_drives.DeleteString(0);
    CString strPath;
    m_pathText.GetWindowText(strPath);
    if (!strPath.IsEmpty()) {
        // FindString compares beginnings without regard to case, so "c" finds "C:  DATA".
        int nItem = m_drives.FindString(-1, strPath.Left(1));
        if (nItem != CB_ERR)
            m_drives.SetCurSel(nItem);
    }
}

void CFolderSelectDlg::AddListedFolders(CListBox& list, HTREEITEM hParent)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        CString strEntry;
        list.GetText(i, strEntry);
        CString strName = ListedName(strEntry);
        if (!strName.IsEmpty())
            m_tree.InsertItem(strName, 0, 1, hParent, TVI_LAST);
    }
}

void CFolderSelectDlg::ShowDrive(LPCTSTR pszPattern)
{
    ListSubfolders(pszPattern, IDC_FOLDER_DRIVE_LIST, IDC_FOLDER_PATH);
    HTREEITEM hRoot = m_tree.GetRootItem();
    if (hRoot != NULL) {
        m_tree.Expand(hRoot, TVE_COLLAPSE);
        m_tree.DeleteAllItems();
    }
    if (m_folderImages.GetSafeHandle() != NULL)
        m_tree.SetImageList(&m_folderImages, TVSIL_NORMAL);

    CString strPath;
    m_pathText.GetWindowText(strPath);
    HTREEITEM hLast = NULL;
    int nStart = 0;
    // Each piece keeps its backslash: "C:\" gives a single root item, and nStart then equals the
    // length 3 and ends the loop.
    while (nStart < strPath.GetLength()) {
        int nEnd = strPath.Find(_T('\\'), nStart);
        CString strPiece = nEnd == -1 ? strPath.Mid(nStart) : strPath.Mid(nStart, nEnd - nStart + 1);
        hLast = hLast == NULL ? m_tree.InsertItem(strPiece, 0, 1, TVI_ROOT, TVI_FIRST)
                              : m_tree.InsertItem(strPiece, 0, 1, hLast, TVI_SORT);
        if (nEnd == -1)
            break;
        nStart = nEnd + 1;
    }
    if (hLast == NULL)
        return;
    // The children go in before the expansion, which on an item without children would do nothing.
    // The expansion calls OnFolderExpanding, which reads the next level and so gives the children
    // their expand buttons.
    AddListedFolders(m_driveList, hLast);
    m_tree.Expand(hLast, TVE_EXPAND);
    m_tree.SelectItem(hLast);
}

void CFolderSelectDlg::OnDriveChanged()
{
    int nItem = m_drives.GetCurSel();
    if (nItem == CB_ERR)
        return;
    CString strItem;
    m_drives.GetLBText(nItem, strItem);
    ShowDrive(strItem.Left(2) + _T("\\*.*"));
}

CString CFolderSelectDlg::ItemPath(HTREEITEM hItem) const
{
    CString strPath = m_tree.GetItemText(hItem);
    // Walks up to the root and puts each parent in front. The root "C:\" already ends in a
    // backslash and gets no second one: "b" below "a" below "C:\" gives "C:\a\b".
    for (HTREEITEM hParent = m_tree.GetParentItem(hItem); hParent != NULL; hParent = m_tree.GetParentItem(hParent)) {
        CString strParent = m_tree.GetItemText(hParent);
        if (strParent.Right(1) != _T("\\"))
            strParent += _T("\\");
        strPath = strParent + strPath;
    }
    return strPath;
}

void CFolderSelectDlg::OnFolderChanged(NMHDR*, LRESULT* pResult)
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem != NULL)
        m_pathText.SetWindowText(ItemPath(hItem));
    *pResult = 0;
}

void CFolderSelectDlg::OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEW* pView = (NMTREEVIEW*)pNMHDR;
    *pResult = 0;
    HTREEITEM hItem = pView->itemNew.hItem;
    // The level below the children is read at the first expansion only; without this test each
    // expansion would add the same folders again.
    if (!(pView->itemNew.mask & TVIF_HANDLE) || hItem == NULL ||
        (m_tree.GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
        return;
    CString strPath = ItemPath(hItem);
    if (strPath.Right(1) != _T("\\"))
        strPath += _T("\\");
    for (HTREEITEM hChild = m_tree.GetChildItem(hItem); hChild != NULL; hChild = m_tree.GetNextSiblingItem(hChild)) {
        ListSubfolders(strPath + m_tree.GetItemText(hChild) + _T("\\*.*"), IDC_FOLDER_EXPAND_LIST, 0);
        AddListedFolders(m_expandList, hChild);
    }
}

void CFolderSelectDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Item -1 stands for an empty combo box, which has no text to fetch.
    if (nIDCtl != (int)IDC_FOLDER_DRIVES || lpDrawItemStruct->itemID == (UINT)-1) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CString strText;
    m_drives.GetLBText((int)lpDrawItemStruct->itemID, strText);
    CString strRoot = strText.Left(2) + _T("\\");
    HDC hDC = lpDrawItemStruct->hDC;
    BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    ::SetTextColor(hDC, ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::SetBkColor(hDC, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // With ETO_OPAQUE and no text the next call just fills the rectangle with the background
    // colour.
    CRect rcItem(lpDrawItemStruct->rcItem);
    ::ExtTextOut(hDC, 0, 0, ETO_OPAQUE, &rcItem, NULL, 0, NULL);
    if (m_driveImages.GetSafeHandle() != NULL)
        ImageList_Draw(m_driveImages, DriveImage(strRoot), hDC, rcItem.left, rcItem.top,
                       bSelected ? ILD_SELECTED : ILD_NORMAL);
    rcItem.left += kTextIndent;
    ::DrawText(hDC, strText, strText.GetLength(), &rcItem, DT_SINGLELINE | DT_VCENTER);
}

void CFolderSelectDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    int nHeight = kImageSize;
    // The message can come while the dialog's controls are still being created, before m_drives is
    // attached, so the combo box is looked up by its id; without it the height stays 16.
    CWnd* pCombo = GetDlgItem(IDC_FOLDER_DRIVES);
    CFont* pFont = pCombo != NULL ? pCombo->GetFont() : NULL;
    if (pFont != NULL) {
        LOGFONT lf;
        // lfHeight is negative when it gives the character height, so its absolute value counts:
        // -20 makes the items 20 high.
        if (pFont->GetLogFont(&lf) && abs(lf.lfHeight) > nHeight)
            nHeight = abs(lf.lfHeight);
    }
    lpMeasureItemStruct->itemHeight = (UINT)nHeight;
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CFolderSelectDlg::OnNewFolder()
{
    HTREEITEM hParent = m_tree.GetSelectedItem();
    CString strInitial, strCaption;
    strInitial.LoadString(IDS_NEW_FOLDER_NAME);
    strCaption.LoadString(IDS_NEW_FOLDER_CAPTION);
    CTextEntryDlg dlg(strInitial, strCaption, this);
    if (dlg.DoModal() != IDOK || hParent == NULL)
        return;
    CString strPath;
    m_pathText.GetWindowText(strPath);
    if (strPath.Right(1) != _T("\\"))
        strPath += _T("\\");
    strPath += dlg.m_strText;
    // A name that is empty, not a single path component or too long is refused like a failure.
    BOOL bCreated = FALSE;
    // Without separators in the name, CreateDirectory can only add a direct child of the shown
    // folder, which the new tree item below hParent relies on.
    if (!dlg.m_strText.IsEmpty() && dlg.m_strText.FindOneOf(_T("\\/:*?\"<>|")) == -1 &&
        dlg.m_strText != _T(".") && dlg.m_strText != _T("..") && strPath.GetLength() < MAX_PATH) {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        bCreated = ::CreateDirectory(strPath, &sa);
    }
    if (!bCreated) {
        LibBeep();
        AfxMessageBox(IDS_NEW_FOLDER_FAILED, MB_OK, IDS_NEW_FOLDER_FAILED);
        return;
    }
    // Added only once the folder exists; selecting it runs OnFolderChanged, which shows the new
    // path.
    HTREEITEM hNew = m_tree.InsertItem(dlg.m_strText, 0, 1, hParent, TVI_LAST);
    m_tree.SelectItem(hNew);
}

void CFolderSelectDlg::OnOK()
{
    CString strPath;
    m_pathText.GetWindowText(strPath);
    lstrcpyn(m_szSelectedPath, strPath, MAX_PATH);
    CDialog::OnOK();
}

// m_strText carries the text both ways: it is the initial text, and after OK it holds what the
// user entered.
CTextEntryDlg::CTextEntryDlg(LPCTSTR pszText, LPCTSTR pszCaption, CWnd* pParent)
    : CDialog(IDD_TEXT_ENTRY, pParent), m_strText(pszText), m_strCaption(pszCaption)
{
}

void CTextEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT_ENTRY_EDIT, m_strText);
    // Has to follow the DDX_Text of the same field, as it applies to the control exchanged last.
    DDV_MaxChars(pDX, m_strText, kMaxEntryText);
}

BOOL CTextEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    return TRUE;
}
