#pragma once

#include <afx.h>
#include <memory>

#include "TaggedRecordEncoding.h"

// The owned pointer array of a list record: it owns its elements and deletes them one
// by one, always the first, until it is empty. Elements are records of type T.
template <class T>
class OwnedRecordArray
{
public:
    OwnedRecordArray() {}
    ~OwnedRecordArray() { RemoveAll(); }
    OwnedRecordArray(const OwnedRecordArray&) = delete;
    OwnedRecordArray& operator=(const OwnedRecordArray&) = delete;

    int GetCount() const { return (int)m_array.GetSize(); }
    T* GetAt(int index) const { return static_cast<T*>(m_array[index]); }
    T* operator[](int index) const { return GetAt(index); }

    // Appends the element and takes it over (deleted again when the append fails).
    int Add(T* element)
    {
        std::unique_ptr<T> held(element);
        int index = (int)m_array.Add(element);
        held.release();
        return index;
    }

    // Appends a copy made with T's defaults and then assigned.
    int AddCopy(const T& element)
    {
        std::unique_ptr<T> copy(new T);
        *copy = element;
        return Add(copy.release());
    }

    void RemoveAll()
    {
        while (m_array.GetSize() > 0)
        {
            CObject* element = m_array[0];
            m_array.RemoveAt(0);
            delete element;
        }
    }

    void CopyFrom(const OwnedRecordArray& other)
    {
        if (this == &other)
            return;
        RemoveAll();
        for (int i = 0; i < other.GetCount(); ++i)
            AddCopy(*other.GetAt(i));
    }

    void Write(CArchive& ar, DWORD tag) const
    {
        TaggedRecordEncoding::WriteRecordArray(ar, tag, m_array);
    }

    // Reads a record array value; the elements held before are deleted first.
    void Read(CArchive& ar, DWORD size)
    {
        RemoveAll();
        TaggedRecordEncoding::ReadFrame frame(ar);
        DWORD count = TaggedRecordEncoding::ReadArrayCount(ar, size);
        for (DWORD i = 0; i < count; ++i)
        {
            std::unique_ptr<T> element(new T);
            element->Serialize(ar);
            Add(element.release());
        }
        frame.Finish();
    }

    CObArray m_array;
};
