/*
 * Starts and ends the backup application and holds the state that its windows, documents and jobs
 * share. InitInstance loads the texts, reads the command line, takes the mutexes, makes its
 * checks, starts the engine and only then creates the document and main window; a failed step ends
 * the start. A second instance passes its command line to the first and leaves. Failures of a
 * start made by the daemon are reported through a named file mapping. The engine, the documents
 * and the jobs reach the application through three small host classes. While m_scheduledJob is not
 * 0, the menu handlers here do nothing.
 */
#include "MarlowenApp.h"

#include <afxole.h>
#include <ctime>
#include <shellapi.h>

#include "AboutDlg.h"
#include "AppFunctions.h"
#include "CustomMessageBox.h"
#include "DestinationClass.h"
#include "DriveClass.h"
#include "EulaDialog.h"
#include "FilePath.h"
#include "FilterInfoClass.h"
#include "FileSystem.h"
#include "HandOverMapping.h"
#include "MainFrm.h"
#include "MarlowenCommandLineInfo.h"
#include "MarlowenDoc.h"
#include "MarlowenDocTemplate.h"
#include "MarlowenView.h"
#include "PrefCommonPage.h"
#include "PrefDrivePage.h"
#include "PrefPropertySheet.h"
#include "ScheduleStore.h"
#include "SchedulePasswordProtection.h"
#include "SettingsSection.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "StringMapFile.h"
#include "TemporaryFolders.h"
#include "UILanguage.h"
#include "UIString.h"
#include "resource.h"

// InitInstance sets this property on the main window, HandOverToRunningInstance searches for it,
// and the frame removes it in OnDestroy. All three must use the same name.
const char kApplicationWindowPropertyName[] = "marlowen application setprop unique name";
// Used both for the profile settings, through SetRegistryKey, and for the machine-wide licence
// flag. A change would cut the program off from values already stored.
const char kRegistryRoot[] = "Orven";

namespace
{
const int kMinimumScreenWidth = 800;
const int kMinimumScreenHeight = 600;
const int kRecentFileCount = 4;
// Both limits are inclusive: a path of 247 characters is accepted, one of 248 is refused by
// OpenDocumentFile.
const size_t kMaximumPathLength = 247;
const size_t kMaximumFileNameLength = 255;

CString g_documentExtension;

void ShowMessage(const char* key, const char* placeholder = NULL, const char* value = NULL)
{
    if (placeholder != NULL)
        MessageBoxByKeyReplace(key, placeholder, value, MB_OK, (UINT)-1);
    else
        MessageBoxByKey(key, NULL, MB_OK, (UINT)-1);
}

// Reads the text from the program's own string table. It serves for failures that occur before the
// string map is loaded, when the key-based messages have no texts yet.
void ShowResourceString(UINT id)
{
    CString text;
    text.LoadString(id);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP, (UINT)-1);
}

// The string-map texts of the framework's own messages.
struct FrameworkMessage
{
    UINT id;
    const char* key;
};
const FrameworkMessage kFrameworkMessages[] = {
    {AFX_IDP_FAILED_TO_OPEN_DOC, "IDS_MESSAGEBOX_FRAMEWORK_FAILED_TO_OPEN_DOCUMENT"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "IDS_MESSAGEBOX_FRAMEWORK_FAILED_TO_SAVE_DOCUMENT"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "IDS_MESSAGEBOX_FRAMEWORK_FAILED_TO_CREATE_DOCUMENT"},
    {AFX_IDP_INTERNAL_FAILURE, "IDS_MESSAGEBOX_FRAMEWORK_INTERNAL_FAILURE"},
    {AFX_IDP_COMMAND_FAILURE, "IDS_MESSAGEBOX_FRAMEWORK_INTERNAL_FAILURE"},
};

// NULL means that the id is not in the table, which DoMessageBox takes as the sign to leave the
// message to the framework.
const char* FindFrameworkMessageKey(UINT id)
{
    for (const FrameworkMessage& message : kFrameworkMessages)
        if (message.id == id)
            return message.key;
    return NULL;
}

// The answer of a box that is not shown: the one that changes nothing.
int SilentAnswer(UINT type)
{
    // The mask strips the icon and default-button bits. MB_YESNO | MB_ICONQUESTION is 0x24; masked
    // with 0x0F it leaves 4, which is MB_YESNO, and the answer is IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

// A path without a root gives FALSE. Passing the empty root on would not ask about the drive that
// is meant.
BOOL IsOnCdRomDrive(const CString& path)
{
    const CString root = GetPathRoot(path);
    return !root.IsEmpty() && ::GetDriveTypeA(root) == DRIVE_CDROM;
}
}

