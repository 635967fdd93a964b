/*
 * Checks the schedule record in memory: the values a new one starts with, what a copy carries
 * over, what equality takes into account, and how ids are handed out. The record tests build
 * ScheduleInfoClass objects, change a few fields and compare, with MakeDate and DateText keeping
 * dates readable. NextScheduleId remembers the last id between calls, so its test measures later
 * ids against the first one it receives and not against fixed numbers.
 */
#include <gtest/gtest.h>

#include "ScheduleId.h"
#include "ScheduleInfoClass.h"
#include "ScheduleTestSupport.h"

namespace
{
void SetBytes(TemporaryMemoryClass<char*>& target, const char* text)
{
    // The size excludes the terminator, so "check-a" makes a buffer of 7 bytes and BytesOf gives
    // back exactly the same text.
    target.Resize((unsigned)strlen(text));
    memcpy(target.m_buffer, text, strlen(text));
}

std::string BytesOf(const TemporaryMemoryClass<char*>& bytes)
{
    // With size 0 the buffer pointer is not looked at, because a std::string must not be built
    // from a null pointer.
    return bytes.m_size == 0 ? std::string() : std::string(bytes.m_buffer, bytes.m_size);
}
}

TEST(ScheduleRecord, DefaultsOfTheRecordAndItsKinds)
{
    ScheduleInfoClass schedule;
    EXPECT_TRUE(schedule.m_enabled);
    EXPECT_EQ(-1, schedule.m_backupSetUniqueId);
    EXPECT_EQ(-1, schedule.m_backupSetSerialNumber);
    EXPECT_EQ(2000, schedule.m_encodeKind);
    EXPECT_EQ(SCHEDULE_KIND_DAILY, schedule.m_kind);
    EXPECT_EQ(2, schedule.m_skipPolicy);
    EXPECT_TRUE(schedule.m_removeAfterLastRun);
    EXPECT_EQ(0, schedule.m_busyPolicy);
    EXPECT_EQ(0, schedule.m_errorPolicy);
    EXPECT_EQ(0, schedule.m_savePassword);
    EXPECT_EQ(0u, schedule.m_password.m_size);
    EXPECT_TRUE(schedule.m_startDate.IsSet());
    EXPECT_EQ(0, schedule.m_startDate.m_second);
    EXPECT_FALSE(schedule.m_finishDate.IsSet());
    EXPECT_FALSE(schedule.m_lastRunDate.IsSet());
    EXPECT_TRUE(schedule.m_name.GetString().IsEmpty());

    EXPECT_EQ(0, schedule.m_daily.m_interval);
    // Seven flags with base 0, so the weekday indexes run from 0 to 6.
    EXPECT_EQ(7, schedule.m_weekly.m_weekdays.m_count);
    EXPECT_EQ(0, schedule.m_weekly.m_weekdays.m_base);
    for (int month = 1; month <= 12; ++month)
    {
        EXPECT_TRUE(schedule.m_monthlyDay.m_months.IsSet(month));
        EXPECT_TRUE(schedule.m_monthlyWeek.m_months.IsSet(month));
    }
    // The loop goes to 32, one past the longest month, because the day array has an entry 32 of
    // its own. The flag storage is one larger again, 33.
    for (int day = 1; day <= 32; ++day)
        EXPECT_FALSE(schedule.m_monthlyDay.m_days.IsSet(day));
    EXPECT_EQ(33u, schedule.m_monthlyDay.m_days.m_flags.m_size);
    // The two monthly kinds start with different rules for a missing day: 0 by day and 1 by week.
    EXPECT_EQ(0, schedule.m_monthlyDay.m_missingDayRule);
    EXPECT_EQ(1, schedule.m_monthlyWeek.m_missingDayRule);
}

TEST(ScheduleRecord, SetDefaultsRestoresTheKindRecord)
{
    // Every setting is first moved away from its default, so the checks after SetDefaults cannot
    // pass on values that were never changed.
    ScheduleInfoMonthlyDayInfo info;
    info.m_days.Set(1, TRUE);
    info.m_days.Set(32, TRUE);
    info.m_months.ClearAll();
    info.m_missingDayRule = 1;
    info.SetDefaults();
    EXPECT_FALSE(info.m_days.IsSet(1));
    EXPECT_FALSE(info.m_days.IsSet(32));
    EXPECT_TRUE(info.m_months.IsSet(7));
    EXPECT_EQ(0, info.m_missingDayRule);
    EXPECT_EQ(32, info.m_days.m_count);
}

TEST(ScheduleRecord, CopyIsTheSameScheduleAndIndependent)
{
    ScheduleInfoClass source;
    source.m_name = "Nightly";
    source.m_kind = SCHEDULE_KIND_WEEKLY;
    source.m_weekly.m_weekdays.Set(3, TRUE);
    source.m_finishDate = MakeDate(2030, 1, 2, 3, 4, 5);
    SetBytes(source.m_password, "enciphered");
    SetBytes(source.m_passwordCheckA, "check-a");

    ScheduleInfoClass copy(source);
    // A copy keeps the id of its source, although a newly constructed record gets an id of its
    // own.
    EXPECT_EQ(source.m_scheduleId, copy.m_scheduleId);
    EXPECT_STREQ("Nightly", copy.m_name.GetString());
    EXPECT_EQ(DateText(source.m_finishDate), DateText(copy.m_finishDate));
    EXPECT_EQ(DateText(source.m_startDate), DateText(copy.m_startDate));
    EXPECT_EQ("enciphered", BytesOf(copy.m_password));
    EXPECT_EQ("check-a", BytesOf(copy.m_passwordCheckA));
    EXPECT_TRUE(copy.m_weekly.m_weekdays.IsSet(3));

    // Clearing the flag in the copy must not reach the source, which would happen if both shared
    // one flag buffer.
    copy.m_weekly.m_weekdays.Set(3, FALSE);
    EXPECT_TRUE(source.m_weekly.m_weekdays.IsSet(3));

    ScheduleInfoClass assigned;
    assigned = source;
    EXPECT_EQ(source.m_scheduleId, assigned.m_scheduleId);
    EXPECT_TRUE(assigned.IsEqual(source));
    // Self-assignment has to leave the record intact. An operator that emptied its own fields
    // before copying would lose the name here.
    assigned = assigned;
    EXPECT_STREQ("Nightly", assigned.m_name.GetString());
}

