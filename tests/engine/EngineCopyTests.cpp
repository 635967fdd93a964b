// Disc copies between the virtual recorders: the copy's cue sheet, cd-info listing, raw and
// data images equal the source's; a test write records nothing; a disc too small, a source
// that cannot be read, and a cancelled question for the blank disc leave the target blank.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "CdUserImage.h"
#include "DiscProgram.h"
#include "DiscTools.h"
#include "OvRecording.h"
#include "OvSettings.h"

namespace {

// The script for the blank-disc question and the count of how often it came. An empty swapFolder
// means that the discs stay where they are. Assigning a new CopyQuestions resets both script and
// count.
struct CopyQuestions {
    int asked = 0;
    bool answer = true;
    std::string swapFolder, withFolder;
};
// The engine's callback is a plain function and cannot see the fixture, so the running test
// publishes its script here. It is null outside a test.
CopyQuestions* g_questions = nullptr;

int OVAPI OnCopyQuery(void* record)
{
    const _tagOvQuery* query = static_cast<const _tagOvQuery*>(record);
    // Any other query, or one that arrives while no test is running, is answered with 1 and not
    // counted, so asked covers the blank-disc question alone.
    if (!g_questions || query->dwCode1 != 0x434F5059u || query->dwCode2 != 0x504E454Cu || query->nValue != 10)
        return 1;
    ++g_questions->asked;
    // The person at the drive takes the source out and puts the blank disc in.
    if (g_questions->answer && !g_questions->swapFolder.empty()) {
        // The swap moves the source into withFolder and brings the blank disc into the recorder.
        // Closing comes second, so that the engine finds the new disc when the callback returns.
        EngineFolder::Get().MediumCommand(g_questions->swapFolder, "swap " + g_questions->withFolder);
        EngineFolder::Get().MediumCommand(g_questions->swapFolder, "close");
    }
    // A 0 cancels the copy; no swap has taken place in that case.
    return g_questions->answer ? 1 : 0;
}

class EngineCopyTest : public RecorderPairTest {
protected:
    void SetUp() override
    {
        RecorderPairTest::SetUp();
        // A failed ASSERT in the base class only leaves that function, so without this test the
        // set-up would go on with recorders that may not be open.
        if (HasFatalFailure())
            return;
        m_events.Register();
        g_questions = &m_questions;
        OV(OveRegisterQueryCallBack)(OnCopyQuery);
        // The copy's cache files go into the source folder, which is where CacheLeftBehind looks
        // for them. Changing one without the other would make that check pass for nothing.
        OV(DiscMgrSetWorkRoot)(m_sources.c_str());
        // Both recorders start with a blank CD-R; tests that need another medium insert it over
        // this one.
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        ASSERT_TRUE(Medium(m_dvdFolder, "insert CD-R"));
    }
    void TearDown() override
    {
        // Cleared first, so that a query arriving during the rest of the teardown does not reach a
        // script that is about to be destroyed.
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
        // Replaces each mention of the folder, so listings of two media can be compared as text.
        // The loop ends because the replacement does not contain the folder's path.
        for (size_t at; (at = text.find(unixFolder)) != std::string::npos;)
            text.replace(at, unixFolder.size(), "<medium>");
        return text;
    }

    // passes goes into dwTestWrite: 1 writes, 2 only tests, and 3 tests and then writes. The
    // result is 1 for a finished copy and 0 for one refused or cancelled.
    int Copy(int source, int target, uint32_t passes, int cdText = 1)
    {
        // The block stays zeroed, and the calls are also given two places inside it. They start at
        // 1152 and 1416, which leaves 264 bytes for each up to the end at 1680.
        uint8_t params[1680] = {};
        _tagOvWriteOptions options;
        memset(&options, 0, sizeof(options));
        options.dwWriteMode = 1;
        options.dwTestWrite = passes;
        options.bSessionMode = 2;
        // With one recorder as both source and target the engine has a separate entry point, which
        // takes a single handle and has to ask for the disc change.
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
        // A CD sector holds 588 stereo samples of 16 bits, 2352 bytes. The first file fills 90
        // sectors exactly; the second ends 100 samples into a sector, so recording it also
        // exercises the padding.
        MakeWave(a, 1, 2, 44100, 16, 588 * 90);
        MakeWave(b, 1, 2, 44100, 16, 588 * 40 + 100);
        TreeNode root;
        root.AddFile("README.TXT", MakeSourceFile(m_sources, "readme.txt", 9000, 3), 9000);
        SessionRequest request;
        // Catalog number and ISRCs are part of the request and are recorded with the disc. The
        // CD-TEXT is not, and is added to the finished cue sheet afterwards.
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
        std::string cue = FileBytes(folder + "\\Disc.cue");
        // Disc-wide texts have to stand before the first FILE line, because after a TRACK line the
        // same keywords would describe that track.
        size_t file = cue.find("FILE ");
        ASSERT_NE(std::string::npos, file);
        cue.insert(file, "PERFORMER \"The Copy Band\"\r\nTITLE \"Copied Album\"\r\n");
        const char* const kTracks[] = {"TRACK 02 AUDIO\r\n", "TRACK 03 AUDIO\r\n"};
        const char* const kTexts[] = {"    TITLE \"First Song\"\r\n    PERFORMER \"Singer One\"\r\n",
                                      "    TITLE \"Second Song\"\r\n    PERFORMER \"Singer Two\"\r\n"};
        for (int i = 0; i < 2; ++i) {
            // Each position is searched for anew, since the texts inserted before it have moved
            // everything behind them. Track 1 holds data and gets no text.
            size_t at = cue.find(kTracks[i]);
            ASSERT_NE(std::string::npos, at) << cue;
            cue.insert(at + strlen(kTracks[i]), kTexts[i]);
        }
        WriteFileBytes(folder + "\\Disc.cue", cue);
    }

