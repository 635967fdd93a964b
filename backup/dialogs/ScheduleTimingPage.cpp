#include "ScheduleTimingPage.h"

#include <afxcmn.h>
#include "ControlHelpers.h"
#include "ScheduleInfoClass.h"
#include "ScheduleWizardChecks.h"
#include "ScheduleWizardDialog.h"
#include "StringFunctions.h"
#include "UIString.h"

namespace
{
const char kTimeFormat[] = "H:mm";
}

CScheduleTimingPage::CScheduleTimingPage(const Layout& layout)
    : CScheduleWizardPageBase(layout.pageId), m_layout(layout)
{
}

CScheduleTimingPage::~CScheduleTimingPage()
{
}

void CScheduleTimingPage::UpdateMessageText()
{
    CString text;
    GetUIString(text, 0, m_layout.messageKey);
    ReplacePlaceholder(text, "--BACKUP NAME--", m_wizard->GetChosenBackupName(), FALSE);
    ReplacePlaceholder(text, "--SCHEDULE NAME--", m_wizard->GetEnteredScheduleName(), FALSE);
    SetText(m_layout.messageId, text);
}

void CScheduleTimingPage::InitializeTexts()
{
    Item(m_layout.startTimeId)->SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(kTimeFormat));
    const SYSTEMTIME minimum = DateInfoToSystemTime(GetMinimumDate());
    const SYSTEMTIME maximum = DateInfoToSystemTime(GetMaximumDate());
    SetDateTimeRange(Item(m_layout.startDateId), &minimum, &maximum);
    if (HasEndDate())
        SetDateTimeRange(Item(m_layout.endDateId), &minimum, &maximum);
    SetCaption(m_layout.startTitleId, m_layout.startTitleKey);
    if (HasEndDate())
        SetCaption(m_layout.endCheckId, m_layout.endCheckKey);

    InitializeKindTexts();

    const UINT stretch = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    m_autosizeItems.AddItem(this, m_layout.messageId, stretch);
    m_autosizeItems.AddItem(this, m_layout.startTitleId, stretch);
    m_autosizeItems.AddItem(this, m_layout.startDateId, keep);
    m_autosizeItems.AddItem(this, m_layout.startTimeId, keep);
    if (HasEndDate())
    {
        m_autosizeItems.AddItem(this, m_layout.endCheckId, stretch);
        m_autosizeItems.AddItem(this, m_layout.endDateId, keep);
    }
    m_initializing = FALSE;
}

void CScheduleTimingPage::InitializeControls()
{
    if (m_initializing)
        return;
    const ScheduleInfoClass& schedule = Schedule();
    const SYSTEMTIME start = ScheduleDateToPickerTime(schedule.m_startDate);
    SetPickerTime(m_layout.startTimeId, start);
    SetPickerTime(m_layout.startDateId, start);
    if (HasEndDate())
    {
        const BOOL hasFinish = schedule.m_finishDate.IsSet();
        SetChecked(m_layout.endCheckId, hasFinish);
        SetPickerTime(m_layout.endDateId, hasFinish ? ScheduleDateToPickerTime(schedule.m_finishDate) : start);
        UpdateEndDatePicker();
    }
    InitializeKindControls();
}

BOOL CScheduleTimingPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HasEndDate() && LOWORD(wParam) == m_layout.endCheckId && HIWORD(wParam) == BN_CLICKED)
    {
        UpdateEndDatePicker();
        return TRUE;
    }
    return CScheduleWizardPageBase::OnCommand(wParam, lParam);
}

SYSTEMTIME CScheduleTimingPage::GetPickerTime(int id) const
{
    SYSTEMTIME time;
    memset(&time, 0, sizeof(time));
    CWnd* picker = Item(id);
    if (picker != NULL)
        picker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
}

