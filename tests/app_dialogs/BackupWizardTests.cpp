/*
 * Runs the two-page backup wizard against real folders and checks what it writes back to the file
 * set. The first page holds the name and the folder tree, the second the filter. Steps are queued
 * on the driver first and run while DoModal is active; afterwards the tests compare the recorded
 * message boxes and the set. Confirming stores the edits, whereas cancelling must leave the set as
 * it was. Folder names and the temporary tree come from a helper that cleans up after itself.
 */
#include <gtest/gtest.h>

#include "BackupWizardDialog.h"
#include "DialogDriver.h"
#include "ExtensionInfoClass.h"
#include "FilePath.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "SingletonClass.h"
#include "resource.h"

namespace
{
HWND Wizard()
{
    return FindThreadDialog("IDS_BW_WINDOW_TITLE");
}

// Folders under the temporary folder: <root>\A\B and <root>\C, each with a file.
class SourceFolders
{
public:
    SourceFolders()
    {
        static int counter = 0;
        CString name;
        name.Format("appdlg wizard %lu-%d", ::GetCurrentProcessId(), ++counter);
        m_root = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
        // Process ids are reused by Windows, so an aborted earlier run may have left a folder of
        // the same name; stale content would change the tree and the totals.
        RemoveDirectoryTree(m_root);
        // Creates A on the way to B, so A contains nothing but this one subfolder.
        CreateDirectoryTree(Path("A\\B"));
        CreateDirectoryTree(Path("C"));
        Write(Path("A\\B\\one.txt"), "12345");
        Write(Path("C\\two.txt"), "123");
    }
    ~SourceFolders() { RemoveDirectoryTree(m_root); }
    CString Path(const char* relative) const { return CombinePath(m_root, relative, kTrailingAsIs); }
    static void Write(const CString& path, const char* text)
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // Writes the characters without the terminating zero, so "12345" gives a file of exactly 5
        // bytes.
        file.Write(text, (UINT)strlen(text));
    }
    CString m_root;
};

// Switches a check box the way a user does, with the space key. The item is selected first because
// the key acts on the selection, and SendMessage returns after the key was handled, so callers can
// read the new state at once.
void Toggle(CFileSplitterLeftTreeCtrl& tree, HTREEITEM item)
{
    tree.SelectItem(item);
    tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
}
}

// A stored path has to reappear checked in the tree and survive OK unchanged, without any message
// box.
TEST(BackupWizard, StoredSourceIsCheckedAndOkReturnsTheSet)
{
    SourceFolders folders;
    CFileSetInfoClass set;
    set.name = "Documents";
    set.sourcePaths.Add(folders.Path("A\\B"));
    CStringArray others;
    others.Add("documents");   // differs only in case: accepted
    CBackupWizardDialog wizard(&set, &others, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = Wizard();
        CFileSplitterLeftTreeCtrl& tree = wizard.m_page1.m_tree;
        HTREEITEM b = tree.FindPathItem(folders.Path("A\\B"));
        HTREEITEM a = tree.FindPathItem(folders.Path("A"));
        ASSERT_TRUE(b != NULL) << "the tree does not show " << (const char*)folders.Path("A\\B");
        ASSERT_TRUE(a != NULL);
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kChecked, tree.GetCheck(b));
        // A is partial although its only subfolder is checked: a parent is not promoted to checked
        // just because everything below it is. Otherwise OK would store A in place of A\B.
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kPartial, tree.GetCheck(a));
        // The tree opens down to the stored folder so the user can see it, but does not open that
        // folder itself.
        EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
        EXPECT_FALSE(tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED);
        EXPECT_STREQ("Documents", ItemText(w, IDC_BW1_NAME_EDIT));
        // The first page has nothing before it, but OK is already available, so the filter page
        // can be skipped.
        EXPECT_FALSE(IsEnabled(w, IDC_BW_PREVIOUS));
        EXPECT_TRUE(IsEnabled(w, IDC_BW_NEXT));
        EXPECT_TRUE(IsEnabled(w, IDOK));
        // The totals are those of the checked folder.
        EXPECT_TRUE(ItemText(w, IDC_BW1_TOTALS).GetLength() > 0);
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, wizard.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
    // The partially checked parents must not turn up as sources of their own.
    ASSERT_EQ(1, set.sourcePaths.GetSize());
    EXPECT_STREQ(folders.Path("A\\B"), set.sourcePaths[0]);
}

