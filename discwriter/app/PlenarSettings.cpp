/*
 * Moves the program's settings between a CWinApp profile and the members of one CPlenarSettings
 * object. Load reads each value through the small Read helpers, which supply a default for a
 * missing entry, and then corrects values that depend on one another, so the order of its lines
 * matters. Save turns the members back into profile entries, converting view command ids to their
 * stored numbers. The extension filter goes to its own section, through LoadFilters and
 * SaveFilters, which Load and Save call on the way.
 */
#include "PlenarSettings.h"

namespace
{
const TCHAR kFilterSection[] = _T("Filter");
// The two conversions below do plain arithmetic on these ids, so the four view commands must stay
// consecutive and in the order of the stored modes.
const int kFirstViewCommand = 32779;
const int kLastViewCommand = 32782;

// 1 exactly when the stored value is 1.
BOOL ReadFlag(CWinApp& app, LPCTSTR pszName, int nDefault)
{
    return (int)app.GetProfileInt(kPlenarSection, pszName, nDefault) == 1;
}

// Takes any non-zero value as on, unlike ReadFlag: a stored 2 gives TRUE here and FALSE there.
// Switching an entry from one helper to the other changes how such a value is read.
BOOL ReadBool(CWinApp& app, LPCTSTR pszName, int nDefault)
{
    return app.GetProfileInt(kPlenarSection, pszName, nDefault) != 0;
}

// GetProfileInt returns an unsigned value; the cast brings a negative one back, so that -1 for
// "RecDrive" or "InvNmDlgX" arrives as -1.
int ReadInt(CWinApp& app, LPCTSTR pszName, int nDefault)
{
    return (int)app.GetProfileInt(kPlenarSection, pszName, nDefault);
}

// A missing entry gives an empty string, and a longer one is cut to MAX_PATH characters.
CString ReadPath(CWinApp& app, LPCTSTR pszName)
{
    return app.GetProfileString(kPlenarSection, pszName, _T("")).Left(MAX_PATH);
}

void WriteInt(CWinApp& app, LPCTSTR pszName, int nValue)
{
    app.WriteProfileInt(kPlenarSection, pszName, nValue);
}

void WriteText(CWinApp& app, LPCTSTR pszName, const CString& strValue)
{
    app.WriteProfileString(kPlenarSection, pszName, strValue);
}
}

// Gives the numbers and flags a defined value before Load runs; strings not listed start empty.
// Many of these defaults appear again as literals in Load, so a new default has to be set in both
// places. The view modes start as command ids, not as the stored number 4, and the cache size
// 0x800000 is already a multiple of the step.
CPlenarSettings::CPlenarSettings()
    : m_nRecDrive(-1), m_nDvdrAppendable(0), m_nWriteMode(0), m_nRestrictedOverwrite(0),
      m_nDvdrwAppendable(0), m_nAlarm(1), m_bEditDetail(FALSE), m_nWriteSpeed(-1), m_bCueSheet(TRUE),
      m_bTestWrite(FALSE), m_bVerify(FALSE), m_bCdPlus(FALSE), m_nCdTextType(3), m_bCdTextKind4(FALSE),
      m_bCdTextKind5(FALSE), m_bBkupCdTextCdExtra(TRUE), m_nBkupCdTextType(7), m_nNoUsbLimit(1),
      m_bBufrCount(FALSE), m_bDisplayRecordingPanel(FALSE), m_nInvNmDlgX(-1), m_nInvNmDlgY(-1),
      m_nWellViewMode(kLastViewCommand), m_nShellViewMode(kLastViewCommand), m_nAutoSelLast(1),
      m_nRecordingPanel(1), m_bOnTheFly(FALSE), m_bCheckName(FALSE), m_nUseWizard(0), m_nDetailOption(0),
      m_bEngineDebug(FALSE), m_bDiag(FALSE), m_bUseIdSelect(FALSE), m_nNoEmulation(0),
      m_bUseStartCdrHelp(TRUE), m_bNewWaveRiffFormat(FALSE), m_nVolumeIdType(0),
      m_strDefaultVolumeId(_T("MYDATA")), m_nShell(1), m_bThumbnail(FALSE), m_nThumbnailSize(3),
      m_bMp3OnTheFly(FALSE), m_nCacheSize(0x800000), m_nUdfCacheSize(0xA00000), m_bAwsc(TRUE),
      m_bBarHasText(TRUE), m_nNoReadDriveBits(0), m_bCdTextEnglish(TRUE), m_nIgnoreWriteApp(0),
      m_bBootableCd(FALSE), m_nNewDriveTable(0), m_nProhibitEjectionAfterWrite(0), m_nFilterType(0)
{
}

