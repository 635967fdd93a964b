// The engine's element chain as the layout builds it, and the track information computed
// from it.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order of declaration, so the document, which is built on
// pointers to the state and the host, goes before both. Keep m_pDoc below them.
class EngineChainTest : public ::testing::Test
{
protected:
    // File system and project type are set before the document is constructed, so that
    // OnNewDocument already finds them. A failed ASSERT leaves just this helper; the calling test
    // runs on.
    void NewLayout(int nType)
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(nType);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    // Sizes are given in bytes. An audio sector holds 2352 of them, so the tests write lengths as
    // multiples of 2352.
    void InsertAudio(const char* pszName, size_t nBytes)
    {
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave(pszName, nBytes).c_str()));
    }
    // Splits the dump at its newlines. Text after the last newline is dropped, so a line counts
    // once it is terminated.
    std::vector<std::string> DumpLines() const
    {
        std::vector<std::string> lines;
        CString dump = m_pDoc->FormatLayoutDump();
        std::string text = (LPCTSTR)dump;
        size_t start = 0, end;
        while ((end = text.find('\n', start)) != std::string::npos) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // Fields of a track record: mode, session, track number, pregap, length.
    std::vector<int> Track(int n) const
    {
        // The record is read as raw bytes at fixed offsets, so the values follow the stored
        // layout. n counts records from 0: Track(0) is the record of track 1. In the result, [0]
        // is the mode, [1] the session, [2] the track number, [3] the pregap and [4] the length.
        const BYTE* p = reinterpret_cast<const BYTE*>(&m_state.m_trackInfo[n]);
        return {IntAt(std::vector<BYTE>(p, p + 96), 4), IntAt(std::vector<BYTE>(p, p + 96), 32),
                IntAt(std::vector<BYTE>(p, p + 96), 36), IntAt(std::vector<BYTE>(p, p + 96), 40),
                IntAt(std::vector<BYTE>(p, p + 96), 48)};
    }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
};

TEST_F(EngineChainTest, MixedModeOnABlankDiscNumbersDataThenAudio)
{
    NewLayout(kProjectMixed);
    m_pDoc->m_nSelNodeId = m_pDoc->m_nDataNodeId;
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.File("d.bin", 2048 * 30).c_str()));
    InsertAudio("one.wav", 2352 * 100);
    // The 7 bytes beyond 50 full sectors need a sector of their own, which is why the length
    // expected below is 51 and not 50.
    InsertAudio("two.wav", 2352 * 50 + 7);
    m_pDoc->UpdateTrackInfo();
    // 2048 * 30 bytes of data come out as length 30. Data has mode 1 here and audio mode -1, as
    // the next check shows.
    EXPECT_EQ(std::vector<int>({1, 1, 1, 150, 30}), Track(0));
    EXPECT_EQ(-1, Track(1)[0]);
    // Mode and pregap are left out of this comparison; session, track number and length are
    // checked.
    EXPECT_EQ(std::vector<int>({1, 2, 100}), std::vector<int>({Track(1)[1], Track(1)[2], Track(1)[4]}));
    EXPECT_EQ(std::vector<int>({1, 3, 51}), std::vector<int>({Track(2)[1], Track(2)[2], Track(2)[4]}));
    EXPECT_EQ(3, (int)m_state.m_projectedDiscInfo.dwLastTrack);
    EXPECT_EQ((DWORD)OV_DISC_OPEN, m_state.m_projectedDiscInfo.dwDiscState);
    EXPECT_EQ(3, m_pDoc->CountTracks());
}

TEST_F(EngineChainTest, DataJoiningAnAudioLayoutComesFirstInMixedMode)
{
    NewLayout(kProjectAudio);
    InsertAudio("one.wav", 2352);
    ASSERT_EQ(0, m_pDoc->ChangeProjectType(kProjectMixed));
    // DiscMgrGetNthFirst counts elements without the headers: the data element is 0 and the audio
    // element 1, although the dump gives numbers to header lines too.
    EXPECT_EQ(0, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660));
    EXPECT_EQ(1, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_AUDIO));
}

