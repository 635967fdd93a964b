#pragma once

#include <afx.h>

// Owner of an open registry key under HKEY_CURRENT_USER; closes it when it goes.
class RegistryKeyHolder
{
public:
    RegistryKeyHolder() : m_hKey(NULL) {}
    ~RegistryKeyHolder()
    {
        if (m_hKey != NULL)
            ::RegCloseKey(m_hKey);
    }

    // Opens the key with full access, creating it when missing.
    BOOL Create(const char* path)
    {
        return Result(::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &m_hKey, NULL));
    }
    // Opens an existing key with full access.
    BOOL Open(const char* path)
    {
        return Result(::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &m_hKey));
    }

    HKEY m_hKey;

private:
    BOOL Result(LONG status)
    {
        if (status == ERROR_SUCCESS)
            return TRUE;
        m_hKey = NULL;
        return FALSE;
    }
    RegistryKeyHolder(const RegistryKeyHolder&);
    RegistryKeyHolder& operator=(const RegistryKeyHolder&);
};
