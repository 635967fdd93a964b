/*
 * Wraps a list of file sets in a record from FAST to FAEN. Copying, writing and reading the
 * elements is left to the owned array, so this class adds just the frame and the tag FAFS, and
 * skips unknown tags on loading.
 */
#include "FileSetArrayClass.h"

IMPLEMENT_SERIAL(CFileSetArrayClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CFileSetArrayClass::CFileSetArrayClass()
{
}

CFileSetArrayClass::~CFileSetArrayClass()
{
}

CFileSetArrayClass& CFileSetArrayClass::operator=(const CFileSetArrayClass& other)
{
    sets.CopyFrom(other.sets);
    return *this;
}

void CFileSetArrayClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("FAST"));
        sets.Write(ar, RecordTag("FAFS"));
        E::WriteMarker(ar, RecordTag("FAEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("FAST"): break;
        case RecordTag("FAEN"): return;
        case RecordTag("FAFS"): sets.Read(ar, field.size); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
