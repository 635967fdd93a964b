// CD track files of the shell (".cda"): small RIFF "CDDA" files that stand for one audio track
// of a disc in a drive. The layout refuses them outside the audio track list.
#include "EngineInternal.h"

#include "OvLayout.h"
#include "AudioSource.h"
#include "ByteOrder.h"

#include <string.h>

namespace {

// The "fmt " chunk of a CD track file: version, track number, volume serial, first sector,
// length in sectors, then both again as minutes, seconds and frames.
const uint32_t kTrackChunkSize = 24;
const DWORD kMaxTrackFileSize = 4096;

} // namespace

extern "C" {

int OVAPI CdtUpdate(int, void* record, void*)
{
    if (!record)
        return -1;
    uint8_t* bytes = static_cast<uint8_t*>(record);
    char path[600];
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, reinterpret_cast<const char*>(bytes + OV_AUDIO_DIR), 263,
              reinterpret_cast<const char*>(bytes + OV_AUDIO_NAME));
    path[sizeof(path) - 1] = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    uint8_t data[kMaxTrackFileSize];
    DWORD size = 0;
    DWORD high = 0;
    DWORD length = GetFileSize(file, &high);
    BOOL read = high == 0 && length <= kMaxTrackFileSize && ReadFile(file, data, length, &size, NULL);
    CloseHandle(file);
    if (!read || size != length || size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "CDDA", 4) != 0)
        return -1;
    // Chunks after the form type; the track chunk must lie inside the file.
    for (uint32_t at = 12; at + 8 <= size;) {
        uint32_t chunk = GetLe32(data + at + 4);
        if (chunk > size - at - 8)
            return -1;
        if (memcmp(data + at, "fmt ", 4) == 0) {
            if (chunk < kTrackChunkSize)
                return -1;
            const uint8_t* track = data + at + 8;
            uint16_t number = GetLe16(track + 2);
            uint32_t sectors = GetLe32(track + 12);
            if (number < 1 || number > 99 || sectors == 0 || sectors > 0xFFFFFFFFu / kCdSectorBytes)
                return -1;
            uint32_t audioBytes = sectors * kCdSectorBytes;
            memcpy(bytes + OV_AUDIO_BYTES, &audioBytes, 4);
            return 0;
        }
        at += 8 + chunk + (chunk & 1);
    }
    return -1;
}

} // extern "C"
