// CD tracks on the virtual recorders: mixed-mode, CD-Extra and track-image sessions written
// through the disc manager, then read back with outside tools (cd-info and cd-read on the
// cue sheet the medium leaves, isoinfo on the sector image) and through the engine's own
// track, sub-channel and raw read calls; conversion of WAVE files; verification.
#include <gtest/gtest.h>

#include <map>
#include <stdio.h>
#include <string.h>

#include "CdUserImage.h"
#include "DiscProgram.h"
#include "DiscTools.h"
#include "OvCdText.h"
#include "OvTools.h"

namespace {

// The EDC of a CD sector over the given bytes, a bit at a time.
uint32_t SectorEdc(const std::string& bytes, size_t from, size_t length)
{
    // The register starts at zero and is not inverted at the end, so a range of zero bytes gives
    // 0. Bits are taken lowest first: each step shifts right and applies the feedback word when
    // the bit shifted out was 1. The caller must keep from + length within the string, as nothing
    // here checks it.
    uint32_t edc = 0;
    for (size_t i = from; i < from + length; ++i) {
        edc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            edc = (edc >> 1) ^ ((edc & 1) ? 0xD8018001u : 0);
    }
    return edc;
}

// Fixture for tests that write a disc and then look at it from two sides. The tool helpers work on
// the files in m_cdFolder as they are at the time of the call, so they belong after the write.
// Their output files in m_sources have fixed names and are shared between calls, so a test must
// keep the returned string and not the file.
class EngineTrackTest : public RecorderEventsTest {
protected:
    // analyze: cd-info also analyses the data track's file system.
    std::string CdInfo(bool analyze = false)
    {
        // The analysis is off by default because most tests need just the track list. It has to be
        // on for a test that looks for the file system in the output.
        return RunHost(std::string("/usr/bin/cd-info --no-header --no-device-info --no-cddb ") +
                           (analyze ? "" : "--no-analyze ") + "--cue-file " + UnixPath(m_cdFolder + "\\Disc.cue"),
                       m_sources + "\\cd-info.txt");
    }

    // Sectors read by cd-read from the cue sheet in the given mode (audio, m1f1, m2f1, m2f2).
    std::string CdRead(const char* mode, uint32_t lsn, uint32_t count)
    {
        // The output name is the same for every read. It is deleted first so that a cd-read that
        // fails cannot leave the bytes of the read before it to be compared.
        std::string out = m_sources + "\\read.bin";
        DeleteFileA(out.c_str());
        // sprintf does not check the length, so the text must stay below 64 bytes with its
        // terminator. A five-letter mode and two six-digit numbers make 57 characters.
        char command[64];
        sprintf(command, " --mode %s --start %u --number %u --no-hexdump", mode, lsn, count);
        RunHost("/usr/bin/cd-read --cue-file " + UnixPath(m_cdFolder + "\\Disc.cue") + command +
                    " --output-file " + UnixPath(out),
                m_sources + "\\cd-read.txt");
        return FileBytes(out);
    }

    // sessionStart is a sector number counted from 0, the same count as lsn in the track list and
    // not the engine's dwStartSector, which is 150 higher. isoinfo works on 2048-byte sectors
    // while the medium keeps 2352-byte ones, so it gets the path given by CdUserImage. That object
    // is a named local so that it lives until the tool has ended.
    std::string IsoInfo(uint32_t sessionStart)
    {
        char command[32];
        sprintf(command, " -l -J -T %u -i ", sessionStart);
        CdUserImage image(m_cdFolder);
        return RunHost("/usr/bin/isoinfo" + std::string(command) + UnixPath(image.Path()),
                       m_sources + "\\isoinfo.txt");
    }

    std::string Isrc(int track)
    {
        // Format 3 asks for the ISRC of one track. The top bit of byte 8 says whether the code is
        // valid, and its 12 characters follow from byte 9. The reply is not initialised, so it is
        // looked at only after the call has succeeded. A failed call and a track without a code
        // both give an empty string.
        uint8_t reply[28];
        if (!OV(CdrReadSUBCHANNEL)(m_cd, 1, 3, reply, sizeof(reply), track) || !(reply[8] & 0x80))
            return std::string();
        return std::string(reinterpret_cast<char*>(reply + 9), 12);
    }

    TreeNode DataTree()
    {
        // The sources stay in m_sources under the lower-case names, so a test can read them again
        // for comparison. The sizes are no multiples of 2048: 5000 bytes take 3 sectors and 70000
        // take 35, so both files end in a part sector.
        TreeNode root;
        root.AddFile("README.TXT", MakeSourceFile(m_sources, "readme.txt", 5000, 3), 5000);
        root.AddFolder("DOCS").AddFile("NOTES.TXT", MakeSourceFile(m_sources, "notes.txt", 70000, 4), 70000);
        return root;
    }
};

// Writes one data and two audio tracks in a single session, with a different pause, flag and ISRC
// for each audio track, so that values given to the wrong track show up.
TEST_F(EngineTrackTest, MixedModeDiscListsItsTracksAndReadsBackTheSamples)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string stereoPath = m_sources + "\\stereo.wav";
    std::string monoPath = m_sources + "\\mono8.wav";
    // A CD audio sector holds 588 stereo frames of 4 bytes, 2352 in all. 66150 frames are
    // therefore 112.5 sectors.
    std::string stereo = MakeWave(stereoPath, 1, 2, 44100, 16, 66150);  // 1.5 s: a part sector at the end
    std::string mono = MakeWave(monoPath, 1, 1, 44100, 8, 22050);
    // Mono 8-bit samples become both channels of 16-bit samples.
    std::string monoCd;
    // Unsigned 8-bit samples have their zero at 128. Taking 128 off and shifting by 8 maps 128 to
    // 0, 255 to 32512 and 0 to -32768. Each value is appended twice, once for each channel.
    for (unsigned char c : mono) {
        int16_t v = static_cast<int16_t>((int(c) - 128) << 8);
        monoCd.append(reinterpret_cast<const char*>(&v), 2);
        monoCd.append(reinterpret_cast<const char*>(&v), 2);
    }

