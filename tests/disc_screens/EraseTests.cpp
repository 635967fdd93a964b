// The erase page and the erase worker on a virtual CD recorder: the mode choice, the question
// before erasing, minimum and full blanking with progress, the insert-disc box and the tray.
#include <gtest/gtest.h>
#include <string.h>

#include "DiscScreenSupport.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "EraseProgressTicker.h"
#include "CommonThreadClass.h"
#include "MainErasePage.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "StoredWindowText.h"
#include "TestProgram.h"
#include "WindowPicture.h"
#include "SingletonClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const char kCdRecorder[] =
    "[Recorders]\r\nCount=1\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=3\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nMedia=CD-R, CD-RW\r\n"
    "BufferUnderrun=1\r\nCD-R Speeds=8,16\r\nCD-RW Speeds=4,10\r\nMediumFolder=media\\cd\r\n";

// The erase page in a window of its own, as the main view shows it.
struct ErasePageHost
{
    ErasePageHost()
    {
        window.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_BTNFACE + 1)), "Erase", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                        CRect(40, 40, 620, 440), NULL, 0);
        page.SetPageHost(RecorderBench::PageHostOfBench());
        page.Create(IDD_MAIN_ERASE_PAGE, &window);
        page.MoveWindow(8, 8, 560, 360);
        page.ShowWindow(SW_SHOW);
    }
    ~ErasePageHost()
    {
        page.DestroyWindow();
        window.DestroyWindow();
    }
    CString Text(int id)
    {
        CString text;
        page.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    bool Checked(int id) { return page.SendDlgItemMessage(id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void Click(int id)
    {
        HWND control = page.GetDlgItem(id)->GetSafeHwnd();
        ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    void Command(int id) { page.SendMessage(WM_COMMAND, id, 0); }

    CWnd window;
    CMainErasePage page;
};

// A rewritable CD with one recorded session in the recorder.
void LoadRecordedCdRw(RecorderBench& bench)
{
    ASSERT_TRUE(bench.Medium("cd", "insert CD-RW"));
    const std::string ini = bench.MediumFolder("cd") + "\\Medium.ini";
    WritePrivateProfileStringA("Medium", "State", "Appendable", ini.c_str());
    WritePrivateProfileStringA("Medium", "Sessions", "1", ini.c_str());
    WritePrivateProfileStringA("Session1", "Start", "0", ini.c_str());
    WritePrivateProfileStringA("Session1", "Length", "320", ini.c_str());
}

// Every part of the status dialog that shows the erase progress, read while the job waits.
struct StatusSeen
{
    int upperBarLimit = -1;
    std::string who;
};

BOOL CALLBACK FindStatusDialog(HWND window, LPARAM argument)
{
    if (::GetDlgItem(window, CStatusDialog::kCancelButton) != NULL && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(argument) = window;
        return FALSE;
    }
    return TRUE;
}

HWND StatusDialogOf(DWORD thread)
{
    HWND found = NULL;
    ::EnumThreadWindows(thread, FindStatusDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void ReadStatus(DWORD thread, StatusSeen& seen)
{
    HWND status = StatusDialogOf(thread);
    if (status == NULL)
        return;
    // The bar is hidden (and back at 0) once the erase ends; its range shows the engine's events came.
    seen.upperBarLimit = (int)::SendMessage(::GetDlgItem(status, CStatusDialog::kUpperBar), PBM_GETRANGE, FALSE, 0);
    seen.who = StoredWindowText(::GetDlgItem(status, CStatusDialog::kWhoLine));
}

// What the status dialog showed while a job ran, read every 100 ms on the UI thread.
struct ProgressSamples
{
    DWORD thread = 0;
    std::vector<std::string> messages;   // the message line each time it changed
    std::vector<int> upperBar;           // the upper bar's position each time it moved while shown
    const char* picture = NULL;          // saved once the message shows one second taken
    volatile LONG twoSecondsShown = 0;   // set once a sample showed "0:02"
};
ProgressSamples* g_samples = NULL;

void CALLBACK SampleProgress(HWND, UINT, UINT_PTR, DWORD)
{
    ProgressSamples* samples = g_samples;
    HWND status = samples != NULL ? StatusDialogOf(samples->thread) : NULL;
    if (status == NULL)
        return;
    const std::string message = StoredWindowText(::GetDlgItem(status, CStatusDialog::kMessageLine));
    if (samples->messages.empty() || samples->messages.back() != message)
        samples->messages.push_back(message);
    if (message.find("0:02") != std::string::npos)
        ::InterlockedExchange(&samples->twoSecondsShown, 1);
    HWND bar = ::GetDlgItem(status, CStatusDialog::kUpperBar);
    const int position = (int)::SendMessage(bar, PBM_GETPOS, 0, 0);
    if (::IsWindowVisible(bar) && (samples->upperBar.empty() || samples->upperBar.back() != position))
        samples->upperBar.push_back(position);
    if (samples->picture != NULL && message.find("0:01") != std::string::npos) {
        SaveWindowPicture(status, samples->picture);
        samples->picture = NULL;
    }
}

// Samples the status dialog of this thread while it lives.
class ProgressSampling
{
public:
    explicit ProgressSampling(ProgressSamples& samples)
    {
        samples.thread = ::GetCurrentThreadId();
        g_samples = &samples;
        m_timer = ::SetTimer(NULL, 0, 100, SampleProgress);
    }
    ~ProgressSampling()
    {
        ::KillTimer(NULL, m_timer);
        g_samples = NULL;
    }

private:
    UINT_PTR m_timer;
};

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

// The elapsed-time line alone, for tests that read it.
struct ElapsedTimeText
{
    ElapsedTimeText() { SingletonClass::GetInstance()->m_stringMap.SetAt(kKey, "--ELAPSED TIME--"); }
    ~ElapsedTimeText() { SingletonClass::GetInstance()->m_stringMap.RemoveKey(kKey); }
    static constexpr const char* kKey = "IDS_ERASE_MESSAGE_ERASING_TIME";
};

// An erase whose engine reports nothing while it works; it lasts until the person has seen two
// seconds taken (a loaded machine may show them late).
UINT SilentErase(LPVOID record)
{
    CommonThreadClass job(static_cast<StatusThreadRecord*>(record));
    EraseProgressTicker ticker(job);
    ticker.Start();
    ProgressSamples* samples = g_samples;
    WaitUntil("two seconds shown", [&] { return samples == NULL || samples->twoSecondsShown != 0; });
    ticker.Stop();
    return 0;
}

// The start of a text of the program's own string map, before its first placeholder: what the
// person looks for in a box.
std::string Opening(const char* key)
{
    const CString text = LoadMapString(key);
    const int placeholder = text.Find("--");
    return (const char*)(placeholder >= 0 ? text.Left(placeholder) : text);
}
}

TEST(ErasePage, ModeChoiceByButtonOrLabelWithItsExplanation)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ErasePageHost host;
    EXPECT_EQ(kEraseMinimumBlanking, host.page.GetEraseMode());
    EXPECT_TRUE(host.Checked(IDC_ERASE_MINIMUM_BUTTON));
    EXPECT_FALSE(host.Checked(IDC_ERASE_FULL_BUTTON));
    EXPECT_STREQ("IDS_ERASE_INFORMATION_HIGH_SPEED", host.Text(IDC_ERASE_INFO_EDIT));
    EXPECT_STREQ("KELTO     VIRTUAL CD-RW", host.Text(IDC_ERASE_DRIVE_NAME));
    EXPECT_STREQ("IDS_ERASE_LOW_SPEED_RADIO", host.Text(IDC_ERASE_FULL_LABEL));

    host.Click(IDC_ERASE_FULL_LABEL);
    EXPECT_EQ(kEraseFullBlanking, host.page.GetEraseMode());
    EXPECT_TRUE(host.Checked(IDC_ERASE_FULL_BUTTON));
    EXPECT_FALSE(host.Checked(IDC_ERASE_MINIMUM_BUTTON));
    EXPECT_STREQ("IDS_ERASE_INFORMATION_LOW_SPEED", host.Text(IDC_ERASE_INFO_EDIT));
    host.Click(IDC_ERASE_MINIMUM_BUTTON);
    EXPECT_EQ(kEraseMinimumBlanking, host.page.GetEraseMode());
    EXPECT_TRUE(host.Checked(IDC_ERASE_MINIMUM_BUTTON));
    EXPECT_FALSE(host.Checked(IDC_ERASE_FULL_BUTTON));
    EXPECT_STREQ("IDS_ERASE_INFORMATION_HIGH_SPEED", host.Text(IDC_ERASE_INFO_EDIT));
}

TEST(ErasePage, WithoutRecordersTheModesAreOffAndTheCommandsReport)
{
    RecorderBench bench("");
    ASSERT_TRUE(bench.started);
    ErasePageHost host;
    EXPECT_FALSE(host.page.GetDlgItem(IDC_ERASE_MINIMUM_BUTTON)->IsWindowEnabled());
    EXPECT_FALSE(host.page.GetDlgItem(IDC_ERASE_FULL_BUTTON)->IsWindowEnabled());
    EXPECT_FALSE(host.page.GetDlgItem(IDC_ERASE_MINIMUM_LABEL)->IsWindowEnabled());
    EXPECT_STREQ("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND", host.Text(IDC_ERASE_DRIVE_NAME));
    EXPECT_STREQ("IDS_SELECT_DRIVE_DIALOG_NO_DRIVE_FOUND", host.Text(IDC_ERASE_INFO_EDIT));
    Person person(::GetCurrentThreadId(), {Press("IDS_MESSAGEBOX_ERASE_JOB_DRIVE_NOT_SELECTED", IDOK)});
    host.Command(ID_ERASE_PAGE_START);
    host.Command(ID_ERASE_PAGE_EJECT);
    const std::vector<std::string> seen = person.Seen();
    ASSERT_EQ(2u, seen.size()) << person.SeenText();
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), bench.idleCalls);
}

TEST(EraseJob, MinimumAndFullBlankingEmptyTheDiscWithProgressAndOpenTheTray)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ErasePageHost host;
    const DWORD ui = ::GetCurrentThreadId();
    for (int mode : {IDC_ERASE_MINIMUM_BUTTON, IDC_ERASE_FULL_BUTTON}) {
        LoadRecordedCdRw(bench);
        host.Click(mode);
        StatusSeen status;
        {
            Person person(ui, {Press("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611),
                               {"IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED", 610, 0, [&] { ReadStatus(ui, status); },
                                false}});
            host.Command(ID_ERASE_PAGE_START);
            EXPECT_EQ(2u, person.Seen().size()) << person.SeenText();
            EXPECT_EQ(std::string::npos, person.SeenText().find("UNEXPECTED")) << person.SeenText();
        }
        EXPECT_EQ("Blank", bench.MediumValue("cd", "State")) << mode;
        EXPECT_EQ("Open", bench.MediumValue("cd", "Tray")) << mode;
        EXPECT_EQ("0", bench.MediumValue("cd", "Locked")) << mode;
        EXPECT_EQ(1000, status.upperBarLimit) << mode;
        EXPECT_NE(std::string::npos, status.who.find("Erasing")) << status.who;
        EXPECT_EQ(mode, host.page.GetEraseMode());
        EXPECT_FALSE(DriveClass::FindDriveById(3)->IsSelected());
        ASSERT_TRUE(bench.Medium("cd", "close"));
    }
}

TEST(EraseJob, EnterInTheQuestionCancels)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    LoadRecordedCdRw(bench);
    ErasePageHost host;
    Person person(::GetCurrentThreadId(), {Key("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", VK_RETURN)});
    host.Command(ID_ERASE_PAGE_START);
    EXPECT_EQ(1u, person.Seen().size()) << person.SeenText();
    EXPECT_EQ("Appendable", bench.MediumValue("cd", "State"));
    EXPECT_EQ("Closed", bench.MediumValue("cd", "Tray"));
    EXPECT_FALSE(DriveClass::FindDriveById(3)->IsSelected());
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), bench.idleCalls);
}

