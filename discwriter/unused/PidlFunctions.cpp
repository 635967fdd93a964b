/*
 * Handles item lists as raw memory: each item begins with its own byte count, and a count of zero
 * ends the list. The size, join and copy functions walk or copy these bytes, while the others pass
 * lists to the shell. Paths become lists through PidlParse, with the desktop folder as the
 * starting point for absolute ones, and StrRetToText makes the way back to text. Returned lists
 * are new memory that the caller must free, except for PidlNext, whose result points into the list
 * it was given.
 */
#include "PidlFunctions.h"

#include <shellapi.h>
#include <string.h>

namespace {

// The terminator is an item with only a zero cb field, which is a USHORT.
const UINT kTerminator = sizeof(USHORT);
// StrRetToText assumes this size for its output, so callers must pass a buffer of at least
// MAX_PATH bytes.
const UINT kMaxText = MAX_PATH;

// Owner of an interface pointer.
template <class T> class CPidlComRef
{
public:
    CPidlComRef() : m_p(NULL) {}
    ~CPidlComRef()
    {
        if (m_p != NULL)
            m_p->Release();
    }
    // Copying is disabled because two owners would each release the same reference.
    CPidlComRef(const CPidlComRef&) = delete;
    CPidlComRef& operator=(const CPidlComRef&) = delete;
    // Gives out the address for a call to fill in. A pointer already held would be overwritten
    // without being released, so use it once per object.
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p;
};

// A wide copy of an ANSI path for the parse calls.
bool ToWide(LPCSTR pszText, WCHAR* pszWide, int cchWide)
{
    // The length of -1 includes the terminating zero in the conversion. A path that does not fit
    // makes the call return 0, so it is refused rather than cut.
    return MultiByteToWideChar(CP_ACP, 0, pszText, -1, pszWide, cchWide) > 0;
}

} // namespace

LPITEMIDLIST PidlAlloc(UINT cb)
{
    LPITEMIDLIST pidl = (LPITEMIDLIST)CoTaskMemAlloc(cb);
    if (pidl != NULL)
        memset(pidl, 0, cb);
    return pidl;
}

void PidlFree(LPITEMIDLIST pidl)
{
    if (pidl != NULL)
        CoTaskMemFree(pidl);
}

LPITEMIDLIST PidlNext(LPCITEMIDLIST pidl)
{
    if (pidl == NULL || pidl->mkid.cb == 0)
        return NULL;
    // Items have no fixed size, so the step is a byte offset by the current item's cb.
    LPITEMIDLIST pNext = (LPITEMIDLIST)((const BYTE*)pidl + pidl->mkid.cb);
    return pNext->mkid.cb != 0 ? pNext : NULL;
}

UINT PidlSize(LPCITEMIDLIST pidl)
{
    if (pidl == NULL)
        return 0;
    // Items of 20 and 30 bytes give 2 + 20 + 30 = 52. The walk relies on a terminator being
    // present.
    UINT cb = kTerminator;
    for (const BYTE* p = (const BYTE*)pidl; ((LPCITEMIDLIST)p)->mkid.cb != 0; p += ((LPCITEMIDLIST)p)->mkid.cb)
        cb += ((LPCITEMIDLIST)p)->mkid.cb;
    return cb;
}

UINT PidlGetSize(LPCITEMIDLIST pidl)
{
    return PidlSize(pidl);
}

LPITEMIDLIST PidlConcat(LPCITEMIDLIST pidlFirst, LPCITEMIDLIST pidlSecond)
{
    // The first list loses its terminator so that the second follows directly. Lists of 22 and 32
    // bytes join into 20 + 32 = 52.
    UINT cbFirst = pidlFirst != NULL ? PidlSize(pidlFirst) - kTerminator : 0;
    UINT cbSecond = PidlSize(pidlSecond);
    // When the second list is NULL, the two extra bytes stay zero from PidlAlloc and serve as the
    // terminator. Two NULL lists therefore give a valid empty list.
    LPITEMIDLIST pidl = PidlAlloc(cbFirst + (cbSecond != 0 ? cbSecond : kTerminator));
    if (pidl == NULL)
        return NULL;
    if (cbFirst != 0)
        memcpy(pidl, pidlFirst, cbFirst);
    if (cbSecond != 0)
        memcpy((BYTE*)pidl + cbFirst, pidlSecond, cbSecond);
    return pidl;
}

LPITEMIDLIST PidlCopyItem(IMalloc* pMalloc, LPCITEMIDLIST pidl)
{
    if (pMalloc == NULL || pidl == NULL)
        return NULL;
    UINT cb = pidl->mkid.cb;
    // The memory comes from pMalloc, so it must be freed through that allocator.
    LPITEMIDLIST pCopy = (LPITEMIDLIST)pMalloc->Alloc(cb + kTerminator);
    if (pCopy == NULL)
        return NULL;
    memcpy(pCopy, pidl, cb);
    memset((BYTE*)pCopy + cb, 0, kTerminator);
    return pCopy;
}

