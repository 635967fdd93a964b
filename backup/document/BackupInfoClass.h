#pragma once

#include "BaseObject.h"
#include "DateInfoClass.h"
#include "DestinationClass.h"

// The last run of a backup set: when it started (local time) and where the set goes.
class CBackupInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CBackupInfoClass)
public:
    CBackupInfoClass();
    virtual ~CBackupInfoClass();
    CBackupInfoClass& operator=(const CBackupInfoClass& other);
    virtual void Serialize(CArchive& ar);

    DateInfoClass date;
    CDestinationClass destination;
};
