/*
 * Brings the launcher up in a fixed order and ends it when its dialog closes. InitInstance loads
 * the resource library first, because the title, the messages, the edition word and the registry
 * key name are all strings read through it. CheckEnvironment then fills m_osVersion and
 * m_strTitle, which the system check and the single instance check use, and sets m_edition last.
 * The registry key has to be set before LoadWindowState and SaveWindowState can reach the stored
 * window state. The instance mutex is held until ExitInstance.
 */
#include "LauncherApp.h"

#include <string.h>

#include "LauncherDialog.h"
#include "resource.h"

namespace
{
const char kLibraryName[] = "Portico.dll";
const char kFallbackLibraryName[] = "PorticoS.dll";
const char kInstanceMutexName[] = "launcherMutex";
const char kGlobalInstanceMutexName[] = "Global\\launcherMutex";
const char kEditionFirstWord[] = "Ferncastle Suite";
const char kEditionSecondWord[] = "Ferncastle Suite Plus";
// Window state values in the profile key itself (empty section).
const char kSection[] = "";
const char kEntryX[] = "x";
const char kEntryY[] = "y";
const char kEntryExtended[] = "ExtWindow";

BOOL IsWindowsXp(const OSVERSIONINFOA& version)
{
    return version.dwMajorVersion == 5 && version.dwMinorVersion == 1;
}
}

CLauncherApp* GetLauncherApp()
{
    return static_cast<CLauncherApp*>(AfxGetApp());
}

CLauncherApp::CLauncherApp() : m_hInstanceMutex(NULL), m_edition(kEditionNone)
{
    memset(&m_osVersion, 0, sizeof(m_osVersion));
    m_osVersion.dwOSVersionInfoSize = sizeof(m_osVersion);
}

BOOL CLauncherApp::InitInstance()
{
    AfxEnableControlContainer();
    if (!LoadResourceLibrary() || !CheckEnvironment())
        return FALSE;
    Enable3dControls();
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    SetRegistryKey(IDS_LAUNCHER_REGISTRY_KEY);

    CLauncherDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local object, so the pointer is cleared before it goes out of scope; MFC
    // would otherwise still use it while shutting down.
    m_pMainWnd = NULL;
    // FALSE keeps MFC from entering its main message loop, since the dialog has run its own;
    // ExitInstance is still called.
    return FALSE;
}

int CLauncherApp::ExitInstance()
{
    CloseInstanceMutex();
    return CWinApp::ExitInstance();
}

void CLauncherApp::CloseInstanceMutex()
{
    if (m_hInstanceMutex != NULL)
        ::CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = NULL;
}

CString CLauncherApp::ProgramFolderFile(const char* name)
{
    char path[MAX_PATH] = { 0 };
    DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString folder(path);
    return folder.Left(folder.ReverseFind('\\') + 1) + name;
}

BOOL CLauncherApp::LoadResourceLibrary()
{
    // By full path: a library of the same name in the current folder or on the search path
    // is never taken instead.
    HMODULE library = NULL;
    CString path = ProgramFolderFile(kLibraryName);
    if (!path.IsEmpty())
        library = ::LoadLibraryA(path);
    path = ProgramFolderFile(kFallbackLibraryName);
    if (library == NULL && !path.IsEmpty())
        library = ::LoadLibraryA(path);
    if (library == NULL) {
        // The text is a literal because the string table is in the library that could not be
        // loaded.
        AfxMessageBox("Error: Portico.dll not found.");
        return FALSE;
    }
    AfxSetResourceHandle(library);
    return TRUE;
}

BOOL CLauncherApp::CheckEnvironment()
{
    m_osVersion.dwOSVersionInfoSize = sizeof(m_osVersion);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&m_osVersion);
