// Engine calls of the disc writer's device and disc tools on the virtual recorders: the drive
// list and identification, status record, recorder identity, rewrite speeds, erase times,
// the next track, erasing by kind and the volume information check.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "CdUserImage.h"
#include "EngineFixture.h"
#include "OvTools.h"

namespace {

// Each test starts from recorders and media described as INI text. The fixtures hand that text to
// SetUpWithMedia, and the tests then call the engine through OV with m_handle or the entries of
// m_records. What an erase reports arrives through a registered callback, which has no context
// argument and so leaves its findings in globals for the test to check afterwards. The callback's
// return value steers the job: 1 lets it go on, 0 stops it. Tests that need another disc rewrite
// the medium folder of the first recorder while its handle stays selected. The volume information
// check needs no recorder and works on a header buffer in memory.
const char kRecorders[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nId=17\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nRevision=1.20\r\n"
    "DriveLetter=r\r\nHostAdapter=0\r\nTarget=3\r\nMedia=CD-R, CD-RW\r\nCD-RW Speeds=4,10\r\n"
    "MediumFolder=media\\one\r\n"
    "[Recorder2]\r\nId=18\r\nVendor=FERN\r\nProduct=VIRTUAL DVD\r\nHostAdapter=2\r\nTarget=1\r\n"
    "Media=DVD-R\r\nDVD-R Speeds=4,8\r\nMediumFolder=media\\two\r\n";

// Later expectations are worked out from these numbers: the capacity gives the full erase time,
// and the 1000-sector session gives the start of the next track. Changing either means
// recalculating them.
const char kAppendableCdrw[] =
    "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\n"
    "Capacity=307200\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n";

class EngineToolTest : public EngineTest {
protected:
    void SetUp() override { SetUpWithMedia(kRecorders, kAppendableCdrw); }
};

TEST_F(EngineToolTest, DriveListNamesEveryRecorderUntilTheLast)
{
    // The index counts from 0, so with two recorders 1 is the last entry and 2 returns 0. That
    // zero is how a caller walking the list knows where to end.
    _tagOvGasDriveInfo drive;
    ASSERT_NE(0, OV(GasGetDriveInfo)(1, &drive));
    EXPECT_EQ(2, drive.nHostAdapter);
    EXPECT_EQ(1, drive.nTarget);
    EXPECT_EQ(0, drive.nLun);
    EXPECT_STREQ("FERN", drive.szVendor);
    EXPECT_EQ(0, OV(GasGetDriveInfo)(2, &drive));

    ASSERT_NE(0, OV(GasGetDriveInfo)(0, &drive));
    int type = 0, extra = -1;
    // The sizes are the SCSI inquiry field widths of 8, 16 and 4 characters, plus one for the
    // terminating null.
    char vendor[9], product[17], revision[5];
    EXPECT_EQ(0, OV(CdrGetInfoEx)(&drive, &type, vendor, product, revision, &extra, 0));
    // 5 is the SCSI device type of CD and DVD drives.
    EXPECT_EQ(5, type);
    EXPECT_STREQ("VIRTUAL CD-RW   ", product);   // fixed-width, blank-padded fields
    EXPECT_STREQ("1.20", revision);
    // Nothing sits at target 7, so the same call that has just succeeded must now fail.
    drive.nTarget = 7;
    EXPECT_EQ(-1, OV(CdrGetInfoEx)(&drive, &type, vendor, product, revision, &extra, 0));

    int ownId = -1;
    char text[256];
    // Adapter numbers come from the recorder list and may have gaps: 0 and 2 exist here, 1 does
    // not. For an adapter that exists the result is its bus type.
    EXPECT_EQ(OV_BUS_ATAPI, OV(GasTestHA)(2, &ownId, text));
    EXPECT_STREQ("Virtual Host Adapter 2", text);
    EXPECT_EQ(-1, OV(GasTestHA)(1, &ownId, text));
    // The result is the position in the drive list, the same index GasGetDriveInfo takes, and not
    // the drive letter index used in the status record. Another logical unit at the same target is
    // no match.
    EXPECT_EQ(1, OV(GasGetDriveIndex)(2, 1, 0, OV_BUS_ATAPI, 0));
    EXPECT_EQ(-1, OV(GasGetDriveIndex)(2, 1, 1, OV_BUS_ATAPI, 0));
    EXPECT_EQ(0, OV(CdrGetInfo)(0, 3, 0, OV_BUS_ATAPI, &type, vendor, product, revision, &extra));
    EXPECT_STREQ("KELTO   ", vendor);
    EXPECT_EQ(-1, OV(CdrGetInfo)(0, 3, 1, OV_BUS_ATAPI, &type, vendor, product, revision, &extra));
    // In SCSI inquiry data 0x7F means that no device is present at this logical unit. The call
    // fails, yet still stores that type.
    EXPECT_EQ(0x7F, type);

    ASSERT_NE(0, OV(CdrGetBusTypeName)(OV_BUS_ATAPI, text));
    EXPECT_STREQ("ATAPI", text);
    EXPECT_EQ(0, OV(CdrGetExtraBusTypeName)(0, text));
    ASSERT_NE(0, OV(CdrGetExtraBusTypeName)(2, text));
    EXPECT_STREQ("USB 2.0", text);
}

TEST_F(EngineToolTest, StatusRecordAndRecorderIdentity)
{
    const _tagOvRecStatus* status = OV(CdrGetRecHandle)(m_handle);
    ASSERT_NE(nullptr, status);
    // The status record holds the names without padding, unlike the blank-filled fields of the
    // inquiry calls.
    EXPECT_STREQ("KELTO", status->szVendor);
    EXPECT_STREQ("VIRTUAL CD-RW", status->szProduct);
    EXPECT_STREQ("1.20", status->szRevision);
    // The letter is counted from A, so the lower-case r of the recorder list becomes 17.
    EXPECT_EQ('R' - 'A', status->nDriveIndex);
    ASSERT_NE(nullptr, status->pCaps);
    EXPECT_NE(0u, status->pCaps->dwReadCaps & OV_READCAP_MCN);
    // An offset of 50 gives a handle that belongs to no selected recorder; the lookup must answer
    // null instead of some other record.
    EXPECT_EQ(nullptr, OV(CdrGetRecHandle)(m_handle + 50));

    EXPECT_NE(0, OV(CdrIsRecorderId)(17));
    EXPECT_EQ(0, OV(CdrIsRecorderId)(99));
    EXPECT_NE(0, OV(CdrIsSameRecorder)(m_handle, 'R' - 'A'));
    EXPECT_EQ(0, OV(CdrIsSameRecorder)(m_handle, 'S' - 'A'));
    // The second recorder lists DVD-R as its sole medium, so the whole mask must equal that one
    // value.
    EXPECT_EQ(int(OV_MEDIUM_DVDR), OV(CdrGetWriteMediumCapRecInfo)(&m_records[1]));

    int buffers = -1;
    // With no write job running the call still succeeds and reports zero buffers. A return of 0 is
    // kept for an unknown handle.
    ASSERT_NE(0, OV(OvRecGetBufrCount)(m_handle, &buffers));
    EXPECT_EQ(0, buffers);
    EXPECT_EQ(0, OV(OvRecGetBufrCount)(m_handle + 50, &buffers));
}

TEST_F(EngineToolTest, RewriteSpeedsEraseTimesAndTheNextTrack)
{
    int lowest = 0, highest = 0;
    ASSERT_NE(0, OV(CdrGetRWInfo)(m_handle, &lowest, &highest));
    // The lowest and highest speeds are the two ends of the recorder's CD-RW Speeds=4,10 entry.
    EXPECT_EQ(4, lowest);
    EXPECT_EQ(10, highest);

    int seconds = -1;
    ASSERT_NE(0, OV(CdrGetBlankInfo)(m_handle, OV_BLANK_QUICK, &seconds, 10));
    EXPECT_EQ(61, seconds);
    // 307,200 sectors of 2048 bytes at 10 x 153,600 bytes per second.
    ASSERT_NE(0, OV(CdrGetBlankInfo)(m_handle, OV_BLANK_FULL, &seconds, 10));
    // The exact quotient is 629,145,600 / 1,536,000 = 409.6, and the fraction is dropped, not
    // rounded.
    EXPECT_EQ(409, seconds);
    EXPECT_EQ(0, OV(CdrGetBlankInfo)(m_handle, 3, &seconds, 10));

    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    ASSERT_NE(0, OV(CdrGetNextTrackInfo)(m_handle, &track));
    // The track number was zero on entry, so the 2 was filled in by the call. The start below
    // comes from the 1000 recorded sectors, rounded up to a multiple of 16 (1008), plus 11,400 and
    // 150, which makes 12,558.
    EXPECT_EQ(2u, track.dwTrackNumber);
    // Behind the recorded session's lead-out and the next one's lead-in and pregap.
    EXPECT_EQ(1008u + 11400u + 150u, track.dwStartSector);

    uint8_t reply[28];
    ASSERT_NE(0, OV(CdrReadSUBCHANNEL)(m_handle, 1, 2, reply, sizeof(reply), 0));
    // In the reply to a media catalogue number query, bit 7 of byte 8 says whether the number is
    // valid. The query succeeds on a disc without one, and the bit stays clear.
    EXPECT_EQ(0, reply[8] & 0x80);
}

// Seen by the progress callback while the engine erases.
int g_shownDuringJob = -1;
std::string g_whoDuringJob;

// Asks the engine for its progress state from inside a running job, since that state is gone once
// the job returns. The name is copied into a string for the same reason. Later position events
// overwrite earlier ones, so the test sees the last answer.
int OVAPI NoteDuringJob(void* record)
{
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    if (event->dwCode == OV_PROGRESS_UPPER_POS) {
        g_shownDuringJob = OV(ProgressIsShow)();
        const char* who = OV(ProgressGetWho)();
        g_whoDuringJob = who ? who : "";
    }
    return 1;
}

TEST_F(EngineToolTest, LibraryVersionsDeviceRecordAndProgressState)
{
    char name[64], version[64];
    ASSERT_NE(0, OV(OveGetDLLVersion2)(0, name, version));
    EXPECT_STREQ("OVENGINE.dll", name);
    ASSERT_NE(0, OV(OveGetDLLVersion2)(1, name, version));
    EXPECT_STREQ("OVDEVICE.dll", name);
    EXPECT_STREQ("9.00", version);
    // Indexes 0 and 1 name the two libraries; 2 is past the end and returns 0.
    EXPECT_EQ(0, OV(OveGetDLLVersion2)(2, name, version));

    const _tagOvGasDevice* device = OV(CdrGetGasHandle)(m_handle);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(0, device->bHostAdapter);
    EXPECT_EQ(3, device->bTarget);
    EXPECT_EQ(OV_BUS_ATAPI, device->bBusType);

    EXPECT_EQ(0, OV(ProgressIsShow)());
    // The callback is in place for this one erase and removed straight after it, so that later
    // jobs do not write to the globals. The values -1 and an empty name would remain if no
    // position event came.
    OV(OveProgressRegisterCallBack)(NoteDuringJob);
    EXPECT_NE(0, OV(DiscMgrBlankDisc)(m_handle, 0xFFFF, OV_BLANK_QUICK, 0));
    OV(OveProgressRegisterCallBack)(nullptr);
    EXPECT_EQ(1, g_shownDuringJob);
    EXPECT_EQ("Erasing the disc", g_whoDuringJob);
    EXPECT_EQ(0, OV(ProgressIsShow)());
    EXPECT_EQ(nullptr, OV(ProgressGetWho)());
}

TEST_F(EngineToolTest, BlankDiscErasesByKindAndRefusesTheFormatKind)
{
    // The refused format has to come first: it must leave the disc appendable, and the quick erase
    // further down turns it blank.
    EXPECT_EQ(0, OV(DiscMgrBlankDisc)(m_handle, 0xFFFF, OV_BLANK_FORMAT, 0));
    _tagCdrDiscInfo info;
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_handle, &info));
    EXPECT_EQ(0u, info.dwFormatable);
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), info.dwDiscState);
    EXPECT_NE(0, OV(DiscMgrBlankDisc)(m_handle, 0xFFFF, OV_BLANK_QUICK, 0));
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_handle, &info));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), info.dwDiscState);
}

