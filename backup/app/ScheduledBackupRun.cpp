/*
 * Carries out one backup job handed over by the daemon in a shared memory mapping, then closes the
 * application. Run calls Execute, which takes the record, opens the set's document from a hard
 * disk folder or from a disc, and starts the backup through the view; Finish follows even when a
 * step fails or throws. The working copy of the record lives in m_app.m_handOver and goes back to
 * the mapping twice, once when taken and once when finished. CheckReadiness uses no state of a run
 * and tells whether one could start now.
 */
#include "ScheduledBackupRun.h"

#include "BackupJobHost.h"
#include "DaemonControl.h"
#include "DaemonFileMappingClass.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HandOverMapping.h"
#include "MainFrm.h"
#include "MarlowenApp.h"
#include "MarlowenDoc.h"
#include "MarlowenView.h"
#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "TemporaryFolders.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const UINT kAppExitCommand = 0xE141;     // ID_APP_EXIT
const int kLockAttempts = 10;            // each waits about a second inside AcquireScheduleAccess

ScheduledDiscReader g_discReader = ReadScheduledSetFromDisc;

// NULL when no document is active or the active one is of another class, so callers test the
// result.
CMarlowenDoc* ActiveDocument(CMainFrame& frame)
{
    return dynamic_cast<CMarlowenDoc*>(frame.GetActiveDocument());
}

}

// Values other than success and cancellation all count as a failed backup.
int MapBackupJobResult(int jobResult)
{
    switch (jobResult) {
    case kJobSucceeded:
        return kRunSucceeded;
    case kJobCancelled:
        return kRunCancelled;
    default:
        return kRunBackupFailed;
    }
}

// Several schedules may name the same set, so the whole array is walked. With stored numbers 4, 5,
// 4 and backupNumber 5, the first and third entries change and the result is TRUE; a second call
// returns FALSE, which spares the caller a save.
BOOL SetScheduledBackupNumber(ScheduleArrayClass& schedules, int setId, int backupNumber)
{
    BOOL changed = FALSE;
    for (int i = 0; i < schedules.GetSize(); ++i) {
        ScheduleInfoClass* schedule = schedules.GetAt(i);
        if (schedule == NULL || schedule->m_backupSetUniqueId != setId)
            continue;
        if (schedule->m_backupSetSerialNumber != backupNumber) {
            schedule->m_backupSetSerialNumber = backupNumber;
            changed = TRUE;
        }
    }
    return changed;
}

void UpdateStoredBackupNumbers(const CString& keyPath, int setId, int backupNumber)
{
    // A stale number would make the next run of the set fail with code 8, so a lock held by
    // the daemon is waited for longer than one acquire does.
    BOOL locked = FALSE;
    for (int attempt = 0; attempt < kLockAttempts && !locked; ++attempt)
        locked = AcquireScheduleAccess(kScheduleOwnerApplication, keyPath);
    if (locked) {
        ScheduleArrayClass schedules;
        // Loading, changing and saving happen under one lock, so an edit by another owner cannot
        // fall between them and be overwritten. A failed load ends the condition early and nothing
        // is saved.
        if (schedules.LoadSchedulesFromRegistry(keyPath) && SetScheduledBackupNumber(schedules, setId, backupNumber))
            schedules.SaveSchedulesToRegistry(keyPath);
        ReleaseScheduleAccess(kScheduleOwnerApplication, keyPath);
    }
    // Sent after the release, so a daemon that reacts by taking the lock does not find it held
    // here. It is sent even when the lock was never obtained.
    NotifyDaemonOfScheduleChange();
}

// Replaces the reader for all later disc runs in this process; NULL restores the default.
void SetScheduledDiscReader(ScheduledDiscReader reader)
{
    g_discReader = reader != NULL ? reader : ReadScheduledSetFromDisc;
}

ScheduledBackupRun::ScheduledBackupRun(CMainFrame& frame, CMarlowenApp& app)
    : m_frame(frame), m_app(app), m_mapping(NULL), m_view(NULL), m_documentOpened(FALSE), m_selectedDrive(NULL)
{
}

// Finish normally releases both and sets them to NULL; this covers an object destroyed without
// Run.
ScheduledBackupRun::~ScheduledBackupRun()
{
    if (m_view != NULL)
        ::UnmapViewOfFile(m_view);
    if (m_mapping != NULL)
        ::CloseHandle(m_mapping);
}

// The busy test comes first, so the question is never put while a job or dialog is active. An idle
// application with pending changes and mayAsk FALSE gives kRunWaitUnsavedChanges without asking.
int DecideReadiness(BOOL idle, BOOL jobRunning, BOOL frameEnabled, BOOL changesPending, BOOL mayAsk,
                    DropChangesQuestion askQuestion, void* context)
{
    if (!idle || jobRunning || !frameEnabled)
        return kRunWaitBusy;
    if (!changesPending)
        return kRunReady;
    if (!mayAsk || askQuestion == NULL || !askQuestion(context))
        return kRunWaitUnsavedChanges;
    return kRunReady;
}

