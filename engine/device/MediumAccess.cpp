// Medium images of the virtual recorders: sector reads and writes, finished sessions, blanking,
// fault switches, and the medium commands a person at the drive would carry out.
#include "DeviceLayer.h"
#include "CdTextMedium.h"
#include "RawSector.h"

#include "OvDevice.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

const uint32_t kSectorSize = 2048;
const int kProfileRestrictedOverwrite = 19;
// Raw sectors formatted and read at a time.
const uint32_t kRawPiece = 64;

// A reader shares the image with the open files of a recording.
HANDLE OpenForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads bytes at an offset; what lies beyond the end of the file reads as zeros.
bool ReadAt(HANDLE file, uint64_t offset, void* buffer, DWORD bytes)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !ReadFile(file, buffer, bytes, &read, nullptr))
        return false;
    if (read < bytes)
        memset(static_cast<uint8_t*>(buffer) + read, 0, bytes - read);
    return true;
}

// The user bytes of CD sectors, taken from their raw sectors. A medium folder written before
// the raw image held every sector may keep data sectors only in a sector image beside it:
// a sector that is no data sector in the raw image is taken from there when it exists.
BOOL ReadCdUserSectors(const std::string& folder, uint32_t sector, uint32_t count, uint8_t* buffer)
{
    HANDLE file = OpenForReading(MediumState::RawImagePath(folder));
    HANDLE older = INVALID_HANDLE_VALUE;
    bool olderTried = false;
    std::vector<uint8_t> raw(size_t(kRawPiece) * OVD_RAW_SECTOR, 0);
    bool ok = true;
    for (uint32_t done = 0; ok && done < count; done += kRawPiece) {
        const uint32_t n = count - done < kRawPiece ? count - done : kRawPiece;
        if (file != INVALID_HANDLE_VALUE)
            ok = ReadAt(file, uint64_t(sector + done) * OVD_RAW_SECTOR, raw.data(), n * OVD_RAW_SECTOR);
        for (uint32_t i = 0; ok && i < n; ++i) {
            const uint8_t* from = raw.data() + size_t(i) * OVD_RAW_SECTOR;
            uint8_t* to = buffer + size_t(done + i) * kSectorSize;
            const uint32_t offset = RawUserDataOffset(from);
            if (offset) {
                memcpy(to, from + offset, kSectorSize);
                continue;
            }
            if (!olderTried) {
                older = OpenForReading(MediumState::ImagePath(folder));
                olderTried = true;
            }
            if (older != INVALID_HANDLE_VALUE)
                ok = ReadAt(older, uint64_t(sector + done + i) * kSectorSize, to, kSectorSize);
            else
                memset(to, 0, kSectorSize);
        }
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (older != INVALID_HANDLE_VALUE)
        CloseHandle(older);
    return ok ? TRUE : FALSE;
}

// shared: one of several handles that the writes of a recording keep open.
HANDLE OpenForWriting(const std::string& path, bool shared = false)
{
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       shared ? (FILE_SHARE_READ | FILE_SHARE_WRITE) : FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes whole sectors of the given size into an open file at sector * size. A damaged sector
// (the DamageSector switch) inside the range is recorded with its bytes inverted; a raw data
// sector keeps its sync and header, so that it still reads as a sector of its mode. The caller
// holds the handle alone: the write moves its file position.
BOOL WriteSectorsAt(HANDLE file, uint32_t sectorSize, uint32_t sector, uint32_t count, const void* data,
                    int damage)
{
    DWORD bytes = count * sectorSize;
    DWORD written = 0;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> damaged;
    if (damage >= 0 && static_cast<uint32_t>(damage) >= sector &&
        static_cast<uint32_t>(damage) < sector + count) {
        damaged.assign(source, source + bytes);
        uint8_t* bad = damaged.data() + size_t(static_cast<uint32_t>(damage) - sector) * sectorSize;
        const uint32_t from = sectorSize == OVD_RAW_SECTOR ? RawPayloadOffset(bad) : 0;
        for (uint32_t i = from; i < sectorSize; ++i)
            bad[i] = static_cast<uint8_t>(~bad[i]);
        source = damaged.data();
    }
    // A plain write at the file position: one with an offset of its own costs a round trip to
    // the host's server each time under the compatibility layer.
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(uint64_t(sector) * sectorSize);
    if (!SetFilePointerEx(file, offset, nullptr, FILE_BEGIN))
        return FALSE;
    // In pieces of at most 1 MiB, which the host's page cache takes faster than larger writes.
    const DWORD kPiece = 1024 * 1024;
    for (DWORD done = 0; done < bytes; done += written) {
        const DWORD piece = bytes - done < kPiece ? bytes - done : kPiece;
        if (!WriteFile(file, source + done, piece, &written, nullptr) || written != piece)
            return FALSE;
    }
    return TRUE;
}

BOOL WriteSectorsTo(const std::string& path, uint32_t sectorSize, uint32_t sector, uint32_t count,
                    const void* data, int damage)
{
    HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL ok = WriteSectorsAt(file, sectorSize, sector, count, data, damage);
    return CloseHandle(file) && ok;
}

BOOL WriteImageSectors(const std::string& folder, uint32_t sector, uint32_t count, const void* data,
                       int damage = -1)
{
    return WriteSectorsTo(MediumState::ImagePath(folder), kSectorSize, sector, count, data, damage);
}


// Sector 256 holds the anchor of a UDF session that starts at sector 0.
bool HasUdfAnchorAt256(const std::string& folder)
{
    uint8_t sector[kSectorSize];
    if (!ReadImageSectors(folder, false, 256, 1, sector))
        return false;
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + sector[i]);
    }
    uint32_t location = sector[12] | (sector[13] << 8) | (sector[14] << 16) | (uint32_t(sector[15]) << 24);
    return sector[0] == 2 && sector[1] == 0 && sum == sector[4] && location == 256;
}

