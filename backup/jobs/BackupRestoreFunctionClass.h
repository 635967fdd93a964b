#pragma once
#include <afx.h>

// The 16-bit heap macro of the system headers would hide the back-end operation of the same name.
#ifdef GetFreeSpace
#undef GetFreeSpace
#endif

class CFile;
class CommonThreadClass;
class CDestinationClass;
struct FileAttributeInfo;

// The context a job hands to its destination back-end: the job's end of the status protocol.
// Owned by the job.
class BackupRestoreCallbackClass
{
public:
    BackupRestoreCallbackClass() : thread(NULL), reserved(0) {}
    virtual ~BackupRestoreCallbackClass() {}

    CommonThreadClass* thread;
    DWORD reserved;
};

// A destination of a backup or restore: a small file system of folders and files named by paths
// relative to the base path. Everything runs on the job's worker thread. Calling order: construct;
// set callbackContext; OpenForWrite or OpenForRead; SetBasePath; operations; Commit (backup);
// destroy. Simple operations answer FALSE on failure and leave the Win32 error; the tree operations
// of this base class throw StatusError::Error -1 on a failed step (CreateFolderTree excepted).
class BackupRestoreFunctionClass
{
public:
    class ChildIteratorHolder
    {
    public:
        ChildIteratorHolder(BackupRestoreFunctionClass* owner, void* iterator) : owner(owner), iterator(iterator) {}
        virtual ~ChildIteratorHolder()
        {
            if (iterator != NULL)
                owner->ReleaseIterator(iterator);
        }
        CString& GetNext(CString& entry) { return owner->NextEntry(entry, iterator); }

        BackupRestoreFunctionClass* owner;
        void* iterator;

    private:
        ChildIteratorHolder(const ChildIteratorHolder&);
        ChildIteratorHolder& operator=(const ChildIteratorHolder&);
    };

    BackupRestoreFunctionClass();
    virtual ~BackupRestoreFunctionClass();

    virtual int ResetCounters();
    virtual void Close();
    virtual const CString& GetBasePath();
    virtual void SetBasePath(const char* path);
    virtual BOOL OpenForWrite(CDestinationClass* destination, int analysis) = 0;
    virtual BOOL OpenForRead(CDestinationClass* destination, int analysis) = 0;
    virtual BOOL CreateFolder(const CString& path) = 0;
    virtual BOOL CreateFolderTree(const CString& path);
    virtual BOOL RemoveFolder(const CString& path) = 0;
    virtual BOOL RemoveFolderContents(const CString& path);
    virtual BOOL RemoveFolderTree(const CString& path);
    virtual BOOL IsAvailable(DWORD, DWORD);
    virtual BOOL WriteFile(const CString& localSource, const CString& target) = 0;
    virtual BOOL ReadFile(const CString& source, const CString& localTarget) = 0;
    virtual BOOL MoveFile(const CString& source, const CString& target) = 0;
    virtual BOOL DuplicateEntry(const CString& source, const CString& target) = 0;
    virtual BOOL DeleteFile(const CString& path) = 0;
    virtual BOOL CopyFolderTree(const CString& localSource, const CString& target);
    virtual BOOL GetEntryInfo(const CString& path, FileAttributeInfo* info) = 0;
    virtual BOOL SetEntryInfo(const CString& path, const FileAttributeInfo* info,
                              const FileAttributeInfo* selector) = 0;
    virtual BOOL GetEntryInfo2(const CString& path, FileAttributeInfo* info) = 0;
    virtual BOOL SetEntryInfo2(const CString& path, const FileAttributeInfo* info,
                               const FileAttributeInfo* selector) = 0;
    virtual BOOL Exists(const CString& path, BOOL* isFolder) = 0;
    virtual void* CreateIterator(const CString& folder) = 0;
    virtual void ReleaseIterator(void* iterator) = 0;
    virtual CString& NextEntry(CString& entry, void* iterator) = 0;
    virtual BOOL Commit(const char* logPath, BOOL record) = 0;
    virtual BOOL CloseAll();
    virtual void NoOperation();
    virtual __int64 GetFreeSpace() = 0;
    virtual DWORD GetAllocationUnit() = 0;
    virtual ULONGLONG GetReservedBytes() = 0;
    virtual ULONGLONG GetWrittenBytes();
    virtual ULONGLONG GetAllocatedBytes();
    // Opens a file of the destination for writing where it lies (made, or emptied when it is
    // there), so that its bytes are written once. FALSE with the Win32 error where the destination
    // takes whole files only (a disc: ERROR_NOT_SUPPORTED) or the file cannot be made.
    virtual BOOL OpenFileForWrite(const CString& path, CFile& file);

    // The accounting rule of WriteFile: size in bytes and rounded up to whole allocation units.
    void AddWrittenFile(ULONGLONG size);

    BackupRestoreCallbackClass* callbackContext;
    BOOL isOpen;
    BOOL isWriting;
    ULONGLONG writtenBytes;
    ULONGLONG allocatedBytes;
    BOOL ejectAfterRecording;
    CString basePath;

private:
    BackupRestoreFunctionClass(const BackupRestoreFunctionClass&);
    BackupRestoreFunctionClass& operator=(const BackupRestoreFunctionClass&);
};

// Bytes rounded up to a whole number of allocation units (a unit of 0 counts as 1).
ULONGLONG RoundUpToAllocationUnit(ULONGLONG size, DWORD unit);
