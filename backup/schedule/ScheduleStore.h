#pragma once

#include <afx.h>

// The schedule store under HKEY_CURRENT_USER: one "ScheduleInfo<n>" binary value per
// schedule (numbered from 1 in list order), the "ScheduleAccess" DWORD lock shared by the
// backup application (owner 1) and the daemon (owner 2), and the two program paths.
// Every operation turns registry failures and exceptions into FALSE and shows nothing.

extern const char kScheduleInfoValuePrefix[];  // "ScheduleInfo"
extern const char kScheduleAccessValueName[];  // "ScheduleAccess"
extern const char kBackupPathValueName[];      // "BackupPath"
extern const char kDaemonPathValueName[];      // "DaemonPath"

// The product name (string resource 500 of either program).
CString GetScheduleProductName();

// "Software\Orven\<product name>\Schedule".
CString BuildScheduleRegistryKeyPath(const CString& productName);
CString GetScheduleRegistryKeyPath();
void GetScheduleRegistryKeyPath(CString& path);

// "ScheduleInfo<n>".
CString GetScheduleInfoValueName(int number);

BOOL WriteProgramPathsToRegistry(const char* keyPath, const char* backupPath, const char* daemonPath);

// Takes the lock for the owner id: TRUE when the caller holds it now. A value that holds the
// caller's own id is taken again at once; one whose holder no longer runs counts as free.
// Other holders are waited for (1000 attempts, 1 ms apart).
BOOL AcquireScheduleAccess(DWORD ownerId, const char* keyPath);

// Frees the lock when the caller holds it; a program never frees a lock it does not hold.
BOOL ReleaseScheduleAccess(DWORD ownerId, const char* keyPath);
