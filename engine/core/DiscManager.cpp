// Disc manager of the stand-in engine: disc layouts with their headers and elements, the
// recording of a session (stand-by, test, write and verify passes, stand-down), blanking,
// recorder questions, and the reading of volume descriptors.
#include "EngineInternal.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string.h>

#include "OvDevice.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "SessionPlan.h"

namespace {

// One entry of a layout. The records are plain byte blocks that callers fetch and store whole;
// they start zeroed, and DiscMgrAddElement then sets its defaults.
struct Element {
    int kind = 0;
    uint8_t record[OV_ELEMENT_SIZE] = {};
    uint8_t isoHeader[OV_ISO_HEADER_SIZE] = {};
    uint8_t trackHeader[OV_TRACK_HEADER_SIZE] = {};
};

// The state of one recording. DiscMgrStandBy sets the recorder and the free area, the first pass
// builds the plan, a write pass sets written, and DiscMgrStandDown drops the plan. Its address is
// the handle callers hold.
struct Layout {
    uint8_t discHeader[OV_DISC_HEADER_SIZE] = {};
    // Owned by the layout. The addresses serve callers as element handles, so an element must not
    // be moved or replaced while it is listed.
    std::vector<Element*> elements;
    bool standingBy = false;
    int handle = OV_NO_RECORDER;
    uint32_t start = 0;
    uint32_t freeSectors = 0;
    // True while plan matches start and freeSectors. Clearing it is enough to have the next test
    // or write pass lay the sessions out again.
    bool built = false;
    // Set by a successful write pass. It allows the verify pass and blocks a second write until
    // the next stand-by.
    bool written = false;
    bool busy = false;          // a pass runs; the engine lock is not held meanwhile
    DiscPlan plan;

    ~Layout()
    {
        for (Element* e : elements)
            delete e;
    }
};

// What a caller keeps between DiscMgrCueSheetSave and DiscMgrCueSheetRestore: eight 32-bit values,
// 32 bytes. It holds no track data, only the start address and whether a plan was built.
struct CueSheet {
    uint32_t magic;
    uint32_t start;
    uint32_t built;
    uint32_t reserved[5];
};

const uint32_t kCueMagic = OV_CODE('C', 'U', 'E', 'S');

// The layouts in existence. A handle from outside is valid only while it is in this set.
std::set<Layout*>* g_layouts = nullptr;
// The layout that stood by last, or null. The cue sheet calls and ResetSessionLayout take no
// handle and work on this one.
Layout* g_current = nullptr;
// Sectors found different by the last verification, by recorder handle. RunPass stores the count,
// OvRecGestalt reads it and a new stand-by removes it.
std::map<int, uint32_t>* g_verifyErrors = nullptr;
int g_appendMode = 0;

// The set is made at first use, so it does not depend on the order in which static objects are set
// up. No lock is taken here; code that may run beside other threads has to hold the EngineLock.
std::set<Layout*>& Layouts()
{
    if (!g_layouts)
        g_layouts = new std::set<Layout*>();
    return *g_layouts;
}

std::map<int, uint32_t>& VerifyErrors()
{
    if (!g_verifyErrors)
        g_verifyErrors = new std::map<int, uint32_t>();
    return *g_verifyErrors;
}

// The handle is only compared with the known addresses before it is used, so null, a closed layout
// or a foreign pointer gives null and is not dereferenced.
Layout* FindLayout(OvDiscLayout handle)
{
    Layout* layout = static_cast<Layout*>(handle);
    return Layouts().count(layout) ? layout : nullptr;
}

// Searches the elements of all layouts, because an element handle does not tell which layout it
// belongs to. An unknown handle is only compared, not read.
Element* FindElement(OvElement handle)
{
    for (Layout* layout : Layouts()) {
        for (Element* e : layout->elements) {
            if (e == handle)
                return e;
        }
    }
    return nullptr;
}

// A drive that does not answer counts as holding no DVD.
bool IsDvdMedium(int handle)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    return CdrGetDiscInfo(handle, &info) && info.bDvd;
}

// Lays the sessions out from the layout's chain and the program's tree.
bool BuildSession(OvDiscLayout handle, Layout& layout)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    CdrGetDiscInfo(layout.handle, &info);
    // The recorded part must not reach past the place where the new session begins, so the smaller
    // value counts: 12000 used sectors with a start of 11400 give 11400.
    const uint32_t recordedEnd = std::min(info.dwUsedSectors, layout.start);
    if (!BuildDiscPlan(handle, layout.start, recordedEnd, layout.freeSectors, !info.bDvd, layout.plan))
        return false;
    // Set only after the plan succeeded; after a failure the next pass tries to lay it out again.
    layout.built = true;
    return true;
}

