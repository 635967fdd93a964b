#pragma once

#include "ScheduleTimingPage.h"

// Timing page of a weekly schedule: start, optional last day, every 1 to 999 weeks on the
// chosen weekdays.
class CScheduleWizardPage3Weekly : public CScheduleTimingPage
{
public:
    CScheduleWizardPage3Weekly();
    virtual ~CScheduleWizardPage3Weekly();

protected:
    virtual void InitializeKindTexts();
    virtual void InitializeKindControls();
    virtual BOOL ValidateKind();
    virtual void ApplyKind();

    afx_msg void OnIntervalSpin(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
