#pragma once

#include "BaseObject.h"

// Where a backup set is backed up: nothing chosen yet, an optical disc written through
// the recorder, or a folder on a hard disk.
class CDestinationClass : public CBaseObject
{
    DECLARE_SERIAL(CDestinationClass)
public:
    enum
    {
        kNone = 0,
        kOpticalDisc = 1,
        kHardDisk = 2,
    };

    CDestinationClass();
    virtual ~CDestinationClass();
    CDestinationClass& operator=(const CDestinationClass& other);
    virtual void Serialize(CArchive& ar);

    int kind;
    CString hardDiskPath;
};
