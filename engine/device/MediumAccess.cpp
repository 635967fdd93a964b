// Medium images of the virtual recorders: sector reads and writes, finished sessions, blanking,
// fault switches, and the medium commands a person at the drive would carry out.
#include "DeviceLayer.h"

#include "OvDevice.h"

#include <stdlib.h>
#include <string.h>

namespace {

const uint32_t kSectorSize = 2048;

HANDLE OpenImage(const std::string& folder, bool write)
{
    std::string path = MediumState::ImagePath(folder);
    return CreateFileA(path.c_str(), write ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ,
                       FILE_SHARE_READ, nullptr, write ? OPEN_ALWAYS : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SeekSector(HANDLE file, uint32_t sector)
{
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(sector) * kSectorSize;
    return SetFilePointerEx(file, offset, nullptr, FILE_BEGIN) != 0;
}

BOOL WriteImageSectors(const std::string& folder, uint32_t sector, uint32_t count, const void* data)
{
    HANDLE file = OpenImage(folder, true);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD bytes = count * kSectorSize;
    DWORD written = 0;
    BOOL ok = SeekSector(file, sector) && WriteFile(file, data, bytes, &written, nullptr) &&
              written == bytes;
    CloseHandle(file);
    return ok;
}

// Copies sectors within the image (descriptor copies of overwritable media).
BOOL CopyImageSectors(const std::string& folder, uint32_t from, uint32_t to, uint32_t count)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(count) * kSectorSize);
    return ReadImageSectors(folder, from, count, buffer.data()) &&
           WriteImageSectors(folder, to, count, buffer.data());
}

// Sector 256 holds the anchor of a UDF session that starts at sector 0.
bool HasUdfAnchorAt256(const std::string& folder)
{
    uint8_t sector[kSectorSize];
    if (!ReadImageSectors(folder, 256, 1, sector))
        return false;
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + sector[i]);
    }
    uint32_t location = sector[12] | (sector[13] << 8) | (sector[14] << 16) | (uint32_t(sector[15]) << 24);
    return sector[0] == 2 && sector[1] == 0 && sum == sector[4] && location == 256;
}

bool RecorderWritesKind(const RecorderSlot& slot, int kind)
{
    return kind >= 0 && (slot.spec.record.dwWriteMediumMask & (1u << kind)) != 0;
}

std::string Word(const std::string& text, size_t* pos)
{
    size_t begin = text.find_first_not_of(' ', *pos);
    if (begin == std::string::npos) {
        *pos = text.size();
        return std::string();
    }
    size_t end = text.find(' ', begin);
    if (end == std::string::npos)
        end = text.size();
    *pos = end;
    return text.substr(begin, end - begin);
}

// Exchanges the media of two folders; each folder keeps its tray and lock.
BOOL SwapMedia(const std::string& folder, const std::string& other)
{
    MediumState a = MediumState::Read(folder);
    MediumState b = MediumState::Read(other);
    std::string imageA = MediumState::ImagePath(folder);
    std::string imageB = MediumState::ImagePath(other);
    std::string temp = imageA + ".swap";
    DeleteFileA(temp.c_str());
    bool hadA = GetFileAttributesA(imageA.c_str()) != INVALID_FILE_ATTRIBUTES;
    bool hadB = GetFileAttributesA(imageB.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (hadA && !MoveFileA(imageA.c_str(), temp.c_str()))
        return FALSE;
    if (hadB)
        MoveFileA(imageB.c_str(), imageA.c_str());
    if (hadA)
        MoveFileA(temp.c_str(), imageB.c_str());
    MediumState newA = b;
    newA.trayOpen = a.trayOpen;
    newA.locked = a.locked;
    MediumState newB = a;
    newB.trayOpen = b.trayOpen;
    newB.locked = b.locked;
    return newA.Write(folder) && newB.Write(other);
}

} // namespace

