// The medium in the recorder (tray lock, records, free room, write settings), the volume label
// of the disc back-end and the recording of a session, on the virtual recorder.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "DiscBackupSupport.h"
#include "DiscCallbackClass.h"
#include "DiscClass.h"
#include "DiscDirectoryClass.h"
#include "DriveClass.h"
#include "FilePath.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "BackupRestoreFunctionClass.h"
#include "BackupVolumeRequest.h"

namespace
{
// Stops the recording at the n-th question (never with -1) and records the holds asked.
class StopAfter : public DiscCallbackClass
{
public:
    // The argument is the number of questions answered FALSE before the stop. StopAfter(2) lets
    // the first two pass and answers TRUE from the third on.
    explicit StopAfter(int questions) : m_left(questions) {}
    void ShowProgress(BOOL) override {}
    void EnableCancel(BOOL) override {}
    BOOL IsCancelEnabled() override { return TRUE; }
    BOOL IsStopRequested() override
    {
        // The sign test comes first, so a count of -1 is never touched and never stops. Starting
        // at 2, the values compared with 0 are 2, 1 and 0. The third comparison sets the flag and
        // leaves the count at -1, which ends the counting, and m_stopped keeps all later answers
        // TRUE.
        if (m_left >= 0 && m_left-- == 0)
            m_stopped = TRUE;
        return m_stopped;
    }
    BOOL IsOnHold() override { return FALSE; }
    void SetStatusLines(const CString&, const CString&) override {}
    BOOL WasStopped() override { return m_stopped; }
    void RefreshCancel() override {}
    void SetReadPhase(int) override {}

private:
    int m_left;
    BOOL m_stopped = FALSE;
};

class DiscMedium : public DiscTest
{
protected:
    // Reads the tray state from the ini file in the virtual recorder's folder, not through the
    // recorder object, so a test can check what really happened to the drive. An absent file or
    // key leaves an empty string, which counts as closed. Letter case does not matter.
    bool TrayOpen()
    {
        char tray[16] = "";
        ::GetPrivateProfileStringA("Medium", "Tray", "", tray, sizeof(tray), (m_driveFolder + "\\Medium.ini").c_str());
        return lstrcmpiA(tray, "Open") == 0;
    }

    // Records one file as a session of the medium in the drive; the engine's result.
    BOOL RecordFile(DiscClass* disc, const char* name, uint32_t passes, int writeMode, DiscCallbackClass* callback,
                    BOOL eject = FALSE)
    {
        // The tree holds only the path of the source file, so the folder object has to live until
        // PrepareAppendSession has returned.
        TempFolder source("disc-medium-src");
        WriteBytes(source.Path(name), 5000, 7, false);
        DiscDirectoryClass* top = CreateDiscTree();
        // Files hang below the root node, and the session is prepared from it. The top is kept as
        // well because DeleteDiscTree has to be given the top, not the root.
        DiscDirectoryClass* root = GetDiscTreeRoot(top);
        root->AddSourcePath(name, source.Path(name), 0, 0);
        OV_ENGINE(IsoSetExtention)(OV_ISO_EXTENSION_JOLIET, 1);
        OV_ENGINE(DiscMgrFirstIso)();
        OvDiscLayout layout = OV_ENGINE(DiscMgrNew)();
        unsigned char header[OV_DISC_HEADER_SIZE] = {};
        // The header is fetched, changed and written back, so the fields that are not set here
        // keep the engine's values. The element record below is handled the same way.
        OV_ENGINE(DiscMgrGetDiscHeader)(layout, header);
        header[0] = 1;
        OV_ENGINE(DiscMgrSetDiscHeader)(layout, header);
        OvElement element = OV_ENGINE(DiscMgrAddElement)(layout, 4);
        unsigned char record[OV_ELEMENT_SIZE] = {};
        OV_ENGINE(Iso9660GetElement)(element, record);
        record[OV_ELEMENT_FILE_SYSTEM] = OV_FS_ISO9660;
        OV_ENGINE(Iso9660SetElement)(element, record);
        _tagOvWriteOptions options = {};
        options.dwWriteMode = static_cast<uint32_t>(writeMode);
        // The callers use this as two bits: 1 records, 2 only tests, 3 tests and then records, and
        // 0 asks for neither pass.
        options.dwTestWrite = passes;
        options.dwFlag8 = 1;
        options.dwReadSpeed = 0xFFFF;
        options.dwWriteSpeed = 65535;
        // The result is kept in a variable because the layout and the tree still have to be
        // released, whether the recording succeeded or not. Both stay in use until this call
        // returns.
        const BOOL result = root->PrepareAppendSession(disc, options, layout, eject, callback);
        OV_ENGINE(DiscMgrClose)(layout);
        DeleteDiscTree(top);
        return result;
    }
};
}

