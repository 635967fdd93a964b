/*
 * Copies the data of the listed files into numbered backup volumes, converted by a pool of threads
 * on the way. CopyFiles requests files ahead from the pool but takes them back strictly in list
 * order; CopyOneFile drains one file's pieces, WritePiece spreads them over volumes and
 * RecordPiece notes in the file objects where each stretch lies. On a hard disk the volumes are
 * made in the backup folder itself; otherwise they gather in a local volume folder and are copied
 * over afterwards. The current volume belongs to m_collection, which is replaced when a disc is
 * full, so a stretch has to be recorded before the next volume is asked for.
 */
#include "BackupWorker.h"

#include "CConvertDataBaseClass.h"
#include "CustomMessageBox.h"
#include "CustomMessageBoxParamClass.h"
#include "BackupInfoClass.h"
#include "DestinationClass.h"
#include "FileSystem.h"
#include "DataBlockInfoClass.h"
#include "FileEx.h"
#include "FileFindEx.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "JobThreadCount.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "SettingsSection.h"
#include "SizeText.h"
#include "StatusError.h"
#include "UILanguage.h"
#include "UIString.h"

// Its return value is the size needed: CopyOneFile calls it with a NULL buffer to size the array,
// then again to fill it.
int WriteBigEndian32(DWORD value, unsigned char* buffer);

namespace
{
// From this size on a file is named and gets the second bar whether or not a status update is due.
const ULONGLONG kLargeFile = 4 * 1024 * 1024;
// The pieces of the files' streams in flight, for each converting thread.
const ULONGLONG kBudgetPerThread = 8 * 1024 * 1024;
// Hold and stop are looked for at most this often inside the copy loops: every look at the
// status queue can cost a round trip to another process.
const DWORD kCheckIntervalMs = 10;

// Progress bars take int positions, so sizes go in as whole KiB, rounded down and capped: 1536
// bytes give 1, fewer than 1024 give 0, and anything from 2 TiB up stays at 0x7FFFFFFF.
int KiB(ULONGLONG bytes)
{
    const ULONGLONG value = bytes / 1024;
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value);
}

// Whether the copy list's entry is a file whose data the copy reads.
BOOL CopiesData(const CBackupCopyFileInfoClass& list, int index)
{
    CString path;
    CPtrArray* objects = NULL;
    list.GetEntry(index, path, objects);
    // The first object answers for the whole entry; an entry without objects counts as having no
    // data.
    const CObjectInfoClass* first = objects != NULL && objects->GetSize() > 0
                                        ? static_cast<CObjectInfoClass*>(objects->GetAt(0)) : NULL;
    return first != NULL && first->IsFile() && !(first->flags & CObjectInfoClass::OBJECT_INFO_FAILED);
}
}

// Adds the stretch from start to the volume's present position to every object of the entry that
// has file information. With start 1000 and the position at 5000 the block runs from 1000 up to,
// not including, 5000. The volume number comes from m_collection, so this must run while the
// volume is still the current one.
void BackupWorker::RecordPiece(CPtrArray* objects, CFileEx* volume, ULONGLONG start)
{
    const ULONGLONG end = volume->GetPosition64();
    // Nothing was written since start, so no empty block is added.
    if (end <= start)
        return;
    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
    {
        CObjectInfoClass* object = static_cast<CObjectInfoClass*>(objects->GetAt(i));
        if (object->file == NULL)
            continue;
        CDataBlockInfoClass* piece = new CDataBlockInfoClass;
        piece->volumeNumber = m_collection->GetCurrentNumber();
        // The casts keep 32 bits, so the offsets hold only while a volume stays below 4 GiB.
        piece->startOffset = static_cast<DWORD>(start);
        piece->endOffset = static_cast<DWORD>(end);
        piece->backupNumber = m_document->header.backupNumber;
        piece->backupDate = m_backupDate;
        // A negative index means the array did not take the piece, which is then still owned here.
        if (object->file->dataBlocks.Add(piece, TRUE) < 0)
        {
            delete piece;
            THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
        }
    }
}

