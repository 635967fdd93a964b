/*
 * Checks path handling as pure text: conversion to and from the stored form, splitting and
 * joining, names, roots and parents, comparison and wildcards. Most cases are tables of input and
 * expected output, and the paths need not exist on disk. The second half repeats the important
 * operations under code page 932, where a byte equal to the backslash can be the second half of a
 * character. For that the fixture changes process-wide settings, which its TearDown has to put
 * back for the tests that follow.
 */
#include <gtest/gtest.h>
#include <mbctype.h>
#include "FilePath.h"
#include "SingletonClass.h"
#include "StringFunctions.h"
#include "StatusError.h"

namespace
{
struct PathCase
{
    const char* input;
    const char* expected;
};

}

TEST(Paths, StoredForms)
{
    // The colon of a drive is dropped and the two leading backslashes of a network path become one
    // underscore. Only the separator right after the colon is rewritten, so C:/x/y keeps its
    // second slash.
    PathCase toStored[] = {{"C:\\x", "C\\x"},
                           {"D:\\data\\sub", "D\\data\\sub"},
                           {"C:\\", "C"},
                           {"\\\\srv\\s", "_srv\\s"},
                           {"\\\\srv\\share\\x", "_srv\\share\\x"},
                           {"C:/x/y", "C\\x/y"},
                           {"", ""}};
    for (const PathCase& c : toStored)
        EXPECT_EQ(CString(c.expected), ToStoredPath(c.input)) << c.input;
    PathCase fromStored[] = {{"C\\x", "C:\\x"},
                             {"C", "C:\\"},
                             {"_srv\\s", "\\\\srv\\s"},
                             {"_srv", "\\\\srv\\"},
                             {"_srv\\share\\x", "\\\\srv\\share\\x"},
                             {"", ""}};
    for (const PathCase& c : fromStored)
        EXPECT_EQ(CString(c.expected), FromStoredPath(c.input)) << c.input;
}

TEST(Paths, ComponentsRoundTrip)
{
    const char* paths[] = {"C:\\a\\b", "\\\\srv\\share\\dir\\f.txt", "D:\\"};
    for (const char* path : paths) {
        CStringArray parts;
        SplitPathComponents(path, parts, FALSE);
        CString joined;
        JoinPathComponents(joined, parts, FALSE);
        EXPECT_EQ(CString(path), joined) << path;
    }
    CStringArray parts;
    SplitPathComponents("\\\\srv\\share/x", parts, FALSE);
    ASSERT_EQ(3, (int)parts.GetSize());
    EXPECT_EQ(CString("srv"), parts[0]);
    EXPECT_EQ(CString("x"), parts[2]);
    EXPECT_EQ(3, CountPathComponents("C:\\a/b"));
    CString first, rest;
    // Leading separators are skipped, and the doubled one after the first component is swallowed
    // as a whole.
    SplitFirstPathComponent("\\a\\\\b\\c", &first, &rest);
    EXPECT_EQ(CString("a"), first);
    EXPECT_EQ(CString("b\\c"), rest);
}

