#pragma once

#include "BaseObject.h"
#include "IndexedFlagArrayClass.h"

// Kind record of a schedule that runs on chosen days of chosen months.
class ScheduleInfoMonthlyDayInfo : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoMonthlyDayInfo)
public:
    ScheduleInfoMonthlyDayInfo();
    virtual ~ScheduleInfoMonthlyDayInfo();
    virtual void Serialize(CArchive& ar);

    void SetDefaults();

    IndexedFlagArrayClass m_months;  // 1-12
    IndexedFlagArrayClass m_days;    // 1-32, 32 = the month's last day
    short m_missingDayRule;          // 0: a missing day falls on the last day; 1: dropped
};
