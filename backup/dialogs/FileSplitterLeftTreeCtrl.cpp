/*
 * Shows the shell's drives, folders and files as a tree with check boxes and reports which paths
 * are checked and how large they are. SetCheckedPaths has to come before BuildTree, which inserts
 * the root and its children and opens the branches leading to the stored paths; deeper levels are
 * read from the shell when an item is first expanded. Each item carries an ItemData with a folder
 * reference and two id lists, given back in OnDeleteItem. A click or the space bar goes through
 * ToggleCheck, which updates the items below, those above and then the totals line.
 */
#include "FileSplitterLeftTreeCtrl.h"

#include "AppFunctions.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "IShellFolderEnumerateAllFilesClass.h"
#include "ShellItemIdList.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kNameSize = 520;

int CompareExactly(const CString& a, const CString& b)
{
    return strcmp(a, b);
}

// Returns an empty string on failure; callers take an empty parsing name to mean that the item has
// no path.
CString DisplayName(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags)
{
    char name[kNameSize] = "";
    if (!GetShellDisplayName(folder, item, flags, name, sizeof(name)))
        return CString();
    return name;
}
}

CFilePathSizeArrayClass::~CFilePathSizeArrayClass()
{
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
        delete static_cast<Entry*>(m_entries[i]);
}

CFilePathSizeArrayClass::Entry* CFilePathSizeArrayClass::Find(const CString& path) const
{
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        Entry* entry = static_cast<Entry*>(m_entries[i]);
        if (IsSamePath(entry->path, path))
            return entry;
    }
    return NULL;
}

// Does not look for an existing entry, so call it only after Find has returned NULL for the path,
// as UpdateTotals does.
void CFilePathSizeArrayClass::Add(const CString& path, unsigned __int64 bytes, unsigned __int64 files)
{
    m_entries.Add(new Entry{path, bytes, files});
}

void CFilePathSizeArrayClass::KeepOnly(const CStringArray& paths)
{
    // Runs from the end so that RemoveAt shifts only entries already checked.
    for (INT_PTR i = m_entries.GetSize() - 1; i >= 0; --i) {
        Entry* entry = static_cast<Entry*>(m_entries[i]);
        if (FindInStringArray(paths, entry->path, 0, TRUE) < 0) {
            delete entry;
            m_entries.RemoveAt(i);
        }
    }
}

