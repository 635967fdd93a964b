/*
 * Takes the program from start to exit. InitInstance is a chain of gates: OLE, resource library,
 * other instances, licence, engine and recorder must pass in that order before the document
 * template exists and the command line is carried out. m_bStartupIncomplete stays TRUE until the
 * end of that chain, and ExitInstance reads it to choose between a short clean-up and the full one
 * that also saves settings. The engine is usable only between StartEngine and EndEngine, and
 * m_state carries the selected recorder to the document, which gets a pointer to it.
 */
#include "PlenarApp.h"

#include <afxole.h>
#include <locale.h>
#include <time.h>

#include "resource.h"
#include "LookIds.h"
#include "NewDiscIds.h"
#include "OvSettings.h"
#include "MainFrame.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "CdrTreeView.h"
#include "DiscMgrBuilder.h"
#include "IdSelectDlg.h"
#include "PlenarDoc.h"
#include "PlenarInstance.h"
#include "PlenarRegistry.h"
#include "SystemFunctions.h"
#include "UsedSectors.h"

namespace
{
const TCHAR kProductTitle[] = _T("Kelto Glimmerton Lite");
const TCHAR kJapaneseTitle[] = _T("Plenar Lite");
// Profile section for the values read here; the AutoPlay guard gets the same name.
const TCHAR kSection[] = _T("RODorozu");
const int kEngineInterfaceVersion = 900;
// Platform numbers from this value up are refused by InitInstance.
const int kUnsupportedPlatform = 9000;

// Stays on the default title until InitInstance has loaded the resource library and found it
// Japanese.
LPCTSTR g_pszProductTitle = kProductTitle;
}

LPCTSTR GetProductTitle()
{
    return g_pszProductTitle;
}

