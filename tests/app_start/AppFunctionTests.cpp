// Shared application functions: resource files, size texts, filter groups in the profile,
// the opened-file list, machine flags, the shell file type, mutexes and the command line.
#include <gtest/gtest.h>

#include "AppFunctions.h"
#include "AppTestSupport.h"
#include "ApplicationMutexClass.h"
#include "ExtensionInfoClass.h"
#include "FileSystem.h"
#include "MarlowenCommandLineInfo.h"
#include "SingletonClass.h"

namespace
{
// Must stay in step with the name given to SetRegistryKey in SetUp: MFC keeps a program's profile
// below Software\<registry key>\<application name>, so deleting this one subtree removes
// everything the profile tests have written.
const char kTestRoot[] = "Software\\Orven AppStart Tests";

// Gives each profile test an empty profile. The subtree is deleted before the test as well as
// after it, so values left by a run that was broken off cannot change the counts the tests
// compare.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object lives for the whole run, while SetUp runs once per test. MFC's
        // SetRegistryKey expects that no key has been set yet, hence the test for NULL first.
        TestApp& app = GetTestApp();
        if (app.m_pszRegistryKey == NULL)
            app.SetRegistryKey("Orven AppStart Tests");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
        // The first language name becomes part of the value names: with "ENU" the group count is
        // stored as "ENUBackupWizardFilterCount". Both arrays run in parallel, one name for each
        // folder path.
        CStringArray paths, names;
        paths.Add("C:\\nowhere\\ENU");
        names.Add("ENU");
        SetContextLanguages(paths, names);
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot); }
};

// Turns a group back into its line-feed text, so that a name and its whole extension list can be
// compared as one string. The cast is unchecked: the array must hold nothing but
// CExtensionInfoClass objects.
CString GroupText(const CObArray& groups, int index)
{
    return MakeExtensionGroupText(*static_cast<CExtensionInfoClass*>(groups[index]));
}

// Appends to the array rather than replacing its content, so a caller that wants exactly count
// groups has to empty it first. For i = 1 the text is "Group 1\next1\n\nlast": the name, then
// three extensions of which the middle one is empty. The new objects are freed through
// DeleteExtensionGroups.
void FillGroups(CObArray& groups, int count)
{
    for (int i = 1; i <= count; ++i) {
        CString text;
        text.Format("Group %d\next%d\n\nlast", i, i);
        groups.Add(MakeExtensionGroup(text));
    }
}
}

TEST(FormatSizeText, PicksTheUnitAndFormatsTheNumber)
{
    // The unit texts are line-feed fields counted from 0, so unit 2 is MB. --SIZE-- marks the
    // place of the number.
    SetMapEntry("IDS_UNIT_STRING_TABLE", "--SIZE-- bytes\n--SIZE-- KB\n--SIZE-- MB\n--SIZE-- GB\n--SIZE-- TB");
    struct Case
    {
        __int64 size;
        // With -1 the function picks the unit itself, and any other value names a field. Size 1536
        // in unit 2 is 1536 / 1048576 = 0.0015 and gives "0.0 MB". Unit 9 has no field in the list
        // and falls back to bytes.
        int unit;
        const char* text;
    } cases[] = {
        {1023, -1, "1023 bytes"},         {1024, -1, "1.0 KB"},    {1536, -1, "1.5 KB"},
        {1048575, -1, "1024.0 KB"},       {1048576, -1, "1.0 MB"}, {-5, -1, "-5 bytes"},
        {(__int64)3 << 40, -1, "3.0 TB"}, {(__int64)1 << 50, -1, "1125899906842624 bytes"},
        {1536, 2, "0.0 MB"},              {2048, 9, "2048 bytes"},
    };
    // The edges matter here. 1048575 is one byte short of a megabyte, so it stays in KB and rounds
    // to 1024.0. 1 << 50 would be 1024 TB, beyond the last unit, and is therefore shown in bytes,
    // as a negative size is.
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, FormatSizeText(c.size, c.unit)) << c.size << " unit " << c.unit;
    SetMapEntry("IDS_UNIT_STRING_TABLE", "--SIZE-- bytes");
    // Unit 1 is a valid unit, but the table now has field 0 only. The missing text gives an empty
    // result, not a fall back to bytes as with unit 9 above.
    EXPECT_STREQ("", FormatSizeText(4096, 1));
}

