// Interface of the recording engine: the records the programs exchange with OVENGINE.dll and
// OVDEVICE.dll, and the exported functions (C calling convention, undecorated names).
// The programs bind the functions by name at run time; the prototypes here give the types.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define OVAPI __cdecl

// Recorder handle returned by OveSelectRecorder; -1 is none.
#define OV_NO_RECORDER (-1)

// The search returns at most this many recorders.
#define OV_MAX_RECORDERS 32

// Medium bits of CdrGetWriteMediumCap.
enum OvMediumBits : uint32_t {
    OV_MEDIUM_CDR = 1,
    OV_MEDIUM_CDRW = 2,
    OV_MEDIUM_DVDR = 4,
    OV_MEDIUM_DVDRW = 8,
    OV_MEDIUM_DVDPRW = 16,
    OV_MEDIUM_DVDPR = 32,
    OV_MEDIUM_DVDRAM = 64,
    OV_MEDIUM_DVDPR_DL = 128,
    OV_MEDIUM_DVDR_DL = 256,
    OV_MEDIUM_CD_MASK = 3,
    OV_MEDIUM_DVD_MASK = 508
};

// Write-mode bits of CdrGetWriteModeCap.
enum OvWriteModeBits : uint32_t {
    OV_WRITEMODE_INCREMENTAL = 1,
    OV_WRITEMODE_DISC_AT_ONCE = 2
};

// Disc states of the disc record.
enum OvDiscState : uint32_t {
    OV_DISC_NONE = 0,
    OV_DISC_NOT_USABLE = 1,
    OV_DISC_BLANK = 2,
    OV_DISC_OPEN = 3,             // the last session was not finished
    OV_DISC_APPENDABLE = 4,       // finished sessions, room for more
    OV_DISC_CLOSED = 5,
    OV_DISC_NOT_WRITABLE = 6
};

// One recorder as OveSearchRecorder lists it (92 bytes).
struct _tagOVERECORDERINFO {
    uint32_t dwRecorderId;        // 0: the engine's recorder identifier
    uint32_t dwHostAdapter;       // 4
    uint32_t dwTarget;            // 8
    uint32_t dwLun;               // 12
    char cDriveLetter;            // 16: 'A'..'Z', 0 when none
    uint8_t reserved17[3];
    int32_t nDriveNumber;         // 20: the key the programs store
    uint32_t dwDeviceType;        // 24: 5 (optical recorder)
    char szVendor[9];             // 28
    char szProduct[17];           // 37
    char szRevision[5];           // 54
    uint8_t reserved59;
    uint32_t dwWriteMediumMask;   // 60: OvMediumBits the recorder writes
    uint32_t dwWriteModeMask;     // 64: OvWriteModeBits
    uint32_t dwBufferUnderrunKind;// 68: 0 without protection
    uint32_t dwImageRecorder;     // 72: nonzero for the engine's image recorder, which the
                                  // programs list by a name of their own
    uint32_t dwMaxWriteSpeed;     // 76: whole multiples
    uint32_t dwDvdReader;         // 80: nonzero when the recorder reads DVD
    uint32_t dwDeviceIndex;       // 84: the engine's own index of the recorder
    uint32_t dwMaxReadSpeed;      // 88: whole multiples
};

// Disc information (88 bytes, 22 words), filled by CdrGetDiscInfo.
struct _tagCdrDiscInfo {
    uint32_t dwMediumKind;        // 0: OvMediumBits of the loaded medium, 0 when unknown
    uint32_t dwSessionCount;      // 4
    uint32_t dwFirstTrackOfLastSession; // 8
    uint32_t dwFirstTrack;        // 12
    uint32_t dwLastTrack;         // 16
    uint32_t dwDiscState;         // 20: OvDiscState
    uint32_t dwLastSessionState;  // 24
    uint32_t dwErasable;          // 28
    uint32_t dwCapacity;          // 32: sectors of 2048 bytes
    uint32_t dwUsedSectors;       // 36
    uint32_t dwLeadInStart;       // 40
    uint32_t dwLastLeadOutStart;  // 44
    uint32_t dwDiscType;          // 48
    uint32_t dwDiscId;            // 52
    uint32_t reserved56[2];       // 56
    uint8_t bBarcodeValid;        // 64
    uint8_t bDiscIdValid;         // 65
    uint8_t bRewritableCd;        // 66
    uint8_t bDvd;                 // 67
    uint8_t reserved68[2];        // 68
    int8_t cDvdWriteFlags;        // 70: negative when a DVD cannot be written incrementally
    uint8_t reserved71;           // 71
    uint32_t reserved72[2];       // 72
    uint32_t dwFormatable;        // 80: nonzero when the medium offers the format erase kind
    uint32_t dwWriteProtected;    // 84: nonzero when the medium must not be written
};