BOOL StrRetToText(IShellFolder* pFolder, LPCITEMIDLIST pidl, DWORD dwFlags, LPSTR pszText)
{
    STRRET name;
    memset(&name, 0, sizeof(name));
    if (pFolder == NULL || FAILED(pFolder->GetDisplayNameOf(pidl, dwFlags, &name)))
        return FALSE;
    // The folder chooses the form in which it returns the name, so each form needs its own copy.
    switch (name.uType) {
    case STRRET_WSTR:
        WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, pszText, kMaxText, NULL, NULL);
        // WideCharToMultiByte does not terminate the text if the buffer is too small.
        pszText[kMaxText - 1] = '\0';
        // In this form the string was allocated for the caller, who has to free it.
        CoTaskMemFree(name.pOleStr);
        return TRUE;
    case STRRET_OFFSET:
        // The name lies inside the item itself, uOffset bytes from its start.
        lstrcpynA(pszText, (LPCSTR)pidl + name.uOffset, kMaxText);
        return TRUE;
    case STRRET_CSTR:
        lstrcpynA(pszText, name.cStr, kMaxText);
        return TRUE;
    default:
        return FALSE;
    }
}

LPITEMIDLIST PidlParse(IShellFolder* pFolder, LPCSTR pszPath)
{
    WCHAR szWide[MAX_PATH];
    if (pFolder == NULL || pszPath == NULL || !ToWide(pszPath, szWide, MAX_PATH))
        return NULL;
    ULONG cchEaten = 0;
    LPITEMIDLIST pidl = NULL;
    // The resulting list is relative to pFolder; it is absolute only when pFolder is the desktop.
    if (FAILED(pFolder->ParseDisplayName(NULL, NULL, szWide, &cchEaten, &pidl, NULL)))
        return NULL;
    return pidl;
}

LPITEMIDLIST PidlParseName(IShellFolder* pFolder, LPCSTR pszPath)
{
    return PidlParse(pFolder, pszPath);
}

LPITEMIDLIST PidlFromPath(LPCSTR pszPath)
{
    CPidlComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return NULL;
    return PidlParse(desktop.Get(), pszPath);
}

LPITEMIDLIST PidlFromFolderItem(IShellFolder* pFolder, LPCITEMIDLIST pidl)
{
    char szName[kMaxText] = "";
    // SHGDN_FORPARSING without the in-folder flag asks for the full name, which the desktop can
    // parse without knowing pFolder.
    if (!StrRetToText(pFolder, pidl, SHGDN_FORPARSING, szName))
        return NULL;
    return PidlFromPath(szName);
}

IShellFolder* FolderFromPidl(LPCITEMIDLIST pidl)
{
    CPidlComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return NULL;
    // A plain pointer is used because the reference passes to the caller; the desktop's own is
    // released on return.
    IShellFolder* pFolder = NULL;
    if (FAILED(desktop->BindToObject(pidl, NULL, IID_IShellFolder, (void**)&pFolder)))
        return NULL;
    return pFolder;
}

int GetFileIconIndex(LPCITEMIDLIST pidl, BOOL bSmall, BOOL bOpen)
{
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    UINT uFlags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (bSmall ? SHGFI_SMALLICON : SHGFI_LARGEICON) |
                  (bOpen ? SHGFI_OPENICON : 0);
    // With SHGFI_PIDL the first argument is read as an item list, so the cast to a string pointer
    // is only for the signature.
    if (SHGetFileInfoA((LPCSTR)pidl, 0, &info, sizeof(info), uFlags) == 0)
        return -1;
    return info.iIcon;
}

BOOL GetItemFindData(IShellFolder* pFolder, LPCITEMIDLIST pidl, WIN32_FIND_DATAA* pData)
{
    return pFolder != NULL &&
           SUCCEEDED(SHGetDataFromIDListA(pFolder, pidl, SHGDFIL_FINDDATA, pData, sizeof(WIN32_FIND_DATAA)));
}

BOOL GetItemTypeName(LPCITEMIDLIST pidl, LPSTR pszText)
{
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    if (SHGetFileInfoA((LPCSTR)pidl, 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_TYPENAME) == 0)
        return FALSE;
    // The limit is the size of szTypeName, so pszText must have room for that many bytes.
    lstrcpynA(pszText, info.szTypeName, sizeof(info.szTypeName));
    return TRUE;
}

BOOL ShowItemContextMenu(HWND hWnd, IShellFolder* pFolder, LPCITEMIDLIST pidl, POINT pt)
{
    if (pFolder == NULL)
        return FALSE;
    CPidlComRef<IContextMenu> menu;
    if (FAILED(pFolder->GetUIObjectOf(hWnd, 1, &pidl, IID_IContextMenu, NULL, (void**)&menu))) {
        OutputDebugStringA("GetUIObjectOf failed!\n");
        return FALSE;
    }
    HMENU hMenu = CreatePopupMenu();
    if (hMenu == NULL)
        return FALSE;
    BOOL bDone = FALSE;
    // Command ids start at 1 so that 0 from TrackPopupMenu can only mean that nothing was chosen.
    if (SUCCEEDED(menu->QueryContextMenu(hMenu, 0, 1, 0x7FFF, CMF_EXPLORE))) {
        int nCommand = TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hWnd, NULL);
        if (nCommand > 0) {
            CMINVOKECOMMANDINFO invoke;
            memset(&invoke, 0, sizeof(invoke));
            invoke.cbSize = sizeof(invoke);
            invoke.hwnd = hWnd;
            // The verb is an offset from the first id: menu command 5 is invoked as 4.
            invoke.lpVerb = MAKEINTRESOURCEA(nCommand - 1);
            invoke.nShow = SW_SHOWNORMAL;
            if (SUCCEEDED(menu->InvokeCommand(&invoke)))
                bDone = TRUE;
            else
                OutputDebugStringA("InvokeCommand failed!\n");
        } else {
            // Closing the menu without a choice counts as success.
            bDone = TRUE;
        }
    }
    DestroyMenu(hMenu);
    return bDone;
}
