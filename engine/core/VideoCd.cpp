// Video CD: the mode switch (a standard Video CD with its control files, or the MPEG tracks
// alone) and the tracks and control files of a Video CD session.
#include "EngineInternal.h"

#include "ByteOrder.h"
#include "OvLayout.h"
#include "SessionPlan.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

// Both settings are shared by the exported calls and BuildVideoCdData, and every access to them is
// made under EngineLock.
int g_videoCdMode = 1;
std::string g_volumeId = "VIDEO_CD";

const uint32_t kMsfOffset = 150;
// These sector numbers, and those of the next two lines, count from the start of the session.
// BuildVideoCdData adds session.start before it uses one as a block key, an extent or a file end.
const uint32_t kInfoSector = 150;
const uint32_t kEntriesSector = 151;
const uint32_t kPathL = 18, kPathM = 19, kRootDir = 20, kMpegDir = 21, kVcdDir = 22;

// Writes three BCD bytes: minute, second, frame. A minute has 60 * 75 = 4500 frames, and sector 0
// lies at 00:02:00, hence the offset. Sector 1000 becomes 1150, which is 0 minutes, 15 seconds and
// 25 frames, stored as 00 15 25 in hex.
void PutMsf(uint8_t* p, uint32_t sector)
{
    uint32_t a = sector + kMsfOffset;
    p[0] = Bcd(a / 4500);
    p[1] = Bcd(a / 75 % 60);
    p[2] = Bcd(a % 75);
}

struct DirRecord {
    std::string id;
    uint32_t extent;
    uint32_t size;
    bool folder;
    uint16_t xaAttributes;
};

// Directory record with its XA system use field; date: the 7 bytes of the recording date.
size_t PutDirRecord(uint8_t* p, const DirRecord& r, uint8_t fileNumber, const uint8_t* date)
{
    // The fixed part is 33 bytes plus the name, padded to an even length so that the 14-byte XA
    // field starts on an even offset. "AVSEQ01.DAT;1" has 13 characters: 46 bytes, no padding, 60
    // in total. "MPEGAV" gives 39, padded to 40, and 54 in total. The total must fit the single
    // length byte p[0], and the caller's buffer must have room for it.
    size_t length = 33 + r.id.size();
    length += length & 1;
    size_t total = length + 14;
    memset(p, 0, total);
    p[0] = uint8_t(total);
    PutBoth32(p + 2, r.extent);
    PutBoth32(p + 10, r.size);
    memcpy(p + 18, date, 7);
    p[25] = r.folder ? 2 : 0;
    PutBoth16(p + 28, 1);
    p[32] = uint8_t(r.id.size());
    memcpy(p + 33, r.id.data(), r.id.size());
    uint8_t* xa = p + length;
    PutBe16(xa + 4, r.xaAttributes);
    xa[6] = 'X';
    xa[7] = 'A';
    xa[8] = fileNumber;
    return total;
}

// Builds a one-sector directory. The first two records are the directory itself and its parent,
// named by the single bytes 0 and 1 as ISO 9660 asks; the root passes itself as its parent.
std::vector<uint8_t> Directory(uint32_t self, uint32_t parent, const std::vector<DirRecord>& entries,
                               const uint8_t* date)
{
    std::vector<uint8_t> d(kSectorSize, 0);
    size_t pos = PutDirRecord(&d[0], {std::string(1, '\0'), self, kSectorSize, true, 0x8D55}, 0, date);
    pos += PutDirRecord(&d[pos], {std::string(1, '\1'), parent, kSectorSize, true, 0x8D55}, 0, date);
    uint8_t number = 1;
    for (const DirRecord& r : entries) {
        // The 16 covers the 14 bytes of the XA field and the possible padding byte, so
        // PutDirRecord cannot write past the end of the sector buffer.
        if (pos + 33 + r.id.size() + 16 > kSectorSize)
            break;
        // Only records with the attributes 0x1555, which are the AVSEQ files, take a file number,
        // counted up from 1 in the order of the entries. Folders and control files get 0.
        pos += PutDirRecord(&d[pos], r, r.xaAttributes == 0x1555 ? number++ : 0, date);
    }
    return d;
}

// Both path tables hold the same three records and differ only in the byte order of the extent and
// the parent number. The parent is 1 in each record, because the root is record 1 and is its own
// parent.
std::vector<uint8_t> PathTable(bool bigEndian, uint32_t start)
{
    std::vector<uint8_t> t(kSectorSize, 0);
    size_t pos = 0;
    struct Item { std::string id; uint32_t extent; } items[] = {
        {std::string(1, '\0'), start + kRootDir}, {"MPEGAV", start + kMpegDir}, {"VCD", start + kVcdDir}};
    for (const Item& item : items) {
        t[pos] = uint8_t(item.id.size());
        if (bigEndian) {
            PutBe32(&t[pos + 2], item.extent);
            PutBe16(&t[pos + 6], 1);
        } else {
            PutLe32(&t[pos + 2], item.extent);
            PutLe16(&t[pos + 6], 1);
        }
        memcpy(&t[pos + 8], item.id.data(), item.id.size());
        pos += 8 + item.id.size() + (item.id.size() & 1);
    }
    t.resize(kSectorSize);
    return t;
}

