/*
 * Plays the application's part in a recording made through the engine. RecordSession turns a
 * request into a layout, lends the engine two parse-tree callbacks, runs the passes and then puts
 * everything back. Those callbacks and the event callbacks are plain functions, so they reach the
 * test's tree and event lists through file-level pointers that are valid only during a recording
 * or between Register and Unregister. The remaining functions make source data, read directories
 * and files back from the disc, and set up the two-recorder fixtures.
 */
#include "DiscProgram.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>

#include "OvSettings.h"

namespace {

// The medium folders must stay the ones RecorderPairTest::SetUp prepares, and the CD recorder must
// stay first, because SetUp picks the recorders by position.
const char kRecorderPair[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nId=1\r\nDriveNumber=3\r\nVendor=KELTO\r\nProduct=VIRTUAL CD\r\n"
    "Media=CD-R, CD-RW\r\nCD-R Speeds=8,16\r\nCD-RW Speeds=4\r\nMediumFolder=media\\cd\r\n"
    "[Recorder2]\r\nId=2\r\nDriveNumber=4\r\nVendor=KELTO\r\nProduct=VIRTUAL DVD\r\n"
    "Media=CD-R, DVD-R, DVD-RW, DVD+RW, DVD+R, DVD-RAM\r\nDVD+R Speeds=4,8\r\n"
    "MediumFolder=media\\dvd\r\n";

// Set by RecordSession just before the passes and cleared after them; the parse callbacks
// dereference it unchecked.
TreeNode* g_tree = nullptr;
EngineEvents* g_events = nullptr;
// Counts continue questions since Register, but only while stopAfterContinues is zero or more.
int g_continues = 0;

// Goes through a Win32 find record so that the engine's own conversion makes the stat. The node
// has no time of its own, so it gets the current one.
_tagOvStat StatOf(const TreeNode& node)
{
    WIN32_FIND_DATAA data;
    memset(&data, 0, sizeof(data));
    data.dwFileAttributes = node.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    data.dwFileAttributes |= node.attributes;
    SYSTEMTIME now;
    GetSystemTime(&now);
    SystemTimeToFileTime(&now, &data.ftLastWriteTime);
    data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime;
    data.nFileSizeLow = static_cast<DWORD>(node.size);
    data.nFileSizeHigh = static_cast<DWORD>(node.size >> 32);
    _tagOvStat stat;
    OV(LibConvertFindDataToStat)(&data, &stat);
    return stat;
}

void Save(TreeNode& node, int dir, int depth, const std::string& path);

// One entry in the parent's list (directory number dir).
void AddToImage(TreeNode& node, int dir, int depth, const std::string& path)
{
    std::string relative = path.empty() ? node.name : path + "\\" + node.name;
    _tagOvStat stat = StatOf(node);
    if (!node.folder) {
        // A rejected name is reported but the entry is still added; IsoParseTree gives its verdict
        // from the bad-tree count at the end.
        if (OV(IsoCheckFileName)(node.name.c_str()) == 0)
            OV(BadFileName)(0, relative.c_str());
        uint32_t location = node.location;
        // Only a file with a source and no location brings new data. Any other file gets an empty
        // source path and keeps the location it has.
        if (node.location != 0 || node.source.empty()) {
            OV(IsofSrcAddPath)("", 0);
        } else {
            OV(IsofSrcAddPath)(node.source.c_str(), static_cast<uint32_t>(node.size));
            // Must be computed before this file's own blocks are added below, so that it names the
            // file's first block.
            location = OV(IsofVolumeGetOrigin)() + OV(IsofGetFileBlocks)();
        }
        int id = OV(DBFileAdd)(dir, node.name.c_str(), location, static_cast<uint32_t>(node.size),
                               stat.dwTime, stat.dwMode, node.primary.c_str());
        OV(DBFileSetOwner)(dir, id, stat.dwOwner1, stat.dwOwner2);
        if (node.location == 0 && !node.source.empty()) {
            // Rounds up to 2048-byte blocks: 5000 bytes take 3. An empty file comes out as 0 and
            // is counted as 1.
            uint64_t blocks = (node.size + 2047) / 2048;
            OV(IsofAddFileBlocks)(blocks ? static_cast<int>(blocks) : 1);
        }
        return;
    }
    if (OV(IsoCheckDirName)(node.name.c_str()) == 0)
        OV(BadDirName)(0, relative.c_str());
    // Option 8 is the one RecordSession sets from request.joliet. With it on, a name of 5
    // characters takes 2 * 5 + 8 = 18 bytes in the path table; without it, 8 bytes plus the name
    // rounded up to even, (5 + 9) & ~1 = 14.
    if (OV(IsoGetExtention)(8) == 1) {
        OV(IsofAddPathTblSize)(2 * OV(LibMbSlen)(node.name.c_str()) + 8);
        OV(IsofAddPathTblSizePD)((OV(LibStrlen)("") + 9) & ~1);
    } else {
        OV(IsofAddPathTblSize)((static_cast<int>(node.name.size()) + 9) & ~1);
    }
    // The depth passed in is that of the entry, so depth - 1 is the parent's level.
    int created = OV(DBDirAdd)(dir, node.name.c_str(), depth - 1, node.primary.c_str());
    OV(DBDirSetInfo)(created, stat.dwTime, stat.dwMode);
    OV(DBDirSetOwner)(created, stat.dwOwner1, stat.dwOwner2);
    // A folder also appears in its parent's list, where the location argument carries the new
    // directory's number instead of a sector.
    OV(DBFileAdd)(dir, node.name.c_str(), static_cast<uint32_t>(created), 0, 0, 0x416D, node.primary.c_str());
}

// Enters one directory's complete list, then recurses into its folders. DBFileSave comes before
// the recursion, so no two lists are ever between create and save at once.
void Save(TreeNode& node, int dir, int depth, const std::string& path)
{
    // Must be read before the children are added: the second loop assumes that new directories are
    // numbered from this count upwards in child order. With a count of 1 and children A, a file
    // and B, A is 1 and B is 2.
    int first = OV(DBDirGetCount)();
    OV(DBFileCreate)(dir);
    // The root is no one's child, so AddToImage never sets its time and mode.
    if (depth == 1) {
        _tagOvStat stat = StatOf(node);
        OV(DBDirSetInfo)(dir, stat.dwTime, stat.dwMode);
    }
    for (TreeNode& child : node.children)
        AddToImage(child, dir, depth + 1, path);
    OV(DBFileSave)(dir);
    int number = first;
    for (TreeNode& child : node.children) {
        if (child.folder)
            Save(child, number++, depth + 1, path.empty() ? child.name : path + "\\" + child.name);
    }
}

// Starts with the root as directory 0 at depth 1, and answers 1 only if the bad-tree count is
// zero.
int OVAPI IsoParseTree(void)
{
    Save(*g_tree, 0, 1, "");
    return OV(IsofTreeGetBadTree)() == 0 ? 1 : 0;
}

// Adds a node before its children, because the element returned for it is their parent. The root
// at depth 1 gets no element, so its children go straight into the file list. The first element
// that can't be added ends the walk.
bool AddToUdf(TreeNode& node, void* parent, int depth, const std::string& path)
{
    void* element = parent;
    if (depth > 1) {
        std::string relative = path.empty() ? node.name : path + "\\" + node.name;
        _tagOvStat stat = StatOf(node);
        // Here a nonzero result means a bad name, the opposite of IsoCheckFileName and
        // IsoCheckDirName.
        if (OV(IsoCheckName95NT4)(node.name.c_str(), 0) != 0) {
            if (node.folder)
                OV(BadDirName)(0, relative.c_str());
            else
                OV(BadFileName)(0, relative.c_str());
        }
        uint8_t buffer[264];
        OV(LibInvalid)(buffer, 0);
        element = OV(Udf102AddElement)(parent, buffer, node.source.c_str(), node.name.c_str(), &stat,
                                       node.location);
        if (!element)
            return false;
    }
    if (node.folder) {
        // The root's name is left out, so reported paths start at its children.
        std::string below = depth > 1 ? (path.empty() ? node.name : path + "\\" + node.name) : "";
        for (TreeNode& child : node.children) {
            if (!AddToUdf(child, element, depth + 1, below))
                return false;
        }
    }
    return true;
}

int OVAPI UdfParseTree(void)
{
    void* list = OV(Udf102GetFileList)();
    // The count may already include names from earlier, so only an increase during this walk
    // counts as failure.
    int before = OV(IsofTreeGetBadTree)();
    bool ok = AddToUdf(*g_tree, list, 1, "");
    return (ok && OV(IsofTreeGetBadTree)() == before) ? 1 : 0;
}

// Copies in the machine's byte order and needs no alignment; offset + 4 must lie within the
// record.
void PutRecordWord(uint8_t* record, size_t offset, uint32_t value) { memcpy(record + offset, &value, 4); }

DWORD WINAPI CallEngine(LPVOID)
{
    return static_cast<DWORD>(OV(DiscMgrFirstIso)());
}

int OVAPI OnProgress(void* record)
{
    const _tagOvProgressEvent* event = static_cast<const _tagOvProgressEvent*>(record);
    // The code is stored before onProgress runs, so that function already finds it in the list.
    g_events->progress.push_back(event->dwCode);
    if (g_events->onProgress)
        g_events->onProgress(event->dwCode);
    if (event->dwCode == OV_PROGRESS_WRITE && g_events->callFromOtherThread) {
        // As a status dialog would: the callback waits for a thread that uses the engine.
        HANDLE thread = CreateThread(nullptr, 0, CallEngine, nullptr, 0, nullptr);
        // Waits at most five seconds. If the engine blocks other threads during the callback, the
        // flag becomes false and the recording goes on instead of hanging.
        g_events->otherThreadFinished = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
        CloseHandle(thread);
    }
    // With a limit of 2, the first two questions are answered 1 and the third and later ones 0. A
    // negative limit never stops.
    if (event->dwCode == OV_PROGRESS_CONTINUE && g_events->stopAfterContinues >= 0 &&
        ++g_continues > g_events->stopAfterContinues)
        return 0;
    return 1;
}

int OVAPI OnError(void* record)
{
    const _tagOvErrorReport* report = static_cast<const _tagOvErrorReport*>(record);
    g_events->errorCodes.push_back(report->dwCode);
    g_events->errorSectors.push_back(report->dwSector);
    // Stays empty when there is no sense data, and is still stored, so the three error lists keep
    // matching indexes. Otherwise it holds sense key, ASC and ASCQ from bytes 2, 12 and 13 of
    // fixed-format SCSI sense data.
    char text[16] = "";
    if (report->pSense)
        sprintf(text, "%02X/%02X/%02X", report->pSense[2] & 0x0F, report->pSense[12], report->pSense[13]);
    g_events->errorSense.push_back(text);
    return 1;
}

int OVAPI OnReport(void* record)
{
    g_events->reports.push_back(static_cast<const char*>(record));
    return 1;
}

int OVAPI OnQuery(void* record)
{
    const _tagOvQuery* query = static_cast<const _tagOvQuery*>(record);
    g_events->queries.push_back(query->pszText ? query->pszText : "");
    return 1;
}

} // namespace

// The reference points into the children vector, so adding another child to the same node can
// invalidate it. Fill a folder before adding its next sibling.
TreeNode& TreeNode::AddFolder(const std::string& folderName)
{
    TreeNode node;
    node.name = folderName;
    children.push_back(node);
    return children.back();
}

TreeNode& TreeNode::AddFile(const std::string& fileName, const std::string& sourcePath, uint64_t bytes)
{
    TreeNode node;
    node.name = fileName;
    node.folder = false;
    node.source = sourcePath;
    node.size = bytes;
    children.push_back(node);
    return children.back();
}

// The source stays empty and the location is the existing sector, so AddToImage refers to that
// data and adds no blocks for it.
TreeNode& TreeNode::AddOldFile(const std::string& fileName, uint32_t sector, uint64_t bytes)
{
    TreeNode node;
    node.name = fileName;
    node.folder = false;
    node.location = sector;
    node.size = bytes;
    children.push_back(node);
    return children.back();
}

// Until the parse callbacks are installed, a failure only has to close the layout and return.
// After that point every outcome must run through the clean-up at the end.
bool RecordSession(int handle, TreeNode& root, const SessionRequest& request)
{
    OV(IsoSetExtention)(8, request.joliet ? 1 : 0);
    if (!OV(DiscMgrFirstIso)())
        return false;
    OvDiscLayout layout = OV(DiscMgrNew)();
    if (!layout)
        return false;
    std::vector<uint8_t> header(OV_DISC_HEADER_SIZE);
    OV(DiscMgrGetDiscHeader)(layout, header.data());
    PutRecordWord(header.data(), 0, 1);
    PutRecordWord(header.data(), 8, request.closeDisc ? 1 : 0);
    OV(DiscMgrSetDiscHeader)(layout, header.data());
    if (!request.mcn.empty()) {
        OV(DiscMgrGetDiscHeader)(layout, header.data());
        // At most 13 characters are copied; a shorter number leaves the remaining header bytes as
        // they were.
        memcpy(&header[OV_DISC_HEADER_MCN], request.mcn.data(), std::min<size_t>(13, request.mcn.size()));
        OV(DiscMgrSetDiscHeader)(layout, header.data());
    }
    if (!request.cdText.empty()) {
        OV(DiscMgrGetDiscHeader)(layout, header.data());
        // Up to four texts in slots of 161 bytes, at 232, 393, 554 and 715. lstrcpynA cuts each to
        // 160 characters plus the terminator.
        for (size_t i = 0; i < request.cdText.size() && i < 4; ++i)
            lstrcpynA(reinterpret_cast<char*>(&header[232 + 161 * i]), request.cdText[i].c_str(), 161);
        OV(DiscMgrSetDiscHeader)(layout, header.data());
    }
    std::vector<TrackRequest> tracks = request.tracks;
    if (tracks.empty())
        tracks.push_back(TrackRequest{4, "", 0, 0, 4, "", false});
    OvElement element = nullptr;
    for (const TrackRequest& t : tracks) {
        // The session header is appended before the element is added, so that it comes in front of
        // the track.
        if (t.newSession)
            OV(DiscMgrAppendNode)(OV(DiscMgrGetLastNode)(layout), DMNODE_SESSIONHDR);
        OvElement e = OV(DiscMgrAddElement)(layout, t.kind);
        if (!e) {
            OV(DiscMgrClose)(layout);
            return false;
        }
        if (t.kind == 4)
            element = e;
        std::vector<uint8_t> track(OV_TRACK_HEADER_SIZE);
        OV(DiscMgrGetElementTrackHdr)(e, track.data());
        // A data track always has control bit 4 set, which marks data in the Q channel, whatever
        // the request says.
        track[8] = static_cast<uint8_t>(t.control | (t.kind == 4 ? 4 : 0));
        PutRecordWord(track.data(), 24, t.pregap);
        memset(&track[36], 0, 12);
        memcpy(&track[36], t.isrc.data(), std::min<size_t>(12, t.isrc.size()));
        for (size_t i = 0; i < t.cdText.size() && i < 4; ++i)
            lstrcpynA(reinterpret_cast<char*>(&track[48 + 161 * i]), t.cdText[i].c_str(), 161);
        OV(DiscMgrSetElementTrackHdr)(e, track.data());
        if (t.kind == 11) {
            std::vector<uint8_t> video(OV_VIDEO_ELEMENT_SIZE);
            // Length of the folder part with its backslash: for "media\a.mpg" it is 6, leaving
            // "a.mpg" as the name. Without a backslash, npos + 1 wraps to 0 and the whole path is
            // the name.
            size_t slash = t.path.find_last_of('\\') + 1;
            memcpy(&video[OV_AUDIO_DIR], t.path.data(), slash);
            memcpy(&video[OV_AUDIO_NAME], t.path.data() + slash, t.path.size() - slash);
            if (!OV(VideoSetElement)(e, video.data())) {
                OV(DiscMgrClose)(layout);
                return false;
            }
        }
        if (t.kind == 8 || t.kind == 9) {
            std::vector<uint8_t> extra(OV_AUDIO_ELEMENT_SIZE);
            size_t slash = t.path.find_last_of('\\') + 1;
            // Audio files and track images use different records, so folder and name go to
            // different offsets.
            size_t dir = t.kind == 8 ? OV_AUDIO_DIR : 4, name = t.kind == 8 ? OV_AUDIO_NAME : 268;
            memcpy(&extra[dir], t.path.data(), slash);
            memcpy(&extra[name], t.path.data() + slash, t.path.size() - slash);
            if (t.kind == 9)
                PutRecordWord(extra.data(), 0, t.imageKind);
            // An audio record must first pass AudioUpdate with a result of zero or more; a track
            // image goes straight to its setter.
            bool ok = t.kind != 8 || OV(AudioUpdate)(handle, extra.data(), nullptr) >= 0;
            ok = ok && (t.kind == 8 ? OV(AudioSetElement)(e, extra.data()) : OV(TrackImgSetElement)(e, extra.data()));
            if (!ok) {
                OV(DiscMgrClose)(layout);
                return false;
            }
        }
    }
    // Applies to the last kind 4 track; a layout of audio, image or video tracks alone skips it.
    // Each record is read, changed and written back so that its other fields keep the engine's
    // values.
    if (element) {
        std::vector<uint8_t> record(OV_ELEMENT_SIZE);
        OV(Iso9660GetElement)(element, record.data());
        PutRecordWord(record.data(), OV_ELEMENT_FILE_SYSTEM, request.udf ? OV_FS_UDF102 : OV_FS_ISO9660);
        OV(Iso9660SetElement)(element, record.data());
        std::vector<uint8_t> iso(OV_ISO_HEADER_SIZE);
        OV(Iso9660GetHeader)(element, iso.data());
        // The field has 32 bytes and the label must fit them; clearing it first leaves zeros after
        // a shorter one.
        memset(&iso[OV_ISO_HEADER_LABEL], 0, 32);
        memcpy(&iso[OV_ISO_HEADER_LABEL], request.label.c_str(), request.label.size());
        PutRecordWord(iso.data(), OV_ISO_HEADER_NAMES, request.longNames ? 1 : 0);
        if (request.isoLevel != 0)
            PutRecordWord(iso.data(), OV_ISO_HEADER_LEVEL, static_cast<uint32_t>(request.isoLevel));
        PutRecordWord(iso.data(), 2432, request.mode2 ? 2 : 1);
        OV(Iso9660SetHeader)(element, iso.data());
    }

    OV(DiscMgrSetAppendMode)(0);
    // The previous callbacks are kept so that the engine gets them back after this session.
    OvParseTreeCallBack savedIso = nullptr, savedUdf = nullptr;
    OV(Iso9660GetParseTreeFn)(&savedIso);
    OV(Iso9660SetParseTreeFn)(IsoParseTree);
    OV(Udf102GetParseTreeFn)(&savedUdf);
    OV(Udf102SetParseTreeFn)(UdfParseTree);
    g_tree = &root;

    _tagOvWriteOptions options;
    memset(&options, 0, sizeof(options));
    options.dwFlag8 = 1;
    options.dwReadSpeed = 0xFFFF;
    options.dwWriteSpeed = 65535;
    // An explicit mode wins; with -1 the mode is 1 for disc at once and 0 otherwise.
    options.dwWriteMode = request.writeMode >= 0 ? request.writeMode : (request.discAtOnce ? 1 : 0);
    bool result = false;
    if (!request.imageFile.empty()) {
        // The raw setting belongs to the engine, not to the layout, so the earlier value is put
        // back whether or not the image was made.
        const int previous = OV(IsoSetRawImage)(request.rawImage ? 1 : 0);
        result = OV(DiscMgrCreateIsoImage)(handle, layout, 0, request.imageFile.c_str()) != 0;
        OV(IsoSetRawImage)(previous);
    } else if (OV(DiscMgrStandBy)(handle, &options, layout)) {
        result = true;
        options.dwTestWrite = 2;
        // The test pass goes first, and the write pass runs only if it succeeded. With passes = 3
        // a failed test therefore leaves the write undone.
        if (request.passes & 2) {
            std::vector<uint8_t> cue;
            if (request.discAtOnce) {
                cue.resize(static_cast<uint16_t>(OV(DiscMgrCueSheetGetSize)()));
                OV(DiscMgrCueSheetSave)(cue.data());
            }
            result = OV(DiscMgrRecord)(handle, &options, layout) != 0;
            // The restore is the left operand, so it runs even when the test pass failed.
            if (request.discAtOnce)
                result = OV(DiscMgrCueSheetRestore)(cue.data()) != 0 && result;
        }
        if (result && (request.passes & 1)) {
            options.dwTestWrite = 1;
            result = OV(DiscMgrRecord)(handle, &options, layout) != 0;
        }
        // Without this, a request for neither pass would return the true set after stand-by.
        if (!(request.passes & 3))
            result = false;
        // Verification is a further DiscMgrRecord call with bVerify set, made only after a
        // successful write pass.
        if (result && request.verify && (request.passes & 1)) {
            options.bVerify = 1;
            result = OV(DiscMgrRecord)(handle, &options, layout) != 0;
        }
        // Pairs with the successful stand-by, whatever the passes returned.
        OV(DiscMgrStandDown)(handle, &options, layout);
    }
    g_tree = nullptr;
    OV(Iso9660SetParseTreeFn)(savedIso);
    OV(Udf102SetParseTreeFn)(savedUdf);
    OV(DiscMgrRmIsoImg)();
    OV(DiscMgrClose)(layout);
    return result;
}

// One receiver at a time: a later Register takes the events over. The pointer is set before the
// callbacks are registered because they use it unchecked.
void EngineEvents::Register()
{
    g_events = this;
    g_continues = 0;
    OV(OveProgressRegisterCallBack)(OnProgress);
    OV(OveRegisterErrorReportCallBack)(OnError);
    OV(OveRegisterQueryCallBack)(OnQuery);
    OV(ReportRegisterCallBack)(OnReport);
}

// The callbacks are removed before the pointer is cleared, so none can run with a null g_events.
void EngineEvents::Unregister()
{
    OV(OveProgressRegisterCallBack)(nullptr);
    OV(OveRegisterErrorReportCallBack)(nullptr);
    OV(OveRegisterQueryCallBack)(nullptr);
    OV(ReportRegisterCallBack)(nullptr);
    g_events = nullptr;
}

bool EngineEvents::Saw(uint32_t code) const
{
    for (uint32_t c : progress) {
        if (c == code)
            return true;
    }
    return false;
}

// The bytes depend only on seed and size, so a test can make the same data again. Each byte comes
// from bits 16 to 23 of a linear congruential generator, whose lowest bits repeat quickly. The
// whole file is built in memory.
std::string MakeSourceFile(const std::string& folder, const std::string& name, uint64_t bytes,
                           unsigned seed)
{
    std::string path = folder + "\\" + name;
    std::string data(static_cast<size_t>(bytes), '\0');
    unsigned value = seed * 2654435761u + 1;
    for (char& c : data) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    WriteFileBytes(path, data);
    return path;
}

// A failed read and a size of 0 both give an empty list.
std::vector<IsoEntry> ReadIsoDirectory(int handle, uint32_t extent, uint32_t size, bool joliet)
{
    std::vector<IsoEntry> entries;
    // The disc is read in whole sectors: a size of 3000 becomes 4096 bytes.
    std::vector<uint8_t> data((size + 2047) / 2048 * 2048);
    if (data.empty() || !OV(CdrRead)(handle, data.data(), static_cast<int>(extent),
                                     static_cast<int>(data.size() / 2048), 0, 2048))
        return entries;
    size_t pos = 0;
    while (pos < size) {
        uint8_t length = data[pos];
        // Records don't cross sector ends, so a zero length means the rest of the sector is
        // padding. From position 1900 the walk goes on at 2048.
        if (length == 0) {
            pos = (pos / 2048 + 1) * 2048;
            continue;
        }
        const uint8_t* r = &data[pos];
        uint8_t n = r[32];
        std::string id(reinterpret_cast<const char*>(r + 33), n);
        pos += length;
        // The one-byte identifiers 0 and 1 stand for the directory itself and its parent. The
        // position has already moved on, so skipping them can't loop.
        if (n == 1 && (id[0] == 0 || id[0] == 1))
            continue;
        IsoEntry entry;
        // ISO 9660 stores these numbers in both byte orders; this takes the little-endian half.
        entry.extent = r[2] | (r[3] << 8) | (r[4] << 16) | (uint32_t(r[5]) << 24);
        entry.size = r[10] | (r[11] << 8) | (r[12] << 16) | (uint32_t(r[13]) << 24);
        entry.folder = (r[25] & 2) != 0;
        entry.hidden = (r[25] & 1) != 0;
        if (joliet) {
            std::wstring wide;
            // Joliet names are big-endian 16-bit characters: bytes 00 41 give "A". An odd last
            // byte is ignored.
            for (size_t i = 0; i + 1 < id.size(); i += 2)
                wide += wchar_t((uint8_t(id[i]) << 8) | uint8_t(id[i + 1]));
            // With an explicit length WideCharToMultiByte adds no terminator; the zeroed buffer
            // and the byte held back supply it.
            char text[512] = "";
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text,
                                sizeof(text) - 1, nullptr, nullptr);
            entry.name = text;
        } else {
            entry.name = id;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::string ReadDiscData(int handle, uint32_t sector, uint64_t size)
{
    std::string data(static_cast<size_t>((size + 2047) / 2048 * 2048), '\0');
    if (data.empty())
        return std::string();
    // A failed read gives a marker text, so it can't be mistaken for an empty file.
    if (!OV(CdrRead)(handle, &data[0], static_cast<int>(sector), static_cast<int>(data.size() / 2048), 0, 2048))
        return "<unreadable>";
    // Drops the padding read with the last sector.
    data.resize(static_cast<size_t>(size));
    return data;
}

void RecorderPairTest::SetUp()
{
    EngineTest::SetUp();
    // A fatal assertion leaves only the function it is in, so a failure in the base SetUp has to
    // be checked for here.
    if (HasFatalFailure())
        return;
    m_cdFolder = EngineFolder::Get().MediumFolder("cd", "");
    m_dvdFolder = EngineFolder::Get().MediumFolder("dvd", "");
    m_sources = EngineFolder::Get().Folder() + "\\media\\sources";
    CreateDirectoryA(m_sources.c_str(), nullptr);
    ASSERT_EQ(2, EngineFolder::Get().Start(kRecorderPair, m_records));
    m_cd = OV(OveSelectRecorder)(&m_records[0]);
    m_dvd = OV(OveSelectRecorder)(&m_records[1]);
    ASSERT_NE(OV_NO_RECORDER, m_cd);
    ASSERT_NE(OV_NO_RECORDER, m_dvd);
}

void RecorderEventsTest::SetUp()
{
    RecorderPairTest::SetUp();
    if (!HasFatalFailure())
        m_events.Register();
}

// GoogleTest calls this even after a fatal failure in SetUp, when Register may not have run;
// Unregister is static and needs no registered object. It comes first so that the engine holds no
// callback into m_events once the fixture is destroyed.
void RecorderEventsTest::TearDown()
{
    EngineEvents::Unregister();
    RecorderPairTest::TearDown();
}

_tagCdrTrackInfo RecorderEventsTest::Track(uint32_t number)
{
    _tagCdrTrackInfo info;
    memset(&info, 0, sizeof(info));
    info.dwTrackNumber = number;
    // EXPECT, because ASSERT can't be used in a function that returns a value; after a failure the
    // caller still receives the record.
    EXPECT_EQ(1, OV(CdrGetTrackInfo)(m_cd, &info)) << "track " << number;
    return info;
}
