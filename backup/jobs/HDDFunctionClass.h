/*
 * Declares the hard-disk back-end and the state of one of its folder listings. Callers see the
 * iterator only as a void pointer: CreateIterator allocates it, NextEntry advances it and
 * ReleaseIterator frees it. Each method taking a destination path expects it relative to the base
 * path.
 */
#pragma once
#include "BackupRestoreFunctionClass.h"

class CFileFindEx;

// Listing state of one folder of a hard-disk destination.
class HDDFunctionIterator
{
public:
    // hasMore starts as FALSE, so an iterator whose search was never started lists nothing.
    HDDFunctionIterator() : finder(NULL), hasMore(FALSE) {}
    virtual ~HDDFunctionIterator() {}

    // Owned by the iterator but deleted in ReleaseIterator, not by the destructor; deleting the
    // iterator alone would leak it.
    CFileFindEx* finder;
    // The folder as the caller gave it, relative to the base path; it is put before each listed
    // name.
    CString folderPath;
    // Whether another step of the finder will yield an entry.
    BOOL hasMore;
};

// The destination back-end for a folder of a file system: every relative path is resolved against
// the base path. No session: opening resets the counters, commit only closes.
class HDDFunctionClass : public BackupRestoreFunctionClass
{
public:
    HDDFunctionClass();
    virtual ~HDDFunctionClass();

    virtual void Close();
    virtual BOOL OpenForWrite(CDestinationClass* destination, int analysis);
    virtual BOOL OpenForRead(CDestinationClass* destination, int analysis);
    virtual BOOL CreateFolder(const CString& path);
    virtual BOOL RemoveFolder(const CString& path);
    virtual BOOL RemoveFolderTree(const CString& path);
    virtual BOOL WriteFile(const CString& localSource, const CString& target);
    virtual BOOL ReadFile(const CString& source, const CString& localTarget);
    virtual BOOL MoveFile(const CString& source, const CString& target);
    virtual BOOL DuplicateEntry(const CString& source, const CString& target);
    virtual BOOL DeleteFile(const CString& path);
    virtual BOOL GetEntryInfo(const CString& path, FileAttributeInfo* info);
    virtual BOOL SetEntryInfo(const CString& path, const FileAttributeInfo* info, const FileAttributeInfo* selector);
    virtual BOOL GetEntryInfo2(const CString& path, FileAttributeInfo* info);
    virtual BOOL SetEntryInfo2(const CString& path, const FileAttributeInfo* info, const FileAttributeInfo* selector);
    virtual BOOL Exists(const CString& path, BOOL* isFolder);
    virtual void* CreateIterator(const CString& folder);
    virtual void ReleaseIterator(void* iterator);
    virtual CString& NextEntry(CString& entry, void* iterator);
    virtual BOOL Commit(const char* logPath, BOOL record);
    virtual __int64 GetFreeSpace();
    virtual DWORD GetAllocationUnit();
    virtual ULONGLONG GetReservedBytes();
    // On FALSE the reason is in GetLastError, and never 0.
    virtual BOOL OpenFileForWrite(const CString& path, CFile& file);

    CString GetFullPath(const CString& path) const;

private:
    BOOL Open(BOOL writing);
};
