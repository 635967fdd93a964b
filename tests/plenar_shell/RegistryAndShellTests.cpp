// The registry key class round trip under a test key of HKCU, the dial-up loader without its
// functions, the search profile's defaults and catalogue, and item-identifier lists.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include "DialUpLoader.h"
#include "PidlFunctions.h"
#include "RegKeyWrapper.h"
#include "SearchProfile.h"

namespace {

const char kTestKey[] = "Software\\Orven Tests\\PlenarShell";

// Cleaning in SetUp as well removes keys left by a run that was broken off before its TearDown.
class RegKeyWrapperTest : public testing::Test
{
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        // Deletes through the parent, so only the last part of kTestKey goes and the key above it
        // stays. The two literals must be kept in step with kTestKey.
        CRegKeyWrapper parent;
        if (parent.Open(HKEY_CURRENT_USER, "Software\\Orven Tests") == ERROR_SUCCESS)
            parent.DeleteKeyTree("PlenarShell");
    }
};

} // namespace

TEST_F(RegKeyWrapperTest, ValuesRoundTripAndDefaultsAreWritten)
{
    CRegKeyWrapper key;
    EXPECT_EQ(ERROR_SUCCESS, key.SetDword(HKEY_CURRENT_USER, kTestKey, "Count", 42));
    EXPECT_EQ(ERROR_SUCCESS, key.SetString(HKEY_CURRENT_USER, kTestKey, "Name", "Disc \"one\" \\ two"));

    // A second object does the reading, so the values have to come from the registry and not from
    // anything the writer holds.
    CRegKeyWrapper reader;
    DWORD dwValue = 0;
    char szValue[CRegKeyWrapper::kMaxString] = "";
    EXPECT_EQ(ERROR_SUCCESS, reader.QueryDword(HKEY_CURRENT_USER, kTestKey, "Count", dwValue));
    EXPECT_EQ(42u, dwValue);
    EXPECT_EQ(ERROR_SUCCESS, reader.QueryString(HKEY_CURRENT_USER, kTestKey, "Name", szValue));
    EXPECT_STREQ("Disc \"one\" \\ two", szValue);
    // This short form names no key and reads from the one the reader already has open, so it
    // depends on the queries before it.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, reader.QueryDword(dwValue, "Missing"));

    // A missing value gets the default, which is then stored.
    DWORD dwDefaulted = 0;
    EXPECT_EQ(ERROR_SUCCESS, reader.GetDwordOrDefault(HKEY_CURRENT_USER, kTestKey, "Speed", dwDefaulted, 16));
    EXPECT_EQ(16u, dwDefaulted);
    CString strDefaulted;
    EXPECT_EQ(ERROR_SUCCESS, reader.GetStringOrDefault(HKEY_CURRENT_USER, kTestKey, "Folder", strDefaulted, "C:\\Work"));
    EXPECT_EQ(CString("C:\\Work"), strDefaulted);
    // Cleared first, so that the 16 read back can only be the stored default.
    dwValue = 0;
    EXPECT_EQ(ERROR_SUCCESS, reader.QueryDword(HKEY_CURRENT_USER, kTestKey, "Speed", dwValue));
    EXPECT_EQ(16u, dwValue);
    // An existing value wins over the default.
    EXPECT_EQ(ERROR_SUCCESS, reader.GetDwordOrDefault(HKEY_CURRENT_USER, kTestKey, "Count", dwDefaulted, 7));
    EXPECT_EQ(42u, dwDefaulted);

    // A string of 300 characters is read cut to the 260-byte buffer, still terminated.
    std::string strLong(300, 'a');
    // SetStringInNewKey creates the missing levels Deep and Er. It takes the text before the value
    // name, the reverse of SetString.
    EXPECT_EQ(ERROR_SUCCESS, SetStringInNewKey(HKEY_CURRENT_USER, CString(kTestKey) + "\\Deep\\Er", strLong.c_str(), "Long"));
    memset(szValue, 'z', sizeof(szValue));
    // 300 characters and a terminator do not fit in kMaxString bytes, and the caller learns this
    // from the result.
    EXPECT_NE(ERROR_SUCCESS, reader.QueryString(HKEY_CURRENT_USER, CString(kTestKey) + "\\Deep\\Er", "Long", szValue));
    RegKeyPlace place = {HKEY_CURRENT_USER};
    EXPECT_EQ(ERROR_SUCCESS, SetStringInNewKey(place, CString(kTestKey) + "\\Deep", "short", "Short"));
    EXPECT_EQ(ERROR_SUCCESS, reader.QueryString(HKEY_CURRENT_USER, CString(kTestKey) + "\\Deep", "Short", szValue));
    EXPECT_STREQ("short", szValue);
}

