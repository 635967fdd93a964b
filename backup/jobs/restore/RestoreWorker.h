#pragma once
#include <afx.h>
#include <atomic>
#include "TemporaryMemoryClass.h"

class CMarlowenDocData;
class BackupJobHost;

// What the restore page hands to the restore worker and reads back.
struct RestoreJobParam
{
    RestoreJobParam() : document(NULL), historyIndex(0), jobResult(-1), scope(0), host(NULL) {}

    CMarlowenDocData* document;
    int historyIndex;                          // the backup to restore, in the document's history
    TemporaryMemoryClass<char*> keyMaterial;   // of the typed password; empty without encryption
    std::atomic<int> jobResult;                // -1 running, 0 succeeded, 1 failed, 2 cancelled
    int scope;                                 // 0 everything, 1 browse
    CString destinationFolder;                 // empty: the original places
    BackupJobHost* host;                       // profile values and the back-end of a destination kind
};

// The restore worker behind the status dialog: reads the chosen backup and the newer catalogs
// until every file has its data, checks the destination and restores everything. The record's
// parameter is a RestoreJobParam. Returns 0.
UINT RestoreThreadProc(LPVOID record);