BEGIN_MESSAGE_MAP(CFileSplitterLeftTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CFileSplitterLeftTreeCtrl::CFileSplitterLeftTreeCtrl() : m_malloc(NULL)
{
    if (FAILED(::SHGetMalloc(&m_malloc)))
        m_malloc = NULL;
}

// OnDeleteItem frees item data through m_malloc, so the tree's items must be gone before this
// runs.
CFileSplitterLeftTreeCtrl::~CFileSplitterLeftTreeCtrl()
{
    if (m_malloc != NULL)
        m_malloc->Release();
}

void CFileSplitterLeftTreeCtrl::SetCheckedPaths(const CStringArray& paths)
{
    m_storedPaths.RemoveAll();
    m_storedPaths.Append(paths);
}

int CFileSplitterLeftTreeCtrl::GetCheck(HTREEITEM item) const
{
    // The state image index sits in bits 12 to 15 of the item state, so a state of 0x2000 gives
    // index 2. SetCheck shifts the other way.
    return (int)((GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

void CFileSplitterLeftTreeCtrl::SetCheck(HTREEITEM item, int state)
{
    SetItemState(item, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK);
}

CString CFileSplitterLeftTreeCtrl::GetFullPath(HTREEITEM item) const
{
    ItemData* data = item != NULL ? reinterpret_cast<ItemData*>(GetItemData(item)) : NULL;
    if (data == NULL)
        return CString();
    return DisplayName(data->folder, data->relative, SHGDN_FORPARSING);
}

// Rebuilds the whole tree. The root is the drives folder when it can be found among the desktop's
// items and bound, otherwise the desktop itself; drivesOnly records which of the two it is.
void CFileSplitterLeftTreeCtrl::BuildTree()
{
    if (m_stateImages.GetSafeHandle() == NULL) {
        CBitmap strip;
        if (strip.LoadBitmap(IDB_WIZARD_CHECK_BOXES) && m_stateImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 0))
            m_stateImages.Add(&strip, RGB(255, 255, 255));
    }
    SetImageList(&m_stateImages, TVSIL_STATE);
    char windows[MAX_PATH] = "";
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    // Cuts the Windows directory down to its drive root, for example "C:\Windows" to "C:\"; the
    // path only serves to obtain the shell's shared small-icon list.
    windows[3] = 0;
    SHFILEINFOA info = {};
    HIMAGELIST system = (HIMAGELIST)::SHGetFileInfoA(windows, 0, &info, sizeof(info),
                                                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (system != NULL)
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)system);

    DeleteAllItems();
    m_unshownPaths.RemoveAll();
    IShellFolder* desktop = NULL;
    if (m_malloc == NULL || FAILED(::SHGetDesktopFolder(&desktop)))
        return;
    LPITEMIDLIST desktopList = NULL;
    if (FAILED(::SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &desktopList))) {
        desktop->Release();
        return;
    }
    // root holds its own reference even while it equals desktop, so the two are released
    // separately at the end.
    IShellFolder* root = desktop;
    root->AddRef();
    LPITEMIDLIST rootList = ConcatItemIdLists(desktopList, NULL);
    CString rootName = DisplayName(desktop, desktopList, SHGDN_NORMAL);
    BOOL drivesOnly = FALSE;

    LPITEMIDLIST drivesList = NULL;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &drivesList))) {
        const CString drivesPath = DisplayName(desktop, drivesList, SHGDN_FORPARSING);
        IEnumIDList* items = NULL;
        {
            IShellFolderEnumerateAllFilesClass showAll;
            if (FAILED(desktop->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                            &items)))
                items = NULL;
        }
        LPITEMIDLIST item = NULL;
        ULONG fetched = 0;
        while (items != NULL && items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
            const BOOL match = DisplayName(desktop, item, SHGDN_FORPARSING) == drivesPath;
            IShellFolder* computer = NULL;
            if (match && SUCCEEDED(desktop->BindToObject(item, NULL, IID_IShellFolder, (void**)&computer))) {
                root->Release();
                root = computer;
                m_malloc->Free(rootList);
                rootList = ConcatItemIdLists(desktopList, item);
                rootName = DisplayName(desktop, item, SHGDN_NORMAL);
                drivesOnly = TRUE;
            }
            m_malloc->Free(item);
            if (drivesOnly)
                break;
        }
        if (items != NULL)
            items->Release();
        m_malloc->Free(drivesList);
    }

    InsertRootItem(root, rootList, rootName);
    // The root's children have to be in place before Expand, as OnItemExpanding fills nothing for
    // an item without a parent.
    FillChildren(root, rootList, GetRootItem(), drivesOnly);
    Expand(GetRootItem(), TVE_EXPAND);
    for (INT_PTR i = 0; i < m_storedPaths.GetSize(); ++i) {
        // A stored path with no item, such as one on a drive left out of the tree or a deleted
        // folder, is remembered so that GetSelectedSources can still return it.
        if (!ExpandToPath(GetRootItem(), m_storedPaths[i]))
            m_unshownPaths.Add(m_storedPaths[i]);
    }
    UpdateTotals();
    SelectItem(GetRootItem());
    root->Release();
    m_malloc->Free(rootList);
    m_malloc->Free(desktopList);
    desktop->Release();
}