// What the engine start-up asks of the application.
class CMarlowenApp::EngineHost : public EngineStartupHost
{
public:
    // The host keeps only a reference. The application creates it in its constructor and deletes
    // it in its destructor, so it does not outlive what it refers to.
    explicit EngineHost(CMarlowenApp& app) : m_app(app) {}
    virtual int GetProfileInt(const char* section, const char* entry, int defaultValue)
    {
        return (int)m_app.GetProfileInt(section, entry, defaultValue);
    }
    virtual BOOL WriteProfileInt(const char* section, const char* entry, int value)
    {
        return m_app.WriteProfileInt(section, entry, value);
    }
    virtual void ReportToDaemon(int code) { m_app.ReportToDaemon(code); }
    // Goes by the mapping name and not by m_scheduledJob, because the engine starts inside
    // InitInstance, before that flag is set.
    virtual BOOL IsScheduledJobPending() { return !m_app.GetMappingName().IsEmpty(); }

private:
    CMarlowenApp& m_app;
};

// What the backup set document asks of the application.
class CMarlowenApp::DocumentHost : public CDocumentHost
{
public:
    explicit DocumentHost(CMarlowenApp& app) : m_app(app) {}
    virtual BOOL ShowsMessages() { return m_app.m_showMessages; }
    virtual void SetPendingJobResult(int result) { m_app.SetPendingJobResult(result); }
    virtual int GetProfileInt(const char* section, const char* entry, int defaultValue)
    {
        return (int)m_app.GetProfileInt(section, entry, defaultValue);
    }
    virtual int GetRecorderCount() { return DriveClass::GetDriveCount(); }

private:
    CMarlowenApp& m_app;
};

// What a backup job asks of the application.
class CMarlowenApp::JobHost : public BackupJobHost
{
public:
    explicit JobHost(CMarlowenApp& app) : m_app(app) {}
    virtual int GetPendingJobResult() { return m_app.GetPendingJobResult(); }
    virtual void SetPendingJobResult(int result) { m_app.SetPendingJobResult(result); }
    virtual BOOL ShowsMessages() { return m_app.m_showMessages; }
    virtual BOOL AsksQuestions() { return m_app.m_askQuestions; }
    virtual BOOL IsScheduledJob() { return m_app.m_scheduledJob != 0; }
    virtual int GetProfileInt(const char* section, const char* key, int defaultValue)
    {
        return (int)m_app.GetProfileInt(section, key, defaultValue);
    }
    // The leading :: is essential: without it the method would call itself instead of the global
    // function.
    virtual void AddOpenedFile(const char* path) { ::AddOpenedFile(path); }
    virtual CString GetSelectedDriveDisplayText()
    {
        if (m_app.m_pDriveInfo == NULL || m_app.m_pDriveInfo->m_pName == NULL)
            return CString();
        return m_app.m_pDriveInfo->m_pName->GetString();
    }
    // Only the value 2 counts as test writing; without a selected drive the answer is FALSE.
    virtual BOOL IsSelectedDriveTestWrite() { return m_app.m_pDriveInfo != NULL && m_app.m_pDriveInfo->m_nTestWrite == 2; }
    virtual CString GetProfileString(const char* section, const char* key, const char* defaultValue)
    {
        return m_app.GetProfileString(section, key, defaultValue);
    }
    virtual DriveInfoClass* GetSelectedDriveInfo() { return m_app.m_pDriveInfo; }
    virtual TemporaryMemoryClass<char*> GetScheduledKeyMaterial()
    {
        // An interactive job gets an empty object. The schedule in m_handOver is read only when a
        // scheduled job is pending or running.
        if (m_app.m_scheduledJob == 0)
            return TemporaryMemoryClass<char*>();
        return GetScheduleKeyMaterial(m_app.m_handOver.m_schedule);
    }

private:
    CMarlowenApp& m_app;
};

BEGIN_MESSAGE_MAP(CMarlowenApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP_MANUAL, OnHelpManual)
    ON_COMMAND(ID_TOOL_PREFERENCES, OnPreferences)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_OPEN_BACKUP_LIST, OnOpenFromBackupList)
END_MESSAGE_MAP()

