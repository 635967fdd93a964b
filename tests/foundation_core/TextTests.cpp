/*
 * Covers UI text lookup, placeholder replacement, the UTF-8 and UTF-16 converters, and small
 * string helpers. The lookup and placeholder tests work on tables inside the process-wide
 * singleton, so they clear what they put there. The converter tests call each conversion twice,
 * first without a buffer to learn the size in bytes and then with one, and use filler values
 * behind the text to catch writes beyond that size. The round-trip test changes the singleton's
 * code page and sets it back at the end.
 */
#include <gtest/gtest.h>
#include "SingletonClass.h"
#include "StringFunctions.h"
#include "TestSupport.h"
#include "TextEncoding.h"
#include "UIString.h"

namespace
{
// Empties the shared string map before and after each test, so that texts neither arrive from
// earlier tests nor stay for later ones.
class UIStringTest : public ::testing::Test
{
protected:
    void SetUp() override { Map().RemoveAll(); }
    void TearDown() override { Map().RemoveAll(); }
    static CMapStringToString& Map() { return SingletonClass::GetInstance()->m_stringMap; }
    static CString Text(const char* key)
    {
        CString text;
        GetUIString(text, 0, key);
        return text;
    }
};
}

TEST_F(UIStringTest, MissingKeyYieldsTheKey)
{
    EXPECT_EQ(CString("IDS_NOT_THERE"), Text("IDS_NOT_THERE"));
    // The key also serves as the message text when no table of values is given.
    EXPECT_EQ(CString("IDS_NOT_THERE"), BuildMessageBoxText("IDS_NOT_THERE", NULL));
}

TEST_F(UIStringTest, ReferencesExpandAndStopAtMissingKey)
{
    Map()["IDS_NAME"] = "Ferncastle";
    Map()["IDS_INNER"] = "[----IDS_NAME----]";
    Map()["IDS_OUTER"] = "Use ----IDS_INNER---- and ----IDS_NAME----.";
    // The first unknown reference ends expansion for the whole text: IDS_NAME exists, yet its
    // reference further on stays unexpanded.
    Map()["IDS_MISSING_FIRST"] = "a ----IDS_NOPE---- b ----IDS_NAME----";
    // Eight hyphens are an opening and a closing marker with no key between them; the text comes
    // back unchanged.
    Map()["IDS_SHORT"] = "--------";
    EXPECT_EQ(CString("Use [Ferncastle] and Ferncastle."), Text("IDS_OUTER"));
    EXPECT_EQ(CString("a ----IDS_NOPE---- b ----IDS_NAME----"), Text("IDS_MISSING_FIRST"));
    EXPECT_EQ(CString("--------"), Text("IDS_SHORT"));
}

TEST_F(UIStringTest, EscapedHyphensPrintAsHyphensAndAreNoReference)
{
    Map()["IDS_NAME"] = "x";
    // In the stored text each hyphen follows a single backslash. Unescaping must come after the
    // search for references, or the result would be taken for a reference to IDS_NAME.
    Map()["IDS_ESCAPED"] = "a\\-\\-\\-\\-IDS_NAME\\-\\-\\-\\-b";
    EXPECT_EQ(CString("a----IDS_NAME----b"), Text("IDS_ESCAPED"));
}

TEST_F(UIStringTest, SelfReferencesEnd)
{
    Map()["IDS_LOOP"] = "<----IDS_LOOP---->";
    // This text contains itself twice, so each round of expansion doubles the references. A limit
    // on depth alone would still allow exponential growth, hence the length check below.
    Map()["IDS_TWICE"] = "----IDS_TWICE--------IDS_TWICE----";
    Map()["IDS_PING"] = "ping ----IDS_PONG----";
    Map()["IDS_PONG"] = "pong ----IDS_PING----";
    CString loop = Text("IDS_LOOP");
    // At least four rounds are expanded before it stops, and the reference that is left over stays
    // in the text as written.
    EXPECT_EQ(0, loop.Find("<<<<"));
    EXPECT_NE(-1, loop.Find("----IDS_LOOP----"));
    EXPECT_LT(Text("IDS_TWICE").GetLength(), 100000);
    EXPECT_EQ(0, Text("IDS_PING").Find("ping pong ping pong"));
}

