/*
 * Runs the real schedule list dialog over a registry key that the running test owns, and checks
 * its lines, its message boxes and what the store holds afterwards. DoModal does not return until
 * the dialog closes, so a test first queues its steps in a DialogDriver, and its last step clicks
 * OK or Cancel to end the dialog. The fixture points the dialog at the test's key and at a fake
 * daemon updater that records its calls in the global g_daemon. The window helpers look the dialog
 * up by title on every call, so they work only inside a step, while the dialog is open.
 */
#include <gtest/gtest.h>
#include <afxcmn.h>
#include "DialogDriver.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "ScheduleArrayClass.h"
#include "ScheduleDialogTestSupport.h"
#include "ScheduleInfoClass.h"
#include "HintListCtrl.h"
#include "ScheduleListDialog.h"
#include "ScheduleListTexts.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// This is a string map key, not the visible title. List() passes it through LoadMapString, so the
// search matches with the program's texts loaded, as in the picture tests, and without them.
const char kListTitle[] = "IDS_SCHEDULE_LIST_DIALOG";

// Keeps the number of calls but only the flag of the latest one, so a test that reads anyEnabled
// also checks that calls is 1.
struct DaemonCall
{
    int calls = 0;
    BOOL anyEnabled = FALSE;
};
DaemonCall g_daemon;

// Has the signature of m_pfnUpdateDaemon. The path argument is ignored, so the made-up daemon path
// set in Prepare is never used here.
void FakeUpdateDaemon(BOOL anyEnabled, const CString&)
{
    ++g_daemon.calls;
    g_daemon.anyEnabled = anyEnabled;
}

HWND List()
{
    return FindThreadDialog(LoadMapString(kListTitle));
}

int LineCount(int id)
{
    return (int)::SendMessage(::GetDlgItem(List(), id), LVM_GETITEMCOUNT, 0, 0);
}

// A list view keeps its check box as a state image: index 1 is unchecked, 2 is checked, and the
// macro shifts the index into bits 12 to 15 (2 becomes 0x2000). The mask limits the change to
// those bits, so the selection stays as it is. The message is sent, not posted, so the dialog has
// handled the change when this returns.
void SetLineCheck(int line, bool checked)
{
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    ::SendMessage(::GetDlgItem(List(), IDC_SCHEDULE_LIST_SET_LIST), LVM_SETITEMSTATE, line, (LPARAM)&item);
}

// Replaces the selection instead of adding to it: item index -1 applies the cleared state to all
// lines, then each wanted line is selected on its own.
void SelectLines(std::initializer_list<int> lines)
{
    HWND list = ::GetDlgItem(List(), IDC_SCHEDULE_LIST_SET_LIST);
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    ::SendMessage(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
    item.state = LVIS_SELECTED;
    for (int line : lines)
        ::SendMessage(list, LVM_SETITEMSTATE, line, (LPARAM)&item);
}

std::vector<int> SelectedLines()
{
    std::vector<int> lines;
    HWND list = ::GetDlgItem(List(), IDC_SCHEDULE_LIST_SET_LIST);
    for (int line = (int)::SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); line >= 0;
         line = (int)::SendMessage(list, LVM_GETNEXTITEM, line, LVNI_SELECTED))
        lines.push_back(line);
    return lines;
}

// Future daily schedules named S0, S1 ... with ids 100, 101 ...
void FillStore(const char* keyPath, int count)
{
    ScheduleArrayClass schedules;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        name.Format("S%d", i);
        // Id and start day both rise with i: S2 gets id 102 and starts on 2031-01-03 at 10:00.
        // Tests can therefore tell by the id which schedules survived.
        schedules.Add(MakeSchedule(name, 100 + i, Date(2031, 1, 1 + i, 10, 0)));
    }
    // An ASSERT_ macro returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(SaveStore(keyPath, schedules));
}

// gtest builds a new fixture object for each test, so each one starts with a key of its own.
// g_daemon outlives the fixture and has to be reset in SetUp.
class ScheduleList : public testing::Test
{
protected:
    void SetUp() override { g_daemon = DaemonCall(); }
    void Prepare(CScheduleListDialog& dialog)
    {
        dialog.m_keyPath = m_key.Path();
        dialog.m_daemonPath = "C:\\Programs\\Kelto Ferncastle Daemon.exe";
        dialog.m_pfnUpdateDaemon = FakeUpdateDaemon;
    }
    TestScheduleKey m_key;
};
}

