/*
 * Keeps one history record whose two parts are heap objects that it owns from constructor to
 * destructor. Copying and reading fill those existing objects and leave the pointers alone.
 * Serialize writes tagged fields between the RLST and RLEN markers and reads them back by tag.
 */
#include "BackupHistoryInfoClass.h"

#include "BackupInfoClass.h"
#include "FileSetArrayClass.h"
#include "TaggedRecordEncoding.h"

#include <memory>

IMPLEMENT_SERIAL(CBackupHistoryInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CBackupHistoryInfoClass::CBackupHistoryInfoClass()
    : backupInfo(NULL), fileSets(NULL), backupNumber(0), recordVersion(0)
{
    // If the second allocation throws, the destructor does not run for the half-built record; the
    // unique_ptr then frees the first object.
    std::unique_ptr<CBackupInfoClass> info(new CBackupInfoClass);
    fileSets = new CFileSetArrayClass;
    backupInfo = info.release();
}

CBackupHistoryInfoClass::~CBackupHistoryInfoClass()
{
    delete backupInfo;
    delete fileSets;
}

CBackupHistoryInfoClass& CBackupHistoryInfoClass::operator=(const CBackupHistoryInfoClass& other)
{
    // The contents are copied, since sharing the pointers would make two destructors delete the
    // same objects.
    if (this != &other)
    {
        *backupInfo = *other.backupInfo;
        *fileSets = *other.fileSets;
        backupNumber = other.backupNumber;
        recordVersion = other.recordVersion;
    }
    return *this;
}

void CBackupHistoryInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("RLST"));
        E::WriteNested(ar, RecordTag("RLBI"), *backupInfo);
        E::WriteNested(ar, RecordTag("RLFA"), *fileSets);
        E::WriteInt32(ar, RecordTag("RLSN"), (DWORD)backupNumber);
        E::WriteInt32(ar, RecordTag("RLIV"), recordVersion);
        E::WriteMarker(ar, RecordTag("RLEN"));
        return;
    }
    // A field absent from the stream leaves its member as it was, 0 for the numbers of a new
    // record.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("RLST"): break;
        case RecordTag("RLEN"): return;
        case RecordTag("RLBI"): E::ReadNested(ar, field.size, *backupInfo); break;
        case RecordTag("RLFA"): E::ReadNested(ar, field.size, *fileSets); break;
        case RecordTag("RLSN"): E::ReadInteger(ar, field.size, backupNumber); break;
        case RecordTag("RLIV"): E::ReadInteger(ar, field.size, recordVersion); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
