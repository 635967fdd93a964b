/*
 * Builds launch items from numbered text resources and finds their installed programs through the
 * registry. LoadDefinition must fill an item before it is resolved, since it supplies the roots,
 * keys, values and file names that ResolveItemLocation reads. That function tries the locations in
 * order and yields a folder and a file name, which GetItemProgramPath joins into one path. The
 * item owns its texts and releases them when it is reloaded or destroyed.
 */
#include "LaunchItemClass.h"

#include <stdlib.h>
#include <string.h>

#include "LauncherPaths.h"
#include "LauncherTexts.h"
#include "resource.h"

LaunchItemClass::LaunchItemClass()
    : m_defined(0), m_imageId(0), m_nameId(0), m_displayPosition(0), m_exclusiveGroup(0), m_returnGroup(0),
      m_visible(0), m_keyName(NULL), m_arguments(NULL), m_installerArguments(NULL), m_commandId(0),
      m_displayName(NULL)
{
    // FreeTexts passes these pointers to free, so they must be NULL before the first load.
    for (int k = 0; k < kItemLocationCount; ++k) {
        m_root[k] = NULL;
        m_key[k] = m_value[k] = m_file[k] = NULL;
    }
}

LaunchItemClass::~LaunchItemClass()
{
    FreeTexts();
}

// Leaves each pointer NULL, so it can run again on reload and in the destructor without freeing
// twice. The roots are only cleared, not released.
void LaunchItemClass::FreeTexts()
{
    for (int k = 0; k < kItemLocationCount; ++k) {
        free(m_key[k]);
        free(m_value[k]);
        free(m_file[k]);
        m_key[k] = m_value[k] = m_file[k] = NULL;
        m_root[k] = NULL;
    }
    free(m_keyName);
    free(m_arguments);
    free(m_installerArguments);
    free(m_displayName);
    m_keyName = m_arguments = m_installerArguments = m_displayName = NULL;
}

// Returns TRUE only when the display name, the key name and a complete first location are present.
// Later locations and both argument texts are optional. The fields are filled either way, and
// m_defined is set even when the result is FALSE.
BOOL LaunchItemClass::LoadDefinition(int i, const LauncherTextSourceClass& texts)
{
    FreeTexts();
    m_imageId = (WORD)(IDB_ITEM_STRIP_BASE + i);
    m_nameId = IDS_ITEM_NAME_BASE + i;
    m_commandId = IDC_ITEM_BUTTON_BASE + i;
    m_displayPosition = texts.GetResourceInt(IDS_ITEM_POSITION_BASE + i, 0);
    m_exclusiveGroup = texts.GetResourceInt(IDS_ITEM_EXCLUSIVE_GROUP_BASE + i, 0);
    m_returnGroup = texts.GetResourceInt(IDS_ITEM_RETURN_GROUP_BASE + i, 0);
    m_visible = texts.GetResourceInt(IDS_ITEM_VISIBLE_BASE + i, 0);
    m_displayName = texts.LoadResourceText(IDS_ITEM_NAME_BASE + i);
    BOOL firstRootGiven = FALSE;
    for (int k = 0; k < kItemLocationCount; ++k) {
        // Each location has its own block of ids: item 3 in location 1 reads its root from
        // IDS_ITEM_ROOT_BASE + IDS_ITEM_LOCATION_STEP + 3. Item numbers must stay below the step,
        // or the blocks overlap.
        const UINT step = (UINT)(IDS_ITEM_LOCATION_STEP * k + i);
        char* root = texts.LoadResourceText(IDS_ITEM_ROOT_BASE + step);
        // Without a root the location's other texts stay NULL, and ResolveItemLocation passes over
        // it.
        if (root == NULL)
            continue;
        // An unknown root name still counts as given: the location is only unusable.
        if (k == 0)
            firstRootGiven = TRUE;
        m_root[k] = RegistryRootFromName(root);
        free(root);
        m_key[k] = texts.LoadResourceText(IDS_ITEM_KEY_BASE + step);
        m_value[k] = texts.LoadResourceText(IDS_ITEM_VALUE_BASE + step);
        m_file[k] = texts.LoadResourceText(IDS_ITEM_FILE_BASE + step);
    }
    m_keyName = texts.LoadResourceText(IDS_ITEM_KEY_NAME_BASE + i);
    m_arguments = texts.LoadResourceText(IDS_ITEM_ARGUMENTS_BASE + i);
    m_installerArguments = texts.LoadResourceText(IDS_ITEM_SETUP_ARGUMENTS_BASE + i);
    m_defined = 1;
    return m_displayName != NULL && firstRootGiven && m_key[0] != NULL && m_value[0] != NULL && m_file[0] != NULL &&
           m_keyName != NULL;
}

