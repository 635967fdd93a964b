#pragma once

#include <afxcoll.h>

// A CPtrArray of T* that deletes its elements when it is destroyed.
template <class T>
class CPtrArrayAutoRelease : public CPtrArray
{
public:
    CPtrArrayAutoRelease() {}
    virtual ~CPtrArrayAutoRelease() { DeleteAll(); }

    T* GetItem(INT_PTR index) const { return static_cast<T*>(GetAt(index)); }
    void DeleteAll()
    {
        for (INT_PTR i = 0; i < GetSize(); i++)
            delete static_cast<T*>(GetAt(i));
        RemoveAll();
    }
};