TEST(Placeholders, ValueHoldingItsOwnPlaceholderIsInsertedOnce)
{
    CString text = "Copy --FILE NAME-- to --FOLDER--.";
    // The inserted value contains the placeholder again. Searching must go on behind the inserted
    // text, or the replacement would never end.
    ReplacePlaceholder(text, "--FILE NAME--", "a--FILE NAME--b", FALSE);
    EXPECT_EQ(CString("Copy a--FILE NAME--b to --FOLDER--."), text);

    CMapStringToString values;
    // Each value is the other's placeholder. Swapped names in the result prove a single pass over
    // the original text; replacing one key after the other would turn both into the same name.
    values["--FILE NAME--"] = "--FOLDER--";
    values["--FOLDER--"] = "--FILE NAME--";
    text = "--FILE NAME-- in --FOLDER--";
    ReplacePlaceholders(text, values, TRUE);
    EXPECT_EQ(CString("--FOLDER-- in --FILE NAME--"), text);
}

TEST(Placeholders, EveryOccurrenceAndEmptyTable)
{
    CString given = "--N--, --N--!";
    CString all = given;
    ReplacePlaceholder(given, "--N--", "7", TRUE);
    ReplacePlaceholder(all, "--N--", "7", FALSE);
    EXPECT_EQ(CString("7, 7!"), given);
    EXPECT_EQ(given, all);
}

TEST(Placeholders, ApplicationTableIsApplied)
{
    CReplaceStringClass& table = SingletonClass::GetInstance()->m_replaceString;
    // With FALSE as the last argument the singleton's table is applied along with the given
    // placeholder; with TRUE, as used further down, --PRODUCT-- stays untouched.
    table.SetEntry("--PRODUCT--", "Kelto");
    CString text = "--PRODUCT-- saved --FILE NAME--";
    ReplacePlaceholder(text, "--FILE NAME--", "x.txt", FALSE);
    EXPECT_EQ(CString("Kelto saved x.txt"), text);
    CString only = "--PRODUCT--";
    ReplacePlaceholder(only, "--FILE NAME--", "x", TRUE);
    EXPECT_EQ(CString("--PRODUCT--"), only);
    // The table belongs to the singleton, so the entry would otherwise change the texts of later
    // tests.
    table.m_pMap->RemoveAll();
}

TEST(Placeholders, MessageTextWithAdditionalInformation)
{
    CMapStringToString values;
    values[EXTMESSAGEBOX_ADDITIONAL_INFO_KEY] = "details";
    // The additional information is appended on a new line, although the text contains no
    // placeholder for it.
    EXPECT_EQ(CString("IDS_SOME_KEY\r\ndetails"), BuildMessageBoxText("IDS_SOME_KEY", &values));
}

TEST(Codec, Utf8SequenceLengthsAndDecoding)
{
    struct Case
    {
        // A result of 0 marks bytes that cannot start a sequence: continuation bytes, 0xFE and
        // 0xFF. The old five- and six-byte leads still report their length, so that such a
        // sequence can be skipped as a whole.
        unsigned char lead;
        int length;
    } lengths[] = {{0x41, 1}, {0xC3, 2}, {0xE2, 3}, {0xF0, 4}, {0xF8, 5}, {0xFC, 6}, {0xFD, 6},
                   {0x80, 0}, {0xBF, 0}, {0xFE, 0}, {0xFF, 0}};
    for (const Case& c : lengths)
        EXPECT_EQ(c.length, GetUtf8SequenceLength(c.lead)) << (int)c.lead;

    int used = -1;
    const unsigned char bad[] = {0x80, 0x41};
    EXPECT_EQ(0u, DecodeUtf8Char(bad, 2, used));
    EXPECT_EQ(0, used);
    const unsigned char unchecked[] = {0xC3, 0x28};
    // The second byte is not checked to be a continuation byte; its low six bits are simply used:
    // (0x03 << 6) | 0x28 = 0xE8.
    EXPECT_EQ(0xE8u, DecodeUtf8Char(unchecked, 2, used));
    EXPECT_EQ(2, used);
    const unsigned char shortSequence[] = {0xE2, 0x82};
    EXPECT_EQ(0u, DecodeUtf8Char(shortSequence, 2, used));
    // The lead 0xE2 needs three bytes but only two are given, so no byte counts as used.
    EXPECT_EQ(0, used);
}

