/*
 * Walks the real schedule wizard through its pages and checks the messages, the focus and the
 * schedule it writes back. A test hands a schedule to the dialog, queues its steps in a
 * DialogDriver and then calls DoModal, during which the steps run; whatever they capture by
 * reference must live until it returns. The document is chosen through a replaceable callback that
 * returns the global g_documentPath. Some results go on through a registry store, to show that
 * saving and loading keep what the wizard wrote.
 */
#include <gtest/gtest.h>
#include <string.h>
#include "ConvertChainFunctions.h"
#include "DialogDriver.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "IndexedFlagArrayClass.h"
#include "ScheduleArrayClass.h"
#include "ScheduleDialogTestSupport.h"
#include "ScheduleInfoClass.h"
#include "SchedulePasswordProtection.h"
#include "ScheduleWizardDialog.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kWizardTitle[] = "IDS_SW_WINDOW_TITLE";
// Global because the callback below is a plain function that cannot reach the fixture. A test that
// needs another document changes it before its steps run.
CString g_documentPath;

// An empty path is reported as no choice made.
BOOL ChooseTestDocument(CWnd*, CString& path)
{
    path = g_documentPath;
    return !path.IsEmpty();
}

// A new schedule as the list dialog's Add builds it.
void MakeNewSchedule(ScheduleInfoClass& schedule)
{
    // A fixed id, so a test can see that the wizard replaces it on OK.
    schedule.m_scheduleId = 77;
    schedule.m_enabled = TRUE;
    schedule.m_kind = SCHEDULE_KIND_DAILY;
    schedule.m_startDate = Date(2030, 1, 1, 8, 0);
    schedule.m_skipPolicy = 2;
    schedule.m_removeAfterLastRun = TRUE;
    // No backup set is bound yet, so the wizard has to be given one on its backup page.
    schedule.m_backupSetUniqueId = -1;
    schedule.m_backupSetSerialNumber = -1;
    // The value for a set without a password; the test with an encrypted document expects 2001
    // after the choice.
    schedule.m_encodeKind = 2000;
}

HWND Wizard()
{
    return FindThreadDialog(LoadMapString(kWizardTitle));
}

// Used to tell which page is shown: the control must exist, and both it and its parent windows
// must be visible.
bool Visible(int id)
{
    HWND control = ::GetDlgItem(Wizard(), id);
    return control != NULL && ::IsWindowVisible(control);
}

// Steps that walk from page 159 to the timing page of a kind radio.
void ChooseKind(DialogDriver& driver, int radio)
{
    // Every radio is set one by one, so exactly one is checked, and the click then lets the wizard
    // react to the choice. This needs the ids from daily to only once to be consecutive. The radio
    // is captured by value because the step runs after this function has returned.
    driver.Step([radio] {
        for (int id = IDC_SW_PAGE2_DAILY; id <= IDC_SW_PAGE2_ONLY_ONCE; ++id)
            SetCheck(Wizard(), id, id == radio);
        PostClick(Wizard(), radio);
    });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
}

// Ties a kind radio to the kind it must store. The name also serves as schedule name, trace text
// or picture name.
struct KindCase
{
    int radio;
    short kind;
    const char* name;
};
}

class ScheduleWizard : public testing::Test
{
protected:
    // The document is written anew for each test without a password, and its set id is kept to be
    // compared with the one the wizard stores.
    void SetUp() override
    {
        g_documentPath = m_folder.Path("Office.fcd");
        m_setId = WriteBackupSetDocument(g_documentPath, "D:\\Backups", NULL);
    }
    TestFolder m_folder;
    int m_setId = 0;
};

