/*
 * Checks how the settings are loaded, corrected and saved, how machine-wide defaults reach the
 * user's keys, and how the values pass to the engine and back. The settings tests write raw
 * profile values, load them into a settings object and compare its members or what a save stores.
 * The tests for machine defaults work directly on registry keys handed over in a key structure.
 * Both fixtures clear their keys before and after each test, so no test depends on what another
 * one stored.
 */
#include <gtest/gtest.h>

#include "PlenarAppTestSupport.h"
#include "PlenarRegistry.h"
#include "OvSettings.h"
#include "PlenarSettings.h"

namespace
{
const TCHAR kSection[] = _T("RODorozu");

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestApp().ClearProfile(); }
    void TearDown() override { TestApp().ClearProfile(); }
    // Gives the application as a CWinApp, whose profile functions let the tests write and read
    // stored values without going through the settings class.
    CWinApp& App() { return TestApp(); }
};

TEST_F(SettingsTest, EmptyProfileGivesTheDefaults)
{
    CPlenarSettings s;
    // The second argument tells whether the resource library is Japanese; below, the same empty
    // profile gives another CD-TEXT default with TRUE.
    s.Load(App(), FALSE);
    EXPECT_EQ(-1, s.m_nRecDrive);
    EXPECT_EQ(1, s.m_nAlarm);
    EXPECT_EQ(-1, s.m_nWriteSpeed);
    EXPECT_FALSE(s.m_bCueSheet);   // write mode 0
    EXPECT_EQ(3, s.m_nCdTextType);
    EXPECT_EQ(7, s.m_nBkupCdTextType);
    EXPECT_EQ(32782, s.m_nWellViewMode);
    EXPECT_EQ(1, s.m_nRecordingPanel);
    EXPECT_STREQ("MYDATA", s.m_strDefaultVolumeId);
    EXPECT_EQ(0x800000, s.m_nCacheSize);
    EXPECT_EQ(0xA00000, s.m_nUdfCacheSize);
    EXPECT_TRUE(s.m_bAwsc);
    EXPECT_TRUE(s.m_bUseStartCdrHelp);
    EXPECT_TRUE(s.m_bCdTextEnglish);
    EXPECT_EQ(0, s.m_nFilterType);
    EXPECT_EQ(0, (int)s.m_filters.GetSize());

    CPlenarSettings japanese;
    japanese.Load(App(), TRUE);
    EXPECT_FALSE(japanese.m_bCdTextEnglish);
}

TEST_F(SettingsTest, SavedValuesComeBack)
{
    CPlenarSettings s;
    s.Load(App(), FALSE);
    s.m_nRecDrive = 3;
    s.m_nAlarm = 0;
    s.m_nWriteSpeed = 5;
    s.m_nCdTextType = 4;
    s.m_strCdTextFile = _T("C:\\texts\\cdtext.txt");
    s.m_nWellViewMode = 32780;
    s.m_nShellViewMode = 32779;
    s.m_strDefaultVolumeId = _T("HOLIDAY");
    s.m_nCacheSize = 0x300000;
    s.m_nFilterType = 2;
    s.m_filters.Add(_T("mp3"));
    // An empty entry between two filled ones shows that positions are kept when the list is read
    // back.
    s.m_filters.Add(_T(""));
    s.m_filters.Add(_T("wav"));
    s.Save(App());

    CPlenarSettings back;
    back.Load(App(), FALSE);
    EXPECT_EQ(3, back.m_nRecDrive);
    EXPECT_EQ(0, back.m_nAlarm);
    EXPECT_EQ(5, back.m_nWriteSpeed);
    EXPECT_EQ(4, back.m_nCdTextType);
    // Never set before the save: loading derives it from the stored type 4.
    EXPECT_TRUE(back.m_bCdTextKind4);
    EXPECT_STREQ("C:\\texts\\cdtext.txt", back.m_strCdTextFile);
    EXPECT_EQ(32780, back.m_nWellViewMode);
    EXPECT_EQ(32779, back.m_nShellViewMode);
    EXPECT_STREQ("HOLIDAY", back.m_strDefaultVolumeId);
    EXPECT_EQ(0x300000, back.m_nCacheSize);
    EXPECT_EQ(2, back.m_nFilterType);
    ASSERT_EQ(3, (int)back.m_filters.GetSize());
    EXPECT_STREQ("mp3", back.m_filters[0]);
    EXPECT_STREQ("", back.m_filters[1]);   // an empty entry is not written
    EXPECT_STREQ("wav", back.m_filters[2]);
    // Values that are read but never kept.
    EXPECT_EQ(1, (int)App().GetProfileInt(kSection, _T("Shell"), 1));
    // The default -99 comes back, which shows that Save wrote no such value.
    EXPECT_EQ(-99, (int)App().GetProfileInt(kSection, _T("UdfCacheSizeByte"), -99));
}

