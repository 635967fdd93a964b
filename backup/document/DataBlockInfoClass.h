#pragma once

#include "BaseObject.h"
#include "DateInfoClass.h"

// One piece of a file's converted data: the byte range [startOffset, endOffset) of a
// numbered volume file of the medium with the given backup number.
class CDataBlockInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CDataBlockInfoClass)
public:
    CDataBlockInfoClass();
    virtual ~CDataBlockInfoClass();
    CDataBlockInfoClass& operator=(const CDataBlockInfoClass& other);
    virtual void Serialize(CArchive& ar);

    int volumeNumber;
    DWORD startOffset;
    DWORD endOffset;
    int backupNumber;
    DateInfoClass backupDate;
};
