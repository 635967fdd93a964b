#include "DocumentFileReaders.h"

#include "BackupInfoClass.h"
#include "DocumentHeaderClass.h"
#include "DocumentSignature.h"
#include "FileSetArrayClass.h"
#include "TaggedRecordEncoding.h"

#include <memory>

using E = TaggedRecordEncoding;

namespace
{
const UINT kArchiveBufferSize = 4096;
}

void ReadDocumentChunkRecords(CArchive& ar, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets)
{
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        if (field.tag == RecordTag("DCEN"))
            return;
        if (field.tag == RecordTag("DCST"))
            continue;
        if (field.tag == RecordTag("DCBI") && backupInfo != NULL)
            E::ReadNested(ar, field.size, *backupInfo);
        else if (field.tag == RecordTag("DCFA") && fileSets != NULL)
            E::ReadNested(ar, field.size, *fileSets);
        else
            E::SkipValue(ar, field.size);
    }
}

int ReadDocumentChunks(CFile& file, DocumentHeaderClass& header, CBackupInfoClass* backupInfo,
                       CFileSetArrayClass* fileSets)
{
    ULONGLONG start = 0;
    try
    {
        start = file.GetPosition();
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
    int version = 0;
    try
    {
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        char signature[64];
        UINT length = GetDocumentSignatureLength();
        if (length > sizeof(signature))
            length = sizeof(signature);
        UINT read = ar.Read(signature, length);
        version = read == 0 ? 0 : CheckDocumentSignature(signature, read);
        if (version != 0)
        {
            header.Serialize(ar);
            if (backupInfo != NULL || fileSets != NULL)
            {
                std::unique_ptr<CBackupInfoClass> tempInfo(backupInfo == NULL ? new CBackupInfoClass : NULL);
                std::unique_ptr<CFileSetArrayClass> tempSets(fileSets == NULL ? new CFileSetArrayClass : NULL);
                if (version == 2)
                    ReadDocumentChunkRecords(ar, backupInfo != NULL ? backupInfo : tempInfo.get(),
                                             fileSets != NULL ? fileSets : tempSets.get());
            }
        }
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        version = 0;
    }
    catch (...)
    {
        version = 0;
    }
    try
    {
        file.Seek((LONGLONG)start, CFile::begin);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return version;
}

int ReadDocumentHeader(CFile& file, DocumentHeaderClass& header)
{
    return ReadDocumentChunks(file, header, NULL, NULL);
}