TEST(EraseJob, EmptyTrayIsOpenedAgainUntilADiscArrivesAndABlankDiscIsErasedFully)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ErasePageHost host;
    std::string trayAfterClose;
    Person person(::GetCurrentThreadId(),
                  {{"IDS_MESSAGEBOX_ERASE_JOB_PLEASE_INSERT_DISC", 611, 0,
                    [&] {
                        // Closing the empty tray: the box opens it again within about a second.
                        bench.Medium("cd", "close");
                        WaitUntil("the tray opened again", [&] { return bench.MediumValue("cd", "Tray") == "Open"; }, 10000);
                        trayAfterClose = bench.MediumValue("cd", "Tray");
                        bench.Medium("cd", "insert CD-RW");
                        const std::string ini = bench.MediumFolder("cd") + "\\Medium.ini";
                        WritePrivateProfileStringA("Medium", "DiscFlags", "1", ini.c_str());
                    },
                    false},
                   Press("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611),
                   Press("IDS_MESSAGEBOX_ERASE_JOB_BLANK_MEDIUM_INSERTED_HIGH_SPEED", IDYES),
                   Press("IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED", 610)});
    host.Command(ID_ERASE_PAGE_START);
    const std::vector<std::string> seen = person.Seen();
    ASSERT_EQ(4u, seen.size()) << person.SeenText();
    EXPECT_NE(std::string::npos, seen[1].find("IDS_MESSAGEBOX_ERASE_JOB_PLEASE_INSERT_DISC")) << person.SeenText();
    EXPECT_NE(std::string::npos, seen[2].find("HIGH_SPEED")) << person.SeenText();
    EXPECT_EQ("Open", trayAfterClose);
    EXPECT_EQ("Blank", bench.MediumValue("cd", "State"));
    EXPECT_EQ("Open", bench.MediumValue("cd", "Tray"));
    // The switch to full blanking was for this job only.
    EXPECT_EQ(kEraseMinimumBlanking, host.page.GetEraseMode());
}

