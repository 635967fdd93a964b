// Changing the medium of a disc backup: the full disc is closed with a copy of the document, the
// history, the README and its volumes, recorded, and the next blank disc is opened.
#include "BackupWorker.h"

#include "BackupInfoClass.h"
#include "BackupVolumeRequest.h"
#include "DocumentFilePathConverter.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"

void BackupWorker::WriteDocumentCopy()
{
    // The copy on a full disc is marked as a copy; the final document is not.
    m_document->header.isBackupCopy = TRUE;
    const BOOL written = m_document->WriteDocumentFile(m_workingDocument);
    m_document->header.isBackupCopy = FALSE;
    if (!written)
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingDocument);
    if (!m_backEnd->WriteFile(m_workingDocument, m_document->fileName))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_document->fileName);
    LogFileLine(m_document->fileName);
}

void BackupWorker::RecordFullMedium(BOOL duringCopy)
{
    // Nobody could put in the next disc: the full one is left as it was, without a session that
    // holds only part of this backup.
    if (!ShowsMessages())
        FailUnattended(kPendingVolumeFull, Text("IDS_LOG_BACKUP_NEXT_DISC_UNATTENDED"));
    WriteDocumentCopy();
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    // Each message names the file that failed.
    if (!m_backEnd->WriteFile(m_workingHistory, historyPath))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             duringCopy ? "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE"
                        : "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE",
             "--FILE NAME--", historyPath);
    LogFileLine(GetFileNameFromPath(historyPath));
    if (duringCopy)
    {
        WriteReadme(kPendingBackUpFile);
        m_collection.reset();
        CopyVolumesToDestination(kPendingWriteDocument, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE");
    }

    if (!m_backEnd->Commit(m_logPath, TRUE))
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    RequestNextMedium(m_document->header.backupNumber + 1);
    ++m_document->header.backupNumber;
    m_job.WriteLog("\r\n\r\n" + DestinationLine());
    if (!m_backEnd->OpenForWrite(&m_document->backupInfo->destination, -1))
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    m_backEnd->SetBasePath(m_baseText);
    if (!DeleteDirectoryContents(m_volumeFolder))
        Fail(kPendingDeleteFolder, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_DELETE_FILE",
             "--FILE NAME--", m_volumeFolder);
}
