// Virtual recorders of the stand-in engine.
//
// "VirtualRecorders.ini" beside OVDEVICE.dll lists them; it is read when the engine starts
// (OveInit). Without the file there are no recorders.
//   [Engine]      InitResult (status OveInit reports, 0), InterfaceVersion (900)
//   [Recorders]   Count (0 to 32)
//   [RecorderN]   N = 1..Count: Id (N), DriveNumber (N), Vendor, Product, Revision,
//                 DriveLetter, HostAdapter, Target, Media (written kinds: "CD-R, CD-RW, DVD-R,
//                 DVD-RW, DVD+RW, DVD+R, DVD-RAM, DVD+R DL, DVD-R DL"), WriteModes
//                 ("Incremental, DiscAtOnce"), ReadsDvd, BufferUnderrun (kind, 0 none),
//                 BufferUnderrunAlwaysOn, BufferUnderrunOnInTest, Selectable (1), Generic,
//                 MaxReadSpeed, "<kind> Speeds" (write speeds as multiples, "2.4, 4, 8"),
//                 MediumFolder (relative to the file's folder or absolute), RawDiscAtOnce,
//                 SaoLimit, MultiSessionAudio, DvdPlusTestWrite, Battery ("state charge
//                 full"), ImageRecorder (the engine's image recorder: listed by the programs
//                 under a name of their own, OveIsVirtualRecorder is true for it);
//                 WriteModes may also name "SessionAtOnce" (write-mode bit value 4).
//
// Each recorder keeps its medium in its folder; "Medium.ini" there holds the state that tray
// commands change and tests script:
//   [Medium]      Tray (Open/Closed), Loaded (a medium is in the tray), Kind (a kind above),
//                 State (Blank/Open/Appendable/Closed), Rewritable, Capacity (2048-byte sectors),
//                 WriteProtected, Profile (overrides the kind's profile, 19 for a DVD-RW in
//                 restricted overwrite), DiscFlags (byte 70 of the disc record), Locked (the
//                 tray lock, kept so the tool sees it), Sessions (count)
//   [SessionN]    N = 1..Sessions: Start (sector), Length (sectors), Complete (0 for a session
//                 whose writing broke off), Tracks (count; none: one mode 1 track over the
//                 session), TrackK = "form start length pregap control ISRC" (form 0 audio,
//                 1 mode 1, 2 mode 2 form 1, 3 mode 2 form 2; ISRC "-" when none)
//   Mcn           in [Medium]: the disc's media catalog number, empty when none
//   [Faults]      switches read at each operation: StandBy (stand-by fails), Pass (every test
//                 or write pass fails half-way), FailAtSector (the write breaks off at this
//                 sector), Verify (verification finds a difference), Full (the medium reports
//                 no room after its sessions), DamageSector (this sector is recorded
//                 damaged, so verification finds it), UnreadableSector (reads over this
//                 sector fail), EraseTime (an erase takes that many milliseconds)
// "Battery.ini" beside it counts the battery queries of a recorder with a battery
// ([Battery] Queries).
// A write in restricted overwrite mode formats a blank DVD-RW first (Profile=19).
// A DVD keeps its written sectors in "Disc.img" beside it, sector n at byte n * 2048. A CD
// keeps every sector once, raw (2352 bytes: audio samples, or sync, header and data), in
// "Disc.bin", sector n at byte n * 2352; its 2048-byte reads take the user bytes of mode 1
// and mode 2 form 1 sectors from there. After each session "Disc.cue" describes the tracks
// of a CD for outside readers. A CD folder of an older build may still hold a "Disc.img":
// sectors that are no data sectors in "Disc.bin" are read from it. Sessions
// start on 16-sector boundaries (on a CD the sectors in front belong to the session's first
// track, as its pregap) and use absolute sector numbers: ISO 9660 volume descriptors
// at start + 16, a UDF anchor at start + 256. Overwritable media report one growing track;
// their newest volume descriptors are copied to sector 16 (and a UDF anchor to 256 over an
// earlier anchor). vmedia.exe and OvdMediumCommand change the state as a person would:
// open, close, lock, unlock, insert <kind> [capacity], remove, swap <folder>, fault <name> [value].
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "OvEngine.h"

// Medium kinds by bit position of OvMediumBits.
enum { kMediumKindCount = 9 };

// Name of a medium kind ("CD-R", "DVD+R DL", ...) and back; -1 when unknown.
const char* MediumKindName(int index);
int MediumKindFromName(const std::string& name);

// One configured recorder.
struct VirtualRecorderSpec {
    _tagOVERECORDERINFO record;
    bool selectable = true;
    bool generic = false;
    bool bufferUnderrunAlwaysOn = false;
    bool bufferUnderrunOnInTest = false;
    std::vector<int> speeds[kMediumKindCount]; // write speeds in tenths, ascending
    std::string mediumFolder;                  // full path; empty when the recorder has none
    bool cdText = true;                        // writes CD-TEXT
    // Recorder capabilities of the write flow (RecorderCaps.cpp).
    bool rawDiscAtOnce = false;                // RawDiscAtOnce: raw disc at once
    bool saoLimit = false;                     // SaoLimit: session at once only for short sessions
    bool multiSessionAudio = false;            // MultiSessionAudio: audio sessions left open
    bool dvdPlusTestWrite = false;             // DvdPlusTestWrite: test writes on DVD+R/+RW
    // Battery = "state charge full" (state bits: 1 charging, 2 discharging, 4 full, 8 low);
    // state -1 without a battery.
    int batteryState = -1;
    int batteryCharge = -1;
    int batteryFull = -1;
};

