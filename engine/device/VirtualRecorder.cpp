/*
 * Loads the virtual recorders from a settings file and keeps the state of each one's medium in a
 * folder, as Medium.ini beside the disc's image files. The recorder settings come through the
 * Windows profile functions, one numbered section for each recorder, while medium files go through
 * ProfileSections, which parses the whole file itself. The methods that change one part of a
 * medium read the state, alter it and write it back under MediumStateLock, a named mutex shared
 * between processes. Each write replaces the whole file and carries the Faults section over. One
 * kind index ties together the medium names, capacities, speeds, profiles and mask bits.
 */
#include "VirtualRecorder.h"

#include "CdTextMedium.h"

#include <ctype.h>
#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The position in this list is the medium kind, and the other tables by kind must keep the same
// order. The names are also file format: they are the values of Kind and Media and the start of
// keys such as "CD-RW Speeds".
const char* const kMediumNames[kMediumKindCount] = {
    "CD-R", "CD-RW", "DVD-R", "DVD-RW", "DVD+RW", "DVD+R", "DVD-RAM", "DVD+R DL", "DVD-R DL"};

// Default capacities in 2048-byte sectors.
const uint32_t kMediumCapacity[kMediumKindCount] = {
    359847, 359847, 2298496, 2298496, 2295104, 2295104, 2236704, 4173824, 4171712};

// The default for a kind; a medium's own Rewritable key overrides it when the state is read.
const bool kMediumRewritable[kMediumKindCount] = {
    false, true, false, true, true, false, true, false, false};

// Write speeds of a medium the recorder writes when its section names none, as a drive of
// its kind reports them.
const char* const kDefaultSpeeds[kMediumKindCount] = {
    "4,8,16,24,32,40,48", "4,10,16,24", "2,4,8,16", "2,4,6", "2.4,4,8", "2.4,4,8,16", "2,3,5", "2.4,4,8", "2,4,8"};

const int kMaxRecorders = OV_MAX_RECORDERS;
// 127.0 as tenths, so a parsed speed stays within the 127 whole speeds a speed row has bits for.
const int kMaxTenths = 1270;

// Strips blanks and tabs but no carriage return, which ProfileSections::Load takes off itself.
std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    // Text of nothing but blanks must return here, as substr throws when it starts at npos.
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // After the last part start is size + 1, which ends the loop. Empty parts are dropped, so
    // "4,,8," gives "4" and "8", and empty text gives an empty list.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string part = Trim(text.substr(start, comma - start));
        if (!part.empty())
            parts.push_back(part);
        start = comma + 1;
    }
    return parts;
}

std::string ReadString(const std::string& path, const char* section, const char* key,
                       const char* defaultValue = "")
{
    char buffer[1024];
    // The buffer limits a value to 1023 characters; a longer one is cut without notice.
    GetPrivateProfileStringA(section, key, defaultValue, buffer, sizeof(buffer), path.c_str());
    return Trim(buffer);
}

int ReadInt(const std::string& path, const char* section, const char* key, int defaultValue)
{
    std::string text = ReadString(path, section, key);
    if (text.empty())
        return defaultValue;
    char* end = nullptr;
    // Base 0 takes the notation from the text: "0x10" is 16 and "010" is 8. The whole text must be
    // a number, so "12x" gives the default.
    long value = strtol(text.c_str(), &end, 0);
    return (end && *end == 0) ? static_cast<int>(value) : defaultValue;
}

bool ReadBool(const std::string& path, const char* section, const char* key, bool defaultValue)
{
    // Any number but 0 is true. Words such as "Yes" are not numbers and give the default.
    return ReadInt(path, section, key, defaultValue ? 1 : 0) != 0;
}

// The sections of a settings file, each read whole on first use: a medium's state takes
// two or three reads of the file instead of one for each of its keys.
class ProfileSections {
public:
    // Nothing is read until the first query, and then once: the object is a snapshot, so seeing a
    // later change to the file takes a new object.
    explicit ProfileSections(const std::string& path) : m_path(path) {}

    std::string String(const char* section, const char* key, const char* defaultValue = "")
    {
        const std::map<std::string, std::string>& keys = Section(section);
        auto it = keys.find(Lower(key));
        // The default stands in for a missing key alone. A key with nothing after its "=" gives an
        // empty string here, which Int in turn treats as missing.
        return it == keys.end() ? Trim(defaultValue) : it->second;
    }
    int Int(const char* section, const char* key, int defaultValue)
    {
        std::string text = String(section, key);
        if (text.empty())
            return defaultValue;
        char* end = nullptr;
        long value = strtol(text.c_str(), &end, 0);
        return (end && *end == 0) ? static_cast<int>(value) : defaultValue;
    }
    bool Bool(const char* section, const char* key, bool defaultValue)
    {
        return Int(section, key, defaultValue ? 1 : 0) != 0;
    }
    // The "key=value" lines of a section, as they stand in the file.
    std::vector<std::string> Lines(const char* section)
    {
        // Repeated keys all appear here, while the lookup by key knows just the first. Comments
        // and lines without "=" were dropped in loading.
        Load();
        auto found = m_lines.find(Lower(section));
        return found == m_lines.end() ? std::vector<std::string>() : found->second;
    }

private:
    static std::string Lower(const std::string& text)
    {
        std::string lower = text;
        // The cast matters for characters above 127: tolower is undefined for negative values
        // other than EOF.
        for (char& c : lower)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return lower;
    }
    // Keys in lower case with their values as the profile functions give them: trimmed, without
    // one pair of enclosing quotes; the first of repeated keys counts.
    const std::map<std::string, std::string>& Section(const char* section)
    {
        Load();
        // Static because a reference to it is returned, which must outlive the call.
        static const std::map<std::string, std::string> kNone;
        auto found = m_sections.find(Lower(section));
        return found == m_sections.end() ? kNone : found->second;
    }

