/*
 * Keeps small lists in the application's profile and reads and writes single registry values. The
 * filter groups and the opened files share one layout, a count plus values numbered from 1, so
 * count and entries have to change together. Filter groups travel as heap objects in a CObArray
 * that owns them: the load functions empty the array first, and whoever holds it ends with
 * DeleteExtensionGroups. The registry functions all reach their key through OpenKeyChain and close
 * it themselves.
 */
#include "AppFunctions.h"

#include <afxwin.h>

#include "ExtensionInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ScheduleOwners.h"
#include "SettingsSection.h"
#include "SingletonClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kOpenedFiles[] = "OpenedFiles";
const char kNumOfFiles[] = "NumOfFiles";
const char kPathValue[] = "Path";

CString PathValueName(int number)
{
    CString name;
    name.Format("%s%d", kPathValue, number);
    return name;
}

// Opens root\names... with the access, creating missing keys; NULL on failure.
HKEY OpenKeyChain(HKEY root, const char* const* names, int count, REGSAM access)
{
    // Tells a key opened here from the caller's root, which must not be closed.
    HKEY current = root;
    BOOL owned = FALSE;
    for (int i = 0; i < count; ++i) {
        if (names[i] == NULL || names[i][0] == 0)
            continue;
        HKEY next = NULL;
        DWORD disposition = 0;
        LONG result = ::RegCreateKeyExA(current, names[i], 0, NULL, REG_OPTION_NON_VOLATILE, access, NULL, &next,
                                        &disposition);
        // The parent is closed before the result is checked, so a failure halfway down leaves no
        // key open.
        if (owned)
            ::RegCloseKey(current);
        if (result != ERROR_SUCCESS)
            return NULL;
        current = next;
        owned = TRUE;
    }
    // With every name skipped the root itself is opened, so callers can close the result in the
    // same way as any other key.
    if (!owned) {
        HKEY copy = NULL;
        if (::RegOpenKeyExA(root, NULL, 0, access, &copy) != ERROR_SUCCESS)
            return NULL;
        return copy;
    }
    return current;
}
}

CString GetPreferredLanguageName()
{
    SingletonClass* context = SingletonClass::GetInstance();
    if (context == NULL || context->m_languageFolderNames.GetSize() == 0)
        return CString();
    return context->m_languageFolderNames[0];
}

// The language name in front gives each UI language its own groups: "English" leads to
// "EnglishBackupWizardFilterCount". Without a language the name starts at "BackupWizard".
CString GetFilterCountValueName()
{
    return GetPreferredLanguageName() + "BackupWizardFilterCount";
}

CString GetFilterEntryValueName(int number)
{
    CString name;
    name.Format("%sBackupWizardFilterEntry%d", (LPCTSTR)GetPreferredLanguageName(), number);
    return name;
}

// Splits at line feeds: the first part is the name, each later part an extension.
// "Pictures\n*.jpg\n*.bmp" gives the name "Pictures" and two extensions; text without a line feed
// gives a name only, and a line feed at the end adds an empty extension. The caller owns the new
// object.
CExtensionInfoClass* MakeExtensionGroup(const CString& text)
{
    CExtensionInfoClass* group = new CExtensionInfoClass;
    int start = text.Find('\n');
    if (start < 0) {
        group->name = text;
        return group;
    }
    group->name = text.Left(start);
    for (;;) {
        int next = text.Find('\n', start + 1);
        if (next < 0) {
            group->extensions.Add(text.Mid(start + 1));
            break;
        }
        // In "Pictures\n*.jpg\n*.bmp" start is 8 and next is 14, so 5 characters are taken from
        // position 9: "*.jpg".
        group->extensions.Add(text.Mid(start + 1, next - start - 1));
        start = next;
    }
    return group;
}

// The reverse of MakeExtensionGroup; without extensions no line feed is written, so the text reads
// back as the same group.
CString MakeExtensionGroupText(const CExtensionInfoClass& group)
{
    CString text = group.name;
    for (INT_PTR i = 0; i < group.extensions.GetSize(); ++i)
        text += "\n" + group.extensions[i];
    return text;
}

// The array holds plain pointers, so the objects are deleted one by one before the array is
// emptied.
void DeleteExtensionGroups(CObArray& groups)
{
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        delete groups[i];
    groups.RemoveAll();
}