uint32_t PathTableSize()
{
    // Must match what PathTable writes: 8 bytes plus the name, padded to even. The root takes 8 +
    // 1 + 1, MPEGAV 8 + 6 and VCD 8 + 3 + 1. A change to the folders needs a change here.
    return 10 + 14 + 12;
}

// The write time, as the volume descriptor's dates and the directory records' dates take it.
struct WriteTime {
    char text[17];        // YYYYMMDDHHMMSScc
    uint8_t record[7];    // years since 1900, month, day, hour, minute, second, offset
};

WriteTime CurrentWriteTime()
{
    SYSTEMTIME now;
    // The time is taken in GMT, which is why the offset byte of the record form is 0. The text
    // form fills 16 digits and the terminator, exactly the 17 bytes of the array.
    GetSystemTime(&now);
    WriteTime t;
    sprintf(t.text, "%04u%02u%02u%02u%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond, now.wMilliseconds / 10u);
    const uint8_t fields[7] = {uint8_t(now.wYear - 1900), uint8_t(now.wMonth), uint8_t(now.wDay),
                               uint8_t(now.wHour),        uint8_t(now.wMinute), uint8_t(now.wSecond), 0};
    memcpy(t.record, fields, 7);
    return t;
}

} // namespace

// Needs the session's layout to be finished, since it reads the start and length of each track.
// Track 0 is the data track that holds the file system, and the tracks from 1 on are the videos.
bool BuildVideoCdData(PlannedSession& session, std::string& error)
{
    std::string volumeId;
    {
        EngineLock lock;
        volumeId = g_volumeId;
    }
    const uint32_t start = session.start;
    // The data track takes disc track 1, so 98 videos end at track 99, the highest number two BCD
    // digits can hold. The test comes before the image is reset, so a refused session keeps its
    // old data.
    if (session.tracks.size() < 2 || session.tracks.size() - 1 > 98) {
        error = "A Video CD holds 1 to 98 video tracks.";
        return false;
    }
    const WriteTime now = CurrentWriteTime();
    SessionImage& image = session.data;
    image = SessionImage();
    image.start = start;
    image.length = kVideoCdDataSectors;
    image.descriptorKind = OVD_DESCRIPTORS_ISO;
    const uint32_t end = start + session.length;

    std::vector<uint8_t> pvd(kSectorSize, 0);
    pvd[0] = 1;
    memcpy(&pvd[1], "CD001", 5);
    pvd[6] = 1;
    PutPaddedText(&pvd[8], 32, "CD-RTOS CD-BRIDGE");
    PutPaddedText(&pvd[40], 32, volumeId);
    PutBoth32(&pvd[80], end);
    PutBoth16(&pvd[120], 1);
    PutBoth16(&pvd[124], 1);
    PutBoth16(&pvd[128], kSectorSize);
    PutBoth32(&pvd[132], PathTableSize());
    PutLe32(&pvd[140], start + kPathL);
    PutBe32(&pvd[148], start + kPathM);
    DirRecord root = {std::string(1, '\0'), start + kRootDir, kSectorSize, true, 0x8D55};
    // PutDirRecord appends the XA field and so writes 48 bytes here, while the descriptor has room
    // for a plain 34-byte root record. The record is therefore built aside, cut to 34 bytes, and
    // its length byte set again.
    std::vector<uint8_t> rootRecord(64, 0);
    PutDirRecord(rootRecord.data(), root, 0, now.record);
    memcpy(&pvd[156], rootRecord.data(), 34);
    pvd[156] = 34;
    PutPaddedText(&pvd[190], 128, "");
    PutPaddedText(&pvd[318], 128, "");
    PutPaddedText(&pvd[446], 128, "");
    PutPaddedText(&pvd[574], 128, "KELTO FERNCASTLE");
    // Three file name fields of 37 characters each follow one another, so one call blanks them
    // together.
    PutPaddedText(&pvd[702], 37 * 3, "");
    for (int offset : {813, 830, 847, 864})
        memcpy(&pvd[offset], "0000000000000000", 16);
    // Created and modified now; the offset from GMT (byte 16 of each date) stays 0.
    memcpy(&pvd[813], now.text, 16);
    memcpy(&pvd[830], now.text, 16);
    pvd[881] = 1;
    memcpy(&pvd[1024], "CD-XA001", 8);
    image.blocks[start + 16] = pvd;
    std::vector<uint8_t> terminator(kSectorSize, 0);
    terminator[0] = 255;
    memcpy(&terminator[1], "CD001", 5);
    terminator[6] = 1;
    image.blocks[start + 17] = terminator;
    image.blocks[start + kPathL] = PathTable(false, start);
    image.blocks[start + kPathM] = PathTable(true, start);
    image.blocks[start + kRootDir] =
        Directory(start + kRootDir, start + kRootDir,
                  {{"MPEGAV", start + kMpegDir, kSectorSize, true, 0x8D55},
                   {"VCD", start + kVcdDir, kSectorSize, true, 0x8D55}},
                  now.record);
    std::vector<DirRecord> sequences;
    for (size_t t = 1; t < session.tracks.size(); ++t) {
        char name[24];
        sprintf(name, "AVSEQ%02u.DAT;1", static_cast<unsigned>(t));
        // The extent is the track's own absolute start, so the file entry points straight into the
        // MPEG track. The size counts kSectorSize bytes a sector, though PlanVideoTrack puts 2324
        // bytes of the stream in each.
        sequences.push_back({name, session.tracks[t].start, session.tracks[t].length * kSectorSize, false, 0x1555});
    }
    image.blocks[start + kMpegDir] = Directory(start + kMpegDir, start + kRootDir, sequences, now.record);
    image.blocks[start + kVcdDir] =
        Directory(start + kVcdDir, start + kRootDir,
                  {{"ENTRIES.VCD;1", start + kEntriesSector, kSectorSize, false, 0x0D55},
                   {"INFO.VCD;1", start + kInfoSector, kSectorSize, false, 0x0D55}},
                  now.record);

    std::vector<uint8_t> info(kSectorSize, 0);
    memcpy(&info[0], "VIDEO_CD", 8);
    info[8] = 2;
    info[9] = 0;
    PutPaddedText(&info[10], 16, volumeId);
    PutBe16(&info[26], 1);
    PutBe16(&info[28], 1);
    // One bit per video, lowest bit first, set for a 288-line picture. Track index 10 is the tenth
    // video: byte 30 + 9 / 8 = 31, bit 1.
    for (size_t t = 1; t < session.tracks.size(); ++t)
        if (session.tracks[t].pal)
            info[30 + (t - 1) / 8] |= uint8_t(1u << ((t - 1) % 8));
    info[51] = 8;
    image.blocks[start + kInfoSector] = info;

    std::vector<uint8_t> entries(kSectorSize, 0);
    memcpy(&entries[0], "ENTRYVCD", 8);
    entries[8] = 2;
    entries[9] = 0;
    PutBe16(&entries[10], static_cast<uint32_t>(session.tracks.size() - 1));
    for (size_t t = 1; t < session.tracks.size(); ++t) {
        uint8_t* e = &entries[12 + 4 * (t - 1)];
        // The entry names the disc's track number, one above the index because the data track
        // comes first: video 1 is track 02.
        e[0] = Bcd(static_cast<uint32_t>(t + 1));
        PutMsf(e + 1, session.tracks[t].start);
    }
    image.blocks[start + kEntriesSector] = entries;

    // Each part of the file system ends a record and a file on its last sector: the volume
    // descriptor set, each path table, each directory and each control file (one sector each).
    session.tracks[0].fileEnds.clear();
    for (uint32_t sector : {17u, kPathL, kPathM, kRootDir, kMpegDir, kVcdDir, kInfoSector, kEntriesSector})
        session.tracks[0].fileEnds.push_back(start + sector);
    return true;
}