TEST(FindResourceFile, TriesLanguageFoldersInOrderThenTheResourceFolder)
{
    TempFolder root("resources");
    CreateDirectoryTree(root.Path("A"));
    CreateDirectoryTree(root.Path("B"));
    CStringArray paths, names;
    // The order of the arrays is the order of preference: A with ENU is the preferred language and
    // B with JPN the next one.
    paths.Add(root.Path("A"));
    paths.Add(root.Path("B"));
    names.Add("ENU");
    names.Add("JPN");
    SetContextLanguages(paths, names);
    // The base folder is the parent of both language folders, so a file placed directly in it can
    // only be found by the last step of the search.
    SingletonClass::GetInstance()->m_baseResourceFolder = root.m_path;

    WriteTextFile(root.Path("Eula.txt"), "base");
    EXPECT_STREQ(root.Path("Eula.txt"), FindResourceFile("Eula.txt", kResourceAllLanguages));
    EXPECT_STREQ(root.Path("Eula.txt"), FindResourceFile("Eula.txt", kResourcePreferredOrBase));
    // This mode looks in the first language folder alone and does not fall back to the base
    // folder, even though the file is there.
    EXPECT_STREQ("", FindResourceFile("Eula.txt", kResourcePreferredOnly));

    // The language name goes between stem and extension, "Eula" + "JPN" + ".txt". The file in B
    // now wins over the one in the base folder, but the preferred-only search still finds nothing,
    // because A is empty.
    WriteTextFile(root.Path("B\\EulaJPN.txt"), "b");
    EXPECT_STREQ(root.Path("B\\EulaJPN.txt"), FindResourceFile("Eula.txt", kResourceAllLanguages));
    EXPECT_STREQ("", FindResourceFile("Eula.txt", kResourcePreferredOnly));

    WriteTextFile(root.Path("A\\EulaENU.txt"), "a2");
    EXPECT_STREQ(root.Path("A\\EulaENU.txt"), FindResourceFile("Eula.txt", kResourcePreferredOnly));
    // Both spellings now exist in A. The plain name is taken before the one with the language
    // name, so this file hides EulaENU.txt.
    WriteTextFile(root.Path("A\\Eula.txt"), "a1");
    EXPECT_STREQ(root.Path("A\\Eula.txt"), FindResourceFile("Eula.txt", kResourceAllLanguages));

    // A name without an extension takes the language name without a dot; a folder never counts.
    WriteTextFile(root.Path("A\\ReadmeENU"), "x");
    EXPECT_STREQ(root.Path("A\\ReadmeENU"), FindResourceFile("Readme", kResourcePreferredOnly));
    CreateDirectoryTree(root.Path("A\\Folder.txt"));
    EXPECT_STREQ("", FindResourceFile("Folder.txt", kResourceAllLanguages));
}

