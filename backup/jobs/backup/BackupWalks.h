#pragma once
#include <afx.h>

class CObjectInfoClass;
class CObjectSetArrayClass;

// The catalog tree walks of a backup, run on the job's worker thread. Each reads its parameter
// block from the process-wide job parameter (a BackupThreadParamClass for walks 1, 2 and 4, a
// ParseThreadParamClass for walk 3), reports through the block's thread and ends the job by
// throwing CommonThreadErrorClass.

// Walk 1: one object set per file set of the document, one object per source path.
void FindBackupSourceFiles(CObjectSetArrayClass& objectSets);
// Walk 2: the object of a source path with its whole subtree, filtered; an empty path gives an
// excluded object without a record.
CObjectInfoClass* BuildObjectFromPath(const CString& path);
// Walk 3: an earlier backup's catalog object into the name tree.
void ParseBackup(CObjectInfoClass& object);
// Walk 4: unchanged files take their earlier record; new and changed files join the copy list.
void GatherBackupInformation(CObjectInfoClass& object);
