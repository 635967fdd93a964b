#pragma once
#include <afx.h>
#include <afxcoll.h>
#include "NameChildIndex.h"

// One node of a tree of path components; children are owned and kept in insertion order.
// Components are compared without regard to case.
class CFilePathTreeClass
{
public:
    CFilePathTreeClass();
    virtual ~CFilePathTreeClass();

    CFilePathTreeClass* FindChild(const CString& name) const;
    CFilePathTreeClass* FindPath(const CString& path) const;
    // The node of the path below this one, with every missing node added.
    CFilePathTreeClass* AddPath(const CString& path);
    void GetPathComponents(CStringArray& components) const;
    // The path from the root to this node, components joined by one separator.
    CString GetPath() const;

    CFilePathTreeClass* parent;
    CString name;
    CPtrArray children;
    NameChildIndex<CFilePathTreeClass> index;

private:
    CFilePathTreeClass(const CFilePathTreeClass&);
    CFilePathTreeClass& operator=(const CFilePathTreeClass&);
};
