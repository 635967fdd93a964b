#pragma once

#include "ScheduleWizardPageBase.h"

// First page of the schedule wizard when a schedule is added: what the wizard does.
class CScheduleWizardPage00 : public CScheduleWizardPageBase
{
public:
    CScheduleWizardPage00();
    virtual ~CScheduleWizardPage00();

protected:
    virtual void InitializeTexts();
    DECLARE_MESSAGE_MAP()
};