// Creates one schedule of each kind from the introduction to the options page, then saves it and
// loads it back, so the checks cover the wizard's result and the store's format together.
TEST_F(ScheduleWizard, CreatesEachKindAndTheStoreGivesItBack)
{
    const KindCase cases[] = {
        {IDC_SW_PAGE2_ONLY_ONCE, SCHEDULE_KIND_ONLY_ONCE, "wizard-160-once"},
        {IDC_SW_PAGE2_DAILY, SCHEDULE_KIND_DAILY, "wizard-161-daily"},
        {IDC_SW_PAGE2_WEEKLY, SCHEDULE_KIND_WEEKLY, "wizard-162-weekly"},
        {IDC_SW_PAGE2_MONTHLY_DAY, SCHEDULE_KIND_MONTHLY_DAY, "wizard-163-monthly-day"},
        {IDC_SW_PAGE2_MONTHLY_WEEK, SCHEDULE_KIND_MONTHLY_WEEK, "wizard-164-monthly-week"},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScheduleInfoClass schedule;
        MakeNewSchedule(schedule);
        CStringArray names;
        names.Add("Other");
        // TRUE opens the wizard for a new schedule, on the introduction page. The tests that edit
        // a schedule pass FALSE and start on the name page.
        CScheduleWizardDialog wizard(&schedule, TRUE, &names, NULL);
        wizard.m_chooseDocument = ChooseTestDocument;
        DialogDriver driver;
        // Checked after DoModal, so it also shows that the first step got as far as this.
        bool firstPageChecked = false;
        driver.Step([&] {
            HWND w = Wizard();
            ASSERT_TRUE(w != NULL);
            firstPageChecked = Visible(IDC_SW_PAGE00_MESSAGE) && !IsEnabled(w, IDC_SW_PREVIOUS) && !IsEnabled(w, IDOK);
            PostClick(w, IDC_SW_NEXT);
        });
        driver.Step([&] {
            // The only taken name is Other, so the default name is proposed without a number.
            EXPECT_STREQ("IDS_SW_DEFAULT_SCHEDULE_NAME", ItemText(Wizard(), IDC_SW_PAGE05_NAME_EDIT));
            SetItemText(Wizard(), IDC_SW_PAGE05_NAME_EDIT, c.name);
            PostClick(Wizard(), IDC_SW_NEXT);
        });
        driver.Step([] {
            // With no set bound yet, the focus waits on the button that chooses one.
            EXPECT_EQ(IDC_SW_PAGE1_CHOOSE_BACKUP, FocusedId(Wizard()));
            PostClick(Wizard(), IDC_SW_PAGE1_CHOOSE_BACKUP);
        });
        driver.Step([] {
            // The name shown is that of the document file, Office.fcd, without its extension.
            EXPECT_STREQ("Office", ItemText(Wizard(), IDC_SW_PAGE1_BACKUP_NAME));
            PostClick(Wizard(), IDC_SW_NEXT);
        });
        ChooseKind(driver, c.radio);
        driver.Step([&] {
            HWND w = Wizard();
            switch (c.kind)
            {
            case SCHEDULE_KIND_ONLY_ONCE:
                SetPicker(w, IDC_SW_ONCE_START_DATE, 2030, 3, 4);
                SetPicker(w, IDC_SW_ONCE_START_TIME, 2030, 3, 4, 10, 30);
                break;
            case SCHEDULE_KIND_DAILY:
                SetPicker(w, IDC_SW_DAILY_START_DATE, 2030, 3, 4);
                SetPicker(w, IDC_SW_DAILY_START_TIME, 2030, 3, 4, 10, 30);
                SetCheck(w, IDC_SW_DAILY_END_CHECK, true);
                // The click follows the check so that the wizard reacts to it and enables the end
                // date.
                PostClick(w, IDC_SW_DAILY_END_CHECK);
                SetPicker(w, IDC_SW_DAILY_END_DATE, 2030, 6, 30);
                SetItemText(w, IDC_SW_DAILY_INTERVAL_EDIT, "7");
                break;
            case SCHEDULE_KIND_WEEKLY:
                SetPicker(w, IDC_SW_WEEKLY_START_DATE, 2030, 3, 4);
                SetPicker(w, IDC_SW_WEEKLY_START_TIME, 2030, 3, 4, 10, 30);
                SetItemText(w, IDC_SW_WEEKLY_INTERVAL_EDIT, "3");
                // Box FIRST + 1 belongs to weekday flag 1 and FIRST + 5 to flag 5, as the checks
                // after loading show.
                SetCheck(w, IDC_SW_WEEKLY_WEEKDAY_FIRST + 1, true);
                SetCheck(w, IDC_SW_WEEKLY_WEEKDAY_FIRST + 5, true);
                break;
            case SCHEDULE_KIND_MONTHLY_DAY:
                // A new monthly record starts with every month checked, so the unwanted ones are
                // cleared first. January has an id of its own, while months 2 to 12 lie at 1478 +
                // m.
                for (int m = 2; m <= 12; ++m)
                    SetCheck(w, 1478 + m, false);
                SetPicker(w, IDC_SW_MDAY_START_DATE, 2030, 3, 4);
                SetPicker(w, IDC_SW_MDAY_START_TIME, 2030, 3, 4, 10, 30);
                SetCheck(w, IDC_SW_MDAY_MONTH_1, true);
                SetCheck(w, 1478 + 7, true);
                SetCheck(w, IDC_SW_MDAY_LAST_DAY, true);
                // The day boxes are numbered from day 1, so FIRST + 14 is the 15th.
                SetCheck(w, IDC_SW_MDAY_DAY_FIRST + 14, true);
                PostClick(w, IDC_SW_MDAY_LAST_DAY);
                break;
            case SCHEDULE_KIND_MONTHLY_WEEK:
                for (int m = 1; m <= 12; ++m)
                    SetCheck(w, IDC_SW_MWEEK_MONTH_FIRST + m - 1, false);
                SetPicker(w, IDC_SW_MWEEK_START_DATE, 2030, 3, 4);
                SetPicker(w, IDC_SW_MWEEK_START_TIME, 2030, 3, 4, 10, 30);
                // The month boxes start at month 1, so FIRST + 2 is March. In the same way
                // WEEK_FIRST + 5 is week flag 6, but the weekday flags start at 0, so
                // WEEKDAY_FIRST + 1 is flag 1.
                SetCheck(w, IDC_SW_MWEEK_MONTH_FIRST + 2, true);
                SetCheck(w, IDC_SW_MWEEK_WEEK_FIRST + 5, true);
                SetCheck(w, IDC_SW_MWEEK_WEEKDAY_FIRST + 1, true);
                PostClick(w, IDC_SW_MWEEK_WEEKDAY_FIRST + 1);
                break;
            }
        });
        // Next is a step of its own, after the one that filled in the page and clicked its boxes.
        driver.Step([&] { PostClick(Wizard(), IDC_SW_NEXT); });
        // This is the last page, so OK is enabled and Next is not. The set has no password, so the
        // password field stays disabled.
        driver.Step([] {
            EXPECT_TRUE(IsEnabled(Wizard(), IDOK));
            EXPECT_FALSE(IsEnabled(Wizard(), IDC_SW_NEXT));
            EXPECT_FALSE(IsEnabled(Wizard(), IDC_SW_PAGE4_PASSWORD_EDIT));
            PostClick(Wizard(), IDOK);
        });
        ASSERT_EQ(IDOK, wizard.DoModal());
        EXPECT_TRUE(firstPageChecked);
        EXPECT_TRUE(driver.m_boxes.empty()) << (driver.m_boxes.empty() ? "" : (LPCTSTR)driver.m_boxes[0]);

        // What the wizard wrote, then the same through the store.
        TestScheduleKey key;
        ScheduleArrayClass stored;
        // The array gets a heap copy because the wizard's schedule is a local object.
        stored.Add(new ScheduleInfoClass(schedule));
        ASSERT_TRUE(SaveStore(key.Path(), stored));
        // Loads into the array that was just saved; the size of 1 checked next shows that the old
        // content is replaced, not added to.
        LoadStore(key.Path(), stored);
        ASSERT_EQ(1, stored.GetSize());
        const ScheduleInfoClass& back = *stored.GetAt(0);
        EXPECT_STREQ(c.name, static_cast<const CString&>(back.m_name));
        EXPECT_EQ(c.kind, back.m_kind);
        EXPECT_NE(77u, back.m_scheduleId);
        EXPECT_FALSE(back.m_lastRunDate.IsSet());
        EXPECT_STREQ("Office", static_cast<const CString&>(back.m_backupName));
        EXPECT_EQ(m_setId, back.m_backupSetUniqueId);
        EXPECT_EQ(3, back.m_backupSetSerialNumber);
        EXPECT_STREQ("D:\\Backups", static_cast<const CString&>(back.m_hardDiskPath));
        EXPECT_EQ(2000, back.m_encodeKind);
        // The date picker and the time picker are joined into one start date.
        EXPECT_EQ(Date(2030, 3, 4, 10, 30), back.m_startDate);
        EXPECT_EQ(2, back.m_skipPolicy);
        EXPECT_EQ(0, back.m_busyPolicy);
        EXPECT_EQ(0, back.m_savePassword);
        EXPECT_EQ(0u, back.m_password.m_size);
        switch (c.kind)
        {
        case SCHEDULE_KIND_ONLY_ONCE:
            // A one-time schedule has no end field; its finish is the last second of the start
            // day.
            EXPECT_EQ(Date(2030, 3, 4, 23, 59, 59), back.m_finishDate);
            break;
        case SCHEDULE_KIND_DAILY:
            // The chosen end day counts in full, so the finish lies at its last second.
            EXPECT_EQ(Date(2030, 6, 30, 23, 59, 59), back.m_finishDate);
            // The stored interval is one less than the number typed: 7 days become 6, and the 3
            // weeks below become 2.
            EXPECT_EQ(6, back.m_daily.m_interval);
            break;
        case SCHEDULE_KIND_WEEKLY:
            EXPECT_FALSE(back.m_finishDate.IsSet());
            EXPECT_EQ(2, back.m_weekly.m_interval);
            for (int d = 0; d < 7; ++d)
                EXPECT_EQ(d == 1 || d == 5, back.m_weekly.m_weekdays.IsSet(d) != FALSE) << d;
            break;
        case SCHEDULE_KIND_MONTHLY_DAY:
            for (int m = 1; m <= 12; ++m)
                EXPECT_EQ(m == 1 || m == 7, back.m_monthlyDay.m_months.IsSet(m) != FALSE) << m;
            // Flag 32 comes from the last-day box and stands beside the real days 1 to 31.
            for (int d = 1; d <= 32; ++d)
                EXPECT_EQ(d == 15 || d == 32, back.m_monthlyDay.m_days.IsSet(d) != FALSE) << d;
            break;
        case SCHEDULE_KIND_MONTHLY_WEEK:
            for (int m = 1; m <= 12; ++m)
                EXPECT_EQ(m == 3, back.m_monthlyWeek.m_months.IsSet(m) != FALSE) << m;
            for (int w = 1; w <= 6; ++w)
                EXPECT_EQ(w == 6, back.m_monthlyWeek.m_weeks.IsSet(w) != FALSE) << w;
            for (int d = 0; d < 7; ++d)
                EXPECT_EQ(d == 1, back.m_monthlyWeek.m_weekdays.IsSet(d) != FALSE) << d;
            break;
        }
    }
}

