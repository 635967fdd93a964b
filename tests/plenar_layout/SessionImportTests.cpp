// Taking over an ISO 9660 session of the disc in a virtual recorder: folders from the path
// table, files from the directories, Joliet names, and damaged path tables refused.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Mutants.h"
#include "OvRecording.h"
#include "TestFiles.h"

namespace {

const int kSector = 2048;
const int kImageSectors = 40;

void PutLe32(std::vector<BYTE>& image, size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = (BYTE)(value >> (8 * i));
}

void PutBoth32(std::vector<BYTE>& image, size_t at, DWORD value)
{
    PutLe32(image, at, value);
    for (int i = 0; i < 4; ++i)
        image[at + 4 + i] = (BYTE)(value >> (8 * (3 - i)));
}

// An identifier as the descriptors store it: ASCII, or UTF-16 big-endian for Joliet.
std::vector<BYTE> Identifier(const std::string& name, bool joliet)
{
    std::vector<BYTE> bytes;
    for (char c : name) {
        if (joliet)
            bytes.push_back(0);
        bytes.push_back((BYTE)c);
    }
    return bytes;
}

// A directory record; id 0 and 1 are the directory itself and its parent.
std::vector<BYTE> DirRecord(const std::vector<BYTE>& id, DWORD extent, DWORD size, BYTE flags)
{
    size_t length = 33 + id.size();
    length += length & 1;
    std::vector<BYTE> record(length, 0);
    record[0] = (BYTE)length;
    PutBoth32(record, 2, extent);
    PutBoth32(record, 10, size);
    const BYTE date[7] = {120, 1, 2, 12, 30, 0, 0};
    memcpy(&record[18], date, 7);
    record[25] = flags;
    record[32] = (BYTE)id.size();
    memcpy(&record[33], id.data(), id.size());
    return record;
}

void PutDirectory(std::vector<BYTE>& image, DWORD sector, const std::vector<std::vector<BYTE>>& records)
{
    size_t at = (size_t)sector * kSector;
    for (const auto& record : records) {
        memcpy(&image[at], record.data(), record.size());
        at += record.size();
    }
}

// The tree \DOCS\SUB with README.TXT, DOCS\A.TXT and DOCS\SUB\B.TXT; path table at base,
// directories at base + 1 to base + 3. Returns the path table's size.
DWORD PutTree(std::vector<BYTE>& image, DWORD base, bool joliet)
{
    const DWORD root = base + 1, docs = base + 2, sub = base + 3;
    const std::vector<BYTE> self = {0}, parent = {1};
    auto name = [&](const char* ascii, const char* jolietName) { return Identifier(joliet ? jolietName : ascii, joliet); };
    PutDirectory(image, root,
                 {DirRecord(self, root, kSector, 2), DirRecord(parent, root, kSector, 2),
                  DirRecord(name("DOCS", "Docs"), docs, kSector, 2),
                  DirRecord(name("README.TXT;1", "readme.txt;1"), 30, 5000, 0)});
    PutDirectory(image, docs,
                 {DirRecord(self, docs, kSector, 2), DirRecord(parent, root, kSector, 2),
                  DirRecord(name("A.TXT;1", "a.txt;1"), 33, 10, 1), DirRecord(name("SUB", "Sub"), sub, kSector, 2)});
    PutDirectory(image, sub,
                 {DirRecord(self, sub, kSector, 2), DirRecord(parent, docs, kSector, 2),
                  DirRecord(name("B.TXT;1", "b.txt;1"), 34, 3000, 0)});
    // Path table: root, DOCS (parent 1), SUB (parent 2).
    size_t at = (size_t)base * kSector;
    auto pathRecord = [&](const std::vector<BYTE>& id, DWORD extent, WORD parentNumber) {
        image[at] = (BYTE)id.size();
        PutLe32(image, at + 2, extent);
        image[at + 6] = (BYTE)parentNumber;
        memcpy(&image[at + 8], id.data(), id.size());
        at += 8 + id.size() + (id.size() & 1);
    };
    pathRecord(self, root, 1);
    pathRecord(name("DOCS", "Docs"), docs, 1);
    pathRecord(name("SUB", "Sub"), sub, 2);
    return (DWORD)(at - (size_t)base * kSector);
}

void PutDescriptor(std::vector<BYTE>& image, DWORD sector, BYTE type, bool joliet, DWORD tableSize, DWORD table)
{
    size_t at = (size_t)sector * kSector;
    image[at] = type;
    memcpy(&image[at + 1], "CD001", 5);
    image[at + 6] = 1;
    if (type == 255)
        return;
    memset(&image[at + 8], ' ', 64);
    std::vector<BYTE> label = Identifier("BACKUP", joliet);
    if (joliet) {
        for (int i = 0; i < 32; i += 2) {
            image[at + 40 + i] = 0;
            image[at + 41 + i] = ' ';
        }
        image[at + 88] = '%';
        image[at + 89] = '/';
        image[at + 90] = 'E';
    }
    memcpy(&image[at + 40], label.data(), label.size());
    PutBoth32(image, at + 80, kImageSectors);
    image[at + 128] = 0;
    image[at + 129] = 8;
    PutBoth32(image, at + 132, tableSize);
    PutLe32(image, at + 140, table);
    std::vector<BYTE> root = DirRecord({0}, table + 1, kSector, 2);
    memcpy(&image[at + 156], root.data(), 34);
    memset(&image[at + 190], ' ', 623);
    memcpy(&image[at + 813], "2020010212300000", 16);
}

// Gives an identifier in the image another of the same length; the offset of its record.
size_t Rename(std::vector<BYTE>& image, const std::string& from, const std::string& to)
{
    auto at = std::search(image.begin(), image.end(), from.begin(), from.end());
    EXPECT_TRUE(at != image.end()) << from;
    std::copy(to.begin(), to.end(), at);
    return (size_t)(at - image.begin()) - 33;
}

// A boot record volume descriptor, as a bootable session carries it.
void PutBootRecord(std::vector<BYTE>& image, DWORD sector)
{
    size_t at = (size_t)sector * kSector;
    image[at] = 0;
    memcpy(&image[at + 1], "CD001", 5);
    image[at + 6] = 1;
    memcpy(&image[at + 7], "EL TORITO SPECIFICATION", 23);
}

// Answers the session question, records the button pane's state and the temporary files, and
// plays the person who puts an ejected disc back (or gives up) when asked to.
class CMediumHost : public CScriptedHost
{
public:
    int ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra = NULL) override
    {
        int nAnswer = CScriptedHost::ShowMessage(nId, nType, pszExtra);
        if (nId == kTxtInsertDiscAgain && m_onInsertAgain)
            return m_onInsertAgain();
        return nAnswer;
    }
    void AddTempFile(LPCTSTR pszPath) override { m_tempFiles.push_back(pszPath); }
    int AskSession(int& nFirstTrack) override
    {
        ++m_nSessionQuestions;
        nFirstTrack = 1;
        return m_nSessionAnswer;
    }
    void EnableButtons(BOOL bEnable) override { m_buttons.push_back(bEnable != FALSE); }
    int m_nSessionAnswer = IDOK;
    int m_nSessionQuestions = 0;
    std::vector<bool> m_buttons;
    std::vector<std::string> m_tempFiles;
    std::function<int()> m_onInsertAgain;
};

class SessionImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mediumFolder = m_recorder.MediumFolder();
        m_image.assign((size_t)kImageSectors * kSector, 0);
    }
    void TearDown() override { m_pDoc.reset(); }

    // Puts the image on the recorder's medium and opens a data layout on it.
    void Insert()
    {
        WriteBytes(m_mediumFolder + "\\Disc.img", m_image);
        StartRecorder("Kind=CD-R\r\nState=Appendable\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=40\r\n"
                      "Complete=1\r\n",
                      "CD-R, CD-RW");
    }
    // Writes the medium state and the recorder configuration, starts the engine afresh and
    // opens a data layout with the recorder.
    void StartRecorder(const std::string& medium, const std::string& media)
    {
        m_pDoc.reset();
        m_nRecorder = m_recorder.Start(medium, media);
        ASSERT_NE(OV_NO_RECORDER, m_nRecorder);
        m_state.m_nRecorder = m_nRecorder;
        m_state.m_bMediumLoaded = TRUE;
        m_state.m_discInfo.dwDiscState = OV_DISC_APPENDABLE;
        m_state.m_savedDiscInfo = m_state.m_discInfo;
        m_state.SetFileSystemType(kFsIsoLevel2);
        m_state.SetProjectType(kProjectData);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    // A DVD+R holding a UDF session of this program: Docs\a.txt and readme.txt from the sources.
    void RecordUdfDisc(CTempTree& sources);
    static void WriteFileBytes(const std::string& path, const std::string& text)
    {
        WriteBytes(path, std::vector<BYTE>(text.begin(), text.end()));
    }
    CTreeData* Folder(CTreeData* pParent, const char* pszName)
    {
        CListData* pEntry = m_pDoc->FindEntryByName(pParent, pszName);
        return pEntry != NULL ? m_pDoc->FindNode(pEntry->m_nFolderId) : NULL;
    }

    CTestRecorder m_recorder{"import"};
    std::string m_mediumFolder;
    std::vector<BYTE> m_image;
    int m_nRecorder = OV_NO_RECORDER;
    CLayoutAppState m_state;
    CMediumHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
};

