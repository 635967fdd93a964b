#include "ScheduleInfoOnlyOnceInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoOnlyOnceInfo, CBaseObject, 0)

namespace
{
const DWORD kTagStart = RecordTag("SOST");
const DWORD kTagEnd = RecordTag("SOEN");
}

ScheduleInfoOnlyOnceInfo::ScheduleInfoOnlyOnceInfo()
{
    SetDefaults();
}

ScheduleInfoOnlyOnceInfo::~ScheduleInfoOnlyOnceInfo()
{
}

void ScheduleInfoOnlyOnceInfo::SetDefaults()
{
}

void ScheduleInfoOnlyOnceInfo::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        TaggedRecordEncoding::WriteMarker(ar, kTagStart);
        TaggedRecordEncoding::WriteMarker(ar, kTagEnd);
        return;
    }
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kTagEnd)
            return;
        if (field.tag != kTagStart)
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
