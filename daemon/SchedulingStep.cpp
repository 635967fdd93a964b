/*
 * Decides for one tick which scheduled run comes next, whether it is due and what a busy system
 * means for it. ScanSchedules moves past missed runs and yields the earliest remaining one,
 * IsRunDue tests that result, and CatchUpToLatestRun can replace it with a later run. Logging,
 * storing and the application check go through the environment, and the caller passes in the time.
 */
#include "SchedulingStep.h"

#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"

BOOL IsRunMissed(const DateInfoClass& run, const DateInfoClass& now)
{
    if (!run.IsSet())
        return FALSE;
    // With the grace of 5 seconds, a run of 12:00:00 is still on time at 12:00:05 and missed at
    // 12:00:06.
    return AddDateTimeSpan(run, 0, 0, 0, 0, 0, kMissedRunGraceSeconds) < now;
}

DueRun ScanSchedules(ScheduleArrayClass& schedules, SchedulingEnvironment& env, const DateInfoClass& now)
{
    DueRun earliest;
    for (int i = 0; i < schedules.GetSize(); ++i) {
        ScheduleInfoClass* schedule = schedules.GetAt(i);
        if (schedule == NULL || !schedule->m_enabled)
            continue;
        BOOL changed = FALSE;
        for (;;) {
            // The next run is counted from m_lastRunDate, so each skip below must move that date
            // on or the loop would find the same run again.
            const DateInfoClass next = schedule->GetNextExecutionDate(&schedule->m_lastRunDate);
            if (!next.IsSet())
                break;
            if (IsRunMissed(next, now)) {
                BOOL skip = schedule->m_skipPolicy == 0;
                if (!skip && schedule->m_busyPolicy == 2)
                    skip = env.IsBackupApplicationRunning(NULL);
                if (skip) {
                    env.LogSkippedRun(*schedule, next);
                    schedule->m_lastRunDate = next;
                    changed = TRUE;
                    continue;
                }
            }
            // The strict comparison lets the schedule that comes first in the array win when two
            // runs have the same date.
            if (earliest.m_index < 0 || earliest.m_date > next) {
                earliest.m_index = i;
                earliest.m_date = next;
            }
            break;
        }
        if (changed)
            env.StoreLastRunDate(*schedule);
    }
    return earliest;
}

BOOL IsRunDue(const DueRun& run, const DateInfoClass& now)
{
    return run.m_index >= 0 && run.m_date.IsSet() && !(run.m_date > now);
}

int DecideBusyKind(short busyPolicy, BOOL backupRunning, BOOL backupCurrentUser, BOOL engineBusy,
                   BOOL engineCurrentUser)
{
    if (!backupRunning && !engineBusy)
        return kBusyNone;
    switch (busyPolicy) {
    case 0:
    case 1:
        // When both are busy, the backup application is the one reported.
        if (backupRunning)
            return backupCurrentUser ? kBusyBackupCurrentUser : kBusyBackupOtherUser;
        return engineCurrentUser ? kBusyEngineCurrentUser : kBusyEngineOtherUser;
    case 2:
        return kBusySilent;
    default:
        return kBusyNone;
    }
}

DateInfoClass CatchUpToLatestRun(const ScheduleInfoClass& schedule, const DateInfoClass& due,
                                 SchedulingEnvironment& env, const DateInfoClass& now)
{
    DateInfoClass run = due;
    if (schedule.m_skipPolicy != 2)
        return run;
    for (;;) {
        const DateInfoClass later = schedule.GetNextExecutionDate(&run);
        // Stops at the last run not after now; a date that does not advance also ends the loop.
        // With hourly runs, one due at 9:00 and now 11:30, the runs of 9:00 and 10:00 are logged
        // and 11:00 is returned.
        if (!later.IsSet() || later > now || !(later > run))
            break;
        env.LogSkippedRun(schedule, run);
        run = later;
    }
    return run;
}

BOOL NoScheduleHasRunLeft(const ScheduleArrayClass& schedules)
{
    for (int i = 0; i < schedules.GetSize(); ++i) {
        const ScheduleInfoClass* schedule = schedules.GetAt(i);
        if (schedule != NULL && schedule->m_enabled && schedule->GetNextExecutionDate(&schedule->m_lastRunDate).IsSet())
            return FALSE;
    }
    return TRUE;
}

BOOL BusyReportRecord::IsSame(int index, const DateInfoClass& date, int kind) const
{
    return m_index == index && m_kind == kind && m_date == date;
}

void BusyReportRecord::Record(int index, const DateInfoClass& date, int kind)
{
    m_index = index;
    m_date = date;
    m_kind = kind;
}

const char* GetBusyMessageKey(int kind)
{
    switch (kind) {
    case kBusyBackupCurrentUser:
        return "IDS_MESSAGEBOX_FERNCASTLE_BUSY_BY_CUR_USER";
    case kBusyEngineCurrentUser:
        return "IDS_MESSAGEBOX_OVENGINE_BUSY_BY_CUR_USER";
    case kBusyBackupOtherUser:
        return "IDS_MESSAGEBOX_FERNCASTLE_BUSY_BY_OTHER_USER";
    case kBusyEngineOtherUser:
        return "IDS_MESSAGEBOX_OVENGINE_BUSY_BY_OTHER_USER";
    default:
        return NULL;
    }
}

