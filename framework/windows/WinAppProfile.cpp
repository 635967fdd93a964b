// Application settings: HKEY_CURRENT_USER\Software\<key>\<application>\<section> after
// SetRegistryKey, otherwise the .INI file named by m_pszProfileName.
#include "afxwin.h"
#include "afxpriv.h"
#include "WinState.h"

namespace {

// Owns an open registry key.
class CRegKeyHolder
{
public:
    // NULL stands for no open key, which lets the holder take the result of a failed open
    // directly.
    CRegKeyHolder() : m_hKey(NULL) {}
    explicit CRegKeyHolder(HKEY hKey) : m_hKey(hKey) {}
    ~CRegKeyHolder() { if (m_hKey != NULL) ::RegCloseKey(m_hKey); }
    // A copy would close the same handle twice.
    CRegKeyHolder(const CRegKeyHolder&) = delete;
    CRegKeyHolder& operator=(const CRegKeyHolder&) = delete;
    HKEY m_hKey;
};

}

// Switches the settings from the .INI file to the registry. The profile name changes from a file
// name to a key name, so this must run before settings are loaded; those read earlier came from
// the file.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    free((void*)m_pszProfileName);
    m_pszProfileName = _strdup(m_pszAppName != NULL ? m_pszAppName : AfxGetAppName());
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// Opens (and with bCreate creates) Software\<key>\<application>[\<section>].
static HKEY OpenProfileKey(LPCTSTR lpszRegistryKey, LPCTSTR lpszProfileName, LPCTSTR lpszSection, BOOL bCreate)
{
    // A key MyKey, application MyApp and section Settings give Software\MyKey\MyApp\Settings; a
    // NULL or empty section stops at the application.
    CString strPath;
    strPath.Format(_T("Software\\%s\\%s"), lpszRegistryKey, lpszProfileName);
    if (lpszSection != NULL && *lpszSection != 0) {
        strPath += _T("\\");
        strPath += lpszSection;
    }
    HKEY hKey = NULL;
    LONG lResult;
    // Reading opens an existing key with KEY_READ, so asking for a setting does not leave empty
    // keys behind.
    if (bCreate) {
        DWORD dw;
        lResult = ::RegCreateKeyExA(HKEY_CURRENT_USER, strPath, 0, NULL, REG_OPTION_NON_VOLATILE,
                                    KEY_READ | KEY_WRITE, NULL, &hKey, &dw);
    } else {
        lResult = ::RegOpenKeyExA(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey);
    }
    return lResult == ERROR_SUCCESS ? hKey : NULL;
}

// NULL means the .INI file is in use or the key could not be opened. The caller must close the
// returned handle, as CRegKeyHolder does.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL)
        return NULL;
    return OpenProfileKey(m_pszRegistryKey, m_pszProfileName, NULL, TRUE);
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (m_pszRegistryKey == NULL)
        return NULL;
    return OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, TRUE);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == NULL)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    CRegKeyHolder key(OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, FALSE));
    if (key.m_hKey == NULL)
        return (UINT)nDefault;
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
    LONG lResult = ::RegQueryValueExA(key.m_hKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
    // A value of another type or size is treated as missing.
    if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || dwCount != sizeof(DWORD))
        return (UINT)nDefault;
    return (UINT)dwValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == NULL) {
        // The longest number, -2147483648, takes 11 characters and the terminator.
        char szT[16];
        wsprintfA(szT, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szT, m_pszProfileName);
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    if (key.m_hKey == NULL)
        return FALSE;
    DWORD dwValue = (DWORD)nValue;
    return ::RegSetValueExA(key.m_hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue)) ==
           ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (m_pszRegistryKey == NULL) {
        CString str;
        DWORD nSize = 256;
        for (;;) {
            DWORD nLen = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault != NULL ? lpszDefault : "",
                                                    str.GetBuffer((int)nSize), nSize, m_pszProfileName);
            str.ReleaseBuffer((int)nLen);
            // A full buffer may mean a cut value: 255 characters returned for 256 bytes double the
            // size and read again. The string is final only when room is left over.
            if (nLen + 1 < nSize)
                break;
            nSize *= 2;
        }
        return str;
    }
    CRegKeyHolder key(OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, FALSE));
    if (key.m_hKey != NULL) {
        DWORD dwType = 0, dwCount = 0;
        // The first query has no buffer and gives the type and the size in bytes; the second reads
        // the data.
        LONG lResult = ::RegQueryValueExA(key.m_hKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
            CString strValue;
            // The stored value may lack its terminating zero: leave room for one.
            LPBYTE pBuf = (LPBYTE)strValue.GetBuffer((int)dwCount + 1);
            lResult = ::RegQueryValueExA(key.m_hKey, lpszEntry, NULL, &dwType, pBuf, &dwCount);
            // Hello stored with its zero has dwCount 6, so the extra zero goes to index 6 and
            // ReleaseBuffer finds the length 5. After a failed read the string is emptied and the
            // default is returned.
            pBuf[lResult == ERROR_SUCCESS ? dwCount : 0] = 0;
            strValue.ReleaseBuffer();
            if (lResult == ERROR_SUCCESS)
                return strValue;
        }
    }
    return lpszDefault;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey == NULL)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);

    if (lpszEntry == NULL) {
        // Remove the whole section.
        CRegKeyHolder appKey(GetAppRegistryKey());
        if (appKey.m_hKey == NULL)
            return FALSE;
        // RegDeleteKey does not remove a key that has subkeys, so this fails for such a section.
        LONG lResult = ::RegDeleteKeyA(appKey.m_hKey, lpszSection);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    if (lpszValue == NULL) {
        // Remove the entry; a missing section or entry is already the wanted state.
        CRegKeyHolder key(OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, FALSE));
        // The first open is read-only and just tests that the section exists; RegDeleteValue needs
        // a second handle with write access.
        if (key.m_hKey == NULL)
            return TRUE;
        HKEY hWrite = NULL;
        CString strPath;
        strPath.Format(_T("Software\\%s\\%s\\%s"), m_pszRegistryKey, m_pszProfileName, lpszSection);
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, strPath, 0, KEY_WRITE, &hWrite) != ERROR_SUCCESS)
            return FALSE;
        CRegKeyHolder writeKey(hWrite);
        LONG lResult = ::RegDeleteValueA(hWrite, lpszEntry);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    if (key.m_hKey == NULL)
        return FALSE;
    // The size includes the terminator: Hello is stored as 6 bytes.
    return ::RegSetValueExA(key.m_hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, lstrlenA(lpszValue) + 1) ==
           ERROR_SUCCESS;
}

