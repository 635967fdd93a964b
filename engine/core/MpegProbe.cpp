// The video probe: checks that a file is an MPEG-1 system stream a Video CD can hold and
// gathers its picture size, rates and playing time. Every read is bounded by the file, so a
// damaged stream ends the probe with error 4 instead of running past its data.
#include "EngineInternal.h"

#include <string.h>

#include <algorithm>
#include <memory>

#include "OvLayout.h"

namespace {

// Walks an MPEG-1 system stream once from front to back and turns it into an MpegFacts. Probe
// reads through StreamReader, steps from start code to start code, checks packs and packets on the
// way and keeps the first video bytes, from which it decodes the sequence header once the walk is
// over. MpegCheck wraps it for the exported calls: it stores the outcome in g_lastError under
// EngineLock, lays the facts out with PutFacts and grades them with KindOf. VideoUpdateUI and
// VideoStat build a path and go through MpegCheck, while ProbeMpeg calls Probe directly and leaves
// g_lastError alone.
enum MpegError { kMpegOk = 0, kMpegUnreadable = 1, kMpegNotSystem = 2, kMpegNoVideo = 3, kMpegDamaged = 4 };

int g_lastError = kMpegOk;

// Forward-only buffered reader. It borrows the handle and never closes it; m_position counts the
// bytes handed out or skipped, not those fetched from the file.
class StreamReader {
public:
    explicit StreamReader(HANDLE file) : m_file(file) {}
    // FALSE at the end of the file (or a read error, kept in m_failed).
    bool Byte(uint8_t* value)
    {
        if (m_at == m_filled && !Fill())
            return false;
        *value = m_buffer[m_at++];
        ++m_position;
        return true;
    }
    bool Bytes(uint8_t* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (!Byte(out + i))
                return false;
        return true;
    }
    bool Skip(uint64_t count)
    {
        // Skipping drains the buffer instead of moving the file pointer, so a skip past the end is
        // noticed as a failed Fill.
        while (count > 0) {
            if (m_at == m_filled && !Fill())
                return false;
            size_t step = static_cast<size_t>(std::min<uint64_t>(count, m_filled - m_at));
            m_at += step;
            m_position += step;
            count -= step;
        }
        return true;
    }
    uint64_t Position() const { return m_position; }
    bool Failed() const { return m_failed; }

private:
    bool Fill()
    {
        DWORD read = 0;
        if (!ReadFile(m_file, m_buffer, sizeof(m_buffer), &read, nullptr)) {
            m_failed = true;
            return false;
        }
        m_at = 0;
        m_filled = read;
        return read > 0;
    }

    HANDLE m_file;
    uint8_t m_buffer[65536];
    size_t m_at = 0;
    size_t m_filled = 0;
    uint64_t m_position = 0;
    bool m_failed = false;
};

bool ReadPts(const uint8_t* p, uint64_t* pts)
{
    // The low bits of bytes 0, 2 and 4 are marker bits that must be set; the other bits give a
    // 33-bit count of a 90 kHz clock. Bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000,
    // one second.
    if ((p[0] & 1) == 0 || (p[2] & 1) == 0 || (p[4] & 1) == 0)
        return false;
    *pts = (uint64_t(p[0] & 0x0E) << 29) | (uint64_t(p[1]) << 22) | (uint64_t(p[2] & 0xFE) << 14) |
           (uint64_t(p[3]) << 7) | (uint64_t(p[4]) >> 1);
    return true;
}

// Picture rates of the sequence header's rate codes 1-8, in thousandths of a picture a second.
const uint32_t kRates[9] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};

