// Engine calls of the write flow: the write-option record, the test-write reset, the recorder
// capabilities and battery check read from the virtual recorders' configuration, the sector
// sizes of track forms, and the progress display the programs drive.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "OvRecording.h"
#include "OvTools.h"

namespace {

// Runs the engine's calls against two virtual recorders described by the text below and checks
// what each call returns or leaves in its record. The fixture selects both recorders before each
// test, so a CD recorder and a DVD recorder with different settings can be asked the same
// question. The progress test takes the engine's callbacks through a plain function and a global
// pointer, which must point to a live vector for as long as the callback is registered.
const char kWriteInfoRecorders[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nVendor=KELTO\r\nProduct=PORTABLE CD-RW\r\nMedia=CD-R, CD-RW\r\n"
    "WriteModes=Incremental, DiscAtOnce, SessionAtOnce\r\nRawDiscAtOnce=1\r\nSaoLimit=1\r\n"
    "MultiSessionAudio=1\r\nBattery=2 30 100\r\nMediumFolder=media\\one\r\n"
    "[Recorder2]\r\nVendor=FERN\r\nProduct=VIRTUAL DVD\r\nMedia=DVD+R, DVD+RW\r\nWriteModes=Incremental\r\n"
    "RawDiscAtOnce=1\r\nDvdPlusTestWrite=1\r\nMediumFolder=media\\two\r\n";

const char kBlankCd[] = "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n";

class EngineWriteInfoTest : public EngineTest {
protected:
    void SetUp() override
    {
        SetUpWithMedia(kWriteInfoRecorders, kBlankCd);
        // A failed ASSERT inside a helper leaves only that helper, so the failure is looked up
        // here before the handle is used.
        if (HasFatalFailure())
            return;
        m_portable = m_handle;
        m_dvd = OV(OveSelectRecorder)(&m_records[1]);
        ASSERT_NE(OV_NO_RECORDER, m_dvd);
    }
    void TearDown() override
    {
        // Needed even though the progress test unregisters itself: a failed ASSERT there returns
        // early and leaves g_events pointing at a vector that no longer exists.
        OV(OveProgressRegisterCallBack)(nullptr);
        EngineTest::TearDown();
    }

    int m_portable = OV_NO_RECORDER;
    int m_dvd = OV_NO_RECORDER;
};

TEST_F(EngineWriteInfoTest, RecordCallsSetWhatTheRecordingReads)
{
    _tagOvWriteOptions record;
    memset(&record, 0, sizeof(record));
    ASSERT_NE(0, OV(InfoSetWriteMode)(&record, 1));
    EXPECT_EQ(1u, record.dwWriteMode);
    EXPECT_EQ(0u, record.dwFlag8);
    ASSERT_NE(0, OV(InfoSetWriteMode)(&record, 0));
    EXPECT_EQ(1u, record.dwFlag8);
    // Mode 7 is refused and must leave the record alone, so the read after it still gives the 0
    // set before.
    EXPECT_EQ(0, OV(InfoSetWriteMode)(&record, 7));
    EXPECT_EQ(0, OV(InfoGetWriteMode)(&record));

    // The 5 is stored as 1: the field holds a yes or no, not the argument.
    ASSERT_NE(0, OV(InfoSetVerifyMode)(&record, 5));
    EXPECT_EQ(1, record.bVerify);
    EXPECT_EQ(1, OV(InfoIsVerifyMode)(&record));
    ASSERT_NE(0, OV(InfoSetWriteSpeed)(&record, 16));
    EXPECT_EQ(16u, record.dwWriteSpeed);
    // 65545 does not fit in 16 bits and is held at 65535; plain truncation would give 9.
    ASSERT_NE(0, OV(InfoSetWriteSpeed)(&record, 6554 * 10 + 5));
    EXPECT_EQ(0xFFFFu, record.dwWriteSpeed);
    ASSERT_NE(0, OV(InfoSetSessionMode)(&record, 2));
    EXPECT_EQ(2, record.bSessionMode);
    EXPECT_EQ(0, OV(InfoSetSessionMode)(&record, 3));

    // A test pass that the write follows: after the reset the record asks for the write.
    ASSERT_NE(0, OV(InfoSetTestWrite)(&record, 2));
    EXPECT_EQ(1, OV(InfoIsTestAfterWrite)(&record));
    EXPECT_EQ(0, OV(InfoSetTestWrite)(&record, 0));
    ASSERT_NE(0, OV(OvRecResetTestWrite)(m_portable, &record));
    EXPECT_EQ(1u, record.dwTestWrite);
    EXPECT_EQ(0, OV(InfoIsTestAfterWrite)(&record));
    EXPECT_EQ(0, OV(OvRecResetTestWrite)(OV_NO_RECORDER, &record));
    EXPECT_EQ(0, OV(InfoSetWriteMode)(nullptr, 1));
    EXPECT_EQ(0, OV(DiscMgrCueSheetInit)(nullptr));
    // Nothing stands by: no session to lay out again.
    EXPECT_EQ(0, OV(DiscMgrCueSheetInit)(&record));
    EXPECT_NE(0, OV(Udf102RemoveUdfImage)());

    ASSERT_NE(0, OV(DiscMgrSetbEnhancedCD)(1));
    EXPECT_EQ(1, OV(DiscMgrGetbEnhancedCD)());
    // This flag is set without a record, so the test puts it back to 0 itself.
    ASSERT_NE(0, OV(DiscMgrSetbEnhancedCD)(0));
    EXPECT_EQ(0, OV(DiscMgrGetbEnhancedCD)());
}

TEST_F(EngineWriteInfoTest, CapabilitiesAndBatteryFollowTheRecorder)
{
    // The portable's configuration lists three write modes, and 7 has three bits set.
    EXPECT_EQ(7, OV(CdrGetWriteModeCap)(m_portable));
    EXPECT_EQ(1, OV(CdrRawDAOCap)(m_portable, 0));
    // Raw disc at once needs disc at once.
    EXPECT_EQ(0, OV(CdrRawDAOCap)(m_dvd, 0));
    EXPECT_EQ(1, OV(CdrSAOLimitCap)(m_portable));
    EXPECT_EQ(0, OV(CdrSAOLimitCap)(m_dvd));
    EXPECT_EQ(1, OV(CdrMultiSesCDDACap)(m_portable));
    EXPECT_EQ(0, OV(CdrMultiSesCDDACap)(m_dvd));
    EXPECT_EQ(0, OV(CdrDVDpRWTestWriteCap)(m_portable));
    // The single key DvdPlusTestWrite=1 makes both this call and the next answer 1.
    EXPECT_EQ(1, OV(CdrDVDpRWTestWriteCap)(m_dvd));
    EXPECT_EQ(1, OV(CdrDVDpRTestWriteCap)(m_dvd));
    EXPECT_EQ(0, OV(CdrSAOLimitCap)(OV_NO_RECORDER));

    // Track form and expected sector size in bytes; forms 0 and 36 have no size and give 0.
    struct {
        int form, size;
    } forms[] = {{1, 2352}, {17, 2048}, {35, 2336}, {0, 0}, {36, 0}};
    for (const auto& f : forms)
        EXPECT_EQ(f.size, OV(CdrGetFormSize)(0, 0, f.form)) << f.form;

    // Discharging at 30 %: enough for an image, not for a write. No battery: always enough.
    _tagOvBatteryInfo battery;
    ASSERT_EQ(1, OV(CdrBatteryInfoCap)(m_portable));
    ASSERT_NE(0, OV(CdrGetBatteryInfo)(m_portable, &battery));
    // The line Battery=2 30 100 holds the state, the charge and the full charge, in that order.
    EXPECT_EQ(30, battery.nCharge);
    EXPECT_EQ(100, battery.nFullCharge);
    EXPECT_EQ(2u, battery.dwState);
    EXPECT_EQ(0, OV(OvRecChkBatteryInfo)(m_portable, 0));
    EXPECT_EQ(1, OV(OvRecChkBatteryInfo)(m_portable, 1));
    EXPECT_EQ(0, OV(CdrBatteryInfoCap)(m_dvd));
    EXPECT_EQ(0, OV(CdrGetBatteryInfo)(m_dvd, &battery));
    EXPECT_EQ(1, OV(OvRecChkBatteryInfo)(m_dvd, 0));
}

// Keeps its own copy of the text, so an event can be checked after the callback has returned.
struct SeenEvent {
    uint32_t code;
    uint32_t value;
    std::string text;
};
std::vector<SeenEvent>* g_events = nullptr;

// Appends without testing g_events for null, so the pointer is set before registering and cleared
// only after unregistering.
int OVAPI NoteEvent(void* record)
{
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    g_events->push_back(SeenEvent{event->dwCode, event->dwValue, event->szText});
    return 1;
}

TEST_F(EngineWriteInfoTest, ProgressCallsRaiseTheDisplaysEvents)
{
    std::vector<SeenEvent> events;
    g_events = &events;
    OV(OveProgressRegisterCallBack)(NoteEvent);
    // Packs four letters with the first in the high byte, here 0x444D4752; a literal of four
    // characters would have a value that depends on the compiler.
    const uint32_t manager = ('D' << 24) | ('M' << 16) | ('G' << 8) | 'R';
    const uint32_t who = ('D' << 24) | ('W' << 16) | ('H' << 8) | 'O';
    ASSERT_NE(0, OV(ProgressShow)(1));
    EXPECT_EQ(1, OV(ProgressIsShow)());
    OV(ProgressSetMode)(1);
    EXPECT_EQ(1, OV(ProgressGetMode)());
    OV(ProgressShowWho)(manager, who, 0);
    ASSERT_NE(nullptr, OV(ProgressGetWho)());
    EXPECT_STREQ("Writing the disc", OV(ProgressGetWho)());
    OV(ProgressSetTime)(90);
    EXPECT_EQ(0, OV(ProgressSetTime)(-1));
    OV(ProgressShowCache)(1);
    OV(ProgressSetWhoExStr)("Copy 2");
    EXPECT_STREQ("Copy 2", OV(ProgressGetWho)());
    OV(ProgressClearWho)();
    EXPECT_EQ(nullptr, OV(ProgressGetWho)());
    ASSERT_NE(0, OV(ProgressShow)(0));
    EXPECT_EQ(0, OV(ProgressIsShow)());
    OV(OveProgressRegisterCallBack)(nullptr);
    g_events = nullptr;

    std::vector<uint32_t> codes;
    for (const SeenEvent& e : events)
        codes.push_back(e.code);
    // The whole order is compared, so an extra event fails as well as a missing one.
    // ProgressClearWho alone raises the last WHO, WHAT and WHERE, while ProgressSetMode and the
    // refused time of -1 raise nothing.
    const std::vector<uint32_t> expected = {0x01, OV_PROGRESS_WHO, 0x41, 0x43, OV_PROGRESS_LOWER_SHOW, OV_PROGRESS_WHO,
                                            OV_PROGRESS_WHO, OV_PROGRESS_WHAT, OV_PROGRESS_WHERE, 0x02};
    EXPECT_EQ(expected, codes);
    // The EXPECT above does not stop the test, so the count is asserted before events 1 and 3 are
    // indexed.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ("Writing the disc", events[1].text);
    EXPECT_EQ(90u, events[3].value);
}

} // namespace
