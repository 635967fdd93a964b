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
    WriteFileText(path, file);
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


// The track list cd-info prints: "  1: 00:02:00  000000 data   false  no" and so on.
std::vector<CueTrack> ParseTrackList(const std::string& text)
{
    std::vector<CueTrack> tracks;
    size_t pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        int number = 0;
        unsigned m = 0, s = 0, f = 0, lsn = 0;
        char type[32] = {}, green[16] = {}, copy[16] = {}, channels[16] = {}, pre[16] = {};
        int n = sscanf(text.c_str() + pos, "%d: %u:%u:%u %u %31s %15s %15s %15s %15s", &number, &m, &s, &f, &lsn,
                       type, green, copy, channels, pre);
        if (n >= 6 && number >= 1 && number <= 99) {
            CueTrack t;
            t.number = number;
            t.lsn = lsn;
            t.type = type;
            t.copy = n >= 8 ? copy : "";
            t.preemphasis = n >= 10 ? pre : "";
            tracks.push_back(t);
        }
    }
    return tracks;
}

