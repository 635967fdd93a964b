// Item definitions, display order, the order file, registry locations and the path helpers.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include "LaunchItemTableClass.h"
#include "LauncherPaths.h"
#include "LauncherTestSupport.h"
#include "resource.h"

namespace
{
// One row of a test table. The row's place in its vector is the item's index, so the wanted
// position can differ from the index.
struct ItemSpec
{
    // Asked place in the display order, counted from 0. Some rows use a duplicate, a negative
    // value or one beyond the table on purpose.
    int position;
    int visible;
};

// n items without fallback to the resource library; item i is named "Item<i>".
MapTextSource MakeItems(const std::vector<ItemSpec>& items)
{
    MapTextSource texts(false);
    char number[16];
    // The table gets its numbers out of texts, so the count goes in as decimal text under its
    // string id.
    sprintf(number, "%d", (int)items.size());
    texts.Set(IDS_ITEM_COUNT, number);
    for (size_t i = 0; i < items.size(); ++i) {
        char name[16];
        sprintf(name, "Item%d", (int)i);
        // Display name and key name are the same text here, and both groups are 0. Registry key
        // and file name are fillers: Build refuses an item without them, but it succeeds although
        // no such program exists.
        texts.SetItem((int)i, name, name, items[i].position, 0, 0, items[i].visible, "Software\\Nowhere", "x.exe");
    }
    return texts;
}

// Reads the slots from 0 up to the visible count. For positions 2, 0, 1 the result is 1, 2, 0: the
// item that asked for place 0 comes first. After a failed Build the tests expect an empty list, so
// the visible count must then be 0.
std::vector<int> ShownItems(const LaunchItemTableClass& table)
{
    std::vector<int> shown;
    for (int p = 0; p < table.GetVisibleCount(); ++p)
        shown.push_back(table.GetSlotItem(p));
    return shown;
}
}

// Build works in item index order, which is why the two rows with a shared place end differently:
// an invisible item gives way to a later visible one, while a place held by a visible item cannot
// be named again, not even by an invisible item.
TEST(ItemTable, BuildsTheDisplayOrderFromPositions)
{
    struct Case
    {
        const char* what;
        std::vector<ItemSpec> items;
        bool built;
        std::vector<int> shown;   // item indexes in display order
    };
    // In the first row items 0, 2 and 5 ask for places 0, 2 and 5; the gaps left by the invisible
    // ones close, so they land in slots 0, 1 and 2. Valid positions run from 0 to the item count
    // minus 1: with two items, position 2 already fails.
    const Case cases[] = {
        { "positions 0, 2, 5 of three visible among six close up",
          { { 0, 1 }, { 1, 0 }, { 2, 1 }, { 3, 0 }, { 4, 0 }, { 5, 1 } }, true, { 0, 2, 5 } },
        { "positions decide the order, not the index", { { 2, 1 }, { 0, 1 }, { 1, 1 } }, true, { 1, 2, 0 } },
        { "an invisible item may share the place of a later visible one", { { 1, 0 }, { 1, 1 }, { 0, 1 } }, true,
          { 2, 1 } },
        { "a visible item's place taken again fails", { { 1, 1 }, { 1, 1 }, { 0, 1 } }, false, {} },
        { "a later invisible item on a visible item's place fails", { { 0, 1 }, { 0, 0 }, { 1, 1 } }, false, {} },
        { "a position beyond the table fails", { { 0, 1 }, { 2, 1 } }, false, {} },
        { "a negative position fails", { { 0, 1 }, { -1, 1 } }, false, {} },
        { "fewer than two visible items fail", { { 0, 1 }, { 1, 0 } }, false, {} },
    };
    for (const Case& c : cases) {
        MapTextSource texts = MakeItems(c.items);
        LaunchItemTableClass table;
        // Build returns a BOOL; comparing it with FALSE first gives a real bool to hold against
        // the expected one.
        EXPECT_EQ(c.built, table.Build(texts) != FALSE) << c.what;
        EXPECT_EQ(c.shown, ShownItems(table)) << c.what;
        // Build replaces the asked position by the slot reached. Item 5 of the first row asked for
        // 5 and must now hold 2, so that slot and item point at each other.
        for (int p = 0; p < table.GetVisibleCount(); ++p)
            EXPECT_EQ(p, table.GetItem(table.GetSlotItem(p)).m_displayPosition) << c.what;
        // Slots behind the last visible item hold -1, so a caller that goes too far gets no valid
        // item index.
        for (int p = table.GetVisibleCount(); p < table.GetCount(); ++p)
            EXPECT_EQ(-1, table.GetSlotItem(p)) << c.what;
    }
}