TEST(ScheduleRecord, IsEqualLooksAtSetStartAndKindSettingsOnly)
{
    ScheduleInfoClass a;
    a.m_startDate = MakeDate(2024, 5, 6, 7, 8, 0);
    ScheduleInfoClass b(a);
    // From here to the weekly interval, only fields that equality ignores are changed, so two
    // records can be equal with different ids, names or passwords.
    b.m_scheduleId = a.m_scheduleId + 1;
    b.m_name = "other";
    b.m_enabled = FALSE;
    b.m_finishDate = MakeDate(2025, 1, 1);
    b.m_lastRunDate = MakeDate(2024, 6, 1);
    b.m_skipPolicy = 0;
    b.m_busyPolicy = 2;
    SetBytes(b.m_password, "x");
    b.m_weekly.m_interval = 9;  // not the selected kind
    EXPECT_TRUE(a.IsEqual(b));

    struct Case
    {
        const char* what;
        void (*change)(ScheduleInfoClass&);
    };
    // Each entry changes one field that equality must notice. The daily interval counts because
    // the default kind is daily, while the weekly interval above did not.
    const Case cases[] = {
        {"set id", [](ScheduleInfoClass& s) { s.m_backupSetUniqueId = 5; }},
        {"serial", [](ScheduleInfoClass& s) { s.m_backupSetSerialNumber = 5; }},
        {"start one minute later", [](ScheduleInfoClass& s) { s.m_startDate.m_minute += 1; }},
        {"kind", [](ScheduleInfoClass& s) { s.m_kind = SCHEDULE_KIND_WEEKLY; }},
        {"daily interval", [](ScheduleInfoClass& s) { s.m_daily.m_interval = 1; }},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps changes from adding up, so a failure belongs to the
        // case that is printed.
        ScheduleInfoClass changed(a);
        c.change(changed);
        EXPECT_FALSE(a.IsEqual(changed)) << c.what;
    }
}

TEST(ScheduleRecord, IsEqualComparesFlagArraysWithTheirShape)
{
    ScheduleInfoClass a;
    a.m_kind = SCHEDULE_KIND_WEEKLY;
    a.m_weekly.m_weekdays.Set(1, TRUE);
    ScheduleInfoClass b(a);
    EXPECT_TRUE(a.IsEqual(b));
    // Index 1 is set in both arrays, so only the shape differs: first 8 flags instead of 7, then 7
    // flags with base 1 instead of 0.
    b.m_weekly.m_weekdays = IndexedFlagArrayClass(8, 0);
    b.m_weekly.m_weekdays.Set(1, TRUE);
    EXPECT_FALSE(a.IsEqual(b));
    b.m_weekly.m_weekdays = IndexedFlagArrayClass(7, 1);
    b.m_weekly.m_weekdays.Set(1, TRUE);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(ScheduleRecord, UnknownKindAndUnsetStartsCompareEqual)
{
    ScheduleInfoClass a;
    // No settings belong to kind 7, so the daily intervals 3 and 4 and the extra month day have no
    // part in the comparison.
    a.m_kind = 7;
    a.m_daily.m_interval = 3;
    ScheduleInfoClass b(a);
    b.m_daily.m_interval = 4;
    b.m_monthlyDay.m_days.Set(5, TRUE);
    EXPECT_TRUE(a.IsEqual(b));

    ScheduleInfoClass c;
    ScheduleInfoClass d;
    c.m_startDate = DateInfoClass();
    d.m_startDate = DateInfoClass();
    // Two starts that are both unset count as equal.
    d.m_startDate.m_set = 0;
    c.m_startDate.m_set = 0;
    EXPECT_TRUE(c.IsEqual(d));
}

TEST(ScheduleIds, GrowWithinTheSecondAndFollowTheClock)
{
    const DWORD t = 2000000000u;
    DWORD first = NextScheduleId(t);
    // Earlier calls may have pushed the ids past t, so the first one is only known to be at least
    // t.
    EXPECT_GE(first, t);
    // If first is 2000000000, repeating the same time gives 2000000001 and 2000000002. A time
    // equal to the last id still moves on by one, to 2000000003, and a time ahead of it,
    // 2000000010, is taken as it is.
    EXPECT_EQ(first + 1, NextScheduleId(t));
    EXPECT_EQ(first + 2, NextScheduleId(t));
    EXPECT_EQ(first + 3, NextScheduleId(first + 2));
    EXPECT_EQ(first + 10, NextScheduleId(first + 10));
}

TEST(ScheduleIds, NewSchedulesDiffer)
{
    // Both records are normally built within the same second, so the clock alone would give them
    // the same id.
    ScheduleInfoClass a;
    ScheduleInfoClass b;
    EXPECT_NE(a.m_scheduleId, b.m_scheduleId);
}
