// Path splitting, number parsing, drive roots, file time texts, cut copies and file tests of
// the disc writer.
#include <gtest/gtest.h>

#include <string.h>

#include "SystemFunctions.h"

namespace
{
// Checks the helpers of SystemFunctions.h, mostly by running a table of inputs against the
// expected texts or numbers. The time test starts from calendar fields in UTC, and LocalOf turns
// the same moment into local fields, from which the expected texts are built, so the result does
// not depend on the time zone of the machine. The file test needs no prepared data, because the
// running test program serves as the file that exists.
FILETIME UtcTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)nYear;
    st.wMonth = (WORD)nMonth;
    st.wDay = (WORD)nDay;
    st.wHour = (WORD)nHour;
    st.wMinute = (WORD)nMinute;
    st.wSecond = (WORD)nSecond;
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    return ft;
}

// FileTimeToLocalFileTime applies the time offset in force now, not the one valid on the given
// date. The expected texts therefore match only while FormatFileTime converts in the same way.
SYSTEMTIME LocalOf(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    ::FileTimeToLocalFileTime(&ft, &local);
    ::FileTimeToSystemTime(&local, &st);
    return st;
}
}

TEST(SystemFunctions, PathParts)
{
    // The directory part keeps its closing backslash or colon, so directory and name joined give
    // the path again. The exception is a path that ends in a backslash after a folder: "C:\music\"
    // is its own directory part, yet still gives the name "music".
    const struct {
        const char* pszPath;
        const char* pszDirectory;
        const char* pszFileName;
    } cases[] = {
        {"C:\\x\\y\\photo.jpg", "C:\\x\\y\\", "photo.jpg"},
        {"C:file.txt", "C:", "file.txt"},
        {"name.txt", "", "name.txt"},
        {"C:\\music\\", "C:\\music\\", "music"},
        {"C:", "C:", ""},
        {"C:\\", "C:\\", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CString strDirectory, strName;
        GetDirectoryPart(strDirectory, c.pszPath);
        GetFileNamePart(strName, c.pszPath);
        EXPECT_STREQ(c.pszDirectory, strDirectory) << c.pszPath;
        EXPECT_STREQ(c.pszFileName, strName) << c.pszPath;
    }
}

TEST(SystemFunctions, DecimalTextsAndDriveRoots)
{
    // Only plain digits count, with leading zeros allowed. Anything else gives -1, so "-5" does
    // not come back as -5, and an empty text differs from "0".
    const struct {
        const char* pszText;
        long nValue;
    } numbers[] = {{"007", 7}, {"0", 0}, {"4500", 4500}, {"-5", -1}, {"12a", -1}, {"", -1}, {" 1", -1}};
    for (const auto& c : numbers)
        EXPECT_EQ(c.nValue, ParseDecimalText(c.pszText)) << '"' << c.pszText << '"';

    // The three calls share this buffer in order: index 26 is refused, so the root written for
    // index 25 is still there.
    char szRoot[8] = "keep";
    EXPECT_STREQ("C:\\", DriveIndexToRoot(szRoot, 2));
    EXPECT_STREQ("Z:\\", DriveIndexToRoot(szRoot, 25));
    EXPECT_STREQ("Z:\\", DriveIndexToRoot(szRoot, 26)) << "an index outside A-Z leaves the text";
    // Drive numbers start at 1 and indexes at 0: C is number 3 here but index 2 above. Number 0
    // stands for a path without a drive letter.
    EXPECT_EQ(3, DriveNumberOfPath("c:\\x"));
    EXPECT_EQ(0, DriveNumberOfPath("\\\\server\\share"));
    EXPECT_STREQ("D:\\", DriveNumberToRoot(4));
    EXPECT_STREQ("", DriveNumberToRoot(27));
    EXPECT_EQ(3, GetSystemKind());
}

TEST(SystemFunctions, FileTimeStylesUseTheirFormats)
{
    // Without the resource library's strings the built-in formats apply.
    InitDateTimeFormats();
    const FILETIME ft = UtcTime(2024, 3, 5, 14, 7, 9);
    const SYSTEMTIME st = LocalOf(ft);
    CString strLong, strShort, strTwoDigit;
    strTwoDigit.Format("%02d/%02d/%02d %02d:%02d:%02d", st.wYear % 100, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    strShort.Format("%04d/%02d/%02d %02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    strLong.Format("%04d/%02d/%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    // Styles 1 and 2 give the same text without seconds, style 0 shortens the year to two digits,
    // and a style past 3 gives an empty text.
    EXPECT_STREQ(strTwoDigit, FormatFileTime(ft, 0));
    EXPECT_STREQ(strShort, FormatFileTime(ft, 1));
    EXPECT_STREQ(strShort, FormatFileTime(ft, 2));
    EXPECT_STREQ(strLong, FormatFileTime(ft, 3));
    EXPECT_STREQ("", FormatFileTime(ft, 4));
    const FILETIME zero = {};
    EXPECT_STREQ("", FormatFileTime(zero, 3));
    // A NULL time must leave the target buffer alone, unlike the zero time above, which gives an
    // empty text.
    char szUnchanged[8] = "keep";
    FormatFileTime(szUnchanged, NULL, 3);
    EXPECT_STREQ("keep", szUnchanged);
}

TEST(SystemFunctions, CopyCutStopsAtTheLimitAndTerminates)
{
    const struct {
        const char* pszSource;
        size_t nMax;
        const char* pszCopy;
    } cases[] = {{"ABCDEFGH", 5, "ABCDE"}, {"ABC", 5, "ABC"}, {"ABCDE", 5, "ABCDE"}, {"ABC", 0, ""}, {"", 3, ""}};
    for (const auto& c : cases) {
        char szTarget[16];
        // The filler exposes a missing terminator: with a limit of 0 the first byte must become
        // the end of the text, or the comparison would read an 'x'.
        memset(szTarget, 'x', sizeof(szTarget));
        CopyCut(szTarget, c.pszSource, c.nMax);
        EXPECT_STREQ(c.pszCopy, szTarget) << c.pszSource << " cut at " << c.nMax;
    }
    // Source and target are the same buffer, so the copy must not overwrite characters before it
    // has read them.
    char szSame[] = "LONGNAME.TXT";
    CopyCut(szSame, szSame, 8);
    EXPECT_STREQ("LONGNAME", szSame) << "the source itself as the target";
}

TEST(SystemFunctions, FileExistsOnlyForFiles)
{
    char szProgram[MAX_PATH] = "";
    ASSERT_NE(0u, ::GetModuleFileNameA(NULL, szProgram, MAX_PATH));
    // This path ends in a backslash and names a folder that does exist, so the test tells files
    // from folders and not just present from absent.
    CString strFolder;
    GetDirectoryPart(strFolder, szProgram);
    EXPECT_TRUE(FileExists(szProgram));
    EXPECT_FALSE(FileExists(strFolder)) << "a folder";
    EXPECT_FALSE(FileExists(CString(szProgram) + ".missing"));
    EXPECT_FALSE(FileExists(""));
}
