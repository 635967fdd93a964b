// CDs as the standards have them, read by tools we did not write: every data sector's sync,
// header, sub-header, EDC and parity (tools/check-cd-sectors, written from ECMA-130, and shown
// right on an image of an outside Video CD authoring tool), the 2-second gap in front of a track
// of another mode and the 4-second shortest track (cd-info, bchunk), the sessions' lead-in and
// lead-out in the room a disc has left, and the sub-headers and dates of a Video CD (vcd-info).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <set>

#include "CdUserImage.h"
#include "DiscProgram.h"
#include "DiscTools.h"
#include "OvLayout.h"

namespace {

const uint32_t kRawSectorBytes = 2352;

std::string Quoted(const std::string& windowsPath) { return "'" + UnixPath(windowsPath) + "'"; }

uint32_t Le32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return p[3] | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }

// A part of an ISO 9660 volume: its name, first sector and sectors.
struct Extent {
    std::string name;
    uint32_t first;
    uint32_t count;
};

// The parts of the ISO 9660 volume of a raw image of mode 2 sectors (user data at byte 24): the
// volume descriptor set, both path tables, and every directory and file from the root on.
std::vector<Extent> VolumeExtents(const std::string& bin)
{
    const uint32_t sectors = static_cast<uint32_t>(bin.size() / kRawSectorBytes);
    auto user = [&](uint32_t sector) { return reinterpret_cast<const uint8_t*>(bin.data()) + size_t(sector) * kRawSectorBytes + 24; };
    std::vector<Extent> parts;
    uint32_t last = 16;
    while (last + 1 < sectors && user(last)[0] != 255)
        ++last;
    parts.push_back({"volume descriptor set", 16, last - 15});
    const uint8_t* pvd = user(16);
    const uint32_t tableSectors = (Le32(pvd + 132) + 2047) / 2048;
    parts.push_back({"path table L", Le32(pvd + 140), tableSectors});
    parts.push_back({"path table M", Be32(pvd + 148), tableSectors});
    parts.push_back({"/", Le32(pvd + 158), (Le32(pvd + 166) + 2047) / 2048});
    for (size_t d = 3; d < parts.size() && parts.size() < 100; ++d) {
        const Extent folder = parts[d];
        if (folder.name.back() != '/')
            continue;
        for (uint32_t sector = folder.first; sector < folder.first + folder.count && sector < sectors; ++sector) {
            const uint8_t* data = user(sector);
            for (size_t at = 0; at + 34 <= 2048 && data[at] >= 34 && at + data[at] <= 2048; at += data[at]) {
                const uint8_t* record = data + at;
                if (record[32] == 1 && record[33] <= 1)
                    continue;
                const std::string name(reinterpret_cast<const char*>(record + 33), record[32]);
                parts.push_back({folder.name + name + ((record[25] & 2) ? "/" : ""), Le32(record + 2),
                                 (Le32(record + 10) + 2047) / 2048});
            }
        }
    }
    return parts;
}

class SectorStandardTest : public RecorderEventsTest {
protected:
    // The checker's report on the disc's cue sheet; ok: it found every data sector right.
    std::string CheckSectors(const std::string& cue, bool* ok)
    {
        std::string report = RunHost("python3 '" FC_SOURCE_DIR "/tools/check-cd-sectors' " + Quoted(cue) +
                                         "; echo \"exit $?\"",
                                     m_sources + "\\check.txt");
        *ok = report.find("exit 0") != std::string::npos;
        return report;
    }

    std::string CdInfo()
    {
        return RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --no-analyze --cue-file " +
                           Quoted(m_cdFolder + "\\Disc.cue"),
                       m_sources + "\\cd-info.txt");
    }

    // The lead-out's address in cd-info's track list.
    static uint32_t LeadOut(const std::string& info)
    {
        size_t at = info.find("170: ");
        unsigned m = 0, s = 0, f = 0, lsn = 0;
        if (at == std::string::npos || sscanf(info.c_str() + at + 5, "%u:%u:%u %u", &m, &s, &f, &lsn) != 4)
            return 0;
        return lsn;
    }

    bool Reported(const char* text) const
    {
        for (const std::string& line : m_events.reports)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TreeNode SmallTree(const char* name, unsigned seed)
    {
        TreeNode root;
        root.AddFile(name, MakeSourceFile(m_sources, name, 30000, seed), 30000);
        return root;
    }
};

