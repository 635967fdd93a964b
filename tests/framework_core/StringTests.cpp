// CString: editing, searching, formatting, buffers, resources and double-byte text.
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(String, CopiesShareUntilWritten)
{
    CString a("shared");
    CString b = a;
    // Compares the addresses, not the text: a copy uses the same buffer until one of the two is
    // changed.
    EXPECT_EQ((LPCTSTR)a, (LPCTSTR)b);
    // The write must first give b a buffer of its own, or a would change as well.
    b.SetAt(0, 'S');
    EXPECT_STREQ(a, "shared");
    EXPECT_STREQ(b, "Shared");

    CString c = a;
    c += " text";
    EXPECT_STREQ(a, "shared");
    EXPECT_STREQ(c, "shared text");
    // The source is the buffer being extended, so it must still be readable if growing moves the
    // text.
    c += c;   // appending itself
    EXPECT_STREQ(c, "shared textshared text");

    CString d;
    EXPECT_TRUE(d.IsEmpty());
    d = "x" + a + 'y' + CString("z");
    EXPECT_STREQ(d, "xsharedyz");
    // The source points into d's own buffer, so the old text must not be freed or overwritten
    // before it has been copied.
    d = (LPCTSTR)d + 1;   // assigning a part of itself
    EXPECT_STREQ(d, "sharedyz");
}