TEST_F(SettingsTest, RulesBetweenStoredValues)
{
    // This one stored mode sets three members on loading: restricted overwrite, appendable DVD-RW
    // and the cue sheet, all checked below.
    App().WriteProfileInt(kSection, _T("WriteMode"), 4);
    App().WriteProfileInt(kSection, _T("CdTextType"), 2);
    App().WriteProfileInt(kSection, _T("TestWrite"), 1);
    App().WriteProfileInt(kSection, _T("VerifyMode"), 1);
    App().WriteProfileInt(kSection, _T("CDPlus"), 1);
    // 40 characters, of which loading keeps 32: the 26 letters and the digits 0 to 5.
    App().WriteProfileString(kSection, _T("DefVolumID"), _T("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"));
    CPlenarSettings s;
    s.Load(App(), FALSE);
    EXPECT_EQ(1, s.m_nRestrictedOverwrite);
    EXPECT_EQ(1, s.m_nDvdrwAppendable);
    EXPECT_TRUE(s.m_bCueSheet);
    EXPECT_EQ(1, s.m_nCdTextType);   // English library
    EXPECT_FALSE(s.m_bVerify);
    EXPECT_FALSE(s.m_bCdPlus);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", s.m_strDefaultVolumeId);
    s.Save(App());
    // Save stores the corrected values, so the profile now holds 0 and 1 where the test had
    // written 1 and 2. That is why type 2 has to be written again for the Japanese case.
    EXPECT_EQ(0, (int)App().GetProfileInt(kSection, _T("VerifyMode"), -1));
    EXPECT_EQ(1, (int)App().GetProfileInt(kSection, _T("CdTextType"), -1));

    // A Japanese library keeps type 2.
    App().WriteProfileInt(kSection, _T("CdTextType"), 2);
    CPlenarSettings japanese;
    japanese.Load(App(), TRUE);
    EXPECT_EQ(2, japanese.m_nCdTextType);
}