BOOL ReadImageSectors(const std::string& folder, uint32_t sector, uint32_t count, void* buffer)
{
    HANDLE file = OpenImage(folder, false);
    if (file == INVALID_HANDLE_VALUE) {
        // Sectors never written read as zeros within the recorded area.
        memset(buffer, 0, static_cast<size_t>(count) * kSectorSize);
        return TRUE;
    }
    DWORD bytes = count * kSectorSize;
    DWORD read = 0;
    BOOL ok = SeekSector(file, sector) && ReadFile(file, buffer, bytes, &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return FALSE;
    if (read < bytes)
        memset(static_cast<uint8_t*>(buffer) + read, 0, bytes - read);
    return TRUE;
}

extern "C" {

int OVAPI OvdGetFault(int handle, const char* name, int defaultValue)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot || !name)
        return defaultValue;
    return MediumState::Fault(slot->spec.mediumFolder, name, defaultValue);
    DEVICE_CATCH(defaultValue)
}

int OVAPI OvdGetWritableArea(int handle, uint32_t* start, uint32_t* freeSectors, int* overwritable)
{
    DEVICE_TRY
    if (!start || !freeSectors || !overwritable)
        return OVD_MEDIUM_NONE;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return OVD_MEDIUM_NONE;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (!medium.HasUsableMedium())
        return OVD_MEDIUM_NONE;
    if (medium.writeProtected || !RecorderWritesKind(*slot, medium.kind) ||
        (medium.recorded != MediumState::kBlank && medium.recorded != MediumState::kAppendable))
        return OVD_MEDIUM_NOT_WRITABLE;
    *start = medium.NextSessionStart();
    uint32_t capacity = medium.capacity;
    if (MediumState::Fault(slot->spec.mediumFolder, "Full", 0))
        capacity = *start;
    *freeSectors = capacity > *start ? capacity - *start : 0;
    *overwritable = medium.IsOverwritable() ? 1 : 0;
    return OVD_MEDIUM_WRITABLE;
    DEVICE_CATCH(OVD_MEDIUM_NONE)
}

int OVAPI OvdWriteSectors(int handle, uint32_t sector, const void* data, uint32_t count)
{
    DEVICE_TRY
    if (!data || count == 0)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (!medium.HasUsableMedium() || static_cast<uint64_t>(sector) + count > medium.capacity)
        return 0;
    return WriteImageSectors(slot->spec.mediumFolder, sector, count, data) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdFinishSession(int handle, uint32_t start, uint32_t length, int complete,
                           int closeDisc, int descriptorKind)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    const std::string& folder = slot->spec.mediumFolder;
    MediumState medium = MediumState::Read(folder);
    if (!medium.HasUsableMedium())
        return 0;
    MediumSession session;
    session.start = start;
    session.length = length;
    session.complete = complete != 0;
    medium.sessions.push_back(session);
    if (!complete)
        medium.recorded = MediumState::kOpen;
    else if (closeDisc || medium.NextSessionStart() >= medium.capacity)
        medium.recorded = MediumState::kClosed;
    else
        medium.recorded = MediumState::kAppendable;
    // An overwritable medium keeps one track: the newest volume descriptors are copied to the
    // start of the medium, where readers look for them.
    // Sector 256 is overwritten only where it holds the anchor of an earlier UDF session;
    // anywhere else it may hold data that the new session carries over.
    if (complete && start > 0 && medium.IsOverwritable()) {
        if (descriptorKind == OVD_DESCRIPTORS_ISO) {
            CopyImageSectors(folder, start + 16, 16, 4);
            if (HasUdfAnchorAt256(folder)) {
                std::vector<uint8_t> zero(kSectorSize, 0);
                WriteImageSectors(folder, 256, 1, zero.data());
            }
        } else if (descriptorKind == OVD_DESCRIPTORS_UDF && HasUdfAnchorAt256(folder)) {
            CopyImageSectors(folder, start + 16, 16, 3);
            // The anchor's tag names the sector it lies in.
            uint8_t anchor[kSectorSize];
            if (ReadImageSectors(folder, start + 256, 1, anchor)) {
                anchor[12] = 0;
                anchor[13] = 1;
                anchor[14] = anchor[15] = 0;
                uint8_t sum = 0;
                for (int i = 0; i < 16; ++i) {
                    if (i != 4)
                        sum = uint8_t(sum + anchor[i]);
                }
                anchor[4] = sum;
                WriteImageSectors(folder, 256, 1, anchor);
            }
        }
    }
    return medium.Write(folder) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdBlankMedium(int handle, int full)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    const std::string& folder = slot->spec.mediumFolder;
    MediumState medium = MediumState::Read(folder);
    if (!medium.HasUsableMedium() || !medium.rewritable || medium.writeProtected ||
        !RecorderWritesKind(*slot, medium.kind))
        return 0;
    // A minimum blank forgets the sessions; a full blank also clears the written sectors.
    std::string image = MediumState::ImagePath(folder);
    if (full)
        DeleteFileA(image.c_str());
    medium.sessions.clear();
    medium.recorded = MediumState::kBlank;
    return medium.Write(folder) ? 1 : 0;
    DEVICE_CATCH(0)
}

