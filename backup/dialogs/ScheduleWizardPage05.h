#pragma once

#include "ScheduleWizardPageBase.h"

// Schedule wizard page of the schedule's name, unique among the user's schedules (ignoring case).
class CScheduleWizardPage05 : public CScheduleWizardPageBase
{
public:
    CScheduleWizardPage05();
    virtual ~CScheduleWizardPage05();

    BOOL Validate();
    BOOL Apply();
    CString GetEnteredName() const;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void InitializeTexts();
    virtual void InitializeControls();
    DECLARE_MESSAGE_MAP()

    CEdit m_nameEdit;
};
