#pragma once

#include <afxwin.h>

#include "InsertMediumPrompt.h"

class CMainFrame;
class CMarlowenApp;
class CMarlowenDoc;
class DriveClass;
class ScheduleArrayClass;
class ScheduleInfoClass;

// Codes the run stores into the hand-over record (the daemon logs them).
enum ScheduledRunResult
{
    kRunSucceeded = 0,
    kRunCancelled = 2,
    kRunDiscNotInserted = 6,
    kRunRecorderFailed = 7,
    kRunDocumentNotFound = 8,
    kRunDocumentNotOpened = 9,
    kRunBackupFailed = 11
};

// What a pending scheduled job waits for before it starts.
enum ScheduledRunReadiness
{
    kRunReady = 0,
    kRunWaitBusy = 1,            // a job runs, a job is being started, or a modal window is open
    kRunWaitUnsavedChanges = 2   // the open backup set has changes the user chose to keep
};

// What a pending job waits for, from the application's state: busy while a job runs or is
// being started or a modal window is open; with unsaved changes the question is asked once
// (askQuestion, TRUE when the user agrees to drop them) and the job waits after a No.
typedef BOOL (*DropChangesQuestion)(void* context);
int DecideReadiness(BOOL idle, BOOL jobRunning, BOOL frameEnabled, BOOL changesPending, BOOL mayAsk,
                    DropChangesQuestion askQuestion, void* context);

// The run code of the backup page's last job result: 0 done, 2 cancelled, else failed.
int MapBackupJobResult(int jobResult);

// Sets the backup number of every schedule of the set; TRUE when one changed.
BOOL SetScheduledBackupNumber(ScheduleArrayClass& schedules, int setId, int backupNumber);

// Brings the stored schedules of the set to the backup number under the schedule lock
// (owner 1) and tells the daemon. A lock that stays taken is waited for a while longer; the
// store is left as it is only when it cannot be had at all.
void UpdateStoredBackupNumbers(const CString& keyPath, int setId, int backupNumber);

// Reads the backup set of a scheduled run from the disc in a recorder: the local copy of its
// document, in the temporary working folder workingFolderId that the caller removes; or a run
// code (2 cancelled by the user, 6 no disc of the set). A disc without the set is ejected and,
// with askForDisc, the right one asked for; a run that shows no messages has nobody to ask.
typedef int (*ScheduledDiscReader)(CWnd* owner, DriveClass* drive, const ScheduleInfoClass& schedule,
                                   BOOL askForDisc, CString& documentCopy, int& workingFolderId);
int ReadScheduledSetFromDisc(CWnd* owner, DriveClass* drive, const ScheduleInfoClass& schedule, BOOL askForDisc,
                             CString& documentCopy, int& workingFolderId);
// Replaces the reader (tests script the disc side with it); NULL puts the real one back.
void SetScheduledDiscReader(ScheduledDiscReader reader);

// One run of the job the daemon handed over, inside the main frame's timer message: takes the
// record, opens the scheduled backup set, starts its backup on the backup page as the user's
// start command would, writes the result back, updates the stored schedules and ends the
// application. User-interface thread only.
class ScheduledBackupRun
{
public:
    ScheduledBackupRun(CMainFrame& frame, CMarlowenApp& app);
    ~ScheduledBackupRun();

    // Whether the pending job may start now. With unsaved changes in the open backup set the
    // user is asked (when askAboutChanges) whether to drop them; nothing is dropped silently.
    static int CheckReadiness(CMainFrame& frame, CMarlowenApp& app, BOOL askAboutChanges);

    void Run();

private:
    void Execute();
    BOOL TakeRecord();
    int OpenHardDiskDocument();
    int OpenDiscDocument();
    void StartBackup();
    void StoreCode(int code);
    void ShowMessage(const char* key, const char* placeholder = NULL, const CString& value = CString());
    void Finish();

    CMainFrame& m_frame;
    CMarlowenApp& m_app;
    HANDLE m_mapping;
    void* m_view;
    BOOL m_documentOpened;
    DriveClass* m_selectedDrive;   // selected by the run itself; deselected at the end

    ScheduledBackupRun(const ScheduledBackupRun&);
    ScheduledBackupRun& operator=(const ScheduledBackupRun&);
};
