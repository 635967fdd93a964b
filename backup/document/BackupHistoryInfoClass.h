#pragma once

#include "BaseObject.h"

class CBackupInfoClass;
class CFileSetArrayClass;

// One past backup of a set: its start time and destination, the file sets as they were
// then and the medium number.
class CBackupHistoryInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CBackupHistoryInfoClass)
public:
    CBackupHistoryInfoClass();
    virtual ~CBackupHistoryInfoClass();
    CBackupHistoryInfoClass& operator=(const CBackupHistoryInfoClass& other);
    virtual void Serialize(CArchive& ar);

    CBackupInfoClass* backupInfo;
    CFileSetArrayClass* fileSets;
    int backupNumber;
    DWORD recordVersion;
};
