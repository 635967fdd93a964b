// Audio, mixed-mode, CD Extra and track image discs written by the running program.
#include "DiscWriteTest.h"

TEST_F(DiscWriteTest, AudioDiscHoldsTheSamplesOfItsWavFiles)
{
    // Tracks extracted earlier into the work folder go after the write; a read-only one stays.
    ::CreateDirectory(m_folder.Path(_T("ImageTmp")), NULL);
    WriteTextFile(m_folder.Path(_T("ImageTmp\\CD01_01.WAV")), _T("extracted"));
    WriteTextFile(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), _T("kept"));
    ::SetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), FILE_ATTRIBUTE_READONLY);
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddFile(kCmdInsertWavFiles, _T("second.wav"));
    Write();
    EXPECT_TRUE(WaitUntil("the first track's temporary file removed", [&] {
        return ::GetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_01.WAV"))) == INVALID_FILE_ATTRIBUTES;
    }));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV"))));
    ::SetFileAttributes(m_folder.Path(_T("ImageTmp\\CD01_02.WAV")), FILE_ATTRIBUTE_NORMAL);
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[0].type);
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].lsn, m_first.size(), 2352)));
    EXPECT_TRUE(SameBytes(m_second, CdRead("audio", tracks[1].lsn, m_second.size(), 2352)));
    // Disc at once closes the disc.
    EXPECT_NE(std::string::npos, ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini"))).find("State=Closed"));
}

TEST_F(DiscWriteTest, MixedModeDiscHasItsDataTrackFirstAndTheAudioBehind)
{
    AddDataFolder();
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    Write();
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("data", tracks[0].type);
    EXPECT_EQ(0u, tracks[0].lsn);
    EXPECT_EQ("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[1].lsn, m_first.size(), 2352)));
    std::string listing = IsoInfo(0);
    EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
    // tools/run-disc keeps the written disc (its cue sheet and raw image) in this folder.
    TCHAR szKeep[MAX_PATH] = {0};
    if (::GetEnvironmentVariable(_T("FC_DISC_OUT"), szKeep, MAX_PATH) > 0) {
        const TCHAR* files[] = {_T("Disc.cue"), _T("Disc.bin")};
        for (const TCHAR* name : files)
            ::CopyFile(m_folder.Path(CString(_T("Medium1\\")) + name), CString(szKeep) + _T("\\") + name, FALSE);
    }
}

TEST_F(DiscWriteTest, CdExtraDiscPutsTheDataIntoASecondSession)
{
    AddFile(kCmdInsertWavFiles, _T("first.wav"));
    AddDataFolder();
    Write();
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(2u, tracks.size()) << info;
    EXPECT_EQ("audio", tracks[0].type);
    EXPECT_NE("audio", tracks[1].type);
    EXPECT_TRUE(SameBytes(m_first, CdRead("audio", tracks[0].lsn, m_first.size(), 2352)));
    std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(std::string::npos, medium.find("Sessions=2")) << medium;
    std::string listing = IsoInfo(tracks[1].lsn);
    EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
}

TEST_F(DiscWriteTest, TrackImageIsWrittenSectorForSector)
{
    AddFile(kCmdInsertTrackImage, _T("track.img"));
    Write();
    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(1u, tracks.size()) << info;
    EXPECT_EQ("data", tracks[0].type);
    EXPECT_TRUE(SameBytes(m_image, CdRead("m1f1", tracks[0].lsn, m_image.size(), 2048)));
}

// A track image of 2336-byte sectors (mode 2 sectors whole, form 1 and form 2 mixed as a disc's
// mode 2 track holds them) is written as mode 2 sectors that carry the image's own bytes behind
// headers of their addresses, and ends with 150 empty sectors before the lead-out: the sector
// checker finds every sector right, bchunk cuts the image back out, cd-info lists the track.
TEST_F(DiscWriteTest, TrackImageOfMode2SectorsIsWrittenWhole)
{
    const int kSectors = 400;
    std::string image;
    int nForm2 = 0;
    for (int n = 0; n < kSectors; ++n) {
        std::string user(2324, '\0');
        for (size_t i = 0; i < user.size(); ++i)
            user[i] = (char)(n * 5 + i * 11 + i / 256);
        const bool bForm2 = n % 4 == 3;
        nForm2 += bForm2 ? 1 : 0;
        image += Mode2SectorBody(bForm2, user);
    }
    WriteBytes(m_folder.Path(_T("mode2.img")), image);
    AddFile(kCmdInsertTrackImage, _T("mode2.img"));
    Write();

    std::string info = CdInfo();
    std::vector<CueTrack> tracks = ParseTrackList(info);
    ASSERT_EQ(1u, tracks.size()) << info;
    EXPECT_NE("audio", tracks[0].type);
    EXPECT_NE(std::string::npos, info.find("170: ")) << info;
    const std::string cue = ReadBytes(m_folder.Path(_T("Medium1\\Disc.cue")));
    EXPECT_NE(std::string::npos, cue.find("TRACK 01 MODE2/2352")) << cue;

    bool bOk = false;
    std::string report = CheckSectors(m_folder.Path(_T("Medium1\\Disc.cue")), m_folder.Path(_T("check.txt")), &bOk);
    EXPECT_TRUE(bOk) << report;
    char szCounts[96];
    sprintf(szCounts, "(mode 2 form 1 %d, mode 2 form 2 %d): 0 wrong", kSectors + 150 - nForm2, nForm2);
    EXPECT_NE(std::string::npos, report.find(szCounts)) << report;
    EXPECT_NE(std::string::npos, report.find("track 01 ends with 150 empty")) << report;

    RunHost("cd " + QuotedUnixPath(m_folder.Path(_T("Medium1"))) + " && /usr/bin/bchunk -r Disc.bin Disc.cue part",
            m_folder.Path(_T("bchunk.txt")));
    const std::string part = ReadBytes(m_folder.Path(_T("Medium1\\part01.iso")));
    ASSERT_EQ((size_t)(kSectors + 150) * 2352, part.size());
    std::string back;
    for (int n = 0; n < kSectors; ++n)
        back += part.substr((size_t)n * 2352 + 16, 2336);
    EXPECT_TRUE(SameBytes(image, back));
}