TEST(EraseJob, WriteOnceDiscIsEjectedWithAMessageAndCancelEndsTheJob)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ASSERT_TRUE(bench.Medium("cd", "insert CD-R"));
    ErasePageHost host;
    Person person(::GetCurrentThreadId(), {Press("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611),
                                           Press("IDS_MESSAGEBOX_ERASE_JOB_NOT_REWRITABLE_MEDIUM_INSERTED", IDOK),
                                           Press("IDS_MESSAGEBOX_ERASE_JOB_PLEASE_INSERT_DISC", 610)});
    host.Command(ID_ERASE_PAGE_START);
    ASSERT_EQ(3u, person.Seen().size()) << person.SeenText();
    EXPECT_EQ(std::string::npos, person.SeenText().find("UNEXPECTED")) << person.SeenText();
    EXPECT_EQ("Open", bench.MediumValue("cd", "Tray"));
    EXPECT_EQ("0", bench.MediumValue("cd", "Locked"));
}

TEST(ErasePage, EjectToggles)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ASSERT_TRUE(bench.Medium("cd", "insert CD-RW"));
    ErasePageHost host;
    host.Command(ID_ERASE_PAGE_EJECT);
    EXPECT_EQ("Open", bench.MediumValue("cd", "Tray"));
    host.Command(ID_ERASE_PAGE_EJECT);
    EXPECT_EQ("Closed", bench.MediumValue("cd", "Tray"));
    // The lock found before (none) is put back, and the recorder is let go.
    EXPECT_EQ("0", bench.MediumValue("cd", "Locked"));
    EXPECT_FALSE(DriveClass::FindDriveById(3)->IsSelected());
}

