// Recording, reading and erasing on the virtual recorders: sessions built the way the backup
// application builds them, read back through the engine's own read calls and, independently,
// listed by isoinfo; faults switched on in the medium folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <stdio.h>
#include <string.h>

#include "CdUserImage.h"
#include "DiscProgram.h"
#include "HostCommand.h"
#include "OvSettings.h"
#include "OvTools.h"

namespace {

// The engine's callbacks registered for every test.
class EngineDiscTest : public RecorderPairTest {
protected:
    // GoogleTest runs TearDown even when SetUp fails fatally, while the test body is skipped. The
    // callbacks are therefore registered only after the base class has its recorders ready, and
    // Unregister has to cope with a test that never registered.
    void SetUp() override
    {
        RecorderPairTest::SetUp();
        if (!HasFatalFailure())
            m_events.Register();
    }
    void TearDown() override
    {
        // The callbacks go away before the base class takes its recorders down, so nothing that
        // happens during its teardown can still report into m_events.
        EngineEvents::Unregister();
        RecorderPairTest::TearDown();
    }

    // A failed call is recorded with EXPECT because GoogleTest's fatal assertions need a void
    // function. The caller then goes on with the structure zeroed beforehand, and its own checks
    // are likely to fail as well.
    _tagCdrDiscInfo DiscInfo(int handle)
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        EXPECT_NE(0, OV(CdrGetDiscInfo)(handle, &info));
        return info;
    }

    // The track number goes in through the structure that the engine then fills. With a result
    // pointer the caller judges the return value itself, which lets a test ask for a track that
    // must not exist; without one, anything but 1 fails the test. One past the last recorded track
    // is a valid question on an appendable disc and describes the empty track.
    _tagCdrTrackInfo Track(int handle, uint32_t number, int* result = nullptr)
    {
        _tagCdrTrackInfo info;
        memset(&info, 0, sizeof(info));
        info.dwTrackNumber = number;
        int r = OV(CdrGetTrackInfo)(handle, &info);
        if (result)
            *result = r;
        else
            EXPECT_EQ(1, r) << "track " << number;
        return info;
    }

    // Root of the session starting at this sector: the Joliet tree, else the primary one.
    std::vector<IsoEntry> RootOf(int handle, uint32_t sessionStart, bool joliet, std::string* label = nullptr)
    {
        // As the code below uses them, d[1] and d[2] are the root directory's extent and size in
        // bytes, d[3] is the path table's size, and d[4] and d[6] are the sectors of its
        // little-endian and big-endian copies.
        uint32_t d[8] = {};
        uint32_t v1 = 0, v2 = 0;
        char identifier[32] = {};
        int found = joliet ? OV(IsofGetSVDParam)(handle, int(sessionStart), d, &v1, &v2, identifier)
                           : OV(IsofGetPVDParam)(handle, int(sessionStart), d, &v1, &v2, identifier);
        EXPECT_NE(0, found);
        // Without a descriptor the values in d mean nothing, so the function leaves with an empty
        // list before it reads sectors through them.
        if (!found)
            return {};
        EXPECT_EQ(2048u, v2);
        // All 32 bytes are kept, zeros included, since a Joliet label has a zero byte in front of
        // each Latin letter and would end at once as a C string.
        if (label)
            *label = std::string(identifier, 32);
        // The path table's first record is the root; its extent must match the descriptor's.
        std::string table = ReadDiscData(handle, d[4], d[3]);
        EXPECT_GE(table.size(), 10u);
        // A path table record keeps its extent in bytes 2 to 5, and the low 24 bits are enough
        // here. Extent 0x0123 is stored as 23 01 00 00 in the little-endian table and as 00 00 01
        // 23 in the big-endian one, which is why the second reading takes bytes 3, 4 and 5 in the
        // opposite order.
        uint32_t rootExtent = uint8_t(table[2]) | (uint8_t(table[3]) << 8) | (uint8_t(table[4]) << 16);
        EXPECT_EQ(d[1], rootExtent);
        std::string tableM = ReadDiscData(handle, d[6], d[3]);
        uint32_t rootExtentM = (uint8_t(tableM[3]) << 16) | (uint8_t(tableM[4]) << 8) | uint8_t(tableM[5]);
        EXPECT_EQ(d[1], rootExtentM);
        return ReadIsoDirectory(handle, d[1], d[2], joliet);
    }

    // The result points into the caller's vector, so it is valid only while that vector lives
    // unchanged; never pass a temporary list. The comparison is exact, including case and a
    // version suffix such as ";1", and the first match wins.
    static const IsoEntry* Find(const std::vector<IsoEntry>& list, const std::string& name)
    {
        for (const IsoEntry& e : list) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    }

    // isoinfo's listing of the session at the sector, "" when it cannot be run.
    std::string IsoInfo(const std::string& folder, uint32_t sessionStart)
    {
        // The image object is a local, so it outlives the isoinfo run that reads from its path. An
        // image path that cannot be expressed for the host gives the same empty string as a failed
        // run, and callers treat an empty listing as "could not be run".
        CdUserImage userImage(folder);
        const std::string image = QuotedUnixPath(userImage.Path());
        if (image.empty())
            return std::string();
        // The -T option makes isoinfo look for the volume descriptors relative to the given
        // sector, so each session of a disc can be listed on its own; -J selects the Joliet names.
        return RunHost("/usr/bin/isoinfo -l -J -T " + std::to_string(sessionStart) + " -i " + image,
                       m_sources + "\\isoinfo.txt");
    }

    // Starts a command line; the process handle, NULL when it cannot be started.
    static HANDLE StartProcess(const std::string& command)
    {
        STARTUPINFOA si;
        memset(&si, 0, sizeof(si));
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi;
        // CreateProcess takes its command line as a writable, zero-terminated buffer, so the
        // string is copied into a vector with its own terminator.
        std::vector<char> line(command.begin(), command.end());
        line.push_back(0);
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return nullptr;
        // The thread handle is not needed and is closed here; the process handle passes to the
        // caller, who must close it.
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }

    // Exit code of vmedia with the arguments, -1 when it cannot be started.
    int RunTool(const std::string& arguments)
    {
        // The program path is quoted because the stage folder may contain spaces; arguments arrive
        // ready quoted from the caller. A tool still running after 30 seconds yields 259, Windows'
        // STILL_ACTIVE, which matches none of the exit codes the tests expect.
        HANDLE process = StartProcess("\"" + StageFolder() + "\\vmedia.exe\" " + arguments);
        if (!process)
            return -1;
        WaitForSingleObject(process, 30000);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return static_cast<int>(code);
    }

    // Holds what the callbacks report during a test. What it has collected stays until it is
    // cleared or replaced, so tests that record more than once clear the lists or assign a fresh
    // object before checking a later step.
    EngineEvents m_events;
};