// Takes one string at a time out of a valid two-item table. The table must then be refused as a
// whole, with a count of 0, and not be kept with the items that could still be read.
TEST(ItemTable, RefusesIncompleteDefinitions)
{
    // A string id is its base plus the item index, so + 1 addresses item 1. Item 0 stays complete,
    // which shows that the check goes on past the first item.
    const UINT required[] = { IDS_ITEM_NAME_BASE + 1, IDS_ITEM_ROOT_BASE + 1, IDS_ITEM_KEY_BASE + 1,
                              IDS_ITEM_VALUE_BASE + 1, IDS_ITEM_FILE_BASE + 1, IDS_ITEM_KEY_NAME_BASE + 1,
                              IDS_ITEM_COUNT };
    for (UINT id : required) {
        // Made anew for each id; otherwise the strings removed earlier would still be missing and
        // would hide which one made Build fail.
        MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 } });
        texts.Remove(id);
        LaunchItemTableClass table;
        EXPECT_FALSE(table.Build(texts)) << "without string " << id;
        EXPECT_EQ(0, table.GetCount());
    }
}

TEST(ItemTable, ReadsTheItemFields)
{
    MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 } });
    // The two numbers after the position are the exclusive group (3) and the return group (4),
    // followed by the visible flag. The last two texts are the arguments for the setup program and
    // for the item itself.
    texts.SetItem(1, "Disc Writer  ", "Writer", 1, 3, 4, 1, "Software\\Key", "w.exe", "/setup", "-x");
    // An item has up to four locations. The strings of location n lie n steps above those of
    // location 0, so this is the root of item 1 at location 1.
    texts.Set(IDS_ITEM_ROOT_BASE + IDS_ITEM_LOCATION_STEP + 1, "HKLM");
    texts.Set(IDS_ITEM_KEY_BASE + IDS_ITEM_LOCATION_STEP + 1, "Software\\Other");
    texts.Set(IDS_ITEM_ROOT_BASE + 2 * IDS_ITEM_LOCATION_STEP + 1, "hklm");
    LaunchItemTableClass table;
    ASSERT_TRUE(table.Build(texts));
    const LaunchItemClass& item = table.GetItem(1);
    EXPECT_STREQ("Disc Writer", item.m_displayName);   // trailing blanks go
    EXPECT_STREQ("Writer", item.m_keyName);
    EXPECT_EQ(3, item.m_exclusiveGroup);
    EXPECT_EQ(4, item.m_returnGroup);
    EXPECT_EQ(1201, item.m_imageId);
    EXPECT_EQ(5501, item.m_commandId);
    EXPECT_STREQ("/setup", item.m_installerArguments);
    EXPECT_STREQ("-x", item.m_arguments);
    // Location 0 was filled by SetItem, which was given a key but no root: the current user's root
    // is what it uses.
    EXPECT_EQ(HKEY_CURRENT_USER, item.m_root[0]);
    EXPECT_EQ(HKEY_LOCAL_MACHINE, item.m_root[1]);
    EXPECT_STREQ("Software\\Other", item.m_key[1]);
    EXPECT_EQ(NULL, item.m_root[2]);   // root names are case-sensitive
    EXPECT_EQ(NULL, item.m_root[3]);
    // Item 0 was made without arguments. That reads back as a null pointer and not as an empty
    // text, so users of the field must check for it.
    EXPECT_EQ(NULL, table.GetItem(0).m_arguments);
}

// Reading stops at the first character that is no digit, after leading blanks and a sign: "30px"
// gives 30. A text without a leading number, such as "abc", gives 0 and not the default -3 passed
// in.
TEST(ItemTable, ReadsNumbersLikeTheResourceLibraryWritesThem)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = { { "42", 42 }, { "  7", 7 }, { "-12", -12 }, { "+5", 5 }, { "16711935", 16711935 },
                           { "30px", 30 }, { "abc", 0 }, { "", -3 } };
    for (const Case& c : cases) {
        MapTextSource texts(false);
        texts.Set(9001, c.text);
        EXPECT_EQ(c.value, texts.GetResourceInt(9001, -3)) << "\"" << c.text << "\"";
    }
}

