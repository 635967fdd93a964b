// An open registry key with typed reads and writes. Results are Win32 error codes (0 success).
// The variants with a UINT name load the key or value name from the resource library first;
// a missing string makes them do nothing and answer 0 (the root readers answer -1).
#pragma once

#include <afx.h>
#include <windows.h>

class CRegKeyWrapper
{
public:
    enum { kMaxString = 260 };

    CRegKeyWrapper() : m_hKey(NULL) {}
    ~CRegKeyWrapper() { Close(); }
    CRegKeyWrapper(const CRegKeyWrapper&) = delete;
    CRegKeyWrapper& operator=(const CRegKeyWrapper&) = delete;

    HKEY GetKey() const { return m_hKey; }

    LONG Close();
    LONG Create(HKEY hRoot, LPCSTR pszSubKey, LPSTR pszClass = NULL, DWORD dwOptions = REG_OPTION_NON_VOLATILE,
                REGSAM samDesired = KEY_ALL_ACCESS, LPSECURITY_ATTRIBUTES pSecurity = NULL,
                LPDWORD pdwDisposition = NULL);
    LONG Open(HKEY hRoot, LPCSTR pszSubKey, REGSAM samDesired = KEY_ALL_ACCESS);
    LONG Open(HKEY hRoot, UINT nSubKeyId, REGSAM samDesired = KEY_ALL_ACCESS);

    LONG QueryDword(DWORD& dwValue, LPCSTR pszName);
    LONG QueryDword(DWORD& dwValue, UINT nNameId);
    // Reads up to 260 bytes into pszValue (at least 260 characters), always terminated.
    LONG QueryString(LPSTR pszValue, LPCSTR pszName);
    LONG QueryString(LPSTR pszValue, UINT nNameId);
    LONG QueryDword(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD& dwValue);
    LONG QueryDword(HKEY hRoot, UINT nSubKeyId, UINT nNameId, DWORD& dwValue);
    LONG QueryString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPSTR pszValue);
    LONG QueryString(HKEY hRoot, UINT nSubKeyId, UINT nNameId, LPSTR pszValue);

    // Reads the value; when that fails, stores the default in the output and writes it.
    LONG GetDwordOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD& dwValue, DWORD dwDefault);
    LONG GetStringOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPSTR pszValue, LPCSTR pszDefault);
    LONG GetStringOrDefault(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, CString& strValue, LPCSTR pszDefault);

    LONG SetDword(DWORD dwValue, LPCSTR pszName);
    LONG SetDword(DWORD dwValue, UINT nNameId);
    LONG SetString(LPCSTR pszValue, LPCSTR pszName);
    LONG SetString(LPCSTR pszValue, UINT nNameId);
    // Opens the key for writing, or creates it, then writes.
    LONG SetDword(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, DWORD dwValue);
    LONG SetDword(HKEY hRoot, UINT nSubKeyId, UINT nNameId, DWORD dwValue);
    LONG SetString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszName, LPCSTR pszValue);
    LONG SetString(HKEY hRoot, UINT nSubKeyId, UINT nNameId, LPCSTR pszValue);

    // Deletes a sub-key of the open key with everything below it; the first failure.
    LONG DeleteKeyTree(LPCSTR pszSubKey);
    LONG DeleteKeyTree(UINT nSubKeyId);

private:
    HKEY m_hKey;
};

// A root key first, as the records that name a place in the registry carry it.
struct RegKeyPlace
{
    HKEY hRoot;
};

// Creates the key with full access and writes the text.
LONG SetStringInNewKey(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszName);
LONG SetStringInNewKey(const RegKeyPlace& place, LPCSTR pszSubKey, LPCSTR pszValue, LPCSTR pszName);
