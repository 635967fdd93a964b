// The recorder selection dialog on virtual recorders: the list, the speeds, simulation and
// protection fitted to each recorder, and the choice stored in the profile on OK.
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "DiscScreenSupport.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "SelectDriveDialog.h"
#include "UIString.h"
#include "WriteSpeedComboBox.h"
#include "resource.h"

namespace
{
// Four recorders whose DriveNumber values 3, 4, 6, 5 deliberately differ from their list positions
// 0 to 3, so a mix-up of the two shows. The first has both CD-R and CD-RW speeds and buffer
// underrun protection, the third has neither CD-RW nor protection, and the fourth is listed but
// has Selectable=0. The tests compare exact texts built from these values, so a change here
// reaches nearly all of them.
const char kRecorders[] =
    "[Recorders]\r\nCount=4\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=3\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nRevision=1.00\r\n"
    "Generic=1\r\nMedia=CD-R, CD-RW\r\nBufferUnderrun=1\r\nCD-R Speeds=4,8,16,24\r\nCD-RW Speeds=4,10\r\n"
    "MediumFolder=media\\cd\r\n"
    "[Recorder2]\r\nId=2\r\nDriveNumber=4\r\nVendor=FERN\r\nProduct=VIRTUAL DVD\r\nRevision=2.10\r\n"
    "Media=DVD+R, DVD-RAM\r\nDVD+R Speeds=2.4,4,8\r\nDVD-RAM Speeds=2,3\r\nMediumFolder=media\\dvd\r\n"
    "[Recorder3]\r\nId=3\r\nDriveNumber=6\r\nVendor=PLAIN\r\nProduct=VIRTUAL CD-R\r\nMedia=CD-R\r\n"
    "CD-R Speeds=8,16\r\nMediumFolder=media\\plain\r\n"
    "[Recorder4]\r\nId=4\r\nDriveNumber=5\r\nVendor=BROKEN\r\nProduct=VIRTUAL CD\r\nMedia=CD-R\r\n"
    "CD-R Speeds=8\r\nSelectable=0\r\nMediumFolder=media\\broken\r\n";

// Packs the media rows into a bit mask, one bit for each row, and passes the speed both in whole
// multiples and in tenths. Speed(24, {7}) gives SpeedClass(2, 24, 0x80), and Speed(80, {0, 1, 3,
// 7}) gives the mask 0x8B.
SpeedClass Speed(int tenths, std::initializer_list<int> rows)
{
    DWORD mask = 0;
    for (int row : rows)
        mask |= 1u << row;
    return SpeedClass(tenths / 10, tenths, mask);
}

// The dialog with the Shift key as the test says.
class CTestSelectDriveDialog : public CSelectDriveDialog
{
public:
    CTestSelectDriveDialog(DriveInfoClass& target, BOOL shift) : CSelectDriveDialog(target, NULL), m_shift(shift) {}

protected:
    // Replaces the real key state, so that a key held down while the tests run cannot change the
    // list.
    BOOL IsShiftDown() override { return m_shift; }
    BOOL m_shift;
};

// Looks the window up by the same text key the test texts or the program's own texts answer, so it
// works under both. Each step calls it anew, because the window exists only while DoModal runs.
HWND FindSelectDrive()
{
    return FindThreadDialog(LoadMapString("IDS_SELECT_DRIVE_DIALOG_WINDOW_TITLE"));
}

// Reads the list through window messages, so the tests see what the user sees and not the dialog's
// own data.
std::vector<CString> ComboTexts(HWND dialog, int id)
{
    std::vector<CString> texts;
    HWND combo = ::GetDlgItem(dialog, id);
    const int count = (int)::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        ::SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

// Puts the separator between items only, and gives an empty string for no items. One comparison of
// the result then checks the number, order and wording of a whole list.
CString Joined(const std::vector<CString>& texts, const char* separator)
{
    CString all;
    for (size_t i = 0; i < texts.size(); ++i)
        all += (i > 0 ? separator : "") + texts[i];
    return all;
}

// Matches the start of the text, so "X16" finds "X16(CD-R)". Speeds below ten carry a space after
// the X and need it in the prefix too. Returns -1 when nothing matches.
int ComboItemWithText(HWND dialog, int id, const char* prefix)
{
    std::vector<CString> texts = ComboTexts(dialog, id);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].Find(prefix) == 0)
            return (int)i;
    return -1;
}