    TreeNode root = DataTree();
    SessionRequest request;
    request.discAtOnce = true;
    request.closeDisc = true;
    request.verify = true;
    request.mcn = "1234567890123";
    // The first value selects the kind of track: 4 is the data track built from the tree, 8 a WAVE
    // file. The fourth is the pause before the track in sectors. In the fifth, 2 shows up below as
    // copy permission and 1 as pre-emphasis, and the string after it is the ISRC.
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false},
                      TrackRequest{8, stereoPath, 0, 150, 2, "USABC1234567", false},
                      TrackRequest{8, monoPath, 0, 75, 1, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_cd, &disc));
    EXPECT_EQ(3u, disc.dwLastTrack);
    EXPECT_EQ(1u, disc.dwSessionCount);
    EXPECT_EQ(uint32_t(OV_DISC_CLOSED), disc.dwDiscState);
    // The engine reports 0xFFFFFFFF as the data mode of an audio track, so the field also tells
    // the two kinds of track apart.
    _tagCdrTrackInfo data = Track(1), first = Track(2), second = Track(3);
    EXPECT_EQ(1u, data.dwDataMode);
    EXPECT_EQ(0xFFFFFFFFu, first.dwDataMode);
    EXPECT_EQ(0xFFFFFFFFu, second.dwDataMode);
    // The engine's start sectors include the 150 sectors (2 seconds) that lie before sector 0 of
    // the program area. The first track thus starts at 150 here and at lsn 0 in cd-info, and each
    // comparison with the track list takes off 150.
    EXPECT_EQ(150u, data.dwStartSector);
    // The pause belongs to neither track's size: the next start is the end of the track before
    // plus the requested 150 sectors.
    EXPECT_EQ(data.dwStartSector + data.dwTrackSize + 150, first.dwStartSector);
    // Both audio tracks are shorter than 4 seconds: they are filled up with silence.
    EXPECT_EQ(300u, first.dwTrackSize);
    EXPECT_EQ(first.dwStartSector + first.dwTrackSize + 75, second.dwStartSector);
    EXPECT_EQ(300u, second.dwTrackSize);
    // The sub-channel read must tell a track with a code from one without. Track 3 was requested
    // with an empty ISRC and has to answer with none, not with that of track 2.
    EXPECT_EQ("USABC1234567", Isrc(2));
    EXPECT_EQ("", Isrc(3));

    std::string info = CdInfo();
    std::vector<CueTrack> listed = ParseTrackList(info);
    ASSERT_EQ(3u, listed.size()) << info;
    EXPECT_EQ("data", listed[0].type);
    EXPECT_EQ(0u, listed[0].lsn);
    EXPECT_EQ("audio", listed[1].type);
    EXPECT_EQ(first.dwStartSector - 150, listed[1].lsn);
    EXPECT_EQ("yes", listed[1].copy);
    EXPECT_EQ("no", listed[1].preemphasis);
    EXPECT_EQ("audio", listed[2].type);
    EXPECT_EQ(second.dwStartSector - 150, listed[2].lsn);
    EXPECT_EQ("no", listed[2].copy);
    EXPECT_EQ("yes", listed[2].preemphasis);
    EXPECT_NE(std::string::npos, info.find("1234567890123")) << info;
    EXPECT_NE(std::string::npos, info.find("leadout")) << info;
    // cd-info does not list ISRCs of a cue sheet; the sheet itself carries them.
    std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    size_t track2 = cue.find("TRACK 02 AUDIO");
    ASSERT_NE(std::string::npos, track2) << cue;
    // Both searches must end at the same place: the first ISRC after the heading of track 2 is the
    // requested one. This proves its position in the sheet as well as its presence.
    EXPECT_EQ(cue.find("ISRC USABC1234567"), cue.find("ISRC", track2)) << cue;
    EXPECT_EQ(std::string::npos, cue.find("ISRC", cue.find("TRACK 03"))) << cue;

    // The reads cover the whole 300-sector tracks, so the expected samples are padded to the track
    // length and not just to the next sector. For the stereo file that adds 187.5 sectors of zeros
    // to the 112.5 of samples.
    EXPECT_TRUE(SameBytes(PadToTrack(stereo), CdRead("audio", listed[1].lsn, first.dwTrackSize)));
    EXPECT_TRUE(SameBytes(PadToTrack(monoCd), CdRead("audio", listed[2].lsn, second.dwTrackSize)));
    std::string readme = FileBytes(m_sources + "\\readme.txt");
    // Mode m1f1 gives the user bytes without sync, header and EDC, so a file that spans several
    // sectors appears as one unbroken run and can be found with a plain search.
    std::string sectors = CdRead("m1f1", 0, data.dwTrackSize);
    EXPECT_NE(std::string::npos, sectors.find(readme));

    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
    EXPECT_NE(std::string::npos, listing.find("NOTES.TXT")) << listing;
}

// A CD keeps every sector once, raw: the medium folder holds no sector image beside the raw
// image, and its bytes are the data sectors at 2352 bytes each plus the audio.
TEST_F(EngineTrackTest, MixedLayoutIsKeptOnceAsRawSectors)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // Not a multiple of 2048: 600000 bytes need 293 sectors, the last of them partly filled.
    const uint64_t kDataBytes = 600000;
    // 300 sectors are exactly 4 seconds, the length up to which shorter tracks are filled with
    // silence. The track size is therefore that of the samples themselves.
    const uint32_t kFrames = 588 * 300;  // 300 audio sectors
    std::string wave = m_sources + "\\mixed.wav";
    std::string pcm = MakeWave(wave, 1, 2, 44100, 16, kFrames);
    TreeNode root;
    root.AddFile("BIG.DAT", MakeSourceFile(m_sources, "big.dat", kDataBytes, 9), kDataBytes);
    root.AddFolder("DOCS").AddFile("NOTES.TXT", MakeSourceFile(m_sources, "notes.txt", 70000, 4), 70000);
    SessionRequest request;
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, wave, 0, 150, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_cdFolder + "\\Disc.img").c_str()));
    _tagCdrTrackInfo data = Track(1), audio = Track(2);
    // Start less 150 plus size is the number of sectors from sector 0 to the end of the last
    // track, pauses included. The raw image must have this many sectors of 2352 bytes, so the
    // pauses take up space in it too.
    const uint64_t used = audio.dwStartSector - 150 + audio.dwTrackSize;
    uint64_t folderBytes = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((m_cdFolder + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // Adds up every file in the folder, whatever its name, so a second copy of the data would
    // count even if it were not called Disc.img. The size comes in two 32-bit halves that are
    // joined before adding.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            folderBytes += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    EXPECT_EQ(used * 2352, bin.size());
    // The files' sectors and a few of the file system's, raw, and the data track's 2-second
    // postgap; the pause and the samples; the cue sheet and the medium state.
    const uint64_t dataSectors = (kDataBytes + 2047) / 2048 + (70000 + 2047) / 2048;
    // The two files take 293 + 35 = 328 sectors. 40 more are allowed for the file system and 150
    // for the postgap, which makes 518 at most.
    EXPECT_LE(data.dwTrackSize, dataSectors + 40 + 150);
    EXPECT_EQ(300u, audio.dwTrackSize);
    // The limit has little slack on purpose. A second copy of the 328 file sectors at 2048 bytes
    // would add 671744 bytes, while the allowance for the file system and the small files is 40
    // raw sectors and 8192 bytes.
    EXPECT_LE(folderBytes, (dataSectors + 40 + 150) * 2352 + (150 + 300) * 2352 + 8192);

    // The engine's 2048-byte reads are the user bytes of the raw sectors.
    const std::string user = CdUserData(bin);
    // CdrRead counts sectors from 0, unlike dwStartSector, so the data track is read from 0. Its
    // size includes the postgap, which therefore takes part in the comparison with the raw image
    // as well.
    std::string read(size_t(data.dwTrackSize) * 2048, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &read[0], 0, int(data.dwTrackSize), 0, 2048));
    EXPECT_TRUE(SameBytes(user.substr(0, read.size()), read));
    EXPECT_NE(std::string::npos, read.find(FileBytes(m_sources + "\\notes.txt")));

    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("BIG.DAT")) << listing;
    EXPECT_NE(std::string::npos, listing.find("NOTES.TXT")) << listing;
    // The analysis is needed here, since the line naming ISO 9660 comes from it. It also shows
    // that an outside reader recognises the file system in the raw sectors.
    std::string info = CdInfo(true);
    std::vector<CueTrack> listed = ParseTrackList(info);
    ASSERT_EQ(2u, listed.size()) << info;
    EXPECT_EQ("data", listed[0].type);
    EXPECT_EQ("audio", listed[1].type);
    EXPECT_NE(std::string::npos, info.find("ISO 9660")) << info;
    EXPECT_TRUE(SameBytes(PadToSector(pcm), CdRead("audio", listed[1].lsn, audio.dwTrackSize)));
}

