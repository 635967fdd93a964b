// File systems of data sessions as outside readers take them: a DVD's UDF 1.02 volume with its
// ISO 9660 part (udfinfo, 7z, isoinfo, xorriso and a descriptor check written from ECMA-167),
// conforming names in the primary tree of a Joliet CD and of the ISO 9660 levels, and UDF
// volumes that other programs make, read by the engine's UDF walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdio.h>
#include <string.h>

#include "CdUserImage.h"
#include "DiscProgram.h"
#include "DiscTools.h"
#include "UdfVolumeCheck.h"

namespace {

// The system time in whole seconds, as the engine stamps an image.
ULONGLONG WholeSecondsNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return ((ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000000ull;
}

std::string Utf8(const std::string& ansi)
{
    wchar_t wide[1024];
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, 1024);
    char out[3072];
    if (n <= 0 || WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, sizeof(out), nullptr, nullptr) <= 0)
        return std::string();
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The names isoinfo lists, without "." and ".."; of folders only with kind 'd', of files only
// with kind '-'.
std::vector<std::string> ListedNames(const std::string& listing, char kind = 0)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find('\n', pos);
        if (end == std::string::npos)
            end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 1;
        size_t at = line.find("]  ");
        if (at == std::string::npos || (kind != 0 && line[0] != kind))
            continue;
        std::string name = line.substr(at + 3);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
            name.pop_back();
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

bool IsDCharacters(const std::string& text)
{
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// A level 1 identifier as ECMA-119 has it: NAME.EXT;1 (8 and 3 d-characters) or a folder name
// of 8 d-characters.
bool IsLevel1Identifier(const std::string& id, bool folder)
{
    if (folder)
        return !id.empty() && id.size() <= 8 && IsDCharacters(id);
    size_t dot = id.find('.'), semicolon = id.find(';');
    if (dot == std::string::npos || semicolon == std::string::npos || id.substr(semicolon) != ";1")
        return false;
    std::string base = id.substr(0, dot), ext = id.substr(dot + 1, semicolon - dot - 1);
    return (!base.empty() || !ext.empty()) && base.size() <= 8 && ext.size() <= 3 && IsDCharacters(base) &&
           IsDCharacters(ext);
}

class EngineUdfTest : public RecorderPairTest {
protected:
    // A host tool's output, run with UTF-8 names.
    std::string Tool(const std::string& command)
    {
        return RunHost("LC_ALL=C.UTF-8 " + command, m_sources + "\\tool.txt");
    }
    // The quoted host path of a DVD's image.
    std::string HostImage(const std::string& mediumFolder) { return Quoted(mediumFolder + "\\Disc.img"); }
    static std::string Quoted(const std::string& path) { return "'" + UnixPath(path) + "'"; }
    static std::set<std::string> FolderNames(const std::string& listing)
    {
        std::vector<std::string> folders = ListedNames(listing, 'd');
        return std::set<std::string>(folders.begin(), folders.end());
    }
    // Puts an image made elsewhere on the DVD recorder's medium as its one session.
    void PutOnDvd(const std::string& image, const char* kind = "DVD+R", const char* state = "Closed")
    {
        char text[256];
        sprintf(text,
                "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=%s\r\nState=%s\r\nSessions=1\r\n"
                "[Session1]\r\nStart=0\r\nLength=%u\r\nComplete=1\r\n",
                kind, state, unsigned(image.size() / 2048));
        WriteFileBytes(m_dvdFolder + "\\Disc.img", image);
        WriteFileBytes(m_dvdFolder + "\\Medium.ini", text);
    }
};

// The names and data that the engine's UDF walk hands over.
struct UdfNames {
    std::vector<std::string> names;     // system code page
    std::string volume;
    std::vector<std::pair<std::string, std::pair<uint32_t, uint64_t>>> files;  // name, sector, size
    uint32_t partitionStart = 0;
    std::string pendingName;

    static int OVAPI Callback(const void* descriptor, const void*, void* context)
    {
        UdfNames* walk = static_cast<UdfNames*>(context);
        const uint8_t* d = static_cast<const uint8_t*>(descriptor);
        auto u32 = [](const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); };
        const int tag = d[0] | (d[1] << 8);
        if (tag == 5) {
            walk->partitionStart = u32(d + 188);
        } else if (tag == 256) {
            char text[128];
            OV(utlUdfNameToSystem)(d + 112, 128, text, 128);
            walk->volume = text;
        } else if (tag == 257 && d[19]) {
            char text[256];
            OV(utlUdfNameToSystem)(d + 38 + (d[36] | (d[37] << 8)), d[19], text, sizeof(text));
            walk->names.push_back(text);
            walk->pendingName = text;
        } else if (tag == 261 && d[27] == 5) {
            const uint32_t ea = u32(d + 168);
            const uint64_t size = u32(d + 56) | (uint64_t(u32(d + 60)) << 32);
            const uint32_t form = d[34] & 7;
            const uint32_t sector = form == 3 || size == 0 ? 0 : walk->partitionStart + u32(d + 176 + ea + 4);
            walk->files.push_back({walk->pendingName, {sector, size}});
        }
        return 1;
    }
};

TEST_F(EngineUdfTest, DvdSessionIsUdf102WithAnIsoPartThatOutsideReadersTake)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    const std::string accented = "caf\xE9 r\xE9sum\xE9.txt";
    const std::string euro = "price \x80 list.txt";   // beyond Latin-1: 16-bit identifiers
    const std::string longName = "a long file name with spaces that goes on past sixty-six characters.bin";
    struct Source {
        std::string path;    // on the disc, "\" between the parts
        std::string file;
        uint64_t size;
    };
    std::vector<Source> sources = {
        {accented, MakeSourceFile(m_sources, "a.bin", 5, 1), 5},
        {euro, MakeSourceFile(m_sources, "b.bin", 3000, 2), 3000},
        {"empty.txt", MakeSourceFile(m_sources, "c.bin", 0, 3), 0},
        {"Sub Folder\\" + longName, MakeSourceFile(m_sources, "d.bin", 70000, 4), 70000},
        {"Sub Folder\\Inner\\x.dat", MakeSourceFile(m_sources, "e.bin", 4096, 5), 4096},
    };
    TreeNode root;
    root.AddFile(accented, sources[0].file, 5);
    root.AddFile(euro, sources[1].file, 3000);
    root.AddFile("empty.txt", sources[2].file, 0);
    TreeNode& sub = root.AddFolder("Sub Folder");
    sub.AddFile(longName, sources[3].file, 70000);
    sub.AddFolder("Inner").AddFile("x.dat", sources[4].file, 4096);
    SessionRequest request;
    request.label = "Holiday 2024";
    ASSERT_TRUE(RecordSession(m_dvd, root, request));