// What the progress callback saw of one erase; it stops the job at a given question.
struct EraseEvents {
    std::vector<uint32_t> positions;
    int continues = 0;
    // Stays -1 if the engine never asks whether to continue.
    int positionsBeforeFirstContinue = -1;
    // Questions are counted from 1, so the default of -1 matches none and the erase runs to its
    // end.
    int stopAtContinue = -1;   // the continue question (from 1) answered with a stop
};
// NoteEraseEvent uses this pointer without a null check, so it has to be set before the callback
// is registered and stay valid until the callback is removed.
EraseEvents* g_eraseEvents = nullptr;

int OVAPI NoteEraseEvent(void* record)
{
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    EraseEvents& seen = *g_eraseEvents;
    if (event->dwCode == OV_PROGRESS_UPPER_POS)
        seen.positions.push_back(event->dwValue);
    if (event->dwCode == OV_PROGRESS_CONTINUE) {
        // The count goes up before it is compared, so the first question is number 1 and a stop at
        // 3 leaves continues at 3.
        if (++seen.continues == 1)
            seen.positionsBeforeFirstContinue = static_cast<int>(seen.positions.size());
        if (seen.continues == seen.stopAtContinue)
            return 0;
    }
    return 1;
}

// The first recorder accepts several rewritable kinds, so one selected handle can serve CD-RW,
// DVD-RW and DVD+RW media in turn.
const char kEraseRecorders[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nVendor=KELTO\r\nProduct=VIRTUAL DVD-RW\r\nMedia=CD-R, CD-RW, DVD-RW, DVD+RW\r\n"
    "MediumFolder=media\\one\r\n"
    "[Recorder2]\r\nVendor=FERN\r\nProduct=VIRTUAL DVD\r\nMedia=DVD-R\r\nMediumFolder=media\\two\r\n";

// Builds an appendable disc with one complete session of 1000 sectors. An eraseMs of 0 leaves the
// erase time entry out altogether, so the virtual recorder uses its own timing.
std::string RecordedMedium(const char* kind, int eraseMs)
{
    std::string text = std::string("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=") + kind +
                       "\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n"
                       "[Session1]\r\nStart=0\r\nLength=1000\r\nComplete=1\r\n";
    if (eraseMs > 0)
        text += "[Faults]\r\nEraseTime=" + std::to_string(eraseMs) + "\r\n";
    return text;
}

class EngineEraseTest : public EngineTest {
protected:
    // The medium text is empty because these tests put in their own disc before they query or
    // erase.
    void SetUp() override { SetUpWithMedia(kEraseRecorders, ""); }
    void TearDown() override
    {
        // The callback goes before the base class tears down. The events record it writes to is a
        // local of the test body and no longer exists at this point.
        OV(OveProgressRegisterCallBack)(nullptr);
        g_eraseEvents = nullptr;
        EngineTest::TearDown();
    }
    // Loads a recorded medium, erases it by kind and returns what the progress callback saw.
    int Erase(const char* medium, int eraseMs, int kind, EraseEvents& seen)
    {
        // Folder "one" is the first recorder's medium folder, so m_handle finds a freshly recorded
        // disc whatever the previous erase left there.
        EngineFolder::Get().MediumFolder("one", RecordedMedium(medium, eraseMs));
        g_eraseEvents = &seen;
        OV(OveProgressRegisterCallBack)(NoteEraseEvent);
        const int result = OV(DiscMgrBlankDisc)(m_handle, 0xFFFF, kind, 0);
        OV(OveProgressRegisterCallBack)(nullptr);
        return result;
    }
    uint32_t DiscState()
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        // A failed query yields all ones, which keeps it apart from the blank and appendable
        // states the tests compare with.
        return OV(CdrGetDiscInfo)(m_handle, &info) ? info.dwDiscState : 0xFFFFFFFFu;
    }
};

