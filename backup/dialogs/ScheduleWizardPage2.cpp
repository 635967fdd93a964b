/*
 * Chooses the kind of schedule and, through it, the timing page that follows. One table ties each
 * radio button to its schedule kind and timing page, and the lookups in both directions read it.
 * The checked radio button is the working state; the schedule receives the kind in Apply.
 * SynchronizeTimingPages carries the dates and times entered on one timing page over to the
 * others, so they survive a change of kind.
 */
#include "ScheduleWizardPage2.h"

#include "ControlHelpers.h"
#include "ScheduleInfoClass.h"
#include "ScheduleTimingPage.h"
#include "ScheduleWizardDialog.h"
#include "UIString.h"
#include "resource.h"

namespace
{
struct KindRadio
{
    int radioId;
    int kind;
    UINT timingPage;
};

// A new kind needs a row here and a radio id inside the range from IDC_SW_PAGE2_DAILY to
// IDC_SW_PAGE2_ONLY_ONCE, because the message map and the loops below walk that range.
const KindRadio kKindRadios[] = {
    {IDC_SW_PAGE2_DAILY, SCHEDULE_KIND_DAILY, IDD_SCHEDULE_WIZARD_PAGE3_DAILY},
    {IDC_SW_PAGE2_WEEKLY, SCHEDULE_KIND_WEEKLY, IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY},
    {IDC_SW_PAGE2_MONTHLY_DAY, SCHEDULE_KIND_MONTHLY_DAY, IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY},
    {IDC_SW_PAGE2_MONTHLY_WEEK, SCHEDULE_KIND_MONTHLY_WEEK, IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK},
    {IDC_SW_PAGE2_ONLY_ONCE, SCHEDULE_KIND_ONLY_ONCE, IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE},
};
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage2, CScheduleWizardPageBase)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_PAGE2_DAILY, IDC_SW_PAGE2_ONLY_ONCE, OnKindClicked)
END_MESSAGE_MAP()

CScheduleWizardPage2::CScheduleWizardPage2()
    : CScheduleWizardPageBase(IDD_SCHEDULE_WIZARD_PAGE2), m_initialRadio(0)
{
}

CScheduleWizardPage2::~CScheduleWizardPage2()
{
}

int CScheduleWizardPage2::KindOfRadio(int radioId)
{
    for (const KindRadio& entry : kKindRadios)
    {
        if (entry.radioId == radioId)
            return entry.kind;
    }
    return -1;
}

// Returns 0 for a kind that is not in the table; InitializeControls then checks no radio button,
// and Validate demands a choice.
int CScheduleWizardPage2::RadioOfKind(int kind)
{
    for (const KindRadio& entry : kKindRadios)
    {
        if (entry.kind == kind)
            return entry.radioId;
    }
    return 0;
}

UINT CScheduleWizardPage2::TimingPageOfRadio(int radioId)
{
    for (const KindRadio& entry : kKindRadios)
    {
        if (entry.radioId == radioId)
            return entry.timingPage;
    }
    return 0;
}

void CScheduleWizardPage2::InitializeTexts()
{
    SetCaption(IDC_SW_PAGE2_DAILY, "IDS_SW_PAGE_2_DAILY_BUTTON");
    SetCaption(IDC_SW_PAGE2_WEEKLY, "IDS_SW_PAGE_2_WEEKLY_BUTTON");
    SetCaption(IDC_SW_PAGE2_MONTHLY_DAY, "IDS_SW_PAGE_2_MONTHLY_DAY_BUTTON");
    SetCaption(IDC_SW_PAGE2_MONTHLY_WEEK, "IDS_SW_PAGE_2_MONTHLY_WEEK_BUTTON");
    SetCaption(IDC_SW_PAGE2_ONLY_ONCE, "IDS_SW_PAGE_2_ONLY_ONCE_BUTTON");
    const UINT stretch = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_SW_PAGE2_MESSAGE, stretch);
    for (int id = IDC_SW_PAGE2_DAILY; id <= IDC_SW_PAGE2_ONLY_ONCE; ++id)
        m_autosizeItems.AddItem(this, id, stretch);
    m_initializing = FALSE;
}

void CScheduleWizardPage2::InitializeControls()
{
    // The stored kind's radio button is remembered so that OnKindClicked can tell a real change
    // from a click on the kind already set.
    m_initialRadio = RadioOfKind(Schedule().m_kind);
    for (int id = IDC_SW_PAGE2_DAILY; id <= IDC_SW_PAGE2_ONLY_ONCE; ++id)
        SetChecked(id, id == m_initialRadio);
}

int CScheduleWizardPage2::GetCheckedRadio() const
{
    for (int id = IDC_SW_PAGE2_DAILY; id <= IDC_SW_PAGE2_ONLY_ONCE; ++id)
    {
        if (IsChecked(id))
            return id;
    }
    return 0;
}

void CScheduleWizardPage2::OnKindClicked(UINT id)
{
    // The flag is set here but not taken back: with weekly stored, a click on daily sets it, and a
    // click back on weekly leaves it set.
    if ((int)id != m_initialRadio)
    {
        m_wizard->m_kindChanged = TRUE;
        m_wizard->UpdateButtons();
    }
}

void CScheduleWizardPage2::UpdateMessageText()
{
    CString text;
    GetUIString(text, 0, "IDS_SW_PAGE_2_MESSAGE");
    ReplacePlaceholder(text, "--BACKUP NAME--", m_wizard->GetChosenBackupName(), FALSE);
    ReplacePlaceholder(text, "--SCHEDULE NAME--", m_wizard->GetEnteredScheduleName(), FALSE);
    SetText(IDC_SW_PAGE2_MESSAGE, text);
}

BOOL CScheduleWizardPage2::Validate()
{
    return GetCheckedRadio() != 0 || Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_CHOOSE_CONTINUE_TYPE", NULL, IDC_SW_PAGE2_DAILY);
}

BOOL CScheduleWizardPage2::Apply()
{
    const int radio = GetCheckedRadio();
    // Without this test, KindOfRadio(0) would put -1 into the schedule as its kind.
    if (radio != 0)
        Schedule().m_kind = (short)KindOfRadio(radio);
    return TRUE;
}

void CScheduleWizardPage2::SynchronizeTimingPages()
{
    // With no radio button checked the page id is 0, and a NULL page ends the method before
    // anything is copied.
    CScheduleTimingPage* source = m_wizard->GetTimingPage(TimingPageOfRadio(GetCheckedRadio()));
    if (source == NULL)
        return;
    SYSTEMTIME startDate;
    SYSTEMTIME startTime;
    BOOL endChecked = FALSE;
    SYSTEMTIME endDate;
    source->GetStartAndEnd(startDate, startTime, endChecked, endDate);
    if (!source->HasEndDate())
    {
        // The run-once page has no end; the daily page's end stands in.
        SYSTEMTIME unusedDate;
        SYSTEMTIME unusedTime;
        // Only the end check and end date are wanted from the daily page. Its start goes into
        // unused variables, so the start taken from the run-once page is kept.
        m_wizard->GetTimingPage(IDD_SCHEDULE_WIZARD_PAGE3_DAILY)->GetStartAndEnd(unusedDate, unusedTime, endChecked,
                                                                                   endDate);
    }
    // The loop includes the source page itself. The run-once page is also handed the end values,
    // although it has no end date of its own.
    for (const KindRadio& entry : kKindRadios)
        m_wizard->GetTimingPage(entry.timingPage)->SetStartAndEnd(startDate, startTime, endChecked, endDate);
}
