/*
 * Holds the months, weeks, weekdays and missing-day rule of a schedule that runs on certain
 * weekdays of a month, and stores them as a tagged record. Writing frames the fields with a start
 * and an end marker; reading dispatches on the tags until the end marker, so the order of the
 * fields between them is free.
 */
#include "ScheduleInfoMonthlyWeekInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoMonthlyWeekInfo, CBaseObject, 0)

namespace
{
const DWORD kMonthlyWeekTagStart = RecordTag("SNST");
const DWORD kMonthlyWeekTagMonths = RecordTag("SNMY");
const DWORD kTagWeeks = RecordTag("SNWM");
const DWORD kMonthlyWeekTagWeekdays = RecordTag("SNDW");
const DWORD kMonthlyWeekTagRule = RecordTag("SNCP");
const DWORD kMonthlyWeekTagEnd = RecordTag("SNEN");
}

// Each flag array must come from its matching factory function, since weeks, weekdays and months
// are numbered separately.
ScheduleInfoMonthlyWeekInfo::ScheduleInfoMonthlyWeekInfo()
    : m_months(IndexedFlagArrayClass::ConstructMonths()),
      m_weeks(IndexedFlagArrayClass::ConstructMonthWeeks()),
      m_weekdays(IndexedFlagArrayClass::ConstructWeekdays()),
      m_missingDayRule(1)
{
    SetDefaults();
}

ScheduleInfoMonthlyWeekInfo::~ScheduleInfoMonthlyWeekInfo()
{
}

void ScheduleInfoMonthlyWeekInfo::SetDefaults()
{
    m_months.SetAll();
    // Weeks and weekdays both start empty, so choosing only one of them is not enough to describe
    // a date.
    m_weeks.ClearAll();
    m_weekdays.ClearAll();
    // The default rule is 1 here but 0 in the record for days of the month, so the two defaults
    // must not be merged.
    m_missingDayRule = 1;
}

void ScheduleInfoMonthlyWeekInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kMonthlyWeekTagStart);
        TaggedRecordEncoding::WriteFlagArray(ar, kMonthlyWeekTagMonths, m_months);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagWeeks, m_weeks);
        TaggedRecordEncoding::WriteFlagArray(ar, kMonthlyWeekTagWeekdays, m_weekdays);
        TaggedRecordEncoding::WriteInt16(ar, kMonthlyWeekTagRule, (WORD)m_missingDayRule);
        TaggedRecordEncoding::WriteMarker(ar, kMonthlyWeekTagEnd);
        return;
    }
    // Nothing is reset before reading: a record without the rule field keeps the rule already
    // held, which is 1 after SetDefaults.
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kMonthlyWeekTagEnd)
            return;
        if (field.tag == kMonthlyWeekTagStart)
            continue;
        if (field.tag == kMonthlyWeekTagMonths)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_months);
        else if (field.tag == kTagWeeks)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weeks);
        else if (field.tag == kMonthlyWeekTagWeekdays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weekdays);
        else if (field.tag == kMonthlyWeekTagRule)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_missingDayRule);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