int Probe(const char* path, MpegFacts& facts)
{
    // Clearing first matters: the counters below are only ever added to.
    memset(&facts, 0, sizeof(facts));
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kMpegUnreadable;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return kMpegUnreadable;
    }
    facts.bytes = static_cast<uint64_t>(size.QuadPart);
    // On the heap because the reader carries a 64 KB buffer.
    std::unique_ptr<StreamReader> reader(new StreamReader(file));
    StreamReader& in = *reader;
    int result = kMpegOk;
    bool firstPack = true;
    bool havePts = false;
    uint64_t firstPts = 0, lastPts = 0;
    uint64_t lastPack = 0;
    bool samePacks = true;
    uint32_t packSize = 0;
    uint32_t audioMask = 0;
    uint32_t muxRate = 0;
    std::vector<uint8_t> video;      // the start of the video stream, for its sequence header
    for (;;) {
        // A start code, after any number of zero bytes (packs may end in zeros).
        uint8_t code[4] = {0, 0, 1, 0};
        uint64_t at = in.Position();
        uint8_t byte = 0;
        uint32_t zeros = 0;
        bool ended = false;
        for (;;) {
            if (!in.Byte(&byte)) {
                ended = true;
                break;
            }
            if (byte == 0) {
                ++zeros;
                continue;
            }
            break;
        }
        // Running out of data here is a regular end if no zeros or at least two were read after
        // the last packet; a single zero counts as damage. An empty file passes this test and is
        // refused later for having no packs.
        if (ended) {
            if (firstPack && zeros > 0)
                result = kMpegNotSystem;
            else if (zeros > 0 && zeros < 2)
                result = kMpegDamaged;
            break;                   // the stream ends between packets
        }
        if (byte != 1 || zeros < 2) {
            result = firstPack ? kMpegNotSystem : kMpegDamaged;
            break;
        }
        // Position of the 00 00 01 prefix itself, so zeros padding the previous pack count towards
        // that pack's size.
        at = in.Position() - 3;
        if (!in.Byte(&code[3])) {
            result = firstPack ? kMpegNotSystem : kMpegDamaged;
            break;
        }
        if (firstPack && code[3] != 0xBA) {
            result = kMpegNotSystem;
            break;
        }
        if (code[3] == 0xB9)
            break;
        if (code[3] == 0xBA) {
            uint8_t h[8];
            if (!in.Bytes(h, 8)) {
                result = kMpegDamaged;
                break;
            }
            // The high four bits 0010 mark an MPEG-1 pack header; an MPEG-2 one starts with the
            // bits 01 and is turned away here.
            if ((h[0] & 0xF0) != 0x20) {
                result = firstPack ? kMpegNotSystem : kMpegDamaged;
                break;
            }
            if ((h[0] & 1) == 0 || (h[2] & 1) == 0 || (h[4] & 1) == 0 || (h[5] & 0x80) == 0 || (h[7] & 1) == 0) {
                result = kMpegDamaged;
                break;
            }
            // A 22-bit rate in units of 50 bytes a second: h[5..7] = 80 1B 91 (hex) give 3456 + 72
            // = 3528, or 176400 bytes a second.
            uint32_t rate = (uint32_t(h[5] & 0x7F) << 15) | (uint32_t(h[6]) << 7) | (uint32_t(h[7]) >> 1);
            if (rate == 0) {
                result = kMpegDamaged;
                break;
            }
            muxRate = rate;
            if (!firstPack) {
                // Pack size is the distance between pack starts. The first distance sets it and
                // one that differs clears samePacks; the last pack has no successor and is not
                // measured.
                uint32_t distance = static_cast<uint32_t>(std::min<uint64_t>(at - lastPack, 0xFFFFFFFFu));
                if (packSize == 0)
                    packSize = distance;
                else if (distance != packSize)
                    samePacks = false;
            }
            lastPack = at;
            firstPack = false;
            ++facts.packs;
            continue;
        }
        if (code[3] < 0xBB) {
            result = kMpegDamaged;
            break;
        }
        uint8_t lengthBytes[2];
        if (!in.Bytes(lengthBytes, 2)) {
            result = kMpegDamaged;
            break;
        }
        uint32_t length = (uint32_t(lengthBytes[0]) << 8) | lengthBytes[1];
        // Checked before the packet is buffered or skipped, so a length reaching past the file's
        // end is damage.
        if (in.Position() + length > facts.bytes) {
            result = kMpegDamaged;
            break;
        }
        const uint8_t id = code[3];
        const bool isVideo = id >= 0xE0 && id <= 0xEF;
        const bool isAudio = id >= 0xC0 && id <= 0xDF;
        if (!isVideo && !isAudio) {
            if (!in.Skip(length)) {
                result = kMpegDamaged;
                break;
            }
            continue;
        }
        // Packet header: stuffing, buffer size, time stamps.
        std::vector<uint8_t> packet(length);
        if (length && !in.Bytes(packet.data(), length)) {
            result = kMpegDamaged;
            break;
        }
        size_t p = 0;
        int stuffing = 0;
        while (p < length && packet[p] == 0xFF && stuffing < 16) {
            ++p;
            ++stuffing;
        }
        // The bits 01 announce the two-byte buffer size field. It may push p past the packet,
        // which the next test catches.
        if (p < length && (packet[p] & 0xC0) == 0x40)
            p += 2;
        if (p >= length) {
            result = kMpegDamaged;
            break;
        }
        uint64_t pts = 0;
        bool hasPts = false;
        if ((packet[p] & 0xF0) == 0x20 || (packet[p] & 0xF0) == 0x30) {
            // 0010 means a presentation stamp of 5 bytes, 0011 adds a decoding stamp of 5 more,
            // which is stepped over unread.
            size_t stamps = (packet[p] & 0xF0) == 0x30 ? 10 : 5;
            if (p + stamps > length || !ReadPts(&packet[p], &pts)) {
                result = kMpegDamaged;
                break;
            }
            hasPts = true;
            p += stamps;
        } else if (packet[p] == 0x0F) {
            ++p;
        } else {
            result = kMpegDamaged;
            break;
        }
        if (isAudio) {
            audioMask |= 1u << (id - 0xC0);
            continue;
        }
        ++facts.videoPackets;
        if (hasPts) {
            if (!havePts)
                firstPts = pts;
            // Pictures are stored in decoding order, so stamps can step backwards; the largest one
            // is kept, not the latest.
            lastPts = pts > lastPts || !havePts ? pts : lastPts;
            havePts = true;
        }
        // Payloads are joined because a sequence header may straddle two packets. The limit is
        // tested before the insert, so the buffer can end up one packet over it.
        if (video.size() < 65536)
            video.insert(video.end(), packet.begin() + p, packet.end());
    }
    // A read error while looking for a start code leaves the loop just as the file's end does;
    // only Failed tells them apart.
    if (in.Failed() && result == kMpegOk)
        result = kMpegUnreadable;
    CloseHandle(file);
    if (result != kMpegOk)
        return result;
    if (facts.packs == 0)
        return kMpegNotSystem;
    // The video stream's sequence header.
    size_t s = 0;
    // Twelve bytes cover the start code and the fields read below, so nothing past the buffer is
    // touched.
    while (s + 12 <= video.size() &&
           !(video[s] == 0 && video[s + 1] == 0 && video[s + 2] == 1 && video[s + 3] == 0xB3))
        ++s;
    if (facts.videoPackets == 0 || s + 12 > video.size())
        return kMpegNoVideo;
    const uint8_t* q = &video[s + 4];
    // Two 12-bit numbers share q[1]: bytes 16 01 20 (hex) give 352 by 288. The bit rate has 18
    // bits in units of 400 bits a second, so 2875 means 1150000.
    facts.width = (uint32_t(q[0]) << 4) | (q[1] >> 4);
    facts.height = (uint32_t(q[1] & 0x0F) << 8) | q[2];
    facts.rateCode = q[3] & 0x0F;
    facts.bitRate = ((uint32_t(q[4]) << 10) | (uint32_t(q[5]) << 2) | (q[6] >> 6)) * 400u;
    if (facts.width == 0 || facts.height == 0 || facts.rateCode == 0 || facts.rateCode > 8 || (q[6] & 0x20) == 0)
        return kMpegDamaged;
    for (uint32_t c = 0; c < 32; ++c)
        facts.audioStreams += (audioMask >> c) & 1;
    facts.packSize = samePacks ? packSize : 0;
    if (havePts && lastPts >= firstPts) {
        // The last stamp is when the last picture appears, so one picture's duration is added:
        // 900000 ticks at 25 pictures a second give 10000 + 40 ms. The rate code was checked
        // above, so the divisor is not zero.
        uint64_t ms = (lastPts - firstPts) / 90 + 1000000ull / kRates[facts.rateCode];
        facts.milliseconds = static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFFu));
    } else if (muxRate) {
        // Without usable stamps the time is estimated from file size and the last pack's rate.
        facts.milliseconds = static_cast<uint32_t>(std::min<uint64_t>(facts.bytes * 1000 / (uint64_t(muxRate) * 50), 0xFFFFFFFFu));
    }
    return kMpegOk;
}

