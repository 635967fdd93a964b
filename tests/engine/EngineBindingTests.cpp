// The backup application's engine binding against the stand-in engine: binding by name, engine
// start, the drive list and the recorder chosen at start-up.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DriveClass.h"
#include "EngineFixture.h"
#include "EngineStartup.h"
#include "OvEngineClass.h"
#include "SingletonClass.h"

namespace {

// Scripted application side of the start-up.
class FakeHost : public EngineStartupHost {
public:
    // Simulates an absent file by comparing the bare name with missingLibrary. Any other name is
    // loaded by full path from the fixture's folder, so the normal library search order does not
    // decide which file is found. With missingLibrary empty, an ordinary file name never matches
    // and each load is attempted.
    HMODULE LoadEngineLibrary(const char* fileName) override
    {
        if (missingLibrary == fileName)
            return NULL;
        return LoadLibraryA((EngineFolder::Get().Folder() + "\\" + fileName).c_str());
    }
    // Flattens a message into one string so that a test can compare key, placeholder and value at
    // once: status 1 becomes "KEY|--ERROR CODE--=1". Without a placeholder only the key is kept.
    // If a placeholder is given, value must not be NULL, because it is appended as a C string.
    void ShowMessageByKey(const char* key, const char* placeholder, const char* value) override
    {
        std::string text = key;
        if (placeholder != NULL)
            text += std::string("|") + placeholder + "=" + value;
        messages.push_back(text);
    }
    void ReportToDaemon(int code) override { reports.push_back(code); }
    BOOL IsScheduledJobPending() override { return pending; }
    // Looks the entry up under "section\entry", the same key form WriteProfileInt stores and the
    // tests preset. An entry that was not stored gives the caller's default, as on a first run.
    int GetProfileInt(const char* section, const char* entry, int defaultValue) override
    {
        std::map<std::string, int>::const_iterator it = profile.find(std::string(section) + "\\" + entry);
        return it != profile.end() ? it->second : defaultValue;
    }
    // Besides updating the value, appends the name to written, so repeated writes and their order
    // stay visible. Values a test puts straight into profile do not appear there, which is how a
    // test tells a preset from a write made by the start-up.
    BOOL WriteProfileInt(const char* section, const char* entry, int value) override
    {
        std::string name = std::string(section) + "\\" + entry;
        profile[name] = value;
        written.push_back(name);
        return TRUE;
    }

    std::string missingLibrary;
    // TRUE plays a scheduled run, in which the start-up is expected to choose a recorder without
    // showing messages.
    BOOL pending = FALSE;
    std::map<std::string, int> profile;
    std::vector<std::string> written;
    std::vector<std::string> messages;
    std::vector<int> reports;
};

// Speeds are written here as multiples, while the application's settings hold tenths: 16 in this
// list matches a stored speed of 160, and a stored 120 matches nothing.
const char kCdRecorder[] =
    "Vendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nMedia=CD-R,CD-RW\r\nBufferUnderrun=1\r\n"
    "CD-R Speeds=4,8,16,24\r\nCD-RW Speeds=4,10\r\n";
// The 2.4 entry makes this recorder useful for the speed list, where tenths (24) and the whole
// number (2) differ. It has no BufferUnderrun key, so it also stands for a recorder without CD
// protection.
const char kDvdRecorder[] =
    "Vendor=FERN\r\nProduct=VIRTUAL DVD\r\nMedia=CD-R,DVD-R\r\nCD-R Speeds=8,16\r\n"
    "DVD-R Speeds=2.4,4,8\r\n";

// A configuration of recorders given as (drive number, extra keys).
std::string Recorders(const std::vector<std::pair<int, std::string> >& recorders)
{
    // Section numbers count from 1 and are independent of the drive number: {{5, kCdRecorder}}
    // gives Count=1, then [Recorder1] with DriveNumber=5. The extra keys must end with a line
    // break, since the next section header is appended directly behind them.
    std::string text = "[Recorders]\r\nCount=" + std::to_string(recorders.size()) + "\r\n";
    for (size_t i = 0; i < recorders.size(); ++i) {
        text += "[Recorder" + std::to_string(i + 1) + "]\r\nDriveNumber=" +
                std::to_string(recorders[i].first) + "\r\n" + recorders[i].second;
    }
    return text;
}

class EngineBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineFolder::Get().Loaded());
        EngineFolder::Get().Clean();
    }
    void TearDown() override
    {
        // The order matters: freeing the list deselects its recorders, which needs a running
        // engine, so it comes before the engine ends and before the binding is dropped. Tests that
        // already freed the list or ended the engine pass through here again, so both calls have
        // to tolerate being repeated.
        DriveClass::FreeDriveList();
        EndRecordingEngine();
        OvEngineClass::Install(NULL);
        EngineFolder::Get().Clean();
    }

    // Engine start and recorder choice as the application runs them.
    DriveInfoClass* StartUp(const std::string& config)
    {
        // The configuration has to be on disk before the engine starts, because it decides the
        // start's outcome as well as the recorders found. The start is checked with EXPECT since
        // ASSERT cannot be used in a function that returns a value. The caller owns the returned
        // object and deletes it.
        EngineFolder::Get().WriteConfig(config);
        EXPECT_TRUE(StartRecordingEngine(host));
        return SelectStartupRecorder(host);
    }

    // The default of -99 is a value no test expects, so an entry that was not written shows up as
    // a failed comparison instead of passing for a real setting.
    int Profile(const char* entry) { return host.GetProfileInt("Settings", entry, -99); }

    FakeHost host;
};

