#pragma once

#include "BaseObject.h"
#include "BackupHistoryInfoClass.h"
#include "OwnedRecordArray.h"

// The earlier backups of a set, oldest first, as read from the history file.
class CBackupHistoryArrayClass : public CBaseObject
{
    DECLARE_SERIAL(CBackupHistoryArrayClass)
public:
    CBackupHistoryArrayClass();
    virtual ~CBackupHistoryArrayClass();
    virtual void Serialize(CArchive& ar);

    int GetCount() const { return entries.GetCount(); }
    CBackupHistoryInfoClass* GetAt(int index) const { return entries.GetAt(index); }

    OwnedRecordArray<CBackupHistoryInfoClass> entries;
};