    void ExpectSameMedium(const std::string& source, const std::string& copy)
    {
        EXPECT_TRUE(SameBytes(FileBytes(source + "\\Disc.bin"), FileBytes(copy + "\\Disc.bin")));
        // A CD keeps every sector once, raw.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((copy + "\\Disc.img").c_str()));
        // Compares the user data alone as well, so the result does not rest on the raw sectors
        // only.
        EXPECT_TRUE(SameBytes(CdUserData(FileBytes(source + "\\Disc.bin")),
                              CdUserData(FileBytes(copy + "\\Disc.bin"))));
        EXPECT_EQ(FileBytes(source + "\\Disc.cue"), FileBytes(copy + "\\Disc.cue"));
        std::string original = CdInfo(source), copied = CdInfo(copy);
        // Two failed runs of cd-info would also give equal texts. Requiring at least one parsed
        // track makes the comparison below mean something.
        EXPECT_FALSE(ParseTrackList(original).empty()) << original;
        EXPECT_EQ(original, copied);
    }

    bool Blank(const std::string& folder)
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        // Any folder other than the CD recorder's is taken to be the DVD recorder's, so only these
        // two may be passed. Blank means that the engine reports it and also that no Disc.bin
        // exists.
        int handle = folder == m_cdFolder ? m_cd : m_dvd;
        return OV(CdrGetDiscInfo)(handle, &info) && info.dwDiscState == OV_DISC_BLANK &&
               GetFileAttributesA((folder + "\\Disc.bin").c_str()) == INVALID_FILE_ATTRIBUTES;
    }

    bool CacheLeftBehind()
    {
        WIN32_FIND_DATAA data;
        // Matches any name whose extension starts with a dollar sign. One hit is enough, and the
        // search handle is closed only if the search succeeded.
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
    std::string cue = FileBytes(m_dvdFolder + "\\Disc.cue");
    EXPECT_NE(std::string::npos, cue.find("ISRC DEA123456789")) << cue;
    EXPECT_NE(std::string::npos, cue.find("ISRC DEB987654321")) << cue;
    // With two recorders there is no disc to change, so the question must not come up.
    EXPECT_EQ(0, m_questions.asked);
    EXPECT_FALSE(CacheLeftBehind());

    // Without the CD-TEXT choice the copy carries no texts.
    ASSERT_TRUE(Medium(m_dvdFolder, "insert CD-R"));
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1, 0));
    // Both disc and track texts use the word TITLE, so its absence covers them all.
    EXPECT_EQ(std::string::npos, FileBytes(m_dvdFolder + "\\Disc.cue").find("TITLE"));
}