// Expects the cause in the thread's last error, which is read first because later calls can
// overwrite it. Returns only if the job goes on without the file; a Cancel throws kCancelled.
void BackupWorker::HandleFileError(const CString& path, CPtrArray* objects)
{
    const DWORD error = ::GetLastError();
    if (!m_job.ignoreErrors)
    {
        CustomMessageBoxParamClass box;
        box.m_messageKey = "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_FILE_ASKING_CONTINUE";
        box.m_button1Key = "IDS_CUSTOM_MESSAGEBOX_CANCEL_BUTTON";
        box.m_button2Key = "IDS_CUSTOM_MESSAGEBOX_OK_BUTTON";
        box.m_checkBoxKey = "IDS_CUSTOM_MESSAGEBOX_APPLY_TO_FOLLOWING_CHECKBOX";
        box.m_checkBoxState = 0;
        box.m_placeholders.SetAt("--SRC FILE NAME--", path);
        box.m_placeholders.SetAt("--ERROR INFO--", GetSystemErrorText(error));
        box.m_systemIconId = 32515;
        box.m_enterButtonId = CCustomMessageBox::kButton2;
        box.m_escapeButtonId = CCustomMessageBox::kButton1;
        const CustomMessageBoxResultClass answer = m_job.ShowCustomMessageBox(box);
        if (answer.m_checked)
            m_job.ignoreErrors = TRUE;
        if (answer.m_button == CCustomMessageBox::kButton1)
        {
            m_job.WriteFileLog(m_job.dontIgnoreErrorText, path);
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        }
    }
    // All objects of the entry stand for the one path that could not be read, so each is marked as
    // failed.
    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
        static_cast<CObjectInfoClass*>(objects->GetAt(i))->flags |= CObjectInfoClass::OBJECT_INFO_FAILED;
    m_job.WriteFileLog(m_job.ignoreErrorText, path);
}

void BackupWorker::CheckDue()
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFFA to 4 it is
    // 10, and the check is due.
    if (::GetTickCount() - m_checkTime >= kCheckIntervalMs)
    {
        Check();
        // Taken again after Check, so that time spent inside it does not count toward the next
        // interval.
        m_checkTime = ::GetTickCount();
    }
}

// Replaces the collection, and with it the current volume. Any stretch written to the old one must
// have been recorded by then.
void BackupWorker::MakeVolumeCollection(__int64 capacity)
{
    m_collection.reset(m_volumesInPlace
                           ? new CBackupFileCollectionClass(m_backEnd.get(), m_backupFolder, capacity, kBackupVolumeSize)
                           : new CBackupFileCollectionClass(m_volumeFolder, capacity, kBackupVolumeSize));
}

