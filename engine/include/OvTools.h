// Engine functions of the disc writer's device and disc tools: the drive list, identification
// and bus texts, the recorder status record, read speeds, battery, rewrite speeds, sub-channel
// numbers, erase times and erasing.
#pragma once

#include "OvEngine.h"

// Drive-information record of GasGetDriveInfo (64 bytes).
struct _tagOvGasDriveInfo {
    int32_t nTarget;              // 0
    int32_t nLun;                 // 4
    int32_t nHostAdapter;         // 8
    uint32_t reserved12;          // 12
    int32_t nBusType;             // 16: code for CdrGetBusTypeName
    char szVendor[9];             // 20
    char szProduct[17];           // 29
    uint8_t reserved46[18];       // 46
};

// Capability record of a recorder (488 bytes); the word at 484 holds the read capabilities.
struct _tagOvRecCaps {
    uint8_t reserved0[484];
    uint32_t dwReadCaps;          // 484
};
#define OV_READCAP_ISRC (1u << 21)
#define OV_READCAP_MCN (1u << 22)

// Recorder status record of CdrGetRecHandle; valid while the handle is open.
struct _tagOvRecStatus {
    const _tagOvRecCaps* pCaps;   // 0
    uint8_t reserved[20 - sizeof(void*)];
    uint32_t dwExtraBusType;      // 20: code for CdrGetExtraBusTypeName
    int32_t nDriveIndex;          // 24: 0 for A: to 25 for Z:, -1 without a drive letter
    uint32_t reserved28;
    char szVendor[9];             // 32
    char szProduct[17];           // 41
    char szRevision[5];           // 58
    uint8_t reserved63;
};

// Battery record of CdrGetBatteryInfo (40 bytes); -1 in a field means unknown.
struct _tagOvBatteryInfo {
    int32_t nCharge;              // 0
    int32_t nFullCharge;          // 4
    int32_t nTime2;               // 8
    int32_t reserved12;
    int32_t nTime1;               // 16
    int32_t reserved20;
    int32_t nTime3;               // 24
    int32_t reserved28[2];
    uint32_t dwState;             // 36: bits 0-3
};

// Device record of CdrGetGasHandle (72 bytes); valid while the handle is open.
struct _tagOvGasDevice {
    uint8_t reserved0[56];
    uint8_t bHostAdapter;         // 56
    uint8_t bTarget;              // 57
    uint8_t bLun;                 // 58
    uint8_t reserved59[6];
    uint8_t bBusType;             // 65
    uint8_t reserved66[6];
};

// Bus type codes.
enum OvBusType { OV_BUS_SCSI = 0, OV_BUS_ATAPI = 1, OV_BUS_USB = 2, OV_BUS_1394 = 3 };

// Erase kinds of CdrGetBlankInfo and DiscMgrBlankDisc.
enum OvBlankKind { OV_BLANK_FULL = 0, OV_BLANK_QUICK = 1, OV_BLANK_FORMAT = 7 };

static_assert(sizeof(_tagOvGasDriveInfo) == 64, "drive record");
static_assert(offsetof(_tagOvGasDriveInfo, nBusType) == 16, "drive record");
static_assert(offsetof(_tagOvGasDriveInfo, szVendor) == 20, "drive record");
static_assert(offsetof(_tagOvGasDriveInfo, szProduct) == 29, "drive record");
static_assert(offsetof(_tagOvRecCaps, dwReadCaps) == 484, "capability record");
static_assert(offsetof(_tagOvRecStatus, dwExtraBusType) == 20, "status record");
static_assert(offsetof(_tagOvRecStatus, szVendor) == 32, "status record");
static_assert(offsetof(_tagOvRecStatus, szProduct) == 41, "status record");
static_assert(offsetof(_tagOvRecStatus, szRevision) == 58, "status record");
static_assert(offsetof(_tagOvBatteryInfo, nTime1) == 16, "battery record");
static_assert(offsetof(_tagOvGasDevice, bHostAdapter) == 56, "device record");
static_assert(offsetof(_tagOvGasDevice, bBusType) == 65, "device record");
static_assert(sizeof(_tagOvGasDevice) == 72, "device record");
static_assert(offsetof(_tagOvBatteryInfo, dwState) == 36, "battery record");

