#include <afxwin.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <functional>
#include <vector>
#include <thread>
#include <mmsystem.h>
#include "CommonThreadClass.h"
#include "CustomMessageBox.h"
#include "SingletonClass.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "TestSupport.h"
#include "WindowPicture.h"
#include "ThreadMessageClasses.h"

namespace
{
// A scripted job: the worker procedure builds its CommonThreadClass and runs the script on the worker
// thread. The script may read the dialog's controls (cross-thread messages) to check what it shows.
struct JobScript
{
    std::function<void(CommonThreadClass&, HWND dialog)> body;
    volatile bool workerFinished = false;
    DWORD uiThreadId = ::GetCurrentThreadId();
};

UINT ScriptedWorker(LPVOID argument)
{
    StatusThreadRecord* record = static_cast<StatusThreadRecord*>(argument);
    JobScript* script = static_cast<JobScript*>(record->parameter);
    {
        CommonThreadClass thread(record);
        script->body(thread, thread.HasDialog() ? record->dialog->GetSafeHwnd() : NULL);
    }
    // Still running after the job's end: DoModal must wait for this.
    ::Sleep(150);
    script->workerFinished = true;
    return 0;
}

INT_PTR RunJob(JobScript& script)
{
    CStatusDialog dialog(ScriptedWorker, &script, NULL, 1);
    const INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(script.workerFinished);
    return result;
}

CString ItemText(HWND dialog, int id)
{
    char text[512] = "";
    ::GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

bool IsShown(HWND dialog, int id)
{
    return (::GetWindowLong(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

int BarPos(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessage(dialog, id, PBM_GETPOS, 0, 0));
}

int BarLimit(HWND dialog, int id, BOOL low)
{
    return static_cast<int>(::SendDlgItemMessage(dialog, id, PBM_GETRANGE, low, 0));
}

class StatusProtocol : public testing::Test
{
protected:
    void SetUp() override { m_liveAtStart = ThreadMessageBaseClass::GetLiveObjectCount(); }
    void TearDown() override
    {
        // Every request and answer object was freed exactly once.
        EXPECT_EQ(m_liveAtStart, ThreadMessageBaseClass::GetLiveObjectCount());
    }
    LONG m_liveAtStart = 0;
};

TEST_F(StatusProtocol, StatusLinesAndBarsFollowTheWorker)
{
    JobScript script;
    script.body = [](CommonThreadClass& thread, HWND dialog) {
        ASSERT_NE(static_cast<HWND>(NULL), dialog);
        // Initial state: empty lines, hidden bars with range 0-1000.
        EXPECT_EQ("", ItemText(dialog, CStatusDialog::kMessageLine));
        EXPECT_FALSE(IsShown(dialog, CStatusDialog::kUpperBar));
        EXPECT_EQ(1000, thread.GetProgress1Upper());

        CMapStringToString placeholders;
        placeholders.SetAt("--COUNT--", "12");
        const DWORD dwFirst = ::GetTickCount();
        EXPECT_TRUE(thread.SetStatusMessage("Copying --COUNT-- files", &placeholders, TRUE));
        EXPECT_EQ("Copying 12 files", ItemText(dialog, CStatusDialog::kMessageLine));
        // Within 50 ms an unforced text is dropped; a forced one goes through.
        EXPECT_TRUE(thread.SetStatusMessage("Dropped", NULL, FALSE));
        if (::GetTickCount() - dwFirst < 40) {   // a busy machine may take longer between the calls
            EXPECT_EQ("Copying 12 files", ItemText(dialog, CStatusDialog::kMessageLine));
        }
        EXPECT_TRUE(thread.SetStatusMessage("Forced", NULL, TRUE));
        EXPECT_EQ("Forced", ItemText(dialog, CStatusDialog::kMessageLine));

        EXPECT_TRUE(thread.SetWhoText("From --FILE NAME--", "--FILE NAME--", "C:\\data\\a.txt", TRUE));
        EXPECT_EQ("From C:\\data\\a.txt", ItemText(dialog, CStatusDialog::kWhoLine));
        EXPECT_TRUE(thread.SetWhereText("Volume 3", NULL, NULL, TRUE));
        EXPECT_EQ("Volume 3", ItemText(dialog, CStatusDialog::kWhereLine));
        // A who key without a file name clears the who line.
        thread.SetStatusTexts("Reading", "From --FILE NAME--", "To --FILE NAME--", NULL, "b.txt", TRUE);
        EXPECT_EQ("Reading", ItemText(dialog, CStatusDialog::kMessageLine));
        EXPECT_EQ("", ItemText(dialog, CStatusDialog::kWhoLine));
        EXPECT_EQ("To b.txt", ItemText(dialog, CStatusDialog::kWhatLine));
        // Several lines in one request, each with the placeholders; a line without a key stays.
        CMapStringToString values;
        values.SetAt("--FILE NUMBER--", "3");
        values.SetAt("--FILE COUNT--", "12");
        values.SetAt("--DONE--", "1 MB");
        EXPECT_TRUE(thread.SetStatusLines(NULL, NULL, "Files: --FILE NUMBER-- of --FILE COUNT--", "This file: --DONE--",
                                          values, TRUE));
        EXPECT_EQ("Reading", ItemText(dialog, CStatusDialog::kMessageLine));
        EXPECT_EQ("Files: 3 of 12", ItemText(dialog, CStatusDialog::kWhatLine));
        EXPECT_EQ("This file: 1 MB", ItemText(dialog, CStatusDialog::kWhereLine));

        // Bars: range, show, positions, bound pulls, hide.
        EXPECT_TRUE(thread.SetProgress1Range(0, 200));
        EXPECT_TRUE(thread.ShowProgress1(TRUE));
        EXPECT_TRUE(IsShown(dialog, CStatusDialog::kUpperBar));
        const DWORD dwForced = ::GetTickCount();
        thread.SetProgress1Pos(50, TRUE);
        EXPECT_EQ(50, BarPos(dialog, CStatusDialog::kUpperBar));
        EXPECT_EQ(50, thread.GetProgress1Pos());
        thread.SetProgress1Pos(60, FALSE);   // within 50 ms and strictly inside the range: dropped
        if (::GetTickCount() - dwForced < 40) {
            EXPECT_EQ(50, thread.GetProgress1Pos());
        }
        thread.SetProgress1Pos(200, FALSE);  // at a bound: goes on
        EXPECT_EQ(200, BarPos(dialog, CStatusDialog::kUpperBar));
        ::Sleep(60);
        thread.SetProgress1Pos(120, FALSE);  // after 50 ms: goes on
        EXPECT_EQ(120, thread.GetProgress1Pos());
        EXPECT_TRUE(thread.SetProgress1Range(-1, 100));   // lower stays 0
        EXPECT_TRUE(thread.SetProgress1Range(150, -1));   // a lower bound above the upper pulls it up
        EXPECT_EQ(150, thread.GetProgress1Lower());
        EXPECT_EQ(150, thread.GetProgress1Upper());
        EXPECT_EQ(150, BarLimit(dialog, CStatusDialog::kUpperBar, FALSE));
        EXPECT_TRUE(thread.SetProgress1Range(-1, 90));    // an upper bound below the lower pulls it down
        EXPECT_EQ(90, thread.GetProgress1Lower());
        EXPECT_TRUE(thread.ShowProgress1(FALSE));          // -2: reset to the lower bound and hide
        EXPECT_FALSE(IsShown(dialog, CStatusDialog::kUpperBar));
        EXPECT_EQ(90, thread.GetProgress1Pos());

        EXPECT_TRUE(thread.SetProgress2Range(10, 20));
        EXPECT_TRUE(thread.ShowProgress2(TRUE));
        thread.SetProgress2Pos(15, TRUE);
        EXPECT_EQ(15, BarPos(dialog, CStatusDialog::kLowerBar));
        EXPECT_EQ(10, BarLimit(dialog, CStatusDialog::kLowerBar, TRUE));

        // A text lookup through the dialog; a missing key yields the key.
        EXPECT_EQ("IDS_TEST_NOT_IN_THE_MAP", thread.GetExtString(0, "IDS_TEST_NOT_IN_THE_MAP"));
        // Cancel button on and off.
        EXPECT_TRUE(thread.EnableCancelButton(FALSE));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CStatusDialog::kCancelButton)));
        EXPECT_TRUE(thread.EnableCancelButton(TRUE));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CStatusDialog::kCancelButton)));

        // A request the dialog does not serve is ignored and its object freed.
        ::PostMessage(dialog, WM_STATUS_REQUEST, kStatusGetStringResult,
                      reinterpret_cast<LPARAM>(new GetExtStringResultParamClass));
        // Enter, Esc and the close box do not end the dialog.
        ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
        ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        ::PostMessage(dialog, WM_CLOSE, 0, 0);
        ::Sleep(100);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_FALSE(thread.GetStop());
    };
    EXPECT_EQ(IDOK, RunJob(script));
}