namespace
{
BOOL AskToDropChanges(void* context)
{
    CMarlowenDoc* document = static_cast<CMarlowenDoc*>(context);
    return MessageBoxByKeyReplace("IDS_MESSAGEBOX_SCHEDULED_RUN_ASK_DISCARD_CHANGES", "--BACKUP NAME--",
                                  document->GetTitle(), MB_YESNO | MB_ICONQUESTION, (UINT)-1) == IDYES;
}
}

int ScheduledBackupRun::CheckReadiness(CMainFrame& frame, CMarlowenApp& app, BOOL askAboutChanges)
{
    // A modal dialog or message box disables the frame; a job keeps the idle flag clear.
    CMarlowenDoc* document = ActiveDocument(frame);
    // The context may be NULL, but changesPending is then FALSE and the question, which
    // dereferences it, is not reached.
    const int readiness =
        DecideReadiness(app.m_idle, app.m_pStatusDialog != NULL, frame.IsWindowEnabled(),
                        document != NULL && document->changesPending, askAboutChanges, AskToDropChanges, document);
    if (readiness == kRunReady) {
        // The user agreed to drop the changes; the document's own question stays silent when
        // the run opens another set. (The set may have changed while the question was up.)
        document = ActiveDocument(frame);
        if (document != NULL)
            document->changesPending = FALSE;
    }
    return readiness;
}

