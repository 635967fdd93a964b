/*
 * Lets the user mark months and days of the month with buttons and shows the selection as text.
 * The buttons hold the working state: they are set from the schedule's flag arrays, read again for
 * the summary after each click, and written back by ApplyKind. Months are numbered 1 to 12 and
 * days 1 to 32, where 32 means the last day of the month. ValidateKind demands at least one of
 * each, a rule ApplyKind does not check.
 */
#include "ScheduleWizardPage3MonthlyDay.h"

#include "CalendarTexts.h"
#include "IndexedFlagArrayClass.h"
#include "ScheduleInfoClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const CScheduleTimingPage::Layout kMonthlyDayLayout = {
    IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY, IDC_SW_MDAY_MESSAGE, IDC_SW_MDAY_START_TITLE, IDC_SW_MDAY_START_DATE,
    IDC_SW_MDAY_START_TIME, IDC_SW_MDAY_END_CHECK, IDC_SW_MDAY_END_DATE, "IDS_SW_PAGE_3_MONTHLY_DAY_MESSAGE",
    "IDS_SW_PAGE_3_MONTHLY_DAY_START_DATE_TIME_TITLE", "IDS_SW_PAGE_3_MONTHLY_DAY_SPECIFY_END_DATE_CHECKBOX"};
const int kMonthlyDayMinimumMargin = (2 << 24) | 0xFFFFFF;
}

// Month 1 has an id apart from the rest and needs its own entry. Months 2 to 12 have ids 1480 to
// 1490 and day 1 follows with 1491, so a single range covers the other buttons.
BEGIN_MESSAGE_MAP(CScheduleWizardPage3MonthlyDay, CScheduleTimingPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_MDAY_MONTH_1, IDC_SW_MDAY_MONTH_1, OnSelectionClicked)
    ON_CONTROL_RANGE(BN_CLICKED, 1480, IDC_SW_MDAY_LAST_DAY, OnSelectionClicked)
END_MESSAGE_MAP()

CScheduleWizardPage3MonthlyDay::CScheduleWizardPage3MonthlyDay()
    : CScheduleTimingPage(kMonthlyDayLayout)
{
}

CScheduleWizardPage3MonthlyDay::~CScheduleWizardPage3MonthlyDay()
{
}

void CScheduleWizardPage3MonthlyDay::InitializeKindTexts()
{
    // Both gaps are taken from the original positions, before the rows are rearranged below.
    const int monthGap = GetItemGap(MonthButtonId(1), MonthButtonId(2));
    const int dayGap = GetItemGap(DayButtonId(1), DayButtonId(2));
    SetCaption(IDC_SW_MDAY_MONTH_TITLE, "IDS_SW_PAGE_3_MONTHLY_DAY_SPECIFY_MONTH_TITLE");
    SetCaption(IDC_SW_MDAY_DAY_TITLE, "IDS_SW_PAGE_3_MONTHLY_DAY_SPECIFY_DAY_TITLE");
    SetItemTextWithToolTip(this, IDC_SW_MDAY_LAST_DAY, DayOfMonthText(32));
    FitItemToText(IDC_SW_MDAY_MONTH_TITLE, 0, 20);
    FitItemToText(IDC_SW_MDAY_DAY_TITLE, 0, 20);

    CUIntArray months;
    for (int m = 1; m <= 12; ++m)
        months.Add(MonthButtonId(m));
    ArrangeItemsInRow(months, 0, monthGap, kMonthlyDayMinimumMargin);
    for (int row = 0; row < 4; ++row)
    {
        CUIntArray days;
        // Ten days go in each row until 32 is reached: the first row holds 1 to 10, and the fourth
        // holds only 31 and the last-day button.
        for (int d = row * 10 + 1; d <= row * 10 + 10 && d <= 32; ++d)
            days.Add(DayButtonId(d));
        ArrangeItemsInRow(days, 0, dayGap, kMonthlyDayMinimumMargin);
    }
    // The last-day button reaches to the right edge of day 30.
    CWnd* last = Item(IDC_SW_MDAY_LAST_DAY);
    // This has to follow the arranging of the rows, because it relies on the final positions of
    // both day 30 and the last-day button.
    RECT lastRect = GetWindowRectIn(last, this);
    lastRect.right = GetWindowRectIn(Item(DayButtonId(30)), this).right;
    MoveControlTo(last, this, lastRect);

    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    m_autosizeItems.AddItem(this, IDC_SW_MDAY_MONTH_TITLE, keep);
    m_autosizeItems.AddItem(this, IDC_SW_MDAY_DAY_TITLE, keep);
    for (int m = 1; m <= 12; ++m)
        m_autosizeItems.AddItem(this, MonthButtonId(m), keep);
    for (int d = 1; d <= 32; ++d)
        m_autosizeItems.AddItem(this, DayButtonId(d), keep);
    // The summary is also tied to the right and bottom edges, unlike the buttons, which keep their
    // place at the top left.
    m_autosizeItems.AddItem(this, IDC_SW_MDAY_SUMMARY, keep | CAutosizingDlgItem::kRight | CAutosizingDlgItem::kBottom);
}