TEST_F(EngineChainTest, CdExtraKeepsAudioInTheFirstSessionAndDataInTheSecond)
{
    NewLayout(kProjectCdExtra);
    InsertAudio("one.wav", 2352 * 10);
    InsertAudio("two.wav", 2352 * 20);
    // One track header stands before each element, and a second session header opens the data
    // session. The data element also has an ISO 9660 header of its own, which makes ten lines for
    // three tracks.
    const std::vector<std::string> expected = {
        "i=0  DMNODE_DISCHDR",    "i=1  DMNODE_SESSIONHDR", "i=2  DMNODE_TRACKHDR", "i=3  DMNODE_AUDIO <one.wav>",
        "i=4  DMNODE_TRACKHDR",   "i=5  DMNODE_AUDIO <two.wav>", "i=6  DMNODE_SESSIONHDR", "i=7  DMNODE_TRACKHDR",
        "i=8  DMNODE_ISO9660HDR", "i=9  DMNODE_ISO9660"};
    EXPECT_EQ(expected, DumpLines());
    EXPECT_EQ(expected, DumpLines()) << "the listing changes nothing";
    m_pDoc->UpdateTrackInfo();
    EXPECT_EQ(std::vector<int>({1, 1}), std::vector<int>({Track(0)[1], Track(0)[2]}));
    EXPECT_EQ(std::vector<int>({1, 2}), std::vector<int>({Track(1)[1], Track(1)[2]}));
    // Track numbers run on across sessions: the data track is number 3, not 1, in session 2.
    EXPECT_EQ(std::vector<int>({2, 3}), std::vector<int>({Track(2)[1], Track(2)[2]}));

    // Back to audio only: the data session's header and element go, the audio stays.
    ASSERT_EQ(0, m_pDoc->ChangeProjectType(kProjectAudio));
    const std::vector<std::string> audioOnly = {"i=0  DMNODE_DISCHDR", "i=1  DMNODE_SESSIONHDR",
                                                "i=2  DMNODE_TRACKHDR", "i=3  DMNODE_AUDIO <one.wav>",
                                                "i=4  DMNODE_TRACKHDR", "i=5  DMNODE_AUDIO <two.wav>"};
    EXPECT_EQ(audioOnly, DumpLines());
}

TEST_F(EngineChainTest, AudioLayoutTakingDataBecomesCdExtraWithASecondSession)
{
    NewLayout(kProjectAudio);
    InsertAudio("one.wav", 2352);
    // The insert itself switches the project type; the test never asks for CD Extra.
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertData, m_tree.File("d.txt", 10).c_str()));
    EXPECT_EQ(kProjectCdExtra, m_state.GetProjectType());
    std::vector<std::string> lines = DumpLines();
    // One audio track gives four lines (disc, session and track header, audio) and the data
    // session four more (session header, track header, ISO header, element).
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("i=3  DMNODE_AUDIO <one.wav>", lines[3]);
    EXPECT_EQ("i=4  DMNODE_SESSIONHDR", lines[4]);
    EXPECT_EQ("i=7  DMNODE_ISO9660", lines[7]);
}

TEST_F(EngineChainTest, AppendableDiscSkipsTheOpenSessionHeaderOnce)
{
    NewLayout(kProjectData);
    // The disc is set up as open, with tracks 1 to 2 and session 2 as its last. The new track must
    // continue that session, so it gets session 2 and number 3; counting the layout's own session
    // header as well would give session 3.
    m_state.m_discInfo.dwDiscState = OV_DISC_OPEN;
    m_state.m_discInfo.dwFirstTrack = 1;
    m_state.m_discInfo.dwLastTrack = 2;
    m_state.m_discInfo.reserved56[1] = 2;   // last session number
    m_pDoc->UpdateTrackInfo();
    // The new track's record follows those of the disc: track 3 is at index 2.
    EXPECT_EQ(std::vector<int>({2, 3}), std::vector<int>({Track(2)[1], Track(2)[2]}));
    EXPECT_EQ(3, (int)m_state.m_projectedDiscInfo.dwLastTrack);
}

