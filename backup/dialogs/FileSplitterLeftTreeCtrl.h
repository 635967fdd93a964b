#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <shlobj.h>

// Owned cache of folder totals by full path.
class CFilePathSizeArrayClass
{
public:
    struct Entry
    {
        CString path;
        unsigned __int64 bytes;
        unsigned __int64 files;
    };
    CFilePathSizeArrayClass() {}
    virtual ~CFilePathSizeArrayClass();
    CFilePathSizeArrayClass(const CFilePathSizeArrayClass&) = delete;
    CFilePathSizeArrayClass& operator=(const CFilePathSizeArrayClass&) = delete;

    Entry* Find(const CString& path) const;
    void Add(const CString& path, unsigned __int64 bytes, unsigned __int64 files);
    // Drops every entry whose path is not in the list (case-insensitive).
    void KeepOnly(const CStringArray& paths);

    CPtrArray m_entries;
};

// The source tree of the backup wizard: the shell's name space below the computer folder with a
// check box on every item. Check states are state images: 0 none (the root), 1 unchecked,
// 2 checked, 3 partly checked. Folders are filled on their first expansion. Stored paths that no
// tree item stands for are kept apart and handed back with the checked ones.
// User-interface thread only.
class CFileSplitterLeftTreeCtrl : public CTreeCtrl
{
public:
    enum
    {
        kNoCheck = 0,
        kUnchecked = 1,
        kChecked = 2,
        kPartial = 3
    };

    CFileSplitterLeftTreeCtrl();
    virtual ~CFileSplitterLeftTreeCtrl();

    void SetCheckedPaths(const CStringArray& paths);
    void BuildTree();
    // Topmost checked items below 'start' (NULL: the root), sorted case-sensitively.
    BOOL GetCheckedPaths(CStringArray& paths, HTREEITEM start);
    // The checked paths and the stored paths the tree never showed, sorted, none below another.
    void GetSelectedSources(CStringArray& paths);
    void UpdateTotals();
    void ToggleCheck(HTREEITEM item);
    int GetCheck(HTREEITEM item) const;
    CString GetFullPath(HTREEITEM item) const;
    // The item standing for the path when it has been inserted, else NULL.
    HTREEITEM FindPathItem(const CString& path);

    CStringArray m_storedPaths;
    CStringArray m_unshownPaths;   // stored paths that no tree item stands for
    CFilePathSizeArrayClass m_sizeCache;
    CImageList m_stateImages;

protected:
    struct ItemData
    {
        IShellFolder* folder;
        LPITEMIDLIST relative;
        LPITEMIDLIST absolute;
    };

    void InsertRootItem(IShellFolder* folder, LPCITEMIDLIST list, const CString& name);
    void FillChildren(IShellFolder* folder, LPCITEMIDLIST parentList, HTREEITEM parent, BOOL drivesOnly);
    void SortChildren(HTREEITEM item);
    static int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM);
    BOOL ExpandToPath(HTREEITEM item, const CString& path);
    void SetCheck(HTREEITEM item, int state);
    void SetSubtreeCheck(HTREEITEM item, int state);
    void UpdateParentChecks(HTREEITEM item);

    afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
    afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    IMalloc* m_malloc;
};