// A CD folder of an older build keeps the user bytes of some data sectors only in its sector
// image beside the raw image; they still read, and a session written now reads from the raw
// image.
TEST_F(EngineTrackTest, OlderFolderWithASectorImageStillReads)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // The state file is written by hand in place of two recorded sessions. Session 1 covers
    // sectors 0 to 19 and has no track entry; session 2 covers 32 to 41 and has one. The sectors
    // between them belong to neither.
    WriteFileBytes(m_cdFolder + "\\Medium.ini",
                  "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Appendable\r\nCapacity=20000\r\n"
                  "Sessions=2\r\n[Session1]\r\nStart=0\r\nLength=20\r\nComplete=1\r\n"
                  "[Session2]\r\nStart=32\r\nLength=10\r\nComplete=1\r\nTracks=1\r\nTrack1=0 32 10 0 0 -\r\n");
    std::string older;
    // The term i / 2048 makes the sectors differ. 13 * 2048 is a multiple of 256, so i * 13 alone
    // would repeat in every sector, and a read from the wrong sector would go unnoticed.
    for (int i = 0; i < 20 * 2048; ++i)
        older += char(i * 13 + i / 2048);
    WriteFileBytes(m_cdFolder + "\\Disc.img", older);
    // The raw image holds zeros where session 1 lies, so correct bytes from there can only have
    // come from Disc.img. Session 2 is the other way round: its sectors 32 to 41 lie beyond the 20
    // sectors of Disc.img and exist only here.
    WriteFileBytes(m_cdFolder + "\\Disc.bin", std::string(32 * 2352, '\0') + std::string(10 * 2352, 'A'));

    std::string read(20 * 2048, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &read[0], 0, 20, 0, 2048));
    EXPECT_TRUE(SameBytes(older, read));
    // The third number is the sector size of the read: at 2352 the audio sectors come back whole
    // from the raw image, while the data sectors above were read at 2048.
    std::string samples(10 * 2352, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &samples[0], 32, 10, 0, 2352));
    EXPECT_EQ(std::string(10 * 2352, 'A'), samples);

    TreeNode root = DataTree();
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    std::string descriptor(2048, '\0');
    // The old sessions end at sector 42 and the new one starts at 48. An ISO 9660 volume
    // descriptor lies 16 sectors into its session and carries the mark CD001 from its second byte
    // on.
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &descriptor[0], 48 + 16, 1, 0, 2048));
    EXPECT_EQ("CD001", descriptor.substr(1, 5));
    // Repeated now that a session has been added to the raw image: the old sectors must still come
    // from the sector image and not from the zeros in Disc.bin.
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &read[0], 0, 20, 0, 2048));
    EXPECT_TRUE(SameBytes(older, read)) << "the older session reads as before";
    EXPECT_NE(std::string::npos, IsoInfo(48).find("NOTES.TXT"));
}

// 2048-byte sector writes onto a CD become raw mode 1 sectors; a damaged sector keeps its sync
// and header and reads back with its bytes inverted.
TEST_F(EngineTrackTest, DataSectorWritesOntoACdBecomeRawSectors)
{
    // This test goes past the disc manager and calls the device library's own exports, so the
    // result shows what the device does with plain 2048-byte sectors. The types must match the
    // exported functions in arguments and calling convention, as the compiler cannot check a
    // pointer from GetProcAddress.
    typedef int(OVAPI * WriteFn)(int, uint32_t, const void*, uint32_t);
    typedef int(OVAPI * FinishFn)(int, uint32_t, uint32_t, int, int, int);
    WriteFn write = reinterpret_cast<WriteFn>(
        reinterpret_cast<void*>(GetProcAddress(EngineFolder::Get().Device(), "OvdWriteSectors")));
    FinishFn finish = reinterpret_cast<FinishFn>(
        reinterpret_cast<void*>(GetProcAddress(EngineFolder::Get().Device(), "OvdFinishSession")));
    ASSERT_TRUE(write && finish);
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // The fault is set after the disc is inserted and before the write it is meant to affect.
    // Sectors count from 0, so this is the third of the four.
    ASSERT_TRUE(Medium(m_cdFolder, "fault DamageSector 2"));
    std::string data;
    // As 7 * 2048 is a multiple of 256, the term i / 2048 is what makes each sector start
    // differently: with 1, 2, 3 and 4. A mix-up of sectors would show.
    for (int i = 0; i < 4 * 2048; ++i)
        data += char(i * 7 + i / 2048 + 1);
    ASSERT_EQ(1, write(m_cd, 0, data.data(), 4));
    ASSERT_EQ(1, finish(m_cd, 0, 4, 1, 0, 0));

    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_cdFolder + "\\Disc.img").c_str()));
    const std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    ASSERT_EQ(4u * 2352, bin.size());
    std::string read(4 * 2048, '\0');
    ASSERT_EQ(1, OV(CdrRead)(m_cd, &read[0], 0, 4, 0, 2048));
    // The expected data differs from what was written in sector 2 alone, bytes 4096 to 6143. The
    // same string is then compared with the engine's read and with the raw image, so both must
    // agree on the damage.
    std::string damaged = data;
    for (size_t i = 2 * 2048; i < 3 * 2048; ++i)
        damaged[i] = char(~damaged[i]);
    EXPECT_TRUE(SameBytes(damaged, read));
    EXPECT_TRUE(SameBytes(damaged, CdUserData(bin)));
    for (uint32_t n = 0; n < 4; ++n) {
        const size_t at = size_t(n) * 2352;
        // The sync pattern begins and ends with a zero byte, so the length is given: without it
        // the string would end at the first byte. Behind the sync come three address bytes, which
        // are not checked here, and the mode at offset 15.
        EXPECT_EQ(std::string("\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0", 12), bin.substr(at, 12)) << n;
        EXPECT_EQ(char(1), bin[at + 15]) << n;
        uint32_t stored;
        // 12 bytes of sync, 4 of header and 2048 of data put the EDC at offset 2064. It is copied
        // out because that place in the string need not be aligned for a 32-bit read.
        memcpy(&stored, bin.data() + at + 2064, 4);
        // The stored EDC must match in sectors 0, 1 and 3 and must not in sector 2. This is what
        // lets a reader of the raw image see that the sector is damaged.
        EXPECT_EQ(n != 2, SectorEdc(bin, at, 2064) == stored) << n;
    }
}