TEST_F(EngineChainTest, VideoCdOnABlankDiscGetsItsDataTrackFirst)
{
    // NewLayout is not used, because the layout has to start without a project type for the
    // inserted video to choose it.
    m_state.SetProjectType(kProjectNone);
    m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    std::string clip = m_tree.File("clip.mpg", 0);
    const std::string stream = MpegStream(40);
    // The empty file made above is written again with a real MPEG stream, since the insert needs
    // video content and not just a size. The handle is closed before the insert, as it was opened
    // without sharing.
    HANDLE hFile = CreateFileA(clip.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dwWritten = 0;
    WriteFile(hFile, stream.data(), (DWORD)stream.size(), &dwWritten, NULL);
    CloseHandle(hFile);
    ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertVideo, clip.c_str()));
    EXPECT_EQ(kProjectVideoCd, m_state.GetProjectType());
    m_pDoc->UpdateTrackInfo();
    // The first record is a data track of length 300 that the test did not insert. The clip
    // follows as track 2, its length 40 matching the argument of MpegStream.
    EXPECT_EQ(std::vector<int>({2, 1, 1, 150, 300}), Track(0));
    EXPECT_EQ(std::vector<int>({2, 1, 2, 150, 40}), Track(1));
}

TEST_F(EngineChainTest, TrackEntriesFindTheirElementsPastTheDiscTracks)
{
    NewLayout(kProjectMixed);
    InsertAudio("one.wav", 2352);
    InsertAudio("two.wav", 2352);
    ASSERT_EQ(1, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_AUDIO));
    // Entry indexes count the disc's tracks first, but those have no elements. Entry 3 is
    // therefore new track 3 - 2 = 1, and with the first audio element at 1 its element is 1 + 1 =
    // 2.
    m_state.m_nDiscTrackCount = 2;
    EXPECT_EQ(2, m_pDoc->GetElementIndex(kEntryAudio, 3));
    // The count goes back to 0 before the deletion, so that entry indexes 0 and 1 lead to the two
    // wave elements again.
    m_state.m_nDiscTrackCount = 0;
    m_pDoc->DeleteNodeEntries(m_pDoc->FindNode(m_pDoc->m_nAudioNodeId));
    EXPECT_EQ(-1, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_AUDIO));
    EXPECT_EQ(0, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660));
    EXPECT_EQ(0, m_state.m_nAudioSectors);
}

} // namespace

namespace {

TEST_F(EngineChainTest, TracksMoveInTheChainButNotInFrontOfTheDiscsTracks)
{
    NewLayout(kProjectAudio);
    InsertAudio("a.wav", 2352);
    InsertAudio("b.wav", 2352);
    InsertAudio("c.wav", 2352);
    auto order = [&]() {
        std::vector<std::string> names;
        for (const std::string& line : DumpLines()) {
            // The name lies between '<' and the closing '>', so its length is the line's size
            // minus the position of '<' minus 2. Header lines have no '<' and are passed over.
            size_t open = line.find('<');
            if (open != std::string::npos)
                names.push_back(line.substr(open + 1, line.size() - open - 2));
        }
        return names;
    };
    // The third argument is the position the track has after the move: a.wav going from 0 to 2
    // ends up last. The fourth is, in the calls on audio tracks, the highest entry index.
    ASSERT_EQ(0, m_pDoc->MoveTrackElement(kEntryAudio, 0, 2, 2));
    EXPECT_EQ(std::vector<std::string>({"b.wav", "c.wav", "a.wav"}), order());
    ASSERT_EQ(0, m_pDoc->MoveTrackElement(kEntryAudio, 2, 0, 2));
    EXPECT_EQ(std::vector<std::string>({"a.wav", "b.wav", "c.wav"}), order());
    ASSERT_EQ(0, m_pDoc->MoveTrackElement(kEntryAudio, 1, 0, 2));
    EXPECT_EQ(std::vector<std::string>({"b.wav", "a.wav", "c.wav"}), order());
    // Indexes 0 and 1 now stand for disc tracks, so the three elements are entries 2 to 4. Entry 3
    // is a.wav, and target 1 lies among the disc's tracks: the move is refused with a message and
    // the order stays.
    m_state.m_nDiscTrackCount = 2;
    EXPECT_EQ(-1, m_pDoc->MoveTrackElement(kEntryAudio, 3, 1, 4));
    EXPECT_TRUE(m_host.Shown(kTxtMoveBeforeDiscTracks));
    EXPECT_EQ(std::vector<std::string>({"b.wav", "a.wav", "c.wav"}), order());
    EXPECT_EQ(-1, m_pDoc->MoveTrackElement(kEntryTrackImage, 0, 1, 1)) << "no element of the type";
}

} // namespace

