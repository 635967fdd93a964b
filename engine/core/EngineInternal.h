// Shared state of OVENGINE.dll: the engine lock, the registered callbacks, events, and the
// session images that the ISO 9660 and UDF builders hand to the disc manager.
#pragma once

#include <windows.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "OvEngine.h"
#include "OvRecordField.h"

// Holds the engine's lock (recursive: callbacks re-enter the engine on the same thread).
class EngineLock {
public:
    EngineLock();
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;
};

OvEngineCallBack ProgressCallBack();
OvEngineCallBack QueryCallBack();
OvEngineCallBack ErrorReportCallBack();
bool EngineStarted();

// Events to the registered callbacks, raised on the calling thread. Each returns the
// callback's answer, TRUE without a callback.
int RaiseProgress(uint32_t code, uint32_t value, const char* text);
// Keeps the progress texts and whether the progress is shown, for the Progress queries.
void NoteProgress(uint32_t code, const char* text);
// Between the blocks of an image file being written: the bar follows the sectors written
// (shown at the first block); false when the user stopped the job.
bool ReportImageProgress(uint32_t first, uint32_t count, uint32_t total);
int RaiseQuery(int kind, uint32_t code1, uint32_t code2, int value);
// Reports a failed drive command (sense key, ASC, ASCQ) to the error-report callback and the
// report.
void RaiseError(uint32_t code, uint8_t senseKey, uint8_t asc, uint8_t ascq, uint32_t sector);
// Batches of batchBytes that a write pass keeps ahead of the recorder: as many as the write
// cache holds, at least least.
uint32_t WriteCacheBatches(uint32_t least, uint32_t batchBytes);
// WAV files the engine writes carry the extensible format header.
bool WaveNewFormat();
// Blanks a rewritable medium with progress: kind 1 minimum, 0 full, 7 format (only a medium
// whose disc information offers it). 0 when refused, failed or stopped.
int BlankMedium(int handle, int kind);
// Adds a line to the engine's report.
void Report(const std::string& text);
// The engine's text for a message code, "" when there is none.
std::string EngineText(uint32_t database, uint32_t table, int message);

// Four-character codes.
#define OV_CODE(a, b, c, d) ((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d))

const uint32_t kSectorSize = 2048;

// Whole sectors that hold a number of bytes.
inline uint32_t SectorsOf(uint64_t bytes) { return uint32_t((bytes + kSectorSize - 1) / kSectorSize); }

// A text field of a volume descriptor: the text, cut to the field, then spaces.
inline void PutPaddedText(uint8_t* p, size_t size, const std::string& text)
{
    memset(p, ' ', size);
    memcpy(p, text.data(), size < text.size() ? size : text.size());
}

// A session ready to be written: metadata sectors kept in memory, file data read from the
// source files when the sectors are written.
struct SessionImage {
    struct FileExtent {
        uint32_t sector = 0;
        uint64_t size = 0;
        std::string source;
    };
    uint32_t start = 0;
    uint32_t length = 0;                                   // sectors from start
    std::map<uint32_t, std::vector<uint8_t>> blocks;       // sector -> whole sectors of data
    std::vector<FileExtent> files;
    int descriptorKind = 0;                                // OVD_DESCRIPTORS_*

    // The source file read last, kept open for the next sectors of a pass.
    class OpenFile {
    public:
        OpenFile() = default;
        ~OpenFile() { Close(); }
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        HANDLE Get(const std::string& path);
        void Close();

    private:
        std::string m_path;
        HANDLE m_handle = INVALID_HANDLE_VALUE;
    };

    // Fills count sectors from the given one (zeros where nothing is placed).
    bool ReadSectors(uint32_t sector, uint32_t count, uint8_t* buffer, OpenFile* open = nullptr) const;
};

// Settings of an ISO 9660 build.
struct IsoBuildSettings {
    bool joliet = false;
    int primaryLevel = 0;     // 0: the names as given; 1 or 2: conforming names of that level
    std::string label;
};

