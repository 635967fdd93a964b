// Progress places, hex report lines, the platform value and the DVD-Video job the stand-in's
// recorders cannot run.
#include "EngineInternal.h"

#include <stdio.h>
#include <string.h>

#include "OvRecording.h"

namespace {

OvEngineCallBack g_specialQuery = nullptr;
OvEngineCallBack g_specialQueryEx = nullptr;

} // namespace

OvEngineCallBack SpecialQueryCallBackEx()
{
    EngineLock lock;
    return g_specialQueryEx;
}

extern "C" {

int OVAPI OvRegisterSpecialQueryCallBack(OvEngineCallBack callback)
{
    EngineLock lock;
    g_specialQuery = callback;
    return 1;
}

int OVAPI OvRegisterSpecialQueryCallBackEx(OvEngineCallBack callback)
{
    EngineLock lock;
    g_specialQueryEx = callback;
    return 1;
}

int OVAPI ProgressShowWhere(const char* text)
{
    RaiseProgress(OV_PROGRESS_WHERE, 0, text ? text : "");
    return 1;
}

int OVAPI IsofPathMessage(int, const char* path)
{
    return ProgressShowWhere(path);
}

char* OVAPI LibByte2HexString(uint8_t value, char* text)
{
    if (!text)
        return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    size_t length = strlen(text);
    text[length] = kDigits[value >> 4];
    text[length + 1] = kDigits[value & 15];
    text[length + 2] = 0;
    return text;
}

int OVAPI ReportPrintHex(const uint8_t* bytes, int count)
{
    if (!bytes || count < 0)
        return 0;
    std::string line;
    for (int i = 0; i < count; ++i) {
        char pair[4] = {};
        LibByte2HexString(bytes[i], pair);
        line += pair;
        line += ' ';
    }
    Report(line);
    return 1;
}

uint32_t OVAPI LibGetCurrentTime(void)
{
    return GetTickCount();
}

int OVAPI LibGetplatform(void)
{
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version))
        return 0;
#pragma GCC diagnostic pop
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 1000 + static_cast<int>(version.dwMinorVersion);
    if (version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1))
        return 2600;
    return 2195;
}

int OVAPI MakeDvdVideo(int, void*, const char*, const char*, int)
{
    Report("The recorder cannot make DVD-Video discs.\n");
    return 0;
}

} // extern "C"
