/*
 * Moves a finished temporary file to its target and gives it the recorded times and attributes.
 * The usual order is SealRestoredFile, which checks the size and sets the times, then
 * PutRestoredFileInPlace, which renames the open file, and last ApplyRestoredAttributes, which
 * works by name. WriteIntoHeldFile is the other way in: it copies the bytes into the existing file
 * and keeps the old ones in an undo file in case that fails. The renaming and copying functions
 * return FALSE and leave the reason in the last error; the sealing and attribute functions throw
 * RestoreEntryFailure.
 */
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
    // The count includes the terminator, which FileNameLength leaves out: "a.txt" gives 6
    // characters and a length of 10 bytes.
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

// Owns a handle of the held-file write.
class HandleOwner
{
public:
    explicit HandleOwner(HANDLE handle) : m_handle(handle) {}
    ~HandleOwner()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HANDLE Get() const { return m_handle; }
    BOOL IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

BOOL SeekTo(HANDLE file, ULONGLONG position)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    return ::SetFilePointerEx(file, at, NULL, FILE_BEGIN);
}

// Leaves the file pointer at the new end; CopyWhole seeks to the start itself, so the two can
// follow each other.
BOOL SetSize(HANDLE file, ULONGLONG size)
{
    return SeekTo(file, size) && ::SetEndOfFile(file);
}

// Copies the whole of one file over the start of another, both from their start; FALSE with the
// Win32 error.
BOOL CopyWhole(HANDLE from, HANDLE to, std::vector<BYTE>& buffer)
{
    // The target is not cut here: copying 60 bytes over 100 leaves bytes 60 to 99 old until the
    // caller's SetSize.
    if (!SeekTo(from, 0) || !SeekTo(to, 0))
        return FALSE;
    for (;;)
    {
        DWORD read = 0;
        if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, NULL))
            return FALSE;
        if (read == 0)
            return TRUE;
        DWORD written = 0;
        if (!::WriteFile(to, buffer.data(), read, &written, NULL))
            return FALSE;
        if (written != read)
        {
            ::SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
    }
}

void SetAttributeInfo(const CString& path, const CFileInfoClass* record)
{
    FileAttributeInfo info;
    if (!GetFileAttributeInfo(path, info))
        FailRestoreEntryPlain();
    // The compressed bit follows the file as it stands, not the record: recorded 0x21 on a file
    // with 0x820 gives 0x821.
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
    // A size other than the recorded one fails the entry before the file gets its target's name.
    if (temporary.GetLength64() != record->fileSize)
        FailRestoreEntry(ERROR_INVALID_DATA);
    // The attributes are set by name once the file has its name, as a name may make a file hidden.
    if (!SetOpenFileTimes(temporary.m_hFile, record->creationTime, record->lastWriteTime, record->lastAccessTime))
        FailRestoreEntryPlain();
}

BOOL PutRestoredFileInPlace(CFileEx& temporary, const CString& path, BOOL replace, const CFolderHandle* folder)
{
    DWORD oldAttributes = 0;
    // Stays FALSE without replace, so a file found at the target then keeps its attributes.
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
        // A taken name is final: the full path would meet the same file, and the caller needs that
        // error.
        byPath = !renamed && !IsNameTaken(::GetLastError());
    }
    if (byPath)
        renamed = RenameOpenFile(temporary.m_hFile, path, replace);
    if (renamed)
        return TRUE;
    // Putting the attributes back may change the last error, so it is saved for the caller.
    const DWORD error = ::GetLastError();
    if (hadOld)
        SetPathAttributes(path, oldAttributes);
    ::SetLastError(error);
    return FALSE;
}

BOOL WriteIntoHeldFile(const CString& temporaryPath, const CString& path, const CString& undoPath,
                       const CFileInfoClass* record)
{
    // The open has to allow the access that others already hold on the file, so no sharing is
    // denied.
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HandleOwner held(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, shareAll, NULL, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, NULL));
    if (!held.IsValid())
        return FALSE;
    HandleOwner source(::CreateFileA(temporaryPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN, NULL));
    if (!source.IsValid())
        return FALSE;
    // The undo file must already exist, as it is opened and not created.
    HandleOwner undo(::CreateFileA(undoPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, NULL));
    if (!undo.IsValid())
        return FALSE;
    LARGE_INTEGER oldSize, newSize;
    if (!::GetFileSizeEx(held.Get(), &oldSize) || !::GetFileSizeEx(source.Get(), &newSize))
        return FALSE;
    std::vector<BYTE> buffer(0x10000);
    // The old content is saved before the first change to the held file.
    if (!CopyWhole(held.Get(), undo.Get(), buffer))
        return FALSE;
    // The room first: a full disk then refuses the write before any old byte is overwritten.
    if (newSize.QuadPart > oldSize.QuadPart && !SetSize(held.Get(), static_cast<ULONGLONG>(newSize.QuadPart)))
    {
        const DWORD error = ::GetLastError();
        SetSize(held.Get(), static_cast<ULONGLONG>(oldSize.QuadPart));
        ::SetLastError(error);
        return FALSE;
    }
    // The cut comes after the copy and matters when the new content is shorter. The times come
    // last, since writing would change them again.
    if (!CopyWhole(source.Get(), held.Get(), buffer) || !SetSize(held.Get(), static_cast<ULONGLONG>(newSize.QuadPart)) ||
        !SetOpenFileTimes(held.Get(), record->creationTime, record->lastWriteTime, record->lastAccessTime))
    {
        const DWORD error = ::GetLastError();
        // The size goes back only once the old bytes are all written; if 100 bytes had been cut to
        // 60, the copy itself regrows the file.
        if (CopyWhole(undo.Get(), held.Get(), buffer))
            SetSize(held.Get(), static_cast<ULONGLONG>(oldSize.QuadPart));
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

void ApplyRestoredAttributes(const CString& path, const CFileInfoClass* record)
{
    DWORD current = 0;
    if (!GetPathAttributes(path, current))
        FailRestoreEntryPlain();
    // A compressed file takes the way that keeps its compressed bit, which also sets the recorded
    // times again.
    if ((current & kPlacementCompressedBit) != 0)
    {
        SetAttributeInfo(path, record);
        return;
    }
    DWORD wanted = record->attributes & ~kPlacementCompressedBit;
    // A record holding only the compressed bit, 0x800, leaves 0 here and becomes
    // FILE_ATTRIBUTE_NORMAL, the value that stands for no other attributes.
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (wanted != current && !::SetFileAttributesA(path, wanted))
        FailRestoreEntryPlain();
}