// On TRUE the caller owns *ppData and must release it with delete[]; on FALSE it is NULL and
// *pBytes is 0. An empty value is FALSE from the .INI file, but TRUE with a count of 0 from the
// registry.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    if (m_pszRegistryKey == NULL) {
        // The .INI form is hexadecimal text, two letters per byte ('A' + nibble).
        CString str = GetProfileString(lpszSection, lpszEntry, NULL);
        if (str.IsEmpty() || (str.GetLength() % 2) != 0)
            return FALSE;
        int nLen = str.GetLength() / 2;
        *ppData = new BYTE[nLen];
        for (int i = 0; i < nLen; i++) {
            // EK gives 4 and 10, which make 0x4A. Letters outside A to P reject the whole value.
            int hi = str[2 * i] - 'A', lo = str[2 * i + 1] - 'A';
            if (hi < 0 || hi > 15 || lo < 0 || lo > 15) {
                delete[] *ppData;
                *ppData = NULL;
                return FALSE;
            }
            (*ppData)[i] = (BYTE)((hi << 4) | lo);
        }
        *pBytes = (UINT)nLen;
        return TRUE;
    }
    CRegKeyHolder key(OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, FALSE));
    if (key.m_hKey == NULL)
        return FALSE;
    DWORD dwType = 0, dwCount = 0;
    LONG lResult = ::RegQueryValueExA(key.m_hKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
    if (lResult != ERROR_SUCCESS || dwType != REG_BINARY)
        return FALSE;
    *ppData = new BYTE[dwCount == 0 ? 1 : dwCount];
    // dwCount goes in as the buffer size and comes back as the bytes read.
    lResult = ::RegQueryValueExA(key.m_hKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
    if (lResult != ERROR_SUCCESS) {
        delete[] *ppData;
        *ppData = NULL;
        return FALSE;
    }
    *pBytes = dwCount;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey == NULL) {
        CString str;
        // Two characters per byte, the form GetProfileBinary reads: 0x4A becomes E and K.
        LPTSTR p = str.GetBufferSetLength((int)nBytes * 2);
        for (UINT i = 0; i < nBytes; i++) {
            p[2 * i] = (TCHAR)((pData[i] >> 4) + 'A');
            p[2 * i + 1] = (TCHAR)((pData[i] & 0x0F) + 'A');
        }
        str.ReleaseBuffer((int)nBytes * 2);
        return WriteProfileString(lpszSection, lpszEntry, str);
    }
    CRegKeyHolder key(GetSectionKey(lpszSection));
    if (key.m_hKey == NULL)
        return FALSE;
    return ::RegSetValueExA(key.m_hKey, lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // The menu commands ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16 give room for 16 files.
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    if (nMaxMRU != 0) {
        // An earlier list is dropped, so a second call reads the entries afresh. A maximum of 0
        // makes no list, and without a list ExitInstance saves nothing.
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, _T("Recent File List"), _T("File%d"), (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(_T("Settings"), _T("PreviewPages"), 0);
}

// Uses the same section and entry name for the preview pages as LoadStdProfileSettings; a change
// in one must be made in the other.
void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(_T("Settings"), _T("PreviewPages"), (int)m_nNumPreviewPages);
}
