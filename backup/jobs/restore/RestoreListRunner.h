// The runner of a restore list: it restores the entries in the list's order, decoding files on the
// threads of a decode pool and concluding (logging, reporting, placing) each entry in turn.
#pragma once
#include <afx.h>
#include <deque>
#include <memory>
#include <vector>
#include "BackupHistoryInfoClass.h"
#include "DateInfoClass.h"
#include "RestoreDecodePool.h"
#include "RestoreFileDecoder.h"
#include "RestoreTemporaryFiles.h"
#include "RestoredVolumeCache.h"

class BackupRestoreFunctionClass;
class CDataBlockInfoClass;
class CDocumentFilePathConverter;
class CFileInfoClass;
class CObjectInfoClass;
class CRestoreCopyFileInfoClass;
class RestoreThreadClass;

// An entry of the list on its way: a file its decoding thread works on, or a result already known.
// The entries are concluded (logged, reported, put in place) in the list's order.
struct PendingEntry
{
    PendingEntry(int listIndex, const CString& target, BOOL declined)
        : index(listIndex), path(target), record(NULL), known(FALSE), written(FALSE), failed(FALSE), error(0),
          noRetry(declined), existing(0), stored(0), concluded(FALSE)
    {
    }

    int index;
    CString path;
    const CFileInfoClass* record;
    BOOL known;      // the result is known: written, or failed with error
    BOOL written;
    BOOL failed;
    DWORD error;
    BOOL noRetry;
    int existing;    // what stood at the target when the entry was decided
    ULONGLONG stored;
    BOOL concluded;
    CRestoreDecodePool::Task task;   // the temporary file, decoded by a thread of the pool
};

class RestoreListRunner : private CRestoreFileDecoder::Host
{
public:
    // The temporary files of the restore (the job's; NULL: a set of the runner's own).
    RestoreListRunner(RestoreThreadClass* thread, RestoreTemporaryFiles* temporaryFiles, int& serialNumber,
                      BackupRestoreFunctionClass* backEnd, CBackupHistoryInfoClass* history,
                      CDocumentFilePathConverter* localConverter, CDocumentFilePathConverter* mediumConverter,
                      CString& basePath);
    // Stops the decoding threads before the entries they work on go.
    ~RestoreListRunner();

    void Run(const CString& workingFolder, CRestoreCopyFileInfoClass* list);

private:
    enum EntryResult { kEntrySkipped, kEntryWritten, kEntryPending };
    void RestoreEntry(CRestoreCopyFileInfoClass* list, int index);
    BOOL RestoreFolder(const CString& path, CObjectInfoClass* object);
    int RestoreFile(const CString& path, CFileInfoClass* record, BOOL& noRetry, int index);
    // What stands at a file's target: nothing, a file to replace, a file to keep (the overwrite
    // mode or the user's answer), or a file another program holds that the user wants replaced;
    // a folder there fails the entry.
    enum Existing { kNothingThere, kReplaceExisting, kKeepExisting, kReplaceHeld };
    int DecideExisting(const CString& path, const CFileInfoClass* record, BOOL& noRetry);
    // Gives a decoded temporary file the target's name, deciding again when a file of the name came
    // meanwhile; FALSE when the file there is kept.
    BOOL PlaceDecoded(PendingEntry& entry);
    // A held file whose replacement by a rename was refused: the decoded bytes are written into it.
    void WriteIntoHeld(PendingEntry& entry, DWORD renameError);
    int AskOverwrite(const CString& path, const CFileInfoClass* record, const DateInfoClass& existing);
    BOOL AskInUse(const CString& path);
    // The full paths of the volumes of a file's pieces when a decoding thread can read them as
    // they are: no change of backup folder or medium, nothing to copy. FALSE otherwise.
    BOOL ResolveVolumes(const CFileInfoClass* record, std::vector<CString>& volumes);
    // The entry's result once the entries before it have theirs.
    void AddKnown(int index, const CString& path, BOOL written, BOOL failed, DWORD error, BOOL noRetry);
    // Concludes the first entries that are done, and waits for the first while the window is full.
    void ConcludeReady();
    // Concludes every entry on its way; nothing while an entry is being concluded.
    void Drain();
    void ConcludeFirst();
    void WaitForDecoded(PendingEntry& entry);
    void Conclude(PendingEntry& entry);
    // After a stop: the threads end, the files they put in place are logged, the others removed.
    void Abandon();
    // Decodes a file on this thread, through the volume cache and changes of source.
    void DecodeInto(const CFileInfoClass* record, CFileEx& target);
    CFileEx* GetVolume(int index, const CDataBlockInfoClass& block) override;
    void Step(ULONGLONG done) override;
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
    CacheHolderArrayClass<RestoredFileCacheEntryClass> m_cache;
    DWORD m_lastPoll;   // tick count of the decode loop's last look at the status protocol
    DWORD m_barTime;    // tick count of the lower bar's last reset
    DWORD m_textTime;   // tick count of the status lines' and the upper bar's last change
    // The volume of the last piece read, which the pieces of small files share.
    CFileEx* m_lastVolume;
    int m_lastBackupNumber;
    int m_lastVolumeNumber;
    DateInfoClass m_lastBackupDate;
    CRestoreFileDecoder m_decoder;   // this thread's, for the files decoded here
    BOOL m_showBar;                  // the file decoded here moves the lower bar
    // The volume a decoding thread was last told of, looked up once for the small files it holds.
    int m_resolvedBackupNumber;
    int m_resolvedVolumeNumber;
    DateInfoClass m_resolvedDate;
    CString m_resolvedPath;
    // Entries on their way, in the list's order; the destructor stops the pool's threads first.
    std::deque<std::unique_ptr<PendingEntry>> m_pending;
    CRestoreDecodePool m_pool;
    BOOL m_concluding;
    size_t m_window;    // entries on their way at most
};
