#include "PlenarApp.h"

#include "OvEngine.h"
#include "PlenarRegistry.h"

namespace
{
const TCHAR kImageFolder[] = _T("ImageTmp");
}

void CPlenarApp::LoadSettings()
{
    m_settings.Load(*this, IsJapanese());
    const CPlenarSettings& s = m_settings;

    m_state.m_nAlarm = s.m_nAlarm;
    m_state.m_nWriteSpeed = s.m_nWriteSpeed;
    m_state.m_nTestWrite = s.m_bTestWrite;
    m_state.m_nVerifyMode = s.m_bVerify;
    m_state.m_nCueSheet = s.m_bCueSheet;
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

    CdrSetNoUsbLimit(s.m_nNoUsbLimit);
    Iso9660SetonTheFly(s.m_bOnTheFly ? 1 : 0);
    OvCacheSetCacheSize(s.m_nCacheSize);
    if (m_state.m_nWriteMode == 0)
        DiscMgrSetbCdText(0, s.m_bCdTextKind4, s.m_bCdTextKind5);

    // The work folder: the stored one, else "ImageTmp" beside the program.
    CString strFolder = s.m_strHighSpeedDirectory;
    if (strFolder.IsEmpty())
        strFolder = GetProgramFolder() + kImageFolder;
    if (::GetFileAttributes(strFolder) == INVALID_FILE_ATTRIBUTES)
        ::CreateDirectory(strFolder, NULL);
    OveSetTempDir(strFolder);
    m_strHighSpeedRoot = strFolder;
    m_strWorkRoot = strFolder;
}

void CPlenarApp::SaveSettings()
{
    CPlenarSettings& s = m_settings;
    s.m_nRecDrive = m_state.m_nRecorder != OV_NO_RECORDER ? m_nSelectedDrive : -1;
    s.m_nAlarm = m_state.m_nAlarm;
    s.m_nWriteSpeed = m_state.m_nWriteSpeed;
    s.m_bTestWrite = m_state.m_nTestWrite;
    s.m_bVerify = m_state.m_nTestWrite ? FALSE : m_state.m_nVerifyMode;
    s.m_bCueSheet = m_state.m_nCueSheet;
    s.m_nRecordingPanel = m_state.m_nRecordingPanel;
    s.m_bOnTheFly = m_state.m_nOnTheFly;
    s.m_bCheckName = m_state.m_nCheckName;
    s.m_nWellViewMode = m_state.m_nViewMode;
    s.m_nShellViewMode = m_state.m_nShellViewMode;
    s.m_strDefaultVolumeId = m_state.m_strDefaultVolumeId.Left(kMaxVolumeIdLength);
    s.m_nFilterType = m_state.m_nFilterType;
    s.m_filters.Copy(m_state.m_filterExtensions);
    s.m_strHighSpeedDirectory = m_strHighSpeedRoot;
    s.m_strWorkDirectory = m_strWorkRoot;
    s.Save(*this);
    StoreWorkDirectory(CPlenarSettingsKeys::System(), m_strWorkRoot);
}
