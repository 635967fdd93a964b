#pragma once

#include "BaseObject.h"

// The header record of catalog and history files: 0 in a catalog, the number of
// entries in a history file.
class CatalogHeaderClass : public CBaseObject
{
    DECLARE_SERIAL(CatalogHeaderClass)
public:
    CatalogHeaderClass();
    virtual ~CatalogHeaderClass();
    virtual void Serialize(CArchive& ar);

    DWORD count;
};