// Only a DVD+RW offers the format kind, and only where it is offered does the format run.
TEST_F(EngineEraseTest, TheFormatKindIsOfferedAndPerformedOnADvdPlusRwOnly)
{
    // A pass over the whole disc at 4 x 1,385,000 bytes per second on a DVD, 4 x 153,600 on a CD.
    const struct {
        const char* medium;
        uint32_t formatable;
        uint64_t bytesPerSecond;
    } cases[] = {{"CD-RW", 0, 4 * 153600ull}, {"DVD-RW", 0, 4 * 1385000ull}, {"DVD+RW", 1, 4 * 1385000ull}};
    for (const auto& c : cases) {
        EngineFolder::Get().MediumFolder("one", RecordedMedium(c.medium, 0));
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        ASSERT_NE(0, OV(CdrGetDiscInfo)(m_handle, &info)) << c.medium;
        EXPECT_EQ(c.formatable, info.dwFormatable) << c.medium;
        int seconds = -1;
        // A time is given for the format kind even on discs that do not offer it; the refusal
        // comes from the erase itself.
        EXPECT_NE(0, OV(CdrGetBlankInfo)(m_handle, OV_BLANK_FORMAT, &seconds, 4)) << c.medium;
        // The expected time follows the capacity the disc reports, so no size is fixed here:
        // 307,200 sectors on a CD would give 629,145,600 / 614,400 = 1024 seconds. The product
        // needs 64 bits, because from 2,097,152 sectors on it no longer fits in 32, and a DVD can
        // hold more than that.
        EXPECT_EQ(int(uint64_t(info.dwCapacity) * 2048 / c.bytesPerSecond), seconds) << c.medium;
        EXPECT_GT(seconds, 0) << c.medium;

        EraseEvents seen;
        EXPECT_EQ(c.formatable != 0 ? 1 : 0, Erase(c.medium, 0, OV_BLANK_FORMAT, seen)) << c.medium;
        EXPECT_EQ(c.formatable != 0 ? uint32_t(OV_DISC_BLANK) : uint32_t(OV_DISC_APPENDABLE), DiscState()) << c.medium;
        if (c.formatable) {
            ASSERT_FALSE(seen.positions.empty());
            // Positions run from 0 to 1000, so a completed format must end on 1000.
            EXPECT_EQ(1000u, seen.positions.back());
        }
    }
    // The old blanking call keeps to its two kinds.
    EngineFolder::Get().MediumFolder("one", RecordedMedium("DVD+RW", 0));
    // OveBlank refuses the format even on a DVD+RW, where DiscMgrBlankDisc performs it. The medium
    // was written anew because the last pass of the loop left it blank.
    EXPECT_EQ(0, OV(OveBlank)(m_handle, OV_BLANK_FORMAT));
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscState());
}