TEST(Paths, JoinsWithBothSeparators)
{
    struct Case
    {
        const char* folder;
        const char* name;
        // Mode 0 leaves the end alone, 1 removes a trailing separator except on a root such as
        // C:\, and 2 makes sure there is one. Separators that meet at the joint collapse into one,
        // and a slash at the start of the name is kept as it is.
        int mode;
        const char* expected;
    } cases[] = {
        {"C:\\", "x", 0, "C:\\x"},        {"C:\\a\\", "\\b", 0, "C:\\a\\b"}, {"C:\\a", "", 2, "C:\\a\\"},
        {"C:\\", "", 1, "C:\\"},          {"C:\\a\\", "", 1, "C:\\a"},      {"C:/a/", "b", 0, "C:/a\\b"},
        {"C:\\a", "/b", 0, "C:\\a/b"},    {"", "name", 0, "name"},          {"C:\\a\\", "b", 2, "C:\\a\\b\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), CombinePath(c.folder, c.name, c.mode)) << c.folder << " + " << c.name;
}

TEST(Paths, NamesRootsAndParents)
{
    EXPECT_EQ(CString("b"), GetFileNameFromPath("C:\\a\\b\\"));
    EXPECT_EQ(CString(""), GetFileNameFromPath("C:\\"));
    EXPECT_EQ(CString("Set.fcd"), GetFileNameFromPath("Set.fcd"));
    EXPECT_EQ(CString(""), GetFileNameFromPath("C:"));
    EXPECT_EQ(CString("f.txt"), GetFileNameFromPath("C:/a/f.txt"));
    EXPECT_EQ(CString("txt"), GetFileExtension("C:\\a.b\\f.txt"));
    // A dot in a folder name does not begin an extension; only the last component counts.
    EXPECT_EQ(CString(""), GetFileExtension("C:\\a.b\\f"));
    EXPECT_EQ(CString("C:\\a.b\\f"), RemoveFileExtension("C:\\a.b\\f"));
    EXPECT_EQ(CString("C:\\a.b\\f"), RemoveFileExtension("C:\\a.b\\f.txt"));
    EXPECT_EQ(CString("Kelto Ferncastle"), GetFileBaseName("C:\\Program Files\\Kelto Ferncastle.exe"));
    EXPECT_EQ(CString("\\\\srv\\"), GetPathRoot("\\\\srv\\share\\x"));
    EXPECT_EQ(CString("C:"), GetPathRoot("C:"));
    EXPECT_EQ(CString("abc\\"), GetPathRoot("abc\\d"));
    EXPECT_EQ(CString("C:\\"), GetPathRoot("C:\\x"));
    EXPECT_TRUE(IsRootPath("c:\\"));
    EXPECT_FALSE(IsRootPath("c:\\x"));
    EXPECT_EQ(CString("C"), GetPathRootName("C:\\"));
    EXPECT_EQ(CString("srv"), GetPathRootName("\\\\srv\\"));
    EXPECT_EQ(CString("C:\\a\\"), GetParentFolder("C:\\a\\b\\"));
    EXPECT_EQ(CString("C:\\"), GetParentFolder("C:\\a"));
    EXPECT_EQ(CString(""), GetParentFolder("C:\\"));
    EXPECT_EQ(CString(""), GetParentFolder("name"));
    EXPECT_EQ(CString("b\\c"), StripPathPrefix("C:\\a\\b\\c", "C:\\a"));
    // The prefix is compared with regard to case, unlike IsSamePath, and a prefix that does not
    // match gives an empty result.
    EXPECT_EQ(CString(""), StripPathPrefix("C:\\a\\b", "c:\\a"));
}

TEST(Paths, Comparisons)
{
    EXPECT_TRUE(IsSamePath("C:\\a\\", "c:\\A"));
    EXPECT_TRUE(IsSamePath("c:\\A", "C:\\a/"));
    // One trailing separator is ignored, a second one is not.
    EXPECT_FALSE(IsSamePath("C:\\a\\\\", "C:\\a"));
    // The prefix must end at a component boundary, otherwise C:\ab would count as lying inside
    // C:\a.
    EXPECT_FALSE(IsPathInside("C:\\a", "C:\\ab"));
    EXPECT_TRUE(IsPathInside("C:\\a", "C:\\a\\b"));
    EXPECT_TRUE(IsPathInside("C:\\a", "C:\\a"));
    EXPECT_TRUE(IsPathInside("C:\\a", "C:\\a/b"));
    EXPECT_TRUE(IsPathInside("C:\\", "C:\\x"));
    EXPECT_TRUE(PathsOverlap("C:\\a\\b", "C:\\a"));
    EXPECT_FALSE(PathsOverlap("C:\\a\\b", "C:\\a\\c"));
    EXPECT_EQ(CString("b\\c"), GetRelativePath("C:\\A", "c:\\a\\b/c"));
    // A path counts as inside itself, but it has no relative path to itself, so this throws just
    // like a path outside the folder.
    EXPECT_THROW(GetRelativePath("C:\\a", "C:\\a"), StatusError::Error);
    EXPECT_THROW(GetRelativePath("C:\\a", "C:\\b\\c"), StatusError::Error);
}

TEST(Paths, Wildcards)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        BOOL ignoreCase;
        bool match;
    } cases[] = {
        {L"ABC", L"a*", TRUE, true},       {L"ABC", L"a*", FALSE, false}, {L"", L"?", FALSE, false},
        {L"", L"*", FALSE, true},          {L"abc", L"a?c", FALSE, true}, {L"report.doc", L"*.doc", FALSE, true},
        {L"a.doc.txt", L"*.doc", FALSE, false}, {L"aXbXc", L"a*b*c", FALSE, true},
    };
    for (const Case& c : cases) {
        // On Windows wchar_t has 16 bits like unsigned short, which is what allows the casts. The
        // pattern has to cover the whole text, so *.doc rejects a.doc.txt; an asterisk may stand
        // for nothing, a question mark may not.
        EXPECT_EQ(c.match, MatchWildcard(reinterpret_cast<const unsigned short*>(c.text),
                                         reinterpret_cast<const unsigned short*>(c.pattern), c.ignoreCase) != FALSE);
    }
}

