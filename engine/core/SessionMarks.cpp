// Marks of a recorded ISO 9660 session that decide how a session added to it must be written:
// names longer than the 8.3 form, a data track in mode 2, and names holding characters the
// MS-DOS file system cannot take. The primary tree is walked from the session's primary volume
// descriptor; a damaged tree is walked only as far as it can be read and stays within bounds.
#include "EngineInternal.h"

#include "ByteOrder.h"

#include <string.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

const uint32_t kMarksAddressOffset = 150;
const size_t kMaxDirectories = 65536;
const uint32_t kMaxDirectoryBytes = 64u * 1024 * 1024;

struct Marks {
    bool longNames = false;
    bool foreignCharacters = false;
};

bool DosCharacter(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && strchr("_$%'-@~`!(){}^#&", c) != nullptr;
}

// One identifier of the primary tree, without its version.
void CheckName(const char* name, size_t length, bool folder, Marks& marks)
{
    std::string text(name, length);
    size_t version = text.find(';');
    if (version != std::string::npos)
        text.erase(version);
    if (!folder && !text.empty() && text.back() == '.')
        text.pop_back();
    size_t dot = folder ? std::string::npos : text.find('.');
    std::string base = dot == std::string::npos ? text : text.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (base.size() > 8 || extension.size() > 3)
        marks.longNames = true;
    for (char c : base + extension) {
        if (!DosCharacter(c))
            marks.foreignCharacters = true;
    }
}

// The primary volume descriptor of the session, and whether a Joliet one follows it.
bool ReadDescriptors(int handle, int start, uint8_t* pvd, bool& joliet)
{
    bool primary = false;
    joliet = false;
    uint8_t sector[kSectorSize];
    for (int n = 16; n < 48; ++n) {
        if (!CdrRead(handle, sector, start + n, 1, 0, kSectorSize))
            break;
        if (memcmp(sector + 1, "CD001", 5) != 0 || sector[0] == 255)
            break;
        if (sector[0] == 1 && !primary) {
            memcpy(pvd, sector, kSectorSize);
            primary = true;
        }
        if (sector[0] == 2 && sector[88] == '%' && sector[89] == '/')
            joliet = true;
    }
    return primary;
}

// Walks the directories breadth first; each directory sector is read once.
void WalkTree(int handle, uint32_t rootExtent, uint32_t rootSize, Marks& marks)
{
    std::vector<std::pair<uint32_t, uint32_t>> pending(1, std::make_pair(rootExtent, rootSize));
    std::set<uint32_t> seen;
    uint8_t sector[kSectorSize];
    for (size_t next = 0; next < pending.size() && seen.size() < kMaxDirectories; ++next) {
        const uint32_t extent = pending[next].first;
        const uint32_t size = std::min(pending[next].second, kMaxDirectoryBytes);
        if (!seen.insert(extent).second)
            continue;
        const uint32_t sectors = (size + kSectorSize - 1) / kSectorSize;
        for (uint32_t s = 0; s < sectors; ++s) {
            if (!CdrRead(handle, sector, int(extent + s), 1, 0, kSectorSize))
                return;
            for (uint32_t at = 0; at + 34 <= kSectorSize;) {
                const uint8_t* record = sector + at;
                const uint32_t length = record[0];
                const uint32_t idLength = record[32];
                if (length < 34 || at + length > kSectorSize || idLength == 0 || 33 + idLength > length)
                    break;
                at += length;
                if (idLength == 1 && (record[33] == 0 || record[33] == 1))
                    continue;
                const bool folder = (record[25] & 2) != 0;
                CheckName(reinterpret_cast<const char*>(record + 33), idLength, folder, marks);
                if (folder)
                    pending.push_back(std::make_pair(GetLe32(record + 2), GetLe32(record + 10)));
            }
        }
    }
}

// The recorded track that holds the sector: its data mode (1 or 2), 0 when none does.
uint32_t DataModeAt(int handle, int start)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrGetDiscInfo(handle, &info))
        return 0;
    const uint32_t address = uint32_t(start) + kMarksAddressOffset;
    for (uint32_t number = info.dwFirstTrack; number <= info.dwLastTrack && number <= 99; ++number) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = number;
        if (!CdrGetTrackInfo(handle, &track) || track.dwBlank)
            continue;
        if (address >= track.dwStartSector && address < track.dwStartSector + track.dwTrackSize)
            return track.dwDataMode;
    }
    return 0;
}

} // namespace

extern "C" {

// The three marks of the session that starts at the sector (1 set, 0 not): the first for names
// longer than 8.3, the second for a data track in mode 2, the third for names with characters
// outside the MS-DOS set (the first and third only for a session without Joliet names). 1 when the session's primary volume descriptor was read, else 0.
int OVAPI IsofGetExtention(int handle, int start, int* first, int* second, int* third)
{
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    if (third)
        *third = 0;
    try {
        uint8_t pvd[kSectorSize];
        bool joliet = false;
        if (start < 0 || !ReadDescriptors(handle, start, pvd, joliet))
            return 0;
        // The names of a session with Joliet names are read from that tree; its mark is
        // the Joliet one, and the primary tree's names say nothing.
        Marks marks;
        if (!joliet)
            WalkTree(handle, GetLe32(pvd + 156 + 2), GetLe32(pvd + 156 + 10), marks);
        const bool mode2 = memcmp(pvd + 1024, "CD-XA001", 8) == 0 || DataModeAt(handle, start) == 2;
        if (first)
            *first = marks.longNames ? 1 : 0;
        if (second)
            *second = mode2 ? 1 : 0;
        if (third)
            *third = marks.foreignCharacters ? 1 : 0;
        return 1;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
