#pragma once

#include <afxwin.h>
#include <afxcoll.h>
#include "TabBaseDialog.h"

class CScheduleWizardDialog;
class ScheduleInfoClass;

// Common ground of the schedule wizard's pages: the owning wizard, and control access that
// works before and after the wizard has taken the page's controls into its own window.
// The page window itself stays hidden; its background is never erased. UI thread only.
class CScheduleWizardPageBase : public CTabBaseDialog
{
public:
    CScheduleWizardPageBase(UINT templateId);
    virtual ~CScheduleWizardPageBase();

    // Set by the wizard before the page window is created.
    void SetWizardPageOwner(CScheduleWizardDialog* wizard) { m_wizard = wizard; }
    UINT GetPageId() const { return m_pageId; }
    BOOL HoldsControl(UINT id) const;

    CWnd* Item(int id) const;
    CString GetText(int id) const;
    void SetText(int id, const CString& text);
    BOOL IsChecked(int id) const;
    void SetChecked(int id, BOOL checked);
    void EnableItem(int id, BOOL enable);
    void SetCaption(int id, const char* key);

protected:
    virtual BOOL OnInitDialog();
    ScheduleInfoClass& Schedule() const;
    // Shows the message, returns the wizard to this page with the control focused: FALSE.
    BOOL Fail(const char* key, const CMapStringToString* placeholders, int focusId);
    void FocusItem(int id);

    CScheduleWizardDialog* m_wizard;
    UINT m_pageId;
};