    // The descriptors, counts, names and data as the standard has them.
    const std::string image = FileBytes(m_dvdFolder + "\\Disc.img");
    UdfVolumeFacts facts = CheckUdfVolume(image);
    EXPECT_TRUE(facts.faults.empty()) << Joined(facts.faults);
    EXPECT_GT(facts.tagsChecked, 20u);
    EXPECT_EQ(0x0102, facts.revision);
    EXPECT_EQ("Holiday 2024", facts.logicalVolume);
    EXPECT_EQ(5u, facts.integrityFiles);
    EXPECT_EQ(3u, facts.integrityFolders);
    EXPECT_EQ((std::vector<std::string>{"/Sub Folder", "/Sub Folder/Inner"}), facts.folders);
    for (const Source& s : sources) {
        std::string path = "/" + Utf8(s.path);
        std::replace(path.begin(), path.end(), '\\', '/');
        ASSERT_EQ(1u, facts.files.count(path)) << path;
        EXPECT_TRUE(facts.files[path] == FileBytes(s.file)) << path;
    }

    // Outside readers of UDF: udfinfo, and 7z, which extracts the tree byte for byte.
    const std::string udfinfo = Tool("/usr/bin/udfinfo " + HostImage(m_dvdFolder));
    for (const char* line : {"label=Holiday 2024", "udfrev=1.02", "numfiles=5", "numdirs=3", "integrity=closed"})
        EXPECT_NE(std::string::npos, udfinfo.find(line)) << line << "\n" << udfinfo;
    const size_t uuid = udfinfo.find("uuid=");
    ASSERT_NE(std::string::npos, uuid) << udfinfo;
    EXPECT_EQ(std::string::npos, udfinfo.substr(uuid + 5, 16).find_first_not_of("0123456789abcdef")) << udfinfo;
    const std::string listing = Tool("/usr/bin/7z l " + HostImage(m_dvdFolder));
    EXPECT_NE(std::string::npos, listing.find("Type = Udf")) << listing;
    for (const Source& s : sources) {
        std::string path = Utf8(s.path);
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_NE(std::string::npos, listing.find(path)) << path << "\n" << listing;
    }
    const std::string out = m_sources + "\\extracted";
    Tool("/usr/bin/7z x -y -o'" + UnixPath(m_sources) + "/extracted' " + HostImage(m_dvdFolder));
    for (const Source& s : sources)
        EXPECT_TRUE(SameBytes(FileBytes(s.file), FileBytes(out + "\\" + s.path))) << s.path;

