// Node chain of the disc manager's layouts as the disc-writing application edits it: a disc
// header, session headers, and per element its track header (plus the ISO 9660 header of a
// data track) and the element node. Elements are counted in chain order from 0. Also the
// default records and the audio, track-image and video element records.
#include "EngineInternal.h"

#include "OvLayout.h"
#include "AudioSource.h"

#include <algorithm>
#include <memory>
#include <string.h>

namespace {

// One size serves each header type NewHeader makes, so it must stay at least OV_TRACK_HEADER_SIZE,
// which DiscMgrAppendNode copies into such a record.
const size_t kNodeRecordSize = 1104;

// Two kinds of header node live here. A free-standing one has a record of its own in owned; a
// header in an element's group holds the element handle in pRecord and is absent from owned. Much
// of the code below tells them apart by that.
struct Chain {
    // The vector decides the order; the pPrev and pNext links are derived from it by Relink.
    std::vector<OvDmNode*> nodes;                 // chain order
    std::map<OvDmNode*, std::unique_ptr<uint8_t[]>> owned;  // records of header nodes

    // Frees the nodes only; the records of the free-standing headers go with the owned map
    // afterwards.
    ~Chain()
    {
        for (OvDmNode* node : nodes)
            delete node;
    }
    // Must run after each change to nodes, since callers walk the chain by these links. The first
    // node gets a null pPrev and the last a null pNext.
    void Relink()
    {
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->pPrev = i ? nodes[i - 1] : nullptr;
            nodes[i]->pNext = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
        }
    }
    // Makes a header with a zero-filled record but does not place it: the caller inserts it into
    // nodes and calls Relink.
    OvDmNode* NewHeader(int type)
    {
        OvDmNode* node = new OvDmNode{type, nullptr, nullptr, nullptr};
        std::unique_ptr<uint8_t[]> record(new uint8_t[kNodeRecordSize]());
        node->pRecord = record.get();
        owned[node] = std::move(record);
        return node;
    }
    // Compares addresses without reading through node, so a pointer that belongs to no node simply
    // gives -1.
    int IndexOf(const OvDmNode* node) const
    {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i] == node)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// What is kept per audio, track-image or video element. The record buffer has the video size for
// all three, so the other two record sizes must not exceed it.
struct ElementExtra {
    int type = 0;
    uint8_t record[OV_VIDEO_ELEMENT_SIZE] = {};
    // Once set, AudioGetElementFormat answers from format and no longer opens the audio file.
    bool hasFormat = false;                      // an audio format was given to the element
    uint8_t format[OV_AUDIO_FORMAT_SIZE] = {};
};

std::map<OvDiscLayout, Chain*>* g_chains = nullptr;
std::map<OvElement, ElementExtra>* g_extras = nullptr;

// The default records are all zero until their setters are called.
uint8_t g_defaultDiscHeader[OV_DISC_HEADER_SIZE];
uint8_t g_defaultIsoHeader[OV_ISO_HEADER_SIZE];
uint8_t g_defaultIsoTrackHeader[OV_TRACK_HEADER_SIZE];
uint8_t g_defaultAudioTrackHeader[OV_TRACK_HEADER_SIZE];
uint8_t g_defaultImageTrackHeader[OV_TRACK_HEADER_SIZE];
uint8_t g_defaultImageElement[OV_TRACKIMG_DEFAULT_SIZE];

// Creates the map on first use without any locking of its own, so callers need to hold the
// EngineLock.
std::map<OvDiscLayout, Chain*>& Chains()
{
    if (!g_chains)
        g_chains = new std::map<OvDiscLayout, Chain*>();
    return *g_chains;
}

std::map<OvElement, ElementExtra>& Extras()
{
    if (!g_extras)
        g_extras = new std::map<OvElement, ElementExtra>();
    return *g_extras;
}

// Any other type counts as a header, for which DiscMgrAppendNode makes a node with its own record.
bool IsElementType(int type)
{
    return type == DMNODE_ISO9660 || type == DMNODE_AUDIO || type == DMNODE_TRACKIMG ||
           type == DMNODE_VIDEO;
}