CMarlowenApp::CMarlowenApp()
    : m_pStatusDialog(NULL), m_pDriveInfo(NULL), m_askQuestions(TRUE), m_showMessages(TRUE), m_idle(TRUE),
      m_scheduledJob(0), m_startFinished(TRUE), m_pEngineHost(NULL), m_pDocumentHost(NULL), m_pJobHost(NULL)
{
    // Without a name these calls take no mutex yet. The real names follow in InitInstance, after
    // the texts for its messages have been loaded.
    m_ownMutex.Create(NULL, TRUE);
    m_discWriterMutex.Create(NULL, TRUE);
    m_formatToolMutex.Create(NULL, TRUE);
    // The hosts are built while this constructor is still running, which works because their own
    // constructors only store the reference.
    m_pEngineHost = new EngineHost(*this);
    m_pDocumentHost = new DocumentHost(*this);
    m_pJobHost = new JobHost(*this);
}

CMarlowenApp::~CMarlowenApp()
{
    // The document host is uninstalled before it is deleted below, so no document code is left
    // with a dangling pointer. The mutexes are closed last, which keeps another instance out until
    // this one has freed its drives and shared context.
    CDocumentHost::Install(NULL);
    SingletonClass::DestroyInstance();
    delete m_pDriveInfo;
    m_pDriveInfo = NULL;
    DriveClass::FreeDriveList();
    delete m_pJobHost;
    delete m_pDocumentHost;
    delete m_pEngineHost;
    m_formatToolMutex.Close();
    m_discWriterMutex.Close();
    m_ownMutex.Close();
}

CMarlowenApp* CMarlowenApp::Get()
{
    // Gives NULL when there is no application object or it is of another class, so callers have to
    // test the result.
    return dynamic_cast<CMarlowenApp*>(AfxGetApp());
}

CString CMarlowenApp::GetDocumentFileExtension()
{
    // The extension is worked out once and then kept. An empty result is not kept as final, so a
    // call made before the texts are loaded does no lasting harm and a later one tries again.
    if (g_documentExtension.IsEmpty()) {
        CMarlowenApp* app = Get();
        CString docStrings;
        if (app != NULL)
            docStrings = app->m_documentStrings;
        if (docStrings.IsEmpty())
            docStrings = LoadMapString("IDR_MAINFRAME");
        CString extension;
        // The document strings are fields separated by line feeds, and filterExt is the fifth,
        // with index 4. From "Title\nSet\nNew\nSets (*.xyz)\n.xyz" it takes ".xyz", which is
        // cached as "xyz".
        AfxExtractSubString(extension, docStrings, CDocTemplate::filterExt, '\n');
        extension.TrimLeft('.');
        g_documentExtension = extension;
    }
    return g_documentExtension;
}

// Prepares all texts in a fixed order: product name, resource folder, language folders, string
// map, document strings. Each step uses what the earlier ones found. On failure the message comes
// from the program's string table, since the map cannot be relied on yet.
BOOL CMarlowenApp::LoadUserInterfaceTexts()
{
    SingletonClass* context = SingletonClass::GetInstance();
    m_productName.LoadString(IDS_PRODUCT_NAME);
    CString folderName;
    folderName.LoadString(IDS_RESOURCE_FOLDER_NAME);
    context->m_baseResourceFolder = CombinePath(GetModuleFolder(), folderName, kTrailingAsIs);

    CStringArray paths, names;
    if (!ListLanguageFolders(context->m_baseResourceFolder.GetString(), paths, names) || paths.GetSize() == 0) {
        ShowResourceString(IDS_RESOURCE_FILE_NOT_FOUND);
        return FALSE;
    }
    context->m_languageFolderPaths.Append(paths);
    context->m_languageFolderNames.Append(names);

    // The map file is named after the product: a product name of Sample leads to Sample.txt.
    const CString mapPath = FindResourceFile(GetFileBaseName(m_productName) + ".txt", kResourcePreferredOnly);
    if (mapPath.IsEmpty() || LoadStringMapFile(mapPath, context->m_stringMap) != 0) {
        ShowResourceString(IDS_RESOURCE_FILE_NOT_FOUND);
        return FALSE;
    }
    GetUIString(m_documentStrings, 0, "IDR_MAINFRAME");
    // A missing key comes back as the key itself: that is no document type either.
    if (m_documentStrings.IsEmpty() || m_documentStrings == "IDR_MAINFRAME") {
        ShowResourceString(IDS_RESOURCE_FILE_NOT_FOUND);
        return FALSE;
    }
    // Called only to fill the cached extension while the strings are known to be present; the
    // result is not needed here.
    GetDocumentFileExtension();
    CCustomMessageBox::SetCaptionText(m_productName);
    return TRUE;
}