TEST_F(EngineTrackTest, CdExtraPutsTheDataTrackIntoTheSecondSession)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = m_sources + "\\a.wav", b = m_sources + "\\b.wav";
    // 40 and 25 whole sectors, so the samples themselves need no padding to a sector boundary.
    std::string pcmA = MakeWave(a, 1, 2, 44100, 16, 588 * 40);
    std::string pcmB = MakeWave(b, 1, 2, 44100, 16, 588 * 25);
    TreeNode root = DataTree();
    SessionRequest request;
    request.discAtOnce = true;
    request.mode2 = true;
    // The true at the end of the last entry opens a new session for that track. The data track
    // comes third here, behind the audio, where the mixed-mode tests have it first.
    request.tracks = {TrackRequest{8, a, 0, 150, 0, "", false}, TrackRequest{8, b, 0, 150, 0, "", false},
                      TrackRequest{4, "", 0, 0, 0, "", true}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_cd, &disc));
    EXPECT_EQ(2u, disc.dwSessionCount);
    EXPECT_EQ(3u, disc.dwLastTrack);
    EXPECT_EQ(3u, disc.dwFirstTrackOfLastSession);
    _tagCdrTrackInfo dataTrack = Track(3);
    EXPECT_EQ(2u, dataTrack.dwSessionNumber);
    EXPECT_EQ(2u, dataTrack.dwDataMode);
    // Without the 150 sectors before sector 0, the start of the data session is a multiple of 16.
    EXPECT_EQ(0u, (dataTrack.dwStartSector - 150) % 16);

    std::vector<CueTrack> listed = ParseTrackList(CdInfo());
    ASSERT_EQ(3u, listed.size());
    EXPECT_EQ("audio", listed[0].type);
    EXPECT_EQ("audio", listed[1].type);
    // Only the first two letters of the type are compared, which is enough to tell a mode 2 track
    // from a plain data track.
    EXPECT_EQ("XA", listed[2].type.substr(0, 2));
    EXPECT_EQ(dataTrack.dwStartSector - 150, listed[2].lsn);
    // Just the sectors that hold samples are read, 40 and 25 of them. The comparison therefore
    // says nothing about what follows them in the track.
    EXPECT_TRUE(SameBytes(PadToSector(pcmA), CdRead("audio", 0, 40)));
    EXPECT_TRUE(SameBytes(PadToSector(pcmB), CdRead("audio", listed[1].lsn, 25)));
    // The file system is in the second session, so isoinfo needs that session's start sector. With
    // 0 it would look for the volume in the first audio track.
    std::string listing = IsoInfo(listed[2].lsn);
    EXPECT_NE(std::string::npos, listing.find("NOTES.TXT")) << listing;
}

TEST_F(EngineTrackTest, TrackImagesKeepTheirSectorForms)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-RW"));
    // Each image is made in the sector size of its form: 2048 bytes for mode 1, 2324 for form 2
    // and 2352 for audio. The audio image has 100 bytes beyond its ninth sector, so the track must
    // get a tenth.
    std::string mode1 = MakeSourceFile(m_sources, "mode1.img", 2048 * 20, 7);
    std::string form2 = MakeSourceFile(m_sources, "form2.img", 2324 * 12, 8);
    std::string audio = MakeSourceFile(m_sources, "audio.raw", 2352 * 9 + 100, 9);
    TreeNode root;
    SessionRequest request;
    // Kind 9 takes a ready track image, and the third value gives its form: 0 for mode 1, 4 for
    // form 2 and 1 for audio. The tree stays empty because no track is built from it.
    request.tracks = {TrackRequest{9, mode1, 0, 0, 0, "", false}, TrackRequest{9, form2, 4, 150, 0, "", false},
                      TrackRequest{9, audio, 1, 150, 0, "JPXYZ0000001", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    std::vector<CueTrack> listed = ParseTrackList(CdInfo());
    ASSERT_EQ(3u, listed.size());
    EXPECT_EQ("data", listed[0].type);
    EXPECT_EQ("audio", listed[2].type);
    EXPECT_TRUE(SameBytes(FileBytes(mode1), CdRead("m1f1", 0, 20)));
    // cd-read gives 2324 bytes of a form 2 sector from its subheader on.
    std::string form2Data = FileBytes(form2), form2Read;
    // The 8 subheader bytes count towards cd-read's 2324, so only the first 2316 data bytes of a
    // sector are seen. The last 8 are left to the EDC check below. The subheader is stored twice,
    // with 0x20, the form 2 bit, in its third byte.
    for (size_t n = 0; n < 12; ++n)
        form2Read += std::string("\0\0\x20\0\0\0\x20\0", 8) + form2Data.substr(n * 2324, 2316);
    EXPECT_TRUE(SameBytes(form2Read, CdRead("m2f2", listed[1].lsn, 12)));
    std::string raw = FileBytes(audio);
    // The 100 bytes of the last part sector are expected to be followed by 2252 zeros.
    raw.resize(2352 * 10, '\0');
    EXPECT_TRUE(SameBytes(raw, CdRead("audio", listed[2].lsn, 10)));
    // The raw image keeps the EDC of each data sector: over sync, header and data in mode 1,
    // from the subheader on in form 2; it follows the bytes it covers.
    std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    // For mode 1 the EDC covers bytes 0 to 2063 and lies at 2064. For form 2 it starts behind sync
    // and header at 16 and covers 8 + 2324 = 2332 bytes, so it lies at 2348, the last 4 bytes of
    // the sector.
    const struct {
        uint32_t lsn, count;
        size_t from, length;
    } kCovered[] = {{0, 20, 0, 2064}, {listed[1].lsn, 12, 16, 2332}};
    for (const auto& track : kCovered) {
        // Checked before the loop, which copies straight out of the string: an image that is too
        // short ends the test here and is not read past its end.
        ASSERT_GE(bin.size(), size_t(track.lsn + track.count) * 2352);
        for (uint32_t n = 0; n < track.count; ++n) {
            const size_t at = size_t(track.lsn + n) * 2352;
            uint32_t stored;
            memcpy(&stored, bin.data() + at + track.from + track.length, 4);
            EXPECT_EQ(SectorEdc(bin, at + track.from, track.length), stored) << "sector " << track.lsn + n;
        }
    }
    EXPECT_EQ("JPXYZ0000001", Isrc(3));
    EXPECT_EQ(2u, Track(2).dwDataMode);
}

TEST_F(EngineTrackTest, VerifyPassesOnAGoodWriteAndFailsOnADamagedSector)
{
    std::string wave = m_sources + "\\v.wav";
    MakeWave(wave, 1, 2, 44100, 16, 588 * 30);
    // The same disc is written twice, first without a fault and then with one. The first pass
    // shows that the error of the second comes from the damage and not from the verification
    // itself.
    for (int damaged = 0; damaged < 2; ++damaged) {
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        // The damaged sector lies inside the audio track, behind the data track.
        ASSERT_TRUE(Medium(m_cdFolder, damaged ? "fault DamageSector 200" : "fault DamageSector"));
        TreeNode root = DataTree();
        SessionRequest request;
        request.verify = true;
        request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, wave, 0, 150, 0, "", false}};
        // The event record belongs to the fixture and lasts through both passes. It is emptied so
        // that each pass judges only its own errors.
        m_events.errorSense.clear();
        EXPECT_EQ(!damaged, RecordSession(m_cd, root, request)) << "damaged " << damaged;
        bool sawVerifyError = false;
        // The text holds sense key, code and qualifier. 03/11/00 is the SCSI medium error for an
        // unrecovered read. Other errors may be in the list, so it is searched and not compared as
        // a whole.
        for (const std::string& sense : m_events.errorSense)
            sawVerifyError = sawVerifyError || sense == "03/11/00";
        EXPECT_EQ(damaged != 0, sawVerifyError);
        // The structure is initialised for its function first, then gets the recorder and the
        // addresses for the results. The count is fetched after RecordSession has returned, so it
        // outlasts the write.
        _tagOvRecGestalt gestalt;
        OV(OvRecGestaltInit)(&gestalt, OV_GESTALT_VERIFY);
        gestalt.nHandle = m_cd;
        uint32_t differences = 0, unused = 0;
        gestalt.pdwValue1 = &differences;
        gestalt.pdwValue2 = &unused;
        ASSERT_NE(0, OV(OvRecGestalt)(&gestalt));
        // One damaged sector gives 1, although all of its bytes may differ: the count is of
        // sectors and not of bytes.
        EXPECT_EQ(damaged ? 1u : 0u, differences);
    }
}

