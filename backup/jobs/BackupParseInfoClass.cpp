#include "BackupParseInfoClass.h"

#include "FileInfoClass.h"
#include "FilePath.h"

namespace
{
const int kIndexThreshold = 16;

CString IndexKey(const CString& name)
{
    CString key = name;
    key.MakeUpper();
    return key;
}
}

CBackupParseInfoClass::CBackupParseInfoClass(const char* name)
    : name(name != NULL ? name : ""), seen(FALSE), isRoot(FALSE), file(new CFileInfoClass), hasFileRecord(FALSE),
      infoFailed(FALSE), index(NULL)
{
}

CBackupParseInfoClass::~CBackupParseInfoClass()
{
    delete file;
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        delete static_cast<CBackupParseInfoClass*>(children[i]);
    delete index;
}

CBackupParseInfoClass* CBackupParseInfoClass::FindChild(const CString& childName) const
{
    if (index != NULL)
    {
        void* found = NULL;
        return index->Lookup(IndexKey(childName), found) ? static_cast<CBackupParseInfoClass*>(found) : NULL;
    }
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
    {
        CBackupParseInfoClass* child = static_cast<CBackupParseInfoClass*>(children[i]);
        if (child->name.CompareNoCase(childName) == 0)
            return child;
    }
    return NULL;
}

CBackupParseInfoClass* CBackupParseInfoClass::FindPath(const CString& path) const
{
    const CBackupParseInfoClass* node = this;
    CString rest = path;
    for (;;)
    {
        CString first, next;
        SplitFirstPathComponent(rest, &first, &next);
        if (first.IsEmpty())
            return const_cast<CBackupParseInfoClass*>(node);
        node = node->FindChild(first);
        if (node == NULL)
            return NULL;
        rest = next;
    }
}

CBackupParseInfoClass* CBackupParseInfoClass::GetOrAddChild(const CString& childName)
{
    CBackupParseInfoClass* child = FindChild(childName);
    if (child != NULL)
        return child;
    child = new CBackupParseInfoClass(childName);
    children.Add(child);
    if (index == NULL && children.GetSize() >= kIndexThreshold)
    {
        index = new CMapStringToPtr;
        for (INT_PTR i = 0; i < children.GetSize(); ++i)
        {
            CBackupParseInfoClass* indexed = static_cast<CBackupParseInfoClass*>(children[i]);
            index->SetAt(IndexKey(indexed->name), indexed);
        }
    }
    else if (index != NULL)
        index->SetAt(IndexKey(childName), child);
    return child;
}

CBackupParseInfoClass* CBackupParseInfoClass::GetOrAddPath(const CString& path)
{
    CBackupParseInfoClass* node = this;
    CString rest = path;
    for (;;)
    {
        CString first, next;
        SplitFirstPathComponent(rest, &first, &next);
        if (first.IsEmpty())
            return node;
        node = node->GetOrAddChild(first);
        rest = next;
    }
}
