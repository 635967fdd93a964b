// Shared state of OVDEVICE.dll: the configured recorders and which of them are open.
#pragma once

#include "VirtualRecorder.h"

// Holds the device layer's lock for its lifetime; every access to the state below holds it.
class DeviceLock {
public:
    DeviceLock();
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

struct RecorderSlot {
    VirtualRecorderSpec spec;
    bool open = false;
    bool locked = false;
    // The medium state as last read, for the sector writes of a recording; read again when
    // "Medium.ini" changed.
    MediumState medium;
    FILETIME mediumStamp = {0, 0};
    DWORD mediumSize = 0;
    bool mediumCached = false;
    int damageSector = -1;
    // Handles of the image files kept open between OvdBeginSectorWrites and
    // OvdEndSectorWrites, the sector image's (DVD) and the raw image's (CD): the ones no
    // write holds.
    bool keepFilesOpen = false;
    std::vector<HANDLE> writeFiles[2];
};

// The slot's medium state, read again only when its file changed.
const MediumState& CachedMedium(RecorderSlot& slot);

// The slot of an open recorder handle, or null.
RecorderSlot* FindOpenRecorder(int handle);
// The slot a recorder record names (by index and identifier), open or not, or null.
RecorderSlot* FindRecorderByRecord(const _tagOVERECORDERINFO* record);
// The first configured recorder with this identifier, or null.
RecorderSlot* FindRecorderById(uint32_t recorderId);
// The engine-wide USB speed limit switch (nonzero: no limit).
int& NoUsbLimit();

// Reads 2048-byte sectors of the medium: a DVD's from its sector image, a CD's user bytes from
// its raw image (zeros for sectors without them). Sectors never written read as zeros.
BOOL ReadImageSectors(const std::string& folder, bool cd, uint32_t sector, uint32_t count, void* buffer);
// Reads raw 2352-byte sectors of a CD's raw image (zeros where nothing was recorded).
BOOL ReadRawImageSectors(const std::string& folder, uint32_t sector, uint32_t count, void* buffer);
// A track of the medium by number (from 1): its session index and the track.
bool FindTrack(const MediumState& medium, uint32_t number, size_t* sessionIndex, MediumTrack* track);

// Audio playback (AudioPlayback.cpp): ends a recorder's playback; fills the sub-channel's
// current-position reply (16 bytes at least) for the medium in the drive.
void StopAudioPlayback(int handle);
void StopAllAudioPlayback();
bool FillAudioPosition(int handle, const MediumState& medium, uint8_t* reply, int length);

// "record data|audio <file> [close]": the file as the next session of the medium (MediumState.cpp).
BOOL RecordSessionFromFile(const std::string& folder, const std::string& arguments);

// Exported functions catch everything and give their failure value.
#define DEVICE_TRY try {
#define DEVICE_CATCH(failure) } catch (...) { return failure; }