TEST_F(EngineBindingTest, EveryNameBindsThroughTheHolderAndIsCached)
{
    EngineFolder::Get().WriteConfig("");
    ASSERT_TRUE(StartRecordingEngine(host));
    EXPECT_TRUE(OvEngineClass::CanBindAll());
    HMODULE engine = EngineFolder::Get().Engine();
// Expanded once for each name in OV_ENGINE_FUNCTIONS. The first check compares the export's
// address with what OV_ENGINE yields, and using OV_ENGINE there guarantees the name is bound
// before the second check reads the cached pointer. The name is streamed so that a failure tells
// which function is affected.
#define EXPECT_BOUND(name)                                                                     \
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(engine, #name)),                          \
              reinterpret_cast<void*>(OV_ENGINE(name))) << #name;                              \
    EXPECT_EQ(reinterpret_cast<void*>(g_ovEngineEntryPoints.name), reinterpret_cast<void*>(OV_ENGINE(name))) << #name;
    OV_ENGINE_FUNCTIONS(EXPECT_BOUND)
#undef EXPECT_BOUND
}

TEST_F(EngineBindingTest, WithoutAnEngineACallFailsInsteadOfCrashing)
{
    OvEngineClass::Install(NULL);
    EXPECT_EQ(nullptr, OvEngineClass::GetEngineProc("OveInit"));
    // A call through an unbound name must still be callable and give zero or null, whatever its
    // return type.
    EXPECT_EQ(0, OV_ENGINE(CdrIsMount)(1000));
    EXPECT_EQ(nullptr, OV_ENGINE(DiscMgrNew)());
    // The cached pointer is still null after the call above, so the substitute result is not
    // remembered as if it were a real entry point, and a later engine can be bound.
    EXPECT_EQ(nullptr, g_ovEngineEntryPoints.CdrIsMount);
}

TEST_F(EngineBindingTest, MissingLibraryEndsStartUpWithCode13)
{
    // Each library is withheld in turn, with a new host per round so that messages and reports do
    // not add up. Comparing whole vectors also proves that exactly one message and one report of
    // 13 were made.
    for (const char* missing : {"OVDEVICE.dll", "OVENGINE.dll"}) {
        FakeHost failing;
        failing.missingLibrary = missing;
        EXPECT_FALSE(StartRecordingEngine(failing)) << missing;
        EXPECT_EQ(std::vector<std::string>{"IDS_MESSAGEBOX_OVENGINE_FILE_NOT_FOUND"}, failing.messages);
        EXPECT_EQ(std::vector<int>{13}, failing.reports);
    }
}

