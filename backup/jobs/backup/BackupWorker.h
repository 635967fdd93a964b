#pragma once
#include <afx.h>
#include <memory>
#include "BackupCopyFileInfoClass.h"
#include "BackupFileCollectionClass.h"
#include "BackupJobHost.h"
#include "BackupParseInfoClass.h"
#include "BackupRestoreFunctionClass.h"
#include "BackupThreadClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CommonThreadErrorClass.h"
#include "SetAndClearThreadGlobalParam.h"
#include "DateInfoClass.h"
#include "FileConvertPool.h"
#include "ThreadParamClasses.h"

class CConvertDataBaseClass;
class CDocumentFilePathConverter;
class CBackupInfoClass;
class CFileSetArrayClass;
class CObjectSetArrayClass;
class CFileEx;

// One run of BackupThreadProc: the working state of a backup job and its three phases (prepare,
// copy, close) with the common ending. Lives on the worker thread only.
class BackupWorker
{
public:
    BackupWorker(StatusThreadRecord* record, BackupJobParam* param);
    ~BackupWorker();

    void Run();

private:
    // Preparation and prechecks.
    void Prepare();
    void BuildConverterChain();
    void CheckOverlaps();
    void OpenDestination();
    // Removes what interrupted backups of the set left in the destination, and logs it.
    void RemoveUnfinishedBackups();
    void FetchLastBackup();
    void ReadLastCatalog();
    void GatherFiles();
    BOOL CheckSpace();
    // Copying: the converter pool makes the files' streams ahead, and they are written here in the
    // copy list's order.
    void CopyFiles();
    void MakeVolumeCollection(__int64 capacity);
    // Writes the oldest file of the pool into the volumes; FALSE when it could not be opened.
    BOOL CopyOneFile(CFileConvertPool& pool, BOOL showFile, const CString& path, CPtrArray* objects);
    void DropOldest(CFileConvertPool& pool);
    // Appends a piece of the file's stream to the volumes, changing volumes (and discs) as they fill.
    void WritePiece(const CFileConvertPool::Piece& piece, const CString& path, CPtrArray* objects, CFileEx*& volume,
                    ULONGLONG& room, ULONGLONG& pieceStart);
    CFileEx* NextVolume(const CString& path, ULONGLONG& room);
    [[noreturn]] void FailVolumeWrite(DWORD error, const CString& path);
    void RecordPiece(CPtrArray* objects, CFileEx* volume, ULONGLONG start);
    // Hold and stop, looked for at most every few milliseconds.
    void CheckDue();
    // The status lines of the copy: the file, which file of how many (above the upper bar) and how
    // much of it is done (above the lower bar).
    void ShowCopyStatus(const CString& path, ULONGLONG size, BOOL force);
    void ShowCopiedPart(ULONGLONG done, ULONGLONG size);
    void HandleFileError(const CString& path, CPtrArray* objects);
    // Copies the volume files into the backup folder; a failure sets the reason and shows the key
    // with the target's name.
    void CopyVolumesToDestination(int failureReason = kPendingBackUpFile,
                                  const char* failureKey = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE");
    // Disc full while copying: records it and hands out the first volume of the next disc.
    CFileEx* ChangeMediumDuringCopy(const CString& path, ULONGLONG& room);
    // Disc: records the full medium with a copy of the document, the history and the README, asks
    // for the next blank medium and opens it.
    void RecordFullMedium(BOOL duringCopy);
    void WriteDocumentCopy();
    void RequestNextMedium(int number);
    // Closing and ending.
    void Close();
    void WriteReadme(int failureReason = kPendingWriteDocument);
    void Commit();
    void Rollback();
    void End();

    // Failure: the pending job result (when none is set), the message (when messages are shown),
    // then the error code.
    [[noreturn]] void Fail(int reason, int code, const char* key = NULL, const char* placeholder = NULL,
                           const char* value = NULL);
    // An unattended run has nobody to answer a question about its destination: the job fails
    // with the reason, and its log says why.
    [[noreturn]] void FailUnattended(int reason, const CString& why);
    // A file that could not be written into the destination: a full destination fails as such, any
    // other failure with the reason and the key naming the file.
    [[noreturn]] void FailDestinationWrite(int reason, const char* key, const CString& path);
    // The message of a failure, on one line of the log.
    void LogMessage(const char* key, const char* placeholder, const char* value);
    // The log line that names the first cause of a failed or cancelled job.
    CString ReasonLine();
    CString RefusedMediumLine(const char* messageKey);
    void Check();
    void WritePendingList();
    // The pending job result (kept while one is set) and the cause the log names.
    void SetPending(int reason);
    BOOL ShowsMessages();
    CString Text(const char* key);
    CString DocumentTitle() const;
    CString DateLine(const char* key, const DateInfoClass& date);
    CString DestinationLine();
    void LogFileLine(const CString& path);

    BackupJobParam* m_param;
    BackupJobHost* m_host;
    CMarlowenDocData* m_document;
    BackupThreadClass m_job;
    int m_backupMode;
    int m_result;
    CString m_workingFolder;
    int m_workingFolderId;
    DateInfoClass m_backupDate;
    CString m_stamp;
    CString m_logPath;
    CConvertDataInstanceArrayClass m_chain;
    CConvertDataBaseClass* m_compression;
    CConvertDataBaseClass* m_encryption;
    std::unique_ptr<BackupRestoreFunctionClass> m_backEnd;
    std::unique_ptr<BackupRestoreCallbackClass> m_callback;
    CString m_baseText;
    std::unique_ptr<CDocumentFilePathConverter> m_paths;
    CString m_workingCatalog;
    CString m_workingHistory;
    CString m_volumeFolder;
    CString m_workingDocument;
    int m_lastBackupIndex;
    CString m_backupFolder;
    CString m_backupFolderFullPath;
    std::unique_ptr<CBackupCopyFileInfoClass> m_copyList;
    std::unique_ptr<CBackupInfoClass> m_lastInfo;
    std::unique_ptr<CFileSetArrayClass> m_lastFileSets;
    std::unique_ptr<CObjectSetArrayClass> m_lastObjectSets;
    std::unique_ptr<CBackupParseInfoClass> m_lastTree;
    int m_lastCatalogVersion;
    std::unique_ptr<BackupThreadParamClass> m_gatherParam;
    std::unique_ptr<SetAndClearThreadGlobalParam> m_gatherParamSlot;
    std::unique_ptr<CBackupFileCollectionClass> m_collection;
    // Hard disk: the volumes are made in the backup folder under pending names, and the commit
    // gives them their own; a disc takes them whole from the volume folder.
    BOOL m_volumesInPlace;
    int m_volumesMade;
    DWORD m_checkTime;
    int m_fileCount;
    __int64 m_available;
    // The first cause of a failure, for the log; 0 while there is none.
    int m_reason;
    // What the closing put into the destination, for a roll-back before the commit point: files
    // under pending names, then the catalog and the history in place; the document put in place
    // is the commit point.
    BOOL m_dataFolderCreated;
    BOOL m_readmeWritten;
    BOOL m_documentExisted;
    CString m_catalogPath;
    CString m_catalogPendingPath;
    CString m_historyPendingPath;
    CString m_documentPendingPath;
    BOOL m_catalogPlaced;
    BOOL m_historyPlaced;
    BOOL m_committed;
    // The pending list that names this backup in a hard-disk destination until its commit.
    CString m_pendingListPath;
    // The closing has closed the log file (before the final recording).
    BOOL m_logClosed;
    // A failure's message after that, for the ending to log.
    CString m_lateMessage;
    // A disc run that only test-wrote: the backup is not recorded as done.
    BOOL m_testWriteOnly;
    int m_backupNumberBefore;
    int m_filesToCopy;   // files of the copy list, and the number of the one being copied
    int m_fileNumber;
    DateInfoClass m_backupDateBefore;
};