// Follows one session through four views that must agree: the engine's disc and track information,
// the Joliet tree, the primary tree and isoinfo's listing. The sources cover a file of many
// sectors, one of ten bytes, an empty one and a hidden one two folders deep.
TEST_F(EngineDiscTest, IsoSessionWithJolietIsWrittenAndReadBack)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string big = MakeSourceFile(m_sources, "big.bin", 70000, 1);
    std::string small = MakeSourceFile(m_sources, "small.txt", 10, 2);
    std::string empty = MakeSourceFile(m_sources, "empty.txt", 0, 3);
    TreeNode root;
    root.AddFile("Readme.txt", small, 10);
    TreeNode& data = root.AddFolder("Backup Set Data");
    data.AddFile("20261216053834.fcb", big, 70000);
    data.AddFile("empty file.txt", empty, 0);
    data.AddFolder("Deeper").AddFile("x.dat", small, 10).attributes = FILE_ATTRIBUTE_HIDDEN;
    SessionRequest request;
    request.label = "MYDATA";
    // Asks the event object to call in from a second thread while the recording runs;
    // otherThreadFinished, checked further down, shows that this call came back and did not block.
    m_events.callFromOtherThread = true;
    ASSERT_TRUE(RecordSession(m_cd, root, request));

    _tagCdrDiscInfo info = DiscInfo(m_cd);
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), info.dwDiscState);
    EXPECT_EQ(1u, info.dwLastTrack);
    _tagCdrTrackInfo first = Track(m_cd, 1);
    EXPECT_EQ(1u, first.dwSessionNumber);
    // Track addresses count the 150 sectors before the first data sector, while the read calls
    // count from 0. Address 150 is therefore sector 0, which is the session start handed to RootOf
    // below.
    EXPECT_EQ(150u, first.dwStartSector);
    EXPECT_EQ(1u, first.dwDataMode);
    _tagCdrTrackInfo next = Track(m_cd, 2);
    // The empty track after the last session is reported with this value in place of a data mode,
    // and already belongs to the session that would come next.
    EXPECT_EQ(0xFFFFFFFFu, next.dwDataMode);
    EXPECT_EQ(2u, next.dwSessionNumber);
    EXPECT_GE(next.dwNextWritable, first.dwStartSector + first.dwTrackSize);
    // Free space is the capacity less everything up to the next writable address, with the
    // 150-sector offset taken off: a next writable address of 1150 means that 1000 sectors are
    // gone.
    EXPECT_EQ(info.dwCapacity - (next.dwNextWritable - 150), next.dwFreeSectors);

    std::string label;
    std::vector<IsoEntry> root1 = RootOf(m_cd, 0, true, &label);
    // Joliet stores the label as 16-bit big-endian characters, so the six letters take twelve
    // bytes, each led by a zero. memcmp is needed because a string comparison would stop at the
    // first of them.
    EXPECT_EQ(0, memcmp(label.data(), "\0M\0Y\0D\0A\0T\0A", 12));
    ASSERT_EQ(2u, root1.size());
    const IsoEntry* readme = Find(root1, "Readme.txt");
    ASSERT_TRUE(readme);
    // Reading by the extent and size from the directory entry proves both the entry and the data
    // behind it.
    EXPECT_EQ(FileBytes(small), ReadDiscData(m_cd, readme->extent, readme->size));
    const IsoEntry* folder = Find(root1, "Backup Set Data");
    ASSERT_TRUE(folder && folder->folder);
    std::vector<IsoEntry> inner = ReadIsoDirectory(m_cd, folder->extent, folder->size, true);
    const IsoEntry* catalog = Find(inner, "20261216053834.fcb");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(70000u, catalog->size);
    EXPECT_EQ(FileBytes(big), ReadDiscData(m_cd, catalog->extent, catalog->size));
    const IsoEntry* nothing = Find(inner, "empty file.txt");
    ASSERT_TRUE(nothing);
    EXPECT_EQ(0u, nothing->size);
    const IsoEntry* deeper = Find(inner, "Deeper");
    ASSERT_TRUE(deeper);
    std::vector<IsoEntry> deepest = ReadIsoDirectory(m_cd, deeper->extent, deeper->size, true);
    ASSERT_EQ(1u, deepest.size());
    EXPECT_TRUE(deepest[0].hidden);

    // The primary tree holds the same entries under conforming names.
    std::vector<IsoEntry> primary = RootOf(m_cd, 0, false);
    // A primary name is upper case with a version number after a file. "Backup Set Data" becomes
    // BACKUP_SET_DATA with underscores for spaces, and its first eight characters are BACKUP_S;
    // folders carry no version.
    EXPECT_TRUE(Find(primary, "README.TXT;1"));
    EXPECT_TRUE(Find(primary, "BACKUP_S"));

    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_WRITE));
    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_UPPER_POS));
    EXPECT_FALSE(m_events.reports.empty());
    EXPECT_TRUE(m_events.otherThreadFinished);

    std::string listing = IsoInfo(m_cdFolder, 0);
    // An empty listing would make the searches below fail with nothing to show for it, so the test
    // ends here with the likely reason.
    ASSERT_FALSE(listing.empty()) << "isoinfo could not be run";
    EXPECT_NE(std::string::npos, listing.find("Readme.txt")) << listing;
    EXPECT_NE(std::string::npos, listing.find("/Backup Set Data/Deeper")) << listing;
    EXPECT_NE(std::string::npos, listing.find("20261216053834.fcb")) << listing;
    EXPECT_NE(std::string::npos, listing.find("70000")) << listing;
}

// Sessions on a CD are independent trees: the second repeats the folder and points at the first
// session's data for the file it carries over. The test keeps the old sector number, records
// again, and checks both trees by their own start sectors.
TEST_F(EngineDiscTest, AppendedSessionsListEarlierFilesWhereTheyLie)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 5000, 4);
    std::string two = MakeSourceFile(m_sources, "two.bin", 3000, 5);
    TreeNode first;
    first.AddFolder("Data").AddFile("one.bin", one, 5000);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_cd, first, request));
    const IsoEntry* oldData = nullptr;
    std::vector<IsoEntry> firstRoot = RootOf(m_cd, 0, true);
    ASSERT_TRUE(Find(firstRoot, "Data"));
    std::vector<IsoEntry> firstData =
        ReadIsoDirectory(m_cd, Find(firstRoot, "Data")->extent, Find(firstRoot, "Data")->size, true);
    oldData = Find(firstData, "one.bin");
    ASSERT_TRUE(oldData);
    // The extent is a sector of the whole disc, not relative to the session, which is why the next
    // session can use the same number for the old file.
    uint32_t oldSector = oldData->extent;

    // The second session carries the first file over and adds one.
    TreeNode second;
    TreeNode& folder = second.AddFolder("Data");
    // An old file is given by sector and size without a source path. Its entry must come back with
    // the same extent, which shows that the data was referred to and not recorded a second time.
    folder.AddOldFile("one.bin", oldSector, 5000);
    folder.AddFile("two.bin", two, 3000);
    ASSERT_TRUE(RecordSession(m_cd, second, request));

    _tagCdrDiscInfo info = DiscInfo(m_cd);
    EXPECT_EQ(2u, info.dwLastTrack);
    EXPECT_EQ(2u, info.dwSessionCount);
    _tagCdrTrackInfo track2 = Track(m_cd, 2);
    EXPECT_EQ(2u, track2.dwSessionNumber);
    // The second session's start is not a fixed number, since it depends on the length of the
    // first session and the gap after it. It is taken from the track and brought to the read
    // calls' counting by subtracting 150.
    uint32_t secondStart = track2.dwStartSector - 150;
    EXPECT_GT(secondStart, 0u);
    Track(m_cd, 3); // the empty track after them

    std::vector<IsoEntry> root = RootOf(m_cd, secondStart, true);
    ASSERT_TRUE(Find(root, "Data"));
    std::vector<IsoEntry> files = ReadIsoDirectory(m_cd, Find(root, "Data")->extent, Find(root, "Data")->size, true);
    ASSERT_EQ(2u, files.size());
    ASSERT_TRUE(Find(files, "one.bin"));
    EXPECT_EQ(oldSector, Find(files, "one.bin")->extent);
    EXPECT_EQ(FileBytes(one), ReadDiscData(m_cd, oldSector, 5000));
    ASSERT_TRUE(Find(files, "two.bin"));
    // New data must lie inside the second session, in contrast to one.bin, whose extent lies
    // before secondStart.
    EXPECT_GE(Find(files, "two.bin")->extent, secondStart);
    EXPECT_EQ(FileBytes(two), ReadDiscData(m_cd, Find(files, "two.bin")->extent, 3000));
    // The first session still reads as it was.
    EXPECT_EQ(1u, ReadIsoDirectory(m_cd, Find(firstRoot, "Data")->extent, Find(firstRoot, "Data")->size, true).size());

    std::string listing = IsoInfo(m_cdFolder, secondStart);
    ASSERT_FALSE(listing.empty()) << "isoinfo could not be run";
    EXPECT_NE(std::string::npos, listing.find("one.bin")) << listing;
    EXPECT_NE(std::string::npos, listing.find("two.bin")) << listing;
    // Read from sector 0, the disc must still show the first tree alone; two.bin turning up there
    // would mean that the earlier session had been altered.
    std::string firstListing = IsoInfo(m_cdFolder, 0);
    EXPECT_NE(std::string::npos, firstListing.find("one.bin")) << firstListing;
    EXPECT_EQ(std::string::npos, firstListing.find("two.bin")) << firstListing;
}

// An overwritable disc has no sessions to append. The second recording extends track 1 and renews
// the descriptors at its start, so the old file is found from sector 0 again, beside the new one.
TEST_F(EngineDiscTest, OverwritableMediumGrowsOneTrackWithTheNewestTreeAtItsStart)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+RW"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 4000, 6);
    TreeNode first;
    first.AddFile("one.bin", one, 4000);
    SessionRequest request;
    ASSERT_TRUE(RecordSession(m_dvd, first, request));
    std::vector<IsoEntry> root = RootOf(m_dvd, 0, true);
    ASSERT_EQ(1u, root.size());
    TreeNode second;
    second.AddOldFile("one.bin", root[0].extent, 4000);
    second.AddFile("two.bin", one, 4000);
    ASSERT_TRUE(RecordSession(m_dvd, second, request));

    _tagCdrDiscInfo info = DiscInfo(m_dvd);
    EXPECT_EQ(1u, info.dwLastTrack);
    int profile = 0;
    ASSERT_NE(0, OV(CdrGetCurrentProfile)(m_dvd, &profile));
    EXPECT_EQ(26, profile);
    EXPECT_EQ(1, OV(CdrGetMediumMaxTno)(profile));
    _tagCdrTrackInfo track = Track(m_dvd, 1);
    EXPECT_EQ(150u, track.dwStartSector);
    // The track ends at start plus size, less the 150 offset, and what lies between that sector
    // and the capacity is free. A track of 1000 sectors starting at address 150 leaves the
    // capacity less 1000.
    EXPECT_EQ(info.dwCapacity - (track.dwStartSector + track.dwTrackSize - 150), track.dwFreeSectors);
    int result = 0;
    // Unlike an appendable CD, this disc has no empty track waiting after the last one, so asking
    // for track 2 must fail; the result pointer keeps the helper from counting that as an error.
    Track(m_dvd, 2, &result);
    EXPECT_EQ(0, result);
    std::vector<IsoEntry> newest = RootOf(m_dvd, 0, true);
    EXPECT_EQ(2u, newest.size());
    EXPECT_TRUE(Find(newest, "two.bin"));
}

