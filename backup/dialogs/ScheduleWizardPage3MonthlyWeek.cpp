/*
 * Lets the user combine months, weeks of the month and weekdays, and shows the combination as
 * text. The check state of the controls is the working copy: it is loaded from three flag arrays
 * of the schedule, summarized again after each click, and written back by ApplyKind. Months and
 * weeks are numbered from 1, weekdays from 0, and each loop and range test depends on that
 * difference. ValidateKind requires a choice in all three groups and has to pass before ApplyKind,
 * which stores whatever is checked.
 */
#include "ScheduleWizardPage3MonthlyWeek.h"

#include "CalendarTexts.h"
#include "IndexedFlagArrayClass.h"
#include "ScheduleInfoClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const CScheduleTimingPage::Layout kMonthlyWeekLayout = {
    IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK, IDC_SW_MWEEK_MESSAGE, IDC_SW_MWEEK_START_TITLE, IDC_SW_MWEEK_START_DATE,
    IDC_SW_MWEEK_START_TIME, IDC_SW_MWEEK_END_CHECK, IDC_SW_MWEEK_END_DATE, "IDS_SW_PAGE_3_MONTHLY_WEEK_MESSAGE",
    "IDS_SW_PAGE_3_MONTHLY_WEEK_START_DATE_TIME_TITLE", "IDS_SW_PAGE_3_MONTHLY_WEEK_SPECIFY_END_DATE_CHECKBOX"};
const int kMonthlyWeekMinimumMargin = (2 << 24) | 0xFFFFFF;
}

// The range spans 25 ids, matching 12 months, 6 weeks and 7 weekdays, so one handler covers the
// three groups. The resizing loop in InitializeKindTexts uses the same limits, and both have to
// change together.
BEGIN_MESSAGE_MAP(CScheduleWizardPage3MonthlyWeek, CScheduleTimingPage)
    ON_CONTROL_RANGE(BN_CLICKED, 1539, 1563, OnSelectionClicked)
END_MESSAGE_MAP()

CScheduleWizardPage3MonthlyWeek::CScheduleWizardPage3MonthlyWeek()
    : CScheduleTimingPage(kMonthlyWeekLayout)
{
}

CScheduleWizardPage3MonthlyWeek::~CScheduleWizardPage3MonthlyWeek()
{
}

void CScheduleWizardPage3MonthlyWeek::InitializeKindTexts()
{
    // The gap between the first two month buttons is read before ArrangeItemsInRow moves them.
    const int monthGap = GetItemGap(MonthButtonId(1), MonthButtonId(2));
    SetCaption(IDC_SW_MWEEK_MONTH_TITLE, "IDS_SW_PAGE_3_MONTHLY_WEEK_SPECIFY_MONTH_TITLE");
    SetCaption(IDC_SW_MWEEK_WEEK_TITLE, "IDS_SW_PAGE_3_MONTHLY_WEEK_SPECIFY_WEEK_TITLE");
    SetCaption(IDC_SW_MWEEK_WEEKDAY_TITLE, "IDS_SW_PAGE_3_MONTHLY_WEEK_SPECIFY_WEEKDAY_TITLE");
    // The week and weekday captions have to be set before the fitting below, which measures the
    // boxes by their text.
    for (int w = 1; w <= 6; ++w)
        SetItemTextWithToolTip(this, WeekBoxId(w), WeekOfMonthText(w));
    for (int d = 0; d < 7; ++d)
        SetItemTextWithToolTip(this, WeekdayBoxId(d), WeekdayText(d));

    CUIntArray months;
    for (int m = 1; m <= 12; ++m)
        months.Add(MonthButtonId(m));
    ArrangeItemsInRow(months, 0, monthGap, kMonthlyWeekMinimumMargin);

    FitItemToText(IDC_SW_MWEEK_MONTH_TITLE, 0, 20);
    CUIntArray weeks;
    // The title is put in the same list as its boxes, so the whole group is fitted in one call;
    // the weekday group is handled the same way.
    weeks.Add(IDC_SW_MWEEK_WEEK_TITLE);
    for (int w = 1; w <= 6; ++w)
        weeks.Add(WeekBoxId(w));
    FitItemsToText(weeks, 0, 20);
    CUIntArray weekdays;
    weekdays.Add(IDC_SW_MWEEK_WEEKDAY_TITLE);
    for (int d = 0; d < 7; ++d)
        weekdays.Add(WeekdayBoxId(d));
    FitItemsToText(weekdays, 0, 20);

    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    m_autosizeItems.AddItem(this, IDC_SW_MWEEK_MONTH_TITLE, keep);
    m_autosizeItems.AddItem(this, IDC_SW_MWEEK_WEEK_TITLE, keep);
    m_autosizeItems.AddItem(this, IDC_SW_MWEEK_WEEKDAY_TITLE, keep);
    // These controls stay at the top left when the page is resized, while the summary below is
    // also tied to the right and bottom edges.
    for (int id = 1539; id <= 1563; ++id)
        m_autosizeItems.AddItem(this, id, keep);
    m_autosizeItems.AddItem(this, IDC_SW_MWEEK_SUMMARY,
                            keep | CAutosizingDlgItem::kRight | CAutosizingDlgItem::kBottom);
}

