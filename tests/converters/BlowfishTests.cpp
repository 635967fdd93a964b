/*
 * Checks the Blowfish cipher on single blocks and on buffers, then the converter that applies it
 * to a stream. A converter needs a parameter holding a key, then a reset with a context, before
 * data can pass through it. Enciphering rounds the data up to whole 8-byte blocks, so the encoder
 * reports how many fill bytes it added, and the decoder must receive that count before it runs to
 * restore the exact length. Test data comes from a seeded generator, so each run sees the same
 * bytes.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "BlowfishCipherClass.h"
#include "CBlowfishEncodeClass.h"
#include "ChainDriver.h"

namespace {

// One known answer. Blocks are held as two 32-bit words, so byte order plays no part until a test
// lays them out in memory.
struct Vector
{
    unsigned char key[8];
    uint32_t plainLeft, plainRight, cipherLeft, cipherRight;
};

// Published test vectors; halves written as big-endian words there.
const Vector kVectors[] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x00000000, 0x00000000, 0x4EF99745, 0x6198DD78},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
    {{0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
    {{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, 0x11111111, 0x11111111, 0x2466DD87, 0x8B963C9D},
    {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
    {{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, 0x01234567, 0x89ABCDEF, 0x7D0CC630, 0xAFDA1EC7},
    {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}, 0x01234567, 0x89ABCDEF, 0x0ACEAB0F, 0xC6A0A28D},
    {{0x7C, 0xA1, 0x10, 0x45, 0x4A, 0x1A, 0x6E, 0x57}, 0x01A1D6D0, 0x39776742, 0x59C68245, 0xEB05282B},
};

// Stores the low byte first whatever the byte order of the machine: 0x4EF99745 becomes 45 97 F9
// 4E.
void PutLittleEndian(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char)(v >> (8 * i));
}

// Makes n pseudo-random bytes that depend only on the seed, so a failing length or size can be
// reproduced. The generator relies on unsigned arithmetic wrapping around.
std::vector<unsigned char> Bytes(size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short
        // periods; the lowest one merely alternates.
        v[i] = (unsigned char)(x >> 16);
    }
    return v;
}

} // namespace

TEST(BlowfishCipher, PublishedVectorsOnWords)
{
    for (const Vector& v : kVectors) {
        BlowfishCipherClass cipher;
        cipher.Initialize(v.key, 8);
        uint32_t l = v.plainLeft, r = v.plainRight;
        // Works in place, so the decipher call below starts from the cipher words and must bring
        // the plain ones back.
        cipher.EncipherBlock(&l, &r);
        EXPECT_EQ(v.cipherLeft, l);
        EXPECT_EQ(v.cipherRight, r);
        cipher.DecipherBlock(&l, &r);
        EXPECT_EQ(v.plainLeft, l);
        EXPECT_EQ(v.plainRight, r);
    }
}

// The stored byte order: each half little-endian, left half first.
TEST(BlowfishCipher, PublishedVectorsWithLittleEndianHalves)
{
    for (const Vector& v : kVectors) {
        BlowfishCipherClass cipher;
        cipher.Initialize(v.key, 8);
        unsigned char plain[8], expected[8], out[8];
        PutLittleEndian(plain, v.plainLeft);
        PutLittleEndian(plain + 4, v.plainRight);
        PutLittleEndian(expected, v.cipherLeft);
        PutLittleEndian(expected + 4, v.cipherRight);
        EXPECT_EQ(8u, cipher.Encode(plain, out, 8));
        EXPECT_EQ(0, memcmp(expected, out, 8));
        // Source and target are the same buffer, which covers deciphering in place as well.
        cipher.Decode(out, out, 8);
        EXPECT_EQ(0, memcmp(plain, out, 8));
    }
}

TEST(BlowfishCipher, PartialLastBlockIsCompletedWithZeros)
{
    BlowfishCipherClass cipher;
    const unsigned char key[] = "block key";
    cipher.Initialize(key, 9);

    // In place: bytes 5-7 become zero before the block is enciphered.
    unsigned char inPlace[8] = {1, 2, 3, 4, 5, 0xAA, 0xBB, 0xCC};
    // Only 5 bytes are passed as length, yet 8 are written: the caller's buffer must have room for
    // the rounded length.
    EXPECT_EQ(8u, cipher.Encode(inPlace, inPlace, 5));
    unsigned char reference[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    cipher.Encode(reference, reference, 8);
    EXPECT_EQ(0, memcmp(reference, inPlace, 8));

    // Separate buffers: the source is read for 5 bytes only; the garbage after them is ignored.
    unsigned char source[8] = {1, 2, 3, 4, 5, 0x11, 0x22, 0x33};
    unsigned char target[8];
    // A non-zero pattern makes sure that the zeros completing the block come from Encode and not
    // from what the target held before.
    memset(target, 0xEE, sizeof(target));
    EXPECT_EQ(8u, cipher.Encode(source, target, 5));
    EXPECT_EQ(0, memcmp(reference, target, 8));
    cipher.Decode(target, target, 8);
    const unsigned char plain[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(0, memcmp(plain, target, 8));

    // 21 bytes in place: blocks 0 and 1 whole, bytes 21-23 zeroed, nothing after 24 touched.
    std::vector<unsigned char> data = Bytes(32, 5);
    const std::vector<unsigned char> original = data;
    EXPECT_EQ(24u, cipher.Encode(data.data(), data.data(), 21));
    EXPECT_TRUE(std::equal(original.begin() + 24, original.end(), data.begin() + 24));
    cipher.Decode(data.data(), data.data(), 24);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 21, data.begin()));
    EXPECT_EQ(0, data[21] | data[22] | data[23]);
}

// Buffers are ciphered several blocks at a time: every length, in place or not, gives what
// enciphering block by block gives, and deciphers back.
TEST(BlowfishCipher, BuffersOfEveryLengthMatchBlockByBlock)
{
    BlowfishCipherClass cipher;
    const unsigned char key[] = "lanes key";
    cipher.Initialize(key, 9);
    // Up to 200 bytes, or 25 blocks, so runs of several blocks meet each possible number of
    // left-over blocks and bytes.
    for (unsigned int length = 0; length <= 200; ++length) {
        const std::vector<unsigned char> plain = Bytes(length, length);
        const unsigned int whole = BlowfishCipherClass::GetOutputLength(length);
        // Zero-filled to the rounded length, so the copy leaves the last block completed as Encode
        // must do it. For length 13, whole is 16 and bytes 13 to 15 stay 0.
        std::vector<unsigned char> expected(whole, 0);
        std::copy(plain.begin(), plain.end(), expected.begin());
        for (unsigned int at = 0; at < whole; at += 8) {
            uint32_t l = 0, r = 0;
            // Goes from the highest byte down so that the first byte in memory ends up lowest in
            // the word, the reverse of PutLittleEndian.
            for (int i = 3; i >= 0; --i) {
                l = (l << 8) | expected[at + i];
                r = (r << 8) | expected[at + 4 + i];
            }
            cipher.EncipherBlock(&l, &r);
            PutLittleEndian(&expected[at], l);
            PutLittleEndian(&expected[at + 4], r);
        }
        // The eight extra bytes hold a guard behind the output, and target[whole] stays a valid
        // index even at length 0.
        std::vector<unsigned char> target(whole + 8, 0xEE), inPlace(whole + 8, 0);
        std::copy(plain.begin(), plain.end(), inPlace.begin());
        ASSERT_EQ(whole, cipher.Encode(plain.data(), target.data(), length)) << length;
        ASSERT_EQ(whole, cipher.Encode(inPlace.data(), inPlace.data(), length)) << length;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), target.begin())) << length;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), inPlace.begin())) << length;
        EXPECT_EQ(0xEE, target[whole]) << length;
        std::vector<unsigned char> back(whole + 8, 0xEE);
        cipher.Decode(target.data(), back.data(), whole);
        cipher.Decode(inPlace.data(), inPlace.data(), whole);
        // Compares only the plain length; the zeros that completed the last block remain in the
        // buffer, since Decode works on whole blocks and knows no fill count.
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin())) << length;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), inPlace.begin())) << length;
        EXPECT_EQ(0xEE, back[whole]) << length;
    }
}

TEST(BlowfishCipher, OutputLengthRoundsUpToBlocks)
{
    const unsigned int cases[][2] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {65535, 65536}, {65536, 65536}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], BlowfishCipherClass::GetOutputLength(c[0])) << c[0];
}

TEST(BlowfishCipher, OnlyFirst56KeyBytesCount)
{
    const std::vector<unsigned char> key = Bytes(60, 9);
    std::vector<unsigned char> otherTail = key;
    // Indexes 57 and 59 lie past the last byte that counts, index 55, so b must agree with a.
    // Changing index 55 itself must make c differ.
    otherTail[57] ^= 0xFF;
    otherTail[59] ^= 0x01;
    std::vector<unsigned char> shorter = key;
    shorter[55] ^= 0x01;

    BlowfishCipherClass a, b, c;
    a.Initialize(key.data(), 60);
    b.Initialize(otherTail.data(), 60);
    c.Initialize(shorter.data(), 60);
    uint32_t al = 1, ar = 2, bl = 1, br = 2, cl = 1, cr = 2;
    a.EncipherBlock(&al, &ar);
    b.EncipherBlock(&bl, &br);
    c.EncipherBlock(&cl, &cr);
    EXPECT_EQ(al, bl);
    EXPECT_EQ(ar, br);
    // One differing word is enough, since half of a block could agree by chance.
    EXPECT_TRUE(al != cl || ar != cr);
}

namespace {

class BlowfishConverterTest : public ::testing::Test
{
protected:
    // Brings a converter into working state in the required order: key material, Initialize,
    // Reset. Direction 1 enciphers and 0 deciphers. The parameter is local, so a converter must
    // not hold on to its address. A failed ASSERT leaves only this helper, not the calling test.
    void Init(CBlowfishEncodeClass& converter, DWORD direction, const char* key = "converter key")
    {
        CConvertDataBaseClass::EncodeInitParam param(direction);
        ASSERT_TRUE(param.SetKeyMaterial(key, (unsigned int)strlen(key)));
        ASSERT_TRUE(converter.Initialize(&param));
        ASSERT_TRUE(converter.Reset(&m_context));
    }

    // A member of the fixture, so the address given to Reset outlives the converters, which are
    // locals of the test bodies.
    int m_context = 0;
};

} // namespace

TEST_F(BlowfishConverterTest, InitializeNeedsKeyedParameter)
{
    CBlowfishEncodeClass converter;
    CConvertDataBaseClass::InitParam plain(1);
    // The direction is valid, but this parameter type carries no key.
    EXPECT_FALSE(converter.Initialize(&plain));
    EXPECT_FALSE(converter.Initialize(NULL));
    // The right type alone is not enough either: no key material was set.
    CConvertDataBaseClass::EncodeInitParam empty(1);
    EXPECT_FALSE(converter.Initialize(&empty));
    // After a refused Initialize, conversion reports failure instead of passing data through
    // unciphered.
    EXPECT_EQ(CConvertDataBaseClass::kFailed, converter.ConvertData());
}

TEST_F(BlowfishConverterTest, InfoOnlyInItsDirection)
{
    CBlowfishEncodeClass encoder, decoder;
    Init(encoder, 1);
    Init(decoder, 0);
    DWORD info = 0;
    // The fill count leaves the encoder and enters the decoder, so each refuses the call that
    // belongs to the other direction.
    EXPECT_TRUE(encoder.GetEncodeInfo(&info));
    EXPECT_FALSE(encoder.SetDecodeInfo(&info));
    EXPECT_TRUE(decoder.SetDecodeInfo(&info));
    EXPECT_FALSE(decoder.GetEncodeInfo(&info));
    EXPECT_FALSE(encoder.GetEncodeInfo(NULL));
}

TEST_F(BlowfishConverterTest, FillCountFollowsTheLastBlock)
{
    // Sizes around the block and 65536-byte edges: 13 needs 3 fill bytes, 65535 needs 1, 2 * 65536
    // - 5 needs 5, and 0, 16 and 65536 need none.
    const size_t sizes[] = {0, 13, 16, 65535, 65536, 2 * 65536 - 5};
    for (size_t size : sizes) {
        const std::vector<unsigned char> plain = Bytes(size, (unsigned)size);
        CBlowfishEncodeClass encoder, decoder;
        Init(encoder, 1);
        Init(decoder, 0);
        std::vector<unsigned char> cipher, back;
        ASSERT_EQ(CConvertDataBaseClass::kFinished, PumpOne(encoder, plain.data(), size, 100000, cipher));
        // No fill count can be 99, so a value left untouched would fail the comparison below.
        DWORD fill = 99;
        ASSERT_TRUE(encoder.GetEncodeInfo(&fill));
        EXPECT_EQ(BlowfishCipherClass::GetOutputLength((unsigned)size), cipher.size()) << size;
        EXPECT_EQ(cipher.size() - size, fill) << size;

        ASSERT_TRUE(decoder.SetDecodeInfo(&fill));
        ASSERT_EQ(CConvertDataBaseClass::kFinished, PumpOne(decoder, cipher.data(), cipher.size(), 100000, back));
        EXPECT_TRUE(back == plain) << size;
    }
}

// An enciphered stream of exactly one buffer whose last block carries fill bytes: the decoder
// must strip them although its final read finds no data, also when the pieces arrive in
// separate input ends.
TEST_F(BlowfishConverterTest, FillStrippedWhenCipherEndsOnBufferBoundary)
{
    // 196605 bytes need 3 fill bytes, which makes the cipher exactly 196608 bytes long.
    const size_t size = 3 * 65536 - 3;
    const std::vector<unsigned char> plain = Bytes(size, 77);
    CBlowfishEncodeClass encoder;
    Init(encoder, 1);
    std::vector<unsigned char> cipher;
    ASSERT_EQ(CConvertDataBaseClass::kFinished, PumpOne(encoder, plain.data(), size, 65536, cipher));
    DWORD fill = 0;
    encoder.GetEncodeInfo(&fill);
    ASSERT_EQ(3u, fill);
    ASSERT_EQ(3u * 65536, cipher.size());

    // Each row adds up to 196608. The first cuts at the buffer size, the second at 1000, a block
    // edge inside a buffer, and the third leaves a single byte, so the last block is spread over
    // two pieces.
    const size_t splits[][3] = {{65536, 65536, 65536}, {1000, 130072, 65536}, {65536, 131071, 1}};
    for (const auto& split : splits) {
        CBlowfishEncodeClass decoder;
        Init(decoder, 0);
        decoder.SetDecodeInfo(&fill);
        std::vector<ChainPiece> pieces;
        size_t at = 0;
        for (size_t n : split) {
            pieces.push_back(ChainPiece{cipher.data() + at, n});
            at += n;
        }
        CBlowfishEncodeClass sink;   // a second stage that only copies would hide nothing
        std::vector<unsigned char> back;
        // The last argument is TRUE while more pieces follow and FALSE with the final one; the
        // fill bytes can be told from data only once the end is known.
        decoder.SetInputMemory(pieces[0].data, (LONGLONG)pieces[0].size, TRUE);
        // Larger than the whole stream, so kOutputFull counts as an error in the loop below.
        std::vector<unsigned char> out(4 * 65536);
        ULONGLONG written = 0;
        decoder.SetOutputMemory(out.data(), (LONGLONG)out.size(), &written);
        size_t piece = 0;
        int r;
        while ((r = decoder.ConvertData()) != CConvertDataBaseClass::kFinished) {
            ASSERT_NE(CConvertDataBaseClass::kFailed, r);
            ASSERT_NE(CConvertDataBaseClass::kOutputFull, r);
            if (r == CConvertDataBaseClass::kNeedInput) {
                // Asking for more after the final piece fails the check below before pieces is
                // indexed out of range.
                ++piece;
                ASSERT_LT(piece, pieces.size());
                decoder.SetInputMemory(pieces[piece].data, (LONGLONG)pieces[piece].size, piece + 1 < pieces.size());
            }
        }
        // The count must be 196605, not 196608: the three fill bytes may not be reported as
        // written.
        ASSERT_EQ(size, written);
        EXPECT_EQ(0, memcmp(plain.data(), out.data(), size));
    }
}

TEST_F(BlowfishConverterTest, DamagedFillCountFailsTheStream)
{
    // A fill count must be below 8 and cannot exceed the data: 8 would be a whole block of fill,
    // and with no cipher at all even 1 is too many. 0xFFFFFFFF is the largest DWORD, where a sum
    // could wrap around.
    struct Case
    {
        size_t cipherSize;
        DWORD fill;
    } cases[] = {
        {16, 8}, {16, 0xFFFFFFFF}, {0, 1}, {65536, 9}, {65536 + 8, 8},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> cipher = Bytes(c.cipherSize, 3);
        CBlowfishEncodeClass decoder;
        Init(decoder, 0);
        decoder.SetDecodeInfo(&c.fill);
        std::vector<unsigned char> out;
        EXPECT_EQ(CConvertDataBaseClass::kFailed, PumpOne(decoder, cipher.data(), cipher.size(), 200000, out))
            << c.cipherSize << " " << c.fill;
        // The failure lasts: another call must not resume the stream.
        EXPECT_EQ(CConvertDataBaseClass::kFailed, decoder.ConvertData());
        // Output may have been delivered before the failure, but no more bytes than went in.
        EXPECT_LE(out.size(), c.cipherSize);
    }
}

TEST_F(BlowfishConverterTest, WrongKeyGivesOtherBytes)
{
    // 1000 bytes are exactly 125 blocks, so there is no fill and the decoder needs no count.
    const std::vector<unsigned char> plain = Bytes(1000, 1);
    CBlowfishEncodeClass encoder, decoder;
    Init(encoder, 1, "right key");
    Init(decoder, 0, "wrong key");
    std::vector<unsigned char> cipher, back;
    ASSERT_EQ(0, PumpOne(encoder, plain.data(), plain.size(), 65536, cipher));
    EXPECT_NE(0, memcmp(cipher.data(), plain.data(), plain.size()));
    // A wrong key is not reported: the stream finishes as usual and only the bytes differ, so a
    // caller needs some other means to notice it.
    ASSERT_EQ(0, PumpOne(decoder, cipher.data(), cipher.size(), 65536, back));
    EXPECT_FALSE(back == plain);
}