// A mixed-mode disc as the program lays it out by default (audio tracks without a pause of
// their own): the data track ends with 150 empty sectors of its mode and the audio follows at
// once, the short data track and the short last audio track are filled up to 300 sectors, and
// every data sector is right.
TEST_F(SectorStandardTest, MixedModeDiscHasRightSectorsTheGapAndNoShortTrack)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string longWave = m_sources + "\\long.wav", shortWave = m_sources + "\\short.wav";
    const std::string longPcm = MakeWave(longWave, 1, 2, 44100, 16, 588 * 320);
    const std::string shortPcm = MakeWave(shortWave, 1, 2, 44100, 16, 588 * 40 + 100);
    TreeNode root = SmallTree("README.TXT", 3);
    SessionRequest request;
    request.discAtOnce = true;
    request.closeDisc = true;
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, longWave, 0, 0, 0, "", false},
                      TrackRequest{8, shortWave, 0, 0, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    _tagCdrTrackInfo data = Track(1), first = Track(2), second = Track(3);
    EXPECT_EQ(450u, data.dwTrackSize);
    EXPECT_EQ(data.dwStartSector + data.dwTrackSize, first.dwStartSector);
    EXPECT_EQ(320u, first.dwTrackSize);
    EXPECT_EQ(first.dwStartSector + first.dwTrackSize, second.dwStartSector);
    EXPECT_EQ(300u, second.dwTrackSize);
    EXPECT_TRUE(Reported("Track 1 is shorter than 4 seconds; it is filled up to 4 seconds with empty sectors"));
    EXPECT_TRUE(Reported("Track 3 is shorter than 4 seconds; it is filled up to 4 seconds with silence"));
    const std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    EXPECT_EQ(std::string::npos, cue.find("INDEX 00")) << cue;

    // The gap: right mode 1 sectors without data, counted into the data track.
    bool ok = false;
    std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
    EXPECT_TRUE(ok) << report;
    EXPECT_NE(std::string::npos, report.find("450 data sectors checked (mode 1 450): 0 wrong")) << report;
    EXPECT_NE(std::string::npos, report.find("track 01 MODE1/2352 sectors      0-   449  pregap   0")) << report;
    EXPECT_NE(std::string::npos, report.find("track 02 AUDIO      sectors    450-   769  pregap   0")) << report;
    unsigned empty = 0;
    const size_t tail = report.find("track 01 ends with ");
    ASSERT_NE(std::string::npos, tail) << report;
    EXPECT_EQ(1, sscanf(report.c_str() + tail + 19, "%u", &empty));
    EXPECT_LE(150u, empty) << report;

    std::string info = CdInfo();
    std::vector<CueTrack> listed = ParseTrackList(info);
    ASSERT_EQ(3u, listed.size()) << info;
    EXPECT_EQ("data", listed[0].type);
    EXPECT_EQ(450u, listed[1].lsn) << info;
    EXPECT_EQ(770u, listed[2].lsn) << info;
    EXPECT_EQ(1070u, LeadOut(info)) << info;

    // bchunk cuts the image into the tracks: the data track's user bytes with the empty gap at
    // its end, then the samples.
    std::string cut = RunHost("cd " + Quoted(m_cdFolder) + " && /usr/bin/bchunk -w Disc.bin Disc.cue part",
                              m_sources + "\\bchunk.txt");
    EXPECT_NE(std::string::npos, cut.find("Track  2: AUDIO         01 00:06:00")) << cut;
    std::string iso = FileBytes(m_cdFolder + "\\part01.iso");
    std::string user(size_t(450) * 2048, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &user[0], 0, 450, 0, 2048));
    EXPECT_TRUE(SameBytes(user, iso)) << cut;
    EXPECT_EQ(std::string(size_t(150) * 2048, '\0'), iso.substr(size_t(300) * 2048));
    EXPECT_NE(std::string::npos, iso.find(FileBytes(m_sources + "\\README.TXT")));
    std::string wave = FileBytes(m_cdFolder + "\\part02.wav");
    ASSERT_GT(wave.size(), 44u) << cut;
    EXPECT_TRUE(SameBytes(PadToSector(longPcm), wave.substr(44)));
    wave = FileBytes(m_cdFolder + "\\part03.wav");
    ASSERT_GT(wave.size(), 44u) << cut;
    EXPECT_TRUE(SameBytes(PadToTrack(shortPcm), wave.substr(44)));
}