TEST_F(RegKeyWrapperTest, DeleteKeyTreeRemovesEverythingBelow)
{
    // Builds two branches, one of them nested, because the plain registry call refuses to delete a
    // key that still has subkeys.
    ASSERT_EQ(ERROR_SUCCESS, SetStringInNewKey(HKEY_CURRENT_USER, CString(kTestKey) + "\\A\\B\\C", "x", "V"));
    ASSERT_EQ(ERROR_SUCCESS, SetStringInNewKey(HKEY_CURRENT_USER, CString(kTestKey) + "\\A\\D", "y", "V"));
    CRegKeyWrapper parent;
    ASSERT_EQ(ERROR_SUCCESS, parent.Open(HKEY_CURRENT_USER, kTestKey));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, parent.DeleteKeyTree(""));
    EXPECT_EQ(ERROR_SUCCESS, parent.DeleteKeyTree("A"));
    CRegKeyWrapper probe;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, probe.Open(HKEY_CURRENT_USER, CString(kTestKey) + "\\A", KEY_READ));
    // The key the tree hung from must survive; only A and what lies below it may go.
    EXPECT_EQ(ERROR_SUCCESS, probe.Open(HKEY_CURRENT_USER, kTestKey, KEY_READ));
    EXPECT_NE(ERROR_SUCCESS, parent.DeleteKeyTree("A"));
}

TEST_F(RegKeyWrapperTest, MissingResourceNamesDoNothing)
{
    // With numbers the names come from string resources, and this one has none. Open and SetDword
    // then answer 0, the same value as ERROR_SUCCESS, so the result alone does not show that
    // nothing was opened; GetKey does. The queries answer -1 and leave the caller's variables as
    // they were.
    const UINT kMissing = 61999;
    CRegKeyWrapper key;
    DWORD dwValue = 5;
    char szValue[CRegKeyWrapper::kMaxString] = "kept";
    EXPECT_EQ(0, key.Open(HKEY_CURRENT_USER, kMissing));
    EXPECT_EQ(NULL, key.GetKey());
    EXPECT_EQ(0, key.SetDword(HKEY_CURRENT_USER, kMissing, kMissing, 1));
    EXPECT_EQ(-1, key.QueryDword(HKEY_CURRENT_USER, kMissing, kMissing, dwValue));
    EXPECT_EQ(-1, key.QueryString(HKEY_CURRENT_USER, kMissing, kMissing, szValue));
    EXPECT_EQ(5u, dwValue);
    EXPECT_STREQ("kept", szValue);
}

TEST(DialUpLoaderTest, CallsWithoutTheLibraryOrFunctionAnswerAnError)
{
    CDialUpLoader unloaded;
    char szText[256] = "";
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, unloaded.GetErrorString(600, szText, sizeof(szText)));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, unloaded.HangUp(NULL));
    CDialUpLoader loader;
    if (!loader.Load())
        GTEST_SKIP() << "no dial-up library on this system";
    DWORD cb = 0, nCount = 0;
    // The result depends on the connections set up on the machine, so the test asks only that the
    // function was found and called.
    DWORD dwResult = loader.EnumConnections(NULL, &cb, &nCount);
    EXPECT_NE((DWORD)ERROR_MOD_NOT_FOUND, dwResult);
}

