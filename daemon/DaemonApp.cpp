/*
 * Starts the scheduler daemon and runs it as one modal dialog. Startup goes through fixed gates:
 * the instance mutex, the language texts, the schedule key from the command line or the default
 * path, and the two program paths read from that key, which must name existing files. A gate that
 * fails returns FALSE, and the program ends without a message loop. What passes is kept in members
 * of the application object, which other code reaches through Get.
 */
#include "DaemonApp.h"

#include <ctime>

#include "CustomMessageBox.h"
#include "DaemonDlg.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ResourceFiles.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "SingletonClass.h"
#include "StringMapFile.h"
#include "UILanguage.h"
#include "resource.h"

const char kDaemonWindowPropName[] = "marlowen daemon application setprop unique name";

namespace
{
const char kRegistryRoot[] = "Orven";

// Takes its text from the string resources, since it reports that the language folders or the
// string map could not be loaded.
void ShowResourceNotFound()
{
    CString text;
    text.LoadString(IDS_DAEMON_RESOURCE_NOT_FOUND);
    AfxMessageBox(text, MB_OK, (UINT)-1);
}

BOOL ReadStringValue(HKEY key, const char* name, CString& value)
{
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key, name, NULL, &type, NULL, &size) != ERROR_SUCCESS || size == 0)
        return FALSE;
    CString text;
    // A registry string may be stored without its terminating zero, so one byte more is reserved
    // and set to zero below. For "abc" stored with its zero, size is 4 and the buffer 5;
    // ReleaseBuffer then cuts the text at the first zero, to length 3.
    char* buffer = text.GetBuffer((int)size + 1);
    LONG result = ::RegQueryValueExA(key, name, NULL, &type, (BYTE*)buffer, &size);
    buffer[size] = '\0';
    text.ReleaseBuffer();
    if (result != ERROR_SUCCESS || text.IsEmpty())
        return FALSE;
    value = text;
    return TRUE;
}
}

CDaemonCommandLineInfo::CDaemonCommandLineInfo() : m_bExpectKey(0)
{
}

void CDaemonCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL /*bLast*/)
{
    // For "-r Software\X" MFC passes "r" as a flag and then the key as a plain parameter. The
    // comparison is case-sensitive, and anything else in between clears the expectation. The base
    // class is not called, so the standard MFC switches have no effect.
    if (bFlag && strcmp(pszParam, "r") == 0) {
        m_bExpectKey = 1;
        return;
    }
    if (!bFlag && m_bExpectKey)
        m_strScheduleKey = pszParam;
    m_bExpectKey = 0;
}

BOOL ReadApplicationPaths(const char* keyPath, CString* backupPath, CString* daemonPath)
{
    CString backupLocal, daemonLocal;
    // Either output pointer may be NULL; a local then takes the value, so both values are still
    // required.
    CString& backup = backupPath != NULL ? *backupPath : backupLocal;
    CString& daemon = daemonPath != NULL ? *daemonPath : daemonLocal;
    backup.Empty();
    daemon.Empty();
    if (keyPath == NULL || *keyPath == '\0')
        return FALSE;
    HKEY key = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return FALSE;
    BOOL ok = ReadStringValue(key, kBackupPathValueName, backup) && ReadStringValue(key, kDaemonPathValueName, daemon);
    ::RegCloseKey(key);
    // The first value may have been read before the second failed, so both are emptied and the
    // caller never sees half a pair.
    if (!ok) {
        backup.Empty();
        daemon.Empty();
    }
    return ok;
}