#pragma GCC diagnostic pop
    // The title is needed this early: the message boxes use it as caption, and CheckSingleInstance
    // searches for the other instance's window by it.
    m_strTitle.LoadString(IDS_LAUNCHER_TITLE);

    if (!CheckOsVersion()) {
        ShowMessage(IDS_LAUNCHER_OLD_SYSTEM, MB_ICONEXCLAMATION);
        return FALSE;
    }
    BOOL bCreateFailed = FALSE;
    if (!CheckSingleInstance(bCreateFailed)) {
        if (bCreateFailed)
            ShowMessage(IDS_LAUNCHER_NO_MUTEX, MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString word;
    word.LoadString(IDS_LAUNCHER_EDITION);
    m_edition = EditionFromWord(word);
    if (m_edition == kEditionNone) {
        AfxMessageBox("Error: invalid Portico.dll.");
        return FALSE;
    }
    return TRUE;
}

int CLauncherApp::EditionFromWord(const char* word)
{
    if (word == NULL)
        return kEditionNone;
    // Whole texts are compared because the first word is also the beginning of the second.
    if (strcmp(word, kEditionFirstWord) == 0)
        return kEditionFirst;
    if (strcmp(word, kEditionSecondWord) == 0)
        return kEditionSecond;
    return kEditionNone;
}

BOOL CLauncherApp::CheckOsVersion()
{
    if (m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && m_osVersion.dwMajorVersion == 4 &&
        m_osVersion.dwMinorVersion == 0)
        return FALSE;   // Windows 95
    // If the version query fails and leaves the structure zeroed, platform 0 is
    // VER_PLATFORM_WIN32s, so an unknown system is refused here too.
    if (m_osVersion.dwPlatformId == VER_PLATFORM_WIN32s && m_osVersion.dwMajorVersion < 4)
        return FALSE;
    return TRUE;
}

BOOL CLauncherApp::CheckSingleInstance(BOOL& bCreateFailed)
{
    bCreateFailed = FALSE;
    const BOOL bXp = IsWindowsXp(m_osVersion);
    // The Global prefix makes the name common to all sessions; without it each session has a mutex
    // of its own.
    const char* name = bXp ? kGlobalInstanceMutexName : kInstanceMutexName;
    HANDLE existing = ::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    if (existing != NULL) {
        CloseInstanceMutex();
        // The opened handle is kept, so the mutex lives on while this instance runs, even if the
        // other one ends first.
        m_hInstanceMutex = existing;
        HWND other = ::FindWindowA(NULL, m_strTitle);
        if (other != NULL) {
            ::SetForegroundWindow(other);
            if (::IsIconic(other))
                ::ShowWindow(other, SW_RESTORE);
            return FALSE;
        }
        return TRUE;   // the other instance has no window yet: this one goes on
    }
    m_hInstanceMutex = ::CreateMutexA(NULL, bXp ? FALSE : TRUE, name);
    // Failure to create the mutex stops the start on XP only; elsewhere the launcher goes on
    // without one.
    if (bXp && m_hInstanceMutex == NULL) {
        bCreateFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

int CLauncherApp::ShowMessage(UINT nID, UINT nType)
{
    CString text;
    text.LoadString(nID);
    if (m_pMainWnd != NULL && ::IsWindow(m_pMainWnd->GetSafeHwnd()))
        return m_pMainWnd->MessageBox(text, m_strTitle, nType);
    return ::MessageBoxA(NULL, text, m_strTitle, nType);
}

BOOL CLauncherApp::LoadWindowState(int& x, int& y, BOOL& bExtended)
{
    x = (int)GetProfileInt(kSection, kEntryX, -1);
    y = (int)GetProfileInt(kSection, kEntryY, -1);
    // A missing entry counts as 1 and gives TRUE; any stored value other than 1 gives FALSE.
    bExtended = GetProfileInt(kSection, kEntryExtended, 1) == 1;
    return TRUE;
}

BOOL CLauncherApp::SaveWindowState(int x, int y, BOOL bExtended)
{
    // A coordinate of -1 is not written and the stored one stays; LoadWindowState returns the same
    // -1 for a missing entry.
    if (x != -1 && !WriteProfileInt(kSection, kEntryX, x))
        return FALSE;
    if (y != -1 && !WriteProfileInt(kSection, kEntryY, y))
        return FALSE;
    return WriteProfileInt(kSection, kEntryExtended, bExtended ? 1 : 0);
}
