// Layout of an ISO 9660 volume over its file database: identifiers of the primary tree (the
// names as given, or conforming level 1 or level 2 names made unique in their directory) and
// of the Joliet tree (UCS-2), path tables, directories and volume descriptors.
#include "IsoVolume.h"

#include "ByteOrder.h"

#include <algorithm>
#include <set>
#include <stdio.h>
#include <string.h>

namespace {

// In UCS-2 this is 206 bytes, so the longest directory record is 33 + 206, padded to 240, and its
// length still fits the single length byte.
const size_t kJolietChars = 103;
// With ";1" added the identifier has 209 bytes and its record 242, which also fits the length
// byte.
const size_t kLongNameBytes = 207;

// UCS-2 big-endian bytes of a text.
std::string Ucs2(const std::wstring& wide)
{
    std::string bytes;
    for (wchar_t c : wide) {
        // High byte first, so comparing the strings byte by byte gives the order of the character
        // codes.
        bytes += char((c >> 8) & 0xFF);
        bytes += char(c & 0xFF);
    }
    return bytes;
}

// A Joliet identifier; a name that its cut makes equal to another gets "_n" before its
// extension.
std::string JolietIdentifier(const std::string& name, bool file, std::set<std::string>& used)
{
    std::wstring wide = SystemTextToWide(name);
    if (wide.size() > kJolietChars)
        wide.resize(kJolietChars);
    std::string id = Ucs2(wide);
    // Each round builds the name again from the cut original, so suffixes do not pile up. For "_1"
    // and ".txt" the room is 103 - 6 = 97 characters of the base, and the result is again 103
    // long. The inner min keeps at least one character of the base.
    for (unsigned n = 1; !used.insert(id).second && n < 100000; ++n) {
        size_t dot = file ? wide.rfind(L'.') : std::wstring::npos;
        std::wstring base = wide.substr(0, dot), ext = dot == std::wstring::npos ? L"" : wide.substr(dot);
        const std::wstring suffix = L"_" + std::to_wstring(n);
        size_t room = kJolietChars - std::min(kJolietChars - 1, suffix.size() + ext.size());
        id = Ucs2(base.substr(0, room) + suffix + ext);
    }
    return id;
}

// The primary tree's identifier of a name; conforming names are made unique among used.
std::string PrimaryIdentifier(const std::string& name, bool file, IsoPrimaryNames names, bool versions,
                              std::set<std::string>& used)
{
    // Only files carry a version. It is appended after the uniqueness check, so the set holds
    // identifiers without it.
    const char* const version = file && versions ? ";1" : "";
    if (names == kPrimaryAsGiven) {
        std::string id = name.substr(0, kLongNameBytes);
        used.insert(id);
        return id + version;
    }
    const int level = names == kPrimaryLevel2 ? 2 : 1;
    const std::string conforming = ConformingIsoName(name, file, level);
    std::string id = conforming;
    // Numbers are applied to the conforming name each time, not to the previous attempt; n rises
    // until the set accepts the result.
    for (unsigned n = 1; !used.insert(id).second; ++n)
        id = NumberedIsoName(conforming, file, level, n);
    return id + version;
}

// The volume identifier of a primary descriptor of conforming names.
std::string VolumeIdentifier(const std::string& label) { return DCharacters(SystemTextToWide(label)).substr(0, 32); }

// Writes the 7-byte date of directory records in local time. The year counts from 1900, and the
// zone is a signed number of quarter hours: an offset of 120 gives 8, one of -300 gives -20,
// stored as 0xEC.
void DateBytes(uint8_t* p, uint32_t utc)
{
    SYSTEMTIME local;
    int offset = 0;
    LocalTimeOf(utc, &local, &offset);
    p[0] = uint8_t(local.wYear - 1900);
    p[1] = uint8_t(local.wMonth);
    p[2] = uint8_t(local.wDay);
    p[3] = uint8_t(local.wHour);
    p[4] = uint8_t(local.wMinute);
    p[5] = uint8_t(local.wSecond);
    p[6] = uint8_t(int8_t(offset / 15));
}

// Writes the 17-byte date of volume descriptors: 16 digits, then the zone byte. 5 March 2024,
// 14:07:09 becomes "2024030514070900"; the last two digits are hundredths, here zero. The
// terminator of the text is not copied.
void VolumeDate(uint8_t* p, uint32_t utc)
{
    SYSTEMTIME local;
    int offset = 0;
    LocalTimeOf(utc, &local, &offset);
    char text[20];
    sprintf(text, "%04u%02u%02u%02u%02u%02u00", local.wYear, local.wMonth, local.wDay,
            local.wHour, local.wMinute, local.wSecond);
    memcpy(p, text, 16);
    p[16] = uint8_t(int8_t(offset / 15));
}

struct Record {
    std::string id;       // recorded identifier bytes
    uint32_t extent = 0;
    uint32_t size = 0;
    uint32_t time = 0;
    uint8_t flags = 0;
};

// 33 fixed bytes plus the identifier, padded to an even length: "README.TXT;1" has 12 bytes and
// gives 45, so 46. BuildTree counts sectors with this and PutTrees advances by it, so both must
// use the same rule.
size_t RecordLength(const std::string& id)
{
    size_t length = 33 + id.size();
    return length + (length & 1);
}

void PutRecord(uint8_t* p, const Record& r)
{
    size_t length = RecordLength(r.id);
    // The caller must provide RecordLength bytes. Clearing them sets the pad byte and the fields
    // not written below to zero.
    memset(p, 0, length);
    p[0] = uint8_t(length);
    PutBoth32(p + 2, r.extent);
    PutBoth32(p + 10, r.size);
    DateBytes(p + 18, r.time);
    p[25] = r.flags;
    PutBoth16(p + 28, 1);
    p[32] = uint8_t(r.id.size());
    memcpy(p + 33, r.id.data(), r.id.size());
}

bool IsFolder(const IsoFileEntry& e) { return (e.mode & OV_MODE_DIRECTORY) != 0; }

} // namespace

