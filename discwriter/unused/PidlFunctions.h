// Shell item-identifier lists: allocation, walking, joining and copying, and the shell folder
// calls that turn paths into lists and back, with icons, type names and context menus.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Zeroed memory from the shell's allocator, or NULL.
LPITEMIDLIST PidlAlloc(UINT cb);
// The next item identifier, or NULL at the terminator.
LPITEMIDLIST PidlNext(LPCITEMIDLIST pidl);
// Bytes of a list including its 2-byte terminator; 0 for NULL.
UINT PidlSize(LPCITEMIDLIST pidl);
UINT PidlGetSize(LPCITEMIDLIST pidl);
// A new list of both lists joined (either may be NULL).
LPITEMIDLIST PidlConcat(LPCITEMIDLIST pidlFirst, LPCITEMIDLIST pidlSecond);
// A copy of the first item identifier of pidl followed by a terminator.
LPITEMIDLIST PidlCopyItem(IMalloc* pMalloc, LPCITEMIDLIST pidl);
// The item's display name (up to 260 characters) in pszText; FALSE on failure.
BOOL StrRetToText(IShellFolder* pFolder, LPCITEMIDLIST pidl, DWORD dwFlags, LPSTR pszText);
// The desktop's parse of a path, or NULL.
LPITEMIDLIST PidlFromPath(LPCSTR pszPath);
// The full list of a folder's item: its parsing name parsed on the desktop.
LPITEMIDLIST PidlFromFolderItem(IShellFolder* pFolder, LPCITEMIDLIST pidl);
// The folder's parse of a path relative to it, or NULL.
LPITEMIDLIST PidlParse(IShellFolder* pFolder, LPCSTR pszPath);
LPITEMIDLIST PidlParseName(IShellFolder* pFolder, LPCSTR pszPath);
// The desktop's sub-folder object for an absolute list, or NULL; the caller releases it.
IShellFolder* FolderFromPidl(LPCITEMIDLIST pidl);
// The system image list index of an absolute list's icon, -1 on failure.
int GetFileIconIndex(LPCITEMIDLIST pidl, BOOL bSmall, BOOL bOpen);
BOOL GetItemFindData(IShellFolder* pFolder, LPCITEMIDLIST pidl, WIN32_FIND_DATAA* pData);
BOOL GetItemTypeName(LPCITEMIDLIST pidl, LPSTR pszText);
// The item's context menu at a screen point; the chosen command runs. FALSE on failure.
BOOL ShowItemContextMenu(HWND hWnd, IShellFolder* pFolder, LPCITEMIDLIST pidl, POINT pt);
// Frees a list with the shell's allocator.
void PidlFree(LPITEMIDLIST pidl);
