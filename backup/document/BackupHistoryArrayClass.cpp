/*
 * Stores the history list as a start marker, one field holding the entries and an end marker, and
 * reads it back by tag until RAEN.
 */
#include "BackupHistoryArrayClass.h"

IMPLEMENT_SERIAL(CBackupHistoryArrayClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CBackupHistoryArrayClass::CBackupHistoryArrayClass()
{
}

CBackupHistoryArrayClass::~CBackupHistoryArrayClass()
{
}

void CBackupHistoryArrayClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("RAST"));
        entries.Write(ar, RecordTag("RAEL"));
        E::WriteMarker(ar, RecordTag("RAEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("RAST"): break;
        case RecordTag("RAEN"): return;
        case RecordTag("RAEL"): entries.Read(ar, field.size); break;
        // The stored size lets a tag not handled here be passed over.
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
