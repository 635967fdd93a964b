/*
 * Walks a UDF volume held in memory, collecting its names, file data and one text per deviation.
 * Run leads from the anchor to both descriptor sequences; the main one supplies the partition
 * start, the file set block and the integrity sector, so it has to be read before Integrity and
 * Folder. Folder then descends recursively from the root, with ReadData assembling the contents of
 * each entry, and the resulting counts are compared with those of the integrity descriptor. A
 * deviation is recorded and checking goes on where the following reads still make sense; otherwise
 * the method returns early.
 */
#include "UdfVolumeCheck.h"

#include <stdio.h>
#include <string.h>

#include <set>

namespace {

// Sectors and logical blocks share this size, so a block number becomes a sector number by adding
// the partition start alone.
const uint32_t kBlock = 2048;

// Little-endian, assembled byte by byte, so p needs no alignment: the bytes 34 12 give 0x1234.
uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

// CRC of ECMA-167 7.2.6: CRC-ITU-T, generator x^16 + x^12 + x^5 + 1, initial value 0.
uint16_t ItuCrc(const uint8_t* data, size_t length)
{
    // The table is filled on the first call and reused by later ones.
    static uint16_t table[256];
    static bool made = false;
    if (!made) {
        for (unsigned n = 0; n < 256; ++n) {
            unsigned value = n << 8;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x8000) ? ((value << 1) ^ 0x1021) : (value << 1);
            // The cast drops what was shifted past bit 15: for n = 1 seven plain shifts give
            // 0x8000, the eighth gives 0x11021, and 0x1021 is stored.
            table[n] = uint16_t(value);
        }
        made = true;
    }
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = uint16_t((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

// OSTA compressed unicode (8-bit or 16-bit) as UTF-8; false for another compression.
bool Cs0ToUtf8(const uint8_t* p, size_t length, std::string& out)
{
    out.clear();
    // An empty field counts as success with empty text, so a caller that needs a name has to test
    // for that itself.
    if (length == 0)
        return true;
    const unsigned id = p[0];
    if (id != 8 && id != 16)
        return false;
    // Byte 0 is the compression id; the characters follow in steps of one or two bytes, high byte
    // first.
    for (size_t i = 1; i < length; i += id / 8) {
        // A 16-bit text with an odd byte left over ends in U+FFFD instead of reading past the
        // field.
        unsigned c = id == 8 ? p[i] : (i + 1 < length ? (unsigned(p[i]) << 8 | p[i + 1]) : 0xFFFD);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes cover the rest of the 16-bit range: 0x20AC becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// A dstring field: the used length in its last byte.
std::string Dstring(const uint8_t* p, size_t size)
{
    std::string text;
    // The count includes the compression byte and must stay below size, because the last byte
    // holds the count itself. Zero, a count too large or an unknown compression gives an empty
    // string.
    size_t used = p[size - 1];
    if (used > 0 && used < size)
        Cs0ToUtf8(p, used, text);
    return text;
}

// One pass over one image. It keeps references to the image and the facts, so both must outlive
// it, and its members carry what the descriptor sequence found to the later steps.
class Checker {
public:
    Checker(const std::string& image, uint32_t start, UdfVolumeFacts& facts)
        : m_image(image), m_start(start), m_facts(facts) {}

    void Run();

private:
    void Fault(const std::string& text) { m_facts.faults.push_back(text); }
    void Fault(const char* what, uint32_t sector)
    {
        char line[160];
        snprintf(line, sizeof(line), "%s (sector %u)", what, sector);
        Fault(line);
    }
    // Returns a pointer to a whole sector or nullptr, so callers may read 2048 bytes from it. The
    // 64-bit product keeps a huge sector number taken from the image from wrapping into range; a
    // partial sector at the end counts as outside.
    const uint8_t* SectorAt(uint32_t sector) const
    {
        if ((uint64_t(sector) + 1) * kBlock > m_image.size())
            return nullptr;
        return reinterpret_cast<const uint8_t*>(m_image.data()) + size_t(sector) * kBlock;
    }
    // Checks the tag of the descriptor at p (bytes available) that lies in the given logical
    // block; false when it cannot be used.
    bool Tag(const uint8_t* p, size_t available, uint16_t id, uint32_t block, uint32_t sector);
    bool Recognition();
    bool Sequence(uint32_t first, uint32_t length, bool main);
    void Integrity();
    // Gives a meaningful sector once the main sequence has set the partition start.
    uint32_t PartitionSector(uint32_t block) const { return m_partitionStart + block; }
    bool ReadData(const uint8_t* entry, uint32_t sector, std::string& data);
    void Folder(uint32_t block, const std::string& path, int depth);
    void Timestamp(const uint8_t* p, uint32_t sector);

    const std::string& m_image;
    uint32_t m_start;
    UdfVolumeFacts& m_facts;
    uint32_t m_partitionStart = 0, m_partitionLength = 0;
    bool m_havePartition = false;
    // Counted from the partition start, unlike m_integritySector, which is a sector of the image.
    uint32_t m_fsdBlock = 0;
    bool m_haveVolume = false;
    uint32_t m_integritySector = 0;
    // Counted during the tree walk; the root is not included in m_folders.
    uint32_t m_files = 0, m_folders = 0;
    // Blocks of the folder entries already entered, which keeps a folder that leads back to itself
    // from recursing forever.
    std::set<uint32_t> m_seenFolders;
};

// A wrong identifier, a wrong checksum or a CRC length that does not fit returns false. A wrong
// version, reserved byte, CRC or location is recorded, but the descriptor is still used. At least
// 16 bytes must be readable at p.
bool Checker::Tag(const uint8_t* p, size_t available, uint16_t id, uint32_t block, uint32_t sector)
{
    ++m_facts.tagsChecked;
    char what[96];
    if (U16(p) != id) {
        snprintf(what, sizeof(what), "tag identifier %u where %u belongs", U16(p), id);
        Fault(what, sector);
        return false;
    }
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        // Byte 4 holds the checksum and is left out of its own sum.
        if (i != 4)
            sum = uint8_t(sum + p[i]);
    }
    if (sum != p[4]) {
        snprintf(what, sizeof(what), "tag %u: checksum", id);
        Fault(what, sector);
        return false;
    }
    if (U16(p + 2) != 2) {
        snprintf(what, sizeof(what), "tag %u: descriptor version %u, not 2", id, U16(p + 2));
        Fault(what, sector);
    }
    if (p[5] != 0) {
        snprintf(what, sizeof(what), "tag %u: reserved byte set", id);
        Fault(what, sector);
    }
    // The CRC covers bytes after the 16-byte tag, so in a 2048-byte sector its length can be at
    // most 2032. This must be settled before ItuCrc reads them.
    const uint32_t crcLength = U16(p + 10);
    if (16 + size_t(crcLength) > available) {
        snprintf(what, sizeof(what), "tag %u: CRC length %u beyond the descriptor", id, crcLength);
        Fault(what, sector);
        return false;
    }
    if (ItuCrc(p + 16, crcLength) != U16(p + 8)) {
        snprintf(what, sizeof(what), "tag %u: CRC", id);
        Fault(what, sector);
    }
    // Volume descriptors are checked against their image sector, those inside the partition
    // against their block within it.
    if (U32(p + 12) != block) {
        snprintf(what, sizeof(what), "tag %u: location %u, not its block %u", id, U32(p + 12), block);
        Fault(what, sector);
    }
    return true;
}

// The extended area (BEA01 .. TEA01) with an NSR02 descriptor, after any ISO 9660 descriptors.
bool Checker::Recognition()
{
    bool begin = false, nsr = false, end = false;
    // The descriptors take one sector each from the 16th sector of the session; the scan gives up
    // after 64 of them or at the first unknown identifier.
    for (uint32_t s = m_start + 16; s < m_start + 16 + 64; ++s) {
        const uint8_t* p = SectorAt(s);
        if (!p)
            break;
        std::string id(reinterpret_cast<const char*>(p + 1), 5);
        if (id != "CD001" && id != "BEA01" && id != "NSR02" && id != "NSR03" && id != "TEA01" && id != "BOOT2")
            break;
        if (p[6] != 1)
            Fault("volume structure descriptor version not 1", s);
        if (id == "BEA01") {
            begin = true;
        } else if (id == "NSR02" || id == "NSR03") {
            if (!begin || end)
                Fault("NSR descriptor outside the extended area", s);
            // NSR03 takes part in the order check but does not satisfy the requirement, so a
            // volume with NSR03 alone ends in the fault below.
            nsr = id == "NSR02" ? true : nsr;
        } else if (id == "TEA01") {
            if (!begin)
                Fault("TEA01 without BEA01", s);
            end = true;
            break;
        } else if (begin && id == "CD001") {
            Fault("ISO 9660 descriptor inside the extended area", s);
        }
    }
    if (!begin || !nsr || !end) {
        Fault("no volume recognition sequence BEA01, NSR02, TEA01");
        return false;
    }
    return true;
}

void Checker::Timestamp(const uint8_t* p, uint32_t sector)
{
    // The top four bits are the type, where 1 means local time; the low twelve are the offset from
    // UTC in minutes.
    const uint32_t typeAndZone = U16(p);
    const uint32_t year = U16(p + 2);
    if ((typeAndZone >> 12) != 1 || year < 1 || year > 9999 || p[4] < 1 || p[4] > 12 || p[5] < 1 || p[5] > 31 ||
        p[6] > 23 || p[7] > 59 || p[8] > 59)
        Fault("timestamp out of range", sector);
    // Extends the sign of the 12-bit number: 0xFC4 is 4036, less 4096 gives -60, one hour behind
    // UTC.
    int zone = int(typeAndZone & 0xFFF);
    if (zone & 0x800)
        zone -= 0x1000;
    // The value -2047 stands for no time zone given; other values must lie within a day either
    // way.
    if (zone != -2047 && (zone < -1440 || zone > 1440))
        Fault("time zone out of range", sector);
}

// Checks one extent, its length given in bytes. Both copies pass the same tests, but values are
// stored from the main one alone, so the reserve copy cannot overwrite them.
bool Checker::Sequence(uint32_t first, uint32_t length, bool main)
{
    if (length < 16 * kBlock)
        Fault("volume descriptor sequence shorter than 16 sectors", first);
    bool terminated = false, primary = false, partition = false, volume = false;
    for (uint32_t s = first; s < first + length / kBlock; ++s) {
        const uint8_t* p = SectorAt(s);
        if (!p) {
            Fault("volume descriptor sequence beyond the image", s);
            return false;
        }
        const uint32_t id = U16(p);
        // A zero identifier is taken as an unrecorded sector and ends the reading; without a
        // terminator before it, the fault after the loop follows.
        if (id == 0)
            break;
        // The sector's own identifier is passed in, so this tests the rest of the tag; which
        // identifiers may occur is decided below.
        if (!Tag(p, kBlock, uint16_t(id), s, s))
            return false;
        if (id == 1) {
            primary = true;
            Timestamp(p + 376, s);
        } else if (id == 5) {
            partition = true;
            if (memcmp(p + 25, "+NSR02", 6) != 0)
                Fault("partition contents are not +NSR02", s);
            if (main) {
                m_partitionStart = U32(p + 188);
                m_partitionLength = U32(p + 192);
                m_havePartition = true;
            }
        } else if (id == 6) {
            volume = true;
            if (U32(p + 212) != kBlock)
                Fault("logical block size is not 2048", s);
            // An entity identifier opens with a flags byte, so the text of the one at 216 starts
            // at 217.
            if (memcmp(p + 217, "*OSTA UDF Compliant", 19) != 0)
                Fault("domain identifier is not *OSTA UDF Compliant", s);
            if (main) {
                // The identifier's suffix starts 24 bytes in, and its first two bytes are the
                // revision: 02 01 gives 0x0102.
                m_facts.revision = uint16_t(U16(p + 216 + 24));
                m_facts.logicalVolume = Dstring(p + 84, 128);
                // The extent of the file set descriptor starts at 248 with its length; its block
                // follows at 252.
                m_fsdBlock = U32(p + 252);
                m_haveVolume = true;
                // Exactly one partition map, of type 1 and 6 bytes long, is accepted;
                // PartitionSector relies on this when it adds a single start.
                if (U32(p + 268) != 1 || p[440] != 1 || p[441] != 6)
                    Fault("logical volume without its one type 1 partition map", s);
                m_integritySector = U32(p + 436);
                if (U32(p + 432) < kBlock)
                    Fault("empty integrity sequence extent", s);
            }
        } else if (id == 8) {
            terminated = true;
            break;
        } else if (id != 4 && id != 7 && id != 3) {
            Fault("unexpected descriptor in the volume descriptor sequence", s);
        }
    }
    if (!terminated)
        Fault("volume descriptor sequence without terminator", first);
    // These flags belong to this call, so the reserve sequence must hold all three descriptors as
    // well.
    if (!primary || !partition || !volume) {
        Fault("volume descriptor sequence without primary, partition and logical volume descriptors", first);
        return false;
    }
    return true;
}

// Fills the integrity counts. When it returns early they stay 0, and the comparison at the end of
// Run then reports a difference too, since the root alone counts as one folder.
void Checker::Integrity()
{
    const uint8_t* p = SectorAt(m_integritySector);
    if (!p) {
        Fault("integrity descriptor beyond the image", m_integritySector);
        return;
    }
    if (!Tag(p, kBlock, 9, m_integritySector, m_integritySector))
        return;
    Timestamp(p + 16, m_integritySector);
    if (U32(p + 28) != 1)
        Fault("logical volume is not closed", m_integritySector);
    const uint32_t partitions = U32(p + 72), implementationUse = U32(p + 76);
    // Two tables with 4 bytes per partition, free space and size, precede the implementation use:
    // with one partition it starts at 88, the file count lies at 120 and the folder count at 124.
    const size_t at = 80 + 8 * size_t(partitions);
    if (partitions != 1 || implementationUse < 46 || at + 46 > kBlock) {
        Fault("integrity descriptor without its implementation use", m_integritySector);
        return;
    }
    m_facts.integrityFiles = U32(p + at + 32);
    m_facts.integrityFolders = U32(p + at + 36);
    // The smallest revision needed for reading must not exceed 1.02, and the largest one that
    // wrote the volume must not be below it.
    if (U16(p + at + 40) > 0x0102 || U16(p + at + 44) < 0x0102)
        Fault("integrity descriptor names other UDF revisions", m_integritySector);
}

// The data of a file entry through its short allocation descriptors, or inside the entry.
bool Checker::ReadData(const uint8_t* entry, uint32_t sector, std::string& data)
{
    const uint64_t size = U64(entry + 56);
    const uint32_t extended = U32(entry + 168), adLength = U32(entry + 172);
    // Summed in 64 bits so that large lengths cannot wrap; past this test all descriptors and
    // embedded data lie inside the entry's sector.
    if (176 + uint64_t(extended) + adLength > kBlock) {
        Fault("allocation descriptors beyond the file entry", sector);
        return false;
    }
    const uint8_t* ads = entry + 176 + extended;
    // The low three bits of the ICB flags tell where the data is: 0 for short descriptors, 3 for
    // data stored in the entry itself.
    const uint32_t form = U16(entry + 34) & 7;
    data.clear();
    if (form == 3) {
        data.assign(reinterpret_cast<const char*>(ads), adLength);
    } else if (form == 0) {
        uint64_t recorded = 0;
        for (uint32_t i = 0; i + 8 <= adLength; i += 8) {
            const uint32_t length = U32(ads + i) & 0x3FFFFFFF;
            const uint32_t block = U32(ads + i + 4);
            // The top two bits of the length word are the extent type, and only 0, recorded and
            // allocated, has data to read.
            if (U32(ads + i) >> 30) {
                Fault("extent that is not recorded", sector);
                return false;
            }
            // The length is rounded up to blocks, so 2049 bytes need two. This is recorded without
            // stopping, while an extent past the image below cannot be read at all.
            if (block + (uint64_t(length) + kBlock - 1) / kBlock > m_partitionLength)
                Fault("extent beyond the partition", sector);
            recorded += length;
            const uint64_t at = uint64_t(PartitionSector(block)) * kBlock;
            if (at + length > m_image.size()) {
                Fault("extent beyond the image", sector);
                return false;
            }
            data.append(m_image, size_t(at), length);
        }
        if (recorded != size)
            Fault("extents do not add up to the information length", sector);
    } else {
        Fault("allocation descriptors other than short ones", sector);
        return false;
    }
    if (data.size() < size) {
        Fault("file data shorter than its information length", sector);
        return false;
    }
    // The data is known to be at least this long, so this can only cut it; a false size never
    // makes it allocate more.
    data.resize(size_t(size));
    // Embedded data occupies no blocks of its own, so the count is compared for extents alone:
    // 5000 bytes must record 3.
    if (U64(entry + 64) != (size + kBlock - 1) / kBlock && form == 0)
        Fault("logical blocks recorded differ from the data", sector);
    return true;
}

// Reads the folder's entry, then its stream of file identifiers, descending into subfolders as
// they come. The path is empty for the root, so names below it begin with a slash.
void Checker::Folder(uint32_t block, const std::string& path, int depth)
{
    const uint32_t sector = PartitionSector(block);
    const uint8_t* entry = SectorAt(sector);
    if (!entry || !Tag(entry, kBlock, 261, block, sector))
        return;
    if (U16(entry + 20) != 4)
        Fault("ICB strategy is not 4", sector);
    if (entry[27] != 4) {
        Fault("folder entry is not of file type 4", sector);
        return;
    }
    // The block is entered in the set before any child is visited; the depth limit bounds the
    // recursion as well.
    if (depth > 64 || !m_seenFolders.insert(block).second) {
        Fault("folder listed twice", sector);
        return;
    }
    Timestamp(entry + 72, sector);
    Timestamp(entry + 84, sector);
    Timestamp(entry + 96, sector);
    std::string stream;
    if (!ReadData(entry, sector, stream))
        return;
    const uint32_t streamBlock = U32(entry + 176 + U32(entry + 168) + 4);
    std::set<std::string> names;
    size_t pos = 0;
    bool first = true;
    while (pos < stream.size()) {
        // The 38 fixed bytes must be present before the lengths at 19 and 36 can be read.
        if (pos + 38 > stream.size()) {
            Fault("file identifier cut short", sector);
            return;
        }
        const uint8_t* fid = reinterpret_cast<const uint8_t*>(stream.data()) + pos;
        // Fixed part, implementation use and name, rounded up to a multiple of 4: a 5-byte name
        // gives 43, padded to 44, and the nameless parent entry takes 40.
        const size_t length = (38 + size_t(U16(fid + 36)) + fid[19] + 3) & ~size_t(3);
        if (pos + length > stream.size()) {
            Fault("file identifier beyond its folder", sector);
            return;
        }
        // The tag names the block in which the descriptor begins: at position 4100 that is the
        // third block, streamBlock + 2.
        const uint32_t fidBlock = streamBlock + uint32_t(pos / kBlock);
        if (!Tag(fid, length, 257, fidBlock, PartitionSector(fidBlock)))
            return;
        // Tag accepts a CRC length that merely fits; here it must cover everything after the tag.
        if (U16(fid + 10) != length - 16)
            Fault("file identifier CRC does not cover the descriptor", sector);
        if (U16(fid + 16) != 1)
            Fault("file version number is not 1", sector);
        const uint8_t characteristics = fid[18];
        const uint32_t target = U32(fid + 24);
        // Moved on before the cases below, so that each continue reaches the next identifier.
        pos += length;
        if (first) {
            // Bit 8 marks the parent entry, which has no name; its target is not followed.
            if (!(characteristics & 8) || fid[19] != 0)
                Fault("folder does not begin with its parent entry", sector);
            first = false;
            continue;
        }
        std::string name;
        if (fid[19] == 0 || !Cs0ToUtf8(fid + 38 + U16(fid + 36), fid[19], name) || name.empty()) {
            Fault("file identifier without a name of compression 8 or 16", sector);
            continue;
        }
        // The entry is still processed after this fault; a second file of the same path replaces
        // the first one's data.
        if (!names.insert(name).second)
            Fault("name twice in one folder: " + name);
        const std::string childPath = path + "/" + name;
        // Bit 2 marks a folder. It is counted before its entry is read, so one that turns out
        // unreadable is included.
        if (characteristics & 2) {
            ++m_folders;
            m_facts.folders.push_back(childPath);
            Folder(target, childPath, depth + 1);
            continue;
        }
        const uint32_t childSector = PartitionSector(target);
        const uint8_t* child = SectorAt(childSector);
        if (!child || !Tag(child, kBlock, 261, target, childSector))
            continue;
        if (child[27] != 5)
            Fault("file entry is not of file type 5", childSector);
        Timestamp(child + 84, childSector);
        // Counted once the entry's tag is accepted, even if its data cannot be read and no content
        // is stored.
        ++m_files;
        std::string data;
        if (ReadData(child, childSector, data))
            m_facts.files[childPath] = data;
    }
}

void Checker::Run()
{
    // The result is not used: without a recognition sequence the descriptors are still checked.
    Recognition();
    const uint8_t* anchor = SectorAt(m_start + 256);
    if (!anchor || !Tag(anchor, kBlock, 2, m_start + 256, m_start + 256)) {
        Fault("no anchor at sector 256");
        return;
    }
    // A second anchor at N - 256 or N (the last sector).
    const uint32_t last = uint32_t(m_image.size() / kBlock) - 1;
    int anchors = 1;
    // The first anchor was found at least 256 sectors into the image, so last - 256 cannot go
    // below zero.
    for (uint32_t s : {last - 256, last}) {
        const uint8_t* p = SectorAt(s);
        // The identifier is looked at before Tag, since ordinary data may lie in either sector and
        // is no fault. The position test keeps the first anchor from counting twice.
        if (p && s > m_start + 256 && U16(p) == 2 && Tag(p, kBlock, 2, s, s))
            ++anchors;
    }
    if (anchors < 2)
        Fault("fewer than two anchors");
    // The anchor stores each extent as length, then location: main at 16 and 20, reserve at 24 and
    // 28. The reserve is not read when the main sequence fails.
    if (!Sequence(U32(anchor + 20), U32(anchor + 16), true) || !Sequence(U32(anchor + 28), U32(anchor + 24), false))
        return;
    if (!m_havePartition || !m_haveVolume)
        return;
    Integrity();
    const uint32_t fsdSector = PartitionSector(m_fsdBlock);
    const uint8_t* fsd = SectorAt(fsdSector);
    if (!fsd || !Tag(fsd, kBlock, 256, m_fsdBlock, fsdSector))
        return;
    Timestamp(fsd + 16, fsdSector);
    if (memcmp(fsd + 417, "*OSTA UDF Compliant", 19) != 0)
        Fault("file set domain is not *OSTA UDF Compliant", fsdSector);
    Folder(U32(fsd + 404), "", 0);
    // The integrity descriptor counts the root, the walk does not, hence the 1 added.
    if (m_files != m_facts.integrityFiles || m_folders + 1 != m_facts.integrityFolders) {
        char line[128];
        snprintf(line, sizeof(line), "integrity counts %u files and %u folders, the tree holds %u and %u",
                 m_facts.integrityFiles, m_facts.integrityFolders, m_files, m_folders + 1);
        Fault(line);
    }
}

} // namespace

UdfVolumeFacts CheckUdfVolume(const std::string& image, uint32_t start)
{
    UdfVolumeFacts facts;
    Checker(image, start, facts).Run();
    return facts;
}