    // The ISO 9660 part: conforming names in the primary tree, long ones in Joliet, the same data.
    const std::string primary = Tool("/usr/bin/isoinfo -l -i " + HostImage(m_dvdFolder));
    std::vector<std::string> files = ListedNames(primary, '-');
    std::set<std::string> folders = FolderNames(primary);
    EXPECT_EQ(5u, files.size()) << primary;
    EXPECT_EQ((std::set<std::string>{"SUB_FOLD", "INNER"}), folders) << primary;
    for (const std::string& id : files)
        EXPECT_TRUE(IsLevel1Identifier(id, false)) << id;
    const std::string header = Tool("/usr/bin/isoinfo -d -i " + HostImage(m_dvdFolder));
    EXPECT_NE(std::string::npos, header.find("Volume id: HOLIDAY_2024")) << header;
    const std::string joliet = Tool("/usr/bin/isoinfo -J -l -i " + HostImage(m_dvdFolder));
    for (const std::string& name : {accented, longName, std::string("Sub Folder"), std::string("x.dat")})
        EXPECT_NE(std::string::npos, joliet.find(name)) << name << "\n" << joliet;
    const std::string extracted = m_sources + "\\x.dat";
    const std::string xorriso = Tool("/usr/bin/xorriso -osirrox on -indev " + HostImage(m_dvdFolder) +
                                     " -find / -type f -- -extract '/Sub Folder/Inner/x.dat' " + Quoted(extracted));
    EXPECT_NE(std::string::npos, xorriso.find("'/Sub Folder/Inner/x.dat'")) << xorriso;
    EXPECT_TRUE(SameBytes(FileBytes(sources[4].file), FileBytes(extracted)));

    // The engine's own readers: the UDF walk and the ISO 9660 descriptor.
    UdfNames walk;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfNames::Callback), &walk, -1));
    EXPECT_EQ("Holiday 2024", walk.volume);
    EXPECT_EQ(7u, walk.names.size());
    EXPECT_NE(walk.names.end(), std::find(walk.names.begin(), walk.names.end(), euro));
    uint32_t d[8];
    char id[32];
    EXPECT_NE(0, OV(IsofGetPVDParam)(m_dvd, 0, d, nullptr, nullptr, id));
}

TEST_F(EngineUdfTest, UdfWithoutJolietHasOnlyConformingIsoNamesBesideIt)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD-R"));
    TreeNode root;
    root.AddFile("Quarterly report 2024.pdf", MakeSourceFile(m_sources, "a.bin", 100, 1), 100);
    root.AddFile("quarterly report 2025.pdf", MakeSourceFile(m_sources, "b.bin", 200, 2), 200);
    SessionRequest request;
    request.joliet = false;
    ASSERT_TRUE(RecordSession(m_dvd, root, request));
    const std::string header = Tool("/usr/bin/isoinfo -d -i " + HostImage(m_dvdFolder));
    EXPECT_NE(std::string::npos, header.find("NO Joliet present")) << header;
    const std::string primary = Tool("/usr/bin/isoinfo -l -i " + HostImage(m_dvdFolder));
    std::vector<std::string> files = ListedNames(primary, '-');
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"QUARTERL.PDF;1", "QUARTE_1.PDF;1"}), files) << primary;
    UdfVolumeFacts facts = CheckUdfVolume(FileBytes(m_dvdFolder + "\\Disc.img"));
    EXPECT_TRUE(facts.faults.empty()) << Joined(facts.faults);
    EXPECT_EQ(2u, facts.files.size());
}