// A mixed-mode disc of an older build, whose 2-second gap is the audio track's pregap of
// silence (INDEX 00) behind a data track without a postgap, reads as it is and copies sector
// for sector with the same tracks.
TEST_F(EngineCopyTest, OlderMixedModeDiscWithTheGapInFrontOfTheAudioReadsAndCopies)
{
    std::string wave = m_sources + "\\a.wav";
    // 320 sectors is more than the four seconds, 300 sectors, to which shorter tracks are padded.
    // The recorded audio is therefore exactly these samples and can be compared with pcm later.
    const std::string pcm = MakeWave(wave, 1, 2, 44100, 16, 588 * 320);
    TreeNode root;
    root.AddFile("README.TXT", MakeSourceFile(m_sources, "readme.txt", 9000, 3), 9000);
    SessionRequest request;
    request.discAtOnce = true;
    request.closeDisc = true;
    request.tracks = {TrackRequest{4, "", 0, 0, 0, "", false}, TrackRequest{8, wave, 0, 0, 0, "", false}};
    ASSERT_TRUE(RecordSession(m_cd, root, request));
    // Written now: the data track's 450 sectors hold its postgap, the audio follows at once.
    // The older form: 300 data sectors, then 150 sectors of silence in front of the audio.
    std::string state = FileBytes(m_cdFolder + "\\Medium.ini");
    // The changed fields keep the layout consistent: the data track shrinks from 450 to 300
    // sectors, and the audio gains a gap of 150. Since 300 + 150 = 450, the audio still starts
    // where it did. The asserts come first because replacing at a position not found would throw.
    const std::string data = "Track1=1 0 450 0 ", audio = "Track2=0 450 320 0 ";
    ASSERT_NE(std::string::npos, state.find(data)) << state;
    ASSERT_NE(std::string::npos, state.find(audio)) << state;
    state.replace(state.find(data), data.size(), "Track1=1 0 300 0 ");
    state.replace(state.find(audio), audio.size(), "Track2=0 450 320 150 ");
    WriteFileBytes(m_cdFolder + "\\Medium.ini", state);
    std::string bin = FileBytes(m_cdFolder + "\\Disc.bin");
    // Overwrites sectors 300 to 449 with zeros. The length stays the same, so the audio behind
    // them does not move.
    bin.replace(size_t(300) * 2352, size_t(150) * 2352, size_t(150) * 2352, '\0');
    WriteFileBytes(m_cdFolder + "\\Disc.bin", bin);
    std::string cue = FileBytes(m_cdFolder + "\\Disc.cue");
    // A second has 75 sectors, so 00:06:00 is sector 450, the start of the audio. The inserted
    // INDEX 00 at 00:04:00 is sector 300, where the gap begins.
    const std::string index = "    INDEX 01 00:06:00\r\n";
    ASSERT_NE(std::string::npos, cue.find(index)) << cue;
    cue.insert(cue.find(index), "    INDEX 00 00:04:00\r\n");
    WriteFileBytes(m_cdFolder + "\\Disc.cue", cue);

    std::vector<CueTrack> tracks = ParseTrackList(CdInfo(m_cdFolder));
    ASSERT_EQ(2u, tracks.size());
    EXPECT_EQ(450u, tracks[1].lsn);
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 1));
    ExpectSameMedium(m_cdFolder, m_dvdFolder);
    _tagCdrTrackInfo copied;
    memset(&copied, 0, sizeof(copied));
    copied.dwTrackNumber = 1;
    ASSERT_NE(0, OV(CdrGetTrackInfo)(m_dvd, &copied));
    EXPECT_EQ(300u, copied.dwTrackSize);
    copied.dwTrackNumber = 2;
    ASSERT_NE(0, OV(CdrGetTrackInfo)(m_dvd, &copied));
    // The engine counts 150 sectors more than the image does: the audio at sector 450 is reported
    // as 600. Reading the samples below therefore uses 450.
    EXPECT_EQ(600u, copied.dwStartSector);
    EXPECT_EQ(320u, copied.dwTrackSize);
    const std::string samples = FileBytes(m_dvdFolder + "\\Disc.bin").substr(size_t(450) * 2352, pcm.size());
    EXPECT_TRUE(SameBytes(pcm, samples));
    CdUserImage image(m_dvdFolder);
    EXPECT_NE(std::string::npos, RunHost("/usr/bin/isoinfo -l -J -i " + UnixPath(image.Path()), m_sources + "\\isoinfo.txt")
                                     .find("README.TXT"));
}

TEST_F(EngineCopyTest, MultiSessionDataDiscKeepsItsSessionsAndFiles)
{
    std::string one = MakeSourceFile(m_sources, "one.bin", 50000, 4);
    std::string two = MakeSourceFile(m_sources, "two.bin", 30000, 5);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 50000);
    // The default request is used for both sessions, and the second recording succeeding shows
    // that the first leaves the disc open for more.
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
    // isoinfo expects the session's start as a sector of the image, so the 150 sectors that the
    // engine adds are taken off again. Without this offset the first session's files would be
    // listed.
    sprintf(start, "%u", track.dwStartSector - 150);
    CdUserImage copied(m_dvdFolder);
    std::string listing = RunHost(std::string("/usr/bin/isoinfo -l -J -T ") + start + " -i " + UnixPath(copied.Path()),
                                  m_sources + "\\isoinfo.txt");
    EXPECT_NE(std::string::npos, listing.find("two.bin")) << listing;
    EXPECT_NE(std::string::npos, listing.find("30000")) << listing;
}

