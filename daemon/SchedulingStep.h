#pragma once

#include <afx.h>

#include "DateInfoClass.h"
#include "JobResultReason.h"

class ScheduleArrayClass;
class ScheduleInfoClass;

// The decisions of one scheduling tick, apart from the window, the log and the store, so
// that they run against a given clock and given busy states.

// A run later than its date by less than this still counts as on time: ticks come one
// scheduling interval (2 s) after the end of the previous tick, plus a margin.
const int kMissedRunGraceSeconds = 5;

// Busy kinds of the busy report.
enum DaemonBusyKind
{
    kBusyNone = 0,
    kBusySilent = 1,              // busy policy 2: wait without a message
    kBusyBackupCurrentUser = 2,   // the backup application or another daemon's job
    kBusyEngineCurrentUser = 3,
    kBusyBackupOtherUser = 4,     // also: the scheduler mutex could not be created
    kBusyEngineOtherUser = 5,
};

// What the tick asks of its surroundings.
class SchedulingEnvironment
{
public:
    virtual ~SchedulingEnvironment() {}
    virtual DateInfoClass Now() = 0;
    // *currentUser: the running instance belongs to this user.
    virtual BOOL IsBackupApplicationRunning(BOOL* currentUser) = 0;
    virtual BOOL IsDiscEngineBusy(BOOL* currentUser) = 0;
    // A missed run that is not started.
    virtual void LogSkippedRun(const ScheduleInfoClass& schedule, const DateInfoClass& run) = 0;
    // The schedule's m_lastRunDate changed and is to be stored.
    virtual void StoreLastRunDate(const ScheduleInfoClass& schedule) = 0;
};

// TRUE when a run of that date is missed at 'now' (later than the grace period).
BOOL IsRunMissed(const DateInfoClass& run, const DateInfoClass& now);

// The earliest due run found by the scan; index -1 when there is none.
struct DueRun
{
    DueRun() : m_index(-1) {}
    int m_index;
    DateInfoClass m_date;
};

// The scan: for every enabled schedule in store order, missed runs are skipped (logged, the
// last-run date moved on and stored) under skip policy 0, or under busy policy 2 while the
// backup application runs; the first of the earliest remaining runs is returned. The run
// may still lie in the future: see IsRunDue.
DueRun ScanSchedules(ScheduleArrayClass& schedules, SchedulingEnvironment& env, const DateInfoClass& now);

// TRUE when the scan found a run that is due at 'now'.
BOOL IsRunDue(const DueRun& run, const DateInfoClass& now);

// The busy kind for a due schedule's busy policy (16-bit value) and the busy states;
// kBusyNone when nothing is busy or the policy ignores it.
int DecideBusyKind(short busyPolicy, BOOL backupRunning, BOOL backupCurrentUser, BOOL engineBusy,
                   BOOL engineCurrentUser);

// Skip policy 2: of several missed runs only the latest is started. Logs each earlier run
// as skipped and returns the run to start.
DateInfoClass CatchUpToLatestRun(const ScheduleInfoClass& schedule, const DateInfoClass& due,
                                 SchedulingEnvironment& env, const DateInfoClass& now);

// TRUE when no enabled schedule has a next run (also for an empty list).
BOOL NoScheduleHasRunLeft(const ScheduleArrayClass& schedules);

// The last busy report, so that each situation is reported once.
class BusyReportRecord
{
public:
    BusyReportRecord() : m_index(-1), m_kind(-1) {}
    BOOL IsSame(int index, const DateInfoClass& date, int kind) const;
    void Record(int index, const DateInfoClass& date, int kind);

    int m_index;
    DateInfoClass m_date;
    int m_kind;
};

// The string-map key of a busy kind's message; NULL for kinds without one.
const char* GetBusyMessageKey(int kind);

// Result codes of a handed-over run and their log texts.
enum ScheduledJobResult
{
    kJobSucceeded = 0,
    kJobUnknownError = 1,
    kJobUserCanceled = 2,
    kJobApplicationFinished = 3,
    kJobApplicationNotFound = 4,
    kJobApplicationLaunchError = 5,
};