// The data track's 2-second postgap in front of audio in each data mode, with and without a
// pause the layout gives the audio track: the gap is empty sectors of the data track's mode
// that the verify pass finds as written, and the audio's own pause stays its pregap (INDEX 00).
TEST_F(SectorStandardTest, DataTrackEndsWithItsPostgapInFrontOfAudio)
{
    struct Case {
        bool mode2;
        uint32_t pause;
        const char* mode;       // the checker's name of the data sectors
    } cases[] = {{false, 0, "mode 1"}, {true, 0, "mode 2 form 1"}, {false, 75, "mode 1"}};
    const std::string wavePath = m_sources + "\\song.wav";
    const std::string pcm = MakeWave(wavePath, 1, 2, 44100, 16, 588 * 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(c.pause ? " with a pause" : ""));
        m_events.reports.clear();
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        TreeNode root = SmallTree("README.TXT", 3);
        SessionRequest request;
        request.discAtOnce = true;
        request.closeDisc = true;
        request.verify = true;
        request.mode2 = c.mode2;
        request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, wavePath, 0, c.pause, 0, "", false}};
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        EXPECT_TRUE(Reported("Verification finished without differences"));

        _tagCdrTrackInfo data = Track(1), audio = Track(2);
        EXPECT_EQ(450u, data.dwTrackSize);
        EXPECT_EQ(data.dwStartSector + data.dwTrackSize + c.pause, audio.dwStartSector);
        EXPECT_EQ(400u, audio.dwTrackSize);
        const std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
        EXPECT_EQ(c.pause != 0, cue.find("INDEX 00") != std::string::npos) << cue;

        bool ok = false;
        std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
        EXPECT_TRUE(ok) << report;
        char counts[96];
        sprintf(counts, "450 data sectors checked (%s 450): 0 wrong", c.mode);
        EXPECT_NE(std::string::npos, report.find(counts)) << report;
        unsigned empty = 0;
        const size_t tail = report.find("track 01 ends with ");
        ASSERT_NE(std::string::npos, tail) << report;
        EXPECT_EQ(1, sscanf(report.c_str() + tail + 19, "%u", &empty));
        EXPECT_LE(150u, empty) << report;

        std::vector<CueTrack> listed = ParseTrackList(CdInfo());
        ASSERT_EQ(2u, listed.size());
        EXPECT_EQ(audio.dwStartSector - 150, listed[1].lsn);
        const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
        EXPECT_TRUE(SameBytes(pcm, bin.substr(size_t(listed[1].lsn) * kRawSectorBytes, pcm.size())));
    }
}

// Data tracks of every form, a change of mode inside a session and a second session: the
// track of another mode gets its 2-second gap, the sectors in front of the second session
// belong to its first track, and every sector of the data tracks is right.
TEST_F(SectorStandardTest, DataTracksOfEveryFormAndTheSessionGapAreRightSectors)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string form2 = MakeSourceFile(m_sources, "form2.bin", 2324 * 310, 5);
    const std::string mode1 = MakeSourceFile(m_sources, "mode1.bin", 2048 * 320, 6);
    TreeNode root = SmallTree("FIRST.DAT", 7);
    SessionRequest request;
    request.mode2 = true;
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{9, form2, 4, 0, 0, "", false},
                      TrackRequest{9, mode1, 0, 0, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    _tagCdrTrackInfo data = Track(1), xa = Track(2), plain = Track(3);
    EXPECT_EQ(2u, data.dwDataMode);
    EXPECT_EQ(data.dwStartSector + data.dwTrackSize, xa.dwStartSector);
    EXPECT_EQ(xa.dwStartSector + xa.dwTrackSize + 150, plain.dwStartSector);

    TreeNode second = SmallTree("SECOND.DAT", 8);
    SessionRequest more;
    more.closeDisc = true;
    ASSERT_TRUE(RecordSession(m_cd, second, more));
    _tagCdrTrackInfo appended = Track(4);
    const uint32_t end = plain.dwStartSector - 150 + plain.dwTrackSize;
    EXPECT_EQ(((end + 15) & ~15u) + 150, appended.dwStartSector);
    std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    EXPECT_NE(std::string::npos, cue.find("REM SESSION 02\r\n  TRACK 04 MODE1/2352\r\n    INDEX 00 ")) << cue;

    bool ok = false;
    std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
    EXPECT_TRUE(ok) << report;
    char counts[128];
    sprintf(counts, "(mode 1 %u, mode 2 form 1 %u, mode 2 form 2 %u): 0 wrong",
            150 + plain.dwTrackSize + (appended.dwStartSector - 150 - end) + appended.dwTrackSize, data.dwTrackSize,
            xa.dwTrackSize);
    EXPECT_NE(std::string::npos, report.find(counts)) << report << counts;
}

