#pragma once

#include <afx.h>

class DocumentHeaderClass;
class CBackupInfoClass;
class CFileSetArrayClass;

// Readers that look into a job document file without opening it as the document.
// Both leave the file where it was and return the signature's version (2), or 0 on any
// failure, without a message.
int ReadDocumentChunks(CFile& file, DocumentHeaderClass& header, CBackupInfoClass* backupInfo,
                       CFileSetArrayClass* fileSets);
int ReadDocumentHeader(CFile& file, DocumentHeaderClass& header);

// The chunk loop of a document file, from behind the header to "DCEN": "DCBI" and
// "DCFA" are read into the records given (stepped over when NULL), others skipped.
void ReadDocumentChunkRecords(CArchive& ar, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets);
