// The UDF parser that hands each descriptor of a session to the caller, and the conversion of
// recorded identifiers. It reads volumes as other programs write them too: the file set
// descriptor wherever the logical volume descriptor puts it (block 0 of the partition
// included), partitions through the logical volume's partition maps, and folder streams
// through short or long allocation descriptors or inside their file entry.
#include "EngineInternal.h"

#include <algorithm>
#include <map>
#include <set>
#include <string.h>

#include "OvDevice.h"
#include "UdfDescriptors.h"

using udf::Get16;
using udf::Get32;
using udf::Get64;
using udf::TagValid;

namespace {

const uint32_t kMaxFolderStream = 64u * 1024 * 1024;
const uint32_t kMaxSequenceSectors = 64;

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
    std::map<uint32_t, uint32_t> partitionStart;   // partition number -> first sector
    std::vector<uint32_t> maps;                    // partition reference -> partition number
    std::set<uint32_t> listed;                     // folders already listed: a damaged disc may loop

    // The sector of a logical block of the partition that the reference names.
    bool Sector(uint32_t reference, uint32_t block, uint32_t* sector) const
    {
        uint32_t number = reference;
        if (!maps.empty()) {
            if (reference >= maps.size())
                return false;
            number = maps[reference];
        } else if (partitionStart.size() == 1) {
            number = partitionStart.begin()->first;
        }
        auto found = partitionStart.find(number);
        if (found == partitionStart.end())
            return false;
        *sector = found->second + block;
        return true;
    }

