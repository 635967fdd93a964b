#pragma once

#include <windows.h>

// Makes shell enumerations list hidden and protected system files for the scope's lifetime:
// sets the Explorer "Hidden" and "ShowSuperHidden" values to 1 and writes back every value it
// changed when the scope ends, on every path out of the enumeration (also by exception).
class IShellFolderEnumerateAllFilesClass
{
public:
    IShellFolderEnumerateAllFilesClass();
    virtual ~IShellFolderEnumerateAllFilesClass();

    IShellFolderEnumerateAllFilesClass(const IShellFolderEnumerateAllFilesClass&) = delete;
    IShellFolderEnumerateAllFilesClass& operator=(const IShellFolderEnumerateAllFilesClass&) = delete;

    DWORD m_savedHidden;
    DWORD m_savedShowSuperHidden;
    BOOL m_hiddenChanged;
    BOOL m_showSuperHiddenChanged;

    static const char kAdvancedKey[];
};