// One tree (primary or Joliet) of the volume.
struct IsoVolumeLayout::Tree {
    bool joliet = false;
    std::vector<std::string> dirIds;                            // by directory
    std::vector<std::vector<std::pair<std::string, size_t>>> items;  // by directory: identifier, entry
    std::vector<int> order;                                     // path table order of directories
    std::vector<int> number;                                    // path table number by directory
    std::vector<uint32_t> dirSectors;                           // by directory
    std::vector<uint32_t> dirExtent;
    // Exact size in bytes, as the descriptor records it; TableSectors rounds it up for placement.
    uint32_t pathTableSize = 0;
    uint32_t lTable = 0, mTable = 0;

    uint32_t TableSectors() const { return (pathTableSize + kSectorSize - 1) / kSectorSize; }
};

IsoVolumeLayout::IsoVolumeLayout(const std::vector<IsoDirectory>& dirs, bool joliet, IsoPrimaryNames names,
                                 bool versions)
    : m_dirs(dirs), m_names(names), m_versions(versions)
{
    // The primary tree must come first: Place and PutDescriptors walk the trees in this order, and
    // the primary descriptor has to precede the Joliet one.
    m_trees.emplace_back(new Tree());
    if (joliet) {
        m_trees.emplace_back(new Tree());
        m_trees.back()->joliet = true;
    }
    // Runs only after both trees exist, because BuildTree tells from their number whether a Joliet
    // tree stands beside the primary one.
    for (const std::unique_ptr<Tree>& tree : m_trees)
        BuildTree(*tree);
}

// Defined here, where Tree is a complete type, as the unique_ptr members need for deleting it.
IsoVolumeLayout::~IsoVolumeLayout() = default;

