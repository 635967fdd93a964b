// One item of the launcher: a program of the suite as the resource library defines it
// (name, button strip, up to four registry locations of its install path, arguments,
// installer arguments, groups, place and visibility).
#pragma once

#include <windows.h>

class LauncherTextSourceClass;

const int kItemLocationCount = 4;

class LaunchItemClass
{
public:
    LaunchItemClass();
    virtual ~LaunchItemClass();
    LaunchItemClass(const LaunchItemClass&) = delete;
    LaunchItemClass& operator=(const LaunchItemClass&) = delete;

    // Reads item i; TRUE when the display name, location 0 (root, key, value and file) and
    // the key name exist.
    BOOL LoadDefinition(int i, const LauncherTextSourceClass& texts);

    int m_defined;
    WORD m_imageId;            // button strip bitmap 1200 + i
    int m_nameId;              // 500 + i
    int m_displayPosition;     // 0-based place; rewritten to the compacted place
    int m_exclusiveGroup;      // 0 = none
    int m_returnGroup;         // 0 = none
    int m_visible;
    HKEY m_root[kItemLocationCount];       // NULL = location unusable
    char* m_key[kItemLocationCount];
    char* m_value[kItemLocationCount];
    char* m_file[kItemLocationCount];
    char* m_keyName;           // name in the order file
    char* m_arguments;         // NULL = none
    char* m_installerArguments; // NULL = cannot be installed from the launcher
    int m_commandId;           // 5500 + i
    char* m_displayName;

private:
    void FreeTexts();
};

// Finds the item's program through its registry locations. TRUE when the program file
// exists; the folder and the file name are written to the outputs that are given.
BOOL ResolveItemLocation(const LaunchItemClass& item, char* folder, int folderSize, char* fileName,
                         int fileNameSize);
// Folder, a backslash unless the folder ends with one, and the file name.
BOOL GetItemProgramPath(const LaunchItemClass& item, char* path, int size);
// Joins a folder and a file name with one backslash between them.
void JoinFolderAndName(const char* folder, const char* name, char* path, int size);