// The chain of a layout, created with its disc header and first session header.
Chain* ChainOf(OvDiscLayout layout)
{
    // A known layout is returned without testing the handle again, so ChainLayoutClosed has to
    // drop the chain when a layout goes away.
    auto found = Chains().find(layout);
    if (found != Chains().end())
        return found->second;
    if (!IsLayoutHandle(layout))
        return nullptr;
    Chain* chain = new Chain();
    // The disc header stays at position 0: DiscMgrDeleteNode refuses that position and
    // DiscMgrAppendNode inserts behind it.
    chain->nodes.push_back(chain->NewHeader(DMNODE_DISCHDR));
    chain->nodes.push_back(chain->NewHeader(DMNODE_SESSIONHDR));
    chain->Relink();
    Chains()[layout] = chain;
    return chain;
}

// Searches the chains of all layouts for the node. On a miss it returns null and leaves layoutOut
// untouched.
Chain* ChainOfNode(const void* node, OvDiscLayout* layoutOut)
{
    for (auto& item : Chains()) {
        if (item.second->IndexOf(static_cast<const OvDmNode*>(node)) >= 0) {
            if (layoutOut)
                *layoutOut = item.first;
            return item.second;
        }
    }
    return nullptr;
}

// Chain positions of the element nodes, in order.
std::vector<int> ElementPositions(const Chain& chain)
{
    // The index into the result is the element number, the value its place in the chain. For disc
    // header, session header, track header, ISO header, ISO node, track header, audio node the
    // result is {4, 6}.
    std::vector<int> positions;
    for (size_t i = 0; i < chain.nodes.size(); ++i) {
        if (IsElementType(chain.nodes[i]->nType))
            positions.push_back(static_cast<int>(i));
    }
    return positions;
}

// First chain position of an element's group (its track header, ISO header and node).
int GroupStart(const Chain& chain, int elementPos)
{
    // Walks back over track and ISO headers that carry the same element handle. In a chain with an
    // ISO node at 4 and an audio node at 6, the groups start at 2 and 5. A free-standing header
    // has another pRecord and ends the walk.
    int start = elementPos;
    OvElement element = chain.nodes[elementPos]->pRecord;
    while (start > 0 && chain.nodes[start - 1]->pRecord == element &&
           (chain.nodes[start - 1]->nType == DMNODE_TRACKHDR ||
            chain.nodes[start - 1]->nType == DMNODE_ISO9660HDR))
        --start;
    return start;
}

// Video elements have no default track header, so they get null and ChainElementAdded sets none.
const void* DefaultTrackHeader(int type)
{
    switch (type) {
    case DMNODE_ISO9660:
        return g_defaultIsoTrackHeader;
    case DMNODE_AUDIO:
        return g_defaultAudioTrackHeader;
    case DMNODE_TRACKIMG:
        return g_defaultImageTrackHeader;
    default:
        return nullptr;
    }
}

// Moves the node group of the element at chain position pos to stand behind chain position
// after (which lies outside the group).
void MoveGroupBehind(Chain& chain, int pos, int after)
{
    int start = GroupStart(chain, pos);
    std::vector<OvDmNode*> group(chain.nodes.begin() + start, chain.nodes.begin() + pos + 1);
    // The anchor is remembered as a node because the erase below shifts positions. Moving group
    // 2..4 behind position 6 erases three nodes, finds the anchor at 3 and inserts at 4. A
    // negative after means the front of the chain.
    OvDmNode* anchor = after >= 0 ? chain.nodes[after] : nullptr;
    chain.nodes.erase(chain.nodes.begin() + start, chain.nodes.begin() + pos + 1);
    int insertAt = anchor ? chain.IndexOf(anchor) + 1 : 0;
    chain.nodes.insert(chain.nodes.begin() + insertAt, group.begin(), group.end());
    chain.Relink();
}

// The size comes from the array type, so the caller's buffer must hold the whole record. A null
// pointer gives 0 and copies nothing.
template <size_t N> int CopyOut(const uint8_t (&source)[N], void* record)
{
    if (!record)
        return 0;
    memcpy(record, source, N);
    return 1;
}

template <size_t N> int CopyIn(uint8_t (&target)[N], const void* record)
{
    if (!record)
        return 0;
    memcpy(target, record, N);
    return 1;
}

