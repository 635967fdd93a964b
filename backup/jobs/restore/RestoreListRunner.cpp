/*
 * Restores the entries of a list one after another on the calling thread, while a pool of threads
 * creates and decodes temporary files ahead of it. Entries still on their way wait in m_pending
 * and are concluded from its front, so that log lines, failures and questions keep the list's
 * order. RestoreEntry decides on an entry; RestoreFile hands its file to the pool when all its
 * volumes can be read at once, and otherwise drains the queue and decodes it here, with GetVolume
 * and Step called back by the decoder. PlaceDecoded gives a file its name when the pool has not
 * done so. The source is changed and volumes are copied only with the queue drained.
 */
#include "RestoreListRunner.h"
#include <limits.h>
#include <deque>
#include <memory>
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
#include "RestoreDecodePool.h"
#include "RestoreEntryFailure.h"
#include "RestoreFileDecoder.h"
#include "RestoreFilePlacement.h"
#include "RestorePathChecks.h"
#include "RestoreTemporaryFiles.h"
#include "RestoreThreadClass.h"
#include "RestoredVolumeCache.h"
#include "UILanguage.h"

namespace
{
const DWORD kCompressedBit = FILE_ATTRIBUTE_COMPRESSED;
const int kCacheSlots = 4;
// Serves twice: as the longest single wait for a decoding thread, and as the least time between
// two looks at the message queue.
const DWORD kDecodePollMs = 10;
// Small files share the lower bar: it follows them at most this often, since every change of it
// waits for the window; a file of at least kLargeStored stored bytes always has it.
const DWORD kBarIntervalMs = 250;
const ULONGLONG kLargeStored = 4 * 1024 * 1024;

// The callers count on this not returning: RestoreFile, for one, reads through record right after
// the check that may have found it NULL.
void FailEntry(DWORD error)
{
    FailRestoreEntry(error);
}

// For failures where the caller passes no code of its own. Like FailEntry it must not return, as
// the steps after each call rely on the one that failed.
void FailPlain()
{
    FailRestoreEntryPlain();
}

// The lower bar counts in tens of bytes so that large files fit its int range: 4 MB, 4194304
// bytes, become 419430. From 20 GB (21474836480 bytes) on the value stays at INT_MAX instead of
// turning negative.
int ClampTenths(ULONGLONG bytes)
{
    const ULONGLONG tenths = bytes / 10;
    return tenths > static_cast<ULONGLONG>(INT_MAX) ? INT_MAX : static_cast<int>(tenths);
}

}

// Both display times start one interval in the past, so the first entry is shown at once. The
// window of 1 makes ConcludeReady empty the queue after each entry until the pool has started, and
// the resolved number -1 stands for no volume looked up yet.
RestoreListRunner::RestoreListRunner(RestoreThreadClass* thread, RestoreTemporaryFiles* temporaryFiles,
                                     int& serialNumber, BackupRestoreFunctionClass* backEnd,
                                     CBackupHistoryInfoClass* history, CDocumentFilePathConverter* localConverter,
                                     CDocumentFilePathConverter* mediumConverter, CString& basePath)
    : m_thread(thread), m_ownTemporary(CString()),
      m_temporary(temporaryFiles != NULL ? temporaryFiles : &m_ownTemporary), m_serial(serialNumber),
      m_backEnd(backEnd), m_history(history), m_local(localConverter), m_medium(mediumConverter),
      m_basePath(basePath), m_lastPoll(::GetTickCount()), m_barTime(::GetTickCount() - kBarIntervalMs),
      m_textTime(::GetTickCount() - kBarIntervalMs), m_lastVolume(NULL), m_lastBackupNumber(0),
      m_lastVolumeNumber(0), m_decoder(thread->keyMaterial), m_showBar(FALSE), m_resolvedBackupNumber(-1),
      m_resolvedVolumeNumber(0), m_concluding(FALSE), m_window(1)
{
}

// The threads work on tasks that lie inside the entries of m_pending and on m_temporary, so they
// must have ended before the members are destroyed.
RestoreListRunner::~RestoreListRunner()
{
    m_pool.Stop();
}