void CFileSplitterLeftTreeCtrl::InsertRootItem(IShellFolder* folder, LPCITEMIDLIST list, const CString& name)
{
    ItemData* data = static_cast<ItemData*>(m_malloc->Alloc(sizeof(ItemData)));
    if (data == NULL)
        return;
    // The item keeps its own folder reference and id lists, so BuildTree may release root and
    // rootList afterwards.
    folder->AddRef();
    data->folder = folder;
    data->relative = CopyFirstItemId(m_malloc, list);
    data->absolute = ConcatItemIdLists(list, NULL);
    const int icon = GetShellIconIndex(list, FALSE, FALSE);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>((const char*)name);
    insert.item.iImage = insert.item.iSelectedImage = icon;
    insert.item.cChildren = 1;
    insert.item.lParam = (LPARAM)data;
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.state = INDEXTOSTATEIMAGEMASK(kNoCheck);
    InsertItem(&insert);
}

// Adds one level of items below parent; parentList is the parent's absolute id list, to which each
// child's id is appended. With drivesOnly set, an item whose parsing name is not three characters
// long, as "C:\" is, gets left out unless that name is empty, and so do removable and CD drives.
void CFileSplitterLeftTreeCtrl::FillChildren(IShellFolder* folder, LPCITEMIDLIST parentList, HTREEITEM parent,
                                             BOOL drivesOnly)
{
    IEnumIDList* items = NULL;
    {
        IShellFolderEnumerateAllFilesClass showAll;
        if (FAILED(folder->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items)) ||
            items == NULL)
            return;
    }
    const int parentState = GetCheck(parent);
    HTREEITEM after = TVI_LAST;
    LPITEMIDLIST item = NULL;
    ULONG fetched = 0;
    while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        const CString path = DisplayName(folder, item, SHGDN_FORPARSING);
        ULONG shell = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_SHARE | SFGAO_LINK | SFGAO_READONLY |
                      SFGAO_HIDDEN | SFGAO_CANCOPY;
        BOOL skip = FALSE, asked = FALSE;
        if (!path.IsEmpty()) {
            if (path.GetLength() == 3) {
                const UINT type = ::GetDriveTypeA(path);
                if (drivesOnly && (type == DRIVE_REMOVABLE || type == DRIVE_CDROM))
                    skip = TRUE;
                else if (type == DRIVE_REMOVABLE) {
                    shell = SFGAO_FOLDER | SFGAO_REMOVABLE;
                    asked = TRUE;
                }
            } else if (drivesOnly) {
                skip = TRUE;
            }
        }
        if (skip) {
            m_malloc->Free(item);
            continue;
        }
        if (!asked) {
            LPCITEMIDLIST one = item;
            // shell goes in as the set of attributes asked for and comes back as those present, so
            // it is cleared when the call fails, or the whole request would count as the answer.
            if (FAILED(folder->GetAttributesOf(1, &one, &shell)))
                shell = 0;
        }
        DWORD attributes = 0;
        const BOOL valid = !path.IsEmpty() && GetPathAttributes(path, attributes);
        UINT state = 0;
        if (shell & SFGAO_SHARE)
            state |= INDEXTOOVERLAYMASK(1);
        if (shell & SFGAO_LINK)
            state |= INDEXTOOVERLAYMASK(2);
        // File-system attributes take precedence, and the shell's flag stands in where they cannot
        // be read. Drive roots are exempt from dimming, as they commonly carry the hidden and
        // system attributes.
        const BOOL hidden = valid ? (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0
                                  : (shell & SFGAO_HIDDEN) != 0;
        if (hidden && path.GetLength() != 3)
            state |= TVIS_CUT;

        ItemData* data = static_cast<ItemData*>(m_malloc->Alloc(sizeof(ItemData)));
        const CString name = data != NULL ? DisplayName(folder, item, SHGDN_INFOLDER) : CString();
        if (data == NULL || name.IsEmpty()) {
            if (data != NULL)
                m_malloc->Free(data);
            m_malloc->Free(item);
            break;
        }
        LPITEMIDLIST absolute = ConcatItemIdLists(parentList, item);
        const int icon = GetShellIconIndex(absolute, FALSE, FALSE);
        folder->AddRef();
        data->folder = folder;
        // item is freed at the end of this pass, so the data keeps its own copy.
        data->relative = ConcatItemIdLists(item, NULL);
        data->absolute = absolute;
        // Only decides whether an expand button is offered; the children themselves are read in
        // OnItemExpanding. A directory whose attributes can be read needs at least one entry to
        // get a button.
        BOOL children;
        if (!valid)
            children = (shell & SFGAO_FOLDER) != 0;
        else
            children = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && DirectoryHasEntries(path);

        // A checked parent passes its state on, which is how a check set on an unopened folder
        // reaches its children later. Otherwise the stored paths decide: with only "C:\a\b"
        // stored, "C:\a" becomes partial, while "C:\a\b" has the same length as the stored path
        // and becomes checked.
        int check = kUnchecked;
        if (parentState == kChecked) {
            check = kChecked;
        } else {
            for (INT_PTR i = 0; i < m_storedPaths.GetSize(); ++i) {
                if (IsPathInside(path, m_storedPaths[i]))
                    check = m_storedPaths[i].GetLength() == path.GetLength() ? kChecked : kPartial;
            }
        }
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = const_cast<char*>((const char*)name);
        insert.item.iImage = insert.item.iSelectedImage = icon;
        insert.item.cChildren = children ? 1 : 0;
        insert.item.lParam = (LPARAM)data;
        insert.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT;
        insert.item.state = state | INDEXTOSTATEIMAGEMASK(check);
        HTREEITEM inserted = InsertItem(&insert);
        if (inserted != NULL)
            after = inserted;
        m_malloc->Free(item);
    }
    items->Release();
}

