#include "ScheduleInfoDailyInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoDailyInfo, CBaseObject, 0)

namespace
{
const DWORD kTagStart = RecordTag("SDST");
const DWORD kTagInterval = RecordTag("SDIN");
const DWORD kTagEnd = RecordTag("SDEN");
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
    m_interval = 0;
}

void ScheduleInfoDailyInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kTagStart);
        TaggedRecordEncoding::WriteInt32(ar, kTagInterval, (DWORD)m_interval);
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
        else
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