// Finds the first instance's main window, brings it forward and sends it the mapping name or
// document path of this start. TRUE means that a window was found, not that it accepted the data.
BOOL CMarlowenApp::HandOverToRunningInstance(const MarlowenCommandLineInfo& cmdInfo)
{
    HWND found = NULL;
    // Walks the top-level windows for the one with the application's property. The first instance
    // sets that property at the end of its start-up, so until then its mutex exists but no window
    // is found, and the daemon is told that the instance is unavailable.
    for (HWND wnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); wnd != NULL; wnd = ::GetWindow(wnd, GW_HWNDNEXT)) {
        if (::GetPropA(wnd, kApplicationWindowPropertyName) != NULL) {
            found = wnd;
            break;
        }
    }
    if (found == NULL) {
        ReportToDaemon(kStartupInstanceUnavailable);
        return FALSE;
    }
    // An iconic window must be restored before it can usefully come to the front. The last active
    // popup follows, so that an open dialog gets the focus and not the disabled frame behind it.
    if (::IsIconic(found))
        ::ShowWindow(found, SW_RESTORE);
    ::SetForegroundWindow(found);
    ::SetForegroundWindow(::GetLastActivePopup(found));

    if (m_lpCmdLine == NULL || m_lpCmdLine[0] == 0)
        return TRUE;
    COPYDATASTRUCT data = {};
    const CString& mappingName = cmdInfo.m_mappingName.GetString();
    if (!mappingName.IsEmpty()) {
        data.dwData = kCopyDataMappingName;
        // The two kinds differ in length, and OnCopyData relies on it: a mapping name of 8
        // characters is sent as 8 bytes, a path of 20 characters as 21 with its terminator.
        // SendMessage returns only after the receiver is done, so the strings can be lent without
        // a copy.
        data.cbData = (DWORD)mappingName.GetLength();
        data.lpData = (void*)(LPCTSTR)mappingName;
    } else if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        data.dwData = kCopyDataDocumentPath;
        data.cbData = (DWORD)cmdInfo.m_strFileName.GetLength() + 1;
        data.lpData = (void*)(LPCTSTR)cmdInfo.m_strFileName;
    } else {
        return TRUE;
    }
    ::SendMessageA(found, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return TRUE;
}

// Takes a mutex that other users of the engine also take. Only a mutex created here counts as
// success; it then stays held until the application object ends. An existing one and an
// unreachable one lead to different messages but the same daemon code.
BOOL CMarlowenApp::HoldEngineMutex(ApplicationMutexClass& mutex, const char* name)
{
    mutex.Create(name, TRUE);
    if (mutex.m_state == ApplicationMutexClass::kCreated)
        return TRUE;
    if (mutex.m_state == ApplicationMutexClass::kAlreadyExists)
        ShowMessage("IDS_MESSAGEBOX_YOU_ARE_ALREADY_LAUNCHING_OVENGINE");
    else
        ShowMessage("IDS_MESSAGEBOX_OTHER_USER_IS_ALREADY_LAUNCHING_OVENGINE");
    ReportToDaemon(kStartupEngineBusy);
    return FALSE;
}

// Deletes everything in the working folder whose name begins with the default working folder name.
// InitInstance calls it only after taking the application's mutex, so it cannot remove files that
// another running instance is using.
void CMarlowenApp::EmptyWorkingFolder()
{
    CString folder = GetProfileString(kSettingsSection, "PreferenceWorkingDirectory", "");
    BOOL isFolder = FALSE;
    // A preference that is empty, missing on disk or not a folder is replaced by the system's
    // temporary folder.
    if (folder.IsEmpty() || !PathExists(folder, &isFolder) || !isFolder)
        folder = GetSystemTempFolder();
    const CString pattern = CombinePath(folder, GetDefaultWorkingFolderName() + "*.*", kTrailingAsIs);
    // Every round searches anew and takes the first match, so no search is open while entries are
    // deleted. If a deletion fails the loop must stop, because the same entry would be found again
    // without end.
    for (;;) {
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA(pattern, &entry);
        if (find == INVALID_HANDLE_VALUE)
            return;
        ::FindClose(find);
        const CString path = CombinePath(folder, entry.cFileName, kTrailingAsIs);
        BOOL removed = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryTree(path)
                                                                                : ForceDeleteFile(path);
        if (!removed)
            return;
    }
}

