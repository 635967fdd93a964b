#include "ScheduleInfoMonthlyDayInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoMonthlyDayInfo, CBaseObject, 0)

namespace
{
const DWORD kTagStart = RecordTag("SMST");
const DWORD kTagMonths = RecordTag("SMMY");
const DWORD kTagDays = RecordTag("SMDM");
const DWORD kTagRule = RecordTag("SMCP");
const DWORD kTagEnd = RecordTag("SMEN");
}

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
    m_months.SetAll();
    m_days.ClearAll();
    m_missingDayRule = 0;
}

void ScheduleInfoMonthlyDayInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kTagStart);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagMonths, m_months);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagDays, m_days);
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
        else if (field.tag == kTagDays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_days);
        else if (field.tag == kTagRule)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_missingDayRule);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
