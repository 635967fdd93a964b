#pragma once
#include <afx.h>
#include <afxcoll.h>

// The children of a node of a name tree found by name without regard to case; once a node has
// many children they are found through an index of upper-cased names. Node has a CString name.
template <class Node>
class NameChildIndex
{
public:
    NameChildIndex() : m_index(NULL) {}
    ~NameChildIndex() { delete m_index; }

    // The child of that name among children, or NULL.
    Node* Find(const CPtrArray& children, const CString& name) const
    {
        if (m_index != NULL)
        {
            void* found = NULL;
            return m_index->Lookup(Key(name), found) ? static_cast<Node*>(found) : NULL;
        }
        for (INT_PTR i = 0; i < children.GetSize(); ++i)
        {
            Node* child = static_cast<Node*>(children[i]);
            if (child->name.CompareNoCase(name) == 0)
                return child;
        }
        return NULL;
    }

    // Takes in the child just added as the last of children.
    void Added(const CPtrArray& children, Node* child)
    {
        if (m_index == NULL && children.GetSize() >= kIndexThreshold)
        {
            m_index = new CMapStringToPtr;
            for (INT_PTR i = 0; i < children.GetSize(); ++i)
            {
                Node* indexed = static_cast<Node*>(children[i]);
                m_index->SetAt(Key(indexed->name), indexed);
            }
        }
        else if (m_index != NULL)
            m_index->SetAt(Key(child->name), child);
    }

private:
    enum { kIndexThreshold = 16 };

    static CString Key(const CString& name)
    {
        CString key = name;
        key.MakeUpper();
        return key;
    }

    CMapStringToPtr* m_index;

    NameChildIndex(const NameChildIndex&);
    NameChildIndex& operator=(const NameChildIndex&);
};
