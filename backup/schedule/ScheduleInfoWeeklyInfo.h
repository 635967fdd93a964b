#pragma once

#include "BaseObject.h"
#include "IndexedFlagArrayClass.h"

// Kind record of a weekly schedule: the chosen weekdays every m_interval + 1 weeks.
class ScheduleInfoWeeklyInfo : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoWeeklyInfo)
public:
    ScheduleInfoWeeklyInfo();
    virtual ~ScheduleInfoWeeklyInfo();
    virtual void Serialize(CArchive& ar);

    void SetDefaults();

    int m_interval;
    IndexedFlagArrayClass m_weekdays;  // 0 Sunday to 6 Saturday
};
