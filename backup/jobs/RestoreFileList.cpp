#include "RestoreFileList.h"
#include <limits.h>
#include <vector>
#include "BackupFileCollectionClass.h"
#include "BackupHistoryInfoClass.h"
#include "BackupInfoClass.h"
#ifdef GetFreeSpace
#undef GetFreeSpace   // an old system macro that clashes with the back-end's member
#endif
#include "BackupRestoreFunctionClass.h"
#include "BackupVolumeRequest.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "CommonThreadErrorClass.h"
#include "StatusError.h"
#include "CustomMessageBoxParamClass.h"
#include "DataBlockInfoClass.h"
#include "DestinationClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "ExtHeapString.h"
#include "FileAttributeInfo.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "RestorePathChecks.h"
#include "RestoreTemporaryFiles.h"
#include "RestoreThreadClass.h"
#include "RestoredVolumeCache.h"
#include "UILanguage.h"

namespace
{
const DWORD kCompressedBit = FILE_ATTRIBUTE_COMPRESSED;
const int kCacheSlots = 4;
const DWORD kDecodePollMs = 10;
// Small files share the lower bar: it follows them at most this often, since every change of it
// waits for the window; a file of at least kLargeStored stored bytes always has it.
const DWORD kBarIntervalMs = 250;
const ULONGLONG kLargeStored = 4 * 1024 * 1024;

// An entry that failed: the Win32 error to show.
struct EntryFailure
{
    explicit EntryFailure(DWORD error) : error(error) {}
    DWORD error;
};

void FailEntry(DWORD error)
{
    throw EntryFailure(error);
}

void FailPlain()
{
    throw EntryFailure(::GetLastError());
}

// Deletes a temporary file at scope end unless it was handed on.
class TemporaryFileGuard
{
public:
    TemporaryFileGuard() {}
    ~TemporaryFileGuard()
    {
        if (file.m_hFile != CFile::hFileNull)
            file.Abort();
        if (!path.IsEmpty())
        {
            const DWORD kept = ::GetLastError();
            ForceDeleteFile(path);
            ::SetLastError(kept);
        }
    }
    CString path;
    CFileEx file;
};

DWORD ReadBigEndian(const unsigned char* bytes)
{
    return (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) |
           (static_cast<DWORD>(bytes[2]) << 8) | static_cast<DWORD>(bytes[3]);
}

// Renames an open file (opened with delete access): no second open of it by name.
BOOL RenameOpenFile(HANDLE file, const CString& target, BOOL replace)
{
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, target, -1, NULL, 0);
    if (characters <= 0)
        return FALSE;
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + characters * sizeof(WCHAR));
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = NULL;
    info->FileNameLength = static_cast<DWORD>((characters - 1) * sizeof(WCHAR));
    ::MultiByteToWideChar(CP_ACP, 0, target, -1, info->FileName, characters);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

int ClampTenths(ULONGLONG bytes)
{
    const ULONGLONG tenths = bytes / 10;
    return tenths > static_cast<ULONGLONG>(INT_MAX) ? INT_MAX : static_cast<int>(tenths);
}

class RestoreListRunner
{
public:
    RestoreListRunner(RestoreThreadClass* thread, int& serialNumber, BackupRestoreFunctionClass* backEnd,
                      CBackupHistoryInfoClass* history, CDocumentFilePathConverter* localConverter,
                      CDocumentFilePathConverter* mediumConverter, CString& basePath)
        : m_thread(thread), m_ownTemporary(CString()),
          m_temporary(thread->temporaryFiles != NULL ? thread->temporaryFiles : &m_ownTemporary), m_serial(serialNumber), m_backEnd(backEnd), m_history(history),
          m_local(localConverter), m_medium(mediumConverter), m_basePath(basePath), m_lastPoll(::GetTickCount()),
          m_barTime(::GetTickCount() - kBarIntervalMs), m_textTime(::GetTickCount() - kBarIntervalMs),
          m_lastVolume(NULL), m_lastBackupNumber(0), m_lastVolumeNumber(0)
    {
    }