// Returns null for an unknown element or one of another type; type 0 accepts any. ISO 9660
// elements have no entry here, so they give null too.
ElementExtra* ExtraOf(OvElement element, int type)
{
    auto found = Extras().find(element);
    if (found == Extras().end() || (type && found->second.type != type))
        return nullptr;
    return &found->second;
}

} // namespace

// Appends the element's whole group at the end of the chain. DiscMgrAppendNode and
// DiscMgrInsertElement count on this: after DiscMgrAddElement they take the last node as the new
// element and move its group from there.
void ChainElementAdded(OvDiscLayout layout, OvElement element, int type)
{
    Chain* chain = ChainOf(layout);
    if (!chain)
        return;
    // pRecord is the element handle, not a record, and the node is not entered in owned. That ties
    // it to its group and keeps DiscMgrDeleteNode from removing it alone.
    OvDmNode* track = new OvDmNode{DMNODE_TRACKHDR, nullptr, nullptr, element};
    chain->nodes.push_back(track);
    if (type == DMNODE_ISO9660)
        chain->nodes.push_back(new OvDmNode{DMNODE_ISO9660HDR, nullptr, nullptr, element});
    chain->nodes.push_back(new OvDmNode{type, nullptr, nullptr, element});
    chain->Relink();
    // Creates the zero-filled extra record; the type stored here is what ExtraOf checks later.
    if (type != DMNODE_ISO9660)
        Extras()[element].type = type;
    if (const void* header = DefaultTrackHeader(type))
        DiscMgrSetElementTrackHdr(element, header);
}

void ChainLayoutClosed(OvDiscLayout layout)
{
    auto found = Chains().find(layout);
    if (found == Chains().end())
        return;
    // The extras are keyed by element alone, so the chain is needed to find those of this layout
    // and must be deleted after them.
    for (OvDmNode* node : found->second->nodes) {
        if (IsElementType(node->nType))
            Extras().erase(node->pRecord);
    }
    delete found->second;
    Chains().erase(found);
}

extern "C" {

OvDmNode* OVAPI DiscMgrGetFirstNode(OvDiscLayout layout)
{
    // For a valid layout without a chain, the first call builds one. The node returned stays the
    // property of the chain.
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    return chain && !chain->nodes.empty() ? chain->nodes.front() : nullptr;
}

OvDmNode* OVAPI DiscMgrGetLastNode(OvDiscLayout layout)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    return chain && !chain->nodes.empty() ? chain->nodes.back() : nullptr;
}

OvDmNode* OVAPI DiscMgrAppendNode(void* nodeOrLayout, int type)
{
    // Exceptions, such as a failed allocation, are turned into a null result and do not cross the
    // C interface.
    try {
        EngineLock lock;
        OvDiscLayout layout = nullptr;
        Chain* chain = nullptr;
        int after = -1;
        if (IsLayoutHandle(nodeOrLayout)) {
            layout = nodeOrLayout;
            chain = ChainOf(layout);
            // A layout handle stands for its disc header, so the new node lands right behind
            // position 0, in front of the session header already there.
            after = 0;
        } else {
            chain = ChainOfNode(nodeOrLayout, &layout);
            if (chain)
                after = chain->IndexOf(static_cast<OvDmNode*>(nodeOrLayout));
        }
        if (!chain || after < 0)
            return nullptr;
        if (!IsElementType(type)) {
            OvDmNode* node = chain->NewHeader(type);
            // A lone track header starts from the audio default, whatever element may take it over
            // later.
            if (type == DMNODE_TRACKHDR)
                memcpy(node->pRecord, g_defaultAudioTrackHeader, OV_TRACK_HEADER_SIZE);
            chain->nodes.insert(chain->nodes.begin() + after + 1, node);
            chain->Relink();
            return node;
        }
        // An element behind a lone track header takes that header as its own.
        OvDmNode* anchor = chain->nodes[after];
        uint8_t header[OV_TRACK_HEADER_SIZE];
        // Only a header listed in owned has a record to copy; in a group's track header pRecord is
        // an element handle and must not be read as one.
        bool ownHeader = anchor->nType == DMNODE_TRACKHDR && chain->owned.count(anchor);
        if (ownHeader)
            memcpy(header, anchor->pRecord, sizeof(header));
        OvElement element = DiscMgrAddElement(layout, type);
        if (!element)
            return nullptr;
        if (ownHeader) {
            // Replaces the default track header that the new element was given when it was added.
            DiscMgrSetElementTrackHdr(element, header);
            int anchorPos = chain->IndexOf(anchor);
            // The lone header is about to go, so the group is anchored to the node before it. With
            // the header at 2, after becomes 1 and the new group starts at 2, where the header
            // stood.
            after = anchorPos - 1;
            chain->owned.erase(anchor);
            chain->nodes.erase(chain->nodes.begin() + anchorPos);
            delete anchor;
            chain->Relink();
        }
        // Taken after the lone header is erased, as that shortens the chain; the new element's
        // node is still the last one.
        int pos = static_cast<int>(chain->nodes.size()) - 1;
        MoveGroupBehind(*chain, pos, after);
        // The headers of the group share the element's pRecord, so the type is needed to pick the
        // element node itself.
        for (OvDmNode* node : chain->nodes) {
            if (node->pRecord == element && node->nType == type)
                return node;
        }
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

int OVAPI DiscMgrDeleteNode(OvDiscLayout layout, OvDmNode* node)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain)
        return 0;
    // A node of another layout gives -1 here and is refused below together with position 0.
    int pos = chain->IndexOf(node);
    // Element nodes go with DiscMgrDeleteElement; the disc header stays.
    if (pos <= 0 || !chain->owned.count(node))
        return 0;
    chain->owned.erase(node);
    chain->nodes.erase(chain->nodes.begin() + pos);
    delete node;
    chain->Relink();
    return 1;
}