TEST(BackupWizard, TogglingFollowsParentsAndChildrenAndSourcesTheTreeCannotShowAreKept)
{
    SourceFolders folders;
    CFileSetInfoClass set;
    set.name = "Mixed";
    // Stands for a source on a drive the tree has no item for. It is placed first in the set so
    // that the changed order at the end shows how the list is rebuilt.
    const CString unshown = "Q:\\Gone\\Folder";
    set.sourcePaths.Add(unshown);
    set.sourcePaths.Add(folders.Path("C"));
    CBackupWizardDialog wizard(&set, NULL, NULL);
    DialogDriver driver;
    driver.Step([&] {
        CFileSplitterLeftTreeCtrl& tree = wizard.m_page1.m_tree;
        HTREEITEM root = tree.FindPathItem(folders.m_root);
        ASSERT_TRUE(root != NULL);
        // Partial because the stored folder C lies below it.
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kPartial, tree.GetCheck(root));
        Toggle(tree, root);   // partial -> checked, with all inserted descendants
        HTREEITEM c = tree.FindPathItem(folders.Path("C"));
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kChecked, tree.GetCheck(root));
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kChecked, tree.GetCheck(c));
        // Expanding inserts the subfolders that were not needed for showing a stored path. C was
        // there from the start; A is looked up only after this.
        tree.Expand(root, TVE_EXPAND);
        HTREEITEM a = tree.FindPathItem(folders.Path("A"));
        ASSERT_TRUE(a != NULL);
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kChecked, tree.GetCheck(a));   // inserted under a checked parent
        // Unchecking one child turns the root from checked to partial and leaves C checked.
        Toggle(tree, a);
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kUnchecked, tree.GetCheck(a));
        EXPECT_EQ(CFileSplitterLeftTreeCtrl::kPartial, tree.GetCheck(root));
        CStringArray checked;
        // Returns checked items without the partial ones. Had the root stayed checked, its own
        // path would cover C and A as well.
        tree.GetCheckedPaths(checked, NULL);
        ASSERT_EQ(1, checked.GetSize());
        EXPECT_STREQ(folders.Path("C"), checked[0]);
        PostClick(Wizard(), IDOK);
    });
    EXPECT_EQ(IDOK, wizard.DoModal());
    ASSERT_EQ(2, set.sourcePaths.GetSize());
    // Paths from the tree are written first and the ones it could not show are appended, so the
    // former first entry is now second. Dropping it would lose a source merely because its drive
    // is absent.
    EXPECT_STREQ(unshown, set.sourcePaths[1]);
    EXPECT_STREQ(folders.Path("C"), set.sourcePaths[0]);
}