// The room a CD has left counts a real disc's lead-out, lead-in and first pregap between its
// sessions (11400 sectors after the first, 6900 after each later one), and the next writable
// address lies behind them; a session that would fit only without them is refused.
TEST_F(SectorStandardTest, RoomLeftCountsTheLeadInAndLeadOutBetweenSessions)
{
    const uint32_t kCapacity = 40000;
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R 40000"));
    uint32_t overhead[] = {11400, 11400 + 6900};
    for (int s = 0; s < 2; ++s) {
        TreeNode root = SmallTree(s ? "TWO.DAT" : "ONE.DAT", 10 + s);
        SessionRequest request;
        ASSERT_TRUE(RecordSession(m_cd, root, request)) << s;
        _tagCdrDiscInfo disc;
        memset(&disc, 0, sizeof(disc));
        ASSERT_NE(0, OV(CdrGetDiscInfo)(m_cd, &disc));
        _tagCdrTrackInfo blank = Track(disc.dwLastTrack + 1);
        const uint32_t next = (disc.dwUsedSectors + 15) & ~15u;
        EXPECT_EQ(1u, blank.dwBlank);
        EXPECT_EQ(next + overhead[s] + 150, blank.dwNextWritable) << s;
        EXPECT_EQ(kCapacity - next - overhead[s], blank.dwFreeSectors) << s;
    }
    // 25000 sectors fit into the image's compact layout, not behind a third lead-out and lead-in.
    TreeNode big;
    const uint64_t bytes = 2048ull * 25000;
    big.AddFile("BIG.DAT", MakeSourceFile(m_sources, "big.dat", bytes, 12), bytes);
    SessionRequest request;
    EXPECT_FALSE(RecordSession(m_cd, big, request));
    EXPECT_TRUE(Reported("does not fit"));
}