TEST_F(EngineTrackTest, TestWriteRecordsNothing)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string wave = m_sources + "\\t.wav";
    MakeWave(wave, 1, 2, 44100, 16, 588 * 10);
    TreeNode root = DataTree();
    SessionRequest request;
    // With 2 here the request is a test write: RecordSession reports success, yet the disc is
    // still blank afterwards and the folder has neither a raw image nor a cue sheet.
    request.passes = 2;
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, wave, 0, 150, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_cd, &disc));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), disc.dwDiscState);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_cdFolder + "\\Disc.bin").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_cdFolder + "\\Disc.cue").c_str()));
}

// WAVE forms: what is converted (with the CD byte count) and what is refused.
TEST_F(EngineTrackTest, WaveFilesAreConvertedOrRefusedByTheirForm)
{
    // A result of 0 means converted, -2 a WAVE file of a form that is not taken, and the last
    // check of the test gives -1 for a file that is no WAVE file. Each case has 4410 frames. At
    // 44100 Hz these make 17640 CD bytes, at 22050 Hz twice as many frames; 48000 Hz gives 4051.7
    // frames, counted as 4052.
    struct Case {
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
        int result;
        uint32_t cdBytes;
    } cases[] = {
        {1, 2, 44100, 16, 0, 4410 * 4},
        {1, 1, 44100, 16, 0, 4410 * 4},
        {1, 2, 48000, 24, 0, 4052 * 4},   // 4410 frames at 48 kHz give 4051.7 CD frames
        {1, 1, 22050, 8, 0, 8820 * 4},
        {3, 2, 44100, 32, -2, 0},         // floating point samples
        {1, 4, 44100, 16, -2, 0},         // four channels
        {1, 2, 44100, 12, -2, 0},
        {1, 2, 4000, 16, -2, 0},
    };
    for (const Case& c : cases) {
        std::string path = m_sources + "\\form.wav";
        MakeWave(path, c.tag, c.channels, c.rate, c.bits, 4410);
        // The record is a flat block of bytes with fields at fixed offsets. Neither of the two
        // copies includes a terminator: the zeros the vector is filled with end both strings.
        std::vector<uint8_t> record(OV_AUDIO_ELEMENT_SIZE);
        memcpy(&record[OV_AUDIO_DIR], (m_sources + "\\").c_str(), m_sources.size() + 1);
        memcpy(&record[OV_AUDIO_NAME], "form.wav", 8);
        EXPECT_EQ(c.result, OV(AudioUpdate)(m_cd, record.data(), nullptr))
            << c.tag << " " << c.channels << " " << c.rate << " " << c.bits;
        // A refused file has no expected byte count, so the field is looked at only after a
        // conversion.
        if (c.result == 0) {
            uint32_t bytes = 0;
            memcpy(&bytes, &record[OV_AUDIO_BYTES], 4);
            EXPECT_EQ(c.cdBytes, bytes) << c.rate << " " << c.bits;
        }
    }
    // The same name as before with different content, so the refusal depends on what is in the
    // file and not on its extension.
    WriteFileBytes(m_sources + "\\form.wav", "not a wave file at all");
    std::vector<uint8_t> record(OV_AUDIO_ELEMENT_SIZE);
    memcpy(&record[OV_AUDIO_DIR], (m_sources + "\\").c_str(), m_sources.size() + 1);
    memcpy(&record[OV_AUDIO_NAME], "form.wav", 8);
    EXPECT_EQ(-1, OV(AudioUpdate)(m_cd, record.data(), nullptr));
}

} // namespace

namespace {

std::string Utf8FromCodePage(const std::string& text, UINT codePage)
{
    // One wide character for each input byte is enough, since a double-byte character of code page
    // 932 becomes a single one. In the same way 4 bytes for each wide character cover the UTF-8
    // form. Six bytes of kana give 3 wide characters and 9 UTF-8 bytes. For an empty text both
    // calls return 0 and the result is empty.
    std::wstring wide(text.size() + 1, L'\0');
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                static_cast<int>(wide.size()));
    std::string utf8(size_t(n) * 4 + 1, '\0');
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &utf8[0], static_cast<int>(utf8.size()), nullptr,
                                nullptr);
    utf8.resize(size_t(m));
    return utf8;
}

} // namespace

// Adds CD-TEXT to the track fixture. The texts of a disc or track are a list in fixed order: title
// and performer of the single-byte block, then title and performer of the double-byte block.
// Shorter lists leave the rest out.
class EngineCdTextTest : public EngineTrackTest {
protected:
    void TearDown() override
    {
        // The switch and the control word are set without a recorder handle, so they are not tied
        // to the disc of one test. Both are put back to on and 1 here, or a test that turned the
        // texts off would change the ones after it.
        OV(DiscMgrSetbCdText)(1, 0, 0);
        CdTextSetControlFn()(1);
        EngineTrackTest::TearDown();
    }
    static decltype(&::CdTextSetControl) CdTextSetControlFn() { return OV(CdTextSetControl); }

