// The values the options sheet edits and the application state it reads. The application
// fills one before RunOptionsSheet and takes the values back after an accepted sheet.
#pragma once

#include <afx.h>

#include "LayoutAppState.h"

const int kMaxOptionPath = 260;
const int kCacheStep = 512 * 1024;
const int kCacheMinimum = 1024 * 1024;

// The option sheet's page sets.
enum OptionStartPage {
    kOptionWritePage = 0,
    kOptionGeneralPage = 1,
    kOptionTrackPages = 2,
    // Every page as a tab (the sheet made with only its parent).
    kOptionAllPages = 3
};

// The registered medium as the application's disc check left it.
struct COptionsMedium {
    BOOL bRegistered = FALSE;
    BOOL bDvd = FALSE;
    int nProfile = 0;           // low 16 bits of the medium profile
    int nDiscStatus = 0;        // disc status of the disc information
    BOOL bRewritable = FALSE;   // disc information byte 66
    BOOL bByte68 = FALSE;       // disc information byte 68
    BOOL bByte70 = FALSE;       // disc information byte 70
    BOOL bDataContent = FALSE;  // the disc check found a data track
    BOOL bSessionImported = FALSE;
};

struct COptionsData {
    // General page.
    int nCheckName = 0;
    int nAlarm = 0;
    int nRecordingPanel = 0;
    int nDetailOption = 0;
    int nUseWizard = 0;
    int nCacheSize = kCacheMinimum;
    int nNoUsbLimit = 0;
    CString strHighSpeedRoot;
    CString strWorkRoot;

    // Write page.
    int nTestWrite = 0;
    int nDvdrAppendable = 0;
    int nDvdrwAppendable = 0;
    int nRestrictedOverwrite = 0;
    int nWriteSpeed = 0;
    int nDiscClose = 0;
    int nSessionClose = 0;
    int nVerifyMode = 0;
    int nDiscHeader = 0;
    int nBufferUnderRun = 0;
    int nAwsc = 0;
    int nWriteMode = 0;

    // Data track page. nMode2 and nVerifyMode are also written by the page while it is open.
    int nDataCopyPermit = 0;
    int nIsoOption = 0;
    int nMaxDepth = 8;
    CLayoutMsf dataPause;
    int nBootable = 0;
    CString strDefaultVolumeId;
    int nOnTheFly = 0;
    int nMode2 = 0;

    // Audio page.
    int nAudioCopyPermit = 0;
    int nPreEmphasis = 0;
    CLayoutMsf audioPause1;
    CLayoutMsf audioPause2;
    int nCdTextOn = 0;
    int nCdTextType = 0;
    CString strCdTextFile;
    int nMp3OnTheFly = 0;

    // Track-image page: kind 0 to 4, control flags 8, 4, 2, 1.
    int nImageKind = 0;
    int imageFlags[4] = {0, 0, 0, 0};
    CLayoutMsf imagePause1;
    CLayoutMsf imagePause2;

    // Application state the pages read.
    int nProjectType = kProjectData;
    int nFileSystemType = kFsJoliet;
    BOOL bJapanese = FALSE;
    CString strVendor;
    CString strProduct;
    CString strRevision;
    COptionsMedium medium;
};

// The cache slider's maximum for a total physical memory.
int OptionsCacheMaximum(ULONGLONG nTotalPhysical);
// The CD-TEXT type the engine gets on acceptance: 0 and 2 become 1 outside a Japanese interface.
int OptionsEngineCdTextType(int nType, BOOL bJapanese);