// Track information (96 bytes, 24 words); the caller sets dwTrackNumber before CdrGetTrackInfo.
struct _tagCdrTrackInfo {
    uint32_t dwSize;              // 0
    uint32_t dwDataMode;          // 4: word 1, 1 for data, 0xFFFFFFFF for a track without data
    uint32_t dwTrackMode;         // 8
    uint32_t dwFlags;             // 12
    uint32_t dwBlank;             // 16
    uint32_t dwPacket;            // 20
    uint32_t dwFixedPacket;       // 24
    uint32_t dwDamage;            // 28
    uint32_t dwSessionNumber;     // 32: word 8
    uint32_t dwTrackNumber;       // 36: word 9
    uint32_t dwCopy;              // 40
    uint32_t dwStartSector;       // 44: word 11
    uint32_t dwTrackSize;         // 48: word 12
    uint32_t dwFreeSectors;       // 52
    uint32_t dwNextWritable;      // 56: word 14
    uint32_t dwPacketSize;        // 60
    uint32_t dwLastRecorded;      // 64
    uint32_t reserved68[7];       // 68
};

// Recording options (64 bytes), built by the programs and passed whole to a recording.
struct _tagOvWriteOptions {
    uint32_t dwWriteMode;         // 0: 0 incremental, 1 disc at once, 4, 5, 6 DVD modes
    uint32_t dwTestWrite;         // 4: pass flags, bit 0 write, bit 1 test write
    uint32_t dwFlag8;             // 8: 1 unless disc at once
    uint8_t bBufferUnderrun;      // 12
    uint8_t bAwsc;                // 13
    uint8_t bVerify;              // 14
    uint8_t bDvdRam;              // 15
    uint32_t dwReadSpeed;         // 16: 0xFFFF the maximum
    uint32_t dwWriteSpeed;        // 20: whole multiples, 65535 and above the maximum
    uint8_t bSessionMode;         // 24
    uint8_t reserved25[39];
};

// Recorder gestalt query: OvRecGestaltInit prepares it, the caller puts the handle in,
// OvRecGestalt answers in dwAnswer.
struct _tagOvRecGestalt {
    uint32_t dwSelector;          // 0
    uint32_t dwSize;              // 4
    uint32_t dwAnswer;            // 8: nonzero when the recorder has the property
    uint32_t reserved12;          // 12
    int32_t nHandle;              // 16
    uint32_t* pdwValue1;          // 20 on i686
    uint32_t* pdwValue2;          // 24 on i686
    uint32_t reserved[5];
};

#define OV_GESTALT_DVDRAM 0x8001
#define OV_GESTALT_VERIFY 0x8004

static_assert(sizeof(_tagOVERECORDERINFO) == 92, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, nDriveNumber) == 20, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, szVendor) == 28, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, szProduct) == 37, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, szRevision) == 54, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, dwImageRecorder) == 72, "recorder record");
static_assert(offsetof(_tagOVERECORDERINFO, dwDvdReader) == 80, "recorder record");
static_assert(sizeof(_tagOVERECORDERINFO) * OV_MAX_RECORDERS == 2944, "search buffer");

static_assert(sizeof(_tagCdrDiscInfo) == 88, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, dwFirstTrack) == 12, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, dwLastTrack) == 16, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, dwDiscState) == 20, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, dwCapacity) == 32, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, bRewritableCd) == 66, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, bDvd) == 67, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, cDvdWriteFlags) == 70, "disc record");
static_assert(offsetof(_tagCdrDiscInfo, dwWriteProtected) == 84, "disc record");

