// Outside disc tools run from the tests, and the test media they compare with.
#include "DiscTools.h"

#include <stdio.h>
#include <string.h>

#include "EngineFixture.h"


void Put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// A WAVE file; samples are a pattern of the frame and channel. Returns the file's data chunk.
std::string MakeWave(const std::string& path, uint16_t tag, uint16_t channels, uint32_t rate,
                     uint16_t bits, uint32_t frames)
{
    std::string data;
    const uint32_t width = bits / 8;
    for (uint32_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            uint32_t value = f * 97 + c * 31000 + (f >> 3);
            for (uint32_t b = 0; b < width; ++b)
                data += static_cast<char>((value >> (8 * b)) ^ (b * 0x5A));
        }
    }
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, tag);
    Put16(file, channels);
    Put32(file, rate);
    Put32(file, rate * channels * width);
    Put16(file, static_cast<uint16_t>(channels * width));
    Put16(file, bits);
    file += "data";
    Put32(file, static_cast<uint32_t>(data.size()));
    file += data;
    WriteFileBytes(path, file);
    return data;
}

// Byte comparison that reports sizes and the first difference instead of the bytes.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, got " << actual.size()
                                         << ", first difference at " << i;
}

std::string PadToSector(std::string pcm)
{
    pcm.resize((pcm.size() + 2351) / 2352 * 2352, '\0');
    return pcm;
}

std::string PadToTrack(std::string pcm)
{
    pcm = PadToSector(pcm);
    if (pcm.size() < 300 * 2352)
        pcm.resize(300 * 2352, '\0');
    return pcm;
}

