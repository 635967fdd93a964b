/*
 * Reads the start of a document file through a temporary archive of its own. The steps follow the
 * order of the data: signature, header, then the chunks, and each relies on the one before having
 * consumed its bytes. A header-only read is the same path with both records NULL, which stops
 * before the chunks.
 */
#include "DocumentFileReaders.h"

#include "ArchiveFileRuns.h"
#include "BackupInfoClass.h"
#include "DocumentHeaderClass.h"
#include "DocumentSignature.h"
#include "FileSetArrayClass.h"
#include "RecordFileSource.h"
#include "TaggedRecordEncoding.h"

#include <memory>

using E = TaggedRecordEncoding;

void ReadDocumentChunkRecords(CArchive& ar, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets)
{
    // The callback reports whether it consumed the field; for a tag that is neither DCBI nor DCFA
    // it returns false without reading.
    E::ReadFieldsUntil(ar, RecordTag("DCST"), RecordTag("DCEN"), [&](const E::FieldHeader& field) {
        return E::ReadNestedIf(ar, field, RecordTag("DCBI"), backupInfo)
            || E::ReadNestedIf(ar, field, RecordTag("DCFA"), fileSets);
    });
}

int ReadDocumentChunks(CFile& file, DocumentHeaderClass& header, CBackupInfoClass* backupInfo,
                       CFileSetArrayClass* fileSets)
{
    return RunKeepingPosition(file, 0, [&]() {
        file.Seek(0, CFile::begin);
        CRecordFileSource source(file);
        CArchive ar(&source.GetFile(), CArchive::load, CRecordFileSource::kArchiveBufferSize);
        int version = ReadDocumentSignatureVersion(ar);
        if (version != 0)
        {
            header.Serialize(ar);
            if (backupInfo != NULL || fileSets != NULL)
            {
                // When just one record is wanted, the other chunk is read into a temporary that is
                // freed at the end of this block.
                std::unique_ptr<CBackupInfoClass> tempInfo(backupInfo == NULL ? new CBackupInfoClass : NULL);
                std::unique_ptr<CFileSetArrayClass> tempSets(fileSets == NULL ? new CFileSetArrayClass : NULL);
                if (version == 2)
                    ReadDocumentChunkRecords(ar, backupInfo != NULL ? backupInfo : tempInfo.get(),
                                             fileSets != NULL ? fileSets : tempSets.get());
            }
        }
        ar.Close();
        return version;
    });
}

int ReadDocumentHeader(CFile& file, DocumentHeaderClass& header)
{
    return ReadDocumentChunks(file, header, NULL, NULL);
}