BEGIN_MESSAGE_MAP(CPlenarApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_NEW_PROJECT, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
    ON_COMMAND(ID_DISC_COPY, OnCopyDisc)
    ON_COMMAND(ID_NO_OPERATION, OnNoOperation)
    ON_COMMAND(ID_DISC_MAP_OFF, OnDiscMapOff)
    ON_COMMAND(ID_DISC_MAP_ON, OnDiscMapOn)
    ON_COMMAND(ID_OPTIONS_WRITE, OnOptionsWrite)
    ON_COMMAND(ID_OPTIONS_GENERAL, OnOptionsGeneral)
    ON_COMMAND(ID_OPTIONS_TRACKS, OnOptionsTracks)
    ON_COMMAND(ID_NEW_DATA_DISC, OnNewDataDisc)
    ON_COMMAND(ID_NEW_AUDIO_DISC, OnNewAudioDisc)
    ON_COMMAND(ID_NEW_VIDEO_CD, OnNewVideoCd)
END_MESSAGE_MAP()

CPlenarApp::CPlenarApp()
    : CWinApp(kProductTitle), m_bStartupIncomplete(TRUE), m_bBackupMode(FALSE), m_bUpdateTimersStarted(FALSE), m_bIsoOption(TRUE),
      m_nPromptHelpContext(0), m_nOptionsResult(0), m_bAddOnIso(FALSE), m_bAddOnHandOver(FALSE), m_bFileLoadMark(FALSE),
      m_rcMainWindow(0, 0, 0, 0), m_nFirstPaneWidth(0), m_nFirstPaneHeight(0), m_nJapanese(-1), m_nJobKind(0), m_bFirstFileNew(TRUE),
      m_nDiscMapFlag(1), m_bDialogActive(FALSE), m_bComInitialised(FALSE), m_bEngineStarted(FALSE),
      m_bRecorderChosen(FALSE), m_nFoundRecorders(0), m_nSelectedDrive(-1), m_hInstanceMutex(NULL), m_hEditionMutex(NULL), m_hAuthoringSemaphore(NULL),
      m_dwAutoPlayCookie(0), m_pAutoPlayGuard(NULL)
{
    setlocale(LC_ALL, "");
    _tzset();
    // Runs in the constructor, so the machine defaults are copied before InitInstance reads a
    // profile value.
    CopyMachineDefaults(CPlenarSettingsKeys::System());
    // EndEngine compares against this value, so it must be set before any path that can reach
    // ExitInstance.
    m_state.m_nRecorder = OV_NO_RECORDER;
    for (HANDLE& hReservation : m_driveReservations)
        hReservation = NULL;
}

CPlenarApp::~CPlenarApp()
{
    // The semaphore is released here and not in ExitInstance, so its name stays taken until the
    // application object itself goes.
    if (m_hAuthoringSemaphore != NULL) {
        ::CloseHandle(m_hAuthoringSemaphore);
        m_hAuthoringSemaphore = NULL;
    }
}

int CPlenarApp::ShowMessage(UINT nId, UINT nType)
{
    // The string's identifier doubles as the help context of the box.
    return AfxMessageBox(nId, nType, nId);
}

int CPlenarApp::SetJobKind(int nKind)
{
    // The old kind is returned so that a caller can put it back afterwards.
    int nPrevious = m_nJobKind;
    m_nJobKind = nKind;
    return nPrevious;
}

LPTSTR CPlenarApp::FormatThousands(int nNumber, LPTSTR pszBuffer)
{
    // Groups of three digits, lowest first. Four are enough, since a 32-bit value has at most ten
    // digits. For -1234567 they become 567, 234 and 1, and the text is "-1,234,567". The caller's
    // buffer must hold 15 characters, the length of "-2,147,483,648" with its terminator.
    unsigned int groups[4] = {0};
    int nCount = 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int, which
    // has no positive counterpart.
    unsigned int nValue = nNumber < 0 ? 0u - (unsigned int)nNumber : (unsigned int)nNumber;
    // The body runs once even for 0, which gives the text "0".
    do {
        groups[nCount++] = nValue % 1000;
        nValue /= 1000;
    } while (nValue > 0);
    LPTSTR pszOut = pszBuffer;
    if (nNumber < 0)
        *pszOut++ = _T('-');
    // Only the leading group is printed without padding; the later ones need their zeros, so 1005
    // becomes "1,005".
    pszOut += _stprintf(pszOut, _T("%u"), groups[nCount - 1]);
    for (int i = nCount - 2; i >= 0; --i)
        pszOut += _stprintf(pszOut, _T(",%03u"), groups[i]);
    return pszBuffer;
}

int CPlenarApp::GetUsedSectors(BOOL bWithFirstGap) const
{
    return ComputeUsedSectors(m_state, bWithFirstGap);
}

BOOL CPlenarApp::OnIdle(LONG lCount)
{
    CWinApp::OnIdle(lCount);
    (void)lCount;
    // FALSE asks for no further idle call until another message arrives, whatever the base class
    // answered.
    return FALSE;
}

int CPlenarApp::PumpPendingMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        // PumpMessage returns FALSE when it takes WM_QUIT off the queue. The quit is posted again
        // with its exit code, because otherwise the main loop would never see it and the program
        // would keep running.
        if (!PumpMessage()) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
    }
    return 0;
}