// Saving fewer groups than before must also delete the surplus entries. Five groups are stored,
// then two, so the values numbered 3 to 5 have to be gone and not merely left outside the count.
TEST_F(ProfileTest, FilterGroupsRoundTripAndShrink)
{
    CObArray groups;
    FillGroups(groups, 5);
    SaveFilterGroups(groups);
    // Empties the array as well as freeing the groups. Without it the second save would store
    // seven groups.
    DeleteExtensionGroups(groups);
    FillGroups(groups, 2);
    SaveFilterGroups(groups);

    TestApp& app = GetTestApp();
    // The default -1 reads as the largest UINT, so a missing count cannot pass for a stored one.
    EXPECT_EQ(2u, app.GetProfileInt("Settings", "ENUBackupWizardFilterCount", -1));
    for (int number = 3; number <= 5; ++number)
        EXPECT_STREQ("gone", app.GetProfileString("Settings", GetFilterEntryValueName(number), "gone")) << number;

    CObArray loaded;
    // The groups are read back into a second array, so the comparison is between two separate sets
    // of objects.
    LoadFilterGroups(loaded);
    ASSERT_EQ(2, loaded.GetSize());
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(GroupText(groups, i), GroupText(loaded, i));
    CExtensionInfoClass* first = static_cast<CExtensionInfoClass*>(loaded[0]);
    EXPECT_STREQ("Group 1", first->name);
    ASSERT_EQ(3, first->extensions.GetSize());
    EXPECT_STREQ("", first->extensions[1]);   // an empty field between two line feeds
    EXPECT_STREQ("last", first->extensions[2]);

    // Another preferred language does not see these groups.
    CStringArray paths, names;
    paths.Add("C:\\nowhere\\JPN");
    names.Add("JPN");
    SetContextLanguages(paths, names);
    // The array still holds the two ENU groups at this point. Size 0 afterwards shows that loading
    // replaces the old content even when there is nothing to load.
    LoadFilterGroups(loaded);
    EXPECT_EQ(0, loaded.GetSize());
    DeleteExtensionGroups(groups);
}

// Three default texts are announced but only two groups result: a text with a name alone makes a
// group without extensions, and the third text makes no group at all.
TEST_F(ProfileTest, DefaultFilterGroupsFillAnEmptyProfileOnce)
{
    SetMapEntry("IDS_BW_FILTER_COUNT", "3");
    SetMapEntry("IDS_BW_FILTER_STRING1", "Pictures\njpg\npng");
    SetMapEntry("IDS_BW_FILTER_STRING2", "Just a name");
    SetMapEntry("IDS_BW_FILTER_STRING3", "");
    CObArray groups;
    LoadDefaultFilterGroups(groups);
    ASSERT_EQ(2, groups.GetSize());
    EXPECT_STREQ("Pictures\njpg\npng", GroupText(groups, 0));
    EXPECT_EQ(0, static_cast<CExtensionInfoClass*>(groups[1])->extensions.GetSize());
    DeleteExtensionGroups(groups);

    // SetUp has cleared the profile, so this call stores the defaults. The second call below finds
    // stored groups and must leave them alone.
    EnsureFilterGroupsInProfile();
    LoadFilterGroups(groups);
    ASSERT_EQ(2, groups.GetSize());
    // Stored groups win over the defaults from then on.
    SetMapEntry("IDS_BW_FILTER_STRING1", "Changed\nx");
    EnsureFilterGroupsInProfile();
    LoadFilterGroups(groups);
    EXPECT_STREQ("Pictures\njpg\npng", GroupText(groups, 0));
    DeleteExtensionGroups(groups);
}