// Answers the next dialog of the UI thread (a message box) with a command.
void AnswerNextDialog(DWORD uiThread, HWND statusDialog, int command)
{
    HWND box = WaitForThreadDialog(uiThread, statusDialog, kStateWaitMs);
    ASSERT_NE(static_cast<HWND>(NULL), box);
    ::PostMessage(box, WM_COMMAND, command, 0);
    // Wait until it is gone so the next search does not find it again.
    for (int i = 0; i < 500 && ::IsWindow(box); ++i)
        ::Sleep(10);
}

int CloseWith611(CCustomMessageBox* box, void*, int)
{
    return 0;
}

void PressSecondButtonSoon(CCustomMessageBox* box, void*)
{
    if (::timeGetTime() - box->m_param.m_timerStartTime > 200)
        ::PostMessage(box->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(611, BN_CLICKED), 0);
}

TEST_F(StatusProtocol, QuestionsAreAnsweredThroughTheDialog)
{
    JobScript script;
    script.body = [&script](CommonThreadClass& thread, HWND dialog) {
        // A custom message box shown on the UI thread; its timer callback presses 611.
        CustomMessageBoxParamClass param;
        param.m_messageKey = "IDS_TEST_QUESTION";
        param.m_button1Key = "IDS_TEST_YES";
        param.m_button2Key = "IDS_TEST_NO";
        param.m_checkBoxKey = "IDS_TEST_APPLY";
        param.m_checkBoxState = 1;
        param.m_buttonCallback = CloseWith611;
        param.m_timerCallback = PressSecondButtonSoon;
        const CustomMessageBoxResultClass result = thread.ShowCustomMessageBox(param);
        EXPECT_EQ(611, result.m_button);
        EXPECT_EQ(1, result.m_checked);

        // A message box by key, answered by the robot thread.
        const DWORD ui = script.uiThreadId;
        std::thread robot([ui, dialog] { AnswerNextDialog(ui, dialog, IDNO); });
        EXPECT_EQ(IDNO, thread.ShowMainAlertReplace("Overwrite --FILE NAME--?", "--FILE NAME--", "a.txt",
                                                    MB_YESNO, static_cast<UINT>(-1), NULL));
        robot.join();
    };
    EXPECT_EQ(IDOK, RunJob(script));
}

