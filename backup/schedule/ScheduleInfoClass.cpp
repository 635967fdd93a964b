/*
 * Creates, copies and compares schedules. A new schedule draws a fresh id and starts at the
 * current local minute, while a copy goes through the assignment operator and keeps the id of its
 * source. Key material is wiped before it is replaced and when a schedule is destroyed. Comparison
 * ignores name, id, policies and the finish and last-run dates.
 */
#include "ScheduleInfoClass.h"

#include "CConvertDataInstanceEntryClass.h"
#include "ScheduleId.h"

IMPLEMENT_SERIAL(ScheduleInfoClass, CBaseObject, 0)

namespace
{
const int kNoEncryption = kConvertKindNoEncryption;

void CopyBytes(TemporaryMemoryClass<char*>& target, const TemporaryMemoryClass<char*>& source)
{
    // The old bytes are overwritten while the target still refers to them; after the assignment
    // they could no longer be reached here.
    target.ZeroFill();
    target = source;
}
}

DateInfoClass GetScheduleStartNow()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DateInfoClass start = MakeDateInfoFromSystemTime(now);
    // Runs inherit their time of day from the start, so 14:37:52 becomes 14:37:00 and later runs
    // fall on the whole minute too.
    start.m_second = 0;
    return start;
}

// The finish and last-run dates stay unset, so a new schedule has no end and its first run is the
// start itself.
ScheduleInfoClass::ScheduleInfoClass()
    : m_scheduleId(GetUniqueScheduleId()),
      m_enabled(TRUE),
      m_backupSetUniqueId(-1),
      m_backupSetSerialNumber(-1),
      m_encodeKind(kNoEncryption),
      m_startDate(GetScheduleStartNow()),
      m_kind(SCHEDULE_KIND_DAILY),
      m_skipPolicy(2),
      m_removeAfterLastRun(TRUE),
      m_busyPolicy(0),
      m_errorPolicy(0),
      m_savePassword(0)
{
}

// The initial values are only placeholders for the assignment in the body. No id is drawn from
// GetUniqueScheduleId, so copying does not use one up.
ScheduleInfoClass::ScheduleInfoClass(const ScheduleInfoClass& other)
    : CBaseObject(),
      m_scheduleId(0),
      m_enabled(FALSE),
      m_backupSetUniqueId(0),
      m_backupSetSerialNumber(0),
      m_encodeKind(0),
      m_kind(0),
      m_skipPolicy(0),
      m_removeAfterLastRun(FALSE),
      m_busyPolicy(0),
      m_errorPolicy(0),
      m_savePassword(0)
{
    *this = other;
}

ScheduleInfoClass::~ScheduleInfoClass()
{
    // The body runs before the members are destroyed, so the buffer still exists when it is wiped.
    m_password.ZeroFill();
}

ScheduleInfoClass& ScheduleInfoClass::operator=(const ScheduleInfoClass& other)
{
    // Needed for more than speed: on self-assignment CopyBytes would zero the very bytes it is
    // about to copy.
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_scheduleId = other.m_scheduleId;
    m_enabled = other.m_enabled;
    m_backupSetUniqueId = other.m_backupSetUniqueId;
    m_backupSetSerialNumber = other.m_backupSetSerialNumber;
    m_hardDiskPath = other.m_hardDiskPath;
    m_encodeKind = other.m_encodeKind;
    m_backupName = other.m_backupName;
    m_extraText = other.m_extraText;
    m_startDate = other.m_startDate;
    m_finishDate = other.m_finishDate;
    m_lastRunDate = other.m_lastRunDate;
    m_kind = other.m_kind;
    // The kind records are copied member by member, so a setting added to one of them needs its
    // own line here.
    m_daily.m_interval = other.m_daily.m_interval;
    m_weekly.m_interval = other.m_weekly.m_interval;
    m_weekly.m_weekdays = other.m_weekly.m_weekdays;
    m_monthlyDay.m_months = other.m_monthlyDay.m_months;
    m_monthlyDay.m_days = other.m_monthlyDay.m_days;
    m_monthlyDay.m_missingDayRule = other.m_monthlyDay.m_missingDayRule;
    m_monthlyWeek.m_months = other.m_monthlyWeek.m_months;
    m_monthlyWeek.m_weeks = other.m_monthlyWeek.m_weeks;
    m_monthlyWeek.m_weekdays = other.m_monthlyWeek.m_weekdays;
    m_monthlyWeek.m_missingDayRule = other.m_monthlyWeek.m_missingDayRule;
    m_skipPolicy = other.m_skipPolicy;
    m_removeAfterLastRun = other.m_removeAfterLastRun;
    m_busyPolicy = other.m_busyPolicy;
    m_errorPolicy = other.m_errorPolicy;
    m_savePassword = other.m_savePassword;
    CopyBytes(m_password, other.m_password);
    CopyBytes(m_passwordCheckA, other.m_passwordCheckA);
    CopyBytes(m_passwordCheckB, other.m_passwordCheckB);
    return *this;
}

BOOL ScheduleInfoClass::IsEqual(const ScheduleInfoClass& other) const
{
    if (m_backupSetUniqueId != other.m_backupSetUniqueId ||
        m_backupSetSerialNumber != other.m_backupSetSerialNumber)
        return FALSE;
    if (CompareDates(m_startDate, other.m_startDate) != 0)
        return FALSE;
    if (m_kind != other.m_kind)
        return FALSE;
    // Only the selected kind counts: two weekly schedules stay equal even if their unused daily
    // intervals differ.
    switch (m_kind)
    {
    case SCHEDULE_KIND_DAILY:
        return m_daily.m_interval == other.m_daily.m_interval;
    case SCHEDULE_KIND_WEEKLY:
        return m_weekly.m_interval == other.m_weekly.m_interval &&
               m_weekly.m_weekdays.IsEqual(other.m_weekly.m_weekdays);
    case SCHEDULE_KIND_MONTHLY_DAY:
        return m_monthlyDay.m_months.IsEqual(other.m_monthlyDay.m_months) &&
               m_monthlyDay.m_days.IsEqual(other.m_monthlyDay.m_days) &&
               m_monthlyDay.m_missingDayRule == other.m_monthlyDay.m_missingDayRule;
    case SCHEDULE_KIND_MONTHLY_WEEK:
        return m_monthlyWeek.m_months.IsEqual(other.m_monthlyWeek.m_months) &&
               m_monthlyWeek.m_weeks.IsEqual(other.m_monthlyWeek.m_weeks) &&
               m_monthlyWeek.m_weekdays.IsEqual(other.m_monthlyWeek.m_weekdays) &&
               m_monthlyWeek.m_missingDayRule == other.m_monthlyWeek.m_missingDayRule;
    // An only-once schedule has no further settings compared here, so the same backup set, start
    // and kind are enough. Unknown kind codes are treated alike.
    default:
        return TRUE;
    }
}
