/*
 * Takes the schedule's name from an edit control and checks it against the other names held by the
 * wizard. The control is filled from the schedule, Validate judges its current text, and Apply
 * copies that text into the schedule. Apply makes no check of its own, so Validate has to pass
 * first.
 */
#include "ScheduleWizardPage05.h"

#include "ScheduleInfoClass.h"
#include "ScheduleWizardChecks.h"
#include "ScheduleWizardDialog.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CScheduleWizardPage05, CScheduleWizardPageBase)
END_MESSAGE_MAP()

CScheduleWizardPage05::CScheduleWizardPage05()
    : CScheduleWizardPageBase(IDD_SCHEDULE_WIZARD_PAGE05)
{
}

CScheduleWizardPage05::~CScheduleWizardPage05()
{
}

void CScheduleWizardPage05::DoDataExchange(CDataExchange* dx)
{
    CScheduleWizardPageBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_SW_PAGE05_NAME_EDIT, m_nameEdit);
}

void CScheduleWizardPage05::InitializeTexts()
{
    SetCaption(IDC_SW_PAGE05_MESSAGE, "IDS_SW_PAGE_05_MESSAGE");
    SetCaption(IDC_SW_PAGE05_NAME_TITLE, "IDS_SW_PAGE_05_SCHEDULE_NAME_TITLE");
    const UINT stretch = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_SW_PAGE05_MESSAGE, stretch);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE05_NAME_TITLE, stretch);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE05_NAME_EDIT, stretch);
    m_initializing = FALSE;
}

void CScheduleWizardPage05::InitializeControls()
{
    const ScheduleInfoClass& schedule = Schedule();
    // The test is on the backup name, not the schedule name: while no backup set is recorded, a
    // default name is proposed with the other names taken into account. Otherwise the stored name
    // is shown.
    if (CString(static_cast<const CString&>(schedule.m_backupName)).IsEmpty())
        m_nameEdit.SetWindowText(ProposeScheduleName(LoadMapString("IDS_SW_DEFAULT_SCHEDULE_NAME"),
                                                     *m_wizard->m_otherNames));
    else
        m_nameEdit.SetWindowText(static_cast<const CString&>(schedule.m_name));
}

CString CScheduleWizardPage05::GetEnteredName() const
{
    CString name;
    m_nameEdit.GetWindowText(name);
    return name;
}

BOOL CScheduleWizardPage05::Validate()
{
    // A NULL key means the name is accepted; any other key selects the message given to Fail.
    const char* key = CheckScheduleName(GetEnteredName(), *m_wizard->m_otherNames);
    return key == NULL || Fail(key, NULL, IDC_SW_PAGE05_NAME_EDIT);
}

BOOL CScheduleWizardPage05::Apply()
{
    Schedule().m_name = GetEnteredName();
    return TRUE;
}