    // The file is read whole, past the profile functions: their cache knows a file by its time
    // stamp, and another process's change made within the same tick would go unseen.
    void Load()
    {
        if (m_loaded)
            return;
        // Set before the file is opened, so a failed read is not tried again on the next query;
        // the object then behaves like an empty file and every query gives its default.
        m_loaded = true;
        std::string text;
        // An outside reader that shares nothing may refuse the open briefly: a refused open is
        // tried again, since reading nothing would show an empty tray.
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 50; ++attempt) {
            // Shares everything, deletion included, so that a read in progress doesn't stop
            // another process from replacing the file.
            file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            // Just a sharing violation is worth waiting for, for about half a second in all (50
            // times 10 ms); a missing file ends the loop at once.
            if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
                break;
            Sleep(10);
        }
        if (file == INVALID_HANDLE_VALUE)
            return;
        char buffer[16 * 1024];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            text.append(buffer, got);
        CloseHandle(file);
        // Lines before the first section header are filed under the empty section name.
        std::string current;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = Trim(text.substr(start, end - start));
            start = end + 1;
            // The file is split at line feeds, so a "\r\n" ending leaves its carriage return here.
            // The second Trim removes blanks that stood before it.
            if (!line.empty() && line.back() == '\r')
                line = Trim(line.substr(0, line.size() - 1));
            if (line.empty() || line[0] == ';')
                continue;
            if (line[0] == '[') {
                size_t close = line.find(']');
                // For "[Medium]" the bracket closes at position 7, and the 6 characters from
                // position 1 are the name. Without a closing bracket the rest of the line is the
                // name.
                current = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
                continue;
            }
            size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::string value = Trim(line.substr(equals + 1));
            // The length check keeps a lone quote, which is both first and last character, from
            // being taken for a pair.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // emplace leaves an existing entry alone, and that is what makes the first of repeated
            // keys count; assigning would let the last one win.
            m_sections[current].emplace(Lower(Trim(line.substr(0, equals))), value);
            // The line is kept with its quotes and its spelling, so that WriteWithFaults can put
            // the fault lines back as they were.
            m_lines[current].push_back(line);
        }
    }

    bool m_loaded = false;
    std::string m_path;
    std::map<std::string, std::map<std::string, std::string>> m_sections;
    std::map<std::string, std::vector<std::string>> m_lines;
};

void CopyText(char* target, size_t size, const std::string& text)
{
    // strncpy adds no terminator when the text fills its limit. Clearing the field and copying at
    // most size - 1 characters leaves one, and no stale bytes behind a short text.
    memset(target, 0, size);
    strncpy(target, text.c_str(), size - 1);
}

// Speeds as decimal multiples ("2.4, 4, 8"), kept in tenths; bad or out-of-range entries are dropped.
std::vector<int> ParseSpeeds(const std::string& text)
{
    std::vector<int> speeds;
    for (const std::string& part : SplitList(text)) {
        char* end = nullptr;
        double value = strtod(part.c_str(), &end);
        // The whole entry must be a positive number, so "8x" is dropped and its neighbours stay.
        if (!end || *end != 0 || value <= 0)
            continue;
        int tenths = static_cast<int>(value * 10 + 0.5);
        if (tenths < 1 || tenths > kMaxTenths)
            continue;
        // Inserts in rising order and skips a speed already there: "8,2.4,8" becomes 24, 80.
        // Callers rely on this order when they take front() as the slowest speed and back() as the
        // fastest.
        std::vector<int>::iterator it = speeds.begin();
        while (it != speeds.end() && *it < tenths)
            ++it;
        if (it == speeds.end() || *it != tenths)
            speeds.insert(it, tenths);
    }
    return speeds;
}