// How the write mode leaves a DVD: disc at once (1) closes it; restricted overwrite (4) first
// formats a blank DVD-RW for it (other media are written as they are) and, like DVD-RAM's mode
// 6, leaves the overwritable medium open; incremental (5) and the other modes close it when
// the disc header asks.
bool DvdWriteClosesDisc(int handle, int writeMode, bool headerCloses)
{
    switch (writeMode) {
    case 1:
        return true;
    case 4:
        // This changes the medium, so the function is more than a question: RunPass calls it for
        // the write pass only, once, before the sectors are written.
        OvdFormatRestrictedOverwrite(handle);
        return false;
    case 6:
        return false;
    default:
        return headerCloses;
    }
}

// Runs one pass over the plan and turns its outcome into messages and a result. It is called
// without the engine lock; the busy flag set by DiscMgrRecord protects the layout meanwhile.
int RunPass(int handle, Layout& layout, PassKind kind, int writeMode)
{
    uint32_t differences = 0, firstDifference = 0xFFFFFFFFu;
    // The header field at offset 8 asks for closing when it is 1. It is read at each pass, so a
    // header changed after the plan was built still counts.
    bool closeDisc = GetRecordDword(layout.discHeader, 8) == 1;
    if (kind == kWritePass && IsDvdMedium(handle))
        closeDisc = DvdWriteClosesDisc(handle, writeMode, closeDisc);
    if (kind == kWritePass && std::any_of(layout.plan.sessions.begin(), layout.plan.sessions.end(),
                                           [](const PlannedSession& session) { return session.hasData; }))
        Report(Iso9660GetonTheFly() ? "The data track is written on the fly from its files.\n"
                                    : "The data track is written from its image.\n");
    int result = RunPlanPass(handle, layout.plan, kind, closeDisc, &differences, &firstDifference);
    if (!result)
        return 0;
    char line[128];
    switch (kind) {
    case kTestPass:
        sprintf(line, "Test write of %u sectors finished.\n", layout.plan.Sectors());
        Report(line);
        return 1;
    case kWritePass:
        // Reached only when the whole pass succeeded; a failed or stopped write leaves the flag as
        // it was.
        layout.written = true;
        return 1;
    default: {
        {
            // The map is shared by all recorders, so the lock is taken, but just for this store. A
            // count of 0 is stored as well.
            EngineLock lock;
            VerifyErrors()[handle] = differences;
        }
        if (differences == 0) {
            Report("Verification finished without differences.\n");
            return 1;
        }
        sprintf(line, "Verification found differences from sector %u.\n", firstDifference);
        Report(line);
        // On a DVD the outcome is asked for separately (recorder gestalt).
        if (IsDvdMedium(handle))
            return 1;
        // On a CD, differences make the pass fail with the first differing sector. On a DVD the
        // pass has already returned 1, and the caller has to fetch the count through OvRecGestalt.
        RaiseError(0x205, 3, 0x11, 0x00, firstDifference);
        return 0;
    }
    }
}

