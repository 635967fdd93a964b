/*
 * Runs one backup from start to end on a worker thread: it prepares a working folder, log,
 * converters and destination, walks the sources, checks the space, copies and closes. The steps
 * build on each other through members, so their order matters: the destination must be open before
 * leftovers are removed, and that comes before the last backup is fetched and its catalog read. A
 * step that cannot go on records a reason and throws; Run sorts the exception into failed or
 * cancelled and then finishes through End, as it does after success.
 */
#include "BackupWorker.h"

#include "BackupInfoClass.h"
#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupVolumeRequest.h"
#include "BackupWalks.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "CommittedHistory.h"
#include "ConvertChainFunctions.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "DocumentFilePathConverter.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "JobResultReason.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "OVEngineFunctionClass.h"
#include "PasswordKey.h"
#include "SetAndClearThreadGlobalParam.h"
#include "SettingsSection.h"
#include "SizeText.h"
#include "StatusDialog.h"
#include "StatusError.h"
#include "SystemTimeText.h"
#include "TemporaryFolders.h"
#include "UIString.h"
#include "UILanguage.h"
#include "UnfinishedBackupCleaner.h"
#include "WindowedFile.h"

namespace
{
// 16 MiB. CheckSpace takes it off the free space and also adds it to the space needed.
const ULONGLONG kVolumeReserve = 16777216;
// 100 MiB. Less than this in the working folder leads to a question, and only when messages are
// shown.
const ULONGLONG kWorkingFolderMinimum = 104857600;
// While NULL, dates come from the local time of the system. It is one setting for the whole
// process.
BackupClockProc g_clock = NULL;

}

CString GetCurrentTimeZoneText()
{
    TIME_ZONE_INFORMATION zone;
    const DWORD mode = ::GetTimeZoneInformation(&zone);
    // A zone without daylight saving reports neither mode, and then the standard name is the one
    // to use.
    const WCHAR* name = mode == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightName : zone.StandardName;
    // The names hold at most 32 wide characters, so the buffer has room even at two bytes each. It
    // starts empty, so a failed conversion gives an empty text.
    char buffer[128] = "";
    ::WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, sizeof(buffer), NULL, NULL);
    return buffer;
}

void SetBackupClock(BackupClockProc clock)
{
    // Set this before a job starts: Prepare asks for the time repeatedly while it waits for a new
    // second, and a clock that stands still would make it wait its full time for nothing.
    g_clock = clock;
}