// An MPEG file of the Video CD's form becomes a Video CD whose MPEG sectors say in their
// sub-header what they carry (video, audio, nothing) on its channel, whose last sector ends the
// record and the file, and whose data track is dated when it was written.
TEST_F(SectorStandardTest, VideoCdSectorsSayWhatTheyCarry)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string mpeg = m_sources + "\\movie.mpg";
    RunHost("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc=duration=3:size=352x288:rate=25 "
            "-f lavfi -i sine=duration=3 -target pal-vcd -y " + Quoted(mpeg),
            m_sources + "\\ffmpeg.txt");
    const std::string stream = FileBytes(mpeg);
    ASSERT_GT(stream.size(), 100000u);
    OV(VideoSetVCDMode)(1);
    SYSTEMTIME before, after;
    GetSystemTime(&before);
    TreeNode root;
    SessionRequest request;
    request.discAtOnce = true;
    request.closeDisc = true;
    request.tracks = {TrackRequest{11, mpeg, 0, 150, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    GetSystemTime(&after);

    std::string info = RunHost("/usr/bin/vcd-info --no-banner -T -E -I -F --cue-file " + Quoted(m_cdFolder + "\\Disc.cue"),
                               m_sources + "\\vcd-info.txt");
    EXPECT_NE(std::string::npos, info.find("ID: `VIDEO_CD'")) << info;
    EXPECT_NE(std::string::npos, info.find("entries: 1\n")) << info;
    EXPECT_NE(std::string::npos, info.find("INFO.VCD")) << info;
    EXPECT_NE(std::string::npos, info.find("AVSEQ01.DAT")) << info;
    bool ok = false;
    std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
    EXPECT_TRUE(ok) << report;

    // The MPEG track: its pause is plain form 2; each of its sectors holds one 2324-byte pack.
    _tagCdrTrackInfo video = Track(2);
    const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    const uint32_t first = video.dwStartSector - 150, count = video.dwTrackSize;
    ASSERT_EQ(size_t(first + count) * kRawSectorBytes, bin.size());
    const uint8_t* sectors = reinterpret_cast<const uint8_t*>(bin.data());
    EXPECT_EQ(0x20, sectors[size_t(first - 1) * kRawSectorBytes + 18]);
    int seen[3] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* s = sectors + size_t(first + i) * kRawSectorBytes;
        const std::string pack(reinterpret_cast<const char*>(s + 24), 2324);
        SCOPED_TRACE(i);
        ASSERT_EQ(0, memcmp(s + 16, s + 20, 4));
        // The file's packs, then (a track shorter than 4 seconds) empty sectors.
        const size_t at = size_t(i) * 2324;
        const std::string expected = at < stream.size() ? stream.substr(at, 2324) : std::string();
        ASSERT_EQ(expected, pack.substr(0, expected.size()));
        ASSERT_EQ(std::string(2324 - expected.size(), '\0'), pack.substr(expected.size()));
        const uint8_t marks = i + 1 == count ? 0x81 : 0x00;
        // A pack holds a video or an audio packet, or a system header and padding.
        const bool system = pack.find(std::string("\0\0\1\xBB", 4)) != std::string::npos;
        const bool video = system || pack.find(std::string("\0\0\1\xE0", 4)) != std::string::npos;
        const bool audio = system || pack.find(std::string("\0\0\1\xC0", 4)) != std::string::npos;
        if (s[18] == (0x62 | marks)) {
            EXPECT_TRUE(video);
            EXPECT_EQ(1, s[17]);
            EXPECT_EQ(0x0F, s[19]);
            ++seen[0];
        } else if (s[18] == (0x64 | marks)) {
            EXPECT_TRUE(audio);
            EXPECT_EQ(1, s[17]);
            EXPECT_EQ(0x7F, s[19]);
            ++seen[1];
        } else {
            ASSERT_EQ(0x60 | marks, s[18]);
            EXPECT_FALSE(video || audio);
            EXPECT_EQ(0, s[17]);
            ++seen[2];
        }
        EXPECT_EQ(1, s[16]);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);

    // Each part of the file system (descriptors, path tables, directories, control files and
    // the MPEG file) ends a record and the file on its last sector and nowhere else; no other
    // sector of the data track carries these marks.
    std::vector<Extent> parts = VolumeExtents(bin);
    std::string names;
    std::set<uint32_t> ends;
    for (const Extent& part : parts) {
        SCOPED_TRACE(part.name);
        names += part.name + " ";
        ASSERT_GT(part.count, 0u);
        ASSERT_LE(size_t(part.first + part.count) * kRawSectorBytes, bin.size());
        for (uint32_t sector = part.first; sector < part.first + part.count; ++sector)
            EXPECT_EQ(sector + 1 == part.first + part.count ? 0x81 : 0x00, sectors[size_t(sector) * kRawSectorBytes + 18] & 0x81)
                << sector;
        ends.insert(part.first + part.count - 1);
    }
    EXPECT_NE(std::string::npos, names.find("/VCD/INFO.VCD;1 ")) << names;
    EXPECT_NE(std::string::npos, names.find("/VCD/ENTRIES.VCD;1 ")) << names;
    EXPECT_NE(std::string::npos, names.find("/MPEGAV/AVSEQ01.DAT;1 ")) << names;
    for (uint32_t sector = 0; sector < Track(1).dwTrackSize; ++sector) {
        const uint8_t submode = sectors[size_t(sector) * kRawSectorBytes + 18];
        EXPECT_EQ(ends.count(sector) ? 0x89 : 0x08, submode) << sector;
    }

    // The data track's volume descriptor is dated when it was written (UTC).
    std::string pvd(2048, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &pvd[0], 16, 1, 0, 2048));
    char from[16], to[16];
    sprintf(from, "%04u%02u%02u%02u%02u", before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute);
    sprintf(to, "%04u%02u%02u%02u%02u", after.wYear, after.wMonth, after.wDay, after.wHour, after.wMinute);
    for (size_t offset : {813, 830}) {
        const std::string date = pvd.substr(offset, 12);
        EXPECT_LE(std::string(from), date) << offset;
        EXPECT_GE(std::string(to), date) << offset;
        EXPECT_EQ(0, pvd[offset + 16]);
    }
}