namespace {

// Track records of an inserted disc: audio, data, audio.
void InsertDiscWithTracks(CLayoutAppState& state)
{
    // Mode -1 marks audio and 1 data. The values go to the same offsets that Track() reads, with
    // the start sector at 44 in addition.
    const int modes[] = {-1, 1, -1};
    const int starts[] = {100, 5000, 9000};
    const int lengths[] = {4000, 3000, 1000};
    for (int t = 0; t < 3; ++t) {
        BYTE* p = reinterpret_cast<BYTE*>(&state.m_savedTrackInfo[t]);
        memcpy(p + 4, &modes[t], 4);
        int number = t + 1;
        memcpy(p + 36, &number, 4);
        memcpy(p + 44, &starts[t], 4);
        memcpy(p + 48, &lengths[t], 4);
    }
    state.m_discInfo.dwFirstTrack = 1;
    state.m_discInfo.dwLastTrack = 3;
    state.m_discInfo.dwDiscState = OV_DISC_APPENDABLE;
    // Copied last, so that the saved disc information holds the track range and state set just
    // above.
    state.m_savedDiscInfo = state.m_discInfo;
}

TEST_F(EngineChainTest, DiscAudioTracksComeFirstAndNewTracksFindTheirElements)
{
    NewLayout(kProjectAudio);
    InsertDiscWithTracks(m_state);
    m_pDoc->AddDiscAudioTracks();
    CTreeData* pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
    // The data track gets no entry, and the names keep the disc's numbering: 01 and 03, not 01 and
    // 02.
    EXPECT_EQ(std::vector<std::string>({"<Track:01>", "<Track:03>"}), EntryNames(pAudio));
    // Two and not three: in this layout the count covers the audio tracks that were added as
    // entries.
    EXPECT_EQ(2, m_state.m_nDiscTrackCount);
    CListData* pFirst = pAudio->m_entries.GetHead();
    EXPECT_EQ(100u, pFirst->m_dwDiscSector);
    // The size is the track's length in sectors times 2352 bytes: 4000 * 2352 = 9,408,000.
    EXPECT_EQ(4000ull * 2352, pFirst->GetSize());
    EXPECT_EQ(0, m_state.m_nAudioSectors) << "tracks already on the disc take no room";

    InsertAudio("new.wav", 2352 * 3);
    EXPECT_EQ(std::vector<int>({0, 1, 2}), EntryIndexes(pAudio));
    EXPECT_NE(nullptr, m_pDoc->FindTrackElement(kEntryAudio, 2));
    // The new track is entry 2 but element 0, because the two disc tracks before it have no
    // elements in the chain.
    EXPECT_EQ(0, m_pDoc->GetElementIndex(kEntryAudio, 2));
}

// Without a disc to read the tracks from, none becomes a track image that could not be written;
// the user is told. (The running program's test reads and writes them.)
TEST_F(EngineChainTest, DiscTracksThatCannotBeReadAreLeftOut)
{
    NewLayout(kProjectData);
    InsertDiscWithTracks(m_state);
    m_pDoc->OnDiscTracksToImages();
    // The command changes the project type even though no track could be read in the end.
    EXPECT_EQ(kProjectTrackImage, m_state.GetProjectType());
    CTreeData* pImages = m_pDoc->FindNode(m_pDoc->m_nImageNodeId);
    ASSERT_NE(nullptr, pImages);
    EXPECT_TRUE(EntryNames(pImages).empty());
    EXPECT_EQ(-1, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_TRACKIMG));
    EXPECT_TRUE(m_host.Shown(kTxtDiscTrackUnreadable));
    EXPECT_EQ(3, m_state.m_nDiscTrackCount);
}