void GetCurrentDateInfo(DateInfoClass& date)
{
    SYSTEMTIME now;
    if (g_clock != NULL)
        g_clock(&now);
    else
        ::GetLocalTime(&now);
    date = DateInfoClass(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    NormalizeDateTime(&date);
}

// The highest byte goes first whatever the machine's own order: 0x01020304 becomes 01 02 03 04.
// The result is 4 even for a NULL buffer, so a caller can measure before it writes.
int WriteBigEndian32(DWORD value, unsigned char* buffer)
{
    if (buffer != NULL)
    {
        buffer[0] = static_cast<unsigned char>(value >> 24);
        buffer[1] = static_cast<unsigned char>(value >> 16);
        buffer[2] = static_cast<unsigned char>(value >> 8);
        buffer[3] = static_cast<unsigned char>(value);
    }
    return 4;
}

// The result starts as failed and turns to succeeded only at the end of Run's steps. An id or
// index of -1 means there is none yet, since 0 is a valid value for both.
BackupWorker::BackupWorker(StatusThreadRecord* record, BackupJobParam* param)
    : m_param(param), m_host(param->host), m_document(param->document), m_job(record, param->host),
      m_backupMode(1), m_result(kJobFailed), m_workingFolderId(-1), m_compression(NULL), m_encryption(NULL), m_lastBackupIndex(-1),
      m_lastCatalogVersion(0), m_volumesInPlace(FALSE), m_volumesMade(0), m_checkTime(0), m_fileCount(0), m_available(0), m_reason(kPendingNone), m_dataFolderCreated(FALSE),
      m_readmeWritten(FALSE), m_documentExisted(FALSE), m_catalogPlaced(FALSE), m_historyPlaced(FALSE),
      m_committed(FALSE), m_logClosed(FALSE),
      m_testWriteOnly(FALSE), m_backupNumberBefore(0), m_filesToCopy(0), m_fileNumber(0)
{
}

BackupWorker::~BackupWorker()
{
    // The global slot points at m_gatherParam, so it must be cleared while that block still
    // exists. Doing it here keeps this independent of the order in which the members are declared.
    m_gatherParamSlot.reset();
    if (m_workingFolderId >= 0)
        RemoveTemporaryFolder(m_workingFolderId);
}

void BackupWorker::SetPending(int reason)
{
    // The first reason is kept for the log, as it is nearest to the cause. The host is told of
    // every later one as well.
    if (m_reason == kPendingNone)
        m_reason = reason;
    if (m_host != NULL)
        m_host->SetPendingJobResult(reason);
}

BOOL BackupWorker::ShowsMessages()
{
    return m_host != NULL && m_host->ShowsMessages();
}

// Does not return. The reason is recorded and the message logged before the box is shown, so both
// are in place while the box waits for an answer. Without a key nothing is logged or shown;
// without a placeholder the text is used as it stands.
void BackupWorker::Fail(int reason, int code, const char* key, const char* placeholder, const char* value)
{
    if (reason != 0)
        SetPending(reason);
    if (key != NULL)
        LogMessage(key, placeholder, value);
    if (key != NULL && ShowsMessages())
    {
        if (placeholder != NULL)
            m_job.ShowMainAlertReplace(key, placeholder, value, 0, static_cast<UINT>(-1), NULL);
        else
            m_job.ShowMainAlert(key, NULL, 0, static_cast<UINT>(-1), NULL);
    }
    throw CommonThreadErrorClass(code, NULL, __FILE__, __LINE__);
}

// For causes that have a finished log line but no message box. The line is written only if the log
// is already open.
void BackupWorker::FailUnattended(int reason, const CString& why)
{
    SetPending(reason);
    if (m_job.logFile.m_hFile != CFile::hFileNull)
        m_job.WriteLog(why);
    throw CommonThreadErrorClass(CommonThreadErrorClass::kFailed, NULL, __FILE__, __LINE__);
}

void BackupWorker::FailDestinationWrite(int reason, const char* key, const CString& path)
{
    // Must be the first call, and callers must keep the last error intact up to here, because it
    // decides whether a full volume or the caller's own reason is reported.
    const DWORD error = ::GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        Fail(kPendingVolumeFull, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_VOLUME_FULL",
             "--PATH--", GetPathRoot(m_backEnd->GetBasePath()));
    Fail(reason, CommonThreadErrorClass::kFailed, key, "--FILE NAME--", path);
}

namespace
{
// A message text on one line.
CString OneLine(CString text)
{
    text.Replace("\r\n", " ");
    text.Replace('\n', ' ');
    text.TrimRight();
    return text;
}
}

void BackupWorker::LogMessage(const char* key, const char* placeholder, const char* value)
{
    // Before the log is first opened there is nowhere to write, so the message is dropped. After
    // the log has been closed it is kept instead, further down.
    if (m_job.logFile.m_hFile == CFile::hFileNull && !m_logClosed)
        return;
    CString message = Text(key);
    if (placeholder != NULL)
        ReplacePlaceholder(message, placeholder, value != NULL ? value : "", TRUE);
    // The closing closed the log before its last copies: the ending writes the message.
    if (m_job.logFile.m_hFile == CFile::hFileNull)
    {
        // There is room for one message only: a second one that arrives after the closing replaces
        // the first.
        m_lateMessage = OneLine(message) + "\r\n";
        return;
    }
    try
    {
        m_job.WriteLog(OneLine(message) + "\r\n");
    }
    catch (CException* e)
    {
        // A log that cannot be written must not replace the failure that is being reported, since
        // Fail calls this just before it throws.
        e->Delete();
    }
}

CString BackupWorker::ReasonLine()
{
    // The worker's own first reason wins, then whatever the host holds; a walk, for example,
    // reports to the host alone. If both are empty, the result decides between cancelled and
    // failed.
    int reason = m_reason != kPendingNone ? m_reason : m_host->GetPendingJobResult();
    if (reason == kPendingNone)
        reason = m_result == kJobCancelled ? kPendingCancelled : kPendingJobFailed;
    CString line = Text("IDS_LOG_JOB_FAILURE_REASON");
    ReplacePlaceholder(line, "--REASON--", Text(GetResultReasonKey(reason)), TRUE);
    return line;
}

// The log line of a medium the disc back-end refused: the message the user would have seen, on
// one line.
CString BackupWorker::RefusedMediumLine(const char* messageKey)
{
    CString message = Text(messageKey);
    // There is no additional text to put here, so the placeholder is emptied instead of appearing
    // in the log.
    ReplacePlaceholder(message, "--SUB MESSAGE--", "", TRUE);
    message = OneLine(message);
    CString line = Text("IDS_LOG_BACKUP_DISC_REFUSED_UNATTENDED");
    ReplacePlaceholder(line, "--MESSAGE--", message, TRUE);
    return line;
}

void BackupWorker::Check()
{
    // Throws when a stop is seen, so call it only where the work done so far can be abandoned.
    m_job.CheckHoldAndStop(TRUE);
}

CString BackupWorker::Text(const char* key)
{
    return m_job.GetExtString(0, key);
}

CString BackupWorker::DocumentTitle() const
{
    return RemoveFileExtension(m_document->fileName);
}

CString BackupWorker::DateLine(const char* key, const DateInfoClass& date)
{
    CString line = Text(key), dateText, timeText;
    FormatDateInfoAsLongDate(dateText, date, FALSE);
    FormatDateInfoAsTime(timeText, date, FALSE);
    ReplacePlaceholder(line, "--DATE--", dateText, TRUE);
    ReplacePlaceholder(line, "--TIME--", timeText, TRUE);
    ReplacePlaceholder(line, "--TIME ZONE--", GetCurrentTimeZoneText(), TRUE);
    return line;
}

CString BackupWorker::DestinationLine()
{
    const BOOL disc = m_document->backupInfo->destination.kind == CDestinationClass::kOpticalDisc;
    CString line = Text(disc ? "IDS_LOG_BACKUP_TO_MEDIUM" : "IDS_LOG_BACKUP_TO_HDD");
    CString number;
    number.Format("%d", m_document->header.backupNumber + 1);
    ReplacePlaceholder(line, "--DESTINATION--",
                       disc ? m_host->GetSelectedDriveDisplayText()
                            : m_document->backupInfo->destination.hardDiskPath,
                       TRUE);
    ReplacePlaceholder(line, "--DOCUMENT NAME--", DocumentTitle(), TRUE);
    ReplacePlaceholder(line, "--DOCUMENT NUMBER--", number, TRUE);
    return line;
}

void BackupWorker::LogFileLine(const CString& path)
{
    m_job.WriteFileLog(m_job.backingUpFileText, path);
}

void BackupWorker::Run()
{
    // Kept before Prepare puts this backup's own date into the document. The old date also tells
    // RemoveUnfinishedBackups which history entries the document already knew.
    m_backupNumberBefore = m_document->header.backupNumber;
    m_backupDateBefore = m_document->backupInfo->date;
    try
    {
        Prepare();
        // A settings-only run copies no files but still passes through Prepare and Close.
        if (!m_param->settingsOnly)
        {
            // Must come before CheckSpace, which reads the totals that the walk leaves in
            // m_gatherParam.
            GatherFiles();
            CheckSpace();
            m_job.WriteLog(DestinationLine());
            CopyFiles();
        }
        Close();
        m_result = kJobSucceeded;
    }
    catch (...)
    {
        // The stop mark is remembered and cleared while the failure is sorted and shown, then put
        // back before End runs.
        const BOOL stop = m_job.GetStop();
        m_job.SetStop(FALSE);
        m_result = kJobFailed;
        try
        {
            // Thrown again inside its own try so that it can be sorted by type in one place. The
            // last handler takes types not named here, and the run still reaches End.
            throw;
        }
        catch (CommonThreadErrorClass& error)
        {
            // Other codes need nothing here: the result is already set to failed, and the place
            // that threw has reported its reason.
            if (error.code == CommonThreadErrorClass::kCancelled)
            {
                // A stop seen inside a walk sets no reason of its own; a scheduled run must still
                // report the cancel.
                m_result = kJobCancelled;
                if (stop)
                    SetPending(kPendingCancelled);
            }
            else if (error.code == CommonThreadErrorClass::kNoMemory)
            {
                SetPending(kPendingNoMemory);
                if (ShowsMessages())
                    m_job.ShowMainAlert("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL, 0,
                                        static_cast<UINT>(-1), NULL);
            }
        }
        catch (CMemoryException* e)
        {
            // MFC throws pointers, which the catcher must delete. This handler has to stand before
            // the one for CException, its base class, or it would never be reached.
            e->Delete();
            SetPending(kPendingNoMemory);
            if (ShowsMessages())
                m_job.ShowMainAlert("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL, 0,
                                    static_cast<UINT>(-1), NULL);
        }
        catch (std::bad_alloc&)
        {
            SetPending(kPendingNoMemory);
        }
        catch (CException* e)
        {
            e->Delete();
        }
        catch (...)
        {
        }
        m_job.EnableCancelButton(FALSE);
        m_job.SetStatusMessage("IDS_BACKUP_MESSAGE_CANCELING", NULL, TRUE);
        m_job.SetStop(stop);
    }
    // Runs after success and after failure, so it has to cope with a worker that stopped at any
    // step of Prepare.
    End();
}

void BackupWorker::Prepare()
{
    // 1 - 3: job, working folder, backup date.
    m_backupMode = m_host->GetProfileInt(kSettingsSection, "PreferenceBackupMode", 1);
    // The id is stored at once, so the destructor removes the folder whichever later step fails.
    m_workingFolderId = CreateTemporaryFolder();
    // With nobody to answer, an entry that cannot be read is logged and left out instead of
    // stopping the job with a question.
    if (!ShowsMessages())
        m_job.ignoreErrors = TRUE;
    m_param->jobResult = kJobRunning;
    if (m_job.HasDialog() && m_job.GetRecord()->dialog != NULL)
        m_job.GetRecord()->dialog->m_cancelQuestionKey = "IDS_MESSAGEBOX_ASK_CANCEL_BACKUP_JOB";
    // A backup is named by the second it starts: one that starts within the second of the set's
    // previous backup waits for the next second instead of taking over the earlier folder.
    const CString previousStamp = FormatDateInfoAsTimestamp(m_document->backupInfo->date, TRUE);
    GetCurrentDateInfo(m_backupDate);
    // Stamps are compared as text, so their form must sort in time order. The wait ends after 30
    // rounds of 100 ms, about 3 seconds, even if the clock was set back and the stamp is still not
    // newer; a folder that already has that name then stops the backup further down.
    for (int wait = 0; wait < 30 && FormatDateInfoAsTimestamp(m_backupDate, TRUE) <= previousStamp; ++wait)
    {
        ::Sleep(100);
        GetCurrentDateInfo(m_backupDate);
    }
    // Only now, because the previous stamp was read from this same field.
    m_document->backupInfo->date = m_backupDate;
    m_stamp = FormatDateInfoAsTimestamp(m_backupDate, TRUE);
    m_workingFolder = GetTemporaryFolderPath(m_workingFolderId);
    // An empty path also covers a working folder that could not be created, as the id was not
    // tested above.
    if (m_workingFolder.IsEmpty())
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kCancelled,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");
    CString logName = GetLogFileNameTemplate();
    ReplacePlaceholder(logName, "--DATE--", m_stamp, TRUE);
    m_logPath = CombinePath(m_workingFolder, logName, 0);

    // 4: the password.
    const int encryptionKind = m_document->header.encryptionKind;
    if (encryptionKind != kConvertKindNoEncryption)
    {
        if (!KeyFitsPasswordCheck(m_param->keyMaterial, m_document->header))
        {
            // No pending result: the start checks the password; the log still names the cause.
            m_reason = kPendingWrongPassword;
            Fail(kPendingNone, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_FAILED_TO_INITIALIZE");
        }
    }
    // 5: the converter chain.
    BuildConverterChain();

    // 6: room in the working folder.
    ULARGE_INTEGER freeBytes;
    // If the free space cannot be read, the question is skipped and the backup goes on.
    if (ShowsMessages() && ::GetDiskFreeSpaceExA(m_workingFolder, &freeBytes, NULL, NULL)
        && freeBytes.QuadPart < kWorkingFolderMinimum)
    {
        if (m_job.ShowMainAlertReplace("IDS_MESSAGEBOX_BACKUP_JOB_WORKING_DIRECTORY_NOT_ENOUGH_FREE_SPACE",
                                       "--FREE SPACE--", FormatSizeText((__int64)kWorkingFolderMinimum), MB_YESNO,
                                       static_cast<UINT>(-1), NULL)
            == IDNO)
            Fail(kPendingCancelled, CommonThreadErrorClass::kCancelled);
    }

    // 7 - 8: the log.
    m_job.EnableCancelButton(FALSE);
    m_job.SetStatusMessage("IDS_BACKUP_MESSAGE_INITIALIZING_FILE_INFORMATION", NULL, TRUE);
    // A log that cannot be made is named as the cause, not left to the first write.
    if (!m_job.logFile.Open(m_logPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_LOG_FILE",
             "--FILE NAME--", m_logPath);
    m_job.WriteLog(DateLine("IDS_LOG_START_BACKUP", m_backupDate) + "\r\n");

    // 9 - 10: overlaps and the file sets in the log.
    CheckOverlaps();
    CFileSetArrayClass* fileSets = m_document->fileSets;
    for (int i = 0; i < fileSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = fileSets->GetAt(i);
        // Disabled sets are left out of the log, just as the walks leave out their files.
        if (!fileSet->enabled)
            continue;
        CString line = fileSet->name + ":";
        for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize(); ++j)
            line += " " + fileSet->sourcePaths[j];
        m_job.WriteLog(line + "\r\n");
    }
    m_job.WriteLog("\r\n");

    // 11 - 15: back-end, base path, working files.
    OpenDestination();
    // Needed from here on for each path derived from the document's name, such as the data folder,
    // the history file and the catalog copies.
    m_paths.reset(new CDocumentFilePathConverter(m_document->fileName));
    m_workingCatalog = CreateUniqueTempFile(m_workingFolder, "CAT");
    m_workingHistory = CreateUniqueTempFile(m_workingFolder, "RCT");
    m_volumeFolder = CreateUniqueTempFolder(m_workingFolder, "IMG");
    // An empty path stands for failure, and one test after the three calls is enough because none
    // of them depends on another.
    if (m_workingCatalog.IsEmpty() || m_workingHistory.IsEmpty() || m_volumeFolder.IsEmpty())
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");

    // 16 - 17: what interrupted backups left, the last backup and the working document.
    RemoveUnfinishedBackups();
    // Must follow the removal: that step drops history entries no document has committed, so the
    // last entry left is the last finished backup.
    FetchLastBackup();
    m_workingDocument = CreateUniqueTempFile(m_workingFolder, "DOC");
    if (m_workingDocument.IsEmpty())
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");
    Check();

    // 18: walk 1.
    if (!m_param->settingsOnly)
    {
        delete m_document->objectSets;
        // Cleared before the new array is made: if that allocation throws, the document must not
        // be left pointing at the deleted one.
        m_document->objectSets = NULL;
        m_document->objectSets = new CObjectSetArrayClass;
        BackupThreadParamClass walk(&m_job);
        walk.document = m_document;
        walk.backEnd = m_backEnd.get();
        walk.callback = m_callback.get();
        walk.page = m_param;
        try
        {
            // Stored as a base pointer because the walks cast it back from that type. The slot is
            // declared inside the try and the block outside it, so the slot is cleared before the
            // block goes away.
            SetAndClearThreadGlobalParam slot(static_cast<ThreadParamBaseClass*>(&walk));
            FindBackupSourceFiles(*m_document->objectSets);
        }
        catch (...)
        {
            SetPending(kPendingFailed);
            throw;
        }
        // Becomes the range of the progress bar when GatherFiles visits the same files.
        m_fileCount = walk.counter;
    }

    // 19 - 21: data folder and backup folder.
    m_job.EnableCancelButton(TRUE);
    Check();
    const CString dataFolder = m_paths->GetDataFolderPath();
    BOOL isFolder = FALSE;
    BOOL dataFolderReady = TRUE;
    // Three cases: nothing there, so the folder is made; a folder, which is used as it is; or a
    // file in its place. The mark for a created folder is set only if this run made it.
    if (!m_backEnd->Exists(dataFolder, &isFolder))
    {
        dataFolderReady = m_backEnd->CreateFolder(dataFolder);
        m_dataFolderCreated = dataFolderReady;
    }
    else if (!isFolder)
    {
        // On a hard disk a file under the data folder's name is the user's: it stays, and the
        // backup cannot go there.
        dataFolderReady = m_document->backupInfo->destination.kind != CDestinationClass::kHardDisk &&
                          m_backEnd->DeleteFile(dataFolder) && m_backEnd->CreateFolder(dataFolder);
        m_dataFolderCreated = dataFolderReady;
    }
    if (!dataFolderReady)
        Fail(kPendingWriteDocument, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_WRITE_DOCUMENT_FILE", "--FILE NAME--", dataFolder);
    // Worked out before the pending list is written, because the error message of that step names
    // this folder.
    m_paths->GetPathInDataFolder(m_backupFolder, m_stamp);
    if (m_document->backupInfo->destination.kind == CDestinationClass::kHardDisk)
        WritePendingList();
    BOOL existingIsFolder = FALSE;
    // A folder that already has this stamp is an error and is not reused, so the files of two
    // backups cannot end up mixed in one folder.
    if (m_backEnd->Exists(m_backupFolder, &existingIsFolder) || !m_backEnd->CreateFolder(m_backupFolder))
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_FOLDER",
             "--FILE NAME--", m_backupFolder);
    if (m_document->backupInfo->destination.kind == CDestinationClass::kHardDisk)
        m_backupFolderFullPath = CombinePath(m_backEnd->GetBasePath(), m_backupFolder, 0);

    // 22 - 24: copy list and the last backup's name tree.
    m_copyList.reset(new CBackupCopyFileInfoClass);
    // In other modes no name tree is built, and GatherFiles then treats every file as new.
    if (m_backupMode == 1 && !m_param->settingsOnly)
        ReadLastCatalog();
    Check();
}

void BackupWorker::BuildConverterChain()
{
    try
    {
        CConvertDataInstanceEntryClass* compression = m_chain.FindOrAddKind(m_document->header.compressionKind);
        CConvertDataInstanceEntryClass* encryption = m_chain.FindOrAddKind(m_document->header.encryptionKind);
        // The failures in this block are thrown as a status value, so they land in the catch-all
        // below and end in the same message as a failure inside the converters.
        if (compression == NULL || encryption == NULL || compression->m_pConverter == NULL
            || encryption->m_pConverter == NULL)
            throw StatusError::Failure;
        m_compression = compression->m_pConverter;
        m_encryption = encryption->m_pConverter;
        // Encryption without a key is refused here, before the converters are initialised.
        if (m_document->header.encryptionKind != kConvertKindNoEncryption && m_param->keyMaterial.m_size == 0)
            throw StatusError::Failure;
        // Compression is started without a key. The key goes to the encryption converter alone,
        // and only when there is one.
        CConvertDataBaseClass::InitParam plain(1);
        CConvertDataBaseClass::EncodeInitParam keyed(1);
        if (m_param->keyMaterial.m_size != 0
            && !keyed.SetKeyMaterial(m_param->keyMaterial.m_buffer, m_param->keyMaterial.m_size))
            throw StatusError::Failure;
        if (!m_compression->Initialize(&plain) || !m_encryption->Initialize(&keyed))
            throw StatusError::Failure;
    }
    catch (CException* e)
    {
        // Fail throws from inside this handler. The catch-all below belongs to the same try and
        // does not see that exception, so the failure is reported once.
        e->Delete();
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_FAILED_TO_INITIALIZE");
    }
    catch (...)
    {
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_FAILED_TO_INITIALIZE");
    }
}

void BackupWorker::CheckOverlaps()
{
    const CDestinationClass& destination = m_document->backupInfo->destination;
    if (destination.kind == CDestinationClass::kOpticalDisc)
        return;
    if (destination.kind != CDestinationClass::kHardDisk)
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    // The parent is compared, not the working folder itself, so a source that holds other
    // temporary folders beside this one is refused too.
    const CString workingParent = GetParentFolder(m_workingFolder);
    CFileSetArrayClass* fileSets = m_document->fileSets;
    for (int i = 0; i < fileSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = fileSets->GetAt(i);
        if (!fileSet->enabled)
            continue;
        for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize(); ++j)
        {
            const CString& source = fileSet->sourcePaths[j];
            if (PathsOverlap(destination.hardDiskPath, source))
            {
                // Done by hand and not through Fail, because this message fills two placeholders
                // and Fail takes one.
                SetPending(kPendingDestinationOverlap);
                if (ShowsMessages())
                {
                    CMapStringToString placeholders;
                    placeholders.SetAt("--TARGET--", source);
                    placeholders.SetAt("--DESTINATION--", destination.hardDiskPath);
                    m_job.ShowMainAlert("IDS_MESSAGEBOX_BACKUP_PRECHECK_TARGET_AND_DESTINATION_INTERSECTS",
                                        &placeholders, 0, static_cast<UINT>(-1), NULL);
                }
                THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
            }
            if (PathsOverlap(workingParent, source))
            {
                SetPending(kPendingWorkingFolderOverlap);
                if (ShowsMessages())
                {
                    CMapStringToString placeholders;
                    placeholders.SetAt("--TARGET--", source);
                    placeholders.SetAt("--TEMPORARY FOLDER--", workingParent);
                    m_job.ShowMainAlert("IDS_MESSAGEBOX_BACKUP_PRECHECK_TARGET_AND_TEMPORARY_FOLDER_INTERSECTS",
                                        &placeholders, 0, static_cast<UINT>(-1), NULL);
                }
                THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
            }
        }
    }
}

void BackupWorker::OpenDestination()
{
    CDestinationClass& destination = m_document->backupInfo->destination;
    if (destination.kind != CDestinationClass::kOpticalDisc && destination.kind != CDestinationClass::kHardDisk)
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    try
    {
        m_backEnd.reset(m_host->CreateBackEnd(destination.kind));
        m_callback.reset(new BackupRestoreCallbackClass);
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        // No message key is given: Run shows the out-of-memory message when it sees this code, so
        // the user gets one box and not two.
        Fail(kPendingNoMemory, CommonThreadErrorClass::kNoMemory);
    }
    catch (std::bad_alloc&)
    {
        Fail(kPendingNoMemory, CommonThreadErrorClass::kNoMemory);
    }
    // The disc back-end comes with the disc recording; until then a disc destination has none.
    if (m_backEnd == NULL)
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
    // Connected before the back-end is opened, so that opening can already report through the
    // job's thread.
    m_callback->thread = &m_job;
    m_backEnd->callbackContext = m_callback.get();

    if (destination.kind == CDestinationClass::kOpticalDisc)
    {
        const DriveInfoClass* drive = m_host->GetSelectedDriveInfo();
        const DriveClass* recorder = drive != NULL ? DriveClass::FindDriveById(drive->m_nDriveNumber) : NULL;
        const char letter = recorder != NULL ? recorder->m_recorderInfo.cDriveLetter : 0;
        // A recorder with the letter E gives "E:\". A recorder without a usable letter gets the
        // placeholder "-:\", and without any recorder the host's own text for the selected drive
        // is used.
        if (letter >= 'A' && letter <= 'Z')
            m_baseText.Format("%c:\\", letter);
        else if (recorder != NULL)
            m_baseText = "-:\\";
        else
            m_baseText = m_host->GetSelectedDriveBase();
    }
    else
    {
        m_baseText = destination.hardDiskPath;
        BOOL isFolder = FALSE;
        if (PathExists(m_baseText, &isFolder) && !isFolder && !ForceDeleteFile(m_baseText))
            Fail(kPendingDeleteFile, CommonThreadErrorClass::kCancelled, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_DELETE_FILE",
                 "--FILE NAME--", m_baseText);
        // Asked again, since the step above may just have removed a file under this name. Missing
        // parent folders are created along with it.
        if (!PathExists(m_baseText, &isFolder) && !CreateDirectoryTree(m_baseText))
            Fail(kPendingCreateFolder, CommonThreadErrorClass::kCancelled,
                 "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_FOLDER", "--FILE NAME--", m_baseText);
    }
    if (!m_backEnd->OpenForWrite(&destination, -1))
    {
        // Only the disc back-end can say why it refused a medium, and for other types the cast
        // gives NULL. Without such a reason a failed opening counts as cancelled.
        const OVEngineFunctionClass* disc = dynamic_cast<OVEngineFunctionClass*>(m_backEnd.get());
        if (disc != NULL && disc->refusedMediumKey != NULL)
            FailUnattended(kPendingNoDisc, RefusedMediumLine(disc->refusedMediumKey));
        Fail(kPendingCancelled, CommonThreadErrorClass::kCancelled);
    }
    // The base path follows the opening; CheckSpace keeps the same order when it opens the next
    // medium.
    m_backEnd->SetBasePath(m_baseText);
    Check();
}

// Names this backup in the destination before anything of it is made there, so that a later run
// can prove what an interrupted one left; no list, no backup.
void BackupWorker::WritePendingList()
{
    const CString listPath = UnfinishedBackupCleaner::MakePendingListPath(m_document->fileName, m_stamp);
    const CString text = UnfinishedBackupCleaner::MakePendingListText(m_document->header.setId, m_stamp);
    // The text is first written to a local file, because the back-end takes files and not text.
    const CString local = CreateUniqueTempFile(m_workingFolder, "PBL");
    BOOL written = FALSE;
    if (!local.IsEmpty())
    {
        HANDLE file = ::CreateFileA(local, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD done = 0;
        // A write that stored fewer bytes than the text has counts as failed: part of a list would
        // prove nothing.
        written = file != INVALID_HANDLE_VALUE &&
                  ::WriteFile(file, static_cast<const char*>(text), static_cast<DWORD>(text.GetLength()), &done, NULL) &&
                  done == static_cast<DWORD>(text.GetLength());
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        // A list already present under this name is not overwritten but fails the backup.
        written = written && !m_backEnd->Exists(listPath, NULL) && m_backEnd->WriteFile(local, listPath);
        // Deleting the local file may change the last error, which FailDestinationWrite reads to
        // recognise a full volume. It is therefore saved here and put back.
        const DWORD error = ::GetLastError();
        ::DeleteFileA(local);
        ::SetLastError(error);
    }
    if (!written)
        FailDestinationWrite(kPendingCreateFolder, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_FOLDER", m_backupFolder);
    // Set only once the list is at the destination, so a path in this member means that there is a
    // file to deal with.
    m_pendingListPath = listPath;
}

void BackupWorker::RemoveUnfinishedBackups()
{
    const BOOL hardDisk = m_document->backupInfo->destination.kind == CDestinationClass::kHardDisk;
    BOOL isFolder = FALSE;
    // Noted before this run writes anything under the document's name at the destination.
    m_documentExisted = m_backEnd->Exists(m_document->fileName, &isFolder) && !isFolder;
    // A document that did not know the newest entries of its history was left so by a backup that
    // was interrupted before its commit.
    if (m_document->history != NULL)
        DropUncommittedHistoryEntries(*m_document->history, m_backupDateBefore);
    UnfinishedBackupCleaner cleaner(*m_backEnd, m_document->fileName, m_workingFolder);
    // A disc cannot be changed: what is on it is only named in the log.
    if (!cleaner.Run(m_document->header.setId, hardDisk))
        return;
    for (const UnfinishedBackupCleaner::Leftover& leftover : cleaner.leftovers)
    {
        const char* key = leftover.kind == UnfinishedBackupCleaner::kLeftoverHistoryEntries
                              ? "IDS_LOG_BACKUP_REMOVED_UNFINISHED_ENTRY"
                              : "IDS_LOG_BACKUP_REMOVED_UNFINISHED";
        // The order decides. A cataloged folder or an unproven one is named as such wherever it
        // lies; then the disc text applies, and only then the text for a removal that failed. An
        // ordinary leftover on a disc is thus reported as kept on the disc, not as a failed
        // removal.
        if (leftover.kind == UnfinishedBackupCleaner::kCatalogedFolder)
            key = "IDS_LOG_BACKUP_KEPT_CATALOGED_FOLDER";
        else if (leftover.kind == UnfinishedBackupCleaner::kUnproven)
            key = "IDS_LOG_BACKUP_KEPT_UNPROVEN";
        else if (!hardDisk)
            key = "IDS_LOG_BACKUP_KEPT_UNFINISHED_ON_DISC";
        else if (!leftover.removed)
            key = "IDS_LOG_BACKUP_KEPT_UNFINISHED";
        CString line = Text(key);
        // On a hard disk the log gives the full path, on a disc the path within the medium.
        ReplacePlaceholder(line, "--FILE NAME--",
                           hardDisk ? CombinePath(m_backEnd->GetBasePath(), leftover.path, 0) : leftover.path, TRUE);
        ReplacePlaceholder(line, "--ERROR INFO--", OneLine(GetSystemErrorText(leftover.error)), TRUE);
        m_job.WriteLog(line);
    }
}

void BackupWorker::FetchLastBackup()
{
    CBackupHistoryArrayClass* history = m_document->history;
    CString historyPath;
    m_paths->GetHistoryFilePath(historyPath);
    // Ends in one of two states: working copies of the last catalog and history with
    // m_lastBackupIndex set, or an empty history with the index still at -1.
    if (history != NULL && history->GetCount() > 0)
    {
        const int last = history->GetCount() - 1;
        CBackupHistoryInfoClass* entry = history->GetAt(last);
        CString catalogPath;
        // The catalog's path is built from the date of the last entry. An entry without backup
        // information leaves the path empty and counts as having no last backup.
        if (entry->backupInfo != NULL)
            m_paths->GetDocumentCopyPath(catalogPath, FormatDateInfoAsTimestamp(entry->backupInfo->date, TRUE));
        if (!catalogPath.IsEmpty() && m_backEnd->Exists(catalogPath, NULL) && m_backEnd->Exists(historyPath, NULL))
        {
            ::DeleteFileA(m_workingCatalog);
            ::DeleteFileA(m_workingHistory);
            // Both names were taken by empty files that Prepare made, so those are deleted first.
            // If files that exist cannot be fetched, the job fails; it does not quietly fall back
            // to a full copy.
            BOOL fetched = m_backEnd->ReadFile(catalogPath, m_workingCatalog)
                           && m_backEnd->ReadFile(historyPath, m_workingHistory);
            // Copies of compressed files stay compressed; the working copies need not be.
            DWORD attributes = 0;
            if (fetched && GetPathAttributes(m_workingCatalog, attributes) && (attributes & FILE_ATTRIBUTE_COMPRESSED))
                fetched = SetFileCompression(m_workingCatalog, 0);
            if (fetched && GetPathAttributes(m_workingHistory, attributes) && (attributes & FILE_ATTRIBUTE_COMPRESSED))
                fetched = SetFileCompression(m_workingHistory, 0);
            if (!fetched)
                Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed,
                     "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");
            m_lastBackupIndex = last;
            return;
        }
    }
    ::DeleteFileA(m_workingHistory);
    // A first backup, or one whose last files are missing at the destination, starts its history
    // from an empty catalog file.
    if (!WriteEmptyCatalogFile(m_workingHistory))
        Fail(kPendingCreateFolder, CommonThreadErrorClass::kFailed,
             "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER");
}

void BackupWorker::ReadLastCatalog()
{
    {
        // The inner block closes the file before the walk over the tree begins; by then everything
        // needed is in memory.
        CWindowedFile file;
        if (!file.Open(m_workingCatalog, CFile::modeRead | CFile::shareDenyWrite))
            return;
        CatalogHeaderClass header;
        m_lastCatalogVersion = ReadCatalogHeader(file, header);
        // Version 0 means that no usable header was found. Without a tree the backup goes on and
        // copies every file.
        if (m_lastCatalogVersion == 0)
            return;
        m_lastInfo.reset(new CBackupInfoClass);
        m_lastFileSets.reset(new CFileSetArrayClass);
        m_lastObjectSets.reset(new CObjectSetArrayClass);
        if (!ReadCatalogChunks(file, m_lastInfo.get(), m_lastFileSets.get(), m_lastObjectSets.get()))
        {
            // An unreadable last catalog: everything is copied again.
            m_lastInfo.reset();
            m_lastFileSets.reset();
            m_lastObjectSets.reset();
            return;
        }
        // Made only after the whole catalog was read, so GatherFiles can take a non-NULL tree as
        // proof that there is one to compare with.
        m_lastTree.reset(new CBackupParseInfoClass(""));
    }

    ParseThreadParamClass walk(&m_job);
    walk.document = m_document;
    walk.backEnd = m_backEnd.get();
    walk.callback = m_callback.get();
    walk.parseTree = m_lastTree.get();
    walk.dataFolderPath = m_paths->GetDataFolderPath();
    walk.previousBackupDate = m_lastInfo->date;
    walk.catalogVersion = m_lastCatalogVersion;
    // Declared after the block it points at, so it is destroyed first and the slot is not left
    // pointing at a dead object.
    SetAndClearThreadGlobalParam slot(static_cast<ThreadParamBaseClass*>(&walk));
    // Sets and objects are paired by index, as they were stored; if the counts differ, the surplus
    // is ignored.
    for (int i = 0; i < m_lastFileSets->GetCount() && i < m_lastObjectSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = m_lastFileSets->GetAt(i);
        CObjectSetInfoClass* objects = m_lastObjectSets->GetAt(i);
        if (!fileSet->enabled)
            continue;
        for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize() && j < objects->GetCount(); ++j)
        {
            CObjectInfoClass* object = objects->GetAt(static_cast<int>(j));
            const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
            walk.currentPath = object->IsFile() || !isRoot ? GetParentFolder(fileSet->sourcePaths[j])
                                                           : fileSet->sourcePaths[j];
            // The nodes borrow the records of these objects, so m_lastObjectSets must live as long
            // as the tree is used.
            ParseBackup(*object);
        }
    }
}

void BackupWorker::GatherFiles()
{
    // Held as a member and not on the stack like the other blocks, because CheckSpace reads its
    // totals after this method has returned.
    m_gatherParam.reset(new BackupThreadParamClass(&m_job));
    BackupThreadParamClass& walk = *m_gatherParam;
    walk.document = m_document;
    walk.backEnd = m_backEnd.get();
    walk.callback = m_callback.get();
    walk.page = m_param;
    walk.backupFolderPath = m_backupFolder;
    walk.allocationUnit = m_backEnd->GetAllocationUnit();
    walk.copyList = m_copyList.get();
    if (m_lastTree != NULL)
    {
        walk.previousBackupTree = m_lastTree.get();
        m_paths->GetPathInDataFolder(walk.previousBackupFolderPath, FormatDateInfoAsTimestamp(m_lastInfo->date, TRUE));
        walk.noPreviousBackup = FALSE;
    }
    else
        walk.noPreviousBackup = TRUE;
    m_job.SetProgress1Range(0, m_fileCount);
    m_job.SetProgress1Pos(0, TRUE);
    m_job.ShowProgress1(TRUE);
    // Stays in place after this method, until the destructor clears it at the latest.
    m_gatherParamSlot.reset(new SetAndClearThreadGlobalParam(static_cast<ThreadParamBaseClass*>(&walk)));
    CFileSetArrayClass* fileSets = m_document->fileSets;
    for (int i = 0; i < fileSets->GetCount() && i < m_document->objectSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = fileSets->GetAt(i);
        CObjectSetInfoClass* objects = m_document->objectSets->GetAt(i);
        if (!fileSet->enabled)
            continue;
        walk.currentFilter = &fileSet->filter;
        for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize() && j < objects->GetCount(); ++j)
        {
            CObjectInfoClass* object = objects->GetAt(static_cast<int>(j));
            const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
            // The same starting rule as in ReadLastCatalog. Both walks must build identical paths,
            // or unchanged files would not be found in the tree.
            walk.currentPath = object->IsFile() || !isRoot ? GetParentFolder(fileSet->sourcePaths[j])
                                                           : fileSet->sourcePaths[j];
            GatherBackupInformation(*object);
        }
    }

    Check();
    const int count = m_copyList->GetCount();
    m_job.SetProgress1Range(0, count);
    BOOL work = FALSE;
    // Stops at the first entry that gives something to copy. The objects of an entry all stand for
    // the same file, so the first one can speak for the others.
    for (int i = 0; i < count && !work; ++i)
    {
        m_job.SetProgress1Pos(i, FALSE);
        CString path;
        CPtrArray* objects = NULL;
        m_copyList->GetEntry(i, path, objects);
        const CObjectInfoClass* first = static_cast<CObjectInfoClass*>(objects->GetAt(0));
        work = first->IsFile() && !(first->flags & CObjectInfoClass::OBJECT_INFO_FAILED);
    }
    // When no questions are asked, the backup goes on even with nothing new to copy.
    if (!work && m_host->AsksQuestions())
    {
        const char* key = m_lastTree != NULL ? "IDS_MESSAGEBOX_BACKUP_JOB_NOT_CHANGED_FROM_PREVIOUS_BACKUP_ASKING_CONTINUE"
                                             : "IDS_MESSAGEBOX_BACKUP_JOB_NO_FILE_FOUND_TO_BACKUP_ASKING_CONTINUE";
        if (m_job.ShowMainAlert(key, NULL, MB_YESNO, static_cast<UINT>(-1), NULL) == IDNO)
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    }
}

