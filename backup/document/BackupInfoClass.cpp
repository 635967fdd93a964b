/*
 * Saves and restores the date and destination of a backup as tagged fields between the BIST and
 * BIEN markers. Both are direct members, so copying assigns them and the destructor has nothing to
 * free.
 */
#include "BackupInfoClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CBackupInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CBackupInfoClass::CBackupInfoClass()
{
}

CBackupInfoClass::~CBackupInfoClass()
{
}

CBackupInfoClass& CBackupInfoClass::operator=(const CBackupInfoClass& other)
{
    if (this != &other)
    {
        date = other.date;
        destination = other.destination;
    }
    return *this;
}

void CBackupInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("BIST"));
        E::WriteDate(ar, RecordTag("BIDT"), date);
        E::WriteNested(ar, RecordTag("BIDE"), destination);
        E::WriteMarker(ar, RecordTag("BIEN"));
        return;
    }
    // Fields are matched by tag, so their order before BIEN does not matter, and one that is
    // absent leaves its member unchanged.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("BIST"): break;
        case RecordTag("BIEN"): return;
        case RecordTag("BIDT"): E::ReadDate(ar, field.size, date); break;
        case RecordTag("BIDE"): E::ReadNested(ar, field.size, destination); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
