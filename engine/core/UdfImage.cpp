// UDF 1.02 sessions: the element tree that the UDF parse-tree callback fills and the layout of
// a session with its ISO 9660 part. The one partition begins behind the anchor; a session that
// lists files of earlier sessions where they lie has it begin at sector 0 instead, so that
// every sector of the disc is a block of it. The ISO 9660 trees list the same file data under
// conforming names (and long names in Joliet).
//
// Session layout: volume structure descriptors from 16 (the ISO 9660 ones, then BEA01, NSR02,
// TEA01), the main and reserve volume descriptor sequences at 32 and 48, the integrity sequence
// at 64, the anchor at 256, the file set descriptor at 257, then the ISO 9660 path tables and
// directories, the UDF file entries and folder streams, the new file data, and a second
// anchor in the session's last sector.
#include "EngineInternal.h"

#include <set>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "IsoVolume.h"
#include "OvDevice.h"
#include "UdfDescriptors.h"

using udf::Put16;
using udf::Put32;
using udf::Put64;
using udf::Tag;

namespace {

const char kImplementation[] = "*Orven UDF";
const uint16_t kUdfRevision = 0x0102;
// Levels of folders that the ISO 9660 part holds (the root is level 1).
const int kIsoLevels = 8;
// The file identifier descriptor keeps the identifier's length in one byte. The compression byte
// counts too, so a name has room for 254 characters in 8-bit form or 127 units in 16-bit form.
const size_t kMaxIdentifier = 255;

// One file or folder of the session. A node owns its children, so deleting the root frees the
// tree. Sector members are absolute disc sectors; the partition's start is subtracted only when a
// descriptor is written.
struct UdfNode {
    std::string name;
    std::string source;
    bool folder = true;
    bool hidden = false;
    uint64_t size = 0;
    // Nonzero for a file whose data already lies on the disc; its data is then referred to and not
    // written again.
    uint32_t location = 0;
    uint32_t time = 0, accessTime = 0, creationTime = 0;
    std::vector<UdfNode*> children;
    // layout
    std::string identifier;      // compressed name of the file identifier
    uint32_t entrySector = 0;
    uint32_t dataSector = 0;
    // Set for folders only; a file's length in sectors is worked out from its size.
    uint32_t dataSectors = 0;
    size_t streamBytes = 0;      // folder: bytes of its identifier descriptors