void LoadFilterGroups(CObArray& groups)
{
    DeleteExtensionGroups(groups);
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return;
    // A missing count reads as -1, so the loop does not run and the array stays empty.
    const int count = (int)app->GetProfileInt(kSettingsSection, GetFilterCountValueName(), -1);
    for (int number = 1; number <= count; ++number)
        groups.Add(MakeExtensionGroup(app->GetProfileString(kSettingsSection, GetFilterEntryValueName(number), "")));
}

void SaveFilterGroups(const CObArray& groups)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return;
    // Has to be read before the new count overwrites it, as the clean-up at the end needs it.
    const int oldCount = (int)app->GetProfileInt(kSettingsSection, GetFilterCountValueName(), -1);
    const int newCount = (int)groups.GetSize();
    app->WriteProfileInt(kSettingsSection, GetFilterCountValueName(), newCount);
    for (int i = 0; i < newCount; ++i) {
        const CExtensionInfoClass* group = static_cast<const CExtensionInfoClass*>(groups[i]);
        app->WriteProfileString(kSettingsSection, GetFilterEntryValueName(i + 1), MakeExtensionGroupText(*group));
    }
    // Writing NULL deletes a value. Going from 5 groups to 3 rewrites entries 1 to 3 and deletes 4
    // and 5; with no earlier count (-1) nothing is deleted.
    for (int number = newCount + 1; number <= oldCount; ++number)
        app->WriteProfileString(kSettingsSection, GetFilterEntryValueName(number), NULL);
}

// The shipped defaults: "IDS_BW_FILTER_STRING1" "IDS_BW_FILTER_STRING2" "IDS_BW_FILTER_STRING3"
// "IDS_BW_FILTER_STRING4" "IDS_BW_FILTER_STRING5" "IDS_BW_FILTER_STRING6".
void LoadDefaultFilterGroups(CObArray& groups)
{
    DeleteExtensionGroups(groups);
    // Text that does not start with a number counts as 0 and gives no groups.
    const int count = atoi(LoadMapString("IDS_BW_FILTER_COUNT"));
    for (int number = 1; number <= count; ++number) {
        CString key;
        key.Format("IDS_BW_FILTER_STRING%d", number);
        CString text;
        GetUIString(text, 0, key);
        // A missing entry comes back as its key: the defaults end there too.
        if (text.IsEmpty() || text == key)
            break;
        groups.Add(MakeExtensionGroup(text));
    }
}

void EnsureFilterGroupsInProfile()
{
    CWinApp* app = AfxGetApp();
    // A stored count of 0 is treated like a missing one, so an emptied list gets the defaults
    // again.
    if (app == NULL || (int)app->GetProfileInt(kSettingsSection, GetFilterCountValueName(), -1) >= 1)
        return;
    CObArray groups;
    LoadDefaultFilterGroups(groups);
    SaveFilterGroups(groups);
    // Saving only copies the groups into the profile as text; the objects still belong to this
    // function.
    DeleteExtensionGroups(groups);
}

CString GetProductName()
{
    CString name;
    name.LoadString(IDS_PRODUCT_NAME);
    return name;
}

CString GetDaemonProgramPath()
{
    CString suffix;
    suffix.LoadString(IDS_DAEMON_FILE_SUFFIX);
    return CombinePath(GetModuleFolder(), GetProductName() + suffix, kTrailingAsIs);
}

// The result tells whether a stored value was found; value is set either way, to the default if
// the key cannot be opened or the query fails.
BOOL ReadMachineFlag(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                     const char* valueName, DWORD defaultValue, DWORD& value)
{
    const char* names[4] = {sub1, sub2, sub3, sub4};
    HKEY key = OpenKeyChain(root, names, 4, KEY_READ);
    if (key != NULL) {
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof(data);
        LONG result = ::RegQueryValueExA(key, valueName, NULL, &type, reinterpret_cast<BYTE*>(&data), &size);
        ::RegCloseKey(key);
        // Data longer than a DWORD makes the query fail with ERROR_MORE_DATA and so ends in the
        // default.
        if (result == ERROR_SUCCESS && size <= sizeof(data)) {
            value = data;
            return TRUE;
        }
    }
    value = defaultValue;
    return FALSE;
}

