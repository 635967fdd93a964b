/*
 * Drives the string map reader with files whose exact bytes each test chooses, then looks at the
 * resulting map or text. The fixture's Load writes the bytes into a scratch folder and passes the
 * path to the loader, so encoding detection, comment skipping, escapes and code page conversion
 * are exercised together. The conversion depends on a code page held in a process-wide singleton,
 * which the fixture sets before a test and puts back afterwards. Two further tests call the escape
 * decoder and the UTF-8 check directly, without files.
 */
#include <gtest/gtest.h>
#include "ReadStringMapFileParams.h"
#include "SingletonClass.h"
#include "StatusError.h"
#include "StringMapFile.h"
#include "TestSupport.h"

namespace
{
const std::string kBom = "\xEF\xBB\xBF";

CString Value(const CMapStringToString& map, const char* key)
{
    // The marker text keeps an absent key distinct from a key that is present with an empty value.
    CString value;
    if (!map.Lookup(key, value))
        return CString("<missing>");
    return value;
}

// Texts are converted to the context's code page; the tests pin it (1252 unless a test
// says otherwise) so they give the same results under any locale.
class StringMapFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton outlives the test, so the old code page is kept for TearDown; otherwise
        // 1252, or the 932 one test sets, would leak into later tests.
        m_savedCodePage = SingletonClass::GetInstance()->m_ansiCodePage;
        SingletonClass::GetInstance()->m_ansiCodePage = 1252;
    }
    void TearDown() override { SingletonClass::GetInstance()->m_ansiCodePage = m_savedCodePage; }
    UINT m_savedCodePage = 0;
    int Load(const std::string& bytes, CMapStringToString& map)
    {
        // Repeated calls within a test replace the same map.txt, because WriteFile creates it with
        // CREATE_ALWAYS.
        CString path = m_folder.WriteFile("map.txt", bytes);
        return LoadStringMapFile(path, map);
    }
    ScratchFolder m_folder;
};
}

TEST_F(StringMapFileTest, ReadsUtf8WithMarkAndLastEntryWins)
{
    CMapStringToString map;
    ASSERT_EQ(0, Load(kBom + "\"IDS_A\" = \"first\";\r\n\"IDS_B\"=\"two\";\n\"IDS_A\" = \"second\";\n", map));
    EXPECT_EQ(CString("second"), Value(map, "IDS_A"));
    EXPECT_EQ(CString("two"), Value(map, "IDS_B"));
    // Three entries are read, but the repeated IDS_A replaces its earlier value, which leaves two
    // keys.
    EXPECT_EQ(2, (int)map.GetCount());
}

