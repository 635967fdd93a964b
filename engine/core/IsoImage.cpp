// ISO 9660 image building: the file database that the parse-tree callback fills, name checks,
// and the layout of a session with the primary tree and, when switched on, the Joliet tree.
// Sessions are written with absolute sector numbers, so a later session lists files of earlier
// ones where they lie.
#include "EngineInternal.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "OvDevice.h"

namespace {

struct DbEntry {
    std::string name;
    uint32_t location = 0;
    uint32_t size = 0;
    uint32_t time = 0;
    uint32_t mode = 0;
    bool newData = false;
    std::string source;
};

struct DbDir {
    int parent = 0;
    std::string name;
    uint32_t time = 0;
    uint32_t mode = OV_MODE_DIRECTORY;
    std::vector<DbEntry> entries;
};

std::vector<DbDir>* g_dirs = nullptr;
OvParseTreeCallBack g_isoParseTree = nullptr;
bool g_joliet = false;
bool g_mode2 = false;
int g_special[8] = {};
int g_onTheFly = 1;
uint32_t g_fileBlocks = 0;
uint32_t g_pathTableSize = 0;
int g_badNames = 0;
bool g_pendingNew = false;
std::string* g_pendingSource = nullptr;

std::vector<DbDir>& Dirs()
{
    if (!g_dirs)
        g_dirs = new std::vector<DbDir>();
    return *g_dirs;
}

std::string& PendingSource()
{
    if (!g_pendingSource)
        g_pendingSource = new std::string();
    return *g_pendingSource;
}

void ResetDatabase()
{
    Dirs().clear();
    Dirs().push_back(DbDir());
    g_fileBlocks = 0;
    g_pathTableSize = 0;
    g_badNames = 0;
    g_pendingNew = false;
    PendingSource().clear();
}

bool ValidDir(int dir) { return dir >= 0 && static_cast<size_t>(dir) < Dirs().size(); }

// Characters no file system of a disc takes in a name.
bool HasForbiddenCharacter(const char* name)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p))
            return true;
        if (IsDBCSLeadByte(*p) && p[1])
            ++p;
    }
    return false;
}

bool IsDChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

bool IsLevel1Name(const std::string& name, bool file)
{
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || (!file && dot != std::string::npos))
        return false;
    if (ext.size() > 3 || ext.find('.') != std::string::npos)
        return false;
    for (char c : base + ext) {
        if (!IsDChar(c))
            return false;
    }
    return true;
}

bool g_longNames = true;

int CheckName(const char* name, bool file)
{
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    if (HasForbiddenCharacter(name))
        return 0;
    size_t length = strlen(name);
    if (g_joliet) {
        int chars = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0) - 1;
        if (chars <= 0 || chars > 103)
            return 0;
    }
    if (!g_longNames)
        return IsLevel1Name(name, file) ? 1 : 0;
    return length <= 207 ? 1 : 0;
}

// --- layout -----------------------------------------------------------------------------

void Put16LE(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put16BE(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
void Put32LE(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void Put32BE(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i)); }
void Put16Both(uint8_t* p, uint32_t v) { Put16LE(p, v); Put16BE(p + 2, v); }
void Put32Both(uint8_t* p, uint32_t v) { Put32LE(p, v); Put32BE(p + 4, v); }

void PutText(uint8_t* p, size_t size, const std::string& text)
{
    memset(p, ' ', size);
    memcpy(p, text.data(), std::min(size, text.size()));
}

// UCS-2 big-endian text of a name of the system code page.
std::string JolietText(const std::string& name, size_t maxChars)
{
    std::wstring wide;
    int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (n > 1) {
        wide.resize(n);
        MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0], n);
        wide.resize(n - 1);
    }
    if (wide.size() > maxChars)
        wide.resize(maxChars);
    std::string bytes;
    for (wchar_t c : wide) {
        bytes += char((c >> 8) & 0xFF);
        bytes += char(c & 0xFF);
    }
    return bytes;
}

