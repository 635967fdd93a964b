#pragma once

#include "ScheduleTimingPage.h"

// Timing page of a schedule on chosen days (1-31 and the last day) of chosen months, with a
// summary of the choice that follows every click.
class CScheduleWizardPage3MonthlyDay : public CScheduleTimingPage
{
public:
    CScheduleWizardPage3MonthlyDay();
    virtual ~CScheduleWizardPage3MonthlyDay();

    static int MonthButtonId(int month) { return month == 1 ? 1470 : 1478 + month; }
    static int DayButtonId(int day) { return 1490 + day; }

    void UpdateSelectionText();

protected:
    virtual void InitializeKindTexts();
    virtual void InitializeKindControls();
    virtual BOOL ValidateKind();
    virtual void ApplyKind();

    afx_msg void OnSelectionClicked(UINT id);
    DECLARE_MESSAGE_MAP()
};
