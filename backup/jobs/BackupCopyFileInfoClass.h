#pragma once
#include "FilePathTreeClass.h"

class CObjectInfoClass;

// The files a backup copies, one entry per distinct full path; an entry lists every catalog object
// (one per file set naming the file) that receives the same data pieces. The objects are not owned.
class CBackupCopyFileInfoClass
{
public:
    CBackupCopyFileInfoClass();
    virtual ~CBackupCopyFileInfoClass();

    void AddObject(const CString& path, CObjectInfoClass* object);
    int GetCount() const { return static_cast<int>(entryNodes.GetSize()); }
    void GetEntry(int index, CString& path, CPtrArray*& objects) const;

    CFilePathTreeClass pathTree;
    CPtrArray entryNodes;
    CPtrArray entryObjects;
    CMapPtrToPtr nodeEntries;   // node -> entry index + 1

private:
    CBackupCopyFileInfoClass(const CBackupCopyFileInfoClass&);
    CBackupCopyFileInfoClass& operator=(const CBackupCopyFileInfoClass&);
};
