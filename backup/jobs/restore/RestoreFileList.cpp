/*
 * Holds the overwrite rule for a file that already exists and the entry point that hands a whole
 * list to a RestoreListRunner.
 */
#include "RestoreFileList.h"

#include "DateInfoClass.h"
#include "RestoreListRunner.h"
#include "RestoreThreadClass.h"

int DecideRestoreOverwrite(int mode, const DateInfoClass& stored, const DateInfoClass& existing)
{
    switch (mode)
    {
    case kRestoreAlwaysOverwrite:
        return kRestoreWrite;
    case kRestoreNeverOverwrite:
        return kRestoreSkip;
    // Equal times do not count as older, so the existing file stays.
    case kRestoreOverwriteOlder:
        return stored > existing ? kRestoreWrite : kRestoreSkip;
    // Only an existing file that is newer leads to a question; one with an equal time is skipped
    // and an older one is overwritten.
    case kRestoreAskIfNewer:
        if (stored < existing)
            return kRestoreAsk;
        return stored == existing ? kRestoreSkip : kRestoreWrite;
    case kRestoreAskIfExists:
        return kRestoreAsk;
    // A mode not listed above overwrites.
    default:
        return kRestoreWrite;
    }
}

void RestoreFileList(RestoreThreadClass* thread, int& serialNumber, BackupRestoreFunctionClass* backEnd,
                     CBackupHistoryInfoClass* history, const CString& workingFolder,
                     CDocumentFilePathConverter* localConverter, CDocumentFilePathConverter* mediumConverter,
                     CString& basePath, CRestoreCopyFileInfoClass* list)
{
    RestoreListRunner runner(thread, thread->temporaryFiles, serialNumber, backEnd, history, localConverter,
                             mediumConverter, basePath);
    runner.Run(workingFolder, list);
}