// Modes 1 to 3 map by offset: 2 gives 32779 + 2 - 1 = 32780. Anything else, including 4, 0 and
// negative numbers, gives the last command, 32782, so a damaged entry still ends in a valid view.
int CPlenarSettings::ViewModeToCommand(int nStored)
{
    if (nStored >= 1 && nStored <= 3)
        return kFirstViewCommand + nStored - 1;
    return kLastViewCommand;
}

// The inverse of ViewModeToCommand: 32780 gives 32780 - 32779 + 1 = 2. The last command and any id
// outside the range give 4.
int CPlenarSettings::CommandToViewMode(int nCommand)
{
    if (nCommand >= kFirstViewCommand && nCommand < kLastViewCommand)
        return nCommand - kFirstViewCommand + 1;
    return 4;
}

// Rounds down to a multiple of 0x80000 and then applies the lower limit. 0x2C0000 leaves a
// remainder of 0x40000 and becomes 0x280000; 0x90000 becomes 0x80000 and is raised to 0x100000.
// Zero and negative sizes also end at the lower limit. There is no upper limit.
int CPlenarSettings::NormaliseCacheSize(int nBytes)
{
    int nRounded = nBytes - nBytes % kCacheSizeStep;
    return nRounded < kMinCacheSize ? kMinCacheSize : nRounded;
}

// Applies just the lower limit 0x10000; unlike the other cache size, this one is not rounded to a
// step.
int CPlenarSettings::NormaliseUdfCacheSize(int nBytes)
{
    return nBytes < kMinUdfCacheSize ? kMinUdfCacheSize : nBytes;
}

