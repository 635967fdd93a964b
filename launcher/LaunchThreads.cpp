/*
 * Starts programs and waits for them or for the installer engine to end. StartLaunchThread and
 * StartWatchThread each create an event, put the parameters on their own stack and let
 * RunStarterThread block until the thread signals or ends. A launch thread gets its process from
 * StartProgramAndGetProcess, a watch thread looks for one that already runs. Once the event is
 * signalled the thread works from its own copies and reports the end of the process by a posted
 * message. The installer engine functions run on the caller's thread and find the engine by the
 * path in its COM registration.
 */
#include "LaunchThreads.h"

#include <afx.h>
#include <process.h>
#include <shellapi.h>
#include <string.h>

#include "LauncherPaths.h"
#include "ProcessListClass.h"

namespace
{
const char kLaunchEventName[] = "ORVENLAUNCH";
// CreateProcess's error for a program whose manifest asks for elevation.
const DWORD kElevationRequired = 740;
const char kWatchEventName[] = "ORVENWATCH";
const char kInstallerEngineKey[] = "CLSID\\{AA7E2086-CB55-11D2-8094-00104B1F9838}\\InprocServer32";

// Lives on the stack of StartLaunchThread, so the thread may read it only until it signals the
// event.
struct LaunchParams
{
    const char* folderOrPath;
    const char* fileName;
    const char* arguments;
    BOOL bWait;
    HANDLE event;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct WatchParams
{
    const char* programPath;
    BOOL bUsePsapi;
    HANDLE event;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

BOOL HasExeExtension(const char* path)
{
    const size_t length = strlen(path);
    // The length test wants at least one character before the extension: a.exe has five characters
    // and passes, .exe alone does not.
    return length > 4 && CString(path + length - 4).CompareNoCase(".exe") == 0;
}

unsigned __stdcall LaunchThreadProc(void* parameter)
{
    const LaunchParams& params = *(const LaunchParams*)parameter;
    char folder[kLauncherPathSize];
    char fileName[kLauncherPathSize];
    char arguments[kLaunchArgumentsSize];
    // Everything is copied before the event is signalled, because the starter then returns and its
    // structure and the caller's texts may be gone.
    CopyText(folder, sizeof(folder), params.folderOrPath);
    const BOOL hasFile = params.fileName != NULL;
    CopyText(fileName, sizeof(fileName), hasFile ? params.fileName : "");
    const BOOL hasArguments = params.arguments != NULL;
    CopyText(arguments, sizeof(arguments), hasArguments ? params.arguments : "");
    const BOOL bWait = params.bWait;
    const HANDLE event = params.event;
    const HWND hWnd = params.hWnd;
    const UINT message = params.message;
    const WPARAM wParam = params.wParam;
    const LPARAM lParam = params.lParam;

    HANDLE process = StartProgramAndGetProcess(folder, hasFile ? fileName : NULL, hasArguments ? arguments : NULL);
    if (process == NULL)
        return 0;
    // Without bWait the thread ends with 1, and RunStarterThread reads success from that exit
    // code. A missing event has the same effect even when bWait is set: no completion message is
    // posted.
    if (event != NULL && bWait) {
        ::SetEvent(event);   // the starter returns; the parameters are not read after this
        ::WaitForSingleObject(process, INFINITE);
        if (hWnd != NULL && ::IsWindow(hWnd))
            ::PostMessageA(hWnd, message, wParam, lParam);
    }
    ::CloseHandle(process);
    return 1;
}

unsigned __stdcall WatchThreadProc(void* parameter)
{
    const WatchParams& params = *(const WatchParams*)parameter;
    char path[kLauncherPathSize];
    CopyText(path, sizeof(path), params.programPath);
    const HANDLE event = params.event;
    const HWND hWnd = params.hWnd;
    const UINT message = params.message;
    const WPARAM wParam = params.wParam;
    const LPARAM lParam = params.lParam;
    ProcessListClass processes(params.bUsePsapi, FALSE);

    // SYNCHRONIZE is the access right that the later wait needs on the handle.
    HANDLE process = processes.FindProcess(path, SYNCHRONIZE);
    if (process == NULL)
        return 0;
    if (event != NULL) {
        ::SetEvent(event);
        // A close request ends the wait early, and then no message is posted although the process
        // may still run.
        if (WaitForProcessWithMessages(process) && hWnd != NULL && ::IsWindow(hWnd))
            ::PostMessageA(hWnd, message, wParam, lParam);
    }
    ::CloseHandle(process);
    return 1;
}

// Runs a thread and waits until it signals the event or ends. TRUE when it signalled, or
// ended with a non-zero exit code.
BOOL RunStarterThread(unsigned(__stdcall* proc)(void*), void* params, HANDLE event)
{
    HANDLE thread = (HANDLE)_beginthreadex(NULL, 0, proc, params, 0, NULL);
    if (thread == NULL)
        return FALSE;
    BOOL result = FALSE;
    if (event != NULL) {
        const HANDLE handles[2] = { thread, event };
        // With both handles signalled the lower index wins, so a thread that has already ended is
        // judged by its exit code.
        const DWORD wait = ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (wait == WAIT_OBJECT_0) {
            ::ResetEvent(event);
            DWORD exitCode = 0;
            result = ::GetExitCodeThread(thread, &exitCode) && exitCode != 0;
        } else if (wait == WAIT_OBJECT_0 + 1) {
            result = TRUE;   // the thread goes on alone
        }
    } else if (::WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        result = ::GetExitCodeThread(thread, &exitCode) && exitCode != 0;
    }
    ::CloseHandle(thread);
    return result;
}
}

HANDLE StartProgramAndGetProcess(const char* folderOrPath, const char* fileName, const char* arguments)
{
    if (folderOrPath == NULL || *folderOrPath == 0)
        return NULL;
    char path[kLauncherPathSize];
    if (fileName != NULL) {
        char joined[kLauncherPathSize * 2 + 2];
        CopyText(joined, kLauncherPathSize, folderOrPath);
        if (!EndsWithBackslash(joined))
            strcat(joined, "\\");
        strcat(joined, fileName);
        // The joined text is measured before it goes into the smaller buffer. A path that does not
        // fit is refused, since a cut one would name another file.
        if (strlen(joined) >= sizeof(path))
            return NULL;
        strcpy(path, joined);
    } else {
        if (strlen(folderOrPath) >= sizeof(path))
            return NULL;
        strcpy(path, folderOrPath);
    }
    // Paths come from the registry: only a program file named in full, quoted whole, is
    // started, so that nothing in the text can become part of a command.
    if (strchr(path, '"') != NULL || !HasExeExtension(path) || FindNamePart(path) == path)
        return NULL;
    const char* workingFolder = fileName != NULL ? folderOrPath : NULL;

    CString commandLine;
    commandLine.Format("\"%s\"", path);
    if (arguments != NULL && *arguments != 0) {
        commandLine += ' ';
        commandLine += arguments;
    }
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info;
    memset(&info, 0, sizeof(info));
    // The path is given both as the program and as the quoted first word of the command line, so
    // spaces in it cannot make the system try a shorter name. The command line parameter is not
    // const, hence GetBuffer. On success the caller owns the process handle and has to close it.
    if (::CreateProcessA(path, commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, workingFolder, &startup, &info)) {
        commandLine.ReleaseBuffer();
        ::CloseHandle(info.hThread);
        return info.hProcess;
    }
    commandLine.ReleaseBuffer();
    if (::GetLastError() != kElevationRequired)
        return NULL;

    // A program that asks for elevation (a setup program) is handed to the system's own
    // start, still by its full path with separate arguments.
    SHELLEXECUTEINFOA execute;
    memset(&execute, 0, sizeof(execute));
    execute.cbSize = sizeof(execute);
    // Without SEE_MASK_NOCLOSEPROCESS hProcess would not be filled in and there would be nothing
    // to wait on; the other flag keeps the system from showing its own error box.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = path;
    execute.lpParameters = arguments;
    execute.lpDirectory = workingFolder;
    execute.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExA(&execute))
        return NULL;
    return execute.hProcess;
}

BOOL StartLaunchThread(const char* folderOrPath, const char* fileName, const char* arguments, BOOL bWait,
                       HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HANDLE event = ::CreateEventA(NULL, FALSE, FALSE, kLaunchEventName);
    LaunchParams params = { folderOrPath, fileName, arguments, bWait, event, hWnd, message, wParam, lParam };
    const BOOL result = RunStarterThread(LaunchThreadProc, &params, event);
    if (event != NULL)
        ::CloseHandle(event);
    return result;
}

BOOL StartWatchThread(const char* programPath, BOOL bUsePsapi, HWND hWnd, UINT message, WPARAM wParam,
                      LPARAM lParam)
{
    HANDLE event = ::CreateEventA(NULL, FALSE, FALSE, kWatchEventName);
    WatchParams params = { programPath, bUsePsapi, event, hWnd, message, wParam, lParam };
    const BOOL result = RunStarterThread(WatchThreadProc, &params, event);
    if (event != NULL)
        ::CloseHandle(event);
    return result;
}

BOOL WaitForProcessWithMessages(HANDLE process)
{
    if (process == NULL)
        return TRUE;
    for (;;) {
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0)
            return TRUE;
        // Any other result, such as a failed wait, counts as an ended process, so that the loop
        // cannot spin on a bad handle.
        if (wait != WAIT_OBJECT_0 + 1)
            return TRUE;
        MSG msg;
        // Each message is looked at before it is removed, so a close request can be left in the
        // queue. The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are
        // masked off: 0xF063 becomes 0xF060, which is SC_CLOSE.
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_CLOSE || msg.message == WM_QUIT ||
                (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE))
                return FALSE;
            if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                break;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

BOOL GetInstallerEnginePath(char* path, int size)
{
    char server[kLauncherPathSize] = { 0 };
    if (!ReadRegistryText(HKEY_CLASSES_ROOT, kInstallerEngineKey, "", server, sizeof(server), NULL, 0))
        return FALSE;
    // The text is cut where the name part begins, which leaves the folder with its trailing
    // backslash for the engine's name. A registration without a folder is refused.
    const char* name = FindNamePart(server);
    if (name == server)
        return FALSE;
    server[name - server] = 0;
    // The comparison keeps room for the closing zero: the name has 11 characters, so a 260-byte
    // buffer takes a folder of up to 248.
    if (strlen(server) + strlen("iKernel.exe") >= (size_t)size)
        return FALSE;
    strcpy(path, server);
    strcat(path, "iKernel.exe");
    return TRUE;
}

BOOL WaitForInstallerEngine(ProcessListClass& processes, DWORD timeout)
{
    char engine[kLauncherPathSize];
    if (!GetInstallerEnginePath(engine, sizeof(engine)))
        return FALSE;   // an engine that is not registered cannot be running
    const DWORD start = ::GetTickCount();
    for (;;) {
        ::Sleep(10);
        HANDLE process = processes.FindProcess(engine, 0);
        if (process != NULL) {
            ::CloseHandle(process);
            return TRUE;
        }
        // The unsigned difference stays right when the tick count wraps to 0: from 0xFFFFFFF0 to
        // 0x10 is 32 ms. The check comes after the search, so even a timeout of 0 looks at least
        // once.
        if (timeout != (DWORD)-1 && ::GetTickCount() - start > timeout)
            return FALSE;
    }
}

BOOL WaitForInstallerEngineExit(ProcessListClass& processes)
{
    char engine[kLauncherPathSize];
    if (!GetInstallerEnginePath(engine, sizeof(engine)))
        return TRUE;
    HANDLE process = processes.FindProcess(engine, SYNCHRONIZE);
    if (process == NULL)
        return TRUE;
    const BOOL result = WaitForProcessWithMessages(process);
    ::CloseHandle(process);
    return result;
}