int OVAPI DiscMgrGetNthFirst(OvDiscLayout layout, int type)
{
    // Starting from -1 makes the search begin with element 0.
    return DiscMgrGetNthNext(layout, type, -1);
}

int OVAPI DiscMgrGetNthNext(OvDiscLayout layout, int type, int index)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain)
        return -1;
    std::vector<int> positions = ElementPositions(*chain);
    // index and result number the elements of all types together. With ISO, audio, audio, asking
    // for audio after 0 gives 1, after 1 gives 2, and after 2 gives -1.
    for (int i = std::max(0, index + 1); i < static_cast<int>(positions.size()); ++i) {
        if (chain->nodes[positions[i]]->nType == type)
            return i;
    }
    return -1;
}

OvElement OVAPI DiscMgrGetNthElement(OvDiscLayout layout, int index)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain || index < 0)
        return nullptr;
    std::vector<int> positions = ElementPositions(*chain);
    if (index >= static_cast<int>(positions.size()))
        return nullptr;
    return chain->nodes[positions[index]]->pRecord;
}

OvElement OVAPI DiscMgrInsertElement(OvDiscLayout layout, int index, int type)
{
    try {
        EngineLock lock;
        Chain* chain = ChainOf(layout);
        if (!chain || index < 0 || !IsElementType(type))
            return nullptr;
        // Taken before the element is added; the new group goes to the end, so these positions
        // still hold afterwards.
        std::vector<int> positions = ElementPositions(*chain);
        OvElement element = DiscMgrAddElement(layout, type);
        // An index at or past the old element count leaves the new element at the end.
        if (!element || index >= static_cast<int>(positions.size()))
            return element;
        int before = GroupStart(*chain, positions[index]);
        // Anchoring to the node in front of the target's group keeps that group whole. With groups
        // at 2..4 and 5..6, index 1 gives anchor 4; the new group starts at 5 and the old element
        // 1 becomes element 2.
        MoveGroupBehind(*chain, static_cast<int>(chain->nodes.size()) - 1, before - 1);
        return element;
    } catch (...) {
        return nullptr;
    }
}

int OVAPI DiscMgrDeleteElement(OvDiscLayout layout, int index)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain || index < 0)
        return 0;
    std::vector<int> positions = ElementPositions(*chain);
    if (index >= static_cast<int>(positions.size()))
        return 0;
    int pos = positions[index];
    int start = GroupStart(*chain, pos);
    // The handle is read before its nodes are deleted, because the extras and the layout entry are
    // removed by it below.
    OvElement element = chain->nodes[pos]->pRecord;
    for (int i = start; i <= pos; ++i)
        delete chain->nodes[i];
    chain->nodes.erase(chain->nodes.begin() + start, chain->nodes.begin() + pos + 1);
    chain->Relink();
    Extras().erase(element);
    RemoveLayoutElement(layout, element);
    return 1;
}

