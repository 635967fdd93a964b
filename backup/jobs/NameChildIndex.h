#pragma once
#include <afx.h>
#include <afxcoll.h>
#include <mbstring.h>
#include <string.h>
#include <vector>

// The children of a node of a name tree found by name without regard to case; once a node has
// many children they are found through a hash table of their upper-cased names, which holds only
// the children's places. Node has a CString name.
template <class Node>
class NameChildIndex
{
public:
    NameChildIndex() : m_table(NULL) {}
    ~NameChildIndex() { delete m_table; }

    // The child of that name among children, or NULL.
    Node* Find(const CPtrArray& children, const CString& name) const
    {
        if (m_table != NULL)
        {
            const Upper key(name);
            const unsigned hash = key.Hash();
            const size_t mask = m_table->size() - 1;
            for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
            {
                const int at = (*m_table)[slot];
                if (at == 0)
                    return NULL;
                Node* child = static_cast<Node*>(children[at - 1]);
                if (Upper(child->name) == key)
                    return child;
            }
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
        const INT_PTR count = children.GetSize();
        if (m_table == NULL && count < kIndexThreshold)
            return;
        if (m_table == NULL || static_cast<size_t>(count) * 2 > m_table->size())
        {
            size_t size = 64;
            while (size < static_cast<size_t>(count) * 4)
                size *= 2;
            delete m_table;
            m_table = NULL;
            m_table = new std::vector<int>(size, 0);
            for (INT_PTR i = 0; i < count; ++i)
                Put(static_cast<Node*>(children[i])->name, static_cast<int>(i));
            return;
        }
        Put(child->name, static_cast<int>(count - 1));
    }

private:
    enum { kIndexThreshold = 16 };

    // A name upper-cased as CString::MakeUpper does it, on the stack when it is short.
    class Upper
    {
    public:
        explicit Upper(const CString& name) : m_length(name.GetLength())
        {
            if (m_length < static_cast<int>(sizeof(m_buffer)))
            {
                memcpy(m_buffer, static_cast<const char*>(name), static_cast<size_t>(m_length) + 1);
                _mbsupr(reinterpret_cast<unsigned char*>(m_buffer));
                m_text = m_buffer;
            }
            else
            {
                m_long = name;
                m_long.MakeUpper();
                m_text = m_long;
            }
        }
        unsigned Hash() const
        {
            unsigned hash = 2166136261u;
            for (int i = 0; i < m_length; ++i)
                hash = (hash ^ static_cast<unsigned char>(m_text[i])) * 16777619u;
            return hash;
        }
        bool operator==(const Upper& other) const
        {
            return m_length == other.m_length && memcmp(m_text, other.m_text, static_cast<size_t>(m_length)) == 0;
        }

    private:
        char m_buffer[264];
        CString m_long;
        const char* m_text;
        int m_length;
    };

    void Put(const CString& name, int index)
    {
        const unsigned hash = Upper(name).Hash();
        const size_t mask = m_table->size() - 1;
        size_t slot = hash & mask;
        while ((*m_table)[slot] != 0)
            slot = (slot + 1) & mask;
        (*m_table)[slot] = index + 1;
    }

    std::vector<int>* m_table;   // per slot the child's index + 1, 0 for an empty slot

    NameChildIndex(const NameChildIndex&);
    NameChildIndex& operator=(const NameChildIndex&);
};
