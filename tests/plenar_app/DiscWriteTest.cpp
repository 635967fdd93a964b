/*
 * Builds repeatable PCM test audio, stores it as a WAVE file and returns the stereo bytes a disc
 * read should give back.
 */
#include "DiscWriteTest.h"

#include <stdio.h>

std::string MakeWave(const CString& strPath, WORD wChannels, DWORD dwFrames, unsigned nSeed)
{
    std::string data, cd;
    for (DWORD f = 0; f < dwFrames; ++f) {
        for (WORD c = 0; c < wChannels; ++c) {
            WORD v = (WORD)(f * (31 + nSeed) + c * 7777 + (f >> 5) * nSeed);
            data.append((const char*)&v, 2);
        }
        // The frame's first sample goes left and its last right; in mono both are the same sample.
        cd.append(data, data.size() - 2 * wChannels, 2);
        cd.append(data, data.size() - 2, 2);
    }
    auto put32 = [](std::string& s, DWORD v) { s.append((const char*)&v, 4); };
    auto put16 = [](std::string& s, WORD v) { s.append((const char*)&v, 2); };
    std::string file = "RIFF";
    // 36 counts WAVE (4), the fmt chunk (24) and the data chunk's header (8).
    put32(file, (DWORD)(36 + data.size()));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);
    put16(file, wChannels);
    put32(file, 44100);
    put32(file, 44100 * 2 * wChannels);
    put16(file, (WORD)(2 * wChannels));
    put16(file, 16);
    file += "data";
    put32(file, (DWORD)data.size());
    file += data;
    WriteBytes(strPath, file);
    // Zeros fill the last 2352-byte sector: 44400 frames give 177600 bytes, padded to 76 sectors,
    // 178752 bytes.
    cd.resize((cd.size() + 2351) / 2352 * 2352, '\0');
    return cd;
}

bool SameBytes(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && a == b;
}
