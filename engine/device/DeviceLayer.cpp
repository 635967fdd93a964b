/*
 * Keeps the table of configured recorders and the handles that stand for them. OvdStartup fills
 * the table from the configuration, OvdOpenRecorder marks an entry open and returns its index plus
 * a base, and FindOpenRecorder turns that handle back into the entry. Startup, shutdown and
 * process detach delete the table, so a slot pointer may be used only while the device lock is
 * held. The lock itself is created in DllMain.
 */
#include "DeviceLayer.h"

#include "OvDevice.h"

namespace {

// The recorder at index 2 gets handle 1002.
const int kHandleBase = 1000;

HMODULE g_module = nullptr;
CRITICAL_SECTION g_lock;
bool g_started = false;
int g_interfaceVersion = 900;
int g_noUsbLimit = 0;
std::vector<RecorderSlot>* g_slots = nullptr;

std::string ConfigPath()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(g_module, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so it counts as a failure.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string text(path, length);
    size_t slash = text.find_last_of("\\/");
    return text.substr(0, slash == std::string::npos ? 0 : slash + 1) + "VirtualRecorders.ini";
}

void ClearSlots()
{
    // A lock of this process ends with it.
    if (g_slots) {
        for (RecorderSlot& slot : *g_slots) {
            // The lock is kept in the medium folder and would outlast the table.
            if (slot.locked)
                MediumState::WriteLock(slot.spec.mediumFolder, false);
        }
    }
    delete g_slots;
    g_slots = nullptr;
}

} // namespace

DeviceLock::DeviceLock() { EnterCriticalSection(&g_lock); }
DeviceLock::~DeviceLock() { LeaveCriticalSection(&g_lock); }

RecorderSlot* FindOpenRecorder(int handle)
{
    if (!g_slots || handle < kHandleBase)
        return nullptr;
    size_t index = static_cast<size_t>(handle - kHandleBase);
    if (index >= g_slots->size() || !(*g_slots)[index].open)
        return nullptr;
    return &(*g_slots)[index];
}

RecorderSlot* FindRecorderByRecord(const _tagOVERECORDERINFO* record)
{
    if (!g_slots || !record)
        return nullptr;
    size_t index = record->dwDeviceIndex;
    if (index >= g_slots->size())
        return nullptr;
    RecorderSlot& slot = (*g_slots)[index];
    // Index and identifier must both match, so a record from an earlier configuration does not
    // reach another recorder in its place.
    if (slot.spec.record.dwRecorderId != record->dwRecorderId)
        return nullptr;
    return &slot;
}

RecorderSlot* FindRecorderById(uint32_t recorderId)
{
    if (!g_slots)
        return nullptr;
    for (RecorderSlot& slot : *g_slots) {
        if (slot.spec.record.dwRecorderId == recorderId)
            return &slot;
    }
    return nullptr;
}

int& NoUsbLimit() { return g_noUsbLimit; }

extern "C" int OVAPI OvdStartup(void)
{
    DEVICE_TRY
    DeviceLock lock;
    // Comes first, so handles from before end even when this startup fails.
    ClearSlots();
    g_started = false;
    g_noUsbLimit = 0;
    VirtualRecorderConfig config;
    if (!config.Load(ConfigPath()))
        return 3;
    g_interfaceVersion = config.interfaceVersion;
    // A configured failure: the interface version is already taken over, but no recorder exists.
    if (config.initResult != 0)
        return config.initResult;
    g_slots = new std::vector<RecorderSlot>();
    for (const VirtualRecorderSpec& spec : config.recorders) {
        RecorderSlot slot;
        slot.spec = spec;
        g_slots->push_back(slot);
    }
    g_started = true;
    return 0;
    DEVICE_CATCH(1)
}

extern "C" int OVAPI OvdShutdown(void)
{
    // Called before the lock is taken, so playback is not ended from inside it.
    StopAllAudioPlayback();
    DeviceLock lock;
    ClearSlots();
    g_started = false;
    return 1;
}

extern "C" int OVAPI OvdGetInterfaceVersion(void)
{
    DeviceLock lock;
    return g_interfaceVersion;
}

extern "C" int OVAPI OvdGetRecorders(int* count, _tagOVERECORDERINFO* records, int maxCount)
{
    if (!count || !records || maxCount < 0)
        return 0;
    DeviceLock lock;
    *count = 0;
    if (!g_started)
        return 0;
    int n = 0;
    for (const RecorderSlot& slot : *g_slots) {
        // *count becomes the number of records copied, not the number configured.
        if (n >= maxCount)
            break;
        records[n++] = slot.spec.record;
    }
    *count = n;
    return 1;
}

extern "C" int OVAPI OvdOpenRecorder(const _tagOVERECORDERINFO* record)
{
    DeviceLock lock;
    RecorderSlot* slot = FindRecorderByRecord(record);
    if (!slot || !slot->spec.selectable)
        return OV_NO_RECORDER;
    // A flag, not a counter: opening twice gives the same handle, and one close ends it.
    slot->open = true;
    return kHandleBase + static_cast<int>(record->dwDeviceIndex);
}

extern "C" int OVAPI OvdCloseRecorder(int handle)
{
    StopAudioPlayback(handle);
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    if (slot->locked)
        MediumState::WriteLock(slot->spec.mediumFolder, false);
    slot->open = false;
    slot->locked = false;
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        InitializeCriticalSection(&g_lock);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Releases tray locks still held when OvdShutdown was not called.
        ClearSlots();
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}
