// The application values that the layout document reads and sets: project and file-system
// types, the medium and its track records, the sector counters, the option values stored in
// a project file, and the job flags. The application object owns one; tests make their own.
#pragma once

#include <afx.h>

#include "OvEngine.h"

// Project types.
enum PlenarProjectType {
    kProjectNone = 0,
    kProjectData = 1,
    kProjectAudio = 2,
    kProjectMixed = 3,
    kProjectCdExtra = 4,
    kProjectVideoCd = 5,
    kProjectTrackImage = 6
};

// File-system (naming) types.
enum PlenarFileSystemType {
    kFsIsoLevel1 = 0,
    kFsIsoLevel2 = 1,
    kFsMsDos = 2,
    kFsWinNt35 = 3,
    kFsWindows = 4,
    kFsJoliet = 5,
    kFsUdf = 6
};

const int kTrackRecordCount = 512;
const int kVolumeLabelSize = 33;

// Minutes, seconds and frames as the option values keep them.
struct CLayoutMsf {
    BYTE nMinutes = 0;
    BYTE nSeconds = 0;
    BYTE nFrames = 0;
};

class CLayoutAppState
{
public:
    CLayoutAppState();

    int GetProjectType() const { return m_nProjectType; }
    void SetProjectType(int nType) { m_nProjectType = nType; }
    int GetFileSystemType() const { return m_nFileSystemType; }
    void SetFileSystemType(int nType) { m_nFileSystemType = nType; }
    // Display name of a file-system type; NULL for other values.
    static LPCTSTR GetFileSystemName(int nType);
    // Bytes per sector of kind 0, 1, 2: 2048, 2352, 2336 (others 2048).
    static int GetBlockSize(int nKind);
    // Stores the write mode and puts it into the layout's and the engine's default disc header.
    void SetWriteMode(int nMode, OvDiscLayout hLayout);
    // The medium's track records as read (into both tables) and the next writable address:
    // behind the last track and its run-out, or where the recorder says a writable medium
    // continues.
    void SetTrackInfo(const _tagCdrTrackInfo* pTable, int nCount, BOOL bWritable);
    BOOL IsMediumLoaded() const { return m_bMediumLoaded; }
    int GetLayoutSectors() const { return m_nLayoutSectors; }
    // Disc information of a blank disc (status 2, capacity 333000 sectors) in both copies.
    void ResetDiscInfo();
    // Forgets the medium (capacities, flags, disc kind).
    void ResetMediumState();
    // Zeroes both track tables, their count and the session record.
    void ClearTrackInfo();
    // Status of the inserted disc's information.
    int GetDiscStatus() const { return (int)m_discInfo.dwDiscState; }
    int GetLastDiscTrack() const { return (int)m_discInfo.dwLastTrack; }

    // Layout values.
    int m_nProjectType;
    int m_nFileSystemType;
    int m_nLayoutTrackKind;        // 0 data, 1 audio, 2 track image, 3 video, -1 none / two tracks
    int m_nListMode;
    int m_nViewMode;               // "WellViewMode", 32779-32782
    int m_nShellViewMode;          // "ShellViewMode" of the file-browser pane
    char m_szVolumeLabel[kVolumeLabelSize];
    CString m_strDefaultVolumeId;  // "DefVolumID"
    int m_bWindowsNaming31;        // 31-character names for Windows NT 3.5x and Windows
    int m_nMaxFolderDepth;
    int m_bTooDeep;
    int m_nFilterType;             // 1 exclude, 2 include
    CStringArray m_filterExtensions;
    int m_layoutCounters[6];
    int m_nNewProjectType;         // chosen in the new-project dialog

    // Sector counters.
    int m_nLayoutSectors;
    int m_nDataSectors;
    int m_nAudioSectors;
    int m_nImageSectors;           // track images and video
    int m_nCapacitySectors;
    int m_nLongCapacitySectors;    // the second capacity of a reset medium state