TEST_F(SessionImportTest, IsoSessionBecomesFoldersAndFilesFromTheDisc)
{
    DWORD tableSize = PutTree(m_image, 18, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 18);
    PutDescriptor(m_image, 17, 255, false, 0, 0);
    Insert();
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.m_messages.empty());
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_STREQ("Data [BACKUP]", pData->m_szName);
    EXPECT_EQ(19u, pData->m_dwDiscLocation);
    EXPECT_EQ(std::vector<std::string>({"DOCS", "README.TXT"}), EntryNames(pData));
    CListData* pReadme = m_pDoc->FindEntryByName(pData, "README.TXT");
    EXPECT_EQ(30u, pReadme->m_dwDiscSector);
    EXPECT_EQ(5000ull, pReadme->GetSize());
    CTreeData* pDocs = Folder(pData, "DOCS");
    ASSERT_NE(nullptr, pDocs);
    EXPECT_EQ(20u, pDocs->m_dwDiscLocation);
    EXPECT_EQ(std::vector<std::string>({"A.TXT", "SUB"}), EntryNames(pDocs));
    EXPECT_NE(0u, m_pDoc->FindEntryByName(pDocs, "A.TXT")->m_findData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
    CTreeData* pSub = Folder(pDocs, "SUB");
    ASSERT_NE(nullptr, pSub);
    EXPECT_EQ(3, pSub->m_nLevel);
    EXPECT_EQ(std::vector<std::string>({"B.TXT"}), EntryNames(pSub));
    EXPECT_EQ(0, m_pDoc->m_nAddedEntries) << "everything comes from the disc";
    EXPECT_EQ(0, m_state.m_nDataSectors);
    EXPECT_EQ(3, m_pDoc->m_nImportDirSectors);
    EXPECT_TRUE(m_state.m_bAppendAllowed);
}

TEST_F(SessionImportTest, JolietNamesArePreferred)
{
    // Descriptors at 16 (primary), 17 (Joliet) and 18 (end); the two trees from 19 and 23.
    DWORD tableSize = PutTree(m_image, 19, false);
    DWORD jolietSize = PutTree(m_image, 23, true);
    PutDescriptor(m_image, 16, 1, false, tableSize, 19);
    PutDescriptor(m_image, 17, 2, true, jolietSize, 23);
    PutDescriptor(m_image, 18, 255, false, 0, 0);
    Insert();
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ(kFsJoliet, m_state.GetFileSystemType());
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_STREQ("Data [BACKUP]", pData->m_szName);
    EXPECT_EQ(std::vector<std::string>({"Docs", "readme.txt"}), EntryNames(pData));
    CTreeData* pDocs = Folder(pData, "Docs");
    ASSERT_NE(nullptr, pDocs);
    EXPECT_EQ(std::vector<std::string>({"Sub", "a.txt"}), EntryNames(pDocs));
}

TEST_F(SessionImportTest, MarksOfTheSessionAreKeptAndToldInOrder)
{
    DWORD tableSize = PutTree(m_image, 19, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 19);
    PutBootRecord(m_image, 17);
    PutDescriptor(m_image, 18, 255, false, 0, 0);
    Rename(m_image, "README.TXT;1", "READMEFILE.T");   // longer than 8.3
    Rename(m_image, "A.TXT;1", "A B.TXT");             // a blank: not an MS-DOS name
    m_image[Rename(m_image, "B.TXT;1", "B.TXT;1") + 25] = 4;   // an associated file
    Insert();
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_EQ(std::vector<UINT>({kTxtImportNames, kTxtImportLongNames, kTxtImportBootable}), m_host.m_messages);
    EXPECT_TRUE(m_state.m_bImportExtension[0]);
    EXPECT_FALSE(m_state.m_bImportExtension[1]);
    EXPECT_TRUE(m_state.m_bImportExtension[2]);
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_EQ(std::vector<std::string>({"DOCS", "READMEFILE.T"}), EntryNames(pData));
    CTreeData* pSub = Folder(Folder(pData, "DOCS"), "SUB");
    ASSERT_NE(nullptr, pSub);
    EXPECT_TRUE(EntryNames(pSub).empty()) << "associated files are left out";

    // A plain session of the next import clears the marks of the last one.
    m_image.assign((size_t)kImageSectors * kSector, 0);
    tableSize = PutTree(m_image, 18, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 18);
    PutDescriptor(m_image, 17, 255, false, 0, 0);
    WriteBytes(m_mediumFolder + "\\Disc.img", m_image);
    m_host.m_messages.clear();
    m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_FALSE(m_state.m_bImportExtension[0] || m_state.m_bImportExtension[2]);
}