// Goes through the list once with two indexes: i is the entry being stored, nextRequest the first
// one not yet offered to the pool. The list index serves as the request's tag, which ties a result
// to its entry. An empty list creates neither volumes nor a pool.
void BackupWorker::CopyFiles()
{
    const int count = m_copyList->GetCount();
    m_copyList->EndAdding();
    if (count > 0)
    {
        m_volumesInPlace = m_document->backupInfo->destination.kind == CDestinationClass::kHardDisk;
        MakeVolumeCollection(m_available);
        m_job.SetProgress1Range(0, count);
        m_job.SetProgress1Pos(0, TRUE);
        m_job.ShowProgress1(TRUE);
        // Counted beforehand so that the status can show a file's number out of the total. The
        // first bar runs over all entries instead, folders included.
        m_filesToCopy = 0;
        m_fileNumber = 0;
        for (int i = 0; i < count; ++i)
            if (CopiesData(*m_copyList, i))
                ++m_filesToCopy;
        // The thread count also sets the memory budget: 4 threads allow 32 MiB of pieces in
        // flight.
        const int threads = GetJobThreadCount(m_host->GetProfileInt(kSettingsSection, kThreadCountEntry, 0));
        CFileConvertPool pool;
        if (!pool.Start(threads, m_document->header.compressionKind, m_document->header.encryptionKind,
                        m_param->keyMaterial.m_buffer, m_param->keyMaterial.m_size, threads * kBudgetPerThread, &m_job))
            Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_FAILED_TO_INITIALIZE");
        int nextRequest = 0;
        // Set back by one interval, so the first CheckDue in the loop checks at once.
        m_checkTime = ::GetTickCount() - kCheckIntervalMs;
        for (int i = 0; i < count; ++i)
        {
            CheckDue();
            // The entries copied make room for the data pieces of the next ones.
            m_copyList->ReleaseBefore(i);
            // Keeps the requests from falling behind the copy; an entry already passed is never
            // requested.
            if (nextRequest < i)
                nextRequest = i;
            // Entries without data to read are stepped over but still advance nextRequest, so the
            // tags in the pool only rise.
            for (; nextRequest < count && pool.HasRoom(); ++nextRequest)
            {
                CString aheadPath;
                CPtrArray* aheadObjects = NULL;
                m_copyList->GetEntry(nextRequest, aheadPath, aheadObjects);
                const CObjectInfoClass* object = static_cast<CObjectInfoClass*>(aheadObjects->GetAt(0));
                if (!(object->flags & CObjectInfoClass::OBJECT_INFO_FAILED) && object->IsFile())
                    pool.Request(aheadPath, nextRequest);
            }

            // A request left behind by an entry passed by is dropped.
            int tag = -1;
            // This happens when an object is marked as failed after its file was requested: the
            // entry is skipped below and its request stays the oldest. With tag 5 still waiting at
            // i = 6, the result of entry 6 could not be reached.
            while (pool.HasPending(tag) && tag < i)
                DropOldest(pool);

            CString path;
            CPtrArray* objects = NULL;
            m_copyList->GetEntry(i, path, objects);
            const CObjectInfoClass* first = static_cast<CObjectInfoClass*>(objects->GetAt(0));
            if (!pool.HasPending(tag) || tag != i || (first->flags & CObjectInfoClass::OBJECT_INFO_FAILED)
                || !first->IsFile())
                continue;
            // Entries passed by above do not count, so the numbers shown run on without gaps.
            ++m_fileNumber;
            // Small files share the status lines and both bars: they follow at most every interval.
            // A large file is always named, as it stays on the screen while it is copied.
            const BOOL large = first->file != NULL && first->file->realSize >= kLargeFile;
            const BOOL showFile = m_job.StatusDue() || large;
            if (showFile)
            {
                m_job.SetProgress1Pos(i, large);
                ShowCopyStatus(path, first->file != NULL ? first->file->realSize : 0, large);
            }
            // Whatever goes wrong in the copy leaves here as CommonThreadErrorClass: job errors
            // pass through as they are, all others become kFailed.
            try
            {
                CopyOneFile(pool, showFile, path, objects);
            }
            catch (CommonThreadErrorClass&)
            {
                SetPending(kPendingFailed);
                throw;
            }
            catch (CException* e)
            {
                e->Delete();
                SetPending(kPendingFailed);
                THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
            }
            catch (...)
            {
                SetPending(kPendingFailed);
                THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
            }
        }
        // Only volumes written in place wait under pending names for the commit.
        m_volumesMade = m_volumesInPlace ? m_collection->GetMadeCount() : 0;
        // The number of volumes made has to be read before this, as the reset gives up the
        // collection.
        m_collection.reset();
        if (!m_volumesInPlace)
            CopyVolumesToDestination();
    }
    m_gatherParamSlot.reset();
    m_gatherParam.reset();
}