TEST_F(EngineBindingTest, EngineInitFailuresMapToTheirMessages)
{
    // Statuses 2 and 6 have messages of their own without a number. The remaining rows, including
    // the negative one, share the general message and carry the status in its placeholder: -7 ends
    // in "--ERROR CODE--=-7".
    struct Case {
        int status;
        const char* message;
    } cases[] = {
        {2, "IDS_MESSAGEBOX_OVENGINE_MESSAGES_DB_NOT_FOUND"},
        {6, "IDS_MESSAGEBOX_OVENGINE_ISO96600_DEF_NOT_FOUND"},
        {1, "IDS_MESSAGEBOX_OVENGINE_UNKNOWN_INITIALIZING_ERROR|--ERROR CODE--=1"},
        {-7, "IDS_MESSAGEBOX_OVENGINE_UNKNOWN_INITIALIZING_ERROR|--ERROR CODE--=-7"},
        {41, "IDS_MESSAGEBOX_OVENGINE_UNKNOWN_INITIALIZING_ERROR|--ERROR CODE--=41"},
    };
    for (const Case& c : cases) {
        FakeHost failing;
        // InitResult makes the engine's initialization return the wanted status. The file is
        // rewritten before each start, since that is when the status takes effect.
        EngineFolder::Get().WriteConfig("[Engine]\r\nInitResult=" + std::to_string(c.status) + "\r\n");
        EXPECT_FALSE(StartRecordingEngine(failing)) << c.status;
        EXPECT_EQ(std::vector<std::string>{c.message}, failing.messages) << c.status;
        EXPECT_EQ(std::vector<int>{13}, failing.reports) << c.status;
    }
}

TEST_F(EngineBindingTest, IncompatibleEngineEndsStartUpSilently)
{
    // Unlike a failed initialization, a rejected interface version ends the start with neither a
    // message nor the report of 13, so the return value is the only sign of it.
    EngineFolder::Get().WriteConfig("[Engine]\r\nInterfaceVersion=800\r\n");
    EXPECT_FALSE(StartRecordingEngine(host));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(EngineBindingTest, NoRecorder)
{
    DriveInfoClass* info = StartUp("");
    EXPECT_EQ(0, DriveClass::GetDriveCount());
    EXPECT_EQ(nullptr, DriveClass::GetDriveAt(0));
    EXPECT_EQ(nullptr, DriveClass::FindDriveById(1));
    EXPECT_EQ(std::vector<std::string>{"IDS_MESSAGEBOX_OVENGINE_NO_DRIVE_FOUND"}, host.messages);
    EXPECT_TRUE(host.written.empty());
    // An object is returned even when no recorder exists, with -1 as its drive number. Callers
    // therefore check the number, not the pointer, and still have to delete the object.
    EXPECT_EQ(-1, info->m_nDriveNumber);
    delete info;

    // A scheduled run shows nothing.
    DriveClass::FreeDriveList();
    // The second choice runs on the engine already started, with the list freed and a new host.
    // Only the pending flag differs, so the absence of a message can be put down to it.
    FakeHost scheduled;
    scheduled.pending = TRUE;
    delete SelectStartupRecorder(scheduled);
    EXPECT_TRUE(scheduled.messages.empty());
}

TEST_F(EngineBindingTest, FirstRunChoosesTheOnlyRecorderAndStoresIt)
{
    DriveInfoClass* info = StartUp(Recorders({{5, kCdRecorder}}));
    EXPECT_EQ(5, info->m_nDriveNumber);
    // The vendor takes up ten characters before the product: "KELTO" is followed by five blanks,
    // and "FERN" in the next test by six.
    EXPECT_STREQ("KELTO     VIRTUAL CD-RW", (LPCTSTR)info->m_pName->GetString());
    EXPECT_TRUE(host.messages.empty());
    // Comparing the vector fixes the order of the four writes and shows that nothing else was
    // stored.
    std::vector<std::string> order = {"Settings\\SelectDriveDriveNo", "Settings\\SelectDriveTestWrite",
                                      "Settings\\SelectDriveWriteSpeed", "Settings\\SelectDriveBurf"};
    EXPECT_EQ(order, host.written);
    EXPECT_EQ(5, Profile("SelectDriveDriveNo"));
    EXPECT_EQ(1, Profile("SelectDriveTestWrite"));
    // This is the stored form of "maximum speed" in tenths, 65535 times 10, and not a speed that
    // the recorder lists.
    EXPECT_EQ(655350, Profile("SelectDriveWriteSpeed"));
    EXPECT_EQ(1, Profile("SelectDriveBurf"));
    // The start-up leaves no recorder selected.
    EXPECT_FALSE(DriveClass::GetDriveAt(0)->IsSelected());
    delete info;
}

TEST_F(EngineBindingTest, SavedRecorderIsChosenAgain)
{
    // Only two of the four entries are preset. The empty written list at the end shows that a
    // recorder found again causes no write, even for the entries that are absent. Speed 160 is
    // kept because this recorder lists 16 for CD-R.
    host.profile["Settings\\SelectDriveDriveNo"] = 7;
    host.profile["Settings\\SelectDriveWriteSpeed"] = 160;
    DriveInfoClass* info = StartUp(Recorders({{3, kCdRecorder}, {7, kDvdRecorder}}));
    EXPECT_EQ(7, info->m_nDriveNumber);
    EXPECT_EQ(160, info->m_nWriteSpeed);
    EXPECT_STREQ("FERN      VIRTUAL DVD", (LPCTSTR)info->m_pName->GetString());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.written.empty());
    delete info;
}

