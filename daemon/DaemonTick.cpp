// The scheduling tick of the daemon's timer 100: reload, scan, busy check, hand-over and
// the result check of a handed-over run.
#include "DaemonDlg.h"

#include "DaemonApp.h"
#include "DaemonFileMappingClass.h"
#include "FileSystem.h"
#include "HandedOverRun.h"
#include "HandOverMapping.h"
#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"

namespace
{
// Unmaps a view when it ends.
class MappedView
{
public:
    MappedView() : m_view(NULL) {}
    ~MappedView() { Unmap(); }
    BOOL Map(HANDLE mapping)
    {
        m_view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        return m_view != NULL;
    }
    // May be called early by code that needs the result, with the destructor as fallback. Clearing
    // m_view makes a second call a successful no-op instead of unmapping twice.
    BOOL Unmap()
    {
        if (m_view == NULL)
            return TRUE;
        const BOOL ok = ::UnmapViewOfFile(m_view);
        m_view = NULL;
        return ok;
    }
    void* m_view;
};

// Reads the hand-over record; FALSE when the view could not be mapped or unmapped.
BOOL ReadHandOverRecord(HANDLE mapping, CDaemonFileMappingClass& record)
{
    MappedView view;
    if (!view.Map(mapping))
        return FALSE;
    record.ReadFromView(view.m_view);
    // A failed unmap counts as a failed read: HandOver then tries again, while CheckJobResult ends
    // the job.
    return view.Unmap();
}
}

DateInfoClass CDaemonDlg::Now()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return MakeDateInfoFromSystemTime(now);
}

// Reached through the SchedulingEnvironment interface, as which RunTick passes this dialog to
// ScanSchedules and CatchUpToLatestRun.
void CDaemonDlg::LogSkippedRun(const ScheduleInfoClass& schedule, const DateInfoClass& run)
{
    LogRun("IDS_LOG_MESSAGE_SKIPPED", schedule, run);
}

void CDaemonDlg::StoreLastRunDate(const ScheduleInfoClass& schedule)
{
    UpdateStoredSchedule(schedule);
}

// Judges by a named mutex, not by a process or window. currentUser may be NULL when the caller
// only needs to know whether the application runs.
BOOL CDaemonDlg::IsBackupApplicationRunning(BOOL* currentUser)
{
    return ProbeNamedMutex(kApplicationMutexName, currentUser);
}

BOOL CDaemonDlg::IsDiscEngineBusy(BOOL* currentUser)
{
    // The format tool is probed only when the disc writer is not found, so currentUser describes
    // the first of the two that is busy.
    if (ProbeNamedMutex(kDiscWriterMutexName, currentUser))
        return TRUE;
    return ProbeNamedMutex(kFormatToolMutexName, currentUser);
}

// Loads the stored list afresh and changes one entry in it. Saving the list held in m_pSchedules
// instead could overwrite edits stored since its last reload. If the lock cannot be had, nothing
// is stored.
void CDaemonDlg::UpdateStoredSchedule(const ScheduleInfoClass& schedule)
{
    const CString key = CDaemonApp::Get() != NULL ? CString(CDaemonApp::Get()->m_strScheduleKey) : CString();
    if (key.IsEmpty())
        return;
    if (!AcquireScheduleAccess(kScheduleOwnerDaemon, key))
        return;
    ScheduleHolderClass stored;
    if (stored.LoadSchedulesFromRegistry(key)) {
        for (int i = 0; i < stored.m_schedules.GetSize(); ++i) {
            ScheduleInfoClass* target = stored.m_schedules.GetAt(i);
            if (target == NULL || target->m_scheduleId != schedule.m_scheduleId)
                continue;
            target->m_lastRunDate = schedule.m_lastRunDate;
            // A schedule marked for removal goes once the new last run date leaves it no further
            // execution.
            if (target->m_removeAfterLastRun && !target->GetNextExecutionDate(NULL).IsSet())
                stored.m_schedules.DeleteAt(i);
            stored.SaveSchedulesToRegistry(key);
            // The held list now differs from the stored one, so a later tick without a running job
            // reads it again.
            m_bReload = 1;
            // Stops at the first match; DeleteAt may have shifted the entries behind i.
            break;
        }
    }
    ReleaseScheduleAccess(kScheduleOwnerDaemon, key);
}

void CDaemonDlg::OnTimer(UINT_PTR id)
{
    if (id != kDaemonTimerId) {
        CDialog::OnTimer(id);
        return;
    }
    // The timer is stopped during the work and started again afterwards, so ticks cannot overlap
    // even when a hand-over takes long. The pause of 2000 ms therefore counts from the end of one
    // tick to the next.
    KillTimer(kDaemonTimerId);
    if (RunTick())
        SetTimer(kDaemonTimerId, kDaemonTickInterval, NULL);
}

