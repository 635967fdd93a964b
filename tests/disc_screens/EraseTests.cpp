// The erase page and the erase worker on a virtual CD recorder: the mode choice, the question
// before erasing, minimum and full blanking with progress, the insert-disc box and the tray.
#include <gtest/gtest.h>
#include <string.h>

#include "DiscScreenSupport.h"
#include "DriveClass.h"
#include "DriveInfoClass.h"
#include "MainErasePage.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "StoredWindowText.h"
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

// A visible dialog of the thread other than the status dialog.
BOOL CALLBACK FindOtherDialog(HWND window, LPARAM argument)
{
    char className[32] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "#32770") == 0 && ::IsWindowVisible(window) &&
        ::GetDlgItem(window, CStatusDialog::kCancelButton) == NULL) {
        *reinterpret_cast<HWND*>(argument) = window;
        return FALSE;
    }
    return TRUE;
}

// A picture of the status dialog with the box that ends the job moved aside. The box is looked
// for among the thread's own windows: the desktop's foreground window may belong to another
// program on the shared display.
void ShootStatusBesideBox(DWORD thread)
{
    HWND status = StatusDialogOf(thread);
    HWND box = NULL;
    ::EnumThreadWindows(thread, FindOtherDialog, reinterpret_cast<LPARAM>(&box));
    if (status == NULL)
        return;
    RECT rect;
    ::GetWindowRect(status, &rect);
    if (box != NULL && box != status)
        ::SetWindowPos(box, NULL, rect.right + 10, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Drawn by the UI thread, which this helper thread does not hold up.
    WaitForPainted(status, 5000);
    Shot(status, "EraseStatusDialog");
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
    WaitForPainted(host.window.GetSafeHwnd(), 5000);
    Shot(host.window.GetSafeHwnd(), "ErasePage");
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
                               {"IDS_MESSAGEBOX_ERASE_JOB_SUCCEEDED", 610, 0,
                                [&] {
                                    ReadStatus(ui, status);
                                    if (mode == IDC_ERASE_FULL_BUTTON)
                                        ShootStatusBesideBox(ui);
                                },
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