TEST_F(EngineBindingTest, VanishedRecorderIsReplacedByTheFirstSelectable)
{
    // Drive 3 is not among recorders 1 and 2, so the first one is taken. The user is told the new
    // recorder's name, and all four settings are written again, not just the drive number.
    host.profile["Settings\\SelectDriveDriveNo"] = 3;
    DriveInfoClass* info = StartUp(Recorders({{1, kCdRecorder}, {2, kDvdRecorder}}));
    EXPECT_EQ(1, info->m_nDriveNumber);
    EXPECT_EQ(std::vector<std::string>{"IDS_MESSAGEBOX_OVENGINE_DRIVE_CHANGED_AFTER_LAST_LAUNCH|"
                                       "--RECORDER NAME--=KELTO     VIRTUAL CD-RW"},
              host.messages);
    EXPECT_EQ(4u, host.written.size());
    EXPECT_EQ(1, Profile("SelectDriveDriveNo"));
    delete info;
}

TEST_F(EngineBindingTest, RecorderThatCannotBeSelected)
{
    // The saved recorder is busy: the next one that can be selected is taken, silently in a
    // scheduled run, and stored.
    host.profile["Settings\\SelectDriveDriveNo"] = 1;
    host.pending = TRUE;
    DriveInfoClass* info =
        StartUp(Recorders({{1, std::string(kCdRecorder) + "Selectable=0\r\n"}, {2, kDvdRecorder}}));
    EXPECT_EQ(2, info->m_nDriveNumber);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(2, Profile("SelectDriveDriveNo"));
    delete info;

    // No recorder can be selected: the saved choice stays and nothing is written.
    DriveClass::FreeDriveList();
    // New recorders are seen only after a restart, so the engine is ended before the configuration
    // is rewritten. This host is not in a scheduled run, so the empty message list below shows
    // that this outcome is silent in itself.
    EndRecordingEngine();
    FakeHost again;
    again.profile["Settings\\SelectDriveDriveNo"] = 1;
    EngineFolder::Get().WriteConfig(Recorders({{1, "Selectable=0\r\n"}, {2, "Selectable=0\r\n"}}));
    ASSERT_TRUE(StartRecordingEngine(again));
    info = SelectStartupRecorder(again);
    EXPECT_EQ(1, info->m_nDriveNumber);
    EXPECT_TRUE(again.written.empty());
    EXPECT_TRUE(again.messages.empty());
    delete info;
}