// Starts a file's status with a done size of zero; ShowCopiedPart then renews only the last of the
// four lines.
void BackupWorker::ShowCopyStatus(const CString& path, ULONGLONG size, BOOL force)
{
    CMapStringToString values;
    CString number;
    number.Format("%d", m_fileNumber);
    values.SetAt("--FILE NUMBER--", number);
    number.Format("%d", m_filesToCopy);
    values.SetAt("--FILE COUNT--", number);
    values.SetAt("--FILE NAME--", path);
    values.SetAt("--DONE SIZE--", FormatSizeText(0));
    values.SetAt("--FILE SIZE--", FormatSizeText(static_cast<__int64>(size)));
    m_job.SetStatusLines("IDS_BACKUP_MESSAGE_BACKING_UP_FILE", "IDS_BACKUP_MESSAGE_BACKING_UP_SRC_FILE",
                         "IDS_BACKUP_MESSAGE_BACKING_UP_FILE_NUMBER", "IDS_BACKUP_MESSAGE_BACKING_UP_FILE_PART", values,
                         force);
}

void BackupWorker::ShowCopiedPart(ULONGLONG done, ULONGLONG size)
{
    CMapStringToString values;
    values.SetAt("--DONE SIZE--", FormatSizeText(static_cast<__int64>(done)));
    values.SetAt("--FILE SIZE--", FormatSizeText(static_cast<__int64>(size)));
    m_job.SetStatusLines(NULL, NULL, NULL, "IDS_BACKUP_MESSAGE_BACKING_UP_FILE_PART", values, FALSE);
}

// Drains the oldest request without storing anything: every piece is handed back to the pool, and
// only after a final outcome is the request dropped. CheckDue runs while waiting, so hold and stop
// are still noticed.
void BackupWorker::DropOldest(CFileConvertPool& pool)
{
    CFileConvertPool::Piece piece;
    for (int outcome = CFileConvertPool::kWaiting;
         outcome == CFileConvertPool::kWaiting || outcome == CFileConvertPool::kPiece;)
    {
        outcome = pool.WaitPiece(kCheckIntervalMs, piece);
        if (outcome == CFileConvertPool::kPiece)
            pool.ReleasePiece(piece);
        else
            CheckDue();
    }
    pool.Drop();
}

// Stores the file of the pool's oldest request, which the caller has matched to path. Returns
// FALSE if the file could not be opened and the job goes on without it; later failures throw.
BOOL BackupWorker::CopyOneFile(CFileConvertPool& pool, BOOL showFile, const CString& path, CPtrArray* objects)
{
    ULONGLONG length = 0;
    int outcome;
    while ((outcome = pool.WaitOpened(kCheckIntervalMs, length)) == CFileConvertPool::kWaiting)
        CheckDue();
    if (outcome == CFileConvertPool::kOpenFailed)
    {
        // Kept across the Drop and set again, because HandleFileError takes the cause from the
        // last error.
        const DWORD error = pool.GetResult().error;
        pool.Drop();
        ::SetLastError(error);
        HandleFileError(path, objects);
        return FALSE;
    }
    // Goes by the length at the open, so a file that has grown past the limit since it was listed
    // still gets its bar.
    const BOOL showBar = showFile || length >= kLargeFile;
    if (showBar)
    {
        m_job.SetProgress2Range(0, KiB(length));
        m_job.SetProgress2Pos(0, TRUE);
        m_job.ShowProgress2(TRUE);
    }

    // These three carry over from piece to piece, so that all pieces in one volume make a single
    // data block. The NULL volume makes the first piece ask for one; if no piece comes, no block
    // is recorded.
    CFileEx* volume = NULL;
    ULONGLONG room = 0, pieceStart = 0;
    DWORD barTime = ::GetTickCount();
    for (;;)
    {
        CFileConvertPool::Piece piece;
        outcome = pool.WaitPiece(kCheckIntervalMs, piece);
        if (outcome == CFileConvertPool::kPiece)
        {
            // The piece goes back to the pool even if the write throws.
            try
            {
                WritePiece(piece, path, objects, volume, room, pieceStart);
            }
            catch (...)
            {
                pool.ReleasePiece(piece);
                throw;
            }
            pool.ReleasePiece(piece);
        }
        else if (outcome != CFileConvertPool::kWaiting)
        {
            break;
        }
        CheckDue();
        if (showBar && ::GetTickCount() - barTime >= BackupThreadClass::kStatusInterval)
        {
            barTime = ::GetTickCount();
            // The bar follows what has been read of the source, which is comparable with length;
            // the converted data can differ in size.
            const int done = pool.GetReadKiB();
            m_job.SetProgress2Pos(done, done == m_job.GetProgress2Lower() || done == m_job.GetProgress2Upper());
            ShowCopiedPart(static_cast<ULONGLONG>(done) * 1024, length);
        }
    }
    // Copied, since the stored size and the encryption information are still needed after the Drop
    // below.
    const CFileConvertPool::Result result = pool.GetResult();
    switch (outcome)
    {
    case CFileConvertPool::kFinished:
        break;
    case CFileConvertPool::kConvertFailed:
        // These cases have no break and count on Fail not returning.
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed,
             result.error == ERROR_DISK_FULL ? "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_DISK_FULL_ERROR"
                                             : "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_ERROR",
             "--FILE NAME--", path);
    case CFileConvertPool::kInternalError:
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_INTERNAL_ERROR");
    case CFileConvertPool::kNoMemory:
        THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
    // An error after the open ends the job without the question asked for a file that cannot be
    // opened.
    default:
        ::SetLastError(result.error);
        THROW_JOB_ERROR(CommonThreadErrorClass::kFailed);
    }
    pool.Drop();
    // WritePiece records a stretch only when it leaves a volume, so the last one is recorded here.
    if (volume != NULL)
        RecordPiece(objects, volume, pieceStart);

    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
    {
        CFileInfoClass* file = static_cast<CObjectInfoClass*>(objects->GetAt(i))->file;
        if (file == NULL)
            continue;
        file->compressionInfo.Resize(0);
        if (file->encryptionInfo.Resize(WriteBigEndian32(result.encryptionInfo, NULL)) == NULL)
            THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
        WriteBigEndian32(result.encryptionInfo, file->encryptionInfo.m_buffer);
        file->compressionKind = m_document->header.compressionKind;
        file->encryptionKind = m_document->header.encryptionKind;
        // The size of what was stored, which a restore checks: a file that grew or shrank since
        // it was listed was read to its length at the open.
        file->fileSize = result.stored;
    }
    LogFileLine(path);
    if (showBar)
        m_job.SetProgress2Pos(KiB(length), TRUE);
    return TRUE;
}