// A user's choice in a combo box, posted so that a message box it raises does not block the step.
void PostSelectCombo(HWND dialog, int id, int item)
{
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE command has to be posted by
    // hand. Its effect can be seen in the next step at the earliest, not in the one that calls
    // this.
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessage(combo, CB_SETCURSEL, (WPARAM)item, 0);
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

// An entry that is missing and one reset by ForgetStoredSettings both read as -99, a value none of
// the tests stores as a choice.
int StoredSetting(const char* entry)
{
    return (int)AfxGetApp()->GetProfileInt("Settings", entry, -99);
}

// Overwrites the entries with -99 instead of deleting them, which StoredSetting cannot tell apart
// from an absent entry.
void ForgetStoredSettings()
{
    for (const char* entry : {"SelectDriveDriveNo", "SelectDriveTestWrite", "SelectDriveWriteSpeed", "SelectDriveBurf"})
        AfxGetApp()->WriteProfileInt("Settings", entry, -99);
    AfxGetApp()->WriteProfileInt("Settings", "PreferenceLimitUsbSpeed", 0);
}
}

// The cases fix which row stands for which medium: 0 CD-R, 1 CD-RW, 3 DVD-R, 4 DVD-RW, 5 DVD-R DL,
// 6 DVD+RW, 7 DVD+R, 8 DVD+R DL. Row 9, DVD-RAM, adds no name, so rows 7 and 9 give just "DVD+R".
// A family name is written once, as in "CD-R/RW", and single digits are padded with a space.
TEST(WriteSpeedList, LabelsNameTheMediaOfEachSpeed)
{
    struct Case {
        SpeedClass speed;
        const char* label;
    } cases[] = {
        {Speed(80, {0, 1, 3, 7}), "X 8(CD-R/RW/DVD-R/+R)"},
        {Speed(240, {0}), "X24(CD-R)"},
        {Speed(100, {1}), "X10(CD-RW)"},
        {Speed(24, {7}), "X 2.4(DVD+R)"},
        {Speed(40, {4, 5, 6, 8}), "X 4(DVD-RW/R DL/+RW/+R DL)"},
        {Speed(160, {6, 7}), "X16(DVD+RW/+R)"},
        {Speed(20, {7, 9}), "X 2(DVD+R)"},
        {Speed(120, {0, 9}), "X12(CD-R)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.label, CWriteSpeedComboBox::FormatSpeedLabel(c.speed)) << c.label;
    // Speeds offered only for DVD-RAM are left out; a DVD-RAM row beside another kind is not.
    EXPECT_FALSE(CWriteSpeedComboBox::IsListed(Speed(30, {9})));
    // The same speed of 3x is listed as soon as row 6 stands beside row 9.
    EXPECT_TRUE(CWriteSpeedComboBox::IsListed(Speed(30, {9, 6})));
    EXPECT_TRUE(CWriteSpeedComboBox::IsListed(Speed(30, {1})));
}

TEST(WriteSpeedList, SelectionFollowsTheStoredSpeed)
{
    // Speeds in tenths, ascending as in the dialog; 655350 is the entry for the maximum and comes
    // last.
    CArray<int, int> data;
    for (int value : {40, 80, 160, 655350})
        data.Add(value);
    struct Case {
        int speed;
        BOOL protection;
        int index;
    } cases[] = {
        {0, TRUE, 3},         // nothing stored: the maximum with protection
        {0, FALSE, 0},        // and the slowest without
        {80, FALSE, 1},       // a listed speed
        {100, TRUE, 1},       // between two: the slower one
        {20, TRUE, 0},        // below all: the first
        {655350, FALSE, 3},   // the maximum
        {700000, FALSE, 3},
    };
    // A speed that is not listed falls back to the next lower entry: 100 lies between 80 and 160
    // and gives index 1. Below the first entry there is nothing lower, so 20 gives index 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.index, CWriteSpeedComboBox::ChooseIndex(data, c.speed, c.protection)) << c.speed;
    // With an empty list there is no index to give, and -1 says so.
    CArray<int, int> none;
    EXPECT_EQ(-1, CWriteSpeedComboBox::ChooseIndex(none, 80, TRUE));
}

class RecorderSelectionTest : public ::testing::Test
{
protected:
    // The profile outlives a single test, so a choice stored by one test would otherwise become
    // the start of the next and break the checks for -99.
    void SetUp() override { ForgetStoredSettings(); }

    // The recorder and the write settings the dialog starts from.
    static void SetTarget(DriveInfoClass& target, int driveNumber, int writeSpeed, int testWrite, BOOL bufferUnderrun)
    {
        // The speed is in tenths, with 0 for none chosen yet. For testWrite, 1 means off and 2
        // means on, as the radio button checks below show.
        target.m_nDriveNumber = driveNumber;
        target.m_nWriteSpeed = writeSpeed;
        target.m_nTestWrite = testWrite;
        target.m_bBufferUnderrun = bufferUnderrun;
    }
};

// The steps are queued before DoModal and run while it is open, so what they find is kept in
// locals and compared after it returns. Work is split into several steps wherever a posted message
// must be handled before its result is read.
TEST_F(RecorderSelectionTest, ChoiceOfRecorderSpeedTestWriteAndProtectionIsStored)
{
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    // The recorder with Selectable=0 counts as well; it is refused only when chosen.
    ASSERT_EQ(4, DriveClass::GetDriveCount());
    DriveInfoClass target;
    SetTarget(target, 3, 0, 1, TRUE);
    CTestSelectDriveDialog dialog(target, FALSE);
    DialogDriver driver;
    CString recorders, speeds;
    bool onEnabled = false, protectionEnabled = false;
    driver.Step([&] {
        HWND w = FindSelectDrive();
        recorders = Joined(ComboTexts(w, IDC_SELECT_DRIVE_DRIVE_LIST), "|");
        speeds = Joined(ComboTexts(w, IDC_SELECT_DRIVE_SPEED_LIST), "|");
        onEnabled = IsEnabled(w, IDC_SELECT_DRIVE_TESTWRITE_ON);
        protectionEnabled = IsEnabled(w, IDC_SELECT_DRIVE_BURF_CHECK);
        EXPECT_EQ(0, ComboSelection(w, IDC_SELECT_DRIVE_DRIVE_LIST));
        // Nothing stored and protection on: the maximum.
        EXPECT_EQ((int)ComboTexts(w, IDC_SELECT_DRIVE_SPEED_LIST).size() - 1,
                  ComboSelection(w, IDC_SELECT_DRIVE_SPEED_LIST));
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_BURF_CHECK));
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_TESTWRITE_OFF));
    });
    driver.Step([&] {
        HWND w = FindSelectDrive();
        SelectCombo(w, IDC_SELECT_DRIVE_SPEED_LIST, ComboItemWithText(w, IDC_SELECT_DRIVE_SPEED_LIST, "X16"));
        // The box gets its new state first and the click is posted after it, so the dialog's
        // handler finds the state already changed.
        SetCheck(w, IDC_SELECT_DRIVE_BURF_CHECK, false);
        PostClick(w, IDC_SELECT_DRIVE_BURF_CHECK);
    });
    driver.Step([&] {
        HWND w = FindSelectDrive();
        // Both radio buttons are set by hand, since setting one by message does not clear the
        // other.
        SetCheck(w, IDC_SELECT_DRIVE_TESTWRITE_ON, true);
        SetCheck(w, IDC_SELECT_DRIVE_TESTWRITE_OFF, false);
        PostClick(w, IDC_SELECT_DRIVE_TESTWRITE_ON);
    });
    // A step of its own, so that the simulation choice has been handled before it is checked and
    // OK is pressed.
    driver.Step([&] {
        HWND w = FindSelectDrive();
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_TESTWRITE_ON));
        PostClick(w, IDOK);
    });
    // On failure the message boxes seen by the driver are printed, which usually tell why the
    // dialog did not close with OK.
    ASSERT_EQ(IDOK, dialog.DoModal()) << Joined(driver.m_boxes);
    // The product name starts at column 10 whatever the length of the vendor, so the spaces are
    // part of what is checked.
    EXPECT_STREQ("KELTO     VIRTUAL CD-RW|FERN      VIRTUAL DVD|PLAIN     VIRTUAL CD-R|BROKEN    VIRTUAL CD", recorders);
    // The CD-R speeds 4, 8, 16, 24 and the CD-RW speeds 4, 10 are merged in ascending order. The
    // shared 4x becomes one entry that names both media, and the maximum is added last, which
    // makes six items.
    EXPECT_STREQ("X 4(CD-R/RW)|X 8(CD-R)|X10(CD-RW)|X16(CD-R)|X24(CD-R)|IDS_SELECT_DRIVE_DIALOG_DRIVE_SELECT_SPEED_MAX",
                 speeds);
    EXPECT_TRUE(onEnabled);
    EXPECT_TRUE(protectionEnabled);
    // The recorder is stored by its drive number 3, not by its list position 0, and the speed in
    // tenths, 160 for 16x.
    EXPECT_EQ(3, StoredSetting("SelectDriveDriveNo"));
    EXPECT_EQ(2, StoredSetting("SelectDriveTestWrite"));
    EXPECT_EQ(160, StoredSetting("SelectDriveWriteSpeed"));
    EXPECT_EQ(0, StoredSetting("SelectDriveBurf"));
    EXPECT_EQ(3, target.m_nDriveNumber);
    EXPECT_STREQ("KELTO     VIRTUAL CD-RW", target.m_pName->GetString());
    EXPECT_EQ(160, target.m_nWriteSpeed);
    EXPECT_EQ(2, target.m_nTestWrite);
    EXPECT_FALSE(target.m_bBufferUnderrun);
}

