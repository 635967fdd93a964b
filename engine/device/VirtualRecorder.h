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
//                 MediumFolder (relative to the file's folder or absolute).
//
// Each recorder keeps its medium in its folder; "Medium.ini" there holds the state that tray
// commands change and tests script:
//   [Medium]      Tray (Open/Closed), Loaded (a medium is in the tray), Kind (a kind above),
//                 State (Blank/Open/Closed), Rewritable, Capacity (2048-byte sectors),
//                 WriteProtected
// Later stages keep the recorded sessions as image files beside it.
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

// Tray and medium of one recorder, as kept in "Medium.ini" in its medium folder.
struct MediumState {
    enum Recorded { kBlank, kOpen, kClosed };

    bool trayOpen = false;
    bool loaded = false;
    int kind = -1;               // medium kind index, -1 unknown
    Recorded recorded = kBlank;
    bool rewritable = false;
    uint32_t capacity = 0;       // sectors
    bool writeProtected = false;

    bool IsDvd() const { return kind >= 2; }
    bool HasUsableMedium() const { return !trayOpen && loaded && kind >= 0; }

    // A missing folder or file reads as a closed, empty tray.
    static MediumState Read(const std::string& folder);
    // Stores the tray state; creates the folder when needed. FALSE when it cannot be written.
    static BOOL WriteTray(const std::string& folder, bool open);
};

// Whole speed of a speed in tenths, rounded half up.
inline int WholeSpeed(int tenths) { return (tenths + 5) / 10; }
