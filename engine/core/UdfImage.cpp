// UDF 1.02 sessions: the element tree that the UDF parse-tree callback fills, the layout of a
// session (one partition from sector 0, so block numbers are sector numbers and files of
// earlier sessions are listed where they lie), the parser that hands each descriptor to the
// caller, and the name conversion.
#include "EngineInternal.h"

#include <stdio.h>
#include <set>
#include <string.h>
#include <time.h>

#include "OvDevice.h"

namespace {

const char kImplementation[] = "*Orven UDF";

struct UdfNode {
    std::string name;
    std::string source;
    bool folder = true;
    bool hidden = false;
    uint64_t size = 0;
    uint32_t location = 0;
    uint32_t time = 0, accessTime = 0, creationTime = 0;
    std::vector<UdfNode*> children;
    // layout
    uint32_t entrySector = 0;
    uint32_t dataSector = 0;
    uint32_t dataSectors = 0;
    std::vector<uint8_t> stream; // folder: its identifier descriptors

    ~UdfNode()
    {
        for (UdfNode* child : children)
            delete child;
    }
};

UdfNode* g_root = nullptr;
std::set<const void*>* g_nodes = nullptr; // every node of the tree, to check element handles
OvParseTreeCallBack g_udfParseTree = nullptr;
int g_dummyLeadOut = 0;

void ResetTree()
{
    delete g_root;
    g_root = new UdfNode();
    if (!g_nodes)
        g_nodes = new std::set<const void*>();
    g_nodes->clear();
    g_nodes->insert(g_root);
}

void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void Put64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i)); }
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint64_t Get64(const uint8_t* p) { return Get32(p) | (uint64_t(Get32(p + 4)) << 32); }

uint16_t Crc(const uint8_t* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint16_t(data[i]) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

// Completes the 16-byte tag of a descriptor of the given total length.
void Tag(uint8_t* d, uint16_t id, uint32_t location, size_t length)
{
    Put16(d, id);
    Put16(d + 2, 2);
    Put16(d + 6, 1);
    size_t body = length - 16;
    Put16(d + 8, Crc(d + 16, body));
    Put16(d + 10, uint32_t(body));
    Put32(d + 12, location);
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + d[i]);
    }
    d[4] = sum;
}

bool TagValid(const uint8_t* d, uint16_t id)
{
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + d[i]);
    }
    return sum == d[4] && Get16(d) == id;
}

// Compressed identifier: 8-bit when every character fits, else 16-bit big-endian.
std::string Dchars(const std::string& name)
{
    std::wstring wide;
    int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (n > 1) {
        wide.resize(n);
        MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0], n);
        wide.resize(n - 1);
    }
    bool narrow = true;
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
    if (d.size() > size - 1)
        d.resize(d[0] == 16 ? ((size - 2) | 1) : size - 1);
    memcpy(p, d.data(), d.size());
    p[size - 1] = uint8_t(d.size());
}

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

std::vector<uint8_t> Sector() { return std::vector<uint8_t>(kSectorSize, 0); }

uint32_t SectorsOf(uint64_t bytes) { return uint32_t((bytes + kSectorSize - 1) / kSectorSize); }

// Identifier descriptor; returns its padded length.
size_t FidLength(const std::string& id) { return (38 + id.size() + 3) & ~size_t(3); }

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
    Tag(p, 257, location, length);
}

// Maximum bytes of one allocation extent (a multiple of the block size below 2^30).
const uint32_t kExtentMax = 0x3FFFF800u;

std::vector<uint8_t> FileEntry(const UdfNode& node, uint32_t sector, uint64_t size,
                               uint32_t dataSector, uint64_t uniqueId)
{
    std::vector<uint8_t> d = Sector();
    Put16(&d[20], 4);
    Put16(&d[24], 1);
    d[27] = node.folder ? 4 : 5;
    Put16(&d[34], 0); // short allocation descriptors
    Put32(&d[36], 0xFFFFFFFFu);
    Put32(&d[40], 0xFFFFFFFFu);
    Put32(&d[44], node.folder ? 0x14A5 : 0x1084 | 0x0421);
    Put16(&d[48], 1);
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
    while (left > 0 && 176 + (ads + 1) * 8 <= kSectorSize) {
        uint32_t piece = left > kExtentMax ? kExtentMax : uint32_t(left);
        Put32(&d[176 + ads * 8], piece);
        Put32(&d[176 + ads * 8 + 4], position);
        position += SectorsOf(piece);
        left -= piece;
        ++ads;
    }
    Put32(&d[172], uint32_t(ads * 8));
    Tag(&d[0], 261, sector, 176 + ads * 8);
    return d;
}

} // namespace