TEST_F(RecorderSelectionTest, SwitchingRecordersFitsSpeedProtectionAndSimulation)
{
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    DriveInfoClass target;
    // Starts with 24x, simulation on and protection on, so that each of the three has something to
    // lose when the recorder changes.
    SetTarget(target, 3, 240, 2, TRUE);
    CTestSelectDriveDialog dialog(target, FALSE);
    DialogDriver driver;
    CString dvdSpeeds, plainSpeeds;
    driver.Step([&] {
        HWND w = FindSelectDrive();
        // The stored 24x is offered, simulation stays on.
        EXPECT_EQ(4, ComboSelection(w, IDC_SELECT_DRIVE_SPEED_LIST));
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_TESTWRITE_ON));
        PostSelectCombo(w, IDC_SELECT_DRIVE_DRIVE_LIST, 1);
    });
    driver.Step([&] {
        HWND w = FindSelectDrive();
        dvdSpeeds = Joined(ComboTexts(w, IDC_SELECT_DRIVE_SPEED_LIST), "|");
        // A DVD recorder always protects and cannot switch it off; 24x is not offered, so with
        // protection the maximum is chosen. It cannot simulate DVD+R: "on" is disabled.
        EXPECT_FALSE(IsEnabled(w, IDC_SELECT_DRIVE_BURF_CHECK));
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_BURF_CHECK));
        // Three DVD+R speeds come before the maximum, hence index 3. The DVD-RAM speeds 2 and 3 of
        // this recorder are not in the list.
        EXPECT_EQ(3, ComboSelection(w, IDC_SELECT_DRIVE_SPEED_LIST));
        EXPECT_FALSE(IsEnabled(w, IDC_SELECT_DRIVE_TESTWRITE_ON));
        EXPECT_TRUE(IsChecked(w, IDC_SELECT_DRIVE_TESTWRITE_OFF));
        PostSelectCombo(w, IDC_SELECT_DRIVE_DRIVE_LIST, 2);
    });
    driver.Step([&] {
        HWND w = FindSelectDrive();
        plainSpeeds = Joined(ComboTexts(w, IDC_SELECT_DRIVE_SPEED_LIST), "|");
        // Without protection the maximum is not kept: the slowest speed is chosen.
        EXPECT_FALSE(IsEnabled(w, IDC_SELECT_DRIVE_BURF_CHECK));
        EXPECT_FALSE(IsChecked(w, IDC_SELECT_DRIVE_BURF_CHECK));
        // ChooseIndex itself keeps 655350 even without protection, so this fallback to the slowest
        // speed comes from the dialog's handling of the switch.
        EXPECT_EQ(0, ComboSelection(w, IDC_SELECT_DRIVE_SPEED_LIST));
        PostClick(w, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal()) << Joined(driver.m_boxes);
    EXPECT_STREQ("X 2.4(DVD+R)|X 4(DVD+R)|X 8(DVD+R)|IDS_SELECT_DRIVE_DIALOG_DRIVE_SELECT_SPEED_MAX", dvdSpeeds);
    EXPECT_STREQ("X 8(CD-R)|X16(CD-R)|IDS_SELECT_DRIVE_DIALOG_DRIVE_SELECT_SPEED_MAX", plainSpeeds);
    // List position 2 is the recorder with drive number 6, which tells the two numberings apart.
    EXPECT_EQ(6, StoredSetting("SelectDriveDriveNo"));
    EXPECT_EQ(80, StoredSetting("SelectDriveWriteSpeed"));
    EXPECT_EQ(0, StoredSetting("SelectDriveBurf"));
    // Simulation was on at the start, was turned off at the DVD recorder and is stored as off.
    EXPECT_EQ(1, StoredSetting("SelectDriveTestWrite"));
    EXPECT_EQ(6, target.m_nDriveNumber);
    EXPECT_STREQ("PLAIN     VIRTUAL CD-R", target.m_pName->GetString());
}

// With Shift the revision follows the name, and "(G)" marks the recorder that has Generic=1.
// Recorders 3 and 4 name no revision and show 1.00.
TEST_F(RecorderSelectionTest, ShiftShowsRevisionAndGenericMark)
{
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    DriveInfoClass target;
    CTestSelectDriveDialog dialog(target, TRUE);
    DialogDriver driver;
    CString recorders;
    driver.Step([&] {
        HWND w = FindSelectDrive();
        recorders = Joined(ComboTexts(w, IDC_SELECT_DRIVE_DRIVE_LIST), "|");
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_STREQ("KELTO     VIRTUAL CD-RW 1.00 (G)|FERN      VIRTUAL DVD 2.10|PLAIN     VIRTUAL CD-R 1.00|BROKEN    VIRTUAL CD 1.00", recorders);
}

TEST_F(RecorderSelectionTest, UnselectableRecorderIsReportedAndTheListGoesBack)
{
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    DriveInfoClass target;
    // Drive number 4 is list position 1, the place the list must return to.
    target.m_nDriveNumber = 4;
    int after = -1;
    bool speedsEnabled = false;
    std::vector<CString> boxes;
    {
    // The inner block destroys the dialog and the driver before the final checks, so the message
    // boxes are copied out first.
    CTestSelectDriveDialog dialog(target, FALSE);
    DialogDriver driver;
    driver.Step([&] {
        HWND w = FindSelectDrive();
        EXPECT_EQ(1, ComboSelection(w, IDC_SELECT_DRIVE_DRIVE_LIST));
        // Position 3 is the recorder with Selectable=0. The message box it raises is answered by
        // the driver, and the next step runs after that.
        PostSelectCombo(w, IDC_SELECT_DRIVE_DRIVE_LIST, 3);
    });
    driver.Step([&] {
        HWND w = FindSelectDrive();
        after = ComboSelection(w, IDC_SELECT_DRIVE_DRIVE_LIST);
        speedsEnabled = IsEnabled(w, IDC_SELECT_DRIVE_SPEED_LIST);
        PostClick(w, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    boxes = driver.m_boxes;
    }
    ASSERT_EQ(1u, boxes.size());
    // The first 48 characters are exactly the message key; whatever follows it is not compared.
    EXPECT_STREQ("IDS_MESSAGEBOX_BACKUP_JOB_FAILED_TO_SELECT_DRIVE", boxes[0].Left(48));
    EXPECT_EQ(1, after);
    EXPECT_TRUE(speedsEnabled);
    // Cancel leaves the profile and the application's record alone.
    EXPECT_EQ(-99, StoredSetting("SelectDriveDriveNo"));
    EXPECT_EQ(4, target.m_nDriveNumber);
    // The dialog leaves no recorder selected.
    for (int i = 0; i < DriveClass::GetDriveCount(); ++i)
        EXPECT_FALSE(DriveClass::GetDriveAt(i)->IsSelected()) << i;
}

TEST_F(RecorderSelectionTest, WritableMediumAnswersInsteadOfTheRecorder)
{
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    // The medium goes in before the dialog is created, so the first speed list already depends on
    // it.
    ASSERT_TRUE(bench.Medium("cd", "insert CD-RW"));
    DriveInfoClass target;
    target.m_nDriveNumber = 3;
    CString speeds;
    {
        CTestSelectDriveDialog dialog(target, FALSE);
        DialogDriver driver;
        driver.Step([&] {
            HWND w = FindSelectDrive();
            speeds = Joined(ComboTexts(w, IDC_SELECT_DRIVE_SPEED_LIST), "|");
            // Read inside the step, because the lock is held only while the dialog is open.
            EXPECT_EQ("1", bench.MediumValue("cd", "Locked"));
            PostClick(w, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
    }
    // The CD-R speeds 8, 16 and 24 are gone, and 4x no longer names CD-R, since a CD-RW is in the
    // recorder.
    EXPECT_STREQ("X 4(CD-RW)|X10(CD-RW)|IDS_SELECT_DRIVE_DIALOG_DRIVE_SELECT_SPEED_MAX", speeds);
    // Closing the dialog unlocked the medium again.
    EXPECT_EQ("0", bench.MediumValue("cd", "Locked"));
}

TEST_F(RecorderSelectionTest, WithoutRecordersEverythingIsDisabled)
{
    RecorderBench bench("");
    ASSERT_TRUE(bench.started);
    DriveInfoClass target;
    CTestSelectDriveDialog dialog(target, FALSE);
    DialogDriver driver;
    CString recorders;
    std::vector<bool> enabled;
    driver.Step([&] {
        HWND w = FindSelectDrive();
        recorders = Joined(ComboTexts(w, IDC_SELECT_DRIVE_DRIVE_LIST), "|");
        for (int id : {IDC_SELECT_DRIVE_DRIVE_LIST, IDC_SELECT_DRIVE_SPEED_LIST, IDC_SELECT_DRIVE_TESTWRITE_ON,
                       IDC_SELECT_DRIVE_TESTWRITE_OFF, IDC_SELECT_DRIVE_BURF_CHECK, IDC_SELECT_DRIVE_DRIVE_TITLE})
            enabled.push_back(IsEnabled(w, id));
        PostClick(w, IDOK);
    });
    // OK is pressed on the disabled dialog, yet it must not end with IDOK or store a recorder.
    EXPECT_NE(IDOK, dialog.DoModal());
    EXPECT_STREQ("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND", recorders);
    // Comparing the whole vector also fails if the step never ran, as the list would then be
    // empty.
    EXPECT_EQ(std::vector<bool>(6, false), enabled);
    EXPECT_EQ(-99, StoredSetting("SelectDriveDriveNo"));
}

// The dialog with a CD and with a DVD recorder chosen, with the program's own texts, as pictures
// into FC_SHOT_DIR.
TEST_F(RecorderSelectionTest, Pictures)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save pictures of the dialog";
    // Loaded before the dialog is created, since both the dialog and FindSelectDrive take their
    // texts from the map.
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    RecorderBench bench(kRecorders);
    ASSERT_TRUE(bench.started);
    DriveInfoClass target;
    SetTarget(target, 3, 0, 1, TRUE);
    CTestSelectDriveDialog dialog(target, FALSE);
    DialogDriver driver;
    driver.Step([] {
        SaveWindowPicture(FindSelectDrive(), "SelectDriveDialog");
        PostSelectCombo(FindSelectDrive(), IDC_SELECT_DRIVE_DRIVE_LIST, 1);
    });
    // The second picture waits for its own step, because the change of recorder is only posted by
    // the first.
    driver.Step([] {
        SaveWindowPicture(FindSelectDrive(), "SelectDriveDialogDvd");
        PostClick(FindSelectDrive(), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal()) << Joined(driver.m_boxes);
}
