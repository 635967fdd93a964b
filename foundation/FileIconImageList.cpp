/*
 * Caches the shell's icon image lists, one for each flags value, with the icon indexes of a plain
 * file and a folder. GetImageList fills the cache on first use; GetFileIconIndex and
 * GetFolderIconIndex only look there and return fixed defaults for flags it has not yet stored.
 * The two free functions ask the shell for a single icon index.
 */
#include "FileIconImageList.h"
#include <shellapi.h>
#include "FilePath.h"
#include "FileSystem.h"
#include "SaveAndRestoreErrorMode.h"

namespace
{
const int kDefaultFileIcon = 3;
const int kDefaultFolderIcon = 5;
}

CFileIconImageList::~CFileIconImageList()
{
    for (INT_PTR i = 0; i < m_imageLists.GetSize(); ++i)
    {
        CImageList* list = static_cast<CImageList*>(m_imageLists[i]);
        // The image list belongs to the system, so the handle is detached first; the CImageList
        // destructor would otherwise destroy it.
        list->Detach();
        delete list;
    }
}

INT_PTR CFileIconImageList::Find(UINT flags) const
{
    for (INT_PTR i = 0; i < m_imageListFlags.GetSize(); ++i)
        if (m_imageListFlags[i] == flags)
            return i;
    return -1;
}

CImageList* CFileIconImageList::GetImageList(UINT flags)
{
    const INT_PTR cached = Find(flags);
    if (cached >= 0)
        return static_cast<CImageList*>(m_imageLists[cached]);

    SaveAndRestoreErrorMode errorMode;
    SHFILEINFO info;
    ::ZeroMemory(&info, sizeof(info));
    // With SHGFI_SYSICONINDEX the return value is the system image list itself. The path only has
    // to exist, and the root of the Windows drive serves for that.
    HIMAGELIST system = reinterpret_cast<HIMAGELIST>(::SHGetFileInfo(
        GetPathRoot(GetWindowsFolderPath()), 0, &info, sizeof(info), flags | SHGFI_SYSICONINDEX));
    if (system == NULL)
        return NULL;
    CImageList* list = new CImageList;
    if (!list->Attach(system))
    {
        delete list;
        return NULL;
    }

    // The real indexes are found by asking the shell about a temporary file without extension and
    // the folder around it. If a step fails, both defaults stay; the two are replaced together or
    // not at all.
    int fileIndex = kDefaultFileIcon, folderIndex = kDefaultFolderIcon;
    const CString folder = CreateUniqueTempFolder(CString(), CString());
    if (!folder.IsEmpty())
    {
        const CString file = CombinePath(folder, "tempfile", 0);
        HANDLE handle = ::CreateFile(file, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(handle);
            int probedFile = 0, probedFolder = 0;
            if (GetSystemIconIndex(flags, file, &probedFile) && GetSystemIconIndex(flags, folder, &probedFolder))
            {
                fileIndex = probedFile;
                folderIndex = probedFolder;
            }
        }
        RemoveDirectoryTree(folder);
    }
    // The four arrays grow together, because a position found in m_imageListFlags is used as the
    // index into the others.
    m_imageLists.Add(list);
    m_imageListFlags.Add(flags);
    m_fileIconIndexes.Add(static_cast<UINT>(fileIndex));
    m_folderIconIndexes.Add(static_cast<UINT>(folderIndex));
    return list;
}

int CFileIconImageList::GetFileIconIndex(UINT flags) const
{
    const INT_PTR cached = Find(flags);
    return cached >= 0 ? static_cast<int>(m_fileIconIndexes[cached]) : kDefaultFileIcon;
}

int CFileIconImageList::GetFolderIconIndex(UINT flags) const
{
    const INT_PTR cached = Find(flags);
    return cached >= 0 ? static_cast<int>(m_folderIconIndexes[cached]) : kDefaultFolderIcon;
}

BOOL GetSystemIconIndex(UINT flags, LPCTSTR path, int* index)
{
    SaveAndRestoreErrorMode errorMode;
    SHFILEINFO info;
    ::ZeroMemory(&info, sizeof(info));
    if (::SHGetFileInfo(path, 0, &info, sizeof(info), flags | SHGFI_SYSICONINDEX) == 0)
        return FALSE;
    if (index != NULL)
        *index = info.iIcon;
    return TRUE;
}

BOOL GetSystemIconIndexForName(UINT flags, LPCTSTR name, int* index)
{
    SaveAndRestoreErrorMode errorMode;
    SHFILEINFO info;
    ::ZeroMemory(&info, sizeof(info));
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the given attributes, so the
    // file need not exist.
    const UINT nameFlags = flags | SHGFI_USEFILEATTRIBUTES;
    if (::SHGetFileInfo(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), nameFlags) == 0)
    {
        // The second try asks for the extension alone, as a pattern like "*.txt". A name without
        // one has nothing left to try.
        const CString extension = GetFileExtension(name);
        if (extension.IsEmpty())
            return FALSE;
        const CString pattern = "*." + extension;
        if (::SHGetFileInfo(pattern, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), nameFlags) == 0)
            return FALSE;
    }
    if (index != NULL)
        *index = info.iIcon;
    return TRUE;
}