// Names are taken line by line, unusable ones are passed over, and at least two different visible
// items must remain. "Item3" and "Nobody" leave one, so that file is refused. A refused file must
// leave the table as Build made it, with no part of the new order applied.
TEST(OrderFile, AppliesOnlyACompleteDistinctOrder)
{
    struct Case
    {
        const char* what;
        const char* file;
        bool applied;
        std::vector<int> shown;
    };
    // Five visible items Item0..Item4 plus an invisible Item5.
    const Case cases[] = {
        { "two of five named: the other three disappear", "Item3\r\nItem1\r\n", true, { 3, 1 } },
        { "names match without case, the last line needs no end", "item4\r\nITEM0\r\nItem2", true, { 4, 0, 2 } },
        { "unknown and invisible names are skipped", "Nobody\r\nItem2\r\nItem5\r\n\r\nItem0\r\n", true, { 2, 0 } },
        { "one valid line keeps the default order", "Item3\r\nNobody\r\n", false, { 0, 1, 2, 3, 4 } },
        { "an item named twice keeps the default order", "Item1\r\nItem2\r\nItem1\r\n", false, { 0, 1, 2, 3, 4 } },
        { "lines separated by LF alone are one line", "Item1\nItem2\n", false, { 0, 1, 2, 3, 4 } },
        { "an empty file keeps the default order", "", false, { 0, 1, 2, 3, 4 } },
    };
    TempFolder folder("LauncherOrder");
    for (const Case& c : cases) {
        // Texts and table are rebuilt for each row, because an applied order hides the items it
        // does not name and would change the start of the next row.
        MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 0 } });
        LaunchItemTableClass table;
        ASSERT_TRUE(table.Build(texts));
        const CString path = folder.Path("order.txt");
        // Binary mode writes the line ends exactly as the row gives them. In text mode the Windows
        // runtime would turn LF into CR LF, and the row with LF alone would no longer test
        // anything.
        FILE* file = fopen(path, "wb");
        fputs(c.file, file);
        // Closing writes out the buffered text; before that the table could still find an empty
        // file.
        fclose(file);
        EXPECT_EQ(c.applied, table.ReadOrderFile(path) != FALSE) << c.what;
        EXPECT_EQ(c.shown, ShownItems(table)) << c.what;
        for (int i = 0; i < table.GetCount(); ++i) {
            // The reverse of GetSlotItem: it gives the slot of an item, or a negative number when
            // the item is not shown.
            const int slot = table.FindSlotOfItem(i);
            // An order file also changes the items' visible flags. After the first row items 0, 2
            // and 4 are in no slot and must count as invisible, though they were defined as
            // visible.
            EXPECT_EQ(slot >= 0, table.GetItem(i).m_visible != 0) << c.what << ", item " << i;
            if (slot >= 0) {
                EXPECT_EQ(slot, table.GetItem(i).m_displayPosition) << c.what;
            }
        }
    }
    MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 } });
    LaunchItemTableClass table;
    ASSERT_TRUE(table.Build(texts));
    // A missing file is a plain refusal: FALSE, and both items stay in place.
    EXPECT_FALSE(table.ReadOrderFile(folder.Path("missing.txt")));
    EXPECT_EQ(2, table.GetVisibleCount());
}

TEST(LauncherPaths, StripsQuotesAndSplitsPaths)
{
    struct QuoteCase
    {
        const char* text;
        const char* stripped;
    };
    // Without a quote the text stays as it is. Otherwise the part behind the first quote is kept,
    // up to the next quote or, if there is none, to the end; text before and after it is dropped.
    const QuoteCase quotes[] = {
        { "C:\\Programs\\App.exe", "C:\\Programs\\App.exe" },
        { "\"C:\\Program Files\\App.exe\" /run \"x\"", "C:\\Program Files\\App.exe" },
        { "prefix \"C:\\A\\b.exe", "C:\\A\\b.exe" },
        { "\"\"", "" },
    };
    for (const QuoteCase& c : quotes) {
        char text[kLauncherPathSize];
        // StripQuotes changes the text in place, so it needs a writable copy and not the literal.
        strcpy(text, c.text);
        StripQuotes(text);
        EXPECT_STREQ(c.stripped, text) << c.text;
    }

    EXPECT_STREQ("b.exe", FindNamePart("C:\\a\\b.exe"));
    // Without a backslash the whole text is the name.
    EXPECT_STREQ("b.exe", FindNamePart("b.exe"));
    EXPECT_TRUE(EndsWithBackslash("C:\\a\\"));
    EXPECT_FALSE(EndsWithBackslash("C:\\a"));
    EXPECT_FALSE(EndsWithBackslash(""));

    struct SplitCase
    {
        const char* folder;
        const char* name;
        const char* outFolder;
        const char* outName;
    };
    // Folder and name are joined first and then cut at the last backslash, so a sub-folder in the
    // name ends up in the folder. A backslash at the folder's end is neither doubled nor kept.
    const SplitCase splits[] = {
        { "C:\\Suite", "App.exe", "C:\\Suite", "App.exe" },
        { "C:\\Suite\\", "App.exe", "C:\\Suite", "App.exe" },
        { "C:\\Suite", "Bin\\Tools\\App.exe", "C:\\Suite\\Bin\\Tools", "App.exe" },
    };
    for (const SplitCase& c : splits) {
        char folder[kLauncherPathSize];
        char name[kLauncherPathSize];
        SplitFolderAndName(c.folder, c.name, folder, sizeof(folder), name, sizeof(name));
        EXPECT_STREQ(c.outFolder, folder) << c.folder << " + " << c.name;
        EXPECT_STREQ(c.outName, name) << c.folder << " + " << c.name;
    }
    char small[8];
    // The caller wants the name alone and passes NULL and 0 for the folder. Eight bytes hold seven
    // characters and the terminating zero, hence "Applica".
    SplitFolderAndName("C:\\Suite", "Application.exe", NULL, 0, small, sizeof(small));
    EXPECT_STREQ("Applica", small);   // cut to the buffer
}