namespace
{
// An edited weekly schedule bound to a set; the wizard starts on page 157 with OK enabled.
void MakeBoundSchedule(ScheduleInfoClass& schedule, short kind)
{
    MakeNewSchedule(schedule);
    schedule.m_name = "Bound";
    schedule.m_backupName = "Office";
    // With a name and a set id already filled in, Next passes the backup page without a document
    // being chosen.
    schedule.m_backupSetUniqueId = 4242;
    schedule.m_kind = kind;
    schedule.m_startDate = Date(2030, 5, 4, 10, 30);
    // Set so that the tests can see it cleared by OK and kept by Cancel.
    schedule.m_lastRunDate = Date(2030, 5, 4, 10, 30);
    // The only checked weekday; clearing it later leads to the message about a missing weekday.
    schedule.m_weekly.m_weekdays.Set(2, TRUE);
}

void NextUntilTiming(DialogDriver& driver)
{
    // Three clicks, for the name, backup and kind pages. The edited schedule already has valid
    // values on each, so no message comes up.
    for (int i = 0; i < 3; ++i)
        driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
}
}

// Makes one mistake after another on the weekly page. Each must give its own message, keep the
// page open and put the focus on the control to correct; the next step notes that focus and
// repairs the value.
TEST_F(ScheduleWizard, WeeklyChecksReportInOrderAndFocusTheirControl)
{
    ScheduleInfoClass schedule;
    MakeBoundSchedule(schedule, SCHEDULE_KIND_WEEKLY);
    // The wizard writes to the schedule it was given, so a copy is needed to compare the ids
    // afterwards.
    const ScheduleInfoClass before(schedule);
    CStringArray names;
    CScheduleWizardDialog wizard(&schedule, FALSE, &names, NULL);
    DialogDriver driver;
    std::vector<int> focus;
    bool startAccepted = false;
    driver.Step([] {
        EXPECT_TRUE(Visible(IDC_SW_PAGE05_NAME_EDIT));
        EXPECT_TRUE(IsEnabled(Wizard(), IDOK));
        EXPECT_STREQ("Bound", ItemText(Wizard(), IDC_SW_PAGE05_NAME_EDIT));
    });
    NextUntilTiming(driver);
    driver.Step([&] {
        HWND w = Wizard();
        EXPECT_TRUE(Visible(IDC_SW_WEEKLY_START_DATE));
        EXPECT_TRUE(IsChecked(w, IDC_SW_WEEKLY_WEEKDAY_FIRST + 2));
        EXPECT_STREQ("1", ItemText(w, IDC_SW_WEEKLY_INTERVAL_EDIT));
        EXPECT_FALSE(IsEnabled(w, IDC_SW_WEEKLY_END_DATE));
        // The picker may refuse a date outside its range; a value that gets through is reported.
        SetPicker(w, IDC_SW_WEEKLY_START_DATE, 1969, 12, 31);
        // Notes whether the picker took the date, because the expected messages and focus depend
        // on it.
        startAccepted = GetPicker(w, IDC_SW_WEEKLY_START_DATE).wYear == 1969;
        if (startAccepted)
            PostClick(w, IDOK);
    });
    driver.Step([&] {
        if (startAccepted)
            focus.push_back(FocusedId(Wizard()));
        HWND w = Wizard();
        SetPicker(w, IDC_SW_WEEKLY_START_DATE, 2030, 5, 4);
        SetCheck(w, IDC_SW_WEEKLY_END_CHECK, true);
        PostClick(w, IDC_SW_WEEKLY_END_CHECK);
        // One day before the start, so the order check fails although both dates lie in the
        // accepted range.
        SetPicker(w, IDC_SW_WEEKLY_END_DATE, 2030, 5, 3);
        PostClick(w, IDC_SW_NEXT);
    });
    driver.Step([&] {
        focus.push_back(FocusedId(Wizard()));
        EXPECT_TRUE(IsEnabled(Wizard(), IDC_SW_WEEKLY_END_DATE));
        // The start day itself is accepted as end, because the end lies at 23:59:59, after the
        // start at 10:30. The 0 typed next makes the interval the only mistake left.
        SetPicker(Wizard(), IDC_SW_WEEKLY_END_DATE, 2030, 5, 4);
        SetItemText(Wizard(), IDC_SW_WEEKLY_INTERVAL_EDIT, "0");
        PostClick(Wizard(), IDC_SW_NEXT);
    });
    driver.Step([&] {
        focus.push_back(FocusedId(Wizard()));
        // The wizard has already replaced the refused 0 by the nearest allowed value; in the next
        // step 1000 has become 999.
        EXPECT_STREQ("1", ItemText(Wizard(), IDC_SW_WEEKLY_INTERVAL_EDIT));
        SetItemText(Wizard(), IDC_SW_WEEKLY_INTERVAL_EDIT, "1000");
        PostClick(Wizard(), IDC_SW_NEXT);
    });
    driver.Step([&] {
        focus.push_back(FocusedId(Wizard()));
        EXPECT_STREQ("999", ItemText(Wizard(), IDC_SW_WEEKLY_INTERVAL_EDIT));
        SetItemText(Wizard(), IDC_SW_WEEKLY_INTERVAL_EDIT, "4");
        // The interval is valid now, so the check gets as far as the weekdays, and the only
        // checked one has just been cleared.
        SetCheck(Wizard(), IDC_SW_WEEKLY_WEEKDAY_FIRST + 2, false);
        PostClick(Wizard(), IDOK);
    });
    driver.Step([&] {
        focus.push_back(FocusedId(Wizard()));
        SetCheck(Wizard(), IDC_SW_WEEKLY_WEEKDAY_FIRST + 6, true);
        PostClick(Wizard(), IDOK);
    });
    ASSERT_EQ(IDOK, wizard.DoModal());

    std::vector<CString> expected;
    std::vector<int> expectedFocus;
    if (startAccepted)
    {
        expected.push_back("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_DATE");
        expectedFocus.push_back(IDC_SW_WEEKLY_START_DATE);
    }
    expected.push_back("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_END_DATE");
    expected.push_back("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_INTERVAL");
    expected.push_back("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_INTERVAL");
    expected.push_back("IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEKDAY_NOT_SPECIFIED");
    // A missing weekday puts the focus on the first weekday box, not on the box that was cleared
    // last.
    expectedFocus.insert(expectedFocus.end(), {IDC_SW_WEEKLY_END_DATE, IDC_SW_WEEKLY_INTERVAL_EDIT,
                                               IDC_SW_WEEKLY_INTERVAL_EDIT, IDC_SW_WEEKLY_WEEKDAY_FIRST});
    // The sizes must match before the loop below reads both lists with one index.
    ASSERT_EQ(expected.size(), driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(expected[i], driver.m_boxes[i]) << i;
    EXPECT_EQ(expectedFocus, focus);

    // The typed 4 is stored as 3.
    EXPECT_EQ(3, schedule.m_weekly.m_interval);
    EXPECT_EQ(Date(2030, 5, 4, 23, 59, 59), schedule.m_finishDate);
    EXPECT_TRUE(schedule.m_weekly.m_weekdays.IsSet(6));
    EXPECT_FALSE(schedule.m_weekly.m_weekdays.IsSet(2));
    // Accepting an edit clears the last run and gives the schedule a new id.
    EXPECT_FALSE(schedule.m_lastRunDate.IsSet());
    EXPECT_NE(before.m_scheduleId, schedule.m_scheduleId);
}

TEST_F(ScheduleWizard, MonthlyPagesAskForMonthsBeforeDaysWeeksAndWeekdays)
{
    // One more set of boxes than messages: each try but the last gives a message, and the last
    // leads to the options page. For the monthly day kind, no box gives the month message, April
    // gives the day message, and the last-day box lets Next through.
    struct Case
    {
        short kind;
        int radio;
        std::vector<std::vector<int>> checks;   // boxes checked before each further try
        std::vector<const char*> messages;
        std::vector<int> focus;
    };
    const Case cases[] = {
        {SCHEDULE_KIND_MONTHLY_DAY,
         IDC_SW_PAGE2_MONTHLY_DAY,
         {{}, {1478 + 4}, {IDC_SW_MDAY_LAST_DAY}},
         {"IDS_MESSAGEBOX_SCHEDULE_WIZARD_MONTH_NOT_SPECIFIED", "IDS_MESSAGEBOX_SCHEDULE_WIZARD_DAY_NOT_SPECIFIED"},
         {IDC_SW_MDAY_MONTH_1, IDC_SW_MDAY_DAY_FIRST}},
        {SCHEDULE_KIND_MONTHLY_WEEK,
         IDC_SW_PAGE2_MONTHLY_WEEK,
         {{}, {IDC_SW_MWEEK_MONTH_FIRST + 11}, {IDC_SW_MWEEK_WEEK_FIRST}, {IDC_SW_MWEEK_WEEKDAY_FIRST + 3}},
         {"IDS_MESSAGEBOX_SCHEDULE_WIZARD_MONTH_NOT_SPECIFIED", "IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEK_NOT_SPECIFIED",
          "IDS_MESSAGEBOX_SCHEDULE_WIZARD_WEEKDAY_NOT_SPECIFIED"},
         {IDC_SW_MWEEK_MONTH_FIRST, IDC_SW_MWEEK_WEEK_FIRST, IDC_SW_MWEEK_WEEKDAY_FIRST}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ScheduleInfoClass schedule;
        // Starts as weekly and changes kind on the way, so the target page gets a new record and
        // has to take over the dates.
        MakeBoundSchedule(schedule, SCHEDULE_KIND_WEEKLY);
        CStringArray names;
        CScheduleWizardDialog wizard(&schedule, FALSE, &names, NULL);
        DialogDriver driver;
        std::vector<int> focus;
        CString summary;
        driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
        driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
        ChooseKind(driver, c.radio);
        // The ids differ by page: on the day page January is 1470 and month m from 2 on is 1478 +
        // m, while on the week page all twelve lie at 1538 + m.
        driver.Step([&] {
            // Another kind: OK only from the last page now.
            EXPECT_FALSE(IsEnabled(Wizard(), IDOK));
            // New kind records start with every month; clear them to reach the month check.
            for (int m = 1; m <= 12; ++m)
                SetCheck(Wizard(), c.kind == SCHEDULE_KIND_MONTHLY_DAY ? (m == 1 ? 1470 : 1478 + m) : 1538 + m, false);
            summary = ItemText(Wizard(), c.kind == SCHEDULE_KIND_MONTHLY_DAY ? IDC_SW_MDAY_SUMMARY : IDC_SW_MWEEK_SUMMARY);
        });
        for (size_t i = 0; i < c.checks.size(); ++i)
        {
            // The index is captured by value because the loop has ended when the step runs. The
            // references stay valid, since DoModal is called within the same pass of the outer
            // loop.
            driver.Step([&, i] {
                // From the second try on, the focus shows where the message of the try before sent
                // the user.
                if (i > 0)
                    focus.push_back(FocusedId(Wizard()));
                for (int id : c.checks[i])
                    SetCheck(Wizard(), id, true);
                PostClick(Wizard(), IDC_SW_NEXT);
            });
        }
        driver.Step([] {
            EXPECT_TRUE(Visible(IDC_SW_PAGE4_REMOVE_CHECK));
            PostClick(Wizard(), IDOK);
        });
        ASSERT_EQ(IDOK, wizard.DoModal());
        // Without loaded texts the summary contains its string map key, which tells which template
        // was used.
        EXPECT_NE(-1, summary.Find(c.kind == SCHEDULE_KIND_MONTHLY_DAY ? "IDS_SW_PAGE_3_MONTHLY_DAY_SELECTED_INFO"
                                                                       : "IDS_SW_PAGE_3_MONTHLY_WEEK_SELECTED_INFO"));
        ASSERT_EQ(c.messages.size(), driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_STREQ(c.messages[i], driver.m_boxes[i]) << i;
        EXPECT_EQ(c.focus, focus);
        EXPECT_EQ(c.kind, schedule.m_kind);
        // The dates of the weekly page were carried over.
        EXPECT_EQ(Date(2030, 5, 4, 10, 30), schedule.m_startDate);
    }
}

// Covers the saved password from entry to use: missing and wrong passwords are refused, the user
// must agree to saving, and the run later gets the same key that the password itself gives.
TEST_F(ScheduleWizard, SavedPasswordIsCheckedAndKeptOnlyAsKeyMaterial)
{
    g_documentPath = m_folder.Path("Secret.fcd");
    const int setId = WriteBackupSetDocument(g_documentPath, "D:\\Backups", "secret");
    ScheduleInfoClass schedule;
    MakeNewSchedule(schedule);
    CStringArray names;
    CScheduleWizardDialog wizard(&schedule, TRUE, &names, NULL);
    wizard.m_chooseDocument = ChooseTestDocument;
    DialogDriver driver;
    // The six clicks pass the introduction and the name page, choose the document, and pass the
    // backup, kind and timing pages with the daily defaults.
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_PAGE1_CHOOSE_BACKUP); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] {
        HWND w = Wizard();
        EXPECT_TRUE(IsEnabled(w, IDC_SW_PAGE4_PASSWORD_MODE_LIST));
        // Entry 0, the default, asks for the password at run time. Entry 1 saves it, and only then
        // can the password field be used.
        EXPECT_EQ(0, ComboSelection(w, IDC_SW_PAGE4_PASSWORD_MODE_LIST));
        EXPECT_FALSE(IsEnabled(w, IDC_SW_PAGE4_PASSWORD_EDIT));
        SelectCombo(w, IDC_SW_PAGE4_PASSWORD_MODE_LIST, 1);
        EXPECT_TRUE(IsEnabled(w, IDC_SW_PAGE4_PASSWORD_EDIT));
        // The first OK comes with the field still empty, the second with a wrong password and the
        // third with the right one.
        PostClick(w, IDOK);
    });
    driver.Step([] {
        SetItemText(Wizard(), IDC_SW_PAGE4_PASSWORD_EDIT, "wrong");
        PostClick(Wizard(), IDOK);
    });
    driver.Step([] {
        EXPECT_EQ(IDC_SW_PAGE4_PASSWORD_EDIT, FocusedId(Wizard()));
        SetItemText(Wizard(), IDC_SW_PAGE4_PASSWORD_EDIT, "secret");
        PostClick(Wizard(), IDOK);
    });
    // One answer for each box in turn: the missing password, the wrong password, then the save
    // question. The fourth box has no queued answer.
    driver.Answer(IDOK);
    driver.Answer(IDOK);
    driver.Answer(IDCANCEL);   // the save question, declined once
    driver.Step([] {
        // Declining the question leaves the wizard open on the options page, and OK asks it again;
        // this time the wizard closes with IDOK.
        EXPECT_TRUE(Visible(IDC_SW_PAGE4_PASSWORD_EDIT));
        PostClick(Wizard(), IDOK);
    });
    ASSERT_EQ(IDOK, wizard.DoModal());
    ASSERT_EQ(4u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_NO_PASSWORD_ERROR", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_PASSWORD_ERROR", driver.m_boxes[1]);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ALLOW_SAVE_PASSWORD", driver.m_boxes[2]);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ALLOW_SAVE_PASSWORD", driver.m_boxes[3]);

    EXPECT_EQ(setId, schedule.m_backupSetUniqueId);
    EXPECT_EQ(2001, schedule.m_encodeKind);
    EXPECT_EQ(1, schedule.m_savePassword);
    // The bytes are compared below, so there has to be a stored buffer first.
    ASSERT_NE(0u, schedule.m_password.m_size);
    // The key that the password gives directly; 6 is the length of the text. It serves as
    // reference for the stored bytes and for the key of the run.
    const TemporaryMemoryClass<char*> expectedKey = DeriveConvertKey("secret", 6, 0, FALSE);
    // The schedule holds no password text, only enciphered key material.
    EXPECT_NE(0, memcmp(schedule.m_password.m_buffer, expectedKey.m_buffer,
                        std::min<size_t>(expectedKey.m_size, schedule.m_password.m_size)));

    // Through the store and back, the run gets the key material of the password.
    TestScheduleKey key;
    ScheduleArrayClass stored;
    stored.Add(new ScheduleInfoClass(schedule));
    ASSERT_TRUE(SaveStore(key.Path(), stored));
    LoadStore(key.Path(), stored);
    ASSERT_EQ(1, stored.GetSize());
    // Works on the schedule that went through the registry, so the saved bytes alone must be
    // enough to get the key back.
    const TemporaryMemoryClass<char*> runKey = GetScheduleKeyMaterial(*stored.GetAt(0));
    ASSERT_EQ(expectedKey.m_size, runKey.m_size);
    EXPECT_EQ(0, memcmp(expectedKey.m_buffer, runKey.m_buffer, runKey.m_size));

    // Editing keeps the saved password untouched: placeholder, no check, no question.
    ScheduleInfoClass edited(*stored.GetAt(0));
    // The editor works on a copy, so the loaded schedule stays as reference for the comparison at
    // the end.
    CScheduleWizardDialog editor(&edited, FALSE, &names, NULL);
    DialogDriver editDriver;
    // Four clicks from the name page, where an edit starts, to the options page.
    for (int i = 0; i < 4; ++i)
        editDriver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    editDriver.Step([] {
        // The field holds 14 filler characters, not the six of the password. Left untouched, they
        // are not taken for a new password.
        EXPECT_EQ(14, ItemText(Wizard(), IDC_SW_PAGE4_PASSWORD_EDIT).GetLength());
        PostClick(Wizard(), IDOK);
    });
    ASSERT_EQ(IDOK, editor.DoModal());
    EXPECT_TRUE(editDriver.m_boxes.empty());
    ASSERT_EQ(stored.GetAt(0)->m_password.m_size, edited.m_password.m_size);
    EXPECT_EQ(0, memcmp(stored.GetAt(0)->m_password.m_buffer, edited.m_password.m_buffer, edited.m_password.m_size));
}

