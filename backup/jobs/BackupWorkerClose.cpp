/*
 * Finishes a backup job, whether it succeeded or not. Close completes the catalog, history and
 * document as working files, copies them to the destination, closes the log and calls Commit,
 * which renames the pending files; the back-end's own Commit follows. End writes the last log line
 * of a job that did not succeed, informs the user and calls Rollback for a hard-disk destination.
 * The pending paths and the written flags set along the way tell Rollback what to remove, and
 * m_committed turns it off once the renaming has begun.
 */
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
#include "ObjectSetArrayClass.h"
#include "UIString.h"

void GetCurrentDateInfo(DateInfoClass& date);

namespace
{
const UINT kProductNameId = 500;
const UINT kReadmeNameId = 505;
const ULONGLONG kClosingRoom = 32 * 1024 * 1024;

// LoadStringA answers 0 when the resource is absent, which selects the fallback. A text longer
// than 255 characters is cut to fit the buffer.
CString ResourceText(UINT id, const char* fallback)
{
    char buffer[256];
    const int length = ::LoadStringA(::GetModuleHandleA(NULL), id, buffer, sizeof(buffer));
    return length > 0 ? CString(buffer, length) : CString(fallback);
}

// Name of a new file beside the final one; renamed into place at the commit point.
CString PendingName(const CString& path)
{
    return path + ".new";
}
}

// Does nothing when the destination already has the readme, so it can be called again after a
// change of disc. The failureReason applies to the copy to the destination; failing to make the
// working file has its own result.
void BackupWorker::WriteReadme(int failureReason)
{
    const CString readmePath = CombinePath(m_paths->GetDataFolderPath(), ResourceText(kReadmeNameId, "README.TXT"), 0);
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
    // A stored number of 0 appears in the text as 1.
    number.Format("%d", m_document->header.backupNumber + 1);
    ReplacePlaceholder(text, "--DOCUMENT NAME--", DocumentTitle(), TRUE);
    ReplacePlaceholder(text, "--DOCUMENT NUMBER--", number, TRUE);
    file.Write(text.GetString(), text.GetLength());
    // The file is open with shareExclusive, so it has to be closed before the back-end can read
    // it.
    file.Close();
    if (!m_backEnd->WriteFile(workingReadme, readmePath))
        Fail(failureReason, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", readmePath);
    // Set only when this job wrote the readme, so Rollback leaves one that was there before.
    m_readmeWritten = TRUE;
    LogFileLine(GetFileNameFromPath(readmePath));
}

// The catalog, history and document reach the destination; the history and the document first
// under pending names, so a failure or cancel before the commit point leaves the earlier state.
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
        // With 20 MB reserved and 600 MB written, the closing room of 32 MB brings the need to 652
        // MB: a disc reporting 651 MB is replaced, one reporting 652 MB is kept. The readme is
        // then written again for the new disc.
        RecordFullMedium(FALSE);
        WriteReadme();
    }

    const BOOL settingsOnly = m_param->settingsOnly;
    // The files are completed as local working files first, so a failure in these three steps has
    // not yet touched the catalog, history or document at the destination.
    if (!settingsOnly && !m_document->WriteCatalogFile(m_workingCatalog))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingCatalog);
    if (!settingsOnly && !m_document->UpdateHistoryFile(m_workingHistory))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingHistory);
    // Cleared before WriteDocumentFile, so that the document is written with the new value.
    m_document->header.isBackupCopy = FALSE;
    if (!m_document->WriteDocumentFile(m_workingDocument))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", m_workingDocument);

    if (!settingsOnly)
    {
        m_paths->GetDocumentCopyPath(m_catalogPath, m_stamp);
        m_catalogWritten = TRUE;   // a partial copy is removed as well
        if (!m_backEnd->WriteFile(m_workingCatalog, m_catalogPath))
            Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
                 "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", m_catalogPath);
        LogFileLine(GetFileNameFromPath(m_catalogPath));
    }
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    // A settings-only job leaves an existing history alone. The pending path then stays empty, and
    // Commit skips the rename.
    if (!settingsOnly || !m_backEnd->Exists(historyPath, NULL))
    {
        // Noted before the write, so that Rollback also deletes a partial copy. The document's
        // pending path below follows the same rule.
        m_historyTempPath = PendingName(historyPath);
        if (!m_backEnd->WriteFile(m_workingHistory, m_historyTempPath))
            Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
                 "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", historyPath);
        LogFileLine(GetFileNameFromPath(historyPath));
    }
    const CString documentPath = m_document->fileName;
    m_documentTempPath = PendingName(documentPath);
    if (!m_backEnd->WriteFile(m_workingDocument, m_documentTempPath))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", documentPath);
    LogFileLine(documentPath);

    DateInfoClass now;
    GetCurrentDateInfo(now);
    // The end line goes in before the log is copied, so the copy in the backup folder has it too.
    // The log is closed for the copying, and m_logClosed lets End reopen it if a later step fails.
    m_job.WriteLog("\r\n" + DateLine("IDS_LOG_END_BACKUP", now));
    m_job.logFile.Close();
    m_logClosed = TRUE;
    const CString logTarget = CombinePath(m_backupFolder, GetFileNameFromPath(m_logPath), 0);
    if (!m_backEnd->WriteFile(m_logPath, logTarget))
        Fail(kPendingBackUpFile, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_FILE",
             "--FILE NAME--", logTarget);
    // The last point at which a cancel is taken.
    Check();
    // The renaming comes before the back-end's Commit, so that a disc is recorded with the final
    // names.
    Commit();

    // A scheduled job leaves the disc in the drive. The flag is set back before the result is
    // tested, so a failed recording does not leave it changed.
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
    // The cast gives NULL for a back-end of another class, such as that of a hard disk, and this
    // counts as a real write.
    m_testWriteOnly = disc != NULL && disc->IsTestWriteOnly();
    m_param->testWriteOnly = m_testWriteOnly;
    if (m_testWriteOnly)
    {
        // A job that began at backup number 4 ends at 4 again, and the updated working history is
        // not read into the document.
        m_document->header.backupNumber = m_backupNumberBefore;
        m_document->backupInfo->date = m_backupDateBefore;
    }
    else
        m_document->ReadHistoryFile(m_workingHistory);
    RemoveDirectoryTree(m_volumeFolder);
}

