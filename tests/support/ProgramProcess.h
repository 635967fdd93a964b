#pragma once
#include <afxwin.h>

// The backup application started as a process by an end-to-end test, and the windows it shows.

// How long a test waits for a started program to show a window or to end.
const DWORD kProgramWaitMs = 20000;

// A started program; ended by the destructor when it still runs.
struct ProgramProcess
{
    PROCESS_INFORMATION info = {};

    ~ProgramProcess();
    // Starts the program with the arguments, in the program's folder.
    BOOL Start(const CString& program, const CString& arguments);
    // The exit code, or -1 when the program still runs after the wait.
    int WaitForExit(DWORD ms = kProgramWaitMs);
    BOOL Running();
};

// A visible dialog of the process (a message box or another question; the splash window is none) or
// its main window, the one with the application's window property; NULL when none shows within the
// wait or the process ends first.
HWND WaitForProgramWindow(ProgramProcess& process, BOOL mainWindow, DWORD ms = kProgramWaitMs);

// The texts of a window's controls, one a line.
CString ReadControlTexts(HWND window);
