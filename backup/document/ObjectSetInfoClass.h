#pragma once

#include "BaseObject.h"
#include "ObjectInfoClass.h"
#include "OwnedRecordArray.h"

// What one file set's backup found: object j belongs to source path j of the set.
class CObjectSetInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CObjectSetInfoClass)
public:
    CObjectSetInfoClass();
    virtual ~CObjectSetInfoClass();
    // Deep copy of every object.
    CObjectSetInfoClass& operator=(const CObjectSetInfoClass& other);
    virtual void Serialize(CArchive& ar);

    int GetCount() const { return objects.GetCount(); }
    CObjectInfoClass* GetAt(int index) const { return objects.GetAt(index); }

    OwnedRecordArray<CObjectInfoClass> objects;
};
