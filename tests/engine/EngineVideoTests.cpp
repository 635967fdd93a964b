// The video probe of the stand-in engine: MPEG-1 system streams built here byte by byte, a
// table of damaged ones (each refused with its error, none crashes the probe) and the facts a
// good stream gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "OvLayout.h"

namespace {

typedef std::string Bytes;

Bytes Code(uint8_t id) { return Bytes("\0\0\1", 3) + char(id); }

// Pack header with the system clock at 90 kHz ticks and a mux rate in units of 50 bytes/s.
Bytes Pack(uint64_t scr, uint32_t muxRate = 3528)
{
    Bytes b = Code(0xBA);
    b += char(0x21 | ((scr >> 29) & 0x0E));
    b += char((scr >> 22) & 0xFF);
    b += char(((scr >> 14) & 0xFE) | 1);
    b += char((scr >> 7) & 0xFF);
    b += char(((scr << 1) & 0xFE) | 1);
    b += char(0x80 | ((muxRate >> 15) & 0x7F));
    b += char((muxRate >> 7) & 0xFF);
    b += char(((muxRate << 1) & 0xFE) | 1);
    return b;
}

Bytes Pts(uint64_t pts)
{
    Bytes b;
    b += char(0x21 | ((pts >> 29) & 0x0E));
    b += char((pts >> 22) & 0xFF);
    b += char(((pts >> 14) & 0xFE) | 1);
    b += char((pts >> 7) & 0xFF);
    b += char(((pts << 1) & 0xFE) | 1);
    return b;
}

Bytes Packet(uint8_t id, const Bytes& header, const Bytes& payload)
{
    Bytes body = header + payload;
    Bytes b = Code(id);
    b += char(body.size() >> 8);
    b += char(body.size() & 0xFF);
    return b + body;
}

Bytes SequenceHeader(uint32_t width, uint32_t height, uint32_t rateCode)
{
    Bytes b = Code(0xB3);
    b += char(width >> 4);
    b += char(((width & 15) << 4) | (height >> 8));
    b += char(height & 0xFF);
    b += char(0x10 | rateCode);
    uint32_t rate = 1150000 / 400;
    b += char(rate >> 10);
    b += char((rate >> 2) & 0xFF);
    b += char(((rate & 3) << 6) | 0x20 | 0x10);
    b += char(0);
    return b;
}

// Packs of 2324 bytes: a video packet stamped every picture and an audio packet, for seconds
// of pictures at 25 a second.
Bytes Stream(uint32_t width, uint32_t height, uint32_t rateCode, int pictures, bool audio = true)
{
    Bytes stream;
    for (int i = 0; i < pictures; ++i) {
        Bytes pack = Pack(3600u * i);
        Bytes video = i == 0 ? SequenceHeader(width, height, rateCode) : Bytes();
        video += Code(0x00) + Bytes(40, char(i));
        pack += Packet(0xE0, Pts(9000 + 3600u * i), video);
        if (audio)
            pack += Packet(0xC0, Pts(9000 + 3600u * i), Bytes(200, '\x55'));
        Bytes padding(2324 - pack.size() - 6, '\xFF');
        pack += Packet(0xBE, Bytes(), padding);
        stream += pack;
    }
    return stream + Code(0xB9);
}

class VideoProbeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EngineFolder::Get().Loaded()); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        std::string path = EngineFolder::Get().Folder() + "\\" + name;
        WriteFileBytes(path, bytes);
        return path;
    }

    int Check(const Bytes& bytes, uint32_t* facts = nullptr)
    {
        uint32_t local[OV_MPEG_INFO_SIZE / 4] = {};
        int kind = OV(MpegCheck)(Write("probe.mpg", bytes).c_str(), facts ? facts : local);
        return kind;
    }
};

TEST_F(VideoProbeTest, VideoCdStreamGivesItsPictureRatesAndPlayingTime)
{
    uint32_t facts[OV_MPEG_INFO_SIZE / 4] = {};
    const Bytes stream = Stream(352, 288, 3, 75);
    ASSERT_EQ(1, Check(stream, facts));
    EXPECT_EQ(352u, facts[0]);
    EXPECT_EQ(288u, facts[1]);
    EXPECT_EQ(25000u, facts[2]);
    EXPECT_EQ(1150000u, facts[3]);
    EXPECT_EQ(1u, facts[4]);
    EXPECT_EQ(3000u, facts[5]);           // 75 pictures at 25 a second
    EXPECT_EQ(2324u, facts[6]);
    EXPECT_EQ(stream.size(), facts[7]);
    EXPECT_EQ(75u, facts[9]);
    EXPECT_EQ(0, OV(GetLastErrorMpegUpdate)());

    // The same picture at the NTSC size and rate is a Video CD stream too; other forms are
    // MPEG-1 outside it (-2) or larger than a Video CD holds (0).
    EXPECT_EQ(1, Check(Stream(352, 240, 4, 10)));
    EXPECT_EQ(-2, Check(Stream(320, 240, 4, 10)));
    EXPECT_EQ(-2, Check(Stream(352, 288, 3, 10, false)));
    EXPECT_EQ(0, Check(Stream(720, 576, 3, 10)));
}

