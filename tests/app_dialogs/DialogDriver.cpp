#include "DialogDriver.h"
#include "StateWait.h"
#include "WindowPicture.h"
#include <afxcmn.h>
#include <stdlib.h>

namespace
{
DialogDriver* g_driver = NULL;
const int kGraceTicks = 40;

struct FindData
{
    const char* caption;
    bool messageBox;
    HWND found;
};

// The standard message box shows its text in a static of id 0xFFFF; the line pieces of a group
// box bear that id too, but hold no text.
BOOL CALLBACK FindBoxText(HWND child, LPARAM argument)
{
    char className[16] = "";
    ::GetClassNameA(child, className, sizeof(className));
    if (::GetDlgCtrlID(child) == 0xFFFF && lstrcmpiA(className, "Static") == 0 && ::GetWindowTextLengthA(child) > 0) {
        *reinterpret_cast<HWND*>(argument) = child;
        return FALSE;
    }
    return TRUE;
}

HWND MessageBoxText(HWND window)
{
    HWND text = NULL;
    ::EnumChildWindows(window, FindBoxText, reinterpret_cast<LPARAM>(&text));
    return text;
}

BOOL CALLBACK FindProc(HWND window, LPARAM argument)
{
    FindData* find = reinterpret_cast<FindData*>(argument);
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") != 0 || !::IsWindowVisible(window))
        return TRUE;
    const bool isBox = MessageBoxText(window) != NULL;
    if (find->messageBox)
    {
        if (isBox)
        {
            find->found = window;
            return FALSE;
        }
        return TRUE;
    }
    char caption[256] = "";
    ::GetWindowTextA(window, caption, sizeof(caption));
    if (!isBox && lstrcmpA(caption, find->caption) == 0)
    {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}
}

DialogDriver::DialogDriver() : m_stepsDone(false), m_waitStart(0), m_busy(false), m_idleTicks(0)
{
    g_driver = this;
    m_timer = ::SetTimer(NULL, 0, 25, Tick);
}

DialogDriver::~DialogDriver()
{
    ::KillTimer(NULL, m_timer);
    g_driver = NULL;
}

void CALLBACK DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver != NULL)
        g_driver->OnTick();
}

void DialogDriver::OnTick()
{
    if (m_busy)
        return;
    m_busy = true;
    HWND box = FindMessageBox();
    if (box != NULL)
    {
        CString text;
        if (HWND textWindow = MessageBoxText(box)) {
            char buffer[4096] = "";
            ::GetWindowTextA(textWindow, buffer, sizeof(buffer));
            text = buffer;
        }
        m_boxes.push_back(text);
        int answer = IDOK;
        if (!m_answers.empty())
        {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        ::PostMessage(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)::GetDlgItem(box, answer));
    }
    else if (!AnyDialogShown())
    {
        // Steps wait until a dialog is on the screen.
    }
    else if (!m_steps.empty())
    {
        if (m_steps.front().ready && !m_steps.front().ready())
        {
            if (m_waitStart == 0)
                m_waitStart = ::GetTickCount64();
            if (::GetTickCount64() - m_waitStart < kStateWaitMs)
            {
                m_busy = false;
                return;
            }
        }
        m_waitStart = 0;
        std::function<void()> step = m_steps.front().step;
        m_steps.pop_front();
        step();
    }
    else
    {
        m_stepsDone = true;
        if (++m_idleTicks > kGraceTicks)
        {
            // A dialog the script left open: close it so the test ends and fails.
            // Another program of the test run may hold the shared desktop's focus: then this
            // thread has no active window, and the dialog on top of the job's is closed.
            HWND top = ::GetActiveWindow();
            if (top == NULL)
                top = FindOpenDialog();
            if (top != NULL)
                ::PostMessage(top, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            m_idleTicks = 0;
        }
    }
    m_busy = false;
}

namespace
{
BOOL CALLBACK AnyDialogProc(HWND window, LPARAM argument)
{
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0 && ::IsWindowVisible(window))
    {
        *reinterpret_cast<bool*>(argument) = true;
        return FALSE;
    }
    return TRUE;
}
}

namespace
{
// A visible, enabled dialog of this thread that is not a job's status dialog (which has
// progress bars); the status dialog itself when it is the only one.
BOOL CALLBACK OpenDialogProc(HWND window, LPARAM argument)
{
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") != 0 || !::IsWindowVisible(window) || !::IsWindowEnabled(window))
        return TRUE;
    HWND& found = *reinterpret_cast<HWND*>(argument);
    if (found == NULL)
        found = window;
    if (::FindWindowExA(window, NULL, "msctls_progress32", NULL) == NULL)
    {
        found = window;
        return FALSE;
    }
    return TRUE;
}
}

HWND FindOpenDialog()
{
    HWND found = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), OpenDialogProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool AnyDialogShown()
{
    bool shown = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), AnyDialogProc, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

HWND FindThreadDialog(const char* caption)
{
    FindData find = {caption, false, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

HWND FindMessageBox()
{
    FindData find = {NULL, true, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void PostClick(HWND dialog, int id)
{
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

void SetCheck(HWND dialog, int id, bool checked)
{
    ::SendMessage(::GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(HWND dialog, int id)
{
    return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

CString ItemText(HWND dialog, int id)
{
    char text[2048] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return CString(text);
}

void SetItemText(HWND dialog, int id, const char* text)
{
    ::SetDlgItemTextA(dialog, id, text);
}

void SetPicker(HWND dialog, int id, int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME time = {};
    time.wYear = (WORD)year;
    time.wMonth = (WORD)month;
    time.wDay = (WORD)day;
    time.wHour = (WORD)hour;
    time.wMinute = (WORD)minute;
    time.wSecond = (WORD)second;
    ::SendMessage(::GetDlgItem(dialog, id), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&time);
}

SYSTEMTIME GetPicker(HWND dialog, int id)
{
    SYSTEMTIME time = {};
    ::SendMessage(::GetDlgItem(dialog, id), DTM_GETSYSTEMTIME, 0, (LPARAM)&time);
    return time;
}

void SelectCombo(HWND dialog, int id, int item)
{
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessage(combo, CB_SETCURSEL, (WPARAM)item, 0);
    // Selection by program sends no notification; tell the owner as a user choice would.
    ::SendMessage(::GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

int ComboSelection(HWND dialog, int id)
{
    return (int)::SendMessage(::GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0);
}

int FocusedId(HWND dialog)
{
    HWND focus = ::GetFocus();
    if (focus == NULL) {
        // The dialog was not yet active again after a message box closed; activating it
        // gives the focus back to the control the dialog chose.
        ::SetForegroundWindow(dialog);
        ::SetActiveWindow(dialog);
        focus = ::GetFocus();
    }
    return focus != NULL && ::GetParent(focus) == dialog ? ::GetDlgCtrlID(focus) : 0;
}

void Screenshot(HWND window, const char* name)
{
    SaveWindowPicture(window, name);
}

CString Joined(const std::vector<CString>& texts)
{
    CString all;
    for (const CString& text : texts)
        all += text + "; ";
    return all;
}
