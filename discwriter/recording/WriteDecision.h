// The choices a write makes before its first pass: write mode, session and disc closing,
// on-the-fly, test write and verification, from the project, the disc and the recorder's
// capabilities; and the write speed the engine is given.
#pragma once

#include <windows.h>

#include "OvEngine.h"

struct CWriteDecisionInput {
    int nProjectType = 1;           // 1 data, 2 audio, 3 mixed mode, 4 CD-Extra, 5 Video CD, 6 track image
    BOOL bDvd = FALSE;
    DWORD dwDiscState = OV_DISC_BLANK;
    BOOL bForceMode0 = FALSE;       // disc record byte 68
    BOOL bForceMode1 = FALSE;       // disc record byte 80
    int nWriteMode = 0;             // the application's write mode (0 track at once, 1 disc at once)
    DWORD dwWriteModeCap = 0;
    int nRestrictedOverwriteCap = 0;
    DWORD dwWriteMediumCap = 0;
    BOOL bDetailOption = FALSE;
    BOOL bCloseSession = TRUE;      // the options' session and disc closing (detail option)
    BOOL bCloseDisc = FALSE;
    BOOL bMultiSessionAudio = TRUE; // the recorder writes audio in further sessions
    BOOL bRawDiscAtOnce = FALSE;    // the recorder writes disc at once raw (no on-the-fly data)
    BOOL bTestWrite = FALSE;
    BOOL bVerify = FALSE;
    BOOL bOnTheFly = FALSE;
    BOOL bMode2 = FALSE;
    int nWriteSpeed = 0;            // the application's write speed setting
    BOOL bBufferUnderRun = TRUE;    // the application's buffer under-run protection
    int nBufferUnderRunKind = 0;    // the recorder's protection kind, 0 without
};

struct CWriteDecision {
    int nWriteMode = 0;
    BOOL bCloseSession = TRUE;
    BOOL bCloseDisc = FALSE;
    BOOL bOnTheFly = FALSE;
    BOOL bTestWrite = FALSE;
    BOOL bVerify = FALSE;
};

CWriteDecision DecideWrite(const CWriteDecisionInput& in);

// The speed of the write-option record: the engine's maximum (65535) for the maximum entry
// (6554) or any setting of 0 or below; the recorder's highest offered speed (bit n of the
// row: speed n) for a setting above what it offers; else the setting.
DWORD EngineWriteSpeed(int nSetting, const OvSpeedRow row);
