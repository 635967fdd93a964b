#pragma once

#include "ScheduleTimingPage.h"

// Timing page of a schedule that runs once: start date and time only; the schedule ends on
// the day of its run.
class CScheduleWizardPage3OnlyOnce : public CScheduleTimingPage
{
public:
    CScheduleWizardPage3OnlyOnce();
    virtual ~CScheduleWizardPage3OnlyOnce();

protected:
    DECLARE_MESSAGE_MAP()
};
