/*
 * Builds and searches a tree of path components in which a node may carry a file record that it
 * either owns or borrows. GetOrAddPath walks down from the node it is called on and creates what
 * is absent, while FindPath makes the same walk without adding anything. The ownsFile flag decides
 * who frees the record, and a parent frees its children.
 */
#include "BackupParseInfoClass.h"

#include "FileInfoClass.h"
#include "FilePath.h"

CBackupParseInfoClass::CBackupParseInfoClass(const char* name)
    : name(name != NULL ? name : ""), file(NULL), seen(false), isRoot(false), ownsFile(false), hasFileRecord(false),
      infoFailed(false), m_children(NULL)
{
}

CBackupParseInfoClass::CBackupParseInfoClass(const CString& name)
    : name(name), file(NULL), seen(false), isRoot(false), ownsFile(false), hasFileRecord(false), infoFailed(false),
      m_children(NULL)
{
}

CBackupParseInfoClass::~CBackupParseInfoClass()
{
    if (ownsFile)
        delete file;
    // CPtrArray holds bare pointers, so the children are deleted one by one, each taking its own
    // subtree along.
    for (INT_PTR i = 0; i < GetChildCount(); ++i)
        delete GetChild(i);
    delete m_children;
}

CFileInfoClass* CBackupParseInfoClass::OwnRecord()
{
    // A borrowed record is copied before ownership is taken, so changes through the returned
    // pointer leave the catalog's record as it was.
    if (!ownsFile)
    {
        CFileInfoClass* own = new CFileInfoClass;
        if (file != NULL)
            *own = *file;
        file = own;
        ownsFile = true;
    }
    return file;
}

void CBackupParseInfoClass::BorrowRecord(CFileInfoClass* record)
{
    // The new record must not be the node's own one, which is freed here. NULL leaves the node
    // without a record.
    if (ownsFile)
        delete file;
    file = record;
    ownsFile = false;
}

CBackupParseInfoClass* CBackupParseInfoClass::FindChild(const CString& childName) const
{
    return m_children != NULL ? m_children->index.Find(m_children->nodes, childName) : NULL;
}

CBackupParseInfoClass* CBackupParseInfoClass::FindPath(const CString& path) const
{
    const CBackupParseInfoClass* node = this;
    CString rest = path;
    for (;;)
    {
        CString first, next;
        SplitFirstPathComponent(rest, &first, &next);
        // For the components A and B the loop descends twice and stops at the empty third; an
        // empty path gives the starting node.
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
    if (m_children == NULL)
        m_children = new Children;
    child = new CBackupParseInfoClass(childName);
    // The node enters the array first, because the index works on that array.
    m_children->nodes.Add(child);
    m_children->index.Added(m_children->nodes, child);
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