BOOL BuildUdfSession(uint32_t start, const std::string& label, SessionImage& image,
                     std::string& error)
{
    EngineLock lock;
    ResetTree();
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

    // Entries and folder streams from start + 259, then new file data.
    const uint32_t avdp = start + 256, fsd = start + 257;
    uint32_t next = start + 259;
    uint32_t files = 0, folders = 0;
    std::vector<UdfNode*> order;
    std::vector<UdfNode*> parents;
    order.push_back(g_root);
    parents.push_back(g_root);
    for (size_t i = 0; i < order.size(); ++i) {
        for (UdfNode* child : order[i]->children) {
            order.push_back(child);
            parents.push_back(order[i]);
        }
    }
    for (UdfNode* node : order) {
        node->entrySector = next++;
        if (node->folder) {
            ++folders;
            size_t bytes = FidLength("");
            for (UdfNode* child : node->children)
                bytes += FidLength(Dchars(child->name));
            node->stream.assign(bytes, 0);
            node->dataSector = next;
            node->dataSectors = SectorsOf(bytes);
            next += node->dataSectors;
        } else {
            ++files;
        }
    }
    image.files.clear();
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
            node->dataSector = node->location;
        }
    }
    uint32_t end = next;
    image.start = start;
    image.length = end - start;
    image.descriptorKind = OVD_DESCRIPTORS_UDF;
    image.blocks.clear();

    // Volume recognition sequence.
    const char* const vrs[3] = {"BEA01", "NSR02", "TEA01"};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> d = Sector();
        memcpy(&d[1], vrs[i], 5);
        d[6] = 1;
        image.blocks[start + 16 + i] = d;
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
        char setId[32];
        sprintf(setId, "%08X", now);
        PutDstring(&pvd[72], 128, std::string(setId) + label);
        PutCharspec(&pvd[200]);
        PutCharspec(&pvd[264]);
        PutTimestamp(&pvd[376], now);
        PutRegid(&pvd[388], kImplementation, 0);
        Tag(&pvd[0], 1, base, 512);
        image.blocks[base] = pvd;

        std::vector<uint8_t> iuvd = Sector();
        Put32(&iuvd[16], 2);
        PutRegid(&iuvd[20], "*UDF LV Info", 0x0102);
        PutCharspec(&iuvd[52]);
        PutDstring(&iuvd[116], 128, label);
        PutRegid(&iuvd[352], kImplementation, 0);
        Tag(&iuvd[0], 4, base + 1, 512);
        image.blocks[base + 1] = iuvd;

        std::vector<uint8_t> pd = Sector();
        Put32(&pd[16], 3);
        Put16(&pd[20], 1);
        Put16(&pd[22], 0);
        PutRegid(&pd[24], "+NSR02", 0);
        Put32(&pd[184], 1);
        Put32(&pd[188], 0);
        Put32(&pd[192], end);
        PutRegid(&pd[196], kImplementation, 0);
        Put16(&pd[224], 1);
        Tag(&pd[0], 5, base + 2, 512);
        image.blocks[base + 2] = pd;

        std::vector<uint8_t> lvd = Sector();
        Put32(&lvd[16], 4);
        PutCharspec(&lvd[20]);
        PutDstring(&lvd[84], 128, label);
        Put32(&lvd[212], kSectorSize);
        PutRegid(&lvd[216], "*OSTA UDF Compliant", 0x0102);
        Put32(&lvd[248], kSectorSize);
        Put32(&lvd[252], fsd);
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
        Put64(&lvid[40], 16 + order.size());
        Put32(&lvid[72], 1);
        Put32(&lvid[76], 46);
        Put32(&lvid[80], 0);
        Put32(&lvid[84], end);
        PutRegid(&lvid[88], kImplementation, 0);
        Put32(&lvid[120], files);
        Put32(&lvid[124], folders);
        Put16(&lvid[128], 0x0102);
        Put16(&lvid[130], 0x0102);
        Put16(&lvid[132], 0x0102);
        Tag(&lvid[0], 9, start + 64, 134);
        image.blocks[start + 64] = lvid;
        std::vector<uint8_t> td = Sector();
        Tag(&td[0], 8, start + 65, 512);
        image.blocks[start + 65] = td;
    }
    {
        std::vector<uint8_t> d = Sector();
        Put32(&d[16], 16 * kSectorSize);
        Put32(&d[20], start + 32);
        Put32(&d[24], 16 * kSectorSize);
        Put32(&d[28], start + 48);
        Tag(&d[0], 2, avdp, 512);
        image.blocks[avdp] = d;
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
        Put32(&d[404], g_root->entrySector);
        PutRegid(&d[416], "*OSTA UDF Compliant", 0x0102);
        Tag(&d[0], 256, fsd, 512);
        image.blocks[fsd] = d;
        std::vector<uint8_t> td = Sector();
        Tag(&td[0], 8, fsd + 1, 512);
        image.blocks[fsd + 1] = td;
    }
    uint64_t uniqueId = 16;
    for (size_t i = 0; i < order.size(); ++i) {
        UdfNode* node = order[i];
        if (node->folder) {
            size_t pos = 0;
            uint32_t parentEntry = parents[i]->entrySector;
            std::vector<uint8_t>& s = node->stream;
            PutFid(&s[pos], node->dataSector, 0x0A, "", parentEntry);
            pos += FidLength("");
            for (UdfNode* child : node->children) {
                std::string id = Dchars(child->name);
                uint8_t characteristics = uint8_t((child->folder ? 2 : 0) | (child->hidden ? 1 : 0));
                PutFid(&s[pos], node->dataSector + uint32_t(pos / kSectorSize), characteristics, id,
                       child->entrySector);
                pos += FidLength(id);
            }
            std::vector<uint8_t> data(static_cast<size_t>(node->dataSectors) * kSectorSize, 0);
            memcpy(data.data(), s.data(), s.size());
            image.blocks[node->dataSector] = data;
            image.blocks[node->entrySector] =
                FileEntry(*node, node->entrySector, s.size(), node->dataSector, node == g_root ? 0 : uniqueId++);
        } else {
            image.blocks[node->entrySector] =
                FileEntry(*node, node->entrySector, node->size, node->dataSector, uniqueId++);
        }
    }
    return TRUE;
}

