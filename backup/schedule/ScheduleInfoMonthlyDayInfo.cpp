/*
 * Holds the months, days and missing-day rule of a monthly schedule and stores them as a tagged
 * record. The same order of base part, start marker, fields and end marker applies on writing,
 * while reading accepts the fields in any order.
 */
#include "ScheduleInfoMonthlyDayInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoMonthlyDayInfo, CBaseObject, 0)

namespace
{
const DWORD kMonthlyDayTagStart = RecordTag("SMST");
const DWORD kMonthlyDayTagMonths = RecordTag("SMMY");
const DWORD kTagDays = RecordTag("SMDM");
const DWORD kMonthlyDayTagRule = RecordTag("SMCP");
const DWORD kMonthlyDayTagEnd = RecordTag("SMEN");
}

// The factory functions give each flag array its own kind of index range; SetDefaults then sets
// the flags themselves.
ScheduleInfoMonthlyDayInfo::ScheduleInfoMonthlyDayInfo()
    : m_months(IndexedFlagArrayClass::ConstructMonths()),
      m_days(IndexedFlagArrayClass::ConstructMonthDays()),
      m_missingDayRule(0)
{
    SetDefaults();
}

ScheduleInfoMonthlyDayInfo::~ScheduleInfoMonthlyDayInfo()
{
}

void ScheduleInfoMonthlyDayInfo::SetDefaults()
{
    // All months but no days are chosen, so the schedule has no run until a day is set.
    m_months.SetAll();
    m_days.ClearAll();
    m_missingDayRule = 0;
}

void ScheduleInfoMonthlyDayInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kMonthlyDayTagStart);
        TaggedRecordEncoding::WriteFlagArray(ar, kMonthlyDayTagMonths, m_months);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagDays, m_days);
        TaggedRecordEncoding::WriteInt16(ar, kMonthlyDayTagRule, (WORD)m_missingDayRule);
        TaggedRecordEncoding::WriteMarker(ar, kMonthlyDayTagEnd);
        return;
    }
    // Fields that are absent keep their present values. ScheduleInfoClass therefore calls
    // SetDefaults before it reads the nested record.
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kMonthlyDayTagEnd)
            return;
        if (field.tag == kMonthlyDayTagStart)
            continue;
        if (field.tag == kMonthlyDayTagMonths)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_months);
        else if (field.tag == kTagDays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_days);
        else if (field.tag == kMonthlyDayTagRule)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_missingDayRule);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
