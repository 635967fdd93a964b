// Names of entries and nodes by the rules of the file-system types.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the settings, the source name, and both the name and the return value
// ConvertName must give. The pointers are borrowed, so a row that uses c_str() needs a string that
// outlives the table, like the constants below.
struct NameCase {
    int nFileSystem;
    int nKind;
    const char* pszSource;
    int nMagic;
    const char* pszExpected;
    int nResult;
};

const std::string kLong35 = "readme_with_a_really_long_name_here";
// 66 + 4 = 70 characters. The Joliet row expects a cut to the 64 of kJoliet64: 58 characters of
// the base, then "~1" and ".txt".
const std::string kJoliet70 = std::string(66, 'x') + ".txt";
const std::string kJoliet64 = std::string(58, 'x') + "~1.txt";
// Only a trailing dot is added to kLong35, and the level 2 rows expect the same converted name
// from both.
const std::string kLong36 = kLong35 + ".";

TEST(LayoutNames, EntryNamesFollowTheFileSystemType)
{
    // A result of 1 goes with names that change at most in case or lose the extension of an audio
    // or track image entry. A result of 0 means characters were dropped, replaced or cut: "readme
    // files.txt" loses its blank, keeps six characters, gains "_1" and ends as "README_1.TXT".
    const NameCase cases[] = {
        {kFsIsoLevel1, kEntryFile, "readme files.txt", '_', "README_1.TXT", 0},
        {kFsIsoLevel1, kEntryFile, "README.TXT", '_', "README.TXT", 1},
        {kFsIsoLevel1, kEntryFile, "a.b.c.txt", '_', "ABC.TXT", 0},
        {kFsIsoLevel1, kEntryFolder, "my folder", '_', "MY_FOL_1", 0},
        {kFsIsoLevel2, kEntryFile, kLong35.c_str(), '_', "README_WITH_A_REALLY_LONG_NA_1", 0},
        {kFsIsoLevel2, kEntryFile, kLong36.c_str(), '_', "README_WITH_A_REALLY_LONG_NA_1", 0},
        {kFsMsDos, kEntryFile, "my file.text", '~', "MYFILE~1.TEX", 0},
        {kFsMsDos, kEntryFile, "readme.txt", '~', "README.TXT", 1},
        {kFsWinNt35, kEntryFile, "Report 2020.doc", '~', "REPORT 2020.DOC", 1},
        {kFsJoliet, kEntryFile, "Readme Files.txt", '~', "Readme Files.txt", 1},
        {kFsJoliet, kEntryFile, kJoliet70.c_str(), '~', kJoliet64.c_str(), 0},
        {kFsUdf, kEntryFile, "Readme Files.txt", '~', "Readme Files.txt", 1},
        {kFsIsoLevel1, kEntryAudio, "Song 01.wav", '_', "Song 01", 1},
        {kFsJoliet, kEntryTrackImage, "image.bin", '~', "image", 1},
    };
    CLayoutAppState state;
    // The types set later in the loop reach the entries through this pointer, so it has to be in
    // place before the first entry is built.
    CListData::SetNamingState(&state);
    for (const NameCase& c : cases) {
        state.SetFileSystemType(c.nFileSystem);
        SetCvtShortMagic(c.nMagic);
        WIN32_FIND_DATAA fd = MakeFindData(c.pszSource, 100, c.nKind == kEntryFolder);
        CListData entry(2, 0, &fd, c.nKind, 0, "");
        // The constructor already converts the name, so the character is set once before it and
        // again here. The call under test then starts from the row's character, whatever the
        // constructor did.
        SetCvtShortMagic(c.nMagic);
        EXPECT_EQ(c.nResult, entry.ConvertName(1, FALSE)) << c.pszSource << " type " << c.nFileSystem;
        EXPECT_STREQ(c.pszExpected, entry.m_szName) << c.pszSource << " type " << c.nFileSystem;
        // The comparison with kEntryAudio relies on the file and folder kinds being numbered below
        // it.
        EXPECT_EQ(c.nResult == 0 && c.nKind < kEntryAudio, entry.IsConverted() != 0) << c.pszSource;
    }
    // The character is shared by the whole process, so later tests would inherit '_' without this.
    SetCvtShortMagic('~');
}

