#include "DataBlockInfoClass.h"

#include "TaggedRecordEncoding.h"
#include "RecordValueCodec.h"

IMPLEMENT_SERIAL(CDataBlockInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CDataBlockInfoClass::CDataBlockInfoClass()
    : volumeNumber(-1), startOffset(0), endOffset(0), backupNumber(-1)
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
        backupDate = other.backupDate;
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
    backupNumber = 0;
    RecordValueCodec::ClearDate(backupDate);
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("DBST"): break;
        case RecordTag("DBEN"): return;
        case RecordTag("DBFN"): E::ReadInteger(ar, field.size, volumeNumber); break;
        case RecordTag("DBSO"): E::ReadInteger(ar, field.size, startOffset); break;
        case RecordTag("DBEO"): E::ReadInteger(ar, field.size, endOffset); break;
        case RecordTag("DBSN"): E::ReadInteger(ar, field.size, backupNumber); break;
        case RecordTag("DBDT"): E::ReadDate(ar, field.size, backupDate); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