BOOL BackupWorker::CheckSpace()
{
    const BOOL disc = m_document->backupInfo->destination.kind == CDestinationClass::kOpticalDisc;
    const ULONGLONG totalAllocated = m_gatherParam->totalAllocatedSize;
    // With 100 MiB free and a history of 1 MiB, 83 MiB count as available. Files of 60 MiB need 76
    // MiB and pass at once; files of 70 MiB need 86 MiB and lead to the question at the end.
    const __int64 needed = static_cast<__int64>(totalAllocated + kVolumeReserve);
    m_available = m_backEnd->GetFreeSpace() - static_cast<__int64>(GetFileSizeByPath(m_workingHistory))
                  - static_cast<__int64>(kVolumeReserve);
    if (m_available >= needed)
        return TRUE;
    BOOL changed = FALSE;
    // Only a volume with nothing to spare has to be replaced or freed here. One that has some room
    // but too little for everything is handled below.
    while (m_available <= 0)
    {
        if (!ShowsMessages())
            FailUnattended(kPendingVolumeFull, Text("IDS_LOG_BACKUP_NO_FREE_SPACE_UNATTENDED"));
        if (m_job.ShowMainAlert(disc ? "IDS_MESSAGEBOX_BACKUP_JOB_NO_FREE_SPACE_IN_MEDIUM_ASKING_CONTINUE"
                                     : "IDS_MESSAGEBOX_BACKUP_JOB_NO_FREE_SPACE_IN_HDD_ASKING_CONTINUE",
                                NULL, MB_YESNO, static_cast<UINT>(-1), NULL)
            == IDNO)
            Fail(kPendingCancelled, CommonThreadErrorClass::kCancelled);
        // The current volume is finished before the next one is asked for, and the new one is then
        // opened and given its base path again.
        if (!m_backEnd->Commit(m_logPath, FALSE))
            Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
        const int number = m_lastBackupIndex >= 0 ? m_document->header.backupNumber + 1
                                                  : m_document->header.backupNumber;
        RequestNextMedium(number);
        if (!disc)
            m_baseText = m_document->backupInfo->destination.hardDiskPath;
        if (!m_backEnd->OpenForWrite(&m_document->backupInfo->destination, -1))
            Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
        m_backEnd->SetBasePath(m_baseText);
        m_available = m_backEnd->GetFreeSpace() - static_cast<__int64>(GetFileSizeByPath(m_workingHistory))
                      - static_cast<__int64>(kVolumeReserve);
        changed = TRUE;
    }
    // Raised once after the loop, so each round asks for the same number. With a last backup and a
    // counter of 4 the rounds ask for 5 and the counter becomes 5; without one they ask for 4 and
    // it stays.
    if (changed && m_lastBackupIndex >= 0)
        ++m_document->header.backupNumber;
    // Without messages the backup goes on although not everything fits. Enter and Escape both mean
    // No, so going on takes a deliberate choice.
    if (m_available < needed && ShowsMessages())
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = disc ? "IDS_MESSAGEBOX_BACKUP_JOB_FREE_SPACE_SHORTS_IN_MEDIUM_ASKING_CONTINUE"
                                : "IDS_MESSAGEBOX_BACKUP_JOB_FREE_SPACE_SHORTS_IN_HDD_ASKING_CONTINUE";
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_NO_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_YES_BUTTON";
        box.m_systemIconId = 32515;
        box.m_enterButtonId = CCustomMessageBox::kButton1;
        box.m_escapeButtonId = CCustomMessageBox::kButton1;
        box.m_placeholders.SetAt("--FREE SPACE--", FormatSizeText((__int64)(m_available > 0 ? m_available : 0)));
        box.m_placeholders.SetAt("--BACKUP SIZE--", FormatSizeText((__int64)totalAllocated));
        if (m_job.ShowCustomMessageBox(box).m_button == CCustomMessageBox::kButton1)
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    }
    // The result is TRUE on each path that returns; refusals and failures leave as exceptions.
    return TRUE;
}