// In a double-byte code page the second byte of a character can equal a backslash or a quote. The
// path helpers must step from character to character; a search byte by byte would split such a
// character.
TEST(LauncherPaths, KeepsDoubleByteCharactersWhole)
{
    // The entry that runs in code page 932 says so: there the case must run.
    const char* expected = getenv("FC_EXPECT_CODE_PAGE");
    // With the variable set to 932 a wrong code page is a failure; without it the test is merely
    // skipped.
    if (expected != NULL && atoi(expected) == 932)
        ASSERT_EQ(932u, ::GetACP());
    if (::GetACP() != 932)
        GTEST_SKIP() << "needs code page 932 (LC_ALL=ja_JP.UTF-8)";
    // 0x95 0x5C is one character whose trail byte is the backslash's code.
    const char folder[] = "C:\\\x95\x5C";
    EXPECT_FALSE(EndsWithBackslash(folder));
    EXPECT_STREQ("\x95\x5C", FindNamePart(folder));
    char quoted[] = "\"C:\\\x95\x22x.exe\" -a";   // 0x95 0x22: a trail byte with the quote's code
    // The byte 0x22 behind 0x95 must not end the quoted part; the real closing quote follows
    // ".exe".
    StripQuotes(quoted);
    EXPECT_STREQ("C:\\\x95\x22x.exe", quoted);
}

TEST(ItemLocation, FindsTheProgramThroughTheRegistry)
{
    TempFolder folder("LauncherLocation");
    ::CreateDirectoryA(folder.Path("Bin"), NULL);
    const char* files[] = { "App.exe", "Other.exe", "Bin\\Tool.exe" };
    for (const char* name : files) {
        // An empty file is enough, since the lookup finds programs without starting them.
        FILE* file = fopen(folder.Path(name), "wb");
        fclose(file);
    }
    struct Case
    {
        const char* what;
        CString value;        // the registry value "Path" of location 0 ("" = none)
        CString unnamed;      // the key's unnamed value ("" = none)
        const char* file;     // the item's file name for location 0
        bool found;
        CString folder;
        const char* name;
    };
    // "Nope.exe" does not exist, so a hit in those rows must come from the name inside the
    // registry value. The wildcard row matters because a file search for "*.exe" would match
    // App.exe and Other.exe.
    const Case cases[] = {
        { "the value names the program", folder.Path("App.exe"), "", "Nope.exe", true, folder.m_path, "App.exe" },
        { "a quoted program with arguments", "\"" + folder.Path("App.exe") + "\" /start", "", "Nope.exe", true,
          folder.m_path, "App.exe" },
        { "a folder and the item's file name", folder.m_path, "", "Other.exe", true, folder.m_path, "Other.exe" },
        { "a folder with a trailing backslash", folder.m_path + "\\", "", "Other.exe", true, folder.m_path,
          "Other.exe" },
        { "the key's unnamed value wins over the file name", folder.m_path, "App.exe", "Other.exe", true,
          folder.m_path, "App.exe" },
        { "a file name with a sub-folder moves into the folder", folder.m_path, "", "Bin\\Tool.exe", true,
          folder.Path("Bin"), "Tool.exe" },
        { "a missing program", folder.m_path, "", "Missing.exe", false, "", "" },
        { "a missing folder", folder.Path("Nowhere"), "", "App.exe", false, "", "" },
        { "a wildcard is no program", folder.Path("*.exe"), "", "App.exe", false, "", "" },
        { "no value", "", "", "App.exe", false, "", "" },
    };
    for (const Case& c : cases) {
        TestRegistryKey key("Location");
        // An empty text means that the value is not written at all, which is not the same as a
        // value with empty content.
        if (!c.value.IsEmpty())
            key.SetText("Path", c.value);
        if (!c.unnamed.IsEmpty())
            key.SetText("", c.unnamed);
        MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 } });
        // Only item 0 is looked up. Item 1 keeps its fillers because Build needs two visible
        // items.
        texts.SetItem(0, "A", "A", 0, 0, 0, 1, key.m_path, c.file);
        LaunchItemTableClass table;
        ASSERT_TRUE(table.Build(texts));
        char outFolder[kLauncherPathSize] = { 0 };
        char outName[kLauncherPathSize] = { 0 };
        EXPECT_EQ(c.found, ResolveItemLocation(table.GetItem(0), outFolder, sizeof(outFolder), outName,
                                               sizeof(outName)) != FALSE) << c.what;
        if (c.found) {
            EXPECT_STREQ(c.folder, outFolder) << c.what;
            EXPECT_STREQ(c.name, outName) << c.what;
        }
    }
}

