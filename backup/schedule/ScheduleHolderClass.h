#pragma once

#include "ScheduleArrayClass.h"

// Plain owner of a schedule list, through which the list dialog, the scheduled-job runner
// and the daemon load, change and save the schedules.
class ScheduleHolderClass
{
public:
    ScheduleHolderClass();
    virtual ~ScheduleHolderClass();

    // The schedules held so far are deleted first; schedules read before a damaged value
    // stay in the list and the load reports FALSE.
    BOOL LoadSchedulesFromRegistry(const char* keyPath);
    // Writes every schedule as "ScheduleInfo<n>" and removes the surplus numbers.
    BOOL SaveSchedulesToRegistry(const char* keyPath) const;

    ScheduleArrayClass m_schedules;

private:
    ScheduleHolderClass(const ScheduleHolderClass&);
    ScheduleHolderClass& operator=(const ScheduleHolderClass&);
};