TEST(Codec, Utf16Encoding)
{
    unsigned short units[2] = {0, 0};
    int written = 0;
    // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
    // give 0xDE00. The capacity is counted in bytes, so 4 is just enough for the pair.
    EXPECT_TRUE(EncodeUtf16Char(0x1F600, units, 4, written, FALSE));
    EXPECT_EQ(4, written);
    EXPECT_EQ(0xD83D, units[0]);
    EXPECT_EQ(0xDE00, units[1]);
    EXPECT_FALSE(EncodeUtf16Char(0xFFFE, units, 4, written, FALSE));
    EXPECT_EQ(0, written);
    EXPECT_FALSE(EncodeUtf16Char(0xD800, units, 4, written, FALSE));
    // One byte of room cannot hold a 16-bit unit.
    EXPECT_FALSE(EncodeUtf16Char(0x41, units, 1, written, FALSE));
    EXPECT_TRUE(EncodeUtf16Char(0x1234, units, 2, written, TRUE));
    // The last argument swaps the bytes of the unit.
    EXPECT_EQ(0x3412, units[0]);
}

TEST(Codec, DamagedUtf8BecomesReplacementAndEnds)
{
    struct Case
    {
        // Some literals are split after an escape because a hex escape takes all hex digits that
        // follow: "\x80b" would be read as one escape.
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"ab", L"ab"},
        {"a\x80" "b", L"a\xFFFD" "b"},
        {"\xFF\xFE", L"\xFFFD\xFFFD"},
        {"a\xE2\x82", L"a\xFFFD\xFFFD"},             // cut at the end of a counted text
        {"\xED\xA0\x80z", L"\xFFFDz"},               // an encoded surrogate has no UTF-16 form
        {"\xF8\x88\x80\x80\x80!", L"\xFFFD!"},       // beyond U+10FFFF
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"\xC3(x", L"\xFFFD(x"},                     // a lead cut by a plain character
    };
    for (const Case& c : cases) {
        int length = (int)c.bytes.size();
        int bytes = ConvertUtf8ToUtf16(c.bytes.data(), length, NULL, FALSE);
        // The size includes the terminating zero: "ab" needs 6 bytes, so the vector has 7 units,
        // the zero must be at index 2 and index 3 must keep the filler 0x5555.
        std::vector<unsigned short> output(bytes / 2 + 4, 0x5555);
        EXPECT_EQ(bytes, ConvertUtf8ToUtf16(c.bytes.data(), length, output.data(), FALSE));
        EXPECT_EQ(c.expected, Wide(output.data())) << c.bytes;
        EXPECT_EQ(0, output[bytes / 2 - 1]);
        EXPECT_EQ(0x5555, output[bytes / 2]) << "wrote past the counted size";
    }
}

TEST(Codec, DamagedUtf16BecomesReplacementAndEnds)
{
    struct Case
    {
        std::vector<unsigned short> units;
        std::string expected;
    } cases[] = {
        {{'a', 'b'}, "ab"},
        {{0xDC00, 'x'}, "\xEF\xBF\xBDx"},             // a lone low surrogate
        {{0xD800, 'x'}, "\xEF\xBF\xBDx"},             // a high surrogate without its partner
        {{'y', 0xD800}, "y\xEF\xBF\xBD"},             // cut after a high surrogate
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        // The length is in bytes although the input consists of 16-bit units.
        int length = (int)(c.units.size() * 2);
        int bytes = ConvertUtf16ToUtf8(c.units.data(), length, NULL, FALSE);
        std::vector<char> output(bytes + 4, 'Z');
        EXPECT_EQ(bytes, ConvertUtf16ToUtf8(c.units.data(), length, output.data(), FALSE));
        EXPECT_EQ(c.expected, std::string(output.data()));
        EXPECT_EQ('Z', output[bytes]);
    }
    // An odd byte count leaves a half unit, which is replaced, not read past.
    unsigned short odd[2] = {'q', 'r'};
    // Three bytes are q and half of r.
    int bytes = ConvertUtf16ToUtf8(odd, 3, NULL, FALSE);
    std::vector<char> output(bytes + 1, 'Z');
    ConvertUtf16ToUtf8(odd, 3, output.data(), FALSE);
    EXPECT_EQ(std::string("q\xEF\xBF\xBD"), std::string(output.data()));
}