TEST_F(SettingsTest, CacheSizesAreRoundedAndRaised)
{
    // Sizes are rounded down to a multiple of 0x80000 and then raised to at least 0x100000.
    // 0x1FFFFF becomes 0x180000; 0xFFFFF would round to 0x80000 and is raised to 0x100000.
    struct {
        int stored;
        int expected;
    } cases[] = {{0x80000, 0x100000}, {0xFFFFF, 0x100000}, {0x1FFFFF, 0x180000}, {0x800000, 0x800000}, {0, 0x100000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CPlenarSettings::NormaliseCacheSize(c.stored)) << c.stored;
    // The UDF cache has a lower minimum of its own: 5 is raised to 0x10000.
    EXPECT_EQ(0x10000, CPlenarSettings::NormaliseUdfCacheSize(5));
}

TEST_F(SettingsTest, AtMostThirtyTwoFiltersAreReadAndKept)
{
    App().WriteProfileInt(_T("Filter"), _T("FilterNum"), 40);
    // The stored names count from 1 and the array from 0, so "Filter32" with the value "e32" is
    // the last one read, at index 31.
    for (int n = 1; n <= 40; ++n) {
        CString strName, strValue;
        strName.Format(_T("Filter%d"), n);
        strValue.Format(_T("e%d"), n);
        App().WriteProfileString(_T("Filter"), strName, strValue);
    }
    CPlenarSettings s;
    s.Load(App(), FALSE);
    ASSERT_EQ(32, (int)s.m_filters.GetSize());
    EXPECT_STREQ("e32", s.m_filters[31]);
    s.Save(App());
    // The count is saved as 32, not as the 40 that was stored before.
    EXPECT_EQ(32, (int)App().GetProfileInt(_T("Filter"), _T("FilterNum"), 0));
}

// Machine defaults live in test keys below HKCU so the real ones stay untouched.
class MachineDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both roots point to HKCU, so the "machine" keys can be written without administrator
        // rights.
        m_keys.hMachineRoot = HKEY_CURRENT_USER;
        m_keys.hUserRoot = HKEY_CURRENT_USER;
        m_keys.strMachineLite = _T("Software\\PlenarAppTestsKeys\\MachineLite");
        m_keys.strMachineFull = _T("Software\\PlenarAppTestsKeys\\MachineFull");
        m_keys.strUserLite = _T("Software\\PlenarAppTestsKeys\\UserLite");
        m_keys.strUserFull = _T("Software\\PlenarAppTestsKeys\\UserFull");
        ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\PlenarAppTestsKeys"));
    }
    void TearDown() override { ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\PlenarAppTestsKeys")); }

    // Creates the key when it is missing; some tests call it just to make a key exist.
    void SetInt(const CString& strKey, LPCTSTR pszName, DWORD dwValue)
    {
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKey(HKEY_CURRENT_USER, strKey, &hKey));
        ::RegSetValueEx(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hKey);
    }
    DWORD GetInt(const CString& strKey, LPCTSTR pszName)
    {
        // Stays 0xFFFFFFFF when the key or the value is missing, which differs from the 0 and 7
        // the tests look for.
        DWORD dwValue = 0xFFFFFFFF;
        DWORD cb = sizeof(dwValue);
        HKEY hKey = NULL;
        if (::RegOpenKey(HKEY_CURRENT_USER, strKey, &hKey) == ERROR_SUCCESS) {
            ::RegQueryValueEx(hKey, pszName, NULL, NULL, (BYTE*)&dwValue, &cb);
            ::RegCloseKey(hKey);
        }
        return dwValue;
    }

    CPlenarSettingsKeys m_keys;
};

TEST_F(MachineDefaultsTest, EditionDefaultsWinOverTheUsersValues)
{
    SetInt(m_keys.strMachineLite, _T("Alarm"), 0);
    SetInt(m_keys.strUserLite, _T("Alarm"), 1);
    SetInt(m_keys.strUserLite, _T("WriteSpeed"), 7);
    EXPECT_TRUE(CopyMachineDefaults(m_keys));
    EXPECT_EQ(0u, GetInt(m_keys.strUserLite, _T("Alarm")));
    EXPECT_EQ(7u, GetInt(m_keys.strUserLite, _T("WriteSpeed")));   // only in the target: stays
}

TEST_F(MachineDefaultsTest, AnOverlongValueDoesNotStopTheCopy)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKey(HKEY_CURRENT_USER, m_keys.strMachineLite, &hKey));
    // 700 characters and the terminator. The Alarm value stored beside it has to arrive all the
    // same.
    CString strLong('x', 700);
    ::RegSetValueEx(hKey, _T("A1Image"), 0, REG_SZ, (const BYTE*)(LPCTSTR)strLong, strLong.GetLength() + 1);
    ::RegCloseKey(hKey);
    SetInt(m_keys.strMachineLite, _T("Alarm"), 0);
    EXPECT_TRUE(CopyMachineDefaults(m_keys));
    EXPECT_EQ(0u, GetInt(m_keys.strUserLite, _T("Alarm")));
}

TEST_F(MachineDefaultsTest, FullEditionDefaultsStandInAndBecomeThisEditions)
{
    EXPECT_FALSE(CopyMachineDefaults(m_keys));   // no defaults at all
    SetInt(m_keys.strMachineFull, _T("Alarm"), 0);
    EXPECT_TRUE(CopyMachineDefaults(m_keys));
    // With only the full edition's defaults present, the copy fills this edition's machine key as
    // well as the user's key.
    EXPECT_EQ(0u, GetInt(m_keys.strMachineLite, _T("Alarm")));
    EXPECT_EQ(0u, GetInt(m_keys.strUserLite, _T("Alarm")));

    EXPECT_TRUE(NeedsFullEditionDefaults(m_keys));
    EXPECT_TRUE(CopyFullEditionDefaults(m_keys));
    // The value UserID in the full edition's user key is what ends the need for its defaults.
    SetInt(m_keys.strUserFull, _T("UserID"), 1);
    EXPECT_FALSE(NeedsFullEditionDefaults(m_keys));
}

