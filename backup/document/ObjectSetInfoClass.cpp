/*
 * Holds the objects found for one file set and stores them as the array field OFIO between the
 * markers OFST and OFEN.
 */
#include "ObjectSetInfoClass.h"

IMPLEMENT_SERIAL(CObjectSetInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CObjectSetInfoClass::CObjectSetInfoClass()
{
}

CObjectSetInfoClass::~CObjectSetInfoClass()
{
}

CObjectSetInfoClass& CObjectSetInfoClass::operator=(const CObjectSetInfoClass& other)
{
    // CopyFrom ignores self-assignment and otherwise deletes the old objects before it copies.
    objects.CopyFrom(other.objects);
    return *this;
}

void CObjectSetInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("OFST"));
        objects.Write(ar, RecordTag("OFIO"));
        E::WriteMarker(ar, RecordTag("OFEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("OFST"): break;
        case RecordTag("OFEN"): return;
        case RecordTag("OFIO"): objects.Read(ar, field.size); break;
        // A field with an unknown tag is passed over, and only OFEN ends the record.
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