void CScheduleWizardPage3MonthlyDay::InitializeKindControls()
{
    const ScheduleInfoClass& schedule = Schedule();
    const IndexedFlagArrayClass& months = schedule.m_monthlyDay.m_months;
    // The loop follows the array's own bounds, and the extra test skips indexes that have no
    // button. Buttons are only checked here, not cleared, so they are expected to start unchecked.
    for (int m = months.GetFirstIndex(); m <= months.GetLastIndex(); ++m)
    {
        if (months.IsSet(m) && m >= 1 && m <= 12)
            SetChecked(MonthButtonId(m), TRUE);
    }
    const IndexedFlagArrayClass& days = schedule.m_monthlyDay.m_days;
    for (int d = days.GetFirstIndex(); d <= days.GetLastIndex(); ++d)
    {
        if (days.IsSet(d) && d >= 1 && d <= 32)
            SetChecked(DayButtonId(d), TRUE);
    }
    // Setting the buttons from code does not send the click message, so the summary has to be
    // built explicitly.
    UpdateSelectionText();
}

void CScheduleWizardPage3MonthlyDay::UpdateSelectionText()
{
    // Temporary arrays are filled from the buttons, so the summary shows the current selection
    // while the schedule stays unchanged until ApplyKind.
    IndexedFlagArrayClass months = IndexedFlagArrayClass::ConstructMonths();
    for (int m = 1; m <= 12; ++m)
        months.Set(m, IsChecked(MonthButtonId(m)));
    IndexedFlagArrayClass days = IndexedFlagArrayClass::ConstructMonthDays();
    for (int d = 1; d <= 32; ++d)
        days.Set(d, IsChecked(DayButtonId(d)));
    CString notSpecified;
    GetUIString(notSpecified, 0, "IDS_SW_PAGE_3_MONTHLY_DAY_SELECTED_NOT_SPECIFIED");
    CString monthText = MonthListText(&months);
    CString dayText = DayListText(&days);
    // An empty list would leave a hole in the sentence, so each part falls back to the "not
    // specified" text separately.
    if (monthText.IsEmpty())
        monthText = notSpecified;
    if (dayText.IsEmpty())
        dayText = notSpecified;
    CString text;
    GetUIString(text, 0, "IDS_SW_PAGE_3_MONTHLY_DAY_SELECTED_INFO");
    ReplacePlaceholder(text, "--MONTH LIST--", monthText, FALSE);
    ReplacePlaceholder(text, "--DAY LIST--", dayText, FALSE);
    SetText(IDC_SW_MDAY_SUMMARY, text);
}

void CScheduleWizardPage3MonthlyDay::OnSelectionClicked(UINT)
{
    UpdateSelectionText();
}

BOOL CScheduleWizardPage3MonthlyDay::ValidateKind()
{
    BOOL anyMonth = FALSE;
    for (int m = 1; m <= 12; ++m)
        anyMonth = anyMonth || IsChecked(MonthButtonId(m));
    // Months are tested before days, so when both are missing only the month message is raised,
    // with the first month button passed along.
    if (!anyMonth)
        return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_MONTH_NOT_SPECIFIED", NULL, MonthButtonId(1));
    BOOL anyDay = FALSE;
    for (int d = 1; d <= 32; ++d)
        anyDay = anyDay || IsChecked(DayButtonId(d));
    if (!anyDay)
        return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_DAY_NOT_SPECIFIED", NULL, DayButtonId(1));
    return TRUE;
}

void CScheduleWizardPage3MonthlyDay::ApplyKind()
{
    ScheduleInfoClass& schedule = Schedule();
    IndexedFlagArrayClass& months = schedule.m_monthlyDay.m_months;
    // Each flag in the array is rewritten, so months no longer checked are cleared. An index
    // outside 1 to 12 is set to false without asking for a button.
    for (int m = months.GetFirstIndex(); m <= months.GetLastIndex(); ++m)
        months.Set(m, m >= 1 && m <= 12 && IsChecked(MonthButtonId(m)));
    IndexedFlagArrayClass& days = schedule.m_monthlyDay.m_days;
    for (int d = days.GetFirstIndex(); d <= days.GetLastIndex(); ++d)
        days.Set(d, d >= 1 && d <= 32 && IsChecked(DayButtonId(d)));
}
