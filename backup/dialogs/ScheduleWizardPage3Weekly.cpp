/*
 * Adds a week interval and seven weekday boxes to the shared timing page and moves both between
 * the controls and the schedule's weekly settings. The interval is stored one lower than it is
 * shown, so filling and applying must shift it in opposite directions. Validation wants a usable
 * interval and at least one weekday; applying reads the same controls without checking them again,
 * so it relies on validation having passed.
 */
#include "ScheduleWizardPage3Weekly.h"

#include <afxcmn.h>
#include "CalendarTexts.h"
#include "ScheduleInfoClass.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const CScheduleTimingPage::Layout kWeeklyLayout = {
    IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY, IDC_SW_WEEKLY_MESSAGE, IDC_SW_WEEKLY_START_TITLE, IDC_SW_WEEKLY_START_DATE,
    IDC_SW_WEEKLY_START_TIME, IDC_SW_WEEKLY_END_CHECK, IDC_SW_WEEKLY_END_DATE, "IDS_SW_PAGE_3_WEEKLY_MESSAGE",
    "IDS_SW_PAGE_3_WEEKLY_START_DATE_TIME_TITLE", "IDS_SW_PAGE_3_WEEKLY_SPECIFY_END_DATE_CHECKBOX"};
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage3Weekly, CScheduleTimingPage)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SW_WEEKLY_INTERVAL_SPIN, OnIntervalSpin)
END_MESSAGE_MAP()

CScheduleWizardPage3Weekly::CScheduleWizardPage3Weekly()
    : CScheduleTimingPage(kWeeklyLayout)
{
}

CScheduleWizardPage3Weekly::~CScheduleWizardPage3Weekly()
{
}

void CScheduleWizardPage3Weekly::InitializeKindTexts()
{
    // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, so
    // this is 0 to 999.
    Item(IDC_SW_WEEKLY_INTERVAL_SPIN)->SendMessage(UDM_SETRANGE, 0, MAKELPARAM(999, 0));
    LayoutIntervalRow(IDC_SW_WEEKLY_INTERVAL_TITLE1, IDC_SW_WEEKLY_INTERVAL_EDIT, IDC_SW_WEEKLY_INTERVAL_SPIN,
                      IDC_SW_WEEKLY_INTERVAL_TITLE2, "IDS_SW_PAGE_3_WEEKLY_INTERVAL_TITLE_1",
                      "IDS_SW_PAGE_3_WEEKLY_INTERVAL_TITLE_2");
    SetCaption(IDC_SW_WEEKLY_WEEKDAY_TITLE, "IDS_SW_PAGE_3_WEEKLY_SPECIFY_WEEKDAY_TITLE");
    CUIntArray fitted;
    fitted.Add(IDC_SW_WEEKLY_WEEKDAY_TITLE);
    for (int d = 0; d < 7; ++d)
    {
        SetItemTextWithToolTip(this, IDC_SW_WEEKLY_WEEKDAY_FIRST + d, WeekdayText(d));
        fitted.Add(IDC_SW_WEEKLY_WEEKDAY_FIRST + d);
    }
    FitItemsToText(fitted, 0, 20);

    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    static const int ids[] = {IDC_SW_WEEKLY_INTERVAL_TITLE1, IDC_SW_WEEKLY_INTERVAL_EDIT, IDC_SW_WEEKLY_INTERVAL_SPIN,
                              IDC_SW_WEEKLY_INTERVAL_TITLE2, IDC_SW_WEEKLY_WEEKDAY_TITLE};
    for (int id : ids)
        m_autosizeItems.AddItem(this, id, keep);
    for (int d = 0; d < 7; ++d)
        m_autosizeItems.AddItem(this, IDC_SW_WEEKLY_WEEKDAY_FIRST + d, keep);
}

void CScheduleWizardPage3Weekly::InitializeKindControls()
{
    const ScheduleInfoClass& schedule = Schedule();
    CString value;
    // The stored interval counts from zero: a stored 0 is shown as 1 (every week), a stored 1 as
    // 2.
    IntToCString(value, schedule.m_weekly.m_interval + 1);
    SetText(IDC_SW_WEEKLY_INTERVAL_EDIT, value);
    const IndexedFlagArrayClass& weekdays = schedule.m_weekly.m_weekdays;
    for (int d = weekdays.GetFirstIndex(); d <= weekdays.GetLastIndex(); ++d)
    {
        // The flag array brings its own index range, so indexes outside the seven boxes are
        // skipped; otherwise the sum could address an unrelated control.
        if (weekdays.IsSet(d) && d >= 0 && d < 7)
            SetChecked(IDC_SW_WEEKLY_WEEKDAY_FIRST + d, TRUE);
    }
}

BOOL CScheduleWizardPage3Weekly::ValidateKind()
{
    if (!ValidateInterval(IDC_SW_WEEKLY_INTERVAL_EDIT))
        return FALSE;
    // One checked day is enough, so the search ends at the first; with none, the message sends the
    // user to the first weekday box.
    for (int d = 0; d < 7; ++d)
    {
        if (IsChecked(IDC_SW_WEEKLY_WEEKDAY_FIRST + d))
            return TRUE;
    }
    return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEKDAY_NOT_SPECIFIED", NULL, IDC_SW_WEEKLY_WEEKDAY_FIRST);
}

void CScheduleWizardPage3Weekly::ApplyKind()
{
    ScheduleInfoClass& schedule = Schedule();
    // Reverses the shift made when the edit was filled: an entered 2 is stored as 1.
    schedule.m_weekly.m_interval = ReadInterval(IDC_SW_WEEKLY_INTERVAL_EDIT) - 1;
    IndexedFlagArrayClass& weekdays = schedule.m_weekly.m_weekdays;
    for (int d = weekdays.GetFirstIndex(); d <= weekdays.GetLastIndex(); ++d)
        weekdays.Set(d, IsChecked(IDC_SW_WEEKLY_WEEKDAY_FIRST + d));
}

void CScheduleWizardPage3Weekly::OnIntervalSpin(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    // The arrows change the number in the edit through the base class; the zero result lets the
    // spin control accept its own position change.
    StepInterval(IDC_SW_WEEKLY_INTERVAL_EDIT, change->iDelta);
    *result = 0;
}
