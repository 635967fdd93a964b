// Engine calls around a disc copy: the destination disc's record, the copy source and its
// CD-TEXT (written as "cdtext.txt" in the high-speed root and read back line by line), read
// speeds and the drive blocks the copy dialog sets, which the virtual recorders do not need.
#include "DiscCopy.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "OvDevice.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "OvTools.h"

namespace {

struct CopySource {
    uint32_t magic = 0x43535243u;
    int handle = OV_NO_RECORDER;
};

int g_copyMode = 0;

CopySource* SourceOf(void* source)
{
    CopySource* copy = static_cast<CopySource*>(source);
    return copy && copy->magic == 0x43535243u ? copy : nullptr;
}

// The text of a cue-sheet keyword line: the quoted text, or the rest of the line.
std::string KeywordText(const std::string& line, size_t after)
{
    size_t begin = line.find_first_not_of(" \t", after);
    if (begin == std::string::npos)
        return std::string();
    if (line[begin] == '"') {
        size_t end = line.find('"', begin + 1);
        return line.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
    }
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end + 1 - begin);
}

// Tabs and line ends would break the lines of the text file.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string CdTextFilePath()
{
    std::string folder = DiscMgrGetHighSpeedRoot();
    if (folder.empty())
        folder = DiscMgrGetWorkRoot();
    if (folder.empty()) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder + "cdtext.txt";
}

bool WriteCdTextFile(const std::string& block)
{
    std::string path = CdTextFilePath();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
              written == block.size();
    CloseHandle(file);
    if (!ok)
        DeleteFileA(path.c_str());
    return ok != FALSE;
}

// A text field of a volume descriptor without its padding blanks.
std::string DescriptorText(const uint8_t* field, size_t size)
{
    std::string text(reinterpret_cast<const char*>(field), size);
    size_t end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

// The CD-Extra information of a disc: an audio session first, then a data session whose ISO
// 9660 root holds the "CDPLUS" folder. FALSE for any other disc or an unreadable data session.
bool ReadCdExtraInfo(int handle, const CopyDisc& disc, CdExtraInfo& info)
{
    info = CdExtraInfo();
    if (disc.sessions.size() < 2 || disc.sessions.front().tracks.empty())
        return false;
    for (const CopyTrack& track : disc.sessions.front().tracks)
        if (track.form != OVD_FORM_AUDIO)
            return false;
    const CopySession& data = disc.sessions.back();
    if (data.tracks.empty() || data.tracks.front().form == OVD_FORM_AUDIO ||
        data.tracks.front().form == OVD_FORM_MODE2_FORM2)
        return false;
    const CopyTrack& track = data.tracks.front();
    std::vector<uint8_t> pvd(2048);
    if (track.length < 17 || !CdrRead(handle, pvd.data(), static_cast<int>(track.start + 16), 1, 0, 2048) ||
        pvd[0] != 1 || memcmp(&pvd[1], "CD001", 5) != 0 || pvd[6] != 1)
        return false;
    // The root directory record (ECMA-119 9.1): extent and data length, both-endian.
    const uint8_t* root = &pvd[156];
    const uint32_t extent = GetRecordDword(root, 2), size = GetRecordDword(root, 10);
    if (size == 0 || size > 64 * 2048 || extent < track.start || extent + (size + 2047) / 2048 > track.start + track.length)
        return false;
    std::vector<uint8_t> dir(static_cast<size_t>((size + 2047) / 2048) * 2048);
    if (!CdrRead(handle, dir.data(), static_cast<int>(extent), static_cast<int>(dir.size() / 2048), 0, 2048))
        return false;
    bool cdPlus = false;
    for (size_t at = 0; at < size;) {
        const uint8_t length = dir[at];
        if (length == 0) {
            at = (at / 2048 + 1) * 2048;
            continue;
        }
        if (length < 34 || at + length > size)
            return false;
        const uint8_t nameLength = dir[at + 32];
        if (33u + nameLength > length)
            return false;
        if ((dir[at + 25] & 2) && nameLength == 6 && memcmp(&dir[at + 33], "CDPLUS", 6) == 0)
            cdPlus = true;
        at += length;
    }
    if (!cdPlus)
        return false;
    info.album = DescriptorText(&pvd[190], 128);
    if (info.album.empty())
        info.album = DescriptorText(&pvd[40], 32);
    // A publisher identifier starting with '_' names a file, not the publisher.
    info.performer = pvd[318] == '_' ? std::string() : DescriptorText(&pvd[318], 128);
    info.audioTracks = static_cast<int>(disc.sessions.front().tracks.size());
    return true;
}

// The "en" block of "cdtext.txt" for CD-Extra information: the album line, then one line with
// empty texts for each audio track. FALSE without an album text.
bool CdTextBlockOfCdExtra(const CdExtraInfo& info, std::string& block)
{
    if (info.album.empty() && info.performer.empty())
        return false;
    block = "en\r\n0\t" + OneLine(info.album) + "\t" + OneLine(info.performer) + "\r\n";
    char line[32];
    for (int track = 1; track <= info.audioTracks && track <= 99; ++track) {
        sprintf(line, "%d\t\t\r\n", track);
        block += line;
    }
    block += "\r\n";
    return true;
}

// The CD-TEXT of a cue sheet as the text file's "en" block: the album line "0", then one line
// per track "n<TAB>title<TAB>performer", then an empty line. FALSE without any text.
bool CdTextBlockOfCue(const std::string& cue, int trackCount, std::string& block)
{
    std::vector<std::string> titles(static_cast<size_t>(trackCount) + 1), performers(titles.size());
    size_t track = 0;
    bool any = false;
    size_t pos = 0;
    while (pos < cue.size()) {
        size_t end = cue.find('\n', pos);
        if (end == std::string::npos)
            end = cue.size();
        std::string line = cue.substr(pos, end - pos);
        pos = end + 1;
        size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos)
            continue;
        if (line.compare(begin, 6, "TRACK ") == 0) {
            ++track;
            continue;
        }
        if (track >= titles.size())
            continue;
        if (line.compare(begin, 6, "TITLE ") == 0) {
            titles[track] = OneLine(KeywordText(line, begin + 5));
            any = true;
        } else if (line.compare(begin, 10, "PERFORMER ") == 0) {
            performers[track] = OneLine(KeywordText(line, begin + 9));
            any = true;
        }
    }
    if (!any)
        return false;
    block = "en\r\n";
    char number[16];
    for (size_t i = 0; i < titles.size(); ++i) {
        sprintf(number, "%u", static_cast<unsigned>(i));
        block += std::string(number) + "\t" + titles[i] + "\t" + performers[i] + "\r\n";
    }
    block += "\r\n";
    return true;
}