TEST(SearchProfileTest, DefaultsNameTheFixedDrivesWindowsFolderAndNinetyDays)
{
    CSearchProfile profile;
    profile.SetDefaults();
    // A reference, so the checks after the second SetDefaults see the profile's current content.
    CSearchCondition& c = profile.Current();
    EXPECT_EQ(CString("\x96\xBC\x8F\xCC\x96\xA2\x90\xDD\x92\xE8"), c.strNames[0]);
    EXPECT_TRUE(c.strNames[1].IsEmpty());
    // The expected number is counted on this machine with the same Windows call that tells fixed
    // drives from others.
    size_t nFixed = 0;
    for (int i = 0; i < 26; ++i) {
        char szRoot[] = "?:\\";
        szRoot[0] = (char)('A' + i);
        if (GetDriveTypeA(szRoot) == DRIVE_FIXED)
            ++nFixed;
    }
    EXPECT_EQ(nFixed, c.drives.size());
    char szWindows[MAX_PATH];
    GetWindowsDirectoryA(szWindows, MAX_PATH);
    ASSERT_EQ(1u, c.folders.size());
    EXPECT_EQ(CString(szWindows), c.folders[0]->strPath);
    // Only flags 0 and 7 start switched on.
    const BOOL kFlags[9] = {TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kFlags[i], c.bFlags[i]) << i;

    // Calling it again does not add the drives twice.
    profile.SetDefaults();
    EXPECT_EQ(nFixed, c.drives.size());

    // 1 March 2024 12:00 local time: 90 days back is 2 December 2023.
    struct tm when = {};
    // Years count from 1900 and months from 0, so 124 and 2 mean March 2024. With tm_isdst at -1,
    // mktime works out daylight saving itself.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 1;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    int nDates[6];
    CSearchProfile::DateRange(mktime(&when), nDates);
    // The order is both years, both months, both days, the start before the end, with months
    // counted from 0. 60 days back from 1 March of a leap year is 1 January, and 30 more is 2
    // December, month 11.
    const int kExpected[6] = {2023, 2024, 11, 2, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kExpected[i], nDates[i]) << i;
}

TEST(SearchProfileTest, IconTextsSplitAtTheLastComma)
{
    const struct {
        const char* pszText;
        const char* pszFile;
        int nIndex;
    } cases[] = {{"C:\\Tools\\viewer.exe,2", "C:\\Tools\\viewer.exe", 2},
                 {"C:\\a,b\\x.exe,-101", "C:\\a,b\\x.exe", -101},
                 {"C:\\x.ico", "C:\\x.ico", 0},
                 {"", "", 0}};
    for (const auto& c : cases) {
        CString strFile;
        // Starts at 99, so an expected 0 must have been written by the call.
        int nIndex = 99;
        CSearchProfile::SplitIconText(c.pszText, strFile, nIndex);
        EXPECT_EQ(CString(c.pszFile), strFile) << c.pszText;
        EXPECT_EQ(c.nIndex, nIndex) << c.pszText;
    }
}

TEST(SearchProfileTest, CatalogueIsSortedAndHoldsOnlyProgramFiles)
{
    CSearchProfile profile;
    EXPECT_TRUE(profile.Collect());
    // The entries differ from machine to machine, so only their order and form are checked. Equal
    // neighbours are allowed, and an empty list passes.
    const auto& types = profile.Current().fileTypes;
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_LE(types[i - 1]->strExtension.Compare(types[i]->strExtension), 0);
    for (const auto& entry : types) {
        EXPECT_EQ('.', entry->strExtension[0]);
        EXPECT_EQ(0, entry->strIconFile.Right(4).CompareNoCase(".EXE")) << (LPCSTR)entry->strIconFile;
    }
    const auto& programs = profile.Current().programs;
    for (size_t i = 1; i < programs.size(); ++i)
        EXPECT_LE(programs[i - 1]->strTitle.Compare(programs[i]->strTitle), 0);
}

