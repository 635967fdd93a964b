#include "FileSystem.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "SetFileAttributesAtDestructorClass.h"
#include <shlobj.h>

namespace
{
const int kModulePathSize = 520;

// Keeps the first Win32 error of a multi-step operation.
class FirstError
{
public:
    FirstError() : m_error(NO_ERROR) {}
    void Note()
    {
        if (m_error == NO_ERROR)
            m_error = ::GetLastError();
        if (m_error == NO_ERROR)
            m_error = ERROR_GEN_FAILURE;
    }
    BOOL Failed() const { return m_error != NO_ERROR; }
    BOOL Finish() const
    {
        if (m_error != NO_ERROR) {
            ::SetLastError(m_error);
            return FALSE;
        }
        return TRUE;
    }

private:
    DWORD m_error;
};

CString WithoutTrailingSeparator(const CString& path)
{
    return CombinePath(path, CString(), kTrailingRemove);
}
}

BOOL GetPathAttributes(const CString& path, DWORD& attributes)
{
    attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return TRUE;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(WithoutTrailingSeparator(path), &data);
    if (find == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    ::FindClose(find);
    attributes = data.dwFileAttributes;
    return TRUE;
}

BOOL SetPathAttributes(const CString& path, DWORD attributes)
{
    return ::SetFileAttributesA(path, attributes);
}

BOOL PathExists(const CString& path, BOOL* isFolder)
{
    if (isFolder != NULL)
        *isFolder = FALSE;
    if (path.IsEmpty())
        return FALSE;
    DWORD attributes = 0;
    if (GetPathAttributes(path, attributes)) {
        if (isFolder != NULL)
            *isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return TRUE;
    }
    if (IsRootPath(path) && IsVolumeReady(GetPathRoot(path))) {
        if (isFolder != NULL)
            *isFolder = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL DirectoryHasEntries(const CString& path)
{
    CFileFindEx finder;
    if (!finder.FindFile(CombinePath(path, "*.*", kTrailingAsIs)))
        return FALSE;
    BOOL more = TRUE;
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDots())
            return TRUE;
    }
    return FALSE;
}

unsigned __int64 GetFileSizeByPath(const CString& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(find);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 0;
    return ((unsigned __int64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

CString GetLongPath(const CString& path)
{
    if (path.IsEmpty())
        return path;
    DWORD size = ::GetLongPathNameA(path, NULL, 0);
    if (size > 0) {
        CString result;
        DWORD written = ::GetLongPathNameA(path, result.GetBuffer(size), size);
        result.ReleaseBuffer(written < size ? (int)written : 0);
        if (written > 0 && written < size)
            return result;
    }
    CString parent = GetParentFolder(path);
    if (parent.IsEmpty() || IsSamePath(parent, path))
        return path;
    CString longParent = GetLongPath(parent);
    if (IsSamePath(longParent, parent) && !PathExists(parent, NULL))
        return path;
    CString rest = path.Mid(parent.GetLength());
    return CombinePath(longParent, rest, kTrailingAsIs);
}

CString GetExactPathName(const CString& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(WithoutTrailingSeparator(path), &data);
    if (find == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(find);
    return CombinePath(GetParentFolder(path), data.cFileName, kTrailingAsIs);
}

BOOL IsVolumeReady(const CString& root)
{
    UINT previous = ::SetErrorMode(0);
    ::SetErrorMode(previous | SEM_FAILCRITICALERRORS);
    CString volume = root;
    if (!volume.IsEmpty() && !IsPathSeparatorAt(volume, volume.GetLength() - 1))
        volume += "\\";
    BOOL ready = ::GetVolumeInformationA(volume, NULL, 0, NULL, NULL, NULL, NULL, 0);
    DWORD error = ::GetLastError();
    ::SetErrorMode(previous);
    ::SetLastError(error);
    return ready;
}

BOOL VolumeSupportsCompression(const CString& root)
{
    UINT previous = ::SetErrorMode(0);
    ::SetErrorMode(previous | SEM_FAILCRITICALERRORS);
    DWORD flags = 0;
    BOOL ok = ::GetVolumeInformationA(root, NULL, 0, NULL, NULL, &flags, NULL, 0);
    ::SetErrorMode(previous);
    return ok && (flags & FS_FILE_COMPRESSION) != 0;
}

BOOL IsFolderWritable(const CString& path, int probeKind)
{
    if (probeKind == 0)
        return TRUE;
    BOOL isFolder = FALSE;
    if (!PathExists(path, &isFolder))
        return FALSE;
    CString folder = isFolder ? path : GetParentFolder(path);
    if (probeKind == 1) {
        CString file = CreateUniqueTempFile(folder, "TMP");
        if (file.IsEmpty())
            return FALSE;
        ForceDeleteFile(file);
        return TRUE;
    }
    CString created = CreateUniqueTempFolder(folder, "TMP");
    if (created.IsEmpty())
        return FALSE;
    ForceRemoveDirectory(created);
    return TRUE;
}

CString GetSystemTempFolder()
{
    char buffer[MAX_PATH + 1];
    DWORD length = ::GetTempPathA(sizeof(buffer), buffer);
    if (length == 0 || length > MAX_PATH)
        return CString();
    return GetLongPath(CString(buffer, (int)length));
}

CString MakeTempName(const CString& folder, const CString& prefix, int number, BOOL withExtension)
{
    CString name;
    name.Format("%s%04X%s", (const char*)prefix, number, withExtension ? ".TMP" : "");
    return CombinePath(folder, name, kTrailingAsIs);
}

CString CreateUniqueTempFile(const CString& folder, const CString& prefix)
{
    CString where = folder.IsEmpty() ? GetSystemTempFolder() : folder;
    CString stem = prefix.IsEmpty() ? CString("TMP") : prefix;
    char buffer[MAX_PATH + 1];
    if (::GetTempFileNameA(where, stem, 0, buffer) != 0)
        return CString(buffer);
    DWORD kept = ::GetLastError();
    for (int number = 0; number <= 0xFFFF; number++) {
        CString candidate = MakeTempName(where, stem, number, FALSE);
        if (::GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES)
            continue;
        HANDLE file = ::CreateFileA(candidate, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            break;
        }
        ::CloseHandle(file);
        return candidate;
    }
    ::SetLastError(kept);
    return CString();
}

CString CreateUniqueTempFolder(const CString& folder, const CString& prefix)
{
    CString where = folder.IsEmpty() ? GetSystemTempFolder() : folder;
    CString stem = prefix.IsEmpty() ? CString("TMP") : prefix;
    for (int number = 0; number <= 0xFFFF; number++) {
        CString candidate = MakeTempName(where, stem, number, FALSE);
        if (::GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (::CreateDirectoryA(candidate, NULL))
            return candidate;
        // Another process may have taken the name in between.
        if (::GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        return CString();
    }
    return CString();
}

BOOL CreateDirectoryTree(const CString& folder)
{
    CString path = CombinePath(folder, CString(), kTrailingRemove);
    CString parent = GetParentFolder(path);
    if (parent.IsEmpty())
        return TRUE;
    if (!IsRootPath(parent) && !CreateDirectoryTree(parent))
        return FALSE;
    BOOL isFolder = FALSE;
    if (PathExists(path, &isFolder))
        return isFolder;
    if (!::CreateDirectoryA(path, NULL)) {
        DWORD error = ::GetLastError();
        if (PathExists(path, &isFolder) && isFolder)
            return TRUE;
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// The path the system opens for a path, as it names it; empty when it cannot tell.
static CString FinalPathOf(const CString& path)
{
    HANDLE file = ::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    char final[kModulePathSize];
    const DWORD length = ::GetFinalPathNameByHandleA(file, final, sizeof(final), FILE_NAME_NORMALIZED);
    ::CloseHandle(file);
    if (length == 0 || length >= sizeof(final))
        return CString();
    return CString(final, (int)length);
}

// TRUE when the path opens as another file than the one of its name in its folder: a link the
// system does not show as one.
static BOOL OpensAsAnotherFile(const CString& path)
{
    const CString file = WithoutTrailingSeparator(path);
    const CString parent = GetParentFolder(file);
    if (parent.IsEmpty())
        return FALSE;
    const CString finalFile = FinalPathOf(file);
    const CString finalParent = FinalPathOf(IsRootPath(parent) ? parent : WithoutTrailingSeparator(parent));
    if (finalFile.IsEmpty() || finalParent.IsEmpty())
        return FALSE;
    return CombinePath(finalParent, GetFileNameFromPath(file), kTrailingRemove).CompareNoCase(finalFile) != 0;
}

BOOL ForceDeleteFile(const CString& path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return RemoveLinkOnly(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && OpensAsAnotherFile(path)) {
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return FALSE;
    }
    if (::DeleteFileA(path))
        return TRUE;
    DWORD error = ::GetLastError();
    attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        ::SetLastError(error);
        return FALSE;
    }
    ::SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (::DeleteFileA(path))
        return TRUE;
    error = ::GetLastError();
    ::SetFileAttributesA(path, attributes);
    ::SetLastError(error);
    return FALSE;
}

BOOL ForceRemoveDirectory(const CString& folder)
{
    // A system may take an empty folder a link points to for the link.
    DWORD attributes = ::GetFileAttributesA(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return RemoveLinkOnly(folder);
    if (::RemoveDirectoryA(folder))
        return TRUE;
    DWORD error = ::GetLastError();
    attributes = ::GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        ::SetLastError(error);
        return FALSE;
    }
    ::SetFileAttributesA(folder, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (::RemoveDirectoryA(folder))
        return TRUE;
    error = ::GetLastError();
    ::SetFileAttributesA(folder, attributes);
    ::SetLastError(error);
    return FALSE;
}

BOOL RemoveLinkOnly(const CString& path)
{
    // Opened as the link itself: a system that resolves the link anyway hands back its target,
    // which then shows no reparse point and is left alone.
    HANDLE link = ::CreateFileA(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (link == INVALID_HANDLE_VALUE)
        return FALSE;
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    const BOOL isLink = ::GetFileInformationByHandleEx(link, FileAttributeTagInfo, &tag, sizeof(tag))
                        && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    BOOL removed = FALSE;
    DWORD error = ERROR_CANT_ACCESS_FILE;
    if (isLink) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        removed = ::SetFileInformationByHandle(link, FileDispositionInfo, &disposition, sizeof(disposition));
        if (!removed)
            error = ::GetLastError();
    }
    ::CloseHandle(link);
    if (!removed)
        ::SetLastError(error);
    return removed;
}

BOOL DeleteDirectoryContents(const CString& folder)
{
    DWORD attributes = ::GetFileAttributesA(WithoutTrailingSeparator(folder));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    // The contents of a link are someone else's.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    FirstError error;
    CStringArray files;
    {
        CFileFindEx finder;
        if (finder.FindFile(CombinePath(folder, "*.*", kTrailingAsIs))) {
            BOOL more = TRUE;
            while (more) {
                more = finder.FindNextFile();
                if (finder.IsDots())
                    continue;
                CString path = CombinePath(folder, finder.GetFileName(), kTrailingAsIs);
                if (finder.GetAttributes() & FILE_ATTRIBUTE_REPARSE_POINT) {
                    // A link, to a folder or a file, is removed itself, never followed.
                    if (!RemoveLinkOnly(path))
                        error.Note();
                } else if (finder.IsDirectory()) {
                    if (!RemoveDirectoryTree(path))
                        error.Note();
                } else {
                    files.Add(path);
                }
            }
        }
    }
    for (int i = 0; i < (int)files.GetSize(); i++) {
        if (!ForceDeleteFile(files[i]))
            error.Note();
    }
    return error.Finish();
}

BOOL RemoveDirectoryTree(const CString& folder)
{
    const CString path = WithoutTrailingSeparator(folder);
    // Looked at again right before it goes: a folder that became a link since it was listed is
    // removed as a link.
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveLinkOnly(path);
    if (!DeleteDirectoryContents(folder))
        return FALSE;
    return ForceRemoveDirectory(path);
}

void GetFolderSize(const CString& path, unsigned __int64& bytes, unsigned __int64& files, BOOL recurse,
                   FolderSizeFilterProc filter, void* context)
{
    bytes = 0;
    files = 0;
    BOOL isFolder = FALSE;
    if (!PathExists(path, &isFolder))
        return;
    CString pattern = isFolder ? CombinePath(path, "*.*", kTrailingAsIs) : path;
    CString folder = isFolder ? path : GetParentFolder(path);
    CFileFindEx finder;
    if (!finder.FindFile(pattern))
        return;
    BOOL more = TRUE;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) {
            if (!recurse) {
                bytes = 0;
                files = 0;
                return;
            }
            if (finder.IsDots())
                continue;
            if (filter != NULL && !filter(context, folder, finder))
                continue;
            unsigned __int64 subBytes = 0, subFiles = 0;
            GetFolderSize(CombinePath(folder, finder.GetFileName(), kTrailingAsIs), subBytes, subFiles, TRUE,
                          filter, context);
            bytes += subBytes;
            files += subFiles;
            continue;
        }
        if (filter != NULL && !filter(context, folder, finder))
            continue;
        bytes += finder.GetLength();
        files += 1;
    }
}

CString GetModulePath()
{
    char buffer[kModulePathSize];
    DWORD length = ::GetModuleFileNameA(NULL, buffer, sizeof(buffer));
    if (length == 0 || length >= sizeof(buffer))
        return CString();
    return GetLongPath(CString(buffer, (int)length));
}

CString GetModuleFolder()
{
    CString path = GetModulePath();
    int separator = path.ReverseFind('\\');
    if (separator < 0)
        return CString();
    return path.Left(separator + 1);
}

CString GetMyDocumentsFolderPath()
{
    char buffer[MAX_PATH + 1] = {0};
    if (!::SHGetSpecialFolderPathA(NULL, buffer, CSIDL_PERSONAL, TRUE))
        return CString();
    return CString(buffer);
}

CString GetDesktopFolderPath()
{
    char buffer[MAX_PATH + 1] = {0};
    if (!::SHGetSpecialFolderPathA(NULL, buffer, CSIDL_DESKTOP, FALSE))
        return CString();
    return CString(buffer);
}

namespace
{
CString DisplayNameOfSpecialFolder(int csidl)
{
    CString name;
    LPITEMIDLIST list = NULL;
    if (FAILED(::SHGetSpecialFolderLocation(NULL, csidl, &list)) || list == NULL)
        return name;
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    if (::SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME))
        name = info.szDisplayName;
    ::CoTaskMemFree(list);
    return name;
}
}

CString GetMyDocumentsDisplayName()
{
    return DisplayNameOfSpecialFolder(CSIDL_PERSONAL);
}

CString GetDesktopDisplayName()
{
    return DisplayNameOfSpecialFolder(CSIDL_DESKTOP);
}

CString GetWindowsFolderPath()
{
    char buffer[260] = {0};
    UINT length = ::GetWindowsDirectoryA(buffer, sizeof(buffer));
    if (length == 0 || length >= sizeof(buffer))
        return CString();
    return CString(buffer);
}