void CMarlowenApp::GetScreenSize(int& width, int& height)
{
    HDC screen = ::GetDC(NULL);
    width = ::GetDeviceCaps(screen, HORZRES);
    height = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(NULL, screen);
}

BOOL CMarlowenApp::CheckDisplayResolution()
{
    int width = 0, height = 0;
    GetScreenSize(width, height);
    // Both sides must reach the minimum: 1024 by 600 passes, 1280 by 599 does not.
    if (width >= kMinimumScreenWidth && height >= kMinimumScreenHeight)
        return TRUE;
    CMapStringToString placeholders;
    // These two texts repeat kMinimumScreenWidth and kMinimumScreenHeight and have to be changed
    // together with them.
    placeholders.SetAt("--HORIZONTAL RESOLUTION--", "800");
    placeholders.SetAt("--VERTICAL RESOLUTION--", "600");
    MessageBoxByKey("IDS_MESSAGEBOX_DISPLAY_RESOLUTION_TOO_LOW", &placeholders, MB_OK, (UINT)-1);
    ReportToDaemon(kStartupDisplayTooSmall);
    return FALSE;
}

INT_PTR CMarlowenApp::RunLicenceDialog(const CString& path)
{
    CEulaDialog dialog(path, NULL);
    return dialog.DoModal();
}

// Shows the licence until its acceptance is stored in the machine's part of the registry, so one
// acceptance serves all users of the machine. FALSE ends the start-up.
BOOL CMarlowenApp::CheckLicenceAgreement()
{
    DWORD shown = 0;
    if (ReadMachineFlag(HKEY_LOCAL_MACHINE, "Software", kRegistryRoot, m_pszAppName, "", "EulaShown", 0, shown) &&
        shown != 0)
        return TRUE;

    static int s_machineKeyWritable = -1;
    // The value -1 means not tested yet; the result is kept for the life of the process. Testing
    // write access before the dialog spares the user from accepting something that could not be
    // recorded.
    if (s_machineKeyWritable < 0) {
        HKEY key = NULL;
        s_machineKeyWritable = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                               KEY_ALL_ACCESS, &key) == ERROR_SUCCESS;
        if (key != NULL)
            ::RegCloseKey(key);
    }
    if (!s_machineKeyWritable) {
        ShowMessage("IDS_MESSAGEBOX_CANNOT_WRITE_EULA_FLAG");
        ReportToDaemon(kStartupEulaFlagNotWritable);
        return FALSE;
    }

    CString fileName;
    fileName.LoadString(IDS_EULA_FILE_NAME);
    const CString path = FindResourceFile(fileName, kResourcePreferredOnly);
    // Without a licence text there is nothing to show, and the start goes on. The flag is not set,
    // so the next start looks for the text again.
    if (path.IsEmpty())
        return TRUE;
    const INT_PTR result = RunLicenceDialog(path);
    if (result == IDOK) {
        if (!WriteMachineFlag(HKEY_LOCAL_MACHINE, "Software", kRegistryRoot, m_pszAppName, "", "EulaShown", 1)) {
            ShowMessage("IDS_MESSAGEBOX_CANNOT_WRITE_EULA_FLAG");
            ReportToDaemon(kStartupEulaFlagNotWritable);
            return FALSE;
        }
    } else if (result == IDCANCEL) {
        ReportToDaemon(kStartupEulaRefused);
        return FALSE;
    }
    return TRUE;
}

void CMarlowenApp::SelectHelpFile()
{
    CString path = FindResourceFile(GetFileBaseName(m_productName) + ".chm", kResourceAllLanguages);
    // The pointer gets a text in any case; OnHelpFinder in the frame then finds no such file and
    // does nothing.
    if (path.IsEmpty() || !PathExists(path, NULL))
        path = "not found";
    // MFC keeps this string on the C heap and frees it itself when the application ends, so the
    // replacement must come from _strdup and the old one must be freed here.
    free((void*)m_pszHelpFilePath);
    m_pszHelpFilePath = _strdup(path);
}

BOOL CMarlowenApp::StartEngine()
{
    if (!StartRecordingEngine(*m_pEngineHost))
        return FALSE;
    // The application owns the drive object. Selecting a recorder needs the running engine, so it
    // comes second; users of m_pDriveInfo still test it for null.
    delete m_pDriveInfo;
    m_pDriveInfo = SelectStartupRecorder(*m_pEngineHost);
    return TRUE;
}

