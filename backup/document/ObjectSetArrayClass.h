#pragma once

#include "BaseObject.h"
#include "ObjectSetInfoClass.h"
#include "OwnedRecordArray.h"

// What a backup found, one object set per file set in the order of the file sets.
class CObjectSetArrayClass : public CBaseObject
{
    DECLARE_SERIAL(CObjectSetArrayClass)
public:
    CObjectSetArrayClass();
    virtual ~CObjectSetArrayClass();
    virtual void Serialize(CArchive& ar);

    // take TRUE: appends the set itself and owns it; FALSE: appends a deep copy and the
    // caller keeps the set.
    void Add(CObjectSetInfoClass* set, BOOL take);

    int GetCount() const { return sets.GetCount(); }
    CObjectSetInfoClass* GetAt(int index) const { return sets.GetAt(index); }

    OwnedRecordArray<CObjectSetInfoClass> sets;
};
