#pragma once

#include "BaseObject.h"
#include "DateInfoClass.h"
#include "TemporaryMemoryArrayClass.h"

class CObjectInfoClass;

// A backed-up folder of a catalog with its entries in the order the listing gave them.
class CDirectoryInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CDirectoryInfoClass)
public:
    CDirectoryInfoClass();
    virtual ~CDirectoryInfoClass();
    // Copies the fields and the whole subtree below.
    CDirectoryInfoClass& operator=(const CDirectoryInfoClass& other);
    virtual void Serialize(CArchive& ar);

    CString name;
    DWORD attributes;
    WORD compressionState;
    DateInfoClass creationTime;
    DateInfoClass lastAccessTime;
    DateInfoClass lastWriteTime;
    TemporaryMemoryArrayClass<CObjectInfoClass> children;
};