// Works out all that does not depend on sector numbers: identifiers, sorted entries, path table
// order and sizes. Place assigns the sectors afterwards.
void IsoVolumeLayout::BuildTree(Tree& tree) const
{
    const size_t count = m_dirs.size();
    const bool jolietBeside = m_trees.size() > 1;
    tree.dirIds.assign(count, std::string());
    tree.items.assign(count, {});
    tree.dirSectors.assign(count, 0);
    tree.dirExtent.assign(count, 0);
    tree.number.assign(count, 0);
    std::vector<std::set<std::string>> used(count);
    // A folder entry's location is the index of its directory, not a sector. Index 0 is the root,
    // which is nobody's child; an entry that fails this test gets no record in the tree.
    auto validChild = [&](uint32_t child, size_t parent) {
        return child != 0 && child < count && child != parent;
    };
    // The name of an entry in this tree: the long name in Joliet; in a primary tree beside a
    // Joliet tree the primary name when one was given.
    auto identifier = [&](const std::string& name, const std::string& primary, bool file, size_t dir) {
        if (tree.joliet)
            return JolietIdentifier(name, file, used[dir]);
        bool usePrimary = jolietBeside && m_names != kPrimaryAsGiven && !primary.empty();
        return PrimaryIdentifier(usePrimary ? primary : name, file, m_names, m_versions, used[dir]);
    };
    for (size_t d = 0; d < count; ++d) {
        const std::vector<IsoFileEntry>& entries = m_dirs[d].entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            const IsoFileEntry& e = entries[i];
            if (!IsFolder(e)) {
                tree.items[d].push_back({identifier(e.name, e.primary, true, d), i});
                continue;
            }
            if (!validChild(e.location, d))
                continue;
            std::string& childId = tree.dirIds[e.location];
            // The first entry that refers to a directory names it; later ones reuse that
            // identifier, so directory records and path table agree.
            if (childId.empty()) {
                const std::string& primary = e.primary.empty() ? m_dirs[e.location].primary : e.primary;
                childId = identifier(e.name, primary, false, d);
            }
            tree.items[d].push_back({childId, i});
        }
        // Directory records must be in identifier order. Only the pairs are sorted; the index in
        // each leads back to the entry, so the database keeps its own order.
        std::stable_sort(tree.items[d].begin(), tree.items[d].end(),
                         [](const std::pair<std::string, size_t>& a, const std::pair<std::string, size_t>& b) {
                             return a.first < b.first;
                         });
    }
    std::vector<std::vector<int>> children(count);
    for (size_t d = 1; d < count; ++d) {
        const int parent = m_dirs[d].parent;
        if (parent < 0 || static_cast<size_t>(parent) >= count || static_cast<size_t>(parent) == d)
            continue;
        // A directory that no folder entry named takes its name from its own database record, so
        // that the path table can list it.
        if (tree.dirIds[d].empty())
            tree.dirIds[d] = identifier(m_dirs[d].name, m_dirs[d].primary, false, parent);
        children[parent].push_back(static_cast<int>(d));
    }
    // Path table: level by level, by parent number, then by identifier.
    tree.order.assign(1, 0);
    // The list grows while it is walked, hence the index instead of an iterator. With B (1) and A
    // (2) in the root and C (3) in B, the order becomes 0, 2, 1, 3, so B has number 3 and C
    // records 3 as its parent.
    for (size_t i = 0; i < tree.order.size(); ++i) {
        std::vector<int> kids = children[tree.order[i]];
        std::sort(kids.begin(), kids.end(), [&](int a, int b) { return tree.dirIds[a] < tree.dirIds[b]; });
        tree.order.insert(tree.order.end(), kids.begin(), kids.end());
    }
    // Path table numbers start at 1 for the root. A directory not reachable from the root is
    // absent from the order and keeps 0.
    for (size_t i = 0; i < tree.order.size(); ++i)
        tree.number[tree.order[i]] = static_cast<int>(i + 1);
    tree.pathTableSize = 0;
    for (int d : tree.order) {
        // The root's identifier is one zero byte, so its record takes 8 + 1 + 1 = 10 bytes; a name
        // of four bytes takes 12. The sum must match the steps PathTable makes.
        size_t n = d == 0 ? 1 : tree.dirIds[d].size();
        tree.pathTableSize += static_cast<uint32_t>(8 + n + (n & 1));
    }
    // Records do not cross sector boundaries.
    for (size_t d = 0; d < count; ++d) {
        // Starts with the records for the directory itself and its parent, 34 bytes each. Of 2048
        // bytes 1980 remain, enough for 43 records of 46 bytes; a 44th opens a second sector.
        uint32_t used = static_cast<uint32_t>(RecordLength(std::string(1, '\0')) * 2);
        uint32_t sectors = 1;
        for (const auto& item : tree.items[d]) {
            uint32_t length = static_cast<uint32_t>(RecordLength(item.first));
            if (used + length > kSectorSize) {
                ++sectors;
                used = 0;
            }
            used += length;
        }
        tree.dirSectors[d] = sectors;
    }
}

