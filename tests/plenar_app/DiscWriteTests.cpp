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
