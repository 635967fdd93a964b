// Disc copies between the virtual recorders: the copy's cue sheet, cd-info listing, raw and
// data images equal the source's; a test write records nothing; a disc too small, a source
// that cannot be read, and a cancelled question for the blank disc leave the target blank.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "DiscProgram.h"
#include "DiscTools.h"
#include "OvRecording.h"
#include "OvSettings.h"

namespace {

struct CopyQuestions {
    int asked = 0;
    bool answer = true;
    std::string swapFolder, withFolder;
};
CopyQuestions* g_questions = nullptr;

int OVAPI OnCopyQuery(void* record)
{
    const _tagOvQuery* query = static_cast<const _tagOvQuery*>(record);
    if (!g_questions || query->dwCode1 != 0x434F5059u || query->dwCode2 != 0x504E454Cu || query->nValue != 10)
        return 1;
    ++g_questions->asked;
    // The person at the drive takes the source out and puts the blank disc in.
    if (g_questions->answer && !g_questions->swapFolder.empty()) {
        EngineFolder::Get().MediumCommand(g_questions->swapFolder, "swap " + g_questions->withFolder);
        EngineFolder::Get().MediumCommand(g_questions->swapFolder, "close");
    }
    return g_questions->answer ? 1 : 0;
}

class EngineCopyTest : public RecorderPairTest {
protected:
    void SetUp() override
    {
        RecorderPairTest::SetUp();
        if (HasFatalFailure())
            return;
        m_events.Register();
        g_questions = &m_questions;
        OV(OveRegisterQueryCallBack)(OnCopyQuery);
        OV(DiscMgrSetWorkRoot)(m_sources.c_str());
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        ASSERT_TRUE(Medium(m_dvdFolder, "insert CD-R"));
    }
    void TearDown() override
    {
        g_questions = nullptr;
        EngineEvents::Unregister();
        RecorderPairTest::TearDown();
    }

    std::string CdInfo(const std::string& folder)
    {
        std::string text = RunHost("/usr/bin/cd-info --no-header --no-device-info --no-cddb --cue-file " +
                                       UnixPath(folder + "\\Disc.cue"),
                                   m_sources + "\\cd-info.txt");
        // The listing names the cue file; the rest must match.
        std::string unixFolder = UnixPath(folder);
        for (size_t at; (at = text.find(unixFolder)) != std::string::npos;)
            text.replace(at, unixFolder.size(), "<medium>");
        return text;
    }

    int Copy(int source, int target, uint32_t passes, int cdText = 1)
    {
        uint8_t params[1680] = {};
        _tagOvWriteOptions options;
        memset(&options, 0, sizeof(options));
        options.dwWriteMode = 1;
        options.dwTestWrite = passes;
        options.bSessionMode = 2;
        if (source == target)
            return OV(DiscMgrBackupRec2Rec)(params, target, &options, cdText, 0, params + 1152, params + 1416, 0, 0,
                                            0, 0, 0);
        return OV(DiscMgrBackupROM2Rec)(params, source, target, &options, 0, cdText, 0, params + 1152,
                                        params + 1416, 0, 0, 0, 0, 0);
    }