// Puts the pending history and document in place. From here on the backup stands: a failure that
// follows is reported but removes nothing.
void BackupWorker::Commit()
{
    // Set before the first rename: if the second one fails, Rollback must not remove the backup
    // folder while the new history is already in place.
    m_committed = TRUE;
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    // The history goes first and the document last, so the new document does not appear before its
    // history. An earlier backup may have left files under both final names, so MoveFile has to
    // replace its target.
    if (!m_historyTempPath.IsEmpty() && !m_backEnd->MoveFile(m_historyTempPath, historyPath))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", historyPath);
    m_historyTempPath.Empty();
    if (!m_backEnd->MoveFile(m_documentTempPath, m_document->fileName))
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE", "--FILE NAME--", m_document->fileName);
    m_documentTempPath.Empty();
}

// Removes what this backup added to a hard-disk destination before its commit point.
void BackupWorker::Rollback()
{
    // There is nothing to undo without a back-end, and after the commit point nothing may be
    // removed.
    if (m_backEnd == NULL || m_committed)
        return;
    // Each path or flag is tested so that only files this job began to write are deleted. The
    // results are ignored, and one failed deletion does not keep the others from being tried.
    if (!m_historyTempPath.IsEmpty())
        m_backEnd->DeleteFile(m_historyTempPath);
    if (!m_documentTempPath.IsEmpty())
        m_backEnd->DeleteFile(m_documentTempPath);
    if (m_catalogWritten && m_backEnd->Exists(m_catalogPath, NULL))
        m_backEnd->DeleteFile(m_catalogPath);
    if (m_readmeWritten && m_paths != NULL)
        m_backEnd->DeleteFile(CombinePath(m_paths->GetDataFolderPath(), ResourceText(kReadmeNameId, "README.TXT"), 0));
    if (!m_backupFolderFullPath.IsEmpty())
    {
        RemoveDirectoryTree(m_backupFolderFullPath);
        // The data folder goes only when it is empty: a failed first backup leaves no trace of it,
        // while a folder with earlier backups stays. The readme is deleted above, as it would
        // count as an entry here.
        const CString dataFolder = GetParentFolder(m_backupFolderFullPath);
        BOOL isFolder = FALSE;
        if (PathExists(dataFolder, &isFolder) && isFolder && !DirectoryHasEntries(dataFolder))
            RemoveDirectoryTree(dataFolder);
    }
}

void BackupWorker::End()
{
    // The stop request is put aside while the last messages are shown and handed back at the end.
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
            // The kept text would be overwritten from its start without this step, since an opened
            // file is positioned at 0.
            m_job.logFile.SeekToEnd();
            logOpen = TRUE;
        }
        if (m_result != kJobSucceeded && logOpen)
        {
            DateInfoClass now;
            GetCurrentDateInfo(now);
            m_job.WriteLog("\r\n"
                           + DateLine(m_result == kJobCancelled ? "IDS_LOG_BACKUP_CANCELED" : "IDS_LOG_BACKUP_FAILED",
                                      now));
        }
        // Closed here so that the copy made further down holds the last line. A log error is
        // dropped by the handler below, because the job's result is already settled.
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
        // Only a hard-disk backup leaves a document that can be opened again by its folder path.
        if (hardDisk)
            m_host->AddOpenedFile(CombinePath(m_document->backupInfo->destination.hardDiskPath,
                                              m_document->fileName, 0));
        // After a test write the document keeps its pending changes, as nothing was stored.
        if (!m_testWriteOnly)
        {
            m_document->openedFromFile = TRUE;
            m_document->changesPending = FALSE;
        }
    }
    else
    {
        // This has no effect when the failure came after the commit point.
        if (hardDisk)
            Rollback();
        const CString documents = GetMyDocumentsFolderPath();
        // The log is saved for a failed job but not for a cancelled one.
        if (m_result == kJobFailed && !m_logPath.IsEmpty() && !documents.IsEmpty() && PathExists(m_logPath, NULL))
        {
            const CString folder = CombinePath(documents, ResourceText(kProductNameId, "Kelto Ferncastle")
                                                              + Text("IDS_BACKUP_JOB_LOG_FOLDER_NAME"), 0);
            const CString copy = CopyFileBesideOthers(m_logPath, folder);
            // The copy is made even when no messages are shown; an empty path means that copying
            // failed, and then no message names it.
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
    // The pointer is cleared before the allocation, so that a throwing new does not leave the
    // document with a deleted array.
    m_document->objectSets = NULL;
    m_document->objectSets = new CObjectSetArrayClass;
    m_job.SetStop(stop);
}
