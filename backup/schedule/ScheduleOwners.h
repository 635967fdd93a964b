#pragma once

#include <afx.h>

// The two programs that share the schedule store, by the owner id they write into the
// "ScheduleAccess" lock, and the single-instance mutex by which each is known to run.
enum ScheduleOwnerId
{
    kScheduleOwnerNone = 0,
    kScheduleOwnerApplication = 1,  // the backup application
    kScheduleOwnerDaemon = 2,       // the scheduler daemon
};

extern const char kApplicationMutexName[];  // "marlowen application create mutex unique name"
extern const char kDaemonMutexName[];       // "marlowen daemon application create mutex unique name"
extern const char kSchedulerMutexName[];    // "marlowen scheduler create mutex unique name", held during a scheduled run

// TRUE when a named mutex exists, with the "Global\" prefix or without it. Nothing is
// created; a mutex that exists but may not be opened by this user counts as existing.
BOOL NamedMutexExists(const char* name);

// The single-instance mutex name of an owner id; NULL for an id no program uses.
const char* GetScheduleOwnerMutexName(DWORD ownerId);

// TRUE when the program with that owner id runs (its single-instance mutex exists).
// An id that no program uses is never running.
BOOL IsScheduleOwnerRunning(DWORD ownerId);
