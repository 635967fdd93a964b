/*
 * Reads and writes a path's attributes, compression state and time stamps, and copies or moves
 * files together with them. GetFileAttributeInfo gathers the values, SetFileAttributeInfo compares
 * them with the target and writes what differs, and the copy and move functions chain the two.
 * Times are held as local dates and converted to UTC when written. The setters that need a
 * writable handle first clear the read-only attribute and record the old attributes in a guard
 * object.
 */
#include "FileAttributeInfo.h"
#include "CloseHandleAtDestructorClass.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "SetFileAttributesAtDestructorClass.h"
#include "SingletonClass.h"
#include "SystemTimeText.h"
#include <winioctl.h>

namespace
{
BOOL IsBeforeNT()
{
    return SingletonClass::GetInstance()->m_osVersion.dwPlatformId < VER_PLATFORM_WIN32_NT;
}

FILETIME DateInfoToFileTime(const DateInfoClass& date)
{
    // Zero is returned both for an unset date and for one that cannot be converted, so
    // SetOpenFileTimes treats the two alike.
    FILETIME result = {0, 0};
    if (!date.m_set)
        return result;
    SYSTEMTIME system = DateInfoToSystemTime(date);
    FILETIME local;
    if (!::SystemTimeToFileTime(&system, &local) || !LocalToUtcFileTime(local, result)) {
        result.dwLowDateTime = result.dwHighDateTime = 0;
    }
    return result;
}

BOOL SameTime(const DateInfoClass& a, const DateInfoClass& b)
{
    return CompareDates(a, b) == 0;
}
}

BOOL GetFileTimes(const CString& path, DateInfoClass& creation, DateInfoClass& lastWrite, DateInfoClass& lastAccess)
{
    WIN32_FIND_DATAA data;
    // The directory entry supplies the stamps, so the file itself is not opened. FindFirstFile
    // fails on a path that ends in a backslash, hence kTrailingRemove.
    HANDLE find = ::FindFirstFileA(CombinePath(path, CString(), kTrailingRemove), &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    creation = FileTimeToLocalDateInfo(data.ftCreationTime);
    lastWrite = FileTimeToLocalDateInfo(data.ftLastWriteTime);
    lastAccess = FileTimeToLocalDateInfo(data.ftLastAccessTime);
    return TRUE;
}

BOOL SetFileTimes(const CString& path, const DateInfoClass& creation, const DateInfoClass& lastWrite,
                  const DateInfoClass& lastAccess)
{
    DWORD attributes = 0;
    if (!GetPathAttributes(path, attributes))
        return FALSE;
    // Declared before closer and so destroyed after it: the handle is closed before this object's
    // destructor runs.
    SetFileAttributesAtDestructorClass restore;
    // A read-only file cannot be opened with GENERIC_WRITE. The guard receives a path only when
    // the attribute was really cleared.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ::SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
        restore.m_value1 = path;
        restore.m_value2 = attributes;
    }
    BOOL isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Windows before NT cannot open a folder with CreateFile, so its stamps stay as they are and
    // the call still reports success.
    if (isFolder && IsBeforeNT())
        return TRUE;
    // CreateFile opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE handle = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, isFolder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandleAtDestructorClass closer(handle);
    if (!SetOpenFileTimes(handle, creation, lastWrite, lastAccess)) {
        // CloseHandle may overwrite the last error, so the code from SetFileTime is saved and put
        // back. closer gives up the handle first, since it is closed by hand here.
        DWORD error = ::GetLastError();
        closer.m_value = NULL;
        ::CloseHandle(handle);
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL SetOpenFileTimes(HANDLE file, const DateInfoClass& creation, const DateInfoClass& lastWrite,
                      const DateInfoClass& lastAccess)
{
    FILETIME c = DateInfoToFileTime(creation);
    // SetFileTime expects creation, access, write, whereas this function's parameters run
    // creation, write, access.
    FILETIME a = DateInfoToFileTime(lastAccess);
    FILETIME w = DateInfoToFileTime(lastWrite);
    // A zero time leaves that stamp as it is.
    return ::SetFileTime(file, (c.dwLowDateTime || c.dwHighDateTime) ? &c : NULL,
                         (a.dwLowDateTime || a.dwHighDateTime) ? &a : NULL,
                         (w.dwLowDateTime || w.dwHighDateTime) ? &w : NULL);
}

BOOL GetFileCompression(const CString& path, WORD& state)
{
    state = 0;
    DWORD attributes = 0;
    if (!GetPathAttributes(path, attributes))
        return FALSE;
    // TRUE with state 0 covers an uncompressed file as well as a volume or system without
    // compression. FALSE is kept for a failed lookup, open or query.
    if (!(attributes & FILE_ATTRIBUTE_COMPRESSED) || !VolumeSupportsCompression(GetPathRoot(path)))
        return TRUE;
    BOOL isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder && IsBeforeNT())
        return TRUE;
    HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                  isFolder ? FILE_FLAG_BACKUP_SEMANTICS : 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandleAtDestructorClass closer(handle);
    USHORT format = 0;
    DWORD returned = 0;
    if (!::DeviceIoControl(handle, FSCTL_GET_COMPRESSION, NULL, 0, &format, sizeof(format), &returned, NULL))
        return FALSE;
    state = format;
    return TRUE;
}

BOOL SetFileCompression(const CString& path, WORD state)
{
    DWORD attributes = 0;
    if (!GetPathAttributes(path, attributes))
        return FALSE;
    if (!(attributes & FILE_ATTRIBUTE_COMPRESSED) && state == 0)
        return TRUE;
    // Success here means that copying a compressed file to a volume without compression does not
    // fail for that reason.
    if (!VolumeSupportsCompression(GetPathRoot(path)))
        return TRUE;
    BOOL isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder && IsBeforeNT())
        return TRUE;
    SetFileAttributesAtDestructorClass restore;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ::SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
        restore.m_value1 = path;
        restore.m_value2 = attributes;
    }
    HANDLE handle = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, isFolder ? FILE_FLAG_BACKUP_SEMANTICS : 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandleAtDestructorClass closer(handle);
    USHORT format = state;
    DWORD returned = 0;
    return ::DeviceIoControl(handle, FSCTL_SET_COMPRESSION, &format, sizeof(format), NULL, 0, &returned, NULL);
}

