#include "RestoreWorker.h"
#include <memory>
#ifdef GetFreeSpace
#undef GetFreeSpace   // an old system macro that clashes with the back-end's member
#endif
#include "BackupHistoryArrayClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#include "BackupJobHost.h"
#include "BackupParseInfoClass.h"
#include "BackupRestoreFunctionClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "ConvertChainFunctions.h"
#include "DocumentHeaderClass.h"
#include "CommonThreadErrorClass.h"
#include "CustomMessageBoxParamClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FileAttributeInfo.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "JobResultReason.h"
#include "JobThreadCount.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "PasswordKey.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestoreFileList.h"
#include "RestoreListWalk.h"
#include "RestoreTemporaryFiles.h"
#include "RestoreThreadClass.h"
#include "ResourceText.h"
#include "SettingsSection.h"
#include "StatusDialog.h"
#include "SystemTimeText.h"
#include "ThreadMessageClasses.h"
#include "TemporaryFolders.h"
#include "UILanguage.h"
#include "WindowedFile.h"

// The backup worker's name of the current time zone, for the log lines.
CString GetCurrentTimeZoneText();

namespace
{
const UINT kProductNameId = 500;
// The history entries whose per-backup document copies carry the file records with their data.
const DWORD kCatalogLayout = 2;
const DWORD kPollMs = 10;

// The records of one catalog read back.
struct CatalogRecords
{
    CatalogRecords() : info(new CBackupInfoClass), fileSets(new CFileSetArrayClass), objectSets(new CObjectSetArrayClass) {}
    std::unique_ptr<CBackupInfoClass> info;
    std::unique_ptr<CFileSetArrayClass> fileSets;
    std::unique_ptr<CObjectSetArrayClass> objectSets;
};

class RestoreWorker
{
public:
    RestoreWorker(RestoreThreadClass& thread, RestoreJobParam& param)
        : m_thread(thread), m_param(param), m_serial(0), m_pollTime(::GetTickCount() - kPollMs), m_borrowRecords(FALSE)
    {
    }
    ~RestoreWorker();

    void Run();
    // ranToEnd: the job went through its list (a failed one then ended incomplete), else it was
    // stopped.
    void End(int result, BOOL ranToEnd);
    // Some entries were not restored: the job ends, but not as a success.
    BOOL IsIncomplete() const { return m_thread.errorCount > 0; }

private:
    void Stop(const char* key, const char* placeholder, const CString& value);
    void CheckPassword();
    void Browse(CRestoreCopyFileInfoClass& list);
    void FindDocument();
    void FindDocumentOnDisc(const CString& documentName);
    CString GetSelectedDriveRoot() const;
    BOOL FetchCatalogFromDisc(const DateInfoClass& date);
    void AskToContinueIncomplete();
    void CopyLogToDocuments();
    void Precheck();
    BOOL RefuseTarget(const CString& target);
    BOOL ReadCatalog(const DateInfoClass& date, CatalogRecords& records, DWORD* objectRecords = NULL);
    // Objects the catalog holds that no record read reaches (a folder's list of entries lost to
    // damage): each is an error of the job, and the log says how many there are.
    void ReportUnreachedObjects(DWORD held, INT_PTR lostTopEntries);
    void AddCatalogToTree(CObjectInfoClass& object, CString& currentPath, BOOL takesData,
                          CBackupParseInfoClass* folderNode = NULL);
    BOOL IsComplete(const CBackupParseInfoClass& node, BOOL acceptNotBackedUp) const;
    void WriteEndLine(int result, BOOL incomplete);
    // Removes the temporary files interrupted restores left beside their targets, and logs them;
    // this job's own are recorded in the same journal from here on.
    void RemoveTemporaryFilesLeft();
    void ReportLostEntries(const CFileSetInfoClass& fileSet, INT_PTR objectCount);
    void ReportObjectsOutsideSets(const CFileSetInfoClass* fileSet, const CObjectSetInfoClass* objects);
    CString LostEntryPath(const CString& source) const;