void CPlenarSettings::Load(CWinApp& app, BOOL bJapanese)
{
    m_nRecDrive = ReadInt(app, _T("RecDrive"), -1);
    m_nDvdrAppendable = ReadInt(app, _T("DvdrAppendable"), 0);
    m_nWriteMode = ReadInt(app, _T("WriteMode"), 0);
    // Each default here builds on the value read before it. With "WriteMode" 4 and neither of the
    // next two entries stored, m_nRestrictedOverwrite becomes 1 and m_nDvdrwAppendable takes that
    // 1 in turn. Changing the order of these three reads would use old member values as defaults.
    m_nRestrictedOverwrite = ReadInt(app, _T("RestrictedOverwrite"), m_nWriteMode == 4 ? 1 : 0);
    m_nDvdrwAppendable = ReadInt(app, _T("DvdrwAppendable"), m_nRestrictedOverwrite);
    m_nAlarm = ReadInt(app, _T("Alarm"), 1);
    m_bEditDetail = ReadFlag(app, _T("EditDetail"), 0);
    m_nWriteSpeed = ReadInt(app, _T("WriteSpeed"), -1);
    m_bCueSheet = ReadFlag(app, _T("CueSheet"), 1);
    m_bTestWrite = ReadFlag(app, _T("TestWrite"), 0);
    m_bVerify = ReadFlag(app, _T("VerifyMode"), 0);
    m_bCdPlus = ReadFlag(app, _T("CDPlus"), 0);

    m_nCdTextType = ReadInt(app, _T("CdTextType"), 3);
    // Both flags are cleared first because they are derived from the type below; a second Load
    // would otherwise keep a flag from the previous one.
    m_bCdTextKind4 = FALSE;
    m_bCdTextKind5 = FALSE;
    // Types 0 and 2 are kept with the Japanese resource library and become 1 with any other. Save
    // later writes the changed type back.
    if (!bJapanese && (m_nCdTextType == 0 || m_nCdTextType == 2))
        m_nCdTextType = 1;
    if (m_nCdTextType == 4)
        m_bCdTextKind4 = TRUE;
    else if (m_nCdTextType == 5)
        m_bCdTextKind5 = TRUE;
    m_strCdTextFile = ReadPath(app, _T("CdTextFile"));
    m_bBkupCdTextCdExtra = ReadFlag(app, _T("BkupCdTextCdExtra"), 1);
    m_nBkupCdTextType = ReadInt(app, _T("BkupCdTextType"), 7);
    m_strBkupCdTextFile = ReadPath(app, _T("BkupCdTextFile"));

    // "CDPlus" never stays on; the cue sheet follows the write mode; a test write is never
    // verified.
    m_bCdPlus = FALSE;
    // This replaces the value read from "CueSheet" above: a stored 1 with "WriteMode" 0 still ends
    // as FALSE.
    m_bCueSheet = m_nWriteMode != 0;
    if (m_bTestWrite)
        m_bVerify = FALSE;

    m_nNoUsbLimit = ReadInt(app, _T("NoUsbLimit"), 1);
    m_bBufrCount = ReadFlag(app, _T("BufrCount"), 0);
    m_bDisplayRecordingPanel = ReadFlag(app, _T("DisplayRecordingPanel"), 0);
    m_strHighSpeedDirectory = app.GetProfileString(kPlenarSection, _T("HighSpeedDirectory"), _T(""));
    m_nInvNmDlgX = ReadInt(app, _T("InvNmDlgX"), -1);
    m_nInvNmDlgY = ReadInt(app, _T("InvNmDlgY"), -1);
    m_nWellViewMode = ViewModeToCommand(ReadInt(app, _T("WellViewMode"), 4));
    m_nShellViewMode = ViewModeToCommand(ReadInt(app, _T("ShellViewMode"), 4));
    m_nAutoSelLast = ReadInt(app, _T("AutoSelLast"), 1);
    m_nRecordingPanel = ReadInt(app, _T("RecordingPnl"), 1);
    // "RecordingPnl" decides, and the value read from "DisplayRecordingPanel" a few lines up is
    // overwritten. Save derives both entries from m_nRecordingPanel, which keeps them in
    // agreement.
    m_bDisplayRecordingPanel = m_nRecordingPanel != 0;
    m_bOnTheFly = ReadBool(app, _T("OnTheFly"), 0);
    m_bCheckName = ReadBool(app, _T("CheckName"), 0);
    m_nUseWizard = ReadInt(app, _T("UseWizard"), 0);
    m_nDetailOption = ReadInt(app, _T("DetailOption"), 0);
    m_bEngineDebug = ReadBool(app, _T("OVENGINE_Debug"), 0);
    m_bDiag = ReadBool(app, _T("Diag"), 0);
    LoadFilters(app);
    m_bUseIdSelect = ReadFlag(app, _T("UseIDselect"), 0);
    m_nNoEmulation = ReadInt(app, _T("NoEmulation"), 0);
    // With m_nNoEmulation at 0 the entry is not read and m_strBootImage keeps what it held.
    if (m_nNoEmulation != 0)
        m_strBootImage = app.GetProfileString(kPlenarSection, _T("BootImage"), _T(""));
    m_bUseStartCdrHelp = ReadFlag(app, _T("UseStartCdrHelp"), 1);
    m_bNewWaveRiffFormat = ReadBool(app, _T("NewWaveRiffFormat"), 0);
    m_nVolumeIdType = ReadInt(app, _T("VolumeIdType"), 0);
    m_strDefaultVolumeId = app.GetProfileString(kPlenarSection, _T("DefVolumID"), _T("MYDATA")).Left(kMaxVolumeIdLength);
    m_nShell = ReadInt(app, _T("Shell"), 1);
    m_bThumbnail = ReadFlag(app, _T("Thumbnail"), 0);
    m_nThumbnailSize = ReadInt(app, _T("ThumbnailSize"), 3);
    m_bMp3OnTheFly = ReadBool(app, _T("Mp3Onthefly"), 0);
    // Normalising at load means the rest of the program sees a usable size however the entry was
    // edited, and Save writes the corrected size back.
    m_nCacheSize = NormaliseCacheSize(ReadInt(app, _T("CacheSizeByte"), 0x800000));
    m_nUdfCacheSize = NormaliseUdfCacheSize(ReadInt(app, _T("UdfCacheSizeByte"), 0xA00000));
    m_bAwsc = ReadFlag(app, _T("Awsc"), 1);
    m_bBarHasText = ReadFlag(app, _T("BarHasText"), 1);
    m_nNoReadDriveBits = ReadInt(app, _T("NoReadDriveBits"), 0);
    // A missing entry means off with the Japanese resource library and on with any other.
    m_bCdTextEnglish = ReadFlag(app, _T("CdTextEnglish"), bJapanese ? 0 : 1);
    m_nIgnoreWriteApp = ReadInt(app, _T("IgnoreWriteApp"), 0);
    m_nNewDriveTable = ReadInt(app, _T("NewDriveTable"), 0);
    m_nProhibitEjectionAfterWrite = ReadInt(app, _T("ProhibitEjectionAfterWrite"), 0);
    // Set rather than read, so it is off after each Load whatever "BootableCD" holds.
    m_bBootableCd = FALSE;
}

