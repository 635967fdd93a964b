/*
 * Stores and loads one data block position as tagged fields between a start and an end marker.
 * Loading accepts the fields in whatever order they come and records in missingFields which ones
 * were absent, so that a default can be told from a stored value.
 */
#include "DataBlockInfoClass.h"

#include "TaggedRecordEncoding.h"
#include "RecordValueCodec.h"

IMPLEMENT_SERIAL(CDataBlockInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CDataBlockInfoClass::CDataBlockInfoClass()
    : volumeNumber(-1), startOffset(0), endOffset(0), backupNumber(-1), missingFields(0)
{
}

CDataBlockInfoClass::~CDataBlockInfoClass()
{
}

CDataBlockInfoClass& CDataBlockInfoClass::operator=(const CDataBlockInfoClass& other)
{
    if (this != &other)
    {
        volumeNumber = other.volumeNumber;
        startOffset = other.startOffset;
        endOffset = other.endOffset;
        backupNumber = other.backupNumber;
        // missingFields travels with the values, so a copy of an incomplete record is still known
        // to be incomplete.
        backupDate = other.backupDate;
        missingFields = other.missingFields;
    }
    return *this;
}

void CDataBlockInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DBST"));
        E::WriteInt32(ar, RecordTag("DBFN"), (DWORD)volumeNumber);
        E::WriteInt32(ar, RecordTag("DBSO"), startOffset);
        E::WriteInt32(ar, RecordTag("DBEO"), endOffset);
        E::WriteInt32(ar, RecordTag("DBSN"), (DWORD)backupNumber);
        E::WriteDate(ar, RecordTag("DBDT"), backupDate);
        E::WriteMarker(ar, RecordTag("DBEN"));
        return;
    }
    // A record without these fields means the first medium and no known date.
    volumeNumber = -1;
    // Differs from the constructor's -1. The two offsets are not reset and keep their earlier
    // values unless the record supplies them.
    backupNumber = 0;
    RecordValueCodec::ClearDate(backupDate);
    // Starts with each bit set and clears them as fields arrive; a record holding only DBFN and
    // DBSO ends with 4 + 8 + 16 = 28.
    missingFields = kFieldVolume | kFieldStart | kFieldEnd | kFieldBackup | kFieldDate;
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("DBST"): break;
        case RecordTag("DBEN"): return;
        case RecordTag("DBFN"): if (E::ReadInteger(ar, field.size, volumeNumber)) missingFields &= ~kFieldVolume; break;
        case RecordTag("DBSO"): if (E::ReadInteger(ar, field.size, startOffset)) missingFields &= ~kFieldStart; break;
        case RecordTag("DBEO"): if (E::ReadInteger(ar, field.size, endOffset)) missingFields &= ~kFieldEnd; break;
        case RecordTag("DBSN"): if (E::ReadInteger(ar, field.size, backupNumber)) missingFields &= ~kFieldBackup; break;
        case RecordTag("DBDT"):
            E::ReadDate(ar, field.size, backupDate);
            missingFields &= ~kFieldDate;
            break;
        // Skipping by the stored size keeps the archive aligned on the next header when a tag is
        // unknown.
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