// The same encrypted set with the password mode left at its default: the wizard asks one question
// to confirm this and stores neither a password nor a key.
TEST_F(ScheduleWizard, AskingAtRunTimeStoresNoPassword)
{
    g_documentPath = m_folder.Path("Secret.fcd");
    WriteBackupSetDocument(g_documentPath, "D:\\Backups", "secret");
    ScheduleInfoClass schedule;
    MakeNewSchedule(schedule);
    CStringArray names;
    CScheduleWizardDialog wizard(&schedule, TRUE, &names, NULL);
    wizard.m_chooseDocument = ChooseTestDocument;
    DialogDriver driver;
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDC_SW_PAGE1_CHOOSE_BACKUP); });
    // Backup, kind and timing page; the options page is then confirmed without a change.
    for (int i = 0; i < 3; ++i)
        driver.Step([] { PostClick(Wizard(), IDC_SW_NEXT); });
    driver.Step([] { PostClick(Wizard(), IDOK); });
    ASSERT_EQ(IDOK, wizard.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ALLOW_ASK_PASSWORD", driver.m_boxes[0]);
    EXPECT_EQ(0, schedule.m_savePassword);
    EXPECT_EQ(0u, schedule.m_password.m_size);
    // Without a saved password the key material is empty, so a run cannot get a key from the
    // schedule alone.
    EXPECT_EQ(0u, GetScheduleKeyMaterial(schedule).m_size);
}

