#pragma once

#include "BaseObject.h"

// Kind record of a schedule that runs once, at the schedule's start date-time.
class ScheduleInfoOnlyOnceInfo : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoOnlyOnceInfo)
public:
    ScheduleInfoOnlyOnceInfo();
    virtual ~ScheduleInfoOnlyOnceInfo();
    virtual void Serialize(CArchive& ar);

    void SetDefaults();
};