// Under ISO 9660 with Joliet the primary tree holds each entry's primary name, or one made from
// the long name, as conforming level 1 identifiers unique in their folder; Joliet keeps the long
// names.
TEST_F(EngineUdfTest, JolietCdPrimaryTreeHoldsConformingNames)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    const std::string source = MakeSourceFile(m_sources, "a.bin", 10, 1);
    struct Case {
        std::string name;
        std::string primary;     // as the layout gives it, "" for none
        bool folder;
        std::string identifier;  // in the primary tree
    } cases[] = {
        {"readme.txt", "", false, "README.TXT;1"},
        {"My Document.docx", "", false, "MY_DOCUM.DOC;1"},
        {"caf\xE9 r\xE9sum\xE9.txt", "CAFRS~1.TXT", false, "CAFRS_1.TXT;1"},
        {"archive.tar.gz", "", false, "ARCHIVE_.GZ;1"},
        {"README", "", false, "README.;1"},
        {".profile", "", false, "_PROFILE.;1"},
        {"Report 2021.txt", "", false, "REPORT_2.TXT;1"},
        {"Report 2022.txt", "", false, "REPORT_1.TXT;1"},
        {"a name of sixty-six characters, which no ISO 9660 level allows.txt", "", false, "A_NAME_O.TXT;1"},
        {"My Documents", "", true, "MY_DOCUM"},
        {"Photos of the summer", "PHOTOS~1", true, "PHOTOS_1"},
    };
    TreeNode root;
    for (const Case& c : cases) {
        TreeNode& node = c.folder ? root.AddFolder(c.name) : root.AddFile(c.name, source, 10);
        node.primary = c.primary;
    }
    ASSERT_TRUE(RecordSession(m_cd, root, SessionRequest()));
    CdUserImage image(m_cdFolder);
    const std::string primary = Tool("/usr/bin/isoinfo -l -i " + Quoted(image.Path()));
    const std::string joliet = Tool("/usr/bin/isoinfo -J -l -i " + Quoted(image.Path()));
    std::vector<std::string> listed = ListedNames(primary);
    std::set<std::string> folders = FolderNames(primary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), c.identifier)) << primary;
        EXPECT_EQ(c.folder, folders.count(c.identifier) == 1);
        EXPECT_NE(std::string::npos, joliet.find("]  " + c.name + " ")) << joliet;
    }
    EXPECT_EQ(std::size(cases), listed.size());
    for (const std::string& id : listed)
        EXPECT_TRUE(IsLevel1Identifier(id, folders.count(id) == 1)) << id;
}

// A UDF identifier holds at most 255 bytes: a name of 200 characters beyond Latin-1 (two bytes
// each) refuses the session with the path, and nothing is written.
TEST_F(EngineUdfTest, NameTooLongForUdfRefusesTheSession)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    EngineEvents events;
    events.Register();
    TreeNode root;
    root.AddFolder("Folder").AddFile(std::string(195, 'a') + "\x80.txt", MakeSourceFile(m_sources, "a.bin", 10, 1), 10);
    EXPECT_FALSE(RecordSession(m_dvd, root, SessionRequest()));
    EngineEvents::Unregister();
    const std::string reports = Joined(events.reports);
    EXPECT_NE(std::string::npos, reports.find("The name is too long for the UDF file system: Folder\\aaa")) << reports;
    _tagCdrDiscInfo info = {};
    ASSERT_NE(0, OV(CdrGetDiscInfo)(m_dvd, &info));
    EXPECT_EQ(uint32_t(OV_DISC_BLANK), info.dwDiscState);
}

