/*
 * Wraps the ANSI registry calls around a single key handle owned by the object. Opening or
 * creating a key replaces that handle, reads and writes by value name then work on it, and the
 * destructor closes it. The calls that take a root key do both steps in turn and leave the key
 * open afterwards, so a later call by value name reaches that same key with just the access it was
 * opened with. The two free functions at the end use a short-lived object for one write.
 */
#include "RegKeyWrapper.h"

#include <string.h>

namespace {

// The resource library's string; FALSE when it is missing.
BOOL LoadName(UINT nId, CString& strName)
{
    // An empty string counts as missing too, because the registry calls take an empty name to mean
    // the key itself or its default value.
    return strName.LoadString(nId) && !strName.IsEmpty();
}

} // namespace

LONG CRegKeyWrapper::Close()
{
    LONG nResult = ERROR_SUCCESS;
    // Clearing the handle lets Close run again, as it does when the destructor follows an explicit
    // call. With no key open the answer is success.
    if (m_hKey != NULL) {
        nResult = RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
    return nResult;
}

LONG CRegKeyWrapper::Create(HKEY hRoot, LPCSTR pszSubKey, LPSTR pszClass, DWORD dwOptions, REGSAM samDesired,
                            LPSECURITY_ATTRIBUTES pSecurity, LPDWORD pdwDisposition)
{
    HKEY hKey = NULL;
    DWORD dwDisposition = 0;
    LONG nResult =
        RegCreateKeyExA(hRoot, pszSubKey, 0, pszClass, dwOptions, samDesired, pSecurity, &hKey, &dwDisposition);
    if (pdwDisposition != NULL)
        *pdwDisposition = dwDisposition;
    if (nResult == ERROR_SUCCESS) {
        // The old handle is closed only after the new key is there. A failed call therefore leaves
        // the object as it was, and hRoot may even be the key this object holds.
        Close();
        m_hKey = hKey;
    }
    return nResult;
}

LONG CRegKeyWrapper::Open(HKEY hRoot, LPCSTR pszSubKey, REGSAM samDesired)
{
    HKEY hKey = NULL;
    LONG nResult = RegOpenKeyExA(hRoot, pszSubKey, 0, samDesired, &hKey);
    if (nResult == ERROR_SUCCESS) {
        // Same order as in Create: open first, then drop the old handle.
        Close();
        m_hKey = hKey;
    }
    return nResult;
}

LONG CRegKeyWrapper::Open(HKEY hRoot, UINT nSubKeyId, REGSAM samDesired)
{
    CString strSubKey;
    // CString converts to LPCSTR, so this reaches the text overload and does not call itself.
    return LoadName(nSubKeyId, strSubKey) ? Open(hRoot, strSubKey, samDesired) : 0;
}

LONG CRegKeyWrapper::QueryDword(DWORD& dwValue, LPCSTR pszName)
{
    // Read into a local, so that the caller's variable keeps its value when the query fails.
    DWORD dwData = 0;
    DWORD cbData = sizeof(dwData);
    DWORD dwType = 0;
    LONG nResult = RegQueryValueExA(m_hKey, pszName, NULL, &dwType, (BYTE*)&dwData, &cbData);
    if (nResult == ERROR_SUCCESS)
        dwValue = dwData;
    return nResult;
}

LONG CRegKeyWrapper::QueryDword(DWORD& dwValue, UINT nNameId)
{
    CString strName;
    return LoadName(nNameId, strName) ? QueryDword(dwValue, strName) : 0;
}

LONG CRegKeyWrapper::QueryString(LPSTR pszValue, LPCSTR pszName)
{
    // One byte is kept back so that a value stored without its zero still ends in one.
    char szData[kMaxString + 1] = "";
    DWORD cbData = kMaxString;
    DWORD dwType = 0;
    LONG nResult = RegQueryValueExA(m_hKey, pszName, NULL, &dwType, (BYTE*)szData, &cbData);
    if (nResult == ERROR_SUCCESS) {
        // The zero goes right after the data, or at index 259 at the latest. Three bytes "abc"
        // stored without a zero get one at index 3; a value of exactly 260 bytes has its last byte
        // overwritten. The copy below thus never exceeds kMaxString characters. A longer value
        // makes the query fail and leaves pszValue untouched.
        szData[cbData < (DWORD)kMaxString ? cbData : (DWORD)kMaxString - 1] = '\0';
        strcpy(pszValue, szData);
    }
    return nResult;
}

LONG CRegKeyWrapper::QueryString(LPSTR pszValue, UINT nNameId)
{
    CString strName;
    return LoadName(nNameId, strName) ? QueryString(pszValue, strName) : 0;
}

LONG CRegKeyWrapper::QueryDword(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD& dwValue)
{
    // This replaces the key held so far with one opened for reading only; a write by value name
    // afterwards would need another Open.
    LONG nResult = Open(hRoot, pszSubKey, KEY_READ);
    return nResult != ERROR_SUCCESS ? nResult : QueryDword(dwValue, pszName);
}

LONG CRegKeyWrapper::QueryDword(HKEY hRoot, UINT nSubKeyId, UINT nNameId, DWORD& dwValue)
{
    CString strSubKey, strName;
    // Both names are loaded before a key is opened, so a missing one leaves the held key in place.
    if (!LoadName(nSubKeyId, strSubKey) || !LoadName(nNameId, strName))
        return -1;
    return QueryDword(hRoot, strSubKey, strName, dwValue);
}

LONG CRegKeyWrapper::QueryString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPSTR pszValue)
{
    LONG nResult = Open(hRoot, pszSubKey, KEY_READ);
    return nResult != ERROR_SUCCESS ? nResult : QueryString(pszValue, pszName);
}