TEST(String, PartsClampTheirArguments)
{
    const CString s("abcdef");
    // Arguments out of range are cut to fit: Mid(4, 10) has just two characters left, Mid(-2, 2)
    // starts at 0, and Right(-1) is empty. SpanIncluding stops at the first character outside its
    // set, SpanExcluding at the first one inside it.
    struct Case { CString result; const char* expected; } cases[] = {
        { s.Mid(2), "cdef" },
        { s.Mid(2, 3), "cde" },
        { s.Mid(4, 10), "ef" },
        { s.Mid(10), "" },
        { s.Mid(-2, 2), "ab" },
        { s.Left(0), "" },
        { s.Left(3), "abc" },
        { s.Left(99), "abcdef" },
        { s.Right(2), "ef" },
        { s.Right(-1), "" },
        { s.SpanIncluding("abx"), "ab" },
        { s.SpanExcluding("dz"), "abc" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result, c.expected);
}

TEST(String, SearchAndEdit)
{
    CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    // The second argument is the index to start from, while the result still counts from the
    // beginning. A start beyond the end gives -1.
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 9), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The earliest match in the text wins, not the first character of the set: 'b' is at 2, 'c' at
    // 4.
    EXPECT_EQ(s.FindOneOf("cb"), 2);

    // Replace goes through the text once from the left and doesn't look at what it put in: "..."
    // becomes ".." and "aaa" with "a" to "aa" stops at six letters. An empty search text changes
    // nothing. Delete takes no more than is there, and Insert beyond the end appends.
    struct Case { const char* before; CString (*edit)(CString); const char* after; } cases[] = {
        { "a..b...c", [](CString t) { t.Replace("..", "."); return t; }, "a.b..c" },
        { "aaa", [](CString t) { t.Replace("a", "aa"); return t; }, "aaaaaa" },
        { "x/y/z", [](CString t) { t.Replace('/', '\\'); return t; }, "x\\y\\z" },
        { "abc", [](CString t) { t.Replace("", "q"); return t; }, "abc" },
        { "a-b-c", [](CString t) { t.Remove('-'); return t; }, "abc" },
        { "abcdef", [](CString t) { t.Delete(1, 2); return t; }, "adef" },
        { "abcdef", [](CString t) { t.Delete(4, 10); return t; }, "abcd" },
        { "abc", [](CString t) { t.Insert(1, "XY"); return t; }, "aXYbc" },
        { "abc", [](CString t) { t.Insert(9, 'Z'); return t; }, "abcZ" },
        { " \t x y \r\n", [](CString t) { t.TrimLeft(); t.TrimRight(); return t; }, "x y" },
        { "xxabcxx", [](CString t) { t.TrimLeft('x'); return t; }, "abcxx" },
        { "abc;;,", [](CString t) { t.TrimRight(";,"); return t; }, "abc" },
        { "MiXeD", [](CString t) { t.MakeUpper(); return t; }, "MIXED" },
        { "MiXeD", [](CString t) { t.MakeLower(); return t; }, "mixed" },
        { "abc", [](CString t) { t.MakeReverse(); return t; }, "cba" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.edit(CString(c.before)), c.after) << c.before;

    CString strCount("a,b,c");
    // Replace returns the number of replacements, not the new length.
    EXPECT_EQ(strCount.Replace(",", ";"), 2);
    EXPECT_EQ(strCount.Replace('x', 'y'), 0);
}

TEST(String, Comparisons)
{
    CString s("Apple");
    EXPECT_EQ(s.Compare("Apple"), 0);
    // Compare goes by character codes, where 'A' (65) comes before 'a' (97).
    EXPECT_LT(s.Compare("apple"), 0);
    EXPECT_EQ(s.CompareNoCase("aPPLE"), 0);
    EXPECT_GT(s.CompareNoCase("APP"), 0);
    EXPECT_TRUE(s == "Apple");
    EXPECT_TRUE("Apple" == s);
    EXPECT_TRUE(s != CString("Pear"));
    EXPECT_TRUE(s < "Banana");
    EXPECT_TRUE(CString("b") > s);
}

TEST(String, FormatForms)
{
    CString strName("disc");
    CString s;
    // The 64-bit cases use values that don't fit in 32 bits, so a wrongly sized argument would
    // show. "%-10s" pads "disc" with six spaces, and there the CString is passed without a cast.
    struct Case { CString (*format)(const CString& name); const char* expected; } cases[] = {
        { [](const CString&) { CString t; t.Format("%d", -12); return t; }, "-12" },
        { [](const CString&) { CString t; t.Format("%I64d", -1234567890123LL); return t; }, "-1234567890123" },
        { [](const CString&) { CString t; t.Format("%I64u", 18446744073709551615ULL); return t; }, "18446744073709551615" },
        { [](const CString&) { CString t; t.Format("%05X", 0xAB); return t; }, "000AB" },
        { [](const CString&) { CString t; t.Format("%04X", 0x1F); return t; }, "001F" },
        { [](const CString&) { CString t; t.Format("0x%08X", 0xBEEF); return t; }, "0x0000BEEF" },
        { [](const CString& n) { CString t; t.Format("%-10s%s", n, "|"); return t; }, "disc      |" },
        { [](const CString& n) { CString t; t.Format("[%s]", (LPCTSTR)n); return t; }, "[disc]" },
        { [](const CString&) { CString t; t.Format("%s", ""); return t; }, "" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.format(strName), c.expected);

    // The text being formatted may be one of the arguments.
    s = "abc";
    // s is the target and both arguments, so the result has to be complete before the old text is
    // released.
    s.Format("%s-%s", s, s);
    EXPECT_STREQ(s, "abc-abc");

    CString strLong;
    strLong.Format("%s", (LPCTSTR)CString('z', 5000));
    EXPECT_EQ(strLong.GetLength(), 5000);

    // A bare %1 takes a string; other types name their format between exclamation marks, as %2!d!
    // does.
    s.FormatMessage("%1 and %2!d!", "one", 2);
    EXPECT_STREQ(s, "one and 2");
}

TEST(String, BufferAccess)
{
    CString s("secret");
    CString shared = s;
    // GetBuffer gives s a buffer of its own before handing out the pointer, which is why the wipe
    // can't reach shared.
    LPTSTR p = s.GetBuffer(s.GetLength());
    memset(p, 0, (size_t)s.GetLength());   // wiping in place does not touch the copy
    // Without an argument the length is found from the first zero character. That is now at index
    // 0, so the string becomes empty.
    s.ReleaseBuffer();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(shared, "secret");

    CString t;
    // Reserves room for 64 characters. The direct write doesn't update the length; ReleaseBuffer
    // sets it to 16 afterwards.
    p = t.GetBuffer(64);
    lstrcpyA(p, "filled by an API");
    t.ReleaseBuffer();
    EXPECT_EQ(t.GetLength(), 16);
    EXPECT_STREQ(t, "filled by an API");

    // Asking for less than the current length keeps the text, so giving the length 6 to
    // ReleaseBuffer cuts it to "filled".
    p = t.GetBuffer(4);
    t.ReleaseBuffer(6);
    EXPECT_STREQ(t, "filled");

    // Sets the length and the terminator at once, so no ReleaseBuffer is needed. FreeExtra then
    // gives back spare memory without changing the text.
    p = t.GetBufferSetLength(3);
    EXPECT_STREQ(t, "fil");
    t.FreeExtra();
    EXPECT_STREQ(t, "fil");
}

TEST(String, LoadsResourceStrings)
{
    CString s;
    EXPECT_TRUE(s.LoadString(500));
    EXPECT_STREQ(s, "Backup of %1 finished");
    // String resources are stored in blocks of 16: 496 to 511 holds 500, and 512 to 527 holds 517.
    EXPECT_TRUE(s.LoadString(517));
    EXPECT_STREQ(s, "Second block");
    // 502 lies in the same block as 500, so the block is found but has no such string. The failed
    // load also clears the old text.
    EXPECT_FALSE(s.LoadString(502));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.LoadString(9999));

    // The pointer is really a number below 0x10000, which the constructor recognises and loads as
    // a resource string.
    CString fromId((LPCTSTR)MAKEINTRESOURCE(500));
    EXPECT_STREQ(fromId, "Backup of %1 finished");

    // Given a number in place of a format text, Format loads the format from string resource 501.
    s.Format(501, "C:\\", 3);
    EXPECT_STREQ(s, "C:\\ has 3 files");

    AfxFormatString1(s, 500, "drive D");
    EXPECT_STREQ(s, "Backup of drive D finished");
}

TEST(String, WideTextIsConverted)
{
    CString s(L"plain");
    EXPECT_STREQ(s, "plain");
    s = L"";
    EXPECT_TRUE(s.IsEmpty());
}

// Double-byte text: the program runs with LC_ALL=ja_JP.UTF-8, which gives code page 932.
// Several characters there have a trail byte equal to '\\' (0x5C) or to an ASCII letter.
class DoubleByteString : public ::testing::Test
{
protected:
    // Runs before each test of the fixture. A fatal failure here keeps the test body from running,
    // so a wrong code page is reported once per test and not as a string of odd mismatches.
    void SetUp() override
    {
        if (::GetACP() != 932)
            GTEST_FAIL() << "needs code page 932: run with LC_ALL=ja_JP.UTF-8";
    }
};

namespace {
const char kHyo[] = "\x95\x5C";   // a kanji whose trail byte is '\\'
const char kSo[] = "\x83\x5C";    // a katakana whose trail byte is '\\'
const char kKaA[] = "\x83\x61";   // a katakana whose trail byte is 'a'
}

TEST_F(DoubleByteString, SearchesStepOverTrailBytes)
{
    // Seven bytes: kHyo at 0 and 1, a backslash at 2, kSo at 3 and 4, a backslash at 5, 'x' at 6.
    // The bytes at 1 and 4 are also 0x5C but belong to characters, so the searches must answer 2
    // and 5.
    CString s = CString(kHyo) + "\\" + kSo + "\\x";
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find('\\', 3), 5);
    EXPECT_EQ(s.ReverseFind('\\'), 5);
    EXPECT_EQ(CString(kHyo).Find('\\'), -1);
    EXPECT_EQ(CString(kHyo).ReverseFind('\\'), -1);
    EXPECT_EQ(s.Find("\\x"), 5);
    EXPECT_EQ(CString(kHyo).Find("\\"), -1);
    EXPECT_EQ(s.FindOneOf("\\"), 2);

    CString strPath = CString("C:\\") + kSo + "\\file";
    // Replacing byte by byte would also change the second byte of kSo and turn it into another
    // character.
    strPath.Replace('\\', '/');
    EXPECT_STREQ(strPath, (CString("C:/") + kSo + "/file"));
    strPath.Replace("/", "\\");
    EXPECT_STREQ(strPath, (CString("C:\\") + kSo + "\\file"));
}