// Assigns sectors in sequence: both path tables of each tree, then the directories of the primary
// tree, then those of the Joliet tree. From 20, with two trees and tables of one sector each, the
// tables take 20 to 23 and the primary root lies at 24. Returns the first free sector, where the
// caller puts the file data. Must run before PutTrees and PutDescriptors, which record these
// numbers.
uint32_t IsoVolumeLayout::Place(uint32_t first)
{
    uint32_t sector = first;
    for (const std::unique_ptr<Tree>& tree : m_trees) {
        tree->lTable = sector;
        sector += tree->TableSectors();
        tree->mTable = sector;
        sector += tree->TableSectors();
    }
    for (const std::unique_ptr<Tree>& tree : m_trees) {
        for (int d : tree->order) {
            tree->dirExtent[d] = sector;
            sector += tree->dirSectors[d];
        }
    }
    return sector;
}

namespace {

// Builds one path table, padded with zeros to whole sectors. A tree needs it twice, with the same
// records in little-endian and in big-endian numbers.
std::vector<uint8_t> PathTable(const std::vector<IsoDirectory>& dirs, const std::vector<std::string>& dirIds,
                               const std::vector<int>& order, const std::vector<int>& number,
                               const std::vector<uint32_t>& extents, uint32_t size, bool bigEndian)
{
    uint32_t sectors = (size + kSectorSize - 1) / kSectorSize;
    std::vector<uint8_t> data(static_cast<size_t>(sectors) * kSectorSize, 0);
    size_t pos = 0;
    for (int d : order) {
        std::string id = d == 0 ? std::string(1, '\0') : dirIds[d];
        uint8_t* p = &data[pos];
        p[0] = uint8_t(id.size());
        // The root names itself as parent. For other directories the database index is translated
        // to the path table number, which the sorting may have made different.
        uint32_t parent = d == 0 ? 1 : static_cast<uint32_t>(number[dirs[d].parent]);
        if (bigEndian) {
            PutBe32(p + 2, extents[d]);
            PutBe16(p + 6, parent);
        } else {
            PutLe32(p + 2, extents[d]);
            PutLe16(p + 6, parent);
        }
        memcpy(p + 8, id.data(), id.size());
        pos += 8 + id.size() + (id.size() & 1);
    }
    return data;
}

} // namespace

// Adds the path tables and directories to the image, keyed by their first sector. File records of
// both trees point to the same data, so the files are stored once. Their locations must be final,
// absolute sectors by now.
void IsoVolumeLayout::PutTrees(SessionImage& image) const
{
    for (const std::unique_ptr<Tree>& tree : m_trees) {
        const Tree& t = *tree;
        image.blocks[t.lTable] = PathTable(m_dirs, t.dirIds, t.order, t.number, t.dirExtent, t.pathTableSize, false);
        image.blocks[t.mTable] = PathTable(m_dirs, t.dirIds, t.order, t.number, t.dirExtent, t.pathTableSize, true);
        for (int d : t.order) {
            std::vector<uint8_t> data(static_cast<size_t>(t.dirSectors[d]) * kSectorSize, 0);
            Record self;
            self.id = std::string(1, '\0');
            self.extent = t.dirExtent[d];
            self.size = t.dirSectors[d] * kSectorSize;
            self.time = m_dirs[d].time;
            self.flags = 2;
            // Copied from the self record to keep the directory flag; identifier, extent, size and
            // time are then replaced.
            Record parent = self;
            parent.id = std::string(1, '\1');
            // The root is its own parent, so its second record describes the root again.
            int p = d == 0 ? 0 : m_dirs[d].parent;
            parent.extent = t.dirExtent[p];
            parent.size = t.dirSectors[p] * kSectorSize;
            parent.time = m_dirs[p].time;
            size_t pos = 0;
            PutRecord(&data[pos], self);
            pos += RecordLength(self.id);
            PutRecord(&data[pos], parent);
            pos += RecordLength(parent.id);
            for (const auto& item : t.items[d]) {
                const IsoFileEntry& e = m_dirs[d].entries[item.second];
                Record r;
                r.id = item.first;
                // For a folder the location selects the directory whose placed extent is recorded;
                // for a file it is already the sector. A folder's size covers its whole sectors,
                // padding included.
                if (IsFolder(e)) {
                    const IsoDirectory& child = m_dirs[e.location];
                    r.extent = t.dirExtent[e.location];
                    r.size = t.dirSectors[e.location] * kSectorSize;
                    r.time = child.time;
                    r.flags = uint8_t(2 | ((child.mode & OV_MODE_HIDDEN) ? 1 : 0));
                } else {
                    r.extent = e.location;
                    r.size = e.size;
                    r.time = e.time;
                    r.flags = uint8_t((e.mode & OV_MODE_HIDDEN) ? 1 : 0);
                }
                size_t length = RecordLength(r.id);
                // Same rule as the sector count in BuildTree; if the two differed, records could
                // run past the buffer. The skipped rest of the sector stays zero.
                if (pos % kSectorSize + length > kSectorSize)
                    pos = (pos / kSectorSize + 1) * kSectorSize;
                PutRecord(&data[pos], r);
                pos += length;
            }
            image.blocks[t.dirExtent[d]] = data;
        }
    }
}