TEST_F(EngineBindingTest, SettingsAreFittedToTheRecorder)
{
    // Each row gives the stored speed, test write and protection, then the values expected after
    // fitting. For example, 120 is in neither 160 nor 240, so without protection the speed becomes
    // 160 and protection 0. In the DVD-RAM row 30 would match the listed 3, yet it is replaced
    // because those speeds are ignored. For test write 2 means on and 1 off; the stray value 3
    // falls back to 1.
    struct Case {
        const char* name;
        std::string recorder;
        int storedSpeed;
        int storedTestWrite;
        int storedBurf;
        int speed;
        int testWrite;
        int burf;
    } cases[] = {
        // A listed speed stays; an unlisted one becomes the maximum with protection.
        {"listed", kCdRecorder, 160, 1, 1, 160, 1, 1},
        {"unlisted with protection", kCdRecorder, 120, 1, 1, 655350, 1, 1},
        // Without protection the first listed speed is taken and the protection is off.
        {"unlisted without protection",
         "Media=CD-R\r\nCD-R Speeds=16,24\r\nWriteModes=DiscAtOnce\r\n", 120, 1, 1, 160, 1, 0},
        // Only DVD-RAM speeds: nothing counts.
        {"DVD-RAM only", "Media=DVD-RAM\r\nDVD-RAM Speeds=3,5\r\n", 30, 1, 1, 655350, 1, 1},
        // Test write on a recorder that cannot test-write at this speed.
        {"test write refused", "Media=CD-R\r\nCD-R Speeds=16\r\nBufferUnderrun=2\r\n", 160, 2, 1, 160, 1, 1},
        {"test write kept", kCdRecorder, 160, 2, 1, 160, 2, 1},
        {"test write other value", kCdRecorder, 160, 3, 1, 160, 1, 1},
    };
    for (const Case& c : cases) {
        FakeHost local;
        local.profile["Settings\\SelectDriveDriveNo"] = 1;
        local.profile["Settings\\SelectDriveWriteSpeed"] = c.storedSpeed;
        local.profile["Settings\\SelectDriveTestWrite"] = c.storedTestWrite;
        local.profile["Settings\\SelectDriveBurf"] = c.storedBurf;
        EngineFolder::Get().WriteConfig(Recorders({{1, c.recorder}}));
        ASSERT_TRUE(StartRecordingEngine(local)) << c.name;
        DriveInfoClass* info = SelectStartupRecorder(local);
        EXPECT_EQ(c.speed, info->m_nWriteSpeed) << c.name;
        EXPECT_EQ(c.testWrite, info->m_nTestWrite) << c.name;
        EXPECT_EQ(c.burf, info->m_bBufferUnderrun) << c.name;
        delete info;
        // List and engine are taken down in each round because the next row writes another
        // configuration, which needs a new start.
        DriveClass::FreeDriveList();
        EndRecordingEngine();
    }
}

TEST_F(EngineBindingTest, UsbSpeedLimitPreference)
{
    for (int limit : {0, 1}) {
        FakeHost local;
        local.profile["Settings\\PreferenceLimitUsbSpeed"] = limit;
        EngineFolder::Get().WriteConfig(Recorders({{1, kCdRecorder}}));
        ASSERT_TRUE(StartRecordingEngine(local));
        delete SelectStartupRecorder(local);
        // The preference and the engine's switch have opposite senses: limit 1 must leave "no USB
        // limit" at 0, and limit 0 must set it to 1.
        EXPECT_EQ(limit ? 0 : 1, OV_ENGINE(CdrGetNoUsbLimit)()) << limit;
        DriveClass::FreeDriveList();
        EndRecordingEngine();
    }
}

TEST_F(EngineBindingTest, DriveListLookups)
{
    // Drive number 4 appears twice on purpose. Both entries are listed, but the lookup by number
    // returns the first, at index 0.
    EngineFolder::Get().WriteConfig(Recorders({{4, kCdRecorder}, {9, kDvdRecorder}, {4, kDvdRecorder}}));
    ASSERT_TRUE(StartRecordingEngine(host));
    // The result is 1 although three recorders are found, so it is not a count; the number of
    // drives comes from GetDriveCount.
    EXPECT_EQ(1, SearchRecorders(0));
    ASSERT_EQ(3, DriveClass::GetDriveCount());
    EXPECT_EQ(DriveClass::GetDriveAt(0), DriveClass::FindDriveById(4));
    EXPECT_EQ(DriveClass::GetDriveAt(1), DriveClass::FindDriveById(9));
    EXPECT_EQ(nullptr, DriveClass::GetDriveAt(3));
    EXPECT_EQ(nullptr, DriveClass::GetDriveAt(-1));
    EXPECT_EQ(nullptr, DriveClass::FindDriveById(5));

    DriveClass* drive = DriveClass::GetDriveAt(1);
    EXPECT_FALSE(drive->IsSelected());
    ASSERT_TRUE(drive->SelectRecorder());
    int handle = drive->m_hRecorder;
    // Selecting a recorder that is already selected succeeds and keeps its handle, so callers need
    // not ask first and no second handle is opened.
    EXPECT_TRUE(drive->SelectRecorder());
    EXPECT_EQ(handle, drive->m_hRecorder);
    EXPECT_NE(0, drive->PreventMediumRemoval(1, 0));
    EXPECT_EQ(1, drive->m_bMediumLocked);
    drive->Release();
    EXPECT_FALSE(drive->IsSelected());
    // Without a handle the engine refuses, and the flag stays.
    EXPECT_EQ(0, drive->PreventMediumRemoval(0, 0));
    EXPECT_EQ(1, drive->m_bMediumLocked);

    // Freeing the list deselects its recorders.
    ASSERT_TRUE(drive->SelectRecorder());
    // The handle is copied out because drive belongs to the list and must not be used once the
    // list is freed. The engine refusing this number afterwards proves the recorder was really
    // released.
    handle = drive->m_hRecorder;
    DriveClass::FreeDriveList();
    EXPECT_EQ(0, DriveClass::GetDriveCount());
    EXPECT_EQ(0, OV_ENGINE(CdrGetWriteMediumCap)(handle));
}