// A long erase tells its progress at least every quarter second from its very start, so that a
// display paints and hears a stop at once; a stop leaves the disc as it was.
TEST_F(EngineEraseTest, ALongEraseReportsOftenFromItsStartAndStopsAtTheNextQuestion)
{
    const struct {
        int kind;
        int eraseMs;
        // 2000 ms holds 8 quarter seconds and 3000 ms holds 12; with the starting position that
        // makes 9 and 13. The last case sets no erase time and must still report at least 5
        // positions.
        size_t leastPositions;   // one for every quarter second, and the start
    } cases[] = {{OV_BLANK_QUICK, 2000, 9}, {OV_BLANK_FULL, 3000, 13}, {OV_BLANK_QUICK, 0, 5}};
    for (const auto& c : cases) {
        EraseEvents seen;
        ASSERT_EQ(1, Erase("CD-RW", c.eraseMs, c.kind, seen)) << c.kind << " " << c.eraseMs;
        EXPECT_EQ(uint32_t(OV_DISC_BLANK), DiscState());
        // Exactly one position, the starting 0, precedes the first question, so a display can
        // paint before the user is asked anything.
        EXPECT_EQ(1, seen.positionsBeforeFirstContinue) << "the first question comes before any wait";
        ASSERT_GE(seen.positions.size(), c.leastPositions) << c.kind << " " << c.eraseMs;
        EXPECT_EQ(0u, seen.positions.front());
        EXPECT_EQ(1000u, seen.positions.back());
        // Each position must be greater than the one before; a repeated value fails as well as a
        // step back.
        for (size_t i = 1; i < seen.positions.size(); ++i)
            EXPECT_GT(seen.positions[i], seen.positions[i - 1]) << i;
    }

    // A stop at the third question of a 60-second erase ends it there.
    EraseEvents stopped;
    stopped.stopAtContinue = 3;
    // The unsigned subtraction below stays correct even if the tick counter wraps during the
    // erase.
    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(0, Erase("CD-RW", 60000, OV_BLANK_QUICK, stopped));
    EXPECT_LT(GetTickCount() - dwStart, 15000u) << "the erase went on after the stop";
    EXPECT_EQ(3, stopped.continues);
    // Positions and questions alternate, so stopping at the third question leaves three positions.
    // With quarter-second steps the third falls about 0.5 s into 60 s, near 8 of 1000. The limit
    // of 20 allows for about 1.2 s.
    ASSERT_EQ(3u, stopped.positions.size());
    EXPECT_LT(stopped.positions.back(), 20u);
    EXPECT_EQ(uint32_t(OV_DISC_APPENDABLE), DiscState());
}

} // namespace

