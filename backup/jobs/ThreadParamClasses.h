#pragma once
#include <afx.h>
#include "DateInfoClass.h"

class CommonThreadClass;
class BackupThreadClass;
class CMarlowenDocData;
class BackupRestoreFunctionClass;
class BackupRestoreCallbackClass;
class CFilterInfoClass;
class CBackupParseInfoClass;
class CBackupCopyFileInfoClass;
struct BackupJobParam;

// The parameter block of one catalog walk; the worker installs it as the process-wide job parameter
// (SetAndClearThreadGlobalParam) for the duration of the walk. Pointer fields are not owned.
class ThreadParamBaseClass
{
public:
    explicit ThreadParamBaseClass(CommonThreadClass* thread)
        : thread(thread), counter(0), document(NULL), backEnd(NULL), callback(NULL)
    {
    }
    virtual ~ThreadParamBaseClass() {}

    CommonThreadClass* thread;
    int counter;
    CMarlowenDocData* document;
    BackupRestoreFunctionClass* backEnd;
    BackupRestoreCallbackClass* callback;
};

// Walks 1 and 4 of a backup: finding the source files, gathering what to copy.
class BackupThreadParamClass : public ThreadParamBaseClass
{
public:
    explicit BackupThreadParamClass(BackupThreadClass* jobThread);

    BackupJobParam* page;
    BackupThreadClass* jobThread;
    CString backupFolderPath;
    CString currentPath;
    const CFilterInfoClass* currentFilter;
    BOOL keepEmptyFolders;
    BOOL noPreviousBackup;
    CBackupParseInfoClass* previousBackupTree;
    CBackupCopyFileInfoClass* copyList;
    CString previousBackupFolderPath;
    DWORD allocationUnit;
    ULONGLONG totalSize;
    ULONGLONG totalAllocatedSize;
};

// Walk 3: reading an earlier backup's catalog into a name tree.
class ParseThreadParamClass : public ThreadParamBaseClass
{
public:
    explicit ParseThreadParamClass(BackupThreadClass* jobThread);

    CString currentPath;
    CBackupParseInfoClass* parseTree;
    CString dataFolderPath;
    DateInfoClass previousBackupDate;
    int catalogVersion;
};