// The DVD write modes leave the medium as their kind of recording does: disc at once closes it,
// incremental closes it only when the disc header asks, restricted overwrite formats a blank
// DVD-RW for it and DVD-RAM stays overwritable; overwritable media are never closed.
TEST_F(EngineDiscTest, DvdWriteModeDecidesHowTheMediumIsLeft)
{
    // The first three fields are what the test sets and the last two what it must find afterwards.
    // Mode 1 is disc at once, 5 incremental, 4 restricted overwrite and 6 the DVD-RAM mode. A
    // DVD-RW reads as profile 20 while it is written sequentially and as 19 once formatted for
    // restricted overwrite, so the profile tells whether the formatting took place.
    struct Case {
        const char* medium;
        int writeMode;
        bool headerCloses;
        uint32_t state;
        int profile;
    } cases[] = {
        {"DVD-R", 1, false, OV_DISC_CLOSED, 17},
        {"DVD-R", 5, false, OV_DISC_APPENDABLE, 17},
        {"DVD-R", 5, true, OV_DISC_CLOSED, 17},
        {"DVD-RW", 5, false, OV_DISC_APPENDABLE, 20},
        {"DVD-RW", 4, true, OV_DISC_APPENDABLE, 19},
        {"DVD-RAM", 6, true, OV_DISC_APPENDABLE, 18},
        {"DVD+RW", 1, false, OV_DISC_APPENDABLE, 26},
    };
    std::string one = MakeSourceFile(m_sources, "one.bin", 3000, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.medium) + " in mode " + std::to_string(c.writeMode));
        // A new disc is inserted for each case, since the state left by one write mode would
        // decide how the next one runs.
        ASSERT_TRUE(Medium(m_dvdFolder, std::string("insert ") + c.medium));
        TreeNode root;
        root.AddFile("one.bin", one, 3000);
        SessionRequest request;
        request.writeMode = c.writeMode;
        request.closeDisc = c.headerCloses;
        ASSERT_TRUE(RecordSession(m_dvd, root, request));
        _tagCdrDiscInfo info = DiscInfo(m_dvd);
        EXPECT_EQ(c.state, info.dwDiscState);
        int profile = 0;
        ASSERT_NE(0, OV(CdrGetCurrentProfile)(m_dvd, &profile));
        EXPECT_EQ(c.profile, profile);
        // The check may return any nonzero value, so both sides are brought to 0 or 1 before they
        // are compared. Among these cases it must answer yes for profile 19 alone.
        EXPECT_EQ(c.profile == 19 ? 1 : 0, OV(CdrCheckDVDRWRo)(m_dvd) != 0 ? 1 : 0);
        std::string state = FileBytes(m_dvdFolder + "\\Medium.ini");
        // The state is also looked up in the medium's own file, so that a wrong value there is not
        // hidden by the engine's report of it.
        EXPECT_NE(std::string::npos, state.find(c.state == OV_DISC_CLOSED ? "State=Closed" : "State=Appendable")) << state;
        EXPECT_EQ(c.profile == 19, state.find("Profile=19") != std::string::npos) << state;
        std::string listing = IsoInfo(m_dvdFolder, 0);
        EXPECT_NE(std::string::npos, listing.find("one.bin")) << listing;
        // Only a closed disc refuses the next session.
        TreeNode next;
        next.AddFile("two.bin", one, 3000);
        EXPECT_EQ(c.state != OV_DISC_CLOSED, RecordSession(m_dvd, next, SessionRequest()));
    }
    // A DVD-RW with a session on it is not formatted: it is written on as it is.
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD-RW"));
    TreeNode root;
    root.AddFile("one.bin", one, 3000);
    ASSERT_TRUE(RecordSession(m_dvd, root, SessionRequest()));
    SessionRequest restricted;
    restricted.writeMode = 4;
    TreeNode next;
    next.AddFile("two.bin", one, 3000);
    ASSERT_TRUE(RecordSession(m_dvd, next, restricted));
    int profile = 0;
    ASSERT_NE(0, OV(CdrGetCurrentProfile)(m_dvd, &profile));
    // Profile 20 after a recording in restricted overwrite mode shows that the used disc was not
    // formatted, and the second track shows that the session was appended after the first.
    EXPECT_EQ(20, profile);
    EXPECT_EQ(2u, DiscInfo(m_dvd).dwLastTrack);
}

TEST_F(EngineDiscTest, OverwritableMediumShowsTheNewestUdfOrIsoSessionAtItsStart)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD-RAM"));
    std::string one = MakeSourceFile(m_sources, "one.bin", 4000, 16);
    SessionRequest udf;
    udf.udf = true;
    TreeNode first;
    first.AddFile("one.bin", one, 4000);
    ASSERT_TRUE(RecordSession(m_dvd, first, udf));
    // The tree is copied with its source files, so one.bin is recorded anew in the second session
    // instead of being referred to by its old sector.
    TreeNode second = first;
    second.AddFile("two.bin", one, 4000);
    ASSERT_TRUE(RecordSession(m_dvd, second, udf));
    struct Names {
        // Counts the named entries of the walk. Tag bytes 1, 1 are the little-endian 257 of a file
        // identifier, and byte 19 is the length of its name; it is zero for the entry that leads
        // to the parent folder, which is left out. Returning 1 lets the walk go on.
        static int OVAPI Callback(const void* d, const void*, void* context)
        {
            const uint8_t* p = static_cast<const uint8_t*>(d);
            if (p[0] == 1 && p[1] == 1 && p[19])
                ++*static_cast<int*>(context);
            return 1;
        }
    };
    int names = 0;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&Names::Callback), &names, -1));
    EXPECT_EQ(2, names);
    // A session of the Joliet switch takes the start too, for UDF and for its ISO 9660 part.
    TreeNode third = second;
    third.AddFile("three.bin", one, 4000);
    ASSERT_TRUE(RecordSession(m_dvd, third, SessionRequest()));
    // The callback adds to the counter, so it has to start from zero again or the three names of
    // this walk would be added to the two before.
    names = 0;
    EXPECT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&Names::Callback), &names, -1));
    EXPECT_EQ(3, names);
    EXPECT_EQ(3u, RootOf(m_dvd, 0, true).size());
}

// Collects what the UDF walk hands over and checks the order readers rely on.
struct UdfWalk {
    // Tag numbers in the order of the calls. The order checks in the callback count entries in
    // this list, so each tag has to be added before its descriptor is examined.
    std::vector<uint16_t> tags;
    std::vector<std::string> names;
    std::string implementation;
    uint16_t revision = 0;
    std::string volume;
    // The flags start out true and are cleared by the first violation, so they say nothing unless
    // the walk has delivered entries; tests check the collected names as well.
    bool fidBeforeItsEntry = true;
    bool rootEntryFirst = true;
    // Block numbers, relative to the partition, of the file entries that the names seen so far
    // point to.
    std::vector<uint32_t> pointedEntries;
    std::vector<std::pair<uint64_t, uint32_t>> fileData; // size, first sector
    // Taken from the partition descriptor, which must come before the first file entry: without it
    // the first sectors in fileData would remain relative to the partition.
    uint32_t partitionStart = 0;
    bool secondArgumentIsDirectoryEntry = true;