    void Run(const CString& workingFolder, CRestoreCopyFileInfoClass* list);

private:
    void RestoreEntry(CRestoreCopyFileInfoClass* list, int index);
    BOOL RestoreFolder(const CString& path, CObjectInfoClass* object);
    BOOL RestoreFile(const CString& path, CFileInfoClass* record, BOOL& noRetry);
    // What stands at a file's target: nothing, a file to replace, or a file to keep (the overwrite
    // mode or the user's answer); a folder there fails the entry.
    enum Existing { kNothingThere, kReplaceExisting, kKeepExisting };
    int DecideExisting(const CString& path, const CFileInfoClass* record, BOOL& noRetry);
    // Gives the whole temporary file, still open, the target's name; FALSE with the Win32 error.
    BOOL PutInPlace(CFileEx& temporary, const CString& path, BOOL replace);
    // The attributes of the file record, set on the file put in place.
    void ApplyAttributes(const CString& path, const CFileInfoClass* record);
    void SetAttributeInfo(const CString& path, const CFileInfoClass* record);
    int AskOverwrite(const CString& path, const CFileInfoClass* record, const DateInfoClass& existing);
    BOOL AskInUse(const CString& path);
    void PrepareDecoders(const CFileInfoClass* record, CConvertDataBaseClass*& decrypt,
                         CConvertDataBaseClass*& decompress);
    void DecodeInto(const CFileInfoClass* record, CFileEx& target);
    CFileEx* GetVolume(const CDataBlockInfoClass& block);
    CFileEx* OpenVolume(const CDataBlockInfoClass& block);
    void ChangeSource(int serialNumber);
    void WaitWhileHeld();
    void ReportFailure(const CString& path, DWORD error, BOOL noRetry);
    // The entry's status lines, again after a disc read or a change of source wrote its own.
    void ShowEntryTexts(BOOL forced);

    RestoreThreadClass* m_thread;
    RestoreTemporaryFiles m_ownTemporary;
    RestoreTemporaryFiles* m_temporary;
    int& m_serial;
    BackupRestoreFunctionClass* m_backEnd;
    CBackupHistoryInfoClass* m_history;
    CDocumentFilePathConverter* m_local;
    CDocumentFilePathConverter* m_medium;
    CString& m_basePath;
    CString m_restoreFolder;
    CString m_entryPath;
    CConvertDataInstanceArrayClass m_chain;
    TemporaryMemoryClass<unsigned char*> m_buffer;
    CacheHolderArrayClass<RestoredFileCacheEntryClass> m_cache;
    DWORD m_lastPoll;   // tick count of the decode loop's last look at the status protocol
    DWORD m_barTime;    // tick count of the lower bar's last reset
    DWORD m_textTime;   // tick count of the status lines' and the upper bar's last change
    // The volume of the last piece read, which the pieces of small files share.
    CFileEx* m_lastVolume;
    int m_lastBackupNumber;
    int m_lastVolumeNumber;
    DateInfoClass m_lastBackupDate;
};

void RestoreListRunner::Run(const CString& workingFolder, CRestoreCopyFileInfoClass* list)
{
    m_restoreFolder = CreateUniqueTempFolder(workingFolder, "RCT");
    if (m_restoreFolder.IsEmpty())
    {
        const BOOL shown = m_thread->Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER", NULL);
        THROW_JOB_ERROR(shown ? CommonThreadErrorClass::kCancelled : CommonThreadErrorClass::kFailed);
    }
    if (list == NULL || list->GetCount() == 0)
        return;
    if (m_buffer.Resize(CConvertDataBaseClass::kBufferSize) == NULL || !m_cache.SetCapacity(kCacheSlots))
        AfxThrowMemoryException();
    m_thread->SetProgress1Range(0, list->GetCount());
    m_thread->SetProgress1Pos(0, TRUE);
    m_thread->ShowProgress1(TRUE);
    for (int i = 0; i < list->GetCount(); ++i)
        RestoreEntry(list, i);
    m_temporary->RemoveFolders();
}