// Commands: open, close, lock, unlock, insert <kind> [capacity], remove, swap <folder>,
// fault <name> <value>. Nonzero on success.
int OVAPI OvdMediumCommand(const char* mediumFolder, const char* command)
{
    DEVICE_TRY
    if (!mediumFolder || !*mediumFolder || !command)
        return 0;
    std::string folder = mediumFolder;
    std::string text = command;
    size_t pos = 0;
    std::string verb = Word(text, &pos);
    std::string rest = text.substr(pos);
    size_t first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    DeviceLock lock;
    MediumState medium = MediumState::Read(folder);
    if (lstrcmpiA(verb.c_str(), "open") == 0) {
        if (medium.locked)
            return 0;
        return MediumState::WriteTray(folder, true);
    }
    if (lstrcmpiA(verb.c_str(), "close") == 0)
        return MediumState::WriteTray(folder, false);
    if (lstrcmpiA(verb.c_str(), "lock") == 0 || lstrcmpiA(verb.c_str(), "unlock") == 0)
        return MediumState::WriteLock(folder, lstrcmpiA(verb.c_str(), "lock") == 0);
    if (lstrcmpiA(verb.c_str(), "insert") == 0) {
        // The capacity, when given, is the last word; the kind may hold a blank ("DVD+R DL").
        std::string kindName = rest;
        int capacity = 0;
        size_t space = rest.find_last_of(' ');
        if (space != std::string::npos) {
            const char* tail = rest.c_str() + space + 1;
            char* end = nullptr;
            long value = strtol(tail, &end, 10);
            if (end && *end == 0 && value > 0) {
                capacity = static_cast<int>(value);
                kindName = rest.substr(0, space);
            }
        }
        int kind = MediumKindFromName(kindName);
        if (kind < 0 || !MediumState::Load(folder, kind))
            return 0;
        if (capacity > 0) {
            MediumState loaded = MediumState::Read(folder);
            loaded.capacity = static_cast<uint32_t>(capacity);
            return loaded.Write(folder);
        }
        return 1;
    }
    if (lstrcmpiA(verb.c_str(), "remove") == 0) {
        medium.loaded = false;
        medium.kind = -1;
        medium.sessions.clear();
        DeleteFileA(MediumState::ImagePath(folder).c_str());
        return medium.Write(folder);
    }
    if (lstrcmpiA(verb.c_str(), "swap") == 0) {
        if (rest.empty())
            return 0;
        CreateDirectoryA(rest.c_str(), nullptr);
        return SwapMedia(folder, rest);
    }
    if (lstrcmpiA(verb.c_str(), "fault") == 0) {
        size_t p = 0;
        std::string name = Word(rest, &p);
        std::string value = Word(rest, &p);
        if (name.empty())
            return 0;
        CreateDirectoryA(folder.c_str(), nullptr);
        return WritePrivateProfileStringA("Faults", name.c_str(),
                                          value.empty() ? nullptr : value.c_str(),
                                          (folder + "\\Medium.ini").c_str());
    }
    return 0;
    DEVICE_CATCH(0)
}

} // extern "C"
