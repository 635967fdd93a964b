// The program's side of a recording, as the backup application does it: a small image tree,
// the ISO 9660 and UDF parse-tree callbacks that enter it into the engine, and the session
// steps (headers, stand-by, passes, stand-down). Engine functions come from the test's engine
// folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "OvLayout.h"

struct TreeNode {
    std::string name;
    bool folder = true;
    std::string source;         // new data: the local file
    uint32_t location = 0;      // data already on the disc
    uint64_t size = 0;
    uint32_t attributes = 0;
    std::string primary;        // name for the primary ISO 9660 tree ("" as the backup application)
    std::vector<TreeNode> children;

    TreeNode& AddFolder(const std::string& folderName);
    TreeNode& AddFile(const std::string& fileName, const std::string& sourcePath, uint64_t bytes);
    TreeNode& AddOldFile(const std::string& fileName, uint32_t sector, uint64_t bytes);
};

// A track element of a layout: kind 4 stands for the data track of the tree, 8 an audio
// file, 9 a track image, 11 an MPEG file of a Video CD.
struct TrackRequest {
    int kind = 8;
    std::string path;
    uint32_t imageKind = 0;     // track image: 0 mode 1, 1 audio, 2 mode 2 (2336 bytes), 3 mode 2 form 1, 4 mode 2 form 2
    uint32_t pregap = 150;      // sectors (track header offset 24)
    uint8_t control = 0;        // Q control bits (track header offset 8)
    std::string isrc;
    bool newSession = false;    // a session header goes in front of the track
    std::vector<std::string> cdText;  // title, performer, double-byte title and performer
};

struct SessionRequest {
    bool udf = false;
    bool joliet = true;
    uint32_t passes = 1;        // test-write field: bit 0 write, bit 1 test write
    bool verify = false;
    bool closeDisc = false;
    bool longNames = true;      // ISO 9660 header name rule (false: ISO 9660 names of isoLevel)
    int isoLevel = 0;           // 1 or 2 (0 leaves the header's level)
    bool discAtOnce = false;    // the cue sheet is saved before the test pass and restored after
    int writeMode = -1;         // the record's write mode; -1: 1 for disc at once, else 0
    std::string label = "BACKUP";
    std::vector<TrackRequest> tracks;   // empty: the data track alone
    std::string mcn;                    // catalog number of the disc header
    bool mode2 = false;                 // the data track in mode 2 form 1
    std::vector<std::string> cdText;    // the disc's texts, as TrackRequest::cdText
    std::string imageFile;              // set: the data track goes into this image file instead
    bool rawImage = false;              // the image file in 2352-byte sectors
};

// Records the tree (the "Root" node) as a new session; the result of the passes.
bool RecordSession(int handle, TreeNode& root, const SessionRequest& request);

// Events seen by the registered callbacks.
struct EngineEvents {
    std::vector<uint32_t> progress;
    std::vector<uint32_t> errorCodes;
    std::vector<std::string> errorSense;   // "KK/AA/QQ"
    std::vector<std::string> reports;
    std::vector<std::string> queries;
    int stopAfterContinues = -1;           // answer 0 to the n-th continue question
    bool callFromOtherThread = false;      // at the write event, another thread calls the engine
    bool otherThreadFinished = false;
    std::vector<uint32_t> errorSectors;    // the sector each error names
    std::function<void(uint32_t)> onProgress;  // called with each progress code

    void Register();
    static void Unregister();
    bool Saw(uint32_t code) const;
};

// A file of the given size with a recognisable pattern.
std::string MakeSourceFile(const std::string& folder, const std::string& name, uint64_t bytes,
                           unsigned seed);

// An ISO 9660 directory record read from the disc.
struct IsoEntry {
    std::string name;            // as recorded (Joliet names converted to the system code page)
    uint32_t extent = 0;
    uint32_t size = 0;
    bool folder = false;
    bool hidden = false;
};

// Lists a directory of the disc by its extent (both trees), without the dot entries.
std::vector<IsoEntry> ReadIsoDirectory(int handle, uint32_t extent, uint32_t size, bool joliet);
// Data of a file on the disc.
std::string ReadDiscData(int handle, uint32_t sector, uint64_t size);

// Two virtual recorders on a clean engine folder, the engine started and both selected: a CD
// recorder (drive 3, medium folder "cd") and a DVD recorder (drive 4, "dvd"); source files go into
// "sources" beside the media.
class RecorderPairTest : public EngineTest {
protected:
    void SetUp() override;

    bool Medium(const std::string& folder, const std::string& command)
    {
        return EngineFolder::Get().MediumCommand(folder, command);
    }

    int m_cd = OV_NO_RECORDER;
    int m_dvd = OV_NO_RECORDER;
    std::string m_cdFolder, m_dvdFolder, m_sources;
};

// The recorder pair with the engine's callbacks registered into m_events.
class RecorderEventsTest : public RecorderPairTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A track of the CD recorder's medium (the track after the last: the next one to write).
    _tagCdrTrackInfo Track(uint32_t number);

    EngineEvents m_events;
};