TEST_F(ScheduleWizard, PreviousFromTheLastPageReturnsToTheCheckedKindsPage)
{
    ScheduleInfoClass schedule;
    MakeBoundSchedule(schedule, SCHEDULE_KIND_DAILY);
    CStringArray names;
    // Differs from the schedule's own name Bound only in case, which is enough for the duplicate
    // message.
    names.Add("bound");
    CScheduleWizardDialog wizard(&schedule, FALSE, &names, NULL);
    DialogDriver driver;
    driver.Step([] { PostClick(Wizard(), IDOK); });   // the name clashes with another in case only
    driver.Step([] {
        EXPECT_EQ(IDC_SW_PAGE05_NAME_EDIT, FocusedId(Wizard()));
        SetItemText(Wizard(), IDC_SW_PAGE05_NAME_EDIT, "Unique");
        // Sent instead of posted, so each click is handled before the next one and four pages pass
        // within a single step. A message box would hold up the loop, so the values on all these
        // pages have to be valid.
        for (int i = 0; i < 4; ++i)
            ::SendMessage(Wizard(), WM_COMMAND, MAKEWPARAM(IDC_SW_NEXT, BN_CLICKED), 0);
        EXPECT_TRUE(Visible(IDC_SW_PAGE4_MESSAGE));
        ::SendMessage(Wizard(), WM_COMMAND, MAKEWPARAM(IDC_SW_PREVIOUS, BN_CLICKED), 0);
        // Previous returns to the timing page of the schedule's own kind, here the daily one.
        EXPECT_TRUE(Visible(IDC_SW_DAILY_INTERVAL_EDIT));
        PostClick(Wizard(), IDCANCEL);
    });
    ASSERT_EQ(IDCANCEL, wizard.DoModal());
    ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_SCHEDULE_NAME_DUPLICATES", driver.m_boxes[0]);
    // Cancel leaves the schedule as it was.
    EXPECT_STREQ("Bound", static_cast<const CString&>(schedule.m_name));
    // The new name had been typed and the pages passed, yet neither the name nor the last run of
    // the caller's schedule has changed.
    EXPECT_TRUE(schedule.m_lastRunDate.IsSet());
}

