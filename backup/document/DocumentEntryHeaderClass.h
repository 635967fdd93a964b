#pragma once

#include "BaseObject.h"

// A registered record class of the document family that no file of the system holds.
class DocumentEntryHeaderClass : public CBaseObject
{
    DECLARE_SERIAL(DocumentEntryHeaderClass)
public:
    DocumentEntryHeaderClass();
    virtual ~DocumentEntryHeaderClass();
    virtual void Serialize(CArchive& ar);

    DWORD values[4];   // DEBS, DEFS, DEOS, DERS
};