TEST_F(DoubleByteString, CaseChangesKeepTrailBytes)
{
    // The trail byte of kKaA is 0x61. Upper-casing it as a letter would give 0x41 and thereby a
    // different character, so only the plain letters around it may change.
    CString s = CString("a") + kKaA + "b";
    s.MakeUpper();
    EXPECT_STREQ(s, (CString("A") + kKaA + "B"));
    s.MakeLower();
    EXPECT_STREQ(s, (CString("a") + kKaA + "b"));
    // The two differ only in the trail byte, as 'a' and 'A' do, yet they are different characters
    // and must not compare equal.
    EXPECT_NE(CString(kKaA).CompareNoCase("\x83\x41"), 0);
    EXPECT_EQ((CString("X") + kKaA).CompareNoCase(CString("x") + kKaA), 0);
}

TEST_F(DoubleByteString, TrimmingAndRemovalRespectCharacters)
{
    CString s = CString("  ") + kHyo + "  ";
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ(s, kHyo);

    // The bytes are 83 5C 5C. Only the last is a backslash; trimming from the end by bytes would
    // remove both and leave half a character.
    s = CString(kSo) + "\\";
    s.TrimRight('\\');
    EXPECT_STREQ(s, kSo);

    s = CString(kSo) + "\\" + kHyo;
    // Three bytes here equal 0x5C, but just the middle one is a character by itself, so the count
    // is 1.
    EXPECT_EQ(s.Remove('\\'), 1);
    EXPECT_STREQ(s, (CString(kSo) + kHyo));
}

TEST_F(DoubleByteString, ArchiveFormCountsBytes)
{
    CMemFile file;
    CString s = CString(kHyo) + kSo;
    {
        CArchive ar(&file, CArchive::store);
        ar << s;
    }
    // The length prefix counts bytes, not characters: two characters are stored as 4.
    EXPECT_EQ(MemFileBytes(file), B({ 4, 0x95, 0x5C, 0x83, 0x5C }));
}