// Also runs when an item closes. Once an item has been expanded its children exist already, and
// TVIS_EXPANDEDONCE stops a second fill.
void CFileSplitterLeftTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    const NMTREEVIEWA* view = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    HTREEITEM item = view->itemNew.hItem;
    ItemData* data = reinterpret_cast<ItemData*>(GetItemData(item));
    // The root's children are filled when the tree is built; a shell that binds the root's own
    // id inside the root would otherwise list them a second time.
    if ((GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) != 0 || data == NULL ||
        GetParentItem(item) == NULL)
        return;
    IShellFolder* own = NULL;
    if (FAILED(data->folder->BindToObject(data->relative, NULL, IID_IShellFolder, (void**)&own)) || own == NULL)
        return;
    FillChildren(own, data->absolute, item, FALSE);
    own->Release();
    // Only levels filled here are sorted; the root's children keep the order in which the shell
    // lists them.
    SortChildren(item);
    Invalidate();
}

void CFileSplitterLeftTreeCtrl::SortChildren(HTREEITEM item)
{
    TVSORTCB sort = {item, CompareItems, 0};
    SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)&sort);
}

// Orders by parsing path without regard to case; an item with a path comes before one without, and
// two without are compared by their names in the folder.
int CALLBACK CFileSplitterLeftTreeCtrl::CompareItems(LPARAM first, LPARAM second, LPARAM)
{
    const ItemData* a = reinterpret_cast<const ItemData*>(first);
    const ItemData* b = reinterpret_cast<const ItemData*>(second);
    const CString pathA = DisplayName(a->folder, a->relative, SHGDN_FORPARSING);
    const CString pathB = DisplayName(b->folder, b->relative, SHGDN_FORPARSING);
    if (!pathA.IsEmpty() && !pathB.IsEmpty())
        return _stricmp(pathA, pathB);
    if (!pathA.IsEmpty())
        return -1;
    if (!pathB.IsEmpty())
        return 1;
    return _stricmp(DisplayName(a->folder, a->relative, SHGDN_INFOLDER),
                    DisplayName(b->folder, b->relative, SHGDN_INFOLDER));
}