void RestoreListRunner::WaitWhileHeld()
{
    while (m_thread->GetHold())
    {
        m_thread->PollMessages(TRUE);
        m_thread->PollMessages(TRUE);
        ::Sleep(10);
    }
    m_thread->PollMessages(TRUE);
    if (m_thread->GetStop())
        THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

void RestoreListRunner::RestoreEntry(CRestoreCopyFileInfoClass* list, int index)
{
    const CString path = list->GetPath(index);
    m_entryPath = path;
    // Like the lower bar, the upper bar and the status lines follow small files at most every interval.
    const DWORD now = ::GetTickCount();
    if (now - m_textTime >= kBarIntervalMs || index + 1 == list->GetCount())
    {
        m_textTime = now;
        m_thread->SetProgress1Pos(index, FALSE);
        ShowEntryTexts(FALSE);
    }
    // A look at the queue can cost a round trip to another process: one per poll interval.
    if (now - m_lastPoll >= kDecodePollMs || m_thread->GetStop())
    {
        m_lastPoll = now;
        WaitWhileHeld();
    }

    // Catalog names are outside input: a path that leaves the chosen folder is never written.
    if (!m_thread->destinationFolder.IsEmpty() && !IsRestorePathWithin(m_thread->destinationFolder, path))
    {
        ReportFailure(path, ERROR_INVALID_NAME, FALSE);
        return;
    }

    BOOL written = TRUE;
    BOOL noRetry = FALSE;
    try
    {
        if (list->IsFolderEntry(index))
        {
            // The folders come after the files: their temporary folders go before their times are set.
            m_temporary->RemoveFolders();
            written = RestoreFolder(path, list->GetObject(index));
        }
        else
            written = RestoreFile(path, list->GetRecord(index), noRetry);
    }
    catch (EntryFailure& failure)
    {
        ReportFailure(path, failure.error, noRetry);
        return;
    }
    catch (CFileException* e)
    {
        const DWORD error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ERROR_GEN_FAILURE;
        e->Delete();
        ReportFailure(path, error, noRetry);
        return;
    }
    m_thread->WriteLog(written ? m_thread->restoredText : m_thread->skippedText, path);
}

void RestoreListRunner::ShowEntryTexts(BOOL forced)
{
    m_thread->SetStatusTexts("IDS_RESTORE_MESSAGE_RESTORING_FILE", NULL, "IDS_RESTORE_MESSAGE_RESTORING_DST_FILE",
                             NULL, m_entryPath, forced);
}

void RestoreListRunner::ReportFailure(const CString& path, DWORD error, BOOL noRetry)
{
    m_thread->ReportEntryError(path, error, noRetry);
}

BOOL RestoreListRunner::RestoreFolder(const CString& path, CObjectInfoClass* object)
{
    const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
    if (isRoot && m_thread->destinationFolder.IsEmpty())
        return TRUE;
    if (!CreateDirectoryTree(path))
    {
        const DWORD error = ::GetLastError();
        BOOL isFolder = FALSE;
        if (!PathExists(path, &isFolder))
            FailEntry(error);
        if (!isFolder)
        {
            if (!ForceDeleteFile(path))
                FailPlain();
            if (!CreateDirectoryTree(path))
                FailPlain();
        }
    }
    const CDirectoryInfoClass* directory = object->directory;
    if (directory == NULL)
        return TRUE;
    FileAttributeInfo info;
    if (!GetFileAttributeInfo(path, info))
        FailPlain();
    info.attributes = (directory->attributes & ~kCompressedBit) | (info.attributes & kCompressedBit);
    if (isRoot)
        info.attributes &= ~FILE_ATTRIBUTE_HIDDEN;
    info.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    info.creationTime = directory->creationTime;
    info.lastAccessTime = directory->lastAccessTime;
    info.lastWriteTime = directory->lastWriteTime;
    if (!SetFileAttributeInfo(path, info, NULL))
        FailPlain();
    return TRUE;
}

int RestoreListRunner::AskOverwrite(const CString& path, const CFileInfoClass* record, const DateInfoClass& existing)
{
    // Nobody decides: the file that is there is kept.
    if (m_thread->unattended)
        return kRestoreSkip;
    CustomMessageBoxParamClass param;
    if (record->lastWriteTime < existing)
        param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_NEW_FILE_FOUND_ASKING_CONTINUE";
    else if (record->lastWriteTime == existing)
        param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_SAME_FILE_FOUND_ASKING_CONTINUE";
    else
        param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_OLD_FILE_FOUND_ASKING_CONTINUE";
    param.m_placeholders.SetAt("--DST FILE NAME--", path);
    param.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
    param.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_CHOOSE_SRC_FILE_BUTTON";
    param.m_button3Key = "IDS_CUSTOM_MESSAGEBOX_CHOOSE_DST_FILE_BUTTON";
    param.m_checkBoxKey = "IDS_CUSTOM_MESSAGEBOX_APPLY_TO_FOLLOWING_CHECKBOX";
    param.m_checkBoxState = 0;
    param.m_systemIconId = 32515;
    param.m_enterButtonId = 611;
    param.m_escapeButtonId = 610;
    const CustomMessageBoxResultClass answer = m_thread->ShowCustomMessageBox(param);
    if (answer.m_button == 611)
    {
        if (answer.m_checked)
            m_thread->overwriteMode = kRestoreAlwaysOverwrite;
        return kRestoreWrite;
    }
    if (answer.m_button == 612)
    {
        if (answer.m_checked)
            m_thread->overwriteMode = kRestoreNeverOverwrite;
        return kRestoreSkip;
    }
    THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
}

BOOL RestoreListRunner::AskInUse(const CString& path)
{
    // Nobody decides: a file another program holds is not replaced.
    if (m_thread->unattended)
        return FALSE;
    CustomMessageBoxParamClass param;
    param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_OPEN_FILE_ASKING_CONTINUE";
    param.m_placeholders.SetAt("--DST FILE NAME--", path);
    param.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_NO_BUTTON";
    param.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_YES_BUTTON";
    param.m_systemIconId = 32515;
    param.m_enterButtonId = 610;
    param.m_escapeButtonId = 610;
    return m_thread->ShowCustomMessageBox(param).m_button == 611;
}

BOOL RestoreListRunner::RestoreFile(const CString& path, CFileInfoClass* record, BOOL& noRetry)
{
    // A record that lost a field its data need would restore wrong bytes in silence.
    if (record == NULL || record->missingFields != 0)
        FailEntry(ERROR_INVALID_DATA);
    for (int k = 0; k < record->dataBlocks.GetCount(); ++k)
    {
        if (record->dataBlocks.GetAt(k)->missingFields != 0)
            FailEntry(ERROR_INVALID_DATA);
    }
    // In a folder this restore made, nothing stands at a target but what the restore put there: the
    // look is saved, as a name that is not there costs a search through its folder.
    int existing = m_temporary->MadeFolder(GetParentFolder(path)) ? kNothingThere
                                                                   : DecideExisting(path, record, noRetry);
    if (existing == kKeepExisting)
        return FALSE;

    // The data go into a temporary file beside the target, which takes the target's name only
    // when every byte is decoded and its times are set: a failed, stopped or interrupted entry
    // never leaves a half-written file under the target's name, and an existing file stays as it
    // was until then.
    TemporaryFileGuard temporary;
    temporary.path = m_temporary->Create(path, temporary.file);
    if (temporary.path.IsEmpty())
        FailPlain();
    DecodeInto(record, temporary.file);
    // The decoded data must have the size the catalog gives, or they are not the file.
    if (temporary.file.GetLength64() != record->fileSize)
        FailEntry(ERROR_INVALID_DATA);
    // The times go with the open file; the attributes by name, as a name may make a file hidden.
    if (!SetOpenFileTimes(temporary.file.m_hFile, record->creationTime, record->lastWriteTime,
                          record->lastAccessTime))
        FailPlain();

    if (!PutInPlace(temporary.file, path, existing == kReplaceExisting))
    {
        const DWORD error = ::GetLastError();
        // A file of the name came since the look (one this restore wrote before, in another
        // request): it is decided on as any other.
        if (existing != kNothingThere || (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS))
            FailEntry(error);
        existing = DecideExisting(path, record, noRetry);
        if (existing == kKeepExisting)
            return FALSE;
        if (!PutInPlace(temporary.file, path, existing == kReplaceExisting))
            FailPlain();
    }
    temporary.path.Empty();
    temporary.file.Close();
    ApplyAttributes(path, record);
    return TRUE;
}

int RestoreListRunner::DecideExisting(const CString& path, const CFileInfoClass* record, BOOL& noRetry)
{
    BOOL isFolder = FALSE;
    if (!PathExists(path, &isFolder))
        return kNothingThere;
    // A folder tree standing where the file belongs is never removed.
    if (isFolder)
        FailEntry(ERROR_ALREADY_EXISTS);
    DateInfoClass existing, creation, access;
    if (!GetFileTimes(path, creation, existing, access))
        FailPlain();
    int decision = DecideRestoreOverwrite(m_thread->overwriteMode, record->lastWriteTime, existing);
    if (decision == kRestoreAsk)
        decision = AskOverwrite(path, record, existing);
    if (decision == kRestoreSkip)
        return kKeepExisting;

    // A file that another program holds: ask before the job tries to replace it.
    HANDLE probe = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (probe == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        if ((error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) && !AskInUse(path))
        {
            noRetry = TRUE;
            FailEntry(error);
        }
    }
    else
    {
        ::CloseHandle(probe);
    }
    return kReplaceExisting;
}

BOOL RestoreListRunner::PutInPlace(CFileEx& temporary, const CString& path, BOOL replace)
{
    DWORD oldAttributes = 0;
    const BOOL hadOld = replace && GetPathAttributes(path, oldAttributes);
    // A read-only, hidden or system file is not replaced by a rename: its attributes go first.
    if (hadOld && (oldAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        SetPathAttributes(path, FILE_ATTRIBUTE_NORMAL);
    if (RenameOpenFile(temporary.m_hFile, path, replace))
        return TRUE;
    const DWORD error = ::GetLastError();
    if (hadOld)
        SetPathAttributes(path, oldAttributes);
    ::SetLastError(error);
    return FALSE;
}

void RestoreListRunner::ApplyAttributes(const CString& path, const CFileInfoClass* record)
{
    DWORD current = 0;
    if (!GetPathAttributes(path, current))
        FailPlain();
    if ((current & kCompressedBit) != 0)
    {
        SetAttributeInfo(path, record);
        return;
    }
    DWORD wanted = record->attributes & ~kCompressedBit;
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (wanted != current && !::SetFileAttributesA(path, wanted))
        FailPlain();
}

void RestoreListRunner::SetAttributeInfo(const CString& path, const CFileInfoClass* record)
{
    FileAttributeInfo info;
    if (!GetFileAttributeInfo(path, info))
        FailPlain();
    info.attributes = (record->attributes & ~kCompressedBit) | (info.attributes & kCompressedBit);
    if (info.attributes == 0)
        info.attributes = FILE_ATTRIBUTE_NORMAL;
    info.creationTime = record->creationTime;
    info.lastAccessTime = record->lastAccessTime;
    info.lastWriteTime = record->lastWriteTime;
    if (!SetFileAttributeInfo(path, info, NULL))
        FailPlain();
}

void RestoreListRunner::PrepareDecoders(const CFileInfoClass* record, CConvertDataBaseClass*& decrypt,
                                        CConvertDataBaseClass*& decompress)
{
    try
    {
        decompress = m_chain.FindOrAddKind(record->compressionKind)->m_pConverter;
        decrypt = m_chain.FindOrAddKind(record->encryptionKind)->m_pConverter;
    }
    catch (StatusError::Error)
    {
        FailEntry(ERROR_INVALID_DATA);
    }
    if (decompress == NULL || decrypt == NULL || decompress == decrypt)
        FailEntry(ERROR_INVALID_DATA);
    if (!decompress->IsInitialized())
    {
        CConvertDataBaseClass::InitParam param(0);
        if (!decompress->Initialize(&param))
            FailPlain();
    }
    if (!decrypt->IsInitialized())
    {
        // The key copy goes with the parameter, which wipes it.
        CConvertDataBaseClass::EncodeInitParam param(0);
        const TemporaryMemoryClass<char*>* key = m_thread->keyMaterial;
        if (key != NULL && key->m_size != 0 && !param.SetKeyMaterial(key->m_buffer, key->m_size))
            AfxThrowMemoryException();
        if (!decrypt->Initialize(&param))
            FailPlain();
    }
    int streamContext = 0;
    if (!decompress->Reset(&streamContext) || !decrypt->Reset(&streamContext))
        FailPlain();
    if (record->compressionInfo.m_size >= 4)
    {
        const DWORD value = ReadBigEndian(record->compressionInfo.m_buffer);
        if (!decompress->SetDecodeInfo(&value))
            FailPlain();
    }
    if (record->encryptionInfo.m_size >= 4)
    {
        const DWORD value = ReadBigEndian(record->encryptionInfo.m_buffer);
        if (!decrypt->SetDecodeInfo(&value))
            FailPlain();
    }
}

void RestoreListRunner::ChangeSource(int serialNumber)
{
    const int lower1 = m_thread->GetProgress1Lower(), upper1 = m_thread->GetProgress1Upper();
    const int pos1 = m_thread->GetProgress1Pos();
    const int lower2 = m_thread->GetProgress2Lower(), upper2 = m_thread->GetProgress2Upper();
    const int pos2 = m_thread->GetProgress2Pos();
    if (!m_backEnd->CloseAll())
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    CDestinationClass& destination = m_history->backupInfo->destination;
    if (destination.kind != CDestinationClass::kHardDisk)
    {
        // The medium that holds the backup is asked for; the names on it stay relative to the
        // recorder's drive root. Only the user's own answer cancels: a medium that cannot be
        // looked into or read fails the restore.
        if (destination.kind != CDestinationClass::kOpticalDisc)
            THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
        // Nobody can put in another disc.
        if (m_thread->unattended)
        {
            m_thread->WriteLogRaw(m_thread->GetExtString(0, "IDS_LOG_RESTORE_NEXT_DISC_UNATTENDED"));
            THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
        }
        const int request = RequestBackupVolumeEx(*m_thread, TRUE, m_thread->document, m_backEnd, &destination,
                                                  m_thread->setId, serialNumber, m_thread->documentFileName);
        if (request == kVolumeCancelled)
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        if (request != kVolumeReady || !m_backEnd->OpenForRead(&destination, -1))
            THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
        m_backEnd->SetBasePath(m_basePath);
        m_serial = serialNumber;
        m_thread->SetUpdateAll(TRUE);
        ShowEntryTexts(TRUE);
        m_thread->SetProgress1Range(lower1, upper1);
        m_thread->SetProgress1Pos(pos1, TRUE);
        m_thread->SetProgress2Range(lower2, upper2);
        m_thread->SetProgress2Pos(pos2, TRUE);
        return;
    }
    if (!m_backEnd->OpenForRead(&destination, -1))
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    CString found = FindBackupDocumentInFolder(TRUE, m_thread->setId, destination.hardDiskPath,
                                               m_thread->documentFileName, serialNumber);
    if (found.IsEmpty() && !m_thread->documentFolder.IsEmpty())
        found = FindBackupDocumentInFolder(TRUE, m_thread->setId, m_thread->documentFolder,
                                           m_thread->documentFileName, serialNumber);
    if (found.IsEmpty())
    {
        CMapStringToString placeholders;
        placeholders.SetAt("--FILE NAME--", m_thread->documentFileName);
        m_thread->Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_READ_DOCUMENT_FILE", &placeholders);
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    m_local->Clear();
    m_local->documentPath = new CExtHeapString(found);
    m_medium->Clear();
    m_medium->documentPath = new CExtHeapString(GetFileNameFromPath(found));
    m_basePath = GetParentFolder(found);
    m_backEnd->SetBasePath(m_basePath);
    m_serial = serialNumber;
    m_thread->SetUpdateAll(TRUE);
    ShowEntryTexts(TRUE);
    m_thread->SetProgress1Range(lower1, upper1);
    m_thread->SetProgress1Pos(pos1, TRUE);
    m_thread->SetProgress2Range(lower2, upper2);
    m_thread->SetProgress2Pos(pos2, TRUE);
}

CFileEx* RestoreListRunner::GetVolume(const CDataBlockInfoClass& block)
{
    if (block.backupNumber != m_serial)
        ChangeSource(block.backupNumber);
    // The pieces of small files follow each other in one volume: it is looked up once for them.
    if (m_lastVolume != NULL && block.backupNumber == m_lastBackupNumber && block.volumeNumber == m_lastVolumeNumber &&
        block.backupDate == m_lastBackupDate)
        return m_lastVolume;
    m_lastVolume = NULL;
    m_lastVolume = OpenVolume(block);
    m_lastBackupNumber = block.backupNumber;
    m_lastVolumeNumber = block.volumeNumber;
    m_lastBackupDate = block.backupDate;
    return m_lastVolume;
}

CFileEx* RestoreListRunner::OpenVolume(const CDataBlockInfoClass& block)
{
    const CString backupFolder =
        CombinePath(m_medium->GetDataFolderPath(), FormatDateInfoAsTimestamp(block.backupDate, TRUE), kTrailingRemove);
    const CString relative = CombinePath(backupFolder, MakeDataFileName(block.volumeNumber), kTrailingRemove);
    BOOL isFolder = FALSE;
    if (!m_backEnd->Exists(relative, &isFolder) || isFolder)
    {
        if (::GetLastError() == ERROR_SUCCESS)
            ::SetLastError(ERROR_FILE_NOT_FOUND);
        FailPlain();
    }
    const RestoredFileCacheEntryClass key(static_cast<DWORD>(block.backupNumber), block.backupDate, relative, NULL);
    RestoredFileCacheEntryClass* entry = m_cache.Use(key);
    if (entry == NULL)
        AfxThrowMemoryException();
    if (entry->localCopy != NULL)
        return entry->localCopy;

    // A volume in a backup folder on a hard disk is read where it lies: a copy would only cost time.
    if (m_history->backupInfo->destination.kind == CDestinationClass::kHardDisk && !m_basePath.IsEmpty())
    {
        CFileEx* file = new CFileEx;
        CFileException error;
        if (!file->Open(CombinePath(m_basePath, relative, kTrailingRemove), CFile::modeRead | CFile::shareDenyWrite,
                        &error))
        {
            delete file;
            FailEntry(static_cast<DWORD>(error.m_lOsError));
        }
        entry->localCopy = file;
        entry->deleteCopy = FALSE;
        return file;
    }

    CString serialText;
    serialText.Format("%08X", static_cast<DWORD>(block.backupNumber));
    CString localPath = CombinePath(m_restoreFolder, serialText, kTrailingRemove);
    AppendPath(localPath, FormatDateInfoAsTimestamp(block.backupDate, TRUE), kTrailingRemove);
    if (!CreateDirectoryTree(localPath))
        FailPlain();
    AppendPath(localPath, MakeDataFileName(block.volumeNumber), kTrailingRemove);
    const int pos1 = m_thread->GetProgress1Pos(), pos2 = m_thread->GetProgress2Pos();
    if (!m_backEnd->ReadFile(relative, localPath))
        FailPlain();
    ShowEntryTexts(TRUE);
    m_thread->SetProgress1Pos(pos1, TRUE);
    m_thread->SetProgress2Pos(pos2, TRUE);
    CFileEx* file = new CFileEx;
    CFileException error;
    if (!file->Open(localPath, CFile::modeRead | CFile::shareDenyWrite, &error))
    {
        delete file;
        ForceDeleteFile(localPath);
        FailEntry(static_cast<DWORD>(error.m_lOsError));
    }
    entry->localCopy = file;
    return file;
}

void RestoreListRunner::DecodeInto(const CFileInfoClass* record, CFileEx& target)
{
    const int count = record->dataBlocks.GetCount();
    ULONGLONG stored = 0;
    for (int k = 0; k < count; ++k)
    {
        const CDataBlockInfoClass* block = record->dataBlocks.GetAt(k);
        if (block->endOffset < block->startOffset)
            FailEntry(ERROR_INVALID_DATA);
        stored += block->endOffset - block->startOffset;
    }
    const DWORD started = ::GetTickCount();
    const BOOL showBar = stored >= kLargeStored || started - m_barTime >= kBarIntervalMs;
    if (showBar)
    {
        m_barTime = started;
        m_thread->SetProgress2Range(0, ClampTenths(stored));
        m_thread->SetProgress2Pos(0, TRUE);
        m_thread->ShowProgress2(TRUE);
    }
    if (count == 0)
        return;

    CConvertDataBaseClass* decrypt = NULL;
    CConvertDataBaseClass* decompress = NULL;
    PrepareDecoders(record, decrypt, decompress);
    typedef CConvertDataBaseClass C;
    ULONGLONG middleWritten = 0;
    ULONGLONG fileWritten = 0;
    ULONGLONG done = 0;
    BOOL finished = FALSE;
    for (int k = 0; k < count && !finished; ++k)
    {
        const CDataBlockInfoClass* block = record->dataBlocks.GetAt(k);
        CFileEx* volume = GetVolume(*block);
        // A piece that runs past the end of its volume is damage, not data.
        if (static_cast<ULONGLONG>(block->endOffset) > volume->GetLength64())
            FailEntry(ERROR_HANDLE_EOF);
        if (!decrypt->SetInputFile(volume, block->startOffset, block->endOffset, k + 1 < count))
            FailPlain();
        if (k == 0)
        {
            if (!decrypt->SetOutputMemory(m_buffer.m_buffer, C::kBufferSize, &middleWritten) ||
                !decompress->SetOutputFile(&target, _I64_MAX, &fileWritten))
                FailPlain();
        }
        for (;;)
        {
            // A look at the queue can cost a round trip to another process: one per poll interval.
            const DWORD now = ::GetTickCount();
            if (now - m_lastPoll >= kDecodePollMs)
            {
                m_lastPoll = now;
                WaitWhileHeld();
            }
            if (showBar)
            {
                const int upper = m_thread->GetProgress2Upper();
                const int tenths = ClampTenths(done) < upper ? ClampTenths(done) : upper;
                m_thread->SetProgress2Pos(tenths, tenths == 0 || tenths == upper);
            }
            const int step = decrypt->ConvertData();
            if (step == C::kProgress)
                continue;
            if (step == C::kNeedInput)
            {
                if (k + 1 == count)
                    FailEntry(ERROR_HANDLE_EOF);
                break;
            }
            if (step != C::kOutputFull && step != C::kFinished)
                FailPlain();
            const BOOL more = step == C::kOutputFull;
            if (!decompress->SetInputMemory(m_buffer.m_buffer, static_cast<LONGLONG>(middleWritten), more))
                FailPlain();
            int result;
            do
                result = decompress->ConvertData();
            while (result == C::kProgress);
            // The last hand-over must end the stream: a cut-off stream is damage.
            if (result == C::kFailed || result == C::kOutputFull || (!more && result != C::kFinished))
            {
                if (::GetLastError() == ERROR_SUCCESS)
                    ::SetLastError(ERROR_INVALID_DATA);
                FailPlain();
            }
            done += middleWritten;
            if (!more)
            {
                finished = TRUE;
                break;
            }
            if (!decrypt->SetOutputMemory(m_buffer.m_buffer, C::kBufferSize, &middleWritten))
                FailPlain();
        }
    }
    if (!finished)
        FailEntry(ERROR_HANDLE_EOF);

}
}

int DecideRestoreOverwrite(int mode, const DateInfoClass& stored, const DateInfoClass& existing)
{
    switch (mode)
    {
    case kRestoreAlwaysOverwrite:
        return kRestoreWrite;
    case kRestoreNeverOverwrite:
        return kRestoreSkip;
    case kRestoreOverwriteOlder:
        return stored > existing ? kRestoreWrite : kRestoreSkip;
    case kRestoreAskIfNewer:
        if (stored < existing)
            return kRestoreAsk;
        return stored == existing ? kRestoreSkip : kRestoreWrite;
    case kRestoreAskIfExists:
        return kRestoreAsk;
    default:
        return kRestoreWrite;
    }
}

void RestoreFileList(RestoreThreadClass* thread, int& serialNumber, BackupRestoreFunctionClass* backEnd,
                     CBackupHistoryInfoClass* history, const CString& workingFolder,
                     CDocumentFilePathConverter* localConverter, CDocumentFilePathConverter* mediumConverter,
                     CString& basePath, CRestoreCopyFileInfoClass* list)
{
    RestoreListRunner runner(thread, serialNumber, backEnd, history, localConverter, mediumConverter, basePath);
    runner.Run(workingFolder, list);
}
