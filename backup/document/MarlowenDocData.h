#pragma once

#include <afx.h>

#include "DocumentHeaderClass.h"

class CBackupInfoClass;
class CFileSetArrayClass;
class CObjectSetArrayClass;
class CBackupHistoryArrayClass;
class CDestinationClass;

// The content of a backup set document and its files, without the window layer: the
// header, the last backup with the destination, the file sets, what the last backup
// found and the history; the job document file, the catalog and the history file.
// CMarlowenDoc is this content on a framework document.
class CMarlowenDocData
{
public:
    CMarlowenDocData();
    virtual ~CMarlowenDocData();

    // Reads or writes the job document file on the archive. Loading a file without the
    // signature reports it and throws the framework's archive exception.
    void SerializeDocument(CArchive& ar);

    // Writers: TRUE on success, FALSE on any failure (nothing thrown).
    BOOL WriteDocumentFile(const char* path);
    BOOL WriteCatalogFile(const char* path);
    BOOL UpdateHistoryFile(const char* path);
    // Replaces the history with the entries of the history file.
    BOOL ReadHistoryFile(const char* path);

    // The header settings of a new set (also the end of construction).
    void InitializeHeader();
    // The records of a new set: a new last-backup record with the default destination
    // kind, empty file sets, object sets and history, not opened from a file.
    void ResetForNewSet();
    // Appends the documents and desktop folders as two disabled file sets; nothing when
    // a folder or its display name is not available.
    void AddDefaultFileSets();
    // After a successful read of the document file: the history, the destination copy.
    BOOL CompleteOpen(const char* path);

    CBackupInfoClass* backupInfo;
    CFileSetArrayClass* fileSets;
    CObjectSetArrayClass* objectSets;
    CBackupHistoryArrayClass* history;
    BOOL changesPending;
    DocumentHeaderClass header;
    CString fileName;
    BOOL openedFromFile;
    CDestinationClass* destination;
    int version;

private:
    CMarlowenDocData(const CMarlowenDocData&);
    CMarlowenDocData& operator=(const CMarlowenDocData&);

    void WriteHistoryEntry(CArchive& ar);
    BOOL UpdateHistoryFileIn(const char* path, const CString& workFolder, DWORD oldCount);
};

// Sets the kind of a destination that has none chosen to the optical disc when the
// machine has at least one recorder.
void ApplyDefaultDestinationKind(CDestinationClass& destination);
