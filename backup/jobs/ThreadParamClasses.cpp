/*
 * Constructors that start the walk parameters out empty; they need the full BackupThreadClass
 * definition to convert its pointer to the base's CommonThreadClass pointer.
 */
#include "ThreadParamClasses.h"

#include "BackupThreadClass.h"

BackupThreadParamClass::BackupThreadParamClass(BackupThreadClass* jobThread)
    : ThreadParamBaseClass(jobThread), page(NULL), jobThread(jobThread), currentFilter(NULL),
      keepEmptyFolders(TRUE), noPreviousBackup(FALSE), previousBackupTree(NULL), copyList(NULL), allocationUnit(0),
      totalSize(0), totalAllocatedSize(0)
{
}

ParseThreadParamClass::ParseThreadParamClass(BackupThreadClass* jobThread)
    : ThreadParamBaseClass(jobThread), parseTree(NULL), catalogVersion(0)
{
}