BOOL GetFileAttributeInfo(const CString& path, FileAttributeInfo& info)
{
    // Resetting first keeps values of an earlier call from surviving a failure.
    info = FileAttributeInfo();
    if (!GetPathAttributes(path, info.attributes))
        return FALSE;
    if (info.attributes & FILE_ATTRIBUTE_COMPRESSED) {
        if (!GetFileCompression(path, info.compression))
            return FALSE;
    }
    return GetFileTimes(path, info.creationTime, info.lastWriteTime, info.lastAccessTime);
}

// A NULL selector applies everything. Otherwise nonzero attributes in the selector switch on the
// attributes, and only within that branch does its compression field count. The three stamps go
// together: all three must be set in the selector. Attributes are written first, so the later
// steps may meet a target that has just become read-only, which SetFileCompression and
// SetFileTimes allow for.
BOOL SetFileAttributeInfo(const CString& path, const FileAttributeInfo& info, const FileAttributeInfo* selector)
{
    if (selector == NULL || selector->attributes != 0) {
        DWORD current = 0;
        if (!GetPathAttributes(path, current))
            return FALSE;
        if (current != info.attributes && !::SetFileAttributesA(path, info.attributes))
            return FALSE;
        if (selector == NULL || selector->compression != 0) {
            WORD state = 0;
            if (!GetFileCompression(path, state))
                return FALSE;
            if (state != info.compression && !SetFileCompression(path, info.compression))
                return FALSE;
        }
    }
    if (selector == NULL ||
        (selector->creationTime.m_set && selector->lastAccessTime.m_set && selector->lastWriteTime.m_set)) {
        DateInfoClass creation, lastWrite, lastAccess;
        if (!GetFileTimes(path, creation, lastWrite, lastAccess))
            return FALSE;
        // One differing stamp is enough to write all three; when all match, the file is not
        // opened.
        if (!SameTime(creation, info.creationTime) || !SameTime(lastWrite, info.lastWriteTime) ||
            !SameTime(lastAccess, info.lastAccessTime)) {
            if (!SetFileTimes(path, info.creationTime, info.lastWriteTime, info.lastAccessTime))
                return FALSE;
        }
    }
    return TRUE;
}

