/*
 * Keeps a process-wide list of scratch folders, each known by a small id. Creation makes the
 * folder on disk first and then registers it; removal unregisters it first and then deletes the
 * tree, so the slow disk work of both runs outside the lock. The Locked helpers expect the caller
 * to hold RegistryLock, while the public functions take it themselves. CreateWorkingDirectoryClass
 * ties one such folder to an object's lifetime.
 */
#include "TemporaryFolders.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "LockAndUnlockCriticalSectionClass.h"
#include <afxcoll.h>

CString ReadWorkingDirectorySetting();

namespace
{
WorkingDirectoryProc g_workingDirectoryProvider = NULL;

CCriticalSection& RegistryLock()
{
    static CCriticalSection lock;
    return lock;
}

// Records owned by the registry; every access holds RegistryLock().
CPtrArray& Registry()
{
    static CPtrArray records;
    return records;
}

int FindIndexLocked(int id)
{
    CPtrArray& records = Registry();
    for (int i = 0; i < (int)records.GetSize(); i++) {
        if (static_cast<TemporaryFolderRecord*>(records[i])->id == id)
            return i;
    }
    return -1;
}

// Gives the lowest unused id, so ids are reused after removal: with 0, 1 and 3 registered it
// returns 2. The caller must keep the lock until the record is added, or two threads could get the
// same id.
int FindFreeIdLocked()
{
    CPtrArray& records = Registry();
    int count = (int)records.GetSize();
    // With n records one of the ids 0..n is free.
    for (int id = 0; id <= count && id < 0x7FFFFFFF; id++) {
        if (FindIndexLocked(id) < 0)
            return id;
    }
    return -1;
}
}

void SetWorkingDirectoryProvider(WorkingDirectoryProc provider)
{
    g_workingDirectoryProvider = provider;
}

CString GetDefaultWorkingFolderName()
{
    return GetFileBaseName(GetModulePath()) + " TMP";
}

int CreateTemporaryFolder()
{
    return CreateTemporaryFolderIn(GetDefaultWorkingFolderName());
}

int CreateTemporaryFolderIn(const CString& prefix)
{
    CString folder = g_workingDirectoryProvider != NULL ? g_workingDirectoryProvider() : ReadWorkingDirectorySetting();
    BOOL isFolder = FALSE;
    // An empty setting, a missing path or a path that names a file falls back to the system's
    // temporary folder.
    if (folder.IsEmpty() || !PathExists(folder, &isFolder) || !isFolder)
        folder = GetSystemTempFolder();
    CString path = CreateUniqueTempFolder(folder, prefix);
    if (path.IsEmpty())
        return -1;
    LockAndUnlockCriticalSectionClass lock(&RegistryLock());
    int id = FindFreeIdLocked();
    // Without an id nobody could find the new folder again, so it is taken off the disk before
    // failing.
    if (id < 0) {
        ::RemoveDirectoryA(path);
        return -1;
    }
    TemporaryFolderRecord* record = new TemporaryFolderRecord;
    record->path = path;
    record->id = id;
    Registry().Add(record);
    return id;
}

CString GetTemporaryFolderPath(int id)
{
    LockAndUnlockCriticalSectionClass lock(&RegistryLock());
    int index = FindIndexLocked(id);
    if (index < 0)
        return CString();
    // The returned string is constructed before the lock is released, so a concurrent removal
    // cannot delete the record during the copy.
    return static_cast<TemporaryFolderRecord*>(Registry()[index])->path;
}

BOOL RemoveTemporaryFolder(int id)
{
    CString path;
    {
        LockAndUnlockCriticalSectionClass lock(&RegistryLock());
        int index = FindIndexLocked(id);
        if (index < 0)
            return FALSE;
        TemporaryFolderRecord* record = static_cast<TemporaryFolderRecord*>(Registry()[index]);
        path = record->path;
        // Once the record is gone, a second call with this id returns FALSE, so two threads cannot
        // both delete the same tree.
        Registry().RemoveAt(index);
        delete record;
    }
    if (path.IsEmpty())
        return FALSE;
    return RemoveDirectoryTree(path);
}

// The result is a snapshot and reserves nothing; another thread may take the id right after the
// call.
int FindFreeTemporaryFolderId()
{
    LockAndUnlockCriticalSectionClass lock(&RegistryLock());
    return FindFreeIdLocked();
}

// The index is valid until a removal, which shifts later records down by one.
int FindTemporaryFolderIndex(int id)
{
    LockAndUnlockCriticalSectionClass lock(&RegistryLock());
    return FindIndexLocked(id);
}

BOOL FindTemporaryFolderRecord(int id, TemporaryFolderRecord& record)
{
    LockAndUnlockCriticalSectionClass lock(&RegistryLock());
    int index = FindIndexLocked(id);
    if (index < 0)
        return FALSE;
    record = *static_cast<TemporaryFolderRecord*>(Registry()[index]);
    return TRUE;
}

CreateWorkingDirectoryClass::CreateWorkingDirectoryClass() : m_id(CreateTemporaryFolder()) {}

CreateWorkingDirectoryClass::~CreateWorkingDirectoryClass()
{
    // The id is -1 when creation failed; then there is nothing to remove and GetPath gives an
    // empty string.
    if (m_id >= 0)
        RemoveTemporaryFolder(m_id);
}

void CreateWorkingDirectoryClass::GetPath(CString& path) const
{
    path = m_id >= 0 ? GetTemporaryFolderPath(m_id) : CString();
}

CString CreateWorkingDirectoryClass::GetPath() const
{
    CString path;
    GetPath(path);
    return path;
}