// The volume structure descriptor in a sector: 1 for the ISO 9660 terminator, 2 for any
// other ISO 9660 or UDF recognition descriptor, 0 for none.
int StructureDescriptor(const uint8_t* sector)
{
    static const char* const kIds[] = {"CD001", "BEA01", "NSR02", "TEA01", "BOOT2", "CDW02"};
    for (const char* id : kIds) {
        if (memcmp(sector + 1, id, 5) == 0 && sector[6] == 1)
            return sector[0] == 255 && memcmp(id, "CD001", 5) == 0 ? 1 : 2;
    }
    return 0;
}

// Copies the volume structure descriptors of the session at start to sector 16 and clears
// older ones behind them. The UDF recognition descriptors and the anchor go along only where
// sector 256 holds the anchor of an earlier UDF session: anywhere else it may hold data that
// the new session carries over, and without the anchor only the ISO 9660 descriptors lead
// readers to the session.
void CopySessionDescriptors(const std::string& folder, uint32_t start, bool udf)
{
    const uint32_t kArea = 16;
    std::vector<uint8_t> fresh(kArea * kSectorSize), old(kArea * kSectorSize);
    if (!ReadImageSectors(folder, false, start + 16, kArea, fresh.data()) ||
        !ReadImageSectors(folder, false, 16, kArea, old.data()))
        return;
    const bool anchorAt256 = HasUdfAnchorAt256(folder);
    uint32_t count = 0;
    for (uint32_t i = 0; i < kArea; ++i) {
        int kind = StructureDescriptor(&fresh[i * kSectorSize]);
        if (kind == 0)
            break;
        count = i + 1;
        if (kind == 1 && !(udf && anchorAt256))
            break;
    }
    uint32_t stale = 0;
    for (uint32_t i = 0; i < kArea && StructureDescriptor(&old[i * kSectorSize]) != 0; ++i)
        stale = i + 1;
    std::vector<uint8_t> area(static_cast<size_t>(std::max(count, stale)) * kSectorSize, 0);
    memcpy(area.data(), fresh.data(), static_cast<size_t>(count) * kSectorSize);
    if (!area.empty())
        WriteImageSectors(folder, 16, static_cast<uint32_t>(area.size() / kSectorSize), area.data());
    if (!anchorAt256)
        return;
    uint8_t anchor[kSectorSize] = {};
    if (udf && ReadImageSectors(folder, false, start + 256, 1, anchor)) {
        // The anchor's tag names the sector it lies in.
        anchor[12] = 0;
        anchor[13] = 1;
        anchor[14] = anchor[15] = 0;
        uint8_t sum = 0;
        for (int i = 0; i < 16; ++i) {
            if (i != 4)
                sum = uint8_t(sum + anchor[i]);
        }
        anchor[4] = sum;
    } else {
        memset(anchor, 0, sizeof(anchor));
    }
    WriteImageSectors(folder, 256, 1, anchor);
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
    // The sector image, the raw image and the cue sheet go with the medium (a CD written by an
    // older build may have both images).
    std::string (*const kFiles[])(const std::string&) = {MediumState::ImagePath,
                                                         MediumState::RawImagePath,
                                                         MediumState::CueSheetPath, CdTextPacksPath};
    for (auto pathOf : kFiles) {
        std::string imageA = pathOf(folder);
        std::string imageB = pathOf(other);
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
    }
    MediumState newA = b;
    newA.trayOpen = a.trayOpen;
    newA.locked = a.locked;
    MediumState newB = a;
    newB.trayOpen = b.trayOpen;
    newB.locked = b.locked;
    return newA.Write(folder) && newB.Write(other);
}