BOOL CMarlowenApp::InitInstance()
{
    srand((unsigned)time(NULL));
    AfxOleInit();
    SingletonClass::GetInstance();
    // Must come before the first document is created, since documents ask the application through
    // this host.
    CDocumentHost::Install(m_pDocumentHost);

    // The texts come first because nearly everything after this reports its failures through the
    // string map.
    if (!LoadUserInterfaceTexts())
        return FALSE;

    MarlowenCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Stored before the first check that can fail: ReportToDaemon does nothing without this name,
    // and the daemon would not learn the reason.
    if (!cmdInfo.m_mappingName.GetString().IsEmpty())
        m_mappingName = cmdInfo.m_mappingName.GetString();

    m_ownMutex.Create(kApplicationMutexName, TRUE);
    if (m_ownMutex.m_state == ApplicationMutexClass::kAlreadyExists) {
        HandOverToRunningInstance(cmdInfo);
        return FALSE;
    }
    if (m_ownMutex.m_state != ApplicationMutexClass::kCreated) {
        ShowMessage("IDS_MESSAGEBOX_OTHER_USER_IS_ALREADY_LAUNCHING_THIS_APPLICATION");
        ReportToDaemon(kStartupInstanceUnavailable);
        return FALSE;
    }
    // The second mutex is not tried when the first fails. Whatever has been taken by then is
    // released by the destructor.
    if (!HoldEngineMutex(m_discWriterMutex, kDiscWriterMutexName) ||
        !HoldEngineMutex(m_formatToolMutex, kFormatToolMutexName))
        return FALSE;

    // Must precede the first profile access, which EmptyWorkingFolder makes. Until this call MFC
    // reads profile values from an INI file and not from the registry.
    SetRegistryKey(kRegistryRoot);
    EmptyWorkingFolder();
    // The resolution is checked before the licence, so no dialog opens on a screen that is too
    // small. A failure in either has already been shown and reported.
    if (!CheckDisplayResolution() || !CheckLicenceAgreement())
        return FALSE;
    SelectHelpFile();
    if (!StartEngine())
        return FALSE;
    EnsureFilterGroupsInProfile();
    CFilterInfoClass::SetDefaultGroupLoader(LoadFilterGroups);

    RegisterDocumentFileType(m_documentStrings, GetModulePath(), HKEY_CLASSES_ROOT);
    WriteProgramPathsToRegistry(GetScheduleRegistryKeyPath(), GetModulePath(), GetDaemonProgramPath());

    AfxEnableControlContainer();
    Enable3dControls();
    LoadStdProfileSettings(kRecentFileCount);

    CMarlowenSingleDocTemplate* pTemplate = new CMarlowenSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CMarlowenDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CMarlowenView));
    // The template gets its texts from the string map before it is registered, so they follow the
    // chosen language.
    pTemplate->SetDocStrings(m_documentStrings);
    SetDocManagerAndAddTemplate(pTemplate);

    // This creates the document, frame and view, or opens the document named on the command line.
    // It therefore needs the engine, the drive and the template from the steps above.
    if (!ProcessShellCommand(cmdInfo)) {
        ReportToDaemon(kStartupShellCommandFailed);
        return FALSE;
    }
    // Set only after the shell command, because OnFileNew refuses to work while a job is pending
    // and the start-up's empty set could not be created. The frame's timer then picks the job up.
    if (!m_mappingName.GetString().IsEmpty() && m_scheduledJob == 0)
        m_scheduledJob = 1;
    if (m_pMainWnd != NULL) {
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
    }
    ::SetPropA(m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL, kApplicationWindowPropertyName, (HANDLE)1);
    return TRUE;
}

int CMarlowenApp::ExitInstance()
{
    SingletonClass* context = SingletonClass::GetInstance();
    // MFC calls ExitInstance after a failed InitInstance too, so the engine may not have been
    // started. It has to end here, before the destructor destroys the shared context that holds
    // it.
    if (context != NULL && context->m_pOvEngine != NULL)
        EndRecordingEngine();
    return CWinApp::ExitInstance();
}

