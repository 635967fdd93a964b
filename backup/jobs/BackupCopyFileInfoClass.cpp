/*
 * Groups catalog objects by path: the tree turns a path into a node, and the map turns the node
 * into an index shared by two parallel arrays. The object lists are owned here, the objects in
 * them are not.
 */
#include "BackupCopyFileInfoClass.h"

CBackupCopyFileInfoClass::CBackupCopyFileInfoClass()
{
    // Maps keep their bucket count: size it for a large backup from the start.
    nodeEntries.InitHashTable(65537);
}

CBackupCopyFileInfoClass::~CBackupCopyFileInfoClass()
{
    for (INT_PTR i = 0; i < entryObjects.GetSize(); ++i)
        delete static_cast<CPtrArray*>(entryObjects[i]);
}

void CBackupCopyFileInfoClass::AddObject(const CString& path, CObjectInfoClass* object)
{
    CFilePathTreeClass* node = pathTree.AddPath(path);
    void* found = NULL;
    if (nodeEntries.Lookup(node, found))
    {
        static_cast<CPtrArray*>(entryObjects[reinterpret_cast<INT_PTR>(found) - 1])->Add(object);
        return;
    }
    CPtrArray* objects = new CPtrArray;
    objects->Add(object);
    entryNodes.Add(node);
    entryObjects.Add(objects);
    // The size after adding is the index plus one: the first entry stores 1, and Lookup's result
    // less 1 gives 0.
    nodeEntries.SetAt(node, reinterpret_cast<void*>(entryNodes.GetSize()));
}

void CBackupCopyFileInfoClass::GetEntry(int index, CString& path, CPtrArray*& objects) const
{
    path = static_cast<CFilePathTreeClass*>(entryNodes[index])->GetPath();
    objects = static_cast<CPtrArray*>(entryObjects[index]);
}