// Walks one disc object through its life. OpenDisc gives NULL until the recorder is selected and a
// medium is in, then locks the medium. CloseDisc undoes the lock and hands the recorder back. The
// lock is checked both in the recorder object and in the state of the virtual medium, so the two
// cannot drift apart unnoticed.
TEST_F(DiscMedium, OpeningLocksTheTrayOnceAndClosingUnlocksIt)
{
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder != NULL);
    // Not selected, or no medium: no disc object.
    EXPECT_TRUE(DiscClass::OpenDisc(recorder) == NULL);
    ASSERT_TRUE(recorder->SelectRecorder());
    EXPECT_TRUE(DiscClass::OpenDisc(recorder) == NULL);

    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-RW 15360"));
    DiscClass* disc = DiscClass::OpenDisc(recorder);
    ASSERT_TRUE(disc != NULL);
    EXPECT_EQ(1, recorder->m_bMediumLocked);
    EXPECT_EQ(1, MediumValue("Locked", 0));
    // The lock doubles as the mark that a disc object exists, so the first object must be closed
    // before the medium can be opened again.
    EXPECT_TRUE(DiscClass::OpenDisc(recorder) == NULL) << "a second object on a locked medium";
    EXPECT_TRUE(disc->IsBlank());
    EXPECT_EQ(0, disc->GetLastTrackNumber());
    EXPECT_EQ(15360u, disc->GetFreeSectors());
    EXPECT_EQ(0, disc->GetCurrentProfile());
    EXPECT_TRUE(disc->CanWriteDiscAtOnce());
    // Disc at once only when asked for.
    EXPECT_EQ(1, disc->ChooseWriteMode(1));
    EXPECT_EQ(0, disc->ChooseWriteMode(0));

    EXPECT_EQ(recorder, DiscClass::CloseDisc(disc));
    EXPECT_EQ(0, recorder->m_bMediumLocked);
    EXPECT_EQ(0, MediumValue("Locked", 1));
    EXPECT_TRUE(DiscClass::CloseDisc(NULL) == NULL);
}

// Records two sessions on a disc of 20000 sectors and checks what the disc object then reports
// about the open rest. The free room shrinks and disc-at-once is no longer offered, even when it
// is asked for.
TEST_F(DiscMedium, AppendableDiscCountsItsNextTrackAndFreeRoom)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R 20000"));
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder->SelectRecorder());
    for (const char* name : {"one.bin", "two.bin"})
    {
        // Each session gets a new disc object, closed before the next round, because a medium that
        // is still locked gives none. RecordFile does not eject by default, so the same disc stays
        // in the drive.
        DiscClass* disc = DiscClass::OpenDisc(recorder);
        ASSERT_TRUE(disc != NULL);
        ASSERT_TRUE(RecordFile(disc, name, 1, 0, NULL));
        DiscClass::CloseDisc(disc);
    }
    DiscClass* disc = DiscClass::OpenDisc(recorder);
    ASSERT_TRUE(disc != NULL);
    EXPECT_FALSE(disc->IsBlank());
    // Two finished tracks: the next, empty track is the last one.
    EXPECT_EQ(3, disc->GetLastTrackNumber());
    const _tagCdrTrackInfo* next = disc->GetTrackInfo(3);
    ASSERT_TRUE(next != NULL);
    // The next writable address is counted from 150, so 150 is taken off to get the sectors
    // already used. With a next writable address of 5150, 5000 sectors are used and 15000 of the
    // 20000 remain.
    EXPECT_EQ(20000u - (next->dwNextWritable - 150), disc->GetFreeSectors());
    EXPECT_TRUE(disc->FindFirstTrackOfSession(2) != NULL);
    EXPECT_TRUE(disc->FindFirstTrackOfSession(7) == NULL);
    EXPECT_TRUE(disc->GetTrackInfo(4) == NULL);
    EXPECT_FALSE(disc->CanWriteDiscAtOnce()) << "disc at once needs a blank disc";
    EXPECT_EQ(0, disc->ChooseWriteMode(1));
    DiscClass::CloseDisc(disc);
}