// A failure of one entry is reported and the loop goes on. What ends the run is what RestoreEntry
// and Conclude let through: a cancelled or failed job and a lack of memory. An empty or NULL list
// returns before the bars are touched.
void RestoreListRunner::Run(const CString& workingFolder, CRestoreCopyFileInfoClass* list)
{
    m_restoreFolder = CreateUniqueTempFolder(workingFolder, "RCT");
    if (m_restoreFolder.IsEmpty())
    {
        // The result of the report picks how the job ends: nonzero as cancelled, zero as failed.
        const BOOL shown = m_thread->Report("IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_CREATE_TEMPORARY_FOLDER", NULL);
        THROW_JOB_ERROR(shown ? CommonThreadErrorClass::kCancelled : CommonThreadErrorClass::kFailed);
    }
    if (list == NULL || list->GetCount() == 0)
        return;
    if (!m_cache.SetCapacity(kCacheSlots))
        AfxThrowMemoryException();
    m_thread->SetProgress1Range(0, list->GetCount());
    m_thread->SetProgress1Pos(0, TRUE);
    m_thread->ShowProgress1(TRUE);
    try
    {
        for (int i = 0; i < list->GetCount(); ++i)
        {
            RestoreEntry(list, i);
            ConcludeReady();
        }
        Drain();
    }
    catch (...)
    {
        // The entries are settled while the exception is on its way; the rethrow then passes on
        // the same exception, so the caller still sees why the run ended.
        Abandon();
        throw;
    }
    // The threads end before the temporary folders are removed, since they are the ones that work
    // in them.
    m_pool.Stop();
    m_temporary->RemoveFolders();
}

// Takes an entry whose result is settled without the pool. With nothing waiting it is concluded at
// once; otherwise it queues up. If entry 5 is still decoding and entry 6 is skipped, the line for
// 6 is written only after the one for 5.
void RestoreListRunner::AddKnown(int index, const CString& path, BOOL written, BOOL failed, DWORD error,
                                 BOOL noRetry)
{
    std::unique_ptr<PendingEntry> entry(new PendingEntry(index, path, noRetry));
    entry->known = TRUE;
    entry->written = written;
    entry->failed = failed;
    entry->error = error;
    if (m_pending.empty())
    {
        Conclude(*entry);
        return;
    }
    m_pending.push_back(std::move(entry));
}

// Concludes from the front whatever is finished, without waiting, unless the window is full. With
// a window of 32, the 32nd waiting entry makes this thread wait for the first one, which bounds
// the open temporary files and the tasks in memory.
void RestoreListRunner::ConcludeReady()
{
    while (!m_pending.empty() &&
           (m_pending.size() >= m_window || m_pending.front()->known || m_pool.IsDone(m_pending.front()->task)))
        ConcludeFirst();
}

// Concluding an entry can itself ask a question, through PlaceDecoded and DecideExisting, and so
// come back here. The entry is then still at the front of the queue and would be concluded a
// second time; the flag stops that. Everything before it is already done, so the order of the
// questions holds.
void RestoreListRunner::Drain()
{
    if (m_concluding)
        return;
    while (!m_pending.empty())
        ConcludeFirst();
}

// The entry leaves the queue only after Conclude has returned, because the reference points into
// it. When Conclude throws, the entry stays queued, and its concluded mark keeps Abandon from
// logging it.
void RestoreListRunner::ConcludeFirst()
{
    PendingEntry& entry = *m_pending.front();
    if (!entry.known)
        WaitForDecoded(entry);
    m_concluding = TRUE;
    try
    {
        Conclude(entry);
    }
    catch (...)
    {
        m_concluding = FALSE;
        throw;
    }
    m_concluding = FALSE;
    m_pending.pop_front();
}

