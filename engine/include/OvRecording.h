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
// keeps the callbacks; its jobs raise no special query. The kinds of the first callback's
// record, then of the second's.
enum OvSpecialQueryKinds : uint32_t {
    OV_SPECIAL_QUERY_SPEED = 1,
    OV_SPECIAL_QUERY_SUPPORTED_SPEED = 2,
    OV_SPECIAL_QUERY_ERASE = 3,
    OV_SPECIAL_QUERY_COPY_NEXT_DISC = 4,   // the source was read: the blank disc goes in
    OV_SPECIAL_QUERY_COPY_REPLACE = 5      // a file of the copy exists already
};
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

// Disc copy: the copy mode of the disc copy dialog, the destination disc's record (904 bytes:
// sessions at 8, erasable at 18, state at 28, profile at 828, kind at 832), read speeds, the
// drive blocks of the copy dialog, and the copy source with its CD-TEXT ("cdtext.txt" in the
// high-speed root: a language line "en", the album line "0<TAB>title<TAB>performer", one line
// per track, an empty line).
int OVAPI OvSetCpModePlenar_Lite(int mode);
int OVAPI OvCopyGetDiscMoreInfo(uint8_t* record, int recorder);
int OVAPI CdrGetReadSpeedCapEx(int handle, int kind, uint8_t* row);
int OVAPI CdrRawBkCap(int handle, int value);
int OVAPI CdrAWSCCap(int handle, int value);
int OVAPI CdrUDFBlock2(int driveLetter, int hostAdapter, int target, int reserved, int lun, int block);
int OVAPI CdrUDFUnblock2(int driveLetter, int hostAdapter, int target, int reserved, int lun, int value, int unblock);
int OVAPI GasBlockORVENCDDall(void);
int OVAPI GasUnBlockORVENCDDall(int gasHandle, int value);
int OVAPI GasStopCDPlayer(int handle);
int OVAPI DiscMgrCheckAudioTrackExist(int handle);
int OVAPI DiscMgrBackupGetROMspeed(int handle, int* a, int* b, int* c);
void* OVAPI OvCopyStartSrc(int handle, int a, int b, int c, int d, int e);
int OVAPI OvCopyEndSrc(void* source);
int OVAPI OvCopyGetTinyTrackInfo(void* source);
int OVAPI OvCopyGetCdTextContents(void* source);
int OVAPI OvCopyReadCdExtra(void* source);
int OVAPI CdTextGets(char* title, char* performer, const char* line);

// Audio extraction: the track table (100 entries of 96 bytes, the track information record
// per track number; audio tracks have -1 at byte 4), WAV files of audio tracks, free space.
int OVAPI OvRecDiscFastAnalyze2(int handle, int* count, uint8_t* table, int* analysis, int a, int b);
int OVAPI AudioPreMakeFile(int handle, int analysis);
int OVAPI AudioMakeFile(int handle, int speed, const uint8_t* entry, const char* path, int a, int b, int c, int d);
int OVAPI AudioEndMakeFile(int handle, int analysis);
uint64_t OVAPI LibGetDiskFree(const char* root);
// Sectors as "MM:SS:FF" into text (at least 9 characters).
char* OVAPI sbn2msfstr(uint32_t sectors, char* text);

#ifdef __cplusplus
}
#endif

// The write flow's engine calls: the write-option record, the test-write reset, the
// enhanced-CD switch and the cue sheet of a further pass (WriteInfo.cpp), the battery check
// (RecorderChecks.cpp), the progress display (ProgressDisplay.cpp), and the recorder
// capabilities of OVDEVICE.dll (RecorderCaps.cpp).
#define OV_FORM_SIZE_AUDIO 1
#define OV_FORM_SIZE_MODE1 17
#define OV_FORM_SIZE_MODE2 35

#ifdef __cplusplus
extern "C" {
#endif

int OVAPI InfoSetWriteMode(_tagOvWriteOptions* record, int mode);
int OVAPI InfoGetWriteMode(const _tagOvWriteOptions* record);
int OVAPI InfoSetVerifyMode(_tagOvWriteOptions* record, int verify);
int OVAPI InfoIsVerifyMode(const _tagOvWriteOptions* record);
// Whole speed factors; 0 or 65535 and above the recorder's maximum.
int OVAPI InfoSetWriteSpeed(_tagOvWriteOptions* record, int speed);
// 1 writes, 2 a test pass that the write follows, 3 test and write in one call.
int OVAPI InfoSetTestWrite(_tagOvWriteOptions* record, int value);
int OVAPI InfoIsTestAfterWrite(const _tagOvWriteOptions* record);
// 0 session left open, 1 session closed, 2 disc closed.
int OVAPI InfoSetSessionMode(_tagOvWriteOptions* record, int mode);
// The passed test pass is followed by the write pass of the record.
int OVAPI OvRecResetTestWrite(int handle, _tagOvWriteOptions* record);
int OVAPI DiscMgrGetbEnhancedCD(void);
// The next pass of the standing-by layout lays its session out again.
int OVAPI DiscMgrCueSheetInit(const _tagOvWriteOptions* record);
// Removes the UDF session laid out for a write.
int OVAPI Udf102RemoveUdfImage(void);
// 0 when the recorder's battery may not last: job 0 a write, 1 a shorter job.
int OVAPI OvRecChkBatteryInfo(int handle, int job);
// Sets the recorder up again for a medium kind (1 CD, 2 DVD) and speeds; 1 when it answers.
int OVAPI OvRecBasicSetup(int handle, int kind, int reserved1, int reserved2, int readSpeed, int writeSpeed);
// The track that writing continues in: 1 with the record filled, its first field -8 when the
// disc takes no further track; 0 without a disc.
int OVAPI OvRecGetNextTrackInfo(int handle, _tagCdrTrackInfo* info);

// Progress display: shown (1) or hidden (0), its mode, the who-line from the engine's texts
// or a text, the bar, the buffer gauge and the expected seconds.
int OVAPI ProgressShow(int show);
int OVAPI ProgressSetMode(int mode);
int OVAPI ProgressGetMode(void);
int OVAPI ProgressShowWho(uint32_t database, uint32_t table, int message);
int OVAPI ProgressSetWhoExStr(const char* text);
int OVAPI ProgressClearWho(void);
int OVAPI ProgressShowRatio(int show);
int OVAPI ProgressShowCache(int show);
int OVAPI ProgressSetTime(int seconds);

// Recorder capabilities: raw disc at once, session at once only up to a limit, audio sessions
// left open, test writes on DVD+RW and DVD+R, and the bytes of a sector of a track form
// (OV_FORM_SIZE_*; 0 for others).
int OVAPI CdrRawDAOCap(int handle, int reserved);
int OVAPI CdrSAOLimitCap(int handle);
int OVAPI CdrMultiSesCDDACap(int handle);
int OVAPI CdrDVDpRWTestWriteCap(int handle);
int OVAPI CdrDVDpRTestWriteCap(int handle);
int OVAPI CdrGetFormSize(int reserved1, int reserved2, int form);

#ifdef __cplusplus
}
#endif