#ifdef __cplusplus
extern "C" {
#endif

// Drive list: the record of drive index (0, 1, ...); 0 past the last drive.
int OVAPI GasGetDriveInfo(int index, _tagOvGasDriveInfo* record);
// 0 when the drive library is loaded.
int OVAPI GasGetLoadAspiDllStatus(void);
// Adapter and target scan of the older platforms: the bus code of host adapter h (its own
// target ID and name, 256 bytes, filled) or -1 without it; the drive index of an address or -1;
// the record of a drive index; the identification of an address (device type 0x7F where
// nothing answers).
int OVAPI GasTestHA(int hostAdapter, int* ownId, char* name);
int OVAPI GasGetDriveIndex(int hostAdapter, int target, int lun, int busType, int reserved);
int OVAPI GasGetDriveInfoByIndex(int index, _tagOvGasDriveInfo* record);
int OVAPI CdrGetInfo(int hostAdapter, int target, int lun, int busType, int* deviceType, char* vendor,
                     char* product, char* revision, int* extraBus);
// Identification of the drive a record names: device type (5 for a recorder), vendor (9),
// product (17) and revision (5) buffers, extra bus code. 0 or above on success, -1 unknown.
int OVAPI CdrGetInfoEx(const _tagOvGasDriveInfo* record, int* deviceType, char* vendor,
                       char* product, char* revision, int* extraBus, int reserved);
// Bus texts into a buffer of 256 bytes; the extra text only exists (nonzero) for some codes.
int OVAPI CdrGetBusTypeName(int code, char* text);
int OVAPI CdrGetExtraBusTypeName(int code, char* text);
int OVAPI CdrGetBusType(int handle);

// Recorder identity.
const _tagOvRecStatus* OVAPI CdrGetRecHandle(int handle);
const _tagOvGasDevice* OVAPI CdrGetGasHandle(int handle);
int OVAPI CdrIsRecorderId(uint32_t recorderId);
// Nonzero when the open handle is the recorder of drive letter index (0 = A).
int OVAPI CdrIsSameRecorder(int handle, int driveIndex);
int OVAPI CdrGetWriteMediumCapRecInfo(const _tagOVERECORDERINFO* record);

// Read speeds and battery.
int OVAPI CdrGetReadSpeedCap(int handle, int kind, uint8_t* row);
int OVAPI CdrGetDVDReadSpeedCap(int handle, int kind, uint8_t* row);
int OVAPI CdrBatteryInfoCap(int handle);
int OVAPI CdrGetBatteryInfo(int handle, _tagOvBatteryInfo* info);

// Medium queries: a DVD-RW in restricted overwrite, a DVD-RAM.
int OVAPI CdrCheckDVDRWRo(int handle);
int OVAPI CdrCheckDVDRAM(int handle);
// Lowest and highest rewrite speed of a rewritable CD in the recorder.
int OVAPI CdrGetRWInfo(int handle, int* lowest, int* highest);
// Sub-channel reply. Format 1 (16 bytes) the current position of an audio playback: byte 1
// the audio status (0x11 playing, 0x12 paused, 0x13 completed, 0x15 none), bytes 8-11 the
// absolute sector and 12-15 the sector within the track, big-endian. Formats 2 (the media
// catalog number) and 3 (the ISRC of a track) fill 28 bytes: byte 8 bit 7 valid, text from 9.
int OVAPI CdrReadSUBCHANNEL(int handle, int msf, int format, uint8_t* reply, int length, int track);
// Audio playback of the disc's tracks through the system's wave output: whether the drive
// plays audio; play sectors from a start sector (it must lie in an audio track, and the
// playback ends at that track's end at the latest); pause
// (resume 0) or resume (1); a stop of the unit (start 0) ends the playback.
int OVAPI CdrPlayAudioCap(int handle);
int OVAPI CdrPlayAudio(int handle, int sector, int count);
int OVAPI CdrPauseResume(int handle, int resume);
int OVAPI CdrStartStopUnit(int handle, int start, int immediate);
// Estimated seconds of an erase kind at a speed.
int OVAPI CdrGetBlankInfo(int handle, int kind, int* seconds, int speed);

// OVENGINE.dll: the track after the recorded ones, erasing by kind, the beep, the buffer count,
// library versions and the progress state.
int OVAPI CdrGetNextTrackInfo(int handle, _tagCdrTrackInfo* info);
int OVAPI DiscMgrBlankDisc(int handle, int speed, int kind, int reserved);
int OVAPI LibBeep(void);
// Times the recorder's buffer protection stepped in during the last write.
int OVAPI OvRecGetBufrCount(int handle, int* count);
// Name and version text of engine library index (0, 1, ...); 0 past the last. Buffers of 64.
int OVAPI OveGetDLLVersion2(int index, char* name, char* version);
// Copyright text of engine library index (0, 1, ...), lines parted by "\n"; 0 past the last.
// Buffer of 256.
int OVAPI OveGetDLLCopyright(int index, char* text);
// Whether the engine shows a progress now, and its who, what and where texts (NULL or empty
// when it has none).
int OVAPI ProgressIsShow(void);
const char* OVAPI ProgressGetWho(void);
const char* OVAPI ProgressGetWhat(void);
const char* OVAPI ProgressGetWhere(void);

#ifdef __cplusplus
}
#endif