TEST(Codec, ZeroInsideTextEndsConversion)
{
    const char text[] = {'a', 0, 'b'};
    // Conversion stops at the embedded zero: one unit for a and one for the terminator make 4
    // bytes. A length of 0 yields 0 bytes, without a terminator, while -1 reads up to the
    // terminating zero.
    EXPECT_EQ(4, ConvertUtf8ToUtf16(text, 3, NULL, FALSE));
    EXPECT_EQ(0, ConvertUtf8ToUtf16(text, 0, NULL, FALSE));
    EXPECT_EQ(6, ConvertUtf8ToUtf16("ab", -1, NULL, FALSE));
}

TEST(Conversions, AnsiUtf8RoundTrip)
{
    TemporaryMemoryClass<char*> empty = AnsiToUtf8("");
    ASSERT_EQ(1u, empty.m_size);
    EXPECT_EQ(0, empty.m_buffer[0]);

    SingletonClass* context = SingletonClass::GetInstance();
    UINT saved = context->m_ansiCodePage;
    context->m_ansiCodePage = 1252;
    TemporaryMemoryClass<char*> utf8 = AnsiToUtf8("caf\xE9");
    EXPECT_EQ(std::string("caf\xC3\xA9"), std::string(utf8.m_buffer));
    // The size counts bytes with the terminator: three letters, two bytes for the accented one and
    // the zero.
    EXPECT_EQ(6u, utf8.m_size);
    TemporaryMemoryClass<char*> back = Utf8ToAnsi(utf8.m_buffer);
    EXPECT_EQ(std::string("caf\xE9"), std::string(back.m_buffer));
    // This is U+4E00, which code page 1252 lacks; an underscore takes its place.
    TemporaryMemoryClass<char*> missing = Utf8ToAnsi("\xE4\xB8\x80");
    EXPECT_EQ(std::string("_"), std::string(missing.m_buffer));
    TemporaryMemoryClass<char*> damaged = Utf8ToAnsi("x\x80y");
    EXPECT_EQ(3, (int)strlen(damaged.m_buffer));
    context->m_ansiCodePage = saved;
}

TEST(StringFunctions, NamesAndTexts)
{
    struct NameCase
    {
        const char* name;
        BOOL wildcards;
        bool valid;
    } names[] = {{"", FALSE, true},         {"report.txt", FALSE, true}, {" lead", FALSE, false},
                 {"trail.", FALSE, false},  {"a,b", FALSE, false},       {"a;b", FALSE, false},
                 {"*.doc", FALSE, false},   {"*.doc", TRUE, true},       {"a|b", TRUE, false}};
    for (const NameCase& c : names)
        EXPECT_EQ(c.valid, IsValidFileName(c.name, c.wildcards) != FALSE) << c.name;

    EXPECT_TRUE(IsValidVolumeNameText("BACKUP_01"));
    EXPECT_FALSE(IsValidVolumeNameText("Backup"));
    EXPECT_TRUE(IsValidVolumeNameLength(CString('A', 32)));
    EXPECT_FALSE(IsValidVolumeNameLength(CString('A', 33)));
    EXPECT_FALSE(IsValidVolumeNameLength(""));

    // The run \n\n\r collapses into one line break, and each break comes out as \r\n.
    EXPECT_EQ(CString("a\r\nb\r\n"), NormalizeLineBreaks("a\n\n\rb\n"));

    CString secret = "password";
    CompletelyEraseCString(secret);
    EXPECT_TRUE(secret.IsEmpty());

    CStringArray list;
    list.Add("Alpha");
    list.Add("beta");
    EXPECT_EQ(1, FindInStringArray(list, "BETA", 0, TRUE));
    EXPECT_EQ(-1, FindInStringArray(list, "BETA", 0, FALSE));
    // A start index beyond the end of the list finds nothing, even though the text is there.
    EXPECT_EQ(-1, FindInStringArray(list, "Alpha", 5, FALSE));
    EXPECT_EQ(0, AddUniqueToStringArray(list, "alpha", TRUE));
    // Ignoring case, the call above returned the index of the existing entry. With case respected
    // alpha is new, so it is appended at index 2.
    EXPECT_EQ(2, AddUniqueToStringArray(list, "alpha", FALSE));
    SortStringArray(list, NULL);
    EXPECT_EQ(CString("Alpha"), list[0]);
    EXPECT_EQ(CString("alpha"), list[1]);
}
