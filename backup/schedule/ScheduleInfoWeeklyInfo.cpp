#include "ScheduleInfoWeeklyInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoWeeklyInfo, CBaseObject, 0)

namespace
{
const DWORD kTagStart = RecordTag("SWST");
const DWORD kTagInterval = RecordTag("SWIN");
const DWORD kTagWeekdays = RecordTag("SWDW");
const DWORD kTagEnd = RecordTag("SWEN");
}

ScheduleInfoWeeklyInfo::ScheduleInfoWeeklyInfo()
    : m_interval(0), m_weekdays(IndexedFlagArrayClass::ConstructWeekdays())
{
    SetDefaults();
}

ScheduleInfoWeeklyInfo::~ScheduleInfoWeeklyInfo()
{
}

void ScheduleInfoWeeklyInfo::SetDefaults()
{
    m_interval = 0;
    m_weekdays.ClearAll();
}

void ScheduleInfoWeeklyInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kTagStart);
        TaggedRecordEncoding::WriteInt32(ar, kTagInterval, (DWORD)m_interval);
        TaggedRecordEncoding::WriteFlagArray(ar, kTagWeekdays, m_weekdays);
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
        if (field.tag == kTagInterval)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_interval);
        else if (field.tag == kTagWeekdays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weekdays);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