    // cd-info with its analysis, which lists the CD-TEXT, under the given locale.
    std::string CdInfoWithText(const char* locale = "C.UTF-8")
    {
        // cd-info converts the texts to the character set of its locale, so the locale decides
        // whether Japanese can be printed at all. The analysis must not be switched off here, as
        // the texts would then be missing from the output.
        return RunHost(std::string("/usr/bin/env LC_ALL=") + locale +
                           " /usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                           UnixPath(m_cdFolder + "\\Disc.cue"),
                       m_sources + "\\cd-info.txt");
    }

    // An audio disc of two tracks with the given disc and track texts.
    void WriteAudioDisc(const std::vector<std::string>& disc, const std::vector<std::string>& one,
                        const std::vector<std::string>& two)
    {
        // The assertions only leave this function, and the calling test goes on after a failure in
        // here. Each call puts in a new disc, and the two WAVE files are written again under the
        // same names.
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        std::string a = m_sources + "\\a.wav", b = m_sources + "\\b.wav";
        MakeWave(a, 1, 2, 44100, 16, 588 * 30);
        MakeWave(b, 1, 2, 44100, 16, 588 * 20);
        TreeNode root;
        SessionRequest request;
        request.discAtOnce = true;
        request.closeDisc = true;
        request.cdText = disc;
        // The flags differ between the tracks, 2 for copy permission and 1 for pre-emphasis, so
        // that a test can see that the texts do not disturb them.
        request.tracks = {TrackRequest{8, a, 0, 0, 2, "USABC1234567", false, one},
                          TrackRequest{8, b, 0, 150, 1, "", false, two}};
        ASSERT_TRUE(RecordSession(m_cd, root, request));
    }
};

