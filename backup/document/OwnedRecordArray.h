#pragma once

#include <afx.h>
#include <memory>

#include "ArrayGrowth.h"
#include "TaggedRecordEncoding.h"

// The owned pointer array of a list record: it owns its elements and deletes them all
// at once when emptied. Elements are records of type T.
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
        GrowByHalfBeforeAppend(m_array);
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
        // Taken out of the array first, so that nothing sees a deleted element.
        CObArray held;
        held.Append(m_array);
        m_array.RemoveAll();
        for (INT_PTR i = 0; i < held.GetSize(); ++i)
            delete held[i];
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