static_assert(sizeof(_tagCdrTrackInfo) == 96, "track record");
static_assert(offsetof(_tagCdrTrackInfo, dwSessionNumber) == 32, "track record");
static_assert(offsetof(_tagCdrTrackInfo, dwTrackNumber) == 36, "track record");
static_assert(offsetof(_tagCdrTrackInfo, dwStartSector) == 44, "track record");
static_assert(offsetof(_tagCdrTrackInfo, dwTrackSize) == 48, "track record");
static_assert(offsetof(_tagCdrTrackInfo, dwNextWritable) == 56, "track record");

static_assert(sizeof(_tagOvWriteOptions) == 64, "write options");
static_assert(offsetof(_tagOvWriteOptions, dwTestWrite) == 4, "write options");
static_assert(offsetof(_tagOvWriteOptions, dwFlag8) == 8, "write options");
static_assert(offsetof(_tagOvWriteOptions, bBufferUnderrun) == 12, "write options");
static_assert(offsetof(_tagOvWriteOptions, bVerify) == 14, "write options");
static_assert(offsetof(_tagOvWriteOptions, bDvdRam) == 15, "write options");
static_assert(offsetof(_tagOvWriteOptions, dwReadSpeed) == 16, "write options");
static_assert(offsetof(_tagOvWriteOptions, dwWriteSpeed) == 20, "write options");

static_assert(offsetof(_tagOvRecGestalt, dwAnswer) == 8, "gestalt record");
static_assert(offsetof(_tagOvRecGestalt, nHandle) == 16, "gestalt record");
#if defined(_M_IX86) || defined(__i386__)
static_assert(offsetof(_tagOvRecGestalt, pdwValue1) == 20, "gestalt record");
static_assert(offsetof(_tagOvRecGestalt, pdwValue2) == 24, "gestalt record");
static_assert(sizeof(_tagOvRecGestalt) == 48, "gestalt record");
#endif

// Event record the engine hands to the progress callback.
struct _tagOvProgressEvent {
    uint32_t dwCode;              // 0: OvProgressCodes
    uint32_t dwValue;             // 4: bar positions 0..1000
    char szText[256];             // 8
};

enum OvProgressCodes : uint32_t {
    OV_PROGRESS_SHOW = 0x01,         // the display opens, or stays open: the engine may be held here
    OV_PROGRESS_HOLD_POINT = OV_PROGRESS_SHOW,
    OV_PROGRESS_HIDE = 0x02,
    OV_PROGRESS_WHO = 0x11,          // the three text lines (szText)
    OV_PROGRESS_WHAT = 0x12,
    OV_PROGRESS_WHERE = 0x13,
    OV_PROGRESS_UPPER_SHOW = 0x21,
    OV_PROGRESS_UPPER_HIDE = 0x22,
    OV_PROGRESS_UPPER_POS = 0x23,
    OV_PROGRESS_LOWER_SHOW = 0x31,
    OV_PROGRESS_LOWER_HIDE = 0x32,
    OV_PROGRESS_LOWER_POS = 0x33,
    OV_PROGRESS_TIME_SHOW = 0x41,
    OV_PROGRESS_TIME_HIDE = 0x42,
    OV_PROGRESS_TIME_VALUE = 0x43,   // seconds the job is expected to take
    OV_PROGRESS_CANCEL_ON = 0x51,
    OV_PROGRESS_CANCEL_OFF = 0x52,
    OV_PROGRESS_CONTINUE = 0x53,     // the callback answers 0 to stop the operation
    OV_PROGRESS_TIME_RESET = 0x54,
    OV_PROGRESS_CANCEL_TEXT = 0x55,  // the Cancel button's text (szText)
    OV_PROGRESS_STATUS_HIDE = 0x61,  // the four status codes: no status, then the passes
    OV_PROGRESS_TEST_WRITE = 0x62,
    OV_PROGRESS_WRITE = 0x63,
    OV_PROGRESS_VERIFY = 0x64
};

// Kinds of a question (the low byte of Query's kind).
enum OvQueryKinds : uint32_t {
    OV_QUERY_INFORMATION = 0,
    OV_QUERY_OK_CANCEL = 1,
    OV_QUERY_YES_NO = 2,
    OV_QUERY_NONE = 3                // raised for the record: the program answers yes without asking
};

// Question the engine raises through the query callback; the answer is nonzero for OK or Yes.
struct _tagOvQuery {
    uint32_t dwKind;              // 0: OvQueryKinds
    const char* pszText;          // 4 on i686
    uint32_t dwCode1;
    uint32_t dwCode2;
    int32_t nValue;
};

