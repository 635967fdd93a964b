// The stand-in engine DLLs on their own: exported names, configuration, recorders, tray and
// blank media.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "EngineFixture.h"

namespace {

// Several tests rest on the details of this text. Recorder 1 lists only CD media, gives its drive
// letter in lower case and has no WriteModes line; recorder 2 has no BufferUnderrun line and a
// fractional DVD speed. A change here has to be followed through the expected masks, speed bits
// and write modes below.
const char kTwoRecorders[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nId=17\r\nDriveNumber=4\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\n"
    "Revision=1.20\r\nDriveLetter=r\r\nMedia=CD-R, CD-RW\r\nBufferUnderrun=1\r\n"
    "CD-R Speeds=4,8,16,24\r\nCD-RW Speeds=4,10\r\nMediumFolder=media\\one\r\n"
    "[Recorder2]\r\nId=18\r\nDriveNumber=7\r\nVendor=FERN\r\nProduct=VIRTUAL DVD\r\n"
    "Media=CD-R,DVD-R,DVD+R\r\nDVD-R Speeds=2.4,4,8\r\nWriteModes=DiscAtOnce\r\n"
    "MediumFolder=media\\two\r\n";

// EngineTest::SetUp leaves neither configuration nor media behind, so each test writes its own
// before it starts the engine.
class EngineDllTest : public EngineTest {
protected:

    // Starts the engine with the configuration and lists its recorders.
    int Start(const std::string& config)
    {
        // The configuration has to be on disk before OveInit, which takes its result from it.
        EngineFolder::Get().WriteConfig(config);
        EXPECT_EQ(0, OV(OveInit)());
        // -1 is no possible result, so a search that leaves the count alone cannot pass for an
        // empty list.
        int count = -1;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns int. Callers therefore assert on the count themselves.
        EXPECT_NE(0, OV(OveSearchRecorder)(&count, m_records, 0, 0));
        return count;
    }
};

// Each list macro applies the check it is given to every name in its list, so a function added to
// a list is covered without a change here. Two missing exports would compare equal as null
// pointers, so the device's address is also checked against null.
TEST_F(EngineDllTest, EveryBoundNameResolvesOnTheEngineAndDriveCommandsOnTheDevice)
{
    const EngineFolder& dlls = EngineFolder::Get();
#define EXPECT_ENGINE_NAME(name) \
    EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(dlls.Engine(), #name))) << #name;
    OV_ENGINE_FUNCTIONS(EXPECT_ENGINE_NAME)
#undef EXPECT_ENGINE_NAME
    // A drive command bound on the engine is the device's own function.
#define EXPECT_DEVICE_NAME(name)                                                    \
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(dlls.Device(), #name)),        \
              reinterpret_cast<void*>(GetProcAddress(dlls.Engine(), #name))) << #name; \
    EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(dlls.Device(), #name))) << #name;
    OV_DEVICE_FUNCTIONS(EXPECT_DEVICE_NAME)
#undef EXPECT_DEVICE_NAME
}

TEST_F(EngineDllTest, WithoutConfigurationThereAreNoRecorders)
{
    // An empty text deletes the configuration file. Init still succeeds and the search still
    // reports success; only the count says that there is nothing.
    EXPECT_EQ(0, Start(""));
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(&m_records[0]));
}

TEST_F(EngineDllTest, SearchListsConfiguredRecordersInOrder)
{
    ASSERT_EQ(2, Start(kTwoRecorders));
    const _tagOVERECORDERINFO& first = m_records[0];
    EXPECT_EQ(17u, first.dwRecorderId);
    EXPECT_EQ(4, first.nDriveNumber);
    EXPECT_STREQ("KELTO", first.szVendor);
    EXPECT_STREQ("VIRTUAL CD-RW", first.szProduct);
    EXPECT_STREQ("1.20", first.szRevision);
    // The configuration says "r"; the engine hands the letter out in upper case.
    EXPECT_EQ('R', first.cDriveLetter);
    // Recorder 1 lists only CD media, so the DVD field is zero. The DVD recorder's field is
    // checked by its offset below.
    EXPECT_EQ(0u, first.dwDvdReader);
    EXPECT_EQ(unsigned(OV_MEDIUM_CDR | OV_MEDIUM_CDRW), first.dwWriteMediumMask);

    // The programs read the record by byte offset.
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&m_records[1]);
    // memcpy takes the value out of the raw bytes without an aliasing or alignment problem. The
    // offsets fix the layout: the vendor at 28 and the product at 37 leave 9 bytes for the vendor,
    // eight characters and the terminator. Moving a field of the structure breaks these checks
    // even when the named ones above still pass.
    int32_t driveNumber;
    memcpy(&driveNumber, raw + 20, 4);
    EXPECT_EQ(7, driveNumber);
    EXPECT_STREQ("FERN", reinterpret_cast<const char*>(raw + 28));
    EXPECT_STREQ("VIRTUAL DVD", reinterpret_cast<const char*>(raw + 37));
    uint32_t dvdReader;
    memcpy(&dvdReader, raw + 80, 4);
    EXPECT_NE(0u, dvdReader);
}

TEST_F(EngineDllTest, LongIdentityTextsAreCutToTheirFields)
{
    // Each text is longer than its field: 12 characters are cut to 8, 20 to 16 and 6 to 4, and
    // each result is still terminated.
    ASSERT_EQ(1, Start("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ABCDEFGHIJKL\r\n"
                       "Product=0123456789ABCDEFGHIJ\r\nRevision=123456\r\n"));
    EXPECT_STREQ("ABCDEFGH", m_records[0].szVendor);
    EXPECT_STREQ("0123456789ABCDEF", m_records[0].szProduct);
    EXPECT_STREQ("1234", m_records[0].szRevision);
    // Without a DriveNumber line the first recorder gets number 1.
    EXPECT_EQ(1, m_records[0].nDriveNumber);
}

TEST_F(EngineDllTest, SelectAndDeselect)
{
    ASSERT_EQ(2, Start(kTwoRecorders));
    // Selecting turns a listed record into a handle, which the later calls take in place of the
    // record.
    int handle = OV(OveSelectRecorder)(&m_records[0]);
    ASSERT_NE(OV_NO_RECORDER, handle);
    EXPECT_EQ(int(OV_MEDIUM_CDR | OV_MEDIUM_CDRW), OV(CdrGetWriteMediumCap)(handle));
    EXPECT_NE(0, OV(OveDeselectRecorder)(handle));
    // The handle is gone once deselected.
    EXPECT_EQ(0, OV(CdrGetWriteMediumCap)(handle));
    // A second deselect of the same handle reports failure.
    EXPECT_EQ(0, OV(OveDeselectRecorder)(handle));

    // A record the engine did not list is refused.
    _tagOVERECORDERINFO forged = m_records[1];
    // Only the id differs from a listed record, so the index alone is not enough to select a
    // recorder.
    forged.dwRecorderId = 99;
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(&forged));
    // The record is restored first, so that only the index is wrong in the next attempt; 40 lies
    // beyond the two listed recorders.
    forged = m_records[1];
    forged.dwDeviceIndex = 40;
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(&forged));
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(nullptr));
}

TEST_F(EngineDllTest, ARecorderInUseCannotBeSelected)
{
    std::string config = kTwoRecorders;
    // Replacing zero characters inserts the line in front of "[Recorder2]", which makes it the
    // last line of the [Recorder1] section. Only the first recorder is therefore in use.
    config.replace(config.find("[Recorder2]"), 0, "Selectable=0\r\n");
    EngineFolder::Get().WriteConfig(config);
    ASSERT_EQ(0, OV(OveInit)());
    int count = 0;
    ASSERT_NE(0, OV(OveSearchRecorder)(&count, m_records, 0, 0));
    // A recorder in use is still listed; it is the selection that fails.
    ASSERT_EQ(2, count);
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(&m_records[0]));
    EXPECT_NE(OV_NO_RECORDER, OV(OveSelectRecorder)(&m_records[1]));
}

TEST_F(EngineDllTest, NothingWorksBeforeInitOrAfterEnd)
{
    // The DLLs stay loaded for the whole process, so "before init" holds here only because each
    // test's TearDown ends the engine.
    EngineFolder::Get().WriteConfig(kTwoRecorders);
    // A value other than zero shows that the failed search sets the count to 0 itself.
    int count = 5;
    EXPECT_EQ(0, OV(OveSearchRecorder)(&count, m_records, 0, 0));
    EXPECT_EQ(0, count);
    ASSERT_EQ(2, Start(kTwoRecorders));
    int handle = OV(OveSelectRecorder)(&m_records[0]);
    ASSERT_NE(OV_NO_RECORDER, handle);
    // Ending the engine takes the handles and the list with it: the record that could be selected
    // a moment ago is now refused.
    EXPECT_NE(0, OV(OveEnd)());
    EXPECT_EQ(0, OV(CdrIsTrayOpen)(handle));
    EXPECT_EQ(OV_NO_RECORDER, OV(OveSelectRecorder)(&m_records[0]));
    EXPECT_EQ(0, OV(OveSearchRecorder)(&count, m_records, 0, 0));
}

TEST_F(EngineDllTest, InitStatusComesFromTheConfiguration)
{
    // InitResult is handed back as it stands, while a recorder count out of range gives status 3.
    struct Case {
        const char* config;
        int status;
    } cases[] = {
        {"[Engine]\r\nInitResult=2\r\n", 2},
        {"[Engine]\r\nInitResult=6\r\n", 6},
        {"[Engine]\r\nInitResult=41\r\n", 41},
        {"[Recorders]\r\nCount=33\r\n", 3},  // more recorders than a search has room for
        {"[Recorders]\r\nCount=-1\r\n", 3},
    };
    for (const Case& c : cases) {
        EngineFolder::Get().WriteConfig(c.config);
        EXPECT_EQ(c.status, OV(OveInit)()) << c.config;
        int count = 0;
        // A start that reports a status other than 0 leaves the engine unstarted, so the search
        // fails as it does before any init. That is why the loop needs no OveEnd between the
        // cases.
        EXPECT_EQ(0, OV(OveSearchRecorder)(&count, m_records, 0, 0)) << c.config;
    }
}

TEST_F(EngineDllTest, VersionCheck)
{
    Start("");
    // Only the interface version itself is accepted: with 900 in force, the newer 901 and the
    // older 800 are both refused.
    EXPECT_NE(0, OV(CdrCheckVersionCompatibility)(900, 0));
    EXPECT_EQ(0, OV(CdrCheckVersionCompatibility)(901, 0));
    EXPECT_EQ(0, OV(CdrCheckVersionCompatibility)(800, 0));
    // The engine is ended first so that the OveInit below is a fresh start with the new setting.
    OV(OveEnd)();
    EngineFolder::Get().WriteConfig("[Engine]\r\nInterfaceVersion=800\r\n");
    ASSERT_EQ(0, OV(OveInit)());
    EXPECT_EQ(0, OV(CdrCheckVersionCompatibility)(900, 0));
}

TEST_F(EngineDllTest, TrayOpensClosesAndIsKeptInTheMediumFolder)
{
    // The folder name has to match the MediumFolder line of recorder 1, media\one. No state text
    // is written, so the recorder starts with a closed, empty tray.
    std::string folder = EngineFolder::Get().MediumFolder("one", "");
    ASSERT_EQ(2, Start(kTwoRecorders));
    int handle = OV(OveSelectRecorder)(&m_records[0]);
    ASSERT_NE(OV_NO_RECORDER, handle);

    EXPECT_EQ(0, OV(CdrIsTrayOpen)(handle));
    EXPECT_EQ(0, OV(CdrIsMount)(handle));
    // The second argument gives the direction: 0 opens the tray and 1 closes it.
    EXPECT_NE(0, OV(CdrLoadEject)(handle, 0));
    EXPECT_NE(0, OV(CdrIsTrayOpen)(handle));
    // The state is in the file while the engine is still running, not only after OveEnd.
    EXPECT_NE(std::string::npos, FileBytes(folder + "\\Medium.ini").find("Tray=Open"));

    // A locked tray stays shut.
    EXPECT_NE(0, OV(CdrLoadEject)(handle, 1));
    // Here 1 locks the tray and 0 releases it. The refused eject must also leave the tray shut,
    // which the next check but one confirms.
    EXPECT_NE(0, OV(CdrPreventAllow)(handle, 1, 0));
    EXPECT_EQ(0, OV(CdrLoadEject)(handle, 0));
    EXPECT_EQ(0, OV(CdrIsTrayOpen)(handle));
    EXPECT_NE(0, OV(CdrPreventAllow)(handle, 0, 0));
    EXPECT_NE(0, OV(CdrLoadEject)(handle, 0));

    // Deselecting releases the lock.
    EXPECT_NE(0, OV(CdrLoadEject)(handle, 1));
    EXPECT_NE(0, OV(CdrPreventAllow)(handle, 1, 0));
    OV(OveDeselectRecorder)(handle);
    handle = OV(OveSelectRecorder)(&m_records[0]);
    EXPECT_NE(0, OV(CdrLoadEject)(handle, 0));
}

TEST_F(EngineDllTest, DiscInformationOfEmptyTrayAndBlankMedia)
{
    // The call returns 1 in every case, even with an empty or open tray; the disc state and
    // CdrIsMount tell whether there is a usable disc. A missing State line means blank, and a
    // Capacity line replaces the usual capacity of the kind.
    struct Case {
        const char* state;
        int result;
        uint32_t discState;
        uint32_t capacity;
        uint8_t rewritableCd;
        uint8_t dvd;
        int mounted;
    } cases[] = {
        {"", 1, OV_DISC_NOT_USABLE, 0, 0, 0, 0},
        {"[Medium]\r\nTray=Open\r\nLoaded=1\r\nKind=CD-R\r\n", 1, OV_DISC_NOT_USABLE, 0, 0, 0, 0},
        {"[Medium]\r\nLoaded=0\r\n", 1, OV_DISC_NOT_USABLE, 0, 0, 0, 0},
        {"[Medium]\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n", 1, OV_DISC_BLANK, 359847, 0, 0, 1},
        {"[Medium]\r\nLoaded=1\r\nKind=CD-RW\r\nCapacity=1000\r\n", 1, OV_DISC_BLANK, 1000, 1, 0, 1},
        {"[Medium]\r\nLoaded=1\r\nKind=DVD+R\r\n", 1, OV_DISC_BLANK, 2295104, 0, 1, 1},
        // A session whose writing broke off leaves the disc open.
        {"[Medium]\r\nLoaded=1\r\nKind=CD-R\r\nState=Open\r\n", 1, OV_DISC_OPEN, 359847, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Clean removes the whole media folder, so it has to come before the new state is written.
        EngineFolder::Get().Clean();
        EngineFolder::Get().MediumFolder("one", c.state);
        ASSERT_EQ(2, Start(kTwoRecorders));
        int handle = OV(OveSelectRecorder)(&m_records[0]);
        _tagCdrDiscInfo info;
        // The filler shows up in the checks below if the engine leaves one of these fields
        // unwritten.
        memset(&info, 0xCC, sizeof(info));
        EXPECT_EQ(c.result, OV(CdrGetDiscInfo)(handle, &info)) << c.state;
        EXPECT_EQ(c.mounted, OV(CdrIsMount)(handle)) << c.state;
        if (c.result) {
            EXPECT_EQ(c.discState, info.dwDiscState) << c.state;
            EXPECT_EQ(c.capacity, info.dwCapacity) << c.state;
            EXPECT_EQ(c.rewritableCd, info.bRewritableCd) << c.state;
            EXPECT_EQ(c.dvd, info.bDvd) << c.state;
            EXPECT_EQ(0u, info.dwWriteProtected) << c.state;
        }
        // Each case gets a newly started engine, as Start expects OveInit to return 0.
        OV(OveEnd)();
    }
}

TEST_F(EngineDllTest, WriteSpeedsAndCapabilities)
{
    ASSERT_EQ(2, Start(kTwoRecorders));
    int cd = OV(OveSelectRecorder)(&m_records[0]);
    int dvd = OV(OveSelectRecorder)(&m_records[1]);
    OvSpeedRow row;
    // The row is a bit map in which speed n is bit n % 8 of byte n / 8. 4x is bit 4 of byte 0
    // (0x10), 10x is bit 2 of byte 1 (0x04) and 24x is bit 0 of byte 3 (0x01). Kind 2 asks for the
    // CD-R speeds and kind 3 for the CD-RW speeds.
    ASSERT_NE(0, OV(CdrGetWriteSpeedCap)(cd, 2, row));
    EXPECT_EQ(0x10, row[0]);        // 4x
    EXPECT_EQ(0x01, row[1]);        // 8x
    EXPECT_EQ(0x01, row[2]);        // 16x
    EXPECT_EQ(0x01, row[3]);        // 24x
    EXPECT_NE(0, OV(CdrGetWriteSpeedCap)(cd, 3, row));
    EXPECT_EQ(0x10, row[0]);        // 4x
    EXPECT_EQ(0x04, row[1]);        // 10x
    // No DVD writing on the CD recorder.
    EXPECT_EQ(0, OV(CdrGetDVDWriteSpeedCapEx)(cd, 2, row));

    // The DVD call has its own numbering of kinds: 2 means DVD-R here, while the CD call uses it
    // for CD-R.
    ASSERT_NE(0, OV(CdrGetDVDWriteSpeedCapEx)(dvd, 2, row));
    EXPECT_EQ(0x14, row[0]);        // 2x (2.4 rounded) and 4x
    EXPECT_EQ(0x01, row[1]);        // 8x
    // The factor depends on the kind: speed 8 becomes 24 for kind 2 (times 3), 40 for kind 4
    // (times 5) and 30 for kind 3 (times 3.75).
    EXPECT_EQ(24, OV(CdrConvertDVDWriteLogicalSpeed)(dvd, 2, 8));
    EXPECT_EQ(40, OV(CdrConvertDVDWriteLogicalSpeed)(dvd, 4, 8));
    EXPECT_EQ(30, OV(CdrConvertDVDWriteLogicalSpeed)(dvd, 3, 8));

    int kind = -1;
    EXPECT_NE(0, OV(CdrBUFRCap)(cd, &kind));
    EXPECT_EQ(1, kind);
    // The recorder without a BufferUnderrun line answers 0 and also sets the kind to 0, over the 1
    // left by the call before.
    EXPECT_EQ(0, OV(CdrBUFRCap)(dvd, &kind));
    EXPECT_EQ(0, kind);
    // Without a WriteModes line a recorder gets both modes; recorder 2 is held to the one it
    // names. The second call takes the search record, so it needs no selected recorder.
    EXPECT_EQ(int(OV_WRITEMODE_INCREMENTAL | OV_WRITEMODE_DISC_AT_ONCE), OV(CdrGetWriteModeCap)(cd));
    EXPECT_EQ(int(OV_WRITEMODE_DISC_AT_ONCE), OV(CdrGetWriteModeCapRecInfo)(&m_records[1]));

    EXPECT_EQ(0, OV(CdrGetNoUsbLimit)());
    OV(CdrSetNoUsbLimit)(1);
    EXPECT_EQ(1, OV(CdrGetNoUsbLimit)());
}

// A medium the recorder writes without a speed line gets the usual speeds of its kind; an
// empty speed line keeps none.
TEST_F(EngineDllTest, MediaWithoutSpeedLinesGetTheUsualSpeedsOfTheirKind)
{
    ASSERT_EQ(1, Start("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nMedia=CD-R, CD-RW, DVD+RW\r\n"
                       "CD-RW Speeds=\r\nMediumFolder=media\\one\r\n"));
    // The highest speed comes from the usual CD-R speeds, since the DVD+RW ones end at 8.
    EXPECT_EQ(48u, m_records[0].dwMaxWriteSpeed);
    int handle = OV(OveSelectRecorder)(&m_records[0]);
    // The result and the speeds are separate answers. CD-RW is supported but has an empty speed
    // line, so the call succeeds with an empty row; DVD-R is not among the recorder's media, so
    // the call fails.
    struct {
        bool bDvd;
        int nKind;
        int nResult;
        std::vector<int> speeds;
    } cases[] = {
        {false, 2, 1, {4, 8, 16, 24, 32, 40, 48}},
        {false, 3, 1, {}},
        {true, 6, 1, {2, 4, 8}},
        {true, 2, 0, {}},
    };
    for (const auto& c : cases) {
        OvSpeedRow row;
        // With every bit set beforehand, the empty lists below also prove that the call clears the
        // row, even when it returns 0.
        memset(row, 0xFF, sizeof(row));
        int nResult = c.bDvd ? OV(CdrGetDVDWriteSpeedCapEx)(handle, c.nKind, row)
                             : OV(CdrGetWriteSpeedCap)(handle, c.nKind, row);
        EXPECT_EQ(c.nResult, nResult) << c.bDvd << " " << c.nKind;
        std::vector<int> speeds;
        // Reads the bit map back into a list: n = 48 is bit 0 of byte 6. The loop runs to bit 7 of
        // byte 15.
        for (int n = 1; n <= 127; ++n)
            if (row[n / 8] & (1u << (n % 8)))
                speeds.push_back(n);
        EXPECT_EQ(c.speeds, speeds) << c.bDvd << " " << c.nKind;
    }
}

TEST_F(EngineDllTest, CallsWithoutMediumOrLayoutFailCleanly)
{
    EngineFolder::Get().MediumFolder("one", "");
    ASSERT_EQ(2, Start(kTwoRecorders));
    int handle = OV(OveSelectRecorder)(&m_records[0]);
    _tagCdrTrackInfo track = {};
    track.dwTrackNumber = 1;
    EXPECT_EQ(0, OV(CdrGetTrackInfo)(handle, &track));
    EXPECT_EQ(0, OV(OveBlank)(handle, 1));
    // Null options and a null layout are refused with 0 rather than followed.
    EXPECT_EQ(0, OV(DiscMgrRecord)(handle, nullptr, nullptr));
    OvDiscLayout layout = OV(DiscMgrNew)();
    ASSERT_NE(nullptr, layout);
    _tagOvWriteOptions options = {};
    // A test write needs a medium as well, so both the stand-by and the recording fail.
    options.dwTestWrite = 1;
    EXPECT_EQ(0, OV(DiscMgrStandBy)(handle, &options, layout));
    EXPECT_EQ(0, OV(DiscMgrRecord)(handle, &options, layout));
    EXPECT_EQ(1, OV(DiscMgrClose)(layout));
    // The first close releases the layout; a second one with the same pointer is recognised and
    // returns 0.
    EXPECT_EQ(0, OV(DiscMgrClose)(layout));
    EXPECT_EQ(0, OV(Udf102ParseExecEx)(handle, 0, 0x100000, nullptr, nullptr, 8));
    EXPECT_EQ(nullptr, OV(StringDbGet)(0x52434452, 0x4552524F, 1));
    char buffer[2048];
    EXPECT_EQ(0, OV(CdrRead)(handle, buffer, 16, 1, 0, 2048));
    _tagOvRecGestalt request;
    EXPECT_NE(0, OV(OvRecGestaltInit)(&request, OV_GESTALT_DVDRAM));
    // The freshly initialised request names no recorder yet, so the query fails until the handle
    // is filled in.
    EXPECT_EQ(0, OV(OvRecGestalt)(&request));
    request.nHandle = handle;
    EXPECT_NE(0, OV(OvRecGestalt)(&request));
    // The query itself succeeds and the answer is no: a return of 1 says only that dwAnswer is
    // valid.
    EXPECT_EQ(0u, request.dwAnswer);
    OV(OveEnd)();
    // Layouts can be created only while the engine is started.
    EXPECT_EQ(nullptr, OV(DiscMgrNew)());
}

} // namespace
