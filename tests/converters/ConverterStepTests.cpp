/*
 * Checks single converters step by step: which answer ConvertData gives, how many bytes are
 * written at that moment and what happens after a failure or a call out of order. The pass-through
 * tests cover memory and file ends, continuation and full output ends. The zlib tests compare both
 * directions with the zlib library itself and feed the decoder cut, damaged and overlong streams.
 * Ready brings a converter through Initialize and Reset, which must come before ConvertData.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string.h>
#include <zlib.h>

#include <vector>

#include "FileEx.h"
#include "CNoConvertDataClass.h"
#include "CZlibCompressionClass.h"
#include "ChainDriver.h"

namespace {

typedef CConvertDataBaseClass C;

// The bytes of i * 7 repeat every 256, so i >> 9 adds one more per 512 bytes: v[0] is 0 and v[512]
// is 1. Data moved by a whole 64 KB buffer therefore differs, by 128 in each byte.
std::vector<unsigned char> Pattern(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (unsigned char)(i * 7 + (i >> 9));
    return v;
}

// ASSERT_TRUE leaves only this helper, so after a failure the calling test still runs on with an
// unready converter. The function returns void because ASSERT_TRUE requires it.
template <class T>
void Ready(T& converter, DWORD direction, int* context)
{
    C::InitParam param(direction);
    ASSERT_TRUE(converter.Initialize(&param));
    ASSERT_TRUE(converter.Reset(context));
}

// GetTempPathA ends the folder with a backslash, so the name can be appended directly.
CString TempFilePath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return CString(folder) + name;
}

} // namespace

TEST(PassThrough, EmptyInputFinishesAtOnce)
{
    CNoConvertDataClass converter;
    int context = 0;
    Ready(converter, 1, &context);
    unsigned char out[16];
    // Starts at 7 so that the later check for 0 proves the counter was really set.
    ULONGLONG written = 7;
    converter.SetInputMemory("", 0, FALSE);
    ASSERT_TRUE(converter.SetOutputMemory(out, sizeof(out), &written));
    EXPECT_EQ(C::kFinished, converter.ConvertData());
    EXPECT_EQ(0u, written);
    // The end of the stream is a lasting state: a further call gives kFinished again.
    EXPECT_EQ(C::kFinished, converter.ConvertData());
}

// A continued input end: the partial buffer waits for the next end and goes out in one piece.
TEST(PassThrough, ContinuedInputIsDeliveredInOnePiece)
{
    CNoConvertDataClass converter;
    int context = 0;
    Ready(converter, 1, &context);
    const std::vector<unsigned char> data = Pattern(30);
    std::vector<unsigned char> out(100);
    ULONGLONG written = 0;
    converter.SetInputMemory(data.data(), 10, TRUE);
    converter.SetOutputMemory(out.data(), 100, &written);
    // The 10 bytes do not fill the buffer and more is announced, so the converter asks for input
    // instead of writing them.
    EXPECT_EQ(C::kNeedInput, converter.ConvertData());
    EXPECT_EQ(0u, written);
    converter.SetInputMemory(data.data() + 10, 20, FALSE);
    int answer;
    int steps = 0;
    while ((answer = converter.ConvertData()) == C::kProgress) {
        // The count may only jump from 0 to 30. A value of 10 would mean that the first input end
        // had been written on its own.
        EXPECT_TRUE(written == 0 || written == 30);
        ++steps;
    }
    EXPECT_EQ(C::kFinished, answer);
    EXPECT_GT(steps, 0);
    ASSERT_EQ(30u, written);
    EXPECT_EQ(0, memcmp(data.data(), out.data(), 30));
}

// 300 bytes fill three ends of 100 exactly. The third must answer kFinished at once; a kOutputFull
// there would call for an empty fourth end and make the count 4.
TEST(PassThrough, FullOutputEndsAskForMore)
{
    CNoConvertDataClass converter;
    int context = 0;
    Ready(converter, 1, &context);
    const std::vector<unsigned char> data = Pattern(300);
    converter.SetInputMemory(data.data(), 300, FALSE);
    std::vector<unsigned char> all;
    unsigned char out[100];
    ULONGLONG written = 0;
    converter.SetOutputMemory(out, 100, &written);
    int ends = 1;
    for (;;) {
        const int answer = converter.ConvertData();
        if (answer == C::kProgress)
            continue;
        // Taken before SetOutputMemory sets written back to 0 for the next end.
        all.insert(all.end(), out, out + written);
        if (answer != C::kOutputFull) {
            EXPECT_EQ(C::kFinished, answer);
            break;
        }
        EXPECT_EQ(100u, written);
        ASSERT_TRUE(converter.SetOutputMemory(out, 100, &written));
        EXPECT_EQ(0u, written);
        ++ends;
    }
    EXPECT_EQ(3, ends);
    EXPECT_TRUE(all == data);
}

// The data fills the 64 KB buffer exactly and leaves no partial rest, while the output end still
// has room. The end of the input has to be noticed with no bytes left over.
TEST(PassThrough, ExactBufferThenEnd)
{
    CNoConvertDataClass converter;
    int context = 0;
    Ready(converter, 1, &context);
    const std::vector<unsigned char> data = Pattern(65536);
    std::vector<unsigned char> out;
    EXPECT_EQ(C::kFinished, PumpOne(converter, data.data(), data.size(), 70000, out));
    EXPECT_TRUE(out == data);
}

TEST(PassThrough, BadEndsAndOrder)
{
    CNoConvertDataClass converter;
    unsigned char out[8];
    ULONGLONG written = 0;
    EXPECT_EQ(C::kFailed, converter.ConvertData());   // before Initialize

    // The last error is cleared before each call so that a code left by the previous one cannot
    // satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(converter.SetOutputMemory(out, 0, &written));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    SetLastError(0);
    EXPECT_FALSE(converter.SetOutputMemory(out, 8, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    SetLastError(0);
    EXPECT_FALSE(converter.SetOutputFile(NULL, -1, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    C::InitParam param(1);
    ASSERT_TRUE(converter.Initialize(&param));
    // A refused Reset does no lasting harm: the next one, with a valid address, succeeds without
    // another Initialize.
    EXPECT_FALSE(converter.Reset(NULL));
    int context = 0;
    ASSERT_TRUE(converter.Reset(&context));
    // Uninitialize takes the converter back to where ConvertData and Reset both fail.
    converter.Uninitialize();
    EXPECT_EQ(C::kFailed, converter.ConvertData());
    EXPECT_FALSE(converter.Reset(&context));
    EXPECT_FALSE(converter.Initialize(NULL));
}

TEST(PassThrough, FileEnds)
{
    const CString path = TempFilePath("fc_converter_input.bin");
    const std::vector<unsigned char> data = Pattern(100000);
    {
        // The inner block closes the file, so all bytes are written before it is opened for
        // reading.
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.Write(data.data(), (UINT)data.size());
    }
    CFileEx input;
    ASSERT_TRUE(input.Open(path, CFile::modeRead | CFile::shareDenyNone));

    CNoConvertDataClass converter;
    int context = 0;
    Ready(converter, 1, &context);
    std::vector<unsigned char> out(200000);
    ULONGLONG written = 0;

    // Start and end 0: the whole file.
    ASSERT_TRUE(converter.SetInputFile(&input, 0, 0, FALSE));
    converter.SetOutputMemory(out.data(), (LONGLONG)out.size(), &written);
    int answer;
    while ((answer = converter.ConvertData()) == C::kProgress) {
    }
    EXPECT_EQ(C::kFinished, answer);
    ASSERT_EQ(data.size(), written);
    EXPECT_EQ(0, memcmp(data.data(), out.data(), data.size()));

    // A range.
    ASSERT_TRUE(converter.Reset(&context));
    // The end offset is exclusive: 1000 to 71000 gives 70000 bytes, data[1000] to data[70999],
    // more than one 64 KB buffer.
    ASSERT_TRUE(converter.SetInputFile(&input, 1000, 71000, FALSE));
    converter.SetOutputMemory(out.data(), (LONGLONG)out.size(), &written);
    while ((answer = converter.ConvertData()) == C::kProgress) {
    }
    EXPECT_EQ(C::kFinished, answer);
    ASSERT_EQ(70000u, written);
    EXPECT_EQ(0, memcmp(data.data() + 1000, out.data(), 70000));

    // An end past the file.
    SetLastError(0);
    // The file has 100000 bytes, so an end of 100001 is refused when it is set, not later during
    // conversion.
    EXPECT_FALSE(converter.SetInputFile(&input, 0, (LONGLONG)data.size() + 1, FALSE));
    EXPECT_EQ((DWORD)ERROR_SEEK, GetLastError());
    input.Close();

    // A file output end that cannot be written fails the stream.
    {
        CFile readOnly(path, CFile::modeRead | CFile::shareDenyNone);
        ASSERT_TRUE(converter.Reset(&context));
        converter.SetInputMemory(data.data(), 5000, FALSE);
        // A file output end may go without a counter, unlike a memory end, which refuses NULL.
        ASSERT_TRUE(converter.SetOutputFile(&readOnly, 100000, NULL));
        while ((answer = converter.ConvertData()) == C::kProgress) {
        }
        EXPECT_EQ(C::kFailed, answer);
        // The failure lasts: the next call does not try again.
        EXPECT_EQ(C::kFailed, converter.ConvertData());
    }
    // Comes after the block that closes readOnly, since Windows does not delete a file that is
    // open without delete sharing.
    DeleteFileA(path);
}

TEST(Zlib, EmptyInputGivesMinimalStream)
{
    CZlibCompressionClass encoder;
    int context = 0;
    Ready(encoder, 1, &context);
    std::vector<unsigned char> out;
    // NULL is accepted as input when the size is 0.
    EXPECT_EQ(C::kFinished, PumpOne(encoder, NULL, 0, 1000, out));
    // Even an empty stream has 2 header bytes, at least 2 bytes of deflate data and a 4-byte
    // checksum.
    ASSERT_GE(out.size(), 8u);
    // The usual first zlib header byte, for deflate with a 32 KB window.
    EXPECT_EQ(0x78, out[0]);
    unsigned char plain[4];
    uLongf plainSize = sizeof(plain);
    EXPECT_EQ(Z_OK, uncompress(plain, &plainSize, out.data(), (uLong)out.size()));
    EXPECT_EQ(0u, plainSize);
}

TEST(Zlib, SmallOutputEndsAndContinuedInput)
{
    const std::vector<unsigned char> data = Pattern(300000);
    CZlibCompressionClass encoder, decoder;
    int context = 0;
    Ready(encoder, 1, &context);
    Ready(decoder, 0, &context);

    // Input in three ends with continuation, output ends of 97 bytes.
    std::vector<unsigned char> packed;
    // Gives pieces of 1, 199999 and 100000 bytes, so the encoder meets both a tiny piece and ones
    // larger than its buffer.
    const size_t cuts[] = {0, 1, 200000, 300000};
    std::vector<unsigned char> chunk(97);
    ULONGLONG written = 0;
    encoder.SetInputMemory(data.data(), 1, TRUE);
    encoder.SetOutputMemory(chunk.data(), 97, &written);
    size_t piece = 0;
    int answer;
    int fullEnds = 0;
    while ((answer = encoder.ConvertData()) != C::kFinished) {
        // Failure and progress are ruled out first, so the else branch below can only be a full
        // output end. It also keeps a failed encoder from looping forever.
        ASSERT_NE(C::kFailed, answer);
        ASSERT_NE(C::kProgress, answer);
        if (answer == C::kNeedInput) {
            ++piece;
            // Piece 2 was given without continuation, so a request for piece 3 is an error.
            ASSERT_LT(piece, 3u);
            encoder.SetInputMemory(data.data() + cuts[piece], (LONGLONG)(cuts[piece + 1] - cuts[piece]), piece < 2);
        } else {
            packed.insert(packed.end(), chunk.begin(), chunk.begin() + (size_t)written);
            ASSERT_EQ(97u, written);
            encoder.SetOutputMemory(chunk.data(), 97, &written);
            ++fullEnds;
        }
    }
    // The last output end is usually only partly filled and is not reported as full, so it is
    // collected after the loop.
    packed.insert(packed.end(), chunk.begin(), chunk.begin() + (size_t)written);
    EXPECT_GT(fullEnds, 2);

    // The zlib library unpacks the result first; a mistake shared by encoder and decoder would
    // pass a plain round trip.
    std::vector<unsigned char> plain(data.size());
    uLongf plainSize = (uLongf)plain.size();
    ASSERT_EQ(Z_OK, uncompress(plain.data(), &plainSize, packed.data(), (uLong)packed.size()));
    ASSERT_EQ(data.size(), plainSize);
    EXPECT_TRUE(plain == data);

    std::vector<unsigned char> back;
    EXPECT_EQ(C::kFinished, PumpOne(decoder, packed.data(), packed.size(), 1001, back));
    EXPECT_TRUE(back == data);
}

// A short compressed tail that expands to far more than one buffer.
TEST(Zlib, FinalPieceExpandingPastOneBuffer)
{
    const std::vector<unsigned char> zeros(5 * 1024 * 1024, 0);
    std::vector<unsigned char> packed(compressBound((uLong)zeros.size()));
    uLongf packedSize = (uLongf)packed.size();
    ASSERT_EQ(Z_OK, compress(packed.data(), &packedSize, zeros.data(), (uLong)zeros.size()));
    // The whole compressed stream fits into one 64 KB input, yet gives 5 MB, or 80 output ends of
    // 65536 bytes. The decoder has to go on writing after its input is used up.
    ASSERT_LT(packedSize, 65536u);

    CZlibCompressionClass decoder;
    int context = 0;
    Ready(decoder, 0, &context);
    std::vector<unsigned char> back;
    EXPECT_EQ(C::kFinished, PumpOne(decoder, packed.data(), packedSize, 65536, back));
    EXPECT_TRUE(back == zeros);
}

TEST(Zlib, DamagedStreams)
{
    const std::vector<unsigned char> data = Pattern(200000);
    std::vector<unsigned char> packed(compressBound((uLong)data.size()));
    uLongf packedSize = (uLongf)packed.size();
    ASSERT_EQ(Z_OK, compress(packed.data(), &packedSize, data.data(), (uLong)data.size()));
    // compressBound gives the worst-case size; the buffer is cut to the real one so that the cuts
    // below count from the true end.
    packed.resize(packedSize);

    CZlibCompressionClass decoder;
    int context = 0;
    Ready(decoder, 0, &context);
    std::vector<unsigned char> back;

    // Cut short.
    const size_t cuts[] = {0, 1, 2, packed.size() / 2, packed.size() - 1};
    for (size_t cut : cuts) {
        // A failed decoder keeps failing until it is reset, so each cut starts with a Reset.
        ASSERT_TRUE(decoder.Reset(&context));
        EXPECT_EQ(C::kFailed, PumpOne(decoder, packed.data(), cut, 65536, back)) << cut;
        EXPECT_EQ(C::kFailed, decoder.ConvertData());
    }

    // Garbage.
    std::vector<unsigned char> broken = packed;
    // Starting at 10 leaves the header intact, so the damage has to be found in the compressed
    // data or by the checksum.
    for (size_t i = 10; i < broken.size(); i += 50)
        broken[i] ^= 0x5A;
    ASSERT_TRUE(decoder.Reset(&context));
    EXPECT_EQ(C::kFailed, PumpOne(decoder, broken.data(), broken.size(), 65536, back));

    // Extra bytes after a complete stream are ignored; the converter is reusable after Reset.
    std::vector<unsigned char> extended = packed;
    extended.insert(extended.end(), 100, 0xEE);
    ASSERT_TRUE(decoder.Reset(&context));
    EXPECT_EQ(C::kFinished, PumpOne(decoder, extended.data(), extended.size(), 65536, back));
    EXPECT_TRUE(back == data);
}

TEST(Zlib, InfoAndOrder)
{
    CZlibCompressionClass encoder, decoder;
    int context = 0;
    // Before Initialize both ConvertData and Reset fail, and Initialize itself refuses NULL.
    EXPECT_EQ(C::kFailed, encoder.ConvertData());
    EXPECT_FALSE(encoder.Reset(&context));
    EXPECT_FALSE(encoder.Initialize(NULL));
    Ready(encoder, 1, &context);
    Ready(decoder, 0, &context);
    DWORD info = 12345;
    EXPECT_TRUE(encoder.GetEncodeInfo(&info));
    EXPECT_EQ(12345u, info);   // writes nothing
    // Info flows one way: an encoder gives it and refuses to take it, a decoder takes it and
    // refuses to give it.
    EXPECT_FALSE(encoder.SetDecodeInfo(&info));
    EXPECT_TRUE(decoder.SetDecodeInfo(&info));
    EXPECT_FALSE(decoder.GetEncodeInfo(&info));
    EXPECT_FALSE(encoder.Reset(NULL));
}