// Walks through the refusals in order: empty name, duplicate name, then a size filter without a
// size. A refused page stays open, so the next step continues on it.
TEST(BackupWizard, PageChecksNavigationAndCancel)
{
    SourceFolders folders;
    CFileSetInfoClass set;
    set.name = "Photos";
    set.sourcePaths.Add(folders.Path("C"));
    // Set explicitly so the last check proves that Cancel discarded the ticked size box.
    set.filter.sizeEnabled = FALSE;
    CStringArray others;
    others.Add("Music");
    CBackupWizardDialog wizard(&set, &others, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = Wizard();
        SetItemText(w, IDC_BW1_NAME_EDIT, "");
        PostClick(w, IDC_BW_NEXT);
    });
    driver.Step([&] {
        HWND w = Wizard();
        // Next is enabled on the first page and disabled on the second, so this shows that the
        // empty name did not let the wizard move on.
        EXPECT_TRUE(IsEnabled(w, IDC_BW_NEXT));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, IDC_BW1_NAME_EDIT)));
        SetItemText(w, IDC_BW1_NAME_EDIT, "Music");
        PostClick(w, IDC_BW_NEXT);
    });
    driver.Step([&] {
        HWND w = Wizard();
        SetItemText(w, IDC_BW1_NAME_EDIT, "Pictures");
        PostClick(w, IDC_BW_NEXT);
    });
    driver.Step([&] {
        HWND w = Wizard();
        // GetDlgItem searches direct children only, so the controls of both pages belong to the
        // wizard window itself and changing the page shows one group and hides the other.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(w, IDC_BW1_NAME_EDIT)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, IDC_BW2_SIZE_CHECK)));
        EXPECT_FALSE(IsEnabled(w, IDC_BW_NEXT));
        EXPECT_TRUE(IsEnabled(w, IDC_BW_PREVIOUS));
        // The size box starts unticked, so its edit is disabled; the next step expects it enabled
        // after the click.
        EXPECT_FALSE(IsEnabled(w, IDC_BW2_SIZE_EDIT));
        SetCheck(w, IDC_BW2_SIZE_CHECK, true);
        PostClick(w, IDC_BW2_SIZE_CHECK);
    });
    driver.Step([&] {
        HWND w = Wizard();
        EXPECT_TRUE(IsEnabled(w, IDC_BW2_SIZE_EDIT));
        SetItemText(w, IDC_BW2_SIZE_EDIT, "");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = Wizard();
        // After the refusal the focus is moved to the field that has to be corrected.
        EXPECT_EQ(IDC_BW2_SIZE_EDIT, FocusedId(w));
        PostClick(w, IDC_BW_PREVIOUS);   // no check on the way back
    });
    driver.Step([&] {
        HWND w = Wizard();
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(w, IDC_BW1_NAME_EDIT)));
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    ASSERT_EQ(3u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILE_SET_NAME_NOT_SPECIFIED", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILE_SET_NAME_DUPLICATED", driver.m_boxes[1]);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_SPECIFIED", driver.m_boxes[2]);
    // "Pictures" passed the check of the first page, but the wizard edits its own values until OK,
    // so the set keeps its old name.
    EXPECT_STREQ("Photos", set.name);
    EXPECT_FALSE(set.filter.sizeEnabled);
}