// Waits in short steps, so that messages, a hold and a stop are still served while a thread
// decodes. A stop leaves from here as an exception, with the entry still in the queue.
void RestoreListRunner::WaitForDecoded(PendingEntry& entry)
{
    if (m_pool.IsDone(entry.task))
        return;
    // The file being waited for is the one the status lines and the bars show.
    m_entryPath = entry.path;
    DWORD now = ::GetTickCount();
    m_textTime = now;
    m_thread->SetProgress1Pos(entry.index, FALSE);
    ShowEntryTexts(FALSE);
    // The difference of two unsigned tick counts stays right when the counter wraps to 0 after
    // about 49.7 days, so no special case is needed here or at the other intervals.
    const BOOL showBar = entry.stored >= kLargeStored || now - m_barTime >= kBarIntervalMs;
    if (showBar)
    {
        m_barTime = now;
        m_thread->SetProgress2Range(0, ClampTenths(entry.stored));
        m_thread->SetProgress2Pos(0, TRUE);
        m_thread->ShowProgress2(TRUE);
    }
    while (!m_pool.WaitDone(entry.task, kDecodePollMs))
    {
        now = ::GetTickCount();
        if (now - m_lastPoll >= kDecodePollMs)
        {
            m_lastPoll = now;
            WaitWhileHeld();
        }
        if (showBar)
        {
            const int upper = m_thread->GetProgress2Upper();
            const int done = static_cast<int>(entry.task.doneTenths);
            // The thread's count is capped at the bar's upper end, which was set from the stored
            // size.
            const int tenths = done < upper ? done : upper;
            m_thread->SetProgress2Pos(tenths, tenths == 0 || tenths == upper);
        }
    }
}

// Ends an entry with one log line or one reported failure. A file the pool has placed is only
// logged, a decoded one is given its name here, and any other outcome is a failure with the task's
// error.
void RestoreListRunner::Conclude(PendingEntry& entry)
{
    // Set before anything can throw, so that Abandon does not log an entry whose conclusion was
    // cut short.
    entry.concluded = TRUE;
    BOOL written = entry.written;
    if (!entry.known)
    {
        switch (entry.task.outcome)
        {
        case CRestoreDecodePool::Task::kPlaced:
            written = TRUE;
            break;
        case CRestoreDecodePool::Task::kNoMemory:
            // Lack of memory ends the whole run: it is thrown outside the inner try and is no
            // failure of this entry alone.
            AfxThrowMemoryException();
            break;
        case CRestoreDecodePool::Task::kDecoded:
        case CRestoreDecodePool::Task::kNameTaken:
            try
            {
                // Only failures of this entry are caught below. A cancel chosen in a question
                // passes through both handlers up to Run.
                written = PlaceDecoded(entry);
            }
            catch (RestoreEntryFailure& failure)
            {
                ReportFailure(entry.path, failure.error, entry.noRetry);
                return;
            }
            catch (CFileException* e)
            {
                // An MFC file exception can carry no system error; a general failure code then
                // takes the place of 0, which would read as success.
                const DWORD error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ERROR_GEN_FAILURE;
                e->Delete();
                ReportFailure(entry.path, error, entry.noRetry);
                return;
            }
            break;
        default:
            ReportFailure(entry.path, entry.task.error, entry.noRetry);
            return;
        }
    }
    else if (entry.failed)
    {
        ReportFailure(entry.path, entry.error, entry.noRetry);
        return;
    }
    m_thread->WriteLog(written ? m_thread->restoredText : m_thread->skippedText, entry.path);
}

// With the pool stopped, the outcomes no longer change. Files the threads had already given their
// final name are on the disk though nobody has logged them yet, so they get their line now; the
// other entries are dropped without one.
void RestoreListRunner::Abandon()
{
    m_pool.Stop();
    for (const std::unique_ptr<PendingEntry>& entry : m_pending)
    {
        if (entry->concluded || entry->known || !m_pool.IsDone(entry->task) ||
            entry->task.outcome != CRestoreDecodePool::Task::kPlaced)
            continue;
        try
        {
            m_thread->WriteLog(m_thread->restoredText, entry->path);
        }
        catch (CException* e)
        {
            // An exception from the log must not replace the one Run is about to rethrow, nor keep
            // the remaining entries from being logged.
            e->Delete();
        }
    }
    m_pending.clear();
}