// Splits a piece where a volume ends. With 100 bytes left and room for 60, 60 go into the current
// volume, their stretch is recorded, and the other 40 start the next volume.
void BackupWorker::WritePiece(const CFileConvertPool::Piece& piece, const CString& path, CPtrArray* objects,
                              CFileEx*& volume, ULONGLONG& room, ULONGLONG& pieceStart)
{
    const unsigned char* data = piece.data;
    DWORD left = piece.size;
    while (left > 0)
    {
        if (volume == NULL || room == 0)
        {
            // Must come before NextVolume, which can move on to another volume or replace the
            // whole collection.
            if (volume != NULL)
                RecordPiece(objects, volume, pieceStart);
            volume = NextVolume(path, room);
            // The volume may already hold data of earlier files, so the stretch starts at its
            // present position and not at zero.
            pieceStart = volume->GetPosition64();
        }
        // Compared in 64 bits before the cast; the result is at most left and so fits a DWORD.
        const DWORD count = room < left ? static_cast<DWORD>(room) : left;
        try
        {
            volume->Write(data, count);
        }
        catch (CFileException* e)
        {
            // MFC leaves m_lOsError at zero when no system error is known; a general write fault
            // stands in, so the failure never carries a success code.
            const DWORD error = e->m_lOsError != 0 ? static_cast<DWORD>(e->m_lOsError) : ERROR_WRITE_FAULT;
            e->Delete();
            FailVolumeWrite(error, path);
        }
        data += count;
        left -= count;
        room -= count;
    }
}

