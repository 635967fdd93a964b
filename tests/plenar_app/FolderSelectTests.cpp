// The folder chooser run in the test program with the staged resource library: the tree of
// the current drive, lazy listing of grandchildren, the chosen path, another drive, and the
// new-folder button.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <commctrl.h>

#include "DialogDriver.h"
#include "FolderSelectDlg.h"
#include "PlenarAppTestSupport.h"

namespace
{
const char kCaption[] = "Choose a Folder";
const char kEntryCaption[] = "Name of the New Folder";

// The control writes the text straight into szText, which works because the tree belongs to this
// process. The zeroed buffer makes a failed read come back as an empty string.
CString TreeText(HWND hTree, HTREEITEM hItem)
{
    TCHAR szText[MAX_PATH] = {0};
    TVITEM item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = MAX_PATH;
    TreeView_GetItem(hTree, &item);
    return szText;
}

// Looks at direct children only and ignores case, as Windows folder names do. Children the chooser
// has not listed yet are not found, so the parent has to be expanded first.
HTREEITEM FindChild(HWND hTree, HTREEITEM hParent, const CString& strName)
{
    for (HTREEITEM h = TreeView_GetChild(hTree, hParent); h != NULL; h = TreeView_GetNextSibling(hTree, h)) {
        if (TreeText(hTree, h).CompareNoCase(strName) == 0)
            return h;
    }
    return NULL;
}

// Counts the items already in the tree without expanding anything, so it shows what the chooser
// has listed so far and not what is on the disk.
int ChildCount(HWND hTree, HTREEITEM hParent)
{
    int n = 0;
    for (HTREEITEM h = TreeView_GetChild(hTree, hParent); h != NULL; h = TreeView_GetNextSibling(hTree, h))
        ++n;
    return n;
}

// Expands the tree down a full folder path ("C:\a\b") and returns the last item.
HTREEITEM ExpandTo(HWND hTree, const CString& strPath)
{
    // The path must start with a drive root such as "C:\" that matches the tree's first root item;
    // otherwise nothing is expanded and NULL comes back.
    HTREEITEM hItem = TreeView_GetRoot(hTree);
    if (hItem == NULL || TreeText(hTree, hItem).CompareNoCase(strPath.Left(3)) != 0)
        return NULL;
    TreeView_Expand(hTree, hItem, TVE_EXPAND);
    int nStart = 3;
    // For "C:\a\b" nStart is 3, the next backslash is at 4 and the name is "a"; then nStart is 5,
    // no backslash follows, the name is "b" and nStart becomes the length, 6. A name that is not
    // found sets hItem to NULL, which ends the loop and is returned.
    while (hItem != NULL && nStart < strPath.GetLength()) {
        int nEnd = strPath.Find('\\', nStart);
        CString strName = nEnd == -1 ? strPath.Mid(nStart) : strPath.Mid(nStart, nEnd - nStart);
        hItem = FindChild(hTree, hItem, strName);
        if (hItem != NULL)
            TreeView_Expand(hTree, hItem, TVE_EXPAND);
        nStart = nEnd == -1 ? strPath.GetLength() : nEnd + 1;
    }
    return hItem;
}

// A folder tree below the temporary folder: top\Alpha\Inner\Deep, top\Beta, top\file.txt;
// the current folder is top, so the chooser opens on its drive.
class FolderSelectTest : public ::testing::Test
{
protected:
    FolderSelectTest() : m_folder(_T("folders")) {}
    void SetUp() override
    {
        // Loaded as a data file, the library supplies resources without running any of its code.
        // It has to stay loaded for as long as MFC's resource handle points to it.
        m_hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_hLibrary != NULL);
        m_hOldResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hLibrary);
        // The temporary folder's path may hold short 8.3 names. The long form is needed because
        // ExpandTo compares its parts with the names in the tree, and the tests compare whole
        // paths.
        TCHAR szLong[MAX_PATH] = {0};
        ::GetLongPathName(m_folder.Folder(), szLong, MAX_PATH);
        m_strTop = szLong;
        ::CreateDirectory(Path(_T("Alpha")), NULL);
        ::CreateDirectory(Path(_T("Alpha\\Inner")), NULL);
        ::CreateDirectory(Path(_T("Alpha\\Inner\\Deep")), NULL);
        ::CreateDirectory(Path(_T("Beta")), NULL);
        WriteTextFile(Path(_T("file.txt")), _T("not a folder"));
        ::GetCurrentDirectory(MAX_PATH, m_szOldCurrent);
        ::SetCurrentDirectory(m_strTop);
    }
    // The old current folder comes back first, because Windows does not remove a folder that is a
    // process's current one.
    void TearDown() override
    {
        ::SetCurrentDirectory(m_szOldCurrent);
        // The resource handle is put back before the library is freed, so MFC is never left with a
        // handle to an unloaded module.
        if (m_hLibrary != NULL) {
            AfxSetResourceHandle(m_hOldResources);
            ::FreeLibrary(m_hLibrary);
        }
        // RemoveDirectory takes only empty folders, so the deepest come first. A name the test did
        // not create simply fails to be removed.
        const TCHAR* folders[] = {_T("Alpha\\Inner\\Deep\\Later"), _T("Alpha\\Inner\\Deep"), _T("Alpha\\Inner\\Late"),
                                  _T("Alpha\\Inner"), _T("Alpha\\Made Here"), _T("Alpha"), _T("Beta")};
        ::DeleteFile(Path(_T("file.txt")));
        for (const TCHAR* name : folders)
            ::RemoveDirectory(Path(name));
    }
    CString Path(LPCTSTR pszName) const { return m_strTop + _T("\\") + pszName; }
    HWND Dialog() const { return FindThreadDialog(kCaption); }
    // Looked up on each call, since the window exists only while DoModal runs.
    HWND Tree() const { return ::GetDlgItem(Dialog(), IDC_FOLDER_TREE); }

    CTestFolder m_folder;
    CString m_strTop;
    HMODULE m_hLibrary = NULL;
    HINSTANCE m_hOldResources = NULL;
    TCHAR m_szOldCurrent[MAX_PATH] = {0};
};