// Returns TRUE when the target has the restored data and FALSE when the file already there is
// kept; failures are thrown. Replacing is allowed on the first try only if DecideExisting had
// found a file and settled on replacing it.
BOOL RestoreListRunner::PlaceDecoded(PendingEntry& entry)
{
    CRestoreDecodePool::Task& task = entry.task;
    int existing = entry.existing;
    const CFolderHandle* folder = task.temporaryFolder.target.get();
    if (!PutRestoredFileInPlace(task.temporary, entry.path, existing != kNothingThere, folder))
    {
        const DWORD error = ::GetLastError();
        // The user has already agreed to replace a file in use. When it cannot be renamed over,
        // its contents are overwritten instead.
        if (existing == kReplaceHeld)
        {
            WriteIntoHeld(entry, error);
            return TRUE;
        }
        // A file of the name came since the look (one this restore wrote before, in another
        // request): it is decided on as any other.
        if (existing != kNothingThere || (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS))
            FailEntry(error);
        // Asks at most once more. Should the other file have gone again meanwhile, the result is
        // kNothingThere and the second try below, which may replace, serves that case too.
        existing = DecideExisting(entry.path, entry.record, entry.noRetry);
        if (existing == kKeepExisting)
            return FALSE;
        if (!PutRestoredFileInPlace(task.temporary, entry.path, TRUE, folder))
        {
            if (existing != kReplaceHeld)
                FailPlain();
            WriteIntoHeld(entry, ::GetLastError());
            return TRUE;
        }
    }
    // The temporary file now bears the target's name, so the old path is forgotten: nothing is
    // left there for the task to tidy up.
    task.temporaryPath.Empty();
    task.temporary.Close();
    ApplyRestoredAttributes(entry.path, entry.record);
    return TRUE;
}

// The fallback for a target that another program keeps open. renameError is the reason the rename
// failed, and it is what gets reported if this way cannot even begin.
void RestoreListRunner::WriteIntoHeld(PendingEntry& entry, DWORD renameError)
{
    CRestoreDecodePool::Task& task = entry.task;
    // Read back by its path; it stays until the entry's task goes.
    task.temporary.Close();
    CFileEx undoFile;
    const CString undoPath = m_temporary->CreateIn(task.temporaryFolder, undoFile);
    // Without an undo file the old bytes could not be written back, so the held file is left
    // untouched.
    if (undoPath.IsEmpty())
        FailEntry(renameError);
    undoFile.Close();
    const BOOL written = WriteIntoHeldFile(task.temporaryPath, entry.path, undoPath, entry.record);
    // Saved at once, as deleting the undo file can change the thread's last error.
    const DWORD error = ::GetLastError();
    ForceDeleteFile(undoPath);
    if (!written)
        FailEntry(error);
    ForceDeleteFile(task.temporaryPath);
    task.temporaryPath.Empty();
    ApplyRestoredAttributes(entry.path, entry.record);
}

// Messages are pumped during a hold because the release of the hold may arrive through them. A
// stop is acted on after the hold, by an exception that unwinds to Run, so callers must be ready
// to be left at this point.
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

// Turns one list entry into a result. A pending file is already in the queue; every other result,
// failures included, goes through AddKnown so that it takes its place in the order.
void RestoreListRunner::RestoreEntry(CRestoreCopyFileInfoClass* list, int index)
{
    const CString path = list->GetPath(index);
    m_entryPath = path;
    // Like the lower bar, the upper bar and the status lines follow small files at most every interval.
    const DWORD now = ::GetTickCount();
    // The last entry is shown whatever the interval says. A thousand small files handled in one
    // second thus change the upper bar about four times, not a thousand.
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
        AddKnown(index, path, FALSE, TRUE, ERROR_INVALID_NAME, FALSE);
        return;
    }

    int result = kEntryWritten;
    BOOL noRetry = FALSE;
    try
    {
        if (list->IsFolderEntry(index))
        {
            // The folders come after the files: their temporary folders go before their times are set.
            Drain();
            // Drain may have waited for earlier files and left their paths in m_entryPath, so this
            // entry's path is set again. The same holds after the other calls of Drain.
            m_entryPath = path;
            m_temporary->RemoveFolders();
            result = RestoreFolder(path, list->GetObject(index)) ? kEntryWritten : kEntrySkipped;
        }
        else
            result = RestoreFile(path, list->GetRecord(index), noRetry, index);
    }
    catch (RestoreEntryFailure& failure)
    {
        // noRetry is filled through a reference before the throw, so what DecideExisting set there
        // is still known here.
        AddKnown(index, path, FALSE, TRUE, failure.error, noRetry);
        return;
    }
    catch (CFileException* e)
    {
        const DWORD error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ERROR_GEN_FAILURE;
        e->Delete();
        AddKnown(index, path, FALSE, TRUE, error, noRetry);
        return;
    }
    if (result != kEntryPending)
        AddKnown(index, path, result == kEntryWritten, FALSE, 0, noRetry);
}

