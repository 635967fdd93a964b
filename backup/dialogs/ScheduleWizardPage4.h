#pragma once

#include "ScheduleWizardPageBase.h"

// Last page of the schedule wizard: the schedule's options and, for an encrypted backup set,
// how its password reaches the scheduled run. A saved password is checked against the set
// and kept only as enciphered key material; an edited schedule shows a masked placeholder.
class CScheduleWizardPage4 : public CScheduleWizardPageBase
{
public:
    CScheduleWizardPage4();
    virtual ~CScheduleWizardPage4();

    void UpdateMessageText();
    BOOL ValidatePassword();
    BOOL Apply();
    // The backup page chose another set: a new password becomes necessary.
    void RequirePasswordEntry();

    int m_appliedPasswordMode;
    BOOL m_passwordMustBeEntered;

protected:
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg void OnPasswordModeChange();
    afx_msg void OnPasswordChange();
    DECLARE_MESSAGE_MAP()

    int GetSelection(int listId) const;
    void SelectItem(int listId, int item);
    void EnablePasswordEntry(BOOL enable);
    void FillList(int listId, const char* itemKey);
    CString ReadPasswordText() const;
    BOOL m_writingPlaceholder;
};