BOOL WriteMachineFlag(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                      const char* valueName, DWORD value)
{
    const char* names[4] = {sub1, sub2, sub3, sub4};
    HKEY key = OpenKeyChain(root, names, 4, KEY_ALL_ACCESS);
    if (key == NULL)
        return FALSE;
    LONG result = ::RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof(value));
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// A NULL value name writes the key's default value, which is where the shell looks for type ids,
// type names, commands and icons.
BOOL WriteClassesRootValue(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                           const char* valueName, const char* text)
{
    const char* names[4] = {sub1, sub2, sub3, sub4};
    HKEY key = OpenKeyChain(root, names, 4, KEY_ALL_ACCESS);
    if (key == NULL)
        return FALSE;
    // The stored size of a REG_SZ value includes the terminating zero, hence the 1 added.
    LONG result = ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                   (DWORD)strlen(text) + 1);
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

BOOL RegisterDocumentFileType(const CString& docStrings, const CString& programPath, HKEY classesRoot)
{
    CString extension, typeId, typeName;
    AfxExtractSubString(extension, docStrings, 4, '\n');
    AfxExtractSubString(typeId, docStrings, 5, '\n');
    AfxExtractSubString(typeName, docStrings, 6, '\n');
    // OpenKeyChain skips empty names, so an empty extension or type id would write into the
    // classes root itself.
    if (extension.IsEmpty() || typeId.IsEmpty() || typeName.IsEmpty() || programPath.IsEmpty())
        return FALSE;
    // The quotes keep paths with spaces together; the shell puts the document's path in place of
    // %1.
    const CString command = "\"" + programPath + "\" \"%1\"";
    const CString icon = "\"" + programPath + "\",1";
    // The writes stop at the first failure, and values written before it stay.
    return WriteClassesRootValue(classesRoot, extension, NULL, NULL, NULL, NULL, typeId) &&
           WriteClassesRootValue(classesRoot, typeId, NULL, NULL, NULL, NULL, typeName) &&
           WriteClassesRootValue(classesRoot, typeId, "shell", "open", "command", NULL, command) &&
           WriteClassesRootValue(classesRoot, typeId, "DefaultIcon", NULL, NULL, NULL, icon);
}

void LoadOpenedFiles(CStringArray& paths)
{
    paths.RemoveAll();
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return;
    const int count = (int)app->GetProfileInt(kOpenedFiles, kNumOfFiles, 0);
    // The newest entry has the highest number, so counting down yields the newest first.
    for (int number = count; number >= 1; --number) {
        const CString path = app->GetProfileString(kOpenedFiles, PathValueName(number), "");
        if (!path.IsEmpty())
            paths.Add(path);
    }
}

void RemoveOpenedFile(const CString& path)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL || path.IsEmpty())
        return;
    int count = (int)app->GetProfileInt(kOpenedFiles, kNumOfFiles, 0);
    // The number moves on only past entries that stay, because after a removal the next entry has
    // slid into this place and must be compared too.
    for (int number = 1; number <= count;) {
        const CString entry = app->GetProfileString(kOpenedFiles, PathValueName(number), "");
        if (!IsSamePath(entry, path)) {
            ++number;
            continue;
        }
        // Closes the gap: removing B from A, B, C copies C into Path2, deletes Path3 and stores a
        // count of 2.
        for (int later = number + 1; later <= count; ++later)
            app->WriteProfileString(kOpenedFiles, PathValueName(later - 1),
                                    app->GetProfileString(kOpenedFiles, PathValueName(later), ""));
        app->WriteProfileString(kOpenedFiles, PathValueName(count), NULL);
        --count;
        app->WriteProfileInt(kOpenedFiles, kNumOfFiles, count);
    }
}

void AddOpenedFile(const CString& path)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL || path.IsEmpty())
        return;
    // Taking out an earlier entry first keeps the path in the list once and moves it to the newest
    // place. The count is read only afterwards, since the removal may have lowered it.
    RemoveOpenedFile(path);
    int count = (int)app->GetProfileInt(kOpenedFiles, kNumOfFiles, 0);
    if (count < 0)
        count = 0;
    ++count;
    app->WriteProfileInt(kOpenedFiles, kNumOfFiles, count);
    app->WriteProfileString(kOpenedFiles, PathValueName(count), path);
}

BOOL IsDaemonRunning()
{
    return IsScheduleOwnerRunning(kScheduleOwnerDaemon);
}