extern "C" {

int OVAPI OvSetCpModePlenar_Lite(int mode)
{
    EngineLock lock;
    g_copyMode = mode;
    return 1;
}

// The destination disc's record (904 bytes): sessions at 8, erasable at 18, state at 28, MMC
// profile at 828, disc kind at 832 (1 CD, 2 DVD).
int OVAPI OvCopyGetDiscMoreInfo(uint8_t* record, int recorder)
{
    if (!record)
        return 0;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrGetDiscInfo(recorder, &info))
        return 0;
    // 0 blank, 1 no disc, 2 written, 3 written and erasable, 0x10 not usable.
    uint32_t state = 0;
    if (info.dwDiscState == OV_DISC_NONE)
        state = 1;
    else if (info.dwDiscState == OV_DISC_NOT_USABLE || info.dwDiscState == OV_DISC_NOT_WRITABLE)
        state = info.dwDiscState == OV_DISC_NOT_USABLE && !CdrIsMount(recorder) ? 1 : 0x10;
    else if (info.dwDiscState != OV_DISC_BLANK)
        state = info.dwErasable ? 3 : 2;
    uint32_t sessions = info.dwSessionCount;
    int profile = 0;
    CdrGetCurrentProfile(recorder, &profile);
    memcpy(record + 8, &sessions, 4);
    record[18] = info.dwErasable ? 1 : 0;
    memcpy(record + 28, &state, 4);
    memcpy(record + 828, &profile, 4);
    record[832] = info.bDvd ? 2 : 1;
    return 1;
}

// Read speeds of a recorder: the usual steps up to its highest.
int OVAPI CdrGetReadSpeedCapEx(int handle, int, uint8_t* row)
{
    if (!row)
        return 0;
    memset(row, 0, sizeof(OvSpeedRow));
    const _tagOvRecStatus* status = CdrGetRecHandle(handle);
    OvSpeedRow fastest = {};
    if (!status || !CdrGetReadSpeedCap(handle, 1, fastest))
        return 0;
    int highest = 0;
    for (int speed = 127; speed >= 1 && !highest; --speed)
        if (fastest[speed / 8] & (1u << (speed % 8)))
            highest = speed;
    static const int kSteps[] = {4, 8, 16, 24, 32, 40, 48};
    for (int step : kSteps)
        if (step < highest)
            row[step / 8] |= static_cast<uint8_t>(1u << (step % 8));
    if (highest)
        row[highest / 8] |= static_cast<uint8_t>(1u << (highest % 8));
    return 1;
}

int OVAPI CdrRawBkCap(int handle, int) { return CdrGetRecHandle(handle) ? 1 : 0; }
int OVAPI CdrAWSCCap(int, int) { return 0; }
int OVAPI CdrUDFBlock2(int, int, int, int, int, int) { return 1; }
int OVAPI CdrUDFUnblock2(int, int, int, int, int, int, int) { return 1; }
int OVAPI GasBlockORVENCDDall(void) { return 1; }
int OVAPI GasUnBlockORVENCDDall(int, int) { return 1; }
int OVAPI GasStopCDPlayer(int) { return 1; }

