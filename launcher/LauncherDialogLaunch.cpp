// CLauncherDialog: item commands, starting programs and their setup program, and watching
// the programs of a return group until they have all ended.
#include "LauncherDialog.h"

#include "LaunchThreads.h"
#include "LauncherApp.h"
#include "LauncherMessages.h"
#include "ProcessListClass.h"
#include "resource.h"

namespace
{
// Group value of IsGroupRunning and WatchGroup that stands for every shown item.
const int kAnyGroup = -1;
}

// Looks for a process running the item's program. An item whose program path cannot be determined
// counts as not running. The handle serves as proof alone, so no extra access is requested and it
// is closed at once.
BOOL CLauncherDialog::IsItemRunning(int item, ProcessListClass& processes)
{
    char path[kLauncherPathSize];
    if (!GetItemProgramPath(m_items.GetItem(item), path, sizeof(path)))
        return FALSE;
    HANDLE process = processes.FindProcess(path, 0);
    if (process == NULL)
        return FALSE;
    ::CloseHandle(process);
    return TRUE;
}

// Tests the shown items whose m_exclusiveGroup matches. Group 0 means no group and is never
// running. Callers that make several checks pass their own process list, so the library is bound
// once for all of them.
BOOL CLauncherDialog::IsGroupRunning(int group, ProcessListClass* pProcesses)
{
    if (group == 0)
        return FALSE;
    // Created unbound, so it loads no library when the caller's list is used.
    ProcessListClass own(UsePsapi(), FALSE);
    ProcessListClass& processes = pProcesses != NULL ? *pProcesses : own;
    for (int p = 0; p < m_items.GetVisibleCount(); ++p) {
        const int item = m_items.GetSlotItem(p);
        if ((group == kAnyGroup || m_items.GetItem(item).m_exclusiveGroup == group) && IsItemRunning(item, processes))
            return TRUE;
    }
    return FALSE;
}

// Returns TRUE when nothing in the group is left to wait for, FALSE once a watch has begun. One
// program is watched at a time: with A and B running, A is watched, its end brings
// WM_LAUNCH_FINISHED, OnLaunchFinished calls here again and B is watched; after B the result is
// TRUE.
BOOL CLauncherDialog::WatchGroup(int group, ProcessListClass* pProcesses)
{
    if (group == 0)
        return TRUE;
    ProcessListClass own(UsePsapi(), FALSE);
    ProcessListClass& processes = pProcesses != NULL ? *pProcesses : own;
    for (int p = 0; p < m_items.GetVisibleCount(); ++p) {
        const int item = m_items.GetSlotItem(p);
        // Matches on m_returnGroup, not on the m_exclusiveGroup that IsGroupRunning uses; an item
        // carries both.
        if (group != kAnyGroup && m_items.GetItem(item).m_returnGroup != group)
            continue;
        if (!IsItemRunning(item, processes))
            continue;
        char path[kLauncherPathSize];
        if (GetItemProgramPath(m_items.GetItem(item), path, sizeof(path)) &&
            StartWatchThread(path, UsePsapi(), m_hWnd, WM_LAUNCH_FINISHED, kLaunchFinishedProgram, item))
            return FALSE;
        // The program ended between the two looks: the next one is tried.
    }
    return TRUE;
}

// Checks in order: a setup in progress, a running program of the same exclusive group, then the
// start itself. One bound process list serves all the checks.
void CLauncherDialog::OnItemCommand(UINT nID)
{
    const int item = (int)nID - IDC_ITEM_BUTTON_BASE;
    if (item < 0 || item >= m_items.GetCount())
        return;
    CLauncherApp* pApp = GetLauncherApp();
    ProcessListClass processes(UsePsapi(), TRUE);
    // Without a setup path no setup can have been started from here, so the engine is not looked
    // for.
    if (m_setupPath[0] != 0 && (m_bSetupRunning || WaitForInstallerEngine(processes, 0))) {
        pApp->ShowMessage(IDS_LAUNCHER_SETUP_RUNNING, MB_ICONEXCLAMATION);
        return;
    }
    const BOOL bInstalled = ResolveItemLocation(m_items.GetItem(item), NULL, 0, NULL, 0);
    if (IsGroupRunning(m_items.GetItem(item).m_exclusiveGroup, &processes)) {
        pApp->ShowMessage(bInstalled ? IDS_LAUNCHER_GROUP_RUNNING : IDS_LAUNCHER_CLOSE_OTHERS, MB_ICONINFORMATION);
        return;
    }
    // An item that is not installed may lead to the setup program, so it goes on only when no
    // shown item is running. An installed one needs just its own group to be free, which was
    // checked above.
    if (bInstalled || !IsGroupRunning(kAnyGroup, &processes)) {
        LaunchItem(item, TRUE);
        return;
    }
    pApp->ShowMessage(IDS_LAUNCHER_CLOSE_OTHERS, MB_ICONINFORMATION);
}

