/*
 * Keeps paths as a tree in which each node holds one component and owns its children. Lookups and
 * additions split a path and walk down from the node they are called on, while GetPath climbs the
 * parent links back up.
 */
#include "FilePathTreeClass.h"

#include "FilePath.h"

CFilePathTreeClass::CFilePathTreeClass() : parent(NULL)
{
}

CFilePathTreeClass::~CFilePathTreeClass()
{
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        delete static_cast<CFilePathTreeClass*>(children[i]);
}

CFilePathTreeClass* CFilePathTreeClass::FindChild(const CString& childName) const
{
    return index.Find(children, childName);
}

CFilePathTreeClass* CFilePathTreeClass::FindPath(const CString& path) const
{
    CStringArray components;
    SplitPathComponents(path, components, FALSE);
    const CFilePathTreeClass* node = this;
    // Stops at the first missing component and then returns NULL; a path without components gives
    // this node itself.
    for (INT_PTR i = 0; node != NULL && i < components.GetSize(); ++i)
        node = node->FindChild(components[i]);
    return const_cast<CFilePathTreeClass*>(node);
}

// Reuses the nodes that exist: with "docs" present, adding "docs\a" creates only "a".
CFilePathTreeClass* CFilePathTreeClass::AddPath(const CString& path)
{
    CStringArray components;
    SplitPathComponents(path, components, FALSE);
    CFilePathTreeClass* node = this;
    for (INT_PTR c = 0; c < components.GetSize(); ++c)
    {
        const CString& first = components[c];
        CFilePathTreeClass* child = node->FindChild(first);
        if (child == NULL)
        {
            child = new CFilePathTreeClass;
            child->parent = node;
            child->name = first;
            node->children.Add(child);
            // The index must learn of each new child, since FindChild searches through it.
            node->index.Added(node->children, child);
        }
        node = child;
    }
    return node;
}

void CFilePathTreeClass::GetPathComponents(CStringArray& components) const
{
    components.RemoveAll();
    // The root has no parent and adds no name; inserting at the front turns the climb into
    // root-first order.
    for (const CFilePathTreeClass* node = this; node != NULL && node->parent != NULL; node = node->parent)
        components.InsertAt(0, node->name);
}

CString CFilePathTreeClass::GetPath() const
{
    CStringArray components;
    GetPathComponents(components);
    CString path;
    JoinPathComponents(path, components, FALSE);
    return path;
}