// The file and damaged sector of a sector write, checked against the medium under the lock;
// between OvdBeginSectorWrites and OvdEndSectorWrites a kept handle of the file, which the
// write holds alone until it gives it back (else no handle). The write itself runs without
// the lock, so writers on several threads write side by side. A CD keeps every sector in the
// raw image (*toRaw), a DVD its sectors in the sector image.
bool PrepareWrite(int handle, uint32_t sector, uint32_t count, bool raw, std::string* path, int* damage,
                  HANDLE* open, bool* toRaw)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return false;
    // A drive that is recording keeps its medium: while the writes keep their files open, the
    // medium checked when they began holds, and no write looks at the state file again.
    const MediumState& medium = slot->keepFilesOpen && slot->mediumCached ? slot->medium : CachedMedium(*slot);
    if (!medium.HasUsableMedium() || (raw && medium.IsDvd()) ||
        static_cast<uint64_t>(sector) + count > medium.capacity)
        return false;
    *toRaw = !medium.IsDvd();
    *path = *toRaw ? MediumState::RawImagePath(slot->spec.mediumFolder)
                   : MediumState::ImagePath(slot->spec.mediumFolder);
    *damage = slot->damageSector;
    *open = INVALID_HANDLE_VALUE;
    if (slot->keepFilesOpen) {
        std::vector<HANDLE>& files = slot->writeFiles[*toRaw ? 1 : 0];
        if (files.empty()) {
            *open = OpenForWriting(*path, true);
            if (*open == INVALID_HANDLE_VALUE)
                return false;
        } else {
            *open = files.back();
            files.pop_back();
        }
    }
    return true;
}

// Gives a kept handle back after a write; closes it when the writes ended meanwhile.
BOOL GiveBack(int handle, bool raw, HANDLE file)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (slot && slot->keepFilesOpen) {
        slot->writeFiles[raw ? 1 : 0].push_back(file);
        return TRUE;
    }
    return CloseHandle(file);
}