namespace {

// Reads sectors through the recorder.
bool ReadDisc(int handle, uint32_t sector, uint32_t count, std::vector<uint8_t>& out)
{
    out.assign(static_cast<size_t>(count) * kSectorSize, 0);
    return count == 0 || CdrRead(handle, out.data(), int(sector), int(count), 0, kSectorSize) != 0;
}

struct UdfParser {
    int handle;
    OvUdfParseCallBack callback;
    void* context;
    int depthLimit;
    uint32_t partitionStart = 0;
    std::set<uint32_t> listed;   // folders already listed: a damaged disc may loop

    // Delivers the identifiers of a folder, then the entries they point to (and their folders).
    bool ListFolder(const std::vector<uint8_t>& entry, int level)
    {
        uint32_t ea = Get32(&entry[168]);
        uint32_t adLength = Get32(&entry[172]);
        uint64_t size = Get64(&entry[56]);
        if (176 + uint64_t(ea) + adLength > kSectorSize || size > 64u * 1024 * 1024)
            return false;
        std::vector<uint8_t> stream;
        for (uint32_t off = 0; off + 8 <= adLength && stream.size() < size; off += 8) {
            const uint8_t* ad = &entry[176 + ea + off];
            uint32_t length = Get32(ad) & 0x3FFFFFFF;
            std::vector<uint8_t> data;
            if (!ReadDisc(handle, partitionStart + Get32(ad + 4), SectorsOf(length), data))
                return false;
            stream.insert(stream.end(), data.begin(), data.begin() + length);
        }
        if (stream.size() < size)
            return false;
        stream.resize(size_t(size));
        std::vector<uint32_t> children;
        size_t pos = 0;
        while (pos + 38 <= stream.size()) {
            const uint8_t* fid = &stream[pos];
            if (!TagValid(fid, 257))
                return false;
            size_t length = (38 + Get16(fid + 36) + fid[19] + 3) & ~size_t(3);
            if (pos + length > stream.size())
                return false;
            std::vector<uint8_t> copy(fid, fid + length);
            if (!callback(copy.data(), entry.data(), context))
                return false;
            if (!(fid[18] & 8))
                children.push_back(Get32(fid + 24));
            pos += length;
        }
        for (uint32_t location : children) {
            std::vector<uint8_t> child;
            if (!ReadDisc(handle, partitionStart + location, 1, child) || !TagValid(child.data(), 261))
                return false;
            if (!callback(child.data(), entry.data(), context))
                return false;
            if (child[27] == 4 && (depthLimit < 0 || level + 1 <= depthLimit)) {
                if (level >= 1000 || !listed.insert(Get32(&child[12])).second ||
                    !ListFolder(child, level + 1))
                    return false;
            }
        }
        return true;
    }