FileAttributeInfo& GetEmptyFileAttributeInfo()
{
    // One shared object is returned by non-const reference, so a caller that writes to it changes
    // the selector for everyone.
    static FileAttributeInfo empty;
    return empty;
}

BOOL CopyFileWithInfo(const CString& source, const CString& target, const FileAttributeInfo* info,
                      const FileAttributeInfo* selector)
{
    // The folder tree is created only after a failed first try, so a copy into an existing folder
    // pays nothing for it. If the retry fails too, the first error is the one reported. An
    // existing target is replaced.
    if (!::CopyFileA(source, target, FALSE)) {
        DWORD error = ::GetLastError();
        CreateDirectoryTree(GetParentFolder(target));
        if (!::CopyFileA(source, target, FALSE)) {
            ::SetLastError(error);
            return FALSE;
        }
    }
    // Without info the source's own values are applied whole and selector is ignored.
    if (info == NULL) {
        FileAttributeInfo sourceInfo;
        if (!GetFileAttributeInfo(source, sourceInfo))
            return FALSE;
        return SetFileAttributeInfo(target, sourceInfo, NULL);
    }
    return SetFileAttributeInfo(target, *info, selector);
}

CString CopyFileBesideOthers(const CString& source, const CString& folder)
{
    const int kMaxTries = 100;
    const CString name = GetFileNameFromPath(source);
    // The split is at the last dot, so "a.tar.gz" becomes "a.tar (2).gz". A dot in first place
    // does not count: ".profile" becomes ".profile (2)".
    const int dot = name.ReverseFind('.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    CreateDirectoryTree(folder);
    // The first try uses the plain name, the following ones the numbers 2 to 100.
    for (int i = 1; i <= kMaxTries; ++i) {
        CString candidate = name;
        if (i > 1)
            candidate.Format("%s (%d)%s", (LPCTSTR)stem, i, (LPCTSTR)extension);
        const CString target = CombinePath(folder, candidate, 0);
        // Fails when the name exists, so two copies at once never take the same name.
        if (::CopyFileA(source, target, TRUE)) {
            FileAttributeInfo sourceInfo;
            // The copy counts as done even when its attributes or times cannot be applied.
            if (GetFileAttributeInfo(source, sourceInfo))
                SetFileAttributeInfo(target, sourceInfo, NULL);
            return target;
        }
        // Only a taken name is worth another number; a different error ends the search.
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return CString();
    }
    return CString();
}

BOOL MoveFileWithInfo(const CString& source, const CString& target, const FileAttributeInfo* info,
                      const FileAttributeInfo* selector)
{
    // The source's values must be read before the move, as there is no source to ask afterwards.
    FileAttributeInfo sourceInfo;
    if (info == NULL) {
        if (!GetFileAttributeInfo(source, sourceInfo))
            return FALSE;
        info = &sourceInfo;
        selector = NULL;
    }
    if (::MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
        // With MOVEFILE_COPY_ALLOWED, a move to another volume is a copy and a delete, and it
        // succeeds even if the source could not be deleted. A source still present is therefore
        // removed here.
        if (PathExists(source, NULL) && !ForceDeleteFile(source))
            return FALSE;
    } else {
        // The fallback also serves a missing target folder. The source is deleted only after the
        // copy has succeeded, so a failure leaves at least one complete file.
        CreateDirectoryTree(GetParentFolder(target));
        if (!::CopyFileA(source, target, FALSE))
            return FALSE;
        if (!ForceDeleteFile(source))
            return FALSE;
    }
    return SetFileAttributeInfo(target, *info, selector);
}