// Writes the descriptors from sector 16 of the session and returns the sector after the
// terminator. At most four are written: primary at 16, boot record at 17, Joliet at 18 and
// terminator at 19, which is why the caller starts Place at 20.
uint32_t IsoVolumeLayout::PutDescriptors(SessionImage& image, uint32_t start, uint32_t volumeEnd,
                                         const std::string& label, const std::vector<uint8_t>* bootRecord,
                                         uint32_t now) const
{
    uint32_t sector = start + 16;
    for (const std::unique_ptr<Tree>& tree : m_trees) {
        const Tree& t = *tree;
        std::vector<uint8_t> d(kSectorSize, 0);
        d[0] = t.joliet ? 2 : 1;
        memcpy(&d[1], "CD001", 5);
        d[6] = 1;
        if (t.joliet) {
            // Blanks in UCS-2 are the bytes 00 20, so the text fields cannot be filled with
            // single-byte spaces.
            for (int i = 8; i < 72; i += 2) { d[i] = 0; d[i + 1] = ' '; }
            std::wstring wide = SystemTextToWide(label);
            // 16 characters make 32 bytes, exactly the field; a longer label is cut, a shorter one
            // keeps the blanks behind it.
            std::string id = Ucs2(wide.substr(0, 16));
            memcpy(&d[40], id.data(), id.size());
            // The escape sequence by which readers recognise a Joliet descriptor and its UCS-2
            // names.
            d[88] = '%'; d[89] = '/'; d[90] = 'E';
            for (int i = 190; i + 1 < 813; i += 2) { d[i] = 0; d[i + 1] = ' '; }
        } else {
            PutPaddedText(&d[8], 32, "");
            PutPaddedText(&d[40], 32, m_names == kPrimaryAsGiven ? label : VolumeIdentifier(label));
            PutPaddedText(&d[190], 623, "");
            // Must follow the blank fill of bytes 190 to 812, which covers this field too.
            PutPaddedText(&d[574], 128, "KELTO FERNCASTLE");
        }
        // An absolute sector number, so in a later session it also counts the sectors before the
        // session's start.
        PutBoth32(&d[80], volumeEnd);
        PutBoth16(&d[120], 1);
        PutBoth16(&d[124], 1);
        PutBoth16(&d[128], kSectorSize);
        // Table size and sectors come from this tree, so each descriptor leads to its own names.
        PutBoth32(&d[132], t.pathTableSize);
        PutLe32(&d[140], t.lTable);
        PutBe32(&d[148], t.mTable);
        Record root;
        root.id = std::string(1, '\0');
        root.extent = t.dirExtent[0];
        root.size = t.dirSectors[0] * kSectorSize;
        root.time = m_dirs[0].time ? m_dirs[0].time : now;
        root.flags = 2;
        // The root's record has 34 bytes and ends at byte 189, just before the text fields.
        PutRecord(&d[156], root);
        VolumeDate(&d[813], now);
        VolumeDate(&d[830], now);
        // Sixteen digits "0" and a zero zone byte mean that no date is given for expiration and
        // effective use.
        memcpy(&d[847], "0000000000000000", 16);
        memcpy(&d[864], "0000000000000000", 16);
        d[881] = 1;
        image.blocks[sector++] = d;
        // The boot record follows the primary descriptor.
        if (!t.joliet && bootRecord)
            image.blocks[sector++] = *bootRecord;
    }
    // Type 255 ends the descriptor set; a reader stops its search here.
    std::vector<uint8_t> terminator(kSectorSize, 0);
    terminator[0] = 255;
    memcpy(&terminator[1], "CD001", 5);
    terminator[6] = 1;
    image.blocks[sector++] = terminator;
    return sector;
}
