#include <afx.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"

namespace {

typedef TemporaryMemoryClass<char*> Holder;

Holder Text(const char* text)
{
    Holder h;
    const size_t n = strlen(text) + 1;
    h.Resize((unsigned int)n);
    memcpy(h.m_buffer, text, n);
    return h;
}

Holder Key(const char* password)
{
    return DeriveConvertKey(password, (int)strlen(password), 0, FALSE);
}

std::string AsString(const Holder& h)
{
    return h.m_size ? std::string(h.m_buffer, h.m_size) : std::string();
}

} // namespace

// Pins the derivation, the key table and the check data: stored backup sets depend on them.
TEST(KeyMaterial, DerivationIsStable)
{
    const Holder key = Key("Secret-1");
    ASSERT_EQ(56u, key.m_size);
    EXPECT_EQ(std::string("Secret-1U&WY5JY<r\\CX\\\".mgR1t-,t5XWk&WU^Zj m\".D\"-&1uR1goP"), AsString(key));

    const Holder protectedKey = DeriveConvertKey("Larkin-2003.9.14&Bracken-2004.2.27", 34, 0x01020304, TRUE);
    EXPECT_EQ(std::string("<a2k@nY2A0 .8.}4\\B2a_kHnY2A0c.'.'7AfWfWBshz&'Y?Jg5C.JUWy"), AsString(protectedKey));

    Holder block, value;
    ASSERT_TRUE(RunConvertChainCheck(key, kConvertKindBlowfish, block, value));
    ASSERT_EQ(256u, block.m_size);
    const unsigned char expected[8] = {0x50, 0x24, 0x07, 0x6E, 0x54, 0xA0, 0x06, 0x32};
    EXPECT_EQ(0, memcmp(expected, block.m_buffer, 8));
}

TEST(KeyMaterial, DerivationRules)
{
    // Every key byte is a character of the alphabet.
    const Holder key = Key("pass word~");
    ASSERT_EQ(56u, key.m_size);
    const Holder asText = [&] {
        Holder t;
        t.Resize(57);
        memcpy(t.m_buffer, key.m_buffer, 56);
        t.m_buffer[56] = 0;
        return t;
    }();
    EXPECT_TRUE(IsValidPasswordText(asText));

    // Empty text or a character outside the alphabet: no key material.
    EXPECT_EQ(0u, DeriveConvertKey("", 0, 0, FALSE).m_size);
    EXPECT_EQ(0u, DeriveConvertKey("abc", 0, 0, FALSE).m_size);
    EXPECT_EQ(0u, DeriveConvertKey("ab\tc", 4, 0, FALSE).m_size);
    EXPECT_EQ(0u, DeriveConvertKey("ab\xE9", 3, 0, FALSE).m_size);

    // Without the value any value gives the same material; with it, values differ.
    EXPECT_EQ(AsString(DeriveConvertKey("abc", 3, 1, FALSE)), AsString(DeriveConvertKey("abc", 3, 0xFFFF, FALSE)));
    EXPECT_NE(AsString(DeriveConvertKey("abc", 3, 1, TRUE)), AsString(DeriveConvertKey("abc", 3, 2, TRUE)));

    // One character: the bytes differ only through the offset, so each pass-sized run
    // (one byte per pass here) repeats with a period set by the alphabet size.
    const Holder one = Key("x");
    ASSERT_EQ(56u, one.m_size);
    EXPECT_NE(one.m_buffer[0], one.m_buffer[1]);
    EXPECT_NE(AsString(one), AsString(Key("y")));

    // A text read backwards on odd passes: "ab" and "ba" give different material.
    EXPECT_NE(AsString(Key("ab")), AsString(Key("ba")));
}

TEST(KeyMaterial, PasswordCheck)
{
    const Holder right = Key("Right-Password-7");
    const Holder wrong = Key("Wrong-Password-7");
    Holder block, value;
    ASSERT_TRUE(RunConvertChainCheck(right, kConvertKindBlowfish, block, value));
    ASSERT_EQ(256u, block.m_size);
    ASSERT_EQ(4u, value.m_size);
    EXPECT_EQ(0, value.m_buffer[0] | value.m_buffer[1] | value.m_buffer[2] | value.m_buffer[3]);

    EXPECT_TRUE(CheckConvertPassword(right, kConvertKindBlowfish, block, value));
    EXPECT_FALSE(CheckConvertPassword(wrong, kConvertKindBlowfish, block, value));

    Holder shortBlock = block;
    shortBlock.Resize(255);
    EXPECT_FALSE(CheckConvertPassword(right, kConvertKindBlowfish, shortBlock, value));
    Holder longValue = value;
    longValue.Resize(5);
    EXPECT_FALSE(CheckConvertPassword(right, kConvertKindBlowfish, block, longValue));

    // No key material (an invalid password): the check fails.
    EXPECT_FALSE(CheckConvertPassword(Holder(), kConvertKindBlowfish, block, value));
    EXPECT_FALSE(RunConvertChainCheck(Holder(), kConvertKindBlowfish, block, value));
    EXPECT_EQ(0u, block.m_size);
    EXPECT_EQ(0u, value.m_size);
}

