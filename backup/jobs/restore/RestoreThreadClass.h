#pragma once
#include <afx.h>
#include "CommonThreadClass.h"
#include "FileEx.h"
#include "TemporaryMemoryClass.h"

class CMarlowenDocData;
class RestoreTemporaryFiles;

// Overwrite modes of a restore (profile value "PreferenceRestoreMode").
enum RestoreOverwriteMode
{
    kRestoreAlwaysOverwrite = 0,
    kRestoreNeverOverwrite = 1,
    kRestoreOverwriteOlder = 2,
    kRestoreAskIfNewer = 3,
    kRestoreAskIfExists = 4
};

// The restore worker's thread object: the status protocol, the restore log with its line texts,
// the error policy and the overwrite mode (both may change for the rest of the job when the user
// ticks "apply to following"), and what the entries need of the job.
class RestoreThreadClass : public CommonThreadClass
{
public:
    // Looks the log line texts up through the status dialog.
    explicit RestoreThreadClass(StatusThreadRecord* record);
    virtual ~RestoreThreadClass();

    // Writes a log text with "--DST FILE--" replaced by the path; nothing when no log is open.
    void WriteLog(const CString& text, const CString& path);
    void WriteLogRaw(const char* text);
    void WriteJobLogLine(const CString& line) override { WriteLogRaw(line); }

    // An entry that is not restored (failed, not in the backup, lost to damage, or a name that
    // may not be written): it is counted and logged by name and cause. Unless errors are ignored,
    // the job is unattended, or the user already declined the entry (noRetry), the user is asked
    // whether to go on; Cancel ends the job as cancelled. An unattended job ends as failed at a
    // full destination. A job with counted errors does not end as a success.
    void ReportEntryError(const CString& path, DWORD error, BOOL noRetry = FALSE);
    int errorCount;

    // A failure the user would have been told about: shown, or in an unattended job written into
    // the log instead. TRUE when it was shown.
    BOOL Report(const char* key, const CMapStringToString* placeholders);
    // Keeps the first cause of the job's failure (a result code of the job results' reason texts).
    void NoteReason(int code);
    // The first cause of a failure; 0 while there is none.
    int reason;
    // Nobody answers: no question is asked; each has the answer that writes nothing doubtful.
    BOOL unattended;
    // The temporary files of the job; NULL: the entries make their own, without a journal.
    RestoreTemporaryFiles* temporaryFiles;
    // The threads that decode the files (each file on one); 1 or more.
    int threadCount;

    CString restoredText;        // IDS_LOG_RESTORING_FILE
    CString ignoreErrorText;     // IDS_LOG_RESTORING_FILE_IGNORE_ERROR
    CString dontIgnoreErrorText; // IDS_LOG_RESTORING_FILE_DONT_IGNORE_ERROR
    CString failedText;          // IDS_LOG_RESTORING_FILE_FAILED: the file whose error ends the job
    CString notBackedUpText;     // IDS_LOG_RESTORING_FILE_NOT_BACKED_UP
    CString skippedText;         // IDS_LOG_RESTORING_FILE_SKIPPED
    CFileEx logFile;
    BOOL ignoreErrors;
    int overwriteMode;

    // Of the job: the key material of the typed password (empty without encryption), the folder
    // that replaces the original places (empty: restore to them), the set's identifier and the
    // document's file name and folder (for a change of backup folder or medium).
    const TemporaryMemoryClass<char*>* keyMaterial;
    CMarlowenDocData* document;
    CString destinationFolder;
    int setId;
    CString documentFileName;
    CString documentFolder;
};
