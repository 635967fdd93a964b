// Operations of the main frame that no command calls: the recent-file items of a menu, the
// first pane of the middle splitter, a drive letter from a mask, a folder deleted with what
// is below it, walks through tree controls, and two fixed answers.
#include "MainFrame.h"

#include <afxcmn.h>

#include "PlenarDoc.h"

namespace
{
const UINT kFirstRecentFile = ID_FILE_MRU_FILE1;
const UINT kLastRecentFile = ID_FILE_MRU_FILE16;
const UINT kAppExit = ID_APP_EXIT;
const int kDriveLetters = 26;

BOOL IsDotName(LPCTSTR pszName)
{
    return lstrcmp(pszName, _T(".")) == 0 || lstrcmp(pszName, _T("..")) == 0;
}

// Below a folder that is no link: links below are removed themselves, never walked through.
BOOL DeleteFolderContents(const CString& strFolder)
{
    WIN32_FIND_DATA data;
    HANDLE hFind = ::FindFirstFile(strFolder + _T("\\*"), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    BOOL bAll = TRUE;
    do {
        if (IsDotName(data.cFileName))
            continue;
        const CString strPath = strFolder + _T("\\") + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !DeleteFolderContents(strPath))
                bAll = FALSE;
            if (!::RemoveDirectory(strPath))
                bAll = FALSE;
        } else {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                ::SetFileAttributes(strPath, data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            if (!::DeleteFile(strPath))
                bAll = FALSE;
        }
    } while (::FindNextFile(hFind, &data));
    ::FindClose(hFind);
    return bAll;
}

void CollectBelow(CTreeCtrl& tree, HTREEITEM hParent, const CString& strBase, CStringArray& names)
{
    for (HTREEITEM hChild = tree.GetChildItem(hParent); hChild != NULL; hChild = tree.GetNextSiblingItem(hChild)) {
        const CString strPath = strBase.IsEmpty() ? tree.GetItemText(hChild) : strBase + _T("\\") + tree.GetItemText(hChild);
        if (tree.ItemHasChildren(hChild))
            CollectBelow(tree, hChild, strPath, names);
        else
            names.Add(strPath);
    }
}
} // namespace

void CMainFrame::EnableRecentFileItems(CMenu* pMenu, BOOL bEnable)
{
    if (pMenu == NULL)
        return;
    const UINT nState = MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED);
    for (UINT nId = kFirstRecentFile; nId <= kLastRecentFile; ++nId)
        pMenu->EnableMenuItem(nId, nState);
    pMenu->EnableMenuItem(kAppExit, nState);
}

CWnd* CMainFrame::GetFirstPane()
{
    return m_wndMiddleSplit.m_hWnd != NULL ? m_wndMiddleSplit.GetPane(0, 0) : NULL;
}

TCHAR CMainFrame::DriveLetterFromMask(DWORD dwMask)
{
    for (int i = 0; i < kDriveLetters; ++i)
        if (dwMask & (1u << i))
            return (TCHAR)(_T('A') + i);
    return 0;
}

BOOL CMainFrame::DeleteFolderTree(LPCTSTR pszFolder)
{
    // A full path of a folder below a root: never a drive or share root, never a relative name.
    CString strFolder(pszFolder != NULL ? pszFolder : _T(""));
    strFolder.TrimRight(_T("\\/"));
    if (strFolder.GetLength() < 4 || !(strFolder[1] == _T(':') || (strFolder[0] == _T('\\') && strFolder[1] == _T('\\'))))
        return FALSE;
    const DWORD dwAttributes = ::GetFileAttributes(strFolder);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    // A link is removed itself; what it points to stays.
    BOOL bContents = (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? TRUE : DeleteFolderContents(strFolder);
    return ::RemoveDirectory(strFolder) && bContents;
}

BOOL CMainFrame::CompareTreeTexts(CTreeCtrl& first, HTREEITEM hFirst, CTreeCtrl& second, HTREEITEM hSecond)
{
    HTREEITEM hA = first.GetChildItem(hFirst), hB = second.GetChildItem(hSecond);
    for (; hA != NULL && hB != NULL; hA = first.GetNextSiblingItem(hA), hB = second.GetNextSiblingItem(hB)) {
        if (first.GetItemText(hA) != second.GetItemText(hB) || !CompareTreeTexts(first, hA, second, hB))
            return FALSE;
    }
    return hA == NULL && hB == NULL;
}

void CMainFrame::CollectTreeFileNames(CTreeCtrl& tree, HTREEITEM hItem, LPCTSTR pszBase, CStringArray& names)
{
    CollectBelow(tree, hItem, pszBase != NULL ? pszBase : _T(""), names);
}

int CMainFrame::CopyTreeFilesToLayout(CTreeCtrl& tree, HTREEITEM hItem, LPCTSTR pszBase)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL)
        return -1;
    CStringArray paths;
    CollectTreeFileNames(tree, hItem, pszBase, paths);
    return paths.GetSize() > 0 ? pDoc->OnDropFiles(paths) : 0;
}