TEST_F(FolderSelectTest, OpensOnTheCurrentDrivesRootAndReturnsItWithItsBackslash)
{
    CString strRoot = m_strTop.Left(3);
    CString strPathText, strComboText;
    int nRoots = 0;
    bool bNewFolderVisible = true, bListsCut = false;
    DialogDriver driver;
    // The step is queued before DoModal, which blocks until the dialog closes. It runs inside the
    // dialog, copies what it sees into locals for the checks afterwards, and ends by posting the
    // click that lets DoModal return.
    driver.Step([&] {
        HWND hDialog = Dialog();
        HWND hTree = Tree();
        strPathText = ItemText(hDialog, IDC_FOLDER_PATH);
        for (HTREEITEM h = TreeView_GetRoot(hTree); h != NULL; h = TreeView_GetNextSibling(hTree, h))
            ++nRoots;
        HWND hCombo = ::GetDlgItem(hDialog, IDC_FOLDER_DRIVES);
        int nSel = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
        TCHAR szItem[300] = {0};
        // CB_GETCURSEL gives -1 when nothing is selected; szItem then stays empty and the check on
        // the combo text fails.
        if (nSel >= 0)
            ::SendMessage(hCombo, CB_GETLBTEXT, nSel, (LPARAM)szItem);
        strComboText = szItem;
        bNewFolderVisible = ::IsWindowVisible(::GetDlgItem(hDialog, IDC_FOLDER_NEW)) != FALSE;
        RECT rcDialog, rcList;
        ::GetWindowRect(hDialog, &rcDialog);
        ::GetWindowRect(::GetDlgItem(hDialog, IDC_FOLDER_DRIVE_LIST), &rcList);
        // Both rectangles are in screen coordinates, so a list whose top is at or below the
        // dialog's bottom edge is wholly out of view.
        bListsCut = rcDialog.bottom <= rcList.top;
        ::RedrawWindow(hDialog, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Screenshot(hDialog, "plenar_folder_select");
        PostClick(hDialog, IDOK);
    });
    CFolderSelectDlg dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(strRoot, strPathText);
    EXPECT_EQ(1, nRoots) << "the drive root alone at the top";
    // Find returning 0 means that the entry starts with the drive letter, colon and two spaces.
    EXPECT_EQ(0, strComboText.Find(strRoot.Left(2) + _T("  "))) << (LPCTSTR)strComboText;
    EXPECT_FALSE(bNewFolderVisible);
    EXPECT_TRUE(bListsCut) << "the hidden list boxes lie below the dialog's edge";
    EXPECT_EQ(strRoot, dlg.m_strPath);
    EXPECT_STREQ(strRoot, dlg.m_szSelectedPath);
}

TEST_F(FolderSelectTest, ListsOnlyFoldersAndReadsGrandchildrenOnFirstExpansion)
{
    // Starting at -1 tells a count that was never taken from a real 0, which is what Beta must
    // give. bFileListed starts as true for the same reason.
    int nTopChildren = -1, nAlphaChildren = -1, nBetaChildren = -1, nInnerChildren = -1, nInnerAgain = -1;
    bool bFileListed = true;
    CString strChosen;
    DialogDriver driver;
    driver.Step([&] {
        HWND hTree = Tree();
        HTREEITEM hTop = ExpandTo(hTree, m_strTop);
        if (hTop == NULL)
            return;
        nTopChildren = ChildCount(hTree, hTop);
        bFileListed = FindChild(hTree, hTop, _T("file.txt")) != NULL;
        HTREEITEM hAlpha = FindChild(hTree, hTop, _T("Alpha"));
        HTREEITEM hBeta = FindChild(hTree, hTop, _T("Beta"));
        // Expanding top listed the children of Alpha and Beta: expand buttons where needed.
        nAlphaChildren = hAlpha != NULL ? ChildCount(hTree, hAlpha) : -1;
        nBetaChildren = hBeta != NULL ? ChildCount(hTree, hBeta) : -1;
        if (hAlpha == NULL)
            return;
        TreeView_Expand(hTree, hAlpha, TVE_EXPAND);
        HTREEITEM hInner = FindChild(hTree, hAlpha, _T("Inner"));
        nInnerChildren = hInner != NULL ? ChildCount(hTree, hInner) : -1;
        // A folder made after the first expansion stays unlisted: Alpha is not read again.
        ::CreateDirectory(Path(_T("Alpha\\Inner\\Late")), NULL);
        // Late now lies beside Deep on the disk. If the second expansion read the folders again,
        // Inner would have 2 children instead of 1.
        TreeView_Expand(hTree, hAlpha, TVE_COLLAPSE);
        TreeView_Expand(hTree, hAlpha, TVE_EXPAND);
        nInnerAgain = hInner != NULL ? ChildCount(hTree, hInner) : -1;
        // Selecting the item is what updates the path text read next.
        if (hInner != NULL)
            TreeView_SelectItem(hTree, hInner);
        strChosen = ItemText(Dialog(), IDC_FOLDER_PATH);
        PostClick(Dialog(), IDOK);
    });
    CFolderSelectDlg dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(2, nTopChildren);
    EXPECT_FALSE(bFileListed);
    EXPECT_EQ(1, nAlphaChildren);
    EXPECT_EQ(0, nBetaChildren);
    EXPECT_EQ(1, nInnerChildren) << "Deep, listed when Alpha was expanded";
    EXPECT_EQ(1, nInnerAgain);
    EXPECT_EQ(Path(_T("Alpha\\Inner")), strChosen);
    EXPECT_EQ(Path(_T("Alpha\\Inner")), dlg.m_strPath) << "no backslash after a folder";
}

TEST_F(FolderSelectTest, AnotherDriveReplacesTheWholeTree)
{
    CString strOtherRoot, strPathText;
    int nRoots = 0;
    DialogDriver driver;
    driver.Step([&] {
        HWND hDialog = Dialog();
        HWND hCombo = ::GetDlgItem(hDialog, IDC_FOLDER_DRIVES);
        int nCount = (int)::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
        int nCurrent = (int)::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
        // The loop ends at the first other fixed drive, because strOtherRoot is then no longer
        // empty.
        for (int i = 0; i < nCount && strOtherRoot.IsEmpty(); ++i) {
            TCHAR szItem[300] = {0};
            ::SendMessage(hCombo, CB_GETLBTEXT, i, (LPARAM)szItem);
            // The entry's first two characters are the drive, so "D:  ..." becomes "D:\", the root
            // form GetDriveType expects.
            CString strRoot = CString(szItem).Left(2) + _T("\\");
            if (i != nCurrent && ::GetDriveType(strRoot) == DRIVE_FIXED) {
                // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand. Being
                // sent and not posted, it has been handled before the tree is read below.
                strOtherRoot = strRoot;
                ::SendMessage(hCombo, CB_SETCURSEL, i, 0);
                ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDC_FOLDER_DRIVES, CBN_SELCHANGE), (LPARAM)hCombo);
            }
        }
        HWND hTree = Tree();
        for (HTREEITEM h = TreeView_GetRoot(hTree); h != NULL; h = TreeView_GetNextSibling(hTree, h))
            ++nRoots;
        strPathText = ItemText(hDialog, IDC_FOLDER_PATH);
        PostClick(hDialog, IDCANCEL);
    });
    CFolderSelectDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The skip comes after DoModal, so the Cancel result is checked even on a machine with one
    // fixed drive.
    if (strOtherRoot.IsEmpty())
        GTEST_SKIP() << "only one fixed drive";
    EXPECT_EQ(1, nRoots);
    EXPECT_EQ(strOtherRoot, strPathText);
    EXPECT_TRUE(dlg.m_strPath.IsEmpty()) << "Cancel leaves the path empty";
}

