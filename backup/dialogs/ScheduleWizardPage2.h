#pragma once

#include "ScheduleWizardPageBase.h"

// Schedule wizard page of the kind of schedule, which decides the timing page that follows.
class CScheduleWizardPage2 : public CScheduleWizardPageBase
{
public:
    CScheduleWizardPage2();
    virtual ~CScheduleWizardPage2();

    void UpdateMessageText();
    BOOL Validate();
    BOOL Apply();
    // Copies start, end check and end date of the checked kind's timing page into all five.
    void SynchronizeTimingPages();

    // The radio that is checked (0 when none), its kind and its timing page; -1 / 0 for none.
    int GetCheckedRadio() const;
    static int KindOfRadio(int radioId);
    static int RadioOfKind(int kind);
    static UINT TimingPageOfRadio(int radioId);

    int m_initialRadio;

protected:
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg void OnKindClicked(UINT id);
    DECLARE_MESSAGE_MAP()
};