// Shows m_entryPath, which the caller must have set to the entry it means.
void RestoreListRunner::ShowEntryTexts(BOOL forced)
{
    m_thread->SetStatusTexts("IDS_RESTORE_MESSAGE_RESTORING_FILE", NULL, "IDS_RESTORE_MESSAGE_RESTORING_DST_FILE",
                             NULL, m_entryPath, forced);
}

void RestoreListRunner::ReportFailure(const CString& path, DWORD error, BOOL noRetry)
{
    m_thread->ReportEntryError(path, error, noRetry);
}

// Creates the folder with its parents and then gives it the attributes and times of the catalog. A
// file standing in its place is deleted to make room. A root entry without a destination folder is
// left as it is and counts as restored.
BOOL RestoreListRunner::RestoreFolder(const CString& path, CObjectInfoClass* object)
{
    const BOOL isRoot = (object->flags & CObjectInfoClass::OBJECT_IS_ROOT) != 0;
    if (isRoot && m_thread->destinationFolder.IsEmpty())
        return TRUE;
    if (!CreateDirectoryTree(path))
    {
        // Kept before PathExists can change it. If nothing is at the path, this error tells why
        // the creation failed; if a folder is there after all, the work goes on with it.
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
    // Compression cannot be switched by setting attributes, so that bit is taken from the folder
    // on the disk and the others from the catalog. With 0x812 in the catalog and 0x10 on the disk
    // the result is 0x12; a root also loses the hidden bit and ends as 0x10.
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

// Returns kRestoreWrite or kRestoreSkip; a cancel does not return but throws. The unattended case
// answers before Drain, so it does not hold up the pool.
int RestoreListRunner::AskOverwrite(const CString& path, const CFileInfoClass* record, const DateInfoClass& existing)
{
    // Nobody decides: the file that is there is kept.
    if (m_thread->unattended)
        return kRestoreSkip;
    // The questions come in the list's order: the entries before this one are concluded first.
    Drain();
    m_entryPath = path;
    CustomMessageBoxParamClass param;
    // The message tells how the file on the disk compares with the one in the backup: a record
    // time before the existing one means the file there is newer.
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
    // 611 takes the file from the backup and 612 keeps the one that is there. Any other answer,
    // such as the 610 given by Escape, cancels the job.
    if (answer.m_button == 611)
    {
        // The ticked box changes the mode on the thread, where DecideExisting reads it for each
        // later file.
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
    Drain();
    m_entryPath = path;
    CustomMessageBoxParamClass param;
    param.m_messageKey = "IDS_MESSAGEBOX_RESTORE_JOB_FAILED_TO_OPEN_FILE_ASKING_CONTINUE";
    param.m_placeholders.SetAt("--DST FILE NAME--", path);
    param.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_NO_BUTTON";
    param.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_YES_BUTTON";
    param.m_systemIconId = 32515;
    // Enter and Escape both answer 610 and only 611 agrees, so a key pressed in passing leaves the
    // held file alone.
    param.m_enterButtonId = 610;
    param.m_escapeButtonId = 610;
    return m_thread->ShowCustomMessageBox(param).m_button == 611;
}

// Returns kEntryPending when the pool has taken the file, and otherwise the final result of the
// work done on this thread. Failures are thrown for RestoreEntry to record.
int RestoreListRunner::RestoreFile(const CString& path, CFileInfoClass* record, BOOL& noRetry, int index)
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
    const int existing = m_temporary->MadeFolder(GetParentFolder(path)) ? kNothingThere
                                                                         : DecideExisting(path, record, noRetry);
    if (existing == kKeepExisting)
        return kEntrySkipped;

    // The data go into a temporary file beside the target, which takes the target's name only
    // when every byte is decoded and its times are set: a failed, stopped or interrupted entry
    // never leaves a half-written file under the target's name, and an existing file stays as it
    // was until then (and until every entry before it is concluded).
    std::unique_ptr<PendingEntry> entry(new PendingEntry(index, path, noRetry));
    entry->record = record;
    entry->existing = existing;
    entry->stored = CRestoreFileDecoder::GetStoredBytes(record);
    CRestoreDecodePool::Task& task = entry->task;
    task.record = record;
    task.path = path;
    // A thread may give the file its name by itself only where nothing stood before. Replacing an
    // existing file waits for PlaceDecoded on this thread, in the list's order.
    task.placeWhenDone = existing == kNothingThere;
    task.temporaryFiles = m_temporary;
    task.temporaryFolder = m_temporary->PrepareFolder(path);
    if (task.temporaryFolder.IsEmpty())
        FailPlain();
    if (!m_pool.IsStarted())
    {
        // The threads create and decode the files while this one decides on the next ones.
        const int threads = m_thread->threadCount > 0 ? m_thread->threadCount : 1;
        // Four entries for each thread and 16 more may wait: 2 threads give a window of 24. When
        // the pool does not start, the window stays as it was, the file is decoded on this thread
        // and the next file tries again.
        if (m_pool.Start(threads, m_thread->keyMaterial, m_thread))
            m_window = static_cast<size_t>(m_pool.GetThreadCount()) * 4 + 16;
    }
    // The threads make the temporary files as well: the creation of small files overlaps.
    if (m_pool.IsStarted() && ResolveVolumes(record, task.volumes))
    {
        // The thread keeps the address of the task. Moving the unique_ptr into the queue does not
        // move the entry it owns, so that address stays good until the entry is popped.
        m_pool.Submit(&task);
        m_pending.push_back(std::move(entry));
        return kEntryPending;
    }

    // A change of backup folder or medium, or a volume to copy first, is done here as the list
    // comes to it, after the entries before it: they may ask their questions first.
    Drain();
    // The queue is empty now, so no task reads a volume any more, and the pool lets go of its open
    // ones before the source or the cached copies can change.
    m_pool.CloseVolumes();
    task.temporaryPath = m_temporary->CreateIn(task.temporaryFolder, task.temporary);
    if (task.temporaryPath.IsEmpty())
        FailPlain();
    m_entryPath = path;
    const DWORD started = ::GetTickCount();
    // Kept in a member because Step, called back by the decoder, has to know whether this file has
    // the bar.
    m_showBar = entry->stored >= kLargeStored || started - m_barTime >= kBarIntervalMs;
    if (m_showBar)
    {
        m_barTime = started;
        m_thread->SetProgress2Range(0, ClampTenths(entry->stored));
        m_thread->SetProgress2Pos(0, TRUE);
        m_thread->ShowProgress2(TRUE);
    }
    DecodeInto(record, task.temporary);
    // The size check and the times come before the file gets its name, so a file with missing data
    // never shows up under the target's path.
    SealRestoredFile(task.temporary, record);
    const BOOL written = PlaceDecoded(*entry);
    noRetry = entry->noRetry;
    return written ? kEntryWritten : kEntrySkipped;
}

// Collects one path for each data block, in the order of the blocks, if this can be done without
// changing the source or copying a volume. On FALSE the list may be partly filled; the caller then
// does not submit the task.
BOOL RestoreListRunner::ResolveVolumes(const CFileInfoClass* record, std::vector<CString>& volumes)
{
    const BOOL inPlace = m_history->backupInfo->destination.kind == CDestinationClass::kHardDisk && !m_basePath.IsEmpty();
    for (int k = 0; k < record->dataBlocks.GetCount(); ++k)
    {
        const CDataBlockInfoClass& block = *record->dataBlocks.GetAt(k);
        // A block of another backup needs ChangeSource, which must not run while the pool still
        // reads from the present one.
        if (block.backupNumber != m_serial)
            return FALSE;
        // Neighbouring blocks mostly share a volume: three blocks in volume 2 cost one lookup and
        // add the same path three times. ChangeSource resets the remembered number, as the path
        // may differ afterwards.
        if (block.backupNumber == m_resolvedBackupNumber && block.volumeNumber == m_resolvedVolumeNumber &&
            block.backupDate == m_resolvedDate)
        {
            volumes.push_back(m_resolvedPath);
            continue;
        }
        const CString backupFolder = CombinePath(m_medium->GetDataFolderPath(),
                                                 FormatDateInfoAsTimestamp(block.backupDate, TRUE), kTrailingRemove);
        const CString relative = CombinePath(backupFolder, MakeDataFileName(block.volumeNumber), kTrailingRemove);
        CString path;
        if (inPlace)
        {
            BOOL isFolder = FALSE;
            if (!m_backEnd->Exists(relative, &isFolder) || isFolder)
                return FALSE;
            path = CombinePath(m_basePath, relative, kTrailingRemove);
        }
        else
        {
            // A volume copied from a medium before: its copy stays until the cache lets it go, which
            // happens only here, with no file on its way.
            const RestoredFileCacheEntryClass key(static_cast<DWORD>(block.backupNumber), block.backupDate, relative,
                                                  NULL);
            for (int slot = 0; slot < m_cache.GetCapacity() && path.IsEmpty(); ++slot)
            {
                const RestoredFileCacheEntryClass* cached = m_cache.GetAt(slot);
                // A slot without an open copy does not count, as there is no local file for the
                // threads to read.
                if (cached != NULL && cached->localCopy != NULL && cached->IsSameKey(key))
                    path = cached->localCopy->GetFilePath();
            }
            if (path.IsEmpty())
                return FALSE;
        }
        m_resolvedBackupNumber = block.backupNumber;
        m_resolvedVolumeNumber = block.volumeNumber;
        m_resolvedDate = block.backupDate;
        m_resolvedPath = path;
        volumes.push_back(path);
    }
    return TRUE;
}

// Looks at the target in a fixed order: nothing there, a folder, the overwrite rule or question,
// and last whether the file is in use. The user is thus not asked about a held file that is going
// to be kept anyway.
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
        // The probe shares nothing, so it fails with one of these errors while another program has
        // the file open. Other errors, such as access denied on a read-only file, do not decide
        // anything here; placing the file will show whether it can be replaced.
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        {
            if (!AskInUse(path))
            {
                // Must be set before FailEntry, which leaves the function by an exception.
                noRetry = TRUE;
                FailEntry(error);
            }
            return kReplaceHeld;
        }
    }
    else
    {
        ::CloseHandle(probe);
    }
    return kReplaceExisting;
}