// ISO 9660 level 1 and level 2 names without Joliet: the names the layout gives stand in the
// primary tree when they keep the level's rules; others refuse the tree.
TEST_F(EngineUdfTest, IsoLevelNamesFollowTheirRules)
{
    const std::string source = MakeSourceFile(m_sources, "a.bin", 10, 1);
    struct Case {
        int level;
        std::string name;
        bool folder;
        bool accepted;
    } cases[] = {
        {1, "README.TXT", false, true},
        {1, "DATA_01", true, true},
        {1, "LONGNAME1.TXT", false, false},
        {1, "READ ME.TXT", false, false},
        {1, "readme.txt", false, false},
        {1, "A.B.C", false, false},
        {2, "A_LONGER_NAME_OF_LEVEL_TWO.TXT", false, true},
        {2, "A_FOLDER_NAME_OF_THIRTY_ONE_CH", true, true},
        {2, "A_NAME_OF_LEVEL_TWO_TOO_LONG_X.TXT", false, false},
        {2, "LOWER_case.TXT", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
        TreeNode root;
        if (c.folder)
            root.AddFolder(c.name);
        else
            root.AddFile(c.name, source, 10);
        SessionRequest request;
        request.joliet = false;
        request.longNames = false;
        request.isoLevel = c.level;
        EXPECT_EQ(c.accepted, RecordSession(m_cd, root, request));
        if (c.accepted) {
            CdUserImage image(m_cdFolder);
            const std::string listing = Tool("/usr/bin/isoinfo -l -i " + Quoted(image.Path()));
            EXPECT_NE(std::string::npos, listing.find("]  " + c.name + (c.folder ? " " : ";1 "))) << listing;
        }
        ASSERT_TRUE(Medium(m_cdFolder, "remove"));
    }
}

// UDF volumes that other programs make: the file set descriptor in block 0 of a partition that
// begins behind the anchor (genisoimage), and in block 1 with folders recorded inside their file
// entries (mkudffs).
TEST_F(EngineUdfTest, UdfVolumesOfOtherProgramsAreWalkedWithTheirNames)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    const std::string tree = m_sources + "\\tree";
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "\\Sub Folder").c_str(), nullptr);
    const std::string accented = "caf\xE9 r\xE9sum\xE9.txt";
    const std::string a = MakeSourceFile(tree, accented, 5000, 1);
    MakeSourceFile(tree + "\\Sub Folder", "a long file name with spaces.bin", 3, 2);
    const std::string made = m_sources + "\\made.iso";
    Tool("/usr/bin/genisoimage -quiet -input-charset utf-8 -udf -J -V 'Outside Volume' -o '" + UnixPath(made) +
         "' '" + UnixPath(tree) + "'");
    std::string image = FileBytes(made);
    ASSERT_GT(image.size(), 300u * 2048) << "genisoimage made no image";
    PutOnDvd(image);
    UdfNames walk;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfNames::Callback), &walk, -1));
    EXPECT_GT(walk.partitionStart, 256u);
    EXPECT_EQ("Outside Volume", walk.volume);
    std::vector<std::string> names = walk.names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Sub Folder", "a long file name with spaces.bin", accented}), names);
    for (const auto& file : walk.files) {
        if (file.first == accented) {
            EXPECT_EQ(5000u, file.second.second);
            EXPECT_TRUE(SameBytes(FileBytes(a), ReadDiscData(m_dvd, file.second.first, 5000)));
        }
    }

    const std::string formatted = m_sources + "\\formatted.img";
    Tool("/usr/sbin/mkudffs --new-file --media-type=dvd --udfrev=1.02 --blocksize=2048 --label='Outside Label' '" +
         UnixPath(formatted) + "' 2000");
    image = FileBytes(formatted);
    ASSERT_EQ(2000u * 2048, image.size()) << "mkudffs made no image";
    PutOnDvd(image);
    UdfNames empty;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfNames::Callback), &empty, -1));
    EXPECT_EQ("Outside Label", empty.volume);
    EXPECT_TRUE(empty.names.empty());
}

// A UDF session as older builds wrote it: the recognition sequence from sector 16 without ISO
// 9660 descriptors in front, one anchor, the file set descriptor at 257 of a partition from
// sector 0. The engine's walk still reads it.
TEST_F(EngineUdfTest, UdfSessionOfAnOlderBuildIsRead)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    const std::string a = MakeSourceFile(m_sources, "a.bin", 3000, 1);
    TreeNode root;
    root.AddFolder("Backup Data").AddFile("catalog.fcb", a, 3000);
    ASSERT_TRUE(RecordSession(m_dvd, root, SessionRequest()));
    std::string image = FileBytes(m_dvdFolder + "\\Disc.img");
    size_t bea = image.find(std::string("\0BEA01\1", 7), 16 * 2048);
    ASSERT_EQ(0u, bea % 2048);
    const std::string recognition = image.substr(bea, 3 * 2048);
    image.replace(16 * 2048, bea + 3 * 2048 - 16 * 2048, std::string(bea + 3 * 2048 - 16 * 2048, '\0'));
    image.replace(16 * 2048, recognition.size(), recognition);
    image.resize(image.size() - 2048);   // the closing anchor
    WriteFileBytes(m_dvdFolder + "\\Disc.img", image);
    UdfNames walk;
    ASSERT_EQ(1, OV(Udf102ParseExecEx)(m_dvd, 0, 0x100000, reinterpret_cast<void*>(&UdfNames::Callback), &walk, -1));
    EXPECT_EQ((std::vector<std::string>{"Backup Data", "catalog.fcb"}), walk.names);
    ASSERT_EQ(1u, walk.files.size());
    EXPECT_TRUE(SameBytes(FileBytes(a), ReadDiscData(m_dvd, walk.files[0].second.first, 3000)));
}