// Starts the item, or offers its setup when it is not installed. Returns 1 when a program or the
// setup was started, otherwise 0.
int CLauncherDialog::LaunchItem(int item, BOOL bOfferInstall)
{
    CLauncherApp* pApp = GetLauncherApp();
    const LaunchItemClass& definition = m_items.GetItem(item);
    char folder[kLauncherPathSize];
    char fileName[kLauncherPathSize];
    if (ResolveItemLocation(definition, folder, sizeof(folder), fileName, sizeof(fileName))) {
        BOOL bStarted;
        // Started from the minimized window, the program gets no window to notify, so its end does
        // not restore the launcher. Otherwise the launcher minimizes itself and is told when the
        // program ends.
        if (IsIconic()) {
            bStarted = StartLaunchThread(folder, fileName, definition.m_arguments, FALSE, NULL, 0, 0, 0);
        } else {
            ShowWindow(SW_MINIMIZE);
            bStarted = StartLaunchThread(folder, fileName, definition.m_arguments, TRUE, m_hWnd, WM_LAUNCH_FINISHED,
                                         kLaunchFinishedProgram, item);
        }
        if (!bStarted)
            pApp->ShowMessage(IDS_LAUNCHER_START_FAILED, MB_ICONEXCLAMATION);
        return bStarted ? 1 : 0;
    }
    // After a setup run the item is tried with bOfferInstall FALSE: if it is still not installed,
    // this ends quietly instead of offering the setup again.
    if (!bOfferInstall)
        return 0;
    if (definition.m_installerArguments == NULL) {
        pApp->ShowMessage(IDS_LAUNCHER_NOT_INSTALLABLE, MB_ICONEXCLAMATION);
        return 0;
    }
    if (m_setupPath[0] == 0) {
        pApp->ShowMessage(IDS_LAUNCHER_NO_SETUP, MB_ICONEXCLAMATION);
        return 0;
    }
    if (pApp->ShowMessage(IDS_LAUNCHER_INSTALL_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    // The flag stays set until OnLaunchFinished handles the setup's end, and OnItemCommand refuses
    // items in the meantime.
    m_bSetupRunning = StartLaunchThread(m_setupPath, NULL, definition.m_installerArguments, TRUE, m_hWnd,
                                        WM_LAUNCH_FINISHED, kLaunchFinishedSetup, item);
    if (!m_bSetupRunning)
        pApp->ShowMessage(IDS_LAUNCHER_SETUP_FAILED, MB_ICONEXCLAMATION);
    return m_bSetupRunning ? 1 : 0;
}

LRESULT CLauncherDialog::OnLaunchFinished(WPARAM wParam, LPARAM lParam)
{
    const int item = (int)lParam;
    if (item < 0 || item >= m_items.GetCount())
        return 0;
    if (wParam == kLaunchFinishedSetup) {
        ProcessListClass processes(UsePsapi(), TRUE);
        // The setup program can end while the installer engine is still working, so the item is
        // started only after the engine has ended too.
        const BOOL bEnded = WaitForInstallerEngineExit(processes);
        m_bSetupRunning = FALSE;
        if (bEnded)
            LaunchItem(item, FALSE);
    } else if (wParam == kLaunchFinishedProgram) {
        ProcessListClass processes(UsePsapi(), FALSE);
        // Return group 0 gives TRUE at once, so such an item brings the window back as soon as its
        // own program ends.
        if (WatchGroup(m_items.GetItem(item).m_returnGroup, &processes))
            ShowWindow(SW_RESTORE);
    }
    return 0;
}