TEST_F(EngineCopyTest, TestWriteRecordsNothingAndTestThenWriteRecordsTheCopy)
{
    MakeMixedModeSource();
    // The progress report proves that a test pass really ran; a blank target alone would also
    // result if nothing had been done.
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 2));
    EXPECT_TRUE(Blank(m_dvdFolder));
    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_TEST_WRITE));
    // The same disc is used without inserting another one, which works only because the test pass
    // left it blank.
    ASSERT_EQ(1, Copy(m_cd, m_dvd, 3));
    ExpectSameMedium(m_cdFolder, m_dvdFolder);
}

TEST_F(EngineCopyTest, OneRecorderCopiesThroughTheImageCacheAndAsksForTheBlankDisc)
{
    MakeMixedModeSource();
    // A medium outside the recorders: it holds the blank disc before the swap and the source after
    // it.
    std::string spare = EngineFolder::Get().MediumFolder("spare", "");
    ASSERT_TRUE(Medium(spare, "insert CD-R"));
    // Read before any swap, so the finished copy can be compared with the source as it was at the
    // start, and not only with the disc that ends up in the spare folder.
    std::string original = FileBytes(m_cdFolder + "\\Disc.bin");

    // Cancelled at the question: nothing is written and the cache is gone.
    m_questions.answer = false;
    // The source has already been read into the cache when the question comes, so this also covers
    // removing the cache after a cancelled copy.
    EXPECT_EQ(0, Copy(m_cd, m_cd, 1));
    EXPECT_EQ(1, m_questions.asked);
    EXPECT_FALSE(CacheLeftBehind());

    // Resets the count and the refusal from the first attempt, so the count of 1 below belongs to
    // the second copy alone.
    m_questions = CopyQuestions();
    m_questions.swapFolder = m_cdFolder;
    m_questions.withFolder = spare;
    ASSERT_TRUE(Medium(m_cdFolder, "close"));
    ASSERT_EQ(1, Copy(m_cd, m_cd, 1));
    EXPECT_EQ(1, m_questions.asked);
    // The copy is in the recorder, the source in the spare folder.
    ExpectSameMedium(spare, m_cdFolder);
    EXPECT_TRUE(SameBytes(original, FileBytes(m_cdFolder + "\\Disc.bin")));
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
        // Without a sector number this command clears the fault, so each row starts with a
        // readable source.
        ASSERT_TRUE(Medium(m_cdFolder, std::string("fault UnreadableSector")));
        if (*c.sourceFault) {
            ASSERT_TRUE(Medium(m_cdFolder, std::string("fault ") + c.sourceFault));
        }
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
    // Kept so that the refused second copy can be shown to leave the written disc unchanged byte
    // for byte.
    std::string copied = FileBytes(m_dvdFolder + "\\Disc.bin");
    EXPECT_EQ(0, Copy(m_cd, m_dvd, 1));
    EXPECT_EQ(copied, FileBytes(m_dvdFolder + "\\Disc.bin"));
}

// A DVD of two sessions copies through the image cache of the one DVD recorder onto a blank
// DVD; a DVD is never written onto a CD, nor a CD onto a DVD.
TEST_F(EngineCopyTest, DvdCopiesOntoADvdAndKindsDoNotMix)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 70000, 6);
    std::string two = MakeSourceFile(m_sources, "two.bin", 20000, 7);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 70000);
    ASSERT_TRUE(RecordSession(m_dvd, first, SessionRequest()));
    TreeNode second;
    second.AddFolder("More").AddFile("two.bin", two, 20000);
    ASSERT_TRUE(RecordSession(m_dvd, second, SessionRequest()));

    // Onto the CD recorder's blank CD-R: refused before anything is read or written.
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // Emptied so that the error found below can only come from this refused copy.
    m_events.errorCodes.clear();
    EXPECT_EQ(0, Copy(m_dvd, m_cd, 1));
    EXPECT_TRUE(Blank(m_cdFolder));
    EXPECT_FALSE(m_events.errorCodes.empty());
    EXPECT_FALSE(CacheLeftBehind());

    std::string spare = EngineFolder::Get().MediumFolder("spare", "");
    ASSERT_TRUE(Medium(spare, "insert DVD+R"));
    m_questions.swapFolder = m_dvdFolder;
    m_questions.withFolder = spare;
    ASSERT_EQ(1, Copy(m_dvd, m_dvd, 1));
    EXPECT_EQ(1, m_questions.asked);
    EXPECT_FALSE(CacheLeftBehind());
    // The copy is in the recorder, the source in the spare folder.
    EXPECT_TRUE(SameBytes(FileBytes(spare + "\\Disc.img"), FileBytes(m_dvdFolder + "\\Disc.img")));
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_dvd, &info));
    EXPECT_NE(0, info.bDvd);
    EXPECT_EQ(2u, info.dwSessionCount);
    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    track.dwTrackNumber = 2;
    ASSERT_NE(0, OV(CdrGetTrackInfo)(m_dvd, &track));
    char start[16];
    sprintf(start, "%u", track.dwStartSector - 150);
    // A DVD's Disc.img can be given to isoinfo directly, whereas the CD tests first extract the
    // user data from the raw sectors with CdUserImage.
    std::string listing = RunHost(std::string("/usr/bin/isoinfo -l -J -T ") + start + " -i " +
                                      UnixPath(m_dvdFolder + "\\Disc.img"),
                                  m_sources + "\\isoinfo.txt");
    EXPECT_NE(std::string::npos, listing.find("two.bin")) << listing;

    // A CD onto the blank DVD of the other recorder: refused, the DVD stays blank.
    MakeMixedModeSource();
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    m_events.errorCodes.clear();
    EXPECT_EQ(0, Copy(m_cd, m_dvd, 1));
    EXPECT_FALSE(m_events.errorCodes.empty());
    // Blank is not used here because it looks for Disc.bin, while a written DVD has its data in
    // Disc.img. State and file are checked separately instead.
    memset(&info, 0, sizeof(info));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_dvd, &info));
    EXPECT_EQ((uint32_t)OV_DISC_BLANK, info.dwDiscState);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_dvdFolder + "\\Disc.img").c_str()));
}

} // namespace

