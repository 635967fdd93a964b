/*
 * Stores and loads a backup destination as tagged fields between two markers; the path is written
 * for each kind, not only for a hard disk.
 */
#include "DestinationClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CDestinationClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CDestinationClass::CDestinationClass()
    : kind(kNone)
{
}

CDestinationClass::~CDestinationClass()
{
}

CDestinationClass& CDestinationClass::operator=(const CDestinationClass& other)
{
    if (this != &other)
    {
        kind = other.kind;
        hardDiskPath = other.hardDiskPath;
    }
    return *this;
}

void CDestinationClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DSST"));
        E::WriteInt32(ar, RecordTag("DSKI"), (DWORD)kind);
        E::WriteText(ar, RecordTag("DSHP"), hardDiskPath);
        E::WriteMarker(ar, RecordTag("DSEN"));
        return;
    }
    // Only the end marker leaves the loop normally. A field the record lacks keeps the object's
    // earlier value, so load into a newly constructed object to get kNone and an empty path.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("DSST"): break;
        case RecordTag("DSEN"): return;
        case RecordTag("DSKI"): E::ReadInteger(ar, field.size, kind); break;
        case RecordTag("DSHP"): hardDiskPath = E::ReadText(ar, field.size); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