TEST_F(SessionImportTest, DamagedPathTableIsRefused)
{
    DWORD tableSize = PutTree(m_image, 18, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 18);
    PutDescriptor(m_image, 17, 255, false, 0, 0);
    m_image[18 * kSector + 10 + 6] = 9;   // DOCS names a parent directory that does not exist
    Insert();
    EXPECT_EQ(-1, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.Shown(kTxtPathTableDamaged));
    EXPECT_FALSE(m_state.m_bAppendAllowed);
}

// Names from a damaged disc that cannot stand for one item on Windows (a control character, a
// separator, a device name, a dot name, a reserved character, a trailing dot or space) are not taken
// over: a file so named is left out, a folder so named in
// the path table refuses the session as damaged.
TEST_F(SessionImportTest, NamesThatCannotStandForOneItemAreNotTakenOver)
{
    struct Case {
        const char* pszStored;   // over "README.TXT;1" (what stays of it is cut at the ";")
        const char* pszEntry;    // the entry made, NULL for none
    };
    const Case cases[] = {
        {"README.TXT;1", "README.TXT"},
        {"READ\x01" "E.TXT;1", NULL},
        {"READ\x1F" "E.TXT;1", NULL},
        {"READ\x7F" "E.TXT;1", NULL},
        {"READ/E.TXT;1", NULL},
        {"READ\\E.TXT;1", NULL},
        {"AUX.TXT;1", NULL},
        {"CON;1", NULL},
        {"com1.txt;1", NULL},
        {"LPT9.TXT;1", NULL},
        {"..;1", NULL},
        {"CONSOLE.TX;1", "CONSOLE.TX"},
        {"COM10.TXT;1", "COM10.TXT"},
        // Names Windows reads otherwise; the dot of a name without extension is no part of it.
        {"READ:E.TXT;1", NULL},
        {"READ*E.TXT;1", NULL},
        {"READ?E.TXT;1", NULL},
        {"READ|E.TXT;1", NULL},
        {"READ<E.TXT;1", NULL},
        {"READ\"E.TXT;1", NULL},
        {"README.TX ;1", NULL},
        {"README..;1", NULL},
        {"README.;1", "README"},
    };
    auto putTree = [&]() {
        m_image.assign((size_t)kImageSectors * kSector, 0);
        DWORD tableSize = PutTree(m_image, 18, false);
        PutDescriptor(m_image, 16, 1, false, tableSize, 18);
        PutDescriptor(m_image, 17, 255, false, 0, 0);
    };
    // The medium's image is changed in place; each case imports it into a new layout.
    auto importChanged = [&]() {
        WriteBytes(m_mediumFolder + "\\Disc.img", m_image);
        m_host.m_messages.clear();
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        EXPECT_TRUE(m_pDoc->OnNewDocument());
        return m_pDoc->ImportSession(150);
    };
    putTree();
    Insert();
    for (const Case& c : cases) {
        putTree();
        Rename(m_image, "README.TXT;1", c.pszStored);
        ASSERT_EQ(0, importChanged()) << c.pszStored;
        CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
        std::vector<std::string> expected = {"DOCS"};
        if (c.pszEntry != NULL)
            expected.push_back(c.pszEntry);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, EntryNames(pData)) << c.pszStored;
        EXPECT_NE(nullptr, Folder(pData, "DOCS")) << c.pszStored;
    }

    // A folder of the path table (and its directory record) named with a control character.
    putTree();
    Rename(m_image, "SUB", "S\x02" "B");
    EXPECT_EQ(-1, importChanged());
    EXPECT_TRUE(m_host.Shown(kTxtPathTableDamaged));
}