    // Reads the descriptors as raw bytes at the offsets of ECMA-167, independent of the engine's
    // own structures. The tag number in the first two bytes selects the case: 5 partition, 6
    // logical volume, 256 file set, 257 file identifier and 261 file entry. Other tags are noted
    // in the list and passed over, and the walk is never stopped from here.
    static int OVAPI Callback(const void* descriptor, const void* directory, void* context)
    {
        UdfWalk* walk = static_cast<UdfWalk*>(context);
        const uint8_t* d = static_cast<const uint8_t*>(descriptor);
        uint16_t tag = uint16_t(d[0] | (d[1] << 8));
        walk->tags.push_back(tag);
        // Builds the value from little-endian bytes. The last byte is widened before the shift,
        // since 0x80 or more moved up by 24 bits would not fit a signed int.
        auto u32 = [](const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); };
        if (tag == 5) {
            walk->partitionStart = u32(d + 188);
            // The identifier follows the flags byte at 196. If the 16-bit value at 224 is not 1,
            // an exclamation mark is added, so the test's plain string comparison catches that
            // difference too.
            walk->implementation.assign(reinterpret_cast<const char*>(d + 197), 10);
            if ((d[224] | (d[225] << 8)) != 1)
                walk->implementation += "!";
        } else if (tag == 6) {
            walk->revision = uint16_t(d[240] | (d[241] << 8));
        } else if (tag == 256) {
            char text[128];
            OV(utlUdfNameToSystem)(d + 112, 128, text, 128);
            walk->volume = text;
        } else if (tag == 257) {
            // With each file identifier the walk must also hand over the file entry of the folder
            // that contains it, which is recognised by its own tag, 261.
            const uint8_t* dir = static_cast<const uint8_t*>(directory);
            if (!dir || (dir[0] | (dir[1] << 8)) != 261)
                walk->secondArgumentIsDirectoryEntry = false;
            uint8_t length = d[19];
            if (length) {
                char text[256];
                // The name starts after the 38 fixed bytes and the implementation use field, whose
                // length is at 36. With an empty field it begins at byte 38.
                OV(utlUdfNameToSystem)(d + 38 + (d[36] | (d[37] << 8)), length, text, sizeof(text));
                walk->names.push_back(text);
                walk->pointedEntries.push_back(u32(d + 24));
            }
        } else if (tag == 261) {
            // The current tag is already in the list, so a count of 1 means that this is the first
            // file entry, which has to be the root's. Any file identifier seen before it clears
            // rootEntryFirst.
            bool first = std::count(walk->tags.begin(), walk->tags.end(), uint16_t(261)) == 1;
            if (first && std::count(walk->tags.begin(), walk->tags.end(), uint16_t(257)) != 0)
                walk->rootEntryFirst = false;
            uint32_t location = u32(d + 12);
            // Each later entry must have been announced by a name that points to its block. The
            // root is exempt because the file set descriptor refers to it, not a file identifier.
            if (!first && std::find(walk->pointedEntries.begin(), walk->pointedEntries.end(), location) ==
                              walk->pointedEntries.end())
                walk->fidBeforeItsEntry = false;
            // File type 5 is an ordinary file; folders have another type and are not collected.
            if (d[27] == 5) {
                uint64_t size = u32(d + 56) | (uint64_t(u32(d + 60)) << 32);
                uint32_t ea = u32(d + 168);
                // The first allocation descriptor follows the 176 fixed bytes and the extended
                // attributes. Its position, after a four-byte length, is relative to the
                // partition: with a partition at sector 300, block 12 is sector 312 of the disc.
                walk->fileData.push_back({size, walk->partitionStart + u32(d + 176 + ea + 4)});
            }
        }
        return 1;
    }
};

// Readers of UDF expect the root entry first and each name before the entry it points to. The tree
// has files at three levels, so a walk that delivered entries too early would show up in the
// flags.
TEST_F(EngineDiscTest, UdfSessionIsWalkedInTheOrderReadersRelyOn)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 9000, 7);
    TreeNode root;
    TreeNode& folder = root.AddFolder("Backup Data");
    folder.AddFile("catalog.fcb", a, 9000);
    folder.AddFolder("Sub").AddFile("inner.txt", a, 9000);
    root.AddFile("readme.txt", a, 9000);
    SessionRequest request;
    request.udf = true;
    request.label = "UDFDATA";
    ASSERT_TRUE(RecordSession(m_dvd, root, request));

    UdfWalk walk;
    _tagCdrTrackInfo track = Track(m_dvd, 1);
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, int(track.dwStartSector - 150), 0x100000,
                                       reinterpret_cast<void*>(&UdfWalk::Callback), &walk, -1));
    EXPECT_EQ("*Orven UDF", walk.implementation);
    EXPECT_EQ(0x0102, walk.revision);
    EXPECT_EQ("UDFDATA", walk.volume);
    EXPECT_TRUE(walk.rootEntryFirst);
    EXPECT_TRUE(walk.fidBeforeItsEntry);
    EXPECT_TRUE(walk.secondArgumentIsDirectoryEntry);
    std::vector<std::string> names = walk.names;
    // The order of names within a folder is not part of the check, so they are sorted. The sort
    // goes by byte value, which puts upper case ahead of lower case in the expected list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Backup Data", "Sub", "catalog.fcb", "inner.txt", "readme.txt"}), names);
    // The three files share one source but have an entry each, and each entry must lead to the
    // full 9000 bytes.
    ASSERT_EQ(3u, walk.fileData.size());
    for (const auto& file : walk.fileData) {
        EXPECT_EQ(9000u, file.first);
        EXPECT_EQ(FileBytes(a), ReadDiscData(m_dvd, file.second, file.first));
    }
    // Depth 1 lists the root's entries only.
    UdfWalk shallow;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfWalk::Callback),
                                       &shallow, 1));
    EXPECT_EQ(2u, shallow.names.size());
    // An ISO reader finds the volume's ISO 9660 part there.
    uint32_t d[8];
    char id[32];
    EXPECT_NE(0, OV(IsofGetPVDParam)(m_dvd, 0, d, nullptr, nullptr, id));
}

TEST_F(EngineDiscTest, FoldersLargerThanASectorInBothFileSystems)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 1, 15);
    TreeNode root;
    TreeNode& folder = root.AddFolder("Many");
    // Each name has 37 characters, which is 74 bytes in Joliet. Eighty of them take at least 5920
    // bytes without the rest of their records, so the folder must run over several 2048-byte
    // sectors.
    for (int i = 0; i < 80; ++i) {
        char name[64];
        sprintf(name, "file number %02d with a longer name.txt", i);
        folder.AddFile(name, a, 1);
    }
    ASSERT_TRUE(RecordSession(m_dvd, root, SessionRequest()));
    std::vector<IsoEntry> top = RootOf(m_dvd, 0, true);
    ASSERT_TRUE(Find(top, "Many"));
    EXPECT_GT(Find(top, "Many")->size, 2048u);
    std::vector<IsoEntry> many = ReadIsoDirectory(m_dvd, Find(top, "Many")->extent, Find(top, "Many")->size, true);
    EXPECT_EQ(80u, many.size());
    std::vector<IsoEntry> primary = RootOf(m_dvd, 0, false);
    ASSERT_TRUE(Find(primary, "MANY"));
    // The names differ first at their thirteenth character, so they would be alike if simply cut
    // short; the primary tree must nevertheless list 80 entries.
    EXPECT_EQ(80u, ReadIsoDirectory(m_dvd, Find(primary, "MANY")->extent, Find(primary, "MANY")->size, false).size());
    std::string listing = IsoInfo(m_dvdFolder, 0);
    EXPECT_NE(std::string::npos, listing.find("file number 79 with a longer name.txt")) << listing;

    SessionRequest udf;
    udf.udf = true;
    ASSERT_TRUE(RecordSession(m_dvd, root, udf));
    UdfWalk walk;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, int(Track(m_dvd, 2).dwStartSector - 150), 0x100000,
                                       reinterpret_cast<void*>(&UdfWalk::Callback), &walk, -1));
    // The 80 files and the folder "Many" itself make 81 names; entries that lead to a parent have
    // no name and are not counted.
    EXPECT_EQ(81u, walk.names.size());
    EXPECT_TRUE(walk.fidBeforeItsEntry);
}

// Records a sound session, then changes one pointer in the image file so that the folder "Loop"
// leads back to the root. A walk that follows every pointer would never return; this one must end
// and report failure.
TEST_F(EngineDiscTest, UdfWalkEndsOnAFolderThatContainsItself)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    TreeNode root;
    root.AddFolder("Loop");
    SessionRequest udf;
    udf.udf = true;
    ASSERT_TRUE(RecordSession(m_dvd, root, udf));
    // Point the folder's identifier at the root's own entry (blocks of the partition that the
    // partition descriptor, third in the sequence at 32, places).
    std::string image = FileBytes(m_dvdFolder + "\\Disc.img");
    ASSERT_GT(image.size(), 260u * 2048);
    // Reads the low three bytes of a little-endian number out of the image. The casts keep bytes
    // of 0x80 and more from turning negative in a signed char.
    auto u24 = [&](size_t at) { return uint8_t(image[at]) | (uint8_t(image[at + 1]) << 8) | (uint8_t(image[at + 2]) << 16); };
    // The sequence starts at sector 32, so its third descriptor is in sector 34, where byte 188
    // gives the start of the partition.
    const uint32_t partition = u24(34 * 2048 + 188);
    // The file set descriptor in sector 257 has the root's block number at byte 404. The root
    // entry in turn has the block of its directory data at byte 180, as it carries no extended
    // attributes; both blocks are relative to the partition.
    const uint32_t rootEntry = u24(257 * 2048 + 404);
    const uint32_t stream = u24((partition + rootEntry) * 2048 + 180);
    // The parent entry has neither name nor implementation use, so it is 38 bytes long and is
    // padded to 40, the next multiple of four. The assertion below confirms that a file identifier
    // really starts there before anything is changed.
    size_t pos = (partition + stream) * 2048 + 40; // after the parent entry
    ASSERT_EQ(257, uint8_t(image[pos]) | (uint8_t(image[pos + 1]) << 8));
    image[pos + 24] = char(rootEntry & 0xFF);
    image[pos + 25] = char((rootEntry >> 8) & 0xFF);
    image[pos + 26] = char((rootEntry >> 16) & 0xFF);
    // The tag checksum is the sum, modulo 256, of the sixteen tag bytes except byte 4, where the
    // checksum itself is stored.
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + uint8_t(image[pos + i]));
    }
    image[pos + 4] = char(sum);
    WriteFileBytes(m_dvdFolder + "\\Disc.img", image);
    UdfWalk walk;
    EXPECT_EQ(0, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfWalk::Callback), &walk, -1));
}

