#pragma once

#include "ScheduleTimingPage.h"

// Timing page of a schedule on chosen weekdays of chosen weeks (1-5 and the last) of chosen
// months, with a summary of the choice that follows every click.
class CScheduleWizardPage3MonthlyWeek : public CScheduleTimingPage
{
public:
    CScheduleWizardPage3MonthlyWeek();
    virtual ~CScheduleWizardPage3MonthlyWeek();

    static int MonthButtonId(int month) { return 1538 + month; }
    static int WeekBoxId(int week) { return 1550 + week; }
    static int WeekdayBoxId(int weekday) { return 1557 + weekday; }

    void UpdateSelectionText();

protected:
    virtual void InitializeKindTexts();
    virtual void InitializeKindControls();
    virtual BOOL ValidateKind();
    virtual void ApplyKind();

    afx_msg void OnSelectionClicked(UINT id);
    DECLARE_MESSAGE_MAP()
};