BOOL CPlenarApp::CheckInstances(int nPlatform)
{
    // This check comes first, so nothing has been created yet when the start is refused.
    if (NamedMutexExists(PlatformObjectName(_T("BrindleMutex"), nPlatform))) {
        ShowMessage(IDS_OTHER_ENGINE_USER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strInstanceName = PlatformObjectName(_T("PlenarMutex"), nPlatform);
    HANDLE hExisting = ::OpenMutex(MUTEX_ALL_ACCESS, FALSE, strInstanceName);
    // Either sign is enough: the mutex covers a first instance that has no window yet, the window
    // class one whose mutex could not be opened.
    BOOL bOtherRuns = hExisting != NULL || ::FindWindow(kPlenarWindowClass, NULL) != NULL;
    if (!bOtherRuns) {
        // Below kGlobalNamePlatform the mutexes are created as owned. From that platform on they
        // are created unowned, and only there does a failed creation end the start.
        BOOL bOwned = nPlatform < kGlobalNamePlatform;
        m_hInstanceMutex = ::CreateMutex(NULL, bOwned, strInstanceName);
        m_hEditionMutex = ::CreateMutex(NULL, bOwned, PlatformObjectName(_T("GenuinPlenarLite"), nPlatform));
        if (m_hInstanceMutex == NULL && nPlatform >= kGlobalNamePlatform) {
            ShowMessage(IDS_INSTANCE_MUTEX_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        return TRUE;
    }
    HWND hFirst = ::FindWindow(kPlenarWindowClass, NULL);
    if (hFirst == NULL) {
        // Only the mutex: the first instance has no window yet, so this one goes on.
        m_hInstanceMutex = hExisting;
        return TRUE;
    }
    if (hExisting != NULL)
        ::CloseHandle(hExisting);
    // The first instance may have closed its window since the search; there is then nobody to take
    // the command line.
    if (!::IsWindow(hFirst))
        return FALSE;
    CString strLine(m_lpCmdLine != NULL ? m_lpCmdLine : _T(""));
    // A start without arguments has nothing to hand over, so with the other mutex present the user
    // gets a message instead of a window brought forward.
    if (strLine.IsEmpty() && NamedMutexExists(PlatformObjectName(_T("GenuinPlenar"), nPlatform))) {
        ShowMessage(IDS_OTHER_ENGINE_USER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strBusyTitle;
    strBusyTitle.LoadString(IDS_BUSY_WINDOW_TITLE);
    // While a window with the busy title is open, the first instance is not pulled to the front.
    // The command line is handed over in either case.
    if (strBusyTitle.IsEmpty() || ::FindWindow(NULL, strBusyTitle) == NULL) {
        ::SetForegroundWindow(hFirst);
        if (::IsIconic(hFirst))
            ::ShowWindow(hFirst, SW_RESTORE);
    }
    HandOverCommandLine(*this, hFirst, strLine);
    return FALSE;
}

BOOL CPlenarApp::CreateAuthoringToolSemaphore(int nPlatform)
{
    CString strName = PlatformObjectName(_T("ORVEN_AUTHORINGTOOL"), nPlatform);
    m_hAuthoringSemaphore = ::CreateSemaphore(NULL, 1, 1, strName);
    // CreateSemaphore also succeeds when the name exists, and only the last error tells the two
    // apart, so it must be read before any other call changes it. The existence of the name is the
    // test here; the count is not used.
    BOOL bExisted = m_hAuthoringSemaphore != NULL && ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (m_hAuthoringSemaphore != NULL && !bExisted)
        return TRUE;
    if (m_hAuthoringSemaphore != NULL) {
        ::CloseHandle(m_hAuthoringSemaphore);
        m_hAuthoringSemaphore = NULL;
    }
    ShowMessage(nPlatform >= kGlobalNamePlatform ? IDS_AUTHORING_TOOL_RUNNING_GLOBAL : IDS_AUTHORING_TOOL_RUNNING,
                MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CPlenarApp::SelectRecorderAtStart()
{
    // Repeated calls change nothing until EndEngine clears the flag.
    if (m_bRecorderChosen)
        return TRUE;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    memset(records, 0, sizeof(records));
    int nCount = 0;
    if (!OveSearchRecorder(&nCount, records, 0, 0) || nCount <= 0) {
        m_state.m_nRecorder = OV_NO_RECORDER;
        m_nFoundRecorders = 0;
        return FALSE;
    }
    // Keeps the full number found, even beyond the array. InitInstance uses it to tell "no
    // recorder" from "none could be selected".
    m_nFoundRecorders = nCount;
    if (nCount > OV_MAX_RECORDERS)
        nCount = OV_MAX_RECORDERS;
    int nChosen = 0;
    // The saved drive matters only when there is a choice. If it is no longer present, the first
    // record is tried first.
    if (nCount > 1 && m_settings.m_nRecDrive >= 0) {
        for (int i = 0; i < nCount; ++i) {
            if (records[i].nDriveNumber == m_settings.m_nRecDrive) {
                nChosen = i;
                break;
            }
        }
    }
    int hRecorder = OveSelectRecorder(&records[nChosen]);
    // Falls back to the other recorders in order, skipping the one already tried. With three
    // records and the third chosen but failing, the first and then the second are tried. nChosen
    // must follow the one that succeeds, since the drive number and names below are read from it.
    for (int i = 0; hRecorder == OV_NO_RECORDER && i < nCount; ++i) {
        if (i == nChosen)
            continue;
        hRecorder = OveSelectRecorder(&records[i]);
        if (hRecorder != OV_NO_RECORDER)
            nChosen = i;
    }
    if (hRecorder == OV_NO_RECORDER)
        return FALSE;
    m_state.m_nRecorder = hRecorder;
    m_state.m_bVirtualRecorder = OveIsVirtualRecorder(hRecorder) != 0;
    m_nSelectedDrive = records[nChosen].nDriveNumber;
    const _tagOVERECORDERINFO& chosen = records[nChosen];
    if (m_state.m_bVirtualRecorder) {
        m_strRecorderVendor.LoadString(IDS_VIRTUAL_RECORDER_VENDOR);
        m_strRecorderProduct.Empty();
        m_strRecorderRevision.Empty();
    } else {
        // The fields have fixed widths of 8, 16 and 4 characters and may fill them without a
        // terminator, so strnlen bounds the length. Trim then removes the padding.
        m_strRecorderVendor = CString(chosen.szVendor, (int)strnlen(chosen.szVendor, 8));
        m_strRecorderProduct = CString(chosen.szProduct, (int)strnlen(chosen.szProduct, 16));
        m_strRecorderRevision = CString(chosen.szRevision, (int)strnlen(chosen.szRevision, 4));
        m_strRecorderVendor.Trim();
        m_strRecorderProduct.Trim();
        m_strRecorderRevision.Trim();
    }
    m_bRecorderChosen = TRUE;
    char cLetter = chosen.cDriveLetter;
    // Anything but a letter is stored as 0, meaning no drive letter.
    m_state.m_cRecorderDrive = (cLetter >= 'A' && cLetter <= 'Z') || (cLetter >= 'a' && cLetter <= 'z') ? cLetter : 0;
    ReserveDrive();
    return TRUE;
}

BOOL CPlenarApp::InitInstance()
{
    m_pDIBView = NULL;
    if (!AfxOleInit()) {
        // Literal text, because the resource library with the message strings is loaded only
        // further down.
        AfxMessageBox(_T("The OLE libraries could not be initialised."), MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (FAILED(::CoInitialize(NULL)))
        return FALSE;
    m_bComInitialised = TRUE;
    Enable3dControls();

    if (!LoadResourceLibrary())
        return FALSE;
    if (IsJapanese())
        g_pszProductTitle = kJapaneseTitle;
    InitDateTimeFormats();

    CPlenarSettingsKeys keys = CPlenarSettingsKeys::System();
    if (NeedsFullEditionDefaults(keys))
        CopyFullEditionDefaults(keys);
    // Must precede the GetProfileInt calls below, which read from the registry only once this key
    // is set.
    SetRegistryKey(IDS_REGISTRY_KEY);
    if (IsJapanese())
        SetAppName(kJapaneseTitle);

    int nPlatform = LibGetplatform();
    if (!CheckInstances(nPlatform))
        return FALSE;
    if (!CreateAuthoringToolSemaphore(nPlatform))
        return FALSE;
    if (nPlatform >= kUnsupportedPlatform) {
        ShowMessage(IDS_PLATFORM_UNSUPPORTED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_state.SetFileSystemType(kFsJoliet);

    if (!ShowLicenceAgreement())
        return FALSE;
    // Compares record sizes before StartEngine, so that a mismatch ends the start before the
    // engine is running.
    if (!CheckEngineSizes()) {
        ShowMessage(IDS_ENGINE_VERSION_MISMATCH, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (nPlatform >= kGlobalNamePlatform)
        RegisterQueryCancelAutoPlay(&m_dwAutoPlayCookie);
    GasInitBlockORVENCDD();
    if (GetProfileInt(kSection, _T("NewDriveTable"), 0) != 0)
        GasInitBlockORVENCDD_Reg9598();

    GetProgramFolder();
    int nInit = StartEngine();
    if (nInit != 0) {
        // Indexed by the engine's failure code; entry 0 only fills the place of success. Codes
        // outside the table end the start without a message.
        static const UINT kInitMessages[] = {0, IDS_ENGINE_START_NO_ASPI, IDS_ENGINE_START_NO_DEVICE,
                                             IDS_ENGINE_START_FAILED, IDS_ENGINE_START_FAILED,
                                             IDS_ENGINE_START_FAILED, IDS_ENGINE_START_NO_RIGHTS,
                                             IDS_ENGINE_START_OTHER};
        if (nInit > 0 && nInit < (int)(sizeof(kInitMessages) / sizeof(kInitMessages[0])))
            ShowMessage(kInitMessages[nInit], MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Returning FALSE here leaves the engine running, and ExitInstance ends it, as MFC calls that
    // after a failed InitInstance too.
    if (!CdrCheckVersionCompatibility(kEngineInterfaceVersion, 0))
        return FALSE;
    CdrSetModeAddGeneric(1);

    // Read ahead of LoadSettings, because the recorder selection needs the saved drive now. -1
    // means none was saved.
    m_settings.m_nRecDrive = (int)GetProfileInt(kSection, _T("RecDrive"), -1);
    if (!SelectRecorderAtStart()) {
        ShowMessage(m_nFoundRecorders == 0 ? IDS_NO_RECORDER : IDS_NO_SELECTABLE_RECORDER, MB_OK | MB_ICONSTOP);
        EndEngine();
        return FALSE;
    }
    LoadSettings();
    ApplyCdTextSettings();
    ApplyCdTextCapability();
    strncpy(m_state.m_szVolumeLabel, m_state.m_strDefaultVolumeId, kVolumeLabelSize - 1);
    // strncpy adds no terminator when the identifier fills the buffer, so the last byte is set by
    // hand.
    m_state.m_szVolumeLabel[kVolumeLabelSize - 1] = 0;

    RunStartupHelp();
    // Holding Ctrl during the start opens this dialog; the high bit says the key is down at this
    // moment.
    if (::GetAsyncKeyState(VK_CONTROL) & 0x8000) {
        CIdSelectDlg dlg;
        dlg.m_bUseIdSelect = m_settings.m_bUseIdSelect;
        if (dlg.DoModal() == IDOK)
            m_settings.m_bUseIdSelect = dlg.m_bUseIdSelect;
    }

    PCM_FileListCreate();
    SetParseTreeCallbacks();
    m_pAutoPlayGuard = new CAutoPlayGuard(kSection);
    LoadStdProfileSettings(4);
    // The document class needs these pointers before the start command below creates the first
    // document.
    CPlenarDoc::SetAppContext(&m_state, &m_host);
    CSingleDocTemplate* pTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CPlenarDoc),
                                                           RUNTIME_CLASS(CMainFrame),
                                                           RUNTIME_CLASS(CCdrTreeView));
    AddDocTemplate(pTemplate);

    ParseCommandLine(m_cmdInfo);
    if (!ProcessStartCommand())
        return FALSE;

    int nFileSystem = m_state.GetFileSystemType();
    // Folder depth allowed by the file system: 8 up to kFsIsoLevel2, 9 for MS-DOS and Joliet
    // names, 1024 for the rest.
    m_state.m_nMaxFolderDepth = nFileSystem <= kFsIsoLevel2 ? 8 : (nFileSystem == kFsMsDos || nFileSystem == kFsJoliet) ? 9 : 1024;
    ApplyEngineDefaults();

    // Frame timer 2 chooses a recorder when the image recorder is selected, timer 3 otherwise.
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    // m_bBackupMode has been settled by ProcessStartCommand by now, so a backup start runs without
    // these timers.
    if (pFrame != NULL && !m_bBackupMode) {
        m_bUpdateTimersStarted = TRUE;
        pFrame->SetTimer(m_state.m_bVirtualRecorder ? kFrameRecorderTimer : kFrameStartTimer, 100, NULL);
        pFrame->StartUpdateTimer(2);
    }
    // The list's thumbnails follow the saved setting.
    CPlenarDoc* pDoc = pFrame != NULL ? dynamic_cast<CPlenarDoc*>(pFrame->GetActiveDocument()) : NULL;
    if (pDoc != NULL)
        pDoc->ApplyThumbnailSettings();
    RegisterFileAssociation();
    // Only forgets the listed paths; no file is deleted here.
    m_tempFiles.RemoveAll();
    if (m_pMainWnd != NULL)
        m_pMainWnd->SetFocus();
    // From here on ExitInstance does the full shut-down and saves the settings. Setting it earlier
    // would let a stopped start save them.
    m_bStartupIncomplete = FALSE;
    return TRUE;
}

BOOL CPlenarApp::ProcessStartCommand()
{
    // Creates or opens the document and with it the main window, which the posted commands below
    // need.
    if (!ProcessShellCommand(m_cmdInfo))
        return FALSE;
    // Backup goes before add-on and add-on before file load, so only one of them takes effect. A
    // backup with either name missing ends the start.
    if (m_cmdInfo.m_bBackup) {
        if (m_cmdInfo.m_strBackupName1.IsEmpty()) {
            ShowMessage(IDS_BACKUP_NO_FIRST_NAME, MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        if (m_cmdInfo.m_strBackupName2.IsEmpty()) {
            ShowMessage(IDS_BACKUP_NO_SECOND_NAME, MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        m_bBackupMode = TRUE;
    } else if (m_cmdInfo.m_bAddOn) {
        if (m_pMainWnd != NULL)
            m_pMainWnd->PostMessage(WM_COMMAND, 59394, 0);
    } else if (m_cmdInfo.m_bFileLoad) {
        if (m_pMainWnd != NULL)
            m_pMainWnd->PostMessage(WM_COMMAND, 59395, 0);
    }
    return TRUE;
}

void CPlenarApp::CloseInstanceMutexes()
{
    if (m_hInstanceMutex != NULL) {
        ::CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = NULL;
    }
    if (m_hEditionMutex != NULL) {
        ::CloseHandle(m_hEditionMutex);
        m_hEditionMutex = NULL;
    }
}

BOOL CPlenarApp::CheckEngineSizes()
{
    // The first entry is the size of this array in bytes. Two entries follow the program's
    // structures through sizeof; the fixed numbers must be changed by hand if their records
    // change.
    uint32_t sizes[OV_SIZE_RECORD_BYTES / 4] = {OV_SIZE_RECORD_BYTES, 268, 88, sizeof(_tagCdrTrackInfo), sizeof(_tagOvWriteOptions),
                                                 1692, 756, 1680};
    return OveAPIChkVerPlenar(sizes);
}

int CPlenarApp::StartEngine()
{
    int nInit = OveInit();
    // Only 0 counts as started, so EndEngine does nothing after a failed start.
    m_bEngineStarted = nInit == 0;
    return nInit;
}

void CPlenarApp::EndEngine()
{
    // Makes a second call harmless: InitInstance ends the engine when no recorder can be selected,
    // and ExitInstance then calls this again.
    if (!m_bEngineStarted)
        return;
    // The recorder is given back while the engine still runs, and its handle is cleared so that
    // nothing uses it afterwards.
    if (m_state.m_nRecorder != OV_NO_RECORDER) {
        OveDeselectRecorder(m_state.m_nRecorder);
        m_state.m_nRecorder = OV_NO_RECORDER;
    }
    m_bRecorderChosen = FALSE;
    OveEnd();
    m_bEngineStarted = FALSE;
}

int CPlenarApp::ExitInstance()
{
    // A cookie of 0 means nothing was registered, as on platforms below kGlobalNamePlatform.
    if (m_dwAutoPlayCookie != 0) {
        UnregisterQueryCancelAutoPlay(m_dwAutoPlayCookie);
        m_dwAutoPlayCookie = 0;
    }
    if (m_bComInitialised) {
        ::CoUninitialize();
        m_bComInitialised = FALSE;
    }
    CloseInstanceMutexes();
    if (m_bStartupIncomplete) {
        // A start that stopped after the engine started still ends it and frees the recorder.
        EndEngine();
    } else {
        PCM_FileListRemoveAllFile();
        PCM_FileListRemoveAll();
        DeleteTempFiles();
        SaveSettings();
        ReleaseDriveReservations();
        GasEnableBlankChkORVENUDF();
        EndEngine();
        // With an empty root the path would become "\CDCACHE.$$$", a file in the root of the
        // current drive.
        if (!m_strHighSpeedRoot.IsEmpty()) {
            CString strCache;
            strCache.Format(_T("%s\\%s"), (LPCTSTR)m_strHighSpeedRoot, _T("CDCACHE.$$$"));
            ::DeleteFile(strCache);
        }
        // Gives the audio-CD verb back.
        delete m_pAutoPlayGuard;
        m_pAutoPlayGuard = NULL;
    }
    return CWinApp::ExitInstance();
}
