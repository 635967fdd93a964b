// Test-side tool of the main job (tools/run-main): prepares a sample backup set with a
// schedule that is due shortly, and restores a backup set's newest backup into a folder.
//   sample-tool prepare SOURCE DESTINATION PROGRAM DAEMON SECONDS
//   sample-tool restore DOCUMENT TARGET
//   sample-tool tray-menu open|close      the daemon's tray menu, for a picture of it
//   sample-tool wait-progress SECONDS     until a progress dialog of another program shows
// Exit code 0 on success; what went wrong is printed.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <vector>

#include "BackupHistoryArrayClass.h"
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DateInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "RestoreWorker.h"
#include "DaemonControl.h"
#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleStore.h"
#include "SingletonClass.h"
#include "StateWait.h"
#include "StatusDialog.h"

namespace
{
const char kSetName[] = "Sample Set";

class CSampleToolApp : public CWinApp
{
public:
    CSampleToolApp() : CWinApp("Sample Tool") {}
};

CSampleToolApp theSampleToolApp;

void GenerateSample(const CString& source)
{
    WriteText(CombinePath(source, "readme.txt", 0), "Files of the sample backup set.\r\n");
    WriteText(CombinePath(source, "letters\\to the bank.txt", 0), "Dear Sir or Madam,\r\n");
    WriteText(CombinePath(source, "letters\\holiday plans.txt", 0), "Two weeks by the sea.\r\n");
    WriteBytes(CombinePath(source, "pictures\\garden.raw", 0), 2500000, 11, false);
    WriteBytes(CombinePath(source, "pictures\\notes.log", 0), 800000, 12, true);
}

int Prepare(const CString& source, const CString& destination, const CString& program, const CString& daemon,
            int seconds)
{
    RemoveDirectoryTree(source);
    RemoveDirectoryTree(destination);
    GenerateSample(source);
    CreateDirectoryTree(destination);

    CMarlowenDocData document;
    MakeDocument(document, destination, {source}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
    document.fileName = CString(kSetName) + ".kfb";
    TestJobHost host;
    ::SetLastError(0);
    const BackupRun run = RunBackup(document, host, {{"completed successfully", 610, false}});
    const DWORD error = ::GetLastError();
    if (run.jobResult != 0) {
        // A status dialog that could not be shown (-1) comes with the system's error code and
        // whether a quit message was waiting in the queue (which ends every modal loop at once).
        MSG quit;
        const BOOL quitQueued = ::PeekMessage(&quit, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE);
        printf("the first backup of the sample set failed (%d, reason %d, dialog %d, error %lu%s): %s\n",
               run.jobResult, host.pending, (int)run.dialogResult, error, quitQueued ? ", quit queued" : "",
               run.seen.empty() ? "" : run.seen.back().c_str());
        return 1;
    }
    // Something new for the scheduled backup.
    WriteText(CombinePath(source, "letters\\after the first backup.txt", 0), "Written after the first backup.\r\n");
    WriteBytes(CombinePath(source, "pictures\\holiday.raw", 0), 60000000, 13, false);

    const CString key = BuildScheduleRegistryKeyPath("Kelto Ferncastle");
    if (!WriteProgramPathsToRegistry(key, program, daemon)) {
        printf("the program paths could not be stored\n");
        return 1;
    }
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    ScheduleInfoClass* schedule = new ScheduleInfoClass;
    schedule->m_name = "Sample schedule";
    schedule->m_backupName = kSetName;
    schedule->m_scheduleId = 1;
    schedule->m_enabled = TRUE;
    schedule->m_kind = SCHEDULE_KIND_ONLY_ONCE;
    schedule->m_startDate = AddDateTimeSpan(MakeDateInfoFromSystemTime(now), 0, 0, 0, 0, 0, seconds);
    schedule->m_skipPolicy = 1;
    schedule->m_removeAfterLastRun = FALSE;
    schedule->m_busyPolicy = 0;
    schedule->m_errorPolicy = 1;   // nobody sits at this machine to answer a message
    schedule->m_backupSetUniqueId = document.header.setId;
    schedule->m_backupSetSerialNumber = document.header.backupNumber;
    schedule->m_hardDiskPath = destination;
    ScheduleHolderClass holder;
    holder.m_schedules.Add(schedule);
    if (!holder.SaveSchedulesToRegistry(key)) {
        printf("the schedule could not be stored\n");
        return 1;
    }
    printf("sample set %s in %s, schedule due in %d s\n", kSetName, (LPCTSTR)destination, seconds);
    return 0;
}

int Restore(const CString& path, const CString& target)
{
    CMarlowenDocData document;
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CArchive archive(&file, CArchive::load);
        document.SerializeDocument(archive);
        archive.Close();
    } catch (CException* e) {
        e->Delete();
        printf("%s is not a readable backup set\n", (LPCTSTR)path);
        return 1;
    }
    if (!document.CompleteOpen(path) || document.history == NULL || document.history->GetCount() == 0) {
        printf("%s has no backups\n", (LPCTSTR)path);
        return 1;
    }
    RemoveDirectoryTree(target);
    CreateDirectoryTree(target);
    TestJobHost host;
    RestoreJobParam param;
    param.document = &document;
    param.host = &host;
    param.historyIndex = document.history->GetCount() - 1;
    param.destinationFolder = target;
    {
        CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
        ScriptedAnswerer answerer(::GetCurrentThreadId(), {{"restore", 610, false}});
        dialog.DoModal();
        answerer.Stop();
    }
    if (param.jobResult != 0) {
        printf("the restore failed (%d)\n", param.jobResult.load());
        return 1;
    }
    printf("restored backup %d of %d into %s\n", param.historyIndex + 1, document.history->GetCount(),
           (LPCTSTR)target);
    return 0;
}

// A shown window whose class names a tray: the task bar, or the small window of its own that
// holds the icons where the display has no task bar.
BOOL CALLBACK FindTrayWindow(HWND window, LPARAM param)
{
    char name[64] = "";
    ::GetClassNameA(window, name, sizeof(name));
    CString lower(name);
    lower.MakeLower();
    if (!::IsWindowVisible(window) || lower.Find("tray") < 0)
        return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// Opens the tray menu as a right click on the icon would, and returns once it is drawn; or
// closes it.
int TrayMenu(const CString& action)
{
    HWND daemon = NULL;
    // A daemon started a moment ago may not have made its window yet.
    const testing::AssertionResult running =
        WaitUntil("the daemon's window", [&] { return (daemon = FindDaemonWindow()) != NULL; },
                  action == "open" ? 30000 : 0);
    if (!running) {
        printf("the daemon does not run (%s)\n", running.message());
        return 1;
    }
    if (action == "open") {
        // The menu opens at the cursor: put the cursor on the icon, as a right click would. The
        // icon shows in the notification area's window once the daemon has added it: the first
        // place of a small window of its own, or the right end of a task bar.
        HWND tray = NULL;
        const testing::AssertionResult found = WaitUntil("the notification area", [&] {
            tray = NULL;
            ::EnumWindows(FindTrayWindow, reinterpret_cast<LPARAM>(&tray));
            return tray != NULL;
        }, 5000);
        RECT area = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        POINT icon = {area.right - 16, area.bottom - 12};
        if (found && ::GetClientRect(tray, &area)) {
            ::MapWindowPoints(tray, NULL, reinterpret_cast<POINT*>(&area), 2);
            const bool taskBar = area.right - area.left > 4 * (area.bottom - area.top) &&
                                 area.right - area.left > ::GetSystemMetrics(SM_CXSCREEN) / 2;
            icon.x = taskBar ? area.right - 16 : area.left + 12;
            icon.y = (area.top + area.bottom) / 2;
        }
        ::SetCursorPos(icon.x, icon.y);
        ::PostMessageA(daemon, WM_USER + 1, 0, WM_RBUTTONUP);
        HWND menu = NULL;
        testing::AssertionResult shown = WaitUntil("the tray menu", [&] {
            menu = ::FindWindowA("#32768", NULL);
            return menu != NULL && ::IsWindowVisible(menu);
        });
        if (shown)
            shown = WaitForPainted(menu);
        if (!shown) {
            printf("%s\n", shown.message());
            return 1;
        }
        return 0;
    }
    HWND menu = ::FindWindowA("#32768", NULL);
    if (menu != NULL)
        ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(daemon, WM_CANCELMODE, 0, 0);
    return 0;
}

struct ProgressSearch
{
    DWORD ownProcess;
    HWND found;
};

BOOL CALLBACK FindProgressBar(HWND child, LPARAM param)
{
    char name[64] = "";
    ::GetClassNameA(child, name, sizeof(name));
    if (strcmp(name, "msctls_progress32") == 0 && ::IsWindowVisible(child)) {
        *reinterpret_cast<BOOL*>(param) = TRUE;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindProgressDialog(HWND wnd, LPARAM param)
{
    ProgressSearch* search = reinterpret_cast<ProgressSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(wnd, &owner);
    BOOL bar = FALSE;
    if (owner != search->ownProcess && ::IsWindowVisible(wnd))
        ::EnumChildWindows(wnd, FindProgressBar, reinterpret_cast<LPARAM>(&bar));
    if (bar)
        search->found = wnd;
    return search->found == NULL;
}

// Returns once a progress dialog of another program shows, drawn.
int WaitForProgress(int seconds)
{
    ProgressSearch search = {::GetCurrentProcessId(), NULL};
    testing::AssertionResult shown = WaitUntil("a progress dialog", [&] {
        ::EnumWindows(FindProgressDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL;
    }, 1000 * seconds);
    if (shown)
        shown = WaitForPainted(search.found);
    if (!shown) {
        printf("no progress dialog showed (%s)\n", shown.message());
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    int result = 2;
    const CString command = argc > 1 ? argv[1] : "";
    if (command == "prepare" && argc == 7)
        result = Prepare(argv[2], argv[3], argv[4], argv[5], atoi(argv[6]));
    else if (command == "restore" && argc == 4)
        result = Restore(argv[2], argv[3]);
    else if (command == "tray-menu" && argc == 3)
        result = TrayMenu(argv[2]);
    else if (command == "wait-progress" && argc == 3)
        result = WaitForProgress(atoi(argv[2]));
    else
        printf("usage: sample-tool prepare SOURCE DESTINATION PROGRAM DAEMON SECONDS | restore DOCUMENT TARGET"
               " | tray-menu open|close | wait-progress SECONDS\n");
    SingletonClass::DestroyInstance();
    return result;
}