// The profile numbers entries from the oldest, Path1, upwards, while LoadOpenedFiles returns them
// the other way round with the newest at index 0. An empty path is not entered, so the count stays
// at 3.
TEST_F(ProfileTest, OpenedFileListKeepsOneEntryPerPathNewestFirst)
{
    AddOpenedFile("C:\\Sets\\One.kfb");
    AddOpenedFile("C:\\Sets\\Two.kfb");
    AddOpenedFile("C:\\Sets\\Three.kfb");
    AddOpenedFile("");
    CStringArray paths;
    LoadOpenedFiles(paths);
    ASSERT_EQ(3, paths.GetSize());
    EXPECT_STREQ("C:\\Sets\\Three.kfb", paths[0]);

    // The same path in another case moves to the newest place.
    AddOpenedFile("c:\\SETS\\one.KFB");
    LoadOpenedFiles(paths);
    ASSERT_EQ(3, paths.GetSize());
    EXPECT_STREQ("c:\\SETS\\one.KFB", paths[0]);
    EXPECT_STREQ("C:\\Sets\\Two.kfb", paths[2]);

    // The trailing backslash does not prevent the match. Before the call the entries are Path1 =
    // Two, Path2 = Three and Path3 = one. Afterwards the later entry has moved down to Path2, and
    // Path3 is deleted.
    RemoveOpenedFile("C:\\Sets\\Three.kfb\\");
    TestApp& app = GetTestApp();
    EXPECT_EQ(2u, app.GetProfileInt("OpenedFiles", "NumOfFiles", 0));
    EXPECT_STREQ("C:\\Sets\\Two.kfb", app.GetProfileString("OpenedFiles", "Path1"));
    EXPECT_STREQ("c:\\SETS\\one.KFB", app.GetProfileString("OpenedFiles", "Path2"));
    EXPECT_STREQ("none", app.GetProfileString("OpenedFiles", "Path3", "none"));

    // Two adjacent entries of one path both go.
    app.WriteProfileInt("OpenedFiles", "NumOfFiles", 3);
    // The profile is written by hand because AddOpenedFile would not store one path twice. The
    // entries are now Two, Two, Last. A removal that moved entries down and then stepped on would
    // skip the second Two.
    app.WriteProfileString("OpenedFiles", "Path2", "C:\\Sets\\Two.kfb");
    app.WriteProfileString("OpenedFiles", "Path3", "C:\\Sets\\Last.kfb");
    RemoveOpenedFile("C:\\Sets\\Two.kfb");
    LoadOpenedFiles(paths);
    ASSERT_EQ(1, paths.GetSize());
    EXPECT_STREQ("C:\\Sets\\Last.kfb", paths[0]);
}

TEST(MachineFlag, ReadsDefaultWhenMissingAndWhatWasWritten)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
    // 7 is neither the default nor a stored value. Finding 3 after the failed read shows that the
    // function itself put the default there.
    DWORD value = 7;
    EXPECT_FALSE(ReadMachineFlag(HKEY_CURRENT_USER, "Software", "Orven AppStart Tests", "App", "", "Flag", 3, value));
    EXPECT_EQ(3u, value);
    EXPECT_TRUE(WriteMachineFlag(HKEY_CURRENT_USER, "Software", "Orven AppStart Tests", "App", NULL, "Flag", 1));
    // The default is 3 again, so a 1 can only have come from the registry.
    EXPECT_TRUE(ReadMachineFlag(HKEY_CURRENT_USER, "Software", "Orven AppStart Tests", "App", "", "Flag", 3, value));
    EXPECT_EQ(1u, value);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
}

// The root key is a parameter, so the test registers the type below its own subtree and leaves the
// user's real file types alone. Of the line-feed fields, counted from 0, field 4 is the extension,
// 5 the type name used as key and 6 the description.
TEST(DocumentFileType, RegistersExtensionTypeCommandAndIcon)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
    HKEY root = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, kTestRoot, &root));
    const CString strings = "Title\nSet\nSet\nSets (*.kfb)\n.kfb\nTest.Set\nTest Set";
    EXPECT_TRUE(RegisterDocumentFileType(strings, "C:\\Prog\\App.exe", root));
    char text[256];
    LONG size = sizeof(text);
    ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueA(root, ".kfb", text, &size));
    EXPECT_STREQ("Test.Set", text);
    // RegQueryValueA overwrites size with the length it returned, so the full buffer size has to
    // be set again before each query.
    size = sizeof(text);
    ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueA(root, "Test.Set", text, &size));
    EXPECT_STREQ("Test Set", text);
    size = sizeof(text);
    ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueA(root, "Test.Set\\shell\\open\\command", text, &size));
    // Both paths are quoted so that spaces in the program folder or in a document path do not
    // split the command.
    EXPECT_STREQ("\"C:\\Prog\\App.exe\" \"%1\"", text);
    size = sizeof(text);
    ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueA(root, "Test.Set\\DefaultIcon", text, &size));
    EXPECT_STREQ("\"C:\\Prog\\App.exe\",1", text);
    // Missing fields write nothing.
    EXPECT_FALSE(RegisterDocumentFileType("Title\nSet\nSet\nSets\n\nOther.Set\nOther", "C:\\a.exe", root));
    // Here the extension field is empty while the type fields are filled. The call must refuse
    // before it creates the type key, not leave half a registration.
    HKEY other = NULL;
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyA(root, "Other.Set", &other));
    ::RegCloseKey(root);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
}

