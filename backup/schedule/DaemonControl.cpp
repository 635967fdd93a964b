/*
 * Starts the scheduler daemon, maintains its logon entry and tells it about changed schedules.
 * UpdateDaemonAfterScheduleSave drives the other functions after a save and ignores their results.
 * The same registry key path reaches the daemon in two ways: on its command line and in the change
 * message.
 */
#include "DaemonControl.h"

#include <shellapi.h>

#include "RegistryKeyHolder.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"

const char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kDaemonWindowPropertyName[] = "marlowen daemon application setprop unique name";

CString BuildDaemonParameterText(const CString& keyPath)
{
    return CString("/r \"") + keyPath + "\"";
}

CString BuildDaemonRunEntryData(const CString& daemonPath, const CString& parameters)
{
    CString data;
    // Quotes keep a path with blanks together as one program name. C:\My App\d.exe with parameters
    // /r "Software\X" becomes "C:\My App\d.exe" /r "Software\X".
    if (!daemonPath.IsEmpty() && daemonPath[0] == '"')
        data = daemonPath;
    else
        data = CString("\"") + daemonPath + "\"";
    if (!parameters.IsEmpty())
        data += CString(" ") + parameters;
    return data;
}

BOOL WriteDaemonRunEntry(const CString& productName, const CString& data)
{
    RegistryKeyHolder key;
    if (!key.Create(kRunKeyPath))
        return FALSE;
    const char* text = data;
    // The size of a REG_SZ value includes the terminating zero, hence the extra byte.
    return ::RegSetValueExA(key.m_hKey, productName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            (DWORD)data.GetLength() + 1) == ERROR_SUCCESS;
}

BOOL DeleteDaemonRunEntry(const CString& productName)
{
    RegistryKeyHolder key;
    // Open is used rather than Create, so a missing Run key is not created just to delete from it.
    // A missing value also gives FALSE.
    if (!key.Open(kRunKeyPath))
        return FALSE;
    return ::RegDeleteValueA(key.m_hKey, productName) == ERROR_SUCCESS;
}

void StartDaemonIfNotRunning(const CString& daemonPath, const CString& keyPath)
{
    if (IsScheduleOwnerRunning(kScheduleOwnerDaemon))
        return;
    ::ShellExecuteA(NULL, "open", daemonPath, BuildDaemonParameterText(keyPath), NULL, SW_SHOWNORMAL);
}

HWND FindDaemonWindow()
{
    for (HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD); window != NULL;
         window = ::GetWindow(window, GW_HWNDNEXT))
    {
        // Only the presence of the property counts, not its value.
        if (::GetPropA(window, kDaemonWindowPropertyName) != NULL)
            return window;
    }
    return NULL;
}

void NotifyDaemonOfScheduleChange()
{
    HWND window = FindDaemonWindow();
    if (window == NULL)
        return;
    // The text must outlive the send, which waits up to 5000 ms for the daemon to answer.
    const CString keyPath = GetScheduleRegistryKeyPath();
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window, WM_SETTINGCHANGE, 0, (LPARAM)(const char*)keyPath, SMTO_NORMAL,
                          kDaemonNoticeTimeout, &result);
}

void UpdateDaemonAfterScheduleSave(BOOL anyScheduleEnabled, const CString& daemonPath)
{
    const CString productName = GetScheduleProductName();
    const CString keyPath = GetScheduleRegistryKeyPath();
    if (anyScheduleEnabled)
    {
        StartDaemonIfNotRunning(daemonPath, keyPath);
        // The entry is written at each save with a schedule enabled, so a changed daemon path
        // replaces the old one.
        WriteDaemonRunEntry(productName,
                            BuildDaemonRunEntryData(daemonPath, BuildDaemonParameterText(keyPath)));
    }
    else
    {
        // Removing the entry does not stop a running daemon; it still gets the notice below.
        DeleteDaemonRunEntry(productName);
    }
    NotifyDaemonOfScheduleChange();
}