// Opens each ancestor of path on the way down but not the item itself. The first Expand of an item
// triggers OnItemExpanding, so GetChildItem then finds children that did not exist before. For
// "C:\a\b" it opens "C:\" and "C:\a" and returns TRUE at "C:\a\b"; if the children of "C:\a" run
// out first, the result is FALSE.
BOOL CFileSplitterLeftTreeCtrl::ExpandToPath(HTREEITEM item, const CString& path)
{
    for (HTREEITEM child = GetChildItem(item); child != NULL;) {
        const CString full = GetFullPath(child);
        if (!full.IsEmpty() && IsPathInside(full, path)) {
            if (full.GetLength() == path.GetLength())
                return TRUE;
            Expand(child, TVE_EXPAND);
            item = child;
            child = GetChildItem(item);
            continue;
        }
        child = GetNextSiblingItem(child);
    }
    return FALSE;
}

// Same descent as ExpandToPath but without opening anything, so an item below a folder that was
// never expanded is not found and gives NULL.
HTREEITEM CFileSplitterLeftTreeCtrl::FindPathItem(const CString& path)
{
    HTREEITEM item = GetRootItem();
    for (HTREEITEM child = GetChildItem(item); child != NULL;) {
        const CString full = GetFullPath(child);
        if (!full.IsEmpty() && IsPathInside(full, path)) {
            if (full.GetLength() == path.GetLength())
                return child;
            child = GetChildItem(child);
            continue;
        }
        child = GetNextSiblingItem(child);
    }
    return NULL;
}

void CFileSplitterLeftTreeCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    UINT where = 0;
    HTREEITEM item = HitTest(point, &where);
    // A click on the box, icon or label toggles the item; one on the expand button or beside the
    // label does not.
    if (item != NULL && (where & (TVHT_ONITEMSTATEICON | TVHT_ONITEMICON | TVHT_ONITEMLABEL)) != 0)
        ToggleCheck(item);
    CTreeCtrl::OnLButtonDown(flags, point);
}

void CFileSplitterLeftTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_SPACE) {
        HTREEITEM caret = GetSelectedItem();
        if (caret != NULL)
            ToggleCheck(caret);
    }
    CTreeCtrl::OnKeyDown(key, repeat, flags);
}

// A partial item becomes checked rather than unchecked, and an item without a box is left alone.
void CFileSplitterLeftTreeCtrl::ToggleCheck(HTREEITEM item)
{
    const int state = GetCheck(item);
    int next;
    if (state == kUnchecked || state == kPartial)
        next = kChecked;
    else if (state == kChecked)
        next = kUnchecked;
    else
        return;
    // The item's own state has to be set first, because UpdateParentChecks reads it, and the
    // totals come last, because they are collected from the finished states.
    SetCheck(item, next);
    SetSubtreeCheck(item, next);
    UpdateParentChecks(item);
    UpdateTotals();
}

// Reaches only children already in the tree; those of an unopened checked folder get their state
// from FillChildren.
void CFileSplitterLeftTreeCtrl::SetSubtreeCheck(HTREEITEM item, int state)
{
    for (HTREEITEM child = GetChildItem(item); child != NULL; child = GetNextSiblingItem(child)) {
        if (GetCheck(child) == kNoCheck)
            continue;
        SetCheck(child, state);
        SetSubtreeCheck(child, state);
    }
}

void CFileSplitterLeftTreeCtrl::UpdateParentChecks(HTREEITEM item)
{
    for (HTREEITEM parent = GetParentItem(item); parent != NULL; parent = GetParentItem(parent)) {
        if (GetCheck(parent) == kNoCheck)
            return;
        // Children that agree pass their state on, and a mixture gives partial: checked, checked,
        // unchecked takes common through checked, checked, partial. A further checked child
        // differs from partial and so leaves it partial.
        int common = -1;
        for (HTREEITEM child = GetChildItem(parent); child != NULL; child = GetNextSiblingItem(child)) {
            const int state = GetCheck(child);
            common = common < 0 || common == state ? state : kPartial;
        }
        SetCheck(parent, common < 0 ? kUnchecked : common);
    }
}