// Fills in the source, form, control and length of the track, but not its start. After a failed
// probe track.source already holds the path, while the other fields are untouched.
bool PlanVideoTrack(OvElement element, PlannedTrack& track, std::string& error)
{
    uint8_t record[OV_VIDEO_ELEMENT_SIZE];
    if (!VideoGetElement(element, record)) {
        error = "A video track has no element record.";
        return false;
    }
    char path[600];
    // Each precision stops the read at 263 bytes, so a field without a terminator is not overrun.
    // _snprintf may leave a full buffer unterminated, hence the zero written afterwards.
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, reinterpret_cast<const char*>(record + OV_AUDIO_DIR), 263,
              reinterpret_cast<const char*>(record + OV_AUDIO_NAME));
    path[sizeof(path) - 1] = 0;
    track.source = path;
    MpegFacts facts;
    if (!ProbeMpeg(track.source, facts)) {
        error = "The video file " + track.source + " is no usable MPEG-1 system stream.";
        return false;
    }
    track.form = OVD_FORM_MODE2_FORM2;
    track.mpeg = true;
    track.control = 4;
    track.pal = facts.height == 288;
    // Rounds up to whole sectors of 2324 bytes: 2324 bytes take one sector, 2325 take two. The sum
    // stays in 64 bits so that the range test below sees the true count.
    const uint64_t sectors = (facts.bytes + 2323) / 2324;
    if (sectors > 0xFFFFFFFFull) {
        error = "The video file " + track.source + " is too large.";
        return false;
    }
    track.length = static_cast<uint32_t>(sectors);
    return true;
}

extern "C" {

int OVAPI VideoGetVCDMode(void)
{
    EngineLock lock;
    return g_videoCdMode;
}

int OVAPI VideoSetVCDMode(int mode)
{
    EngineLock lock;
    g_videoCdMode = mode ? 1 : 0;
    return 1;
}

int OVAPI VideoSetVolumeID(const char* label)
{
    if (!label)
        return 0;
    EngineLock lock;
    // The cut at 32 bytes is the width of the volume identifier in the descriptor; the INFO.VCD
    // album field takes the same label in 16 bytes.
    g_volumeId.assign(label, strnlen(label, 32));
    return 1;
}

} // extern "C"
