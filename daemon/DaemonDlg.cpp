/*
 * Keeps a hidden dialog running behind a tray icon and appends dated lines to a log in the
 * documents folder. OnInitDialog adds the icon and starts the timer; clicks on the icon return
 * through WindowProc, which restores owned windows or opens the menu, and the message map routes
 * the chosen command to its handler. Log text goes from WriteLogMessage, which loads and fills it,
 * to WriteLogLine, which needs OpenLogFile to have succeeded before. m_bMessageShown and
 * m_nJobState are shared with the scheduling tick and decide which menu commands are enabled.
 */
#include "DaemonDlg.h"

#include "DaemonAboutDlg.h"
#include "DaemonApp.h"
#include "DaemonFileMappingClass.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HandOverMapping.h"
#include "LogViewer.h"
#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleOwners.h"
#include "ScheduleStore.h"
#include "SingletonClass.h"
#include "SystemTimeText.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Milliseconds. The viewer gets up to 10 s to become ready for input and then 1 s more, before
// OnOpenLogFile returns and the temporary copy is deleted.
const DWORD kViewerIdleWait = 10000;
const DWORD kViewerSettleTime = 1000;

// Deletes a temporary folder with its contents when it ends.
class CreateTempFolderClass
{
public:
    explicit CreateTempFolderClass(const CString& path) : m_path(path) {}
    ~CreateTempFolderClass()
    {
        if (!m_path.IsEmpty())
            RemoveDirectoryTree(m_path);
    }
    CString m_path;
};

CDaemonApp* App()
{
    return CDaemonApp::Get();
}

// Empty when there is no application object; OnSettingChange then ignores the notification.
CString AppScheduleKey()
{
    CDaemonApp* app = App();
    return app != NULL ? CString(app->m_strScheduleKey) : CString();
}
}

CDaemonThreadParam::CDaemonThreadParam() : m_pMessageBox(NULL), m_bCloseRequest(0)
{
    // The table size, 17 buckets, can only be set while the map is still empty, so it is done
    // here.
    m_placeholders.InitHashTable(17);
}

// Makes the parameter reusable for another message; the close request goes back to 0 so that an
// earlier one does not carry over.
void CDaemonThreadParam::Reset()
{
    m_strMessageKey = "";
    m_placeholders.RemoveAll();
    m_pMessageBox = NULL;
    m_bCloseRequest = 0;
}

BEGIN_MESSAGE_MAP(CDaemonDlg, CDialog)
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_DAEMON_OPEN_LOG_FILE, OnOpenLogFile)
    ON_COMMAND(ID_DAEMON_CLEAR_LOG_FILE, OnClearLogFile)
    ON_COMMAND(ID_DAEMON_QUIT_APPLICATION, OnQuitApplication)
    ON_WM_DESTROY()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CDaemonDlg::CDaemonDlg(ScheduleHolderClass* schedules, CWnd* parent)
    : CDialog(IDD_DAEMON_DIALOG, parent), m_bReload(1), m_pSchedules(schedules), m_bFirstTick(1), m_nJobState(0), m_bCheckHandedOverRun(1),
      m_hMapping(NULL), m_bMessageShown(0), m_pBusyThread(NULL), m_pAboutDlg(NULL), m_hIcon(NULL)
{
    memset(&m_nid, 0, sizeof(m_nid));
    // LoadIcon returns a shared icon, so the destructor has nothing to destroy for it.
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_DAEMON_ICON));
}

CDaemonDlg::~CDaemonDlg()
{
    delete m_pAboutDlg;
    m_pAboutDlg = NULL;
    m_busyParam.m_placeholders.RemoveAll();
    m_schedulerMutex.Close();
    // Abort closes the handle without throwing on a failure, which Close could do and a destructor
    // must not.
    if (m_logFile.m_hFile != CFile::hFileNull)
        m_logFile.Abort();
}

void CDaemonDlg::DoDataExchange(CDataExchange* /*dx*/)
{
}

// Empty so that the Enter key does not end the dialog and with it the daemon; OnAppExit ends it
// instead.
void CDaemonDlg::OnOK()
{
}

// Empty for the same reason as OnOK, here for the Escape key.
void CDaemonDlg::OnCancel()
{
}

HCURSOR CDaemonDlg::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