BEGIN_MESSAGE_MAP(CDaemonApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CDaemonApp::CDaemonApp() : CWinApp(NULL)
{
}

CDaemonApp::~CDaemonApp()
{
    SingletonClass::DestroyInstance();
    m_schedules.m_schedules.DeleteAll();
    // Closed after the clean-up above, so the name stays taken by this process until its shared
    // data is gone.
    m_instanceMutex.Close();
}

CDaemonApp* CDaemonApp::Get()
{
    // Gives NULL when there is no application object or it is of another class, so callers need to
    // test the result.
    return dynamic_cast<CDaemonApp*>(AfxGetApp());
}

void CDaemonApp::BringRunningDaemonForward()
{
    for (HWND wnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); wnd != NULL; wnd = ::GetWindow(wnd, GW_HWNDNEXT)) {
        // The running daemon is recognised by a window property, which does not depend on its
        // title or class.
        if (::GetPropA(wnd, kDaemonWindowPropName) == NULL)
            continue;
        if (::IsIconic(wnd))
            ::ShowWindow(wnd, SW_RESTORE);
        ::SetForegroundWindow(wnd);
        ::SetForegroundWindow(::GetLastActivePopup(wnd));
        return;
    }
}

BOOL CDaemonApp::LoadUserInterfaceTexts()
{
    SingletonClass* context = SingletonClass::GetInstance();
    CString folderName;
    folderName.LoadString(IDS_DAEMON_RESOURCE_FOLDER);
    context->m_baseResourceFolder = CombinePath(GetModuleFolder(), folderName, 0);

    CStringArray paths, names;
    if (!ListLanguageFolders(context->m_baseResourceFolder.GetString(), paths, names) || paths.GetSize() == 0) {
        ShowResourceNotFound();
        return FALSE;
    }
    context->m_languageFolderPaths.Append(paths);
    context->m_languageFolderNames.Append(names);

    const CString mapPath = FindResourceFile(GetFileBaseName(GetModulePath()) + ".txt", kResourcePreferredOnly);
    // Here 0 is the success result of the load; any other result is treated like a missing file.
    if (mapPath.IsEmpty() || LoadStringMapFile(mapPath, context->m_stringMap) != 0) {
        ShowResourceNotFound();
        return FALSE;
    }
    return TRUE;
}

BOOL CDaemonApp::InitInstance()
{
    // Seeds rand(), from which the About dialog picks its Shift picture.
    srand((unsigned)time(NULL));
    SingletonClass::GetInstance();

    // Comes before the texts and paths are loaded, so a second start only brings the first daemon
    // forward and shows no errors of its own.
    m_instanceMutex.Create(kDaemonMutexName, TRUE);
    if (m_instanceMutex.m_state == ApplicationMutexClass::kAlreadyExists) {
        BringRunningDaemonForward();
        return FALSE;
    }

    if (!LoadUserInterfaceTexts())
        return FALSE;

    CCustomMessageBox::SetCaptionText(m_pszAppName);
    SetRegistryKey(kRegistryRoot);
    AfxEnableControlContainer();
    LoadStdProfileSettings(4);

    CDaemonCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    CString key = cmdInfo.m_strScheduleKey;
    if (key.IsEmpty())
        key = GetScheduleRegistryKeyPath();
    m_strScheduleKey = key;
    if (key.IsEmpty())
        return FALSE;

    CString backupPath, daemonPath;
    if (!ReadApplicationPaths(key, &backupPath, &daemonPath))
        return FALSE;
    m_strBackupPath = backupPath;
    m_strDaemonPath = daemonPath;
    // Preset to TRUE so that a path counts as a file only when the check has said so; it is set
    // again before the second call for the same reason.
    BOOL isFolder = TRUE;
    if (!PathExists(backupPath, &isFolder) || isFolder)
        return FALSE;
    isFolder = TRUE;
    if (!PathExists(daemonPath, &isFolder) || isFolder)
        return FALSE;

    CDaemonDlg* dialog = new CDaemonDlg(&m_schedules, NULL);
    m_pMainWnd = dialog;
    dialog->DoModal();
    // Cleared before the delete, so that MFC does not keep a main window pointer to a destroyed
    // dialog.
    m_pMainWnd = NULL;
    delete dialog;
    // The dialog was the main window: end the message loop that follows.
    ::PostQuitMessage(0);
    return TRUE;
}
