/*
 * Builds the registry path and value names of the schedule store, writes the two program paths,
 * and runs the lock that the programs share. The lock is a DWORD value holding the owner's id; a
 * named mutex covers just the short step that reads and changes it, while the value itself marks
 * the long hold. Since the value outlives a program that ends without releasing it, taking the
 * lock also asks whether the holder still runs. A caller pairs acquire and release with the same
 * owner id and key path.
 */
#include "ScheduleStore.h"

#include "RegistryKeyHolder.h"
#include "ScheduleOwners.h"

const char kScheduleInfoValuePrefix[] = "ScheduleInfo";
const char kScheduleAccessValueName[] = "ScheduleAccess";
const char kBackupPathValueName[] = "BackupPath";
const char kDaemonPathValueName[] = "DaemonPath";

namespace
{
const UINT kProductNameStringId = 500;
const char kDefaultProductName[] = "Kelto Ferncastle";
const int kAccessAttempts = 1000;

// Serialises the test and the write of "ScheduleAccess" between processes, so that two
// programs that both find the lock free cannot both take it.
const char kAccessGuardMutexName[] = "marlowen schedule access guard mutex unique name";
const DWORD kAccessGuardWait = 100;
const int kReleaseAttempts = 50;

// Holds the guard mutex for one test-and-write. A guard that another process keeps longer
// than the wait makes the attempt count as busy; only when the system gives no mutex at all
// does the step run unguarded, as the store did before the guard existed.
class AccessGuard
{
public:
    AccessGuard() : m_hMutex(::CreateMutexA(NULL, FALSE, kAccessGuardMutexName)), m_bOwned(FALSE)
    {
        if (m_hMutex != NULL)
        {
            DWORD wait = ::WaitForSingleObject(m_hMutex, kAccessGuardWait);
            // WAIT_ABANDONED means the last owner ended without releasing the mutex. Ownership
            // passes to this thread all the same, so it has to be released like a normal one.
            m_bOwned = (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
        }
    }
    ~AccessGuard()
    {
        if (m_bOwned)
            ::ReleaseMutex(m_hMutex);
        if (m_hMutex != NULL)
            ::CloseHandle(m_hMutex);
    }
    BOOL IsHeld() const { return m_bOwned || m_hMutex == NULL; }

private:
    AccessGuard(const AccessGuard&);
    AccessGuard& operator=(const AccessGuard&);
    HANDLE m_hMutex;
    BOOL m_bOwned;
};

// The lock value; a missing or unreadable value counts as 0.
DWORD ReadAccessValue(HKEY key)
{
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    if (::RegQueryValueExA(key, kScheduleAccessValueName, NULL, &type, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS ||
        size != sizeof(value))
        return 0;
    return value;
}

BOOL WriteAccessValue(HKEY key, DWORD value)
{
    return ::RegSetValueExA(key, kScheduleAccessValueName, 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&value), sizeof(value)) == ERROR_SUCCESS;
}

BOOL WriteText(HKEY key, const char* name, const char* text)
{
    if (text == NULL)
        text = "";
    // The length includes the terminating zero, which REG_SZ data is expected to carry.
    return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(strlen(text) + 1)) == ERROR_SUCCESS;
}

enum AccessStep { kAccessTaken, kAccessRefused, kAccessBusy };

// Makes one attempt at the lock, reading and writing under the same guard. With caller 1 and a
// stored 2, the result is busy while the daemon runs; once it has ended, 1 is written over the 2.
// The caller's own id needs no write. A failed write gives refused, which ends the caller's loop
// instead of repeating it.
AccessStep TryTakeAccess(HKEY key, DWORD ownerId)
{
    AccessGuard guard;
    if (!guard.IsHeld())
        return kAccessBusy;
    DWORD holder = ReadAccessValue(key);
    if (holder == ownerId)
        return kAccessTaken;
    if (holder == kScheduleOwnerNone || !IsScheduleOwnerRunning(holder))
        return WriteAccessValue(key, ownerId) ? kAccessTaken : kAccessRefused;
    return kAccessBusy;
}
}

CString GetScheduleProductName()
{
    CString name;
    // The name becomes part of the registry path, so programs that load different names here work
    // on different keys.
    if (!name.LoadString(kProductNameStringId) || name.IsEmpty())
        name = kDefaultProductName;
    return name;
}

CString BuildScheduleRegistryKeyPath(const CString& productName)
{
    return CString("Software\\") + "Orven" + "\\" + productName + "\\" + "Schedule";
}

CString GetScheduleRegistryKeyPath()
{
    return BuildScheduleRegistryKeyPath(GetScheduleProductName());
}

void GetScheduleRegistryKeyPath(CString& path)
{
    path = GetScheduleRegistryKeyPath();
}

CString GetScheduleInfoValueName(int number)
{
    CString name;
    name.Format("%s%d", kScheduleInfoValuePrefix, number);
    return name;
}

BOOL WriteProgramPathsToRegistry(const char* keyPath, const char* backupPath, const char* daemonPath)
{
    RegistryKeyHolder key;
    if (!key.Create(keyPath))
        return FALSE;
    return WriteText(key.m_hKey, kBackupPathValueName, backupPath) &&
           WriteText(key.m_hKey, kDaemonPathValueName, daemonPath);
}

BOOL AcquireScheduleAccess(DWORD ownerId, const char* keyPath)
{
    RegistryKeyHolder key;
    if (!key.Create(keyPath))
        return FALSE;
    // Only a busy result is tried again. An attempt may itself wait up to 100 ms for the guard, so
    // the whole loop can last well beyond 1000 sleeps of 1 ms.
    for (int attempt = 0; attempt < kAccessAttempts; ++attempt)
    {
        switch (TryTakeAccess(key.m_hKey, ownerId))
        {
        case kAccessTaken:
            return TRUE;
        case kAccessRefused:
            return FALSE;
        case kAccessBusy:
            ::Sleep(1);
            break;
        }
    }
    return FALSE;
}

BOOL ReleaseScheduleAccess(DWORD ownerId, const char* keyPath)
{
    RegistryKeyHolder key;
    if (!key.Create(keyPath))
        return FALSE;
    for (int attempt = 0; attempt < kReleaseAttempts; ++attempt)
    {
        // Made anew in each pass, so its destructor gives the mutex back on every way out. A busy
        // pass needs no sleep, as the guard has already waited 100 ms; 50 passes come to about 5
        // seconds.
        AccessGuard guard;
        if (!guard.IsHeld())
            continue;
        if (ReadAccessValue(key.m_hKey) != ownerId)
            return FALSE;
        return WriteAccessValue(key.m_hKey, kScheduleOwnerNone);
    }
    return FALSE;
}
