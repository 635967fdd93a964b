// Engine switches the disc writer sets at start-up and from its settings: the structure-size
// check, the drive tables, the beep, cue-sheet printing, debug and diagnostic modes, boot
// emulation, wave format, MP3 decoding, the UDF file cache, the work and high-speed folders,
// the PCM file list and the UDF blank-check and unblock switches.
#include "EngineInternal.h"

#include <string.h>

#include "OvSettings.h"


namespace {

// Sizes of the records the engine exchanges with the program, as this engine is built.
const uint32_t kSizeRecord[8] = {132, 268, 88, 96, 64, 1692, 756, 1680};

struct Switches {
    int beep = 1;
    int cdPlus = 0;
    int printCueSheet = 1;
    int debugMode = 0;
    int diagnosticMode = 0;
    int noEmulation = 0;
    std::string bootImage;
    int waveNewFormat = 0;
    int mp3OnTheFly = 0;
    int explorerOnTheFly = 0;
    int udfFileCache = 0xA00000;
    int addGeneric = 0;
    int driveTables = 0;
    int blankCheckUdf = 1;
    std::string workRoot;
    std::string highSpeedRoot;
    std::vector<std::string> pcmFiles;
    bool pcmListCreated = false;
};

Switches& State()
{
    static Switches* s_switches = new Switches();
    return *s_switches;
}

} // namespace

bool EngineBeepEnabled()
{
    EngineLock lock;
    return State().beep != 0;
}

bool BootNoEmulation(std::string* image)
{
    EngineLock lock;
    if (image)
        *image = State().bootImage;
    return State().noEmulation != 0;
}

bool WaveNewFormat()
{
    EngineLock lock;
    return State().waveNewFormat != 0;
}

extern "C" {

// TRUE when every size the program was built with matches this engine's.
int OVAPI OveAPIChkVerPlenar(const void* record)
{
    if (!record)
        return 0;
    uint32_t sizes[33] = {};
    memcpy(sizes, record, sizeof(uint32_t));
    if (sizes[0] != 132)
        return 0;
    memcpy(sizes, record, 132);
    for (int i = 0; i < 8; ++i) {
        if (sizes[i] != kSizeRecord[i])
            return 0;
    }
    for (int i = 8; i < 33; ++i) {
        if (sizes[i] != 0)
            return 0;
    }
    return 1;
}

// The drive tables of the virtual recorders are read when the engine starts; these only mark
// which table the program asked for.
int OVAPI GasInitBlockORVENCDD(void)
{
    EngineLock lock;
    State().driveTables |= 1;
    return 1;
}

int OVAPI GasInitBlockORVENCDD_Reg9598(void)
{
    EngineLock lock;
    State().driveTables |= 2;
    return 1;
}

int OVAPI GasEnableBlankChkORVENUDF(void)
{
    EngineLock lock;
    State().blankCheckUdf = 1;
    return 1;
}

// No packet-writing driver holds the virtual recorders: nothing to unblock.
int OVAPI CdrUDFUnblock(int handle, int, int)
{
    return handle != OV_NO_RECORDER ? 1 : 0;
}

// Generic recorders are offered by the recorder search from now on.
int OVAPI CdrSetModeAddGeneric(int add)
{
    EngineLock lock;
    int previous = State().addGeneric;
    State().addGeneric = add ? 1 : 0;
    return previous;
}

int OVAPI LibSetBeep(int beep)
{
    EngineLock lock;
    State().beep = beep;
    return 1;
}

int OVAPI LibGetBeep(void)
{
    EngineLock lock;
    return State().beep;
}

int OVAPI DiscMgrSetCdPlus(int cdPlus)
{
    EngineLock lock;
    State().cdPlus = cdPlus ? 1 : 0;
    return 1;
}

int OVAPI DiscMgrGetCdPlus(void)
{
    EngineLock lock;
    return State().cdPlus;
}

int OVAPI DiscMgrSetPrintCueSheet(int print)
{
    EngineLock lock;
    State().printCueSheet = print ? 1 : 0;
    return 1;
}

int OVAPI DiscMgrGetPrintCueSheet(void)
{
    EngineLock lock;
    return State().printCueSheet;
}

int OVAPI CdrSetDebugMode(int on)
{
    EngineLock lock;
    State().debugMode = on ? 1 : 0;
    return 1;
}

int OVAPI CdrSetDiagnosticMode(int on)
{
    EngineLock lock;
    State().diagnosticMode = on ? 1 : 0;
    return 1;
}

int OVAPI BootCdSetNoEmulationMode(int on, const char* bootImage)
{
    EngineLock lock;
    State().noEmulation = on ? 1 : 0;
    State().bootImage = bootImage ? bootImage : "";
    return 1;
}

int OVAPI SetWaveNewFormat(int on)
{
    EngineLock lock;
    State().waveNewFormat = on ? 1 : 0;
    return 1;
}

int OVAPI Mp3SetOnthefly(int on)
{
    EngineLock lock;
    State().mp3OnTheFly = on ? 1 : 0;
    return 1;
}

int OVAPI DiscMgrCdExplorerSetOntheFly(int on)
{
    EngineLock lock;
    State().explorerOnTheFly = on ? 1 : 0;
    return 1;
}

int OVAPI Udf102SetFileCacheSize(int bytes)
{
    EngineLock lock;
    if (bytes < 0x10000)
        return 0;
    State().udfFileCache = bytes;
    return 1;
}

int OVAPI DiscMgrSetWorkRoot(const char* folder)
{
    if (!folder)
        return 0;
    EngineLock lock;
    State().workRoot = folder;
    return 1;
}

// The folder text stays valid until the next DiscMgrSetWorkRoot.
const char* OVAPI DiscMgrGetWorkRoot(void)
{
    EngineLock lock;
    return State().workRoot.c_str();
}

int OVAPI DiscMgrSetHighSpeedRoot(const char* folder)
{
    if (!folder)
        return 0;
    EngineLock lock;
    State().highSpeedRoot = folder;
    return 1;
}

const char* OVAPI DiscMgrGetHighSpeedRoot(void)
{
    EngineLock lock;
    return State().highSpeedRoot.c_str();
}

// Audio formats decoded beside WAV (0x10 MP3, 0x20 WMA): the virtual recorders take WAV only.
int OVAPI AudioGetSupportFormat(void)
{
    return 0;
}

// The list of PCM files the engine made while decoding audio for a write.
int OVAPI PCM_FileListCreate(void)
{
    EngineLock lock;
    State().pcmFiles.clear();
    State().pcmListCreated = true;
    return 1;
}

// Deletes the listed files and forgets them.
int OVAPI PCM_FileListRemoveAllFile(void)
{
    EngineLock lock;
    for (const std::string& path : State().pcmFiles)
        DeleteFileA(path.c_str());
    State().pcmFiles.clear();
    return 1;
}

int OVAPI PCM_FileListRemoveAll(void)
{
    EngineLock lock;
    State().pcmFiles.clear();
    State().pcmListCreated = false;
    return 1;
}

} // extern "C"