    // A mixed-mode disc: data track, two audio tracks with ISRCs and the catalog number, and the
    // CD-TEXT of the disc and its tracks in the cue sheet.
    void MakeMixedModeSource()
    {
        std::string a = m_sources + "\\a.wav", b = m_sources + "\\b.wav";
        MakeWave(a, 1, 2, 44100, 16, 588 * 90);
        MakeWave(b, 1, 2, 44100, 16, 588 * 40 + 100);
        TreeNode root;
        root.AddFile("README.TXT", MakeSourceFile(m_sources, "readme.txt", 9000, 3), 9000);
        SessionRequest request;
        request.discAtOnce = true;
        request.closeDisc = true;
        request.mcn = "4006381333931";
        request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false},
                          TrackRequest{8, a, 0, 150, 2, "DEA123456789", false},
                          TrackRequest{8, b, 0, 150, 0, "DEB987654321", false}};
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        AddCdText(m_cdFolder);
    }

    static void AddCdText(const std::string& folder)
    {
        std::string cue = ReadFileText(folder + "\\Disc.cue");
        size_t file = cue.find("FILE ");
        ASSERT_NE(std::string::npos, file);
        cue.insert(file, "PERFORMER \"The Copy Band\"\r\nTITLE \"Copied Album\"\r\n");
        const char* const kTracks[] = {"TRACK 02 AUDIO\r\n", "TRACK 03 AUDIO\r\n"};
        const char* const kTexts[] = {"    TITLE \"First Song\"\r\n    PERFORMER \"Singer One\"\r\n",
                                      "    TITLE \"Second Song\"\r\n    PERFORMER \"Singer Two\"\r\n"};
        for (int i = 0; i < 2; ++i) {
            size_t at = cue.find(kTracks[i]);
            ASSERT_NE(std::string::npos, at) << cue;
            cue.insert(at + strlen(kTracks[i]), kTexts[i]);
        }
        WriteFileText(folder + "\\Disc.cue", cue);
    }

    void ExpectSameMedium(const std::string& source, const std::string& copy)
    {
        EXPECT_TRUE(SameBytes(ReadFileText(source + "\\Disc.bin"), ReadFileText(copy + "\\Disc.bin")));
        EXPECT_TRUE(SameBytes(ReadFileText(source + "\\Disc.img"), ReadFileText(copy + "\\Disc.img")));
        EXPECT_EQ(ReadFileText(source + "\\Disc.cue"), ReadFileText(copy + "\\Disc.cue"));
        std::string original = CdInfo(source), copied = CdInfo(copy);
        EXPECT_FALSE(ParseTrackList(original).empty()) << original;
        EXPECT_EQ(original, copied);
    }

    bool Blank(const std::string& folder)
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        int handle = folder == m_cdFolder ? m_cd : m_dvd;
        return OV(CdrGetDiscInfo)(handle, &info) && info.dwDiscState == OV_DISC_BLANK &&
               GetFileAttributesA((folder + "\\Disc.bin").c_str()) == INVALID_FILE_ATTRIBUTES;
    }

    bool CacheLeftBehind()
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((m_sources + "\\*.$*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        FindClose(find);
        return true;
    }

    EngineEvents m_events;
    CopyQuestions m_questions;
};

TEST_F(EngineCopyTest, MixedModeDiscWithCdTextAndIsrcsCopiesOntoTheOtherRecorder)
{
    MakeMixedModeSource();
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1));
    ExpectSameMedium(m_cdFolder, m_dvdFolder);
    std::string info = CdInfo(m_dvdFolder);
    EXPECT_NE(std::string::npos, info.find("Copied Album")) << info;
    EXPECT_NE(std::string::npos, info.find("Second Song")) << info;
    EXPECT_NE(std::string::npos, info.find("4006381333931")) << info;
    std::string cue = ReadFileText(m_dvdFolder + "\\Disc.cue");
    EXPECT_NE(std::string::npos, cue.find("ISRC DEA123456789")) << cue;
    EXPECT_NE(std::string::npos, cue.find("ISRC DEB987654321")) << cue;
    EXPECT_EQ(0, m_questions.asked);
    EXPECT_FALSE(CacheLeftBehind());

    // Without the CD-TEXT choice the copy carries no texts.
    ASSERT_TRUE(Medium(m_dvdFolder, "insert CD-R"));
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1, 0));
    EXPECT_EQ(std::string::npos, ReadFileText(m_dvdFolder + "\\Disc.cue").find("TITLE"));
}