// Works in a fixed order: settle a run of an earlier daemon, reload the list, then either watch
// the running job or look for a due run. m_nJobState is 0 when idle and 1 from a successful
// hand-over until EndJob.
BOOL CDaemonDlg::RunTick()
{
    CDaemonApp* app = CDaemonApp::Get();
    if (app == NULL || m_pSchedules == NULL)
        return TRUE;
    const CString key = app->m_strScheduleKey;

    if (m_bCheckHandedOverRun && m_nJobState == 0) {
        // The log has to be open first: CompleteHandedOverRun deletes its record after reporting,
        // so a result line that could not be written would be lost.
        OpenLogFile();
        if (CompleteHandedOverRun()) {
            m_bCheckHandedOverRun = 0;
            m_bReload = 1;   // the quit check waited for it
        }
    }

    // During a job the flag just stays set, and the reload follows on a tick after the job has
    // ended.
    if (m_bReload && m_nJobState == 0) {
        // Reloaded under the lock so that a save in progress is not read half-way; when
        // the lock cannot be had the list held so far stays.
        // The quit check waits for a list that was read: the one held may be the empty one
        // of the start.
        if (AcquireScheduleAccess(kScheduleOwnerDaemon, key)) {
            m_pSchedules->LoadSchedulesFromRegistry(key);
            ReleaseScheduleAccess(kScheduleOwnerDaemon, key);
            m_bReload = 0;
            if (!m_bCheckHandedOverRun && NoScheduleHasRunLeft(m_pSchedules->m_schedules)) {
                // Posted, not called, so that this timer handler returns before the dialog ends.
                // FALSE keeps OnTimer from starting the timer again.
                PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
                return FALSE;
            }
        }
    }

    // While a job runs no other schedule is scanned or started; the scan resumes on the tick after
    // EndJob.
    if (m_nJobState == 1) {
        CheckJobResult();
        return TRUE;
    }

    if (m_bFirstTick)
        OpenLogFile();
    m_bFirstTick = 0;

    // Taken once, so the scan, the due test and the catch-up all judge by the same moment.
    const DateInfoClass now = Now();
    const DueRun due = ScanSchedules(m_pSchedules->m_schedules, *this, now);
    if (!IsRunDue(due, now))
        return TRUE;
    ScheduleInfoClass* schedule = m_pSchedules->m_schedules.GetAt(due.m_index);
    if (schedule == NULL)
        return TRUE;

    BOOL backupCurrentUser = FALSE;
    BOOL engineCurrentUser = FALSE;
    const BOOL backupRunning = IsBackupApplicationRunning(&backupCurrentUser);
    const BOOL engineBusy = IsDiscEngineBusy(&engineCurrentUser);
    const int busyKind =
        DecideBusyKind(schedule->m_busyPolicy, backupRunning, backupCurrentUser, engineBusy, engineCurrentUser);
    if (busyKind != kBusyNone) {
        ReportBusy(due.m_index, due.m_date, busyKind);
        return TRUE;
    }

    // Held for the whole job: EndJob releases it, or HandOver itself when the start fails.
    m_schedulerMutex.Create(kSchedulerMutexName, TRUE);
    if (m_schedulerMutex.m_state != ApplicationMutexClass::kCreated) {
        // An existing mutex is reported as a backup of the current user, and a state other than
        // created or existing as one of another user.
        const int kind =
            m_schedulerMutex.m_state == ApplicationMutexClass::kAlreadyExists ? kBusyBackupCurrentUser : kBusyBackupOtherUser;
        m_schedulerMutex.Close();
        ReportBusy(due.m_index, due.m_date, kind);
        return TRUE;
    }
    if (m_bMessageShown && m_busyParam.m_pMessageBox != NULL)
        m_busyParam.m_bCloseRequest = 1;

    HandOver(*schedule, CatchUpToLatestRun(*schedule, due.m_date, *this, now));
    return TRUE;
}

