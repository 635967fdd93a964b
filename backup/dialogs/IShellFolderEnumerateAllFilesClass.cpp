/*
 * Switches two per-user Explorer registry values to 1 for as long as an object lives and then puts
 * the old ones back. The constructor makes the change and tells running windows about it; the
 * destructor undoes just what the two changed flags record. The object therefore has to exist
 * before an enumeration starts and outlive it.
 */
#include "IShellFolderEnumerateAllFilesClass.h"

const char IShellFolderEnumerateAllFilesClass::kAdvancedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

namespace
{
// Sets a DWORD value to 1 when it can be read and is not 1; TRUE when it was changed.
BOOL ForceOne(HKEY key, const char* name, DWORD& saved)
{
    DWORD value = 0, type = 0, size = sizeof(value);
    // A value that is missing, of another type or already 1 is left alone and needs no restoring,
    // so an object nested in another finds 1 and leaves the restoring to the outer one. For
    // example, 2 is saved and replaced by 1.
    if (::RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value) || value == 1)
        return FALSE;
    saved = value;
    const DWORD one = 1;
    // FALSE after a failed write keeps the destructor from touching the value.
    return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one)) ==
           ERROR_SUCCESS;
}

void BroadcastShellState()
{
    // The 10 ms limit applies to each window, so a hung one cannot hold up the broadcast for long.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("ShellState"),
                          SMTO_NORMAL, 10, &result);
}
}

IShellFolderEnumerateAllFilesClass::IShellFolderEnumerateAllFilesClass()
    : m_savedHidden(0), m_savedShowSuperHidden(0), m_hiddenChanged(FALSE), m_showSuperHiddenChanged(FALSE)
{
    HKEY key = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kAdvancedKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    m_hiddenChanged = ForceOne(key, "Hidden", m_savedHidden);
    m_showSuperHiddenChanged = ForceOne(key, "ShowSuperHidden", m_savedShowSuperHidden);
    ::RegCloseKey(key);
    if (m_hiddenChanged || m_showSuperHiddenChanged)
        BroadcastShellState();
}

IShellFolderEnumerateAllFilesClass::~IShellFolderEnumerateAllFilesClass()
{
    if (!m_hiddenChanged && !m_showSuperHiddenChanged)
        return;
    HKEY key = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kAdvancedKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        if (m_showSuperHiddenChanged)
            ::RegSetValueExA(key, "ShowSuperHidden", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&m_savedShowSuperHidden), sizeof(DWORD));
        if (m_hiddenChanged)
            ::RegSetValueExA(key, "Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_savedHidden),
                             sizeof(DWORD));
        ::RegCloseKey(key);
    }
    BroadcastShellState();
}