// Moves element from to stand right behind (bAfter) or in front of element to.
static int MoveElement(OvDiscLayout layout, int from, int to, bool bAfter)
{
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain)
        return 0;
    std::vector<int> positions = ElementPositions(*chain);
    int count = static_cast<int>(positions.size());
    if (from < 0 || to < 0 || from >= count || to >= count)
        return 0;
    if (from == to)
        return 1;
    OvDmNode* target = chain->nodes[positions[to]];
    OvDmNode* anchor = bAfter ? target : nullptr;
    if (!bAfter) {
        // To stand in front of the target, the group goes behind the node that precedes the
        // target's headers, not between those headers and the target.
        int start = GroupStart(*chain, positions[to]);
        anchor = start > 0 ? chain->nodes[start - 1] : nullptr;
    }
    int anchorPos = anchor ? chain->IndexOf(anchor) : -1;
    // MoveGroupBehind needs an anchor outside the moved group. Moving group 2..4 in front of group
    // 5..6 gives anchor 4, which lies inside it, so there is nothing to do.
    if (anchorPos >= GroupStart(*chain, positions[from]) && anchorPos <= positions[from])
        return 1;   // already in place
    MoveGroupBehind(*chain, positions[from], anchorPos);
    return 1;
}

int OVAPI DiscMgrMoveElementAfter(OvDiscLayout layout, int from, int to)
{
    return MoveElement(layout, from, to, true);
}

int OVAPI DiscMgrMoveElementBefore(OvDiscLayout layout, int from, int to)
{
    return MoveElement(layout, from, to, false);
}

int OVAPI DiscMgrMoveElementLast(OvDiscLayout layout, int from)
{
    // MoveElement takes the EngineLock again while this one is held, so the lock has to allow
    // nested use by one thread.
    EngineLock lock;
    Chain* chain = ChainOf(layout);
    if (!chain)
        return 0;
    std::vector<int> positions = ElementPositions(*chain);
    if (from < 0 || from >= static_cast<int>(positions.size()))
        return 0;
    // Last among the elements of its own type, so that a track stays in its session.
    int type = chain->nodes[positions[from]]->nType;
    int last = from;
    // The loop also meets from itself, so last is never before it. If from is already the last of
    // its type, MoveElement gets equal numbers and returns 1 without a change.
    for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
        if (chain->nodes[positions[i]]->nType == type)
            last = i;
    }
    return MoveElement(layout, from, last, true);
}

int OVAPI DiscMgrGetElementType(OvElement element)
{
    EngineLock lock;
    for (auto& item : Chains()) {
        for (OvDmNode* node : item.second->nodes) {
            // The group's headers carry the same pRecord and come first in the chain, so they are
            // skipped by type.
            if (node->pRecord == element && IsElementType(node->nType))
                return node->nType;
        }
    }
    return -1;
}

int OVAPI DiscMgrGetDefaultDiscHdr(void* record) { EngineLock lock; return CopyOut(g_defaultDiscHeader, record); }
int OVAPI DiscMgrSetDefaultDiscHdr(const void* record) { EngineLock lock; return CopyIn(g_defaultDiscHeader, record); }
int OVAPI Iso9660GetDefaultHeader(void* record) { EngineLock lock; return CopyOut(g_defaultIsoHeader, record); }
int OVAPI Iso9660SetDefaultHeader(const void* record) { EngineLock lock; return CopyIn(g_defaultIsoHeader, record); }
int OVAPI Iso9660GetDefaultTrackHdr(void* record) { EngineLock lock; return CopyOut(g_defaultIsoTrackHeader, record); }
int OVAPI Iso9660SetDefaultTrackHdr(const void* record) { EngineLock lock; return CopyIn(g_defaultIsoTrackHeader, record); }
int OVAPI AudioGetDefaultTrackHdr(void* record) { EngineLock lock; return CopyOut(g_defaultAudioTrackHeader, record); }
// Besides new audio elements, lone track headers made by DiscMgrAppendNode start from this record.
int OVAPI AudioSetDefaultTrackHdr(const void* record) { EngineLock lock; return CopyIn(g_defaultAudioTrackHeader, record); }
int OVAPI TrackImgGetDefaultTrackHdr(void* record) { EngineLock lock; return CopyOut(g_defaultImageTrackHeader, record); }
int OVAPI TrackImgSetDefaultTrackHdr(const void* record) { EngineLock lock; return CopyIn(g_defaultImageTrackHeader, record); }
int OVAPI TrackImgGetDefaultElement(void* record) { EngineLock lock; return CopyOut(g_defaultImageElement, record); }
int OVAPI TrackImgSetDefaultElement(const void* record) { EngineLock lock; return CopyIn(g_defaultImageElement, record); }