TEST_F(EngineBindingTest, WriteSpeedList)
{
    EngineFolder::Get().WriteConfig(Recorders({{1, kDvdRecorder}}));
    ASSERT_TRUE(StartRecordingEngine(host));
    SearchRecorders(0);
    DriveClass* drive = DriveClass::GetDriveAt(0);
    ASSERT_TRUE(drive->SelectRecorder());

    // speed is the whole part of tenths, so 2.4x gives 2 and 24. In rows each bit stands for a
    // kind of medium: bit 0 is CD-R and bit 3 DVD-R. The list is sorted by speed, with one entry
    // for a speed shared by several media.
    struct Expected {
        int speed;
        int tenths;
        DWORD rows;
    };
    // CD-R 8x is withheld under the USB limit; DVD-R 2.4x is listed by its tenths.
    OV_ENGINE(CdrSetNoUsbLimit)(0);
    SpeedArray speeds;
    drive->GetWriteSpeeds(speeds, FALSE);
    std::vector<Expected> expected = {{2, 24, 1u << 3}, {4, 40, 1u << 3}, {8, 80, 1u << 3}, {16, 160, 1u << 0}};
    ASSERT_EQ(expected.size(), size_t(speeds.GetSize()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].speed, speeds[i].m_nSpeed) << i;
        EXPECT_EQ(expected[i].tenths, speeds[i].m_nTenths) << i;
        EXPECT_EQ(expected[i].rows, speeds[i].m_dwMediaRows) << i;
    }
    // Unlimited: 8x is offered for CD-R too, and the limit is put back afterwards.
    drive->GetWriteSpeeds(speeds, TRUE);
    ASSERT_EQ(4, speeds.GetSize());
    // CD-R and DVD-R both offer 8x now, so the entry at index 2 carries bits 0 and 3 together,
    // while the number of entries stays at four.
    EXPECT_EQ(DWORD(1u << 0 | 1u << 3), speeds[2].m_dwMediaRows);
    EXPECT_EQ(0, OV_ENGINE(CdrGetNoUsbLimit)());

    EXPECT_TRUE(drive->HasBufferUnderrunProtection(NULL)); // a DVD writer
    EXPECT_FALSE(drive->HasCdBufferUnderrunProtection(NULL));
    EXPECT_TRUE(drive->CanWriteDvdMedium(OV_MEDIUM_DVDR));
    EXPECT_FALSE(drive->CanWriteCdMedium(OV_MEDIUM_CDRW));
    EXPECT_TRUE(drive->CanWriteDiscAtOnce());
}