// An empty store makes the dialog open the wizard by itself. The wizard is looked for twice,
// before and after it is cancelled, so a second opening would raise wizardsSeen to 2.
TEST_F(ScheduleList, EmptyStoreOpensTheWizardOnceAndCancelClosesWithoutSaving)
{
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    int wizardsSeen = 0;
    driver.Step([] {});
    driver.Step([&] {
        if (FindThreadDialog(LoadMapString("IDS_SW_WINDOW_TITLE")) != NULL)
            ++wizardsSeen;
        PostClick(FindThreadDialog(LoadMapString("IDS_SW_WINDOW_TITLE")), IDCANCEL);
    });
    driver.Step([] {});
    driver.Step([&] {
        if (FindThreadDialog(LoadMapString("IDS_SW_WINDOW_TITLE")) != NULL)
            ++wizardsSeen;
        EXPECT_EQ(0, LineCount(IDC_SCHEDULE_LIST_SET_LIST));
        // The empty list says how to fill it.
        CWnd* scheduleList = CWnd::FromHandlePermanent(::GetDlgItem(List(), IDC_SCHEDULE_LIST_SET_LIST));
        // FromHandlePermanent finds only windows that already have a lasting CWnd object. The cast
        // to CHintListCtrl below needs that object, so the step stops here without it.
        ASSERT_TRUE(scheduleList != NULL);
        EXPECT_EQ(CString(LoadMapString("IDS_SCHEDULE_LIST_EMPTY")),
                  static_cast<CHintListCtrl*>(scheduleList)->GetEmptyHint());
        EXPECT_FALSE(IsEnabled(List(), IDC_SCHEDULE_LIST_EDIT));
        EXPECT_FALSE(IsEnabled(List(), IDC_SCHEDULE_LIST_DELETE));
        PostClick(List(), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1, wizardsSeen);
    EXPECT_TRUE(driver.m_boxes.empty());
    EXPECT_EQ(0, g_daemon.calls);
}

TEST_F(ScheduleList, ShowsTheStoreAndTheRunsAndCheckBoxesChangeOnlyTheRuns)
{
    FillStore(m_key.Path(), 3);
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    int runsBefore = -1;
    int runsAfter = -1;
    CString firstRun;
    driver.Step([&] {
        HWND list = List();
        EXPECT_EQ(3, LineCount(IDC_SCHEDULE_LIST_SET_LIST));
        runsBefore = LineCount(IDC_SCHEDULE_LIST_EXECUTE_LIST);
        // No program texts are loaded in this test, so the run line reads as its string map key.
        char text[512] = "";
        ListView_GetItemText(::GetDlgItem(list, IDC_SCHEDULE_LIST_EXECUTE_LIST), 0, 0, text, sizeof(text));
        firstRun = text;
        // With all three schedules unchecked the run list must drop from 32 lines to 0. The count
        // can be read straight away because the check changes are sent synchronously.
        SetLineCheck(0, false);
        SetLineCheck(1, false);
        SetLineCheck(2, false);
        runsAfter = LineCount(IDC_SCHEDULE_LIST_EXECUTE_LIST);
        PostClick(list, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(32, runsBefore);
    EXPECT_STREQ("IDS_SCHEDULE_LIST_EXECUTE_MESSAGE", firstRun);
    EXPECT_EQ(0, runsAfter);
    // Check boxes alone ask nothing on Cancel and save nothing.
    EXPECT_TRUE(driver.m_boxes.empty());
    ScheduleArrayClass stored;
    LoadStore(m_key.Path(), stored);
    ASSERT_EQ(3, stored.GetSize());
    EXPECT_TRUE(stored.GetAt(0)->m_enabled);
}

// OK must merge two sets of changes: the dialog switches S1 off, while the store gains a last run
// for S0 and loses S2. The saved result is S0 with its run date and S1 disabled.
TEST_F(ScheduleList, OkKeepsWhatTheDaemonRecordedMeanwhile)
{
    FillStore(m_key.Path(), 3);
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    driver.Step([&] {
        SetLineCheck(1, false);
        // The daemon runs S0 and removes S2 after its last run while the dialog is open.
        ScheduleArrayClass stored;
        // The dialog loaded its own copy before this step, so writing to the key now acts like
        // another process changing the store behind it.
        LoadStore(m_key.Path(), stored);
        stored.GetAt(0)->m_lastRunDate = Date(2031, 1, 1, 10, 0);
        stored.DeleteAt(2);
        ASSERT_TRUE(SaveStore(m_key.Path(), stored));
        PostClick(List(), IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(driver.m_boxes.empty());
    ScheduleArrayClass stored;
    LoadStore(m_key.Path(), stored);
    ASSERT_EQ(2, stored.GetSize());
    EXPECT_EQ(100u, stored.GetAt(0)->m_scheduleId);
    EXPECT_EQ(Date(2031, 1, 1, 10, 0), stored.GetAt(0)->m_lastRunDate);
    EXPECT_TRUE(stored.GetAt(0)->m_enabled);
    EXPECT_EQ(101u, stored.GetAt(1)->m_scheduleId);
    EXPECT_FALSE(stored.GetAt(1)->m_enabled);
    EXPECT_EQ(1, g_daemon.calls);
    // S0 is still enabled, so the flag stays TRUE although S1 was switched off.
    EXPECT_TRUE(g_daemon.anyEnabled);
}

TEST_F(ScheduleList, FailedSaveIsReportedAndKeepsTheDialogOpen)
{
    FillStore(m_key.Path(), 2);
    CScheduleListDialog dialog;
    Prepare(dialog);
    const CString goodPath = m_key.Path();
    DialogDriver driver;
    bool stillOpen = false;
    driver.Step([&] {
        SetLineCheck(0, false);
        // A key name longer than the registry allows cannot be written.
        dialog.m_keyPath = goodPath + "\\" + CString('x', 300);
        PostClick(List(), IDOK);
    });
    driver.Step([&] {
        stillOpen = List() != NULL;
        // The good path is put back while the dialog is open, so the second OK saves the same
        // unsaved change. That S0 ends up disabled shows that the failed attempt did not lose it.
        dialog.m_keyPath = goodPath;
        PostClick(List(), IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_LIST_SAVE_FAILED", driver.m_boxes[0]);
    // Two OK clicks but one call: the updater is not called after a save that failed.
    EXPECT_EQ(1, g_daemon.calls);
    ScheduleArrayClass stored;
    LoadStore(m_key.Path(), stored);
    ASSERT_EQ(2, stored.GetSize());
    EXPECT_FALSE(stored.GetAt(0)->m_enabled);
}

TEST_F(ScheduleList, DeletingSelectsTheLineThatTookTheHighestPlace)
{
    FillStore(m_key.Path(), 6);
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    std::vector<int> afterFirst;
    std::vector<int> afterSecond;
    bool editOffForTwo = false;
    driver.Step([&] {
        SelectLines({1, 3});
        // Edit needs a single selected line, while Delete takes several.
        editOffForTwo = !IsEnabled(List(), IDC_SCHEDULE_LIST_EDIT) && IsEnabled(List(), IDC_SCHEDULE_LIST_DELETE);
        PostClick(List(), IDC_SCHEDULE_LIST_DELETE);
    });
    driver.Step([&] {
        afterFirst = SelectedLines();
        SelectLines({2, 3});
        PostClick(List(), IDC_SCHEDULE_LIST_DELETE);
    });
    driver.Step([&] {
        afterSecond = SelectedLines();
        PostClick(List(), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(editOffForTwo);
    EXPECT_EQ(std::vector<int>{3}, afterFirst);
    EXPECT_EQ(std::vector<int>{1}, afterSecond);
    // One question for each of the two deletions, then the question about closing without saving.
    ASSERT_EQ(3u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_LIST_ASK_DELETE_SCHEDULE", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_LIST_CLOSE_WO_SAVING", driver.m_boxes[2]);
    ScheduleArrayClass stored;
    LoadStore(m_key.Path(), stored);
    // Deleting changed only the dialog's copy; after Cancel the store still holds all six.
    EXPECT_EQ(6, stored.GetSize());
}

// The list of an empty store with its hint, after the wizard it opens by itself was closed.
TEST_F(ScheduleList, EmptyPicture)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save a picture of the list";
    // Declared before the dialog, so the texts are still loaded when the dialog is destroyed.
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    driver.Step([] {});
    driver.Step([] { PostClick(FindThreadDialog(LoadMapString("IDS_SW_WINDOW_TITLE")), IDCANCEL); });
    driver.Step([] {});
    driver.Step([] {
        SaveWindowPicture(List(), "schedule-list-empty");
        PostClick(List(), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

// The list of a filled store with the program's own texts, as a picture into FC_SHOT_DIR.
TEST_F(ScheduleList, Picture)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save a picture of the list";
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    FillStore(m_key.Path(), 3);
    CScheduleListDialog dialog;
    Prepare(dialog);
    DialogDriver driver;
    driver.Step([] {
        SaveWindowPicture(List(), "schedule-list");
        PostClick(List(), IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
}