void ScheduledBackupRun::Run()
{
    try {
        Execute();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    Finish();
}

void ScheduledBackupRun::Execute()
{
    // A scheduled run shows its progress at once: the start-up picture goes.
    if (m_frame.m_splash.GetSafeHwnd() != NULL)
        m_frame.m_splash.DestroyWindow();
    m_frame.SetForegroundWindow();
    if (!TakeRecord())
        return;

    const ScheduleInfoClass& schedule = m_app.m_handOver.m_schedule;
    // Both flags belong to the application, not the run, and Finish sets them back to TRUE.
    m_app.m_askQuestions = FALSE;
    m_app.m_showMessages = schedule.m_errorPolicy == 0;

    const int code = schedule.m_hardDiskPath.GetString().IsEmpty() ? OpenDiscDocument() : OpenHardDiskDocument();
    if (code != kRunSucceeded) {
        StoreCode(code);
        return;
    }
    // Set only after a successful open, because Finish would otherwise compare the schedule with
    // whatever unrelated document is active.
    m_documentOpened = TRUE;
    StartBackup();
}

BOOL ScheduledBackupRun::TakeRecord()
{
    m_mapping = OpenHandOverMapping(m_app.GetMappingName());
    if (m_mapping == NULL)
        return FALSE;
    m_view = ::MapViewOfFileEx(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0, NULL);
    if (m_view == NULL)
        return FALSE;
    // A record that cannot be read is left alone: writing back would replace the daemon's
    // schedule with an empty one. The daemon then sees the application end without a result.
    if (m_app.m_handOver.ReadFromView(m_view) == 0) {
        ::UnmapViewOfFile(m_view);
        // Finish skips its write when the view is NULL, which is what keeps the unread record
        // untouched.
        m_view = NULL;
        return FALSE;
    }
    // Written before the document is opened, so the daemon can tell a record in progress from one
    // nobody picked up.
    m_app.m_handOver.m_taken = TRUE;
    m_app.m_handOver.WriteToView(m_view);
    ::FlushViewOfFile(m_view, 0);
    return TRUE;
}

int ScheduledBackupRun::OpenHardDiskDocument()
{
    const ScheduleInfoClass& schedule = m_app.m_handOver.m_schedule;
    const CString folder = schedule.m_hardDiskPath.GetString();
    const CString path = CombinePath(
        folder, schedule.m_backupName.GetString() + "." + CMarlowenApp::GetDocumentFileExtension(), kTrailingAsIs);
    BOOL isFolder = FALSE;
    BOOL found = PathExists(path, &isFolder) && !isFolder;
    if (found) {
        CMarlowenDoc* document = dynamic_cast<CMarlowenDoc*>(m_app.OpenDocumentFile(path));
        // Both the set and its backup number must match. If the schedule expects 5 and the
        // document is at 6, the run ends with the same message and code as for a missing file.
        found = document != NULL && document->header.setId == schedule.m_backupSetUniqueId &&
                document->header.backupNumber == schedule.m_backupSetSerialNumber;
    }
    if (found)
        return kRunSucceeded;
    ShowMessage("IDS_MESSAGEBOX_BACKUP_BACKUP_DESTINATION_FOLDER_NOT_FOUND", "--FOLDER NAME--", folder);
    return kRunDocumentNotFound;
}

int ScheduledBackupRun::OpenDiscDocument()
{
    DriveInfoClass* selected = m_app.m_pDriveInfo;
    if (selected == NULL) {
        ShowMessage("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE");
        return kRunRecorderFailed;
    }
    const CString name = selected->m_pName != NULL ? CString(selected->m_pName->GetString()) : CString();
    DriveClass* drive = DriveClass::FindDriveById(selected->m_nDriveNumber);
    if (drive == NULL) {
        if (name.IsEmpty())
            ShowMessage("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_UNKNOWN_DRIVE");
        else
            ShowMessage("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_FIND_DRIVE", "--DRIVE NAME--", name);
        return kRunRecorderFailed;
    }
    if (!drive->IsSelected()) {
        if (!drive->SelectRecorder() || !drive->IsSelected()) {
            ShowMessage("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", "--DRIVE NAME--", name);
            return kRunRecorderFailed;
        }
        // Remembered only when this run made the selection, so Finish leaves a recorder that was
        // already selected as it was.
        m_selectedDrive = drive;
    }
    CString copy;
    int folderId = -1;
    const int code = g_discReader(&m_frame, drive, m_app.m_handOver.m_schedule, m_app.m_showMessages, copy, folderId);
    // The document is read whole, so its working copy goes with the folder once it is open.
    const BOOL opened = code == kRunSucceeded && m_app.OpenDocumentFile(copy) != NULL;
    // Also reached when the reader failed after making a folder; -1 means it reported none, while
    // 0 is a valid id.
    if (folderId >= 0)
        RemoveTemporaryFolder(folderId);
    if (code != kRunSucceeded)
        return code;
    return opened ? kRunSucceeded : kRunDocumentNotOpened;
}

void ScheduledBackupRun::StartBackup()
{
    CMarlowenView* view = dynamic_cast<CMarlowenView*>(m_frame.GetActiveView());
    if (view == NULL) {
        StoreCode(kRunBackupFailed);
        return;
    }
    view->SendMessage(WM_COMMAND, ID_TOOL_BACKUP_TAB, 0);
    if (view->m_backupPage.GetSafeHwnd() == NULL) {
        StoreCode(kRunBackupFailed);
        return;
    }
    // SendMessage returns only after the page's handler has, so jobResult is read afterwards; a
    // posted message would let the next line read it too early.
    view->m_backupPage.SendMessage(WM_COMMAND, ID_BACKUP_PAGE_START, 0);
    StoreCode(MapBackupJobResult(view->m_backupPage.m_job.jobResult));
}

// The first nonzero code wins, so a later step cannot hide the original cause.
void ScheduledBackupRun::StoreCode(int code)
{
    if (m_app.m_handOver.m_resultCode == 0)
        m_app.m_handOver.m_resultCode = code;
}

void ScheduledBackupRun::ShowMessage(const char* key, const char* placeholder, const CString& value)
{
    if (!m_app.m_showMessages)
        return;
    if (placeholder != NULL)
        MessageBoxByKeyReplace(key, placeholder, value, MB_OK, (UINT)-1);
    else
        MessageBoxByKey(key, NULL, MB_OK, (UINT)-1);
}

void ScheduledBackupRun::Finish()
{
    // Guarded separately, so that an exception here cannot keep the finished record from reaching
    // the daemon.
    try {
        if (m_selectedDrive != NULL && m_selectedDrive->IsSelected())
            m_selectedDrive->DeselectRecorder();
        m_selectedDrive = NULL;

        CMarlowenDoc* document = m_documentOpened ? ActiveDocument(m_frame) : NULL;
        ScheduleInfoClass& schedule = m_app.m_handOver.m_schedule;
        // If the schedule says 5 and the backup moved the document to 6, both the record and the
        // stored schedules become 6, which the check in OpenHardDiskDocument needs next time.
        if (document != NULL && document->header.backupNumber != schedule.m_backupSetSerialNumber) {
            schedule.m_backupSetSerialNumber = document->header.backupNumber;
            UpdateStoredBackupNumbers(GetScheduleRegistryKeyPath(), document->header.setId,
                                      document->header.backupNumber);
        }
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }

    // Follows the number update because WriteToView below must carry the new number, the result
    // code and this flag together.
    m_app.m_handOver.m_finished = TRUE;
    if (m_view != NULL) {
        m_app.m_handOver.WriteToView(m_view);
        ::FlushViewOfFile(m_view, 0);
        ::UnmapViewOfFile(m_view);
        m_view = NULL;
    }
    if (m_mapping != NULL) {
        ::CloseHandle(m_mapping);
        m_mapping = NULL;
    }
    m_app.m_askQuestions = TRUE;
    m_app.m_showMessages = TRUE;
    m_app.m_scheduledJob = 0;
    // Posted rather than sent, so Run can return to its caller before the frame begins to close.
    m_frame.PostMessage(WM_COMMAND, kAppExitCommand, 0);
}
