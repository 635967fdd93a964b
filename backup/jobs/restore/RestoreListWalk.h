#pragma once
#include <afx.h>

class CObjectInfoClass;
class CFileInfoClass;
class CBackupParseInfoClass;
class CRestoreCopyFileInfoClass;
class RestoreThreadClass;

// The state of the restore-list walk over a restored catalog tree.
class RestoreWalkParam
{
public:
    RestoreWalkParam() : thread(NULL), counter(0), backupTree(NULL), restoreList(NULL) {}

    RestoreThreadClass* thread;          // questions, log, error policy
    int counter;                         // files met (the upper progress bar)
    CString sourcePath;                  // folder of the walked object as it was backed up
    CString destinationPath;             // folder it is restored into
    CBackupParseInfoClass* backupTree;   // name tree of the backup, keyed by stored paths
    CRestoreCopyFileInfoClass* restoreList;
};

// Lists the files and folders of object (and below) in restore order. Every name joined onto the
// destination must be a single safe name: an offender is logged and left out with everything
// below it. Throws CommonThreadErrorClass 1 when the user stops.
void RestoreFilesWalk(CObjectInfoClass* object, RestoreWalkParam& param);

// The file record of a stored path in the name tree (NULL when absent or without a record).
CFileInfoClass* FindRestoreRecord(CBackupParseInfoClass* root, const CString& storedKey,
                                  CBackupParseInfoClass** node);

// The destination of a backed-up source path: the path itself when restoring to the original
// places (empty folder), else the folder joined with the path's stored form. FALSE when a
// component of the stored form is not a safe name.
BOOL MakeRestoreDestination(const CString& sourcePath, const CString& destinationFolder, CString& destination);
