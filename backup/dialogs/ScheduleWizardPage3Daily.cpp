/*
 * Adds the "every N days" interval to the common timing page, which is given this page's control
 * and text ids through a layout table. The schedule stores the interval counted from zero while
 * the edit control shows it counted from one, so loading adds 1 and applying subtracts 1.
 * ValidateKind should accept the text before ApplyKind converts it.
 */
#include "ScheduleWizardPage3Daily.h"

#include <afxcmn.h>
#include "ScheduleInfoClass.h"
#include "StringFunctions.h"
#include "resource.h"

namespace
{
const CScheduleTimingPage::Layout kDailyLayout = {
    IDD_SCHEDULE_WIZARD_PAGE3_DAILY, IDC_SW_DAILY_MESSAGE, IDC_SW_DAILY_START_TITLE, IDC_SW_DAILY_START_DATE,
    IDC_SW_DAILY_START_TIME, IDC_SW_DAILY_END_CHECK, IDC_SW_DAILY_END_DATE, "IDS_SW_PAGE_3_DAILY_MESSAGE",
    "IDS_SW_PAGE_3_DAILY_START_DATE_TIME_TITLE", "IDS_SW_PAGE_3_DAILY_SPECIFY_END_DATE_CHECKBOX"};
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage3Daily, CScheduleTimingPage)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SW_DAILY_INTERVAL_SPIN, OnIntervalSpin)
END_MESSAGE_MAP()

CScheduleWizardPage3Daily::CScheduleWizardPage3Daily()
    : CScheduleTimingPage(kDailyLayout)
{
}

CScheduleWizardPage3Daily::~CScheduleWizardPage3Daily()
{
}

void CScheduleWizardPage3Daily::InitializeKindTexts()
{
    // The maximum goes in the low word and the minimum in the high word, so this sets the range 1
    // to 999.
    Item(IDC_SW_DAILY_INTERVAL_SPIN)->SendMessage(UDM_SETRANGE, 0, MAKELPARAM(999, 1));
    LayoutIntervalRow(IDC_SW_DAILY_INTERVAL_TITLE1, IDC_SW_DAILY_INTERVAL_EDIT, IDC_SW_DAILY_INTERVAL_SPIN,
                      IDC_SW_DAILY_INTERVAL_TITLE2, "IDS_SW_PAGE_3_DAILY_INTERVAL_TITLE_1",
                      "IDS_SW_PAGE_3_DAILY_INTERVAL_TITLE_2");
    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    static const int ids[] = {IDC_SW_DAILY_INTERVAL_TITLE1, IDC_SW_DAILY_INTERVAL_EDIT, IDC_SW_DAILY_INTERVAL_SPIN,
                              IDC_SW_DAILY_INTERVAL_TITLE2};
    for (int id : ids)
        m_autosizeItems.AddItem(this, id, keep);
}

void CScheduleWizardPage3Daily::InitializeKindControls()
{
    CString value;
    // A stored 0 is shown as 1, every day; a stored 6 is shown as 7.
    IntToCString(value, Schedule().m_daily.m_interval + 1);
    SetText(IDC_SW_DAILY_INTERVAL_EDIT, value);
}

BOOL CScheduleWizardPage3Daily::ValidateKind()
{
    return ValidateInterval(IDC_SW_DAILY_INTERVAL_EDIT);
}

void CScheduleWizardPage3Daily::ApplyKind()
{
    // The reverse of the conversion in InitializeKindControls: an entered 7 is stored as 6.
    Schedule().m_daily.m_interval = ReadInterval(IDC_SW_DAILY_INTERVAL_EDIT) - 1;
}

void CScheduleWizardPage3Daily::OnIntervalSpin(NMHDR* header, LRESULT* result)
{
    // The arrows count up as the position grows; the control's own position is not used.
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    // iDelta is the signed step the control proposes, so one handler serves both arrows.
    StepInterval(IDC_SW_DAILY_INTERVAL_EDIT, change->iDelta);
    *result = 0;
}