std::string Level1Text(const std::string& name, bool file)
{
    std::string base, ext;
    size_t dot = file ? name.rfind('.') : std::string::npos;
    base = name.substr(0, dot);
    if (dot != std::string::npos)
        ext = name.substr(dot + 1);
    auto fold = [](std::string text, size_t max) {
        std::string out;
        for (char c : text) {
            char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            out += IsDChar(u) ? u : '_';
            if (out.size() == max)
                break;
        }
        return out;
    };
    std::string result = fold(base, 8);
    if (result.empty())
        result = "_";
    if (!ext.empty())
        result += "." + fold(ext, 3);
    return result;
}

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

size_t RecordLength(const std::string& id)
{
    size_t length = 33 + id.size();
    return length + (length & 1);
}

void PutRecord(uint8_t* p, const Record& r)
{
    size_t length = RecordLength(r.id);
    memset(p, 0, length);
    p[0] = uint8_t(length);
    Put32Both(p + 2, r.extent);
    Put32Both(p + 10, r.size);
    DateBytes(p + 18, r.time);
    p[25] = r.flags;
    Put16Both(p + 28, 1);
    p[32] = uint8_t(r.id.size());
    memcpy(p + 33, r.id.data(), r.id.size());
}

// One tree (primary or Joliet) of the session.
struct Tree {
    bool joliet = false;
    std::vector<std::string> dirIds;           // by database directory
    std::vector<int> order;                    // path table order of database directories
    std::vector<int> number;                   // path table number by database directory
    std::vector<std::vector<Record>> records;  // by database directory, sorted, no dot entries
    std::vector<uint32_t> dirSectors;          // by database directory
    std::vector<uint32_t> dirExtent;
    uint32_t pathTableSize = 0;
    uint32_t lTable = 0, mTable = 0;
};

std::string IdOf(const std::string& name, bool file, bool joliet, bool longNames)
{
    if (joliet)
        return JolietText(name, 103);
    std::string id = longNames ? name.substr(0, 207) : Level1Text(name, file);
    return file && g_special[4] == 0 ? id + ";1" : id;  // relaxed names (special 4) go without versions
}

void BuildTree(Tree& tree, bool longNames)
{
    std::vector<DbDir>& dirs = Dirs();
    size_t count = dirs.size();
    tree.dirIds.assign(count, std::string());
    tree.records.assign(count, std::vector<Record>());
    tree.dirSectors.assign(count, 0);
    tree.dirExtent.assign(count, 0);
    tree.number.assign(count, 0);
    std::vector<std::vector<int>> children(count);
    for (size_t d = 1; d < count; ++d) {
        tree.dirIds[d] = IdOf(dirs[d].name, false, tree.joliet, longNames);
        if (ValidDir(dirs[d].parent) && static_cast<size_t>(dirs[d].parent) != d)
            children[dirs[d].parent].push_back(static_cast<int>(d));
    }
    // Path table: level by level, by parent number, then by identifier.
    tree.order.clear();
    tree.order.push_back(0);
    for (size_t i = 0; i < tree.order.size(); ++i) {
        std::vector<int> kids = children[tree.order[i]];
        std::sort(kids.begin(), kids.end(),
                  [&](int a, int b) { return tree.dirIds[a] < tree.dirIds[b]; });
        for (int k : kids)
            tree.order.push_back(k);
    }
    for (size_t i = 0; i < tree.order.size(); ++i)
        tree.number[tree.order[i]] = static_cast<int>(i + 1);
    tree.pathTableSize = 0;
    for (int d : tree.order) {
        size_t n = d == 0 ? 1 : tree.dirIds[d].size();
        tree.pathTableSize += static_cast<uint32_t>(8 + n + (n & 1));
    }
    for (size_t d = 0; d < count; ++d) {
        std::vector<Record>& list = tree.records[d];
        for (const DbEntry& e : dirs[d].entries) {
            Record r;
            bool isDir = (e.mode & OV_MODE_DIRECTORY) != 0;
            if (isDir) {
                if (!ValidDir(static_cast<int>(e.location)) || e.location == 0)
                    continue;
                r.id = tree.dirIds[e.location];
                r.flags = 2;
                r.time = dirs[e.location].time;
                if (dirs[e.location].mode & OV_MODE_HIDDEN)
                    r.flags |= 1;
                r.extent = e.location; // directory number until placed
            } else {
                r.id = IdOf(e.name, true, tree.joliet, longNames);
                r.extent = e.location;
                r.size = e.size;
                r.time = e.time;
                if (e.mode & OV_MODE_HIDDEN)
                    r.flags |= 1;
            }
            list.push_back(r);
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const Record& a, const Record& b) { return a.id < b.id; });
        // Records do not cross sector boundaries.
        uint32_t used = static_cast<uint32_t>(RecordLength(std::string(1, '\0')) * 2);
        uint32_t sectors = 1;
        for (const Record& r : list) {
            uint32_t length = static_cast<uint32_t>(RecordLength(r.id));
            if (used + length > kSectorSize) {
                ++sectors;
                used = 0;
            }
            used += length;
        }
        tree.dirSectors[d] = sectors;
    }
}