LONG CRegKeyWrapper::QueryString(HKEY hRoot, UINT nSubKeyId, UINT nNameId, LPSTR pszValue)
{
    CString strSubKey, strName;
    if (!LoadName(nSubKeyId, strSubKey) || !LoadName(nNameId, strName))
        return -1;
    return QueryString(hRoot, strSubKey, strName, pszValue);
}

LONG CRegKeyWrapper::GetDwordOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD& dwValue,
                                       DWORD dwDefault)
{
    if (QueryDword(hRoot, pszSubKey, pszName, dwValue) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // Reached on any failure, not just a missing value. The caller gets the default even if
    // storing it fails; the result then is that of the write.
    dwValue = dwDefault;
    return SetDword(hRoot, pszSubKey, pszName, dwDefault);
}

LONG CRegKeyWrapper::GetStringOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPSTR pszValue,
                                        LPCSTR pszDefault)
{
    if (QueryString(hRoot, pszSubKey, pszName, pszValue) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    strncpy(pszValue, pszDefault, kMaxString - 1);
    // strncpy adds no zero when the default has 259 characters or more. Only the caller's copy is
    // cut; the registry receives the full default.
    pszValue[kMaxString - 1] = '\0';
    return SetString(hRoot, pszSubKey, pszName, pszDefault);
}

LONG CRegKeyWrapper::GetStringOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, CString& strValue,
                                        LPCSTR pszDefault)
{
    // The text overload needs room for kMaxString characters, so it fills this buffer before the
    // CString is assigned.
    char szValue[kMaxString] = "";
    LONG nResult = GetStringOrDefault(hRoot, pszSubKey, pszName, szValue, pszDefault);
    strValue = szValue;
    return nResult;
}