// Data sectors of 2048 bytes written as raw mode 1 sectors, a piece at a time.
BOOL WriteAsRawSectors(HANDLE file, uint32_t sector, uint32_t count, const void* data, int damage)
{
    std::vector<uint8_t> raw(size_t(kRawPiece) * OVD_RAW_SECTOR);
    const uint8_t* user = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < count; done += kRawPiece) {
        const uint32_t n = count - done < kRawPiece ? count - done : kRawPiece;
        for (uint32_t i = 0; i < n; ++i)
            MakeRawSector(OVD_FORM_MODE1, sector + done + i, user + size_t(done + i) * kSectorSize,
                          raw.data() + size_t(i) * OVD_RAW_SECTOR);
        if (!WriteSectorsAt(file, OVD_RAW_SECTOR, sector + done, n, raw.data(), damage))
            return FALSE;
    }
    return TRUE;
}

BOOL WriteMediumSectors(int handle, uint32_t sector, const void* data, uint32_t count, bool raw)
{
    if (!data || count == 0)
        return FALSE;
    std::string path;
    int damage = -1;
    HANDLE open = INVALID_HANDLE_VALUE;
    bool toRaw = false;
    if (!PrepareWrite(handle, sector, count, raw, &path, &damage, &open, &toRaw))
        return FALSE;
    auto write = [&](HANDLE file) {
        if (toRaw && !raw)
            return WriteAsRawSectors(file, sector, count, data, damage);
        return WriteSectorsAt(file, raw ? OVD_RAW_SECTOR : kSectorSize, sector, count, data, damage);
    };
    if (open == INVALID_HANDLE_VALUE) {
        HANDLE file = OpenForWriting(path);
        if (file == INVALID_HANDLE_VALUE)
            return FALSE;
        BOOL ok = write(file);
        return CloseHandle(file) && ok;
    }
    // The handle goes back even when the write throws.
    BOOL ok = FALSE;
    try {
        ok = write(open);
    } catch (...) {
        ok = FALSE;
    }
    return GiveBack(handle, toRaw, open) && ok;
}

} // namespace

BOOL ReadImageSectors(const std::string& folder, bool cd, uint32_t sector, uint32_t count, void* buffer)
{
    if (cd)
        return ReadCdUserSectors(folder, sector, count, static_cast<uint8_t*>(buffer));
    HANDLE file = OpenForReading(MediumState::ImagePath(folder));
    if (file == INVALID_HANDLE_VALUE) {
        // Sectors never written read as zeros within the recorded area.
        memset(buffer, 0, static_cast<size_t>(count) * kSectorSize);
        return TRUE;
    }
    bool ok = ReadAt(file, uint64_t(sector) * kSectorSize, buffer, count * kSectorSize);
    CloseHandle(file);
    return ok ? TRUE : FALSE;
}

// Track number (from 1) to its session index and track; false when there is none.
bool FindTrack(const MediumState& medium, uint32_t number, size_t* sessionIndex, MediumTrack* track)
{
    uint32_t n = 0;
    for (size_t s = 0; s < medium.sessions.size(); ++s) {
        for (const MediumTrack& t : medium.sessions[s].Tracks()) {
            if (++n == number) {
                *sessionIndex = s;
                *track = t;
                return true;
            }
        }
    }
    return false;
}

BOOL ReadRawImageSectors(const std::string& folder, uint32_t sector, uint32_t count, void* buffer)
{
    HANDLE file = OpenForReading(MediumState::RawImagePath(folder));
    DWORD bytes = count * OVD_RAW_SECTOR;
    if (file == INVALID_HANDLE_VALUE) {
        memset(buffer, 0, bytes);
        return TRUE;
    }
    bool ok = ReadAt(file, uint64_t(sector) * OVD_RAW_SECTOR, buffer, bytes);
    CloseHandle(file);
    return ok ? TRUE : FALSE;
}

