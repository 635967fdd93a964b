#pragma once

#include "BaseObject.h"
#include "FileSetInfoClass.h"
#include "OwnedRecordArray.h"

// The file sets of a backup set, in the order the user sees them.
class CFileSetArrayClass : public CBaseObject
{
    DECLARE_SERIAL(CFileSetArrayClass)
public:
    CFileSetArrayClass();
    virtual ~CFileSetArrayClass();
    // Deletes the own sets, then appends a copy of every set of the other list.
    CFileSetArrayClass& operator=(const CFileSetArrayClass& other);
    virtual void Serialize(CArchive& ar);

    int GetCount() const { return sets.GetCount(); }
    CFileSetInfoClass* GetAt(int index) const { return sets.GetAt(index); }

    OwnedRecordArray<CFileSetInfoClass> sets;
};