TEST(LayoutNames, LongLevel1NameIsSplitBeforeTheCheck)
{
    CLayoutAppState state;
    state.SetFileSystemType(kFsIsoLevel1);
    CListData::SetNamingState(&state);
    SetCvtShortMagic('_');
    // Six characters, "_1" and an extension cut to three give the short name below. The error bit
    // must still be set although that result fits, so it records the length of the source.
    std::string source = std::string(245, 'b') + ".text";   // 250 bytes
    WIN32_FIND_DATAA fd = MakeFindData(source.c_str(), 1);
    CListData entry(2, 0, &fd, kEntryFile, 0, "");
    EXPECT_STREQ("BBBBBB_1.TEX", entry.m_szName);
    EXPECT_EQ(kNameTooLong, entry.m_nNameError & kNameTooLong);
    SetCvtShortMagic('~');
}

TEST(LayoutNames, CopyKeepsNamesAndErrorsButNotTheChainLinks)
{
    CLayoutAppState state;
    CListData::SetNamingState(&state);
    WIN32_FIND_DATAA fd = MakeFindData("a.txt", 1);
    CListData entry(2, 3, &fd, kEntryFile, 0, "C:\\a.txt");
    strcpy(entry.m_szShortName, "A~1.TXT");
    entry.m_nNameError = 0x20;
    // Any non-null link will do, so the entry points at itself. A copy that kept these links would
    // seem to belong to a chain it was never put in.
    entry.m_pNext = &entry;
    entry.m_pFirstChild = &entry;
    CListData copy(entry);
    EXPECT_STREQ("A~1.TXT", copy.m_szShortName);
    EXPECT_EQ(0x20, copy.m_nNameError);
    EXPECT_EQ(3, copy.m_nIndex);
    EXPECT_STREQ("C:\\a.txt", copy.m_szLocalPath);
    EXPECT_EQ(nullptr, copy.m_pNext);
    EXPECT_EQ(nullptr, copy.m_pFirstChild);
}

TEST(LayoutNames, NodeLabelsByFileSystemTypeAndLevel)
{
    // At level 2 the label is converted by type: 40 letters are cut to 31 with the limit set and
    // to 37 without it. At level 1 it stays as given, brackets and lower case included, even under
    // ISO level 1.
    struct {
        int nFileSystem;
        int bLimit31;
        int nLevel;
        std::string source;
        std::string expected;
    } cases[] = {
        {kFsIsoLevel1, 0, 2, "readme files", "README_FILES"},
        {kFsUdf, 0, 2, "readme files", "readme files"},
        {kFsWinNt35, 1, 2, std::string(40, 'f'), std::string(31, 'F')},
        {kFsWinNt35, 0, 2, std::string(40, 'f'), std::string(37, 'F')},
        {kFsIsoLevel1, 0, 1, "Audio", "Audio"},
        {kFsIsoLevel1, 0, 1, "Data [MYDATA]", "Data [MYDATA]"},
    };
    CLayoutAppState state;
    CTreeData::SetNamingState(&state);
    for (const auto& c : cases) {
        state.SetFileSystemType(c.nFileSystem);
        state.m_bWindowsNaming31 = c.bLimit31;
        WIN32_FIND_DATAA fd = MakeFindData(c.source.c_str(), 0, TRUE);
        CTreeData node(1, 5, kNodeData, c.nLevel, &fd);
        EXPECT_EQ(c.expected, node.m_szName) << c.source << " type " << c.nFileSystem;
    }
}

TEST(LayoutNames, NameRepairs)
{
    // Only the last dot survives, and not even that one when nothing is left before it:
    // "a.b.c.txt" gives "abc.txt", but "..txt" gives "txt".
    struct {
        const char* pszIn;
        const char* pszDots;
    } cases[] = {{"a.b.c.txt", "abc.txt"}, {".profile", "profile"}, {"abc.txt", "abc.txt"}, {"..txt", "txt"},
                 {"noext", "noext"}};
    for (const auto& c : cases) {
        // StripExtraDots edits in place, so it needs a writable copy of the literal.
        char szName[64];
        strcpy(szName, c.pszIn);
        CListData::StripExtraDots(szName);
        EXPECT_STREQ(c.pszDots, szName) << c.pszIn;
    }
    char szBlanks[] = " a b  c.t xt ";
    CListData::StripBlanks(szBlanks);
    EXPECT_STREQ("abc.txt", szBlanks);
    // The buffer must hold the commas and the terminator too: seven digits need ten bytes.
    char szOut[32];
    EXPECT_STREQ("1,234,567", CListData::FormatWithCommas("1234567", szOut));
    EXPECT_STREQ("123", CListData::FormatWithCommas("123", szOut));
    EXPECT_STREQ("1,234", CListData::FormatWithCommas("1234", szOut));
}

} // namespace
