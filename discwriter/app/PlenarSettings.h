// User settings of the disc writer: section "RODorozu" (and "Filter" for the extension
// filter) of the program's profile. Knows every default and the rules that tie values to
// each other; read once at start-up, written once at a complete exit.
#pragma once

#include <afxwin.h>

// The profile section that holds the disc writer's settings and window state.
inline constexpr TCHAR kPlenarSection[] = _T("RODorozu");

const int kMaxFilterExtensions = 32;
const int kMaxVolumeIdLength = 32;
const int kCacheSizeStep = 0x80000;
const int kMinCacheSize = 0x100000;
const int kMinUdfCacheSize = 0x10000;

class CPlenarSettings
{
public:
    CPlenarSettings();

    // Reads every value with its default and applies the rules between them. bJapanese tells
    // whether the resource library is Japanese (CD-TEXT type and language defaults).
    void Load(CWinApp& app, BOOL bJapanese);
    // Writes the values that are kept, then the filters.
    void Save(CWinApp& app) const;
    void LoadFilters(CWinApp& app);
    void SaveFilters(CWinApp& app) const;

    // A stored view mode (1 to 4) as its command id (32779 to 32782), and back.
    static int ViewModeToCommand(int nStored);
    static int CommandToViewMode(int nCommand);
    // Cache sizes as the engine takes them.
    static int NormaliseCacheSize(int nBytes);
    static int NormaliseUdfCacheSize(int nBytes);

    int m_nRecDrive;
    int m_nDvdrAppendable;
    int m_nWriteMode;              // only decides the restricted-overwrite default
    int m_nRestrictedOverwrite;
    int m_nDvdrwAppendable;
    int m_nAlarm;
    BOOL m_bEditDetail;
    int m_nWriteSpeed;
    BOOL m_bCueSheet;
    BOOL m_bTestWrite;
    BOOL m_bVerify;
    BOOL m_bCdPlus;
    int m_nCdTextType;
    BOOL m_bCdTextKind4;
    BOOL m_bCdTextKind5;
    CString m_strCdTextFile;
    BOOL m_bBkupCdTextCdExtra;
    int m_nBkupCdTextType;
    CString m_strBkupCdTextFile;
    int m_nNoUsbLimit;
    BOOL m_bBufrCount;
    BOOL m_bDisplayRecordingPanel;
    CString m_strHighSpeedDirectory;
    CString m_strWorkDirectory;
    int m_nInvNmDlgX;
    int m_nInvNmDlgY;
    int m_nWellViewMode;           // command id
    int m_nShellViewMode;          // command id
    int m_nAutoSelLast;
    int m_nRecordingPanel;
    BOOL m_bOnTheFly;
    BOOL m_bCheckName;
    int m_nUseWizard;
    int m_nDetailOption;
    BOOL m_bEngineDebug;
    BOOL m_bDiag;
    BOOL m_bUseIdSelect;
    int m_nNoEmulation;
    CString m_strBootImage;
    BOOL m_bUseStartCdrHelp;
    BOOL m_bNewWaveRiffFormat;
    int m_nVolumeIdType;
    CString m_strDefaultVolumeId;
    int m_nShell;
    BOOL m_bThumbnail;
    int m_nThumbnailSize;
    BOOL m_bMp3OnTheFly;
    int m_nCacheSize;
    int m_nUdfCacheSize;
    BOOL m_bAwsc;
    BOOL m_bBarHasText;
    int m_nNoReadDriveBits;
    BOOL m_bCdTextEnglish;
    int m_nIgnoreWriteApp;
    BOOL m_bBootableCd;
    int m_nNewDriveTable;
    int m_nProhibitEjectionAfterWrite;

    int m_nFilterType;             // 0 none, 1 exclude the listed extensions, 2 only those
    CStringArray m_filters;        // extensions without the dot
};