TEST(ApplicationMutex, StatesOfCreateAndProbe)
{
    CString name;
    // The process id in the name keeps two test runs on one machine from meeting in the same
    // mutex.
    name.Format("appstart test mutex %lu", ::GetCurrentProcessId());
    // Starts as TRUE so that FALSE after the probe shows the function has set it.
    BOOL exists = TRUE;
    EXPECT_FALSE(ProbeNamedMutex(name, &exists));
    EXPECT_FALSE(exists);
    {
        // The inner block ends the life of all three objects before the mutex is probed again. A
        // handle still open would keep the name alive and the last checks would fail.
        ApplicationMutexClass first;
        first.Create(name, TRUE);
        EXPECT_EQ(ApplicationMutexClass::kCreated, first.m_state);
        ApplicationMutexClass second;
        second.Create(name, TRUE);
        EXPECT_EQ(ApplicationMutexClass::kAlreadyExists, second.m_state);
        EXPECT_TRUE(ProbeNamedMutex(name, &exists));
        EXPECT_TRUE(exists);
        ApplicationMutexClass none;
        none.Create(NULL, TRUE);
        EXPECT_EQ(ApplicationMutexClass::kNothingDone, none.m_state);
    }
    // Closing every handle destroys the mutex; the probe leaves none behind.
    EXPECT_FALSE(ProbeNamedMutex(name, &exists));
    HANDLE left = ::OpenMutexA(SYNCHRONIZE, FALSE, name);
    EXPECT_TRUE(left == NULL);
    // Holds only while no daemon runs on the machine that executes the tests.
    EXPECT_FALSE(IsDaemonRunning());
}

TEST(CommandLine, MappingSwitchAndDocumentPath)
{
    struct Case
    {
        // Parameters as MFC passes them to ParseParam: a switch comes without its slash and with
        // its flag set to TRUE. The parameter after "fm" is the mapping name, and one after that
        // is a document again.
        const char* params[3];
        BOOL flags[3];
        const char* mappingName;
        int shellCommand;
    } cases[] = {
        {{"FM", "job mapping", NULL}, {TRUE, FALSE, FALSE}, "job mapping", CCommandLineInfo::FileNew},
        {{"fm", NULL, NULL}, {TRUE, FALSE, FALSE}, "", CCommandLineInfo::FileNew},
        {{"C:\\Sets\\One.kfb", NULL, NULL}, {FALSE, FALSE, FALSE}, "", CCommandLineInfo::FileOpen},
        {{"fm", "m", "C:\\a.kfb"}, {TRUE, FALSE, FALSE}, "m", CCommandLineInfo::FileOpen},
    };
    for (const Case& c : cases) {
        MarlowenCommandLineInfo info;
        int count = 0;
        // NULL ends a shorter list. The limit of 3 is needed as well, because the last case fills
        // all places and has no NULL.
        while (count < 3 && c.params[count] != NULL)
            ++count;
        // The last parameter has to be marked as such: MFC's CCommandLineInfo changes FileNew to
        // FileOpen only there, once it has a file name.
        for (int i = 0; i < count; ++i)
            info.ParseParam(c.params[i], c.flags[i], i == count - 1);
        EXPECT_STREQ(c.mappingName, info.m_mappingName.GetString()) << c.params[0];
        EXPECT_EQ(c.shellCommand, info.m_nShellCommand) << c.params[0];
    }
}
