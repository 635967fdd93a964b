// The sub-headers of a Video CD's MPEG sectors.
#include "MpegSubHeader.h"

#include <string.h>

#include "RawSector.h"

namespace {

// Sub-header values of a Video CD's MPEG track.
const uint8_t kMpegFile = 1;
const uint8_t kMpegChannel = 1;
const uint8_t kVideoCoding = 0x0F;
const uint8_t kAudioCoding = 0x7F;
enum PackKind { kEmptyPack, kVideoPack, kAudioPack };

PackKind StreamKind(uint8_t streamId)
{
    if ((streamId >= 0xE0 && streamId <= 0xEF) || streamId == 0xB9)
        return kVideoPack;
    if ((streamId >= 0xC0 && streamId <= 0xDF) || streamId == 0xB8)
        return kAudioPack;
    return kEmptyPack;
}

bool StartCode(const uint8_t* p, uint8_t code)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == code;
}

// What the pack of a sector carries: the stream of its first packet, or for a packet of
// padding behind a system header, the stream that header names first.
PackKind KindOfPack(const uint8_t* pack)
{
    const size_t kBytes = 2324;
    if (!StartCode(pack, 0xBA)) {
        for (size_t i = 0; i < kBytes; ++i)
            if (pack[i])
                return kVideoPack;
        return kEmptyPack;
    }
    // An MPEG-1 pack header has 12 bytes; an MPEG-2 one 14 and its stuffing.
    size_t at = (pack[4] & 0xC0) == 0x40 ? 14 + (pack[13] & 7) : 12;
    PackKind named = kEmptyPack;
    if (at + 13 <= kBytes && StartCode(pack + at, 0xBB)) {
        named = StreamKind(pack[at + 12]);
        at += 6 + ((size_t(pack[at + 4]) << 8) | pack[at + 5]);
    }
    if (at + 4 > kBytes || pack[at] != 0 || pack[at + 1] != 0 || pack[at + 2] != 1)
        return named;
    const PackKind kind = StreamKind(pack[at + 3]);
    return kind == kEmptyPack ? named : kind;
}

} // namespace

void MpegSubHeader(const uint8_t* pack, bool last, uint8_t* subHeader)
{
    // By PackKind: empty, video, audio.
    static const uint8_t kSubHeaders[3][4] = {
        {kMpegFile, 0, kSubForm2 | kSubRealTime, 0},
        {kMpegFile, kMpegChannel, kSubForm2 | kSubRealTime | kSubVideo, kVideoCoding},
        {kMpegFile, kMpegChannel, kSubForm2 | kSubRealTime | kSubAudio, kAudioCoding}};
    memcpy(subHeader, kSubHeaders[KindOfPack(pack)], 4);
    if (last)
        subHeader[2] |= kSubEndOfFile | kSubEndOfRecord;
}