    // Option values kept in a project file (#16 to #53).
    int m_nAlarm;
    int m_nCheckName;
    int m_nRecordingPanel;
    int m_nTestWrite;
    int m_nWriteSpeed;
    int m_nDiscTypeOption;
    int m_nCueSheet;
    int m_nVerifyMode;
    int m_nOnTheFly;
    int m_nMultiSession1;
    int m_nMultiSession2;
    int m_nDataCopyPermitted;
    int m_nDataIsoSpecial;
    int m_nDataMaxDepth;
    int m_nDataMode2;
    CLayoutMsf m_dataTime;
    int m_nAudioCopyPermitted;
    int m_nAudioPreEmphasis;
    CLayoutMsf m_audioTime1;
    CLayoutMsf m_audioTime2;
    int m_nImageMode;
    int m_imageControl[4];         // control bits 3, 2, 1, 0
    CLayoutMsf m_imageTime1;
    CLayoutMsf m_imageTime2;
    int m_nWriteMode;
    // Buffer under-run protection of a write (byte 12 of the write-option record).
    int m_nBufferUnderRun = 1;
    int m_nWriteCdText;
    int m_nCdTextFlag1;
    int m_nCdTextFlag2;
    int m_bCdTextEnglish;          // "CdTextEnglish": titles go into the single-byte block

    // Medium state.
    int m_nRecorder;               // engine recorder handle
    char m_cRecorderDrive;         // drive letter of the recorder, 0 when none
    BOOL m_bVirtualRecorder;
    int m_nCdTextCap;              // 1 when the recorder writes CD-TEXT
    int m_nCdTextType;             // "CdTextType" as applied (0-5)
    int m_nDetailOption;           // "DetailOption": flags and ISRC can be edited
    BOOL m_bJapaneseCdText;        // the double-byte (code page 932) CD-TEXT block is edited too
    int m_nMediumProfile;
    _tagCdrDiscInfo m_discInfo;
    _tagCdrDiscInfo m_savedDiscInfo;
    _tagCdrDiscInfo m_projectedDiscInfo;
    _tagCdrTrackInfo m_trackInfo[kTrackRecordCount];
    _tagCdrTrackInfo m_savedTrackInfo[kTrackRecordCount];
    int m_nTrackInfoCount;
    // Where the next track goes on the registered medium (0 when unknown).
    int m_nNextWritableAddress = 0;
    int m_nDiscKind;               // project type of the inserted disc, -1 none
    int m_nDiscTrackCount;         // the inserted disc's audio tracks shown in the layout
    BOOL m_bDiscTracksPresent;
    BOOL m_bDiscHasSession;
    BOOL m_bAppendAllowed;         // the imported disc can take a further session
    BOOL m_bJolietImport;          // the imported session has Joliet names
    BOOL m_bImportExtension[3];    // the imported session's first, second and third extension marks
    int m_nIgnoreWriteApp;         // "IgnoreWriteApp": take UDF volumes of other programs        // the disc check found a data session or audio tracks
    BOOL m_bMediumLoaded;
    BOOL m_bTrayFlag;
    BOOL m_bMediaCheck;            // the frame's medium check runs              // the tray was seen open by the frame's medium check
    BOOL m_bPendingImport;
    BOOL m_bKeepFileSystemOnImport;
    int m_bImportedSession;
    BOOL m_bDiscTakesAudio;        // the inserted disc can take audio tracks
    int m_importableSession[2];
    int m_nImportSector;

    // The registered medium (inserted-disc analysis of the main frame).
    BOOL m_bMediumWritable;
    BOOL m_bNoDiscMark;            // the disc reported no disc (status 0)
    BOOL m_bAppendableMark;        // the disc's last session was left open (status 3)
    DWORD m_dwMediumProblems;
    int m_nLastSessionFirstTrack;  // index in the track table of the last session's first track
    BOOL m_bDiscHasDataSession;
    BOOL m_bDiscHasAudioTracks;
    int m_nDiscAudioTracks;
    BOOL m_bDataMode2;             // data on the disc was written as mode 2

    // Job state.
    BOOL m_bBusy;
    BOOL m_bRecording;
    BOOL m_bReplaceAll;
    BOOL m_bLabelEditing;
    BOOL m_bAddOnData;             // the layout came from an add-on list: drops are refused
};