TEST_F(EngineDiscTest, NamesBeyondLatin1SurviveJolietAndUdf)
{
    // The byte 0x80 stands for the euro sign in code page 1252 but not in every other, so
    // elsewhere the expected name would mean something different.
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 17);
    // U+20AC does not fit into eight bits, so both file systems have to store the name with 16-bit
    // characters and bring it back to the single byte 0x80.
    const std::string name = "price \x80 list.txt"; // the euro sign, U+20AC
    TreeNode root;
    root.AddFile(name, a, 10);
    ASSERT_TRUE(RecordSession(m_dvd, root, SessionRequest()));
    std::vector<IsoEntry> top = RootOf(m_dvd, 0, true);
    ASSERT_EQ(1u, top.size());
    EXPECT_EQ(name, top[0].name);
    SessionRequest udf;
    udf.udf = true;
    ASSERT_TRUE(RecordSession(m_dvd, root, udf));
    UdfWalk walk;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, int(Track(m_dvd, 2).dwStartSector - 150), 0x100000,
                                       reinterpret_cast<void*>(&UdfWalk::Callback), &walk, -1));
    ASSERT_EQ(1u, walk.names.size());
    EXPECT_EQ(name, walk.names[0]);
}

TEST_F(EngineDiscTest, UdfWalkStopsWhenTheCallerSaysSoAndFailsOnIsoSessions)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 100, 8);
    TreeNode root;
    root.AddFile("a.bin", a, 100);
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    UdfWalk walk;
    EXPECT_EQ(0, OV(Udf102ParseExecEx)(m_cd, 0, 0x100000, reinterpret_cast<void*>(&UdfWalk::Callback), &walk, -1));
    // The failure must come before the first callback, so that a caller never mistakes part of an
    // ISO session for UDF contents.
    EXPECT_TRUE(walk.tags.empty());

    SessionRequest udf;
    udf.udf = true;
    ASSERT_TRUE(RecordSession(m_cd, root, udf));
    uint32_t start = Track(m_cd, 2).dwStartSector - 150;
    struct Stopper {
        // Counts down and asks for a stop when the counter reaches zero. Starting from 3, the
        // calls leave 2, 1 and 0, so the third descriptor ends the walk, which then returns 0 just
        // as it does for a failure.
        static int OVAPI Callback(const void*, const void*, void* context)
        {
            return --*static_cast<int*>(context) > 0;
        }
    };
    int left = 3;
    EXPECT_EQ(0, OV(Udf102ParseExecEx)(m_cd, int(start), 0x100000, reinterpret_cast<void*>(&Stopper::Callback), &left, -1));
}

// The first byte of a UDF name tells how the characters are stored: 8 for one byte each, 16 for
// two bytes with the high one first. The return value counts the converted characters without that
// byte or the terminator.
TEST_F(EngineDiscTest, UdfNamesConvertToTheSystemCodePage)
{
    char text[64];
    const uint8_t narrow[] = {8, 'A', 'b', 0xE9};
    EXPECT_EQ(3, OV(utlUdfNameToSystem)(narrow, sizeof(narrow), text, sizeof(text)));
    EXPECT_STREQ("Ab\xE9", text);
    const uint8_t wide[] = {16, 0, 'x', 0, 'y'};
    EXPECT_EQ(2, OV(utlUdfNameToSystem)(wide, sizeof(wide), text, sizeof(text)));
    EXPECT_STREQ("xy", text);
    uint8_t field[32] = {8, 'V', 'O', 'L'};
    // A fixed-size field gives its used length in the last byte: 4 is the type byte and three
    // letters. The zeros between must not become part of the name.
    field[31] = 4;
    EXPECT_EQ(3, OV(utlUdfNameToSystem)(field, sizeof(field), text, sizeof(text)));
    EXPECT_STREQ("VOL", text);
    const uint8_t unknown[] = {3, 'x'};
    // A type other than 8 or 16 cannot be converted; the buffer still has to end up as an empty
    // string, so that callers may print it.
    EXPECT_EQ(0, OV(utlUdfNameToSystem)(unknown, sizeof(unknown), text, sizeof(text)));
    EXPECT_STREQ("", text);
    // Three bytes are exactly enough for two letters and the terminator, the smallest buffer that
    // takes this name whole.
    EXPECT_EQ(2, OV(utlUdfNameToSystem)(wide, sizeof(wide), text, 3));
}

TEST_F(EngineDiscTest, TestWriteWritesNothingAndVerifyReadsBack)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 5000, 9);
    TreeNode root;
    root.AddFile("a.bin", a, 5000);
    SessionRequest test;
    // The passes are bits: 1 is the write pass and 2 the test pass, so 3 runs the test first and
    // then writes, and 0 asks for nothing.
    test.passes = 2;
    ASSERT_TRUE(RecordSession(m_cd, root, test));
    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_TEST_WRITE));
    // This has to be checked before the next recording, whose write pass reports the same code to
    // the same event object.
    EXPECT_FALSE(m_events.Saw(OV_PROGRESS_WRITE));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), DiscInfo(m_cd).dwDiscState);

    SessionRequest both;
    both.passes = 3;
    both.verify = true;
    ASSERT_TRUE(RecordSession(m_cd, root, both));
    EXPECT_TRUE(m_events.Saw(OV_PROGRESS_VERIFY));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState);
    _tagOvRecGestalt request;
    // Starting from 99 makes sure that the zeros checked below were put there by the call.
    uint32_t errors = 99, second = 99;
    OV(OvRecGestaltInit)(&request, OV_GESTALT_VERIFY);
    request.nHandle = m_cd;
    request.pdwValue1 = &errors;
    request.pdwValue2 = &second;
    ASSERT_NE(0, OV(OvRecGestalt)(&request));
    EXPECT_NE(0u, request.dwAnswer);
    EXPECT_EQ(0u, errors);
    EXPECT_EQ(0u, second);

    // Disc at once: the cue sheet of the test pass is put back before the write pass.
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    SessionRequest dao;
    dao.passes = 3;
    dao.discAtOnce = true;
    // Clears the reports of the sessions before, so that the cue sheet found below can only come
    // from this one.
    m_events.reports.clear();
    ASSERT_TRUE(RecordSession(m_cd, root, dao));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState);
    // The cue sheet is printed into the report after the write pass.
    std::string printed;
    for (const std::string& line : m_events.reports)
        printed += line;
    EXPECT_NE(std::string::npos, printed.find("Cue sheet of the session:\n")) << printed;
    EXPECT_NE(std::string::npos, printed.find("TRACK 01 MODE1/2352\n")) << printed;
    // Reads the data of the disc-at-once session back through its directory entry; at(0) throws on
    // an empty root instead of reading past the list.
    EXPECT_EQ(FileBytes(a), ReadDiscData(m_cd, RootOf(m_cd, 0, true).at(0).extent, 5000));
    // Bytes that are not a saved cue sheet must be turned down and not restored.
    uint8_t garbage[64] = {1, 2, 3};
    EXPECT_EQ(0, OV(DiscMgrCueSheetRestore)(garbage));

    // Neither pass asked for: nothing is recorded.
    SessionRequest none;
    none.passes = 0;
    EXPECT_FALSE(RecordSession(m_cd, root, none));
    EXPECT_EQ(1u, DiscInfo(m_cd).dwLastTrack);

    // A closed disc takes no further session.
    SessionRequest close;
    close.closeDisc = true;
    ASSERT_TRUE(RecordSession(m_cd, root, close));
    EXPECT_EQ(uint32_t(OV_DISC_CLOSED), DiscInfo(m_cd).dwDiscState);
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
}

TEST_F(EngineDiscTest, BadNamesRefuseTheSession)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 10);
    TreeNode root;
    root.AddFile("what?.txt", a, 10);
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), DiscInfo(m_cd).dwDiscState);
    // The report must name the offending file, so the user can tell which one to rename. Any line
    // may contain it, since other messages come along with it.
    bool reported = false;
    for (const std::string& line : m_events.reports)
        reported = reported || line.find("what?.txt") != std::string::npos;
    EXPECT_TRUE(reported);
    // A source file that went away refuses the session before anything is written.
    TreeNode gone;
    gone.AddFile("gone.bin", m_sources + "\\gone.bin", 10);
    EXPECT_FALSE(RecordSession(m_cd, gone, SessionRequest()));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), DiscInfo(m_cd).dwDiscState);
    // The two checks answer in opposite senses: IsoCheckFileName returns nonzero for a usable
    // name, IsoCheckName95NT4 for one with a problem, such as a trailing dot.
    EXPECT_EQ(0, OV(IsoCheckFileName)("a<b"));
    EXPECT_NE(0, OV(IsoCheckFileName)("20261216053834.fcb"));
    EXPECT_NE(0, OV(IsoCheckName95NT4)("trailing.", 0));
    EXPECT_EQ(0, OV(IsoCheckName95NT4)("fine name.txt", 0));
}