// 1 the Video CD's own form, -2 an MPEG-1 stream outside it (written as it is after a
// warning), 0 a picture larger than a Video CD holds.
int KindOf(const MpegFacts& f)
{
    if (f.width > 352 || f.height > 288)
        return 0;
    bool ntsc = f.width == 352 && f.height == 240 && (f.rateCode == 1 || f.rateCode == 4);
    bool pal = f.width == 352 && f.height == 288 && f.rateCode == 3;
    // The answer -2 keeps a foreign stream apart from the -1 MpegCheck returns for an error.
    return (ntsc || pal) && f.audioStreams > 0 && f.packSize == 2324 ? 1 : -2;
}

void PutFacts(const MpegFacts& f, void* info)
{
    if (!info)
        return;
    uint8_t* p = static_cast<uint8_t*>(info);
    memset(p, 0, OV_MPEG_INFO_SIZE);
    // The order is the layout callers see, one dword each; VideoUpdateUI relies on the low half of
    // the byte count being at offset 28.
    const uint32_t values[] = {f.width, f.height, kRates[f.rateCode <= 8 ? f.rateCode : 0], f.bitRate,
                               f.audioStreams, f.milliseconds, f.packSize, static_cast<uint32_t>(f.bytes),
                               static_cast<uint32_t>(f.bytes >> 32), f.packs};
    memcpy(p, values, sizeof(values));
}