// Writes a result code into the daemon's record. Without a mapping name, as in an ordinary start,
// it does nothing. TRUE means that the record was reached, not that this code was written.
BOOL CMarlowenApp::ReportToDaemon(int code)
{
    const CString& name = m_mappingName.GetString();
    if (name.IsEmpty())
        return FALSE;
    HANDLE mapping = OpenHandOverMapping(name);
    if (mapping == NULL)
        return FALSE;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL) {
        ::CloseHandle(mapping);
        return FALSE;
    }
    CDaemonFileMappingClass record;
    // The first report wins: a record that is finished or already has a code is left as it is, so
    // a follow-up failure cannot hide the cause.
    if (record.ReadFromView(view) != 0 && !record.m_finished && record.m_resultCode == 0) {
        record.m_taken = TRUE;
        record.m_finished = TRUE;
        record.m_resultCode = code;
        record.WriteToView(view);
    }
    ::UnmapViewOfFile(view);
    ::CloseHandle(mapping);
    return TRUE;
}

void CMarlowenApp::SetPendingJobResult(int code, const CMapStringToString* placeholders)
{
    // Only the first non-zero result is kept: after 5, a later 7 is ignored. Returning before the
    // texts are touched keeps the placeholders matched to the code they belong to.
    if (m_handOver.m_resultCode != 0)
        return;
    m_handOver.m_resultCode = code;
    if (placeholders != NULL) {
        m_handOver.m_texts.RemoveAll();
        POSITION pos = placeholders->GetStartPosition();
        while (pos != NULL) {
            CString key, value;
            placeholders->GetNextAssoc(pos, key, value);
            m_handOver.m_texts.SetAt(key, value);
        }
    }
}

// Runs a job under the modal status dialog and returns the dialog's result. m_pStatusDialog is
// valid only while DoModal runs and is null again afterwards, so jobs must not be nested.
int CMarlowenApp::RunJob(StatusThreadProc procedure, void* parameter)
{
    m_pStatusDialog = new CStatusDialog(procedure, parameter, NULL, 1);
    const int result = (int)m_pStatusDialog->DoModal();
    delete m_pStatusDialog;
    m_pStatusDialog = NULL;
    return result;
}

BackupJobHost& CMarlowenApp::GetBackupJobHost()
{
    return *m_pJobHost;
}

void CMarlowenApp::AcceptMappingName(const CString& name)
{
    // A pending job keeps its mapping name; replacing it would send that job's reports to the
    // wrong record.
    if (m_scheduledJob != 0)
        return;
    m_mappingName = name;
    m_scheduledJob = 1;
}

// Asks about unsaved changes before the current set is replaced. Only the first document is asked
// about; further ones just lose their modified mark. FALSE means that the caller must give up its
// action.
BOOL CMarlowenApp::SaveModifiedDocuments()
{
    BOOL first = TRUE;
    POSITION templatePos = GetFirstDocTemplatePosition();
    while (templatePos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(templatePos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos != NULL) {
            CDocument* pDoc = pTemplate->GetNextDoc(docPos);
            if (first) {
                first = FALSE;
                if (!pDoc->SaveModified())
                    return FALSE;
            } else {
                pDoc->SetModifiedFlag(FALSE);
            }
        }
    }
    return TRUE;
}

void CMarlowenApp::SetDocManagerAndAddTemplate(CDocTemplate* pTemplate)
{
    // The manager has to exist before AddDocTemplate, which would otherwise create MFC's standard
    // one.
    if (m_pDocManager == NULL)
        m_pDocManager = new CMarlowenDocManager;
    AddDocTemplate(pTemplate);
}

int CMarlowenApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    // Messages in the table get their text from the string map, or are answered without a box when
    // messages are off. Other prompts go to the framework unchanged.
    const char* key = FindFrameworkMessageKey(nIDPrompt);
    if (key == NULL)
        return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    // A scheduled run that shows no messages must not stop at one of the framework's.
    if (!m_showMessages)
        return SilentAnswer(nType);
    const CString text = LoadMapString(key);
    return CWinApp::DoMessageBox(text, nType, nIDPrompt);
}

// Records why a document was not opened, keeping an earlier result if there is one, and shows the
// reason unless messages are off.
CDocument* CMarlowenApp::RefuseDocument(const char* key, const char* placeholder, const CString& value)
{
    if (m_handOver.m_resultCode == 0)
        m_handOver.m_resultCode = kJobResultDocumentNotOpened;
    if (m_showMessages)
        ShowMessage(key, placeholder, value);
    // Calls the base class on purpose. This class's own OpenDocumentFile would refuse the empty
    // path for its missing extension and come back here without end.
    return CWinApp::OpenDocumentFile("");
}