// A medium that cannot be looked into fails the job; only the user's own answer cancels it.
void BackupWorker::RequestNextMedium(int number)
{
    // Returns only when the medium is ready, so the caller can open it without a further test.
    const int outcome = RequestBackupVolumeEx(m_job, FALSE, m_document, m_backEnd.get(),
                                              &m_document->backupInfo->destination, 0, number, m_document->fileName);
    if (outcome == kVolumeCancelled)
        Fail(kPendingCancelled, CommonThreadErrorClass::kCancelled);
    if (outcome != kVolumeReady)
        Fail(kPendingFailed, CommonThreadErrorClass::kFailed);
}

UINT BackupThreadProc(LPVOID argument)
{
    StatusThreadRecord* record = static_cast<StatusThreadRecord*>(argument);
    BackupJobParam* param = static_cast<BackupJobParam*>(record->parameter);
    // No exception may leave a thread procedure. Run sorts the failures of its steps itself; what
    // arrives here comes from making the worker or from outside those steps, and the worker has
    // been destroyed by then.
    try
    {
        BackupWorker worker(record, param);
        worker.Run();
    }
    catch (CException* e)
    {
        e->Delete();
        param->jobResult = kJobFailed;
    }
    catch (...)
    {
        param->jobResult = kJobFailed;
    }
    // The exit code says nothing about the outcome; that is passed on through the job parameter.
    return 0;
}