std::string RecordPath(const void* record)
{
    const char* folder = static_cast<const char*>(record) + OV_AUDIO_DIR;
    const char* name = static_cast<const char*>(record) + OV_AUDIO_NAME;
    char path[600];
    // Each field is read for at most 263 characters, so 526 plus the terminator fit in path. No
    // separator is added: the folder field has to end in its own backslash.
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, folder, 263, name);
    path[sizeof(path) - 1] = 0;
    return path;
}

} // namespace

bool ProbeMpeg(const std::string& path, MpegFacts& facts)
{
    // Exceptions from Probe pass through to the caller here, unlike in MpegCheck.
    return Probe(path.c_str(), facts) == kMpegOk;
}

extern "C" {

int OVAPI MpegCheck(const char* path, void* info)
{
    MpegFacts facts;
    int error;
    try {
        error = path ? Probe(path, facts) : kMpegUnreadable;
    } catch (...) {
        error = kMpegUnreadable;
    }
    // Locked only after the probe, so the file is not read under the lock.
    EngineLock lock;
    g_lastError = error;
    if (error != kMpegOk)
        return -1;
    PutFacts(facts, info);
    return KindOf(facts);
}

int OVAPI GetLastErrorMpegUpdate(void)
{
    EngineLock lock;
    return g_lastError;
}

// Analyses the video file the element record names: its byte count at OV_AUDIO_BYTES and the
// probe's facts at OV_VIDEO_FACTS; negative when the file is no usable MPEG-1 stream.
int OVAPI VideoUpdateUI(int, void* record, void* info)
{
    if (!record)
        return -1;
    uint8_t facts[OV_MPEG_INFO_SIZE];
    int kind = MpegCheck(RecordPath(record).c_str(), facts);
    // After -1 the local facts were never filled, and 0 means too large a picture; both leave the
    // record untouched.
    if (kind == -1 || kind == 0)
        return -1;
    uint8_t* p = static_cast<uint8_t*>(record);
    PutRecordDword(p, OV_AUDIO_BYTES, GetRecordDword(facts, 28));
    memcpy(p + OV_VIDEO_FACTS, facts, OV_MPEG_INFO_SIZE);
    if (info)
        memcpy(info, facts, OV_MPEG_INFO_SIZE);
    return 0;
}

// The probe's facts of a video file given by folder and name; 1 when it is an MPEG-1 stream.
int OVAPI VideoStat(const char* folder, const char* name, void* info)
{
    if (!folder || !name)
        return 0;
    std::string path = folder;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += name;
    // Only -1 counts as failure, so a picture too large for a Video CD still answers 1.
    return MpegCheck(path.c_str(), info) == -1 ? 0 : 1;
}

} // extern "C"