void JoinFolderAndName(const char* folder, const char* name, char* path, int size)
{
    // Has room for two parts of kLauncherPathSize plus the backslash. Joining here first also lets
    // the output be the same buffer as either input.
    char joined[kLauncherPathSize * 2 + 2];
    CopyText(joined, kLauncherPathSize, folder);
    if (!EndsWithBackslash(joined))
        strcat(joined, "\\");
    CopyText(joined + strlen(joined), kLauncherPathSize, name);
    CopyText(path, size, joined);
}

// The first location that leads to an existing file wins. The output buffers are written only on
// success, so callers must not read them after FALSE.
BOOL ResolveItemLocation(const LaunchItemClass& item, char* folder, int folderSize, char* fileName,
                         int fileNameSize)
{
    for (int k = 0; k < kItemLocationCount; ++k) {
        // Fresh buffers for each location keep one location's text from carrying over to the next.
        char path[kLauncherPathSize] = { 0 };
        char unnamed[kLauncherPathSize] = { 0 };
        if (item.m_root[k] == NULL ||
            !ReadRegistryText(item.m_root[k], item.m_key[k], item.m_value[k], path, sizeof(path), unnamed,
                              sizeof(unnamed)))
            continue;
        StripQuotes(path);
        if (path[0] == 0)
            continue;

        BOOL isFolder = FALSE;
        char found[MAX_PATH] = { 0 };
        if (PathExists(path, &isFolder, found, sizeof(found)) && !isFolder) {
            // The value names the program itself; only a full path is taken, never one
            // that depends on the current folder.
            if (FindNamePart(path) == path)
                continue;
            char programFolder[kLauncherPathSize];
            CopyText(programFolder, sizeof(programFolder), path);
            const char* name = FindNamePart(programFolder);
            // Cuts the text at the backslash before the name: in "C:\Games\Tool\tool.exe" the name
            // starts at 14, so the zero goes to 13 and leaves "C:\Games\Tool". A program in the
            // drive's root leaves "C:", and JoinFolderAndName puts the backslash back.
            programFolder[name - programFolder > 0 ? name - programFolder - 1 : 0] = 0;
            CopyText(folder, folderSize, programFolder);
            CopyText(fileName, fileNameSize, found);
            return TRUE;
        }

        // The value names the folder; the key's unnamed value, else the item's file name,
        // names the program in it.
        const char* name = unnamed[0] != 0 ? unnamed : item.m_file[k];
        if (name == NULL)
            continue;
        char candidate[kLauncherPathSize];
        JoinFolderAndName(path, name, candidate, sizeof(candidate));
        // A folder with the program's name does not count; the search goes on with the next
        // location.
        if (PathExists(candidate, &isFolder) && !isFolder) {
            SplitFolderAndName(path, name, folder, folderSize, fileName, fileNameSize);
            return TRUE;
        }
    }
    return FALSE;
}

// On FALSE the path buffer is left as it was.
BOOL GetItemProgramPath(const LaunchItemClass& item, char* path, int size)
{
    char folder[kLauncherPathSize];
    char name[kLauncherPathSize];
    if (!ResolveItemLocation(item, folder, sizeof(folder), name, sizeof(name)))
        return FALSE;
    JoinFolderAndName(folder, name, path, size);
    return TRUE;
}