// A DVD-RAM whose first session holds ISO 9660 alone (as older builds and other programs wrote
// DVDs): sector 256 may hold that session's data, so a new session leads readers to itself
// through its ISO 9660 descriptors only, and the old data stays.
TEST_F(EngineUdfTest, RewritableDvdOfAnIsoSessionKeepsItsDataUnderANewSession)
{
    const std::string tree = m_sources + "\\tree";
    CreateDirectoryA(tree.c_str(), nullptr);
    const std::string old = MakeSourceFile(tree, "OLD.BIN", 600000, 3);
    const std::string made = m_sources + "\\old.iso";
    Tool("/usr/bin/genisoimage -quiet -J -o '" + UnixPath(made) + "' '" + UnixPath(tree) + "'");
    std::string image = FileBytes(made);
    ASSERT_GT(image.size(), 257u * 2048);
    PutOnDvd(image, "DVD-RAM", "Appendable");
    const std::string sector256 = image.substr(256 * 2048, 2048);

    TreeNode root;
    root.AddFile("new.bin", MakeSourceFile(m_sources, "b.bin", 100, 4), 100);
    ASSERT_TRUE(RecordSession(m_dvd, root, SessionRequest()));
    const std::string after = FileBytes(m_dvdFolder + "\\Disc.img");
    EXPECT_TRUE(after.substr(256 * 2048, 2048) == sector256);
    const std::string joliet = Tool("/usr/bin/isoinfo -J -l -i " + HostImage(m_dvdFolder));
    EXPECT_NE(std::string::npos, joliet.find("new.bin")) << joliet;
    for (uint32_t s = 16; s < 32; ++s) {
        const std::string id = after.substr(s * 2048 + 1, 5);
        EXPECT_TRUE(id != "BEA01" && id != "NSR02" && id != "TEA01") << "sector " << s;
    }
}

// The disc image command writes the data track from sector 0: a DVD's as a UDF volume with its
// ISO 9660 part, a CD's in 2048-byte sectors or, raw, as mode 1 sectors whose sync, header, EDC
// and parity the sector checker takes, around the same user bytes.
TEST_F(EngineUdfTest, ImageFilesHoldTheDataTrackInWholeSectors)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    const std::string accented = "caf\xE9 r\xE9sum\xE9.txt";
    const std::string a = MakeSourceFile(m_sources, "a.bin", 70000, 1);
    TreeNode root;
    root.AddFolder("Sub Folder").AddFile(accented, a, 70000);

    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    SessionRequest request;
    request.label = "Image Test";
    request.imageFile = m_sources + "\\dvd.iso";
    ASSERT_TRUE(RecordSession(m_dvd, root, request));
    UdfVolumeFacts facts = CheckUdfVolume(FileBytes(request.imageFile));
    EXPECT_TRUE(facts.faults.empty()) << Joined(facts.faults);
    EXPECT_EQ("Image Test", facts.logicalVolume);
    EXPECT_TRUE(facts.files["/Sub Folder/" + Utf8(accented)] == FileBytes(a));

    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    // The images carry their write time in whole seconds: both are written within one second
    // (written again when a second began between them), so their bytes can be compared.
    std::string cooked, raw;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ULONGLONG second = WholeSecondsNow();
        request.imageFile = m_sources + "\\cd.iso";
        request.rawImage = false;
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        cooked = FileBytes(request.imageFile);
        request.imageFile = m_sources + "\\cd.bin";
        request.rawImage = true;
        ASSERT_TRUE(RecordSession(m_cd, root, request));
        raw = FileBytes(request.imageFile);
        if (WholeSecondsNow() == second)
            break;
    }
    ASSERT_GT(cooked.size(), 35u * 2048);
    ASSERT_EQ(cooked.size() / 2048 * 2352, raw.size());
    bool same = true;
    for (size_t s = 0; s < cooked.size() / 2048; ++s)
        same = same && raw.compare(s * 2352 + 16, 2048, cooked, s * 2048, 2048) == 0;
    EXPECT_TRUE(same);
    WriteFileBytes(m_sources + "\\cd.cue", "FILE \"cd.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    const std::string report = Tool("python3 '" FC_SOURCE_DIR "/tools/check-cd-sectors' " +
                                    Quoted(m_sources + "\\cd.cue") + "; echo \"exit $?\"");
    EXPECT_NE(std::string::npos, report.find("exit 0")) << report;
    EXPECT_NE(std::string::npos, report.find(std::to_string(cooked.size() / 2048) + " data sectors checked (mode 1 ")) << report;
}

} // namespace