TEST_F(EngineCopyTest, MultiSessionDataDiscKeepsItsSessionsAndFiles)
{
    std::string one = MakeSourceFile(m_sources, "one.bin", 50000, 4);
    std::string two = MakeSourceFile(m_sources, "two.bin", 30000, 5);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 50000);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, first, request));
    TreeNode second;
    second.AddFolder("More").AddFile("two.bin", two, 30000);
    ASSERT_TRUE(RecordSession(m_cd, second, request));

    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1));
    ExpectSameMedium(m_cdFolder, m_dvdFolder);
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_dvd, &info));
    EXPECT_EQ(2u, info.dwSessionCount);
    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    track.dwTrackNumber = 2;
    ASSERT_NE(0, OV(CdrGetTrackInfo)(m_dvd, &track));
    char start[16];
    sprintf(start, "%u", track.dwStartSector - 150);
    std::string listing = RunHost(std::string("/usr/bin/isoinfo -l -J -T ") + start + " -i " +
                                      UnixPath(m_dvdFolder + "\\Disc.img"),
                                  m_sources + "\\isoinfo.txt");
    EXPECT_NE(std::string::npos, listing.find("two.bin")) << listing;
    EXPECT_NE(std::string::npos, listing.find("30000")) << listing;
}

TEST_F(EngineCopyTest, TestWriteRecordsNothingAndTestThenWriteRecordsTheCopy)
{
    MakeMixedModeSource();
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 2));
    EXPECT_TRUE(Blank(m_dvdFolder));
    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_TEST_WRITE));
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 3));
    ExpectSameMedium(m_cdFolder, m_dvdFolder);
}

TEST_F(EngineCopyTest, OneRecorderCopiesThroughTheImageCacheAndAsksForTheBlankDisc)
{
    MakeMixedModeSource();
    std::string spare = EngineFolder::Get().MediumFolder("spare", "");
    ASSERT_TRUE(Medium(spare, "insert CD-R"));
    std::string original = ReadFileText(m_cdFolder + "\\Disc.bin");

    // Cancelled at the question: nothing is written and the cache is gone.
    m_questions.answer = false;
    EXPECT_EQ(0, Copy(m_cd, m_cd, 1));
    EXPECT_EQ(1, m_questions.asked);
    EXPECT_FALSE(CacheLeftBehind());

    m_questions = CopyQuestions();
    m_questions.swapFolder = m_cdFolder;
    m_questions.withFolder = spare;
    ASSERT_TRUE(Medium(m_cdFolder, "close"));
    ASSERT_EQ(1, Copy(m_cd, m_cd, 1));
    EXPECT_EQ(1, m_questions.asked);
    // The copy is in the recorder, the source in the spare folder.
    ExpectSameMedium(spare, m_cdFolder);
    EXPECT_TRUE(SameBytes(original, ReadFileText(m_cdFolder + "\\Disc.bin")));
    EXPECT_FALSE(CacheLeftBehind());
}

TEST_F(EngineCopyTest, TooSmallOrWrittenTargetAndUnreadableSourceAreRefusedBeforeWriting)
{
    MakeMixedModeSource();
    struct Case {
        const char* name;
        const char* targetMedium;     // insert command for the target
        const char* sourceFault;      // fault switch on the source
    } const kCases[] = {
        {"disc too small", "insert CD-R 300", ""},
        {"unreadable source", "insert CD-R", "UnreadableSector 200"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Medium(m_dvdFolder, c.targetMedium));
        ASSERT_TRUE(Medium(m_cdFolder, std::string("fault UnreadableSector")));
        if (*c.sourceFault)
            ASSERT_TRUE(Medium(m_cdFolder, std::string("fault ") + c.sourceFault));
        m_events.reports.clear();
        EXPECT_EQ(0, Copy(m_cd, m_dvd, 1));
        EXPECT_TRUE(Blank(m_dvdFolder));
        EXPECT_FALSE(m_events.errorCodes.empty());
        EXPECT_FALSE(CacheLeftBehind());
    }
    // A written target is refused too.
    ASSERT_TRUE(Medium(m_cdFolder, "fault UnreadableSector"));
    ASSERT_TRUE(Medium(m_dvdFolder, "insert CD-R"));
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1));
    std::string copied = ReadFileText(m_dvdFolder + "\\Disc.bin");
    EXPECT_EQ(0, Copy(m_cd, m_dvd, 1));
    EXPECT_EQ(copied, ReadFileText(m_dvdFolder + "\\Disc.bin"));
}

} // namespace