TEST(PidlFunctionsTest, FolderPathRoundTripsAndListsJoin)
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    CString strFolder = CString(szTemp) + "PidlRound Trip";
    // A folder left over from an earlier run only makes this call fail, and the test goes on with
    // it.
    CreateDirectoryA(strFolder, NULL);
    CreateDirectoryA(strFolder + "\\Inner", NULL);

    LPITEMIDLIST pidl = PidlFromPath(strFolder);
    ASSERT_TRUE(pidl != NULL);
    char szPath[MAX_PATH] = "";
    ASSERT_TRUE(SHGetPathFromIDListA(pidl, szPath));
    EXPECT_EQ(0, strFolder.CompareNoCase(szPath)) << szPath;

    // Walking and sizing: the items' lengths plus the terminator.
    UINT nWalked = sizeof(USHORT);
    int nItems = 0;
    for (LPCITEMIDLIST p = pidl; p != NULL; p = PidlNext(p)) {
        nWalked += p->mkid.cb;
        ++nItems;
    }
    EXPECT_EQ(nWalked, PidlSize(pidl));
    EXPECT_EQ(PidlSize(pidl), PidlGetSize(pidl));
    EXPECT_EQ(0u, PidlSize(NULL));

    // The folder's parse of its child, joined to the folder, names the child.
    IShellFolder* pFolder = FolderFromPidl(pidl);
    ASSERT_TRUE(pFolder != NULL);
    // The result is relative to pFolder: it names the child only together with that folder or with
    // the folder's own list.
    LPITEMIDLIST pChild = PidlParse(pFolder, "Inner");
    ASSERT_TRUE(pChild != NULL);
    char szName[MAX_PATH] = "";
    EXPECT_TRUE(StrRetToText(pFolder, pChild, SHGDN_INFOLDER, szName));
    EXPECT_STREQ("Inner", szName);
    LPITEMIDLIST pJoined = PidlConcat(pidl, pChild);
    ASSERT_TRUE(pJoined != NULL);
    // Both sizes include a terminator but the joined list has only one, so one is subtracted.
    EXPECT_EQ(PidlSize(pidl) + PidlSize(pChild) - sizeof(USHORT), PidlSize(pJoined));
    ASSERT_TRUE(SHGetPathFromIDListA(pJoined, szPath));
    EXPECT_EQ(0, (strFolder + "\\Inner").CompareNoCase(szPath)) << szPath;
    LPITEMIDLIST pFull = PidlFromFolderItem(pFolder, pChild);
    ASSERT_TRUE(pFull != NULL);
    ASSERT_TRUE(SHGetPathFromIDListA(pFull, szPath));
    EXPECT_EQ(0, (strFolder + "\\Inner").CompareNoCase(szPath)) << szPath;

    IMalloc* pMalloc = NULL;
    ASSERT_TRUE(SUCCEEDED(SHGetMalloc(&pMalloc)));
    // Copies only the first item and adds a terminator, so nothing follows it. The memory comes
    // from pMalloc and goes back to it, before pMalloc is released.
    LPITEMIDLIST pFirst = PidlCopyItem(pMalloc, pidl);
    ASSERT_TRUE(pFirst != NULL);
    EXPECT_EQ((UINT)pidl->mkid.cb + sizeof(USHORT), PidlSize(pFirst));
    EXPECT_TRUE(PidlNext(pFirst) == NULL);
    pMalloc->Free(pFirst);
    pMalloc->Release();

    WIN32_FIND_DATAA data = {};
    EXPECT_TRUE(GetItemFindData(pFolder, pChild, &data));
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_GE(GetFileIconIndex(pJoined, TRUE, FALSE), 0);

    EXPECT_TRUE(PidlFromPath("Q:\\no such\\folder\\anywhere") == NULL);
    PidlFree(pFull);
    PidlFree(pJoined);
    PidlFree(pChild);
    pFolder->Release();
    PidlFree(pidl);
    // RemoveDirectory takes only empty folders, so the inner one has to go first.
    RemoveDirectoryA(strFolder + "\\Inner");
    RemoveDirectoryA(strFolder);
}
