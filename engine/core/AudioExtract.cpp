// Audio extraction: the track table of a disc, and audio tracks saved as WAV files (44.1 kHz,
// 16-bit stereo, the samples as the disc holds them). A file is written beside its target
// first and put in place only when complete: a failed or stopped track leaves no partial file,
// and an existing file is replaced only after the user agreed.
#include "EngineInternal.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ByteOrder.h"
#include "OvDevice.h"
#include "OvRecording.h"

namespace {

const uint32_t kExtractAddressOffset = 150;
const uint32_t kExtractChunk = 600;  // sectors per read (8 seconds of audio)

const uint32_t kExtensibleHeader = 68;

// The header of a WAV file holding dataBytes of CD audio: the plain PCM form (44 bytes), or
// the extensible form (68 bytes: 16 valid bits, front left and right, the PCM sub-format).
// Returns its size.
uint32_t WaveHeader(uint8_t* header, uint32_t dataBytes, bool extensible)
{
    const uint32_t format = extensible ? 40 : 16;
    memcpy(header, "RIFF", 4);
    PutLe32(header + 4, 20 + format + dataBytes);
    memcpy(header + 8, "WAVEfmt ", 8);
    PutLe32(header + 16, format);
    PutLe16(header + 20, extensible ? 0xFFFE : 1);
    PutLe16(header + 22, 2);
    PutLe32(header + 24, 44100);
    PutLe32(header + 28, 44100 * 4);
    PutLe16(header + 32, 4);
    PutLe16(header + 34, 16);
    uint8_t* p = header + 36;
    if (extensible) {
        static const uint8_t kPcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        PutLe16(p, 22);
        PutLe16(p + 2, 16);
        PutLe32(p + 4, 3);
        memcpy(p + 8, kPcm, 16);
        p += 24;
    }
    memcpy(p, "data", 4);
    PutLe32(p + 4, dataBytes);
    return static_cast<uint32_t>(p + 8 - header);
}

// Asks whether an existing file may be replaced ('COPY' 'ERRO' 115); no answer means no.
bool MayReplace()
{
    OvEngineCallBack callback = SpecialQueryCallBackEx();
    if (!callback)
        return false;
    uint8_t record[28] = {};
    PutRecordDword(record, 4, 5);
    if (!callback(record))
        return false;
    return GetRecordDword(record, 24) == 1;
}

} // namespace

extern "C" {

// The track table of the disc: entry n (96 bytes, the track information record) for track n;
// audio tracks have -1 at byte 4. count gets the last track number.
int OVAPI OvRecDiscFastAnalyze2(int handle, int* count, uint8_t* table, int* analysis, int, int)
{
    if (!count || !table)
        return 0;
    *count = 0;
    if (analysis)
        *analysis = 0;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrIsMount(handle) || !CdrGetDiscInfo(handle, &info) || info.dwDiscState == OV_DISC_NOT_USABLE ||
        info.bDvd || info.dwLastTrack > 99)
        return 0;
    for (uint32_t number = 1; number <= info.dwLastTrack; ++number) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = number;
        if (!CdrGetTrackInfo(handle, &track))
            return 0;
        memcpy(table + number * sizeof(track), &track, sizeof(track));
    }
    *count = static_cast<int>(info.dwLastTrack);
    if (analysis)
        *analysis = 1;
    return 1;
}

int OVAPI AudioPreMakeFile(int handle, int) { return CdrIsMount(handle) ? 1 : 0; }
int OVAPI AudioEndMakeFile(int, int) { return 1; }

// Saves the audio track of the entry as a WAV file at path. 1 when the file is complete.
int OVAPI AudioMakeFile(int handle, int, const uint8_t* entry, const char* path, int, int, int, int)
{
    try {
        if (!entry || !path || !*path)
            return 0;
        _tagCdrTrackInfo track;
        memcpy(&track, entry, sizeof(track));
        if (track.dwDataMode != 0xFFFFFFFFu || track.dwStartSector < kExtractAddressOffset || track.dwTrackSize == 0 ||
            track.dwTrackSize > 0xFFFFFFFFu / OVD_RAW_SECTOR - 1) {
            Report("The track is not an audio track.\n");
            return 0;
        }
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && !MayReplace()) {
            Report(std::string("The file ") + path + " exists and was not replaced.\n");
            return 0;
        }
        const uint32_t start = track.dwStartSector - kExtractAddressOffset;
        const uint32_t length = track.dwTrackSize;
        std::string temp = std::string(path) + ".$wv";
        HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            Report(std::string("The file ") + path + " could not be created.\n");
            return 0;
        }
        auto fail = [&](const char* why) {
            CloseHandle(file);
            DeleteFileA(temp.c_str());
            Report(std::string(why) + " " + path + "\n");
            return 0;
        };
        uint8_t header[kExtensibleHeader];
        const DWORD headerBytes = WaveHeader(header, length * OVD_RAW_SECTOR, WaveNewFormat());
        DWORD written = 0;
        if (!WriteFile(file, header, headerBytes, &written, nullptr) || written != headerBytes)
            return fail("The file could not be written (the folder may be full):");
        RaiseProgress(OV_PROGRESS_WHO, 0, "Saving the audio track");
        RaiseProgress(OV_PROGRESS_WHERE, 0, path);
        RaiseProgress(OV_PROGRESS_CANCEL_ON, 0, nullptr);
        RaiseProgress(OV_PROGRESS_UPPER_SHOW, 0, nullptr);
        std::vector<uint8_t> buffer(size_t(kExtractChunk) * OVD_RAW_SECTOR);
        for (uint32_t done = 0; done < length;) {
            uint32_t count = std::min(kExtractChunk, length - done);
            if (!CdrRead(handle, buffer.data(), static_cast<int>(start + done), static_cast<int>(count), 0,
                         OVD_RAW_SECTOR)) {
                RaiseError(0x202, 3, 0x11, 0x00, start + done);
                RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
                return fail("The track could not be read for");
            }
            DWORD bytes = count * OVD_RAW_SECTOR;
            if (!WriteFile(file, buffer.data(), bytes, &written, nullptr) || written != bytes) {
                RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
                return fail("The file could not be written (the folder may be full):");
            }
            done += count;
            RaiseProgress(OV_PROGRESS_UPPER_POS, static_cast<uint32_t>(uint64_t(done) * 1000 / length), nullptr);
            if (!RaiseProgress(OV_PROGRESS_CONTINUE, 0, nullptr)) {
                RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
                return fail("The extraction was stopped:");
            }
        }
        RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
        if (!CloseHandle(file)) {
            DeleteFileA(temp.c_str());
            return 0;
        }
        if (!MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
            DeleteFileA(temp.c_str());
            Report(std::string("The file ") + path + " could not be put in place.\n");
            return 0;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// Sectors as minutes, seconds and frames ("MM:SS:FF", 75 frames a second).
char* OVAPI sbn2msfstr(uint32_t sectors, char* text)
{
    if (!text)
        return nullptr;
    sprintf(text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60, sectors % 75);
    return text;
}

// Free bytes of the drive or folder, 0 when unknown.
uint64_t OVAPI LibGetDiskFree(const char* root)
{
    ULARGE_INTEGER available;
    if (!root || !GetDiskFreeSpaceExA(root, &available, nullptr, nullptr))
        return 0;
    return available.QuadPart;
}

} // extern "C"