// Adds only the topmost checked items: a checked folder stands for everything below it and is not
// entered, while partial items and those without a box are searched. Appends to paths without
// clearing it; a NULL start means the whole tree.
BOOL CFileSplitterLeftTreeCtrl::GetCheckedPaths(CStringArray& paths, HTREEITEM start)
{
    if (start == NULL)
        start = GetRootItem();
    for (HTREEITEM child = start != NULL ? GetChildItem(start) : NULL; child != NULL;
         child = GetNextSiblingItem(child)) {
        const int state = GetCheck(child);
        if (state == kChecked)
            paths.Add(GetFullPath(child));
        else if (state == kPartial || state == kNoCheck)
            GetCheckedPaths(paths, child);
    }
    SortStringArray(paths, CompareExactly);
    return TRUE;
}

void CFileSplitterLeftTreeCtrl::GetSelectedSources(CStringArray& paths)
{
    GetCheckedPaths(paths, NULL);
    // Sources the tree cannot show stay selected; one inside a checked source adds nothing.
    const INT_PTR checked = paths.GetSize();
    for (INT_PTR i = 0; i < m_unshownPaths.GetSize(); ++i) {
        BOOL covered = FALSE;
        for (INT_PTR j = 0; j < checked && !covered; ++j)
            covered = IsPathInside(paths[j], m_unshownPaths[i]);
        if (!covered && FindInStringArray(paths, m_unshownPaths[i], 0, FALSE) < 0)
            paths.Add(m_unshownPaths[i]);
    }
    SortStringArray(paths, CompareExactly);
}

// Adds up the checked paths, measuring only those not yet in m_sizeCache, and writes the result to
// the parent's totals line if there is one.
void CFileSplitterLeftTreeCtrl::UpdateTotals()
{
    CStringArray paths;
    GetCheckedPaths(paths, NULL);
    HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    unsigned __int64 bytes = 0, files = 0;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CFilePathSizeArrayClass::Entry* entry = m_sizeCache.Find(paths[i]);
        if (entry == NULL) {
            unsigned __int64 b = 0, f = 0;
            GetFolderSize(paths[i], b, f, TRUE, NULL, NULL);
            m_sizeCache.Add(paths[i], b, f);
            entry = m_sizeCache.Find(paths[i]);
        }
        bytes += entry->bytes;
        files += entry->files;
    }
    // Sizes of paths no longer checked are dropped, so checking one again measures it anew.
    m_sizeCache.KeepOnly(paths);
    CString text = LoadMapString("IDS_BW_1_TOTAL_SIZE");
    CString count;
    count.Format("%I64u", files);
    ReplacePlaceholder(text, "--TOTAL SIZE--", FormatSizeText((__int64)bytes, -1), TRUE);
    ReplacePlaceholder(text, "--TOTAL BYTES--", FormatSizeText((__int64)bytes, 0), TRUE);
    ReplacePlaceholder(text, "--TOTAL COUNT--", count, FALSE);
    CWnd* parent = GetParent();
    HWND line = parent != NULL ? ::GetDlgItem(parent->m_hWnd, IDC_BW1_TOTALS) : NULL;
    if (line != NULL)
        ::SetWindowTextA(line, text);
    ::SetCursor(old);
}

void CFileSplitterLeftTreeCtrl::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    const NMTREEVIEWA* view = reinterpret_cast<NMTREEVIEWA*>(header);
    ItemData* data = reinterpret_cast<ItemData*>(view->itemOld.lParam);
    if (data != NULL && m_malloc != NULL) {
        // data holds the pointers to the folder and both lists, so it has to be freed last.
        data->folder->Release();
        m_malloc->Free(data->relative);
        m_malloc->Free(data->absolute);
        m_malloc->Free(data);
    }
    *result = 0;
}