    bool Run(uint32_t start)
    {
        std::vector<uint8_t> sector;
        if (!ReadDisc(handle, start + 256, 1, sector) || !TagValid(sector.data(), 2) ||
            Get32(&sector[12]) != start + 256)
            return false;
        uint32_t vdsLength = Get32(&sector[16]) / kSectorSize;
        uint32_t vdsStart = Get32(&sector[20]);
        if (vdsLength == 0 || vdsLength > 64)
            return false;
        uint32_t fsd = 0;
        bool sawPartition = false;
        for (uint32_t i = 0; i < vdsLength; ++i) {
            std::vector<uint8_t> d;
            if (!ReadDisc(handle, vdsStart + i, 1, d))
                return false;
            uint32_t id = Get16(&d[0]);
            if (id == 8 || id == 0)
                break;
            if (!TagValid(d.data(), uint16_t(id)))
                return false;
            if (id == 5) {
                partitionStart = Get32(&d[188]);
                sawPartition = true;
            } else if (id == 6) {
                fsd = Get32(&d[252]);
            }
            if (!callback(d.data(), nullptr, context))
                return false;
        }
        if (!sawPartition || fsd == 0)
            return false;
        std::vector<uint8_t> set;
        if (!ReadDisc(handle, partitionStart + fsd, 1, set) || !TagValid(set.data(), 256))
            return false;
        if (!callback(set.data(), nullptr, context))
            return false;
        std::vector<uint8_t> root;
        if (!ReadDisc(handle, partitionStart + Get32(&set[404]), 1, root) || !TagValid(root.data(), 261))
            return false;
        if (!callback(root.data(), nullptr, context))
            return false;
        if (depthLimit < 0 || depthLimit >= 1)
            return ListFolder(root, 1);
        return true;
    }
};

} // namespace

extern "C" {

void* OVAPI Udf102AddElement(void* parent, void* buffer, const char* sourcePath, const char* name,
                             void* stat, uint32_t location)
{
    try {
        EngineLock lock;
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
        if (buffer)
            memset(buffer, 0, 264);
        return node;
    } catch (...) {
        return nullptr;
    }
}

void* OVAPI Udf102GetFileList(void)
{
    EngineLock lock;
    return g_root;
}

int OVAPI Udf102GetParseTreeFn(OvParseTreeCallBack* saved)
{
    if (!saved)
        return 0;
    EngineLock lock;
    *saved = g_udfParseTree;
    return 1;
}

int OVAPI Udf102SetParseTreeFn(OvParseTreeCallBack callback)
{
    EngineLock lock;
    g_udfParseTree = callback;
    return 1;
}

// Walks the UDF volume of the session at startSector: the volume descriptors in their
// sequence, the file set descriptor, the root's file entry, then for each folder its
// identifier descriptors followed by the entries they point to. 1 when the whole walk ran.
int OVAPI Udf102ParseExecEx(int handle, int startSector, int, void* callback, void* context,
                            int depthLimit)
{
    try {
        if (!callback || startSector < 0)
            return 0;
        UdfParser parser;
        parser.handle = handle;
        parser.callback = reinterpret_cast<OvUdfParseCallBack>(callback);
        parser.context = context;
        parser.depthLimit = depthLimit;
        return parser.Run(static_cast<uint32_t>(startSector)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int OVAPI Udf102SetDummyLeadOut(int dummyLeadOut)
{
    EngineLock lock;
    g_dummyLeadOut = dummyLeadOut ? 1 : 0;
    return 1;
}

// A recorded identifier (compression 8 or 16, or a dstring field whose last byte holds the
// used length) as text of the system code page. Returns the text's length.
int OVAPI utlUdfNameToSystem(const uint8_t* identifier, int length, char* buffer, int bufferLength)
{
    if (!buffer || bufferLength <= 0)
        return 0;
    buffer[0] = 0;
    if (!identifier || length <= 1)
        return 0;
    int used = length;
    int last = identifier[length - 1];
    if (last >= 1 && last < length - 1) {
        bool padded = true;
        for (int i = last; i < length - 1; ++i) {
            if (identifier[i] != 0)
                padded = false;
        }
        if (padded)
            used = last;
    }
    std::wstring wide;
    uint8_t compression = identifier[0];
    if (compression == 8) {
        for (int i = 1; i < used && identifier[i]; ++i)
            wide += wchar_t(identifier[i]);
    } else if (compression == 16) {
        for (int i = 1; i + 1 < used; i += 2) {
            wchar_t c = wchar_t((identifier[i] << 8) | identifier[i + 1]);
            if (!c)
                break;
            wide += c;
        }
    } else {
        return 0;
    }
    if (wide.empty())
        return 0;
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), buffer, bufferLength - 1,
                                nullptr, nullptr);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[n] = 0;
    return n;
}

} // extern "C"
