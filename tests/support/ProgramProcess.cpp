#include "ProgramProcess.h"
#include <string.h>
#include "CopiedProgramStart.h"
#include "FilePath.h"
#include "MarlowenApp.h"
#include "StateWait.h"

namespace
{
struct WindowSearch
{
    DWORD pid;
    BOOL wantMainWindow;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND wnd, LPARAM param)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid != search->pid || !::IsWindowVisible(wnd))
        return TRUE;
    char className[64] = "";
    ::GetClassNameA(wnd, className, sizeof(className));
    // The splash window (picture control 1344) is no question to answer.
    const BOOL isDialog = strcmp(className, "#32770") == 0 && ::GetDlgItem(wnd, 1344) == NULL;
    const BOOL isMain = ::GetPropA(wnd, kApplicationWindowPropertyName) != NULL;
    if ((search->wantMainWindow && isMain) || (!search->wantMainWindow && isDialog)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectChildText(HWND wnd, LPARAM param)
{
    // WM_GETTEXT itself: GetWindowText does not ask controls of another process.
    char text[1024] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                          &copied);
    *reinterpret_cast<CString*>(param) += CString(text) + "\n";
    return TRUE;
}
}

ProgramProcess::~ProgramProcess()
{
    if (info.hProcess != NULL) {
        if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(info.hProcess, 99);
        ::CloseHandle(info.hProcess);
        ::CloseHandle(info.hThread);
    }
}

BOOL ProgramProcess::Start(const CString& program, const CString& arguments)
{
    CString command = "\"" + program + "\"";
    if (!arguments.IsEmpty())
        command += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // Tests start a copy of the program made a moment ago.
    return StartCopiedProgram(command.GetBuffer(0), GetParentFolder(program), &startup, &info);
}

int ProgramProcess::WaitForExit(DWORD ms)
{
    if (::WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    return (int)code;
}

BOOL ProgramProcess::Running()
{
    return ::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

HWND WaitForProgramWindow(ProgramProcess& process, BOOL mainWindow, DWORD ms)
{
    WindowSearch search = {process.info.dwProcessId, mainWindow, NULL};
    WaitUntil(mainWindow ? "the program's main window" : "a dialog of the program", [&] {
        ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL || !process.Running();
    }, ms);
    return search.found;
}

CString ReadControlTexts(HWND window)
{
    CString text;
    ::EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&text));
    return text;
}