// Closes the present source and opens the one that holds the backup with this number. On a disc
// the user is asked for the medium; on a hard disk the backup's document is searched for. m_serial
// changes only once the new source is open, and failures end the job, not just the entry.
void RestoreListRunner::ChangeSource(int serialNumber)
{
    // The bars belong to the file being decoded. They are noted before the change of source, which
    // may use them itself, and put back by reopened.
    const int lower1 = m_thread->GetProgress1Lower(), upper1 = m_thread->GetProgress1Upper();
    const int pos1 = m_thread->GetProgress1Pos();
    const int lower2 = m_thread->GetProgress2Lower(), upper2 = m_thread->GetProgress2Upper();
    const int pos2 = m_thread->GetProgress2Pos();
    // Once the new source is open: its folder, the status lines and both bars as they were.
    auto reopened = [&] {
        m_backEnd->SetBasePath(m_basePath);
        m_serial = serialNumber;
        m_thread->SetUpdateAll(TRUE);
        ShowEntryTexts(TRUE);
        m_thread->SetProgress1Range(lower1, upper1);
        m_thread->SetProgress1Pos(pos1, TRUE);
        m_thread->SetProgress2Range(lower2, upper2);
        m_thread->SetProgress2Pos(pos2, TRUE);
    };
    m_resolvedBackupNumber = -1;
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
        // Only the cancelled answer ends the job as cancelled; every other answer but kVolumeReady
        // counts as a failure.
        if (request == kVolumeCancelled)
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        if (request != kVolumeReady || !m_backEnd->OpenForRead(&destination, -1))
            THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
        reopened();
        return;
    }
    if (!m_backEnd->OpenForRead(&destination, -1))
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    // The folder recorded as the backup's destination is tried first, then the folder the document
    // was opened from, if one is known.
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
    // For a document found as D:\Backup\Set.dat, m_local gets the whole path, m_medium just
    // Set.dat and m_basePath D:\Backup. Paths built from m_medium are therefore relative, and
    // OpenVolume and ResolveVolumes join them to m_basePath.
    m_local->Clear();
    m_local->documentPath = new CExtHeapString(found);
    m_medium->Clear();
    m_medium->documentPath = new CExtHeapString(GetFileNameFromPath(found));
    m_basePath = GetParentFolder(found);
    reopened();
}

