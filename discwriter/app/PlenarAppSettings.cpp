/*
 * Carries the settings between their store, the application state and the engine's switches, in
 * both directions. LoadSettings fills m_settings first and spreads it to the state and the engine;
 * SaveSettings gathers from both and writes m_settings out. Values that SaveSettings does not
 * gather, such as the cache size, are saved as m_settings holds them, so loading has to come
 * before saving.
 */
#include "PlenarApp.h"

#include "OvEngine.h"
#include "OvSettings.h"
#include "PlenarRegistry.h"

namespace
{
const TCHAR kImageFolder[] = _T("ImageTmp");
}

void CPlenarApp::LoadSettings()
{
    m_settings.Load(*this, UsesJapaneseCdText());
    const CPlenarSettings& s = m_settings;

    m_state.m_nAlarm = s.m_nAlarm;
    m_state.m_nWriteSpeed = s.m_nWriteSpeed;
    m_state.m_nTestWrite = s.m_bTestWrite;
    m_state.m_nVerifyMode = s.m_bVerify;
    m_state.m_nCueSheet = s.m_bCueSheet;
    // Starts at 1 on each load; no stored setting feeds it.
    m_state.m_nWriteCdText = 1;
    m_state.m_nCdTextFlag1 = s.m_bCdTextKind4;
    m_state.m_nCdTextFlag2 = s.m_bCdTextKind5;
    m_state.m_bCdTextEnglish = s.m_bCdTextEnglish;
    m_state.m_nRecordingPanel = s.m_nRecordingPanel;
    m_state.m_nOnTheFly = s.m_bOnTheFly;
    m_state.m_nCheckName = s.m_bCheckName;
    m_state.m_nViewMode = s.m_nWellViewMode;
    m_state.m_nShellViewMode = s.m_nShellViewMode;
    m_state.m_strDefaultVolumeId = s.m_strDefaultVolumeId;
    m_state.m_nIgnoreWriteApp = s.m_nIgnoreWriteApp;
    m_state.m_nFilterType = s.m_nFilterType;
    m_state.m_filterExtensions.Copy(s.m_filters);

    LibSetBeep(s.m_nAlarm);
    // "CDPlus" is handed over as read and then always switched off again.
    DiscMgrSetCdPlus(s.m_bCdPlus ? 1 : 0);
    DiscMgrSetCdPlus(0);
    DiscMgrSetPrintCueSheet(s.m_bCueSheet ? 1 : 0);
    CdrSetNoUsbLimit(s.m_nNoUsbLimit);
    Iso9660SetonTheFly(s.m_bOnTheFly ? 1 : 0);
    CdrSetDebugMode(s.m_bEngineDebug ? 1 : 0);
    CdrSetDiagnosticMode(s.m_bDiag ? 1 : 0);
    if (s.m_nNoEmulation != 0)
        BootCdSetNoEmulationMode(1, s.m_strBootImage);
    SetWaveNewFormat(s.m_bNewWaveRiffFormat ? 1 : 0);
    Mp3SetOnthefly(s.m_bMp3OnTheFly ? 1 : 0);
    DiscMgrCdExplorerSetOntheFly(s.m_bMp3OnTheFly ? 1 : 0);
    OvCacheSetCacheSize(s.m_nCacheSize);
    Udf102SetFileCacheSize(s.m_nUdfCacheSize);
    if (m_state.m_nWriteMode == 0)
        DiscMgrSetbCdText(0, s.m_bCdTextKind4, s.m_bCdTextKind5);

    // The work folder: the stored one, else "ImageTmp" beside the program.
    CString strFolder = s.m_strHighSpeedDirectory;
    // GetProgramFolder ends in a backslash, so "C:\Apps\" becomes "C:\Apps\ImageTmp".
    if (strFolder.IsEmpty())
        strFolder = GetProgramFolder() + kImageFolder;
    // CreateDirectory makes just the last folder of a path; its parent must exist.
    if (::GetFileAttributes(strFolder) == INVALID_FILE_ATTRIBUTES)
        ::CreateDirectory(strFolder, NULL);
    // One folder serves as temporary folder and as both roots at start; the options sheet can set
    // the two roots apart later.
    OveSetTempDir(strFolder);
    DiscMgrSetHighSpeedRoot(strFolder);
    DiscMgrSetWorkRoot(strFolder);
    m_strHighSpeedRoot = strFolder;
    m_strWorkRoot = strFolder;
}

void CPlenarApp::SaveSettings()
{
    CPlenarSettings& s = m_settings;
    // Without a recorder the drive is saved as -1.
    s.m_nRecDrive = m_state.m_nRecorder != OV_NO_RECORDER ? m_nSelectedDrive : -1;
    // The engine's switches are saved as the engine holds them.
    s.m_nAlarm = LibGetBeep();
    s.m_nWriteSpeed = m_state.m_nWriteSpeed;
    s.m_bTestWrite = m_state.m_nTestWrite;
    // A test write leaves no disc to verify, so verify is saved as FALSE with it; the state keeps
    // its own flag.
    s.m_bVerify = m_state.m_nTestWrite ? FALSE : m_state.m_nVerifyMode;
    s.m_bCueSheet = DiscMgrGetPrintCueSheet() != 0;
    s.m_nRecordingPanel = m_state.m_nRecordingPanel;
    // The engine's value goes into the state first and from there into the settings, so all three
    // agree.
    m_state.m_nOnTheFly = Iso9660GetonTheFly();
    s.m_bOnTheFly = m_state.m_nOnTheFly;
    s.m_bCheckName = m_state.m_nCheckName;
    s.m_nWellViewMode = m_state.m_nViewMode;
    s.m_nShellViewMode = m_state.m_nShellViewMode;
    // The stored copy alone is cut to the limit; the state keeps the full text.
    s.m_strDefaultVolumeId = m_state.m_strDefaultVolumeId.Left(kMaxVolumeIdLength);
    s.m_nFilterType = m_state.m_nFilterType;
    s.m_filters.Copy(m_state.m_filterExtensions);
    s.m_strHighSpeedDirectory = DiscMgrGetHighSpeedRoot();
    s.m_strWorkDirectory = DiscMgrGetWorkRoot();
    // Writes what m_settings holds now, so the assignments above must come before it.
    s.Save(*this);
    // An empty rectangle means there is no window position to keep: the stored position and pane
    // sizes stay as they are.
    if (!m_rcMainWindow.IsRectEmpty()) {
        WriteProfileInt(_T("RODorozu"), _T("MainWndL"), m_rcMainWindow.left);
        WriteProfileInt(_T("RODorozu"), _T("MainWndT"), m_rcMainWindow.top);
        WriteProfileInt(_T("RODorozu"), _T("MainWndR"), m_rcMainWindow.right);
        WriteProfileInt(_T("RODorozu"), _T("MainWndB"), m_rcMainWindow.bottom);
        WriteProfileInt(_T("RODorozu"), _T("FirstPaneHeight"), m_nFirstPaneHeight);
        WriteProfileInt(_T("RODorozu"), _T("FirstPaneWidth"), m_nFirstPaneWidth);
    }
    // The work folder also goes to a second place, under the key that
    // CPlenarSettingsKeys::System() gives.
    StoreWorkDirectory(CPlenarSettingsKeys::System(), s.m_strWorkDirectory);
}
