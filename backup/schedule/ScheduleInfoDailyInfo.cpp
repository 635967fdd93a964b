/*
 * Holds the day interval of a daily schedule and reads or writes it as a tagged record. The
 * interval stands between a start and an end marker, and reading passes over unknown tags.
 */
#include "ScheduleInfoDailyInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoDailyInfo, CBaseObject, 0)

namespace
{
const DWORD kDailyTagStart = RecordTag("SDST");
const DWORD kDailyTagInterval = RecordTag("SDIN");
const DWORD kDailyTagEnd = RecordTag("SDEN");
}

ScheduleInfoDailyInfo::ScheduleInfoDailyInfo() : m_interval(0)
{
    SetDefaults();
}

ScheduleInfoDailyInfo::~ScheduleInfoDailyInfo()
{
}

void ScheduleInfoDailyInfo::SetDefaults()
{
    // 0 stands for a run every day, because one is added when the next run is computed.
    m_interval = 0;
}

void ScheduleInfoDailyInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kDailyTagStart);
        TaggedRecordEncoding::WriteInt32(ar, kDailyTagInterval, (DWORD)m_interval);
        TaggedRecordEncoding::WriteMarker(ar, kDailyTagEnd);
        return;
    }
    // Ends normally only at the end marker. If the interval field is absent, m_interval keeps its
    // value.
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kDailyTagEnd)
            return;
        if (field.tag == kDailyTagStart)
            continue;
        if (field.tag == kDailyTagInterval)
            TaggedRecordEncoding::ReadInteger(ar, field.size, m_interval);
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