TEST_F(EngineDiscTest, LevelOneNameRuleTakesOnlyShortNames)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 18);
    SessionRequest strict;
    // Without the relaxed rule a name has to fit eight upper-case characters and a three-character
    // extension. "long name.txt" breaks this by its length, its space and its lower case, and with
    // Joliet off there is no second tree that could hold it.
    strict.longNames = false;
    strict.joliet = false;
    TreeNode longName;
    longName.AddFile("long name.txt", a, 10);
    EXPECT_FALSE(RecordSession(m_cd, longName, strict));
    TreeNode shortNames;
    shortNames.AddFolder("DATA_1").AddFile("README.TXT", a, 10);
    ASSERT_TRUE(RecordSession(m_cd, shortNames, strict));
    std::vector<IsoEntry> root = RootOf(m_cd, 0, false);
    ASSERT_EQ(1u, root.size());
    EXPECT_EQ("DATA_1", root[0].name);
    EXPECT_EQ("README.TXT;1", ReadIsoDirectory(m_cd, root[0].extent, root[0].size, false).at(0).name);
    uint32_t d[8];
    char id[32];
    // A session recorded without Joliet has no supplementary descriptor, so the call must report
    // that it found none.
    EXPECT_EQ(0, OV(IsofGetSVDParam)(m_cd, 0, d, nullptr, nullptr, id));
}

// Relaxed names (the data page's strict names switched off) record the files of the primary
// tree without the version number, in both name rules; the Joliet tree is the same either way.
TEST_F(EngineDiscTest, RelaxedNamesRecordFilesWithoutVersionNumbers)
{
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 23);
    struct Case {
        int special;
        bool longNames;
        const char* name;
        const char* recorded;
    } const kCases[] = {
        // Beside Joliet the primary tree holds conforming names.
        {0, true, "Notes.txt", "NOTES.TXT;1"},
        {1, true, "Notes.txt", "NOTES.TXT"},
        {0, false, "NOTES.TXT", "NOTES.TXT;1"},
        {1, false, "NOTES.TXT", "NOTES.TXT"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.recorded);
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        // The setting belongs to the engine and not to the request, so it outlasts this session.
        // It is put back right after the recording and before the result is asserted, so a failed
        // case does not pass relaxed names on to later tests.
        ASSERT_EQ(1, OV(IsoSetSpecial)(4, c.special));
        TreeNode root;
        root.AddFolder("DATA").AddFile(c.name, a, 10);
        SessionRequest request;
        request.longNames = c.longNames;
        const bool recorded = RecordSession(m_cd, root, request);
        OV(IsoSetSpecial)(4, 0);
        ASSERT_TRUE(recorded);
        std::vector<IsoEntry> primary = RootOf(m_cd, 0, false);
        ASSERT_EQ(1u, primary.size());
        EXPECT_EQ("DATA", primary[0].name);
        std::vector<IsoEntry> files = ReadIsoDirectory(m_cd, primary[0].extent, primary[0].size, false);
        ASSERT_EQ(1u, files.size());
        EXPECT_EQ(c.recorded, files[0].name);
        EXPECT_EQ(FileBytes(a), ReadDiscData(m_cd, files[0].extent, files[0].size));
        // The Joliet name must equal the given one in every case, whatever the two settings did to
        // the primary tree.
        std::vector<IsoEntry> joliet = RootOf(m_cd, 0, true);
        ASSERT_EQ(1u, joliet.size());
        EXPECT_EQ(c.name, ReadIsoDirectory(m_cd, joliet[0].extent, joliet[0].size, true).at(0).name);
    }
}

// The write cache is the memory a write pass fills ahead of the recorder: a pass under a large
// cache holds that much more while it writes than one under the smallest.
TEST_F(EngineDiscTest, WriteCacheSizeIsTheMemoryAWritePassHoldsAhead)
{
    // The file is smaller than 3 MiB, so its own data cannot account for the difference between
    // the two passes.
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000000, 24);
    // PagefileUsage is the memory committed by this process in bytes, so it counts cache memory
    // even where its pages are not resident.
    auto privateBytes = [] {
        PROCESS_MEMORY_COUNTERS counters;
        memset(&counters, 0, sizeof(counters));
        counters.cb = sizeof(counters);
        K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
        return static_cast<uint64_t>(counters.PagefileUsage);
    };
    uint64_t most[2] = {};
    // The sizes are 1 MiB and 48 MiB, 47 MiB apart; the last check asks for a difference of more
    // than 32 MiB.
    const int kCaches[2] = {0x100000, 0x3000000};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        ASSERT_EQ(1, OV(OvCacheSetCacheSize)(kCaches[i]));
        bool writing = false;
        // Sampling starts with the first write report and then goes on with every later one,
        // whatever its code, keeping the highest value. Memory used while the session is prepared
        // is left out.
        m_events.onProgress = [&](uint32_t code) {
            writing = writing || code == OV_PROGRESS_WRITE;
            if (writing)
                most[i] = std::max(most[i], privateBytes());
        };
        TreeNode root;
        root.AddFile("a.bin", a, 3000000);
        const bool recorded = RecordSession(m_cd, root, SessionRequest());
        // The callback refers to locals of this loop, so it is taken out before they go out of
        // scope. The cache size is put back before the assertion for the same reason as any
        // engine-wide setting: a failure here must not reach other tests.
        m_events.onProgress = nullptr;
        OV(OvCacheSetCacheSize)(0);
        ASSERT_TRUE(recorded);
        ASSERT_NE(0u, most[i]) << "no progress while writing";
    }
    // 48 MiB against 1 MiB of cache; some of the difference may come and go elsewhere.
    EXPECT_GT(most[1], most[0] + 0x2000000) << most[0] << " " << most[1];
}

// Each session of one disc carries its own marks; a sector without a session has none.
TEST_F(EngineDiscTest, SessionMarksTellLongNamesModeTwoAndForeignCharacters)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 19);
    // The expected marks are first for names beyond the short form, second for mode 2 and third
    // for characters outside the strict set. README.TEXT sets the first through its four-letter
    // extension, A+B.TXT the third through its plus sign, and "Folder Name" both. With Joliet the
    // same names set neither.
    struct Case {
        const char* folder;
        const char* file;
        bool mode2, joliet;
        int first, second, third;
    } const kCases[] = {
        {"DATA_1", "README.TXT", false, false, 0, 0, 0},
        {"DATA_2", "LONGFILENAME.TXT", false, false, 1, 0, 0},
        {"DATA_3", "README.TEXT", false, false, 1, 0, 0},
        {"DATA_4", "A+B.TXT", false, false, 0, 0, 1},
        {"Folder Name", "a.txt", false, false, 1, 0, 1},
        {"DATA_6", "README.TXT", true, false, 0, 1, 0},
        {"Folder Name", "a.txt", false, true, 0, 0, 0},
        {"DATA_8", "LONGFILENAME.TXT", true, true, 0, 1, 0},
    };
    // The disc is not changed between cases, so session n lies on track n and the counter moves on
    // with each recording. After the last case it names the empty track.
    uint32_t track = 1;
    for (const Case& c : kCases) {
        SessionRequest request;
        request.joliet = c.joliet;
        request.mode2 = c.mode2;
        TreeNode root;
        root.AddFolder(c.folder).AddFile(c.file, a, 10);
        ASSERT_TRUE(RecordSession(m_cd, root, request)) << c.file;
        const int start = int(Track(m_cd, track++).dwStartSector - 150);
        // Starting from -1 shows that the call writes all three values, zeros included, and leaves
        // none as it was.
        int first = -1, second = -1, third = -1;
        ASSERT_EQ(1, OV(IsofGetExtention)(m_cd, start, &first, &second, &third)) << c.file;
        EXPECT_EQ(c.first, first) << c.folder << "/" << c.file;
        EXPECT_EQ(c.second, second) << c.folder << "/" << c.file;
        EXPECT_EQ(c.third, third) << c.folder << "/" << c.file;
    }
    int first = -1, second = -1, third = -1;
    EXPECT_EQ(0, OV(IsofGetExtention)(m_cd, int(Track(m_cd, track).dwStartSector - 150), &first, &second, &third));
    EXPECT_EQ(0, first + second + third);
    EXPECT_EQ(0, OV(IsofGetExtention)(m_cd, -1, nullptr, nullptr, nullptr));
}

