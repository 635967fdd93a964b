/*
 * Checks how the program finds its language library and what the staged one contains. The search
 * is tried on folders filled with copies of the staged library under different names, so the name
 * of the loaded module tells which file was chosen. Other tests load the staged library itself and
 * look at its texts, dialogs and menu, with a recursive search for access keys used twice in one
 * menu. The last ones read the program's version texts and call small functions of the application
 * class. Libraries loaded here are freed by the test that loaded them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlenarAppTestSupport.h"

namespace
{
// File name without its folder. With no backslash in the path ReverseFind gives -1, and Mid(0)
// keeps the whole text.
CString ModuleName(HMODULE hModule)
{
    TCHAR szPath[MAX_PATH] = {0};
    ::GetModuleFileName(hModule, szPath, MAX_PATH);
    CString strPath(szPath);
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

CString StagedLibrary()
{
    return StageFolder() + _T("\\ResOpal.dll");
}

// The second argument is an index into the language table, not a language number: 0 gives 1033, 1
// gives 1041 and 10 gives 2070. Index 11 is past the end and gives an empty name.
TEST(ResourceLibrary, LanguageNamesFollowTheTable)
{
    EXPECT_STREQ("ResOpal1033.dll", CPlenarApp::FormatLanguageName(_T("ResOpal%04d.dll"), 0));
    EXPECT_STREQ("Glimmerton1041.pdf", CPlenarApp::FormatLanguageName(_T("Glimmerton%04d.pdf"), 1));
    EXPECT_STREQ("ResOpal2070.dll", CPlenarApp::FormatLanguageName(_T("ResOpal%04d.dll"), 10));
    EXPECT_STREQ("", CPlenarApp::FormatLanguageName(_T("ResOpal%04d.dll"), 11));
}

TEST(ResourceLibrary, PlainNameFirstThenTableOrder)
{
    struct {
        std::vector<const char*> present;
        const char* expected;
    } cases[] = {
        {{"ResOpal1041.dll"}, "ResOpal1041.dll"},
        {{"ResOpal1041.dll", "ResOpal1033.dll"}, "ResOpal1033.dll"},
        {{"ResOpal2070.dll", "ResOpal.dll"}, "ResOpal.dll"},
        {{}, NULL},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so no copy from an earlier case can be found.
        CTestFolder folder(_T("reslib"));
        for (const char* name : c.present)
            ASSERT_TRUE(::CopyFile(StagedLibrary(), folder.Path(name), FALSE)) << name;
        HINSTANCE hLibrary = CPlenarApp::FindResourceLibrary(folder.Folder() + _T("\\"));
        // The empty folder gives no library, so there is no name to compare and nothing to free.
        if (c.expected == NULL) {
            EXPECT_TRUE(hLibrary == NULL);
            continue;
        }
        ASSERT_TRUE(hLibrary != NULL) << c.expected;
        EXPECT_STREQ(c.expected, ModuleName(hLibrary));
        ::FreeLibrary(hLibrary);
    }
}

TEST(ResourceLibrary, StagedLibraryHoldsTheProgramsTexts)
{
    HINSTANCE hLibrary = ::LoadLibrary(StagedLibrary());
    ASSERT_TRUE(hLibrary != NULL);
    HINSTANCE hPrevious = AfxGetResourceHandle();
    // CString::LoadString looks in MFC's current resource module, so the staged library has to
    // take that place. The previous handle is put back before the library is freed, or later
    // lookups would go to an unloaded module.
    AfxSetResourceHandle(hLibrary);
    struct {
        UINT id;
        const char* start;
    } texts[] = {{10, "English"}, {320, "Orven"}, {138, "Adding items"}, {322, "The backup command"},
                 {61464, "Another program"}};
    for (const auto& t : texts) {
        CString strText;
        EXPECT_TRUE(strText.LoadString(t.id)) << t.id;
        // Find gives 0 only for a text that begins with the expected words; -1 means they are
        // missing.
        EXPECT_EQ(0, strText.Find(t.start)) << t.id << ": " << (LPCTSTR)strText;
    }
    EXPECT_TRUE(::LoadMenu(hLibrary, MAKEINTRESOURCE(128)) != NULL);
    // Templates of the other parts of the program come with the library.
    for (UINT nDialog : {102u, 237u})
        EXPECT_TRUE(::FindResource(hLibrary, MAKEINTRESOURCE(nDialog), RT_DIALOG) != NULL) << nDialog;
    CTestPlenarApp& app = TestApp();
    EXPECT_FALSE(app.IsJapanese());
    AfxSetResourceHandle(hPrevious);
    ::FreeLibrary(hLibrary);
}

// The access key of a menu item's text (after a single '&'), 0 when it has none.
TCHAR AccessKey(const CString& strText)
{
    for (int i = 0; i + 1 < strText.GetLength(); ++i) {
        if (strText[i] != _T('&'))
            continue;
        // A doubled '&' is a literal character and is skipped as a pair: "R&&D &Open" gives 'O'.
        // The key is returned in upper case, so "&a" and "&A" count as the same.
        if (strText[i + 1] != _T('&'))
            return (TCHAR)_totupper(strText[i + 1]);
        ++i;
    }
    return 0;
}

// Collects the keys of the menu's items that two items share, as "menu: key".
void FindSharedKeys(HMENU hMenu, const CString& strName, std::vector<CString>& shared)
{
    // The list belongs to one menu level, so the same key in two different submenus is no clash.
    std::vector<TCHAR> keys;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        TCHAR szText[128] = {0};
        ::GetMenuString(hMenu, i, szText, 128, MF_BYPOSITION);
        const TCHAR key = AccessKey(szText);
        if (key != 0) {
            // Compares with all earlier items, so a key used three times is reported three times:
            // once at the second item and twice at the third.
            for (TCHAR seen : keys)
                if (seen == key)
                    shared.push_back(strName + _T(": ") + CString(key));
            keys.push_back(key);
        }
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            FindSharedKeys(hSub, szText, shared);
    }
}

TEST(ResourceLibrary, EachMenuGivesItsItemsTheirOwnAccessKeys)
{
    // As a data file the library is mapped for its resources only and none of its code runs.
    HINSTANCE hLibrary = ::LoadLibraryEx(StagedLibrary(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(hLibrary != NULL);
    HMENU hMenu = ::LoadMenu(hLibrary, MAKEINTRESOURCE(128));
    ASSERT_TRUE(hMenu != NULL);
    std::vector<CString> shared;
    FindSharedKeys(hMenu, _T("menu bar"), shared);
    for (const CString& strShared : shared)
        ADD_FAILURE() << (LPCTSTR)strShared;
    ::DestroyMenu(hMenu);
    ::FreeLibrary(hLibrary);
}

TEST(ResourceLibrary, VersionAndLegalTextsComeFromTheProgramFile)
{
    CString strVersion, strLegal;
    EXPECT_TRUE(TestApp().GetVersionStrings(strVersion, strLegal));
    EXPECT_STREQ("Kelto Glimmerton Lite 1.0.0.1", strVersion);
    EXPECT_NE(-1, strLegal.Find(_T("\nCopyright (C) Orven. All rights reserved.\n")));
    CString strFolder = TestApp().GetProgramFolder();
    EXPECT_EQ(_T('\\'), strFolder[strFolder.GetLength() - 1]);
}

TEST(AppState, SmallAccessors)
{
    TCHAR szBuffer[32];
    EXPECT_STREQ("999", CPlenarApp::FormatThousands(999, szBuffer));
    EXPECT_STREQ("1,000", CPlenarApp::FormatThousands(1000, szBuffer));
    EXPECT_STREQ("1,234,567", CPlenarApp::FormatThousands(1234567, szBuffer));
    // Inner groups keep their zeros: 1000005 is split into 1, 000 and 005, and the sign stays in
    // front.
    EXPECT_STREQ("-1,000,005", CPlenarApp::FormatThousands(-1000005, szBuffer));
    EXPECT_TRUE(CPlenarApp::GetFileSystemName(7) == NULL);
    EXPECT_STREQ("Joliet", CPlenarApp::GetFileSystemName(5));
    EXPECT_EQ(2048, CPlenarApp::GetBlockSize(3));
    EXPECT_EQ(2048, CPlenarApp::GetBlockSize(-1));
    EXPECT_EQ(2352, CPlenarApp::GetBlockSize(1));
    CTestPlenarApp& app = TestApp();
    // SetJobKind returns the kind that was set before. The first call only makes a known start,
    // then setting 2 returns 0 and setting 1 returns 2.
    app.SetJobKind(0);
    EXPECT_EQ(0, app.SetJobKind(2));
    EXPECT_EQ(2, app.SetJobKind(1));
}
}