// Flags are written as exactly 1 or 0, which matters because ReadFlag accepts nothing but 1 as on.
// Some values that Load reads, such as m_nWriteMode and m_nUdfCacheSize, are not written here, so
// this method leaves their entries as they were.
void CPlenarSettings::Save(CWinApp& app) const
{
    WriteInt(app, _T("Alarm"), m_nAlarm);
    WriteInt(app, _T("EditDetail"), m_bEditDetail ? 1 : 0);
    WriteInt(app, _T("WriteSpeed"), m_nWriteSpeed);
    WriteInt(app, _T("TestWrite"), m_bTestWrite ? 1 : 0);
    WriteInt(app, _T("CueSheet"), m_bCueSheet ? 1 : 0);
    WriteInt(app, _T("VerifyMode"), m_bVerify ? 1 : 0);
    WriteInt(app, _T("DvdrAppendable"), m_nDvdrAppendable);
    WriteInt(app, _T("DvdrwAppendable"), m_nDvdrwAppendable);
    WriteInt(app, _T("RecDrive"), m_nRecDrive);
    WriteInt(app, _T("DisplayRecordingPanel"), m_nRecordingPanel != 0 ? 1 : 0);
    WriteText(app, _T("WorkDirectory"), m_strWorkDirectory);
    WriteText(app, _T("HighSpeedDirectory"), m_strHighSpeedDirectory);
    WriteInt(app, _T("CdTextType"), m_nCdTextType);
    WriteText(app, _T("CdTextFile"), m_strCdTextFile);
    WriteInt(app, _T("BkupCdTextCdExtra"), m_bBkupCdTextCdExtra ? 1 : 0);
    WriteInt(app, _T("BkupCdTextType"), m_nBkupCdTextType);
    WriteText(app, _T("BkupCdTextFile"), m_strBkupCdTextFile);
    WriteInt(app, _T("InvNmDlgX"), m_nInvNmDlgX);
    WriteInt(app, _T("InvNmDlgY"), m_nInvNmDlgY);
    WriteInt(app, _T("WellViewMode"), CommandToViewMode(m_nWellViewMode));
    WriteInt(app, _T("ShellViewMode"), CommandToViewMode(m_nShellViewMode));
    WriteInt(app, _T("AutoSelLast"), m_nAutoSelLast);
    WriteInt(app, _T("RecordingPnl"), m_nRecordingPanel);
    WriteInt(app, _T("OnTheFly"), m_bOnTheFly ? 1 : 0);
    WriteInt(app, _T("CheckName"), m_bCheckName ? 1 : 0);
    WriteInt(app, _T("DetailOption"), m_nDetailOption);
    WriteInt(app, _T("NoUsbLimit"), m_nNoUsbLimit);
    WriteInt(app, _T("BootableCD"), m_bBootableCd ? 1 : 0);
    SaveFilters(app);
    WriteInt(app, _T("UseIDselect"), m_bUseIdSelect ? 1 : 0);
    WriteInt(app, _T("UseStartCdrHelp"), m_bUseStartCdrHelp ? 1 : 0);
    WriteInt(app, _T("VolumeIdType"), m_nVolumeIdType);
    WriteText(app, _T("DefVolumID"), m_strDefaultVolumeId);
    WriteInt(app, _T("Thumbnail"), m_bThumbnail ? 1 : 0);
    WriteInt(app, _T("ThumbnailSize"), m_nThumbnailSize);
    WriteInt(app, _T("Mp3Onthefly"), m_bMp3OnTheFly ? 1 : 0);
    WriteInt(app, _T("CacheSizeByte"), m_nCacheSize);
    WriteInt(app, _T("Awsc"), m_bAwsc ? 1 : 0);
    WriteInt(app, _T("NoReadDriveBits"), m_nNoReadDriveBits);
}

void CPlenarSettings::LoadFilters(CWinApp& app)
{
    m_nFilterType = (int)app.GetProfileInt(kFilterSection, _T("FilterType"), 0);
    int nCount = (int)app.GetProfileInt(kFilterSection, _T("FilterNum"), 0);
    // Limits a too large stored count to 32. A negative count passes, but then the loop below does
    // not run and the list stays empty.
    if (nCount > kMaxFilterExtensions)
        nCount = kMaxFilterExtensions;
    // Without this a second load would append to the earlier list.
    m_filters.RemoveAll();
    for (int n = 1; n <= nCount; ++n) {
        CString strName;
        strName.Format(_T("Filter%d"), n);
        // An entry missing from the profile is added as an empty string, so the position in the
        // array still matches the number in the name.
        m_filters.Add(app.GetProfileString(kFilterSection, strName, _T("")));
    }
}

// Entry names count from 1 while the array counts from 0, matching LoadFilters: m_filters[0] is
// "Filter1". Empty entries are not written but are included in "FilterNum", so the ones after them
// keep their numbers.
void CPlenarSettings::SaveFilters(CWinApp& app) const
{
    app.WriteProfileInt(kFilterSection, _T("FilterType"), m_nFilterType);
    app.WriteProfileInt(kFilterSection, _T("FilterNum"), (int)m_filters.GetSize());
    for (int i = 0; i < (int)m_filters.GetSize(); ++i) {
        if (m_filters[i].IsEmpty())
            continue;
        CString strName;
        strName.Format(_T("Filter%d"), i + 1);
        app.WriteProfileString(kFilterSection, strName, m_filters[i]);
    }
}