// Gives the open volume of a block, after changing the source if the block lies in another backup.
// The file belongs to the cache entry: the caller must not delete it, nor keep it past the next
// call, which may push it out.
CFileEx* RestoreListRunner::GetVolume(const CDataBlockInfoClass& block)
{
    if (block.backupNumber != m_serial)
        ChangeSource(block.backupNumber);
    // The pieces of small files follow each other in one volume: it is looked up once for them.
    if (m_lastVolume != NULL && block.backupNumber == m_lastBackupNumber && block.volumeNumber == m_lastVolumeNumber &&
        block.backupDate == m_lastBackupDate)
        return m_lastVolume;
    // Cleared first because OpenVolume can throw, or drop the remembered file from the cache; a
    // later call would then hand out a dead pointer.
    m_lastVolume = NULL;
    m_lastVolume = OpenVolume(block);
    m_lastBackupNumber = block.backupNumber;
    m_lastVolumeNumber = block.volumeNumber;
    m_lastBackupDate = block.backupDate;
    return m_lastVolume;
}

// Finds the volume through the cache, and on a miss opens it in the backup folder or copies it
// into the restore folder first. Failures are thrown as failures of the entry.
CFileEx* RestoreListRunner::OpenVolume(const CDataBlockInfoClass& block)
{
    const CString backupFolder =
        CombinePath(m_medium->GetDataFolderPath(), FormatDateInfoAsTimestamp(block.backupDate, TRUE), kTrailingRemove);
    const CString relative = CombinePath(backupFolder, MakeDataFileName(block.volumeNumber), kTrailingRemove);
    BOOL isFolder = FALSE;
    if (!m_backEnd->Exists(relative, &isFolder) || isFolder)
    {
        // A folder found under the volume's name need not leave an error behind, so one is set for
        // the failure to have a reason.
        if (::GetLastError() == ERROR_SUCCESS)
            ::SetLastError(ERROR_FILE_NOT_FOUND);
        FailPlain();
    }
    const RestoredFileCacheEntryClass key(static_cast<DWORD>(block.backupNumber), block.backupDate, relative, NULL);
    RestoredFileCacheEntryClass* entry = m_cache.Use(key);
    if (entry == NULL)
        AfxThrowMemoryException();
    // An entry without a copy is new, or its opening failed before; in both cases the volume is
    // opened now.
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
        // This is the backup's own volume and not a copy, so it must not be deleted when the cache
        // lets the entry go.
        entry->deleteCopy = FALSE;
        return file;
    }

    CString serialText;
    // Number and date each get a folder level, as volumes of different backups can have the same
    // file name. Backup number 26 gives the folder 0000001A.
    serialText.Format("%08X", static_cast<DWORD>(block.backupNumber));
    CString localPath = CombinePath(m_restoreFolder, serialText, kTrailingRemove);
    AppendPath(localPath, FormatDateInfoAsTimestamp(block.backupDate, TRUE), kTrailingRemove);
    if (!CreateDirectoryTree(localPath))
        FailPlain();
    AppendPath(localPath, MakeDataFileName(block.volumeNumber), kTrailingRemove);
    // Copying the volume can take over the bars and the status lines; both are put back once it is
    // read.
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
        // The cache entry does not know this copy yet, so it is deleted here.
        ForceDeleteFile(localPath);
        FailEntry(static_cast<DWORD>(error.m_lOsError));
    }
    entry->localCopy = file;
    return file;
}

