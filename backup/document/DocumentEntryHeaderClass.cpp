/*
 * Stores and loads four 32-bit values framed by the markers DEST and DEEN. One tag table serves
 * both directions, so entry i of the table belongs to values[i] whether the record is written or
 * read.
 */
#include "DocumentEntryHeaderClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(DocumentEntryHeaderClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

namespace
{
const DWORD kTags[4] = { RecordTag("DEBS"), RecordTag("DEFS"), RecordTag("DEOS"), RecordTag("DERS") };
}

DocumentEntryHeaderClass::DocumentEntryHeaderClass()
    : values{ 0, 0, 0, 0 }
{
}

DocumentEntryHeaderClass::~DocumentEntryHeaderClass()
{
}

void DocumentEntryHeaderClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DEST"));
        for (int i = 0; i < 4; ++i)
            E::WriteInt32(ar, kTags[i], values[i]);
        E::WriteMarker(ar, RecordTag("DEEN"));
        return;
    }
    // Fields are matched by tag, so their order is free; a value whose tag is missing keeps what
    // it held before.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        if (field.tag == RecordTag("DEEN"))
            return;
        if (field.tag == RecordTag("DEST"))
            continue;
        int i = 0;
        while (i < 4 && kTags[i] != field.tag)
            ++i;
        if (i < 4)
            E::ReadInteger(ar, field.size, values[i]);
        else
            E::SkipValue(ar, field.size);
    }
}
