/*
 * Copies the data of the listed files into backup volumes and then hands those volumes to the
 * destination. CopyFiles walks the copy list in order, and CopyOneFile drives each file through
 * two converter stages: compression fills m_copyBuffer, and encryption empties it into the current
 * volume of m_collection. RecordPiece notes which range of which volume received the output, so a
 * file may span several volumes. When an optical disc is full, ChangeMediumDuringCopy replaces the
 * collection in the middle of a file. A source that can't be opened may be skipped and marked as
 * failed, while converter and volume errors end the job by exception.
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
#include "FileReadAhead.h"
#include "MarlowenDocData.h"
#include "ObjectInfoClass.h"
#include "SizeText.h"
#include "StatusError.h"
#include "UILanguage.h"
#include "UIString.h"

int WriteBigEndian32(DWORD value, unsigned char* buffer);

namespace
{
// One buffer of this size serves both stages: it is the output of the compression and the input of
// the encryption.
const int kCopyBufferSize = 65536;
// From this size on, a file is always named in the status lines and always gets the second
// progress bar.
const ULONGLONG kLargeFile = 4 * 1024 * 1024;
// Hold and stop are looked for at most this often inside the copy loops: every look at the
// status queue can cost a round trip to another process.
const DWORD kCheckIntervalMs = 10;

// Progress bars take int positions, so sizes are scaled down to whole KiB: 4 MiB becomes 4096 and
// 1500 bytes become 1. Anything beyond the int range is held at 0x7FFFFFFF instead of wrapping to
// a negative position.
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
    // The objects of an entry share one source path, so the first one speaks for all of them; an
    // entry without objects counts as nothing to read.
    const CObjectInfoClass* first = objects != NULL && objects->GetSize() > 0
                                        ? static_cast<CObjectInfoClass*>(objects->GetAt(0)) : NULL;
    return first != NULL && first->IsFile() && !(first->flags & CObjectInfoClass::OBJECT_INFO_FAILED);
}

// A stage refused an end or its information.
struct InternalError
{
};
}

// Adds the range from start up to the volume's present position to every object that has file
// information. The volume number is the collection's current one, so this has to run before the
// collection is asked for another file. If a volume stood at 5000 and now stands at 12000, the
// piece is 5000 to 12000, with the end exclusive.
void BackupWorker::RecordPiece(CPtrArray* objects, CFileEx* volume, ULONGLONG start)
{
    const ULONGLONG end = volume->GetPosition64();
    // Nothing was written since the start, as with an output that was opened but not used, so no
    // empty piece is stored.
    if (end <= start)
        return;
    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
    {
        CObjectInfoClass* object = static_cast<CObjectInfoClass*>(objects->GetAt(i));
        if (object->file == NULL)
            continue;
        CDataBlockInfoClass* piece = new CDataBlockInfoClass;
        piece->volumeNumber = m_collection->GetCurrentNumber();
        piece->startOffset = static_cast<DWORD>(start);
        piece->endOffset = static_cast<DWORD>(end);
        piece->backupNumber = m_document->header.backupNumber;
        piece->backupDate = m_backupDate;
        // The list holds the piece once it is added; a refused one still belongs to this method
        // and is deleted before the throw.
        if (object->file->dataBlocks.Add(piece, TRUE) < 0)
        {
            delete piece;
            THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
        }
    }
}

// Decides whether the job goes on without this file. It returns when the error is ignored, by
// setting or by answer, and throws kCancelled when the user stops the job, so callers can treat a
// return as permission to continue.
void BackupWorker::HandleFileError(const CString& path, CPtrArray* objects)
{
    // Read before anything else, because later calls may overwrite the thread's last error.
    // Callers must therefore come here directly after the failure or set the error again.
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
        // Enter continues without the file, Escape cancels the job.
        box.m_enterButtonId = CCustomMessageBox::kButton2;
        box.m_escapeButtonId = CCustomMessageBox::kButton1;
        const CustomMessageBoxResultClass answer = m_job.ShowCustomMessageBox(box);
        // Ticking the box makes later files skip the question for the rest of the job.
        if (answer.m_checked)
            m_job.ignoreErrors = TRUE;
        if (answer.m_button == CCustomMessageBox::kButton1)
        {
            m_job.WriteFileLog(m_job.dontIgnoreErrorText, path);
            THROW_JOB_ERROR(CommonThreadErrorClass::kCancelled);
        }
    }
    // All objects of the path are marked, since none of them received data; CopiesData and the
    // copy loop pass over entries whose first object carries this flag.
    for (INT_PTR i = 0; i < objects->GetSize(); ++i)
        static_cast<CObjectInfoClass*>(objects->GetAt(i))->flags |= CObjectInfoClass::OBJECT_INFO_FAILED;
    m_job.WriteFileLog(m_job.ignoreErrorText, path);
}

// Runs the whole copy step: counts the files for the status text, copies them one by one with
// small ones read ahead, and then sends the volumes on. An empty list skips all this and just lets
// go of the gathering parameters.
void BackupWorker::CopyFiles()
{
    const int count = m_copyList->GetCount();
    m_copyList->EndAdding();
    if (count > 0)
    {
        m_copyBuffer.Resize(kCopyBufferSize);
        if (m_copyBuffer.m_buffer == NULL)
            Fail(kPendingNoMemory, CommonThreadErrorClass::kNoMemory);
        m_collection.reset(new CBackupFileCollectionClass(m_volumeFolder, m_available, kBackupVolumeSize));
        m_job.SetProgress1Range(0, count);
        m_job.SetProgress1Pos(0, TRUE);
        m_job.ShowProgress1(TRUE);
        m_filesToCopy = 0;
        m_fileNumber = 0;
        // Entries such as folders stay in the list but have no data to read, so the total shown to
        // the user is counted separately from the bar's range.
        for (int i = 0; i < count; ++i)
            if (CopiesData(*m_copyList, i))
                ++m_filesToCopy;
        // Small files are opened and read ahead of the copy, on threads of their own.
        CFileReadAhead readAhead;
        // The result needs no check: if no reader runs, no request is made below and CopyOneFile
        // opens every file itself.
        readAhead.Start();
        int nextRequest = 0;
        // Set back by one interval so that the first pass checks at once. The unsigned tick
        // differences stay right even when the counter wraps.
        DWORD checkTime = ::GetTickCount() - kCheckIntervalMs;
        for (int i = 0; i < count; ++i)
        {
            if (::GetTickCount() - checkTime >= kCheckIntervalMs)
            {
                Check();
                checkTime = ::GetTickCount();
            }
            // The entries copied make room for the data pieces of the next ones.
            m_copyList->ReleaseBefore(i);
            // Requests for entries already passed would be useless, so the request position never
            // lags behind the copy position.
            if (nextRequest < i)
                nextRequest = i;
            for (; readAhead.IsRunning() && nextRequest < count && readAhead.HasRoom(); ++nextRequest)
            {
                CString aheadPath;
                CPtrArray* aheadObjects = NULL;
                m_copyList->GetEntry(nextRequest, aheadPath, aheadObjects);
                const CObjectInfoClass* object = static_cast<CObjectInfoClass*>(aheadObjects->GetAt(0));
                // realSize comes from the earlier listing; the reader measures the file again and
                // declines it if it has outgrown the limit.
                if (!(object->flags & CObjectInfoClass::OBJECT_INFO_FAILED) && object->IsFile()
                    && object->file != NULL && object->file->realSize <= CFileReadAhead::kMaxFileSize)
                    readAhead.Request(aheadPath, nextRequest);
            }
            // A request left behind by an entry passed by is dropped.
            int tag = 0;
            while (readAhead.HasPending(tag) && tag < i)
            {
                const unsigned char* data = NULL;
                DWORD size = 0, error = 0;
                // Take waits until the reader is done with the slot, which Release requires, even
                // though the data are thrown away here.
                readAhead.Take(data, size, error);
                readAhead.Release();
            }
            // Requests are made in list order and older ones were just dropped, so the oldest
            // pending one belongs either to this entry or to a later one. In the second case it
            // stays queued and this entry is read directly.
            const BOOL requested = readAhead.HasPending(tag) && tag == i;

            CString path;
            CPtrArray* objects = NULL;
            m_copyList->GetEntry(i, path, objects);
            const CObjectInfoClass* first = static_cast<CObjectInfoClass*>(objects->GetAt(0));
            if ((first->flags & CObjectInfoClass::OBJECT_INFO_FAILED) || !first->IsFile())
                continue;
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
            try
            {
                const unsigned char* data = NULL;
                DWORD size = 0, error = 0;
                const CFileReadAhead::Outcome outcome =
                    requested ? readAhead.Take(data, size, error) : CFileReadAhead::kNotRead;
                // The reader failed on a thread of its own, so its error code is put back as this
                // thread's last error, where HandleFileError looks for it. The slot is released
                // first so that nothing comes between the two calls.
                if (outcome == CFileReadAhead::kOpenFailed)
                {
                    readAhead.Release();
                    ::SetLastError(error);
                    HandleFileError(path, objects);
                }
                else
                {
                    // The data still lie in the reader's slot, so the slot is released after the
                    // copy and not before. An outcome of kNotRead passes no data and makes
                    // CopyOneFile open the file.
                    CopyOneFile(showFile, path, objects, outcome == CFileReadAhead::kRead, data, size);
                    if (requested)
                        readAhead.Release();
                }
            }
            catch (CommonThreadErrorClass&)
            {
                // The pending state is recorded before the exception goes on with its own code, so
                // a cancel remains a cancel. The handlers below turn every other exception into
                // kFailed.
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
        m_collection.reset();
        m_copyBuffer.Resize(0);
        // Reached only when the loop ended without an exception, so volumes of a broken-off copy
        // are not sent from here.
        CopyVolumesToDestination();
    }
    m_gatherParamSlot.reset();
    m_gatherParam.reset();
}

// Fills all four status lines for a file that is about to start, with a done size of zero;
// ShowCopiedPart later refreshes just the last line under the same text key.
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

// Sends one file through compression and encryption into the volumes and records its pieces and
// its stored size. The source is either the data read ahead or the file opened here. FALSE comes
// back only when the file couldn't be opened and the job goes on without it; converter and volume
// failures go through Fail.
BOOL BackupWorker::CopyOneFile(BOOL showFile, const CString& path, CPtrArray* objects, BOOL readAhead,
                               const unsigned char* data, DWORD size)
{
    CFileEx source;
    if (!readAhead && !source.Open(path, CFile::modeRead | CFile::shareDenyNone))
    {
        HandleFileError(path, objects);
        return FALSE;
    }
    const ULONGLONG length = readAhead ? size : source.GetLength64();
    // Data read ahead are taken whole at the first step.
    const auto position = [&]() -> ULONGLONG { return readAhead ? length : source.GetPosition64(); };
    // Looks at the true length as well: a file listed with 3 MiB that has grown to 5 MiB gets its
    // bar although it was not announced as large.
    const BOOL showBar = showFile || length >= kLargeFile;
    if (showBar)
    {
        m_job.SetProgress2Range(0, KiB(length));
        m_job.SetProgress2Pos(0, TRUE);
        m_job.ShowProgress2(TRUE);
    }

    try
    {
        int context = 0;
        ULONGLONG buffered = 0;
        // The encryption starts without input or output. It asks for room by returning
        // kOutputFull, and that branch fetches the first volume, so starting a file and running
        // out of a volume take the same path.
        if (!m_compression->Reset(&context) || !m_encryption->Reset(&context)
            || !(readAhead ? m_compression->SetInputMemory(data, static_cast<LONGLONG>(size), FALSE)
                           : m_compression->SetInputFile(&source, 0, 0, FALSE))
            || !m_compression->SetOutputMemory(m_copyBuffer.m_buffer, kCopyBufferSize, &buffered)
            || !m_encryption->ClearInput() || !m_encryption->ClearOutput())
            throw InternalError();

        CFileEx* volume = NULL;
        ULONGLONG pieceStart = 0;
        unsigned steps = 0;
        DWORD barTime = ::GetTickCount();
        DWORD checkTime = barTime;
        for (;;)
        {
            int r1 = CConvertDataBaseClass::kProgress;
            for (;;)
            {
                // The converter steps in small states; the checks and the bar follow whole buffers.
                if (++steps % 8 == 0 && showBar && ::GetTickCount() - barTime >= BackupThreadClass::kStatusInterval)
                {
                    barTime = ::GetTickCount();
                    const int done = KiB(position());
                    m_job.SetProgress2Pos(done, done == m_job.GetProgress2Lower() || done == m_job.GetProgress2Upper());
                    ShowCopiedPart(position(), length);
                }
                r1 = m_compression->ConvertData();
                if (r1 == CConvertDataBaseClass::kFailed)
                    break;
                if (r1 == CConvertDataBaseClass::kFinished || r1 == CConvertDataBaseClass::kOutputFull)
                    break;
            }
            if (r1 == CConvertDataBaseClass::kFailed)
                goto conversionError;
            // The last argument tells the encryption whether more input follows: TRUE while the
            // compression stopped on a full buffer, FALSE for its final part. An output of 150000
            // bytes arrives as 65536, 65536 and 18928 bytes, and the third call carries FALSE.
            if (!m_encryption->SetInputMemory(m_copyBuffer.m_buffer, static_cast<LONGLONG>(buffered),
                                              r1 == CConvertDataBaseClass::kOutputFull))
                throw InternalError();
            if (::GetTickCount() - checkTime >= kCheckIntervalMs)
            {
                Check();
                checkTime = ::GetTickCount();
            }
            for (;;)
            {
                const int r2 = m_encryption->ConvertData();
                if (r2 == CConvertDataBaseClass::kFailed)
                    goto conversionError;
                if (r2 == CConvertDataBaseClass::kOutputFull)
                {
                    // The piece in the old volume is closed before GetCurrentFile, which may move
                    // the collection on to another volume and number.
                    if (volume != NULL)
                        RecordPiece(objects, volume, pieceStart);
                    ULONGLONG room = 0;
                    volume = m_collection->GetCurrentFile(room);
                    if (volume == NULL || room == 0)
                    {
                        // Only an optical disc can be exchanged for another one; with other
                        // destinations a lack of room ends the job. The code relies on Fail not
                        // returning, since volume may be NULL here.
                        if (m_document->backupInfo->destination.kind != CDestinationClass::kOpticalDisc)
                            Fail(kPendingVolumeFull, CommonThreadErrorClass::kFailed,
                                 "IDS_MESSAGEBOX_BACKUP_JOB_FAILED_VOLUME_FULL", "--PATH--",
                                 GetPathRoot(m_backEnd->GetBasePath()));
                        volume = ChangeMediumDuringCopy(path, room);
                    }
                    if (!m_encryption->SetOutputFile(volume, static_cast<LONGLONG>(room), NULL))
                        throw InternalError();
                    // The volume may already hold data of earlier files, so this file's piece
                    // begins at the present position and not at zero.
                    pieceStart = volume->GetPosition64();
                    continue;
                }
                if (r2 == CConvertDataBaseClass::kFinished || r2 == CConvertDataBaseClass::kNeedInput)
                    break;
            }
            // The encryption has used up the buffer by now, so the compression may write over it
            // from the start.
            if (!m_compression->SetOutputMemory(m_copyBuffer.m_buffer, kCopyBufferSize, &buffered))
                throw InternalError();
            if (r1 == CConvertDataBaseClass::kFinished)
                break;
        }
        // Closes the piece in the last volume; those before it were recorded when the output ran
        // full.
        if (volume != NULL)
            RecordPiece(objects, volume, pieceStart);

        DWORD compressionInfo = 0, encryptionInfo = 0;
        // Asked for after both stages have finished, and before the next file resets them.
        if (!m_compression->GetEncodeInfo(&compressionInfo) || !m_encryption->GetEncodeInfo(&encryptionInfo))
            throw InternalError();
        for (INT_PTR i = 0; i < objects->GetSize(); ++i)
        {
            CFileInfoClass* file = static_cast<CObjectInfoClass*>(objects->GetAt(i))->file;
            if (file == NULL)
                continue;
            file->compressionInfo.Resize(0);
            // The first call, without a buffer, gives the number of bytes to reserve; the second
            // one writes them.
            if (file->encryptionInfo.Resize(WriteBigEndian32(encryptionInfo, NULL)) == NULL)
                THROW_JOB_ERROR(CommonThreadErrorClass::kNoMemory);
            WriteBigEndian32(encryptionInfo, file->encryptionInfo.m_buffer);
            file->compressionKind = m_document->header.compressionKind;
            file->encryptionKind = m_document->header.encryptionKind;
            // The size of what was stored, which a restore checks: a file that grew or
            // shrank since it was listed was read to its end.
            file->fileSize = position();
        }
        LogFileLine(path);
        if (showBar)
            m_job.SetProgress2Pos(KiB(length), TRUE);
        if (!readAhead)
            source.Close();
        return TRUE;
    }
    catch (InternalError&)
    {
        // Also reached from ChangeMediumDuringCopy, which throws the same type when the new medium
        // offers no room.
        Fail(kPendingConverter, CommonThreadErrorClass::kFailed, "IDS_MESSAGEBOX_CONVERT_DLL_INTERNAL_ERROR");
    }
conversionError:
    // A full disk gets a message of its own, told apart by the last error the converter left
    // behind.
    Fail(kPendingConverter, CommonThreadErrorClass::kFailed,
         ::GetLastError() == ERROR_DISK_FULL ? "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_DISK_FULL_ERROR"
                                             : "IDS_MESSAGEBOX_CONVERT_DLL_CONVERT_ERROR",
         "--FILE NAME--", path);
}

// Closes the full disc and opens a new collection for the next one, returning its first volume and
// the room in it. The caller must have recorded its piece by then, because the old collection is
// replaced and its volume is no longer to be used.
CFileEx* BackupWorker::ChangeMediumDuringCopy(const CString& path, ULONGLONG& room)
{
    // Both bars are saved because they are used for other progress during the change, and are put
    // back afterwards so that the copy seems to go on where it stopped.
    const int bar1Lower = m_job.GetProgress1Lower(), bar1Upper = m_job.GetProgress1Upper();
    const int bar1Pos = m_job.GetProgress1Pos();
    const int bar2Lower = m_job.GetProgress2Lower(), bar2Upper = m_job.GetProgress2Upper();
    const int bar2Pos = m_job.GetProgress2Pos();
    // The file is logged here for the full medium and again by CopyOneFile when it is complete, so
    // a file split over two discs has a line for each.
    LogFileLine(path);
    RecordFullMedium(TRUE);

    // Room is held back for the history file and for one more volume. With 4000 MB free, a history
    // of 10 MB and volumes of, say, 100 MB, 3890 MB remain. The casts keep the subtraction signed.
    const __int64 capacity = m_backEnd->GetFreeSpace() - static_cast<__int64>(GetFileSizeByPath(m_workingHistory))
                             - static_cast<__int64>(kBackupVolumeSize);
    m_collection.reset(new CBackupFileCollectionClass(m_volumeFolder, capacity, kBackupVolumeSize));
    CFileEx* volume = m_collection->GetCurrentFile(room);
    if (volume == NULL || room == 0)
        throw InternalError();

    ShowCopyStatus(path, GetFileSizeByPath(path), TRUE);
    m_job.SetProgress1Range(bar1Lower, bar1Upper);
    m_job.SetProgress1Pos(bar1Pos, TRUE);
    m_job.SetProgress2Range(bar2Lower, bar2Upper);
    m_job.SetProgress2Pos(bar2Pos, TRUE);
    m_job.ShowProgress1(TRUE);
    m_job.ShowProgress2(TRUE);
    return volume;
}

// Writes every file of the volume folder to the backup folder under its own name. The reason and
// text key say how a failed write is to be reported.
void BackupWorker::CopyVolumesToDestination(int failureReason, const char* failureKey)
{
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(m_volumeFolder, "*.*", 0));
    while (more)
    {
        // Moves to the next entry and at the same time tells whether another follows, so the last
        // file is still handled after more has become FALSE.
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString target = CombinePath(m_backupFolder, finder.GetFileName(), 0);
        if (!m_backEnd->WriteFile(CombinePath(m_volumeFolder, finder.GetFileName(), 0), target))
            FailDestinationWrite(failureReason, failureKey, target);
    }
}