// Every page of the wizard with the program's own texts, as pictures into FC_SHOT_DIR.
TEST_F(ScheduleWizard, Pictures)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save pictures of the wizard";
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    ScheduleInfoClass schedule;
    MakeNewSchedule(schedule);
    CStringArray names;
    CScheduleWizardDialog wizard(&schedule, TRUE, &names, NULL);
    wizard.m_chooseDocument = ChooseTestDocument;
    DialogDriver driver;
    // Queues a picture of the current page and then a click that leaves it; command 0 stays on the
    // page. Name and command are captured by value because the step runs long after this call has
    // ended.
    const auto shootThen = [&](const char* name, int command) {
        driver.Step([name, command] {
            SaveWindowPicture(Wizard(), name);
            if (command != 0)
                PostClick(Wizard(), command);
        });
    };
    shootThen("wizard-156-introduction", IDC_SW_NEXT);
    shootThen("wizard-157-name", IDC_SW_NEXT);
    // The set is chosen before the picture, so that the page is shown with its name filled in.
    driver.Step([] { PostClick(Wizard(), IDC_SW_PAGE1_CHOOSE_BACKUP); });
    shootThen("wizard-158-backup-set", IDC_SW_NEXT);
    // Stays on the kind page, because ChooseKind below begins there.
    shootThen("wizard-159-kind", 0);
    // Daily comes last: the other kinds go back to the kind page for the next one, while daily
    // goes on with Next to the options page.
    const KindCase kinds[] = {
        {IDC_SW_PAGE2_ONLY_ONCE, SCHEDULE_KIND_ONLY_ONCE, "wizard-160-once"},
        {IDC_SW_PAGE2_WEEKLY, SCHEDULE_KIND_WEEKLY, "wizard-162-weekly"},
        {IDC_SW_PAGE2_MONTHLY_DAY, SCHEDULE_KIND_MONTHLY_DAY, "wizard-163-monthly-day"},
        {IDC_SW_PAGE2_MONTHLY_WEEK, SCHEDULE_KIND_MONTHLY_WEEK, "wizard-164-monthly-week"},
        {IDC_SW_PAGE2_DAILY, SCHEDULE_KIND_DAILY, "wizard-161-daily"},
    };
    for (const KindCase& c : kinds) {
        ChooseKind(driver, c.radio);
        shootThen(c.name, c.kind == SCHEDULE_KIND_DAILY ? IDC_SW_NEXT : IDC_SW_PREVIOUS);
    }
    shootThen("wizard-165-options", IDCANCEL);
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    // Walking through with the default values must not raise any message; if one did, the boxes
    // are listed in the failure.
    EXPECT_TRUE(driver.m_boxes.empty()) << Joined(driver.m_boxes);
}
