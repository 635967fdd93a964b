#include "FilePathTreeClass.h"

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

CFilePathTreeClass::CFilePathTreeClass() : parent(NULL), index(NULL)
{
}

CFilePathTreeClass::~CFilePathTreeClass()
{
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        delete static_cast<CFilePathTreeClass*>(children[i]);
    delete index;
}

CFilePathTreeClass* CFilePathTreeClass::FindChild(const CString& childName) const
{
    if (index != NULL)
    {
        void* found = NULL;
        return index->Lookup(IndexKey(childName), found) ? static_cast<CFilePathTreeClass*>(found) : NULL;
    }
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
    {
        CFilePathTreeClass* child = static_cast<CFilePathTreeClass*>(children[i]);
        if (child->name.CompareNoCase(childName) == 0)
            return child;
    }
    return NULL;
}

CFilePathTreeClass* CFilePathTreeClass::FindPath(const CString& path) const
{
    CStringArray components;
    SplitPathComponents(path, components, FALSE);
    const CFilePathTreeClass* node = this;
    for (INT_PTR i = 0; node != NULL && i < components.GetSize(); ++i)
        node = node->FindChild(components[i]);
    return const_cast<CFilePathTreeClass*>(node);
}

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
            if (node->index == NULL && node->children.GetSize() >= kIndexThreshold)
            {
                node->index = new CMapStringToPtr;
                for (INT_PTR i = 0; i < node->children.GetSize(); ++i)
                {
                    CFilePathTreeClass* indexed = static_cast<CFilePathTreeClass*>(node->children[i]);
                    node->index->SetAt(IndexKey(indexed->name), indexed);
                }
            }
            else if (node->index != NULL)
                node->index->SetAt(IndexKey(first), child);
        }
        node = child;
    }
    return node;
}

void CFilePathTreeClass::GetPathComponents(CStringArray& components) const
{
    components.RemoveAll();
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
