// Engine functions the recording side of the disc-writing application uses besides those of
// OvEngine.h: the tree builder's path reports, progress places, hex report lines, the
// platform value, and the disc copy and DVD-Video jobs.
#pragma once

#include "OvEngine.h"

// Recorder gestalt selector of the medium check: DVD-RAM media usable for writing.
#define OV_GESTALT_DVDRAM_MEDIUM 0x8003

#ifdef __cplusplus
extern "C" {
#endif

// Special queries (write speed, supported speed, erase; disc copy questions). The stand-in
// keeps the callbacks; its jobs raise no special query.
int OVAPI OvRegisterSpecialQueryCallBack(OvEngineCallBack callback);
int OVAPI OvRegisterSpecialQueryCallBackEx(OvEngineCallBack callback);

// Tree builder reports.
int OVAPI DBFileExist(int dir, const char* name);
int OVAPI IsofErrorFile(int code, int reserved, const char* path);
int OVAPI TooDeepPath(int reserved, const char* relativePath);
int OVAPI IsofPathMessage(int reserved, const char* path);
int OVAPI DiscMgrGetAppendMode(void);
// Shows the place being worked on (progress text line 3).
int OVAPI ProgressShowWhere(const char* text);

// Two upper-case hex digits of the byte, appended to the text.
char* OVAPI LibByte2HexString(uint8_t value, char* text);
// The bytes as hex pairs, each followed by a blank, into the report.
int OVAPI ReportPrintHex(const uint8_t* bytes, int count);
// Milliseconds of the engine's clock.
uint32_t OVAPI LibGetCurrentTime(void);
// The platform value: 2600 and above for systems from Windows XP on.
int OVAPI LibGetplatform(void);

// Disc copy and DVD-Video jobs. The stand-in's recorders do not copy discs: both copies and
// the DVD-Video job report that and return 0.
int OVAPI DiscMgrBackupRec2Rec(void* params, int recorder, void* options, int cdText, int valueB,
                               void* params1152, void* params1416, int valueC, int r1, int r2, int r3,
                               int r4);
int OVAPI DiscMgrBackupROM2Rec(void* params, int sourceRecorder, int recorder, void* options,
                               int valueA, int cdText, int valueB, void* params1152, void* params1416,
                               int valueC, int r1, int r2, int r3, int r4);
int OVAPI MakeDvdVideo(int recorder, void* options, const char* folder1, const char* folder2, int mode);

#ifdef __cplusplus
}
#endif