// Generates the getter and setter for one element type. Both return 0 for a null record or an
// element of another type; size bytes are copied, so it must fit in ElementExtra::record.
#define EXTRA_ACCESS(getName, setName, type, size)                        \
    int OVAPI getName(OvElement element, void* record)                    \
    {                                                                     \
        EngineLock lock;                                                  \
        ElementExtra* extra = ExtraOf(element, type);                     \
        if (!extra || !record)                                            \
            return 0;                                                     \
        memcpy(record, extra->record, size);                              \
        return 1;                                                         \
    }                                                                     \
    int OVAPI setName(OvElement element, const void* record)              \
    {                                                                     \
        EngineLock lock;                                                  \
        ElementExtra* extra = ExtraOf(element, type);                     \
        if (!extra || !record)                                            \
            return 0;                                                     \
        memcpy(extra->record, record, size);                              \
        return 1;                                                         \
    }

EXTRA_ACCESS(AudioGetElement, AudioSetElement, DMNODE_AUDIO, OV_AUDIO_ELEMENT_SIZE)
EXTRA_ACCESS(TrackImgGetElement, TrackImgSetElement, DMNODE_TRACKIMG, OV_TRACKIMG_ELEMENT_SIZE)
EXTRA_ACCESS(VideoGetElement, VideoSetElement, DMNODE_VIDEO, OV_VIDEO_ELEMENT_SIZE)

int OVAPI AudioGetFormat(OvElement element)
{
    // Only tells whether the element is an audio element, 0 or -1; the format itself comes from
    // AudioGetElementFormat.
    EngineLock lock;
    return ExtraOf(element, DMNODE_AUDIO) ? 0 : -1;
}

namespace {

// Four characters without a terminating zero, so it is compared and copied by length.
const char kFormatMark[4] = {'A', 'F', 'M', 'T'};

// A format record as AudioGetElementFormat makes it: known kind, a rate, sample size and
// channel count that the audio reader converts, and whole CD frames.
bool IsUsableFormat(const uint8_t* format)
{
    // Record layout: mark at 0, kind at 4, rate at 8, sample bits at 12, channels at 14, CD audio
    // byte count at 16. AudioGetElementFormat writes the same offsets, so the two must change
    // together.
    const uint32_t kind = GetRecordDword(format, 4), rate = GetRecordDword(format, 8), bytes = GetRecordDword(format, 16);
    uint16_t bits, channels;
    memcpy(&bits, format + 12, 2);
    memcpy(&channels, format + 14, 2);
    return memcmp(format, kFormatMark, 4) == 0 && kind == 0 && rate >= 8000 && rate <= 192000 &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32) && (channels == 1 || channels == 2) &&
           bytes > 0 && bytes % kCdFrameBytes == 0;
}

} // namespace

