/*
 * Supplies the parts of a destination back-end that do not depend on its kind: tree operations
 * composed of the virtual single steps, the base path and the byte accounting. CopyFolderTree
 * prepares the target with CreateFolderTree, clears what is in the way and hands each file to
 * WriteFile. AddWrittenFile feeds the two totals that ResetCounters sets back to zero.
 */
#include "BackupRestoreFunctionClass.h"

#include "FileFindEx.h"
#include "FilePath.h"
#include "StatusError.h"

ULONGLONG RoundUpToAllocationUnit(ULONGLONG size, DWORD unit)
{
    if (unit == 0)
        unit = 1;
    // The division drops the remainder: 5000 bytes in units of 2048 give 7047 / 2048 = 3 units, or
    // 6144 bytes. A size of 0 stays 0, and an exact multiple is unchanged.
    return (size + unit - 1) / unit * unit;
}

BackupRestoreFunctionClass::BackupRestoreFunctionClass()
    : callbackContext(NULL), isOpen(FALSE), isWriting(FALSE), writtenBytes(0), allocatedBytes(0),
      ejectAfterRecording(FALSE)
{
}

BackupRestoreFunctionClass::~BackupRestoreFunctionClass()
{
}

int BackupRestoreFunctionClass::ResetCounters()
{
    ejectAfterRecording = TRUE;
    writtenBytes = 0;
    allocatedBytes = 0;
    isOpen = FALSE;
    return 0;
}

void BackupRestoreFunctionClass::Close()
{
}

const CString& BackupRestoreFunctionClass::GetBasePath()
{
    return basePath;
}

void BackupRestoreFunctionClass::SetBasePath(const char* path)
{
    basePath = path != NULL ? path : "";
}

BOOL BackupRestoreFunctionClass::CreateFolderTree(const CString& path)
{
    CStringArray components;
    SplitPathComponents(path, components, TRUE);
    CString partial;
    for (int i = 0; i < components.GetSize(); ++i)
    {
        AppendPath(partial, components[i], 0);
        // The partial path grows by one component per turn, so a parent exists before its child is
        // made. Folders made before a failure are left in place.
        if (!Exists(partial, NULL) && !CreateFolder(partial))
            return FALSE;
    }
    return TRUE;
}

BOOL BackupRestoreFunctionClass::RemoveFolderContents(const CString& path)
{
    for (;;)
    {
        // Each entry gets a new iterator, as a deletion changes the folder being listed. The first
        // entry is taken again and again until none is left.
        void* iterator = CreateIterator(path);
        if (iterator == NULL)
            throw StatusError::Failure;
        // Releases the iterator at the end of the turn and also when a throw leaves it.
        ChildIteratorHolder holder(this, iterator);
        CString entry;
        holder.GetNext(entry);
        if (entry.IsEmpty())
            return TRUE;
        BOOL isFolder = FALSE;
        if (!Exists(entry, &isFolder))
            throw StatusError::Failure;
        const BOOL removed = isFolder ? RemoveFolderTree(entry) : DeleteFile(entry);
        if (!removed)
            throw StatusError::Failure;
    }
}

BOOL BackupRestoreFunctionClass::RemoveFolderTree(const CString& path)
{
    return RemoveFolderContents(path) && RemoveFolder(path);
}

BOOL BackupRestoreFunctionClass::IsAvailable(DWORD, DWORD)
{
    return TRUE;
}

BOOL BackupRestoreFunctionClass::CopyFolderTree(const CString& localSource, const CString& target)
{
    if (!CreateFolderTree(target))
        throw StatusError::Failure;
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(localSource, "*.*", 0));
    while (more)
    {
        // As with MFC's CFileFind, this call loads the entry and tells whether another follows. It
        // therefore comes before the entry is read, and the last entry is still handled.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString name = finder.GetFileName();
        const CString localPath = CombinePath(localSource, name, 0);
        const CString targetPath = CombinePath(target, name, 0);
        if (finder.GetAttributes() & FILE_ATTRIBUTE_DIRECTORY)
        {
            // An existing target folder is merged into, since CreateFolderTree accepts folders
            // that are there.
            if (!CopyFolderTree(localPath, targetPath))
                throw StatusError::Failure;
            continue;
        }
        BOOL isFolder = FALSE;
        // Unlike a folder, a file replaces what has its name, even a whole folder tree.
        if (Exists(targetPath, &isFolder))
        {
            const BOOL removed = isFolder ? RemoveFolderTree(targetPath) : DeleteFile(targetPath);
            if (!removed)
                throw StatusError::Failure;
        }
        if (!WriteFile(localPath, targetPath))
            throw StatusError::Failure;
    }
    return TRUE;
}

BOOL BackupRestoreFunctionClass::CloseAll()
{
    Close();
    return TRUE;
}

void BackupRestoreFunctionClass::NoOperation()
{
}

ULONGLONG BackupRestoreFunctionClass::GetWrittenBytes()
{
    return writtenBytes;
}

ULONGLONG BackupRestoreFunctionClass::GetAllocatedBytes()
{
    return allocatedBytes;
}

BOOL BackupRestoreFunctionClass::OpenFileForWrite(const CString&, CFile&)
{
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void BackupRestoreFunctionClass::AddWrittenFile(ULONGLONG size)
{
    writtenBytes += size;
    // Rounding is done per file, not on the total: two files of 1 byte in units of 2048 add 2 to
    // writtenBytes and 4096 to allocatedBytes.
    allocatedBytes += RoundUpToAllocationUnit(size, GetAllocationUnit());
}