TEST_F(EngineBindingTest, CdTestWriteAndBufferUnderrunRules)
{
    // The CD-RW list is empty, so 16 is the only speed: 160 tenths can be test-written and 240
    // cannot. The five recorders differ only in their protection keys.
    const std::string cd = "Media=CD-R,CD-RW\r\nCD-R Speeds=16\r\nCD-RW Speeds=\r\n";
    EngineFolder::Get().WriteConfig(Recorders({{1, cd + "BufferUnderrun=1\r\n"},
                                               {2, cd + "BufferUnderrun=2\r\n"},
                                               {3, cd + "BufferUnderrun=1\r\nBufferUnderrunOnInTest=1\r\n"},
                                               {4, cd + "BufferUnderrun=1\r\nBufferUnderrunAlwaysOn=1\r\n"},
                                               {5, cd}}));
    ASSERT_TRUE(StartRecordingEngine(host));
    SearchRecorders(0);
    // The rules take their condition by pointer, and NULL means that the caller sets none. That is
    // why these values need named variables.
    const BOOL on = TRUE;
    const BOOL off = FALSE;
    const int testWriteOn = 2;
    const int testWriteOff = 1;
    // Recorder 2 cannot test-write with protection on; recorder 3 cannot with it off, so there
    // protection cannot be switched in a test. Recorder 4 has protection that cannot be switched
    // at all. Recorder 5 has none, and asking for it does not prevent a test write.
    struct Case {
        int drive;
        BOOL testWriteWithProtectionOn;
        BOOL testWriteWithProtectionOff;
        BOOL protectionInTestWrite;
        BOOL protection;
        BOOL switchable;
        BOOL switchableOutsideTest;
        BOOL switchableInTest;
    } cases[] = {
        {1, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
        {2, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE},
        {3, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE},
        {4, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE},
        {5, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        DriveClass* drive = DriveClass::FindDriveById(c.drive);
        ASSERT_TRUE(drive->SelectRecorder());
        EXPECT_TRUE(drive->CanTestWriteCd(NULL, kMaximumSpeedTenths)) << c.drive;
        EXPECT_EQ(c.testWriteWithProtectionOn, drive->CanTestWriteCd(&on, kMaximumSpeedTenths)) << c.drive;
        EXPECT_EQ(c.testWriteWithProtectionOff, drive->CanTestWriteCd(&off, kMaximumSpeedTenths)) << c.drive;
        EXPECT_EQ(c.protectionInTestWrite, drive->HasCdBufferUnderrunProtection(&testWriteOn)) << c.drive;
        EXPECT_EQ(c.protection, drive->HasCdBufferUnderrunProtection(NULL)) << c.drive;
        EXPECT_EQ(c.switchable, drive->CanSwitchBufferUnderrunProtection(NULL)) << c.drive;
        EXPECT_EQ(c.switchableOutsideTest, drive->CanSwitchBufferUnderrunProtection(&testWriteOff)) << c.drive;
        EXPECT_EQ(c.switchableInTest, drive->CanSwitchBufferUnderrunProtection(&testWriteOn)) << c.drive;
        // A speed the recorder does not list cannot be test-written.
        EXPECT_TRUE(drive->CanTestWriteCd(NULL, 160)) << c.drive;
        EXPECT_FALSE(drive->CanTestWriteCd(NULL, 240)) << c.drive;
        drive->DeselectRecorder();
    }
}

TEST_F(EngineBindingTest, DvdOnlyRecorder)
{
    // Speed 8 is listed for both media, so the last two checks at 80 tenths differ only in the
    // medium, 17 for DVD-R and 27 for DVD+R. Speed 3 is not listed, which is why 30 tenths is
    // refused while 40 is accepted.
    EngineFolder::Get().WriteConfig(Recorders({{1, "Media=DVD-R,DVD+R\r\nDVD-R Speeds=4,8\r\nDVD+R Speeds=8\r\n"}}));
    ASSERT_TRUE(StartRecordingEngine(host));
    SearchRecorders(0);
    DriveClass* drive = DriveClass::GetDriveAt(0);
    ASSERT_TRUE(drive->SelectRecorder());
    const BOOL on = TRUE;
    const int testWriteOn = 2;
    EXPECT_FALSE(drive->CanTestWriteCd(&on, kMaximumSpeedTenths));
    EXPECT_FALSE(drive->HasCdBufferUnderrunProtection(&testWriteOn));
    EXPECT_FALSE(drive->CanSwitchBufferUnderrunProtection(NULL));
    EXPECT_TRUE(drive->HasBufferUnderrunProtection(NULL));
    EXPECT_TRUE(drive->CanWriteDiscAtOnce());
    EXPECT_TRUE(drive->CanWriteDvdDiscAtOnce(27));
    EXPECT_FALSE(drive->CanWriteDvdDiscAtOnce(26));
    // Test writes: DVD-R speeds only, never in the DVD-RAM or restricted-overwrite modes.
    EXPECT_TRUE(drive->CanTestWrite(&on, 5, 40));
    EXPECT_FALSE(drive->CanTestWrite(&on, 5, 30));
    EXPECT_TRUE(drive->CanTestWrite(&on, 0, kMaximumSpeedTenths));
    EXPECT_FALSE(drive->CanTestWrite(&on, 4, kMaximumSpeedTenths));
    EXPECT_FALSE(drive->CanTestWrite(&on, 6, kMaximumSpeedTenths));
    // At one speed a DVD-R can be test-written and a DVD+R cannot.
    EXPECT_TRUE(drive->CanTestWriteDvd(5, 17, 80));
    EXPECT_FALSE(drive->CanTestWriteDvd(5, 27, 80));
}

} // namespace
