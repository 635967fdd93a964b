#pragma once

#include "BaseObject.h"
#include "IndexedFlagArrayClass.h"

// Kind record of a schedule that runs on chosen weekdays of chosen weeks of chosen months.
class ScheduleInfoMonthlyWeekInfo : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoMonthlyWeekInfo)
public:
    ScheduleInfoMonthlyWeekInfo();
    virtual ~ScheduleInfoMonthlyWeekInfo();
    virtual void Serialize(CArchive& ar);

    void SetDefaults();

    IndexedFlagArrayClass m_months;    // 1-12
    IndexedFlagArrayClass m_weeks;     // 1-6, 6 = the last week
    IndexedFlagArrayClass m_weekdays;  // 0 Sunday to 6 Saturday
    short m_missingDayRule;            // 0: past the month's end falls on its last day; 1: dropped
};
