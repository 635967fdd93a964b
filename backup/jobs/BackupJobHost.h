#pragma once
#include <afx.h>
#include <atomic>
#include "TemporaryMemoryClass.h"

class BackupRestoreFunctionClass;
class CMarlowenDocData;
class DriveInfoClass;

// What a backup job reads of and reports to the application: the pending job result of a scheduled
// run, the show-messages and ask-questions flags, the scheduled mode, the profile and the list of
// opened files. The application object implements it; tests give their own.
class BackupJobHost
{
public:
    virtual ~BackupJobHost() {}

    virtual int GetPendingJobResult() = 0;
    // Sets the result only while none is set, so the first cause of a failed job is kept.
    virtual void SetPendingJobResult(int result) = 0;
    virtual BOOL ShowsMessages() = 0;
    virtual BOOL AsksQuestions() = 0;
    virtual BOOL IsScheduledJob() = 0;
    virtual int GetProfileInt(const char* section, const char* key, int defaultValue) = 0;
    virtual void AddOpenedFile(const char* path) = 0;
    // The destination back-end of a kind (1 disc, 2 hard-disk folder); NULL when the kind has none.
    // The default (disc/BackEndFactory.cpp) makes the folder and disc back-ends.
    virtual BackupRestoreFunctionClass* CreateBackEnd(int kind);
    // The drive of a disc destination: its letter text ("E:\"), display text and test-write flag.
    virtual CString GetSelectedDriveBase() { return CString(); }
    virtual CString GetSelectedDriveDisplayText() { return CString(); }
    virtual BOOL IsSelectedDriveTestWrite() { return FALSE; }
    // Profile texts; without a profile the default.
    virtual CString GetProfileString(const char*, const char*, const char* defaultValue) { return defaultValue; }
    // The recorder chosen for recording, with its write settings; NULL when none is chosen.
    virtual DriveInfoClass* GetSelectedDriveInfo() { return NULL; }
    // The key material saved with the schedule of a scheduled run; empty when it saves none.
    virtual TemporaryMemoryClass<char*> GetScheduledKeyMaterial() { return TemporaryMemoryClass<char*>(); }
};

// The parameter of BackupThreadProc: what the backup page hands to the job and reads back.
struct BackupJobParam
{
    BackupJobParam() : document(NULL), settingsOnly(FALSE), jobResult(-1), host(NULL), testWriteOnly(FALSE) {}

    CMarlowenDocData* document;
    TemporaryMemoryClass<char*> keyMaterial;   // of the set's password; empty without encryption
    BOOL settingsOnly;
    std::atomic<int> jobResult;                // -1 running, 0 succeeded, 1 failed, 2 cancelled
    BackupJobHost* host;
    BOOL testWriteOnly;                        // set by a disc job that only test-wrote
};

// Job results of the backup page and the pending job results of a scheduled run.
enum BackupJobResult { kJobRunning = -1, kJobSucceeded = 0, kJobFailed = 1, kJobCancelled = 2 };
enum PendingJobResult
{
    kPendingNone = 0, kPendingFailed = 1, kPendingCancelled = 2, kPendingNoDisc = 6, kPendingWriteDocument = 10,
    kPendingJobFailed = 11, kPendingConverter = 12, kPendingWrongPassword = 15, kPendingDestinationOverlap = 16,
    kPendingWorkingFolderOverlap = 17,
    kPendingNoMemory = 18, kPendingVolumeFull = 19, kPendingDeleteFile = 21, kPendingCreateFolder = 22,
    kPendingDeleteFolder = 23, kPendingBackUpFile = 24, kPendingFileInformation = 25
};

UINT BackupThreadProc(LPVOID record);

// The clock backup jobs read their dates from (local time); NULL gives the system's. A test sets
// a fixed one to get the same files from the same tree.
typedef void (*BackupClockProc)(SYSTEMTIME* now);
void SetBackupClock(BackupClockProc clock);