LONG CRegKeyWrapper::SetDword(DWORD dwValue, LPCSTR pszName)
{
    return RegSetValueExA(m_hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
}

LONG CRegKeyWrapper::SetDword(DWORD dwValue, UINT nNameId)
{
    CString strName;
    return LoadName(nNameId, strName) ? SetDword(dwValue, strName) : 0;
}

LONG CRegKeyWrapper::SetString(LPCSTR pszValue, LPCSTR pszName)
{
    // The size of a REG_SZ value includes its ending zero: "abc" is stored as 4 bytes.
    return RegSetValueExA(m_hKey, pszName, 0, REG_SZ, (const BYTE*)pszValue, (DWORD)strlen(pszValue) + 1);
}

LONG CRegKeyWrapper::SetString(LPCSTR pszValue, UINT nNameId)
{
    CString strName;
    return LoadName(nNameId, strName) ? SetString(pszValue, strName) : 0;
}

LONG CRegKeyWrapper::SetDword(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD dwValue)
{
    if (Open(hRoot, pszSubKey, KEY_WRITE) != ERROR_SUCCESS) {
        LONG nResult = Create(hRoot, pszSubKey, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE);
        // Without this return the write below would go to whatever key the object held before,
        // since failed Open and Create calls keep the old handle.
        if (nResult != ERROR_SUCCESS)
            return nResult;
    }
    return SetDword(dwValue, pszName);
}

LONG CRegKeyWrapper::SetDword(HKEY hRoot, UINT nSubKeyId, UINT nNameId, DWORD dwValue)
{
    CString strSubKey, strName;
    if (!LoadName(nSubKeyId, strSubKey) || !LoadName(nNameId, strName))
        return 0;
    return SetDword(hRoot, strSubKey, strName, dwValue);
}

LONG CRegKeyWrapper::SetString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPCSTR pszValue)
{
    if (Open(hRoot, pszSubKey, KEY_WRITE) != ERROR_SUCCESS) {
        LONG nResult = Create(hRoot, pszSubKey, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE);
        // As in SetDword, leaving here keeps the text out of a previously held key.
        if (nResult != ERROR_SUCCESS)
            return nResult;
    }
    return SetString(pszValue, pszName);
}

LONG CRegKeyWrapper::SetString(HKEY hRoot, UINT nSubKeyId, UINT nNameId, LPCSTR pszValue)
{
    CString strSubKey, strName;
    if (!LoadName(nSubKeyId, strSubKey) || !LoadName(nNameId, strName))
        return 0;
    return SetString(hRoot, strSubKey, strName, pszValue);
}

LONG CRegKeyWrapper::DeleteKeyTree(LPCSTR pszSubKey)
{
    // An empty name would open the key itself and empty it.
    if (pszSubKey == NULL || pszSubKey[0] == '\0')
        return ERROR_INVALID_PARAMETER;
    // Each level of the recursion has its own object, so every return closes that level's handle.
    CRegKeyWrapper key;
    LONG nResult = key.Open(m_hKey, pszSubKey, KEY_ALL_ACCESS);
    if (nResult != ERROR_SUCCESS)
        return nResult;
    for (;;) {
        char szName[257];
        // The call overwrites the size with the length of the name found, so it is set anew in
        // each round.
        DWORD cchName = sizeof(szName);
        FILETIME written;
        // The index stays 0 because each round deletes the sub-key just found and the next one
        // moves up. Counting upwards would skip keys.
        nResult = RegEnumKeyExA(key.m_hKey, 0, szName, &cchName, NULL, NULL, NULL, &written);
        if (nResult == ERROR_NO_MORE_ITEMS)
            break;
        if (nResult != ERROR_SUCCESS)
            return nResult;
        nResult = key.DeleteKeyTree(szName);
        if (nResult != ERROR_SUCCESS)
            return nResult;
    }
    // The key is empty by now, as RegDeleteKey requires, since it refuses one that has sub-keys.
    // Windows removes a deleted key only when its last handle is closed, hence the Close first.
    key.Close();
    return RegDeleteKeyA(m_hKey, pszSubKey);
}

LONG CRegKeyWrapper::DeleteKeyTree(UINT nSubKeyId)
{
    CString strSubKey;
    return LoadName(nSubKeyId, strSubKey) ? DeleteKeyTree(strSubKey) : 0;
}

LONG SetStringInNewKey(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszName)
{
    CRegKeyWrapper key;
    // Create also opens a key that already exists, in which case its other values remain.
    LONG nResult = key.Create(hRoot, pszSubKey, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
    return nResult != ERROR_SUCCESS ? nResult : key.SetString(pszValue, pszName);
}

LONG SetStringInNewKey(const RegKeyPlace& place, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszName)
{
    return SetStringInNewKey(place.hRoot, pszSubKey, pszValue, pszName);
}