// Kinds of a failure report.
enum OvErrorReportKinds : uint32_t {
    OV_ERROR_ENGINE = 0,          // dwCode 1-6: the recorder's error messages
    OV_ERROR_DEVICE = 1           // dwCode: the drive command's status, 0x2xx with sense data
};

// Failure report the engine hands to the error-report callback.
struct _tagOvErrorReport {
    uint32_t dwKind;              // 0: OvErrorReportKinds
    uint32_t dwCode;              // 4: 0x2xx drive command failures with sense data
    const uint8_t* pSense;        // 8 on i686: 18 bytes of fixed-format sense data, or null
    const uint8_t* pCdb;          // 12 on i686
    uint32_t dwCdbLength;         // 16
    uint32_t dwSector;            // 20: the sector concerned, 0xFFFFFFFF for none
    uint32_t dwShow;              // 24: nonzero when the failure is to be shown and logged
};

// The engine's file-status record (LibConvertFindDataToStat).
struct _tagOvStat {
    uint32_t dwOwner1;            // 0
    uint32_t dwOwner2;            // 4
    uint32_t dwMode;              // 8: word 2, POSIX-style type and permission bits
    uint32_t dwAttributes;        // 12: Win32 attributes
    uint32_t dwTime;              // 16: word 4, last write, seconds since 1970 (UTC)
    uint32_t dwSizeLow;           // 20
    uint32_t dwSizeHigh;          // 24
    uint32_t dwAccessTime;        // 28
    uint32_t dwCreationTime;      // 32
    uint32_t reserved[7];
};

#define OV_MODE_DIRECTORY 0x4000u
#define OV_MODE_FILE 0x8000u
#define OV_MODE_HIDDEN 0x20000000u  // engine flag: hidden entry

// Sizes of the disc manager's records (DiscMgrGetDiscHeader and the element records).
#define OV_DISC_HEADER_SIZE 880
#define OV_ELEMENT_SIZE 544
#define OV_ISO_HEADER_SIZE 2436
#define OV_TRACK_HEADER_SIZE 692

// Element record: 32-bit file system at offset 528. UDF 1.02 with OV_FS_UDF102, ISO 9660
// with every other value (3 is the usual one).
#define OV_ELEMENT_FILE_SYSTEM 528
#define OV_FS_ISO9660 3
#define OV_FS_UDF102 4
// Disc header: 32-bit close-session flag at 0, close-disc flag at 8, write mode at 228, the
// media catalog number (13 digits, not terminated; anything else: none) at 200.
// ISO 9660 header: volume label at 566 (32 bytes), 32-bit name rule at 2392 (0 ISO 9660
// names of the level at 2348, 1 or 2; any other value long names), directory depth limit
// byte at 2408.
#define OV_DISC_HEADER_MCN 200
#define OV_ISO_HEADER_LABEL 566
#define OV_ISO_HEADER_LEVEL 2348
#define OV_ISO_HEADER_NAMES 2392
#define OV_ISO_NAMES_ISO9660 0
// Extensions of IsoSetExtention / IsoGetExtention.
#define OV_ISO_EXTENSION_MODE2 2
#define OV_ISO_EXTENSION_JOLIET 8

static_assert(offsetof(_tagOvProgressEvent, szText) == 8, "progress event");
static_assert(sizeof(_tagOvStat) == 64, "stat record");
static_assert(offsetof(_tagOvStat, dwMode) == 8, "stat record");
static_assert(offsetof(_tagOvStat, dwTime) == 16, "stat record");
#if defined(_M_IX86) || defined(__i386__)
static_assert(offsetof(_tagOvQuery, pszText) == 4, "query record");
static_assert(offsetof(_tagOvErrorReport, pSense) == 8, "error record");
static_assert(offsetof(_tagOvErrorReport, pCdb) == 12, "error record");
static_assert(offsetof(_tagOvErrorReport, dwCdbLength) == 16, "error record");
static_assert(offsetof(_tagOvErrorReport, dwShow) == 24, "error record");
#endif