struct CancelScript : JobScript
{
    std::vector<UINT> codes;
};

// Takes messages until the control codes seen end with 'last'.
void TakeControlCodes(CommonThreadClass& thread, std::vector<UINT>& codes, UINT last)
{
    for (int i = 0; i < 1000; ++i)
    {
        UINT code = 0;
        ThreadMessageBaseClass* object = NULL;
        if (thread.PeekThreadMessage(&code, &object))
        {
            codes.push_back(code);
            delete object;
            if (code == last)
                return;
        }
        ::Sleep(10);
    }
}

TEST_F(StatusProtocol, CancelSendsHoldStopResumeAndStopsTheWaits)
{
    CancelScript script;
    script.body = [&script](CommonThreadClass& thread, HWND dialog) {
        const DWORD ui = script.uiThreadId;
        auto robot = [&](int answer) {
            std::thread press([dialog, ui, answer] {
                ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(CStatusDialog::kCancelButton, BN_CLICKED), 0);
                AnswerNextDialog(ui, dialog, answer);
            });
            return press;
        };
        // Declined: hold then resume, the job goes on.
        std::thread first = robot(IDNO);
        TakeControlCodes(thread, script.codes, kStatusResume);
        first.join();
        EXPECT_EQ((std::vector<UINT>{kStatusHold, kStatusResume}), script.codes);
        EXPECT_FALSE(thread.GetStop());
        EXPECT_FALSE(thread.GetHold());

        // Confirmed: hold, stop, resume.
        script.codes.clear();
        std::thread second = robot(IDYES);
        TakeControlCodes(thread, script.codes, kStatusResume);
        second.join();
        EXPECT_EQ((std::vector<UINT>{kStatusHold, kStatusStop, kStatusResume}), script.codes);
        EXPECT_TRUE(thread.GetStop());
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CStatusDialog::kCancelButton)));

        // After the stop a question fails at once, but the Cancel button's answer is still awaited.
        EXPECT_EQ(IDOK, thread.ShowMainAlert("IDS_TEST_NEVER_SHOWN", NULL, MB_YESNO, 0, NULL));
        EXPECT_EQ(-1, thread.ShowCustomMessageBox(CustomMessageBoxParamClass()).m_button);
        EXPECT_EQ(static_cast<HWND>(NULL), WaitForThreadDialog(ui, dialog, 300));   // nothing was shown
        EXPECT_EQ("", thread.GetExtString(0, "IDS_TEST_NEVER_ASKED"));
        EXPECT_TRUE(thread.EnableCancelButton(TRUE));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CStatusDialog::kCancelButton)));

        // Another thread asking after the confirmed cancel receives 101 before its answer.
        std::vector<UINT> otherCodes;
        std::thread other([dialog, &otherCodes] {
            MSG message;
            ::PeekMessage(&message, NULL, WM_USER, WM_USER, PM_NOREMOVE);
            ::PostMessage(dialog, WM_STATUS_REQUEST, kStatusGetString,
                          reinterpret_cast<LPARAM>(new GetExtStringParamClass("IDS_TEST_OTHER")));
            while (otherCodes.size() < 2)
            {
                if (::PeekMessage(&message, NULL, WM_STATUS_ANSWER, WM_STATUS_ANSWER, PM_REMOVE))
                {
                    otherCodes.push_back(static_cast<UINT>(message.wParam));
                    delete reinterpret_cast<ThreadMessageBaseClass*>(message.lParam);
                }
                ::Sleep(5);
            }
        });
        other.join();
        EXPECT_EQ((std::vector<UINT>{kStatusStop, kStatusGetStringResult}), otherCodes);
        // The answers that arrived after the failed waits are freed by the next takes.
        for (int i = 0; i < 20; ++i)
            thread.PollMessages(TRUE);
    };
    EXPECT_EQ(CStatusDialog::kCancelButton, RunJob(script));
}

