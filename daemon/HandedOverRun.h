#pragma once

#include <afx.h>

#include "DateInfoClass.h"

class ScheduleInfoClass;

// The scheduled run the daemon handed to the backup application and has not yet seen end. It is
// kept in the registry below the schedule key while the run goes on, so that a daemon that ended
// meanwhile completes the run's log entry at its next start.
class HandedOverRun
{
public:
    HandedOverRun() : m_scheduleId(0), m_setId(0) {}
    void TakeFrom(const ScheduleInfoClass& schedule, const DateInfoClass& handedOver);

    // TRUE when written; Load FALSE when there is none (or it is damaged).
    BOOL Save(const CString& scheduleKey) const;
    BOOL Load(const CString& scheduleKey);
    static void Clear(const CString& scheduleKey);

    // TRUE when the set's history in its hard-disk destination holds a backup made at or after the
    // hand-over: the run completed. FALSE when none is there or the history cannot be read.
    BOOL HistoryShowsBackup() const;

    DWORD m_scheduleId;
    int m_setId;
    CString m_backupName;
    CString m_scheduleName;
    CString m_hardDiskPath;
    DateInfoClass m_handedOver;
};