// Parse-tree callbacks take no arguments and return nonzero when every name was accepted.
typedef int(OVAPI* OvParseTreeCallBack)(void);
// UDF parse callback: (descriptor, file entry of the directory being listed or null,
// context); 0 stops the parse.
typedef int(OVAPI* OvUdfParseCallBack)(const void* descriptor, const void* directoryEntry,
                                       void* context);

// A 128-bit speed row: bit n set when whole speed n is offered.
typedef uint8_t OvSpeedRow[16];

// Engine callbacks receive the engine's event record (or a text for the report callback).
typedef int(OVAPI* OvEngineCallBack)(void* record);

// Opaque engine objects.
typedef void* OvDiscLayout;
typedef void* OvElement;

#ifdef __cplusplus
extern "C" {
#endif

// Life cycle, recorders, blanking, callbacks.
int OVAPI OveInit(void);
int OVAPI OveEnd(void);
int OVAPI CdrCheckVersionCompatibility(int version, int reserved);
int OVAPI OveSearchRecorder(int* count, _tagOVERECORDERINFO* records, int reserved, int flag);
int OVAPI OveSelectRecorder(_tagOVERECORDERINFO* record);
int OVAPI OveDeselectRecorder(int handle);
int OVAPI OveBlank(int handle, int kind);
int OVAPI OveSetTempDir(const char* folder);
int OVAPI OveProgressRegisterCallBack(OvEngineCallBack callback);
int OVAPI OveRegisterQueryCallBack(OvEngineCallBack callback);
int OVAPI OveRegisterErrorReportCallBack(OvEngineCallBack callback);

// Recorder queries and settings.
int OVAPI OvRecGestaltInit(_tagOvRecGestalt* request, int selector);
int OVAPI OvRecGestalt(_tagOvRecGestalt* request);
int OVAPI OvRecSetSpeedDirect(int handle, int mediumKind, int readSpeed, int writeSpeed);
int OVAPI OvCacheSetCacheSize(int bytes);

// Drive commands and capability queries.
int OVAPI CdrIsMount(int handle);
int OVAPI CdrIsTrayOpen(int handle);
int OVAPI CdrLoadEject(int handle, int close);
int OVAPI CdrPreventAllow(int handle, int lock, int reserved);
int OVAPI CdrGetDiscInfo(int handle, _tagCdrDiscInfo* info);
int OVAPI CdrGetTrackInfo(int handle, _tagCdrTrackInfo* info);
int OVAPI CdrGetMediumMaxTno(int profile);
int OVAPI CdrGetCurrentProfile(int handle, int* profile);
int OVAPI CdrGetDVDStructure(int handle, uint8_t* record);
int OVAPI CdrGetWriteMediumCap(int handle);
int OVAPI CdrGetWriteModeCap(int handle);
int OVAPI CdrGetWriteModeCapRecInfo(_tagOVERECORDERINFO* record);
int OVAPI CdrGetWriteSpeedCap(int handle, int kind, uint8_t* row);
int OVAPI CdrGetDVDWriteSpeedCapEx(int handle, int kind, uint8_t* row);
int OVAPI CdrGetWriteSpeedCapEx(int handle, uint8_t* row);
int OVAPI CdrConvertDVDWriteLogicalSpeed(int handle, int speed, int kind);
int OVAPI CdrGetNoUsbLimit(void);
int OVAPI CdrSetNoUsbLimit(int noLimit);
int OVAPI CdrBUFRCap(int handle, int* kind);
int OVAPI CdrBUFRDefaultCap(int handle);
int OVAPI CdrBUFRDefaultCapOnTest(int handle);
int OVAPI CdrGetRestrictedOverwriteCap(int handle);
int OVAPI CdrReadFormatCapacityEx(int handle, int formatType, int reserved1, int reserved2);
int OVAPI CdrDVDRMultiBorderReadCap(int handle);
int OVAPI CdrDVDRMultiBorderWriteCap(int handle);
int OVAPI CdrDVDpRMultiSessionReadCap(int handle);
int OVAPI CdrDVDpRMultiSessionWriteCap(int handle);
int OVAPI CdrDVDpRDLMultiSessionReadCap(int handle);
int OVAPI CdrDVDpRDLMultiSessionWriteCap(int handle);
int OVAPI CdrIsGenericRecorder(int handle);
int OVAPI CdrIsGenericRecorderId(uint32_t recorderId);
int OVAPI CdrRead(int handle, void* buffer, int sector, int count, int reserved, int sectorSize);
int OVAPI CdrCopyPermitCap(int handle, int writeMode);

// Disc manager: disc layout, elements, recording.
OvDiscLayout OVAPI DiscMgrNew(void);
int OVAPI DiscMgrClose(OvDiscLayout layout);
int OVAPI DiscMgrFirstIso(void);
OvElement OVAPI DiscMgrAddElement(OvDiscLayout layout, int kind);
int OVAPI DiscMgrGetDiscHeader(OvDiscLayout layout, void* record);
int OVAPI DiscMgrSetDiscHeader(OvDiscLayout layout, const void* record);
int OVAPI DiscMgrGetElementTrackHdr(OvElement element, void* record);
int OVAPI DiscMgrSetElementTrackHdr(OvElement element, const void* record);
int OVAPI DiscMgrSetbCdText(int value1, int value2, int value3);
int OVAPI DiscMgrSetbEnhancedCD(int value);
int OVAPI DiscMgrSetAppendMode(int mode);
int OVAPI DiscMgrStandBy(int handle, _tagOvWriteOptions* options, OvDiscLayout layout);
int OVAPI DiscMgrRecord(int handle, _tagOvWriteOptions* options, OvDiscLayout layout);
int OVAPI DiscMgrStandDown(int handle, _tagOvWriteOptions* options, OvDiscLayout layout);
int OVAPI DiscMgrCueSheetGetSize(void);
int OVAPI DiscMgrCueSheetSave(void* buffer);
int OVAPI DiscMgrCueSheetRestore(const void* buffer);
int OVAPI DiscMgrRmIsoImg(void);
int OVAPI DiscMgrRmCdTextImg(void);

// ISO 9660 image building and parsing.
int OVAPI Iso9660GetElement(OvElement element, void* record);
int OVAPI Iso9660SetElement(OvElement element, const void* record);
int OVAPI Iso9660GetHeader(OvElement element, void* record);
int OVAPI Iso9660SetHeader(OvElement element, const void* record);
int OVAPI Iso9660GetParseTreeFn(OvParseTreeCallBack* saved);
int OVAPI Iso9660SetParseTreeFn(OvParseTreeCallBack callback);
int OVAPI Iso9660SetonTheFly(int onTheFly);
// 1 when the volume information of an ISO header (2436 bytes) keeps to the ISO 9660 character
// sets: d-characters, a-characters, file identifiers and digit dates.
int OVAPI Iso9660CheckPVDInfo(const void* record);
int OVAPI IsoCheckDirName(const char* name);
int OVAPI IsoCheckFileName(const char* name);
int OVAPI IsoCheckName95NT4(const char* name, int reserved);
int OVAPI IsoGetExtention(int extension);
int OVAPI IsoSetExtention(int extension, int value);
int OVAPI IsoSetSpecial(int special, int value);
int OVAPI IsofAddFileBlocks(int blocks);
int OVAPI IsofAddPathTblSize(int bytes);
int OVAPI IsofAddPathTblSizePD(int bytes);
int OVAPI IsofGetFileBlocks(void);
int OVAPI IsofGetPVDParam(int handle, int start, uint32_t* descriptor, uint32_t* value1,
                          uint32_t* value2, char* identifier);
int OVAPI IsofGetSVDParam(int handle, int start, uint32_t* descriptor, uint32_t* value1,
                          uint32_t* value2, char* identifier);
int OVAPI IsofSrcAddPath(const char* sourcePath, uint32_t size);
int OVAPI IsofTreeGetBadTree(void);
int OVAPI IsofVolumeGetOrigin(void);
int OVAPI BadFileName(int reserved, const char* relativePath);
int OVAPI BadDirName(int reserved, const char* relativePath);

// UDF 1.02 elements and parsing.
void* OVAPI Udf102AddElement(void* parent, void* buffer, const char* sourcePath, const char* name,
                             void* stat, uint32_t location);
void* OVAPI Udf102GetFileList(void);
int OVAPI Udf102GetParseTreeFn(OvParseTreeCallBack* saved);
int OVAPI Udf102SetParseTreeFn(OvParseTreeCallBack callback);
int OVAPI Udf102ParseExecEx(int handle, int startSector, int bufferSize, void* callback,
                            void* context, int depthLimit);
int OVAPI Udf102SetDummyLeadOut(int dummyLeadOut);
// Writes a recorded UDF identifier as text of the system code page.
int OVAPI utlUdfNameToSystem(const uint8_t* identifier, int length, char* buffer, int bufferLength);

// ISO 9660 file database.
int OVAPI DBDirAdd(int parent, const char* name, int depth, const char* text);
int OVAPI DBDirGetCount(void);
int OVAPI DBDirSetInfo(int dir, uint32_t time, uint32_t mode);
int OVAPI DBDirSetOwner(int dir, uint32_t owner1, uint32_t owner2);
int OVAPI DBFileAdd(int dir, const char* name, uint32_t location, uint32_t size, uint32_t time,
                    uint32_t mode, const char* text);
int OVAPI DBFileCreate(int dir);
int OVAPI DBFileSave(int dir);
int OVAPI DBFileSetOwner(int dir, int file, uint32_t owner1, uint32_t owner2);

// Utilities.
int OVAPI LibConvertFindDataToStat(const void* findData, void* stat);
int OVAPI LibGarbageMem(void);
int OVAPI LibInvalid(void* buffer, int value);
int OVAPI LibMbSlen(const char* text);
int OVAPI LibStrlen(const char* text);

// Message texts: a database and a table, each named by four characters, and a message number.
#define OV_TEXT_CODE(a, b, c, d) \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))
enum OvTextCodes : uint32_t {
    // Databases.
    OV_DB_RECORDER = OV_TEXT_CODE('R', 'C', 'D', 'R'),
    OV_DB_DEVICE = OV_TEXT_CODE('S', 'C', 'S', 'I'),
    OV_DB_SENSE = OV_TEXT_CODE('R', 'R', 'R', 'W'),
    OV_DB_COPY = OV_TEXT_CODE('C', 'O', 'P', 'Y'),
    OV_DB_CDTEXT = OV_TEXT_CODE('T', 'E', 'X', 'T'),
    OV_DB_DISC_MANAGER = OV_TEXT_CODE('D', 'M', 'G', 'R'),
    OV_DB_VERIFY = OV_TEXT_CODE('D', 'U', 'D', 'F'),
    OV_DB_QUESTIONS = OV_TEXT_CODE('Q', 'S', 'T', 'D'),
    // Tables.
    OV_TABLE_ERRORS = OV_TEXT_CODE('E', 'R', 'R', 'O'),
    OV_TABLE_IO_STATUS = OV_TEXT_CODE('I', 'O', 'S', 'T'),
    OV_TABLE_SENSE_KEY = OV_TEXT_CODE('S', 'K', 'E', 'Y'),
    OV_TABLE_SENSE_CODE = OV_TEXT_CODE('S', 'C', 'O', 'D'),
    OV_TABLE_PANEL = OV_TEXT_CODE('P', 'N', 'E', 'L'),
    OV_TABLE_WHO = OV_TEXT_CODE('D', 'W', 'H', 'O'),
    OV_TABLE_WRITE = OV_TEXT_CODE('W', 'R', 'I', 'T'),
    OV_TABLE_BLANK = OV_TEXT_CODE('B', 'L', 'A', 'N'),
    OV_TABLE_RECORD = OV_TEXT_CODE('R', 'E', 'C', 'D')
};

// Message texts and the engine's report.
char* OVAPI StringDbGet(uint32_t database, uint32_t table, int message);
int OVAPI StringDbFree(char* text);
int OVAPI ReportPrint(const char* text);
int OVAPI ReportRegisterCallBack(OvEngineCallBack callback);
// Raises a question to the registered query callback.
int OVAPI Query(int kind, uint32_t code1, uint32_t code2, int value);

#ifdef __cplusplus
}
#endif

