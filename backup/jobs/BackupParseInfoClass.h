#pragma once
#include <afx.h>
#include <afxcoll.h>
#include "DateInfoClass.h"
#include "NameChildIndex.h"

class CFileInfoClass;

// A node of the name tree of an earlier backup: per path the last-write time seen there and, for
// the current catalog version, the whole file record with its data pieces. Names compare without
// regard to case.
class CBackupParseInfoClass
{
public:
    explicit CBackupParseInfoClass(const char* name);
    virtual ~CBackupParseInfoClass();

    CBackupParseInfoClass* FindChild(const CString& childName) const;
    CBackupParseInfoClass* FindPath(const CString& path) const;
    CBackupParseInfoClass* GetOrAddChild(const CString& childName);
    CBackupParseInfoClass* GetOrAddPath(const CString& path);
    // The node's own record (a copy of a borrowed one), made when it has none.
    CFileInfoClass* OwnRecord();
    // The record of a catalog that outlives the tree: no copy for each of many files.
    void BorrowRecord(CFileInfoClass* record);

    CString name;
    DateInfoClass date;
    BOOL seen;
    BOOL isRoot;
    CFileInfoClass* file;   // NULL until the node is given a record
    BOOL ownsFile;
    CPtrArray children;
    BOOL hasFileRecord;
    BOOL infoFailed;
    NameChildIndex<CBackupParseInfoClass> index;

private:
    CBackupParseInfoClass(const CBackupParseInfoClass&);
    CBackupParseInfoClass& operator=(const CBackupParseInfoClass&);
};