namespace {

int g_replaceAnswer = -1;   // -1: no answer (the callback returns 0)
// Counts the replace questions, and is set back by the tests and by SetUp because it outlives a
// single test.
int g_replaceAsked = 0;

// Handles queries of kind 5, which ask whether to replace a file, and leaves other kinds
// unanswered by returning 0. The kind is read from byte 4 and the answer written to byte 24, by
// memcpy because the record comes as an untyped pointer.
int OVAPI OnSpecialQueryEx(void* record)
{
    uint32_t kind = 0;
    memcpy(&kind, static_cast<uint8_t*>(record) + 4, 4);
    if (kind != 5)
        return 0;
    ++g_replaceAsked;
    // Returning 0 without touching the record plays an application that gives no answer, which is
    // different from answering no: that returns 1 with a 0 in the record.
    if (g_replaceAnswer < 0)
        return 0;
    uint32_t answer = static_cast<uint32_t>(g_replaceAnswer);
    memcpy(static_cast<uint8_t*>(record) + 24, &answer, 4);
    return 1;
}

class EngineExtractTest : public EngineCopyTest {
protected:
    void SetUp() override
    {
        EngineCopyTest::SetUp();
        g_replaceAnswer = -1;
        g_replaceAsked = 0;
        OV(OvRegisterSpecialQueryCallBackEx)(OnSpecialQueryEx);
    }
    void TearDown() override
    {
        OV(OvRegisterSpecialQueryCallBackEx)(nullptr);
        EngineCopyTest::TearDown();
    }