TEST_F(DiscMedium, DvdRomProfileIsRefinedByTheBookKind)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert DVD+R"));
    ::WritePrivateProfileStringA("Medium", "Profile", "16", (m_driveFolder + "\\Medium.ini").c_str());
    // The profile in the ini file was overwritten after the insert and must be in place before the
    // disc is opened. The recorder then reports 16, the DVD-ROM profile, for a DVD+R medium, and
    // the disc object has to answer 27, the DVD+R profile, from the book kind.
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder->SelectRecorder());
    DiscClass* disc = DiscClass::OpenDisc(recorder);
    ASSERT_TRUE(disc != NULL);
    EXPECT_EQ(27, disc->GetCurrentProfile());
    EXPECT_TRUE(disc->IsDvd());
    // DVD+R is written in sequential mode, and its own speed row offers 2.4x as 2.
    EXPECT_EQ(5, disc->GetWriteModeForMedium(0));
    SpeedArray speeds;
    disc->GetWriteSpeeds(speeds, FALSE);
    ASSERT_EQ(3, speeds.GetSize());
    EXPECT_EQ(2, speeds[0].m_nSpeed);
    // The speed is also kept in tenths, so 2.4x is 24 there while the whole number beside it is
    // cut to 2.
    EXPECT_EQ(24, speeds[0].m_nTenths);
    DiscClass::CloseDisc(disc);
}

TEST_F(DiscMedium, WriteSpeedIsChosenFromTheMediumsList)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder->SelectRecorder());
    DiscClass* disc = DiscClass::OpenDisc(recorder);
    ASSERT_TRUE(disc != NULL);
    struct Case
    {
        int requested;
        BOOL protection;
        int expected;
    };
    // The CD-R row offers 8, 16 and 24 (the USB limit lifted for the test).
    OV_ENGINE(CdrSetNoUsbLimit)(1);
    // Without protection a request of 0 takes the slowest speed, 8, and with protection the
    // fastest, 24. Other requests take the highest offered speed that does not exceed them: 20
    // gives 16, and 65535 or 70000 gives 24. A request below the whole list, such as 4, gives the
    // slowest speed, 8.
    const Case cases[] = {
        {0, FALSE, 8}, {0, TRUE, 24}, {65535, FALSE, 24}, {70000, TRUE, 24},
        {20, FALSE, 16}, {16, FALSE, 16}, {4, FALSE, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, disc->ChooseWriteSpeed(c.requested, FALSE, c.protection))
            << "request " << c.requested << " protection " << c.protection;
    DiscClass::CloseDisc(disc);
}

// A closed or write-protected disc can still be opened, so it can be looked at. It is the three
// write questions that have to answer no.
TEST_F(DiscMedium, ClosedOrProtectedMediaAreNotWritable)
{
    const char* setups[] = {"State=Closed", "WriteProtected=1"};
    for (const char* setup : setups)
    {
        ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
        const std::string ini = m_driveFolder + "\\Medium.ini";
        // The setup is split at the equals sign into key and value, so "State=Closed" sets the key
        // State to Closed. This is done after the insert and before OpenDisc, so the disc object
        // meets the changed medium.
        const std::string line = setup;
        ::WritePrivateProfileStringA("Medium", line.substr(0, line.find('=')).c_str(),
                                     line.substr(line.find('=') + 1).c_str(), ini.c_str());
        DriveClass* recorder = Recorder();
        ASSERT_TRUE(recorder->SelectRecorder());
        DiscClass* disc = DiscClass::OpenDisc(recorder);
        ASSERT_TRUE(disc != NULL) << setup;
        EXPECT_FALSE(disc->IsWritable()) << setup;
        EXPECT_FALSE(disc->CanWriteDiscAtOnce()) << setup;
        EXPECT_FALSE(disc->CanWriteIncrementally()) << setup;
        DiscClass::CloseDisc(disc);
    }
}