TEST_F(EngineDiscTest, FaultSwitchesGiveTheirEngineFailures)
{
    std::string a = MakeSourceFile(m_sources, "a.bin", 1200000, 11);
    // Each case pairs a switch and a medium with the last error reported, the disc state and
    // whether the verification found differences. The sense text is key, code and qualifier in
    // hexadecimal. The Verify switch fails the recording on a CD-R but not on a DVD-R, though both
    // must report differences.
    struct Case {
        const char* fault;
        const char* medium;
        bool standByFails;
        bool recordFails;
        uint32_t errorCode;      // 0: none expected
        const char* sense;
        uint32_t stateAfter;
        bool differences;        // the verification outcome the recorder gestalt gives
    } cases[] = {
        {"StandBy 1", "CD-R", true, true, 0x202, "02/04/00", OV_DISC_BLANK, false},
        {"Pass 1", "CD-R", false, true, 0x205, "03/0C/00", OV_DISC_OPEN, false},
        {"FailAtSector 300", "CD-R", false, true, 0x205, "03/0C/00", OV_DISC_OPEN, false},
        {"Verify 1", "CD-R", false, true, 0x205, "03/11/00", OV_DISC_APPENDABLE, true},
        {"Verify 1", "DVD-R", false, false, 0, "", OV_DISC_APPENDABLE, true},
        {"Full 1", "CD-R", false, true, 5, "00/00/00", OV_DISC_BLANK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.medium);
        bool dvd = strncmp(c.medium, "DVD", 3) == 0;
        std::string folder = dvd ? m_dvdFolder : m_cdFolder;
        int handle = dvd ? m_dvd : m_cd;
        ASSERT_TRUE(Medium(folder, std::string("insert ") + c.medium));
        ASSERT_TRUE(Medium(folder, std::string("fault ") + c.fault));
        // A fresh object drops the errors of the case before, without which back() could return an
        // old one. It is registered again after the assignment.
        m_events = EngineEvents();
        m_events.Register();
        TreeNode root;
        root.AddFile("a.bin", a, 1200000);
        SessionRequest request;
        request.verify = true;
        EXPECT_EQ(!c.recordFails, RecordSession(handle, root, request));
        if (c.errorCode) {
            ASSERT_FALSE(m_events.errorCodes.empty());
            EXPECT_EQ(c.errorCode, m_events.errorCodes.back());
            EXPECT_EQ(c.sense, m_events.errorSense.back());
        } else {
            EXPECT_TRUE(m_events.errorCodes.empty());
        }
        _tagCdrDiscInfo info = DiscInfo(handle);
        EXPECT_EQ(c.stateAfter, info.dwDiscState);
        if (c.stateAfter == OV_DISC_OPEN) {
            // The broken session is kept as the last track; a stand-by refuses the disc.
            _tagCdrTrackInfo track = Track(handle, info.dwLastTrack);
            EXPECT_EQ(1u, track.dwDamage);
        }
        // The recorder reports a full disc here, although nothing has been written and the disc
        // state is still blank.
        if (std::string(c.fault) == "Full 1") {
            EXPECT_EQ(0u, Track(handle, 1).dwFreeSectors);
        }
        _tagOvRecGestalt request2;
        uint32_t errors = 0, second = 0;
        OV(OvRecGestaltInit)(&request2, OV_GESTALT_VERIFY);
        request2.nHandle = handle;
        request2.pdwValue1 = &errors;
        request2.pdwValue2 = &second;
        OV(OvRecGestalt)(&request2);
        // The gestalt is asked after every case, including those that never reached the
        // verification, and must then leave no differences counted.
        EXPECT_EQ(c.differences, errors != 0);
        // The switch name without a value turns it off: "FailAtSector 300" is cut at the space,
        // and "fault FailAtSector" is sent.
        ASSERT_TRUE(Medium(folder, std::string("fault ") + std::string(c.fault).substr(0, std::string(c.fault).find(' '))));
    }
    // A stop answered to the continue question breaks the write off.
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    m_events = EngineEvents();
    // One continue question is answered with yes and the next with stop, so the write is under way
    // when it is broken off and the disc is left open.
    m_events.stopAfterContinues = 1;
    m_events.Register();
    TreeNode root;
    root.AddFile("a.bin", a, 1200000);
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    EXPECT_EQ(uint32_t(OV_DISC_OPEN), DiscInfo(m_cd).dwDiscState);
}

TEST_F(EngineDiscTest, AWriteTheRecorderRefusesHalfWayFailsAtTheFirstSectorNotWritten)
{
    // Once the write has begun the medium holds 3000 sectors: the recorder refuses the writes
    // past them while the sectors before are recorded.
    const uint64_t size = 12000000;
    std::string a = MakeSourceFile(m_sources, "a.bin", size, 21);
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string state = m_cdFolder + "\\Medium.ini";
    // The capacity is lowered only once the write reports progress. Done earlier, the full size
    // would no longer fit when the session is checked, and the recording would be refused before
    // it began.
    m_events.onProgress = [&](uint32_t code) {
        if (code == OV_PROGRESS_WRITE)
            WritePrivateProfileStringA("Medium", "Capacity", "3000", state.c_str());
    };
    TreeNode root;
    root.AddFile("a.bin", a, size);
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    m_events.onProgress = nullptr;
    ASSERT_EQ(1u, m_events.errorCodes.size());
    EXPECT_EQ(0x205u, m_events.errorCodes[0]);
    EXPECT_EQ("03/0C/00", m_events.errorSense[0]);
    const uint32_t failed = m_events.errorSectors[0];
    // The file needs 5860 sectors, well past the limit. Sectors 0 to 2999 still fit, so the first
    // refused one is at most 3000, and it must lie after sector 16, where the volume descriptors
    // begin.
    EXPECT_GT(failed, 16u);
    EXPECT_LE(failed, 3000u);
    // The broken session ends where the writes stopped; what lies before reads back.
    _tagCdrDiscInfo info = DiscInfo(m_cd);
    EXPECT_EQ(uint32_t(OV_DISC_OPEN), info.dwDiscState);
    _tagCdrTrackInfo track = Track(m_cd, info.dwLastTrack);
    EXPECT_EQ(1u, track.dwDamage);
    EXPECT_EQ(failed + 150, track.dwStartSector + track.dwTrackSize);   // addresses after the lead-in
    std::vector<IsoEntry> entries = RootOf(m_cd, 0, true);
    ASSERT_EQ(1u, entries.size());
    ASSERT_LT(entries[0].extent, failed);
    // Bytes of the file that were recorded before the failure: with its data at sector 30 and the
    // failure at 3000, 2970 sectors or 6082560 bytes must read back.
    const uint64_t before = uint64_t(failed - entries[0].extent) * 2048;
    EXPECT_EQ(FileBytes(a).substr(0, size_t(before)), ReadDiscData(m_cd, entries[0].extent, before));
}

TEST_F(EngineDiscTest, StandByRefusesMediaItCannotWrite)
{
    std::string a = MakeSourceFile(m_sources, "a.bin", 10, 12);
    TreeNode root;
    root.AddFile("a.bin", a, 10);
    // No medium, then a DVD in a CD recorder, then a write-protected medium.
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    // back() on an empty list is undefined, so the first failure must be shown to have reported an
    // error before its sense is read.
    ASSERT_FALSE(m_events.errorSense.empty());
    EXPECT_EQ("02/3A/00", m_events.errorSense.back());
    ASSERT_TRUE(Medium(m_cdFolder, "insert DVD-R"));
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    EXPECT_EQ("05/30/05", m_events.errorSense.back());
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    WritePrivateProfileStringA("Medium", "WriteProtected", "1", (m_cdFolder + "\\Medium.ini").c_str());
    EXPECT_FALSE(RecordSession(m_cd, root, SessionRequest()));
    EXPECT_EQ(1u, DiscInfo(m_cd).dwWriteProtected);
}

TEST_F(EngineDiscTest, ErasingEmptiesRewritableMediaWithProgress)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-RW"));
    std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 13);
    TreeNode root;
    root.AddFile("a.bin", a, 3000);
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState);
    for (int kind : {1, 0}) {
        // The session recorded just before has reported progress too, so the list is emptied for
        // the checks to see the erase alone.
        m_events.progress.clear();
        ASSERT_EQ(1, OV(OveBlank)(m_cd, kind));
        EXPECT_TRUE(m_events.Saw(OV_PROGRESS_UPPER_SHOW));
        EXPECT_TRUE(m_events.Saw(OV_PROGRESS_UPPER_POS));
        EXPECT_TRUE(m_events.Saw(OV_PROGRESS_UPPER_HIDE));
        _tagCdrDiscInfo info = DiscInfo(m_cd);
        EXPECT_EQ(uint32_t(OV_DISC_BLANK), info.dwDiscState);
        EXPECT_EQ(0u, info.dwUsedSectors);
        char sector[2048];
        // Sector 16 held the first volume descriptor; a read that still succeeds would mean that
        // the old session is reachable.
        EXPECT_EQ(0, OV(CdrRead)(m_cd, sector, 16, 1, 0, 2048));
        // Puts a session back, so the second kind of erase has something to remove and the stop
        // test after the loop finds an appendable disc.
        ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    }
    // A stop during the erase leaves the medium as it was.
    m_events.stopAfterContinues = 0;
    EXPECT_EQ(0, OV(OveBlank)(m_cd, 0));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState);
    // Write-once media cannot be erased.
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    EXPECT_EQ(0, OV(OveBlank)(m_cd, 1));
    EXPECT_EQ(0, OV(OveBlank)(m_cd, 5));
}

