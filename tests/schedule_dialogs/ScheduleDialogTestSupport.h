#pragma once
#include <afx.h>
#include "DateInfoClass.h"

class ScheduleInfoClass;
class ScheduleArrayClass;

// A registry key of its own under HKEY_CURRENT_USER for one test, deleted afterwards.
class TestScheduleKey
{
public:
    TestScheduleKey();
    ~TestScheduleKey();
    const char* Path() const { return m_path; }

private:
    CString m_path;
};

// A temporary folder of its own, deleted with its files afterwards.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();
    CString Path(const char* name) const;

private:
    CString m_path;
};

// Writes a backup set document to a hard-disk folder; with a password, an encrypted one.
// Returns the set's identifier.
int WriteBackupSetDocument(const CString& path, const char* destination, const char* password);

// A daily schedule of the list dialog's defaults bound to a backup set.
ScheduleInfoClass* MakeSchedule(const char* name, DWORD id, const DateInfoClass& start);

// The store's schedules (empty on failure).
void LoadStore(const char* keyPath, ScheduleArrayClass& schedules);
BOOL SaveStore(const char* keyPath, const ScheduleArrayClass& schedules);

DateInfoClass Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
CString DateText(const DateInfoClass& date);