TEST_F(VideoProbeTest, DamagedStreamsAreRefusedWithTheirError)
{
    const Bytes good = Stream(352, 288, 3, 6);
    Bytes mpeg2Pack = good;
    mpeg2Pack[4] = char(0x44);
    Bytes badMarker = good;
    badMarker[6] = char(badMarker[6] & 0xFE);
    Bytes zeroMux = Pack(0, 0) + good.substr(12);
    Bytes longPacket = good.substr(0, 2324 + 12);
    longPacket += Code(0xE0) + Bytes("\xFF\xF0", 2) + Bytes(100, '\0');
    Bytes garbageBetween = good.substr(0, 2324) + Bytes("JUNK") + good.substr(2324);
    Bytes badPts = good;
    badPts[12 + 6] = char(0x20);          // the video packet's PTS without its marker bits
    Bytes badSequence = Stream(352, 288, 0, 6);
    Bytes unknownCode = good.substr(0, 2324) + Code(0x42) + good.substr(2324);
    Bytes noVideo;
    for (int i = 0; i < 4; ++i)
        noVideo += Pack(3600u * i) + Packet(0xC0, Pts(3600u * i), Bytes(300, '\x55'));
    Bytes videoWithoutHeader = Pack(0) + Packet(0xE0, Bytes(1, '\x0F'), Bytes(500, '\x11')) + Code(0xB9);
    Bytes elementary = SequenceHeader(352, 288, 3) + Bytes(1000, '\0');
    Bytes wave = "RIFF" + Bytes(4, '\0') + "WAVEfmt " + Bytes(500, '\0');

    struct Case {
        const char* name;
        Bytes bytes;
        int error;
    };
    const Case cases[] = {
        {"empty file", Bytes(), 2},
        {"three bytes", Bytes("\0\0\1", 3), 2},
        {"a WAVE file", wave, 2},
        {"a video elementary stream", elementary, 2},
        {"an MPEG-2 pack header", mpeg2Pack, 2},
        {"ends inside the first pack header", good.substr(0, 9), 4},
        {"ends inside a packet", good.substr(0, 2324 + 100), 4},
        {"ends inside a start code", good.substr(0, 2324 + 3), 4},
        {"ends in zero bytes", good.substr(0, good.size() - 4) + Bytes(20, char(0)), -1},
        {"a packet longer than the file", longPacket, 4},
        {"a pack header without its marker bit", badMarker, 4},
        {"a mux rate of 0", zeroMux, 4},
        {"bytes between two packs", garbageBetween, 4},
        {"a time stamp without marker bits", badPts, 4},
        {"a start code no system stream uses", unknownCode, 4},
        {"a sequence header with rate code 0", badSequence, 4},
        {"audio only", noVideo, 3},
        {"video without a sequence header", videoWithoutHeader, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error < 0) {
            EXPECT_EQ(1, Check(c.bytes));   // zero stuffing in front of a start code or at the end
            continue;
        }
        EXPECT_EQ(-1, Check(c.bytes));
        EXPECT_EQ(c.error, OV(GetLastErrorMpegUpdate)());
    }
    // A file that is gone.
    EXPECT_EQ(-1, OV(MpegCheck)((EngineFolder::Get().Folder() + "\\gone.mpg").c_str(), nullptr));
    EXPECT_EQ(1, OV(GetLastErrorMpegUpdate)());
}

// Every cut and every flipped byte of the first packs: the probe answers without crashing,
// and a refused stream always names its error.
TEST_F(VideoProbeTest, CutAndFlippedStreamsNeverCrashTheProbe)
{
    const Bytes good = Stream(352, 288, 3, 3);
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        int kind = Check(good.substr(0, cut));
        if (kind == -1) {
            int error = OV(GetLastErrorMpegUpdate)();
            EXPECT_TRUE(error >= 2 && error <= 4) << cut;
        }
    }
    for (size_t at = 0; at < 300; ++at) {
        Bytes flipped = good;
        flipped[at] = char(flipped[at] ^ 0xA5);
        int kind = Check(flipped);
        EXPECT_TRUE(kind == -1 || kind == 1 || kind == -2 || kind == 0) << at;
    }
}

TEST_F(VideoProbeTest, VideoElementTakesTheFactsOfItsFile)
{
    const Bytes stream = Stream(352, 240, 4, 30);
    std::string path = Write("clip.mpg", stream);
    uint8_t record[OV_VIDEO_ELEMENT_SIZE] = {};
    std::string folder = EngineFolder::Get().Folder() + "\\";
    memcpy(record + OV_AUDIO_DIR, folder.c_str(), folder.size());
    memcpy(record + OV_AUDIO_NAME, "clip.mpg", 8);
    uint32_t facts[OV_MPEG_INFO_SIZE / 4] = {};
    ASSERT_EQ(0, OV(VideoUpdateUI)(0, record, facts));
    uint32_t bytes = 0;
    memcpy(&bytes, record + OV_AUDIO_BYTES, 4);
    EXPECT_EQ(stream.size(), bytes);
    EXPECT_EQ(240u, facts[1]);
    EXPECT_EQ(1, OV(VideoStat)(folder.c_str(), "clip.mpg", facts));
    EXPECT_EQ(0, OV(VideoStat)(folder.c_str(), "gone.mpg", facts));

    Write("bad.mpg", stream.substr(0, 3000));
    memset(record + OV_AUDIO_NAME, 0, 200);
    memcpy(record + OV_AUDIO_NAME, "bad.mpg", 7);
    EXPECT_GT(0, OV(VideoUpdateUI)(0, record, nullptr));
}

} // namespace
