/*
 * Holds the object sets of a backup and stores them as one array field, OAIO, between the markers
 * OAST and OAEN.
 */
#include "ObjectSetArrayClass.h"

IMPLEMENT_SERIAL(CObjectSetArrayClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CObjectSetArrayClass::CObjectSetArrayClass()
{
}

CObjectSetArrayClass::~CObjectSetArrayClass()
{
}

// With take FALSE the set is dereferenced for the copy, so it must not be NULL.
void CObjectSetArrayClass::Add(CObjectSetInfoClass* set, BOOL take)
{
    if (take)
        sets.Add(set);
    else
        sets.AddCopy(*set);
}

void CObjectSetArrayClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("OAST"));
        sets.Write(ar, RecordTag("OAIO"));
        E::WriteMarker(ar, RecordTag("OAEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("OAST"): break;
        case RecordTag("OAEN"): return;
        case RecordTag("OAIO"): sets.Read(ar, field.size); break;
        // Unknown fields are skipped by their size, and reading goes on until OAEN.
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