TEST(ItemLocation, TriesTheLocationsInTurn)
{
    TempFolder folder("LauncherLocations");
    FILE* file = fopen(folder.Path("App.exe"), "wb");
    fclose(file);
    TestRegistryKey empty("Empty");
    TestRegistryKey wrong("Wrong");
    // This location has a value, but the program it names is not there, so the search must go on.
    wrong.SetText("Path", folder.Path("Gone.exe"));
    TestRegistryKey right("Right");
    right.SetText("Install", folder.m_path);

    MapTextSource texts = MakeItems({ { 0, 1 }, { 1, 1 } });
    // The last argument gives item 0 setup arguments, which FindSetupProgram looks for below.
    texts.SetItem(0, "A", "A", 0, 0, 0, 1, empty.m_path, "App.exe", "/setup");
    const UINT k1 = IDS_ITEM_LOCATION_STEP, k2 = 2 * IDS_ITEM_LOCATION_STEP, k3 = 3 * IDS_ITEM_LOCATION_STEP;
    texts.Set(IDS_ITEM_ROOT_BASE + k1, "HKCU");
    texts.Set(IDS_ITEM_KEY_BASE + k1, wrong.m_path);
    texts.Set(IDS_ITEM_VALUE_BASE + k1, "Path");
    texts.Set(IDS_ITEM_FILE_BASE + k1, "App.exe");
    // Key and value of this location are good; the root alone spoils it. Such a location must be
    // skipped without ending the search.
    texts.Set(IDS_ITEM_ROOT_BASE + k2, "HKXX");   // unusable root
    texts.Set(IDS_ITEM_KEY_BASE + k2, right.m_path);
    texts.Set(IDS_ITEM_VALUE_BASE + k2, "Install");
    texts.Set(IDS_ITEM_FILE_BASE + k2, "App.exe");
    texts.Set(IDS_ITEM_ROOT_BASE + k3, "HKCU");
    texts.Set(IDS_ITEM_KEY_BASE + k3, right.m_path);
    texts.Set(IDS_ITEM_VALUE_BASE + k3, "Install");
    texts.Set(IDS_ITEM_FILE_BASE + k3, "App.exe");
    LaunchItemTableClass table;
    ASSERT_TRUE(table.Build(texts));
    char path[kLauncherPathSize] = { 0 };
    // Location 0 has no value, 1 names a missing file and 2 has no usable root, so the path comes
    // from location 3.
    ASSERT_TRUE(GetItemProgramPath(table.GetItem(0), path, sizeof(path)));
    EXPECT_STREQ(folder.Path("App.exe"), path);

    // The setup program lies in "Archive" of the first installed item with setup arguments.
    char setup[kLauncherPathSize] = "stale";
    table.FindSetupProgram(setup, sizeof(setup));
    EXPECT_STREQ("", setup);
    ::CreateDirectoryA(folder.Path("Archive"), NULL);
    file = fopen(folder.Path("Archive\\setup.exe"), "wb");
    fclose(file);
    // The same table now finds the file made after Build, so each call must look at the disk
    // again.
    table.FindSetupProgram(setup, sizeof(setup));
    EXPECT_STREQ(folder.Path("Archive\\setup.exe"), setup);
}
