#pragma once

#include <afx.h>

class CatalogHeaderClass;
class CBackupInfoClass;
class CFileSetArrayClass;
class CObjectSetArrayClass;

// Readers of catalog and history files on an open file. Each moves the file to its
// start, reads, and moves it back to where it was, also after a failure; none shows a
// message.

// The signature's version (2) with the header filled in; 0 on any failure.
int ReadCatalogHeader(CFile& file, CatalogHeaderClass& header);
// The signature's version and the position right behind the header record; 0 on failure.
int ReadCatalogHeaderEnd(CFile& file, DWORD& headerEnd);
// The catalog's chunks into the records given (NULL steps a chunk over); TRUE or FALSE.
BOOL ReadCatalogChunks(CFile& file, CBackupInfoClass* backupInfo, CFileSetArrayClass* fileSets,
                       CObjectSetArrayClass* objectSets);

// The object records the catalog's bytes hold, counted by their start field wherever they lie,
// whatever the records around them say: what a tree walk reached is checked against it. The
// file's position is kept; a read error counts what was read before it.
DWORD CountCatalogObjectRecords(CFile& file);

// The signature and a header with count 0: an empty history file. TRUE on success.
BOOL WriteEmptyCatalogFile(const char* path);

// search FALSE: the folder joined with the name when neither that path nor its data
// folder exists, else empty. search TRUE: the first document in the folder matching the
// pattern (empty: "*.*") that belongs to the set and, unless the number is negative,
// carries that backup number, and has its data folder; empty when there is none.
CString FindBackupDocumentInFolder(BOOL search, int setId, const char* folder, const char* name,
                                   int backupNumber);
void FindBackupDocumentInFolder(CString& path, BOOL search, int setId, const char* folder,
                                const char* name, int backupNumber);