TEST_F(FolderSelectTest, NewFolderButtonCreatesTheFolderOrRefusesABadName)
{
    bool bVisible = false;
    CString strAfterMade, strAfterRefused;
    int nAlphaAfterRefused = -1;
    // One stage per tick; a stage that waits for the name dialog repeats until it is shown.
    int nStage = 0;
    // A stage that breaks moves on to the next; one that returns is tried again on the next tick.
    // Clicks are posted so that the tick can end while the modal name dialog opens.
    auto run = [&] {
        HWND hEntry = FindThreadDialog(kEntryCaption);
        HWND hTree = Tree();
        switch (nStage) {
        case 0: {
            bVisible = ::IsWindowVisible(::GetDlgItem(Dialog(), IDC_FOLDER_NEW)) != FALSE;
            HTREEITEM hAlpha = ExpandTo(hTree, Path(_T("Alpha")));
            if (hAlpha != NULL)
                TreeView_SelectItem(hTree, hAlpha);
            PostClick(Dialog(), IDC_FOLDER_NEW);
            break;
        }
        case 1:
            if (hEntry == NULL)
                return;
            EXPECT_EQ(CString(_T("New Folder")), ItemText(hEntry, IDC_TEXT_ENTRY_EDIT));
            SetItemText(hEntry, IDC_TEXT_ENTRY_EDIT, "Made Here");
            PostClick(hEntry, IDOK);
            break;
        case 2: {
            if (hEntry != NULL)
                return;
            strAfterMade = ItemText(Dialog(), IDC_FOLDER_PATH);
            // The folder just made is the selected item, so its parent is Alpha. Selecting Alpha
            // again gives the refused name the same starting folder.
            HTREEITEM hAlpha = TreeView_GetParent(hTree, TreeView_GetSelection(hTree));
            if (hAlpha != NULL)
                TreeView_SelectItem(hTree, hAlpha);
            PostClick(Dialog(), IDC_FOLDER_NEW);
            break;
        }
        case 3:
            if (hEntry == NULL)
                return;
            // Joined to Alpha, this name would lead to top\Escaped, outside the selected folder;
            // the test checks below that nothing was made there.
            SetItemText(hEntry, IDC_TEXT_ENTRY_EDIT, "..\\Escaped");
            PostClick(hEntry, IDOK);
            break;
        case 4:
            if (hEntry != NULL)
                return;
            strAfterRefused = ItemText(Dialog(), IDC_FOLDER_PATH);
            nAlphaAfterRefused = ChildCount(hTree, TreeView_GetSelection(hTree));
            PostClick(Dialog(), IDCANCEL);
            break;
        default:
            return;
        }
        ++nStage;
    };
    DialogDriver driver;
    // Each waiting tick uses up one step, so far more than the five stages are queued; those left
    // over fall into the default case.
    for (int i = 0; i < 200; ++i)
        driver.Step(run);
    CFolderSelectDlg dlg;
    // Called before DoModal so that the button is shown; the first test leaves this out and finds
    // it hidden.
    EXPECT_FALSE(dlg.EnableNewFolder(TRUE));
    dlg.DoModal();
    // Reaching 5 proves that every stage ran, so the values checked below were really collected.
    EXPECT_EQ(5, nStage);
    EXPECT_TRUE(bVisible);
    EXPECT_EQ(Path(_T("Alpha\\Made Here")), strAfterMade);
    DWORD dwAttributes = ::GetFileAttributes(Path(_T("Alpha\\Made Here")));
    EXPECT_TRUE(dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(Path(_T("Alpha")), strAfterRefused);
    EXPECT_EQ(2, nAlphaAfterRefused) << "Inner and the new folder, nothing else";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(Path(_T("Escaped"))));
    // An ASSERT, because m_boxes[0] is read next and must exist. Exactly one message also shows
    // that creating the valid folder raised none.
    ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_EQ(CString(_T("The folder could not be created.")), driver.m_boxes[0]);
}
}
