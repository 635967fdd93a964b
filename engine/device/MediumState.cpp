// Drive state questions of the virtual recorders: whether a handle is a recorder, the
// mechanical status (tray, medium, lock, fault), waiting for a ready drive, the drive letter
// behind a device handle, and unlocking or releasing recorders.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "DeviceLayer.h"
#include "OvDevice.h"
#include "OvTools.h"
#include "RawSector.h"

namespace {

// Answers the state calls from two sources: the recorder slot a handle or record leads to, and the
// MediumState read afresh from that recorder's medium folder, so a change in the folder shows at
// the next call. The status, mount and unlock calls hold a DeviceLock while they use the slot.
// RecordSessionFromFile works on a folder instead of a handle: it parses a command, pads and forms
// the sectors, writes them to the image with the file helpers, and only then stores the new
// session in the medium state.
void FillMechanicalStatus(RecorderSlot& slot, _tagOvMechStatus* status, uint32_t size)
{
    memset(status, 0, size);
    status->dwSize = size;
    MediumState medium = MediumState::Read(slot.spec.mediumFolder);
    status->dwTrayOpen = medium.trayOpen ? 1 : 0;
    status->dwMounted = medium.HasUsableMedium() ? 1 : 0;
    status->dwLocked = (slot.locked || medium.locked) ? 1 : 0;
    status->dwFault = static_cast<uint32_t>(MediumState::Fault(slot.spec.mediumFolder, "Mechanical", 0));
}

// Writes the bytes at the offset of a file, creating it when needed.
bool WriteAt(const std::string& path, uint64_t offset, const std::vector<char>& bytes)
{
    // OPEN_ALWAYS keeps what the file already holds; truncating it would lose the sessions
    // recorded earlier.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    // The offset may lie behind the present end, in which case the write extends the file. A short
    // write counts as a failure.
    bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
              WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

// Fails on an empty file and on one of 2 GiB or more, so the size fits the single DWORD-sized read
// below. After a failed read the vector may already be resized, so its content counts only on
// true.
bool ReadWhole(const std::string& path, std::vector<char>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31);
    DWORD read = 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

} // namespace

// "record data|audio <file> [close]": the file becomes the next session of the medium in the
// tray, as another program would have written it: a data track of 2048-byte sectors (an ISO
// 9660 session made for that start) or an audio track of 2352-byte sectors.
BOOL RecordSessionFromFile(const std::string& folder, const std::string& arguments)
{
    std::string kind, path;
    bool close = false;
    size_t pos = 0;
    // Takes the next blank-separated word and moves pos behind it; at the end of the text it
    // returns an empty string. From: data "C:\my disc.iso" close, three calls give data, C:\my
    // disc.iso and close.
    auto word = [&]() {
        size_t begin = arguments.find_first_not_of(' ', pos);
        if (begin == std::string::npos) {
            pos = arguments.size();
            return std::string();
        }
        // A word in double quotes may hold blanks.
        if (arguments[begin] == '"') {
            size_t close = arguments.find('"', begin + 1);
            // Without a closing quote the word runs to the end of the text, and pos must not step
            // past it.
            if (close == std::string::npos)
                close = arguments.size();
            pos = close < arguments.size() ? close + 1 : close;
            return arguments.substr(begin + 1, close - begin - 1);
        }
        size_t end = arguments.find(' ', begin);
        if (end == std::string::npos)
            end = arguments.size();
        pos = end;
        return arguments.substr(begin, end - begin);
    };
    kind = word();
    path = word();
    // The third word is optional: when it is missing or different, the disc stays open for further
    // sessions unless it is full.
    close = lstrcmpiA(word().c_str(), "close") == 0;
    bool audio = lstrcmpiA(kind.c_str(), "audio") == 0;
    if ((!audio && lstrcmpiA(kind.c_str(), "data") != 0) || path.empty())
        return FALSE;
    MediumState medium = MediumState::Read(folder);
    // A session can only be appended, so a closed medium is refused, and so is an overwritable
    // one.
    if (!medium.HasUsableMedium() || medium.recorded == MediumState::kClosed || medium.IsOverwritable())
        return FALSE;
    if (audio && medium.IsDvd())
        return FALSE;
    std::vector<char> bytes;
    if (!ReadWhole(path, bytes))
        return FALSE;
    const uint32_t sectorSize = audio ? 2352 : 2048;
    // Fills the last sector with zeros: 5000 bytes of data become 3 sectors, 6144 bytes.
    bytes.resize((bytes.size() + sectorSize - 1) / sectorSize * sectorSize, 0);
    const uint32_t start = medium.NextSessionStart();
    const uint32_t length = static_cast<uint32_t>(bytes.size() / sectorSize);
    // The sum is taken in 64 bits, since a 32-bit one could wrap and pass the capacity check.
    if (static_cast<uint64_t>(start) + length > medium.capacity)
        return FALSE;
    // On a CD the sectors in front of the session are its track's pregap.
    const uint32_t pregap = medium.IsDvd() ? 0 : start - medium.UsedSectors();
    // A CD keeps every sector raw: data becomes mode 1 sectors.
    if (!audio && !medium.IsDvd()) {
        // Holds the pregap and the session together, because both go to the image in one write.
        std::vector<char> raw(static_cast<size_t>(pregap + length) * OVD_RAW_SECTOR);
        // Pregap sectors carry zeros as user data but still get a sync, their own address and
        // parity like the sectors behind them.
        const std::vector<uint8_t> empty(2048, 0);
        for (uint32_t i = 0; i < pregap + length; ++i)
            MakeRawSector(OVD_FORM_MODE1, start - pregap + i,
                          i < pregap ? empty.data()
                                     : reinterpret_cast<const uint8_t*>(bytes.data()) + size_t(i - pregap) * 2048,
                          reinterpret_cast<uint8_t*>(raw.data()) + size_t(i) * OVD_RAW_SECTOR);
        bytes.swap(raw);
    } else if (pregap) {
        // Only audio on a CD gets here with a pregap, as a DVD's is 0. Its pregap is plain zero
        // bytes, which is silence.
        bytes.insert(bytes.begin(), size_t(pregap) * OVD_RAW_SECTOR, 0);
    }
    const bool toRaw = !medium.IsDvd();
    std::string target = toRaw ? MediumState::RawImagePath(folder) : MediumState::ImagePath(folder);
    // The write begins at the pregap, not at the session: with 1000 sectors used and a start of
    // 12000, the pregap is 11000 and the bytes go to sector 1000, offset 2352000. As the state is
    // stored later, a failure here leaves the recorded sessions as they were.
    if (!WriteAt(target, static_cast<uint64_t>(start - pregap) * (toRaw ? OVD_RAW_SECTOR : 2048), bytes))
        return FALSE;
    MediumSession session;
    session.start = start;
    session.length = length;
    MediumTrack track;
    // The values match OVD_FORM_AUDIO and OVD_FORM_MODE1.
    track.form = audio ? 0 : 1;
    track.start = start;
    track.length = length;
    track.pregap = pregap;
    // Bit 4 of the sub-channel Q control marks a data track.
    track.control = audio ? 0 : 4;
    session.tracks.push_back(track);
    medium.sessions.push_back(session);
    // Room is asked after the session was added, so a session that fills the medium closes it even
    // without "close".
    medium.recorded = (close || medium.RoomLeft(medium.capacity) == 0) ? MediumState::kClosed
                                                                               : MediumState::kAppendable;
    if (!medium.Write(folder))
        return FALSE;
    // Only a CD has a cue sheet. The session is already stored at this point, whatever the sheet's
    // result.
    return medium.IsDvd() ? TRUE : medium.WriteCueSheet(folder);
}

extern "C" {

// Gives 0 for a handle that is not open, just as for a record of another device type.
int OVAPI OveIsRecorder(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && slot->spec.record.dwDeviceType == 5) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI OveIsVirtualRecorder(int handle)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return (slot && slot->spec.record.dwImageRecorder != 0) ? 1 : 0;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetMechanicalStatus(int handle, _tagOvMechStatus* status)
{
    DEVICE_TRY
    if (!status)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    FillMechanicalStatus(*slot, status, sizeof(_tagOvMechStatus));
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrGetMechanicalStatusEx(int handle, _tagOvMechStatusEx* status)
{
    DEVICE_TRY
    if (!status)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    // The shared fields are filled through the smaller type, so _tagOvMechStatusEx must begin with
    // the same layout. The larger size clears its additional fields and is what dwSize reports.
    FillMechanicalStatus(*slot, reinterpret_cast<_tagOvMechStatus*>(status), sizeof(_tagOvMechStatusEx));
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrWaitBusy(int handle, int seconds)
{
    DEVICE_TRY
    // The "Busy" fault keeps the drive busy for that many milliseconds, within the wait.
    std::string folder;
    {
        // The lock ends with this block, before the sleep, so that a busy drive does not hold up
        // other calls. The folder is copied because the slot may not be used once the lock is
        // gone.
        DeviceLock lock;
        RecorderSlot* slot = FindOpenRecorder(handle);
        if (!slot)
            return 0;
        folder = slot->spec.mediumFolder;
    }
    int busy = MediumState::Fault(folder, "Busy", 0);
    int limit = seconds > 0 ? seconds * 1000 : 0;
    if (busy <= 0)
        return 1;
    // Sleeps for the shorter of the two times. With Busy at 1500, a wait of 1 second sleeps 1000
    // ms and returns 0, while 2 seconds sleeps 1500 ms and returns 1.
    Sleep(static_cast<DWORD>(busy < limit ? busy : limit));
    return busy <= limit ? 1 : 0;
    DEVICE_CATCH(0)
}

// The result tells of a usable medium, not of the tray; trayOpen may be null and is left untouched
// when the handle is not open.
int OVAPI CdrIsMountEx(int handle, int* trayOpen)
{
    DEVICE_TRY
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    MediumState medium = MediumState::Read(slot->spec.mediumFolder);
    if (trayOpen)
        *trayOpen = medium.trayOpen ? 1 : 0;
    return medium.HasUsableMedium() ? 1 : 0;
    DEVICE_CATCH(0)
}

// Takes records, not handles. A null list is accepted with a count of 0, and records that match no
// recorder are skipped without changing the result.
int OVAPI CdrDriveUnlock(int count, const _tagOVERECORDERINFO* records)
{
    DEVICE_TRY
    if (count < 0 || (count > 0 && !records))
        return 0;
    DeviceLock lock;
    for (int i = 0; i < count && i < OV_MAX_RECORDERS; ++i) {
        RecorderSlot* slot = FindRecorderByRecord(&records[i]);
        if (!slot)
            continue;
        // Both locks have to go, since the mechanical status reports locked while either the slot
        // or the medium says so.
        slot->locked = false;
        MediumState::WriteLock(slot->spec.mediumFolder, false);
    }
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrDeselectRecorder(int handle)
{
    // Closing a recorder also lifts its tray lock.
    DEVICE_TRY
    return OvdCloseRecorder(handle);
    DEVICE_CATCH(0)
}

// Matches adapter, target and LUN against the recorder list and returns the letter as an index
// from 0: D or d gives 3.
int OVAPI GasGetDriveIndexFromHandle(const _tagOvGasDevice* device)
{
    DEVICE_TRY
    if (!device)
        return -1;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int count = 0;
    if (!OvdGetRecorders(&count, records, OV_MAX_RECORDERS))
        return -1;
    // The second bound keeps the loop inside the array whatever count is reported.
    for (int i = 0; i < count && i < OV_MAX_RECORDERS; ++i) {
        const _tagOVERECORDERINFO& r = records[i];
        if (r.dwHostAdapter == device->bHostAdapter && r.dwTarget == device->bTarget && r.dwLun == device->bLun) {
            char letter = r.cDriveLetter;
            if (letter >= 'a' && letter <= 'z')
                letter = static_cast<char>(letter - 'a' + 'A');
            // The first match decides: a recorder without a letter gives -1 and the search does
            // not go on.
            return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
        }
    }
    return -1;
    DEVICE_CATCH(-1)
}

} // extern "C"