TEST_F(SessionImportTest, ImportCommandBuildsTheLayoutOfTheChosenSession)
{
    DWORD tableSize = PutTree(m_image, 18, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 18);
    PutDescriptor(m_image, 17, 255, false, 0, 0);
    Insert();
    m_state.m_importableSession[0] = 1;
    m_state.m_nDiscKind = kProjectData;
    EXPECT_TRUE(m_pDoc->OnCmdMsg(32825, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(1, m_host.m_nSessionQuestions);
    EXPECT_TRUE(m_host.m_messages.empty()) << m_host.m_messages.front();
    EXPECT_EQ(1, m_state.m_bImportedSession);
    EXPECT_EQ(kFsIsoLevel2, m_state.GetFileSystemType()) << "the layout's own file-system type comes back";
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(std::vector<std::string>({"DOCS", "README.TXT"}), EntryNames(pData));

    // Without an importable session the command only says so.
    m_state.m_importableSession[0] = 0;
    m_pDoc->OnImportSessionCommand();
    EXPECT_TRUE(m_host.Shown(kTxtNoSessionToImport));
    EXPECT_EQ(1, m_host.m_nSessionQuestions);
}

TEST_F(SessionImportTest, EjectOpensTheTrayAndForgetsTheMedium)
{
    PutDescriptor(m_image, 16, 255, false, 0, 0);
    Insert();
    m_state.m_bVirtualRecorder = TRUE;
    m_pDoc->OnEject();
    EXPECT_EQ(0, CdrIsTrayOpen(m_nRecorder)) << "the engine's virtual recorder has no tray";
    m_state.m_bVirtualRecorder = FALSE;
    m_host.m_buttons.clear();
    m_pDoc->OnEject();
    EXPECT_EQ(1, CdrIsTrayOpen(m_nRecorder));
    EXPECT_FALSE(m_state.m_bMediumLoaded);
    ASSERT_FALSE(m_host.m_buttons.empty());
    EXPECT_FALSE(m_host.m_buttons.front());
    EXPECT_TRUE(m_host.m_buttons.back()) << "the buttons end enabled";
    EXPECT_EQ(kProjectNone, m_state.GetProjectType()) << "an empty layout is cleared";
    m_pDoc->OnEject();
    EXPECT_EQ(0, CdrIsTrayOpen(m_nRecorder)) << "an open tray is closed";
}

// The tree that the UDF recording below enters through the engine's parse-tree callback.
std::string g_udfSourceFolder;

_tagOvStat StatOf(const std::string& path, bool folder)
{
    WIN32_FIND_DATAA fd;
    memset(&fd, 0, sizeof(fd));
    if (folder) {
        fd.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        HANDLE hFind = FindFirstFileA(path.c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE)
            FindClose(hFind);
    }
    _tagOvStat stat;
    LibConvertFindDataToStat(&fd, &stat);
    return stat;
}

int OVAPI UdfParseTree(void)
{
    void* pList = Udf102GetFileList();
    uint8_t buffer[264];
    auto add = [&](void* pParent, const std::string& source, const char* pszName, bool folder) {
        LibInvalid(buffer, 0);
        _tagOvStat stat = StatOf(source, folder);
        return Udf102AddElement(pParent, buffer, folder ? "" : source.c_str(), pszName, &stat, 0);
    };
    void* pDocs = add(pList, "", "Docs", true);
    if (pDocs == NULL || add(pDocs, g_udfSourceFolder + "\\a.txt", "a.txt", false) == NULL ||
        add(pList, g_udfSourceFolder + "\\readme.txt", "readme.txt", false) == NULL)
        return 0;
    return 1;
}

// Records the tree as a UDF session on the recorder's medium.
bool RecordUdfSession(int nRecorder)
{
    OvDiscLayout hLayout = DiscMgrNew();
    if (hLayout == NULL)
        return false;
    std::vector<BYTE> header(OV_DISC_HEADER_SIZE);
    DiscMgrGetDiscHeader(hLayout, header.data());
    DWORD one = 1, zero = 0;
    memcpy(&header[0], &one, 4);
    memcpy(&header[8], &zero, 4);
    DiscMgrSetDiscHeader(hLayout, header.data());
    OvElement pElement = DiscMgrAddElement(hLayout, 4);
    std::vector<BYTE> record(OV_ELEMENT_SIZE);
    Iso9660GetElement(pElement, record.data());
    DWORD udf = OV_FS_UDF102;
    memcpy(&record[OV_ELEMENT_FILE_SYSTEM], &udf, 4);
    Iso9660SetElement(pElement, record.data());
    std::vector<BYTE> iso(OV_ISO_HEADER_SIZE);
    Iso9660GetHeader(pElement, iso.data());
    memset(&iso[OV_ISO_HEADER_LABEL], 0, 32);
    memcpy(&iso[OV_ISO_HEADER_LABEL], "BACKUP", 6);
    Iso9660SetHeader(pElement, iso.data());
    DiscMgrSetAppendMode(0);
    OvParseTreeCallBack saved = nullptr;
    Udf102GetParseTreeFn(&saved);
    Udf102SetParseTreeFn(UdfParseTree);
    _tagOvWriteOptions options;
    memset(&options, 0, sizeof(options));
    options.dwFlag8 = 1;
    options.dwReadSpeed = 0xFFFF;
    options.dwWriteSpeed = 65535;
    bool ok = false;
    if (DiscMgrStandBy(nRecorder, &options, hLayout)) {
        options.dwTestWrite = 1;
        ok = DiscMgrRecord(nRecorder, &options, hLayout) != 0;
        DiscMgrStandDown(nRecorder, &options, hLayout);
    }
    Udf102SetParseTreeFn(saved);
    DiscMgrRmIsoImg();
    DiscMgrClose(hLayout);
    return ok;
}

void SessionImportTest::RecordUdfDisc(CTempTree& sources)
{
    g_udfSourceFolder = sources.Root();
    sources.File("a.txt", 10);
    sources.File("readme.txt", 5000);
    StartRecorder("Kind=DVD+R\r\nState=Blank\r\n", "DVD+R");
    ASSERT_TRUE(RecordUdfSession(m_nRecorder));
}

TEST_F(SessionImportTest, UdfSessionOfThisProgramIsTakenOver)
{
    CTempTree sources;
    RecordUdfDisc(sources);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(0, CdrGetDiscInfo(m_nRecorder, &m_state.m_discInfo));
    ASSERT_NE(0, m_state.m_discInfo.bDvd);
    m_state.m_savedDiscInfo = m_state.m_discInfo;
    m_state.SetFileSystemType(kFsUdf);
    m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    ASSERT_TRUE(m_pDoc->OnNewDocument());

    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ(258, m_pDoc->m_nUdfRevision);
    EXPECT_EQ(1, m_pDoc->m_bOwnUdf);
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_STREQ("Data [BACKUP]", pData->m_szName);
    EXPECT_EQ(std::vector<std::string>({"Docs", "readme.txt"}), EntryNames(pData));
    CListData* pReadme = m_pDoc->FindEntryByName(pData, "readme.txt");
    EXPECT_EQ(5000ull, pReadme->GetSize());
    EXPECT_NE(0u, pReadme->m_dwDiscSector);
    CTreeData* pDocs = Folder(pData, "Docs");
    ASSERT_NE(nullptr, pDocs);
    EXPECT_EQ(std::vector<std::string>({"a.txt"}), EntryNames(pDocs));
    EXPECT_EQ(10ull, pDocs->m_entries.GetHead()->GetSize());
    EXPECT_EQ(0, m_pDoc->m_nAddedEntries);

    // The file's data lies where the entry says.
    std::vector<BYTE> sector(2048);
    ASSERT_NE(0, CdrRead(m_nRecorder, sector.data(), (int)pReadme->m_dwDiscSector, 1, 0, 2048));
    EXPECT_EQ('x', sector[0]);
}

TEST_F(SessionImportTest, BootableUdfSessionIsRefused)
{
    CTempTree sources;
    RecordUdfDisc(sources);
    ASSERT_FALSE(HasFatalFailure());
    // The session gets the volume descriptors of a bootable one in front of its own.
    std::vector<BYTE> image = ReadBytes(m_mediumFolder + "\\Disc.img");
    ASSERT_GT(image.size(), (size_t)19 * kSector);
    PutDescriptor(image, 16, 1, false, 0, 0);
    PutBootRecord(image, 17);
    PutDescriptor(image, 18, 255, false, 0, 0);
    WriteBytes(m_mediumFolder + "\\Disc.img", image);
    ASSERT_NE(0, CdrGetDiscInfo(m_nRecorder, &m_state.m_discInfo));
    m_state.m_savedDiscInfo = m_state.m_discInfo;
    m_state.SetFileSystemType(kFsUdf);
    m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    ASSERT_TRUE(m_pDoc->OnNewDocument());

    EXPECT_EQ(-2, m_pDoc->ImportSession(150));
    EXPECT_EQ(std::vector<UINT>({kTxtUdfBootable}), m_host.m_messages);
    EXPECT_EQ(1, m_pDoc->m_bBootWarned);
    EXPECT_FALSE(m_state.m_bAppendAllowed);
}

// A primary descriptor that cannot be read: the disc comes out and the user is asked until it is
// back; then it is read again. Cancel gives up; a sector that reads but holds no descriptor is
// refused at once, without the eject.
TEST_F(SessionImportTest, UnreadableDescriptorEjectsTheDiscAndReadsItAgainOnceItIsBack)
{
    DWORD tableSize = PutTree(m_image, 18, false);
    PutDescriptor(m_image, 16, 1, false, tableSize, 18);
    PutDescriptor(m_image, 17, 255, false, 0, 0);
    WriteBytes(m_mediumFolder + "\\Disc.img", m_image);
    const std::string kDisc = "Kind=CD-R\r\nState=Appendable\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=40\r\n"
                              "Complete=1\r\n";
    StartRecorder(kDisc + "[Faults]\r\nUnreadableSector=16\r\n", "CD-R, CD-RW");
    std::vector<bool> trayOpenWhenAsked;
    m_host.m_onInsertAgain = [&]() {
        trayOpenWhenAsked.push_back(CdrIsTrayOpen(m_nRecorder) != 0);
        // The person puts the disc back, and it reads now.
        WriteFileBytes(m_mediumFolder + "\\Medium.ini", "[Medium]\r\nTray=Closed\r\nLoaded=1\r\n" + kDisc);
        return IDOK;
    };
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_EQ(std::vector<bool>({true}), trayOpenWhenAsked);
    EXPECT_EQ(std::vector<UINT>({kTxtInsertDiscAgain}), m_host.m_messages);
    EXPECT_STREQ("Data [BACKUP]", m_pDoc->FindNode(m_pDoc->m_nDataNodeId)->m_szName);

    // Cancel while the disc is out.
    StartRecorder(kDisc + "[Faults]\r\nUnreadableSector=16\r\n", "CD-R, CD-RW");
    m_host.m_messages.clear();
    m_host.m_onInsertAgain = []() { return IDCANCEL; };
    EXPECT_EQ(-1, m_pDoc->ImportSession(150));
    EXPECT_EQ(std::vector<UINT>({kTxtInsertDiscAgain}), m_host.m_messages);

    // A session whose descriptor sector reads but is empty: refused, the disc stays in.
    m_image.assign((size_t)kImageSectors * kSector, 0);
    WriteBytes(m_mediumFolder + "\\Disc.img", m_image);
    StartRecorder(kDisc, "CD-R, CD-RW");
    m_host.m_messages.clear();
    EXPECT_EQ(-1, m_pDoc->ImportSession(150));
    EXPECT_EQ(std::vector<UINT>({kTxtDiscReadFailed}), m_host.m_messages);
    EXPECT_EQ(0, CdrIsTrayOpen(m_nRecorder));
}

// A raw second-mode sector: sync, header (mode 2) and a sub-header whose submode says the form,
// then the user data filled with the byte and, behind it, bytes that stand for the EDC and parity.
std::vector<BYTE> Mode2Sector(bool bForm2, BYTE fill)
{
    std::vector<BYTE> raw(2352, 0);
    memset(&raw[1], 0xFF, 10);
    raw[15] = 2;
    raw[18] = raw[22] = bForm2 ? 0x20 : 0x08;
    memset(&raw[24], fill, bForm2 ? 2324 : 2048);
    for (size_t i = bForm2 ? 2348 : 2072; i < raw.size(); ++i)
        raw[i] = (BYTE)(i * 7 + fill);
    return raw;
}

// Second-mode data tracks of the disc become track images of kind 2 (mode 2 sectors whole), a
// track of form 1, one of form 2 and one that mixes both alike: each read into a temporary file
// of the 2336 bytes behind each sector's header (sub-header, user data, EDC and parity as the
// disc holds them), sized by the engine's second-mode sector size.
TEST_F(SessionImportTest, SecondModeTracksOfTheDiscBecomeTrackImages)
{
    std::vector<BYTE> raw;
    const struct {
        int nSectors;
        int nForm2Every; // 0 none, 1 all, else every n-th sector is form 2
        BYTE fill;
    } tracks[] = {{20, 0, 'a'}, {10, 1, 'b'}, {10, 3, 'c'}};
    std::vector<std::vector<BYTE>> expected(3);
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < tracks[t].nSectors; ++i) {
            bool bForm2 = tracks[t].nForm2Every == 1 || (tracks[t].nForm2Every > 1 && i % tracks[t].nForm2Every == 2);
            std::vector<BYTE> sector = Mode2Sector(bForm2, tracks[t].fill);
            raw.insert(raw.end(), sector.begin(), sector.end());
            expected[t].insert(expected[t].end(), sector.begin() + 16, sector.end());
        }
    }
    WriteBytes(m_mediumFolder + "\\Disc.bin", raw);
    StartRecorder("Kind=CD-R\r\nState=Closed\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=40\r\nComplete=1\r\n"
                  "Tracks=3\r\nTrack1=2 0 20 0 4 -\r\nTrack2=3 20 10 0 4 -\r\nTrack3=2 30 10 0 4 -\r\n",
                  "CD-R, CD-RW");
    _tagCdrDiscInfo info;
    ASSERT_NE(0, CdrGetDiscInfo(m_nRecorder, &info));
    m_state.m_discInfo = info;
    m_state.m_savedDiscInfo = info;
    _tagCdrTrackInfo table[3];
    for (int t = 0; t < 3; ++t) {
        memset(&table[t], 0, sizeof(table[t]));
        table[t].dwTrackNumber = (uint32_t)t + 1;
        ASSERT_NE(0, CdrGetTrackInfo(m_nRecorder, &table[t]));
        ASSERT_EQ(2u, table[t].dwDataMode);
    }
    m_state.SetTrackInfo(table, 3, FALSE);
    EXPECT_EQ((int)(30 + 150 + 10 + 2550), m_state.m_nNextWritableAddress) << "behind the last track and its run-out";

    m_pDoc->OnDiscTracksToImages();
    CTreeData* pImages = m_pDoc->FindNode(m_pDoc->m_nImageNodeId);
    ASSERT_NE(nullptr, pImages);
    EXPECT_EQ(std::vector<std::string>({"<Track:01>", "<Track:02>", "<Track:03>"}), EntryNames(pImages));
    EXPECT_TRUE(m_host.m_messages.empty());
    ASSERT_EQ(3u, m_host.m_tempFiles.size()) << "the copies are temporary files";
    const int nFormSize = CdrGetFormSize(0, 0, 35);
    ASSERT_EQ(2336, nFormSize);
    int i = 0;
    for (POSITION pos = pImages->m_entries.GetHeadPosition(); pos != NULL; ++i) {
        CListData* pEntry = pImages->m_entries.GetNext(pos);
        SCOPED_TRACE(pEntry->m_szName);
        EXPECT_EQ(2, pEntry->m_nImageFormat);
        EXPECT_EQ((ULONGLONG)tracks[i].nSectors * nFormSize, pEntry->GetSize());
        std::vector<BYTE> copy = ReadBytes(pEntry->m_szSourcePath);
        EXPECT_TRUE(copy == expected[i]) << "the copy holds the sectors behind their headers";
        EXPECT_EQ(m_host.m_tempFiles[i], std::string(pEntry->m_szSourcePath));
        uint8_t element[OV_TRACKIMG_ELEMENT_SIZE];
        const int nFirst = DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_TRACKIMG);
        ASSERT_TRUE(TrackImgGetElement(DiscMgrGetNthElement(m_pDoc->GetLayout(), nFirst + i), element));
        EXPECT_EQ(2, IntAt(std::vector<BYTE>(element, element + 4), 0));
    }
    for (const std::string& path : m_host.m_tempFiles)
        DeleteFileA(path.c_str());
}

} // namespace

TEST_F(SessionImportTest, DamagedSessionsAreImportedOrRefusedQuickly)
{
    DWORD tableSize = PutTree(m_image, 19, false);
    DWORD jolietSize = PutTree(m_image, 23, true);
    PutDescriptor(m_image, 16, 1, false, tableSize, 19);
    PutDescriptor(m_image, 17, 2, true, jolietSize, 23);
    PutDescriptor(m_image, 18, 255, false, 0, 0);
    Insert();
    const std::vector<BYTE> seed = m_image;
    auto import = [&](const Bytes& bytes) {
        WriteBytes(m_mediumFolder + "\\Disc.img", bytes);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        m_state.SetFileSystemType(kFsIsoLevel2);
        m_state.SetProjectType(kProjectData);
        if (!m_pDoc->OnNewDocument())
            return false;
        return m_pDoc->ImportSession(150) == 0;
    };
    ASSERT_TRUE(import(seed));
    RunMutants("session import", MakeMutants(seed, 300, 41, false), 3000, 32 * 1024 * 1024 + 64 * seed.size(),
               import);
}
