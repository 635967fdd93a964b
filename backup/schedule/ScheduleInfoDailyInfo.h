#pragma once

#include "BaseObject.h"

// Kind record of a daily schedule: runs are m_interval + 1 days apart.
class ScheduleInfoDailyInfo : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoDailyInfo)
public:
    ScheduleInfoDailyInfo();
    virtual ~ScheduleInfoDailyInfo();
    virtual void Serialize(CArchive& ar);

    void SetDefaults();

    int m_interval;
};
