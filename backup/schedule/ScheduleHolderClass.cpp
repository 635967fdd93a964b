/*
 * Passes loading and saving on to the one schedule list it holds, and returns that list's result
 * unchanged.
 */
#include "ScheduleHolderClass.h"

ScheduleHolderClass::ScheduleHolderClass()
{
}

ScheduleHolderClass::~ScheduleHolderClass()
{
}

BOOL ScheduleHolderClass::LoadSchedulesFromRegistry(const char* keyPath)
{
    return m_schedules.LoadSchedulesFromRegistry(keyPath);
}

BOOL ScheduleHolderClass::SaveSchedulesToRegistry(const char* keyPath) const
{
    return m_schedules.SaveSchedulesToRegistry(keyPath);
}