// Engine-wide settings and the recorders of one configuration.
struct VirtualRecorderConfig {
    int initResult = 0;
    int interfaceVersion = 900;
    std::vector<VirtualRecorderSpec> recorders;

    // Reads the file; a missing file gives no recorders. Returns FALSE when the file is damaged
    // (counts out of range), and then holds no recorders.
    BOOL Load(const std::string& path);
};

// One track of a recorded CD session.
struct MediumTrack {
    int form = 1;             // OVD_FORM_*
    uint32_t start = 0;       // first sector of index 1
    uint32_t length = 0;      // sectors from start
    uint32_t pregap = 0;      // sectors in front of start that belong to the track
    uint8_t control = 4;      // sub-channel Q control: 1 pre-emphasis, 2 copy, 4 data, 8 four channels
    std::string isrc;
    std::string text[6];      // CD-TEXT: title, performer, songwriter, composer, arranger, message
    std::string secondText[6];  // the same in the second language block (code page 932)
};

// One recorded session of a medium.
struct MediumSession {
    uint32_t start = 0;
    uint32_t length = 0;
    bool complete = true;
    std::vector<MediumTrack> tracks;  // empty: one mode 1 track over the session

    // The tracks, with the implied data track of a session that lists none.
    std::vector<MediumTrack> Tracks() const;
};

// Holds every process's changes of a medium's state off: a change reads the state, alters it
// and writes it back, and another process's change in between would be lost. Recursive on one
// thread; taken after the process's DeviceLock, never before it.
class MediumStateLock {
public:
    MediumStateLock();
    ~MediumStateLock();
    MediumStateLock(const MediumStateLock&) = delete;
    MediumStateLock& operator=(const MediumStateLock&) = delete;

private:
    HANDLE m_mutex;
};

// Tray and medium of one recorder, as kept in "Medium.ini" in its medium folder.
struct MediumState {
    enum Recorded { kBlank, kOpen, kAppendable, kClosed };

    bool trayOpen = false;
    bool loaded = false;
    bool locked = false;
    int kind = -1;               // medium kind index, -1 unknown
    Recorded recorded = kBlank;
    bool rewritable = false;
    uint32_t capacity = 0;       // sectors
    bool writeProtected = false;
    int profile = 0;             // 0: the kind's own
    uint8_t discFlags = 0;
    std::string mcn;
    std::string discText[6];     // the disc's CD-TEXT, fields as MediumTrack::text
    int cdTextCharCode = 0;      // 0 ISO 8859-1, 0x80 code page 932 (MS-JIS)
    std::string secondDiscText[6];  // the disc's texts of the second language block
    std::vector<MediumSession> sessions;

    bool IsDvd() const { return kind >= 2; }
    bool HasUsableMedium() const { return !trayOpen && loaded && kind >= 0; }
    int Profile() const;
    // Overwritable media (DVD+RW, DVD-RAM, DVD-RW in restricted overwrite) grow one track.
    bool IsOverwritable() const;
    // Sectors recorded and the start of the next session (recorded sectors rounded up to 16).
    uint32_t UsedSectors() const;
    uint32_t NextSessionStart() const;
    // The sectors a real CD spends between its sessions and the next one: lead-out, lead-in
    // and the first track's pregap, 11400 after the first session and 6900 after each later
    // one (none on a DVD). The image leaves them out; the room left and the next writable
    // address count them.
    uint32_t SessionOverhead() const;
    // Sectors left for the next session of a medium of the given capacity.
    uint32_t RoomLeft(uint32_t capacity) const;

    // A missing folder or file reads as a closed, empty tray.
    static MediumState Read(const std::string& folder);
    // Stores the whole state; creates the folder when needed. FALSE when it cannot be written.
    BOOL Write(const std::string& folder) const;
    // Stores the tray state; creates the folder when needed. FALSE when it cannot be written.
    static BOOL WriteTray(const std::string& folder, bool open);
    static BOOL WriteLock(const std::string& folder, bool locked);
    // Sets a fault switch of [Faults]; an empty value removes it.
    static BOOL WriteFault(const std::string& folder, const std::string& name, const std::string& value);
    // A fault switch of [Faults].
    static int Fault(const std::string& folder, const char* name, int defaultValue);
    static std::string ImagePath(const std::string& folder);
    static std::string RawImagePath(const std::string& folder);
    static std::string CueSheetPath(const std::string& folder);
    // Writes "Disc.cue" for the recorded sessions of a CD (removes it without any).
    BOOL WriteCueSheet(const std::string& folder) const;
    // Empties the tray; with a kind, loads a blank medium of that kind (default capacity).
    static BOOL Load(const std::string& folder, int kind);

private:
    BOOL WriteWithFaults(const std::string& folder, const std::vector<std::string>& faults) const;
};

// Profile of a medium kind (CD-R 9 ... DVD-R DL 21).
int ProfileOfKind(int kind);
// Default capacity of a medium kind in sectors.
uint32_t DefaultCapacity(int kind);

// Whole speed of a speed in tenths, rounded half up.
inline int WholeSpeed(int tenths) { return (tenths + 5) / 10; }
