// Engine start, version check, recorder search and selection. The recorders themselves live in
// the device layer (OVDEVICE.dll).
#include "EngineInternal.h"

#include "OvDevice.h"

namespace {

// Guards the variables below. DllMain creates it at process attach, so EngineLock must not be used
// before that, for instance from a static constructor.
CRITICAL_SECTION g_lock;
bool g_started = false;
std::string* g_tempDir = nullptr;
int g_cacheSize = 0;
OvEngineCallBack g_progressCallBack = nullptr;
OvEngineCallBack g_queryCallBack = nullptr;
OvEngineCallBack g_errorReportCallBack = nullptr;

} // namespace

EngineLock::EngineLock() { EnterCriticalSection(&g_lock); }
EngineLock::~EngineLock() { LeaveCriticalSection(&g_lock); }

OvEngineCallBack ProgressCallBack()
{
    EngineLock lock;
    // The pointer is copied under the lock, which is released on return, so a later registration
    // does not change what the caller already holds.
    return g_progressCallBack;
}

OvEngineCallBack QueryCallBack()
{
    EngineLock lock;
    return g_queryCallBack;
}

OvEngineCallBack ErrorReportCallBack()
{
    EngineLock lock;
    return g_errorReportCallBack;
}

bool EngineStarted()
{
    EngineLock lock;
    return g_started;
}

uint32_t WriteCacheBatches(uint32_t least, uint32_t batchBytes)
{
    EngineLock lock;
    // A cache of 1,000,000 bytes with batches of 65,536 gives 15, returned unless least is higher.
    // A batch size of zero skips the division and yields least. The cast keeps its value because
    // OvCacheSetCacheSize refuses negative sizes.
    const uint32_t batches = batchBytes != 0 ? static_cast<uint32_t>(g_cacheSize) / batchBytes : 0;
    return batches > least ? batches : least;
}

extern "C" {

int OVAPI OveInit(void)
{
    EngineLock lock;
    int status = OvdStartup();
    // Only status 0 counts as started; after any other status the recorder calls keep refusing.
    g_started = status == 0;
    return status;
}

int OVAPI OveEnd(void)
{
    EngineLock lock;
    if (!g_started)
        return 0;
    OvdShutdown();
    g_started = false;
    // Callbacks must be registered again after a restart, while the temp folder and cache size
    // survive.
    g_progressCallBack = g_queryCallBack = g_errorReportCallBack = nullptr;
    return 1;
}

// Accepts callers of the same interface generation that do not ask for more than it offers.
int OVAPI CdrCheckVersionCompatibility(int version, int)
{
    int offered = OvdGetInterfaceVersion();
    // With 312 offered, 300 to 312 pass, while 299 and 313 fail.
    return (version > 0 && version <= offered && version / 100 == offered / 100) ? 1 : 0;
}

int OVAPI OveSearchRecorder(int* count, _tagOVERECORDERINFO* records, int, int)
{
    if (!count || !records)
        return 0;
    EngineLock lock;
    *count = 0;
    // The count is already zero here, so a caller that ignores the result still sees no recorders.
    if (!g_started)
        return 0;
    return OvdGetRecorders(count, records, OV_MAX_RECORDERS);
}

int OVAPI OveSelectRecorder(_tagOVERECORDERINFO* record)
{
    EngineLock lock;
    if (!g_started || !record)
        return OV_NO_RECORDER;
    return OvdOpenRecorder(record);
}

int OVAPI OveDeselectRecorder(int handle)
{
    EngineLock lock;
    if (!g_started)
        return 0;
    return OvdCloseRecorder(handle);
}

int OVAPI OveSetTempDir(const char* folder)
{
    // Allocating the string can throw, and the exception must not cross the C interface. Unwinding
    // releases the lock before the handler runs.
    try {
        EngineLock lock;
        if (!folder)
            return 0;
        if (!g_tempDir)
            g_tempDir = new std::string();
        *g_tempDir = folder;
        return 1;
    } catch (...) {
        return 0;
    }
}

int OVAPI OvCacheSetCacheSize(int bytes)
{
    EngineLock lock;
    if (bytes < 0)
        return 0;
    g_cacheSize = bytes;
    return 1;
}

int OVAPI OveProgressRegisterCallBack(OvEngineCallBack callback)
{
    EngineLock lock;
    // Null removes the callback.
    g_progressCallBack = callback;
    return 1;
}

int OVAPI OveRegisterQueryCallBack(OvEngineCallBack callback)
{
    EngineLock lock;
    g_queryCallBack = callback;
    return 1;
}

int OVAPI OveRegisterErrorReportCallBack(OvEngineCallBack callback)
{
    EngineLock lock;
    g_errorReportCallBack = callback;
    return 1;
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_lock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        delete g_tempDir;
        g_tempDir = nullptr;
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}
