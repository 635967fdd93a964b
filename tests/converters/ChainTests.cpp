/*
 * Sends data through a compression and an encryption converter, then back through the reverse
 * pair, and compares the bytes. RoundTrip does this once: it builds both directions, encodes,
 * carries the info values from the encoders to the decoders, cuts the stored bytes into blocks and
 * decodes them. The tests vary sizes, output room and content, and also run several streams
 * through the same converters with a Reset before each. A separate test covers how the converter
 * array finds and adds its entries.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <vector>

#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ChainDriver.h"
#include "StatusError.h"

namespace {

typedef CConvertDataBaseClass C;

// Mixed data: runs of text, zeros and noise, so compression sees both kinds.
std::vector<unsigned char> MixedData(size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    // Unsigned arithmetic wraps, so the same n and seed give the same bytes and a failing size can
    // be repeated.
    unsigned x = seed * 2654435761u + 17;
    size_t i = 0;
    static const char kText[] = "The quick brown fox jumps over the lazy dog. 0123456789\r\n";
    while (i < n) {
        x = x * 1103515245u + 12345u;
        // A run is 1 to 20000 bytes long; the inner loop cuts the last one off at n.
        const size_t run = 1 + (x >> 8) % 20000;
        const unsigned kind = (x >> 28) % 3;
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            if (kind == 0) {
                // The text position follows i, not the start of the run, and the terminating zero
                // is left out.
                v[i] = (unsigned char)kText[(i + seed) % (sizeof(kText) - 1)];
            } else if (kind == 1) {
                v[i] = 0;
            } else {
                x = x * 1103515245u + 12345u;
                v[i] = (unsigned char)(x >> 16);
            }
        }
    }
    return v;
}

struct Chain
{
    const char* name;
    int compressionKind;
    int encryptionKind;
};

const Chain kChains[] = {
    {"none", kConvertKindNoCompression, kConvertKindNoEncryption},
    {"zlib", kConvertKindZlib, kConvertKindNoEncryption},
    {"blowfish", kConvertKindNoCompression, kConvertKindBlowfish},
    {"zlib+blowfish", kConvertKindZlib, kConvertKindBlowfish},
};

// 56 characters without the terminator (10 digits, 26 small letters, 20 capitals), the longest key
// standard Blowfish takes.
const char kKey[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";

// Builds the two stages of a chain in one direction, as the workers do.
struct Stages
{
    CConvertDataInstanceArrayClass chain;
    // Both pointers are borrowed from the entries of chain and are not deleted here.
    C* compression = NULL;
    C* encryption = NULL;

    // Direction 1 encodes and 0 decodes. An unknown kind makes FindOrAddKind throw, so its result
    // is used without a NULL check. The stages still need a Reset before data goes through them.
    bool Build(const Chain& c, DWORD direction)
    {
        compression = chain.FindOrAddKind(c.compressionKind)->m_pConverter;
        encryption = chain.FindOrAddKind(c.encryptionKind)->m_pConverter;
        C::InitParam plain(direction);
        // The key goes to the encryption stage of every chain, even with kConvertKindNoEncryption,
        // so no chain needs a special case.
        C::EncodeInitParam keyed(direction);
        if (!keyed.SetKeyMaterial(kKey, sizeof(kKey) - 1))
            return false;
        return compression->Initialize(&plain) && encryption->Initialize(&keyed);
    }
};

// On false, failure names the step that went wrong; on success it is left alone. volumeRoom is
// both the encoder's output end size and the block size for reading back, and must not be 0, or
// the loop that cuts the blocks would not advance.
bool RoundTrip(const Chain& c, const std::vector<unsigned char>& data, size_t volumeRoom, std::string& failure)
{
    int context = 0;
    Stages encode, decode;
    if (!encode.Build(c, 1) || !decode.Build(c, 0)) {
        failure = "initialise";
        return false;
    }

    std::vector<unsigned char> stored;
    if (!encode.compression->Reset(&context) || !encode.encryption->Reset(&context)) {
        failure = "reset";
        return false;
    }
    std::vector<ChainPiece> pieces;
    // Empty data gives an empty list, which PumpPair turns into one zero-length input end.
    if (!data.empty())
        pieces.push_back(ChainPiece{data.data(), data.size()});
    if (!PumpPair(*encode.compression, *encode.encryption, pieces, volumeRoom, stored)) {
        failure = "encode";
        return false;
    }
    DWORD compressionInfo = 0, encryptionInfo = 0;
    if (!encode.compression->GetEncodeInfo(&compressionInfo) || !encode.encryption->GetEncodeInfo(&encryptionInfo)) {
        failure = "info";
        return false;
    }
    // Blowfish works on blocks of 8 bytes, so even a single plain byte must be stored as a
    // multiple of 8.
    if (c.encryptionKind == kConvertKindBlowfish && stored.size() % 8 != 0) {
        failure = "cipher length";
        return false;
    }

    // Read back in blocks of the volume size, as the restore reads a file's data blocks.
    std::vector<ChainPiece> blocks;
    // The last block takes the rest: 2500000 stored bytes with a volumeRoom of 1000003 give two
    // blocks of 1000003 and one of 499994.
    for (size_t at = 0; at < stored.size(); at += volumeRoom)
        blocks.push_back(ChainPiece{stored.data() + at, std::min(volumeRoom, stored.size() - at)});
    // Each decoder is reset, then given the info of its own encoder, before any data arrives.
    if (!decode.compression->Reset(&context) || !decode.encryption->Reset(&context) ||
        !decode.encryption->SetDecodeInfo(&encryptionInfo) || !decode.compression->SetDecodeInfo(&compressionInfo)) {
        failure = "decoder reset";
        return false;
    }
    std::vector<unsigned char> back;
    // Decoding runs the stages in reverse, encryption first. 70001 is no multiple of 8 or of the
    // 64 KB buffer, so output ends fall in the middle of both.
    if (!PumpPair(*decode.encryption, *decode.compression, blocks, 70001, back)) {
        failure = "decode";
        return false;
    }
    if (back != data) {
        failure = "data differ";
        return false;
    }
    return true;
}

} // namespace

TEST(ConvertChain, FindOrAddKinds)
{
    CConvertDataInstanceArrayClass chain;
    EXPECT_EQ(-1, chain.FindKind(kConvertKindNoCompression));
    // The refused kind must not leave an entry behind, hence the size check that follows.
    EXPECT_THROW(chain.FindOrAddKind(3000), StatusError::Error);
    EXPECT_EQ(0, chain.GetSize());

    CConvertDataInstanceEntryClass* none1 = chain.FindOrAddKind(kConvertKindNoCompression);
    CConvertDataInstanceEntryClass* none2 = chain.FindOrAddKind(kConvertKindNoEncryption);
    EXPECT_NE(none1, none2);
    EXPECT_NE(none1->m_pConverter, none2->m_pConverter);
    // Asking again returns the existing entry, so three successful calls leave two entries.
    EXPECT_EQ(none1, chain.FindOrAddKind(kConvertKindNoCompression));
    EXPECT_EQ(0, chain.FindKind(kConvertKindNoCompression));
    EXPECT_EQ(1, chain.FindKind(kConvertKindNoEncryption));
    EXPECT_EQ(2, chain.GetSize());

    EXPECT_THROW(CConvertDataInstanceEntryClass entry(0), StatusError::Error);
}

TEST(ConvertChain, RoundTripEveryChain)
{
    // The fixed sizes lie on and beside the 8-byte cipher block and the 64 KB buffer, where a lost
    // or doubled byte is most likely to show.
    std::vector<size_t> sizes = {0, 1, 7, 8, 9, 65535, 65536, 65537, 3 * 65536, 2 * 65536 - 5, 3 * 65536 - 3};
    // A fixed start value gives the same three extra sizes, each below 6 MB, on every run.
    unsigned x = 20261216;
    for (int i = 0; i < 3; ++i) {
        x = x * 1103515245u + 12345u;
        sizes.push_back(x % (6 * 1024 * 1024));
    }
    for (const Chain& c : kChains) {
        for (size_t size : sizes) {
            const std::vector<unsigned char> data = MixedData(size, (unsigned)size);
            std::string failure;
            // Output ends of an odd size make every stage hit a full end now and then.
            EXPECT_TRUE(RoundTrip(c, data, 1000003, failure)) << c.name << " size " << size << ": " << failure;
        }
    }
}

// Runs every chain with extreme ratios between input, stored bytes and output room. In the chain
// without compression or encryption, 100000 bytes with a room of 8 take 12500 output ends.
TEST(ConvertChain, RoundTripOddCases)
{
    struct Case
    {
        size_t size;
        int fill;   // 0 mixed, 1 zeros, 2 noise
        size_t room;
    } cases[] = {
        {4 * 1024 * 1024, 1, 65536},     // a tiny compressed stream expanding to megabytes
        {3 * 65536, 2, 65536},           // incompressible: compressed grows beyond the plain size
        {100000, 0, 8},                  // output ends of one block
        {65536, 0, 65536 + 3},
    };
    for (const Chain& c : kChains) {
        for (const Case& k : cases) {
            std::vector<unsigned char> data;
            if (k.fill == 1) {
                data.assign(k.size, 0);
            } else if (k.fill == 2) {
                data.resize(k.size);
                unsigned x = 99;
                for (auto& b : data) {
                    x = x * 1103515245u + 12345u;
                    b = (unsigned char)(x >> 16);
                }
            } else {
                data = MixedData(k.size, 5);
            }
            std::string failure;
            EXPECT_TRUE(RoundTrip(c, data, k.room, failure)) << c.name << " size " << k.size << ": " << failure;
        }
    }
}

// A converter of a chain is reset per file, not rebuilt.
TEST(ConvertChain, ReusedForManyStreams)
{
    // Index 3 is zlib with Blowfish, so both stages carry real state from stream to stream; keep
    // this in step with the order of kChains.
    const Chain& c = kChains[3];
    int context = 0;
    Stages encode, decode;
    ASSERT_TRUE(encode.Build(c, 1));
    ASSERT_TRUE(decode.Build(c, 0));
    for (unsigned i = 0; i < 5; ++i) {
        // The sizes are 1000, 71000, 141000, 211000 and 281000 bytes: the first fits into one 64
        // KB buffer, the others do not.
        const std::vector<unsigned char> data = MixedData(1000 + 70000 * i, i);
        ASSERT_TRUE(encode.compression->Reset(&context) && encode.encryption->Reset(&context));
        std::vector<unsigned char> stored, back;
        ASSERT_TRUE(PumpPair(*encode.compression, *encode.encryption, {ChainPiece{data.data(), data.size()}},
                             1 << 20, stored));
        // Only the encryption info is carried over; the zlib encoder writes none.
        DWORD info = 0;
        ASSERT_TRUE(encode.encryption->GetEncodeInfo(&info));
        ASSERT_TRUE(decode.compression->Reset(&context) && decode.encryption->Reset(&context));
        ASSERT_TRUE(decode.encryption->SetDecodeInfo(&info));
        ASSERT_TRUE(PumpPair(*decode.encryption, *decode.compression, {ChainPiece{stored.data(), stored.size()}},
                             1 << 20, back));
        EXPECT_TRUE(back == data) << i;
    }
}