// Every function the programs bind by name, for binding tables: X(name).
#define OV_ENGINE_FUNCTIONS(X)                                                                  \
    X(OveInit) X(OveEnd) X(CdrCheckVersionCompatibility) X(OveSearchRecorder)                   \
    X(OveSelectRecorder) X(OveDeselectRecorder) X(OveBlank) X(OveSetTempDir)                    \
    X(OveProgressRegisterCallBack) X(OveRegisterQueryCallBack) X(OveRegisterErrorReportCallBack) \
    X(OvRecGestaltInit) X(OvRecGestalt) X(OvRecSetSpeedDirect) X(OvCacheSetCacheSize)           \
    OV_DEVICE_FUNCTIONS(X)                                                                      \
    X(DiscMgrNew) X(DiscMgrClose) X(DiscMgrFirstIso) X(DiscMgrAddElement)                       \
    X(DiscMgrGetDiscHeader) X(DiscMgrSetDiscHeader) X(DiscMgrGetElementTrackHdr)                \
    X(DiscMgrSetElementTrackHdr) X(DiscMgrSetbCdText) X(DiscMgrSetbEnhancedCD)                  \
    X(DiscMgrSetAppendMode) X(DiscMgrStandBy) X(DiscMgrRecord) X(DiscMgrStandDown)              \
    X(DiscMgrCueSheetGetSize) X(DiscMgrCueSheetSave) X(DiscMgrCueSheetRestore)                  \
    X(DiscMgrRmIsoImg) X(DiscMgrRmCdTextImg)                                                    \
    X(Iso9660GetElement) X(Iso9660SetElement) X(Iso9660GetHeader) X(Iso9660SetHeader)          \
    X(Iso9660GetParseTreeFn) X(Iso9660SetParseTreeFn) X(Iso9660SetonTheFly)                     \
    X(IsoCheckDirName) X(IsoCheckFileName) X(IsoCheckName95NT4) X(IsoGetExtention)              \
    X(IsoSetExtention) X(IsoSetSpecial) X(IsofAddFileBlocks) X(IsofAddPathTblSize)              \
    X(IsofAddPathTblSizePD) X(IsofGetFileBlocks) X(IsofGetPVDParam) X(IsofGetSVDParam)          \
    X(IsofSrcAddPath) X(IsofTreeGetBadTree) X(IsofVolumeGetOrigin) X(BadFileName) X(BadDirName)  \
    X(Udf102AddElement) X(Udf102GetFileList) X(Udf102GetParseTreeFn) X(Udf102SetParseTreeFn)    \
    X(Udf102ParseExecEx) X(Udf102SetDummyLeadOut) X(utlUdfNameToSystem)                         \
    X(DBDirAdd) X(DBDirGetCount) X(DBDirSetInfo) X(DBDirSetOwner) X(DBFileAdd)                  \
    X(DBFileCreate) X(DBFileSave) X(DBFileSetOwner)                                             \
    X(LibConvertFindDataToStat) X(LibGarbageMem) X(LibInvalid) X(LibMbSlen) X(LibStrlen)        \
    X(StringDbGet) X(StringDbFree) X(ReportPrint) X(ReportRegisterCallBack) X(Query)

