#include "BackupParseInfoClass.h"

#include "FileInfoClass.h"
#include "FilePath.h"

CBackupParseInfoClass::CBackupParseInfoClass(const char* name)
    : name(name != NULL ? name : ""), seen(FALSE), isRoot(FALSE), file(NULL), ownsFile(FALSE), hasFileRecord(FALSE),
      infoFailed(FALSE)
{
}

CBackupParseInfoClass::~CBackupParseInfoClass()
{
    if (ownsFile)
        delete file;
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        delete static_cast<CBackupParseInfoClass*>(children[i]);
}

CFileInfoClass* CBackupParseInfoClass::OwnRecord()
{
    if (!ownsFile)
    {
        CFileInfoClass* own = new CFileInfoClass;
        if (file != NULL)
            *own = *file;
        file = own;
        ownsFile = TRUE;
    }
    return file;
}

void CBackupParseInfoClass::BorrowRecord(CFileInfoClass* record)
{
    if (ownsFile)
        delete file;
    file = record;
    ownsFile = FALSE;
}

CBackupParseInfoClass* CBackupParseInfoClass::FindChild(const CString& childName) const
{
    return index.Find(children, childName);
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
    index.Added(children, child);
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