// The lead-out's sector and the count of empty data sectors the checker finds at the end of a
// track.
uint32_t EmptyAtEnd(const std::string& report, int track)
{
    char head[32];
    sprintf(head, "track %02d ends with ", track);
    const size_t at = report.find(head);
    unsigned empty = 0;
    if (at == std::string::npos || sscanf(report.c_str() + at + strlen(head), "%u", &empty) != 1)
        return 0;
    return empty;
}

// Track images of every kind: sectors of 2336 bytes (mode 2 taken whole, here form 1 and form 2
// sectors mixed as on a disc's mode 2 track) come back whole behind headers of their new
// addresses, the other kinds as their forms' user bytes. Each track, the last data track of its
// session, ends with 150 empty sectors of its mode in front of the lead-out; the verify pass
// finds what was written. Read back by the sector checker, bchunk and cd-info.
TEST_F(SectorStandardTest, TrackImagesOfEveryKindComeBackAsTheirOwnBytes)
{
    const uint32_t kSectors = 400;
    struct Case {
        uint32_t kind;
        uint32_t unit;          // image bytes a sector
        uint32_t offset;        // where they lie in the raw sector
        const char* cueMode;
        bool xa;                // the image holds whole mode 2 sectors of both forms
    } cases[] = {{0, 2048, 16, "MODE1/2352", false},
                 {2, 2336, 16, "MODE2/2352", true},
                 {3, 2048, 24, "MODE2/2352", false},
                 {4, 2324, 24, "MODE2/2352", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_events.reports.clear();
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        std::string image;
        uint32_t form2 = 0;
        for (uint32_t n = 0; n < kSectors; ++n) {
            std::string user(2324, '\0');
            for (size_t i = 0; i < user.size(); ++i)
                user[i] = static_cast<char>(n * 7 + i * 13 + c.kind);
            if (c.xa) {
                // Every third sector is of form 2, as a disc's track of mixed forms holds them.
                const bool isForm2 = n % 3 == 1;
                form2 += isForm2 ? 1 : 0;
                image += Mode2SectorBody(isForm2, user);
            } else {
                image += user.substr(0, c.unit);
            }
        }
        const std::string path = m_sources + "\\track.img";
        WriteFileBytes(path, image);
        TreeNode root;
        SessionRequest request;
        request.discAtOnce = true;
        request.closeDisc = true;
        request.verify = true;
        request.tracks = {TrackRequest{9, path, c.kind, 0, 0, "", false}};
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        EXPECT_TRUE(Reported("Verification finished without differences"));
        _tagCdrTrackInfo track = Track(1);
        EXPECT_EQ(kSectors + 150, track.dwTrackSize);
        EXPECT_EQ(c.kind == 0 ? 1u : 2u, track.dwDataMode);

        // The raw image: each sector's bytes where its form keeps them.
        const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
        const uint32_t first = track.dwStartSector - 150;
        ASSERT_EQ(size_t(first + kSectors + 150) * kRawSectorBytes, bin.size());
        std::string read;
        for (uint32_t n = 0; n < kSectors; ++n)
            read += bin.substr(size_t(first + n) * kRawSectorBytes + c.offset, c.unit);
        EXPECT_TRUE(SameBytes(image, read));

        bool ok = false;
        std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
        EXPECT_TRUE(ok) << report;
        EXPECT_NE(std::string::npos, report.find(std::string("track 01 ") + c.cueMode)) << report;
        EXPECT_LE(150u, EmptyAtEnd(report, 1)) << report;
        if (c.xa) {
            char counts[96];
            sprintf(counts, "(mode 2 form 1 %u, mode 2 form 2 %u): 0 wrong", kSectors + 150 - form2, form2);
            EXPECT_NE(std::string::npos, report.find(counts)) << report;
        }

        // bchunk: a mode 2 track in raw sectors, a mode 1 track as its user bytes.
        std::string cut = RunHost("cd " + Quoted(m_cdFolder) + " && rm -f part01.iso && /usr/bin/bchunk -r Disc.bin Disc.cue part",
                                  m_sources + "\\bchunk.txt");
        const std::string part = FileBytes(m_cdFolder + "\\part01.iso");
        std::string fromCut;
        if (c.kind == 0) {
            fromCut = part.substr(0, image.size());
        } else {
            for (uint32_t n = 0; n < kSectors && size_t(n + 1) * kRawSectorBytes <= part.size(); ++n)
                fromCut += part.substr(size_t(n) * kRawSectorBytes + c.offset, c.unit);
        }
        EXPECT_TRUE(SameBytes(image, fromCut)) << cut;
        if (c.kind == 0)
            EXPECT_EQ(std::string(size_t(150) * 2048, '\0'), part.substr(image.size())) << cut;

        // cd-info: one data track, the lead-out behind its postgap.
        std::string info = CdInfo();
        std::vector<CueTrack> listed = ParseTrackList(info);
        ASSERT_EQ(1u, listed.size()) << info;
        EXPECT_EQ(first + kSectors + 150, LeadOut(info)) << info;
    }
}

// A track image of a kind the engine does not know is refused before anything is written, with
// the track named.
TEST_F(SectorStandardTest, TrackImageOfAnUnknownKindIsRefusedBeforeWriting)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string path = MakeSourceFile(m_sources, "track.img", 2048 * 300, 4);
    TreeNode root;
    SessionRequest request;
    request.tracks = {TrackRequest{9, path, 5, 0, 0, "", false}};
    EXPECT_FALSE(RecordSession(m_cd, root, request));
    EXPECT_TRUE(Reported("Track 1 is a track image of an unknown kind")) << testing::PrintToString(m_events.reports);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_cdFolder + "\\Disc.bin").c_str()));
}

