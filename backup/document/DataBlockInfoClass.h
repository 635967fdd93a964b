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

    // Fields a read did not find (or found with a size no integer has): bits of kFieldVolume
    // .. kFieldDate. Records made in memory have none missing.
    enum { kFieldVolume = 1, kFieldStart = 2, kFieldEnd = 4, kFieldBackup = 8, kFieldDate = 16 };
    DWORD missingFields;
};
