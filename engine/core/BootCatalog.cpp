// Bootable data discs: the boot image (a floppy image or, in no-emulation mode, the boot image
// file of the settings) is taken before a write and placed behind the files of the ISO 9660
// session with a boot catalog that a boot record volume descriptor points to.
//
// The stand-in's floppy drive is an image file named in VirtualRecorders.ini beside the DLLs:
// [Floppy] Image=<path, relative to that folder or absolute>.
#include "EngineInternal.h"

#include <string.h>

#include "ByteOrder.h"
#include "OvSettings.h"

namespace {

const uint32_t kFloppy12 = 1228800;
const uint32_t kFloppy144 = 1474560;
const uint32_t kFloppy288 = 2949120;
const uint64_t kMaxNoEmulationBytes = 0xFFFFull * 512;

struct BootState {
    int bootable = 0;
    int media = -1;                  // boot media type of the catalog, -1 when no image is held
    std::vector<uint8_t> image;
};

BootState& BootStateOf()
{
    static BootState* s_state = new BootState();
    return *s_state;
}

std::string ModuleFolder()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&BootStateOf), &module);
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string text(path, length);
    size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

std::string FloppyImagePath()
{
    std::string folder = ModuleFolder();
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("Floppy", "Image", "", value, MAX_PATH, (folder + "VirtualRecorders.ini").c_str());
    std::string path = value;
    if (path.empty())
        return path;
    bool absolute = path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
    return absolute ? path : folder + path;
}

bool ReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "The boot image cannot be read: " + path;
        return false;
    }
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok && (size.QuadPart <= 0 || static_cast<uint64_t>(size.QuadPart) > limit)) {
        error = "The boot image is empty or too large: " + path;
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
             read == bytes.size();
        if (!ok)
            error = "The boot image cannot be read: " + path;
    }
    CloseHandle(file);
    return ok;
}

} // namespace

bool BootImageSectors(uint32_t* sectors)
{
    EngineLock lock;
    const BootState& s = BootStateOf();
    if (!s.bootable || s.media < 0)
        return false;
    *sectors = static_cast<uint32_t>((s.image.size() + kSectorSize - 1) / kSectorSize);
    return true;
}

void PlaceBootImage(uint32_t catalogSector, SessionImage& image, std::vector<uint8_t>& bootRecord)
{
    EngineLock lock;
    const BootState& s = BootStateOf();
    const uint32_t imageSector = catalogSector + 1;
    // Boot record volume descriptor.
    bootRecord.assign(kSectorSize, 0);
    bootRecord[0] = 0;
    memcpy(&bootRecord[1], "CD001", 5);
    bootRecord[6] = 1;
    memcpy(&bootRecord[7], "EL TORITO SPECIFICATION", 23);
    PutLe32(&bootRecord[71], catalogSector);
    // Catalog: validation entry, then the initial entry.
    std::vector<uint8_t> catalog(kSectorSize, 0);
    catalog[0] = 1;
    catalog[1] = 0; // x86
    memcpy(&catalog[4], "KELTO FERNCASTLE", 16);
    catalog[30] = 0x55;
    catalog[31] = 0xAA;
    uint32_t sum = 0;
    for (int i = 0; i < 32; i += 2)
        sum += uint32_t(catalog[i]) | (uint32_t(catalog[i + 1]) << 8);
    PutLe16(&catalog[28], (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
    uint8_t* entry = &catalog[32];
    entry[0] = 0x88;
    entry[1] = static_cast<uint8_t>(s.media);
    PutLe16(entry + 2, 0);   // the default load segment
    entry[4] = 0;
    uint32_t load = s.media == 0 ? static_cast<uint32_t>((s.image.size() + 511) / 512) : 1;
    PutLe16(entry + 6, load);
    PutLe32(entry + 8, imageSector);
    image.blocks[catalogSector] = catalog;
    std::vector<uint8_t> data(s.image);
    data.resize((data.size() + kSectorSize - 1) / kSectorSize * kSectorSize, 0);
    image.blocks[imageSector] = data;
}

bool BootSessionAt(int handle, int start)
{
    uint8_t sector[2048];
    for (int n = 16; n < 48; ++n) {
        if (!CdrRead(handle, sector, start + n, 1, 0, kSectorSize))
            return false;
        if (memcmp(sector + 1, "CD001", 5) != 0 || sector[0] == 255)
            return false;
        if (sector[0] == 0 && memcmp(sector + 7, "EL TORITO SPECIFICATION", 23) == 0)
            return true;
    }
    return false;
}

extern "C" {

int OVAPI BootCdSetBootable(int bootable)
{
    EngineLock lock;
    BootStateOf().bootable = bootable ? 1 : 0;
    if (!bootable) {
        BootStateOf().media = -1;
        BootStateOf().image.clear();
    }
    return 1;
}

// Takes the boot image: in no-emulation mode the settings' file, otherwise the floppy in the
// drive, which must be a 1.2, 1.44 or 2.88 MB floppy. 1 when it was taken, 0 (with the reason
// in the report) when not.
int OVAPI BootCdGetFDImage(void)
{
    std::string imagePath;
    bool noEmulation = BootNoEmulation(&imagePath);
    std::vector<uint8_t> bytes;
    std::string error;
    int media = -1;
    if (noEmulation) {
        if (imagePath.empty()) {
            Report("No boot image file is set for a disc without emulation.\n");
            return 0;
        }
        if (!ReadWholeFile(imagePath, kMaxNoEmulationBytes, bytes, error)) {
            Report(error + "\n");
            return 0;
        }
        media = 0;
    } else {
        std::string floppy = FloppyImagePath();
        if (floppy.empty() || GetFileAttributesA(floppy.c_str()) == INVALID_FILE_ATTRIBUTES) {
            Report("There is no floppy in the drive.\n");
            return 0;
        }
        if (!ReadWholeFile(floppy, kFloppy288, bytes, error)) {
            Report(error + "\n");
            return 0;
        }
        if (bytes.size() == kFloppy12)
            media = 1;
        else if (bytes.size() == kFloppy144)
            media = 2;
        else if (bytes.size() == kFloppy288)
            media = 3;
        else {
            Report("The floppy image is not of a 1.2, 1.44 or 2.88 MB floppy: " + std::to_string(bytes.size()) +
                   " bytes.\n");
            return 0;
        }
    }
    EngineLock lock;
    BootStateOf().media = media;
    BootStateOf().image.swap(bytes);
    return 1;
}

// 1 when the session from the given sector carries a boot record, else 0.
int OVAPI BootCdGetExtention(int handle, int start)
{
    try {
        return start >= 0 && BootSessionAt(handle, start) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