TEST(VolumeLabel, IsFittedToTheDescriptorField)
{
    struct Case
    {
        const char* preference;
        const char* label;
    };
    // Letters become capitals, and blanks and separators become underscores. In "a:b/c\d*e?" the
    // last character would leave an underscore at the end, and that one is dropped. A preference
    // that is empty or all blanks gives the default MYDATA. The long text has 37 characters and is
    // cut after 32, in the middle of its last word.
    const Case cases[] = {
        {"MYDATA", "MYDATA"},
        {"backup 2024", "BACKUP_2024"},
        {"a:b/c\\d*e?", "A_B_C_D_E"},
        {"", "MYDATA"},
        {"   ", "MYDATA"},
        {"Monthly backup of the accounts folder", "MONTHLY_BACKUP_OF_THE_ACCOUNTS_F"},
        {"\x95\x5C\x8E\xA6", "MYDATA"},
    };
    for (const Case& c : cases)
    {
        const CString label = OVEngineFunctionClass::MakeVolumeLabel(c.preference);
        EXPECT_STREQ(c.label, label) << c.preference;
        EXPECT_LE(label.GetLength(), OVEngineFunctionClass::kVolumeLabelCapacity);
    }
}

TEST_F(DiscMedium, SessionPassesFollowTheTestWriteField)
{
    struct Case
    {
        const char* name;
        uint32_t passes;
        int writeMode;
        BOOL eject;
        BOOL result;
        int sessions;
        bool trayOpen;
    };
    // A session counts only when the write pass ran, and the tray opens only when a session was
    // written and an eject was asked for. So a test alone succeeds with 0 sessions and a closed
    // tray, although its eject flag is set.
    const Case cases[] = {
        // Test and write in disc-at-once: the cue sheet is kept for the write pass.
        {"test then write, disc at once", 3, 1, TRUE, TRUE, 1, true},
        // A test write alone writes nothing and does not eject.
        {"test only", 2, 0, TRUE, TRUE, 0, false},
        // Neither pass: nothing recorded, and no success.
        {"no pass", 0, 0, TRUE, FALSE, 0, false},
        {"write without eject", 1, 0, FALSE, TRUE, 1, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
        DriveClass* recorder = Recorder();
        ASSERT_TRUE(recorder->SelectRecorder());
        DiscClass* disc = DiscClass::OpenDisc(recorder);
        ASSERT_TRUE(disc != NULL);
        EXPECT_EQ(c.result, RecordFile(disc, "data.bin", c.passes, c.writeMode, NULL, c.eject)) << c.name;
        EXPECT_EQ(c.sessions, MediumValue("Sessions", 0)) << c.name;
        EXPECT_EQ(c.trayOpen, TrayOpen()) << c.name;
        // This is checked before CloseDisc, which would unlock the medium as well. It shows that
        // the recording itself gives up the lock.
        EXPECT_EQ(0, recorder->m_bMediumLocked) << c.name << ": the medium is unlocked afterwards";
        DiscClass::CloseDisc(disc);
        // The case that ejects leaves the tray open. It is closed here so that the next case does
        // not find an open tray that it did not cause.
        Medium(m_driveFolder, "close");
    }
}

TEST_F(DiscMedium, StopBetweenThePassesUnlocksWithoutWriting)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder->SelectRecorder());
    DiscClass* disc = DiscClass::OpenDisc(recorder);
    // The test pass is over when the stop arrives, so this checks the way out between two passes:
    // the result is FALSE, no session exists and the lock is gone, although both an eject and a
    // write pass were asked for.
    ASSERT_TRUE(disc != NULL);
    // The first question comes before stand-by, the second before the test pass, the third
    // before the write pass.
    StopAfter callback(2);
    EXPECT_FALSE(RecordFile(disc, "data.bin", 3, 0, &callback, TRUE));
    EXPECT_EQ(0, MediumValue("Sessions", 0));
    EXPECT_EQ(0, recorder->m_bMediumLocked);
    EXPECT_EQ(0, MediumValue("Locked", 1));
    EXPECT_FALSE(TrayOpen()) << "a stopped recording does not eject";
    DiscClass::CloseDisc(disc);
}
TEST_F(DiscMedium, BackEndChangesOnlyItsImageTreeUntilCommit)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-RW 15360"));
    TempFolder source("disc-backend-src");
    WriteText(source.Path("one.txt"), "one");
    WriteText(source.Path("two.txt"), "second file");
    OVEngineFunctionClass backEnd(&m_host);
    // The back-end holds only a pointer to this object, so the object must stay alive while the
    // back-end is working.
    BackupRestoreCallbackClass context;
    backEnd.callbackContext = &context;
    ASSERT_TRUE(backEnd.OpenForWrite(NULL, -1));
    EXPECT_EQ(1, MediumValue("Locked", 0));
    // A blank disc: the whole capacity is free, and the larger reserve applies.
    EXPECT_EQ(15360LL * 2048, backEnd.GetFreeSpace());
    // The reserve is 11250 sectors of 2048 bytes, which makes 23040000 bytes.
    EXPECT_EQ(23040000u, backEnd.GetReservedBytes());

    // Names right below the root are written, replaced, moved and deleted like deeper ones.
    EXPECT_TRUE(backEnd.WriteFile(source.Path("one.txt"), "Set.fcd.new"));
    EXPECT_TRUE(backEnd.WriteFile(source.Path("two.txt"), "Set.fcd.new"));
    // The counter adds up every write: 3 bytes of "one" and 11 of "second file" make 14, although
    // the second write replaced the first under the same name.
    EXPECT_EQ(3u + 11u, backEnd.GetWrittenBytes());
    EXPECT_TRUE(backEnd.MoveFile("Set.fcd.new", "Set.fcd"));
    EXPECT_FALSE(backEnd.Exists("Set.fcd.new", NULL));
    // The flag starts with the opposite of the expected answer, so a call that left it alone would
    // fail the check below.
    BOOL isFolder = TRUE;
    EXPECT_TRUE(backEnd.Exists("Set.fcd", &isFolder));
    EXPECT_FALSE(isFolder);
    // One call creates both levels: "Set Data" did not exist yet and is found as a folder further
    // down.
    EXPECT_TRUE(backEnd.CreateFolder("Set Data\\20240101000000"));
    EXPECT_TRUE(backEnd.WriteFile(source.Path("one.txt"), "Set Data\\20240101000000\\BUP00001.DAT"));
    EXPECT_TRUE(backEnd.Exists("Set Data", &isFolder));
    EXPECT_TRUE(isFolder);

    // The listing of the root in the tree's order.
    std::vector<std::string> listed;
    {
        // The holder lives in a block of its own, so the iterator is gone before the tree is
        // changed below. An empty name marks the end of the listing.
        BackupRestoreFunctionClass::ChildIteratorHolder holder(&backEnd, backEnd.CreateIterator(""));
        for (CString entry; !holder.GetNext(entry).IsEmpty();)
            listed.push_back(entry.GetString());
    }
    // Sorting by character would put "Set Data" first, because a blank comes before a dot. The
    // expected order shows that the listing is not sorted.
    EXPECT_EQ((std::vector<std::string>{"Set.fcd", "Set Data"}), listed);

    EXPECT_TRUE(backEnd.RemoveFolder("Set Data"));
    EXPECT_FALSE(backEnd.Exists("Set Data\\20240101000000\\BUP00001.DAT", NULL));
    EXPECT_TRUE(backEnd.DeleteFile("Set.fcd"));
    // Deleting a name that is already gone is reported as a failure, not passed over.
    EXPECT_FALSE(backEnd.DeleteFile("Set.fcd"));

    // Dropping the image closes the back-end and frees the medium; nothing was written.
    EXPECT_TRUE(backEnd.Commit(NULL, FALSE));
    EXPECT_FALSE(backEnd.isOpen);
    EXPECT_EQ(0, MediumValue("Locked", 1));
    EXPECT_EQ(0, MediumValue("Sessions", 0));
    EXPECT_TRUE(backEnd.Commit(NULL, TRUE)) << "a closed back-end has nothing to record";
}

TEST_F(DiscMedium, TrayButtonOfTheMediumPromptTogglesTheTray)
{
    ASSERT_TRUE(Medium(m_driveFolder, "insert CD-R"));
    DriveClass* recorder = Recorder();
    ASSERT_TRUE(recorder->SelectRecorder());
    // Another button ends the box as usual and leaves the tray alone.
    EXPECT_EQ(0, OnRequestVolumeTrayButton(NULL, recorder, 610));
    EXPECT_FALSE(TrayOpen());
    // Each press of the tray button opens a closed tray and closes an open one; the box stays,
    // and the medium is left unlocked as it was.
    for (bool open : {true, false, true})
    {
        EXPECT_EQ(1, OnRequestVolumeTrayButton(NULL, recorder, 611));
        EXPECT_EQ(open, TrayOpen());
        EXPECT_EQ(0, recorder->m_bMediumLocked);
        EXPECT_EQ(0, MediumValue("Locked", 1));
    }
}
