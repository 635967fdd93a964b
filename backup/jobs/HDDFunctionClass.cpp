/*
 * Runs a backup destination that is a plain folder: each call joins its relative path to basePath
 * and hands the work to a file-system helper. Opening only resets the counters and notes the
 * direction, so there is no session to end. Writing tries the target first and makes its parent
 * folders only after a failure, then tries once more. Listings go through a heap-allocated
 * iterator, created, stepped and released in that order, and give paths relative to basePath that
 * the other methods accept again.
 */
#include "HDDFunctionClass.h"

#include "FileAttributeInfo.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSystem.h"

namespace
{
// Copies and moves apply nothing beyond the bytes: a placeholder info with the all-clear selector.
FileAttributeInfo& PlaceholderInfo()
{
    // One object is built on the first call and shared by every copy and move after it.
    static FileAttributeInfo info;
    return info;
}
}

HDDFunctionClass::HDDFunctionClass()
{
}

HDDFunctionClass::~HDDFunctionClass()
{
}

CString HDDFunctionClass::GetFullPath(const CString& path) const
{
    return CombinePath(basePath, path, 0);
}

void HDDFunctionClass::Close()
{
    NoOperation();
}

// The counters are reset first, so when that throws, isWriting and isOpen keep their former values
// and the caller gets FALSE.
BOOL HDDFunctionClass::Open(BOOL writing)
{
    try
    {
        ResetCounters();
    }
    catch (...)
    {
        return FALSE;
    }
    isWriting = writing;
    isOpen = TRUE;
    return TRUE;
}

BOOL HDDFunctionClass::OpenForWrite(CDestinationClass*, int)
{
    return Open(TRUE);
}

BOOL HDDFunctionClass::OpenForRead(CDestinationClass*, int)
{
    return Open(FALSE);
}

BOOL HDDFunctionClass::CreateFolder(const CString& path)
{
    return CreateDirectoryTree(GetFullPath(path));
}

BOOL HDDFunctionClass::RemoveFolder(const CString& path)
{
    return RemoveDirectoryTree(GetFullPath(path));
}

BOOL HDDFunctionClass::RemoveFolderTree(const CString& path)
{
    // A link, met on the way or given, goes as a link through the one delete that never follows one.
    const CString full = GetFullPath(path);
    const DWORD attributes = ::GetFileAttributesA(full);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a path that cannot be
    // read would pass for a link.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return RemoveDirectoryTree(full);
    // The base version gets the relative path, since the methods here join basePath themselves.
    return BackupRestoreFunctionClass::RemoveFolderTree(path);
}

BOOL HDDFunctionClass::WriteFile(const CString& localSource, const CString& target)
{
    const CString full = GetFullPath(target);
    BOOL copied = CopyFileWithInfo(localSource, full, &PlaceholderInfo(), &GetEmptyFileAttributeInfo());
    if (!copied)
    {
        // Kept before CreateDirectoryTree can overwrite it: if the folder cannot be made, the
        // caller sees why the copy failed. After a second copy, the last error is left as that
        // copy set it.
        const DWORD error = ::GetLastError();
        if (CreateDirectoryTree(GetParentFolder(full)))
            copied = CopyFileWithInfo(localSource, full, &PlaceholderInfo(), &GetEmptyFileAttributeInfo());
        else
            ::SetLastError(error);
    }
    // Counted only once the copy has succeeded, by the size of the local source.
    if (copied)
        AddWrittenFile(GetFileSizeByPath(localSource));
    return copied;
}