const MediumState& CachedMedium(RecorderSlot& slot)
{
    const std::string& folder = slot.spec.mediumFolder;
    WIN32_FILE_ATTRIBUTE_DATA data;
    memset(&data, 0, sizeof(data));
    GetFileAttributesExA((folder + "\\Medium.ini").c_str(), GetFileExInfoStandard, &data);
    if (!slot.mediumCached || CompareFileTime(&data.ftLastWriteTime, &slot.mediumStamp) != 0 ||
        data.nFileSizeLow != slot.mediumSize) {
        slot.medium = MediumState::Read(folder);
        slot.damageSector = MediumState::Fault(folder, "DamageSector", -1);
        slot.mediumStamp = data.ftLastWriteTime;
        slot.mediumSize = data.nFileSizeLow;
        slot.mediumCached = true;
    }
    return slot.medium;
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
    *freeSectors = MediumState::Fault(slot->spec.mediumFolder, "Full", 0) ? 0 : medium.RoomLeft(medium.capacity);
    *overwritable = medium.IsOverwritable() ? 1 : 0;
    return OVD_MEDIUM_WRITABLE;
    DEVICE_CATCH(OVD_MEDIUM_NONE)
}

int OVAPI OvdWriteSectors(int handle, uint32_t sector, const void* data, uint32_t count)
{
    DEVICE_TRY
    return WriteMediumSectors(handle, sector, data, count, false) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdWriteRawSectors(int handle, uint32_t sector, const void* data, uint32_t count)
{
    DEVICE_TRY
    return WriteMediumSectors(handle, sector, data, count, true) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdBeginSectorWrites(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    CachedMedium(*slot);
    slot->keepFilesOpen = true;
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI OvdEndSectorWrites(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    slot->keepFilesOpen = false;
    BOOL ok = TRUE;
    for (std::vector<HANDLE>& files : slot->writeFiles) {
        for (HANDLE file : files)
            ok = CloseHandle(file) && ok;
        files.clear();
    }
    return ok ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdReadRawSectors(int handle, uint32_t sector, void* data, uint32_t count)
{
    DEVICE_TRY
    if (!data || count == 0)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (!medium.HasUsableMedium() || medium.IsDvd())
        return 0;
    return ReadRawImageSectors(slot->spec.mediumFolder, sector, count, data) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdFinishSession(int handle, uint32_t start, uint32_t length, int complete,
                           int closeDisc, int descriptorKind)
{
    return OvdFinishSessionTracks(handle, start, length, complete, closeDisc, descriptorKind,
                                  nullptr, 0, nullptr);
}

int OVAPI OvdFinishSessionTracks(int handle, uint32_t start, uint32_t length, int complete,
                                 int closeDisc, int descriptorKind, const OvdTrack* tracks,
                                 int trackCount, const char* mcn)
{
    return OvdFinishSessionCdText(handle, start, length, complete, closeDisc, descriptorKind, tracks,
                                  trackCount, mcn, nullptr, 0, nullptr);
}

int OVAPI OvdFinishSessionCdText(int handle, uint32_t start, uint32_t length, int complete,
                                 int closeDisc, int descriptorKind, const OvdTrack* tracks,
                                 int trackCount, const char* mcn, const OvdCdText* texts, int charCode,
                                 const OvdCdText* secondTexts)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumStateLock stateLock;
    const std::string& folder = slot->spec.mediumFolder;
    MediumState medium = MediumState::Read(folder);
    if (!medium.HasUsableMedium())
        return 0;
    MediumSession session;
    session.start = start;
    session.length = length;
    session.complete = complete != 0;
    for (int i = 0; tracks && i < trackCount && i < 99; ++i) {
        MediumTrack track;
        track.form = tracks[i].form == OVD_FORM_MODE2 ? OVD_FORM_MODE2_FORM1 : tracks[i].form & 3;
        track.start = tracks[i].start;
        track.length = tracks[i].length;
        track.pregap = tracks[i].pregap;
        track.control = static_cast<uint8_t>(tracks[i].control & 15);
        track.isrc = std::string(tracks[i].isrc, strnlen(tracks[i].isrc, 12));
        if (texts)
            TakeCdText(texts[i + 1], track.text);
        if (texts && secondTexts)
            TakeCdText(secondTexts[i + 1], track.secondText);
        session.tracks.push_back(track);
    }
    if (texts && !CdTextPresent(medium)) {
        TakeCdText(texts[0], medium.discText);
        medium.cdTextCharCode = charCode == 0x80 ? 0x80 : 0;
        if (secondTexts)
            TakeCdText(secondTexts[0], medium.secondDiscText);
    }
    if (mcn && *mcn && medium.mcn.empty())
        medium.mcn = std::string(mcn, strnlen(mcn, 13));
    medium.sessions.push_back(session);
    // Overwritable media are never closed: they grow their one track.
    if (!complete)
        medium.recorded = MediumState::kOpen;
    else if ((closeDisc && !medium.IsOverwritable()) || medium.RoomLeft(medium.capacity) == 0)
        medium.recorded = MediumState::kClosed;
    else
        medium.recorded = MediumState::kAppendable;
    // An overwritable medium keeps one track: the newest volume descriptors are copied to the
    // start of the medium, where readers look for them.
    if (complete && start > 0 && medium.IsOverwritable() && descriptorKind != OVD_DESCRIPTORS_NONE)
        CopySessionDescriptors(folder, start, descriptorKind == OVD_DESCRIPTORS_UDF);
    if (!medium.Write(folder))
        return 0;
    return medium.WriteCueSheet(folder) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdBlankMedium(int handle, int full)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumStateLock stateLock;
    const std::string& folder = slot->spec.mediumFolder;
    MediumState medium = MediumState::Read(folder);
    if (!medium.HasUsableMedium() || !medium.rewritable || medium.writeProtected ||
        !RecorderWritesKind(*slot, medium.kind))
        return 0;
    // A minimum blank forgets the sessions; a full blank also clears the written sectors.
    std::string image = MediumState::ImagePath(folder);
    if (full) {
        DeleteFileA(image.c_str());
        DeleteFileA(MediumState::RawImagePath(folder).c_str());
    }
    DeleteFileA(MediumState::CueSheetPath(folder).c_str());
    medium.mcn.clear();
    ClearCdText(medium, folder);
    medium.sessions.clear();
    medium.recorded = MediumState::kBlank;
    return medium.Write(folder) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OvdFormatRestrictedOverwrite(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumStateLock stateLock;
    const std::string& folder = slot->spec.mediumFolder;
    MediumState medium = MediumState::Read(folder);
    const int kDvdRw = MediumKindFromName("DVD-RW");
    if (!medium.HasUsableMedium() || medium.kind != kDvdRw || medium.writeProtected ||
        !RecorderWritesKind(*slot, medium.kind))
        return 0;
    if (medium.Profile() == kProfileRestrictedOverwrite)
        return 1;
    if (medium.recorded != MediumState::kBlank)
        return 0;
    medium.profile = kProfileRestrictedOverwrite;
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
    MediumStateLock stateLock;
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
        medium.mcn.clear();
        ClearCdText(medium, folder);
        DeleteFileA(MediumState::ImagePath(folder).c_str());
        DeleteFileA(MediumState::RawImagePath(folder).c_str());
        DeleteFileA(MediumState::CueSheetPath(folder).c_str());
        return medium.Write(folder);
    }
    if (lstrcmpiA(verb.c_str(), "swap") == 0) {
        if (rest.empty())
            return 0;
        CreateDirectoryA(rest.c_str(), nullptr);
        return SwapMedia(folder, rest);
    }
    if (lstrcmpiA(verb.c_str(), "record") == 0)
        return RecordSessionFromFile(folder, rest);
    if (lstrcmpiA(verb.c_str(), "fault") == 0) {
        size_t p = 0;
        std::string name = Word(rest, &p);
        std::string value = Word(rest, &p);
        if (name.empty())
            return 0;
        return MediumState::WriteFault(folder, name, value);
    }
    return 0;
    DEVICE_CATCH(0)
}

} // extern "C"