int OVAPI AudioGetElementFormat(OvElement element, void* format)
{
    // The record is copied under the lock and the file analysed after its release, so reading the
    // file does not hold up other engine calls.
    uint8_t record[OV_AUDIO_ELEMENT_SIZE];
    {
        EngineLock lock;
        ElementExtra* extra = ExtraOf(element, DMNODE_AUDIO);
        if (!extra || !format)
            return 0;
        if (extra->hasFormat) {
            memcpy(format, extra->format, OV_AUDIO_FORMAT_SIZE);
            return 1;
        }
        memcpy(record, extra->record, sizeof(record));
    }
    char path[600];
    // Folder and name are joined with nothing between them, so the folder must bring its own
    // separator. The precision of 263 stops at fields without a terminator, and 2 * 263 + 1 = 527
    // bytes fit the buffer.
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, reinterpret_cast<const char*>(record + OV_AUDIO_DIR), 263,
              reinterpret_cast<const char*>(record + OV_AUDIO_NAME));
    path[sizeof(path) - 1] = 0;
    AudioSource source;
    // An empty result cannot be used as a format, and a count above 32 bits would not fit the
    // field at offset 16.
    if (source.Analyse(path) != kAudioOk || source.CdBytes() == 0 || source.CdBytes() > 0xFFFFFFFFull)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(format);
    // Clearing the record also sets the kind at offset 4 to 0, the one value IsUsableFormat
    // accepts.
    memset(out, 0, OV_AUDIO_FORMAT_SIZE);
    memcpy(out, kFormatMark, 4);
    uint32_t rate = source.Rate(), bytes = static_cast<uint32_t>(source.CdBytes());
    uint16_t bits = source.Bits(), channels = source.Channels();
    memcpy(out + 8, &rate, 4);
    memcpy(out + 12, &bits, 2);
    memcpy(out + 14, &channels, 2);
    memcpy(out + 16, &bytes, 4);
    return 1;
}

int OVAPI AudioSetElementFormat(OvElement element, const void* format)
{
    EngineLock lock;
    ElementExtra* extra = ExtraOf(element, DMNODE_AUDIO);
    if (!extra || !format || !IsUsableFormat(static_cast<const uint8_t*>(format)))
        return 0;
    memcpy(extra->format, format, OV_AUDIO_FORMAT_SIZE);
    extra->hasFormat = true;
    // Keeps the byte count in the element record equal to the one in the format, so
    // AudioGetElement reports the same length.
    memcpy(extra->record + OV_AUDIO_BYTES, extra->format + 16, 4);
    return 1;
}



// Analyses the WAVE file the record names: 0 with the CD audio byte count at OV_AUDIO_BYTES,
// -1 when it is no WAVE file, -2 for a form that is not converted.
int OVAPI AudioUpdate(int, void* record, void*)
{
    // Works on the caller's record alone and touches no chain or element, so it takes no lock.
    if (!record)
        return -1;
    char path[600];
    const char* folder = static_cast<const char*>(record) + OV_AUDIO_DIR;
    const char* name = static_cast<const char*>(record) + OV_AUDIO_NAME;
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, folder, 263, name);
    path[sizeof(path) - 1] = 0;
    AudioSource source;
    int result = source.Analyse(path);
    if (result != kAudioOk)
        return result;
    uint64_t bytes = source.CdBytes();
    // OV_AUDIO_BYTES is a 32-bit field; a longer track is reported as unsupported and the record
    // stays unchanged.
    if (bytes > 0xFFFFFFFFull)
        return kAudioUnsupported;
    uint32_t value = static_cast<uint32_t>(bytes);
    memcpy(static_cast<uint8_t*>(record) + OV_AUDIO_BYTES, &value, 4);
    return 0;
}

// Sectors of a track-image element as it will be written (audio images after conversion).
int OVAPI DiscMgrUpdate(int, void*, OvElement element)
{
    uint8_t record[OV_TRACKIMG_ELEMENT_SIZE];
    // Also does the locking and the type check: anything but a track-image element ends here with
    // 0 sectors.
    if (!TrackImgGetElement(element, record))
        return 0;
    uint32_t kind;
    memcpy(&kind, record, 4);
    char path[600];
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, reinterpret_cast<const char*>(record + 4), 263,
              reinterpret_cast<const char*>(record + 268));
    path[sizeof(path) - 1] = 0;
    uint64_t bytes = 0;
    AudioSource source;
    // For kind 1 the converted length counts, not the file size. If the analysis fails, the file
    // is measured as it is, like the other kinds.
    if (kind == 1 && source.Analyse(path) == kAudioOk) {
        bytes = source.CdBytes();
    } else {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
            return 0;
        bytes = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    // Bytes per sector, indexed by kind; kinds from 5 up use 2048.
    static const uint32_t kUnits[] = {2048, 2352, 2336, 2048, 2324};
    uint32_t unit = kind < 5 ? kUnits[kind] : 2048;
    // Rounds up, so a partly filled last sector counts as a whole one. For kind 0, 5000 bytes give
    // (5000 + 2047) / 2048 = 3; for kind 1, 4704 bytes give exactly 2.
    return static_cast<int>((bytes + unit - 1) / unit);
}

} // extern "C"
