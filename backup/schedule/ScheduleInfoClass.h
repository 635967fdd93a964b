#pragma once

#include "BaseObject.h"
#include "DateInfoClass.h"
#include "ExtHeapString.h"
#include "TemporaryMemoryClass.h"
#include "ScheduleInfoDailyInfo.h"
#include "ScheduleInfoMonthlyDayInfo.h"
#include "ScheduleInfoMonthlyWeekInfo.h"
#include "ScheduleInfoOnlyOnceInfo.h"
#include "ScheduleInfoWeeklyInfo.h"

// Kind codes of ScheduleInfoClass::m_kind; each selects one embedded kind record.
enum
{
    SCHEDULE_KIND_ONLY_ONCE = 0,
    SCHEDULE_KIND_DAILY = 1,
    SCHEDULE_KIND_WEEKLY = 2,
    SCHEDULE_KIND_MONTHLY_DAY = 3,
    SCHEDULE_KIND_MONTHLY_WEEK = 4,
};

// One schedule: which backup set to back up, when, and what to do with missed runs, a busy
// backup application and errors. Shared by the backup application and the daemon; it leaves
// memory only as its archive image (Serialize). Callers read and write the fields directly.
class ScheduleInfoClass : public CBaseObject
{
    DECLARE_SERIAL(ScheduleInfoClass)
public:
    ScheduleInfoClass();
    ScheduleInfoClass(const ScheduleInfoClass& other);
    virtual ~ScheduleInfoClass();

    ScheduleInfoClass& operator=(const ScheduleInfoClass& other);

    virtual void Serialize(CArchive& ar);
    // Same backup set, start and settings of the selected kind.
    virtual BOOL IsEqual(const ScheduleInfoClass& other) const;

    // The next run after 'after' (or after m_lastRunDate when 'after' is null or unset);
    // an unset record when there is none. Pure: reads neither the clock nor the registry.
    DateInfoClass GetNextExecutionDate(const DateInfoClass* after) const;

    CExtHeapString m_name;
    DWORD m_scheduleId;
    BOOL m_enabled;
    int m_backupSetUniqueId;
    int m_backupSetSerialNumber;
    CExtHeapString m_hardDiskPath;
    int m_encodeKind;
    CExtHeapString m_backupName;
    CExtHeapString m_extraText;
    DateInfoClass m_startDate;
    DateInfoClass m_finishDate;
    DateInfoClass m_lastRunDate;
    short m_kind;
    ScheduleInfoOnlyOnceInfo m_onlyOnce;
    ScheduleInfoDailyInfo m_daily;
    ScheduleInfoWeeklyInfo m_weekly;
    ScheduleInfoMonthlyDayInfo m_monthlyDay;
    ScheduleInfoMonthlyWeekInfo m_monthlyWeek;
    short m_skipPolicy;
    BOOL m_removeAfterLastRun;
    short m_busyPolicy;
    short m_errorPolicy;
    short m_savePassword;
    // Key material enciphered with the program's protection key; never the password.
    TemporaryMemoryClass<char*> m_password;
    TemporaryMemoryClass<char*> m_passwordCheckA;
    TemporaryMemoryClass<char*> m_passwordCheckB;

private:
    void StoreImage(CArchive& ar);
    void LoadImage(CArchive& ar);
};

// The local time now with the seconds set to 0, as new schedules start.
DateInfoClass GetScheduleStartNow();