    ~UdfNode()
    {
        for (UdfNode* child : children)
            delete child;
    }
};

UdfNode* g_root = nullptr;
// The set owns nothing: its pointers dangle once the root is deleted, so it must be cleared
// together with the tree.
std::set<const void*>* g_nodes = nullptr; // every node of the tree, to check element handles
OvParseTreeCallBack g_udfParseTree = nullptr;
int g_dummyLeadOut = 0;

// Frees the last tree and starts one with an empty root. Handles given out before this call must
// not be used afterwards.
void ResetTree()
{
    delete g_root;
    g_root = new UdfNode();
    if (!g_nodes)
        g_nodes = new std::set<const void*>();
    g_nodes->clear();
    g_nodes->insert(g_root);
}

// Compressed identifier: 8-bit when every character fits, else 16-bit big-endian.
std::string Dchars(const std::string& name)
{
    const std::wstring wide = SystemTextToWide(name);
    bool narrow = true;
    // One character above 0xFF switches the whole name to 16 bits. "Ab" becomes 08 41 62, while
    // "A" followed by U+4E2D becomes 10 00 41 4E 2D.
    for (wchar_t c : wide) {
        if (c > 0xFF)
            narrow = false;
    }
    std::string out(1, narrow ? char(8) : char(16));
    for (wchar_t c : wide) {
        if (!narrow)
            out += char((c >> 8) & 0xFF);
        out += char(c & 0xFF);
    }
    return out;
}

// A fixed-size dstring field: compressed text, length in the last byte.
void PutDstring(uint8_t* p, size_t size, const std::string& text)
{
    memset(p, 0, size);
    if (text.empty())
        return;
    std::string d = Dchars(text);
    // The last byte of the field is kept for the length. A 16-bit text is cut to an odd size, the
    // compression byte and whole characters: a field of 32 bytes holds 31, which is 1 + 15 * 2.
    if (d.size() > size - 1)
        d.resize(d[0] == 16 ? ((size - 2) | 1) : size - 1);
    memcpy(p, d.data(), d.size());
    // The length includes the compression byte. An empty text returned earlier and leaves the
    // field all zero, length included.
    p[size - 1] = uint8_t(d.size());
}

// Byte 0 holds the flags and stays 0, and the identifier has bytes 1 to 23, so a longer id would
// run into the suffix at 24. The suffix is little-endian: 0x0102 is stored as 02 01.
void PutRegid(uint8_t* p, const char* id, uint16_t suffixWord)
{
    memset(p, 0, 32);
    memcpy(p + 1, id, strlen(id));
    Put16(p + 24, suffixWord);
}

void PutCharspec(uint8_t* p)
{
    memset(p, 0, 64);
    memcpy(p + 1, "OSTA Compressed Unicode", 23);
}

// Writes local time with its distance from UTC. The upper four bits of the first word are type 1,
// local time, and the lower twelve hold the signed offset: -60 gives 0x1FC4. Bytes 9 to 11, the
// fractions of a second, are not touched, so the caller's buffer must be zeroed.
void PutTimestamp(uint8_t* p, uint32_t utc)
{
    SYSTEMTIME local;
    int offset = 0;
    LocalTimeOf(utc, &local, &offset);
    Put16(p, 0x1000 | (uint32_t(offset) & 0x0FFF));
    Put16(p + 2, local.wYear);
    p[4] = uint8_t(local.wMonth);
    p[5] = uint8_t(local.wDay);
    p[6] = uint8_t(local.wHour);
    p[7] = uint8_t(local.wMinute);
    p[8] = uint8_t(local.wSecond);
}

// The builders below rely on the zero fill and set only the fields that differ from 0.
std::vector<uint8_t> Sector() { return std::vector<uint8_t>(kSectorSize, 0); }

// Identifier descriptor; returns its padded length.
size_t FidLength(const std::string& id) { return (38 + id.size() + 3) & ~size_t(3); }

// Both location and entrySector are blocks of the partition here, not disc sectors. The buffer
// needs FidLength(id) bytes: a 6-byte identifier takes 38 + 6 = 44, and a 7-byte one is padded
// from 45 to 48.
void PutFid(uint8_t* p, uint32_t location, uint8_t characteristics, const std::string& id,
            uint32_t entrySector)
{
    size_t length = FidLength(id);
    memset(p, 0, length);
    Put16(p + 16, 1);
    p[18] = characteristics;
    p[19] = uint8_t(id.size());
    Put32(p + 20, kSectorSize);
    Put32(p + 24, entrySector);
    memcpy(p + 38, id.data(), id.size());
    // The tag comes last because its CRC covers the bytes behind it; a field changed later would
    // make the descriptor invalid.
    Tag(p, 257, location, length);
}

// Maximum bytes of one allocation extent (a multiple of the block size below 2^30).
const uint32_t kExtentMax = 0x3FFFF800u;

// Builds the file entry of a file or folder. The size is passed separately because a folder's is
// that of its identifier stream, while node.size is 0. Sector and dataSector are blocks of the
// partition.
std::vector<uint8_t> FileEntry(const UdfNode& node, uint32_t sector, uint64_t size,
                               uint32_t dataSector, uint64_t uniqueId, uint16_t links)
{
    std::vector<uint8_t> d = Sector();
    Put16(&d[20], 4);
    Put16(&d[24], 1);
    d[27] = node.folder ? 4 : 5;
    Put16(&d[34], udf::kShortAd);
    Put32(&d[36], 0xFFFFFFFFu);
    Put32(&d[40], 0xFFFFFFFFu);
    // The | binds tighter than the ?:, so both branches give 0x14A5: read and execute for owner,
    // group and others, with no right to write.
    Put32(&d[44], node.folder ? 0x14A5 : 0x1084 | 0x0421);
    Put16(&d[48], links);
    Put64(&d[56], size);
    Put64(&d[64], SectorsOf(size));
    PutTimestamp(&d[72], node.accessTime ? node.accessTime : node.time);
    PutTimestamp(&d[84], node.time);
    PutTimestamp(&d[96], node.creationTime ? node.creationTime : node.time);
    Put32(&d[108], 1);
    PutRegid(&d[128], kImplementation, 0);
    Put64(&d[160], uniqueId);
    Put32(&d[168], 0);
    size_t ads = 0;
    uint64_t left = size;
    uint32_t position = dataSector;
    // The data is contiguous but one descriptor has only 30 bits for its length, the top two being
    // the extent type (0 is recorded). A file of 0x40000000 bytes gets a piece of 0x3FFFF800 and
    // one of 0x800. Since the full pieces end on a block boundary, the next one can start at a
    // fresh block. Size 0 writes no descriptor.
    while (left > 0 && 176 + (ads + 1) * 8 <= kSectorSize) {
        uint32_t piece = left > kExtentMax ? kExtentMax : uint32_t(left);
        Put32(&d[176 + ads * 8], piece);
        Put32(&d[176 + ads * 8 + 4], position);
        position += SectorsOf(piece);
        left -= piece;
        ++ads;
    }
    Put32(&d[172], uint32_t(ads * 8));
    // The CRC covers just the used part: the 176 fixed bytes and 8 for each allocation descriptor.
    Tag(&d[0], 261, sector, 176 + ads * 8);
    return d;
}

// Builds the paths shown in messages; the root's is empty, so that they don't begin with a
// backslash.
std::string RelativePath(const std::string& parent, const std::string& name)
{
    return parent.empty() ? name : parent + "\\" + name;
}

// The ISO 9660 part lists the tree's files with the UDF file data; a file entry of it is
// found again by its folder and place.
struct IsoPart {
    std::vector<IsoDirectory> dirs;
    struct Link {
        // Indexes and not pointers, as both vectors move their elements when they grow.
        size_t dir, entry;
        const UdfNode* node;
    };
    std::vector<Link> files;