TEST(IsoHeaderCheck, VolumeInformationKeepsToTheIso9660CharacterSets)
{
    // There is no fixture here to prepare the engine, so the test itself makes sure it is loaded
    // before calling it.
    ASSERT_TRUE(EngineFolder::Get().Loaded());
    auto check = OV(Iso9660CheckPVDInfo);
    const struct {
        // Each text field is followed by a byte for its terminating null, so these offsets are not
        // those of the descriptor on disc. The 32-character system identifier at 533, for example,
        // puts the volume identifier at 533 + 33 = 566.
        size_t offset;
        const char* text;
        bool valid;
    } cases[] = {
        {566, "MY_DATA_2024", true},       // volume identifier: d-characters
        {566, "My Data", false},
        {533, "WIN32 SYSTEM (V1.0)", true}, // system identifier: a-characters
        {533, "win32", false},
        {728, "ORVEN, INC.", true},
        {986, "APP*NAME?", true},
        {986, "APP@NAME", false},
        {1115, "COPY.TXT", true},          // file identifiers: one dot at most
        {1115, "COPY.TXT.BAK", false},
        {1229, "2024030514070900", true},  // dates: digits
        {1229, "2024-03-05 14:07", false},
    };
    for (const auto& c : cases) {
        // The rest of the header stays zero, which the check accepts as empty fields, so the one
        // field filled in decides the result. The zeros also terminate the text, which is copied
        // without its null.
        std::vector<uint8_t> header(OV_ISO_HEADER_SIZE, 0);
        memcpy(&header[c.offset], c.text, strlen(c.text));
        EXPECT_EQ(c.valid ? 1 : 0, check(header.data())) << c.offset << " " << c.text;
    }
    std::vector<uint8_t> empty(OV_ISO_HEADER_SIZE, 0);
    EXPECT_EQ(1, check(empty.data())) << "empty fields and unset dates";
    std::vector<uint8_t> unterminated(OV_ISO_HEADER_SIZE, 0);
    // The 33 letters fill bytes 566 to 598, including the one meant for the null. Every letter is
    // a valid d-character, so the missing end is what must be refused.
    memset(&unterminated[566], 'A', 33);
    EXPECT_EQ(0, check(unterminated.data()));
    EXPECT_EQ(0, check(nullptr));
}
namespace {

// Drive state questions: recorder kind, mount and tray, lock, the mechanical fault switch, the
// drive letter behind the device handle and releasing the recorder.
TEST_F(EngineToolTest, DriveStateAndRecorderRelease)
{
    const std::string one = EngineFolder::Get().Folder() + "\\media\\one";
    EXPECT_EQ(1, OV(OveIsRecorder)(m_handle));
    EXPECT_EQ(0, OV(OveIsRecorder)(m_handle + 50));
    // The simulated drive does not count as a virtual recorder for this call, whatever its product
    // name says.
    EXPECT_EQ(0, OV(OveIsVirtualRecorder)(m_handle));
    int tray = -1;
    EXPECT_EQ(1, OV(CdrIsMountEx)(m_handle, &tray));
    // The tray value is 0 for closed and 1 for open, as the check after the eject confirms.
    EXPECT_EQ(0, tray);
    EXPECT_EQ(1, OV(CdrWaitBusy)(m_handle, 10));
    EXPECT_EQ('R' - 'A', OV(GasGetDriveIndexFromHandle)(OV(CdrGetGasHandle)(m_handle)));
    // This second selection is released at the end of the test, where the double release is tried;
    // m_handle stays selected throughout.
    int second = OV(OveSelectRecorder)(&m_records[1]);
    ASSERT_NE(OV_NO_RECORDER, second);
    // The second recorder has no DriveLetter entry, so its valid device record still leads to no
    // index.
    EXPECT_EQ(-1, OV(GasGetDriveIndexFromHandle)(OV(CdrGetGasHandle)(second))) << "no drive letter";

    _tagOvMechStatusEx status;
    ASSERT_EQ(1, OV(CdrGetMechanicalStatusEx)(m_handle, &status));
    EXPECT_EQ(68u, status.status.dwSize);
    EXPECT_EQ(1u, status.status.dwMounted);
    EXPECT_EQ(0u, status.status.dwFault);
    // The fault is set in the medium folder while the recorder is selected, and the next status
    // query must already see it.
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(one, "fault Mechanical 3"));
    _tagOvMechStatus plain;
    ASSERT_EQ(1, OV(CdrGetMechanicalStatus)(m_handle, &plain));
    EXPECT_EQ(3u, plain.dwFault);

