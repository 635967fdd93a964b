#pragma once

#include "ScheduleTimingPage.h"

// Timing page of a daily schedule: start, optional last day, and runs every 1 to 999 days.
class CScheduleWizardPage3Daily : public CScheduleTimingPage
{
public:
    CScheduleWizardPage3Daily();
    virtual ~CScheduleWizardPage3Daily();

protected:
    virtual void InitializeKindTexts();
    virtual void InitializeKindControls();
    virtual BOOL ValidateKind();
    virtual void ApplyKind();

    afx_msg void OnIntervalSpin(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