    // Adds the children of a folder to dirs[dir], going into each subfolder as it is met. dirs[0]
    // must exist beforehand. dirs is indexed anew at each use, because push_back and the recursion
    // may move its elements.
    void AddFolder(const UdfNode& folder, int dir, int level, const std::string& path)
    {
        for (const UdfNode* child : folder.children) {
            const std::string childPath = RelativePath(path, child->name);
            IsoFileEntry entry;
            entry.name = child->name;
            entry.time = child->time;
            if (child->folder) {
                // Skipping a folder leaves out all that is below it. A folder on level 8 still
                // lists its files, but not its subfolders.
                if (level + 1 > kIsoLevels) {
                    Report("The folder lies too deep for the ISO 9660 part and is in the UDF file system only: " +
                           childPath + "\n");
                    continue;
                }
                IsoDirectory sub;
                sub.parent = dir;
                sub.name = child->name;
                sub.time = child->time;
                sub.mode = OV_MODE_DIRECTORY | (child->hidden ? OV_MODE_HIDDEN : 0);
                dirs.push_back(sub);
                const int number = static_cast<int>(dirs.size() - 1);
                entry.mode = OV_MODE_DIRECTORY;
                // For a folder the location is its index in dirs; for a file it is the sector of
                // the data, which BuildUdfSession fills in once the layout is known.
                entry.location = static_cast<uint32_t>(number);
                dirs[dir].entries.push_back(entry);
                AddFolder(*child, number, level + 1, childPath);
                continue;
            }
            // ISO 9660 sizes have 32 bits here, so 4 GiB less one byte is the largest file that
            // both file systems list.
            if (child->size > 0xFFFFFFFFull) {
                Report("The file is too large for the ISO 9660 part and is in the UDF file system only: " +
                       childPath + "\n");
                continue;
            }
            entry.size = static_cast<uint32_t>(child->size);
            entry.mode = OV_MODE_FILE | (child->hidden ? OV_MODE_HIDDEN : 0);
            dirs[dir].entries.push_back(entry);
            files.push_back({static_cast<size_t>(dir), dirs[dir].entries.size() - 1, child});
        }
    }
};

} // namespace

