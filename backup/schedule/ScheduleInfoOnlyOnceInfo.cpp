/*
 * Stores a record that has no fields of its own: saving writes a start and an end marker after the
 * base class data, and loading reads field headers until the end marker.
 */
#include "ScheduleInfoOnlyOnceInfo.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(ScheduleInfoOnlyOnceInfo, CBaseObject, 0)

namespace
{
const DWORD kOnlyOnceTagStart = RecordTag("SOST");
const DWORD kOnlyOnceTagEnd = RecordTag("SOEN");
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
        TaggedRecordEncoding::WriteMarker(ar, kOnlyOnceTagStart);
        TaggedRecordEncoding::WriteMarker(ar, kOnlyOnceTagEnd);
        return;
    }
    for (;;)
    {
        TaggedRecordEncoding::FieldHeader field = TaggedRecordEncoding::ReadFieldHeader(ar);
        if (field.tag == kOnlyOnceTagEnd)
            return;
        // The start marker is passed over as it is; an unknown tag has its value skipped by size,
        // which leaves the archive at the next header.
        if (field.tag != kOnlyOnceTagStart)
            TaggedRecordEncoding::SkipValue(ar, field.size);
    }
}
