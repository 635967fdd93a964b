#include "BackupWorker.h"

#include "BackupInfoClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DocumentFilePathConverter.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "OVEngineFunctionClass.h"
#include "PendingFileName.h"
#include "ResourceText.h"
#include "UnfinishedBackupCleaner.h"
#include "ObjectSetArrayClass.h"
#include "UIString.h"

void GetCurrentDateInfo(DateInfoClass& date);

namespace
{
const UINT kProductNameId = 500;
const UINT kReadmeNameId = 505;
const ULONGLONG kClosingRoom = 32 * 1024 * 1024;

}

void BackupWorker::WriteReadme(int failureReason)
{
    const CString readmePath = CombinePath(m_paths->GetDataFolderPath(), LoadResourceText(kReadmeNameId, "README.TXT"), 0);
    if (m_backEnd->Exists(readmePath, NULL))
        return;
    const CString workingReadme = CreateUniqueTempFile(m_workingFolder, "RDM");
    CFile file;
    if (workingReadme.IsEmpty()
        || !file.Open(workingReadme, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");
    const BOOL disc = m_document->backupInfo->destination.kind == CDestinationClass::kOpticalDisc;
    CString text = Text(disc ? "IDS_README_BACKUP_TO_MEDIUM" : "IDS_README_BACKUP_TO_HDD");
    CString number;
    number.Format("%d", m_document->header.backupNumber + 1);
    ReplacePlaceholder(text, "--DOCUMENT NAME--", DocumentTitle(), TRUE);
    ReplacePlaceholder(text, "--DOCUMENT NUMBER--", number, TRUE);
    file.Write(text.GetString(), text.GetLength());
    file.Close();
    if (!m_backEnd->WriteFile(workingReadme, readmePath))
        FailDestinationWrite(failureReason, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", readmePath);
    m_readmeWritten = TRUE;
    LogFileLine(GetFileNameFromPath(readmePath));
}

// The catalog, history and document reach the destination under pending names first; the commit
// puts them in place, the document last, so that a failure, a cancel or an interruption before it
// leaves the earlier state.
void BackupWorker::Close()
{
    m_job.SetProgress1Range(0, 1000);
    m_job.SetProgress1Pos(0, TRUE);
    m_job.ShowProgress1(TRUE);
    m_job.SetStatusMessage("IDS_BACKUP_MESSAGE_SAVING_DOCUMENT_FILE", NULL, TRUE);
    WriteReadme();
    m_job.ShowStatusMessage(FALSE);
    m_job.ShowWhoText(FALSE);
    m_job.ShowWhatText(FALSE);
    m_job.ShowWhereText(FALSE);
    m_job.ShowProgress1(FALSE);
    m_job.ShowProgress2(FALSE);
    m_job.SetProgress1Range(0, 1000);
    m_job.SetProgress2Range(0, 1000);
    Check();

    // The closing files need room on the disc; a disc without it is recorded and replaced first,
    // so that the catalog, history and document lie on the last disc.
    if (m_document->backupInfo->destination.kind == CDestinationClass::kOpticalDisc
        && static_cast<ULONGLONG>(m_backEnd->GetFreeSpace())
               < m_backEnd->GetReservedBytes() + m_backEnd->GetWrittenBytes() + kClosingRoom)
    {
        RecordFullMedium(FALSE);
        WriteReadme();
    }

    const BOOL settingsOnly = m_param->settingsOnly;
    if (!settingsOnly && !m_document->WriteCatalogFile(m_workingCatalog))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingCatalog);
    if (!settingsOnly && !m_document->UpdateHistoryFile(m_workingHistory))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingHistory);
    m_document->header.isBackupCopy = FALSE;
    if (!m_document->WriteDocumentFile(m_workingDocument))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingDocument);

    const char* const copyFailed = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE";
    if (!settingsOnly)
    {
        m_paths->GetDocumentCopyPath(m_catalogPath, m_stamp);
        m_catalogPendingPath = MakePendingPath(m_catalogPath);
        if (!m_backEnd->WriteFile(m_workingCatalog, m_catalogPendingPath))
            FailDestinationWrite(kPendingWriteDocument, copyFailed, m_catalogPath);
        LogFileLine(GetFileNameFromPath(m_catalogPath));
    }
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    if (!settingsOnly || !m_backEnd->Exists(historyPath, NULL))
    {
        m_historyPendingPath = MakePendingPath(historyPath);
        if (!m_backEnd->WriteFile(m_workingHistory, m_historyPendingPath))
            FailDestinationWrite(kPendingWriteDocument, copyFailed, historyPath);
        LogFileLine(GetFileNameFromPath(historyPath));
    }
    const CString documentPath = m_document->fileName;
    m_documentPendingPath = MakePendingPath(documentPath);
    if (!m_backEnd->WriteFile(m_workingDocument, m_documentPendingPath))
        FailDestinationWrite(kPendingWriteDocument, copyFailed, documentPath);
    LogFileLine(documentPath);

    DateInfoClass now;
    GetCurrentDateInfo(now);
    m_job.WriteLog("\r\n" + DateLine("IDS_LOG_END_BACKUP", now));
    m_job.logFile.Close();
    m_logClosed = TRUE;
    const CString logTarget = CombinePath(m_backupFolder, GetFileNameFromPath(m_logPath), 0);
    if (!m_backEnd->WriteFile(m_logPath, logTarget))
        FailDestinationWrite(kPendingBackUpFile, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_FILE", logTarget);
    // The last point at which a cancel is taken.
    Check();
    Commit();

    if (m_host->IsScheduledJob())
        m_backEnd->ejectAfterRecording = FALSE;
    const BOOL recorded = m_backEnd->Commit(m_logPath, TRUE);
    m_backEnd->ejectAfterRecording = TRUE;
    if (!recorded)
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    m_document->version = 2;
    // A test write puts nothing on the disc: the document keeps its history, backup number and
    // date, so no later incremental backup builds on a backup that does not exist.
    const OVEngineFunctionClass* disc = dynamic_cast<OVEngineFunctionClass*>(m_backEnd.get());
    m_testWriteOnly = disc != NULL && disc->IsTestWriteOnly();
    m_param->testWriteOnly = m_testWriteOnly;
    if (m_testWriteOnly)
    {
        m_document->header.backupNumber = m_backupNumberBefore;
        m_document->backupInfo->date = m_backupDateBefore;
    }
    else
        m_document->ReadHistoryFile(m_workingHistory);
    RemoveDirectoryTree(m_volumeFolder);
}

// Puts the catalog, the history and then the document in place. The document is the commit
// point: readers take the history entries up to the document's backup, so until it is in place
// the set reads as before, and from then on the backup stands: a failure that follows is
// reported but removes nothing.
void BackupWorker::Commit()
{
    const char* const copyFailed = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE";
    // The volumes written in place take their names first: the backup folder is not named by any
    // committed entry until the document is in place.
    for (int number = 1; number <= m_volumesMade; ++number)
    {
        const CString volume = CombinePath(m_backupFolder, MakeDataFileName(number), 0);
        if (!m_backEnd->MoveFile(MakePendingPath(volume), volume))
            FailDestinationWrite(kPendingBackUpFile, copyFailed, volume);
    }
    m_volumesMade = 0;
    if (!m_catalogPendingPath.IsEmpty())
    {
        if (!m_backEnd->MoveFile(m_catalogPendingPath, m_catalogPath))
            FailDestinationWrite(kPendingWriteDocument, copyFailed, m_catalogPath);
        m_catalogPendingPath.Empty();
        m_catalogPlaced = TRUE;
    }
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    if (!m_historyPendingPath.IsEmpty())
    {
        if (!m_backEnd->MoveFile(m_historyPendingPath, historyPath))
            FailDestinationWrite(kPendingWriteDocument, copyFailed, historyPath);
        m_historyPendingPath.Empty();
        m_historyPlaced = TRUE;
    }
    if (!m_backEnd->MoveFile(m_documentPendingPath, m_document->fileName))
        FailDestinationWrite(kPendingWriteDocument, copyFailed, m_document->fileName);
    m_documentPendingPath.Empty();
    m_committed = TRUE;
    // Committed: what the list named is the backup now. A list left here names a committed backup.
    if (!m_pendingListPath.IsEmpty())
        m_backEnd->DeleteFile(m_pendingListPath);
    m_pendingListPath.Empty();
}

// Removes what this backup added to a hard-disk destination before its commit point.
void BackupWorker::Rollback()
{
    if (m_backEnd == NULL || m_committed)
        return;
    for (const CString& pending : {m_catalogPendingPath, m_historyPendingPath, m_documentPendingPath})
    {
        if (!pending.IsEmpty())
            m_backEnd->DeleteFile(pending);
    }
    if (m_catalogPlaced)
        m_backEnd->DeleteFile(m_catalogPath);
    if (m_historyPlaced)
    {
        // The history is put back as the committed document knows it; a set whose first backup
        // this was has none.
        CString historyPath;
        m_paths->GetHistoryFilePath(historyPath);
        if (m_documentExisted)
            UnfinishedBackupCleaner(*m_backEnd, m_document->fileName, m_workingFolder)
                .Run(m_document->header.setId, TRUE);
        else
            m_backEnd->DeleteFile(historyPath);
    }
    if (m_readmeWritten && m_paths != NULL)
        m_backEnd->DeleteFile(CombinePath(m_paths->GetDataFolderPath(), LoadResourceText(kReadmeNameId, "README.TXT"), 0));
    if (!m_backupFolderFullPath.IsEmpty())
        RemoveDirectoryTree(m_backupFolderFullPath);
    // The list goes once what it names is gone.
    if (!m_pendingListPath.IsEmpty() && (m_backupFolderFullPath.IsEmpty() || !PathExists(m_backupFolderFullPath, NULL)))
        m_backEnd->DeleteFile(m_pendingListPath);
    if (!m_backupFolderFullPath.IsEmpty())
    {
        const CString dataFolder = GetParentFolder(m_backupFolderFullPath);
        BOOL isFolder = FALSE;
        if (PathExists(dataFolder, &isFolder) && isFolder && !DirectoryHasEntries(dataFolder))
            RemoveDirectoryTree(dataFolder);
    }
}

void BackupWorker::End()
{
    const BOOL stop = m_job.GetStop();
    m_job.SetStop(FALSE);
    BOOL logOpen = m_job.logFile.m_hFile != CFile::hFileNull;
    try
    {
        // The closing closes the log before the disc is recorded; a failure after that still
        // ends the log with its line, after the recording's own.
        if (m_result != kJobSucceeded && !logOpen && m_logClosed
            && m_job.logFile.Open(m_logPath, CFile::modeWrite | CFile::modeNoTruncate | CFile::shareExclusive))
        {
            m_job.logFile.SeekToEnd();
            logOpen = TRUE;
        }
        if (m_result != kJobSucceeded && logOpen)
        {
            m_job.WriteLog(m_lateMessage);
            DateInfoClass now;
            GetCurrentDateInfo(now);
            m_job.WriteLog("\r\n"
                           + DateLine(m_result == kJobCancelled ? "IDS_LOG_BACKUP_CANCELED" : "IDS_LOG_BACKUP_FAILED",
                                      now));
            m_job.WriteLog(ReasonLine());
        }
        if (logOpen)
            m_job.logFile.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }

    const BOOL hardDisk = m_document->backupInfo->destination.kind == CDestinationClass::kHardDisk;
    if (m_result == kJobSucceeded)
    {
        if (m_host->AsksQuestions())
        {
            CustomMessageBoxParamClass box;
            box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_JOB_SUCCEEDED";
            box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
            box.m_systemIconId = 32516;
            box.m_enterButtonId = CCustomMessageBox::kButton1;
            box.m_escapeButtonId = CCustomMessageBox::kButton1;
            m_job.ShowCustomMessageBox(box);
        }
        if (hardDisk)
            m_host->AddOpenedFile(CombinePath(m_document->backupInfo->destination.hardDiskPath,
                                              m_document->fileName, 0));
        if (!m_testWriteOnly)
        {
            m_document->openedFromFile = TRUE;
            m_document->changesPending = FALSE;
        }
    }
    else
    {
        if (hardDisk)
            Rollback();
        const CString documents = GetMyDocumentsFolderPath();
        if (m_result == kJobFailed && !m_logPath.IsEmpty() && !documents.IsEmpty() && PathExists(m_logPath, NULL))
        {
            const CString folder = CombinePath(documents, LoadResourceText(kProductNameId, "Kelto Ferncastle")
                                                              + Text("IDS_BACKUP_JOB_LOG_FOLDER_NAME"), 0);
            const CString copy = CopyFileBesideOthers(m_logPath, folder);
            if (!copy.IsEmpty() && ShowsMessages())
            {
                CustomMessageBoxParamClass box;
                box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_BUT_LOG_FILE_SAVED";
                box.m_placeholders.SetAt("--FILE NAME--", copy);
                box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
                box.m_systemIconId = 32516;
                box.m_enterButtonId = CCustomMessageBox::kButton1;
                box.m_escapeButtonId = CCustomMessageBox::kButton1;
                m_job.ShowCustomMessageBox(box);
            }
        }
    }
    m_param->jobResult = m_result;
    delete m_document->objectSets;
    m_document->objectSets = NULL;
    m_document->objectSets = new CObjectSetArrayClass;
    m_job.SetStop(stop);
}
