// Engine switches and services the disc writer sets at start-up, from its settings and for
// its disc image command.
#pragma once

#include "OvEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Size of the structure-size record of OveAPIChkVerPlenar.
#define OV_SIZE_RECORD_BYTES 132

int OVAPI OveAPIChkVerPlenar(const void* sizeRecord);
int OVAPI GasInitBlockORVENCDD(void);
int OVAPI GasInitBlockORVENCDD_Reg9598(void);
int OVAPI GasEnableBlankChkORVENUDF(void);
int OVAPI CdrUDFUnblock(int handle, int value1, int value2);
int OVAPI CdrSetModeAddGeneric(int add);
int OVAPI LibSetBeep(int beep);
int OVAPI LibGetBeep(void);
int OVAPI DiscMgrSetCdPlus(int cdPlus);
int OVAPI DiscMgrGetCdPlus(void);
int OVAPI DiscMgrSetPrintCueSheet(int print);
int OVAPI DiscMgrGetPrintCueSheet(void);
int OVAPI CdrSetDebugMode(int on);
int OVAPI CdrSetDiagnosticMode(int on);
int OVAPI BootCdSetNoEmulationMode(int on, const char* bootImage);
int OVAPI SetWaveNewFormat(int on);
int OVAPI Mp3SetOnthefly(int on);
int OVAPI DiscMgrCdExplorerSetOntheFly(int on);
int OVAPI Udf102SetFileCacheSize(int bytes);
int OVAPI DiscMgrSetWorkRoot(const char* folder);
const char* OVAPI DiscMgrGetWorkRoot(void);
int OVAPI DiscMgrSetHighSpeedRoot(const char* folder);
const char* OVAPI DiscMgrGetHighSpeedRoot(void);
int OVAPI PCM_FileListCreate(void);
int OVAPI PCM_FileListRemoveAllFile(void);
int OVAPI PCM_FileListRemoveAll(void);
int OVAPI Iso9660GetonTheFly(void);
int OVAPI AudioGetSupportFormat(void);
int OVAPI IsoSetRawImage(int raw);
// Writes the layout's data track as an image file; nonzero when written.
int OVAPI DiscMgrCreateIsoImage(int handle, OvDiscLayout layout, int reserved, const char* path);

// Boot discs: bootable switch, taking the boot image (1 taken, 0 not), boot record of a session.
int OVAPI BootCdSetBootable(int bootable);
int OVAPI BootCdGetFDImage(void);
int OVAPI BootCdGetExtention(int handle, int start);

// Marks of a recorded session (names longer than 8.3, mode 2, names outside the MS-DOS set).
int OVAPI IsofGetExtention(int handle, int start, int* first, int* second, int* third);

#ifdef __cplusplus
}
#endif