// Stores the run date, writes the start line and saves the registry record before launching
// anything. A daemon that ends midway thus leaves a trace for its next start, and a failed launch
// is not repeated for the same date, because the run already counts as the last one.
void CDaemonDlg::HandOver(ScheduleInfoClass& schedule, const DateInfoClass& due)
{
    CDaemonApp* app = CDaemonApp::Get();
    schedule.m_lastRunDate = due;
    UpdateStoredSchedule(schedule);
    LogRun("IDS_LOG_MESSAGE_START_BACKUP", schedule, due);
    // Until its result line is written: a daemon that ends before writes it at its next start.
    HandedOverRun handedOver;
    handedOver.TakeFrom(schedule, Now());
    handedOver.Save(app->m_strScheduleKey);

    // Reported by the code after the handlers. Steps with a more exact cause replace it before
    // they throw; the others leave it as it is.
    int failure = kJobUnknownError;
    MappedView view;
    try {
        m_hMapping = CreateHandOverMapping(NULL);
        if (m_hMapping == NULL)
            AfxThrowUserException();
        if (!view.Map(m_hMapping))
            AfxThrowUserException();
        CDaemonFileMappingClass record;
        record.m_schedule = schedule;
        if (record.WriteToView(view.m_view) == 0)
            AfxThrowUserException();
        if (!::FlushViewOfFile(view.m_view, 0))
            AfxThrowUserException();
        // Done by hand and not left to the destructor, so that a failure stops the launch.
        if (!view.Unmap())
            AfxThrowUserException();

        const CString program = app->m_strBackupPath;
        BOOL isFolder = FALSE;
        if (!PathExists(program, &isFolder) || isFolder) {
            failure = kJobApplicationNotFound;
            AfxThrowUserException();
        }
        // The quotes keep the mapping name one argument even if it contains spaces.
        const CString parameters = CString("/fm \"") + kHandOverMappingName + "\"";
        const HINSTANCE started = ::ShellExecuteA(NULL, "open", program, parameters, NULL, SW_SHOWNORMAL);
        // ShellExecute signals success with a value above 32; lower ones are error codes.
        if ((INT_PTR)started <= 32) {
            failure = kJobApplicationLaunchError;
            AfxThrowUserException();
        }
        // Waits for the application to mark the record as taken, with pauses of at most 3000 x 10
        // ms = 30 s in total. Running out is no failure: the job counts as started either way, and
        // CheckJobResult notices if the application is not there.
        for (int attempt = 0; attempt < kTakenWaitAttempts; ++attempt) {
            CDaemonFileMappingClass taken;
            if (ReadHandOverRecord(m_hMapping, taken) && taken.m_taken)
                break;
            ::Sleep(kTakenWaitPause);
        }
        // From here on the mapping and the scheduler mutex stay open until EndJob.
        m_nJobState = 1;
        return;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Only failures arrive here, with m_nJobState still 0. The view may or may not be mapped, and
    // Unmap accepts both.
    view.Unmap();
    if (m_hMapping != NULL)
        ::CloseHandle(m_hMapping);
    m_hMapping = NULL;
    CheckBackupResult(failure, schedule.m_backupName.GetString(), schedule.m_name.GetString(), NULL);
    // The result line is written, so the next start must not report this run again.
    HandedOverRun::Clear(app->m_strScheduleKey);
    m_schedulerMutex.Close();
}

BOOL CDaemonDlg::CompleteHandedOverRun()
{
    CDaemonApp* app = CDaemonApp::Get();
    if (app == NULL)
        return TRUE;
    const CString key = app->m_strScheduleKey;
    HandedOverRun run;
    if (!run.Load(key)) {
        // Also removes a record that exists but cannot be read completely; otherwise it would be
        // tried again at each start.
        HandedOverRun::Clear(key);
        return TRUE;
    }
    // The run may still go on in the backup application: its result comes when it has ended.
    if (IsBackupApplicationRunning(NULL))
        return FALSE;
    // The exact result code is not known here, so the history decides between success and an
    // application that ended without a result.
    CheckBackupResult(run.HistoryShowsBackup() ? kJobSucceeded : kJobApplicationFinished, run.m_backupName,
                      run.m_scheduleName, NULL);
    HandedOverRun::Clear(key);
    return TRUE;
}

// Called on each tick of a running job. It leaves the job open only while the record is readable,
// not finished, and the application still runs.
void CDaemonDlg::CheckJobResult()
{
    try {
        CDaemonFileMappingClass record;
        if (m_hMapping == NULL || !ReadHandOverRecord(m_hMapping, record)) {
            EndJob();
            return;
        }
        // Tested before the probe, so an application that stored its result and then exited is
        // reported with its own code and texts, not as ended without a result.
        if (record.m_finished) {
            CheckBackupResult(record.m_resultCode, record.m_schedule.m_backupName.GetString(),
                              record.m_schedule.m_name.GetString(), &record.m_texts);
            EndJob();
        } else if (!IsBackupApplicationRunning(NULL)) {
            CheckBackupResult(kJobApplicationFinished, record.m_schedule.m_backupName.GetString(),
                              record.m_schedule.m_name.GetString(), NULL);
            EndJob();
        }
    } catch (CException* e) {
        e->Delete();
        // An exception ends the job too; otherwise m_nJobState would stay at 1 and no schedule
        // would be started any more.
        EndJob();
    } catch (...) {
        EndJob();
    }
}

// Brings the daemon back to idle: the registry record goes, so the next start reports nothing
// twice, and closing the mutex allows the next hand-over.
void CDaemonDlg::EndJob()
{
    if (CDaemonApp::Get() != NULL)
        HandedOverRun::Clear(CDaemonApp::Get()->m_strScheduleKey);
    if (m_hMapping != NULL)
        ::CloseHandle(m_hMapping);
    m_hMapping = NULL;
    m_nJobState = 0;
    m_schedulerMutex.Close();
}