// Passes itself to the decoder, which fetches volumes through GetVolume and reports progress
// through Step, both on this thread.
void RestoreListRunner::DecodeInto(const CFileInfoClass* record, CFileEx& target)
{
    m_decoder.Decode(record, target, *this);
}

// The position of the block is not needed here, as the block itself names its backup and volume.
CFileEx* RestoreListRunner::GetVolume(int, const CDataBlockInfoClass& block)
{
    return GetVolume(block);
}

// Takes the bytes done so far. A stop throws from here through the decoder, so the temporary file
// is left unfinished and never gets the target's name.
void RestoreListRunner::Step(ULONGLONG done)
{
    // A look at the queue can cost a round trip to another process: one per poll interval.
    const DWORD now = ::GetTickCount();
    if (now - m_lastPoll >= kDecodePollMs)
    {
        m_lastPoll = now;
        WaitWhileHeld();
    }
    if (m_showBar)
    {
        const int upper = m_thread->GetProgress2Upper();
        // Capped at the upper end: with an upper end of 419430, 5000000 bytes done give 419430 and
        // not 500000.
        const int tenths = ClampTenths(done) < upper ? ClampTenths(done) : upper;
        m_thread->SetProgress2Pos(tenths, tenths == 0 || tenths == upper);
    }
}
