// Starting programs and watching their processes. The UI thread starts one launch or watch
// thread at a time and blocks (without dispatching messages) until the thread has started
// the program or found the process (it signals the named event) or has ended. The threads
// report only by posting a message to a window that still exists.
#pragma once

#include <windows.h>

class ProcessListClass;

// Longest argument text a launch thread passes on (the rest is cut).
const int kLaunchArgumentsSize = 256;

// Starts the program folder\fileName (or the full path folderOrPath when fileName is NULL)
// with the arguments, by its full path and without a shell; the working folder is the folder
// when a file name is given. Only ".exe" files are started. The process handle, or NULL.
HANDLE StartProgramAndGetProcess(const char* folderOrPath, const char* fileName, const char* arguments);

// Starts the program on a launch thread. With bWait the thread waits for the process to
// end and then posts message (wParam, lParam) to hWnd. TRUE when the program started.
BOOL StartLaunchThread(const char* folderOrPath, const char* fileName, const char* arguments, BOOL bWait,
                       HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Finds the running program on a watch thread that waits for it to end and then posts
// message (wParam, lParam) to hWnd. TRUE when the process was found.
BOOL StartWatchThread(const char* programPath, BOOL bUsePsapi, HWND hWnd, UINT message, WPARAM wParam,
                      LPARAM lParam);

// Waits for the process while dispatching this thread's messages. FALSE when a close request
// (WM_CLOSE, SC_CLOSE or WM_QUIT) arrives first; it stays queued for the normal loop.
BOOL WaitForProcessWithMessages(HANDLE process);

// The installer engine's program path from its COM registration; FALSE when not registered.
BOOL GetInstallerEnginePath(char* path, int size);
// TRUE once the installer engine runs; FALSE when it is not registered or the timeout
// (ms; (DWORD)-1 none) passes first.
BOOL WaitForInstallerEngine(ProcessListClass& processes, DWORD timeout);
// Waits (dispatching messages) until the installer engine has ended. TRUE when it is not
// registered, not running or has ended; FALSE on a close request.
BOOL WaitForInstallerEngineExit(ProcessListClass& processes);
