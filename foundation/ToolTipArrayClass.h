/*
 * A pointer array that deletes its elements when destroyed; copying is disabled because two arrays
 * holding the same pointers would delete them twice.
 */
#pragma once
#include <afxcoll.h>

class CToolTipPairClass;

// Owned CToolTipPairClass pointers.
class CToolTipArrayClass : public CPtrArray
{
public:
    CToolTipArrayClass() {}
    virtual ~CToolTipArrayClass();
    CToolTipArrayClass(const CToolTipArrayClass&) = delete;
    CToolTipArrayClass& operator=(const CToolTipArrayClass&) = delete;

    CToolTipPairClass* GetPair(INT_PTR index) const { return static_cast<CToolTipPairClass*>(GetAt(index)); }
    void DeleteAll();
};