// Code page 932: the second byte of many double-byte characters is 0x5C, the backslash.
// The test switches the multibyte tables of this process to 932 so it runs under any locale.
class DoubleBytePaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two separate settings decide how bytes are read: the runtime's multibyte tables and the
        // code page kept in the shared instance. Both are switched to 932 so that they agree.
        m_savedMbcp = _getmbcp();
        if (_setmbcp(932) != 0)
            GTEST_SKIP() << "code page 932 is not available";
        m_savedCodePage = SingletonClass::GetInstance()->m_ansiCodePage;
        SingletonClass::GetInstance()->m_ansiCodePage = 932;
    }
    void TearDown() override
    {
        _setmbcp(m_savedMbcp);
        SingletonClass::GetInstance()->m_ansiCodePage = m_savedCodePage;
    }
    int m_savedMbcp = 0;
    UINT m_savedCodePage = 0;
};

// "表" (0x95 0x5C) and "ソ" (0x83 0x5C) end in a backslash byte.
#define HYO "\x95\x5C"
// As macros these join neighbouring literals. A hexadecimal escape ends with its own literal, so a
// letter that follows cannot be taken as another digit.
#define SO "\x83\x5C"

TEST_F(DoubleBytePaths, TrailBytesAreNoSeparators)
{
    EXPECT_EQ(CString(HYO), GetFileNameFromPath("C:\\data\\" HYO));
    EXPECT_EQ(CString(SO "." HYO), GetFileNameFromPath("C:\\" SO "." HYO "\\"));
    EXPECT_EQ(CString("C:\\" HYO "\\"), GetParentFolder("C:\\" HYO "\\" SO));
    EXPECT_EQ(CString("C:\\" HYO "\\x"), CombinePath("C:\\" HYO, "x", 0));
    // Mode 1 must not cut off the final byte, which belongs to the character, and mode 2 below
    // still has to add a real separator after it.
    EXPECT_EQ(CString("C:\\" HYO), CombinePath("C:\\" HYO, "", 1));
    EXPECT_EQ(CString("C:\\" HYO "\\"), CombinePath("C:\\" HYO, "", 2));
    EXPECT_EQ(CString("C\\" HYO), ToStoredPath("C:\\" HYO));
    CStringArray parts;
    SplitPathComponents("C:\\" HYO "\\" SO, parts, FALSE);
    ASSERT_EQ(3, (int)parts.GetSize());
    EXPECT_EQ(CString(HYO), parts[1]);
    EXPECT_EQ(CString(SO), parts[2]);
    EXPECT_TRUE(IsPathInside("C:\\" HYO, "C:\\" HYO "\\" SO));
    // Byte by byte the folder is a prefix, and the next byte is 0x5C, just like a separator. It is
    // the second half of the character that 0x95 begins, so the path is not inside.
    EXPECT_FALSE(IsPathInside("C:\\\x95", "C:\\" HYO "x"));
    EXPECT_TRUE(IsSamePath("C:\\" HYO "\\", "c:\\" HYO));
    EXPECT_EQ(2, CountPathComponents("C:\\" HYO));
}

TEST_F(DoubleBytePaths, TextHelpers)
{
    CString text = "a" HYO;
    // Both bytes of the last character have to go together; removing one would leave a lone lead
    // byte.
    EXPECT_EQ(1, RemoveLastChar(text));
    EXPECT_EQ(CString("a"), text);
    EXPECT_TRUE(IsDoubleByteCharByte("a" HYO, 2, 0));
    EXPECT_TRUE(IsDoubleByteCharByte("a" HYO, 1, 0));
    EXPECT_FALSE(IsDoubleByteCharByte("a" HYO, 0, 0));
    // A backslash is forbidden in file names, so a check that looks at single bytes would reject
    // this valid name.
    EXPECT_TRUE(IsValidFileName(HYO ".txt", FALSE));
}