BOOL CDaemonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetPropA(m_hWnd, kDaemonWindowPropName, (HANDLE)1);
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);

    // The V1 size selects the oldest layout of the structure, where szTip has room for 64
    // characters.
    m_nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    m_nid.hWnd = m_hWnd;
    // The window and this number together identify the icon, so OnDestroy must pass the same pair
    // to remove it.
    m_nid.uID = 0;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = kTrayCallbackMessage;
    m_nid.hIcon = m_hIcon;
    const CString tip = LoadMapString("IDS_TOOLTIP_FOR_APPLICATION");
    // The limit of 64 includes the terminating null, so at most 63 characters of the text are
    // kept.
    lstrcpynA(m_nid.szTip, tip, 64);
    ::Shell_NotifyIconA(NIM_ADD, &m_nid);

    SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // An interval of 0 is raised to the system's minimum, so the first tick comes almost at once.
    // OnTimer sets the regular interval afterwards.
    SetTimer(kDaemonTimerId, 0, NULL);
    return TRUE;
}

namespace
{
struct RestoreChildrenParam
{
    HWND owner;
};

// For a top-level popup GetParent returns the owner, so this finds visible dialogs and message
// boxes owned by the daemon window. It returns TRUE even after a match, to keep the enumeration
// going to the other windows.
BOOL CALLBACK RestoreOwnedWindow(HWND wnd, LPARAM lParam)
{
    const RestoreChildrenParam* param = (const RestoreChildrenParam*)lParam;
    if (::IsWindow(wnd) && ::IsWindowVisible(wnd) && ::GetParent(wnd) == param->owner) {
        ::ShowWindow(wnd, SW_RESTORE);
        ::SetForegroundWindow(wnd);
    }
    return TRUE;
}
}

LRESULT CDaemonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The modal loop shows a dialog that is hidden when it becomes idle; this one stays hidden.
    if (message == WM_WINDOWPOSCHANGING && lParam != 0)
        ((WINDOWPOS*)lParam)->flags &= ~SWP_SHOWWINDOW;
    if (message == kTrayCallbackMessage) {
        // For this version of the icon data lParam carries the mouse message itself. Pressing a
        // button raises open dialogs, and releasing the right one also opens the menu.
        switch ((UINT)lParam) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            RestoreChildrenParam param = { m_hWnd };
            ::EnumWindows(RestoreOwnedWindow, (LPARAM)&param);
            break;
        }
        case WM_RBUTTONUP:
            ShowTrayMenu();
            break;
        default:
            break;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Loads the menu anew for each click, so texts and enabled states match the moment. The chosen
// command arrives as WM_COMMAND at this window and is handled through the message map, not by a
// return value here.
void CDaemonDlg::ShowTrayMenu()
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_DAEMON_TASKMENU));
    if (menu == NULL)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    if (popup != NULL) {
        // Clearing the log and quitting are grayed while a message is open, quitting also while a
        // job runs. With m_nJobState 1 and no message open, for example, only the quit entry is
        // grayed.
        struct Entry
        {
            UINT id;
            const char* key;
            BOOL enabled;
        } entries[] = {
            { ID_APP_ABOUT, "IDS_MENU_TITLE_APP_ABOUT", TRUE },
            { ID_DAEMON_OPEN_LOG_FILE, "IDS_MENU_TITLE_OPEN_LOG_FILE", TRUE },
            { ID_DAEMON_CLEAR_LOG_FILE, "IDS_MENU_TITLE_CLEAR_LOG_FILE", !m_bMessageShown },
            { ID_DAEMON_QUIT_APPLICATION, "IDS_MENU_TITLE_QUIT_APPLICATION", !m_bMessageShown && m_nJobState == 0 },
        };
        for (const Entry& entry : entries) {
            const CString text = LoadMapString(entry.key);
            ::ModifyMenuA(popup, entry.id, MF_BYCOMMAND | MF_STRING, entry.id, text);
            ::EnableMenuItem(popup, entry.id, MF_BYCOMMAND | (entry.enabled ? MF_ENABLED : MF_GRAYED));
        }
        POINT point;
        ::GetCursorPos(&point);
        ::SetForegroundWindow(m_hWnd);
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, NULL);
        // Goes with the SetForegroundWindow call before the menu: without the two, a tray menu may
        // stay open when the user clicks elsewhere.
        PostMessage(WM_NULL, 0, 0);
    }
    ::DestroyMenu(menu);
}

// A notification whose section equals the schedule key, ignoring case, marks the held list as
// stale. The list is not read here: the next tick without a running job does it.
void CDaemonDlg::OnSettingChange(UINT /*flags*/, LPCTSTR section)
{
    const CString key = AppScheduleKey();
    if (section != NULL && *section != '\0' && !key.IsEmpty() && _mbsicmp((const unsigned char*)section, (const unsigned char*)(const char*)key) == 0)
        m_bReload = 1;
}

void CDaemonDlg::OnDestroy()
{
    ::RemovePropA(m_hWnd, kDaemonWindowPropName);
    ::Shell_NotifyIconA(NIM_DELETE, &m_nid);
    CDialog::OnDestroy();
    // The busy box belongs to another thread, so it is asked to close through the shared flag and
    // not touched from here.
    if (m_pBusyThread != NULL && m_busyParam.m_pMessageBox != NULL)
        m_busyParam.m_bCloseRequest = 1;
}