void CScheduleTimingPage::SetPickerTime(int id, const SYSTEMTIME& time)
{
    CWnd* picker = Item(id);
    if (picker != NULL)
        picker->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void CScheduleTimingPage::UpdateEndDatePicker()
{
    if (HasEndDate())
        EnableItem(m_layout.endDateId, IsChecked(m_layout.endCheckId));
}

DateInfoClass CScheduleTimingPage::ReadStart() const
{
    DateInfoClass start = CombinePickedDateAndTime(GetPickerTime(m_layout.startDateId), GetPickerTime(m_layout.startTimeId));
    NormalizeDateTime(&start);
    return start;
}

BOOL CScheduleTimingPage::IsEndChecked() const
{
    return HasEndDate() && IsChecked(m_layout.endCheckId);
}

DateInfoClass CScheduleTimingPage::ReadEnd() const
{
    return PickedEndDate(GetPickerTime(m_layout.endDateId));
}

BOOL CScheduleTimingPage::ReadAndValidate()
{
    const BOOL hasEnd = IsEndChecked();
    const ScheduleTimingProblem problem = CheckTimingStartEnd(ReadStart(), hasEnd, hasEnd ? ReadEnd() : DateInfoClass());
    if (problem != kTimingOk)
    {
        CMapStringToString placeholders;
        const char* key = GetTimingProblemMessage(problem, placeholders);
        const int focus = problem == kTimingStartOutOfRange ? m_layout.startDateId : m_layout.endDateId;
        return Fail(key, placeholders.IsEmpty() ? NULL : &placeholders, focus);
    }
    return ValidateKind();
}

BOOL CScheduleTimingPage::Apply()
{
    ScheduleInfoClass& schedule = Schedule();
    schedule.m_startDate = ReadStart();
    if (HasEndDate())
    {
        if (IsEndChecked())
            schedule.m_finishDate = ReadEnd();
        else
            schedule.m_finishDate.m_set = 0;
    }
    else
    {
        schedule.m_finishDate = CombineDateAndTime(schedule.m_startDate, 23, 59, 59);
    }
    ApplyKind();
    return TRUE;
}

void CScheduleTimingPage::SetStartAndEnd(const SYSTEMTIME& startDate, const SYSTEMTIME& startTime, BOOL endChecked,
                                         const SYSTEMTIME& endDate)
{
    SetPickerTime(m_layout.startDateId, startDate);
    SetPickerTime(m_layout.startTimeId, startTime);
    if (HasEndDate())
    {
        SetChecked(m_layout.endCheckId, endChecked);
        SetPickerTime(m_layout.endDateId, endDate);
        UpdateEndDatePicker();
    }
}

void CScheduleTimingPage::GetStartAndEnd(SYSTEMTIME& startDate, SYSTEMTIME& startTime, BOOL& endChecked,
                                         SYSTEMTIME& endDate) const
{
    startDate = GetPickerTime(m_layout.startDateId);
    startTime = GetPickerTime(m_layout.startTimeId);
    endChecked = IsEndChecked();
    endDate = HasEndDate() ? GetPickerTime(m_layout.endDateId) : startDate;
}

void CScheduleTimingPage::LayoutIntervalRow(int titleId1, int editId, int spinId, int titleId2, const char* key1,
                                            const char* key2)
{
    const int gap1 = GetItemGap(titleId1, editId);
    const int gap2 = GetItemGap(editId, spinId);
    const int gap3 = GetItemGap(spinId, titleId2);
    CString text1;
    CString text2;
    GetUIString(text1, 0, key1);
    GetUIString(text2, 0, key2);
    SetText(titleId1, text1);
    SetText(titleId2, text2);
    FitItemToText(titleId1, 0, 20);
    FitItemToText(titleId2, 0, 20);
    if (text1.IsEmpty())
    {
        // The row starts where the empty caption starts.
        CWnd* title = Item(titleId1);
        RECT rect = GetWindowRectIn(title, this);
        rect.right = rect.left;
        MoveControlTo(title, this, rect);
        PlaceItemBeside(titleId1, editId, 0, 0);
    }
    else
    {
        PlaceItemBeside(titleId1, editId, 0, gap1);
    }
    PlaceItemBeside(editId, spinId, 0, gap2);
    PlaceItemBeside(spinId, titleId2, 0, gap3);
}

int CScheduleTimingPage::ReadInterval(int editId) const
{
    return CStringToInt(GetText(editId));
}

BOOL CScheduleTimingPage::ValidateInterval(int editId)
{
    CMapStringToString placeholders;
    int corrected = 0;
    const char* key = CheckIntervalText(GetText(editId), placeholders, corrected);
    if (key == NULL)
        return TRUE;
    MessageBoxByKey(key, &placeholders, MB_OK, (UINT)-1);
    CString value;
    IntToCString(value, corrected);
    SetText(editId, value);
    m_wizard->ShowPage(m_pageId);
    FocusItem(editId);
    return FALSE;
}

void CScheduleTimingPage::StepInterval(int editId, int delta)
{
    CString value;
    IntToCString(value, StepIntervalText(GetText(editId), delta));
    SetText(editId, value);
    CWnd* edit = Item(editId);
    if (edit != NULL)
    {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SendMessage(EM_SCROLLCARET);
    }
}