// The drive commands live in OVDEVICE.dll; OVENGINE.dll exports them too.
#define OV_DEVICE_FUNCTIONS(X)                                                                  \
    X(CdrIsMount) X(CdrIsTrayOpen) X(CdrLoadEject) X(CdrPreventAllow) X(CdrGetDiscInfo)         \
    X(CdrGetTrackInfo) X(CdrGetMediumMaxTno) X(CdrGetCurrentProfile) X(CdrGetDVDStructure)      \
    X(CdrGetWriteMediumCap) X(CdrGetWriteModeCap) X(CdrGetWriteModeCapRecInfo)                  \
    X(CdrGetWriteSpeedCap) X(CdrGetDVDWriteSpeedCapEx) X(CdrGetWriteSpeedCapEx)                 \
    X(CdrConvertDVDWriteLogicalSpeed) X(CdrGetNoUsbLimit) X(CdrSetNoUsbLimit) X(CdrBUFRCap)     \
    X(CdrBUFRDefaultCap) X(CdrBUFRDefaultCapOnTest) X(CdrGetRestrictedOverwriteCap)             \
    X(CdrReadFormatCapacityEx) X(CdrDVDRMultiBorderReadCap) X(CdrDVDRMultiBorderWriteCap)       \
    X(CdrDVDpRMultiSessionReadCap) X(CdrDVDpRMultiSessionWriteCap)                              \
    X(CdrDVDpRDLMultiSessionReadCap) X(CdrDVDpRDLMultiSessionWriteCap) X(CdrIsGenericRecorder)  \
    X(CdrIsGenericRecorderId) X(CdrRead) X(CdrCopyPermitCap)