std::vector<uint8_t> PathTable(const Tree& tree, bool bigEndian)
{
    uint32_t sectors = (tree.pathTableSize + kSectorSize - 1) / kSectorSize;
    std::vector<uint8_t> data(static_cast<size_t>(sectors) * kSectorSize, 0);
    size_t pos = 0;
    const std::vector<DbDir>& dirs = Dirs();
    for (int d : tree.order) {
        std::string id = d == 0 ? std::string(1, '\0') : tree.dirIds[d];
        uint8_t* p = &data[pos];
        p[0] = uint8_t(id.size());
        uint32_t parent = d == 0 ? 1 : static_cast<uint32_t>(tree.number[dirs[d].parent]);
        if (bigEndian) {
            Put32BE(p + 2, tree.dirExtent[d]);
            Put16BE(p + 6, parent);
        } else {
            Put32LE(p + 2, tree.dirExtent[d]);
            Put16LE(p + 6, parent);
        }
        memcpy(p + 8, id.data(), id.size());
        pos += 8 + id.size() + (id.size() & 1);
    }
    return data;
}

std::vector<uint8_t> DirectoryData(const Tree& tree, int d)
{
    const std::vector<DbDir>& dirs = Dirs();
    std::vector<uint8_t> data(static_cast<size_t>(tree.dirSectors[d]) * kSectorSize, 0);
    Record self;
    self.id = std::string(1, '\0');
    self.extent = tree.dirExtent[d];
    self.size = tree.dirSectors[d] * kSectorSize;
    self.time = dirs[d].time;
    self.flags = 2;
    Record parent = self;
    parent.id = std::string(1, '\1');
    int p = d == 0 ? 0 : dirs[d].parent;
    parent.extent = tree.dirExtent[p];
    parent.size = tree.dirSectors[p] * kSectorSize;
    parent.time = dirs[p].time;
    size_t pos = 0;
    PutRecord(&data[pos], self);
    pos += RecordLength(self.id);
    PutRecord(&data[pos], parent);
    pos += RecordLength(parent.id);
    for (Record r : tree.records[d]) {
        size_t length = RecordLength(r.id);
        if (pos % kSectorSize + length > kSectorSize)
            pos = (pos / kSectorSize + 1) * kSectorSize;
        if (r.flags & 2) {
            int child = static_cast<int>(r.extent);
            r.extent = tree.dirExtent[child];
            r.size = tree.dirSectors[child] * kSectorSize;
        }
        PutRecord(&data[pos], r);
        pos += length;
    }
    return data;
}

std::vector<uint8_t> VolumeDescriptor(const Tree& tree, uint8_t type, uint32_t volumeEnd,
                                      const std::string& label, bool longNames, uint32_t now)
{
    std::vector<uint8_t> d(kSectorSize, 0);
    d[0] = type;
    memcpy(&d[1], "CD001", 5);
    d[6] = 1;
    if (tree.joliet) {
        for (int i = 8; i < 72; i += 2) { d[i] = 0; d[i + 1] = ' '; }
        std::string id = JolietText(label, 16);
        memcpy(&d[40], id.data(), id.size());
        d[88] = '%'; d[89] = '/'; d[90] = 'E';
        for (int i = 190; i + 1 < 813; i += 2) { d[i] = 0; d[i + 1] = ' '; }
    } else {
        PutText(&d[8], 32, "");
        std::string id = longNames ? label : Level1Text(label, false);
        PutText(&d[40], 32, id);
        PutText(&d[190], 623, "");
        PutText(&d[574], 128, "KELTO FERNCASTLE");
    }
    Put32Both(&d[80], volumeEnd);
    Put16Both(&d[120], 1);
    Put16Both(&d[124], 1);
    Put16Both(&d[128], kSectorSize);
    Put32Both(&d[132], tree.pathTableSize);
    Put32LE(&d[140], tree.lTable);
    Put32BE(&d[148], tree.mTable);
    Record root;
    root.id = std::string(1, '\0');
    root.extent = tree.dirExtent[0];
    root.size = tree.dirSectors[0] * kSectorSize;
    root.time = Dirs()[0].time ? Dirs()[0].time : now;
    root.flags = 2;
    PutRecord(&d[156], root);
    VolumeDate(&d[813], now);
    VolumeDate(&d[830], now);
    memcpy(&d[847], "0000000000000000", 16);
    memcpy(&d[864], "0000000000000000", 16);
    d[881] = 1;
    return d;
}

} // namespace

