#pragma once
#include <afx.h>
#include <afxcoll.h>
#include "DateInfoClass.h"
#include "NameChildIndex.h"

class CFileInfoClass;

// A node of the name tree of an earlier backup: per path the last-write time seen there and, for
// the current catalog version, the whole file record with its data pieces. Names compare without
// regard to case. A tree holds a node per file of a backup: a node without children keeps no room
// for them.
class CBackupParseInfoClass
{
    struct Children
    {
        CPtrArray nodes;
        NameChildIndex<CBackupParseInfoClass> index;
    };

public:
    explicit CBackupParseInfoClass(const char* name);
    // Shares the text of the name.
    explicit CBackupParseInfoClass(const CString& name);
    ~CBackupParseInfoClass();

    CBackupParseInfoClass* FindChild(const CString& childName) const;
    CBackupParseInfoClass* FindPath(const CString& path) const;
    CBackupParseInfoClass* GetOrAddChild(const CString& childName);
    CBackupParseInfoClass* GetOrAddPath(const CString& path);
    // The node's own record (a copy of a borrowed one), made when it has none.
    CFileInfoClass* OwnRecord();
    // The record of a catalog that outlives the tree: no copy for each of many files.
    void BorrowRecord(CFileInfoClass* record);

    INT_PTR GetChildCount() const { return m_children != NULL ? m_children->nodes.GetSize() : 0; }
    CBackupParseInfoClass* GetChild(INT_PTR index) const
    {
        return static_cast<CBackupParseInfoClass*>(m_children->nodes[index]);
    }

    CString name;
    CFileInfoClass* file;   // NULL until the node is given a record
    DateInfoClass date;
    bool seen : 1;
    bool isRoot : 1;
    bool ownsFile : 1;
    bool hasFileRecord : 1;
    bool infoFailed : 1;

private:
    Children* m_children;   // NULL until the first child is added

    CBackupParseInfoClass(const CBackupParseInfoClass&);
    CBackupParseInfoClass& operator=(const CBackupParseInfoClass&);
};