TEST(EraseJob, VerifylessMediumAsksForTheBlankingKind)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    LoadRecordedCdRw(bench);
    // Byte 70 with its top bit: the medium counts as DVD-RAM for the minimum-blanking check.
    WritePrivateProfileStringA("Medium", "DiscFlags", "128", (bench.MediumFolder("cd") + "\\Medium.ini").c_str());
    ErasePageHost host;
    Person person(::GetCurrentThreadId(), {Press("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611),
                                           Press("IDS_MESSAGEBOX_ERASE_JOB_VERIFYLESS_DVDRAM", 610)});
    host.Command(ID_ERASE_PAGE_START);
    ASSERT_EQ(2u, person.Seen().size()) << person.SeenText();
    EXPECT_EQ(std::string::npos, person.SeenText().find("UNEXPECTED")) << person.SeenText();
    // Cancel in that question fails the job: the disc keeps its data, the tray opens.
    EXPECT_EQ("Appendable", bench.MediumValue("cd", "State"));
    EXPECT_EQ("Open", bench.MediumValue("cd", "Tray"));
}

TEST(EraseJob, ShiftHeldSkipsTheMediumQuestions)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    ASSERT_TRUE(bench.Medium("cd", "insert CD-RW"));
    WritePrivateProfileStringA("Medium", "DiscFlags", "1", (bench.MediumFolder("cd") + "\\Medium.ini").c_str());
    ErasePageHost host;
    // Shift is held from the answer to the first question on (another program on the shared test
    // desktop can take the focus, which gives the keyboard's real state back: the job asks a stand-in).
    static bool shiftHeld;
    shiftHeld = false;
    host.page.m_job.isShiftDown = [] { return shiftHeld ? TRUE : FALSE; };
    Person person(::GetCurrentThreadId(),
                  {{"IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611, 0, [] { shiftHeld = true; }, false},
                   Press("IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED", 610)});
    host.Command(ID_ERASE_PAGE_START);
    // A blank medium is erased without the question whether to erase it fully.
    ASSERT_EQ(2u, person.Seen().size()) << person.SeenText();
    EXPECT_EQ(std::string::npos, person.SeenText().find("UNEXPECTED")) << person.SeenText();
    EXPECT_EQ("Blank", bench.MediumValue("cd", "State"));
}