void CloseBoxAfter300(CCustomMessageBox* box, void*)
{
    if (::timeGetTime() - box->m_param.m_timerStartTime > 300)
        ::PostMessage(box->GetSafeHwnd(), WM_COMMAND, 617, 0);
}

TEST_F(StatusProtocol, AnswerForAThreadThatHasEndedIsFreed)
{
    JobScript script;
    script.body = [](CommonThreadClass&, HWND dialog) {
        // A helper asks for a box and ends at once; the worker ends too while the box is still open.
        std::thread helper([dialog] {
            CustomMessageBoxParamClass param;
            param.m_messageKey = "IDS_TEST_PENDING";
            param.m_button1Key = "IDS_TEST_OK";
            param.m_timerCallback = CloseBoxAfter300;
            ::PostMessage(dialog, WM_STATUS_REQUEST, kStatusCustomMessageBox,
                          reinterpret_cast<LPARAM>(new CustomThreadMessageInputParam(param)));
        });
        helper.join();
        ::Sleep(50);
    };
    EXPECT_EQ(IDOK, RunJob(script));
}

TEST_F(StatusProtocol, BrowserRequestsThatComeWhileTheWorkerIsBusyAreKeptForItsNextWait)
{
    JobScript script;
    script.body = [](CommonThreadClass& thread, HWND) {
        // The browser's requests arrive while the worker sends status lines and waits for a text.
        ::PostThreadMessage(::GetCurrentThreadId(), WM_STATUS_ANSWER, kStatusRestoreFiles,
                            reinterpret_cast<LPARAM>(new ShowRestoreBrowseRestoreFileParamClass));
        ::PostThreadMessage(::GetCurrentThreadId(), WM_STATUS_ANSWER, kStatusRestoreBrowseClosed,
                            reinterpret_cast<LPARAM>(new ShowRestoreBrowseResultParamClass));
        thread.PollMessages(TRUE);
        thread.SetStatusTexts("IDS_TEST_BUSY", NULL, NULL, NULL, NULL, TRUE);
        thread.GetExtString(0, "IDS_TEST_BUSY");
        UINT code = 0;
        ThreadMessageBaseClass* object = NULL;
        ASSERT_TRUE(thread.WaitForEitherAnswer(kStatusRestoreBrowseClosed, kStatusRestoreFiles, &code, &object));
        EXPECT_EQ(static_cast<UINT>(kStatusRestoreFiles), code);
        EXPECT_TRUE(dynamic_cast<ShowRestoreBrowseRestoreFileParamClass*>(object) != NULL);
        delete object;
        ASSERT_TRUE(thread.WaitForEitherAnswer(kStatusRestoreBrowseClosed, kStatusRestoreFiles, &code, &object));
        EXPECT_EQ(static_cast<UINT>(kStatusRestoreBrowseClosed), code);
        delete object;
    };
    EXPECT_EQ(IDOK, RunJob(script));
}

