#include "ScheduleListTexts.h"

#include "CalendarTexts.h"
#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleValueTexts.h"
#include "StringFunctions.h"
#include "SystemTimeText.h"
#include "UIString.h"

namespace
{
void Replace(CString& text, const char* placeholder, const CString& value)
{
    ReplacePlaceholder(text, placeholder, value, FALSE);
}

BOOL ContainsId(const CDWordArray& ids, DWORD id)
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    {
        if (ids[i] == id)
            return TRUE;
    }
    return FALSE;
}

const ScheduleInfoClass* FindById(const ScheduleArrayClass& schedules, DWORD id)
{
    for (int i = 0; i < schedules.GetSize(); ++i)
    {
        if (schedules.GetAt(i)->m_scheduleId == id)
            return schedules.GetAt(i);
    }
    return NULL;
}
}

CString FormatScheduleDescription(const ScheduleInfoClass& schedule)
{
    const BOOL hasFinish = schedule.m_finishDate.IsSet();
    CString text;
    switch (schedule.m_kind)
    {
    case SCHEDULE_KIND_ONLY_ONCE:
        GetUIString(text, 0, "IDS_SCHEDULE_LIST_ONLY_ONCE_MESSAGE");
        break;
    case SCHEDULE_KIND_DAILY:
        GetUIString(text, 0, hasFinish ? "IDS_SCHEDULE_LIST_DAILY_MESSAGE" : "IDS_SCHEDULE_LIST_DAILY_NO_FINISH_MESSAGE");
        Replace(text, "--INTERVAL--", DecimalText(schedule.m_daily.m_interval + 1));
        break;
    case SCHEDULE_KIND_WEEKLY:
        GetUIString(text, 0,
                    hasFinish ? "IDS_SCHEDULE_LIST_WEEKLY_MESSAGE" : "IDS_SCHEDULE_LIST_WEEKLY_NO_FINISH_MESSAGE");
        Replace(text, "--INTERVAL--", DecimalText(schedule.m_weekly.m_interval + 1));
        Replace(text, "--WEEKDAY LIST--", WeekdayListText(&schedule.m_weekly.m_weekdays));
        break;
    case SCHEDULE_KIND_MONTHLY_DAY:
        GetUIString(text, 0,
                    hasFinish ? "IDS_SCHEDULE_LIST_MONTHLY_DAY_MESSAGE"
                              : "IDS_SCHEDULE_LIST_MONTHLY_DAY_NO_FINISH_MESSAGE");
        Replace(text, "--MONTH LIST--", MonthListText(&schedule.m_monthlyDay.m_months));
        Replace(text, "--DAY LIST--", DayListText(&schedule.m_monthlyDay.m_days));
        break;
    case SCHEDULE_KIND_MONTHLY_WEEK:
        GetUIString(text, 0,
                    hasFinish ? "IDS_SCHEDULE_LIST_MONTHLY_WEEK_MESSAGE"
                              : "IDS_SCHEDULE_LIST_MONTHLY_WEEK_NO_FINISH_MESSAGE");
        Replace(text, "--MONTH LIST--", MonthListText(&schedule.m_monthlyWeek.m_months));
        Replace(text, "--WEEK LIST--", WeekListText(&schedule.m_monthlyWeek.m_weeks));
        Replace(text, "--WEEKDAY LIST--", WeekdayListText(&schedule.m_monthlyWeek.m_weekdays));
        break;
    default:
        break;
    }
    Replace(text, "--BACKUP NAME--", static_cast<const CString&>(schedule.m_backupName));
    Replace(text, "--SCHEDULE NAME--", static_cast<const CString&>(schedule.m_name));
    Replace(text, "--START DATE--", LongDateText(schedule.m_startDate));
    Replace(text, "--START TIME--", TimeText(schedule.m_startDate));
    if (hasFinish)
        Replace(text, "--FINISH DATE--", LongDateText(schedule.m_finishDate));
    return text;
}

void ComputeScheduleRuns(const ScheduleArrayClass& schedules, const CUIntArray& enabled, const DateInfoClass& now,
                         int maxLines, CArray<ScheduleRunLine, const ScheduleRunLine&>& lines)
{
    lines.RemoveAll();
    const int count = schedules.GetSize();
    CArray<DateInfoClass, const DateInfoClass&> cursors;
    for (int i = 0; i < count; ++i)
        cursors.Add(schedules.GetAt(i)->m_lastRunDate);

    while (lines.GetSize() < maxLines)
    {
        int winner = -1;
        DateInfoClass winningDate;
        for (int i = 0; i < count; ++i)
        {
            if (i >= enabled.GetSize() || enabled[i] == 0)
                continue;
            const ScheduleInfoClass* schedule = schedules.GetAt(i);
            DateInfoClass candidate = schedule->GetNextExecutionDate(&cursors[i]);
            if (schedule->m_skipPolicy == 0)
            {
                while (candidate.IsSet() && candidate < now)
                    candidate = schedule->GetNextExecutionDate(&candidate);
            }
            if (!candidate.IsSet())
                continue;
            if (winner < 0 || candidate < winningDate)
            {
                winner = i;
                winningDate = candidate;
            }
        }
        if (winner < 0)
            break;

        ScheduleRunLine line;
        line.scheduleIndex = winner;
        line.date = winningDate;
        line.due = winningDate <= now;
        lines.Add(line);

        const ScheduleInfoClass* schedule = schedules.GetAt(winner);
        if (schedule->m_skipPolicy == 2)
        {
            for (;;)
            {
                const DateInfoClass next = schedule->GetNextExecutionDate(&winningDate);
                if (!next.IsSet() || next > now)
                    break;
                winningDate = next;
            }
        }
        cursors[winner] = winningDate;
    }
}

CString FormatScheduleRunLine(const ScheduleInfoClass& schedule, const ScheduleRunLine& line)
{
    CString text;
    if (!line.due)
        GetUIString(text, 0, "IDS_SCHEDULE_LIST_EXECUTE_MESSAGE");
    else if (schedule.m_busyPolicy == 0)
        GetUIString(text, 0, "IDS_SCHEDULE_LIST_EXECUTE_AFTER_EXIT_MESSAGE");
    else if (schedule.m_busyPolicy == 1 || schedule.m_busyPolicy == 2)
        GetUIString(text, 0, "IDS_SCHEDULE_LIST_EXECUTE_IMMEDIATELY_MESSAGE");
    else
        return CString();
    Replace(text, "--START DATE--", LongDateText(line.date));
    Replace(text, "--START TIME--", TimeText(line.date));
    Replace(text, "--BACKUP NAME--", static_cast<const CString&>(schedule.m_backupName));
    Replace(text, "--SCHEDULE NAME--", static_cast<const CString&>(schedule.m_name));
    return text;
}

void MergeStoredScheduleChanges(ScheduleArrayClass& schedules, const CDWordArray& idsAtOpen,
                                const ScheduleArrayClass& stored, CUIntArray& removed)
{
    removed.RemoveAll();
    for (int i = schedules.GetSize() - 1; i >= 0; --i)
    {
        ScheduleInfoClass* schedule = schedules.GetAt(i);
        if (!ContainsId(idsAtOpen, schedule->m_scheduleId))
            continue;
        const ScheduleInfoClass* current = FindById(stored, schedule->m_scheduleId);
        if (current == NULL)
        {
            removed.Add((UINT)i);
            continue;
        }
        if (current->m_lastRunDate.IsSet() && current->m_lastRunDate > schedule->m_lastRunDate)
            schedule->m_lastRunDate = current->m_lastRunDate;
    }
}