void CDaemonDlg::OnAppAbout()
{
    // DoModal pumps messages, so the command can arrive again while the dialog is open. The
    // pointer marks that state, and a second command only raises the existing window.
    if (m_pAboutDlg != NULL) {
        if (m_pAboutDlg->GetSafeHwnd() != NULL)
            m_pAboutDlg->SetForegroundWindow();
        return;
    }
    m_pAboutDlg = new CDaemonAboutDlg(this);
    m_pAboutDlg->DoModal();
    delete m_pAboutDlg;
    m_pAboutDlg = NULL;
}

void CDaemonDlg::OnAppExit()
{
    // The modal loop of the About dialog runs inside the one of this dialog, so it is told to end
    // first.
    if (m_pAboutDlg != NULL && m_pAboutDlg->GetSafeHwnd() != NULL)
        m_pAboutDlg->EndDialog(IDOK);
    EndDialog(IDOK);
}

void CDaemonDlg::OnQuitApplication()
{
    if (m_bMessageShown)
        return;
    // Set while the question is open, because its message loop still delivers tray commands; a
    // second quit or clear command then returns at once.
    m_bMessageShown = 1;
    const int answer = MessageBoxByKeyReplace("IDS_MESSAGEBOX_ASK_QUIT_APPLICATION", "--APPLICATION NAME--",
                                              GetBackupApplicationName(), MB_OKCANCEL, (UINT)-1);
    m_bMessageShown = 0;
    if (answer == IDOK)
        OnAppExit();
}

CString CDaemonDlg::GetBackupApplicationName() const
{
    CDaemonApp* app = App();
    return app != NULL ? GetFileBaseName(app->m_strBackupPath) : CString();
}

// ---------------------------------------------------------------------------------------
// The schedule log

CString CDaemonDlg::BuildLogFolderPath(const CString& daemonPath)
{
    const CString documents = GetMyDocumentsFolderPath();
    // The empty path makes OpenLogFile give up, and the daemon goes on without a log.
    if (documents.IsEmpty())
        return CString();
    return CombinePath(documents, GetFileBaseName(daemonPath) + LoadMapString("IDS_LOG_FOLDER_NAME"), 0);
}