TEST_F(MachineDefaultsTest, WorkFolderGoesToTheFullEditionOnlyWithoutItsOwnFolder)
{
    StoreWorkDirectory(m_keys, _T("C:\\work"));   // key missing: nothing happens
    HKEY hKey = NULL;
    // The key still cannot be opened, so storing the folder did not create it. The next line makes
    // it exist through an unrelated value.
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKey(HKEY_CURRENT_USER, m_keys.strUserFull, &hKey));
    SetInt(m_keys.strUserFull, _T("Other"), 1);
    StoreWorkDirectory(m_keys, _T("C:\\work"));
    char szValue[MAX_PATH] = {0};
    LONG cb = sizeof(szValue);
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKey(HKEY_CURRENT_USER, m_keys.strUserFull, &hKey));
    DWORD cbValue = sizeof(szValue);
    EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueEx(hKey, _T("WorkDirectory"), NULL, NULL, (BYTE*)szValue, &cbValue));
    EXPECT_STREQ("C:\\work", szValue);
    ::RegDeleteValue(hKey, _T("WorkDirectory"));
    // The presence of this value is enough, whatever its type: the new work folder is then not
    // stored. The old one was deleted above, so a value found afterwards could only come from this
    // call.
    SetInt(m_keys.strUserFull, _T("HighSpeedDirectory"), 1);
    StoreWorkDirectory(m_keys, _T("C:\\other"));
    // RegQueryValueEx has overwritten the size with the length it read, 8 bytes for "C:\work" and
    // its terminator, so the full buffer size is set again.
    cbValue = sizeof(szValue);
    EXPECT_NE(ERROR_SUCCESS, ::RegQueryValueEx(hKey, _T("WorkDirectory"), NULL, NULL, (BYTE*)szValue, &cbValue));
    ::RegCloseKey(hKey);
    (void)cb;
}
}

namespace
{
// The settings reach the engine's switches at the start, and the engine's switches are what
// a complete exit saves.
TEST_F(SettingsTest, ValuesReachTheEngineAndComeBackFromIt)
{
    CTestFolder work(_T("work"));
    App().WriteProfileInt(kSection, _T("Alarm"), 0);
    // Stored against the CueSheet value 0 on purpose: mode 1 has to switch the engine's cue sheet
    // on all the same.
    App().WriteProfileInt(kSection, _T("WriteMode"), 1);
    App().WriteProfileInt(kSection, _T("CueSheet"), 0);
    App().WriteProfileString(kSection, _T("HighSpeedDirectory"), work.Folder());
    CTestPlenarApp& app = TestApp();
    app.LoadSettings();
    EXPECT_EQ(0, LibGetBeep());
    EXPECT_EQ(1, DiscMgrGetPrintCueSheet()) << "the cue sheet follows the write mode";
    EXPECT_EQ(0, DiscMgrGetCdPlus());
    EXPECT_STREQ(work.Folder(), DiscMgrGetHighSpeedRoot());
    // Only HighSpeedDirectory was stored, yet the work root gets the same folder; the save below
    // writes it as WorkDirectory.
    EXPECT_STREQ(work.Folder(), DiscMgrGetWorkRoot());

    // Changed in the engine (as the options sheet does), saved from it.
    LibSetBeep(1);
    DiscMgrSetPrintCueSheet(0);
    Iso9660SetonTheFly(0);
    app.SaveSettings();
    // The default 99 is neither 0 nor 1, so a value that was not saved cannot pass for a saved
    // one.
    EXPECT_EQ(1u, App().GetProfileInt(kSection, _T("Alarm"), 99));
    EXPECT_EQ(0u, App().GetProfileInt(kSection, _T("CueSheet"), 99));
    EXPECT_EQ(0u, App().GetProfileInt(kSection, _T("OnTheFly"), 99));
    EXPECT_STREQ(work.Folder(), App().GetProfileString(kSection, _T("WorkDirectory"), _T("")));
}
}
