/*
 * Saves and loads a weekly rule as tagged fields between a start and an end marker, after the base
 * class data.
 */
#include "ScheduleInfoWeeklyInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoWeeklyInfo, CBaseObject, 0)

namespace
{
const DWORD kWeeklyTagStart = RecordTag("SWST");
const DWORD kWeeklyTagInterval = RecordTag("SWIN");
const DWORD kWeeklyTagWeekdays = RecordTag("SWDW");
const DWORD kWeeklyTagEnd = RecordTag("SWEN");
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
    // 0 stands for every week, as the period is m_interval + 1 weeks; 1 means every second week.
    m_interval = 0;
    m_weekdays.ClearAll();
}

void ScheduleInfoWeeklyInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kWeeklyTagStart);
        TaggedRecordEncoding::WriteInt32(ar, kWeeklyTagInterval, (DWORD)m_interval);
        TaggedRecordEncoding::WriteFlagArray(ar, kWeeklyTagWeekdays, m_weekdays);
        TaggedRecordEncoding::WriteMarker(ar, kWeeklyTagEnd);
        return;
    }
    // Fields are matched by tag, so their order is free and unknown ones are skipped. A field that
    // is absent leaves its member as it was, because loading does not call SetDefaults; only the
    // end marker leaves the loop.
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kWeeklyTagEnd)
            return;
        if (field.tag == kWeeklyTagStart)
            continue;
        if (field.tag == kWeeklyTagInterval)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_interval);
        else if (field.tag == kWeeklyTagWeekdays)
            TaggedRecordEncoding::ReadFlagArray(ar, field.size, m_weekdays);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