TEST(KeyMaterial, CheckWithoutEncryptionIsThePlainCheckData)
{
    Holder block, value, other, otherValue;
    ASSERT_TRUE(RunConvertChainCheck(Holder(), kConvertKindNoEncryption, block, value));
    ASSERT_EQ(256u, block.m_size);
    ASSERT_EQ(4u, value.m_size);
    EXPECT_EQ(std::string(4, '\0'), AsString(value));
    ASSERT_TRUE(RunConvertChainCheck(Key("anything"), kConvertKindNoEncryption, other, otherValue));
    EXPECT_EQ(AsString(block), AsString(other));
    Holder cipher, cipherValue;
    ASSERT_TRUE(RunConvertChainCheck(Key("anything"), kConvertKindBlowfish, cipher, cipherValue));
    EXPECT_NE(AsString(block), AsString(cipher));

    EXPECT_FALSE(RunConvertChainCheck(Key("anything"), 3000, block, value));
    EXPECT_EQ(0u, block.m_size);
}

TEST(KeyMaterial, ProtectionWithKeyText)
{
    const char kText[] = "Sample-2001.1.01&Another-2002.2.02";
    const Holder key = Key("Schedule-Password");
    const Holder sealed = EncodeWithKeyText(key, 7, kText, 34);
    ASSERT_EQ(56u, sealed.m_size);
    EXPECT_NE(AsString(key), AsString(sealed));
    EXPECT_EQ(AsString(key), AsString(DecodeWithKeyText(sealed, 7, kText, 34)));
    EXPECT_NE(AsString(key), AsString(DecodeWithKeyText(sealed, 8, kText, 34)));
    EXPECT_NE(AsString(sealed), AsString(EncodeWithKeyText(key, 8, kText, 34)));

    // Too much data for the single 64 KB output end; no key text.
    Holder big;
    big.Resize(65537);
    memset(big.m_buffer, 'a', big.m_size);
    EXPECT_EQ(0u, EncodeWithKeyText(big, 7, kText, 34).m_size);
    EXPECT_EQ(0u, EncodeWithKeyText(key, 7, "", 0).m_size);
}

// The shipped setting file lies beside the test program as it lies beside the programs.
TEST(KeyMaterial, ProtectionWithInstalledSetting)
{
    Holder text;
    ASSERT_TRUE(GetProtectionKeyText(text));
    EXPECT_EQ(35u, text.m_size);
    EXPECT_EQ(34u, strlen(text.m_buffer));

    const Holder key = Key("Schedule-Password");
    const Holder sealed = EncodeWithBuiltInKey(key, 42);
    ASSERT_EQ(56u, sealed.m_size);
    EXPECT_EQ(AsString(key), AsString(DecodeWithBuiltInKey(sealed, 42)));
    EXPECT_NE(AsString(key), AsString(DecodeWithBuiltInKey(sealed, 43)));
    EXPECT_EQ(AsString(sealed), AsString(EncodeWithKeyText(key, 42, text.m_buffer, 34)));
}

TEST(KeyMaterial, PasswordTexts)
{
    struct Case
    {
        const char* text;
        BOOL valid;
        BOOL strong;
    } cases[] = {
        {"", TRUE, FALSE},
        {"abcDEF123", TRUE, FALSE},
        {"abc123!", TRUE, TRUE},
        {"!", TRUE, FALSE},
        {"with space 1", TRUE, TRUE},
        {"tab\there1", FALSE, TRUE},
        {"caf\xE9" "1", FALSE, TRUE},
        {"~`{}|", TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.valid, IsValidPasswordText(Text(c.text))) << c.text;
        EXPECT_EQ(c.strong, IsStrongPasswordText(Text(c.text))) << c.text;
    }
    EXPECT_TRUE(IsValidPasswordText(Holder()));
    EXPECT_FALSE(IsStrongPasswordText(Holder()));
}