// Lets the callback fill a new tree, assigns a sector to everything, then writes the descriptors.
// The layout must be complete first, since descriptors near the start hold the positions and the
// partition length that result from it. File contents are not read: image.files only names their
// sources and target sectors.
BOOL BuildUdfSession(uint32_t start, const std::string& label, bool joliet, SessionImage& image,
                     std::string& error)
{
    // The callback runs under this lock and Udf102AddElement takes it again, so the lock must
    // allow nested use by one thread.
    EngineLock lock;
    ResetTree();
    // Only a change of this count during the callback matters, so that names refused in an earlier
    // build don't fail this one.
    int before = IsofTreeGetBadTree();
    int accepted = g_udfParseTree ? g_udfParseTree() : 0;
    if (!g_udfParseTree) {
        error = "No file tree was given for the session.";
        return FALSE;
    }
    if (!accepted || IsofTreeGetBadTree() != before) {
        error = "The session holds names that the file system does not allow.";
        return FALSE;
    }
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    if (!g_root->time)
        g_root->time = now;

    // Breadth first: each folder's identifiers, then its children.
    std::vector<UdfNode*> order;
    std::vector<UdfNode*> parents;
    std::vector<std::string> paths;
    order.push_back(g_root);
    // The root is its own parent, which is what its parent identifier must point to.
    parents.push_back(g_root);
    paths.push_back(std::string());
    // order grows inside the loop, hence the index. The three vectors run in parallel: parents[i]
    // and paths[i] belong to order[i].
    for (size_t i = 0; i < order.size(); ++i) {
        for (UdfNode* child : order[i]->children) {
            child->identifier = Dchars(child->name);
            if (child->identifier.size() > kMaxIdentifier) {
                error = "The name is too long for the UDF file system: " + RelativePath(paths[i], child->name);
                return FALSE;
            }
            order.push_back(child);
            parents.push_back(order[i]);
            paths.push_back(RelativePath(paths[i], child->name));
        }
    }

    IsoPart iso;
    iso.dirs.resize(1);
    iso.dirs[0].time = g_root->time;
    iso.AddFolder(*g_root, 0, 1, std::string());
    IsoVolumeLayout isoLayout(iso.dirs, joliet, kPrimaryLevel1);

    // The file set descriptor takes 257 and its terminator 258, so the first sector free for the
    // trees is start + 259.
    const uint32_t avdp = start + 256, fsd = start + 257;
    bool earlierData = false;
    for (const UdfNode* node : order)
        earlierData = earlierData || (!node->folder && node->location != 0);
    // Block numbers are unsigned and count from the partition's start. For a session at 11400 the
    // partition would begin at 11657, and a file at sector 300 could not be expressed; from 0 it
    // is simply block 300.
    const uint32_t partition = earlierData ? 0 : fsd;
    uint32_t next = isoLayout.Place(start + 259);
    uint32_t files = 0, folders = 0;
    for (UdfNode* node : order) {
        node->entrySector = next++;
        if (node->folder) {
            ++folders;
            // A stream begins with the parent identifier, which has no name and takes 40 bytes.
            // With one child of a 6-byte identifier, 44 bytes, the stream is 84 bytes long.
            node->streamBytes = FidLength("");
            for (UdfNode* child : node->children)
                node->streamBytes += FidLength(child->identifier);
            node->dataSector = next;
            node->dataSectors = SectorsOf(node->streamBytes);
            next += node->dataSectors;
        } else {
            ++files;
        }
    }
    image.files.clear();
    // File data is placed in a second pass, so that all entries and folder streams lie together in
    // front of it.
    for (UdfNode* node : order) {
        if (node->folder)
            continue;
        if (node->location == 0 && !node->source.empty() && node->size > 0) {
            node->dataSector = next;
            next += SectorsOf(node->size);
            SessionImage::FileExtent extent;
            extent.sector = node->dataSector;
            extent.size = node->size;
            extent.source = node->source;
            image.files.push_back(extent);
        } else {
            // Data on the disc keeps its place. An empty file without a location gets 0, which
            // FileEntry never writes, as it has no extent to describe.
            node->dataSector = node->location;
        }
    }
    // This has to happen before the ISO 9660 trees are written below, as both file systems must
    // point to the same sectors.
    for (const IsoPart::Link& link : iso.files)
        iso.dirs[link.dir].entries[link.entry].location = link.node->size > 0 ? link.node->dataSector : 0;
    // The partition ends in front of the closing anchor.
    const uint32_t closingAnchor = next;
    // The end is exclusive. The session's length includes the closing anchor, the partition's
    // length does not.
    const uint32_t end = closingAnchor + 1;
    image.start = start;
    image.length = end - start;
    image.descriptorKind = OVD_DESCRIPTORS_UDF;
    image.blocks.clear();

    // Volume structure descriptors: the ISO 9660 ones, then the UDF recognition sequence.
    uint32_t vsd = isoLayout.PutDescriptors(image, start, end, label, nullptr, now);
    isoLayout.PutTrees(image);
    const char* const vrs[3] = {"BEA01", "NSR02", "TEA01"};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> d = Sector();
        memcpy(&d[1], vrs[i], 5);
        d[6] = 1;
        // These follow directly behind the ISO 9660 descriptors, however many there are, because
        // readers scan for them sector by sector.
        image.blocks[vsd++] = d;
    }
    // Volume descriptor sequences (main at 32, reserve at 48), integrity at 64.
    for (uint32_t base : {start + 32, start + 48}) {
        std::vector<uint8_t> pvd = Sector();
        Put32(&pvd[16], 1);
        PutDstring(&pvd[24], 32, label);
        Put16(&pvd[56], 1);
        Put16(&pvd[58], 1);
        Put16(&pvd[60], 2);
        Put16(&pvd[62], 2);
        Put32(&pvd[64], 1);
        Put32(&pvd[68], 1);
        // The set identifier begins with 16 hexadecimal digits that make it unique.
        char setId[32];
        // The digits come first so that shortening a long label cannot cut them: of the 128-byte
        // field, 110 characters are left for an 8-bit label and 47 for a 16-bit one.
        sprintf(setId, "%08X%08X", now, static_cast<unsigned>(GetTickCount()));
        PutDstring(&pvd[72], 128, std::string(setId) + label);
        PutCharspec(&pvd[200]);
        PutCharspec(&pvd[264]);
        PutTimestamp(&pvd[376], now);
        PutRegid(&pvd[388], kImplementation, 0);
        // Tags of the volume descriptors, the integrity sequence and the anchors hold absolute
        // sectors; those of the file set, the entries and the identifiers hold blocks of the
        // partition.
        Tag(&pvd[0], 1, base, 512);
        image.blocks[base] = pvd;

        std::vector<uint8_t> iuvd = Sector();
        Put32(&iuvd[16], 2);
        PutRegid(&iuvd[20], "*UDF LV Info", kUdfRevision);
        PutCharspec(&iuvd[52]);
        PutDstring(&iuvd[116], 128, label);
        PutRegid(&iuvd[352], kImplementation, 0);
        Tag(&iuvd[0], 4, base + 1, 512);
        image.blocks[base + 1] = iuvd;

        std::vector<uint8_t> pd = Sector();
        Put32(&pd[16], 3);
        Put16(&pd[20], 1);
        // Partition number 0, which the partition map of the logical volume descriptor names.
        Put16(&pd[22], 0);
        PutRegid(&pd[24], "+NSR02", 0);
        Put32(&pd[184], 1);
        Put32(&pd[188], partition);
        Put32(&pd[192], closingAnchor - partition);
        PutRegid(&pd[196], kImplementation, 0);
        Put16(&pd[224], 1);
        Tag(&pd[0], 5, base + 2, 512);
        image.blocks[base + 2] = pd;

        std::vector<uint8_t> lvd = Sector();
        Put32(&lvd[16], 4);
        PutCharspec(&lvd[20]);
        PutDstring(&lvd[84], 128, label);
        Put32(&lvd[212], kSectorSize);
        PutRegid(&lvd[216], "*OSTA UDF Compliant", kUdfRevision);
        Put32(&lvd[248], kSectorSize);
        // The block of the file set descriptor: 0 in the usual case, and its absolute sector when
        // the partition begins at 0.
        Put32(&lvd[252], fsd - partition);
        // The map table is 6 bytes with one map: type 1, length 6, volume 1, partition 0. It
        // starts at 440, which gives the descriptor its length of 446.
        Put32(&lvd[264], 6);
        Put32(&lvd[268], 1);
        PutRegid(&lvd[272], kImplementation, 0);
        Put32(&lvd[432], 2 * kSectorSize);
        Put32(&lvd[436], start + 64);
        lvd[440] = 1;
        lvd[441] = 6;
        Put16(&lvd[442], 1);
        Put16(&lvd[444], 0);
        Tag(&lvd[0], 6, base + 3, 446);
        image.blocks[base + 3] = lvd;

        std::vector<uint8_t> usd = Sector();
        Put32(&usd[16], 5);
        // No unallocated extents are listed, so the descriptor ends after its 24 fixed bytes.
        Tag(&usd[0], 7, base + 4, 24);
        image.blocks[base + 4] = usd;

        std::vector<uint8_t> td = Sector();
        Tag(&td[0], 8, base + 5, 512);
        image.blocks[base + 5] = td;
    }
    {
        std::vector<uint8_t> lvid = Sector();
        PutTimestamp(&lvid[16], now);
        Put32(&lvid[28], 1);
        // The next free unique ID must be above those given out below. With a root and two files,
        // 16 and 17 are used and 19 is recorded.
        Put64(&lvid[40], 16 + order.size());
        Put32(&lvid[72], 1);
        // The implementation use area: 32 bytes of identifier, two 4-byte counts and three 2-byte
        // revisions make 46, and 88 + 46 is the tagged length of 134.
        Put32(&lvid[76], 46);
        Put32(&lvid[80], 0);
        Put32(&lvid[84], closingAnchor - partition);
        PutRegid(&lvid[88], kImplementation, 0);
        Put32(&lvid[120], files);
        Put32(&lvid[124], folders);
        Put16(&lvid[128], kUdfRevision);
        Put16(&lvid[130], kUdfRevision);
        Put16(&lvid[132], kUdfRevision);
        Tag(&lvid[0], 9, start + 64, 134);
        image.blocks[start + 64] = lvid;
        std::vector<uint8_t> td = Sector();
        Tag(&td[0], 8, start + 65, 512);
        image.blocks[start + 65] = td;
    }
    // Each anchor names both sequences but carries its own sector in the tag; UdfParser::Run
    // refuses an anchor whose tag names another place.
    for (uint32_t at : {avdp, closingAnchor}) {
        std::vector<uint8_t> d = Sector();
        Put32(&d[16], 16 * kSectorSize);
        Put32(&d[20], start + 32);
        Put32(&d[24], 16 * kSectorSize);
        Put32(&d[28], start + 48);
        Tag(&d[0], 2, at, 512);
        image.blocks[at] = d;
    }
    {
        std::vector<uint8_t> d = Sector();
        PutTimestamp(&d[16], now);
        Put16(&d[28], 3);
        Put16(&d[30], 3);
        Put32(&d[32], 1);
        Put32(&d[36], 1);
        PutCharspec(&d[48]);
        PutDstring(&d[112], 128, label);
        PutCharspec(&d[240]);
        PutDstring(&d[304], 32, label);
        Put32(&d[400], kSectorSize);
        Put32(&d[404], g_root->entrySector - partition);
        PutRegid(&d[416], "*OSTA UDF Compliant", kUdfRevision);
        Tag(&d[0], 256, fsd - partition, 512);
        image.blocks[fsd] = d;
        std::vector<uint8_t> td = Sector();
        Tag(&td[0], 8, fsd + 1 - partition, 512);
        image.blocks[fsd + 1] = td;
    }
    // UDF keeps the IDs below 16 for itself, and the root has 0.
    uint64_t uniqueId = 16;
    for (size_t i = 0; i < order.size(); ++i) {
        UdfNode* node = order[i];
        if (!node->folder) {
            image.blocks[node->entrySector] = FileEntry(*node, node->entrySector - partition, node->size,
                                                        node->dataSector - partition, uniqueId++, 1);
            continue;
        }
        std::vector<uint8_t> stream(static_cast<size_t>(node->dataSectors) * kSectorSize, 0);
        const uint32_t streamBlock = node->dataSector - partition;
        size_t pos = 0;
        // 0x0A marks a directory (2) that is the parent (8).
        PutFid(&stream[pos], streamBlock, 0x0A, "", parents[i]->entrySector - partition);
        pos += FidLength("");
        // One link for the folder's own identifier and one for the parent identifier in each
        // subfolder: two subfolders and five files give 3.
        uint16_t links = 1;
        for (UdfNode* child : node->children) {
            uint8_t characteristics = uint8_t((child->folder ? 2 : 0) | (child->hidden ? 1 : 0));
            // An identifier may cross a sector boundary; its tag names the block in which it
            // begins. The children must come in the order and with the lengths that streamBytes
            // was summed from.
            PutFid(&stream[pos], streamBlock + uint32_t(pos / kSectorSize), characteristics, child->identifier,
                   child->entrySector - partition);
            pos += FidLength(child->identifier);
            if (child->folder)
                ++links;
        }
        image.blocks[node->dataSector] = stream;
        // The recorded size is the exact stream length, without the zeros that fill its last
        // sector, so that a reader does not take them for identifiers.
        image.blocks[node->entrySector] = FileEntry(*node, node->entrySector - partition, node->streamBytes,
                                                    streamBlock, node == g_root ? 0 : uniqueId++, links);
    }
    return TRUE;
}