TEST_F(StatusProtocol, WorkerWithoutAWindowNeitherWaitsNorTouchesTheRecord)
{
    JobScript script;
    DWORD spent = 0;
    script.body = [&spent](CommonThreadClass& thread, HWND dialog) {
        EXPECT_EQ(static_cast<HWND>(NULL), dialog);
        EXPECT_FALSE(thread.HasDialog());
        const DWORD start = ::GetTickCount();
        EXPECT_EQ("", thread.GetExtString(0, "IDS_TEST_NO_WINDOW"));
        EXPECT_TRUE(thread.EnableCancelButton(TRUE));
        EXPECT_FALSE(thread.SetProgress1Range(0, 10));
        spent = ::GetTickCount() - start;
    };
    CStatusDialog dialog(ScriptedWorker, &script, NULL, 1);
    dialog.m_lpszTemplateName = MAKEINTRESOURCE(9999);
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_TRUE(script.workerFinished);
    EXPECT_LT(spent, 1000u);
}

// A quit message ends the dialog's loop while the worker waits for an answer: the wait ends
// with the window instead of holding the worker, and DoModal, which waits for it, returns.
TEST_F(StatusProtocol, WindowThatEndsBeforeTheJobEndsTheWorkersWait)
{
    JobScript script;
    DWORD spent = 0;
    script.body = [&spent, &script](CommonThreadClass& thread, HWND dialog) {
        ASSERT_NE(static_cast<HWND>(NULL), dialog);
        ::PostThreadMessage(script.uiThreadId, WM_QUIT, 0, 0);
        const DWORD start = ::GetTickCount();
        thread.GetExtString(0, "IDS_TEST_NO_WINDOW");
        EXPECT_FALSE(thread.HasDialog());
        spent = ::GetTickCount() - start;
    };
    CStatusDialog dialog(ScriptedWorker, &script, NULL, 1);
    dialog.DoModal();
    EXPECT_TRUE(script.workerFinished);
    EXPECT_LT(spent, 5000u);
    // The loop passes the quit message on; it is not this test's to keep.
    MSG quit;
    ::PeekMessage(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// The dialog of a backup at work, as a picture into FC_SHOT_DIR.
TEST_F(StatusProtocol, Picture)
{
    if (!PicturesWanted())
        GTEST_SKIP() << "set FC_SHOT_DIR to save a picture of the dialog";
    CMapStringToString& texts = SingletonClass::GetInstance()->m_stringMap;
    texts.SetAt("IDS_STATUS_DIALOG_TITLE", "Kelto Ferncastle - Working");
    texts.SetAt("IDS_STATUS_DIALOG_CANCEL_BUTTON", "Cancel");
    JobScript script;
    script.body = [](CommonThreadClass& thread, HWND dialog) {
        CMapStringToString values;
        values.SetAt("--FILE NAME--", "C:\\Users\\Ann\\Documents\\Reports\\2026\\Q4.xlsx");
        values.SetAt("--FILE NUMBER--", "37");
        values.SetAt("--FILE COUNT--", "120");
        values.SetAt("--DONE SIZE--", "2.1 MB");
        values.SetAt("--FILE SIZE--", "5.6 MB");
        thread.SetStatusLines("Backing up files...", "File: --FILE NAME--", "Files: --FILE NUMBER-- of --FILE COUNT--",
                              "This file: --DONE SIZE-- of --FILE SIZE--", values, TRUE);
        thread.SetProgress1Range(0, 120);
        thread.ShowProgress1(TRUE);
        thread.SetProgress1Pos(37, TRUE);
        thread.SetProgress2Range(0, 56);
        thread.ShowProgress2(TRUE);
        thread.SetProgress2Pos(21, TRUE);
        SaveWindowPicture(dialog, "StatusDialog");
    };
    EXPECT_EQ(IDOK, RunJob(script));
    texts.RemoveKey("IDS_STATUS_DIALOG_TITLE");
    texts.RemoveKey("IDS_STATUS_DIALOG_CANCEL_BUTTON");
}
}