bool IsoJolietEnabled() { return g_joliet; }

BOOL BuildIsoSession(uint32_t start, const IsoBuildSettings& settings, SessionImage& image,
                     std::string& error)
{
    EngineLock lock;
    ResetDatabase();
    g_longNames = settings.longNames;
    bool jolietBefore = g_joliet;
    g_joliet = settings.joliet;
    int accepted = g_isoParseTree ? g_isoParseTree() : 0;
    g_joliet = jolietBefore;
    if (!g_isoParseTree) {
        error = "No file tree was given for the session.";
        return FALSE;
    }
    if (!accepted || g_badNames) {
        error = "The session holds names that the file system does not allow.";
        return FALSE;
    }
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    std::vector<DbDir>& dirs = Dirs();
    if (dirs[0].time == 0)
        dirs[0].time = now;

    Tree primary;
    Tree joliet;
    joliet.joliet = true;
    std::vector<Tree*> trees = {&primary};
    if (settings.joliet)
        trees.push_back(&joliet);
    // Volume descriptors at 16..19 of the session, then path tables, directories, file data.
    auto placeAll = [&]() {
        uint32_t sector = start + 20;
        for (Tree* tree : trees) {
            tree->lTable = sector;
            sector += (tree->pathTableSize + kSectorSize - 1) / kSectorSize;
            tree->mTable = sector;
            sector += (tree->pathTableSize + kSectorSize - 1) / kSectorSize;
        }
        for (Tree* tree : trees) {
            for (int d : tree->order) {
                tree->dirExtent[d] = sector;
                sector += tree->dirSectors[d];
            }
        }
        return sector;
    };
    for (Tree* tree : trees)
        BuildTree(*tree, settings.longNames);
    uint32_t dataStart = placeAll();
    // New data was placed by the caller from the volume origin (0); it follows the directories.
    image.files.clear();
    for (DbDir& dir : dirs) {
        for (DbEntry& e : dir.entries) {
            if ((e.mode & OV_MODE_DIRECTORY) || !e.newData)
                continue;
            // ISO 9660 records sizes in 32 bits: a larger file would be cut short on the disc.
            WIN32_FILE_ATTRIBUTE_DATA attributes;
            if (!GetFileAttributesExA(e.source.c_str(), GetFileExInfoStandard, &attributes)) {
                error = "The file cannot be read: " + e.source;
                return FALSE;
            }
            if (attributes.nFileSizeHigh != 0) {
                error = "The file is too large for an ISO 9660 disc: " + e.source;
                return FALSE;
            }
            e.location += dataStart;
            SessionImage::FileExtent extent;
            extent.sector = e.location;
            extent.size = e.size;
            extent.source = e.source;
            image.files.push_back(extent);
        }
    }
    for (Tree* tree : trees)
        BuildTree(*tree, settings.longNames);
    placeAll();
    uint32_t end = dataStart + g_fileBlocks;
    uint32_t bootSectors = 0;
    const bool bootable = BootImageSectors(&bootSectors);
    const uint32_t catalogSector = end;
    if (bootable)
        end += 1 + bootSectors;
    image.start = start;
    image.length = end - start;
    image.descriptorKind = OVD_DESCRIPTORS_ISO;
    image.blocks.clear();
    image.blocks[start + 16] = VolumeDescriptor(primary, 1, end, settings.label, settings.longNames, now);
    uint32_t vd = start + 17;
    if (bootable) {
        std::vector<uint8_t> bootRecord;
        PlaceBootImage(catalogSector, image, bootRecord);
        image.blocks[vd++] = bootRecord;
    }
    if (settings.joliet)
        image.blocks[vd++] = VolumeDescriptor(joliet, 2, end, settings.label, settings.longNames, now);
    std::vector<uint8_t> terminator(kSectorSize, 0);
    terminator[0] = 255;
    memcpy(&terminator[1], "CD001", 5);
    terminator[6] = 1;
    image.blocks[vd] = terminator;
    for (Tree* tree : trees) {
        image.blocks[tree->lTable] = PathTable(*tree, false);
        image.blocks[tree->mTable] = PathTable(*tree, true);
        for (int d : tree->order)
            image.blocks[tree->dirExtent[d]] = DirectoryData(*tree, d);
    }
    return TRUE;
}