TEST(BackupWizard, FilterPageWritesTheFilterOnOk)
{
    SourceFolders folders;
    CFileSetInfoClass set;
    set.name = "Work";
    set.sourcePaths.Add(folders.Path("C"));
    // Leaves the group added below as the only one, so row 0 of the list and GetGroup(0) both mean
    // it.
    set.filter.RemoveAllGroups();
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->name = "Documents";
    group->extensions.Add("doc");
    group->extensions.Add("txt");
    // Starting unselected makes the first OK fail once the extension filter is switched on.
    group->selected = FALSE;
    set.filter.AddGroup(group);
    CBackupWizardDialog wizard(&set, NULL, NULL);
    DialogDriver driver;
    driver.Step([&] { PostClick(Wizard(), IDC_BW_NEXT); });
    driver.Step([&] {
        HWND w = Wizard();
        HWND list = ::GetDlgItem(w, IDC_BW2_EXTENSION_LIST);
        char text[80] = "";
        LVITEMA item = {};
        // The message copies the text into the caller's buffer, so both the pointer and its size
        // have to be set; the zeroed structure already names column 0.
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ::SendMessageA(list, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
        EXPECT_STREQ("Documents (*.doc, *.txt)", text);
        SetCheck(w, IDC_BW2_EXTENSION_CHECK, true);
        PostClick(w, IDC_BW2_EXTENSION_CHECK);
        SetCheck(w, IDC_BW2_NAME_CHECK, true);
        PostClick(w, IDC_BW2_NAME_CHECK);
        SetItemText(w, IDC_BW2_NAME_EDIT, "*.doc");
        SetCheck(w, IDC_BW2_SIZE_CHECK, true);
        PostClick(w, IDC_BW2_SIZE_CHECK);
        // Eighteen digits do not fit in 32 bits, so this fails if the number is read through an
        // int. It is kept as typed with the unit beside it; multiplied by even 1024 it would
        // exceed 64 bits.
        SetItemText(w, IDC_BW2_SIZE_EDIT, "999999999999999999");
        SelectCombo(w, IDC_BW2_SIZE_UNIT, 2);
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        // No group ticked: refused; tick it and confirm.
        HWND w = Wizard();
        EXPECT_EQ(IDC_BW2_EXTENSION_LIST, FocusedId(w));
        LVITEMA item = {};
        item.stateMask = LVIS_STATEIMAGEMASK;
        // List view check boxes are state images: 1 is unticked and 2 is ticked. The macro shifts
        // the index into bits 12 to 15, giving 0x2000.
        item.state = INDEXTOSTATEIMAGEMASK(2);
        ::SendMessageA(::GetDlgItem(w, IDC_BW2_EXTENSION_LIST), LVM_SETITEMSTATE, 0, (LPARAM)&item);
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, wizard.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_EXTENSION_NOT_CHECKED", driver.m_boxes[0]);
    EXPECT_TRUE(set.filter.nameEnabled);
    EXPECT_STREQ("*.doc", set.filter.namePattern);
    EXPECT_TRUE(set.filter.extensionEnabled);
    EXPECT_TRUE(set.filter.GetGroup(0)->selected);
    EXPECT_TRUE(set.filter.sizeEnabled);
    EXPECT_EQ(999999999999999999ULL, set.filter.sizeValue);
    EXPECT_EQ(2, set.filter.sizeUnit);
}

// A translation may put the parts of the size sentence in another order, and the controls must
// follow the placeholders. The filter page is never opened here, so the layout has to be done when
// the wizard is created.
TEST(BackupWizard, SizeControlsFollowTheOrderOfTheSizeSentence)
{
    SingletonClass* context = SingletonClass::GetInstance();
    context->m_stringMap.SetAt("IDS_BACKUP_FILE_SET_INFO_FILTER_SIZE", "Size --SIZE-- --UNIT-- --CONDITION--");
    SourceFolders folders;
    CFileSetInfoClass set;
    set.name = "Order";
    set.sourcePaths.Add(folders.Path("C"));
    CBackupWizardDialog wizard(&set, NULL, NULL);
    DialogDriver driver;
    // Kept outside the step because the windows no longer exist when DoModal has returned.
    int condition = 0, edit = 0, spin = 0, unit = 0, editTop = 0, conditionTop = 0;
    driver.Step([&] {
        HWND w = Wizard();
        RECT rect;
        ::GetWindowRect(::GetDlgItem(w, IDC_BW2_SIZE_CONDITION), &rect);
        condition = rect.left;
        conditionTop = rect.top;
        ::GetWindowRect(::GetDlgItem(w, IDC_BW2_SIZE_EDIT), &rect);
        edit = rect.left;
        editTop = rect.top;
        ::GetWindowRect(::GetDlgItem(w, IDC_BW2_SIZE_SPIN), &rect);
        spin = rect.left;
        ::GetWindowRect(::GetDlgItem(w, IDC_BW2_SIZE_UNIT), &rect);
        unit = rect.left;
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    // The string map is shared by the whole process. The key is removed before the comparisons so
    // that later tests see the key text again.
    context->m_stringMap.RemoveKey("IDS_BACKUP_FILE_SET_INFO_FILTER_SIZE");
    // The spin control has no placeholder of its own; it has to travel with the edit it belongs
    // to.
    EXPECT_LT(edit, spin);
    EXPECT_LT(spin, unit);
    EXPECT_LT(unit, condition);
    // Equal tops show that the controls were reordered within one row and not wrapped.
    EXPECT_EQ(conditionTop, editTop);
}
