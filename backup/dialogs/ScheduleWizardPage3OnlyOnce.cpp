/*
 * Gives the shared timing page the dialog template, control ids and text keys of a run-once
 * schedule; zero ids and a NULL key stand where the weekly layout names its end date controls.
 */
#include "ScheduleWizardPage3OnlyOnce.h"

#include "resource.h"

namespace
{
const CScheduleTimingPage::Layout kOnlyOnceLayout = {
    IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE, IDC_SW_ONCE_MESSAGE, IDC_SW_ONCE_START_TITLE, IDC_SW_ONCE_START_DATE,
    IDC_SW_ONCE_START_TIME, 0, 0, "IDS_SW_PAGE_3_ONLY_ONCE_MESSAGE", "IDS_SW_PAGE_3_ONLY_ONCE_START_DATE_TIME_TITLE",
    NULL};
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage3OnlyOnce, CScheduleTimingPage)
END_MESSAGE_MAP()

CScheduleWizardPage3OnlyOnce::CScheduleWizardPage3OnlyOnce()
    : CScheduleTimingPage(kOnlyOnceLayout)
{
}

CScheduleWizardPage3OnlyOnce::~CScheduleWizardPage3OnlyOnce()
{
}
