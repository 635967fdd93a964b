// Disc image files: the data track of a layout laid out from sector 0 and written to a file,
// as 2048-byte sectors or, with the raw switch, as 2352-byte mode 1 sectors with sync,
// header, EDC and ECC.
#include "EngineInternal.h"

#include <algorithm>

#include "OvDevice.h"
#include "OvLayout.h"
#include "OvSettings.h"
#include "RawSector.h"

namespace {

int g_rawImage = 0;

const size_t kRawSectorSize = OVD_RAW_SECTOR;

// Writes the session to a new file beside the target and moves it into place when complete.
bool WriteImageFile(const SessionImage& image, bool raw, const std::string& path)
{
    std::string temp = path + ".tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Report("The image file cannot be created: " + path + "\n");
        return false;
    }
    const uint32_t chunk = 256;
    std::vector<uint8_t> data(chunk * kSectorSize);
    std::vector<uint8_t> out(chunk * kRawSectorSize);
    bool ok = true;
    for (uint32_t sector = 0; ok && sector < image.length; sector += chunk) {
        uint32_t count = std::min(chunk, image.length - sector);
        if (!image.ReadSectors(image.start + sector, count, data.data())) {
            Report("A source file of the layout cannot be read.\n");
            ok = false;
            break;
        }
        const uint8_t* bytes = data.data();
        DWORD size = count * kSectorSize;
        if (raw) {
            for (uint32_t i = 0; i < count; ++i)
                MakeRawSector(OVD_FORM_MODE1, sector + i, data.data() + i * kSectorSize, out.data() + i * kRawSectorSize);
            bytes = out.data();
            size = count * kRawSectorSize;
        }
        DWORD written = 0;
        ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
        ok = ReportImageProgress(sector, count, image.length) && ok;
    }
    ok = CloseHandle(file) && ok;
    if (ok && !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Report("The image file cannot be written: " + path + "\n");
        ok = false;
    }
    if (!ok)
        DeleteFileA(temp.c_str());
    return ok;
}

} // namespace

extern "C" {

int OVAPI IsoSetRawImage(int raw)
{
    EngineLock lock;
    int previous = g_rawImage;
    g_rawImage = raw ? 1 : 0;
    return previous;
}

// Lays the layout's data track out from sector 0 and writes it to the file; nonzero when the
// image was written.
int OVAPI DiscMgrCreateIsoImage(int handle, OvDiscLayout layout, int, const char* path)
{
    if (!layout || !path || !*path || !IsLayoutHandle(layout))
        return 0;
    try {
        int index = DiscMgrGetNthFirst(layout, DMNODE_ISO9660);
        OvElement element = index >= 0 ? DiscMgrGetNthElement(layout, index) : nullptr;
        if (!element) {
            Report("The disc layout holds no data element.\n");
            return 0;
        }
        uint8_t record[OV_ELEMENT_SIZE] = {};
        uint8_t header[OV_ISO_HEADER_SIZE] = {};
        Iso9660GetElement(element, record);
        Iso9660GetHeader(element, header);
        _tagCdrDiscInfo disc = {};
        const bool dvd = CdrGetDiscInfo(handle, &disc) != 0 && disc.bDvd != 0;
        SessionImage image;
        std::string error;
        BOOL built = BuildDataSession(record, header, 0, dvd, image, error);
        if (!built) {
            Report(error + "\n");
            return 0;
        }
        bool raw;
        {
            EngineLock lock;
            raw = g_rawImage != 0;
        }
        return WriteImageFile(image, raw, path) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
