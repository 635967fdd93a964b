/*
 * Tests the rules of the backup filter, the editor of one extension group, the list of groups kept
 * in the profile and the scope object that changes two Explorer registry values. Rule tests call
 * the checking functions directly and compare the returned message key. Dialog tests queue steps
 * on a DialogDriver and then call DoModal, whose message loop lets the driver's timer run them;
 * the box texts it recorded are compared afterwards. Clicks are posted, so their effect is checked
 * in a later step or after DoModal. Window titles and box texts are expected to be the resource
 * key names themselves.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "BackupFilterInput.h"
#include "BackupWizardEditExtDialog.h"
#include "AppFunctions.h"
#include "DialogDriver.h"
#include "EditExtensionDialog.h"
#include "ExtensionInfoClass.h"
#include "IShellFolderEnumerateAllFilesClass.h"
#include "resource.h"

namespace
{
// Minutes, seconds and the day of the week stay zero, so two values of the same date can differ in
// the hour alone.
SYSTEMTIME Day(int year, int month, int day, int hour = 0)
{
    SYSTEMTIME time = {};
    time.wYear = (WORD)year;
    time.wMonth = (WORD)month;
    time.wDay = (WORD)day;
    time.wHour = (WORD)hour;
    return time;
}

// Handed to Check as the current time, so the results do not depend on the day the tests run. The
// hour 9 matters: the table also uses 23:00 of this date, which must still count as today.
const SYSTEMTIME kToday = Day(2026, 12, 16, 9);

// Selects which members of the input a table row fills; the loop leaves the other criteria as the
// constructor set them.
enum Criterion { kName, kCreation, kModification, kExtension, kSize };

// One row of the rule table. A NULL key together with control id 0 means that the input is
// accepted; otherwise they name the expected message and the control at fault.
struct FilterCase
{
    const char* what;
    Criterion criterion;
    BOOL on;
    CString text;                // name or size
    // Whether the start and the end of the date range are ticked. An unticked end is to be
    // ignored, whatever its date holds.
    BOOL fromOn, toOn;
    SYSTEMTIME from, to;
    int groups, checkedGroups;
    const char* key;
    int controlId;
};

// The order changes here: DateRange puts each date right after its flag, while a table row lists
// both flags first and then both dates.
CBackupFilterInput::DateRange Range(const FilterCase& c)
{
    CBackupFilterInput::DateRange range = {c.on, c.fromOn, c.from, c.toOn, c.to};
    return range;
}
}

TEST(BackupFilterInput, RulesOfEachCriterion)
{
    // The zero date fills the places of dates a row does not use.
    const SYSTEMTIME z = {};
    const SYSTEMTIME past = Day(2026, 1, 2), later = Day(2026, 3, 4), tomorrow = Day(2026, 12, 17);
    const SYSTEMTIME todayLate = Day(2026, 12, 16, 23);
    // Limits are tested from both sides: a name of 260 characters passes and 261 fails. Dates
    // compare by day, so a range from 20:00 to 01:00 on 4 March is accepted. Size is judged by its
    // length and not by its value: 18 nines pass, while 1 with 20 leading zeros is too big. A
    // criterion that is switched off accepts even content that would fail when on.
    const FilterCase cases[] = {
        {"name off ignores an empty pattern", kName, FALSE, "", 0, 0, z, z, 0, 0, NULL, 0},
        {"name *.doc", kName, TRUE, "*.doc", 0, 0, z, z, 0, 0, NULL, 0},
        {"name empty", kName, TRUE, "", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_NAME_NOT_SPECIFIED",
         IDC_BW2_NAME_EDIT},
        {"name of 260", kName, TRUE, CString('n', 260), 0, 0, z, z, 0, 0, NULL, 0},
        {"name of 261", kName, TRUE, CString('n', 261), 0, 0, z, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_NAME_TOO_LONG", IDC_BW2_NAME_EDIT},
        {"name a:b", kName, TRUE, "a:b", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_NAME_INVALID_NAME",
         IDC_BW2_NAME_EDIT},
        {"name leading blank", kName, TRUE, " a*", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_NAME_INVALID_NAME",
         IDC_BW2_NAME_EDIT},
        {"creation off ignores a future range", kCreation, FALSE, "", 1, 1, tomorrow, past, 0, 0, NULL, 0},
        {"creation without ends", kCreation, TRUE, "", 0, 0, past, past, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_TO_UNCHECKED", IDC_BW2_CREATION_FROM_CHECK},
        {"creation same day", kCreation, TRUE, "", 1, 1, Day(2026, 3, 4, 20), Day(2026, 3, 4, 1), 0, 0, NULL, 0},
        {"creation from after to", kCreation, TRUE, "", 1, 1, later, past, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_DATE_IS_NEWER_THAN_TO_DATE", IDC_BW2_CREATION_FROM_DATE},
        {"creation to today, late", kCreation, TRUE, "", 0, 1, z, todayLate, 0, 0, NULL, 0},
        {"creation from tomorrow", kCreation, TRUE, "", 1, 0, tomorrow, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_IS_NEWER_THAN_TODAY", IDC_BW2_CREATION_FROM_DATE},
        {"creation to tomorrow", kCreation, TRUE, "", 1, 1, past, tomorrow, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_TO_IS_NEWER_THAN_TODAY", IDC_BW2_CREATION_TO_DATE},
        {"modification without ends", kModification, TRUE, "", 0, 0, z, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_TO_UNCHECKED", IDC_BW2_MODIFIED_FROM_CHECK},
        {"modification from after to", kModification, TRUE, "", 1, 1, later, past, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_DATE_IS_NEWER_THAN_TO_DATE", IDC_BW2_MODIFIED_FROM_DATE},
        {"modification from tomorrow", kModification, TRUE, "", 1, 0, tomorrow, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_FROM_IS_NEWER_THAN_TODAY", IDC_BW2_MODIFIED_FROM_DATE},
        {"modification to tomorrow", kModification, TRUE, "", 0, 1, z, tomorrow, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_MODIFIED_DATE_TO_IS_NEWER_THAN_TODAY", IDC_BW2_MODIFIED_TO_DATE},
        {"extension without groups", kExtension, TRUE, "", 0, 0, z, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_EXTENSION_NO_ENTRY", IDC_BW2_EXTENSION_LIST},
        {"extension, none ticked", kExtension, TRUE, "", 0, 0, z, z, 3, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_EXTENSION_NOT_CHECKED", IDC_BW2_EXTENSION_LIST},
        {"extension, one ticked", kExtension, TRUE, "", 0, 0, z, z, 3, 1, NULL, 0},
        {"extension off", kExtension, FALSE, "", 0, 0, z, z, 0, 0, NULL, 0},
        {"size off ignores empty", kSize, FALSE, "", 0, 0, z, z, 0, 0, NULL, 0},
        {"size empty", kSize, TRUE, "", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_SPECIFIED",
         IDC_BW2_SIZE_EDIT},
        {"size -5", kSize, TRUE, "-5", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_A_NUMBER",
         IDC_BW2_SIZE_EDIT},
        {"size 1 000", kSize, TRUE, "1 000", 0, 0, z, z, 0, 0, "IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_A_NUMBER",
         IDC_BW2_SIZE_EDIT},
        {"size 18 nines", kSize, TRUE, "999999999999999999", 0, 0, z, z, 0, 0, NULL, 0},
        {"size 19 digits", kSize, TRUE, "1000000000000000000", 0, 0, z, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_TOO_BIG", IDC_BW2_SIZE_EDIT},
        {"size 21 characters, small value", kSize, TRUE, "000000000000000000001", 0, 0, z, z, 0, 0,
         "IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_TOO_BIG", IDC_BW2_SIZE_EDIT},
    };
    for (const FilterCase& c : cases) {
        // A new input for each row keeps the settings of one criterion from reaching the next row.
        CBackupFilterInput input;
        switch (c.criterion) {
        case kName:
            input.nameOn = c.on;
            input.name = c.text;
            break;
        case kCreation:
            input.creation = Range(c);
            break;
        case kModification:
            input.modification = Range(c);
            break;
        case kExtension:
            input.extensionOn = c.on;
            input.groupCount = c.groups;
            input.checkedGroupCount = c.checkedGroups;
            break;
        case kSize:
            input.sizeOn = c.on;
            input.size = c.text;
            break;
        }
        const CBackupFilterInput::Problem problem = input.Check(kToday);
        // EXPECT_STREQ takes NULL as equal to NULL but not to an empty string, so an accepted row
        // requires a key that is really NULL. The row's description is streamed because the line
        // number is the same for the whole table.
        EXPECT_STREQ(c.key, problem.key) << c.what;
        EXPECT_EQ(c.controlId, problem.controlId) << c.what;
    }
}

TEST(BackupFilterInput, CriteriaAreCheckedInPageOrder)
{
    // Three criteria are wrong at once. Check reports one problem per call, so curing them one
    // after the other shows which comes next: name, creation date, size. Modification and
    // extension are not switched on here, so this test does not fix their place.
    CBackupFilterInput input;
    input.nameOn = TRUE;
    input.sizeOn = TRUE;
    input.creation.on = TRUE;
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_NAME_NOT_SPECIFIED", input.Check(kToday).key);
    input.name = "*.txt";
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_CREATION_DATE_FROM_TO_UNCHECKED", input.Check(kToday).key);
    // Switching the criterion off cures it as well as filling it in would.
    input.creation.on = FALSE;
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_SIZE_NOT_SPECIFIED", input.Check(kToday).key);
}

TEST(ExtensionGroupEditor, TypedExtensionRules)
{
    CStringArray listed;
    listed.Add("jpg");
    // One leading dot is dropped and the rest is put in lower case, so \".JPEG\" is stored as
    // \"jpeg\" and \".jpg\" meets the listed \"jpg\". A dot that remains after that makes the
    // extension illegal, as in \"..gz\". A lone dot leaves nothing and gets the illegal character
    // message.
    struct
    {
        const char* typed;
        const char* key;
        const char* stored;
    } const cases[] = {
        {".JPEG", NULL, "jpeg"},
        {"TXT", NULL, "txt"},
        {"JPG", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_EXTENSION_STRING", ""},
        {".jpg", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_EXTENSION_STRING", ""},
        {"tar.gz", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_EXTENSION_STRING", ""},
        {"..gz", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_EXTENSION_STRING", ""},
        {".a.b", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_EXTENSION_STRING", ""},
        {"j?g", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_CHARACTER_FOR_EXTENSION_STRING", ""},
        {"a b ", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_CHARACTER_FOR_EXTENSION_STRING", ""},
        {".", "IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ILLEGAL_CHARACTER_FOR_EXTENSION_STRING", ""},
    };
    for (const auto& c : cases) {
        CString stored;
        const char* key = CBackupWizardEditExtDialog::CheckNewExtension(c.typed, listed, stored);
        EXPECT_STREQ(c.key, key) << c.typed;
        // The output is compared for accepted extensions alone; the empty strings in the refused
        // rows are placeholders.
        if (c.key == NULL) {
            EXPECT_STREQ(c.stored, stored) << c.typed;
        }
    }
    // Group names are compared without regard to case, so PICTURES collides with Pictures.
    CStringArray others;
    others.Add("Pictures");
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_GROUP_NAME",
                 CBackupWizardEditExtDialog::CheckGroupName("PICTURES", &others));
    EXPECT_EQ(NULL, CBackupWizardEditExtDialog::CheckGroupName("Music", &others));
    // The part after the last dot of the file name counts. The dot in the folder \"a.b\" must not:
    // README there has no extension.
    EXPECT_STREQ("gz", CBackupWizardEditExtDialog::ExtensionOfFile("C:\\a.b\\x.tar.gz"));
    EXPECT_STREQ("", CBackupWizardEditExtDialog::ExtensionOfFile("C:\\a.b\\README"));
}

namespace
{
// Looked up anew in each step, because the window exists only while DoModal runs. The result is
// NULL when the dialog is not on the screen.
HWND GroupDialog()
{
    return FindThreadDialog("IDS_BW_EDIT_EXT_WINDOW_TITLE");
}

// Joins the entries with commas in the order the list box holds them, so one comparison covers
// both content and sorting.
CString ListEntries(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, IDC_BW_EDIT_EXT_LIST);
    CString all;
    const int count = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        all += CString(i > 0 ? "," : "") + text;
    }
    return all;
}

// A drop of the given files onto the dialog, as the shell delivers it.
void DropFiles(HWND dialog, const char* const* names, int count)
{
    // The block holds the DROPFILES header, each name with its terminator, and one more zero byte
    // that ends the list; the 1 added here is that last byte.
    size_t size = sizeof(DROPFILES) + 1;
    for (int i = 0; i < count; ++i)
        size += strlen(names[i]) + 1;
    // GHND clears the memory. The closing zero byte is therefore already in place, and fWide stays
    // FALSE, which marks the names as single-byte text.
    HGLOBAL memory = ::GlobalAlloc(GHND, size);
    DROPFILES* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The offset from the start of the block to the first name; it must agree with drop + 1 below,
    // where the names are written.
    drop->pFiles = sizeof(DROPFILES);
    char* text = reinterpret_cast<char*>(drop + 1);
    for (int i = 0; i < count; ++i) {
        strcpy(text, names[i]);
        text += strlen(names[i]) + 1;
    }
    ::GlobalUnlock(memory);
    ::SendMessage(dialog, WM_DROPFILES, (WPARAM)memory, 0);
}
}

// Walks through a duplicate extension, a file drop and a duplicate group name in one run of the
// dialog, and checks that the group changes only after the OK that succeeds.
TEST(ExtensionGroupEditor, EditsTheGroupOnOkOnly)
{
    CExtensionInfoClass group;
    group.name = "Pictures";
    group.extensions.Add("png");
    group.extensions.Add("bmp");
    CStringArray others;
    others.Add("Documents");
    CBackupWizardEditExtDialog dialog(&group, &others, NULL);
    // The driver's timer belongs to this thread, so it must exist before DoModal and on the same
    // thread. The steps capture local variables by reference, which is sound as long as those
    // outlive the modal loop.
    DialogDriver driver;
    driver.Step([&] {
        HWND w = GroupDialog();
        // The group was filled as png, bmp; the list shows it sorted.
        EXPECT_STREQ("bmp,png", ListEntries(w));
        EXPECT_FALSE(IsEnabled(w, IDC_BW_EDIT_EXT_ADD));
        EXPECT_FALSE(IsEnabled(w, IDC_BW_EDIT_EXT_REMOVE));
        // The edit control notifies the dialog within this call, so the state of the Add button
        // can be checked on the next line.
        SetItemText(w, IDC_BW_EDIT_EXT_NEW_EDIT, ".JPG");
        EXPECT_TRUE(IsEnabled(w, IDC_BW_EDIT_EXT_ADD));
        PostClick(w, IDC_BW_EDIT_EXT_ADD);
    });
    driver.Step([&] {
        HWND w = GroupDialog();
        EXPECT_STREQ("bmp,jpg,png", ListEntries(w));
        // Adding leaves the typed text in the edit field, still with its dot and capitals,
        // although the list holds \"jpg\".
        EXPECT_STREQ(".JPG", ItemText(w, IDC_BW_EDIT_EXT_NEW_EDIT));
        EXPECT_TRUE(IsEnabled(w, IDC_BW_EDIT_EXT_REMOVE));
        // Already listed, so this click raises the first message box. The driver answers it with
        // IDOK before it runs the next step.
        SetItemText(w, IDC_BW_EDIT_EXT_NEW_EDIT, "jpg");
        PostClick(w, IDC_BW_EDIT_EXT_ADD);
    });
    driver.Step([&] {
        HWND w = GroupDialog();
        EXPECT_EQ(IDC_BW_EDIT_EXT_NEW_EDIT, FocusedId(w));
        // Four files bring two new entries: both DOC names give one \"doc\", notes.txt gives
        // \"txt\", and README has no extension to add. The drop is sent and not posted, so the
        // list can be read right after it.
        const char* const files[] = {"C:\\x\\Report.DOC", "C:\\y\\old.doc", "C:\\z\\notes.txt", "C:\\z\\README"};
        DropFiles(w, files, 4);
        EXPECT_STREQ("bmp,doc,jpg,png,txt", ListEntries(w));
        // Differs from the group name \"Documents\" in case alone, so OK is refused with the
        // second box and the dialog stays open.
        SetItemText(w, IDC_BW_EDIT_EXT_NAME_EDIT, "documents");
        PostClick(w, IDOK);
    });
    driver.Step([&] {
        HWND w = GroupDialog();
        EXPECT_EQ(IDC_BW_EDIT_EXT_NAME_EDIT, FocusedId(w));
        // The extensions were changed in the dialog and OK was tried, yet the caller's group still
        // has its old name.
        EXPECT_STREQ("Pictures", group.name);
        SetItemText(w, IDC_BW_EDIT_EXT_NAME_EDIT, "Images");
        PostClick(w, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // ASSERT stops the test here when the count is wrong, because the next lines index both
    // entries. The recorded texts are printed to show which box came unexpectedly.
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_EXTENSION_STRING", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_FILTER_EDITEXT_ALREADY_REGISTERED_GROUP_NAME", driver.m_boxes[1]);
    EXPECT_STREQ("Images", group.name);
    // Expected are bmp, doc, jpg, png and txt, so index 0 is bmp and index 4 is txt.
    ASSERT_EQ(5, group.extensions.GetSize());
    EXPECT_STREQ("bmp", group.extensions[0]);
    EXPECT_STREQ("txt", group.extensions[4]);
}

TEST(ExtensionGroupEditor, OkNeedsANameAndAnExtensionAndCancelChangesNothing)
{
    CExtensionInfoClass group;
    // NULL in place of the other names: a group can be edited without a list to compare its name
    // with.
    CBackupWizardEditExtDialog dialog(&group, NULL, NULL);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = GroupDialog();
        EXPECT_FALSE(IsEnabled(w, IDOK));
        SetItemText(w, IDC_BW_EDIT_EXT_NAME_EDIT, "Music");
        // A name alone is not enough; OK becomes available once the posted click has put mp3 into
        // the list, which the next step checks.
        EXPECT_FALSE(IsEnabled(w, IDOK));
        SetItemText(w, IDC_BW_EDIT_EXT_NEW_EDIT, "mp3");
        PostClick(w, IDC_BW_EDIT_EXT_ADD);
    });
    driver.Step([&] {
        HWND w = GroupDialog();
        EXPECT_TRUE(IsEnabled(w, IDOK));
        // Taking the name away disables OK again even though an extension is listed.
        SetItemText(w, IDC_BW_EDIT_EXT_NAME_EDIT, "");
        EXPECT_FALSE(IsEnabled(w, IDOK));
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // The dialog held mp3 when it was cancelled, but nothing of it may reach the group.
    EXPECT_STREQ("", group.name);
    EXPECT_EQ(0, group.extensions.GetSize());
}

namespace
{
// The Explorer values of the test prefix, put back by the destructor.
class ExplorerValues
{
public:
    // Opens the key, creating it if needed, and keeps the user's present values before the test
    // writes its own.
    ExplorerValues()
    {
        ::RegCreateKeyExA(HKEY_CURRENT_USER, IShellFolderEnumerateAllFilesClass::kAdvancedKey, 0, NULL, 0,
                          KEY_ALL_ACCESS, NULL, &m_key, NULL);
        m_hadHidden = Read("Hidden", m_hidden);
        m_hadSuper = Read("ShowSuperHidden", m_super);
    }
    ~ExplorerValues()
    {
        Restore("Hidden", m_hadHidden, m_hidden);
        Restore("ShowSuperHidden", m_hadSuper, m_super);
        ::RegCloseKey(m_key);
    }
    // Returns FALSE for a missing value, and the constructor keeps that answer so that Restore can
    // tell missing from zero.
    BOOL Read(const char* name, DWORD& value)
    {
        DWORD size = sizeof(value), type = 0;
        return ::RegQueryValueExA(m_key, name, NULL, &type, (BYTE*)&value, &size) == ERROR_SUCCESS;
    }
    DWORD Value(const char* name)
    {
        // A marker that stays in place when the read fails, so the tests can recognise a missing
        // value by 0xDEAD.
        DWORD value = 0xDEAD;
        Read(name, value);
        return value;
    }
    void Write(const char* name, DWORD value)
    {
        ::RegSetValueExA(m_key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    }
    void Remove(const char* name) { ::RegDeleteValueA(m_key, name); }

private:
    // A value that was missing at the start is deleted again and not written, since m_hidden or
    // m_super then holds nothing useful.
    void Restore(const char* name, BOOL had, DWORD value)
    {
        if (had)
            Write(name, value);
        else
            Remove(name);
    }
    HKEY m_key;
    // These flags tell whether the two numbers below were really read; without them the numbers
    // have no meaning.
    BOOL m_hadHidden, m_hadSuper;
    DWORD m_hidden, m_super;
};
}

TEST(ExplorerHiddenValues, SetForTheScopeAndPutBackOnEveryWayOut)
{
    ExplorerValues values;
    // Neither starting value is 1, so the scope has to change both and has something to put back.
    values.Write("Hidden", 2);
    values.Write("ShowSuperHidden", 0);
    {
        IShellFolderEnumerateAllFilesClass scope;
        EXPECT_EQ(1u, values.Value("Hidden"));
        EXPECT_EQ(1u, values.Value("ShowSuperHidden"));
    }
    EXPECT_EQ(2u, values.Value("Hidden"));
    EXPECT_EQ(0u, values.Value("ShowSuperHidden"));

    // An enumeration that fails by exception still puts them back.
    try {
        // The throw leaves the block while the object is alive; stack unwinding runs its
        // destructor before the handler, so the values are checked after it.
        IShellFolderEnumerateAllFilesClass scope;
        EXPECT_EQ(1u, values.Value("Hidden"));
        throw 5;
    } catch (int) {
    }
    EXPECT_EQ(2u, values.Value("Hidden"));
    EXPECT_EQ(0u, values.Value("ShowSuperHidden"));

    // A value already 1 is left alone; a missing one is not created.
    values.Write("Hidden", 1);
    values.Remove("ShowSuperHidden");
    {
        IShellFolderEnumerateAllFilesClass scope;
        // The flags record whether the scope changed a value. They must stay FALSE here, or its
        // destructor would have something to undo.
        EXPECT_FALSE(scope.m_hiddenChanged);
        EXPECT_FALSE(scope.m_showSuperHiddenChanged);
        EXPECT_EQ(0xDEADu, values.Value("ShowSuperHidden"));
    }
    EXPECT_EQ(1u, values.Value("Hidden"));
    EXPECT_EQ(0xDEADu, values.Value("ShowSuperHidden"));
}

namespace
{
// Creates the group with new and hands it to the caller; the test stores it in an array that it
// later passes to DeleteExtensionGroups.
CExtensionInfoClass* Group(const char* name, const char* extension)
{
    CExtensionInfoClass* group = new CExtensionInfoClass;
    group->name = name;
    group->extensions.Add(extension);
    return group;
}

// Loads the groups afresh on each call, so the count shows what is stored in the profile and not
// what an open dialog holds.
int ProfileGroupCount()
{
    CObArray groups;
    LoadFilterGroups(groups);
    const int count = (int)groups.GetSize();
    DeleteExtensionGroups(groups);
    return count;
}

HWND GroupListDialog()
{
    return FindThreadDialog("IDS_EDIT_EXT_DIALOG_WINDOW_TITLE");
}

int ListCount(HWND dialog)
{
    return (int)::SendDlgItemMessage(dialog, IDC_EDIT_EXT_LIST, LVM_GETITEMCOUNT, 0, 0);
}
}

TEST(ProfileExtensionGroups, RemoveSelectsTheNewLastLineAndOnlyOkWritesTheProfile)
{
    CObArray seed;
    seed.Add(Group("Pictures", "jpg"));
    seed.Add(Group("Music", "mp3"));
    seed.Add(Group("Texts", "txt"));
    SaveFilterGroups(seed);
    DeleteExtensionGroups(seed);
    // The later counts of 3 and 2 rest on this starting point, so the test stops if seeding
    // failed.
    ASSERT_EQ(3, ProfileGroupCount());
    {
        CEditExtensionDialog dialog(NULL);
        DialogDriver driver;
        driver.Step([&] {
            HWND w = GroupListDialog();
            EXPECT_EQ(3, ListCount(w));
            EXPECT_FALSE(IsEnabled(w, IDC_EDIT_EXT_EDIT));
            EXPECT_FALSE(IsEnabled(w, IDC_EDIT_EXT_REMOVE));
            // Mask and state get the same bit: the mask names what to change, the state gives its
            // new value. Index 2 below is the last of the three lines.
            LVITEMA state = {};
            state.stateMask = state.state = LVIS_SELECTED;
            ::SendDlgItemMessage(w, IDC_EDIT_EXT_LIST, LVM_SETITEMSTATE, 2, (LPARAM)&state);
            EXPECT_TRUE(IsEnabled(w, IDC_EDIT_EXT_EDIT));
            // Removal asks first. No answer is queued, so the driver replies with IDOK.
            PostClick(w, IDC_EDIT_EXT_REMOVE);
        });
        driver.Step([&] {
            HWND w = GroupListDialog();
            EXPECT_EQ(2, ListCount(w));
            EXPECT_EQ(1, (int)::SendDlgItemMessage(w, IDC_EDIT_EXT_LIST, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
            PostClick(w, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
        EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_ASK_DELETE_FILTER_GROUP", driver.m_boxes[0]);
    }
    // The line was removed in the dialog, but Cancel leaves the three stored groups alone.
    EXPECT_EQ(3, ProfileGroupCount());
    {
        CEditExtensionDialog dialog(NULL);
        DialogDriver driver;
        driver.Step([&] {
            HWND w = GroupListDialog();
            LVITEMA state = {};
            state.stateMask = state.state = LVIS_SELECTED;
            ::SendDlgItemMessage(w, IDC_EDIT_EXT_LIST, LVM_SETITEMSTATE, 0, (LPARAM)&state);
            PostClick(w, IDC_EDIT_EXT_REMOVE);
        });
        driver.Step([&] { PostClick(GroupListDialog(), IDOK); });
        EXPECT_EQ(IDOK, dialog.DoModal());
        // The first box is the question about deletion; the second is the notice that appears when
        // changed groups are accepted with OK.
        ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
        EXPECT_STREQ("IDS_MESSAGEBOX_PREFERENCE_FILTER_GROUP_CHANGED_FOR_NEW_DOCUMENT", driver.m_boxes[1]);
    }
    EXPECT_EQ(2, ProfileGroupCount());
}
