/*
 * Starts a program as a child process, finds its windows by process id and reports how it ended.
 * Start fills the process information that the other calls and the destructor work from, so it
 * comes first.
 */
#include "ProgramProcess.h"
#include <string.h>
#include "CopiedProgramStart.h"
#include "FilePath.h"
#include "MarlowenApp.h"
#include "StateWait.h"
#include "WindowSearch.h"

namespace
{
// The splash window (picture control 1344) is no question to answer.
bool IsQuestion(HWND wnd)
{
    // "#32770" is the system's window class for dialogs, message boxes included.
    return HasClass(wnd, "#32770") && ::GetDlgItem(wnd, 1344) == NULL;
}
}

ProgramProcess::~ProgramProcess()
{
    if (info.hProcess != NULL) {
        // A wait of 0 ms only asks for the state: a timeout means still running.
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
    // Unlike WaitUntil, this wait dispatches no messages of the calling thread.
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
    auto wanted = [&](HWND wnd) {
        return mainWindow ? ::GetPropA(wnd, kApplicationWindowPropertyName) != NULL : IsQuestion(wnd);
    };
    HWND found = NULL;
    WaitUntil(mainWindow ? "the program's main window" : "a dialog of the program", [&] {
        // The end of the process also satisfies the wait, so found, not the wait's result, tells
        // whether a window came; it is then NULL.
        found = FindProcessWindow(process.info.dwProcessId, wanted);
        return found != NULL || !process.Running();
    }, ms);
    return found;
}

CString ReadControlTexts(HWND window)
{
    return ChildTexts(window, "\n", 1023).c_str();
}