TEST_F(StringMapFileTest, Utf16ByteOrders)
{
    // Little-endian text is listed only with a mark; the unmarked form has its own test, since it
    // is read in the other byte order.
    struct Case
    {
        bool bigEndian;
        bool mark;
    } cases[] = {{true, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        CMapStringToString map;
        std::wstring body = L"\"IDS_K\" = \"caf\x00E9\";";
        ASSERT_EQ(0, Load(Utf16Bytes(body, c.bigEndian, c.mark), map)) << c.bigEndian << c.mark;
        // Bytes compared, not multibyte texts: 0xE9 is a lead byte in some code pages.
        EXPECT_EQ(std::string("caf\xE9"), std::string(Value(map, "IDS_K"))) << "big-endian " << c.bigEndian << " mark "
                                                                             << c.mark;
    }
}

TEST_F(StringMapFileTest, LittleEndianWithoutMarkIsReadBigEndian)
{
    CMapStringToString map;
    // A quote is stored as 0x22 0x00, which read big-endian is 0x2200. No quote is recognised, so
    // the load succeeds but finds no entry.
    ASSERT_EQ(0, Load(Utf16Bytes(L"\"IDS_K\" = \"v\";", false, false), map));
    EXPECT_EQ(0, (int)map.GetCount());
}

TEST_F(StringMapFileTest, EmptyFileSucceedsWithNoEntries)
{
    CMapStringToString map;
    EXPECT_EQ(0, Load("", map));
    EXPECT_EQ(0, (int)map.GetCount());
}

TEST_F(StringMapFileTest, MissingFileIsFileError)
{
    CMapStringToString map;
    EXPECT_EQ(StatusError::FileError, LoadStringMapFile(m_folder.Path("none.txt"), map));
    EXPECT_EQ(StatusError::FileError, LoadStringMapFile("", map));
}

TEST_F(StringMapFileTest, CommentsAndEscapes)
{
    CMapStringToString map;
    // C++ escaping hides what the file holds: \\t here is a backslash and a t in the file, and
    // \"\" is a doubled quote that stands for one quote inside a value. An unknown escape such as
    // \q keeps its backslash.
    std::string text = kBom +
                       "// \"IDS_COMMENTED\" = \"x\";\n"
                       "/* \"IDS_BLOCK\" = \"x\"; */\n"
                       "\"IDS_TAB\" = \"a\\tb\";\n"
                       "\"IDS_QUOTE\" = \"say \"\"hi\"\"\";\n"
                       "\"IDS_UNKNOWN\" = \"a\\qb\";\n"
                       "\"IDS_SLASH\" = \"http:\\/\\/host\";\n"
                       "\"IDS_CUT\" = \"before// after\";\n"
                       "\";\n"
                       "\"IDS_NEWLINE\" = \"one\\ntwo\";\n"
                       "\"IDS_BACKSLASH\" = \"C:\\\\--PATH--\";\n";
    ASSERT_EQ(0, Load(text, map));
    CString dummy;
    EXPECT_FALSE(map.Lookup("IDS_COMMENTED", dummy));
    EXPECT_FALSE(map.Lookup("IDS_BLOCK", dummy));
    EXPECT_EQ(CString("a\tb"), Value(map, "IDS_TAB"));
    EXPECT_EQ(CString("say \"hi\""), Value(map, "IDS_QUOTE"));
    EXPECT_EQ(CString("a\\qb"), Value(map, "IDS_UNKNOWN"));
    EXPECT_EQ(CString("http://host"), Value(map, "IDS_SLASH"));
    // The line comment swallowed the rest of the line; the value ends at the next line's quote.
    EXPECT_EQ(CString("before\n"), Value(map, "IDS_CUT"));
    EXPECT_EQ(CString("one\ntwo"), Value(map, "IDS_NEWLINE"));
    EXPECT_EQ(CString("C:\\--PATH--"), Value(map, "IDS_BACKSLASH"));
}

TEST_F(StringMapFileTest, BlockCommentNeedsAsteriskSlash)
{
    CMapStringToString map;
    ASSERT_EQ(0, Load(kBom + "/* open **/ \"IDS_HIDDEN\" = \"x\"; */ \"IDS_SEEN\" = \"y\";", map));
    CString dummy;
    EXPECT_FALSE(map.Lookup("IDS_HIDDEN", dummy));
    EXPECT_EQ(CString("y"), Value(map, "IDS_SEEN"));
}

TEST_F(StringMapFileTest, EntryWithoutSemicolonSwallowsUpToNextSemicolon)
{
    CMapStringToString map;
    // After the value of IDS_A the reader skips to the next semicolon, which is the one closing
    // IDS_B. That whole entry is lost and reading resumes with IDS_C.
    ASSERT_EQ(0, Load(kBom + "\"IDS_A\" = \"a\"\n\"IDS_B\" = \"b\";\n\"IDS_C\" = \"c\";", map));
    EXPECT_EQ(CString("a"), Value(map, "IDS_A"));
    CString dummy;
    EXPECT_FALSE(map.Lookup("IDS_B", dummy));
    EXPECT_EQ(CString("c"), Value(map, "IDS_C"));
}

TEST_F(StringMapFileTest, IncompleteLastEntryIsDropped)
{
    CMapStringToString map;
    ASSERT_EQ(0, Load(kBom + "\"IDS_A\" = \"a\";\n\"IDS_B\" = \"unfinished", map));
    EXPECT_EQ(1, (int)map.GetCount());
}

TEST_F(StringMapFileTest, LongValuesGrowInsteadOfOverflowing)
{
    // Key and value have different large sizes, 9004 and 20000 characters, and the short entry
    // behind them shows that reading continues at the right place.
    std::string longValue(20000, 'x');
    std::string longKey = "IDS_" + std::string(9000, 'K');
    CMapStringToString map;
    ASSERT_EQ(0, Load(kBom + "\"" + longKey + "\" = \"" + longValue + "\";\n\"IDS_AFTER\" = \"ok\";", map));
    EXPECT_EQ(CString(longValue.c_str()), Value(map, longKey.c_str()));
    EXPECT_EQ(CString("ok"), Value(map, "IDS_AFTER"));
}

TEST_F(StringMapFileTest, DamagedAndSupplementaryCharactersHaveADefinedForm)
{
    // A stray continuation byte, a lead byte without its tail inside the text, and
    // U+1F600 (four bytes): none may stop the reader or spill into the next entry.
    CMapStringToString map;
    std::string text = kBom + "\"IDS_BAD\" = \"a\x80z\";\n\"IDS_WIDE\" = \"[\xF0\x9F\x98\x80]\";\n\"IDS_END\" = \"e\";";
    ASSERT_EQ(0, Load(text, map));
    CString bad = Value(map, "IDS_BAD");
    // The stray byte turns into exactly one character between a and z. Which character is left
    // open, so only the length and both neighbours are checked.
    EXPECT_EQ(3, bad.GetLength());
    EXPECT_EQ('a', bad[0]);
    EXPECT_EQ('z', bad[2]);
    // A lead byte whose tail is cut by the closing quote keeps the quote.
    map.RemoveAll();
    ASSERT_EQ(0, Load(kBom + "\"IDS_CUT\" = \"x\xE2\";\n\"IDS_NEXT\" = \"n\";", map));
    // 0xE2 announces a three-byte sequence. Taking the next two bytes unchecked would eat the
    // quote and the semicolon; instead the value is x plus one substitute character.
    EXPECT_EQ(2, Value(map, "IDS_CUT").GetLength());
    EXPECT_EQ(CString("n"), Value(map, "IDS_NEXT"));
    ASSERT_EQ(0, Load(kBom + "\"IDS_BAD\" = \"a\x80z\";\n\"IDS_WIDE\" = \"[\xF0\x9F\x98\x80]\";\n\"IDS_END\" = \"e\";", map));
    CString wide = Value(map, "IDS_WIDE");
    EXPECT_EQ('[', wide[0]);
    EXPECT_EQ(']', wide[wide.GetLength() - 1]);
    EXPECT_EQ(CString("e"), Value(map, "IDS_END"));
}

TEST(StringMapParser, EscapeLetters)
{
    struct Case
    {
        // The letter is passed by reference and replaced by its decoded value. A result of 0 means
        // a known escape; for q the result is 1 and the letter stays as it was.
        unsigned short letter;
        int result;
        unsigned short decoded;
    } cases[] = {{'"', 0, '"'}, {'\'', 0, '\''}, {'?', 0, '?'}, {'\\', 0, '\\'}, {'a', 0, 7},  {'b', 0, 8},
                 {'f', 0, 12},  {'n', 0, 10},    {'r', 0, 13},  {'t', 0, 9},     {'v', 0, 11}, {'q', 1, 'q'}};
    for (const Case& c : cases) {
        unsigned short ch = c.letter;
        EXPECT_EQ(c.result, DecodeStringEscape(ch)) << (char)c.letter;
        EXPECT_EQ(c.decoded, ch) << (char)c.letter;
    }
}

TEST(StringMapParser, IsUtf8Text)
{
    struct Case
    {
        // The count is passed separately because some samples contain a zero byte, which speaks
        // against UTF-8: "ab\0c" is refused although its other bytes are plain ASCII. A single
        // byte is refused as well.
        const char* bytes;
        int count;
        bool utf8;
    } cases[] = {
        {"a", 1, false},
        {"\xEF\xBB\xBF", 3, true},
        {"\xFF\xFE\x41\x00", 4, false},
        {"ab\0c", 4, false},
        {"plain text", 10, true},
        {"caf\xC3\xA9", 5, true},
        {"\x80x", 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.utf8, IsUtf8Text(reinterpret_cast<const unsigned char*>(c.bytes), c.count) != FALSE) << c.bytes;
}

TEST_F(StringMapFileTest, ReadTextFileBothEncodings)
{
    CString text;
    ASSERT_EQ(0, ReadTextFile(m_folder.WriteFile("a.txt", kBom + "line one\r\nline two"), text));
    EXPECT_EQ(CString("line one\r\nline two"), text);
    ASSERT_EQ(0, ReadTextFile(m_folder.WriteFile("b.txt", Utf16Bytes(L"Hello", true, false)), text));
    EXPECT_EQ(CString("Hello"), text);
    ASSERT_EQ(0, ReadTextFile(m_folder.WriteFile("c.txt", Utf16Bytes(L"Hi", false, true)), text));
    EXPECT_EQ(CString("Hi"), text);
    // A file of one byte is a file error here, whereas LoadStringMapFile accepts an empty file.
    EXPECT_EQ(StatusError::FileError, ReadTextFile(m_folder.WriteFile("d.txt", "x"), text));
}

TEST_F(StringMapFileTest, TextsAreConvertedToTheContextCodePage)
{
    // Replaces the 1252 set by SetUp; TearDown still restores the value from before the test.
    SingletonClass::GetInstance()->m_ansiCodePage = 932;
    CMapStringToString map;
    // U+8868 is 0x95 0x5C in code page 932; its second byte is a backslash.
    ASSERT_EQ(0, Load(kBom + "\"IDS_JA\" = \"\xE8\xA1\xA8\";", map));
    // Escapes must be handled before the conversion to the code page. Done afterwards, the 0x5C
    // byte would look like a backslash in front of the closing quote.
    EXPECT_EQ(CString("\x95\x5C"), Value(map, "IDS_JA"));
}