extern "C" {

int OVAPI Iso9660GetParseTreeFn(OvParseTreeCallBack* saved)
{
    if (!saved)
        return 0;
    EngineLock lock;
    *saved = g_isoParseTree;
    return 1;
}

int OVAPI Iso9660SetParseTreeFn(OvParseTreeCallBack callback)
{
    EngineLock lock;
    g_isoParseTree = callback;
    return 1;
}

int OVAPI Iso9660GetonTheFly(void)
{
    EngineLock lock;
    return g_onTheFly;
}

int OVAPI Iso9660SetonTheFly(int onTheFly)
{
    EngineLock lock;
    g_onTheFly = onTheFly ? 1 : 0;
    return 1;
}

int OVAPI IsoCheckDirName(const char* name)
{
    EngineLock lock;
    return CheckName(name, false);
}

int OVAPI IsoCheckFileName(const char* name)
{
    EngineLock lock;
    return CheckName(name, true);
}

// Names that the 95/NT family of systems accepts: no forbidden character, at most 255 bytes,
// no trailing blank or dot.
int OVAPI IsoCheckName95NT4(const char* name, int)
{
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 1;
    size_t length = strlen(name);
    if (HasForbiddenCharacter(name) || length > 255 || name[length - 1] == ' ' ||
        name[length - 1] == '.')
        return 1;
    return 0;
}

int OVAPI IsoGetExtention(int extension)
{
    EngineLock lock;
    if (extension == OV_ISO_EXTENSION_JOLIET)
        return g_joliet ? 1 : 0;
    if (extension == OV_ISO_EXTENSION_MODE2)
        return g_mode2 ? 1 : 0;
    return 0;
}

int OVAPI IsoSetExtention(int extension, int value)
{
    EngineLock lock;
    if (extension == OV_ISO_EXTENSION_JOLIET)
        g_joliet = value != 0;
    else if (extension == OV_ISO_EXTENSION_MODE2)
        g_mode2 = value != 0;
    else
        return 0;
    return 1;
}

int OVAPI IsoSetSpecial(int special, int value)
{
    EngineLock lock;
    if (special < 0 || special >= 8)
        return 0;
    g_special[special] = value;
    return 1;
}

int OVAPI IsofAddFileBlocks(int blocks)
{
    EngineLock lock;
    if (blocks < 0)
        return 0;
    g_fileBlocks += static_cast<uint32_t>(blocks);
    return 1;
}

int OVAPI IsofAddPathTblSize(int bytes)
{
    EngineLock lock;
    g_pathTableSize += static_cast<uint32_t>(bytes > 0 ? bytes : 0);
    return 1;
}

int OVAPI IsofAddPathTblSizePD(int bytes)
{
    EngineLock lock;
    g_pathTableSize += static_cast<uint32_t>(bytes > 0 ? bytes : 0);
    return 1;
}

int OVAPI IsofGetFileBlocks(void)
{
    EngineLock lock;
    return static_cast<int>(g_fileBlocks);
}

int OVAPI IsofSrcAddPath(const char* sourcePath, uint32_t)
{
    EngineLock lock;
    g_pendingNew = sourcePath && *sourcePath;
    PendingSource() = g_pendingNew ? sourcePath : "";
    return 1;
}

int OVAPI IsofTreeGetBadTree(void)
{
    EngineLock lock;
    return g_badNames;
}

// New data is placed from the origin 0; the session's layout moves it behind the directories.
int OVAPI IsofVolumeGetOrigin(void) { return 0; }

int OVAPI BadFileName(int, const char* relativePath)
{
    EngineLock lock;
    ++g_badNames;
    Report(std::string("The file name is not allowed on the disc: ") + (relativePath ? relativePath : ""));
    return 1;
}

int OVAPI BadDirName(int, const char* relativePath)
{
    EngineLock lock;
    ++g_badNames;
    Report(std::string("The folder name is not allowed on the disc: ") + (relativePath ? relativePath : ""));
    return 1;
}

int OVAPI DBDirGetCount(void)
{
    EngineLock lock;
    return static_cast<int>(Dirs().size());
}

// Directories are numbered in the order they are added, from the count before.
int OVAPI DBDirAdd(int parent, const char* name, int, const char*)
{
    EngineLock lock;
    if (!ValidDir(parent) || !name || !*name)
        return -1;
    DbDir dir;
    dir.parent = parent;
    dir.name = name;
    Dirs().push_back(dir);
    return static_cast<int>(Dirs().size() - 1);
}

int OVAPI DBDirSetInfo(int dir, uint32_t time, uint32_t mode)
{
    EngineLock lock;
    if (!ValidDir(dir))
        return 0;
    Dirs()[dir].time = time;
    Dirs()[dir].mode = mode;
    return 1;
}

int OVAPI DBDirSetOwner(int dir, uint32_t, uint32_t)
{
    EngineLock lock;
    return ValidDir(dir) ? 1 : 0;
}

int OVAPI DBFileCreate(int dir)
{
    EngineLock lock;
    if (!ValidDir(dir))
        return 0;
    Dirs()[dir].entries.clear();
    return 1;
}

int OVAPI DBFileAdd(int dir, const char* name, uint32_t location, uint32_t size, uint32_t time,
                    uint32_t mode, const char*)
{
    EngineLock lock;
    if (!ValidDir(dir) || !name || !*name)
        return -1;
    DbEntry entry;
    entry.name = name;
    entry.location = location;
    entry.size = size;
    entry.time = time;
    entry.mode = mode;
    if (!(mode & OV_MODE_DIRECTORY)) {
        entry.newData = g_pendingNew;
        entry.source = PendingSource();
    }
    g_pendingNew = false;
    PendingSource().clear();
    Dirs()[dir].entries.push_back(entry);
    return static_cast<int>(Dirs()[dir].entries.size() - 1);
}

int OVAPI DBFileSave(int dir)
{
    EngineLock lock;
    return ValidDir(dir) ? 1 : 0;
}

int OVAPI DBFileSetOwner(int dir, int file, uint32_t, uint32_t)
{
    EngineLock lock;
    return (ValidDir(dir) && file >= 0 && static_cast<size_t>(file) < Dirs()[dir].entries.size()) ? 1 : 0;
}

// 1 when the directory already holds an entry of that name (case-insensitive), else 0.
int OVAPI DBFileExist(int dir, const char* name)
{
    EngineLock lock;
    if (!ValidDir(dir) || !name)
        return 0;
    for (const DbEntry& entry : Dirs()[dir].entries) {
        if (_stricmp(entry.name.c_str(), name) == 0)
            return 1;
    }
    return 0;
}

// A path problem of the program's tree: 2254 (a path longer than the system allows) is
// reported only; the others (2205 a name that exists on the disc already, 2256 a file too
// large for the file system) refuse the tree.
int OVAPI IsofErrorFile(int code, int, const char* path)
{
    EngineLock lock;
    if (code != 2254)
        ++g_badNames;
    char line[64];
    sprintf(line, "Error %d: ", code);
    Report(std::string(line) + (path ? path : "") + "\n");
    return 1;
}

int OVAPI TooDeepPath(int, const char* relativePath)
{
    EngineLock lock;
    Report(std::string("The folder lies too deep and is left out: ") + (relativePath ? relativePath : "") + "\n");
    return 1;
}

} // extern "C"
