#pragma once

#include <afxwin.h>
#include <afxcoll.h>
#include "AutosizingDialog.h"
#include "ScheduleDocumentChooser.h"
#include "ScheduleWizardPage00.h"
#include "ScheduleWizardPage05.h"
#include "ScheduleWizardPage1.h"
#include "ScheduleWizardPage2.h"
#include "ScheduleWizardPage3Daily.h"
#include "ScheduleWizardPage3MonthlyDay.h"
#include "ScheduleWizardPage3MonthlyWeek.h"
#include "ScheduleWizardPage3OnlyOnce.h"
#include "ScheduleWizardPage3Weekly.h"
#include "ScheduleWizardPage4.h"

class ScheduleInfoClass;

// The modal wizard in which one schedule is created or changed. Its ten pages hand their
// controls over to the wizard's window, which shows one page at a time; the schedule is
// written only by OK, after every page on the way has passed its check, and then gets a new
// id and no last run. UI thread only.
class CScheduleWizardDialog : public CAutosizingDialog
{
public:
    // The schedule and the other schedules' names belong to the caller.
    CScheduleWizardDialog(ScheduleInfoClass* schedule, BOOL add, const CStringArray* otherNames, CWnd* parent);
    virtual ~CScheduleWizardDialog();

    void ShowPage(UINT pageId);
    void UpdateButtons();
    UINT GetCurrentPage() const { return m_currentPage; }

    CString GetChosenBackupName() const;
    CString GetEnteredScheduleName() const;
    CScheduleWizardPage1* GetBackupPage() { return &m_page1; }
    CScheduleTimingPage* GetTimingPage(UINT pageId);
    CScheduleWizardPageBase* GetPage(UINT pageId);
    void RequirePasswordEntry() { m_page4.RequirePasswordEntry(); }

    ScheduleInfoClass* m_schedule;
    BOOL m_add;
    const CStringArray* m_otherNames;
    // How page 158 lets the user pick a backup set document (none: the button does nothing).
    ScheduleDocumentChooser m_chooseDocument;
    BOOL m_newSchedule;
    BOOL m_kindChanged;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg void OnNext();
    afx_msg void OnPrevious();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    CScheduleTimingPage* GetCheckedTimingPage();
    BOOL ValidateTimingOfCheckedKind();

    CScheduleWizardPage00 m_page00;
    CScheduleWizardPage05 m_page05;
    CScheduleWizardPage1 m_page1;
    CScheduleWizardPage2 m_page2;
    CScheduleWizardPage3OnlyOnce m_page3OnlyOnce;
    CScheduleWizardPage3Daily m_page3Daily;
    CScheduleWizardPage3Weekly m_page3Weekly;
    CScheduleWizardPage3MonthlyDay m_page3MonthlyDay;
    CScheduleWizardPage3MonthlyWeek m_page3MonthlyWeek;
    CScheduleWizardPage4 m_page4;
    UINT m_currentPage;

private:
    CScheduleWizardPageBase* PageInCreationOrder(int index);
};