TEST_F(EngineCdTextTest, DiscAndTrackTextsAreReadBackByCdInfo)
{
    OV(DiscMgrSetbCdText)(1, 0, 0);
    // The recorder has to report that it can write CD-TEXT, or the comparisons that follow would
    // have no meaning.
    ASSERT_EQ(1, OV(CdrGetCdTextCap)(m_cd));
    // The longest text a field takes, and punctuation a cue sheet must keep.
    const std::string longTitle(160, 'L');
    WriteAudioDisc({"Songs of the Coast", "The Harbour Band"}, {"Low Tide (Live)", "Ann O'Neill & Co."},
                   {longTitle, ""});
    std::string info = CdInfoWithText();
    // The keys are a track number and a field name, with number 0 for the disc itself.
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ("Songs of the Coast", text["0 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["0 PERFORMER"]) << info;
    EXPECT_EQ("Low Tide (Live)", text["1 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill & Co.", text["1 PERFORMER"]) << info;
    EXPECT_EQ(longTitle, text["2 TITLE"]) << info;
    // count is used because text["2 PERFORMER"] would create the entry and return an empty string.
    // That could not tell a missing text from an empty one.
    EXPECT_EQ(0u, text.count("2 PERFORMER")) << info;
    // Copy permission and pre-emphasis of the track headers in the track list.
    std::vector<CueTrack> listed = ParseTrackList(info);
    ASSERT_EQ(2u, listed.size()) << info;
    EXPECT_EQ("yes", listed[0].copy);
    EXPECT_EQ("no", listed[0].preemphasis);
    EXPECT_EQ("no", listed[1].copy);
    EXPECT_EQ("yes", listed[1].preemphasis);
}

TEST_F(EngineCdTextTest, SwitchedOffOrLeftOutByTheControlWordNoTextIsWritten)
{
    // The first case turns the switch off and leaves the control word at 1; the second keeps the
    // switch on and sets the word to 16. Each alone must be enough to keep the texts off the disc.
    struct Case {
        int on;
        int control;
    } cases[] = {{0, 1}, {1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Both settings are made before the write, and texts are passed in spite of them, so it is
        // the settings and not empty input that leave the disc without text.
        OV(DiscMgrSetbCdText)(c.on, 0, 0);
        CdTextSetControlFn()(c.control);
        WriteAudioDisc({"Disc", "Band"}, {"One", "Singer"}, {"Two", ""});
        std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
        EXPECT_EQ(std::string::npos, cue.find("TITLE")) << cue;
        EXPECT_EQ(std::string::npos, cue.find("PERFORMER")) << cue;
        EXPECT_TRUE(ParseCdText(CdInfoWithText()).empty());
        // The disc is taken out so that the next case starts from a newly inserted one and does
        // not find the files of this one.
        ASSERT_TRUE(Medium(m_cdFolder, "remove"));
    }
}

TEST_F(EngineCdTextTest, JapaneseTextsOfTheSecondBlockReadBackUnderAJapaneseLocale)
{
    OV(DiscMgrSetbCdText)(1, 0, 0);
    // Titles in code page 932: "日本の歌" and "さくら", performer "山田太郎".
    const std::string discTitle = "\x93\xfa\x96\x7b\x82\xcc\x89\xcc";
    const std::string trackTitle = "\x82\xb3\x82\xad\x82\xe7";
    const std::string performer = "\x8e\x52\x93\x63\x91\xbe\x98\x59";
    // The first two entries of each list are empty, so only the double-byte block has texts.
    // "Sakura 2" is plain ASCII in a double-byte field, which must be accepted as well.
    WriteAudioDisc({"", "", discTitle, performer}, {"", "", trackTitle, performer}, {"", "", "Sakura 2", ""});
    std::string info = CdInfoWithText("ja_JP.UTF-8");
    std::map<std::string, std::string> text = ParseCdText(info);
    // With no single-byte texts on the disc, the Japanese ones appear under the plain keys. When
    // both blocks are filled they get the prefix 1: instead.
    EXPECT_EQ(Utf8FromCodePage(discTitle, 932), text["0 TITLE"]) << info;
    EXPECT_EQ(Utf8FromCodePage(performer, 932), text["0 PERFORMER"]) << info;
    EXPECT_EQ(Utf8FromCodePage(trackTitle, 932), text["1 TITLE"]) << info;
    EXPECT_EQ("Sakura 2", text["2 TITLE"]) << info;
    // The cue sheet's keywords keep the code page 932 bytes for readers of the cue itself.
    std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    // Here the raw code page 932 bytes are searched for, not their UTF-8 form. The four spaces in
    // the second search tell a track's title line, which is indented, from the disc's.
    EXPECT_NE(std::string::npos, cue.find("TITLE \"" + discTitle + "\"")) << cue;
    EXPECT_NE(std::string::npos, cue.find("    TITLE \"" + trackTitle + "\"")) << cue;
}

// Both language blocks filled: the single-byte texts go into the first block (ISO 8859-1,
// English), the double-byte ones into a second (code page 932, Japanese); cd-info decodes both
// from the packs, each with its own sequence numbers and the size information naming both.
TEST_F(EngineCdTextTest, BothLanguageBlocksAreWrittenWhenBothAreFilled)
{
    OV(DiscMgrSetbCdText)(1, 0, 0);
    const std::string discTitle = "\x93\xfa\x96\x7b\x82\xcc\x89\xcc";
    const std::string trackTitle = "\x82\xb3\x82\xad\x82\xe7";
    const std::string performer = "\x8e\x52\x93\x63\x91\xbe\x98\x59";
    // Track 2 has a title in the first block only, so the blocks hold different numbers of texts.
    // This is why their sequence numbers have to be counted separately.
    WriteAudioDisc({"Songs of Japan", "The Yamada Band", discTitle, performer},
                   {"Cherry Blossom", "Taro Yamada", trackTitle, performer}, {"Morning Song", "", "", ""});
    std::string info = CdInfoWithText("ja_JP.UTF-8");
    std::map<std::string, std::string> text = ParseCdText(info);
    const struct {
        const char* key;
        std::string value;
    } expected[] = {{"0 TITLE", "Songs of Japan"},
                    {"0 PERFORMER", "The Yamada Band"},
                    {"1 TITLE", "Cherry Blossom"},
                    {"1 PERFORMER", "Taro Yamada"},
                    {"2 TITLE", "Morning Song"},
                    {"1:0 TITLE", Utf8FromCodePage(discTitle, 932)},
                    {"1:0 PERFORMER", Utf8FromCodePage(performer, 932)},
                    {"1:1 TITLE", Utf8FromCodePage(trackTitle, 932)},
                    {"1:1 PERFORMER", Utf8FromCodePage(performer, 932)}};
    // Keys without a prefix belong to the first block. The prefix 1: marks the second, so "1:0
    // TITLE" is its disc title and "1:1 TITLE" that of its first track.
    for (const auto& e : expected)
        EXPECT_EQ(e.value, text[e.key]) << e.key << "\n" << info;
    EXPECT_NE(std::string::npos, info.find("Language 0 'English'")) << info;
    EXPECT_NE(std::string::npos, info.find("Language 1 'Japanese'")) << info;

    // The packs themselves: block 0 single-byte, block 1 double-byte; each block's size
    // information gives both blocks' last sequence numbers and languages.
    const std::string packs = FileBytes(m_cdFolder + "\\Disc.cdt");
    // A pack has 18 bytes: 4 of header, 12 of text and 2 of check sum.
    ASSERT_EQ(0u, packs.size() % 18);
    std::vector<size_t> sizeInfo;
    // Starting at -1 makes the first pack of a block expect number 0. Since the counter is raised
    // before each comparison, a gap, a repeat or a number carried over from the other block fails.
    int lastSequence[2] = {-1, -1};
    for (size_t at = 0; at < packs.size(); at += 18) {
        const uint8_t* pack = reinterpret_cast<const uint8_t*>(packs.data()) + at;
        // Header byte 3 holds two things: bits 4 to 6 are the block number, and the top bit marks
        // double-byte text. The block is checked before it is used as an index into lastSequence.
        const int block = (pack[3] >> 4) & 7;
        ASSERT_LT(block, 2) << at;
        EXPECT_EQ(++lastSequence[block], pack[2]) << at;
        // Packs of type 0x8F carry numbers and not text, so the double-byte bit is not checked for
        // them. They come in threes counted by byte 1, and the position of the first one is kept
        // for the checks below.
        if (pack[0] != 0x8F)
            EXPECT_EQ(block == 1 ? 0x80 : 0x00, pack[3] & 0x80) << at;
        else if (pack[1] == 0)
            sizeInfo.push_back(at);
    }
    ASSERT_EQ(2u, sizeInfo.size());
    // This needs a loop of its own, because the last sequence numbers are known only when all
    // packs have been passed. Both blocks must give the same pair of numbers and languages.
    for (size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        // The size information is 36 bytes spread over three packs of 12, each behind a 4-byte
        // header. Info byte 20 is byte 8 of the second pack, at 18 + 4 + 8 = 30, and byte 28 is
        // byte 4 of the third, at 36 + 4 + 4 = 44.
        const uint8_t* first = reinterpret_cast<const uint8_t*>(packs.data()) + sizeInfo[b];
        EXPECT_EQ(b == 0 ? 0x00 : 0x80, first[4]);                  // character code
        EXPECT_EQ(lastSequence[0], first[18 + 4 + 8]);               // info byte 20
        EXPECT_EQ(lastSequence[1], first[18 + 4 + 9]);
        EXPECT_EQ(0x09, first[36 + 4 + 4]);                          // info byte 28: English
        EXPECT_EQ(0x69, first[36 + 4 + 5]);                          // Japanese
    }
}

// English texts go into the raw packs too: with the cue sheet's own keywords taken away, cd-info
// still decodes every text from the packs, which name ISO 8859-1 and English.
TEST_F(EngineCdTextTest, EnglishTextsAreDecodedFromThePacks)
{
    OV(DiscMgrSetbCdText)(1, 0, 0);
    WriteAudioDisc({"Songs of the Coast", "The Harbour Band"}, {"Low Tide", "Ann O'Neill"},
                   {"Caf\xE9 at Dawn", ""});
    const std::string packs = FileBytes(m_cdFolder + "\\Disc.cdt");
    ASSERT_FALSE(packs.empty());
    ASSERT_EQ(0u, packs.size() % 18);
    // The size information: character code 0 (ISO 8859-1), tracks 1 to 2, language 0x09.
    const size_t sizes = packs.size() - 3 * 18;
    EXPECT_EQ('\x8F', packs[sizes]);
    EXPECT_EQ(0, packs[sizes + 4]);
    EXPECT_EQ(1, packs[sizes + 5]);
    EXPECT_EQ(2, packs[sizes + 6]);
    EXPECT_EQ(0x09, packs[sizes + 2 * 18 + 4 + 4]);
    std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    // The sheet must name the pack file: once its own text lines are gone, this line is the only
    // way from the sheet to the texts.
    EXPECT_NE(std::string::npos, cue.find("CDTEXTFILE \"Disc.cdt\"")) << cue;
    EXPECT_EQ(std::string::npos, cue.find("CODEPAGE")) << cue;
    std::string bare;
    // Copies the sheet line by line without those that contain TITLE or PERFORMER. Each line keeps
    // its line feed, and a last line without one runs to the end of the text, so pos always moves
    // on and the loop ends.
    for (size_t pos = 0; pos < cue.size();) {
        size_t end = cue.find('\n', pos);
        end = end == std::string::npos ? cue.size() : end + 1;
        const std::string line = cue.substr(pos, end - pos);
        if (line.find("TITLE") == std::string::npos && line.find("PERFORMER") == std::string::npos)
            bare += line;
        pos = end;
    }
    // The shortened sheet replaces the original because CdInfoWithText reads it under that name.
    // It has to be done after the checks on the full sheet.
    WriteFileBytes(m_cdFolder + "\\Disc.cue", bare);
    std::string info = CdInfoWithText();
    std::map<std::string, std::string> text = ParseCdText(info);
    EXPECT_EQ("Songs of the Coast", text["0 TITLE"]) << info;
    EXPECT_EQ("The Harbour Band", text["0 PERFORMER"]) << info;
    EXPECT_EQ("Low Tide", text["1 TITLE"]) << info;
    EXPECT_EQ("Ann O'Neill", text["1 PERFORMER"]) << info;
    // The single byte E9 of ISO 8859-1 comes back as the two bytes C3 A9 of UTF-8. This shows that
    // the character set named in the packs was used and the bytes were not just passed on.
    EXPECT_EQ("Caf\xC3\xA9 at Dawn", text["2 TITLE"]) << info;
}

std::string Repeat(const std::string& unit, int count)
{
    // The count is of units, not of bytes: 80 times a two-byte kana makes 160 bytes. A count of
    // zero or less gives an empty text.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

TEST(CdTextRules, TextsAreCheckedAndConverted)
{
    auto check = OV(CdTextCheckText);
    // The limit is 160 bytes for both kinds of text, so 80 kana just fit and one more letter is
    // too long. The text with the lone lead byte has exactly 160 bytes, so its fault can only be
    // the character.
    struct Case {
        std::string text;
        int doubleByte;
        int fault;
    } cases[] = {
        {std::string(160, 'a'), 0, 0},
        {std::string(161, 'a'), 0, OV_CDTEXT_TOO_LONG},
        {"Say \"hi\"", 0, OV_CDTEXT_BAD_CHARACTER},
        {"tab\there", 0, OV_CDTEXT_BAD_CHARACTER},
        {Repeat("\x82\xa0", 80), 1, 0},                                   // 80 whole kana
        {Repeat("\x82\xa0", 80) + "a", 1, OV_CDTEXT_TOO_LONG},
        {std::string(159, 'a') + "\x82", 1, OV_CDTEXT_BAD_CHARACTER},  // a lead byte without its trail
        {"\x82\xa0", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fault, check(c.text.c_str(), static_cast<int>(c.text.size()), c.doubleByte)) << c.text.size();

    // Plain ASCII must give 0. The half-width katakana are single bytes above 0x7F, so the test
    // for Japanese text may not depend on finding double-byte pairs.
    EXPECT_EQ(0, OV(CdTextIsSjisorHan)("Plain title"));
    EXPECT_NE(0, OV(CdTextIsSjisorHan)("\x82\xb3\x82\xad\x82\xe7"));
    EXPECT_NE(0, OV(CdTextIsSjisorHan)("\xb1\xb2"));  // half-width katakana
    // Room for 160 bytes and a terminator. The conversion returns the bytes written without the
    // terminator. Given a size of 6 for "ABC", two characters and the terminator take 5 bytes; the
    // third would need 7, so the result is 4.
    char wide[161];
    // "AB 1" becomes full-width: four double-byte characters.
    EXPECT_EQ(8, OV(CdTextHan2zen)("AB 1", wide, sizeof(wide)));
    // The space is converted too and becomes the double-byte pair 81 40. Letters and digits get
    // their full-width forms.
    EXPECT_EQ(std::string("\x82\x60\x82\x61\x81\x40\x82\x50"), std::string(wide));
    // A character that does not fit whole is left out, never cut.
    EXPECT_EQ(4, OV(CdTextHan2zen)("ABC", wide, 6));
    // The extension is compared without regard to case.
    EXPECT_EQ(1, OV(CdTextIsImageExt)("C:\\texts\\disc.CDT"));
    EXPECT_EQ(0, OV(CdTextIsImageExt)("C:\\texts\\disc.txt"));
}

TEST_F(EngineCdTextTest, TitleAndArtistTagsOfAWaveFileAreItsAdditionalInformation)
{
    // Writes a WAVE file with a title and an artist tag and returns what the engine reads from it.
    // The check in here is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    auto tagged = [this](const std::string& name, const std::string& title, const std::string& artist) {
        std::string path = m_sources + "\\" + name;
        MakeWave(path, 1, 2, 44100, 16, 588);
        std::string file = FileBytes(path);
        std::string info = "INFO";
        for (const auto& tag : {std::make_pair(std::string("INAM"), title), std::make_pair(std::string("IART"), artist)}) {
            // A RIFF chunk must fill an even number of bytes, while its size field leaves out the
            // padding. "Harbour Lights" with its zero is 15 bytes: the field says 15 and 16 are
            // stored. "Ann O'Neill" comes to 12 and needs none.
            std::string text = tag.second + '\0';
            if (text.size() & 1)
                text += '\0';
            info += tag.first;
            Put32(info, static_cast<uint32_t>(tag.second.size() + 1));
            info += text;
        }
        file += "LIST";
        Put32(file, static_cast<uint32_t>(info.size()));
        file += info;
        // The list is appended behind the samples, so the size in the RIFF header has to grow with
        // it. It counts everything after the first 8 bytes; with the old value the tags would lie
        // outside the RIFF chunk.
        uint32_t riff = static_cast<uint32_t>(file.size() - 8);
        memcpy(&file[4], &riff, 4);
        WriteFileBytes(path, file);
        std::vector<uint8_t> record(OV_AUDIO_ELEMENT_SIZE);
        std::string dir = m_sources + "\\";
        memcpy(&record[OV_AUDIO_DIR], dir.data(), dir.size());
        memcpy(&record[OV_AUDIO_NAME], name.data(), name.size());
        // The answer is a 32-bit value followed by the block of text fields. The title is in the
        // first field and the artist in the next, OV_CDTEXT_FIELD bytes further on.
        std::vector<uint8_t> out(4 + OV_CDTEXT_BLOCK);
        EXPECT_EQ(1, OV(AudioGetAdditInfo)(record.data(), out.data()));
        return out;
    };
    std::vector<uint8_t> info = tagged("tagged.wav", "Harbour Lights", "Ann O'Neill");
    int32_t value = 0;
    memcpy(&value, info.data(), 4);
    // The value is -1 for a file without tags, as the end of this test shows, so anything else
    // means that information was found.
    EXPECT_NE(-1, value);
    EXPECT_STREQ("Harbour Lights", reinterpret_cast<const char*>(&info[4]));
    EXPECT_STREQ("Ann O'Neill", reinterpret_cast<const char*>(&info[4 + OV_CDTEXT_FIELD]));
    // A tag longer than a field is left out, not cut.
    info = tagged("long.wav", std::string(161, 'x'), "Band");
    EXPECT_STREQ("", reinterpret_cast<const char*>(&info[4]));
    EXPECT_STREQ("Band", reinterpret_cast<const char*>(&info[4 + OV_CDTEXT_FIELD]));
    // A file without tags has none.
    std::vector<uint8_t> record(OV_AUDIO_ELEMENT_SIZE);
    std::string dir = m_sources + "\\";
    MakeWave(m_sources + "\\plain.wav", 1, 2, 44100, 16, 588);
    memcpy(&record[OV_AUDIO_DIR], dir.data(), dir.size());
    memcpy(&record[OV_AUDIO_NAME], "plain.wav", 9);
    std::vector<uint8_t> none(4 + OV_CDTEXT_BLOCK);
    // A file without tags is no failure: the call still returns 1, and only the value at the start
    // of the answer says that there is nothing.
    EXPECT_EQ(1, OV(AudioGetAdditInfo)(record.data(), none.data()));
    memcpy(&value, none.data(), 4);
    EXPECT_EQ(-1, value);
}