void CScheduleWizardPage3MonthlyWeek::InitializeKindControls()
{
    const ScheduleInfoClass& schedule = Schedule();
    const IndexedFlagArrayClass& months = schedule.m_monthlyWeek.m_months;
    for (int m = months.GetFirstIndex(); m <= months.GetLastIndex(); ++m)
    {
        // Flags outside 1 to 12 have no button and are passed over, whatever bounds the array has.
        if (months.IsSet(m) && m >= 1 && m <= 12)
            SetChecked(MonthButtonId(m), TRUE);
    }
    const IndexedFlagArrayClass& weeks = schedule.m_monthlyWeek.m_weeks;
    for (int w = weeks.GetFirstIndex(); w <= weeks.GetLastIndex(); ++w)
    {
        if (weeks.IsSet(w) && w >= 1 && w <= 6)
            SetChecked(WeekBoxId(w), TRUE);
    }
    const IndexedFlagArrayClass& weekdays = schedule.m_monthlyWeek.m_weekdays;
    for (int d = weekdays.GetFirstIndex(); d <= weekdays.GetLastIndex(); ++d)
    {
        // Zero is a valid weekday here, so the lower limit differs from the one for months and
        // weeks; a test for 1 would lose the first weekday.
        if (weekdays.IsSet(d) && d >= 0 && d <= 6)
            SetChecked(WeekdayBoxId(d), TRUE);
    }
    // Checking boxes from code raises no click message, so the first summary has to be requested
    // here.
    UpdateSelectionText();
}

// Works on temporary arrays built from the controls, so a click changes the text but not the
// schedule. The list functions turn the flags into readable text.
void CScheduleWizardPage3MonthlyWeek::UpdateSelectionText()
{
    IndexedFlagArrayClass months = IndexedFlagArrayClass::ConstructMonths();
    for (int m = 1; m <= 12; ++m)
        months.Set(m, IsChecked(MonthButtonId(m)));
    IndexedFlagArrayClass weeks = IndexedFlagArrayClass::ConstructMonthWeeks();
    for (int w = 1; w <= 6; ++w)
        weeks.Set(w, IsChecked(WeekBoxId(w)));
    IndexedFlagArrayClass weekdays = IndexedFlagArrayClass::ConstructWeekdays();
    for (int d = 0; d < 7; ++d)
        weekdays.Set(d, IsChecked(WeekdayBoxId(d)));
    CString notSpecified;
    GetUIString(notSpecified, 0, "IDS_SW_PAGE_3_MONTHLY_WEEK_SELECTED_NOT_SPECIFIED");
    CString monthText = MonthListText(&months);
    CString weekText = WeekListText(&weeks);
    CString weekdayText = WeekdayListText(&weekdays);
    // Each of the three parts is replaced on its own: with months and weeks chosen but no weekday,
    // only the weekday part reads "not specified".
    if (monthText.IsEmpty())
        monthText = notSpecified;
    if (weekText.IsEmpty())
        weekText = notSpecified;
    if (weekdayText.IsEmpty())
        weekdayText = notSpecified;
    CString text;
    GetUIString(text, 0, "IDS_SW_PAGE_3_MONTHLY_WEEK_SELECTED_INFO");
    ReplacePlaceholder(text, "--MONTH LIST--", monthText, FALSE);
    ReplacePlaceholder(text, "--WEEK LIST--", weekText, FALSE);
    ReplacePlaceholder(text, "--WEEKDAY LIST--", weekdayText, FALSE);
    SetText(IDC_SW_MWEEK_SUMMARY, text);
}

void CScheduleWizardPage3MonthlyWeek::OnSelectionClicked(UINT)
{
    UpdateSelectionText();
}

BOOL CScheduleWizardPage3MonthlyWeek::ValidateKind()
{
    BOOL any = FALSE;
    for (int m = 1; m <= 12; ++m)
        any = any || IsChecked(MonthButtonId(m));
    if (!any)
        return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_MONTH_NOT_SPECIFIED", NULL, MonthButtonId(1));
    // The shared flag has to be reset for each group, otherwise a checked month would also count
    // as a chosen week and weekday.
    any = FALSE;
    for (int w = 1; w <= 6; ++w)
        any = any || IsChecked(WeekBoxId(w));
    if (!any)
        return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEK_NOT_SPECIFIED", NULL, WeekBoxId(1));
    any = FALSE;
    for (int d = 0; d < 7; ++d)
        any = any || IsChecked(WeekdayBoxId(d));
    // Groups are tested in the order month, week, weekday, and the first empty one ends the check,
    // so one message is raised at a time. Weekday 0 is the first box of its group.
    if (!any)
        return Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEKDAY_NOT_SPECIFIED", NULL, WeekdayBoxId(0));
    return TRUE;
}

void CScheduleWizardPage3MonthlyWeek::ApplyKind()
{
    ScheduleInfoClass& schedule = Schedule();
    IndexedFlagArrayClass& months = schedule.m_monthlyWeek.m_months;
    // The loop runs over the array's bounds rather than the buttons, so old flags are cleared as
    // well as new ones set, and an index without a button becomes false.
    for (int m = months.GetFirstIndex(); m <= months.GetLastIndex(); ++m)
        months.Set(m, m >= 1 && m <= 12 && IsChecked(MonthButtonId(m)));
    IndexedFlagArrayClass& weeks = schedule.m_monthlyWeek.m_weeks;
    for (int w = weeks.GetFirstIndex(); w <= weeks.GetLastIndex(); ++w)
        weeks.Set(w, w >= 1 && w <= 6 && IsChecked(WeekBoxId(w)));
    IndexedFlagArrayClass& weekdays = schedule.m_monthlyWeek.m_weekdays;
    // The accepted range is 0 to 6. For an index of 7 the range test fails first, so WeekdayBoxId
    // is not called and the flag is cleared.
    for (int d = weekdays.GetFirstIndex(); d <= weekdays.GetLastIndex(); ++d)
        weekdays.Set(d, d >= 0 && d <= 6 && IsChecked(WeekdayBoxId(d)));
}
