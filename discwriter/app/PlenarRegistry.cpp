/*
 * Seeds the user's registry keys from machine-wide defaults. The key paths come in as a
 * CPlenarSettingsKeys, so the same code runs on System()'s real keys or on others. Each function
 * holds its keys in CRegKeyHolder objects, which close them on every return path.
 */
#include "PlenarRegistry.h"

namespace
{
const int kMaxValueName = 256;
const int kMaxValueData = 512;

// Owner of an open registry key.
class CRegKeyHolder
{
public:
    CRegKeyHolder() : m_hKey(NULL) {}
    ~CRegKeyHolder()
    {
        if (m_hKey != NULL)
            ::RegCloseKey(m_hKey);
    }
    // A copy would close the same key a second time.
    CRegKeyHolder(const CRegKeyHolder&) = delete;
    CRegKeyHolder& operator=(const CRegKeyHolder&) = delete;

    // Use a holder for one Open or Create only: a second call overwrites the handle without
    // closing the first key.
    BOOL Open(HKEY hRoot, LPCTSTR pszPath, REGSAM access)
    {
        return ::RegOpenKeyEx(hRoot, pszPath, 0, access, &m_hKey) == ERROR_SUCCESS;
    }
    // Opens the key when it already exists, so values in it are kept.
    BOOL Create(HKEY hRoot, LPCTSTR pszPath)
    {
        return ::RegCreateKeyEx(hRoot, pszPath, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                                &m_hKey, NULL) == ERROR_SUCCESS;
    }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
};
}

CPlenarSettingsKeys CPlenarSettingsKeys::System()
{
    CPlenarSettingsKeys keys;
    keys.hMachineRoot = HKEY_USERS;
    keys.strMachineLite = _T(".DEFAULT\\Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
    keys.strMachineFull = _T(".DEFAULT\\Software\\Orven\\Kelto Glimmerton\\RODorozu");
    keys.hUserRoot = HKEY_CURRENT_USER;
    keys.strUserLite = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
    keys.strUserFull = _T("Software\\Orven\\Kelto Glimmerton\\RODorozu");
    return keys;
}

void CopyRegistryValues(HKEY hSource, HKEY hTarget)
{
    for (DWORD dwIndex = 0;; ++dwIndex) {
        TCHAR szName[kMaxValueName];
        BYTE data[kMaxValueData];
        // RegEnumValue replaces both sizes with the lengths it found, so they have to be reset to
        // the buffer sizes for each value.
        DWORD cchName = kMaxValueName;
        DWORD cbData = sizeof(data);
        DWORD dwType = 0;
        LONG lResult = ::RegEnumValue(hSource, dwIndex, szName, &cchName, NULL, &dwType, data, &cbData);
        // A value too long for the buffer is left out; the values after it are still copied.
        if (lResult == ERROR_MORE_DATA)
            continue;
        // This is also the normal end, when no values are left.
        if (lResult != ERROR_SUCCESS)
            break;
        if (::RegSetValueEx(hTarget, szName, 0, dwType, data, cbData) != ERROR_SUCCESS)
            break;
    }
}

// TRUE means that the keys could be opened or created; it does not tell whether each value was
// copied, since CopyRegistryValues reports nothing. Values of the same name in the user's key are
// overwritten.
BOOL CopyMachineDefaults(const CPlenarSettingsKeys& keys)
{
    CRegKeyHolder source;
    // Declared outside the branches because hSource only borrows a handle from one of the two
    // holders, which must stay open until the last copy.
    CRegKeyHolder fullSource;
    HKEY hSource = NULL;
    if (source.Open(keys.hMachineRoot, keys.strMachineLite, KEY_READ)) {
        hSource = source.Get();
    } else {
        if (!fullSource.Open(keys.hMachineRoot, keys.strMachineFull, KEY_READ))
            return FALSE;
        // Failing to create the machine key ends the whole copy, so the user's key gets nothing
        // either.
        CRegKeyHolder machineLite;
        if (!machineLite.Create(keys.hMachineRoot, keys.strMachineLite))
            return FALSE;
        CopyRegistryValues(fullSource.Get(), machineLite.Get());
        ::RegFlushKey(machineLite.Get());
        hSource = fullSource.Get();
    }
    CRegKeyHolder target;
    if (!target.Create(keys.hUserRoot, keys.strUserLite))
        return FALSE;
    CopyRegistryValues(hSource, target.Get());
    ::RegFlushKey(target.Get());
    return TRUE;
}

BOOL CopyFullEditionDefaults(const CPlenarSettingsKeys& keys)
{
    CRegKeyHolder source;
    // The source is opened first, so no user key is created when there are no defaults to put in
    // it.
    if (!source.Open(keys.hMachineRoot, keys.strMachineFull, KEY_READ))
        return FALSE;
    CRegKeyHolder target;
    if (!target.Create(keys.hUserRoot, keys.strUserFull))
        return FALSE;
    CopyRegistryValues(source.Get(), target.Get());
    return TRUE;
}

// Only the presence of "UserID" counts, not its data. A missing user key and a key without that
// value both lead on to the machine check.
BOOL NeedsFullEditionDefaults(const CPlenarSettingsKeys& keys)
{
    CRegKeyHolder user;
    if (user.Open(keys.hUserRoot, keys.strUserFull, KEY_READ) &&
        ::RegQueryValueEx(user.Get(), _T("UserID"), NULL, NULL, NULL, NULL) == ERROR_SUCCESS)
        return FALSE;
    CRegKeyHolder machine;
    return machine.Open(keys.hMachineRoot, keys.strMachineFull, KEY_READ);
}

// The key is opened, not created, so nothing is written for a user who lacks it. The stored size
// counts the terminating zero: a folder of 4 characters takes 5 * sizeof(TCHAR) bytes, which is 10
// in a Unicode build.
void StoreWorkDirectory(const CPlenarSettingsKeys& keys, LPCTSTR pszFolder)
{
    CRegKeyHolder user;
    if (!user.Open(keys.hUserRoot, keys.strUserFull, KEY_QUERY_VALUE | KEY_SET_VALUE))
        return;
    if (::RegQueryValueEx(user.Get(), _T("HighSpeedDirectory"), NULL, NULL, NULL, NULL) == ERROR_SUCCESS)
        return;
    ::RegSetValueEx(user.Get(), _T("WorkDirectory"), 0, REG_SZ, (const BYTE*)pszFolder,
                    (DWORD)((_tcslen(pszFolder) + 1) * sizeof(TCHAR)));
}