// 1 when the disc in the drive has an audio track.
int OVAPI DiscMgrCheckAudioTrackExist(int handle)
{
    CopyDisc disc;
    std::string why;
    if (!ReadCopyDisc(handle, disc, why))
        return 0;
    for (const CopySession& session : disc.sessions)
        for (const CopyTrack& track : session.tracks)
            if (track.form == OVD_FORM_AUDIO)
                return 1;
    return 0;
}

// Measured reading speeds of a drive in sectors per second: digital audio (B) and data (C).
int OVAPI DiscMgrBackupGetROMspeed(int handle, int* a, int* b, int* c)
{
    const _tagOvRecStatus* status = CdrGetRecHandle(handle);
    if (!status || !a || !b || !c)
        return 0;
    OvSpeedRow row = {};
    int highest = 1;
    if (CdrGetReadSpeedCap(handle, 1, row))
        for (int speed = 127; speed >= 1; --speed)
            if (row[speed / 8] & (1u << (speed % 8))) {
                highest = speed;
                break;
            }
    *a = 0;
    *b = highest * 150 / 2;
    *c = highest * 150;
    return 1;
}

// Opens the disc of a drive as a copy source; null when the drive has none.
void* OVAPI OvCopyStartSrc(int handle, int, int, int, int, int)
{
    if (handle == OV_NO_RECORDER || !CdrGetRecHandle(handle))
        return nullptr;
    CopySource* source = new CopySource;
    source->handle = handle;
    return source;
}

int OVAPI OvCopyEndSrc(void* source)
{
    CopySource* copy = SourceOf(source);
    if (!copy)
        return 0;
    copy->magic = 0;
    delete copy;
    return 1;
}

// Tracks of the source disc; 0 when it has none.
int OVAPI OvCopyGetTinyTrackInfo(void* source)
{
    CopySource* copy = SourceOf(source);
    CopyDisc disc;
    std::string why;
    if (!copy || !ReadCopyDisc(copy->handle, disc, why))
        return 0;
    int count = 0;
    for (const CopySession& session : disc.sessions)
        count += static_cast<int>(session.tracks.size());
    return count;
}

// Writes the source's CD-TEXT into "cdtext.txt" of the high-speed root; 0 when the disc has none.
int OVAPI OvCopyGetCdTextContents(void* source)
{
    CopySource* copy = SourceOf(source);
    CopyDisc disc;
    std::string why, block;
    if (!copy || !ReadCopyDisc(copy->handle, disc, why))
        return 0;
    int count = 0;
    for (const CopySession& session : disc.sessions)
        count += static_cast<int>(session.tracks.size());
    if (!CdTextBlockOfCue(disc.cueSheet, count, block))
        return 0;
    return WriteCdTextFile(block) ? 1 : 0;
}

// Writes the CD-Extra information of the source into "cdtext.txt" of the high-speed root: the
// album of the data session that follows the audio (volume set identifier, else the volume
// identifier; the publisher as performer) and a line for each audio track. 0 when the disc is
// not a CD-Extra disc, carries no album text or the file cannot be written.
int OVAPI OvCopyReadCdExtra(void* source)
{
    CopySource* copy = SourceOf(source);
    CopyDisc disc;
    std::string why, block;
    if (!copy || !ReadCopyDisc(copy->handle, disc, why) || disc.dvd)
        return 0;
    CdExtraInfo info;
    if (!ReadCdExtraInfo(copy->handle, disc, info) || !CdTextBlockOfCdExtra(info, block))
        return 0;
    return WriteCdTextFile(block) ? 1 : 0;
}

// One line of "cdtext.txt": "n<TAB>title<TAB>performer". Returns n (0 the album), -1 for a line
// of another form. Title and performer get at most 160 characters each.
int OVAPI CdTextGets(char* title, char* performer, const char* line)
{
    if (title)
        *title = 0;
    if (performer)
        *performer = 0;
    if (!line || *line < '0' || *line > '9')
        return -1;
    char* end = nullptr;
    long number = strtol(line, &end, 10);
    if (number > 99 || *end != '\t')
        return -1;
    const char* first = end + 1;
    const char* tab = strchr(first, '\t');
    size_t titleLength = tab ? static_cast<size_t>(tab - first) : strcspn(first, "\r\n");
    if (title)
        lstrcpynA(title, first, static_cast<int>(std::min<size_t>(titleLength, 160) + 1));
    if (tab && performer) {
        size_t length = strcspn(tab + 1, "\r\n");
        lstrcpynA(performer, tab + 1, static_cast<int>(std::min<size_t>(length, 160) + 1));
    }
    return static_cast<int>(number);
}

} // extern "C"
