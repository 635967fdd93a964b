// ISO 9660 image building: the file database that the parse-tree callback fills, name checks,
// and the layout of a session with the primary tree and, when switched on, the Joliet tree.
// Sessions are written with absolute sector numbers, so a later session lists files of earlier
// ones where they lie.
#include "IsoVolume.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "OvDevice.h"

namespace {

std::vector<IsoDirectory>* g_dirs = nullptr;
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

std::vector<IsoDirectory>& Dirs()
{
    if (!g_dirs)
        g_dirs = new std::vector<IsoDirectory>();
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
    Dirs().push_back(IsoDirectory());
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

// A name of d-characters within the limits of the level: level 1 8.3 (folders 8), level 2 up
// to 30 for name and extension together (folders 31).
bool IsLevelName(const std::string& name, bool file, int level)
{
    size_t dot = file ? name.find('.') : std::string::npos;
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() && ext.empty())
        return false;
    if (level <= 1 ? (base.empty() || base.size() > 8 || ext.size() > 3)
                   : base.size() + ext.size() > (file ? 30u : 31u))
        return false;
    for (char c : base + ext) {
        if (!IsDChar(c))
            return false;
    }
    return true;
}

int g_primaryLevel = 0;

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
    if (g_primaryLevel != 0)
        return IsLevelName(name, file, g_primaryLevel) ? 1 : 0;
    return length <= 207 ? 1 : 0;
}

} // namespace

bool IsoJolietEnabled() { return g_joliet; }

BOOL BuildIsoSession(uint32_t start, const IsoBuildSettings& settings, SessionImage& image,
                     std::string& error)
{
    EngineLock lock;
    ResetDatabase();
    g_primaryLevel = settings.primaryLevel;
    bool jolietBefore = g_joliet;
    g_joliet = settings.joliet;
    int accepted = g_isoParseTree ? g_isoParseTree() : 0;
    g_joliet = jolietBefore;
    g_primaryLevel = 0;
    if (!g_isoParseTree) {
        error = "No file tree was given for the session.";
        return FALSE;
    }
    if (!accepted || g_badNames) {
        error = "The session holds names that the file system does not allow.";
        return FALSE;
    }
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    std::vector<IsoDirectory>& dirs = Dirs();
    if (dirs[0].time == 0)
        dirs[0].time = now;

    // Beside a Joliet tree the primary tree takes conforming names, of level 1 unless a level
    // was asked for.
    IsoPrimaryNames names = settings.primaryLevel == 2   ? kPrimaryLevel2
                            : settings.primaryLevel == 1 ? kPrimaryLevel1
                                                         : kPrimaryAsGiven;
    if (settings.joliet && names == kPrimaryAsGiven)
        names = kPrimaryLevel1;
    IsoVolumeLayout layout(dirs, settings.joliet, names, g_special[4] == 0);  // relaxed names (special 4) go without versions
    // Volume descriptors from 16 of the session (primary, boot record, Joliet, terminator), then
    // path tables, directories and the new file data, placed by the caller from the origin 0.
    const uint32_t dataStart = layout.Place(start + 20);
    image.files.clear();
    for (IsoDirectory& dir : dirs) {
        for (IsoFileEntry& e : dir.entries) {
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
    std::vector<uint8_t> bootRecord;
    if (bootable)
        PlaceBootImage(catalogSector, image, bootRecord);
    layout.PutDescriptors(image, start, end, settings.label, bootable ? &bootRecord : nullptr, now);
    layout.PutTrees(image);
    return TRUE;
}

BOOL BuildDataSession(const uint8_t* elementRecord, const uint8_t* isoHeader, uint32_t start, bool dvd,
                      SessionImage& image, std::string& error)
{
    char label[33] = {};
    memcpy(label, isoHeader + OV_ISO_HEADER_LABEL, 32);
    if (dvd || GetRecordDword(elementRecord, OV_ELEMENT_FILE_SYSTEM) == OV_FS_UDF102)
        return BuildUdfSession(start, label, IsoJolietEnabled(), image, error);
    IsoBuildSettings settings;
    settings.joliet = IsoJolietEnabled();
    if (GetRecordDword(isoHeader, OV_ISO_HEADER_NAMES) == OV_ISO_NAMES_ISO9660)
        settings.primaryLevel = GetRecordDword(isoHeader, OV_ISO_HEADER_LEVEL) == 2 ? 2 : 1;
    settings.label = label;
    return BuildIsoSession(start, settings, image, error);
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
int OVAPI DBDirAdd(int parent, const char* name, int, const char* primaryName)
{
    EngineLock lock;
    if (!ValidDir(parent) || !name || !*name)
        return -1;
    IsoDirectory dir;
    dir.parent = parent;
    dir.name = name;
    dir.primary = primaryName ? primaryName : "";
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
                    uint32_t mode, const char* primaryName)
{
    EngineLock lock;
    if (!ValidDir(dir) || !name || !*name)
        return -1;
    IsoFileEntry entry;
    entry.name = name;
    entry.primary = primaryName ? primaryName : "";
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
    for (const IsoFileEntry& entry : Dirs()[dir].entries) {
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