// The volume to write into next, the current one while it has room; a disc that is full is
// recorded and replaced.
CFileEx* BackupWorker::NextVolume(const CString& path, ULONGLONG& room)
{
    CFileEx* volume = m_collection->GetCurrentFile(room);
    if (volume != NULL && room != 0)
        return volume;
    // Only a disc can be replaced. Elsewhere an open error means the volume could not be created,
    // and no error means the destination has no room left.
    if (m_document->backupInfo->destination.kind != CDestinationClass::kOpticalDisc)
    {
        const DWORD error = m_collection->GetOpenError();
        if (error != 0)
        {
            ::SetLastError(error);
            FailDestinationWrite(kPendingBackUpFile, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE",
                                 CombinePath(m_backupFolder, MakeDataFileName(m_collection->currentNumber), 0));
        }
        Fail(kPendingVolumeFull, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_VOLUME_FULL",
             "--PATH--", GetPathRoot(m_backEnd->GetBasePath()));
    }
    return ChangeMediumDuringCopy(path, room);
}

// A volume write that failed: in the destination it is a file the backup could not write there; in
// the volume folder of a disc backup, the conversion's output failed.
void BackupWorker::FailVolumeWrite(DWORD error, const CString& path)
{
    ::SetLastError(error);
    if (m_volumesInPlace)
        FailDestinationWrite(kPendingBackUpFile, "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_COPY_DOCUMENT_FILE",
                             CombinePath(m_backupFolder, MakeDataFileName(m_collection->currentNumber), 0));
    Fail(kPendingConverter, CommonThreadErrorClass::kFailed,
         error == ERROR_DISK_FULL ? "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_DISK_FULL_ERROR"
                                  : "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_ERROR",
         "--FILE NAME--", path);
}

// Runs in the middle of a file: the discs change between two writes of WritePiece, which then
// carries on in the returned volume. Both bars are saved first and put back at the end, so the
// display resumes where it stood.
CFileEx* BackupWorker::ChangeMediumDuringCopy(const CString& path, ULONGLONG& room)
{
    const int bar1Lower = m_job.GetProgress1Lower(), bar1Upper = m_job.GetProgress1Upper();
    const int bar1Pos = m_job.GetProgress1Pos();
    const int bar2Lower = m_job.GetProgress2Lower(), bar2Upper = m_job.GetProgress2Upper();
    const int bar2Pos = m_job.GetProgress2Pos();
    // Logged before the full disc is recorded. CopyOneFile logs the path again at the end, so a
    // file that spans discs has more than one line.
    LogFileLine(path);
    RecordFullMedium(TRUE);

    // Holds back room for the history file and one further volume: 4000 free, a history of 100 and
    // a volume size of 600 leave 3300. Signed arithmetic lets a small disc give a negative value
    // instead of a huge one.
    const __int64 capacity = m_backEnd->GetFreeSpace() - static_cast<__int64>(GetFileSizeByPath(m_workingHistory))
                             - static_cast<__int64>(kBackupVolumeSize);
    MakeVolumeCollection(capacity);
    CFileEx* volume = m_collection->GetCurrentFile(room);
    // A new disc without room for a volume ends the job here rather than leading to another
    // change.
    if (volume == NULL || room == 0)
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_INTERNAL_ERROR");

    ShowCopyStatus(path, GetFileSizeByPath(path), TRUE);
    m_job.SetProgress1Range(bar1Lower, bar1Upper);
    m_job.SetProgress1Pos(bar1Pos, TRUE);
    m_job.SetProgress2Range(bar2Lower, bar2Upper);
    m_job.SetProgress2Pos(bar2Pos, TRUE);
    m_job.ShowProgress1(TRUE);
    m_job.ShowProgress2(TRUE);
    return volume;
}

// Copies the files directly inside the volume folder under their own names; subfolders are left
// out.
void BackupWorker::CopyVolumesToDestination(int failureReason, const char* failureKey)
{
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(m_volumeFolder, "*.*", 0));
    while (more)
    {
        // FindNextFile returns zero while it delivers the last file, so the result is kept for the
        // loop and the body still handles that file.
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString target = CombinePath(m_backupFolder, finder.GetFileName(), 0);
        if (!m_backEnd->WriteFile(CombinePath(m_volumeFolder, finder.GetFileName(), 0), target))
            FailDestinationWrite(failureReason, failureKey, target);
    }
}
