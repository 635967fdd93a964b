#pragma once

#include <afx.h>

// A date and time of day whose fields may leave their ranges after arithmetic and are
// brought back by carrying from field to field (NormalizeDateTime). A record whose set
// flag is clear stands for no date at all.
class DateInfoClass
{
public:
    DateInfoClass();
    DateInfoClass(int year, int month, int day, int hour, int minute, int second);
    DateInfoClass(const DateInfoClass& other);

    DateInfoClass& operator=(const DateInfoClass& other);

    BOOL IsSet() const { return m_set != 0; }

    BYTE m_set;
    int m_year;
    int m_month;
    int m_day;
    int m_hour;
    int m_minute;
    int m_second;
};

DateInfoClass MakeDateInfoFromSystemTime(const SYSTEMTIME& time);
void NormalizeDateTime(DateInfoClass* date);

BOOL IsLeapYear(int year);
int GetDaysInMonth(int year, int month);
// 0 Sunday to 6 Saturday.
int DayOfWeek(int year, int month, int day);

// The sign tells the order; an unset record is earlier than any set one.
int CompareDates(const DateInfoClass& a, const DateInfoClass& b);
bool operator==(const DateInfoClass& a, const DateInfoClass& b);
bool operator!=(const DateInfoClass& a, const DateInfoClass& b);
bool operator>(const DateInfoClass& a, const DateInfoClass& b);
bool operator<(const DateInfoClass& a, const DateInfoClass& b);
bool operator>=(const DateInfoClass& a, const DateInfoClass& b);
bool operator<=(const DateInfoClass& a, const DateInfoClass& b);

DateInfoClass CombineDateAndTime(const DateInfoClass& date, int hour, int minute, int second);
DateInfoClass AddDateTimeSpan(const DateInfoClass& date, int years, int months, int days, int hours,
                              int minutes, int seconds);
DateInfoClass MoveToWeekday(const DateInfoClass& date, int weekOffset, int weekday);
DateInfoClass MoveToMonthDay(const DateInfoClass& date, int monthOffset, int day, int mode);
DateInfoClass MoveToMonthWeekday(const DateInfoClass& date, int monthOffset, int week, int weekday, int mode);

const DateInfoClass& GetMinimumDate();
const DateInfoClass& GetMaximumDate();

// Normalised fields with the day of the week; all zero for an unset record.
SYSTEMTIME DateInfoToSystemTime(const DateInfoClass& date);