    int Analyse(std::vector<uint8_t>& table)
    {
        // Room for 100 entries of 96 bytes. The track number is the index, so track 1 starts at
        // byte 96 and entry 0 belongs to no track.
        table.assign(100 * 96, 0);
        int count = 0, analysis = 0;
        EXPECT_EQ(1, OV(OvRecDiscFastAnalyze2)(m_cd, &count, table.data(), &analysis, 0, 0));
        return count;
    }
    // Reads one 32-bit value of a track's entry. The tests use offset 4 for the kind (1 for data,
    // -1 for audio), 44 for the start including the 150 sectors, and 48 for the length in sectors.
    static int32_t Field(const std::vector<uint8_t>& table, int track, int offset)
    {
        int32_t value = 0;
        memcpy(&value, table.data() + track * 96 + offset, 4);
        return value;
    }
    std::string WavePath(const char* name) { return m_sources + "\\" + name; }
};

TEST_F(EngineExtractTest, AudioTracksBecomeWavFilesWithTheSamplesOfTheDiscAndTheSourceWavs)
{
    MakeMixedModeSource();
    std::vector<uint8_t> table;
    ASSERT_EQ(3, Analyse(table));
    EXPECT_EQ(1, Field(table, 1, 4));
    EXPECT_EQ(-1, Field(table, 2, 4));
    EXPECT_EQ(-1, Field(table, 3, 4));
    // The WAV sources of the two tracks, as CD audio padded to whole sectors and 4 seconds.
    std::string a = FileBytes(m_sources + "\\a.wav").substr(44), b = FileBytes(m_sources + "\\b.wav").substr(44);
    const std::string sources[] = {PadToTrack(a), PadToTrack(b)};
    ASSERT_EQ(1, OV(AudioPreMakeFile)(m_cd, 1));
    for (int track = 2; track <= 3; ++track) {
        char name[32];
        sprintf(name, "CD01_%02d.WAV", track);
        ASSERT_EQ(1, OV(AudioMakeFile)(m_cd, 8, table.data() + track * 96, WavePath(name).c_str(), 0, 2, 0, -1));
        std::string wave = FileBytes(WavePath(name));
        ASSERT_GT(wave.size(), 44u);
        EXPECT_EQ("RIFF", wave.substr(0, 4));
        EXPECT_EQ("data", wave.substr(36, 4));
        uint32_t dataBytes = 0;
        memcpy(&dataBytes, wave.data() + 40, 4);
        EXPECT_EQ(uint32_t(Field(table, track, 48)) * 2352, dataBytes);
        EXPECT_TRUE(SameBytes(sources[track - 2], wave.substr(44)));
        // cd-read of the same track from the cue sheet gives the same samples.
        std::string out = m_sources + "\\read.bin";
        char args[96];
        // cd-read counts from the start of the image, so 150 is taken off the start in the table.
        // Its output is a second, independent reading of the samples that the engine saved.
        sprintf(args, " --mode audio --start %d --number %d --no-hexdump --output-file ", Field(table, track, 44) - 150,
                Field(table, track, 48));
        RunHost("/usr/bin/cd-read --cue-file " + UnixPath(m_cdFolder + "\\Disc.cue") + args + UnixPath(out),
                m_sources + "\\cd-read.txt");
        EXPECT_TRUE(SameBytes(FileBytes(out), wave.substr(44)));
    }
    EXPECT_EQ(1, OV(AudioEndMakeFile)(m_cd, 1));
    EXPECT_EQ(0, g_replaceAsked);
    // A data track is not saved as audio.
    EXPECT_EQ(0, OV(AudioMakeFile)(m_cd, 8, table.data() + 96, WavePath("data.wav").c_str(), 0, 2, 0, -1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(WavePath("data.wav").c_str()));
}

// With the new WAV format the same samples follow the extensible header: 16 valid bits of
// front left and right, the PCM sub-format.
TEST_F(EngineExtractTest, NewWaveFormatPutsTheExtensibleHeaderBeforeTheSameSamples)
{
    MakeMixedModeSource();
    std::vector<uint8_t> table;
    ASSERT_EQ(3, Analyse(table));
    const uint8_t* entry = table.data() + 2 * 96;
    ASSERT_EQ(1, OV(AudioMakeFile)(m_cd, 8, entry, WavePath("plain.wav").c_str(), 0, 2, 0, -1));
    ASSERT_EQ(1, OV(SetWaveNewFormat)(1));
    // The result is kept and the format switched back before anything is asserted, because a
    // failing ASSERT would leave the function with the new format still on for later tests.
    const int made = OV(AudioMakeFile)(m_cd, 8, entry, WavePath("new.wav").c_str(), 0, 2, 0, -1);
    OV(SetWaveNewFormat)(0);
    ASSERT_EQ(1, made);
    const std::string plain = FileBytes(WavePath("plain.wav"));
    const std::string wave = FileBytes(WavePath("new.wav"));
    ASSERT_GT(wave.size(), 68u);
    // The bytes are made unsigned first, as a plain char of 0x80 or more could otherwise be
    // widened to a negative number. Lower bytes come first in the file.
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(wave[at])) | uint32_t(uint8_t(wave[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t dataBytes = uint32_t(Field(table, 2, 48)) * 2352;
    EXPECT_EQ("RIFF", wave.substr(0, 4));
    EXPECT_EQ(wave.size() - 8, u32(4));
    EXPECT_EQ("WAVEfmt ", wave.substr(8, 8));
    // The format chunk has 40 bytes and starts its content at 20, so the data chunk begins at 60
    // and the samples at 68, 24 bytes later than with the plain header. The byte rate is 44100 * 4
    // = 176400.
    EXPECT_EQ(40u, u32(16));
    EXPECT_EQ(0xFFFEu, u16(20));
    EXPECT_EQ(2u, u16(22));
    EXPECT_EQ(44100u, u32(24));
    EXPECT_EQ(176400u, u32(28));
    EXPECT_EQ(4u, u16(32));
    EXPECT_EQ(16u, u16(34));
    EXPECT_EQ(22u, u16(36));
    EXPECT_EQ(16u, u16(38));
    EXPECT_EQ(3u, u32(40));
    const uint8_t kPcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPcm), 16), wave.substr(44, 16));
    EXPECT_EQ("data", wave.substr(60, 4));
    EXPECT_EQ(dataBytes, u32(64));
    EXPECT_EQ(68u + dataBytes, wave.size());
    EXPECT_TRUE(SameBytes(plain.substr(44), wave.substr(68)));
}

TEST_F(EngineExtractTest, ExistingFilesAreReplacedOnlyAfterTheQuestionAndFailuresLeaveNoPartialFile)
{
    MakeMixedModeSource();
    std::vector<uint8_t> table;
    ASSERT_EQ(3, Analyse(table));
    const std::string path = WavePath("CD01_02.WAV");
    const uint8_t* entry = table.data() + 2 * 96;
    struct Case {
        const char* name;
        int answer;
        int result;
        bool replaced;
    } const kCases[] = {{"no answer", -1, 0, false}, {"answered no", 0, 0, false}, {"answered yes", 1, 1, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Written again in each round, since the row that answers yes replaces it. The question
        // must come once in all three rows, and only a clear yes may change the file.
        WriteFileBytes(path, "keep me");
        g_replaceAnswer = c.answer;
        g_replaceAsked = 0;
        EXPECT_EQ(c.result, OV(AudioMakeFile)(m_cd, 8, entry, path.c_str(), 0, 2, 0, -1));
        EXPECT_EQ(1, g_replaceAsked);
        EXPECT_EQ(c.replaced, FileBytes(path) != "keep me");
    }

    // A track that cannot be read half-way, and a stop by the user: no file is left, and an
    // earlier file of that name stays as it was.
    DeleteFileA(path.c_str());
    // The fault lies 40 sectors into the track, so reading starts well and then breaks off. The
    // 150 is removed because the fault command counts sectors from the start of the image.
    ASSERT_TRUE(Medium(m_cdFolder, "fault UnreadableSector " + std::to_string(Field(table, 2, 44) - 150 + 40)));
    EXPECT_EQ(0, OV(AudioMakeFile)(m_cd, 8, entry, path.c_str(), 0, 2, 0, -1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    EXPECT_FALSE(CacheLeftBehind());
    ASSERT_TRUE(Medium(m_cdFolder, "fault UnreadableSector"));
    WriteFileBytes(path, "keep me");
    g_replaceAnswer = 1;
    // The stop comes at the first chance. The replacement was allowed, yet the earlier file must
    // survive, so it may be exchanged only after the whole track has been read.
    m_events.stopAfterContinues = 0;
    EXPECT_EQ(0, OV(AudioMakeFile)(m_cd, 8, entry, path.c_str(), 0, 2, 0, -1));
    EXPECT_EQ("keep me", FileBytes(path));
    EXPECT_FALSE(CacheLeftBehind());
}

TEST_F(EngineExtractTest, CdTextOfTheCopySourceGoesIntoTheTextFileAsCdInfoReportsIt)
{
    MakeMixedModeSource();
    // Makes the engine put cdtext.txt into the source folder, where the test reads it back.
    OV(DiscMgrSetHighSpeedRoot)(m_sources.c_str());
    void* source = OV(OvCopyStartSrc)(m_cd, 1, 0, 0, 0, 0);
    ASSERT_TRUE(source != nullptr);
    EXPECT_EQ(3, OV(OvCopyGetTinyTrackInfo)(source));
    ASSERT_EQ(1, OV(OvCopyGetCdTextContents)(source));
    // This disc has its data track in front of the audio, so it holds no CD-Extra information.
    EXPECT_EQ(0, OV(OvCopyReadCdExtra)(source));
    EXPECT_EQ(1, OV(OvCopyEndSrc)(source));

    std::string text = FileBytes(m_sources + "\\cdtext.txt");
    std::vector<std::string> lines;
    // Splits at each line feed and leaves the carriage return on the line, which is why the first
    // line is expected as "en\r". Text after the last line feed is dropped.
    for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(text.substr(pos, end - pos));
    ASSERT_GE(lines.size(), 5u) << text;
    EXPECT_EQ("en\r", lines[0]);
    std::string info = CdInfo(m_cdFolder);
    char title[200], performer[200];
    // Index 0 stands for the whole disc and 1 for the data track, which has no texts. The number
    // that CdTextGets returns is the one at the start of the line, so it must equal the index.
    const char* const kTitles[] = {"Copied Album", "", "First Song", "Second Song"};
    const char* const kPerformers[] = {"The Copy Band", "", "Singer One", "Singer Two"};
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(n, OV(CdTextGets)(title, performer, lines[n + 1].c_str()));
        EXPECT_STREQ(kTitles[n], title);
        EXPECT_STREQ(kPerformers[n], performer);
        if (*title) {
            EXPECT_NE(std::string::npos, info.find(std::string("TITLE: ") + title)) << info;
            EXPECT_NE(std::string::npos, info.find(std::string("PERFORMER: ") + performer)) << info;
        }
    }
    EXPECT_EQ("\r", lines[5]);
    // The first line has no number, and the second has one above 99, the highest track number on a
    // CD. Both are refused with -1.
    EXPECT_EQ(-1, OV(CdTextGets)(title, performer, "x\tA\tB"));
    EXPECT_EQ(-1, OV(CdTextGets)(title, performer, "100\tA\tB"));
}

// The data session of a CD-Extra disc (audio first, then a data session whose root holds the
// "CDPLUS" folder) names its album: volume set and publisher identifiers as the host tool writes
// them. Every other disc has no CD-Extra information and the text file is left alone.
TEST_F(EngineExtractTest, CdExtraInformationOfTheDataSessionGoesIntoTheTextFile)
{
    const std::string audio = m_sources + "\\audio.raw";
    // 300 sectors of a value other than zero, so the track is not mere silence.
    WriteFileBytes(audio, std::string(2352 * 300, '\x21'));
    struct Case {
        const char* name;
        bool audioFirst;
        bool cdPlus;
        const char* volumeSet;
        int result;
        const char* albumLine;
    } const kCases[] = {
        {"CD-Extra", true, true, "Extra Album", 1, "0\tExtra Album\tEXTRA BAND"},
        {"CD-Extra without a volume set", true, true, "", 1, "0\tCDX\tEXTRA BAND"},
        {"no CDPLUS folder", true, false, "Extra Album", 0, nullptr},
        {"data session first", false, true, "Extra Album", 0, nullptr},
    };
    OV(DiscMgrSetHighSpeedRoot)(m_sources.c_str());
    const std::string textFile = m_sources + "\\cdtext.txt";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The position in the table makes the folder name unique. A shared folder would still hold
        // CDPLUS from an earlier row and spoil the row that must not have it.
        const std::string tree = m_sources + "\\cdx-" + std::to_string(&c - kCases);
        CreateDirectoryA(tree.c_str(), nullptr);
        WriteFileBytes(tree + "\\NOTES.TXT", "notes");
        if (c.cdPlus) {
            CreateDirectoryA((tree + "\\CDPLUS").c_str(), nullptr);
            WriteFileBytes(tree + "\\CDPLUS\\README.TXT", "extra");
        }
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        uint32_t start = 0;
        if (c.audioFirst) {
            ASSERT_TRUE(Medium(m_cdFolder, "record audio \"" + audio + "\""));
            // Rounds the end of the audio up to a multiple of 16: 315 with the low four bits
            // cleared is 304. The image is built for that address, so its internal block numbers
            // fit its place on the disc.
            start = (300 + 15) & ~15u;
        }
        const std::string iso = tree + ".iso";
        // Left out altogether for an empty name, in which case the album is expected to be the
        // volume name CDX. The publisher is given in mixed case and expected back in capitals.
        std::string volumeSet = *c.volumeSet ? std::string(" -volset '") + c.volumeSet + "'" : std::string();
        RunHost("/usr/bin/xorriso -as mkisofs -quiet -V CDX -publisher 'Extra Band'" + volumeSet + " -C 0," +
                    std::to_string(start) + " -o '" + UnixPath(iso) + "' '" + UnixPath(tree) + "'",
                m_sources + "\\xorriso.txt");
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(iso.c_str()));
        ASSERT_TRUE(Medium(m_cdFolder, "record data \"" + iso + "\""));
        if (!c.audioFirst)
            ASSERT_TRUE(Medium(m_cdFolder, "record audio \"" + audio + "\" close"));

        // A known content shows whether the file was touched: it must remain when there is no
        // CD-Extra information, and must be replaced completely when there is.
        WriteFileBytes(textFile, "left alone");
        void* source = OV(OvCopyStartSrc)(m_cd, 1, 0, 0, 0, 0);
        ASSERT_TRUE(source != nullptr);
        EXPECT_EQ(2, OV(OvCopyGetTinyTrackInfo)(source));
        EXPECT_EQ(0, OV(OvCopyGetCdTextContents)(source)) << "the cue sheet carries no CD-TEXT";
        EXPECT_EQ(c.result, OV(OvCopyReadCdExtra)(source));
        EXPECT_EQ(1, OV(OvCopyEndSrc)(source));
        const std::string text = FileBytes(textFile);
        if (c.result)
            EXPECT_EQ(std::string("en\r\n") + c.albumLine + "\r\n1\t\t\r\n\r\n", text);
        else
            EXPECT_EQ("left alone", text);
    }
    // Asking without an open copy source gives the same 0 as a disc that has no such information.
    EXPECT_EQ(0, OV(OvCopyReadCdExtra)(nullptr));
}

} // namespace