    RestoreThreadClass& m_thread;
    RestoreJobParam& m_param;
    std::unique_ptr<CreateWorkingDirectoryClass> m_working;
    std::unique_ptr<RestoreTemporaryFiles> m_temporary;
    CString m_workingFolder;
    CString m_logPath;
    CBackupHistoryInfoClass m_entry;
    std::unique_ptr<BackupRestoreFunctionClass> m_backEnd;
    BackupRestoreCallbackClass m_callback;
    std::unique_ptr<CDocumentFilePathConverter> m_local;
    std::unique_ptr<CDocumentFilePathConverter> m_medium;
    CString m_basePath;
    // The backup whose medium or folder the back-end has open; browser requests go on from it.
    int m_serial;
    CatalogRecords m_chosen;
    std::unique_ptr<CBackupParseInfoClass> m_tree;
    DWORD m_pollTime;   // tick count of the last look at the status queue while reading catalogs
    BOOL m_borrowRecords;   // the catalog being added to the tree is the chosen one
};

RestoreWorker::~RestoreWorker()
{
    m_thread.temporaryFiles = NULL;
    m_temporary.reset();
    m_backEnd.reset();
    if (m_thread.logFile.m_hFile != CFile::hFileNull)
        m_thread.logFile.Abort();
    m_working.reset();   // the working folder goes with everything in it
}

void RestoreWorker::Stop(const char* key, const char* placeholder, const CString& value)
{
    CMapStringToString placeholders;
    placeholders.SetAt(placeholder, value);
    // A message the user saw ends the job as cancelled; one only logged, as failed.
    const BOOL shown = m_thread.Report(key, &placeholders);
    THROW_JOB_ERROR(shown ? CommonThreadErrorClass::kCancelled : CommonThreadErrorClass::kFailed);
}

void RestoreWorker::CheckPassword()
{
    const DocumentHeaderClass& header = m_param.document->header;
    if (header.encryptionKind == kConvertKindNoEncryption || header.passwordCheck.m_size == 0)
        return;
    if (!KeyFitsPasswordCheck(m_param.keyMaterial, header))
    {
        m_thread.NoteReason(kPendingWrongPassword);
        const BOOL shown = m_thread.Report("IDS_MESSAGEBOX_CONVERT_DLL_RESTORE_ILLEGAL_PASSWORD_ERROR", NULL);
        THROW_JOB_ERROR(shown ? CommonThreadErrorClass::kCancelled : CommonThreadErrorClass::kFailed);
    }
}

void RestoreWorker::FindDocument()
{
    const CDestinationClass& destination = m_entry.backupInfo->destination;
    const CString documentName = GetFileNameFromPath(m_param.document->fileName);
    const CString documentFolder = GetParentFolder(m_param.document->fileName);
    m_thread.document = m_param.document;
    m_thread.documentFolder = documentFolder;
    m_thread.setId = m_param.document->header.setId;
    if (destination.kind == CDestinationClass::kOpticalDisc)
    {
        FindDocumentOnDisc(documentName);
        return;
    }
    CString found = FindBackupDocumentInFolder(TRUE, m_param.document->header.setId, destination.hardDiskPath,
                                               documentName, m_entry.backupNumber);
    if (found.IsEmpty() && !documentFolder.IsEmpty())
        found = FindBackupDocumentInFolder(TRUE, m_param.document->header.setId, documentFolder, documentName,
                                           m_entry.backupNumber);
    if (found.IsEmpty())
        Stop("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_READ_DOCUMENT_FILE", "--FILE NAME--", documentName);
    m_local.reset(new CDocumentFilePathConverter(found));
    m_medium.reset(new CDocumentFilePathConverter(GetFileNameFromPath(found)));
    m_basePath = GetParentFolder(found);
    m_backEnd->SetBasePath(m_basePath);
    m_thread.documentFileName = GetFileNameFromPath(found);
}

// The document of a disc is copied into a folder of the job; the volumes stay on the disc and
// are named relative to the recorder's drive root.
void RestoreWorker::FindDocumentOnDisc(const CString& documentName)
{
    const char* const readFailed = "IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_READ_DOCUMENT_FILE";
    const CString folder = CreateUniqueTempFolder(m_workingFolder, "TMP");
    if (folder.IsEmpty())
        Stop(readFailed, "--FILE NAME--", documentName);
    const CString localPath = CombinePath(folder, documentName, 0);
    m_local.reset(new CDocumentFilePathConverter(localPath));
    m_medium.reset(new CDocumentFilePathConverter(documentName));
    m_thread.documentFileName = documentName;
    m_basePath = GetSelectedDriveRoot();
    m_backEnd->SetBasePath(m_basePath);
    if (!m_backEnd->ReadFile(documentName, localPath))
        Stop(readFailed, "--FILE NAME--", documentName);
    const CString dataFolder = m_medium->GetDataFolderPath();
    if (!CreateDirectoryTree(CombinePath(folder, dataFolder, 0)))
        Stop(readFailed, "--FILE NAME--", dataFolder);

    // The chosen backup's own copy of the document is its catalog.
    if (!FetchCatalogFromDisc(m_entry.backupInfo->date))
    {
        CString path;
        m_medium->GetDocumentCopyPath(path, FormatDateInfoAsTimestamp(m_entry.backupInfo->date, TRUE));
        Stop(readFailed, "--FILE NAME--", path);
    }
}

// The root of the selected recorder's drive letter ("E:\\"), "-:\\" when it has none.
CString RestoreWorker::GetSelectedDriveRoot() const
{
    DriveInfoClass* settings = m_param.host != NULL ? m_param.host->GetSelectedDriveInfo() : NULL;
    const DriveClass* drive = settings != NULL ? DriveClass::FindDriveById(settings->m_nDriveNumber) : NULL;
    const char letter = drive != NULL ? drive->m_recorderInfo.cDriveLetter : 0;
    CString root;
    root.Format("%c:\\", letter >= 'A' && letter <= 'Z' ? letter : '-');
    return root;
}

// Copies the per-backup document copy of a date from the disc beside the local document.
BOOL RestoreWorker::FetchCatalogFromDisc(const DateInfoClass& date)
{
    const CString stamp = FormatDateInfoAsTimestamp(date, TRUE);
    CString onDisc, local;
    m_medium->GetDocumentCopyPath(onDisc, stamp);
    m_local->GetDocumentCopyPath(local, stamp);
    if (PathExists(local, NULL))
        return TRUE;
    BOOL isFolder = FALSE;
    if (!m_backEnd->Exists(onDisc, &isFolder) || isFolder)
        return FALSE;
    return m_backEnd->ReadFile(onDisc, local);
}

void RestoreWorker::Precheck()
{
    if (!m_param.destinationFolder.IsEmpty() && RefuseTarget(m_param.destinationFolder))
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

// A restore must not write into the backup it reads nor into its own working folder: such a target
// is reported and TRUE returned. Both scopes check their folder here, the browser each request's.
BOOL RestoreWorker::RefuseTarget(const CString& target)
{
    CMapStringToString values;
    values.SetAt("--TARGET--", target);
    const char* key = NULL;
    const CString temporary = GetParentFolder(m_workingFolder);
    if (PathsOverlap(m_basePath, target))
    {
        values.SetAt("--DESTINATION--", m_basePath);
        key = "IDS_MESSAGEBOX_RESTORE_PRECHECK_TARGET_AND_DESTINATION_INTERSECTS";
    }
    else if (PathsOverlap(temporary, target))
    {
        values.SetAt("--TEMPORARY FOLDER--", temporary);
        key = "IDS_MESSAGEBOX_RESTORE_PRECHECK_TARGET_AND_TEMPORARY_FOLDER_INTERSECTS";
    }
    if (key == NULL)
        return FALSE;
    m_thread.Report(key, &values);
    return TRUE;
}

BOOL RestoreWorker::ReadCatalog(const DateInfoClass& date, CatalogRecords& records, DWORD* objectRecords)
{
    CString path;
    m_local->GetDocumentCopyPath(path, FormatDateInfoAsTimestamp(date, TRUE));
    // Catalogs of newer backups on the same disc are fetched when first needed.
    if (m_entry.backupInfo->destination.kind == CDestinationClass::kOpticalDisc && !PathExists(path, NULL))
        FetchCatalogFromDisc(date);
    CWindowedFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    if (objectRecords != NULL)
        *objectRecords = CountCatalogObjectRecords(file);
    return ReadCatalogChunks(file, records.info.get(), records.fileSets.get(), records.objectSets.get());
}

namespace
{
DWORD CountObjects(const CObjectInfoClass& object)
{
    DWORD count = 1;
    if (object.directory != NULL)
    {
        for (int i = 0; i < object.directory->children.GetCount(); ++i)
            count += CountObjects(*object.directory->children.GetAt(i));
    }
    return count;
}
}

void RestoreWorker::ReportUnreachedObjects(DWORD held, INT_PTR lostTopEntries)
{
    ULONGLONG reached = 0;
    for (int i = 0; i < m_chosen.objectSets->GetCount(); ++i)
    {
        const CObjectSetInfoClass* objects = m_chosen.objectSets->GetAt(i);
        for (int j = 0; j < objects->GetCount(); ++j)
            reached += CountObjects(*objects->GetAt(j));
    }
    // The top object of each lost entry is one of the unreached and is already an error of its own.
    reached += static_cast<ULONGLONG>(lostTopEntries);
    if (held <= reached)
        return;
    const ULONGLONG unreached = held - reached;
    m_thread.errorCount += static_cast<int>(unreached);
    CString count;
    count.Format("%I64u", unreached);
    CString line = m_thread.GetExtString(0, "IDS_LOG_RESTORE_CATALOG_OBJECTS_UNREACHED");
    line.Replace("--COUNT--", count);
    m_thread.WriteLogRaw(line);
}

namespace
{
// A name that is one path component as it is.
BOOL IsPlainName(const CString& name)
{
    return !name.IsEmpty() && strpbrk(name, "\\/:") == NULL;
}

// TRUE when the record of a walk's first object bears the name the backup gives it: the last
// component of its source path, or a root's drive letter or server name. An object without its
// record passes: the walk reports it.
BOOL IsNamedAfter(const CObjectInfoClass& object, const CString& source)
{
    const BOOL isRoot = !object.IsFile() && (object.flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
    const CString expected = isRoot ? GetPathRootName(source) : GetFileNameFromPath(source);
    if (object.IsFile())
        return object.file == NULL || object.file->name.CompareNoCase(expected) == 0;
    return object.directory == NULL || object.directory->name.CompareNoCase(expected) == 0;
}
}

// The catalog's files and folders into the name tree, keyed by full path; the first catalog that
// lists a file gives it its record, when the catalog is of the layout whose records carry data.
void RestoreWorker::AddCatalogToTree(CObjectInfoClass& object, CString& currentPath, BOOL takesData,
                                     CBackupParseInfoClass* folderNode)
{
    // A look at the queue can cost a round trip to another process: one per poll interval.
    const DWORD now = ::GetTickCount();
    if (now - m_pollTime >= kPollMs)
    {
        m_pollTime = now;
        m_thread.PollMessages(TRUE);
    }
    if (m_thread.GetStop())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    if (object.IsFile())
    {
        if (object.file == NULL)
            return;
        // The folder's node takes a plain name as it is: the node shares the catalog's text.
        CBackupParseInfoClass* node = folderNode != NULL && IsPlainName(object.file->name)
                                          ? folderNode->GetOrAddChild(object.file->name)
                                          : m_tree->GetOrAddPath(CombinePath(currentPath, object.file->name, 0));
        node->seen = true;
        if ((object.flags & CObjectInfoClass::OBJECT_INFO_FAILED) != 0)
            node->infoFailed = true;
        else if (!node->hasFileRecord && takesData)
        {
            // The chosen catalog's records stay read as long as the tree: they are not copied.
            if (m_borrowRecords)
                node->BorrowRecord(object.file);
            else
                *node->OwnRecord() = *object.file;
            node->hasFileRecord = true;
        }
        return;
    }
    if (object.directory == NULL)
        return;
    const CString kept = currentPath;
    if ((object.flags & CObjectInfoClass::OBJECT_IS_ROOT) == 0)
        AppendPath(currentPath, object.directory->name, 0);
    CBackupParseInfoClass* node = m_tree->GetOrAddPath(currentPath);
    for (int i = 0; i < object.directory->children.GetCount(); ++i)
        AddCatalogToTree(*object.directory->children.GetAt(i), currentPath, takesData, node);
    currentPath = kept;
}

BOOL RestoreWorker::IsComplete(const CBackupParseInfoClass& node, BOOL acceptNotBackedUp) const
{
    // File nodes are marked seen; a folder is complete when everything below it is. A file that
    // was not backed up counts only with the allowance.
    if (node.seen)
        return node.hasFileRecord || (acceptNotBackedUp && node.infoFailed);
    for (INT_PTR i = 0; i < node.GetChildCount(); ++i)
    {
        if (!IsComplete(*node.GetChild(i), acceptNotBackedUp))
            return FALSE;
    }
    return TRUE;
}

// Some files of the chosen backup have no data in any catalog read: the user decides whether
// what was found is restored.
void RestoreWorker::AskToContinueIncomplete()
{
    // Unattended, what was found is restored; each file without data counts as an error.
    if (IsComplete(*m_tree, TRUE) || m_thread.unattended)
        return;
    const int answer = m_thread.ShowMainAlert("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_FIND_PREVIOUS_BACKUP_FILE_ASKING_CONTINUE",
                                              NULL, MB_OKCANCEL | MB_ICONWARNING, 0, NULL);
    if (answer == IDCANCEL)
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

void RestoreWorker::Run()
{
    m_param.jobResult = -1;
    m_thread.unattended = m_param.host != NULL && !m_param.host->ShowsMessages();
    if (m_thread.HasDialog() && m_thread.GetRecord()->dialog != NULL)
        m_thread.GetRecord()->dialog->m_cancelQuestionKey = "IDS_MESSAGEBOX_ASK_CANCEL_RESTORE_JOB";
    m_working.reset(new CreateWorkingDirectoryClass);
    m_workingFolder = m_working->GetPath();
    if (m_workingFolder.IsEmpty())
    {
        const BOOL shown = m_thread.Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER", NULL);
        THROW_JOB_ERROR(shown ? CommonThreadErrorClass::kCancelled : CommonThreadErrorClass::kFailed);
    }
    CBackupHistoryArrayClass* history = m_param.document->history;
    if (history == NULL || m_param.historyIndex < 0 || m_param.historyIndex >= history->GetCount())
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    m_entry = *history->GetAt(m_param.historyIndex);
    m_serial = m_entry.backupNumber;
    CheckPassword();
    m_thread.SetStatusMessage("IDS_RESTORE_MESSAGE_PARSING_PREVIOUS_BACKUP", NULL, TRUE);

    // The restore log.
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const DateInfoClass start = MakeDateInfoFromSystemTime(now);
    CString logName = GetLogFileNameTemplate();
    logName.Replace("--DATE--", FormatDateInfoAsTimestamp(start, TRUE));
    m_logPath = CombinePath(m_workingFolder, logName, 0);
    if (!m_thread.logFile.Open(m_logPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    {
        CMapStringToString placeholders;
        placeholders.SetAt("--FILE NAME--", m_logPath);
        m_thread.Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_CREATE_LOG_FILE", &placeholders);
        m_logPath.Empty();
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    CString line = m_thread.GetExtString(0, "IDS_LOG_START_RESTORE");
    CString date, time;
    FormatDateInfoAsLongDate(date, start, FALSE);
    FormatDateInfoAsTime(time, start, FALSE);
    line.Replace("--DATE--", date);
    line.Replace("--TIME--", time);
    line.Replace("--TIME ZONE--", GetCurrentTimeZoneText());
    m_thread.WriteLogRaw(line + "\r\n");
    RemoveTemporaryFilesLeft();

    m_thread.ignoreErrors = m_param.host != NULL && m_param.host->GetProfileInt(kSettingsSection, "PreferenceErrorPolicy", 0) == 1;
    m_thread.overwriteMode =
        m_param.host != NULL ? m_param.host->GetProfileInt(kSettingsSection, "PreferenceRestoreMode", kRestoreAskIfNewer)
                             : kRestoreAskIfNewer;
    // As many decoding threads as the backup converts on.
    m_thread.threadCount =
        GetJobThreadCount(m_param.host != NULL ? m_param.host->GetProfileInt(kSettingsSection, kThreadCountEntry, 0) : 0);
    m_thread.keyMaterial = &m_param.keyMaterial;
    m_thread.destinationFolder = m_param.scope == 0 ? m_param.destinationFolder : CString();

    m_backEnd.reset(m_param.host != NULL ? m_param.host->CreateBackEnd(m_entry.backupInfo->destination.kind) : NULL);
    if (m_backEnd.get() == NULL)
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    m_callback.thread = &m_thread;
    m_backEnd->callbackContext = &m_callback;
    m_thread.EnableCancelButton(TRUE);
    if (!m_backEnd->OpenForRead(&m_entry.backupInfo->destination, -1))
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    FindDocument();
    Precheck();

    DWORD heldObjects = 0;
    if (!ReadCatalog(m_entry.backupInfo->date, m_chosen, &heldObjects))
    {
        CString path;
        m_local->GetDocumentCopyPath(path, FormatDateInfoAsTimestamp(m_entry.backupInfo->date, TRUE));
        Stop("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_READ_DOCUMENT_FILE", "--FILE NAME--", path);
    }

    // The chosen backup and the newer ones until every file has a record with its data.
    m_tree.reset(new CBackupParseInfoClass(""));
    for (int index = m_param.historyIndex; index < history->GetCount(); ++index)
    {
        CatalogRecords newer;
        CatalogRecords* records = &m_chosen;
        if (index != m_param.historyIndex)
        {
            if (!ReadCatalog(history->GetAt(index)->backupInfo->date, newer))
                continue;
            records = &newer;
        }
        m_borrowRecords = records == &m_chosen;
        for (int i = 0; i < records->fileSets->GetCount() && i < records->objectSets->GetCount(); ++i)
        {
            CFileSetInfoClass* fileSet = records->fileSets->GetAt(i);
            CObjectSetInfoClass* objects = records->objectSets->GetAt(i);
            if (!fileSet->enabled)
                continue;
            for (INT_PTR j = 0; j < fileSet->sourcePaths.GetSize() && j < objects->GetCount(); ++j)
            {
                CObjectInfoClass* object = objects->GetAt(static_cast<int>(j));
                const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
                CString currentPath = object->IsFile() || !isRoot ? GetParentFolder(fileSet->sourcePaths[j])
                                                                  : CString(fileSet->sourcePaths[j]);
                AddCatalogToTree(*object, currentPath, history->GetAt(index)->recordVersion == kCatalogLayout);
            }
        }
        if (IsComplete(*m_tree, FALSE))
            break;
    }
    AskToContinueIncomplete();

    // The restore list.
    CRestoreCopyFileInfoClass list;
    RestoreWalkParam walk;
    walk.thread = &m_thread;
    walk.backupTree = m_tree.get();
    walk.restoreList = &list;
    INT_PTR lostTopEntries = 0;
    for (int i = 0; i < m_chosen.fileSets->GetCount() || i < m_chosen.objectSets->GetCount(); ++i)
    {
        CFileSetInfoClass* fileSet = i < m_chosen.fileSets->GetCount() ? m_chosen.fileSets->GetAt(i) : NULL;
        CObjectSetInfoClass* objects = i < m_chosen.objectSets->GetCount() ? m_chosen.objectSets->GetAt(i) : NULL;
        if (fileSet == NULL || !fileSet->enabled)
        {
            ReportObjectsOutsideSets(fileSet, objects);
            continue;
        }
        ReportLostEntries(*fileSet, objects != NULL ? objects->GetCount() : 0);
        if (fileSet->sourcePaths.GetSize() > (objects != NULL ? objects->GetCount() : 0))
            lostTopEntries += fileSet->sourcePaths.GetSize() - (objects != NULL ? objects->GetCount() : 0);
        for (INT_PTR j = 0; objects != NULL && j < fileSet->sourcePaths.GetSize() && j < objects->GetCount(); ++j)
        {
            CObjectInfoClass* object = objects->GetAt(static_cast<int>(j));
            const CString source = fileSet->sourcePaths[j];
            CString destination;
            // A source path that may not be joined onto the chosen folder is never written.
            if (!MakeRestoreDestination(source, m_thread.destinationFolder, destination))
            {
                m_thread.ReportEntryError(source, ERROR_INVALID_NAME);
                continue;
            }
            const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
            // The backup marks exactly the folders of drive and share roots as roots.
            // and names a walk's first object after its source path: another name is the record of
            // another object that damage put in its place.
            const DWORD noRecord = CObjectInfoClass::OBJECT_EXCLUDED | CObjectInfoClass::OBJECT_INFO_FAILED;
            if ((object->flags & noRecord) == 0 &&
                ((!object->IsFile() && isRoot != IsRootPath(source)) || !IsNamedAfter(*object, source)))
            {
                m_thread.ReportEntryError(destination, ERROR_INVALID_DATA);
                continue;
            }
            walk.sourcePath = object->IsFile() || !isRoot ? GetParentFolder(source) : source;
            walk.destinationPath = object->IsFile() || !isRoot ? GetParentFolder(destination) : destination;
            RestoreFilesWalk(object, walk);
        }
    }
    ReportUnreachedObjects(heldObjects, lostTopEntries);
    m_thread.PollMessages(TRUE);
    if (m_thread.GetStop())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);

    if (m_param.scope == 0)
    {
        RestoreFileList(&m_thread, m_serial, m_backEnd.get(), &m_entry, m_workingFolder, m_local.get(), m_medium.get(),
                        m_basePath, &list);
    }
    else
    {
        Browse(list);
    }

    m_thread.ShowProgress1(FALSE);
    m_thread.ShowProgress2(FALSE);
    m_backEnd->CloseAll();
    m_param.jobResult = IsIncomplete() ? 1 : 0;
}

// The restore browser runs on the user-interface thread; each of its requests (119) carries a list
// of picked entries that is restored here. Ends when the browser closes (118) or the job stops.
void RestoreWorker::Browse(CRestoreCopyFileInfoClass& list)
{
    m_thread.SetStatusTexts("IDS_RESTORE_MESSAGE_PREPARING_BROWSER", NULL, NULL, NULL, NULL, TRUE);
    m_thread.SetProgress1Range(0, 100);
    m_thread.SetProgress1Pos(0, TRUE);
    m_thread.ShowProgress1(TRUE);
    m_thread.SetProgress2Range(0, 100);
    m_thread.SetProgress2Pos(0, TRUE);
    m_thread.ShowProgress2(TRUE);
    m_thread.EnableCancelButton(FALSE);
    if (!m_thread.HasDialog())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
    ShowRestoreBrowseParamClass* ask = new ShowRestoreBrowseParamClass(&list, &m_param);
    if (!::PostMessage(m_thread.GetRecord()->dialog->GetSafeHwnd(), WM_STATUS_REQUEST, kStatusShowRestoreBrowse,
                       reinterpret_cast<LPARAM>(ask)))
    {
        delete ask;
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    for (;;)
    {
        UINT code = 0;
        ThreadMessageBaseClass* object = NULL;
        const BOOL answered = m_thread.WaitForEitherAnswer(kStatusRestoreBrowseClosed, kStatusRestoreFiles, &code, &object);
        ShowRestoreBrowseRestoreFileParamClass* request =
            answered && code == kStatusRestoreFiles ? dynamic_cast<ShowRestoreBrowseRestoreFileParamClass*>(object) : NULL;
        if (request == NULL)
        {
            delete object;
            if (!answered || code == kStatusRestoreBrowseClosed)
                return;
            continue;
        }
        try
        {
            if (!request->m_targetFolder.IsEmpty() && RefuseTarget(request->m_targetFolder))
            {
                request->m_refused = TRUE;
            }
            else
            {
                RestoreFileList(&m_thread, m_serial, m_backEnd.get(), &m_entry, m_workingFolder, m_local.get(),
                                m_medium.get(), m_basePath, request->GetRestoreList<CRestoreCopyFileInfoClass>());
                m_thread.WriteLogRaw("\r\n");
            }
        }
        catch (CommonThreadErrorClass&)
        {
            request->m_closeBrowser = TRUE;
        }
        catch (CException* e)
        {
            e->Delete();
            request->m_closeBrowser = TRUE;
        }
        const BOOL stop = m_thread.GetStop();
        m_thread.SetStop(FALSE);
        request->m_done = TRUE;
        while (!request->m_acknowledged)
            ::Sleep(10);
        m_thread.SetStop(stop);
        m_thread.SetStatusTexts("IDS_RESTORE_MESSAGE_SHOWING_BROWSER", NULL, NULL, NULL, NULL, TRUE);
        m_thread.SetProgress1Range(0, 100);
        m_thread.SetProgress2Range(0, 100);
        delete request;
    }
}

void RestoreWorker::RemoveTemporaryFilesLeft()
{
    // The journals lie beside the working folders, which the application empties at its start.
    const CString journals = CombinePath(GetParentFolder(m_workingFolder),
                                         GetFileBaseName(GetModulePath()) + " Restore Files", 0);
    m_temporary.reset(new RestoreTemporaryFiles(journals));
    RestoreTemporaryFiles::Leftovers leftovers;
    m_temporary->RemoveLeftovers(leftovers);
    for (INT_PTR i = 0; i < leftovers.removed.GetSize(); ++i)
        m_thread.WriteLog(m_thread.GetExtString(0, "IDS_LOG_RESTORE_REMOVED_UNFINISHED"), leftovers.removed[i]);
    for (INT_PTR i = 0; i < leftovers.kept.GetSize(); ++i)
        m_thread.WriteLog(m_thread.GetExtString(0, "IDS_LOG_RESTORE_KEPT_UNFINISHED"), leftovers.kept[i]);
    for (INT_PTR i = 0; i < leftovers.refused.GetSize(); ++i)
        m_thread.WriteLog(m_thread.GetExtString(0, "IDS_LOG_RESTORE_REFUSED_UNFINISHED"), leftovers.refused[i]);
    for (INT_PTR i = 0; i < leftovers.dropped.GetSize(); ++i)
        m_thread.WriteLog(m_thread.GetExtString(0, "IDS_LOG_RESTORE_DROPPED_JOURNAL_LINE"), leftovers.dropped[i]);
    if (leftovers.droppedCount > leftovers.dropped.GetSize())
    {
        CString count;
        count.Format("%d", leftovers.droppedCount - static_cast<int>(leftovers.dropped.GetSize()));
        m_thread.WriteLog(m_thread.GetExtString(0, "IDS_LOG_RESTORE_DROPPED_JOURNAL_LINES"), count);
    }
    // Without its journal the restore makes no temporary folder, and so restores no file: the log
    // says why once, and each file's failure carries the cause.
    if (!m_temporary->OpenJournal())
    {
        CString line = m_thread.GetExtString(0, "IDS_LOG_RESTORE_JOURNAL_FAILED");
        CString cause = GetSystemErrorText(::GetLastError());
        cause.Replace("\r\n", " ");
        cause.TrimRight();
        line.Replace("--ERROR INFO--", cause);
        m_thread.WriteLog(line, m_temporary->GetJournalPath());
    }
    m_thread.temporaryFiles = m_temporary.get();
}

// Source paths of a set without their catalog objects, and objects without their source paths,
// were lost to damage: each is an error of the job.
void RestoreWorker::ReportLostEntries(const CFileSetInfoClass& fileSet, INT_PTR objectCount)
{
    for (INT_PTR j = objectCount; j < fileSet.sourcePaths.GetSize(); ++j)
        m_thread.ReportEntryError(LostEntryPath(fileSet.sourcePaths[j]), ERROR_INVALID_DATA);
    for (INT_PTR j = fileSet.sourcePaths.GetSize(); j < objectCount; ++j)
        m_thread.ReportEntryError(m_thread.destinationFolder, ERROR_INVALID_DATA);
}

// The backup stores a record only for the objects of sets in use: objects with records in a set
// not in use, or in an object set without its file set, were lost to damage (the file set's tag
// or its flag), each an error of the job.
void RestoreWorker::ReportObjectsOutsideSets(const CFileSetInfoClass* fileSet, const CObjectSetInfoClass* objects)
{
    for (int j = 0; objects != NULL && j < objects->GetCount(); ++j)
    {
        const CObjectInfoClass* object = objects->GetAt(j);
        if (object->IsExcluded() && !object->strayRecord)
            continue;
        const BOOL named = fileSet != NULL && j < fileSet->sourcePaths.GetSize();
        m_thread.ReportEntryError(named ? LostEntryPath(fileSet->sourcePaths[j]) : m_thread.destinationFolder,
                                  ERROR_INVALID_DATA);
    }
}

// Where a lost entry of a source path would have been restored; the source path itself when it
// may not be joined onto the chosen folder.
CString RestoreWorker::LostEntryPath(const CString& source) const
{
    CString destination;
    return MakeRestoreDestination(source, m_thread.destinationFolder, destination) ? destination : source;
}

void RestoreWorker::WriteEndLine(int result, BOOL incomplete)
{
    static const char* const keys[] = {"IDS_LOG_END_RESTORE", "IDS_LOG_RESTORE_FAILED", "IDS_LOG_RESTORE_CANCELED"};
    if (m_thread.logFile.m_hFile == CFile::hFileNull || result < 0 || result > 2)
        return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const DateInfoClass end = MakeDateInfoFromSystemTime(now);
    CString line = m_thread.GetExtString(0, result == 1 && incomplete ? "IDS_LOG_RESTORE_INCOMPLETE" : keys[result]);
    CString date, time;
    FormatDateInfoAsLongDate(date, end, FALSE);
    FormatDateInfoAsTime(time, end, FALSE);
    line.Replace("--DATE--", date);
    line.Replace("--TIME--", time);
    line.Replace("--TIME ZONE--", GetCurrentTimeZoneText());
    try
    {
        m_thread.WriteLogRaw("\r\n");
        m_thread.WriteLogRaw(line + "\r\n");
        if (result != 0 && m_thread.reason != 0)
        {
            CString reason = m_thread.GetExtString(0, "IDS_LOG_JOB_FAILURE_REASON");
            reason.Replace("--REASON--", m_thread.GetExtString(0, GetResultReasonKey(m_thread.reason)));
            m_thread.WriteLogRaw(reason);
        }
        m_thread.logFile.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        m_thread.logFile.Abort();
    }
}

void RestoreWorker::End(int result, BOOL ranToEnd)
{
    m_param.jobResult = result;
    const BOOL stop = m_thread.GetStop();
    m_thread.SetStop(FALSE);
    const BOOL incomplete = ranToEnd && IsIncomplete();
    WriteEndLine(result, incomplete);
    if (result == 1 && incomplete && (m_param.host == NULL || m_param.host->ShowsMessages()))
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_INCOMPLETE";
        CString count;
        count.Format("%d", m_thread.errorCount);
        box.m_placeholders.SetAt("--COUNT--", count);
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        box.m_systemIconId = 32515;   // IDI_WARNING
        box.m_enterButtonId = 610;
        box.m_escapeButtonId = 610;
        m_thread.ShowCustomMessageBox(box);
    }
    if (result == 0 && (m_param.host == NULL || m_param.host->ShowsMessages()))
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_SUCCEEDED";
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        box.m_systemIconId = 32516;   // IDI_INFORMATION
        box.m_enterButtonId = 610;
        box.m_escapeButtonId = 610;
        m_thread.ShowCustomMessageBox(box);
    }
    if (result == 0 || result == 1)
        CopyLogToDocuments();
    m_thread.SetStop(stop);
}

// A copy of the log of a finished or failed restore stays in the user's documents.
void RestoreWorker::CopyLogToDocuments()
{
    if (m_logPath.IsEmpty() || !PathExists(m_logPath, NULL))
        return;
    const CString documents = GetMyDocumentsFolderPath();
    if (documents.IsEmpty())
        return;
    const CString folder = CombinePath(documents, LoadResourceText(kProductNameId, "Kelto Ferncastle") +
                                                      m_thread.GetExtString(0, "IDS_BACKUP_JOB_LOG_FOLDER_NAME"), 0);
    // Another restore that started in the same second has a log of the same name.
    const CString copy = CopyFileBesideOthers(m_logPath, folder);
    if (copy.IsEmpty())
        return;
    if (m_param.host == NULL || m_param.host->ShowsMessages())
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_RESTORE_LOG_FILE_SAVED";
        box.m_placeholders.SetAt("--FILE NAME--", copy);
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        box.m_systemIconId = 32516;   // IDI_INFORMATION
        box.m_enterButtonId = 610;
        box.m_escapeButtonId = 610;
        m_thread.ShowCustomMessageBox(box);
    }
}
}

UINT RestoreThreadProc(LPVOID argument)
{
    StatusThreadRecord* record = static_cast<StatusThreadRecord*>(argument);
    RestoreJobParam* param = static_cast<RestoreJobParam*>(record->parameter);
    RestoreThreadClass thread(record);
    RestoreWorker worker(thread, *param);
    int result = 1;
    BOOL ranToEnd = FALSE;
    try
    {
        worker.Run();
        ranToEnd = TRUE;
        result = worker.IsIncomplete() ? 1 : 0;
    }
    catch (CommonThreadErrorClass& error)
    {
        if (error.code == CommonThreadErrorClass::kCancelled)
            result = 2;
        else if (error.code == CommonThreadErrorClass::kNoMemory)
        {
            thread.NoteReason(kPendingNoMemory);
            thread.Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL);
        }
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        thread.NoteReason(kPendingNoMemory);
        thread.Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_ALLOCATE_MEMORY", NULL);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    if (result != 0 && !ranToEnd)
    {
        const BOOL stop = thread.GetStop();
        thread.SetStop(FALSE);
        thread.EnableCancelButton(FALSE);
        thread.SetStatusMessage("IDS_RESTORE_MESSAGE_CANCELING", NULL, TRUE);
        thread.SetStop(stop);
    }
    worker.End(result, ranToEnd);
    // Copies of the typed password's key material go with the job.
    param->keyMaterial.ZeroFill();
    return 0;
}