BOOL HDDFunctionClass::OpenFileForWrite(const CString& path, CFile& file)
{
    const CString full = GetFullPath(path);
    // modeCreate empties a file that already exists; shareExclusive keeps others out while it is
    // open.
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
    CFileException error;
    if (file.Open(full, flags, &error))
        return TRUE;
    // MFC reports the system error in the exception, so it is taken from there and not from
    // GetLastError.
    DWORD code = static_cast<DWORD>(error.m_lOsError);
    if (CreateDirectoryTree(GetParentFolder(full)))
    {
        if (file.Open(full, flags, &error))
            return TRUE;
        // A second failure replaces the first code. A code of 0 is later turned into
        // ERROR_ACCESS_DENIED, so that FALSE never comes with an error that means success.
        code = static_cast<DWORD>(error.m_lOsError);
    }
    ::SetLastError(code != 0 ? code : ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL HDDFunctionClass::ReadFile(const CString& source, const CString& localTarget)
{
    // localTarget is used as given, without basePath, and its parent folder is not created here.
    return CopyFileWithInfo(GetFullPath(source), localTarget, &PlaceholderInfo(), &GetEmptyFileAttributeInfo());
}

BOOL HDDFunctionClass::MoveFile(const CString& source, const CString& target)
{
    return MoveFileWithInfo(GetFullPath(source), GetFullPath(target), &PlaceholderInfo(),
                            &GetEmptyFileAttributeInfo());
}

BOOL HDDFunctionClass::DuplicateEntry(const CString&, const CString&)
{
    // Refused for every pair of paths without touching the disk, so a caller needs another way to
    // get a second copy.
    return FALSE;
}

BOOL HDDFunctionClass::DeleteFile(const CString& path)
{
    return ForceDeleteFile(GetFullPath(path));
}

BOOL HDDFunctionClass::GetEntryInfo(const CString& path, FileAttributeInfo* info)
{
    return info != NULL && GetFileAttributeInfo(GetFullPath(path), *info);
}

BOOL HDDFunctionClass::SetEntryInfo(const CString& path, const FileAttributeInfo* info,
                                    const FileAttributeInfo* selector)
{
    return info != NULL && SetFileAttributeInfo(GetFullPath(path), *info, selector);
}

BOOL HDDFunctionClass::GetEntryInfo2(const CString& path, FileAttributeInfo* info)
{
    return GetEntryInfo(path, info);
}

BOOL HDDFunctionClass::SetEntryInfo2(const CString& path, const FileAttributeInfo* info,
                                     const FileAttributeInfo* selector)
{
    return SetEntryInfo(path, info, selector);
}

BOOL HDDFunctionClass::Exists(const CString& path, BOOL* isFolder)
{
    return PathExists(GetFullPath(path), isFolder);
}

void* HDDFunctionClass::CreateIterator(const CString& folder)
{
    HDDFunctionIterator* iterator = new HDDFunctionIterator;
    iterator->finder = new CFileFindEx;
    iterator->folderPath = folder;
    // The result only says whether there is an entry to step to. When it is FALSE, the first
    // NextEntry gives an empty string. folderPath stays relative so that the listed paths do too.
    iterator->hasMore = iterator->finder->FindFile(CombinePath(GetFullPath(folder), "*.*", 0));
    return iterator;
}

void HDDFunctionClass::ReleaseIterator(void* handle)
{
    HDDFunctionIterator* iterator = static_cast<HDDFunctionIterator*>(handle);
    if (iterator == NULL)
        return;
    // The iterator's destructor leaves the finder alone, so it is deleted here, before the pointer
    // to it is lost.
    delete iterator->finder;
    delete iterator;
}

CString& HDDFunctionClass::NextEntry(CString& entry, void* handle)
{
    HDDFunctionIterator* iterator = static_cast<HDDFunctionIterator*>(handle);
    entry.Empty();
    while (iterator != NULL && iterator->hasMore)
    {
        // The result speaks of the entry after the current one, so the current one is still used
        // when it is FALSE. With ".", ".." and "a.txt", the third step returns "a.txt" and sets
        // hasMore to FALSE; the next call returns an empty string, the sign of the end.
        iterator->hasMore = iterator->finder->FindNextFile();
        if (iterator->finder->IsDots())
            continue;
        entry = CombinePath(iterator->folderPath, iterator->finder->GetFileName(), 0);
        break;
    }
    return entry;
}

BOOL HDDFunctionClass::Commit(const char*, BOOL)
{
    Close();
    return TRUE;
}

__int64 HDDFunctionClass::GetFreeSpace()
{
    ULARGE_INTEGER available;
    // The first figure is what the calling user may still use, quotas included. When the query
    // fails, the largest value is returned, so an unknown amount does not read as a full disk.
    if (!::GetDiskFreeSpaceExA(basePath, &available, NULL, NULL))
        return 0x7FFFFFFFFFFFFFFFLL;
    // A larger value would turn negative in the signed result.
    if (available.QuadPart > 0x7FFFFFFFFFFFFFFFULL)
        return 0x7FFFFFFFFFFFFFFFLL;
    return static_cast<__int64>(available.QuadPart);
}

// The cluster, not the sector: a file always takes whole clusters, so a smaller unit would let the
// space check pass and the disk run out midway.
DWORD HDDFunctionClass::GetAllocationUnit()
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!::GetDiskFreeSpaceA(GetPathRoot(basePath), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                             &totalClusters))
        return 2048;
    // Multiplied in 64 bits so that it cannot wrap before the range check: 8 sectors of 512 bytes
    // give 4096. A product of 0 or above 0x80000000 falls back to 2048, as a failed query does.
    const ULONGLONG unit = static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector;
    if (unit == 0 || unit > 0x80000000ULL)
        return 2048;
    return static_cast<DWORD>(unit);
}

ULONGLONG HDDFunctionClass::GetReservedBytes()
{
    return 0;
}
