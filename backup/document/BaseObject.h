#pragma once

#include <afx.h>

// Base of every persistent record class. Records write and read themselves in the
// tagged record encoding through Serialize; the base has nothing to store.
class CBaseObject : public CObject
{
    DECLARE_SERIAL(CBaseObject)
public:
    CBaseObject() {}
    virtual ~CBaseObject() {}
    virtual void Serialize(CArchive& ar);
};