bool IsAbsolutePath(const std::string& path)
{
    // A drive letter with a colon or a leading slash of either kind is enough, which covers
    // network paths as well.
    return (path.size() >= 2 && path[1] == ':') ||
           (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    // "C:\Data\Recorders.ini" gives "C:\Data"; a bare file name gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string StateFilePath(const std::string& folder)
{
    return folder + "\\Medium.ini";
}

} // namespace

const char* MediumKindName(int index)
{
    return (index >= 0 && index < kMediumKindCount) ? kMediumNames[index] : "";
}

int MediumKindFromName(const std::string& name)
{
    for (int i = 0; i < kMediumKindCount; ++i) {
        // The case is ignored but the whole name must match, so "DVD-R" is not taken for "DVD-R
        // DL". A name not in the list gives -1.
        if (lstrcmpiA(name.c_str(), kMediumNames[i]) == 0)
            return i;
    }
    return -1;
}

BOOL VirtualRecorderConfig::Load(const std::string& path)
{
    // Starts from empty so that loading twice doesn't add the recorders twice. A missing file is a
    // valid setup with no recorders and the default engine values.
    recorders.clear();
    initResult = 0;
    interfaceVersion = 900;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return TRUE;

    initResult = ReadInt(path, "Engine", "InitResult", 0);
    interfaceVersion = ReadInt(path, "Engine", "InterfaceVersion", 900);
    int count = ReadInt(path, "Recorders", "Count", 0);
    // A count out of range fails the load with the recorder list empty, though the two engine
    // values have already been taken from the file.
    if (count < 0 || count > kMaxRecorders)
        return FALSE;

    std::string base = FolderOf(path);
    // Sections count from 1 without a search for them: with Count=3, a missing Recorder2 section
    // still gives a recorder, made of defaults.
    for (int n = 1; n <= count; ++n) {
        char section[32];
        sprintf(section, "Recorder%d", n);
        VirtualRecorderSpec spec;
        _tagOVERECORDERINFO& rec = spec.record;
        memset(&rec, 0, sizeof(rec));
        rec.dwRecorderId = static_cast<uint32_t>(ReadInt(path, section, "Id", n));
        rec.dwHostAdapter = static_cast<uint32_t>(ReadInt(path, section, "HostAdapter", 0));
        // The default target is n - 1, so recorders that name no address get different ones on
        // adapter 0.
        rec.dwTarget = static_cast<uint32_t>(ReadInt(path, section, "Target", n - 1));
        rec.dwLun = 0;
        std::string letter = ReadString(path, section, "DriveLetter");
        // The first character alone counts, so "e:" gives 'E'. A value of 0 marks a recorder
        // without a drive letter.
        rec.cDriveLetter =
            letter.empty() ? 0 : static_cast<char>(toupper(static_cast<unsigned char>(letter[0])));
        rec.nDriveNumber = ReadInt(path, section, "DriveNumber", n);
        // Peripheral type 5 is the CD and DVD drive type in SCSI inquiry data.
        rec.dwDeviceType = 5;
        CopyText(rec.szVendor, sizeof(rec.szVendor), ReadString(path, section, "Vendor", "VIRTUAL"));
        CopyText(rec.szProduct, sizeof(rec.szProduct), ReadString(path, section, "Product", "RECORDER"));
        CopyText(rec.szRevision, sizeof(rec.szRevision), ReadString(path, section, "Revision", "1.00"));

        for (const std::string& name : SplitList(ReadString(path, section, "Media"))) {
            int kind = MediumKindFromName(name);
            // The bit number is the kind: "CD-RW, DVD-R" sets bits 1 and 2, a mask of 6. Names not
            // in the list are passed over without failing the load.
            if (kind >= 0)
                rec.dwWriteMediumMask |= 1u << kind;
        }
        std::string modes = ReadString(path, section, "WriteModes", "Incremental,DiscAtOnce");
        for (const std::string& mode : SplitList(modes)) {
            if (lstrcmpiA(mode.c_str(), "Incremental") == 0)
                rec.dwWriteModeMask |= OV_WRITEMODE_INCREMENTAL;
            else if (lstrcmpiA(mode.c_str(), "DiscAtOnce") == 0)
                rec.dwWriteModeMask |= OV_WRITEMODE_DISC_AT_ONCE;
            else if (lstrcmpiA(mode.c_str(), "SessionAtOnce") == 0)
                rec.dwWriteModeMask |= 4;
        }
        rec.dwBufferUnderrunKind = static_cast<uint32_t>(ReadInt(path, section, "BufferUnderrun", 0));
        // Has to come after the Media list: a recorder that writes any DVD kind reads DVDs unless
        // its section says otherwise. The answer also picks the default read speed below, 16 or
        // 48.
        rec.dwDvdReader = ReadBool(path, section, "ReadsDvd",
                                   (rec.dwWriteMediumMask & OV_MEDIUM_DVD_MASK) != 0) ? 1 : 0;
        rec.dwDeviceIndex = static_cast<uint32_t>(n - 1);
        rec.dwImageRecorder = ReadBool(path, section, "ImageRecorder", false) ? 1 : 0;

        spec.selectable = ReadBool(path, section, "Selectable", true);
        spec.generic = ReadBool(path, section, "Generic", false);
        spec.cdText = ReadBool(path, section, "CdText", true);
        spec.bufferUnderrunAlwaysOn = ReadBool(path, section, "BufferUnderrunAlwaysOn", false);
        spec.bufferUnderrunOnInTest = ReadBool(path, section, "BufferUnderrunOnInTest", false);
        spec.rawDiscAtOnce = ReadBool(path, section, "RawDiscAtOnce", false);
        spec.saoLimit = ReadBool(path, section, "SaoLimit", false);
        spec.multiSessionAudio = ReadBool(path, section, "MultiSessionAudio", false);
        spec.dvdPlusTestWrite = ReadBool(path, section, "DvdPlusTestWrite", false);
        std::string battery = ReadString(path, section, "Battery");
        // The value is up to three numbers: state, charge and full charge. The state alone is
        // enough and leaves the other two at their initial values; text that doesn't start with a
        // number sets the state to -1.
        if (!battery.empty() &&
            sscanf(battery.c_str(), "%d %d %d", &spec.batteryState, &spec.batteryCharge, &spec.batteryFull) < 1)
            spec.batteryState = -1;
        int maxWrite = 0;
        for (int kind = 0; kind < kMediumKindCount; ++kind) {
            std::string key = std::string(kMediumNames[kind]) + " Speeds";
            // Default speeds go to the kinds the recorder writes. A kind outside its Media list
            // gets speeds if the section names them, and these count towards the top write speed
            // too.
            const bool writes = (rec.dwWriteMediumMask & (1u << kind)) != 0;
            spec.speeds[kind] = ParseSpeeds(ReadString(path, section, key.c_str(), writes ? kDefaultSpeeds[kind] : ""));
            if (!spec.speeds[kind].empty() && spec.speeds[kind].back() > maxWrite)
                maxWrite = spec.speeds[kind].back();
        }
        // The lists and maxWrite are in tenths; the record carries a whole speed.
        rec.dwMaxWriteSpeed = static_cast<uint32_t>(WholeSpeed(maxWrite));
        rec.dwMaxReadSpeed = static_cast<uint32_t>(ReadInt(path, section, "MaxReadSpeed",
                                                           rec.dwDvdReader ? 16 : 48));

        std::string folder = ReadString(path, section, "MediumFolder");
        // A relative folder is taken from the settings file's folder, not from the process's
        // current directory. An empty one stays empty and means a recorder without a medium store,
        // where reads give the initial state and writes fail.
        if (!folder.empty() && !IsAbsolutePath(folder))
            folder = base + "\\" + folder;
        spec.mediumFolder = folder;
        recorders.push_back(spec);
    }
    return TRUE;
}

int ProfileOfKind(int kind)
{
    // Drive profile numbers in the order of the kinds. DVD-RW is listed as 20, sequential
    // recording; profile 19, restricted overwrite, comes from a medium's own Profile key.
    static const int kProfiles[kMediumKindCount] = {9, 10, 17, 20, 26, 27, 18, 43, 21};
    return (kind >= 0 && kind < kMediumKindCount) ? kProfiles[kind] : 0;
}

uint32_t DefaultCapacity(int kind)
{
    return (kind >= 0 && kind < kMediumKindCount) ? kMediumCapacity[kind] : 0;
}

int MediumState::Profile() const
{
    // A Profile key in the medium's file takes precedence over the kind; 0 stands for "none
    // given".
    return profile != 0 ? profile : ProfileOfKind(kind);
}

bool MediumState::IsOverwritable() const
{
    int p = Profile();
    // DVD+RW, DVD-RAM and DVD-RW in restricted overwrite. CD-RW (10) and sequential DVD-RW (20)
    // can be erased but not overwritten in place, so this is narrower than the rewritable flag.
    return p == 26 || p == 18 || p == 19;
}

uint32_t MediumState::UsedSectors() const
{
    uint32_t used = 0;
    for (const MediumSession& session : sessions) {
        // The furthest end counts, not the sum of the lengths, so gaps between sessions are
        // included: sessions at 0 of 300 and at 304 of 100 sectors give 404. Read keeps each end
        // within 31 bits, so the sum can't wrap for sessions from a file.
        if (session.start + session.length > used)
            used = session.start + session.length;
    }
    return used;
}

uint32_t MediumState::NextSessionStart() const
{
    // Rounds up to a multiple of 16 sectors: 404 becomes 416, while 400 stays. An empty medium
    // gives 0.
    return (UsedSectors() + 15) & ~15u;
}

uint32_t MediumState::SessionOverhead() const
{
    // Sectors used up on a CD between one session and the next, more after the first than after
    // each later one. Three sessions cost 11400 + 2 * 6900 = 25200.
    const uint32_t kAfterFirst = 11400, kAfterLater = 6900;
    if (IsDvd() || sessions.empty())
        return 0;
    return kAfterFirst + kAfterLater * static_cast<uint32_t>(sessions.size() - 1);
}

uint32_t MediumState::RoomLeft(uint32_t capacity) const
{
    // Added in 64 bits so that the sum can't wrap and make a full disc look empty. On a CD-R of
    // 359847 sectors with one session of 1000, 1008 + 11400 are taken and 347439 are left.
    const uint64_t taken = uint64_t(NextSessionStart()) + SessionOverhead();
    return capacity > taken ? static_cast<uint32_t>(capacity - taken) : 0;
}

std::string MediumState::ImagePath(const std::string& folder)
{
    return folder + "\\Disc.img";
}

std::string MediumState::RawImagePath(const std::string& folder)
{
    return folder + "\\Disc.bin";
}

std::string MediumState::CueSheetPath(const std::string& folder)
{
    return folder + "\\Disc.cue";
}

// One mutex serves all medium folders, for all processes of the same logon session. Windows lets
// the owning thread take it again, and WriteTray, WriteLock and Load depend on that: they hold it
// when they call Write, which takes it too.
MediumStateLock::MediumStateLock() : m_mutex(CreateMutexA(nullptr, FALSE, "Local\\VirtualMediumState"))
{
    // An owner that ended without releasing it leaves the mutex abandoned, which still grants it.
    if (m_mutex)
        WaitForSingleObject(m_mutex, INFINITE);
}

MediumStateLock::~MediumStateLock()
{
    if (m_mutex) {
        // Each lock object gives back just its own hold, so an inner lock that ends doesn't free
        // the mutex for others while an outer one still lives.
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }
}

std::vector<MediumTrack> MediumSession::Tracks() const
{
    if (!tracks.empty())
        return tracks;
    // A session without a track list is shown as one track over its whole length, with the other
    // fields at their initial values, so WriteCueSheet needs no case of its own for it.
    MediumTrack track;
    track.start = start;
    track.length = length;
    return std::vector<MediumTrack>(1, track);
}

namespace {

std::string Msf(uint32_t sector)
{
    char text[16];
    // 75 sectors make a second: sector 4510 is 01:00:10. Counting starts at the beginning of the
    // file, without the 150 sectors that absolute disc addresses add.
    sprintf(text, "%02u:%02u:%02u", sector / (75 * 60), (sector / 75) % 60, sector % 75);
    return text;
}

} // namespace

BOOL MediumState::WriteCueSheet(const std::string& folder) const
{
    std::string path = CueSheetPath(folder);
    // A cue sheet describes a CD with recorded sessions. For anything else a sheet left from
    // before is removed, and that counts as success even when there was none.
    if (IsDvd() || sessions.empty()) {
        DeleteFileA(path.c_str());
        return TRUE;
    }
    // One raw file, every sector 2352 bytes, sector n at byte n * 2352.
    std::string text = "REM Virtual recorder medium\r\n";
    if (!mcn.empty())
        text += "CATALOG " + mcn + "\r\n";
    // The raw CD-TEXT packs, which name their character code (ISO 8859-1, or code page 932 for
    // double-byte texts), come last so that outside readers take them over the keywords.
    std::string packsPath = CdTextPacksPath(folder);
    const bool packed = CdTextPresent(*this);
    if (packed && cdTextCharCode == 0x80)
        text += "REM CDTEXT CODEPAGE 932\r\n";
    text += CdTextCueLines(discText, "");
    text += "FILE \"Disc.bin\" BINARY\r\n";
    // Track numbers run on through all sessions and don't start again at 1 in each.
    int number = 0;
    char line[128];
    for (size_t s = 0; s < sessions.size(); ++s) {
        sprintf(line, "REM SESSION %02u\r\n", static_cast<unsigned>(s + 1));
        text += line;
        for (const MediumTrack& track : sessions[s].Tracks()) {
            // Forms 2 and 3 are both Mode 2 and have the same raw layout in the file. The mask
            // keeps the index inside the table.
            static const char* const kForms[] = {"AUDIO", "MODE1/2352", "MODE2/2352", "MODE2/2352"};
            sprintf(line, "  TRACK %02d %s\r\n", ++number, kForms[track.form & 3]);
            text += line;
            text += CdTextCueLines(track.text, "    ");
            std::string flags;
            // Bit 1 of the control value permits digital copies, bit 0 marks pre-emphasis and bit
            // 3 four channels. Bit 2 marks a data track and gets no flag, since the track's mode
            // already tells that.
            if (track.control & 2)
                flags += " DCP";
            if (track.control & 1)
                flags += " PRE";
            if (track.control & 8)
                flags += " 4CH";
            if (!flags.empty())
                text += "    FLAGS" + flags + "\r\n";
            if (!track.isrc.empty())
                text += "    ISRC " + track.isrc + "\r\n";
            // A pregap longer than the track's start would wrap the unsigned subtraction, so no
            // INDEX 00 is written for it. With start 1000 and pregap 150 the lines read 00:11:25
            // and 00:13:25.
            if (track.pregap && track.pregap <= track.start)
                text += "    INDEX 00 " + Msf(track.start - track.pregap) + "\r\n";
            text += "    INDEX 01 " + Msf(track.start) + "\r\n";
        }
    }
    // The packs are written before the cue sheet that names them; if that fails, the method
    // returns with the old cue sheet still in place.
    if (packed) {
        std::string packs = CdTextPacks(*this);
        HANDLE packFile = CreateFileA(packsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (packFile == INVALID_HANDLE_VALUE)
            return FALSE;
        DWORD packBytes = 0;
        // A write can succeed and still store fewer bytes than asked, so the count is compared as
        // well.
        BOOL packsWritten = WriteFile(packFile, packs.data(), static_cast<DWORD>(packs.size()), &packBytes,
                                      nullptr) && packBytes == packs.size();
        CloseHandle(packFile);
        if (!packsWritten)
            return FALSE;
        text += "CDTEXTFILE \"Disc.cdt\"\r\n";
    } else {
        // The new cue sheet no longer names a pack file, so one from an earlier state is removed.
        DeleteFileA(packsPath.c_str());
    }
    std::string temp = path + ".new";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    CloseHandle(file);
    // The finished sheet takes the old one's place in one step; on failure the old one stays and
    // the temporary file is removed. Unlike the state file, this replace is tried once.
    if (!ok || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

MediumState MediumState::Read(const std::string& folder)
{
    MediumState state;
    // No folder and no file both give the initial state and no error, so callers can't tell them
    // from a recorder without a medium.
    if (folder.empty())
        return state;
    std::string path = StateFilePath(folder);
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return state;
    ProfileSections file(path);

    state.trayOpen = lstrcmpiA(file.String("Medium", "Tray", "Closed").c_str(), "Open") == 0;
    state.loaded = file.Bool("Medium", "Loaded", false);
    state.locked = file.Bool("Medium", "Locked", false);
    // Read before the rewritable flag and the capacity, whose defaults depend on it. A missing or
    // unknown name gives -1, no kind.
    state.kind = MediumKindFromName(file.String("Medium", "Kind"));
    std::string recorded = file.String("Medium", "State", "Blank");
    if (lstrcmpiA(recorded.c_str(), "Open") == 0)
        state.recorded = kOpen;
    else if (lstrcmpiA(recorded.c_str(), "Appendable") == 0)
        state.recorded = kAppendable;
    else if (lstrcmpiA(recorded.c_str(), "Closed") == 0)
        state.recorded = kClosed;
    else
        state.recorded = kBlank;
    // The check for -1 comes first because the kind is used as an index.
    bool defaultRewritable = state.kind >= 0 && kMediumRewritable[state.kind];
    state.rewritable = file.Bool("Medium", "Rewritable", defaultRewritable);
    int defaultCapacity = static_cast<int>(DefaultCapacity(state.kind));
    int capacity = file.Int("Medium", "Capacity", defaultCapacity);
    state.capacity = capacity > 0 ? static_cast<uint32_t>(capacity) : 0;
    state.writeProtected = file.Bool("Medium", "WriteProtected", false);
    state.profile = file.Int("Medium", "Profile", 0);
    state.discFlags = static_cast<uint8_t>(file.Int("Medium", "DiscFlags", 0));
    state.mcn = file.String("Medium", "Mcn").substr(0, 13);
    // 0x80 is the one code kept; any other value becomes 0. Write stores it in decimal, as 128.
    state.cdTextCharCode = file.Int("Medium", "CdTextCharCode", 0) == 0x80 ? 0x80 : 0;
    for (int f = 0; f < kCdTextFieldCount; ++f) {
        char key[16];
        sprintf(key, "Text%d", f);
        state.discText[f] = CdTextFromHex(file.String("Medium", key));
        sprintf(key, "SecondText%d", f);
        state.secondDiscText[f] = CdTextFromHex(file.String("Medium", key));
    }
    int count = file.Int("Medium", "Sessions", 0);
    // Sessions are limited to 99, whatever the file claims; tracks within a session likewise.
    for (int n = 1; n <= count && n <= 99; ++n) {
        char section[32];
        sprintf(section, "Session%d", n);
        MediumSession session;
        int start = file.Int(section, "Start", -1);
        int length = file.Int(section, "Length", -1);
        // Added in 64 bits, since two large ints could overflow. The first missing or bad session
        // ends the list and those after it are ignored, so there is never a gap in the numbering.
        if (start < 0 || length < 0 || static_cast<int64_t>(start) + length > 0x7FFFFFFF)
            break;
        session.start = static_cast<uint32_t>(start);
        session.length = static_cast<uint32_t>(length);
        session.complete = file.Bool(section, "Complete", true);
        int tracks = file.Int(section, "Tracks", 0);
        for (int t = 1; t <= tracks && t <= 99; ++t) {
            char key[16];
            sprintf(key, "Track%d", t);
            std::string value = file.String(section, key);
            int form = 0, control = 0;
            unsigned trackStart = 0, trackLength = 0, pregap = 0;
            char isrc[16] = {};
            // Five numbers are required and the ISRC may be absent. "1 0 300 150 4 -" is a Mode 1
            // track at 0 with 300 sectors, pregap 150, control 4 and no ISRC. A bad line ends the
            // track list, but the session keeps the tracks read so far.
            if (sscanf(value.c_str(), "%d %u %u %u %d %15s", &form, &trackStart, &trackLength,
                       &pregap, &control, isrc) < 5 || form < 0 || form > 3)
                break;
            MediumTrack track;
            track.form = form;
            track.start = trackStart;
            track.length = trackLength;
            track.pregap = pregap;
            track.control = static_cast<uint8_t>(control & 15);
            // Write puts "-" for a missing ISRC so that the line keeps its six fields; here it
            // becomes an empty string again.
            if (isrc[0] && strcmp(isrc, "-") != 0)
                track.isrc = std::string(isrc, strnlen(isrc, 12));
            for (int f = 0; f < kCdTextFieldCount; ++f) {
                sprintf(key, "Text%d_%d", t, f);
                track.text[f] = CdTextFromHex(file.String(section, key));
                sprintf(key, "SecondText%d_%d", t, f);
                track.secondText[f] = CdTextFromHex(file.String(section, key));
            }
            session.tracks.push_back(track);
        }
        state.sessions.push_back(session);
    }
    return state;
}

BOOL MediumState::Write(const std::string& folder) const
{
    if (folder.empty())
        return FALSE;
    // Held over both the reading of the fault lines and the replacing of the file: a WriteFault
    // from another process in between would otherwise be lost. The whole state is overwritten, so
    // a caller that changes part of it should hold the lock from its own Read on.
    MediumStateLock lock;
    // Keep the fault switches; everything else is written anew.
    return WriteWithFaults(folder, ProfileSections(StateFilePath(folder)).Lines("Faults"));
}

BOOL MediumState::WriteWithFaults(const std::string& folder, const std::vector<std::string>& faults) const
{
    // The result is ignored because the call also fails when the folder exists. If the folder
    // really can't be made, creating the file below fails.
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = StateFilePath(folder);
    std::string text = "[Medium]\r\n";
    char line[256];
    // Indexed by the recorded state, so the words must keep the order of its enumeration. Read
    // compares against the same words.
    static const char* const kStates[] = {"Blank", "Open", "Appendable", "Closed"};
    sprintf(line, "Tray=%s\r\nLoaded=%d\r\nLocked=%d\r\n", trayOpen ? "Open" : "Closed",
            loaded ? 1 : 0, locked ? 1 : 0);
    text += line;
    // Without a kind there is no medium to describe: the tray, the loaded flag and the lock are
    // written, and any sessions in the state are left out.
    if (kind >= 0) {
        sprintf(line, "Kind=%s\r\nState=%s\r\nRewritable=%d\r\nCapacity=%u\r\nWriteProtected=%d\r\n"
                      "DiscFlags=%d\r\n",
                MediumKindName(kind), kStates[recorded], rewritable ? 1 : 0, capacity,
                writeProtected ? 1 : 0, discFlags);
        text += line;
        // Written when the medium has a profile of its own; otherwise Read finds 0 and the profile
        // follows from the kind.
        if (profile != 0) {
            sprintf(line, "Profile=%d\r\n", profile);
            text += line;
        }
        if (!mcn.empty())
            text += "Mcn=" + mcn + "\r\n";
        if (cdTextCharCode != 0) {
            sprintf(line, "CdTextCharCode=%d\r\n", cdTextCharCode);
            text += line;
        }
        for (int f = 0; f < kCdTextFieldCount; ++f) {
            if (!discText[f].empty()) {
                sprintf(line, "Text%d=", f);
                text += line + CdTextToHex(discText[f]) + "\r\n";
            }
            if (!secondDiscText[f].empty()) {
                sprintf(line, "SecondText%d=", f);
                text += line + CdTextToHex(secondDiscText[f]) + "\r\n";
            }
        }
        sprintf(line, "Sessions=%u\r\n", static_cast<unsigned>(sessions.size()));
        text += line;
        for (size_t i = 0; i < sessions.size(); ++i) {
            sprintf(line, "[Session%u]\r\nStart=%u\r\nLength=%u\r\nComplete=%d\r\n",
                    static_cast<unsigned>(i + 1), sessions[i].start, sessions[i].length,
                    sessions[i].complete ? 1 : 0);
            text += line;
            // With no Tracks key, Read leaves the list empty again, and Tracks() goes on supplying
            // the single track for the session.
            if (sessions[i].tracks.empty())
                continue;
            sprintf(line, "Tracks=%u\r\n", static_cast<unsigned>(sessions[i].tracks.size()));
            text += line;
            for (size_t t = 0; t < sessions[i].tracks.size(); ++t) {
                const MediumTrack& track = sessions[i].tracks[t];
                // The order of the fields must match the sscanf in Read; a change to one needs the
                // same change in the other.
                sprintf(line, "Track%u=%d %u %u %u %d %s\r\n", static_cast<unsigned>(t + 1),
                        track.form, track.start, track.length, track.pregap, track.control,
                        track.isrc.empty() ? "-" : track.isrc.c_str());
                text += line;
                for (int f = 0; f < kCdTextFieldCount; ++f) {
                    if (!track.text[f].empty()) {
                        sprintf(line, "Text%u_%d=", static_cast<unsigned>(t + 1), f);
                        text += line + CdTextToHex(track.text[f]) + "\r\n";
                    }
                    if (!track.secondText[f].empty()) {
                        sprintf(line, "SecondText%u_%d=", static_cast<unsigned>(t + 1), f);
                        text += line + CdTextToHex(track.secondText[f]) + "\r\n";
                    }
                }
            }
        }
    }
    if (!faults.empty()) {
        text += "[Faults]\r\n";
        for (const std::string& line : faults)
            text += line + "\r\n";
    }
    // Write beside and replace, so a reader never sees half a file.
    std::string temp = path + ".new";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    CloseHandle(file);
    // A reader that opened the file without sharing its deletion holds the replace off briefly.
    for (int attempt = 0; ok; ++attempt) {
        // When writing the temporary file failed, ok is false and the loop is passed over, so a
        // half-written file never replaces the good one.
        if (MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            return TRUE;
        DWORD error = GetLastError();
        // These two errors can pass once a reader closes the file, so they are tried again for
        // about a second (100 waits of 10 ms). Any other error ends the loop at once, and the old
        // state file stays.
        if (attempt >= 100 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            break;
        Sleep(10);
    }
    DeleteFileA(temp.c_str());
    return FALSE;
}

BOOL MediumState::WriteTray(const std::string& folder, bool open)
{
    if (folder.empty())
        return FALSE;
    // Taken before Read so that no other writer using the lock can change the file between this
    // Read and the Write, whose result would then undo that change. Write takes the lock again on
    // the same thread.
    MediumStateLock lock;
    MediumState state = Read(folder);
    state.trayOpen = open;
    return state.Write(folder);
}

BOOL MediumState::WriteLock(const std::string& folder, bool locked)
{
    if (folder.empty())
        return FALSE;
    // Held from Read to Write for the same reason as in WriteTray.
    MediumStateLock lock;
    MediumState state = Read(folder);
    state.locked = locked;
    return state.Write(folder);
}

BOOL MediumState::WriteFault(const std::string& folder, const std::string& name, const std::string& value)
{
    if (folder.empty() || name.empty())
        return FALSE;
    MediumStateLock lock;
    std::vector<std::string> faults;
    const std::string key = name + "=";
    for (const std::string& line : ProfileSections(StateFilePath(folder)).Lines("Faults")) {
        // The name is compared without its case and without blanks around it. Every line with this
        // name is dropped, so repeats left in the file by hand don't survive.
        std::string lineKey = Trim(line.substr(0, line.find('=')));
        if (lstrcmpiA(lineKey.c_str(), name.c_str()) != 0)
            faults.push_back(line);
    }
    // An empty value removes the switch; any other puts it at the end of the section.
    if (!value.empty())
        faults.push_back(key + value);
    // Goes to WriteWithFaults directly, because Write would read the old fault lines from the file
    // again and discard the new list.
    return Read(folder).WriteWithFaults(folder, faults);
}

int MediumState::Fault(const std::string& folder, const char* name, int defaultValue)
{
    if (folder.empty())
        return defaultValue;
    // Reads the file anew for each query, so a switch changed by another process counts from the
    // next call. No lock is needed, as the file is replaced whole.
    return ProfileSections(StateFilePath(folder)).Int("Faults", name, defaultValue);
}

BOOL MediumState::Load(const std::string& folder, int kind)
{
    MediumStateLock lock;
    // Starts from the present state so that the tray position and the lock carry over to the new
    // medium; everything that belongs to the medium itself is reset below.
    MediumState state = Read(folder);
    // A negative kind takes the medium out: nothing is loaded, DefaultCapacity gives 0, and Write
    // then leaves out the medium's keys.
    state.loaded = kind >= 0;
    state.kind = kind;
    state.recorded = kBlank;
    state.rewritable = kind >= 0 && kMediumRewritable[kind];
    state.capacity = DefaultCapacity(kind);
    state.writeProtected = false;
    state.profile = 0;
    state.discFlags = 0;
    state.mcn.clear();
    state.cdTextCharCode = 0;
    for (std::string& field : state.discText)
        field.clear();
    for (std::string& field : state.secondDiscText)
        field.clear();
    state.sessions.clear();
    // A fresh medium must not show the old one's contents, so the image files go as well. The
    // results are ignored, since a blank medium may have none of them.
    DeleteFileA(ImagePath(folder).c_str());
    DeleteFileA(RawImagePath(folder).c_str());
    DeleteFileA(CueSheetPath(folder).c_str());
    // The fault switches outlast a change of medium, because Write copies them from the file as it
    // stands.
    return state.Write(folder);
}