    ASSERT_EQ(1, OV(CdrPreventAllow)(m_handle, 1, 0));
    EXPECT_EQ(0, OV(CdrLoadEject)(m_handle, 0)) << "a locked tray stays closed";
    // The unlock takes the recorder's record, not its handle, and must still lift the lock set
    // through the handle. Repeating the same eject then shows that the lock alone had held the
    // tray.
    ASSERT_EQ(1, OV(CdrDriveUnlock)(1, &m_records[0]));
    ASSERT_EQ(1, OV(CdrLoadEject)(m_handle, 0));
    EXPECT_EQ(0, OV(CdrIsMountEx)(m_handle, &tray));
    EXPECT_EQ(1, tray);

    EXPECT_EQ(1, OV(CdrDeselectRecorder)(second));
    EXPECT_EQ(0, OV(OveIsRecorder)(second));
    // After the first release the handle is unknown, so a second release returns 0.
    EXPECT_EQ(0, OV(CdrDeselectRecorder)(second));
}

// The medium tool records a data or audio session from a file; a closed disc that cannot be
// erased offers no write speed, one that can keeps its speeds.
TEST_F(EngineToolTest, RecordedSessionsFromFilesAndTheSpeedsOfAClosedDisc)
{
    const std::string one = EngineFolder::Get().Folder() + "\\media\\one";
    // The space in the file name is deliberate: the record command has to respect the quotes
    // around the path.
    const std::string data = EngineFolder::Get().Folder() + "\\data file.iso";
    const std::string audio = EngineFolder::Get().Folder() + "\\audio.raw";
    WriteFileBytes(data, std::string(2048 * 20, 'D'));
    // Ten whole audio sectors of 2352 bytes and 5 bytes more: the remainder takes a sector of its
    // own, hence the track size of 11 checked below.
    WriteFileBytes(audio, std::string(2352 * 10 + 5, 'A'));
    // Replaces the CD-RW from SetUp with an empty CD-R, so the data session becomes track 1 and
    // the audio session track 2.
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(one, "insert CD-R"));
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(one, "record data \"" + data + "\""));
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(one, "record audio \"" + audio + "\" close"));
    EXPECT_FALSE(EngineFolder::Get().MediumCommand(one, "record data \"" + data + "\"")) << "the disc is closed";
    EXPECT_FALSE(EngineFolder::Get().MediumCommand(one, "record video \"" + data + "\""));

    _tagCdrDiscInfo info;
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_handle, &info));
    EXPECT_EQ(uint32_t(OV_DISC_CLOSED), info.dwDiscState);
    EXPECT_EQ(2u, info.dwLastTrack);
    _tagCdrTrackInfo track;
    memset(&track, 0, sizeof(track));
    // The track number is an input here and selects the track to describe.
    track.dwTrackNumber = 2;
    ASSERT_NE(0, OV(CdrGetTrackInfo)(m_handle, &track));
    // An audio track has no data mode, which is reported as all ones.
    EXPECT_EQ(0xFFFFFFFFu, track.dwDataMode);
    EXPECT_EQ(2u, track.dwSessionNumber);
    // The 20 data sectors round up to 32, and the 150 sectors of pregap bring the start to 182.
    EXPECT_EQ(32u + 150u, track.dwStartSector) << "the second session starts on a 16-sector boundary";
    EXPECT_EQ(11u, track.dwTrackSize);
    // The CD keeps the data sectors raw, as mode 1 sectors.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((one + "\\Disc.img").c_str()));
    const std::string image = CdUserData(FileBytes(one + "\\Disc.bin"));
    // Guards the index below: byte 19 * 2048 is the first of the twentieth and last data sector.
    ASSERT_GE(image.size(), 20u * 2048);
    EXPECT_EQ('D', image[19 * 2048]);
    EXPECT_NE(std::string::npos, FileBytes(one + "\\Disc.cue").find("AUDIO"));

    OvSpeedRow row;
    // The row is filled with ones beforehand, so the zeros expected below must have been written
    // by the call.
    memset(row, 0xFF, sizeof(row));
    EXPECT_NE(0, OV(CdrGetWriteSpeedCapEx)(m_handle, row));
    OvSpeedRow none;
    memset(none, 0, sizeof(none));
    EXPECT_EQ(0, memcmp(row, none, sizeof(row))) << "a closed CD-R takes no more writing";
    EngineFolder::Get().MediumFolder("one", "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-RW\r\nState=Closed\r\n"
                                            "Rewritable=1\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=100\r\n");
    // The row still holds the zeros of the closed CD-R, so a nonzero entry now must come from this
    // second query.
    EXPECT_NE(0, OV(CdrGetWriteSpeedCapEx)(m_handle, row));
    EXPECT_NE(0, memcmp(row, none, sizeof(row))) << "a rewritable disc keeps its speeds";
}

} // namespace
