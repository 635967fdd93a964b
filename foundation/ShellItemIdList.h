#pragma once
#include <afx.h>
#include <shlobj.h>

// Shell item-ID list helpers: items of a 16-bit byte count (counting itself) and their bytes, ended by a
// count of 0.
void* ShellAlloc(UINT size);
UINT GetIDListSize(LPCITEMIDLIST list);
LPITEMIDLIST GetNextItemId(LPCITEMIDLIST list);
LPITEMIDLIST SkipItemId(LPCITEMIDLIST list);
LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second);
LPITEMIDLIST CopyFirstItemId(IMalloc* allocator, LPCITEMIDLIST list);
BOOL GetShellDisplayName(IShellFolder* folder, LPCITEMIDLIST item, DWORD shgdnFlags, char* buffer, int size);
int GetShellIconIndex(LPCITEMIDLIST item, BOOL large, BOOL open);
LPITEMIDLIST ParseShellDisplayName(IShellFolder* folder, LPCSTR path);
