#include "ScheduleInfoMonthlyWeekInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoMonthlyWeekInfo, CBaseObject, 0)

namespace
{
const DWORD kTagStart = RecordTag("SNST");
const DWORD kTagMonths = RecordTag("SNMY");
const DWORD kTagWeeks = RecordTag("SNWM");
const DWORD kTagWeekdays = RecordTag("SNDW");
const DWORD kTagRule = RecordTag("SNCP");
const DWORD kTagEnd = RecordTag("SNEN");
}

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
    m_weeks.ClearAll();
    m_weekdays.ClearAll();
    m_missingDayRule = 1;
}

void ScheduleInfoMonthlyWeekInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kTagStart);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagMonths, m_months);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagWeeks, m_weeks);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagWeekdays, m_weekdays);
        TaggedRecordEncoding::WriteInt16(ar, kTagRule, (WORD)m_missingDayRule);
        TaggedRecordEncoding::WriteMarker(ar, kTagEnd);
        return;
    }
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kTagEnd)
            return;
        if (field.tag == kTagStart)
            continue;
        if (field.tag == kTagMonths)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_months);
        else if (field.tag == kTagWeeks)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weeks);
        else if (field.tag == kTagWeekdays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weekdays);
        else if (field.tag == kTagRule)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_missingDayRule);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
