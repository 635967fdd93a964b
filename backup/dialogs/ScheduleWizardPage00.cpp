/*
 * Fills the wizard's opening page, which has two texts and takes no input, and sets how they
 * follow a change of size.
 */
#include "ScheduleWizardPage00.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CScheduleWizardPage00, CScheduleWizardPageBase)
END_MESSAGE_MAP()

CScheduleWizardPage00::CScheduleWizardPage00()
    : CScheduleWizardPageBase(IDD_SCHEDULE_WIZARD_PAGE00)
{
}

CScheduleWizardPage00::~CScheduleWizardPage00()
{
}

void CScheduleWizardPage00::InitializeTexts()
{
    SetCaption(IDC_SW_PAGE00_MESSAGE, "IDS_SW_PAGE_00_MESSAGE");
    SetCaption(IDC_SW_PAGE00_INFO, "IDS_SW_PAGE_00_INFO");
    m_autosizeItems.AddItem(this, IDC_SW_PAGE00_MESSAGE,
                            CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight);
    // Only this text is also tied to the bottom edge, so it takes up the extra height.
    m_autosizeItems.AddItem(this, IDC_SW_PAGE00_INFO,
                            CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight |
                                CAutosizingDlgItem::kBottom);
    m_initializing = FALSE;
}