// Runs the ISO 9660 parse-tree callback and lays the session out from the file database.
// FALSE with a reason in error when the tree is refused.
BOOL BuildIsoSession(uint32_t start, const IsoBuildSettings& settings, SessionImage& image,
                     std::string& error);
// Runs the UDF parse-tree callback and lays out a UDF 1.02 session with its ISO 9660 part
// (conforming names, and the Joliet tree when joliet is set).
BOOL BuildUdfSession(uint32_t start, const std::string& label, bool joliet, SessionImage& image,
                     std::string& error);
// The data track of a layout's element: UDF 1.02 with its ISO 9660 part on a DVD or when the
// element asks for UDF, ISO 9660 by the header's naming otherwise.
BOOL BuildDataSession(const uint8_t* elementRecord, const uint8_t* isoHeader, uint32_t start, bool dvd,
                      SessionImage& image, std::string& error);
// Joliet extension switch (IsoSetExtention 8).
bool IsoJolietEnabled();

// A text of the system code page as UTF-16.
std::wstring SystemTextToWide(const std::string& text);
// Upper-case d-characters (A-Z, 0-9, _) of a text; every other character becomes one '_'.
std::string DCharacters(const std::wstring& text);
// An identifier of d-characters for a primary ISO 9660 tree: upper case, every other
// character '_'; level 1 names 8.3 (folders 8), level 2 up to 30 for name and extension
// together (folders 31). A file's identifier carries the dot also without an extension.
std::string ConformingIsoName(const std::string& name, bool file, int level);
// The identifier with a number at the end of its name part ("REPORT_1.TXT"), within the
// level's limits.
std::string NumberedIsoName(const std::string& identifier, bool file, int level, unsigned number);

// Bytes of a file, from a path of the system code page.
bool ReadFileBytes(HANDLE file, uint64_t offset, uint8_t* buffer, uint32_t count);

// UTC seconds since 1970 to local broken-down time and the offset from UTC in minutes.
void LocalTimeOf(uint32_t utcSeconds, SYSTEMTIME* local, int* offsetMinutes);

// The beep switch of LibSetBeep (EngineSettings.cpp).
bool EngineBeepEnabled();

// Layout chain kept beside the disc manager's layouts (LayoutChain.cpp).
void ChainElementAdded(OvDiscLayout layout, OvElement element, int type);
void ChainLayoutClosed(OvDiscLayout layout);
// Disc manager services for the chain (DiscManager.cpp).
bool IsLayoutHandle(const void* handle);
void RemoveLayoutElement(OvDiscLayout layout, OvElement element);

// The special query callback of the disc copy's questions (RecordingSupport.cpp).
OvEngineCallBack SpecialQueryCallBackEx();
// The CD-TEXT "en" block of "cdtext.txt" for the texts of a cue sheet (CopySupport.cpp).
bool CdTextBlockOfCue(const std::string& cue, int trackCount, std::string& block);
// Boot discs (BootCatalog.cpp). Whether no-emulation mode is on, with its boot image file.
bool BootNoEmulation(std::string* image);
// Sectors of the boot image to place behind a data session; FALSE when the disc is not bootable.
bool BootImageSectors(uint32_t* sectors);
// Places the boot catalog at catalogSector and the image behind it; fills the boot record.
void PlaceBootImage(uint32_t catalogSector, SessionImage& image, std::vector<uint8_t>& bootRecord);

// Video files (MpegProbe.cpp): what the probe found in an MPEG-1 system stream.
struct MpegFacts {
    uint32_t width, height, rateCode, bitRate, audioStreams, milliseconds, packSize, packs, videoPackets;
    uint64_t bytes;
};
// TRUE when the file is an MPEG-1 system stream with a video stream.
bool ProbeMpeg(const std::string& path, MpegFacts& facts);

// Cue sheet of a disc-at-once write (WriteInfo.cpp, DiscManager.cpp): the standing-by layout's
// session is laid out again by its next pass; the recorded session's cue sheet into the report
// when cue-sheet printing is on.
bool ResetSessionLayout();
void PrintRecordedCueSheet(int handle);