TEST_F(EngineDiscTest, MediumCommandsPlayThePersonAtTheDrive)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-RW 20000"));
    EXPECT_EQ(20000u, DiscInfo(m_cd).dwCapacity);
    EXPECT_NE(0, OV(CdrIsMount)(m_cd));
    // While the lock is set, the person's "open" must fail; the second call with 0 releases it,
    // and the same command then succeeds.
    ASSERT_NE(0, OV(CdrPreventAllow)(m_cd, 1, 0));
    EXPECT_FALSE(Medium(m_cdFolder, "open"));       // the locked tray stays shut
    ASSERT_NE(0, OV(CdrPreventAllow)(m_cd, 0, 0));
    EXPECT_TRUE(Medium(m_cdFolder, "open"));
    EXPECT_NE(0, OV(CdrIsTrayOpen)(m_cd));
    EXPECT_EQ(0, OV(CdrIsMount)(m_cd));
    EXPECT_TRUE(Medium(m_cdFolder, "close"));
    EXPECT_NE(0, OV(CdrIsMount)(m_cd));

    // Swapping exchanges the discs, each with its sessions.
    std::string a = MakeSourceFile(m_sources, "a.bin", 100, 14);
    TreeNode root;
    root.AddFile("a.bin", a, 100);
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    // The shelf is a medium folder like the recorder's own, holding a disc that is not in a drive.
    // Swapping twice must bring the recorded disc back with its session.
    std::string shelf = EngineFolder::Get().MediumFolder("shelf", "");
    ASSERT_TRUE(Medium(shelf, "insert CD-R"));
    ASSERT_TRUE(Medium(m_cdFolder, "swap " + shelf));
    _tagCdrDiscInfo info = DiscInfo(m_cd);
    EXPECT_EQ(uint32_t(OV_MEDIUM_CDR), info.dwMediumKind);
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), info.dwDiscState);
    ASSERT_TRUE(Medium(m_cdFolder, "swap " + shelf));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState);
    EXPECT_EQ(1u, RootOf(m_cd, 0, true).size());

    EXPECT_TRUE(Medium(m_cdFolder, "remove"));
    EXPECT_EQ(0, OV(CdrIsMount)(m_cd));

    // The same commands from the command line.
    EXPECT_EQ(0, RunTool("\"" + m_cdFolder + "\" insert DVD+R DL"));
    EXPECT_EQ(uint32_t(OV_MEDIUM_DVDPR_DL), DiscInfo(m_cd).dwMediumKind);
    EXPECT_EQ(1, RunTool("\"" + m_cdFolder + "\" insert nothing"));
    EXPECT_EQ(2, RunTool("\"" + m_cdFolder + "\""));
    EXPECT_FALSE(Medium(m_cdFolder, "insert BLU-RAY"));
    EXPECT_FALSE(Medium(m_cdFolder, "juggle"));
}

// Another process (the person at the recorder, a second program) changes the same medium's
// state while this one opens and closes the tray: no change is lost, and each keeps the rest.
TEST_F(EngineDiscTest, MediumChangesOfSeveralProcessesAreNotLost)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    TreeNode root;
    root.AddFile("one.txt", MakeSourceFile(m_sources, "one.txt", 10, 3), 10);
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    const int kRounds = 20;
    char loop[64];
    // sprintf turns the doubled percent sign into one, so cmd receives "for /L %i in (1,1,20) do"
    // followed by the tool's command. Each process sets its own switch to 1, 2 and so on up to 20,
    // which makes 20 the value to find at the end.
    sprintf(loop, "cmd /c for /L %%i in (1,1,%d) do ", kRounds);
    const std::string tool = "\"" + StageFolder() + "\\vmedia.exe\" \"" + m_cdFolder + "\" fault ";
    HANDLE first = StartProcess(loop + tool + "First %i");
    HANDLE second = StartProcess(loop + tool + "Second %i");
    ASSERT_TRUE(first && second);
    HANDLE both[2] = {first, second};
    // The wait with a timeout of 0 only asks whether both processes have ended, so the tray keeps
    // moving for as long as they write. The limit of 3000 rounds ends the loop if one of them
    // hangs.
    for (int i = 0; WaitForMultipleObjects(2, both, TRUE, 0) == WAIT_TIMEOUT && i < 3000; ++i) {
        EXPECT_NE(0, OV(CdrLoadEject)(m_cd, i % 2));
        EXPECT_NE(0, OV(CdrPreventAllow)(m_cd, 0, 0));
    }
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, TRUE, 60000));
    CloseHandle(first);
    CloseHandle(second);
    // The loop may stop with the tray open, so it is closed once more before the disc is read.
    EXPECT_NE(0, OV(CdrLoadEject)(m_cd, 1));

    const std::string state = FileBytes(m_cdFolder + "\\Medium.ini");
    char expected[32];
    sprintf(expected, "First=%d", kRounds);
    EXPECT_NE(std::string::npos, state.find(expected)) << state;
    // The buffer keeps "Second=20" from here on; the last check of the test uses it again to show
    // that this switch is still there.
    sprintf(expected, "Second=%d", kRounds);
    EXPECT_NE(std::string::npos, state.find(expected)) << state;
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscInfo(m_cd).dwDiscState) << state;
    EXPECT_EQ(1u, RootOf(m_cd, 0, true).size());

    // A switch taken out leaves the others.
    ASSERT_TRUE(Medium(m_cdFolder, "fault First"));
    const std::string after = FileBytes(m_cdFolder + "\\Medium.ini");
    EXPECT_EQ(std::string::npos, after.find("First=")) << after;
    EXPECT_NE(std::string::npos, after.find(expected)) << after;
}

TEST_F(EngineDiscTest, MediaAnswerProfilesStructureAndCapabilities)
{
    // The profile numbers are those of the MMC standard, and book is the number expected in the
    // first byte of the structure the engine returns.
    struct Case {
        const char* kind;
        int profile;
        uint8_t book;
    } cases[] = {{"DVD-R", 17, 2}, {"DVD-RW", 20, 3}, {"DVD+RW", 26, 9}, {"DVD+R", 27, 10}, {"DVD-RAM", 18, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Medium(m_dvdFolder, std::string("insert ") + c.kind));
        int profile = 0;
        ASSERT_NE(0, OV(CdrGetCurrentProfile)(m_dvd, &profile));
        EXPECT_EQ(c.profile, profile) << c.kind;
        uint8_t structure[4];
        ASSERT_NE(0, OV(CdrGetDVDStructure)(m_dvd, structure));
        EXPECT_EQ(c.book, structure[0]) << c.kind;
        EXPECT_EQ(1, DiscInfo(m_dvd).bDvd);
    }
    // These answers are about what the recorder can do. The DVD recorder must accept appended
    // sessions on DVD+R but not on the double-layer kind, and the CD recorder must deny restricted
    // overwrite.
    EXPECT_NE(0, OV(CdrGetRestrictedOverwriteCap)(m_dvd));
    EXPECT_EQ(0, OV(CdrGetRestrictedOverwriteCap)(m_cd));
    EXPECT_NE(0, OV(CdrDVDpRMultiSessionWriteCap)(m_dvd));
    EXPECT_EQ(0, OV(CdrDVDpRDLMultiSessionWriteCap)(m_dvd));
    EXPECT_NE(0, OV(CdrDVDRMultiBorderReadCap)(m_dvd));
    _tagOvRecGestalt request;
    OV(OvRecGestaltInit)(&request, OV_GESTALT_DVDRAM);
    request.nHandle = m_dvd;
    ASSERT_NE(0, OV(OvRecGestalt)(&request));
    EXPECT_NE(0u, request.dwAnswer);
    // The same request is asked again for the other recorder, so the zero answer must replace the
    // nonzero one left from the first call.
    request.nHandle = m_cd;
    ASSERT_NE(0, OV(OvRecGestalt)(&request));
    EXPECT_EQ(0u, request.dwAnswer);
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD-RW"));
    EXPECT_NE(0, OV(CdrReadFormatCapacityEx)(m_dvd, 21, 0, 0));
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    EXPECT_EQ(0, OV(CdrReadFormatCapacityEx)(m_dvd, 21, 0, 0));
    // Reads past the recorded sectors fail.
    char sector[2048];
    // The disc was just inserted and is blank, so even sector 0 cannot be read, with either block
    // size.
    EXPECT_EQ(0, OV(CdrRead)(m_dvd, sector, 0, 1, 0, 2048));
    EXPECT_EQ(0, OV(CdrRead)(m_dvd, sector, 0, 1, 0, 2352));
}

TEST_F(EngineDiscTest, EngineTextsForTheErrorCategories)
{
    // Every number from 132 to 138 must have a text, which is handed back with StringDbFree after
    // use. The number after the range and an unknown first key must give null and not some
    // neighbouring text.
    for (int message = 132; message <= 138; ++message) {
        char* text = OV(StringDbGet)(0x52434452, 0x4552524F, message);
        ASSERT_NE(nullptr, text) << message;
        EXPECT_GT(strlen(text), 10u);
        EXPECT_EQ(1, OV(StringDbFree)(text));
    }
    EXPECT_EQ(nullptr, OV(StringDbGet)(0x52434452, 0x4552524F, 139));
    EXPECT_EQ(nullptr, OV(StringDbGet)(0, 0x4552524F, 132));
    // The verification question of a DVD reaches the query callback with its text.
    EXPECT_EQ(1, OV(Query)(1, 0x44554446, 0x52454344, 0xFFFE));
    ASSERT_EQ(1u, m_events.queries.size());
    EXPECT_NE(std::string::npos, m_events.queries[0].find("differs"));
    EXPECT_EQ(1, OV(ReportPrint)("line\n"));
    EXPECT_EQ("line\n", m_events.reports.back());
}

} // namespace