extern "C" {

// Adds a file or folder below a handle from Udf102GetFileList or an earlier call, and returns its
// own handle. A nonzero location says that the data already lies at that sector. Null means that
// the arguments were refused or an exception occurred, which must not leave a C function.
void* OVAPI Udf102AddElement(void* parent, void* buffer, const char* sourcePath, const char* name,
                             void* stat, uint32_t location)
{
    try {
        EngineLock lock;
        // The handle is looked up before it is cast, so an unknown pointer is not dereferenced.
        // g_root is tested first because g_nodes does not exist before the first build.
        if (!g_root || !parent || !name || !*name || !stat || !g_nodes->count(parent))
            return nullptr;
        UdfNode* folder = static_cast<UdfNode*>(parent);
        if (!folder->folder)
            return nullptr;
        const _tagOvStat* s = static_cast<const _tagOvStat*>(stat);
        UdfNode* node = new UdfNode();
        node->name = name;
        node->source = sourcePath ? sourcePath : "";
        node->folder = (s->dwMode & OV_MODE_DIRECTORY) != 0;
        node->hidden = (s->dwAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 || (s->dwMode & OV_MODE_HIDDEN);
        node->size = node->folder ? 0 : (uint64_t(s->dwSizeHigh) << 32) | s->dwSizeLow;
        node->location = location;
        node->time = s->dwTime;
        node->accessTime = s->dwAccessTime;
        node->creationTime = s->dwCreationTime;
        folder->children.push_back(node);
        g_nodes->insert(node);
        // A buffer that is passed must have room for 264 bytes; it is only cleared.
        if (buffer)
            memset(buffer, 0, 264);
        return node;
    } catch (...) {
        return nullptr;
    }
}

// The root to pass as the parent of top-level elements. It is null before the first build and
// changes with each build, so the callback has to fetch it anew.
void* OVAPI Udf102GetFileList(void)
{
    EngineLock lock;
    return g_root;
}

// Lets a caller keep the current callback, which may be null, and put it back later with
// Udf102SetParseTreeFn.
int OVAPI Udf102GetParseTreeFn(OvParseTreeCallBack* saved)
{
    if (!saved)
        return 0;
    EngineLock lock;
    *saved = g_udfParseTree;
    return 1;
}

// Null is accepted and removes the callback; BuildUdfSession then fails with a message.
int OVAPI Udf102SetParseTreeFn(OvParseTreeCallBack callback)
{
    EngineLock lock;
    g_udfParseTree = callback;
    return 1;
}

int OVAPI Udf102SetDummyLeadOut(int dummyLeadOut)
{
    EngineLock lock;
    g_dummyLeadOut = dummyLeadOut ? 1 : 0;
    return 1;
}

} // extern "C"