// FILETIME counts 100-nanosecond steps from 1601, so the distance to 1970 is taken off and the
// rest divided by 10000000. Times before 1970 become 0 and those too late for 32 bits become
// 0xFFFFFFFF.
uint32_t UnixTime(const FILETIME& ft)
{
    uint64_t value = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    const uint64_t kEpoch = 116444736000000000ull;
    if (value < kEpoch)
        return 0;
    uint64_t seconds = (value - kEpoch) / 10000000ull;
    return seconds > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

// Volume descriptors of the session at start: the primary one (type 1) or the Joliet one.
int ReadVolumeDescriptor(int handle, int start, bool joliet, uint32_t* descriptor,
                         uint32_t* value1, uint32_t* value2, char* identifier)
{
    // The caller's descriptor array must have room for eight values; value1, value2 and identifier
    // may be null.
    if (start < 0 || !descriptor)
        return 0;
    uint8_t sector[2048];
    // ISO 9660 puts the volume descriptors from the 16th sector of the session onwards. The upper
    // limit ends the search on a disc whose set has no terminator.
    for (int n = 16; n < 48; ++n) {
        if (!CdrRead(handle, sector, start + n, 1, 0, kSectorSize))
            return 0;
        // A sector without the standard identifier or the terminator (type 255) means that no
        // matching descriptor will follow.
        if (memcmp(sector + 1, "CD001", 5) != 0 || sector[0] == 255)
            return 0;
        bool match = false;
        // Joliet uses a supplementary descriptor (type 2) with one of three escape sequences, for
        // its levels 1 to 3. A type 2 descriptor without them is passed over and the search goes
        // on.
        if (!joliet)
            match = sector[0] == 1;
        else
            match = sector[0] == 2 && sector[88] == '%' && sector[89] == '/' &&
                    (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E');
        if (!match)
            continue;
        auto le = [&](int offset) {
            return uint32_t(sector[offset]) | (uint32_t(sector[offset + 1]) << 8) |
                   (uint32_t(sector[offset + 2]) << 16) | (uint32_t(sector[offset + 3]) << 24);
        };
        // The M path table locations are recorded in big-endian order only, so they need their own
        // reader.
        auto be = [&](int offset) {
            return (uint32_t(sector[offset]) << 24) | (uint32_t(sector[offset + 1]) << 16) |
                   (uint32_t(sector[offset + 2]) << 8) | uint32_t(sector[offset + 3]);
        };
        // In order: volume size, root directory extent and length (from the directory record at
        // 156), path table size, then the L path table and its optional copy, and the M path table
        // and its optional copy.
        descriptor[0] = le(80);
        descriptor[1] = le(156 + 2);
        descriptor[2] = le(156 + 10);
        descriptor[3] = le(132);
        descriptor[4] = le(140);
        descriptor[5] = le(144);
        descriptor[6] = be(148);
        descriptor[7] = be(152);
        if (value1)
            *value1 = le(80);
        if (value2)
            *value2 = kSectorSize;
        // Copies 32 bytes without a terminator. For a Joliet volume these are 16 two-byte
        // characters, not plain text.
        if (identifier)
            memcpy(identifier, sector + 40, 32);
        return 1;
    }
    return 0;
}

} // namespace

void LocalTimeOf(uint32_t utcSeconds, SYSTEMTIME* local, int* offsetMinutes)
{
    // The reverse of UnixTime: seconds since 1970 become 100-nanosecond steps since 1601.
    uint64_t value = uint64_t(utcSeconds) * 10000000ull + 116444736000000000ull;
    FILETIME utc;
    utc.dwLowDateTime = static_cast<DWORD>(value);
    utc.dwHighDateTime = static_cast<DWORD>(value >> 32);
    SYSTEMTIME utcTime;
    FileTimeToSystemTime(&utc, &utcTime);
    // If the time zone conversion fails, the UTC time is given out as local time and the offset
    // comes out as 0.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, local))
        *local = utcTime;
    FILETIME localFile;
    SystemTimeToFileTime(local, &localFile);
    // The offset is the difference of both times in minutes. One hour ahead is 36000000000 steps,
    // divided by 600000000 is 60. The subtraction is signed because zones west of Greenwich give
    // negative values.
    uint64_t localValue = (uint64_t(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
    *offsetMinutes = static_cast<int>((static_cast<int64_t>(localValue) - static_cast<int64_t>(value)) /
                                      600000000ll);
}

HANDLE SessionImage::OpenFile::Get(const std::string& path)
{
    // Keeps one file open, so reading a file in many chunks opens it once. The handle stays the
    // object's own and is valid until Close or a Get with another path. After a failed open the
    // next call tries again.
    if (m_handle != INVALID_HANDLE_VALUE && path == m_path)
        return m_handle;
    Close();
    // Sharing for writing lets a file be read that another program holds open; it may therefore
    // change its size between the planning and the reading.
    m_handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    m_path = path;
    return m_handle;
}

void SessionImage::OpenFile::Close()
{
    // May be called again when nothing is open; it then only resets the fields.
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_path.clear();
}

// Puts sectors together from blocks in memory and from files on disk. The binary searches need
// files sorted by sector and not overlapping. If open is given, the file stays open for the next
// call; otherwise a local object opens it for this read.
bool SessionImage::ReadSectors(uint32_t sector, uint32_t count, uint8_t* buffer, OpenFile* open) const
{
    const size_t bytes = static_cast<size_t>(count) * kSectorSize;
    uint32_t end = sector + count;
    // Finds the last block that starts at or before the sector, since it may reach into the range.
    // With blocks at 100 and 200 and sector 150, upper_bound gives 200 and the step back gives
    // 100.
    auto it = blocks.upper_bound(sector);
    if (it != blocks.begin())
        --it;
    // Sectors that lie inside one file, and no other file or block, are read without zeroing
    // them first.
    auto within = std::lower_bound(files.begin(), files.end(), sector, [](const FileExtent& f, uint32_t s) {
        return uint64_t(f.sector) * kSectorSize + f.size <= uint64_t(s) * kSectorSize;
    });
    // The file must cover the range to its last byte. A file of 5000 bytes at sector 10 ends at
    // byte 25480: sectors 10 and 11 end at 24576 and qualify, while adding sector 12 needs 26624
    // and takes the longer way below.
    bool alone = within != files.end() && within->sector <= sector &&
                 uint64_t(within->sector) * kSectorSize + within->size >= uint64_t(end) * kSectorSize &&
                 (std::next(within) == files.end() || std::next(within)->sector >= end);
    // A block that ends at or before the first sector does no harm; one that reaches into the
    // range rules the direct read out.
    for (auto block = it; alone && block != blocks.end() && block->first < end; ++block)
        alone = block->first + static_cast<uint32_t>(block->second.size() / kSectorSize) <= sector;
    if (alone) {
        OpenFile own;
        HANDLE file = (open ? open : &own)->Get(within->source);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER offset;
        offset.QuadPart = static_cast<LONGLONG>(uint64_t(sector - within->sector) * kSectorSize);
        DWORD got = 0;
        // A failed seek or read is an error, while a read that merely comes up short is not: the
        // missing end is zeroed below.
        if (!SetFilePointerEx(file, offset, nullptr, FILE_BEGIN) ||
            !ReadFile(file, buffer, static_cast<DWORD>(bytes), &got, nullptr))
            return false;
        // A file that shrank since it was added reads as zeros at its end.
        memset(buffer + got, 0, bytes - got);
        return true;
    }
    // Whatever no block or file covers, such as the unused end of a file's last sector, has to
    // read as zeros.
    memset(buffer, 0, bytes);
    for (; it != blocks.end() && it->first < end; ++it) {
        uint32_t blockEnd = it->first + static_cast<uint32_t>(it->second.size() / kSectorSize);
        // Only the common part is copied. For sectors 10 to 19 and a block over 8 to 11, from is
        // 10 and to is 12: two sectors go from the block's third sector to the start of the
        // buffer.
        uint32_t from = std::max(sector, it->first);
        uint32_t to = std::min(end, blockEnd);
        if (from < to)
            memcpy(buffer + size_t(from - sector) * kSectorSize,
                   it->second.data() + size_t(from - it->first) * kSectorSize,
                   size_t(to - from) * kSectorSize);
    }
    // Finds the first file that ends behind the start of the range; files are compared by bytes
    // because their sizes need not fill the last sector.
    auto fileIt = std::lower_bound(files.begin(), files.end(), sector,
                                   [](const FileExtent& f, uint32_t s) {
                                       return uint64_t(f.sector) * kSectorSize + f.size <=
                                              uint64_t(s) * kSectorSize;
                                   });
    for (; fileIt != files.end() && fileIt->sector < end; ++fileIt) {
        uint64_t fileStart = uint64_t(fileIt->sector) * kSectorSize;
        uint64_t fileEnd = fileStart + fileIt->size;
        uint64_t from = std::max<uint64_t>(uint64_t(sector) * kSectorSize, fileStart);
        uint64_t to = std::min<uint64_t>(uint64_t(end) * kSectorSize, fileEnd);
        // An empty file takes up no bytes and is passed over without being opened.
        if (from >= to)
            continue;
        OpenFile own;
        HANDLE file = (open ? open : &own)->Get(fileIt->source);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER offset;
        offset.QuadPart = static_cast<LONGLONG>(from - fileStart);
        DWORD want = static_cast<DWORD>(to - from);
        DWORD got = 0;
        BOOL ok = SetFilePointerEx(file, offset, nullptr, FILE_BEGIN) &&
                  ReadFile(file, buffer + (from - uint64_t(sector) * kSectorSize), want, &got, nullptr);
        // A file that shrank since it was added reads as zeros at its end.
        if (!ok)
            return false;
    }
    return true;
}

extern "C" {

OvDiscLayout OVAPI DiscMgrNew(void)
{
    try {
        EngineLock lock;
        if (!EngineStarted())
            return nullptr;
        Layout* layout = new Layout();
        // The other header fields stay zero, among them the one at offset 8, so a new layout does
        // not ask for the disc to be closed.
        PutRecordDword(layout->discHeader, 0, 1);
        PutRecordDword(layout->discHeader, 4, 0xFFFFFFFFu);
        Layouts().insert(layout);
        return layout;
    } catch (...) {
        return nullptr;
    }
}

// A layout with a pass running is refused, because the pass uses it without the lock. Closing also
// deletes its elements, so their handles end with it.
int OVAPI DiscMgrClose(OvDiscLayout handle)
{
    EngineLock lock;
    Layout* layout = FindLayout(handle);
    if (!layout || layout->busy)
        return 0;
    if (g_current == layout)
        g_current = nullptr;
    // Called while the layout is still listed and alive; the entry and the object go only
    // afterwards.
    ChainLayoutClosed(handle);
    Layouts().erase(layout);
    delete layout;
    return 1;
}

} // extern "C"

// Copies all records under one lock, so they belong together even if another thread sets them. The
// buffers must have the full record sizes; for an unknown handle nothing is written to them.
bool GetElementRecords(OvElement handle, int* kind, uint8_t* record, uint8_t* isoHeader,
                       uint8_t* trackHeader)
{
    EngineLock lock;
    Element* e = FindElement(handle);
    if (!e)
        return false;
    *kind = e->kind;
    memcpy(record, e->record, OV_ELEMENT_SIZE);
    memcpy(isoHeader, e->isoHeader, OV_ISO_HEADER_SIZE);
    memcpy(trackHeader, e->trackHeader, OV_TRACK_HEADER_SIZE);
    return true;
}

// Takes no lock of its own, so the answer holds only as long as the caller keeps other threads
// from closing the layout.
bool IsLayoutHandle(const void* handle)
{
    return FindLayout(const_cast<void*>(handle)) != nullptr;
}

// Deletes the element only if it belongs to this layout; an unknown layout or element is ignored.
// The engine lock is not taken here.
void RemoveLayoutElement(OvDiscLayout handle, OvElement element)
{
    Layout* layout = FindLayout(handle);
    if (!layout)
        return;
    auto found = std::find(layout->elements.begin(), layout->elements.end(), element);
    if (found != layout->elements.end()) {
        delete *found;
        layout->elements.erase(found);
    }
}

// Call it when the contents change after stand-by: the recorder and start address are kept, and
// the next pass plans the sessions anew. It is refused during a pass, which is reading the plan.
bool ResetSessionLayout()
{
    EngineLock lock;
    if (!g_current || !g_current->standingBy || g_current->busy)
        return false;
    g_current->built = false;
    return true;
}

extern "C" {

int OVAPI DiscMgrFirstIso(void)
{
    EngineLock lock;
    return EngineStarted() ? 1 : 0;
}

// Makes an element with default records and returns its address as the handle. The layout owns it;
// callers change the defaults through the get and set calls below.
OvElement OVAPI DiscMgrAddElement(OvDiscLayout handle, int kind)
{
    try {
        EngineLock lock;
        Layout* layout = FindLayout(handle);
        if (!layout || kind <= 0)
            return nullptr;
        Element* e = new Element();
        e->kind = kind;
        PutRecordDword(e->record, OV_ELEMENT_FILE_SYSTEM, OV_FS_ISO9660);
        PutRecordDword(e->isoHeader, 0, 3);
        // Five characters without a terminator; the record was zeroed, so zeros follow.
        memcpy(e->isoHeader + OV_ISO_HEADER_LABEL, "CDROM", 5);
        PutRecordDword(e->isoHeader, OV_ISO_HEADER_NAMES, 1);
        e->isoHeader[2408] = 8;
        PutRecordDword(e->isoHeader, 2424, 1);
        PutRecordDword(e->isoHeader, 2428, 17);
        PutRecordDword(e->isoHeader, 2432, 1);
        PutRecordDword(e->trackHeader, 4, 1);
        e->trackHeader[8] = 4;
        PutRecordDword(e->trackHeader, 16, 17);
        // Listed first and announced afterwards, so the handle is already known to FindElement
        // when ChainElementAdded runs.
        layout->elements.push_back(e);
        ChainElementAdded(handle, e, kind);
        return e;
    } catch (...) {
        return nullptr;
    }
}

int OVAPI DiscMgrGetDiscHeader(OvDiscLayout handle, void* record)
{
    EngineLock lock;
    Layout* layout = FindLayout(handle);
    if (!layout || !record)
        return 0;
    memcpy(record, layout->discHeader, OV_DISC_HEADER_SIZE);
    return 1;
}

// Replaces the whole header, so a caller that changes one field fetches the record first. The size
// is not passed and must be OV_DISC_HEADER_SIZE.
int OVAPI DiscMgrSetDiscHeader(OvDiscLayout handle, const void* record)
{
    EngineLock lock;
    Layout* layout = FindLayout(handle);
    if (!layout || !record)
        return 0;
    memcpy(layout->discHeader, record, OV_DISC_HEADER_SIZE);
    return 1;
}

// Makes a get and set pair for one record of an element. The record is copied whole under the
// engine lock, the caller's buffer must have the given size, and an unknown handle or a null
// buffer gives 0.
#define ELEMENT_ACCESS(getName, setName, member, size)                  \
    int OVAPI getName(OvElement handle, void* record)                   \
    {                                                                   \
        EngineLock lock;                                                \
        Element* e = FindElement(handle);                               \
        if (!e || !record)                                              \
            return 0;                                                   \
        memcpy(record, e->member, size);                                \
        return 1;                                                       \
    }                                                                   \
    int OVAPI setName(OvElement handle, const void* record)             \
    {                                                                   \
        EngineLock lock;                                                \
        Element* e = FindElement(handle);                               \
        if (!e || !record)                                              \
            return 0;                                                   \
        memcpy(e->member, record, size);                                \
        return 1;                                                       \
    }

ELEMENT_ACCESS(Iso9660GetElement, Iso9660SetElement, record, OV_ELEMENT_SIZE)
ELEMENT_ACCESS(Iso9660GetHeader, Iso9660SetHeader, isoHeader, OV_ISO_HEADER_SIZE)
ELEMENT_ACCESS(DiscMgrGetElementTrackHdr, DiscMgrSetElementTrackHdr, trackHeader, OV_TRACK_HEADER_SIZE)

int OVAPI DiscMgrSetAppendMode(int mode)
{
    EngineLock lock;
    g_appendMode = mode;
    return 1;
}

int OVAPI DiscMgrGetAppendMode(void)
{
    EngineLock lock;
    return g_appendMode;
}

// Checks the recorder and the medium and prepares the session behind the recorded ones.
int OVAPI DiscMgrStandBy(int handle, _tagOvWriteOptions* options, OvDiscLayout handleLayout)
{
    try {
        {
            // This first look only rejects bad calls early. The lock is released before the
            // callbacks and the recorder's answers, which may take time or wait for other threads.
            EngineLock lock;
            Layout* layout = FindLayout(handleLayout);
            if (!layout || !options || !EngineStarted() || layout->busy)
                return 0;
        }
        RaiseProgress(OV_PROGRESS_HOLD_POINT, 0, nullptr);
        RaiseProgress(OV_PROGRESS_WHO, 0, "Preparing the recorder");
        // A StandBy fault set for this recorder makes the call fail as a drive that is not ready
        // would.
        if (OvdGetFault(handle, "StandBy", 0)) {
            RaiseError(0x202, 2, 0x04, 0x00, 0xFFFFFFFFu);
            return 0;
        }
        uint32_t start = 0, freeSectors = 0;
        int overwritable = 0;
        int status = OvdGetWritableArea(handle, &start, &freeSectors, &overwritable);
        // An empty drive and a medium that cannot be written are told apart, so that the caller
        // can show a different message for each.
        if (status == OVD_MEDIUM_NONE) {
            RaiseError(0x202, 2, 0x3A, 0x00, 0xFFFFFFFFu);
            return 0;
        }
        if (status != OVD_MEDIUM_WRITABLE) {
            RaiseError(0x205, 5, 0x30, 0x05, 0xFFFFFFFFu);
            return 0;
        }
        EngineLock lock;
        // Looked up again, because another thread may have closed the layout or begun a pass while
        // the lock was free.
        Layout* layout = FindLayout(handleLayout);
        if (!layout || layout->busy)
            return 0;
        layout->standingBy = true;
        layout->handle = handle;
        layout->start = start;
        layout->freeSectors = freeSectors;
        // The start address and the room may differ from the last stand-by, so an older plan must
        // not be used again.
        layout->built = false;
        layout->written = false;
        g_current = layout;
        // A result from an earlier disc would otherwise be given out by OvRecGestalt for this one.
        VerifyErrors().erase(handle);
        return 1;
    } catch (...) {
        return 0;
    }
}

// One pass, by the options: test-write field 2 a test pass (nothing is written), 1 the write
// pass, or with the verify flag the verification of what the write pass recorded.
int OVAPI DiscMgrRecord(int handle, _tagOvWriteOptions* options, OvDiscLayout handleLayout)
{
    Layout* layout = nullptr;
    {
        EngineLock lock;
        layout = FindLayout(handleLayout);
        if (!layout || !options || !layout->standingBy || layout->handle != handle || layout->busy)
            return 0;
        // From here on DiscMgrClose, DiscMgrStandBy and DiscMgrStandDown refuse this layout, which
        // keeps the pointer valid while no lock is held.
        layout->busy = true;
    }
    // The callbacks of a pass may wait for other threads that call the engine: the passes
    // run without the engine lock.
    int result = 0;
    try {
        RaiseProgress(OV_PROGRESS_HOLD_POINT, 0, nullptr);
        // Verification compares with the plan that was written, so without a finished write pass
        // the result stays 0. Here dwTestWrite is a choice, not a set of bits: a value of 3 runs
        // no pass.
        if (options->bVerify && options->dwTestWrite == 1) {
            if (layout->written)
                result = RunPass(handle, *layout, kVerifyPass, static_cast<int>(options->dwWriteMode));
        } else if (options->dwTestWrite == 1 || options->dwTestWrite == 2) {
            // A plan built by the test pass is used again for the write pass, so both cover the
            // same sectors. After a successful write a new stand-by is needed.
            if (layout->written)
                Report("The session has been recorded already.\n");
            else if (layout->built || BuildSession(handleLayout, *layout))
                result = RunPass(handle, *layout, options->dwTestWrite == 2 ? kTestPass : kWritePass,
                                 static_cast<int>(options->dwWriteMode));
            if (result && options->dwTestWrite == 1 && options->dwWriteMode != 0)
                PrintRecordedCueSheet(handle);
        }
    } catch (...) {
        result = 0;
    }
    // Reached after an exception as well, so busy cannot stay set and block the layout for good.
    EngineLock lock;
    layout->busy = false;
    return result;
}

// Ends what DiscMgrStandBy began and frees the plan. The recorder must be the one that stood by,
// and a running pass has to finish first. The elements and headers remain for another stand-by.
int OVAPI DiscMgrStandDown(int handle, _tagOvWriteOptions*, OvDiscLayout handleLayout)
{
    EngineLock lock;
    Layout* layout = FindLayout(handleLayout);
    if (!layout || !layout->standingBy || layout->handle != handle || layout->busy)
        return 0;
    layout->standingBy = false;
    layout->plan = DiscPlan();
    layout->built = false;
    if (g_current == layout)
        g_current = nullptr;
    RaiseProgress(OV_PROGRESS_HOLD_POINT, 0, nullptr);
    return 1;
}

// The number of bytes the caller has to provide for the save call.
int OVAPI DiscMgrCueSheetGetSize(void) { return sizeof(CueSheet); }

// Works on the layout that stood by last and gives 0 when there is none.
int OVAPI DiscMgrCueSheetSave(void* buffer)
{
    EngineLock lock;
    if (!buffer || !g_current)
        return 0;
    CueSheet sheet = {};
    sheet.magic = kCueMagic;
    sheet.start = g_current->start;
    sheet.built = g_current->built ? 1 : 0;
    memcpy(buffer, &sheet, sizeof(sheet));
    return 1;
}

// Puts the session plan back as it was saved; the next pass lays the session out again.
int OVAPI DiscMgrCueSheetRestore(const void* buffer)
{
    EngineLock lock;
    if (!buffer || !g_current)
        return 0;
    CueSheet sheet;
    memcpy(&sheet, buffer, sizeof(sheet));
    // A buffer that was not filled by the save call is refused before the layout is changed.
    if (sheet.magic != kCueMagic)
        return 0;
    // Only the start address is put back. The plan has to be built again because its sectors were
    // laid out for the address used before.
    g_current->start = sheet.start;
    g_current->built = false;
    return 1;
}

int OVAPI DiscMgrRmIsoImg(void)
{
    EngineLock lock;
    // Frees the plans of idle layouts; one that stands by keeps its plan, which a later pass may
    // still need.
    for (Layout* layout : Layouts()) {
        if (!layout->standingBy)
            layout->plan = DiscPlan();
    }
    return 1;
}

int OVAPI DiscMgrRmCdTextImg(void) { return 1; }

} // extern "C"

// Blanks a rewritable medium: kind 1 minimum (the sessions are forgotten), 0 full, 7 the
// format of a medium that offers it (all of it cleared, as a full blank).
int BlankMedium(int handle, int kind)
{
    try {
        if (!EngineStarted() || (kind != 0 && kind != 1 && kind != 7))
            return 0;
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        if (!CdrGetDiscInfo(handle, &info))
            return 0;
        if (info.dwDiscState == OV_DISC_NOT_USABLE) {
            RaiseError(0x202, 2, 0x3A, 0x00, 0xFFFFFFFFu);
            return 0;
        }
        // Formatting needs a medium that is both erasable and formattable; the other kinds need an
        // erasable one only.
        if (!info.dwErasable || (kind == 7 && !info.dwFormatable)) {
            RaiseError(0x205, 5, 0x30, 0x05, 0xFFFFFFFFu);
            return 0;
        }
        // Kinds 0 and 7 both clear the whole medium and differ only in their check and their
        // messages.
        const bool whole = kind != 1;
        RaiseProgress(OV_PROGRESS_WHO, 0,
                      kind == 7 ? "Formatting the disc" : (kind == 0 ? "Erasing the whole disc" : "Erasing the disc"));
        RaiseProgress(OV_PROGRESS_UPPER_SHOW, 0, nullptr);
        // The EraseTime fault makes the erase take that many milliseconds, as a real one does;
        // the progress is told at least every quarter second, so a display keeps painting and
        // a stop is heard at once.
        const int kReportMs = 250;
        const int eraseMs = OvdGetFault(handle, "EraseTime", 0);
        // The steps grow with the erase time so that none lasts longer than kReportMs. A full
        // erase of 10000 ms takes 41 steps of 243 ms instead of 20 of 500. Without a time set the
        // steps run through without waiting.
        int steps = whole ? 20 : 4;
        if (eraseMs / kReportMs + 1 > steps)
            steps = eraseMs / kReportMs + 1;
        const int stepMs = eraseMs > 0 ? eraseMs / steps : 0;
        RaiseProgress(OV_PROGRESS_UPPER_POS, 0, nullptr);
        // Step 0 only asks whether to go on, so a stop is heard before the first wait.
        for (int step = 0; step <= steps; ++step) {
            if (step > 0) {
                if (stepMs > 0)
                    Sleep(static_cast<DWORD>(stepMs));
                RaiseProgress(OV_PROGRESS_UPPER_POS, static_cast<uint32_t>(int64_t(step) * 1000 / steps), nullptr);
            }
            if (!RaiseProgress(OV_PROGRESS_CONTINUE, 0, nullptr)) {
                RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
                return 0;
            }
        }
        RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
        // The medium is changed only here, after the last question, so a stop during the progress
        // leaves the disc as it was.
        if (!OvdBlankMedium(handle, whole ? 1 : 0)) {
            RaiseError(0x205, 3, 0x0C, 0x00, 0xFFFFFFFFu);
            return 0;
        }
        Report(kind == 7 ? "The disc was formatted.\n"
                         : (kind == 0 ? "The disc was erased completely.\n" : "The disc was erased.\n"));
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" {

int OVAPI OveBlank(int handle, int kind)
{
    // Formatting (kind 7) is not offered through this call and gives 0.
    return kind == 0 || kind == 1 ? BlankMedium(handle, kind) : 0;
}

// Selectors: DVD-RAM writing (answer nonzero when the recorder writes it; the medium check's
// selector asks the same) and the outcome of
// the last verification (answer 1; first value the sectors found different, second 0).
int OVAPI OvRecGestalt(_tagOvRecGestalt* request)
{
    if (!request)
        return 0;
    // The handle must belong to a recorder that can write some medium; otherwise each selector
    // gives 0, the verification result included.
    int mask = CdrGetWriteMediumCap(request->nHandle);
    if (!mask)
        return 0;
    switch (request->dwSelector) {
    case OV_GESTALT_DVDRAM_MEDIUM:
    case OV_GESTALT_DVDRAM:
        request->dwAnswer = (mask & OV_MEDIUM_DVDRAM) ? 1 : 0;
        return 1;
    case OV_GESTALT_VERIFY: {
        EngineLock lock;
        request->dwAnswer = 1;
        // A recorder without an entry, as after a stand-by, answers 0 differing sectors, the same
        // as after a verification without differences. Both value pointers may be null.
        std::map<int, uint32_t>::iterator it = VerifyErrors().find(request->nHandle);
        if (request->pdwValue1)
            *request->pdwValue1 = it == VerifyErrors().end() ? 0 : it->second;
        if (request->pdwValue2)
            *request->pdwValue2 = 0;
        return 1;
    }
    default:
        return 0;
    }
}

int OVAPI OvRecSetSpeedDirect(int handle, int, int, int)
{
    return CdrGetWriteMediumCap(handle) ? 1 : 0;
}

// Start is the first sector of the session, not that of the descriptor; the search adds the 16
// sectors itself. Gives 0 when no primary descriptor is found.
int OVAPI IsofGetPVDParam(int handle, int start, uint32_t* descriptor, uint32_t* value1,
                          uint32_t* value2, char* identifier)
{
    try {
        return ReadVolumeDescriptor(handle, start, false, descriptor, value1, value2, identifier);
    } catch (...) {
        return 0;
    }
}

// Looks for the Joliet descriptor only; a volume without one gives 0, and the caller can turn to
// IsofGetPVDParam.
int OVAPI IsofGetSVDParam(int handle, int start, uint32_t* descriptor, uint32_t* value1,
                          uint32_t* value2, char* identifier)
{
    try {
        return ReadVolumeDescriptor(handle, start, true, descriptor, value1, value2, identifier);
    } catch (...) {
        return 0;
    }
}

// Turns a Windows find record (the ANSI one) into a stat record. The stat buffer must have room
// for a whole _tagOvStat, which is zeroed first so that fields not set here read as 0.
int OVAPI LibConvertFindDataToStat(const void* findData, void* stat)
{
    if (!findData || !stat)
        return 0;
    const WIN32_FIND_DATAA* data = static_cast<const WIN32_FIND_DATAA*>(findData);
    _tagOvStat* s = static_cast<_tagOvStat*>(stat);
    memset(s, 0, sizeof(*s));
    bool folder = (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The octal rights give reading to everyone and writing to no one, as on a read-only volume;
    // folders also get the search right.
    s->dwMode = folder ? (OV_MODE_DIRECTORY | 0555) : (OV_MODE_FILE | 0444);
    if (data->dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
        s->dwMode |= OV_MODE_HIDDEN;
    s->dwAttributes = data->dwFileAttributes;
    s->dwTime = UnixTime(data->ftLastWriteTime);
    s->dwAccessTime = UnixTime(data->ftLastAccessTime);
    s->dwCreationTime = UnixTime(data->ftCreationTime);
    s->dwSizeLow = data->nFileSizeLow;
    s->dwSizeHigh = data->nFileSizeHigh;
    return 1;
}

int OVAPI LibGarbageMem(void) { return 1; }

// Resets a 264-byte work buffer of the UDF element calls.
int OVAPI LibInvalid(void* buffer, int value)
{
    if (!buffer)
        return 0;
    // The buffer must have at least 264 bytes; memset uses only the low byte of value.
    memset(buffer, value, 264);
    return 1;
}

} // extern "C"