// Does nothing when the log is already open, so RunTick may call it from more than one place. On
// failure m_hFile stays at hFileNull and later writes return FALSE.
void CDaemonDlg::OpenLogFile()
{
    CDaemonApp* app = App();
    if (app == NULL || m_logFile.m_hFile != CFile::hFileNull)
        return;
    const CString folder = BuildLogFolderPath(app->m_strDaemonPath);
    if (folder.IsEmpty() || !CreateDirectoryTree(folder))
        return;
    CString fileName;
    fileName.LoadString(IDS_DAEMON_LOG_FILE_NAME);
    const CString path = CombinePath(folder, fileName, 0);
    try {
        // modeCreate with modeNoTruncate creates a missing log but keeps the contents of an
        // existing one. Sharing without denial lets OnOpenLogFile copy the file while it is open
        // here.
        if (!m_logFile.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
            return;
        m_logFile.SeekToEnd64();
    } catch (CException* e) {
        e->Delete();
        // Without a successful seek, new lines would overwrite the start of the old log, so the
        // file is closed again.
        if (m_logFile.m_hFile != CFile::hFileNull)
            m_logFile.Abort();
    }
}

// TRUE says that the log was open, not that the text reached it: a write error is dropped here so
// that it cannot interrupt the scheduling. A line can be built from several calls, with prefix set
// on the first and lineEnd on the last.
BOOL CDaemonDlg::WriteLogLine(const CString& text, BOOL prefix, BOOL lineEnd)
{
    if (m_logFile.m_hFile == CFile::hFileNull)
        return FALSE;
    try {
        if (prefix) {
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            const DateInfoClass date = MakeDateInfoFromSystemTime(now);
            CString dateText, timeText;
            FormatDateInfoAsLongDate(dateText, date, FALSE);
            FormatDateInfoAsTime(timeText, date, FALSE);
            CString line = LoadMapString("IDS_LOG_MESSAGE_DATE_TIME");
            ReplacePlaceholder(line, "--DATE--", dateText, TRUE);
            ReplacePlaceholder(line, "--TIME--", timeText, TRUE);
            m_logFile.Write((const char*)line, (UINT)line.GetLength());
        }
        m_logFile.Write((const char*)text, (UINT)strlen(text));
        if (lineEnd)
            m_logFile.Write("\r\n", 2);
    } catch (CException* e) {
        e->Delete();
    }
    return TRUE;
}

// Without a map of its own the text is filled by ApplyPlaceholderTable instead.
BOOL CDaemonDlg::WriteLogMessage(const char* key, const CMapStringToString* placeholders, BOOL prefix, BOOL lineEnd)
{
    CString text = LoadMapString(key);
    if (placeholders != NULL)
        ReplacePlaceholders(text, *placeholders, FALSE);
    else
        ApplyPlaceholderTable(text);
    return WriteLogLine(text, prefix, lineEnd);
}

BOOL CDaemonDlg::CheckBackupResult(int code, const CString& backupName, const CString& scheduleName,
                                   const CMapStringToString* texts)
{
    CMapStringToString placeholders;
    placeholders.SetAt("--BACKUP NAME--", backupName);
    placeholders.SetAt("--SCHEDULE NAME--", scheduleName);
    placeholders.SetAt("--APPLICATION NAME--", GetBackupApplicationName());
    if (code == kJobSucceeded)
        return WriteLogMessage("IDS_LOG_MESSAGE_END_BACKUP", &placeholders, TRUE, TRUE);
    // Resolved in two stages: the code selects the reason, the texts of the run fill the reason's
    // own placeholders, and the finished reason then goes into the failure line. texts is NULL
    // when the run delivered none, as after a failed hand-over.
    CString reason = LoadMapString(GetResultReasonKey(code));
    if (texts != NULL)
        ReplacePlaceholders(reason, *texts, FALSE);
    placeholders.SetAt("--REASON--", reason);
    return WriteLogMessage("IDS_LOG_MESSAGE_FAILED_TO_BACKUP", &placeholders, TRUE, TRUE);
}

void CDaemonDlg::LogRun(const char* key, const ScheduleInfoClass& schedule, const DateInfoClass& run)
{
    // These are the date and time the run was due, while the prefix of the line shows when it is
    // written. A run due at 08:00 and logged at 08:01 shows both times.
    CString dateText, timeText;
    FormatDateInfoAsLongDate(dateText, run, FALSE);
    FormatDateInfoAsTime(timeText, run, FALSE);
    CMapStringToString placeholders;
    placeholders.SetAt("--START DATE--", dateText);
    placeholders.SetAt("--START TIME--", timeText);
    placeholders.SetAt("--BACKUP NAME--", schedule.m_backupName.GetString());
    placeholders.SetAt("--SCHEDULE NAME--", schedule.m_name.GetString());
    WriteLogMessage(key, &placeholders, TRUE, TRUE);
}

// Shows a copy in a temporary folder, so the viewer never holds or changes the log the daemon is
// writing to.
void CDaemonDlg::OnOpenLogFile()
{
    if (m_logFile.m_hFile != CFile::hFileNull) {
        try {
            m_logFile.Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
    // Owns the folder from here on, so each return below removes it again, including those after a
    // failed copy or launch.
    CreateTempFolderClass folder(CreateUniqueTempFolder(CString(), CString()));
    if (folder.m_path.IsEmpty() || m_logFile.m_hFile == CFile::hFileNull)
        return;
    const CString logPath = m_logFile.GetFilePath();
    const CString copyPath = CombinePath(folder.m_path, GetFileNameFromPath(logPath), 0);
    if (!CopyFileWithInfo(logPath, copyPath, NULL, 0))
        return;
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof(version));
    // GetVersionEx fails unless the size is filled in before the call.
    version.dwOSVersionInfoSize = sizeof(version);
    ::GetVersionExA(&version);
    CString commandLine = BuildLogViewerCommandLine(copyPath, version.dwPlatformId, GetFileSizeByPath(copyPath));
    if (commandLine.IsEmpty())
        return;
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    // CreateProcess takes a non-const command line, so it gets a writable buffer; ReleaseBuffer
    // has to follow on success and on failure.
    if (!::CreateProcessA(NULL, commandLine.GetBuffer(commandLine.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        commandLine.ReleaseBuffer();
        return;
    }
    commandLine.ReleaseBuffer();
    ::WaitForInputIdle(process.hProcess, kViewerIdleWait);
    ::Sleep(kViewerSettleTime);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void CDaemonDlg::OnClearLogFile()
{
    if (m_logFile.m_hFile == CFile::hFileNull || m_bMessageShown)
        return;
    m_bMessageShown = 1;
    const int answer = MessageBoxByKey("IDS_MESSAGEBOX_ASK_CLEAR_LOG_FILE", NULL, MB_OKCANCEL, (UINT)-1);
    m_bMessageShown = 0;
    if (answer != IDOK)
        return;
    try {
        m_logFile.Flush();
        // Empties the file in place and keeps it open, so the next line is written at offset 0
        // without opening the log again.
        m_logFile.SetLength(0);
        m_logFile.SeekToBegin();
    } catch (CException* e) {
        e->Delete();
    }
}