TEST(EraseProgress, ElapsedTimeReadsMinutesAndSecondsThenHours)
{
    const struct { DWORD ms; const char* text; } cases[] = {
        {0, "0:00"}, {999, "0:00"}, {59999, "0:59"}, {60000, "1:00"}, {3599999, "59:59"},
        {3600000, "1:00:00"}, {36061000, "10:01:01"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, EraseProgressTicker::FormatElapsed(c.ms)) << c.ms;
    // Without positions the bar fills in 20 seconds and starts again, never empty.
    const struct { DWORD ms; int position; } moves[] = {
        {0, 50}, {999, 50}, {1000, 100}, {18999, 950}, {19000, 1000}, {20000, 50},
    };
    for (const auto& m : moves)
        EXPECT_EQ(m.position, EraseProgressTicker::MovingPosition(m.ms)) << m.ms;
}

TEST(EraseProgress, WithoutPositionsFromTheEngineTheTimeAndTheBarMoveEverySecond)
{
    ElapsedTimeText elapsed;
    ProgressSamples samples;
    {
        ProgressSampling sampling(samples);
        CStatusDialog dialog(SilentErase, NULL, NULL, 1);
        EXPECT_EQ(IDOK, dialog.DoModal());
    }
    EXPECT_TRUE(Contains(samples.messages, "0:01")) << samples.messages.size();
    EXPECT_TRUE(Contains(samples.messages, "0:02")) << samples.messages.size();
    ASSERT_GE(samples.upperBar.size(), 2u);
    for (size_t i = 1; i < samples.upperBar.size(); ++i)
        EXPECT_GT(samples.upperBar[i], samples.upperBar[i - 1]) << i;
}

TEST(EraseJob, ALongEraseShowsTheTimeItHasTaken)
{
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    LoadRecordedCdRw(bench);
    // Long enough that "0:02" shows for two seconds, however late the dialog's updates come.
    ASSERT_TRUE(bench.Medium("cd", "fault EraseTime 4600"));
    ElapsedTimeText elapsed;
    ErasePageHost host;
    ProgressSamples samples;
    {
        ProgressSampling sampling(samples);
        Person person(::GetCurrentThreadId(), {Press("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE", 611),
                                               Press("IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED", 610)});
        host.Command(ID_ERASE_PAGE_START);
        EXPECT_EQ(2u, person.Seen().size()) << person.SeenText();
    }
    EXPECT_TRUE(Contains(samples.messages, "0:01"));
    EXPECT_TRUE(Contains(samples.messages, "0:02"));
    EXPECT_EQ("Blank", bench.MediumValue("cd", "State"));
}

// The erase page and a long full erase in the status dialog, with the program's own texts, as
// pictures into FC_SHOT_DIR.
TEST(EraseJob, Pictures)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save pictures of the erase page and its job";
    ProgramTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "the program's string map is built into the stage folder";
    RecorderBench bench(kCdRecorder);
    ASSERT_TRUE(bench.started);
    LoadRecordedCdRw(bench);
    ASSERT_TRUE(bench.Medium("cd", "fault EraseTime 2600"));
    ErasePageHost host;
    host.Click(IDC_ERASE_FULL_LABEL);
    SaveWindowPicture(host.window.GetSafeHwnd(), "ErasePage");
    ProgressSamples samples;
    samples.picture = "EraseStatusDialog";
    {
        ProgressSampling sampling(samples);
        Person person(::GetCurrentThreadId(), {Press(Opening("IDS_MESSAGEBOX_ERASE_JOB_ASK_USER_TO_ERASE"), 611),
                                               Press(Opening("IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED"), 610)});
        host.Command(ID_ERASE_PAGE_START);
        EXPECT_EQ(2u, person.Seen().size()) << person.SeenText();
    }
    EXPECT_TRUE(samples.picture == NULL) << "the erase showed no elapsed time";
}
