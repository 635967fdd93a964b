#pragma once

#include "BaseObject.h"

class ScheduleInfoClass;

// The schedules of one user in the user's order (the list dialog's lines, the store's value
// numbers). Owns every schedule in its array.
class ScheduleArrayClass : public CBaseObject
{
    DECLARE_SERIAL(ScheduleArrayClass)
public:
    ScheduleArrayClass();
    virtual ~ScheduleArrayClass();
    virtual void Serialize(CArchive& ar);

    int GetSize() const { return (int)m_pArray->GetSize(); }
    ScheduleInfoClass* GetAt(int index) const;
    // Takes the schedule over; returns its index.
    int Add(ScheduleInfoClass* schedule);
    // Deletes the schedule at the index and removes it from the array.
    void DeleteAt(int index);
    // Deletes every schedule, always the first remaining one.
    void DeleteAll();

    // The registry store (under the key path, relative to HKEY_CURRENT_USER).
    BOOL LoadSchedulesFromRegistry(const char* keyPath);
    BOOL SaveSchedulesToRegistry(const char* keyPath) const;

    CObArray* m_pArray;

private:
    BOOL LoadValues(const char* keyPath);
    BOOL SaveValues(const char* keyPath) const;
    ScheduleArrayClass(const ScheduleArrayClass&);
    ScheduleArrayClass& operator=(const ScheduleArrayClass&);
};
