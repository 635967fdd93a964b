/*
 * Helpers that measure, walk, join and copy shell item-ID lists, and that turn items into names,
 * icon indexes and back. A list is read by stepping over each item's 16-bit byte count until a
 * count of 0. The counts are copied out with CopyMemory rather than read through a pointer,
 * because an item may start at an odd address. ShellAlloc supplies the zeroed memory that
 * ConcatItemIdLists builds on.
 */
#include "ShellItemIdList.h"
#include "ReleaseIUnknownClass.h"

// The block comes from the shell's allocator, so it must be freed through the same allocator. It
// is NULL when the allocator or the memory can't be had.
void* ShellAlloc(UINT size)
{
    IMalloc* allocator = NULL;
    if (FAILED(::SHGetMalloc(&allocator)) || allocator == NULL)
        return NULL;
    CReleaseIUnknownClass release(allocator);
    void* memory = allocator->Alloc(size);
    if (memory != NULL)
        ::ZeroMemory(memory, size);
    return memory;
}

// Size in bytes with the closing count: items of 20 and 30 bytes give 20 + 30 + 2 = 52. An empty
// list gives 2, a NULL list 0.
UINT GetIDListSize(LPCITEMIDLIST list)
{
    if (list == NULL)
        return 0;
    UINT size = 0;
    const BYTE* item = reinterpret_cast<const BYTE*>(list);
    for (;;)
    {
        USHORT count;
        ::CopyMemory(&count, item, sizeof(count));
        if (count == 0)
            break;
        size += count;
        item += count;
    }
    return size + sizeof(USHORT);
}

// Does no checks: the list must not be NULL, and at the closing count of 0 the result is the same
// address again. GetNextItemId makes both checks first.
LPITEMIDLIST SkipItemId(LPCITEMIDLIST list)
{
    USHORT count;
    ::CopyMemory(&count, list, sizeof(count));
    return reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(list) + count));
}

// NULL means there is no further item: the list is NULL, is empty, or its first item is also the
// last.
LPITEMIDLIST GetNextItemId(LPCITEMIDLIST list)
{
    if (list == NULL)
        return NULL;
    USHORT count;
    ::CopyMemory(&count, list, sizeof(count));
    if (count == 0)
        return NULL;
    LPITEMIDLIST next = SkipItemId(list);
    ::CopyMemory(&count, next, sizeof(count));
    return count == 0 ? NULL : next;
}

LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    // The first list loses its closing count, so that the second list's items follow on directly.
    const UINT firstSize = first != NULL ? GetIDListSize(first) - sizeof(USHORT) : 0;
    // Without a second list 2 bytes are still reserved; ShellAlloc has zeroed them, and they close
    // the result. Two NULL lists therefore give a valid empty list.
    const UINT secondSize = second != NULL ? GetIDListSize(second) : sizeof(USHORT);
    BYTE* result = static_cast<BYTE*>(ShellAlloc(firstSize + secondSize));
    if (result == NULL)
        return NULL;
    if (firstSize > 0)
        ::CopyMemory(result, first, firstSize);
    if (second != NULL)
        ::CopyMemory(result + firstSize, second, secondSize);
    return reinterpret_cast<LPITEMIDLIST>(result);
}

// The copy is a list of its own: the item's bytes plus a new closing count. An empty list yields
// another empty list of 2 bytes. The memory belongs to the caller's allocator.
LPITEMIDLIST CopyFirstItemId(IMalloc* allocator, LPCITEMIDLIST list)
{
    if (allocator == NULL || list == NULL)
        return NULL;
    USHORT count;
    ::CopyMemory(&count, list, sizeof(count));
    BYTE* result = static_cast<BYTE*>(allocator->Alloc(count + sizeof(USHORT)));
    if (result == NULL)
        return NULL;
    ::CopyMemory(result, list, count);
    ::ZeroMemory(result + count, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(result);
}

BOOL GetShellDisplayName(IShellFolder* folder, LPCITEMIDLIST item, DWORD shgdnFlags, char* buffer, int size)
{
    if (folder == NULL || buffer == NULL || size < 1)
        return FALSE;
    STRRET name;
    ::ZeroMemory(&name, sizeof(name));
    if (FAILED(folder->GetDisplayNameOf(item, shgdnFlags, &name)))
        return FALSE;
    switch (name.uType)
    {
    case STRRET_WSTR:
        ::WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, buffer, size, NULL, NULL);
        // A name that doesn't fit is not terminated by the conversion, so the last byte is set by
        // hand.
        buffer[size - 1] = '\0';
        ::CoTaskMemFree(name.pOleStr);
        return TRUE;
    // Here the name lies inside the item itself, uOffset bytes from its start.
    case STRRET_OFFSET:
        ::lstrcpyn(buffer, reinterpret_cast<const char*>(item) + name.uOffset, size);
        return TRUE;
    case STRRET_CSTR:
        ::lstrcpyn(buffer, name.cStr, size);
        return TRUE;
    default:
        return FALSE;
    }
}

int GetShellIconIndex(LPCITEMIDLIST item, BOOL large, BOOL open)
{
    SHFILEINFO info;
    ::ZeroMemory(&info, sizeof(info));
    // SHGFI_PIDL makes the call read its first argument as an item-ID list, which is why the list
    // can be cast to a string pointer below.
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
    if (!large)
        flags |= SHGFI_SMALLICON;
    if (open)
        flags |= SHGFI_OPENICON;
    ::SHGetFileInfo(reinterpret_cast<LPCSTR>(item), 0, &info, sizeof(info), flags);
    return info.iIcon;
}

LPITEMIDLIST ParseShellDisplayName(IShellFolder* folder, LPCSTR path)
{
    if (folder == NULL || path == NULL)
        return NULL;
    // Longer paths than the buffer are not parsed.
    WCHAR wide[520];
    // The 520 places include the terminator, so a path may have at most 519 wide characters.
    if (::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 520) == 0)
        return NULL;
    LPITEMIDLIST list = NULL;
    ULONG eaten = 0;
    if (FAILED(folder->ParseDisplayName(NULL, NULL, wide, &eaten, &list, NULL)))
        return NULL;
    return list;
}