// The last data track of every session ends with 150 empty sectors of its own mode before the
// lead-out: a data CD in either mode, and the data session of a CD-Extra behind its audio.
// The file system's sectors stay as they were; the checker, cd-info and isoinfo read them.
TEST_F(SectorStandardTest, SessionsEndWithThePostgapOfTheirLastDataTrack)
{
    const std::string wavePath = m_sources + "\\song.wav";
    MakeWave(wavePath, 1, 2, 44100, 16, 588 * 320);
    struct Case {
        const char* name;
        bool mode2;
        bool cdExtra;
        const char* mode;
    } cases[] = {{"data CD", false, false, "mode 1"},
                 {"mode 2 data CD", true, false, "mode 2 form 1"},
                 {"CD-Extra", false, true, "mode 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        const std::string file = MakeSourceFile(m_sources, "BIG.DAT", 2048 * 700 + 5, 9);
        TreeNode root;
        root.AddFile("BIG.DAT", file, 2048 * 700 + 5);
        SessionRequest request;
        request.mode2 = c.mode2;
        if (c.cdExtra) {
            TreeNode none;
            SessionRequest audio;
            audio.tracks = {TrackRequest{8, wavePath, 0, 0, 0, "", false}};
            ASSERT_TRUE(RecordSession(m_cd, none, audio));
        }
        request.closeDisc = true;
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        const uint32_t number = c.cdExtra ? 2 : 1;
        _tagCdrTrackInfo data = Track(number);

        bool ok = false;
        std::string report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
        EXPECT_TRUE(ok) << report;
        EXPECT_LE(150u, EmptyAtEnd(report, static_cast<int>(number))) << report;
        EXPECT_NE(std::string::npos, report.find(std::string("(") + c.mode + " ")) << report;

        // The disc ends behind the postgap, whose sectors hold no data; the volume (its space
        // size in the primary descriptor counts from the disc's first sector) ends in front of it.
        std::string info = CdInfo();
        std::vector<CueTrack> listed = ParseTrackList(info);
        ASSERT_EQ(number, listed.size()) << info;
        const uint32_t end = data.dwStartSector - 150 + data.dwTrackSize;
        EXPECT_EQ(end, LeadOut(info)) << info;
        const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
        ASSERT_EQ(size_t(end) * kRawSectorBytes, bin.size());
        const uint32_t userAt = c.mode2 ? 24 : 16;
        for (uint32_t n = end - 150; n < end; ++n)
            ASSERT_EQ(std::string(2048, '\0'), bin.substr(size_t(n) * kRawSectorBytes + userAt, 2048)) << n;
        const uint32_t sessionStart = listed.back().lsn;
        const std::string pvd = bin.substr(size_t(sessionStart + 16) * kRawSectorBytes + userAt, 2048);
        ASSERT_EQ(std::string("\x01" "CD001", 6), pvd.substr(0, 6));
        EXPECT_EQ(end - 150, Le32(reinterpret_cast<const uint8_t*>(pvd.data()) + 80));

        // isoinfo lists the file and gives back its bytes.
        CdUserImage image(m_cdFolder);
        char session[16];
        sprintf(session, "%u", sessionStart);
        std::string listing = RunHost("/usr/bin/isoinfo -l -T " + std::string(session) + " -i " + Quoted(image.Path()),
                                      m_sources + "\\isoinfo.txt");
        EXPECT_NE(std::string::npos, listing.find("BIG.DAT")) << listing;
        const std::string out = m_sources + "\\extracted.dat";
        RunHost("/usr/bin/isoinfo -T " + std::string(session) + " -i " + Quoted(image.Path()) +
                    " -x '/BIG.DAT;1' > " + Quoted(out),
                m_sources + "\\isoinfo-x.txt");
        EXPECT_TRUE(SameBytes(FileBytes(file), FileBytes(out)));
    }
}

// The checker is right on an image written by an outside Video CD authoring tool, and finds
// a damaged byte, a wrong address and a data sector without its parity in one of ours.
TEST_F(SectorStandardTest, SectorCheckerAcceptsAnOutsideImageAndFindsWrongSectors)
{
    const std::string mpeg = m_sources + "\\outside.mpg";
    RunHost("/usr/bin/ffmpeg -nostdin -v error -f lavfi -i testsrc=duration=2:size=352x288:rate=25 "
            "-f lavfi -i sine=duration=2 -target pal-vcd -y " + Quoted(mpeg),
            m_sources + "\\ffmpeg.txt");
    RunHost("cd " + Quoted(m_sources) + " && /usr/bin/vcdimager -t vcd2 -c outside.cue -b outside.bin outside.mpg",
            m_sources + "\\vcdimager.txt");
    bool ok = false;
    std::string report = CheckSectors(m_sources + "\\outside.cue", &ok);
    EXPECT_TRUE(ok) << report;
    EXPECT_NE(std::string::npos, report.find("(mode 2 form 1 300, mode 2 form 2 ")) << report;

    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    TreeNode root = SmallTree("README.TXT", 3);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    struct Case {
        size_t offset;
        uint8_t value;        // ^ for a flip, else the byte set
        const char* problem;
    } cases[] = {{100 * kRawSectorBytes + 700, 0x01, "track 01 sector 100: EDC"},
                 {101 * kRawSectorBytes + 2300, 0x40, "track 01 sector 101: P/Q parity"},
                 {102 * kRawSectorBytes + 14, 0x10, "track 01 sector 102: header address"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string damaged = bin;
        damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ c.value);
        WriteFileBytes(m_cdFolder + "\\Disc.bin", damaged);
        report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
        EXPECT_FALSE(ok) << report;
        EXPECT_NE(std::string::npos, report.find(c.problem)) << report;
    }
    // A sector with its EDC but without parity, as an older build wrote them.
    std::string older = bin;
    memset(&older[size_t(103) * kRawSectorBytes + 2076], 0, kRawSectorBytes - 2076);
    WriteFileBytes(m_cdFolder + "\\Disc.bin", older);
    report = CheckSectors(m_cdFolder + "\\Disc.cue", &ok);
    EXPECT_NE(std::string::npos, report.find("track 01 sector 103: P/Q parity")) << report;
}

} // namespace
