/*
 * Stores a single count as a tagged record between a start and an end marker. Loading goes by tag
 * and not by place, so unknown fields are stepped over by their size and a record without the
 * count field leaves the old value. Only the end marker or an exception ends the loop.
 */
#include "CatalogHeaderClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CatalogHeaderClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CatalogHeaderClass::CatalogHeaderClass()
    : count(0)
{
}

CatalogHeaderClass::~CatalogHeaderClass()
{
}

void CatalogHeaderClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DHST"));
        E::WriteInt32(ar, RecordTag("DHDC"), count);
        E::WriteMarker(ar, RecordTag("DHEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("DHST"): break;
        case RecordTag("DHEN"): return;
        case RecordTag("DHDC"): E::ReadInteger(ar, field.size, count); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
