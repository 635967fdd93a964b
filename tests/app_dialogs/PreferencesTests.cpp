/*
 * Checks how preference values are read from the application's profile, turned into list items and
 * slider positions, and written back. The PreferenceSettings tests call that class directly, while
 * the PreferencesSheet tests open the property sheet and work it through steps queued on a
 * DialogDriver, which run while DoModal blocks. They share the stored values of one profile
 * section, so a test that depends on these first calls ClearPreferences, then writes the odd
 * values it needs before the sheet is built. Stored reads the outcome back, and PageWith finds the
 * page that carries a given control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <commctrl.h>

#include "DialogDriver.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "PrefCommonPage.h"
#include "PrefDrivePage.h"
#include "PrefPropertySheet.h"
#include "PreferenceSettings.h"
#include "resource.h"

namespace
{
const char kSection[] = "Settings";

// Deletes ten preference values so that the next load has to fall back to defaults.
// RegDeleteValueA merely returns an error for an absent value and that result is ignored, so an
// already empty section is fine. A new preference belongs in this list too, or a value left by an
// earlier test would leak into a later one.
void ClearPreferences()
{
    const char* const names[] = {"PreferenceWorkingDirectory", "PreferenceBackupMode", "PreferenceRestoreMode",
                                 "PreferenceErrorPolicy", "PreferenceDefaultCompressionKind",
                                 "PreferenceDefaultEncodeKind", "PreferenceVolumeName", "PreferenceCacheSize",
                                 "PreferenceVerifyData", "PreferenceLimitUsbSpeed"};
    HKEY key = AfxGetApp()->GetSectionKey(kSection);
    for (const char* name : names)
        ::RegDeleteValueA(key, name);
    ::RegCloseKey(key);
}

// Reads a number back from the profile. The fallback -12345 differs from the numbers these tests
// store, so a missing number is not mistaken for a stored 0.
int Stored(const char* name)
{
    return (int)AfxGetApp()->GetProfileInt(kSection, name, -12345);
}
}

TEST(PreferenceSettings, DefaultsWhenNothingIsStored)
{
    ClearPreferences();
    CPreferenceSettings settings;
    // Set beforehand so that the test also proves Load replaces an old member value when nothing
    // is stored, instead of leaving it alone.
    settings.volumeName = "X";
    settings.Load();
    EXPECT_STREQ("", settings.workingDirectory);
    EXPECT_EQ(1, settings.backupMode);
    EXPECT_EQ(3, settings.restoreMode);
    EXPECT_EQ(0, settings.errorPolicy);
    EXPECT_EQ(1001, settings.compressionKind);
    EXPECT_EQ(2000, settings.encodeKind);
    EXPECT_STREQ("MYDATA", settings.volumeName);
    EXPECT_EQ(8388608, settings.cacheSize);
    EXPECT_EQ(0, settings.verifyData);
    EXPECT_EQ(0, settings.limitUsbSpeed);
    EXPECT_EQ(16, CPreferenceSettings::CacheSizeToPosition(settings.cacheSize));
}

TEST(PreferenceSettings, StoredValuesToItemsAndBack)
{
    // Each row runs stored value, list item, saved value. An unknown stored value falls back to a
    // default item, so saving may change it: restore mode 7 shows item 3 and is saved as 3, and
    // compression 2001 shows item 1 and is saved as 1001. Verify runs the other way round from its
    // items: stored 1 is item 0, and stored 3 is item 1, which is saved as 0.
    struct
    {
        int (*toItem)(int);
        int (*toValue)(int);
        int stored, item, saved;
    } const cases[] = {
        {CPreferenceSettings::RestoreModeToItem, CPreferenceSettings::ItemToRestoreMode, 7, 3, 3},
        {CPreferenceSettings::RestoreModeToItem, CPreferenceSettings::ItemToRestoreMode, 4, 4, 4},
        {CPreferenceSettings::RestoreModeToItem, CPreferenceSettings::ItemToRestoreMode, -1, 3, 3},
        {CPreferenceSettings::CompressionToItem, CPreferenceSettings::ItemToCompression, 2001, 1, 1001},
        {CPreferenceSettings::CompressionToItem, CPreferenceSettings::ItemToCompression, 1000, 0, 1000},
        {CPreferenceSettings::EncodeToItem, CPreferenceSettings::ItemToEncode, 1001, 0, 2000},
        {CPreferenceSettings::EncodeToItem, CPreferenceSettings::ItemToEncode, 2001, 1, 2001},
        {CPreferenceSettings::ErrorPolicyToItem, CPreferenceSettings::ItemToErrorPolicy, 5, 0, 0},
        {CPreferenceSettings::VerifyToItem, CPreferenceSettings::ItemToVerify, 1, 0, 1},
        {CPreferenceSettings::VerifyToItem, CPreferenceSettings::ItemToVerify, 3, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item, c.toItem(c.stored)) << c.stored;
        // The way back starts from the computed item, not from the table's, so this checks the
        // full round trip that a load followed by a save makes.
        EXPECT_EQ(c.saved, c.toValue(c.toItem(c.stored))) << c.stored;
    }
    // A size between two positions moves to a position's exact size when saved: 1000000 gives
    // position 2, and position 2 gives 1048576. That is 524288 bytes a position, as is 8388608 at
    // position 16, but the largest int is expected at 1981, so this ratio must not be assumed for
    // the whole range.
    EXPECT_EQ(2, CPreferenceSettings::CacheSizeToPosition(1000000));
    EXPECT_EQ(1048576, CPreferenceSettings::PositionToCacheSize(2));
    EXPECT_EQ(1981, CPreferenceSettings::CacheSizeToPosition(0x7FFFFFFF));
}

TEST(PreferenceSettings, Checks)
{
    CString temp = GetSystemTempFolder();
    CString base = CombinePath(temp, "appdlg prefs", kTrailingRemove);
    CreateDirectoryTree(base);
    CString exact = base;
    // Builds a path of 200 characters from a separator and up to 100 letters per pass. From a base
    // of 30 characters, the first pass adds 1 + 100 and gives 131, and the second adds 1 + 68 and
    // gives 200.
    while (exact.GetLength() < 200)
        exact += "\\" + CString('p', std::min(200 - exact.GetLength() - 1, 100));
    CreateDirectoryTree(exact);
    // An empty working folder is accepted, and NULL means that there is no complaint; otherwise
    // the result is the key of the message to show.
    EXPECT_EQ(NULL, CPreferenceSettings::CheckWorkingFolder(""));
    EXPECT_EQ(NULL, CPreferenceSettings::CheckWorkingFolder(exact));
    // This path has 201 characters and does not exist either, so the expected key also fixes the
    // order: length is judged before writability.
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_PATH_TOO_LONG",
                 CPreferenceSettings::CheckWorkingFolder(exact + "q"));
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_NOT_WRITABLE",
                 CPreferenceSettings::CheckWorkingFolder(base + "\\missing"));
    // The second argument is the free space asked for. The largest 64-bit number is more than a
    // disk can offer, so the result does not depend on the machine.
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_NOT_ENOUGH_FREE_SPACE",
                 CPreferenceSettings::CheckWorkingFolder(base, ~0ULL));
    RemoveDirectoryTree(base);

    EXPECT_EQ(NULL, CPreferenceSettings::CheckVolumeName("MYDATA_2"));
    // 32 characters is the longest accepted name. An empty name is refused with the same key as
    // one of 33 characters.
    EXPECT_EQ(NULL, CPreferenceSettings::CheckVolumeName(CString('A', 32)));
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_VOLUME_NAME_TOO_LONG", CPreferenceSettings::CheckVolumeName(""));
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_VOLUME_NAME_TOO_LONG", CPreferenceSettings::CheckVolumeName(CString('A', 33)));
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_INVALID_CHARACTER_IN_VOLUME_NAME",
                 CPreferenceSettings::CheckVolumeName("MY DATA"));
}

namespace
{
// Finds the sheet by its caption, so the sheets in these tests must be constructed with exactly
// this title.
HWND Sheet()
{
    return FindThreadDialog("Preferences");
}

// Walks the sheet's direct children and returns the first one that has a control with this id,
// whether or not that page is the visible one. The result is NULL when no child has it, which
// includes a page whose window has not been created yet.
HWND PageWith(HWND sheet, int id)
{
    HWND found = NULL;
    for (HWND child = ::GetWindow(sheet, GW_CHILD); child != NULL && found == NULL;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgItem(child, id) != NULL)
            found = child;
    }
    return found;
}
}

// Follows odd values through the whole sheet: they are shown as the nearest valid choice, and OK
// then stores that choice in place of the odd value.
TEST(PreferencesSheet, OddStoredValuesAreShownAndSavedInTheirStoredForms)
{
    ClearPreferences();
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(kSection, "PreferenceRestoreMode", 7);
    app->WriteProfileInt(kSection, "PreferenceDefaultCompressionKind", 2001);
    app->WriteProfileInt(kSection, "PreferenceCacheSize", 1000000);
    CPrefPropertySheet sheet("Preferences", NULL, 0);
    CPrefCommonPage common(&sheet);
    CPrefDrivePage drive(&sheet);
    sheet.AddPage(&common);
    sheet.AddPage(&drive);
    DialogDriver driver;
    // Steps are queued before DoModal because that call does not return until the sheet closes. A
    // failing ASSERT_TRUE leaves just the lambda, so the rest of its step, including the click
    // that closes the sheet, is skipped.
    driver.Step([&] {
        HWND w = Sheet();
        HWND page = PageWith(w, IDC_PREF_RESTORE_MODE);
        ASSERT_TRUE(page != NULL);
        EXPECT_EQ(3, ComboSelection(page, IDC_PREF_RESTORE_MODE));
        EXPECT_EQ(1, ComboSelection(page, IDC_PREF_COMPRESSION));
        HWND drivePage = PageWith(w, IDC_PREF_CACHE_SLIDER);
        ASSERT_TRUE(drivePage != NULL);
        EXPECT_EQ(2, (int)::SendDlgItemMessage(drivePage, IDC_PREF_CACHE_SLIDER, TBM_GETPOS, 0, 0));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(drivePage, IDC_PREF_COPY_RESTORE_ONLY)));
        EXPECT_STREQ("MYDATA", ItemText(drivePage, IDC_PREF_VOLUME_NAME));
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
    EXPECT_EQ(3, Stored("PreferenceRestoreMode"));
    EXPECT_EQ(1001, Stored("PreferenceDefaultCompressionKind"));
    EXPECT_EQ(1048576, Stored("PreferenceCacheSize"));
    // Nothing was stored for this one at the start, so OK also writes defaults the user did not
    // touch.
    EXPECT_EQ(2000, Stored("PreferenceDefaultEncodeKind"));
    EXPECT_STREQ("MYDATA", app->GetProfileString(kSection, "PreferenceVolumeName", "?"));
}

// Three steps share one open sheet: OK is refused because of the blank in the name, the default
// button resets the controls after a question, and Cancel then drops the reset.
TEST(PreferencesSheet, BadVolumeNameKeepsTheSheetOpenAndDefaultThenCancelStoresNothing)
{
    ClearPreferences();
    CWinApp* app = AfxGetApp();
    // 0 differs from the default 1, so the test can tell a reset on the screen, where item 1
    // appears, from a reset in the profile, where 0 must remain.
    app->WriteProfileInt(kSection, "PreferenceBackupMode", 0);
    CPrefPropertySheet sheet("Preferences", NULL, 0);
    CPrefCommonPage common(&sheet);
    CPrefDrivePage drive(&sheet);
    sheet.AddPage(&common);
    sheet.AddPage(&drive);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = Sheet();
        SetItemText(PageWith(w, IDC_PREF_VOLUME_NAME), IDC_PREF_VOLUME_NAME, "MY DATA");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = Sheet();
        ASSERT_TRUE(w != NULL);
        PostClick(w, IDC_PREF_DEFAULT);
    });
    driver.Step([&] {
        HWND w = Sheet();
        EXPECT_STREQ("MYDATA", ItemText(PageWith(w, IDC_PREF_VOLUME_NAME), IDC_PREF_VOLUME_NAME));
        EXPECT_EQ(1, ComboSelection(PageWith(w, IDC_PREF_BACKUP_MODE), IDC_PREF_BACKUP_MODE));
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // The number of boxes is asserted first because the next lines index into the list. Their
    // order is that of the steps: the refusal, then the question.
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_INVALID_CHARACTER_IN_VOLUME_NAME", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_ASK_SET_ALL_TO_DEFAULT", driver.m_boxes[1]);
    EXPECT_EQ(0, Stored("PreferenceBackupMode"));
    EXPECT_EQ(-12345, Stored("PreferenceVolumeName"));
}

namespace
{
// Callback for EnumThreadWindows; param carries the vector to fill. Window class names ignore
// case, hence _stricmp, and TRUE keeps the enumeration going, since a thread may own several
// tooltip windows.
BOOL CALLBACK CollectToolTip(HWND wnd, LPARAM param)
{
    char className[64] = "";
    ::GetClassNameA(wnd, className, sizeof(className));
    if (_stricmp(className, TOOLTIPS_CLASSA) == 0)
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
    return TRUE;
}

// The tooltip texts registered for a page's controls, by control id.
std::map<int, std::string> PageToolTips(HWND page)
{
    std::map<int, std::string> tips;
    // Tooltip controls are popup windows rather than children of the page, so they are looked for
    // among the thread's windows.
    std::vector<HWND> toolTips;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectToolTip, reinterpret_cast<LPARAM>(&toolTips));
    for (HWND toolTip : toolTips) {
        const int count = (int)::SendMessageA(toolTip, TTM_GETTOOLCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[1024] = "";
            TOOLINFOA info;
            memset(&info, 0, sizeof(info));
            // The tooltip control uses cbSize to tell which layout of the structure it has been
            // given, so it must be set before the message is sent.
            info.cbSize = sizeof(info);
            info.lpszText = text;
            if (!::SendMessageA(toolTip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&info)))
                continue;
            // A tool is registered in one of two ways. With TTF_IDISHWND, uId holds the control's
            // window handle and the control's parent tells the page; without it, hwnd is the page
            // and uId is a plain id. Both end up under the control id, and a later tool with the
            // same id replaces an earlier one.
            if ((info.uFlags & TTF_IDISHWND) != 0) {
                HWND control = reinterpret_cast<HWND>(info.uId);
                if (::GetParent(control) == page)
                    tips[::GetDlgCtrlID(control)] = text;
            } else if (info.hwnd == page) {
                tips[(int)info.uId] = text;
            }
        }
    }
    return tips;
}
}

// Lists, edits and the slider carry only a tooltip: the tooltip is registered with the page and
// the control keeps its own text.
TEST(PreferencesSheet, ListsEditsAndTheSliderHaveTheirTooltips)
{
    ClearPreferences();
    CPrefPropertySheet sheet("Preferences", NULL, 0);
    CPrefCommonPage common(&sheet);
    CPrefDrivePage drive(&sheet);
    sheet.AddPage(&common);
    sheet.AddPage(&drive);
    const struct
    {
        int id;
        // The tooltip text expected in this test is the key itself.
        const char* key;
    } controls[] = {
        {IDC_PREF_WORKING_DIRECTORY_EDIT, "IDS_PREF_WORKING_DIRECTORY_EDIT"},
        {IDC_PREF_BACKUP_MODE, "IDS_PREF_BACKUP_MODE_COMBOBOX"},
        {IDC_PREF_RESTORE_MODE, "IDS_PREF_RESTORE_MODE_COMBOBOX"},
        {IDC_PREF_ERROR_POLICY, "IDS_PREF_ERROR_POLICY_COMBOBOX"},
        {IDC_PREF_COMPRESSION, "IDS_PREF_DEFAULT_COMPRESSION_MODE_COMBOBOX"},
        {IDC_PREF_ENCODE, "IDS_PREF_DEFAULT_ENCODE_MODE_COMBOBOX"},
        {IDC_PREF_VOLUME_NAME, "IDS_PREF_VOLUME_NAME_EDIT"},
        {IDC_PREF_CACHE_SLIDER, "IDS_PREF_CACHE_SIZE_SLIDER"},
        {IDC_PREF_VERIFY, "IDS_PREF_VERIFY_DATA_COMBOBOX"},
    };
    DialogDriver driver;
    driver.Step([&] {
        HWND w = Sheet();
        ASSERT_TRUE(w != NULL);
        for (const auto& c : controls) {
            HWND page = PageWith(w, c.id);
            ASSERT_TRUE(page != NULL) << c.key;
            const std::map<int, std::string> tips = PageToolTips(page);
            auto found = tips.find(c.id);
            ASSERT_TRUE(found != tips.end()) << c.key << " has no tooltip";
            // The second operand is a std::string, so this compares characters; two plain char
            // pointers would be compared by address.
            EXPECT_EQ(c.key, found->second);
        }
        // The texts the controls show are their values, not the keys' empty visible parts.
        EXPECT_STREQ("MYDATA", ItemText(PageWith(w, IDC_PREF_VOLUME_NAME), IDC_PREF_VOLUME_NAME));
        // ClearPreferences removed the stored folder, and Load gives an empty one in that case,
        // yet the edit must show something.
        EXPECT_NE(CString(), ItemText(PageWith(w, IDC_PREF_WORKING_DIRECTORY_EDIT), IDC_PREF_WORKING_DIRECTORY_EDIT));
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
}