TEST_F(EngineChainTest, RenamedAudioTrackGivesItsCdTextTitle)
{
    // The CD-Text capability is set before the track is inserted, since the title is expected in
    // its header straight after the insert.
    m_state.m_nCdTextCap = 1;
    NewLayout(kProjectMixed);
    InsertAudio("one.wav", 2352);
    OvElement pElement = m_pDoc->FindTrackElement(kEntryAudio, 0);
    ASSERT_NE(nullptr, pElement);
    BYTE header[OV_TRACK_HEADER_SIZE];
    // The header is copied into the buffer, so a later change of the element does not show in it.
    // It has to be fetched again after the rename.
    DiscMgrGetElementTrackHdr(pElement, header);
    EXPECT_STREQ("one", reinterpret_cast<const char*>(header + 48)) << "the title is the name without extension";
    BOOL bChanged = FALSE;
    CString strName;
    // Folder and extension are both cut off: "C:\\music\\New Title.wav" gives "New Title", in the
    // track header and in strName alike.
    EXPECT_EQ(1, m_pDoc->SetTrackTitleFromName(DMNODE_AUDIO, 0, "C:\\music\\New Title.wav", &bChanged, &strName));
    DiscMgrGetElementTrackHdr(pElement, header);
    EXPECT_STREQ("New Title", reinterpret_cast<const char*>(header + 48));
    EXPECT_TRUE(bChanged);
    EXPECT_STREQ("New Title", strName);
}

TEST_F(EngineChainTest, LocalPathsOfEntries)
{
    NewLayout(kProjectData);
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, "DOCS", FALSE));
    CTreeData* pDocs = m_pDoc->FindNode(m_pDoc->FindEntryByName(pData, "DOCS")->m_nFolderId);
    WIN32_FIND_DATAA fd = MakeFindData("README.TXT", 3000);
    // The two entries differ in their origin: this one has no source path but disc sector 40, the
    // next one a source path and sector 0.
    CListData* pFromDisc = m_pDoc->AddEntry(pDocs->m_nId, 0, &fd, kEntryFile, "", 40, NULL);
    CListData* pLocal = m_pDoc->AddEntry(pDocs->m_nId, 1, &fd, kEntryFile, "C:\\src\\README.TXT", 0, NULL);
    m_state.m_cRecorderDrive = 'R';
    pFromDisc->ResolveLocalPath(*m_pDoc);
    pLocal->ResolveLocalPath(*m_pDoc);
    // The path is put together from the recorder's drive letter, the folders below the data node
    // and the entry's name. An entry with a source path keeps that path unchanged.
    EXPECT_STREQ("R:\\DOCS\\README.TXT", pFromDisc->m_szLocalPath);
    EXPECT_STREQ("C:\\src\\README.TXT", pLocal->m_szLocalPath);

    std::string target = m_tree.Path("extracted.txt");
    EXPECT_FALSE(pFromDisc->ExtractFromDisc(target.c_str(), OV_NO_RECORDER));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str())) << "no half-written copy stays";
    // The entries were never added to the folder's own list, so the test deletes them itself.
    m_pDoc->DeleteEntry(pFromDisc);
    m_pDoc->DeleteEntry(pLocal);
}

} // namespace