    // The bytes of a folder's stream, by its entry's allocation descriptors or inside it.
    bool ReadStream(const std::vector<uint8_t>& entry, uint32_t reference, std::vector<uint8_t>& stream) const
    {
        uint32_t ea = Get32(&entry[168]);
        uint32_t adLength = Get32(&entry[172]);
        uint64_t size = Get64(&entry[56]);
        if (176 + uint64_t(ea) + adLength > kSectorSize || size > kMaxFolderStream)
            return false;
        const uint8_t* ads = &entry[176 + ea];
        const uint32_t form = Get16(&entry[34]) & 7;
        stream.clear();
        if (form == udf::kInlineData) {
            if (adLength < size)
                return false;
            stream.assign(ads, ads + size);
            return true;
        }
        if (form != udf::kShortAd && form != udf::kLongAd)
            return false;
        const uint32_t step = form == udf::kShortAd ? 8 : 16;
        for (uint32_t off = 0; off + step <= adLength && stream.size() < size; off += step) {
            const uint8_t* ad = ads + off;
            uint32_t length = Get32(ad) & 0x3FFFFFFF;
            uint32_t kind = Get32(ad) >> 30;
            if (length == 0)
                break;
            if (kind == 3)
                return false;   // continued in another extent of descriptors
            // Only what the stream still lacks is read.
            const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(length, size - stream.size()));
            std::vector<uint8_t> data;
            uint32_t sector = 0;
            if (kind != 0) {
                data.assign(wanted, 0);   // allocated or not, but not recorded: zeros
            } else if (!Sector(form == udf::kShortAd ? reference : Get16(ad + 8), Get32(ad + 4), &sector) ||
                       !ReadDisc(handle, sector, SectorsOf(wanted), data)) {
                return false;
            }
            stream.insert(stream.end(), data.begin(), data.begin() + wanted);
        }
        if (stream.size() < size)
            return false;
        stream.resize(size_t(size));
        return true;
    }

    // Delivers the identifiers of a folder, then the entries they point to (and their folders).
    bool ListFolder(const std::vector<uint8_t>& entry, uint32_t reference, int level)
    {
        std::vector<uint8_t> stream;
        if (!ReadStream(entry, reference, stream))
            return false;
        struct Child {
            uint32_t block, reference;
        };
        std::vector<Child> children;
        size_t pos = 0;
        while (pos + 38 <= stream.size()) {
            const uint8_t* fid = &stream[pos];
            if (!TagValid(fid, 257))
                return false;
            size_t length = (38 + Get16(fid + 36) + fid[19] + 3) & ~size_t(3);
            if (pos + length > stream.size())
                return false;
            pos += length;
            if (fid[18] & 4)
                continue;   // a deleted entry
            std::vector<uint8_t> copy(fid, fid + length);
            if (!callback(copy.data(), entry.data(), context))
                return false;
            if (!(fid[18] & 8))
                children.push_back({Get32(fid + 24), Get16(fid + 28)});
        }
        for (const Child& c : children) {
            std::vector<uint8_t> child;
            uint32_t sector = 0;
            if (!Sector(c.reference, c.block, &sector) || !ReadDisc(handle, sector, 1, child) ||
                !TagValid(child.data(), 261))
                return false;
            if (!callback(child.data(), entry.data(), context))
                return false;
            if (child[27] == 4 && (depthLimit < 0 || level + 1 <= depthLimit)) {
                if (level >= 1000 || !listed.insert(sector).second || !ListFolder(child, c.reference, level + 1))
                    return false;
            }
        }
        return true;
    }

    // Reads a volume descriptor sequence (following its pointers) up to its terminator.
    bool ReadSequence(uint32_t first, uint32_t length, std::vector<std::vector<uint8_t>>& descriptors) const
    {
        descriptors.clear();
        uint32_t sector = first, left = length / kSectorSize, read = 0;
        while (left > 0 && read++ < kMaxSequenceSectors) {
            std::vector<uint8_t> d;
            if (!ReadDisc(handle, sector, 1, d))
                return false;
            uint32_t id = Get16(&d[0]);
            if (id == 8 || id == 0)
                return true;
            if (!TagValid(d.data(), uint16_t(id)))
                return false;
            if (id == 3) {   // the sequence goes on elsewhere
                left = Get32(&d[20]) / kSectorSize;
                sector = Get32(&d[24]);
                continue;
            }
            descriptors.push_back(d);
            ++sector;
            --left;
        }
        return true;
    }

    bool Run(uint32_t start)
    {
        std::vector<uint8_t> anchor;
        if (!ReadDisc(handle, start + 256, 1, anchor) || !TagValid(anchor.data(), 2) ||
            Get32(&anchor[12]) != start + 256)
            return false;
        // The main sequence, or the reserve one when the main cannot be used.
        std::vector<std::vector<uint8_t>> descriptors;
        const std::vector<uint8_t>* volume = nullptr;
        bool sawPartition = false;
        for (int copy = 0; copy < 2 && !(volume && sawPartition); ++copy) {
            volume = nullptr;
            sawPartition = false;
            if (!ReadSequence(Get32(&anchor[20 + 8 * copy]), Get32(&anchor[16 + 8 * copy]), descriptors))
                continue;
            for (const std::vector<uint8_t>& d : descriptors) {
                if (Get16(&d[0]) == 5)
                    sawPartition = true;
                else if (Get16(&d[0]) == 6)
                    volume = &d;
            }
        }
        if (!volume || !sawPartition)
            return false;
        for (const std::vector<uint8_t>& d : descriptors) {
            if (Get16(&d[0]) == 5)
                partitionStart[Get16(&d[22])] = Get32(&d[188]);
            else if (Get16(&d[0]) == 6)
                volume = &d;   // the prevailing one is the last
            if (!callback(d.data(), nullptr, context))
                return false;
        }
        const uint8_t* lvd = volume->data();
        if (Get32(&lvd[212]) != kSectorSize)
            return false;
        // Type 1 partition maps name the partitions that references count.
        uint32_t mapCount = Get32(&lvd[268]), mapBytes = Get32(&lvd[264]);
        for (uint32_t i = 0, at = 440; i < mapCount && at + 2 <= 440 + mapBytes && at + 2 <= kSectorSize; ++i) {
            uint32_t type = lvd[at], length = lvd[at + 1];
            if (length < 2 || at + length > kSectorSize)
                return false;
            maps.push_back(type == 1 && length >= 6 ? Get16(&lvd[at + 4]) : 0xFFFFFFFFu);
            at += length;
        }
        uint32_t sector = 0;
        std::vector<uint8_t> set;
        if (!Sector(Get16(&lvd[256]), Get32(&lvd[252]), &sector) || !ReadDisc(handle, sector, 1, set) ||
            !TagValid(set.data(), 256))
            return false;
        if (!callback(set.data(), nullptr, context))
            return false;
        const uint32_t rootReference = Get16(&set[408]);
        std::vector<uint8_t> root;
        if (!Sector(rootReference, Get32(&set[404]), &sector) || !ReadDisc(handle, sector, 1, root) ||
            !TagValid(root.data(), 261))
            return false;
        if (!callback(root.data(), nullptr, context))
            return false;
        listed.insert(sector);
        if (depthLimit < 0 || depthLimit >= 1)
            return ListFolder(root, rootReference, 1);
        return true;
    }
};

} // namespace

extern "C" {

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
