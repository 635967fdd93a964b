#include "RestoreFilePlacement.h"
#include <vector>
#include "FileAttributeInfo.h"
#include "FileEx.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FolderHandle.h"
#include "RestoreEntryFailure.h"
#include "RestorePathChecks.h"

namespace
{
const DWORD kPlacementCompressedBit = FILE_ATTRIBUTE_COMPRESSED;

// Renames an open file (opened with delete access): no second open of it by name.
BOOL RenameOpenFile(HANDLE file, const CString& target, BOOL replace)
{
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, target, -1, NULL, 0);
    if (characters <= 0)
        return FALSE;
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + characters * sizeof(WCHAR));
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = NULL;
    info->FileNameLength = static_cast<DWORD>((characters - 1) * sizeof(WCHAR));
    ::MultiByteToWideChar(CP_ACP, 0, target, -1, info->FileName, characters);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

BOOL IsNameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

void SetAttributeInfo(const CString& path, const CFileInfoClass* record)
{
    FileAttributeInfo info;
    if (!GetFileAttributeInfo(path, info))
        FailRestoreEntryPlain();
    info.attributes = (record->attributes & ~kPlacementCompressedBit) | (info.attributes & kPlacementCompressedBit);
    if (info.attributes == 0)
        info.attributes = FILE_ATTRIBUTE_NORMAL;
    info.creationTime = record->creationTime;
    info.lastAccessTime = record->lastAccessTime;
    info.lastWriteTime = record->lastWriteTime;
    if (!SetFileAttributeInfo(path, info, NULL))
        FailRestoreEntryPlain();
}
}

void SealRestoredFile(CFileEx& temporary, const CFileInfoClass* record)
{
    if (temporary.GetLength64() != record->fileSize)
        FailRestoreEntry(ERROR_INVALID_DATA);
    // The attributes are set by name once the file has its name, as a name may make a file hidden.
    if (!SetOpenFileTimes(temporary.m_hFile, record->creationTime, record->lastWriteTime, record->lastAccessTime))
        FailRestoreEntryPlain();
}

BOOL PutRestoredFileInPlace(CFileEx& temporary, const CString& path, BOOL replace, const CFolderHandle* folder)
{
    DWORD oldAttributes = 0;
    const BOOL hadOld = replace && GetPathAttributes(path, oldAttributes);
    // A read-only, hidden or system file is not replaced by a rename: its attributes go first.
    if (hadOld && (oldAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        SetPathAttributes(path, FILE_ATTRIBUTE_NORMAL);
    const CString name = GetFileNameFromPath(path);
    // A name a full path reads otherwise keeps the full path's meaning; a rename the open folder
    // refuses for another reason than a taken name is tried by the full path.
    BOOL renamed = FALSE;
    BOOL byPath = TRUE;
    if (folder != NULL && IsSafeRestoreName(name))
    {
        renamed = folder->RenameInto(temporary.m_hFile, name, replace);
        byPath = !renamed && !IsNameTaken(::GetLastError());
    }
    if (byPath)
        renamed = RenameOpenFile(temporary.m_hFile, path, replace);
    if (renamed)
        return TRUE;
    const DWORD error = ::GetLastError();
    if (hadOld)
        SetPathAttributes(path, oldAttributes);
    ::SetLastError(error);
    return FALSE;
}

void ApplyRestoredAttributes(const CString& path, const CFileInfoClass* record)
{
    DWORD current = 0;
    if (!GetPathAttributes(path, current))
        FailRestoreEntryPlain();
    if ((current & kPlacementCompressedBit) != 0)
    {
        SetAttributeInfo(path, record);
        return;
    }
    DWORD wanted = record->attributes & ~kPlacementCompressedBit;
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (wanted != current && !::SetFileAttributesA(path, wanted))
        FailRestoreEntryPlain();
}