// Mechanical status of a drive (CdrGetMechanicalStatus, 24 bytes; the Ex form fills 68).
struct _tagOvMechStatus {
    uint32_t dwSize;              // 0
    uint32_t dwTrayOpen;          // 4
    uint32_t dwMounted;           // 8
    uint32_t dwLocked;            // 12
    uint32_t dwChanger;           // 16
    uint32_t dwFault;             // 20: nonzero when the mechanism reports a problem
};
struct _tagOvMechStatusEx {
    _tagOvMechStatus status;
    uint32_t reserved[11];
};
static_assert(offsetof(_tagOvMechStatus, dwFault) == 20, "mechanical status");
static_assert(sizeof(_tagOvMechStatusEx) == 68, "mechanical status");

#ifdef __cplusplus
extern "C" {
#endif

// Nonzero when the open handle is an optical recorder / the engine's image recorder.
int OVAPI OveIsRecorder(int handle);
int OVAPI OveIsVirtualRecorder(int handle);
int OVAPI CdrGetMechanicalStatus(int handle, _tagOvMechStatus* status);
int OVAPI CdrGetMechanicalStatusEx(int handle, _tagOvMechStatusEx* status);
// Waits up to the seconds for the drive to be ready; nonzero when it is.
int OVAPI CdrWaitBusy(int handle, int seconds);
// Nonzero when a usable medium is in the closed tray; the tray state when asked.
int OVAPI CdrIsMountEx(int handle, int* trayOpen);
// Lifts the tray lock of each listed recorder.
int OVAPI CdrDriveUnlock(int count, const _tagOVERECORDERINFO* records);
// Releases an open recorder (and its tray lock).
int OVAPI CdrDeselectRecorder(int handle);
// Drive letter index (0 = A) of a device handle, -1 when it has none.
int OVAPI GasGetDriveIndexFromHandle(const _tagOvGasDevice* device);
// OVENGINE.dll: the mixed-mode-add switch of the inserted disc's analysis.
int OVAPI DiscMgrSetbMixModeAdd(int value);
int OVAPI DiscMgrGetbMixModeAdd(void);

#ifdef __cplusplus
}
#endif