// Checks the drive, the lengths and the extension before MFC sees the path, and each refusal goes
// through RefuseDocument. A null name is treated as an empty one and fails at the extension, which
// is compared without regard to case.
CDocument* CMarlowenApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    const CString path = lpszFileName != NULL ? lpszFileName : "";
    if (IsOnCdRomDrive(path))
        return RefuseDocument("IDS_MESSAGEBOX_DOC_DONT_OPEN_DOCUMENT_IN_DISC", NULL, CString());
    const CString fileName = GetFileNameFromPath(path);
    if ((size_t)path.GetLength() > kMaximumPathLength || (size_t)fileName.GetLength() > kMaximumFileNameLength)
        return RefuseDocument("IDS_MESSAGEBOX_DOC_PATH_NAME_TOO_LONG", "--FILE NAME--", path);
    if (GetFileExtension(path).CompareNoCase(GetDocumentFileExtension()) != 0)
        return RefuseDocument("IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT", "--FILE NAME--", fileName);

    const CString exact = path.IsEmpty() ? path : GetExactPathName(path);
    CDocument* pDoc = CWinApp::OpenDocumentFile(exact);
    CMarlowenDoc* doc = dynamic_cast<CMarlowenDoc*>(pDoc);
    // The pointer is null both when opening failed and when the document is of another class, so
    // this one test covers both.
    if (doc != NULL) {
        if (doc->destination != NULL && doc->destination->kind == 2)
            AddOpenedFile(CombinePath(doc->destination->hardDiskPath, doc->fileName, kTrailingAsIs));
        doc->SetTitle(GetFileBaseName(doc->fileName));
    }
    return pDoc;
}

void CMarlowenApp::OnAppAbout()
{
    if (m_scheduledJob != 0)
        return;
    CAboutDlg dialog;
    dialog.DoModal();
}

void CMarlowenApp::OnHelpManual()
{
    if (m_scheduledJob != 0)
        return;
    // The manual's file name comes from the string map, so each language can name its own file. If
    // it is not found, the command ends without a message.
    const CString path = FindResourceFile(LoadMapString("IDS_FILE_NAME_MANUAL_PDF"), kResourcePreferredOnly);
    BOOL isFolder = FALSE;
    if (path.IsEmpty() || !PathExists(path, &isFolder) || isFolder)
        return;
    ::ShellExecuteA(NULL, "open", path, NULL, NULL, SW_SHOWNORMAL);
}

void CMarlowenApp::OnPreferences()
{
    if (m_scheduledJob != 0)
        return;
    CPrefPropertySheet sheet(LoadMapString("IDS_PREF_WINDOW_TITLE"), NULL, 0);
    CPrefCommonPage common(&sheet);
    CPrefDrivePage drive(&sheet);
    // The flags count only if they are set before DoModal builds the sheet. They leave out the
    // Help and Apply buttons.
    common.m_psp.dwFlags &= ~PSP_HASHELP;
    drive.m_psp.dwFlags &= ~PSP_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.AddPage(&common);
    sheet.AddPage(&drive);
    // The pages store their values themselves.
    sheet.DoModal();
}

void CMarlowenApp::OnFileNew()
{
    if (m_scheduledJob != 0 || !SaveModifiedDocuments())
        return;
    // The start-up's empty set comes this way too, before the main window exists.
    const BOOL asked = m_pMainWnd != NULL && m_pMainWnd->IsWindowVisible();
    // The visibility was read before this call because at start-up the call itself creates the
    // main window; afterwards the two cases could not be told apart.
    CWinApp::OnFileNew();
    // A new backup set the user asked for opens with the wizard of its first file set, as the
    // page's New button does.
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    CView* view = frame != NULL ? frame->GetActiveView() : NULL;
    CDocument* document = view != NULL ? view->GetDocument() : NULL;
    // An empty path name shows that the active document is a new, unsaved set. The message
    // imitates a click on the page's button, so both ways run the same code.
    if (asked && document != NULL && document->GetPathName().IsEmpty())
        view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAIN_NEW_SET, BN_CLICKED), 0);
}

void CMarlowenApp::OnFileOpen()
{
    if (m_scheduledJob != 0 || !SaveModifiedDocuments())
        return;
    CWinApp::OnFileOpen();
}

void CMarlowenApp::OnOpenFromBackupList()
{
    if (m_scheduledJob != 0 || !SaveModifiedDocuments())
        return;
    // The open-backup dialog comes with the backup lists read from media.
}
