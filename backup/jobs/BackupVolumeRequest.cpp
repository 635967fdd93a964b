/*
 * Finds or asks for the folder a hard-disk backup is to use. RequestBackupVolume passes hard-disk
 * destinations to RequestFolder, which draws candidates from the set's history and then from the
 * user. When an existing set is wanted, CheckFolderDocument judges a candidate by its document's
 * header and MessageOf turns a refusal into an alert. A refused candidate leads to the next turn
 * of the loop, and hardDiskPath changes only when one is accepted.
 */
#include "BackupVolumeRequest.h"

#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "CommonThreadClass.h"
#include "DestinationClass.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"

namespace
{
enum { kCheckPassed = 0, kNoDocument = 1002, kOtherSet = 1003, kOtherNumber = 1004 };

// A document that cannot be opened or read counts as absent. The set id is compared before the
// backup number, since the number says nothing about a document of another set. For set 7 and
// backup 3, a header with set 7 and backup 2 gives kOtherNumber.
int CheckFolderDocument(const CString& documentPath, int setId, int backupNumber)
{
    BOOL isFolder = FALSE;
    if (!PathExists(documentPath, &isFolder) || isFolder)
        return kNoDocument;
    try
    {
        CFile file;
        if (!file.Open(documentPath, CFile::modeRead | CFile::shareDenyWrite))
            return kNoDocument;
        DocumentHeaderClass header;
        if (ReadDocumentHeader(file, header) != 0)
            return kNoDocument;
        if (header.setId != setId)
            return kOtherSet;
        if (header.backupNumber != backupNumber)
            return kOtherNumber;
        return kCheckPassed;
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and freed with Delete. Control then falls through
        // to kNoDocument.
        e->Delete();
    }
    return kNoDocument;
}

const char* MessageOf(int code)
{
    switch (code)
    {
    case kOtherSet:
        return "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_MATCH_UNIQUE_ID";
    case kOtherNumber:
        return "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_MATCH_DOCUMENT_SERIAL_NUMBER";
    default:
        return "IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_DOES_NOT_HAVE_BACKUP";
    }
}

BOOL RequestFolder(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                   CDestinationClass* destination, int setId, int backupNumber, const CString& documentName)
{
    // Kept outside the loop so that each history entry is tried once. After the last one the user
    // is asked on every turn.
    int historyIndex = 0;
    const CString title = GetFileBaseName(documentName);
    for (;;)
    {
        CString folder;
        CBackupHistoryArrayClass* history = document != NULL ? document->history : NULL;
        if (specified && history != NULL && historyIndex < history->GetCount())
        {
            // The index moves on before the entry is tested, so an entry without a hard-disk path
            // is skipped and not met again.
            CBackupHistoryInfoClass* entry = history->GetAt(historyIndex++);
            if (entry->backupInfo == NULL || entry->backupInfo->destination.hardDiskPath.IsEmpty())
                continue;
            folder = entry->backupInfo->destination.hardDiskPath;
        }
        else
        {
            folder = thread.ChooseFolder(specified, documentName, backupNumber);
            // An empty answer means that the user gave up; without it the loop goes on until a
            // folder fits.
            if (folder.IsEmpty())
                return FALSE;
        }
        const CString documentPath = CombinePath(folder, documentName, 0);
        CDocumentFilePathConverter paths(documentPath);
        if (specified)
        {
            const int code = CheckFolderDocument(documentPath, setId, backupNumber);
            if (code == kCheckPassed)
            {
                destination->hardDiskPath = folder;
                return TRUE;
            }
            thread.ShowMainAlertReplace(MessageOf(code), "--FILE NAME--", title, MB_OK, static_cast<UINT>(-1), NULL);
            continue;
        }
        // Either one alone refuses the folder: a data folder left without its document would mix
        // its content with the new backup.
        if (!PathExists(documentPath, NULL) && !PathExists(paths.GetDataFolderPath(), NULL))
        {
            destination->hardDiskPath = folder;
            return TRUE;
        }
        thread.ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_DESTINATION_HDD_HAS_SAME_NAMED_FILE", "--FILE NAME--",
                                    title, MB_OK, static_cast<UINT>(-1), NULL);
    }
}
}

BOOL RequestBackupVolume(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                         BackupRestoreFunctionClass*, CDestinationClass* destination, int setId, int backupNumber,
                         const CString& documentName)
{
    // An exception during the request ends in the same FALSE as a user who gave up, so the caller
    // cannot tell the two apart.
    try
    {
        if (destination != NULL && destination->kind == CDestinationClass::kHardDisk)
            return RequestFolder(thread, specified, document, destination, setId, backupNumber, documentName);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
}
