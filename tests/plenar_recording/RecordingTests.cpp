// A small data layout built into the engine's ISO 9660 database (or UDF tree) by the parse-tree
// callbacks and recorded on a virtual CD-R by the recording thread, then read back from the
// disc; test writes, recorder failures and the depth limit.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <map>
#include <memory>
#include <string.h>

#include "BuilderScope.h"
#include "DiscMgrBuilder.h"
#include "EngineCallbacks.h"
#include "OvRecording.h"
#include "PlenarDoc.h"
#include "PlenarMessages.h"
#include "RecordThread.h"
#include "RecordingTestSupport.h"
#include "TestFiles.h"

namespace {

const DWORD kSector = 2048;

// Layout host without resources or dialogs: texts are made up from their ids, and each message is
// noted by id and answered with IDOK.
class CTextHost : public CLayoutHost
{
public:
    CString LoadText(UINT nId) override
    {
        CString text;
        // For 3460 the format has no specifier and the extra argument is ignored; id 12 gives
        // "Text 12".
        text.Format(nId == 3460 ? "Data" : "Text %u", nId);
        return text;
    }
    int ShowMessage(UINT nId, UINT, LPCTSTR) override
    {
        m_messages.push_back(nId);
        return IDOK;
    }
    std::vector<UINT> m_messages;
};

class CRecordingDoc : public CPlenarDoc
{
public:
    CRecordingDoc(CLayoutAppState* pState, CLayoutHost* pHost) : CPlenarDoc(pState, pHost) {}
    int GetTreeViewState() override { return 2; }
};

// Repeatable file contents. i * 31 alone repeats every 256 bytes, so all sectors would look alike;
// i / 251 breaks that. With seed 1, byte 0 is 7, byte 256 is 8 and byte 2048 is 15, so a sector
// read from the wrong place shows up in the comparison.
std::string Pattern(size_t nSize, unsigned nSeed)
{
    std::string bytes(nSize, '\0');
    for (size_t i = 0; i < nSize; ++i)
        bytes[i] = char((i * 31 + nSeed * 7 + i / 251) & 0xFF);
    return bytes;
}

// One entry of an ISO 9660 directory on the disc (primary tree).
struct DiscEntry {
    std::string name;
    DWORD extent;
    DWORD size;
    bool folder;
};

// Reads a little-endian value at any alignment: 00 08 00 00 gives 2048. The top byte is widened to
// DWORD first so that its shift does not run into the sign bit of an int.
DWORD Le32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}

// Fixture for a whole write and read-back. SetUp creates the source files, StartWithBlankCdr
// restarts the engine with a virtual recorder and builds the document, Record writes it, and the
// Read methods fetch sectors from the disc and parse them without using the layout. The order
// matters: Record needs the recorder, document and scope that StartWithBlankCdr sets up.
class RecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szPath[MAX_PATH];
        // The recorder file and the medium folder are placed beside the loaded engine DLL,
        // wherever the test program itself lies.
        GetModuleFileNameA(GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
        m_engineFolder = szPath;
        // Cuts behind the last backslash and keeps it, so file names can be appended directly.
        m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
        m_mediumFolder = m_engineFolder + "media\\rec";
        CreateDirectoryA((m_engineFolder + "media").c_str(), NULL);
        CreateDirectoryA(m_mediumFolder.c_str(), NULL);
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        // The process id keeps test programs running at the same time apart; what an earlier run
        // with the same id left behind is removed next.
        m_sources = std::string(szTemp) + "PlenarRecording" + std::to_string(GetCurrentProcessId());
        RemoveTree(m_sources);
        CreateDirectoryA(m_sources.c_str(), NULL);
        CreateDirectoryA((m_sources + "\\DOCS").c_str(), NULL);
        CreateDirectoryA((m_sources + "\\DOCS\\SUB").c_str(), NULL);
        // The sizes cover the sector edges: a partly filled second sector (3000), no data at all,
        // one byte over a sector (2049) and exactly two sectors (4096). The keys are paths
        // relative to m_sources.
        m_files = {{"README.TXT", Pattern(3000, 1)},
                   {"EMPTY.DAT", std::string()},
                   {"DOCS\\A.TXT", Pattern(2049, 2)},
                   {"DOCS\\SUB\\B.BIN", Pattern(4096, 3)}};
        for (const auto& file : m_files)
            WriteFileBytes(m_sources + "\\" + file.first, file.second);
        ScriptedBox::Reset();
        SetEngineMessageBox(ScriptedBox::Show);
    }
    void TearDown() override
    {
        // The scope was made with the raw document pointer, so it ends before the document is
        // deleted.
        m_pScope.reset();
        m_pDoc.reset();
        if (m_nRecorder != OV_NO_RECORDER)
            OveDeselectRecorder(m_nRecorder);
        OveEnd();
        DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
        RemoveTree(m_mediumFolder);
        RemoveDirectoryA((m_engineFolder + "media").c_str());
        RemoveTree(m_sources);
        SetEngineMessageBox(NULL);
        // Leaves the engine initialised again, this time without the virtual recorder file deleted
        // above.
        OveInit();
    }

    // A blank CD-R in a fresh engine, the callbacks registered and a data layout holding the
    // source tree.
    void StartWithBlankCdr(const std::string& faults = std::string(), bool bFill = true)
    {
        // The medium and recorder files are written before the engine is restarted below, so it
        // starts with them in place. The faults text follows as is and may open a section of its
        // own, such as [Faults].
        WriteFileBytes(m_mediumFolder + "\\Medium.ini",
                      "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Blank\r\n" + faults);
        WriteFileBytes(m_engineFolder + "VirtualRecorders.ini",
                      "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=17\r\nDriveNumber=4\r\nVendor=KELTO\r\n"
                      "Product=VIRTUAL RECORDER\r\nRevision=1.00\r\nDriveLetter=r\r\nMedia=CD-R, CD-RW\r\n"
                      "MediumFolder=media\\rec\r\n");
        OveEnd();
        ASSERT_EQ(0, OveInit());
        int nCount = 0;
        _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
        ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
        ASSERT_EQ(1, nCount);
        m_nRecorder = OveSelectRecorder(&records[0]);
        ASSERT_NE(OV_NO_RECORDER, m_nRecorder);
        RegisterEngineCallbacks(m_main.Handle());
        SetParseTreeCallbacks();
        IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 0);

        m_state.m_nRecorder = m_nRecorder;
        m_state.SetFileSystemType(kFsIsoLevel2);
        m_state.SetProjectType(kProjectData);
        m_pDoc.reset(new CRecordingDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        // Makes this document and layout the current ones for the parse-tree callbacks, which take
        // no arguments that could name them.
        m_pScope.reset(new CBuilderScope(m_pDoc.get(), m_pDoc->GetLayout()));
        SetProgressWindow(m_progress.Handle());
        if (!bFill) {
            m_main.Clear();
            return;
        }
        CStringArray paths;
        paths.Add((m_sources + "\\README.TXT").c_str());
        paths.Add((m_sources + "\\EMPTY.DAT").c_str());
        // Dropping the folder brings its contents along, so DOCS\A.TXT and DOCS\SUB\B.BIN are not
        // added one by one.
        paths.Add((m_sources + "\\DOCS").c_str());
        m_pDoc->OnDropFiles(paths);
        // Drops the messages caused by the preparation, so a test counts only those of its own
        // recording.
        m_main.Clear();
        m_progress.Clear();
    }

    // Switches the file system of the layout's first data element. The whole record is fetched,
    // four bytes are replaced and the record is set again, so its other fields keep their values.
    void SetDataFileSystem(uint32_t nFileSystem)
    {
        OvDiscLayout hLayout = m_pDoc->GetLayout();
        OvElement pElement = DiscMgrGetNthElement(hLayout, DiscMgrGetNthFirst(hLayout, DMNODE_ISO9660));
        ASSERT_TRUE(pElement != NULL);
        std::vector<BYTE> record(OV_ELEMENT_SIZE);
        Iso9660GetElement(pElement, record.data());
        memcpy(&record[OV_ELEMENT_FILE_SYSTEM], &nFileSystem, 4);
        Iso9660SetElement(pElement, record.data());
    }

    // Stands the recorder by, runs the passes on the recording thread as the write flow does
    // and stands down; the thread's result.
    int Record(uint32_t nPasses)
    {
        OvDiscLayout hLayout = m_pDoc->GetLayout();
        std::vector<BYTE> header(OV_DISC_HEADER_SIZE);
        // The header is read first and written back whole, so that only the two values at offsets
        // 0 and 8 change.
        DiscMgrGetDiscHeader(hLayout, header.data());
        DWORD one = 1, zero = 0;
        memcpy(&header[0], &one, 4);
        memcpy(&header[8], &zero, 4);
        DiscMgrSetDiscHeader(hLayout, header.data());
        DiscMgrSetAppendMode(0);
        _tagOvWriteOptions options;
        memset(&options, 0, sizeof(options));
        options.dwFlag8 = 1;
        options.dwReadSpeed = 0xFFFF;
        options.dwWriteSpeed = 65535;
        // A refused stand-by gives -1, which keeps it apart from the 0 and 1 that the tests expect
        // from the thread.
        if (!DiscMgrStandBy(m_nRecorder, &options, hLayout))
            return -1;
        // Set after the stand-by, for the thread to read: in these tests 1 writes the disc, while
        // 2 leaves the medium blank.
        options.dwTestWrite = nPasses;
        CRecordThread* pThread = new CRecordThread(CRecordThread::RecordThreadProc);
        pThread->m_hLayout = hLayout;
        pThread->m_nRecorder = m_nRecorder;
        // The thread gets a pointer to a local variable. This holds because the method waits for
        // the thread to end before it returns.
        pThread->m_pWriteOptions = &options;
        pThread->SetNotifyWindow(m_main.Handle());
        EXPECT_TRUE(pThread->Start());
        // Pumping is needed while the thread works: a message it sends to a window of this thread
        // is answered only when this thread processes messages. Waiting on the thread handle
        // straight away could block both.
        EXPECT_TRUE(m_main.WaitFor(WM_RECORDING_FINISHED, 60000));
        // The object outlives its thread until Finish deletes it.
        WaitForSingleObject(pThread->m_hThread, INFINITE);
        EXPECT_FALSE(pThread->IsRunning());
        // The calling thread runs at lowered priority while the recording lasts, and Finish puts
        // it back to normal.
        EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(GetCurrentThread()));
        int nResult = CRecordThread::Finish(pThread);
        EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(GetCurrentThread()));
        // Takes in whatever is still queued, so a second end message would be counted below.
        m_main.Pump();
        EXPECT_EQ(1, m_main.Count(WM_RECORDING_FINISHED));
        DiscMgrStandDown(m_nRecorder, &options, hLayout);
        return nResult;
    }

    DWORD DiscState()
    {
        _tagCdrDiscInfo info;
        memset(&info, 0, sizeof(info));
        EXPECT_NE(0, CdrGetDiscInfo(m_nRecorder, &info));
        return info.dwDiscState;
    }
    std::string ReadSectors(DWORD nSector, DWORD nSize)
    {
        // Rounds up to whole sectors and later cuts the surplus: 3000 bytes give (3000 + 2047) /
        // 2048 = 2 sectors, of which 1096 bytes are dropped. Size 0 reads nothing and returns an
        // empty string.
        DWORD nCount = (nSize + kSector - 1) / kSector;
        std::string bytes((size_t)nCount * kSector, '\0');
        if (nCount != 0) {
            EXPECT_NE(0, CdrRead(m_nRecorder, &bytes[0], (int)nSector, (int)nCount, 0, kSector));
        }
        bytes.resize(nSize);
        return bytes;
    }
    // Walks the records of one directory extent. Byte 0 of a record is its length and thus the
    // step to the next one; extent and size are taken from the little-endian halves of their
    // fields, and bit 1 of the flags at offset 25 marks a folder.
    std::vector<DiscEntry> ReadDirectory(DWORD nExtent, DWORD nSize)
    {
        std::vector<DiscEntry> entries;
        std::string data = ReadSectors(nExtent, nSize);
        size_t at = 0;
        while (at < data.size()) {
            const BYTE* p = reinterpret_cast<const BYTE*>(&data[at]);
            if (p[0] == 0) {
                // Records do not cross sector borders, and a zero length means the rest of the
                // sector is unused. From offset 300 the walk goes on at (0 + 1) * 2048 = 2048.
                at = (at / kSector + 1) * kSector;
                continue;
            }
            std::string name(reinterpret_cast<const char*>(p + 33), p[32]);
            // The one-byte names 0 and 1 stand for the directory itself and its parent; they are
            // left out, so an empty folder gives an empty list.
            if (name != std::string(1, '\0') && name != std::string(1, '\1')) {
                // Removes the version suffix: "README.TXT;1" becomes "README.TXT".
                size_t version = name.find(';');
                if (version != std::string::npos)
                    name.erase(version);
                entries.push_back({name, Le32(p + 2), Le32(p + 10), (p[25] & 2) != 0});
            }
            at += p[0];
        }
        return entries;
    }
    // A directory of the Joliet tree: names from UCS-2 (big-endian) to the system code page.
    std::vector<DiscEntry> ReadJolietDirectory(DWORD nExtent, DWORD nSize)
    {
        std::vector<DiscEntry> entries = ReadDirectory(nExtent, nSize);
        for (DiscEntry& e : entries) {
            std::wstring wide;
            // ReadDirectory has already cut the raw bytes at the semicolon. "A;1" is stored as 00
            // 41 00 3B 00 31 and arrives as 00 41 00; the bound i + 1 skips the odd byte left
            // over, and "A" remains.
            for (size_t i = 0; i + 1 < e.name.size(); i += 2)
                wide += wchar_t(((BYTE)e.name[i] << 8) | (BYTE)e.name[i + 1]);
            // With an explicit length the conversion adds no terminator, so the buffer starts
            // zeroed and its last byte is held back.
            char szName[256] = {};
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), (int)wide.size(), szName, sizeof(szName) - 1, NULL, NULL);
            e.name = szName;
            size_t version = e.name.find(';');
            if (version != std::string::npos)
                e.name.erase(version);
        }
        return entries;
    }
    // The root directory of the session at sector 0.
    std::vector<DiscEntry> ReadRoot()
    {
        // The primary volume descriptor lies in sector 16 and carries the root directory's record
        // at offset 156, with extent and size at the same offsets as in any other record.
        std::string pvd = ReadSectors(16, kSector);
        EXPECT_EQ(1, (BYTE)pvd[0]);
        EXPECT_EQ("CD001", pvd.substr(1, 5));
        const BYTE* root = reinterpret_cast<const BYTE*>(&pvd[156]);
        return ReadDirectory(Le32(root + 2), Le32(root + 10));
    }
    // Compares names exactly, including case. The result points into the given vector and is valid
    // only while that vector lives unchanged; NULL means no such entry.
    static const DiscEntry* Find(const std::vector<DiscEntry>& entries, const std::string& name)
    {
        for (const DiscEntry& e : entries) {
            if (e.name == name)
                return &e;
        }
        return NULL;
    }
    static std::vector<std::string> Names(const std::vector<DiscEntry>& entries)
    {
        std::vector<std::string> names;
        for (const DiscEntry& e : entries)
            names.push_back(e.name);
        return names;
    }
    // Checks the entry's kind, size and contents against the source. sourceKey must be a key of
    // m_files, because operator[] would add an empty file for an unknown one.
    void ExpectFile(const std::vector<DiscEntry>& dir, const std::string& name, const std::string& sourceKey)
    {
        const DiscEntry* pEntry = Find(dir, name);
        ASSERT_TRUE(pEntry != NULL) << name;
        EXPECT_FALSE(pEntry->folder) << name;
        const std::string& expected = m_files[sourceKey];
        EXPECT_EQ(expected.size(), pEntry->size) << name;
        // Compared as a bool so that a failure does not print the binary contents.
        EXPECT_TRUE(ReadSectors(pEntry->extent, pEntry->size) == expected) << name;
    }

    std::string m_engineFolder;
    std::string m_mediumFolder;
    std::string m_sources;
    std::map<std::string, std::string> m_files;
    int m_nRecorder = OV_NO_RECORDER;
    CLayoutAppState m_state;
    CTextHost m_host;
    // Declared before the scope, so the scope is destroyed first even when TearDown has not reset
    // them.
    std::unique_ptr<CRecordingDoc> m_pDoc;
    std::unique_ptr<CBuilderScope> m_pScope;
    CMessageLog m_main;
    CMessageLog m_progress;
};

TEST_F(RecordingTest, WrittenLayoutReadsBackWithItsFoldersAndFiles)
{
    StartWithBlankCdr();
    ASSERT_EQ(1, Record(1));
    EXPECT_NE((DWORD)OV_DISC_BLANK, DiscState());
    EXPECT_GE(m_progress.Count(WM_PROGRESS_SETPOS), 1);
    EXPECT_GE(m_progress.Count(WM_PROGRESS_SETTEXT), 1) << "the engine's progress texts arrive";
    EXPECT_GE(m_main.Count(WM_PROGRESS_OPEN), 1);

    std::vector<DiscEntry> root = ReadRoot();
    // The comparison includes the order on the disc, which is sorted by name and not the order in
    // which the paths were dropped.
    EXPECT_EQ((std::vector<std::string>{"DOCS", "EMPTY.DAT", "README.TXT"}), Names(root));
    ExpectFile(root, "README.TXT", "README.TXT");
    ExpectFile(root, "EMPTY.DAT", "EMPTY.DAT");
    const DiscEntry* pDocs = Find(root, "DOCS");
    ASSERT_TRUE(pDocs != NULL);
    ASSERT_TRUE(pDocs->folder);
    std::vector<DiscEntry> docs = ReadDirectory(pDocs->extent, pDocs->size);
    EXPECT_EQ((std::vector<std::string>{"A.TXT", "SUB"}), Names(docs));
    ExpectFile(docs, "A.TXT", "DOCS\\A.TXT");
    const DiscEntry* pSub = Find(docs, "SUB");
    ASSERT_TRUE(pSub != NULL);
    std::vector<DiscEntry> sub = ReadDirectory(pSub->extent, pSub->size);
    EXPECT_EQ((std::vector<std::string>{"B.BIN"}), Names(sub));
    ExpectFile(sub, "B.BIN", "DOCS\\SUB\\B.BIN");
}

TEST_F(RecordingTest, JolietLayoutKeepsItsLongNames)
{
    StartWithBlankCdr(std::string(), false);
    m_state.SetFileSystemType(kFsJoliet);
    // The document is created anew because the file system type has changed since
    // StartWithBlankCdr made the first one.
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 1);
    const std::string folder = m_sources + "\\Long Folder Name";
    CreateDirectoryA(folder.c_str(), NULL);
    const std::string data = Pattern(5000, 9);
    WriteFileBytes(folder + "\\A rather long file name.text", data);
    CStringArray paths;
    paths.Add(folder.c_str());
    m_pDoc->OnDropFiles(paths);
    ASSERT_EQ(1, Record(1));

    std::string svd = ReadSectors(17, kSector);
    ASSERT_EQ(2, (BYTE)svd[0]) << "a supplementary descriptor follows the primary one";
    // The supplementary descriptor has a root record of its own at offset 156, and it leads to the
    // tree with the long names.
    const BYTE* root = reinterpret_cast<const BYTE*>(&svd[156]);
    std::vector<DiscEntry> top = ReadJolietDirectory(Le32(root + 2), Le32(root + 10));
    EXPECT_EQ((std::vector<std::string>{"Long Folder Name"}), Names(top));
    ASSERT_EQ(1u, top.size());
    std::vector<DiscEntry> inner = ReadJolietDirectory(top[0].extent, top[0].size);
    EXPECT_EQ((std::vector<std::string>{"A rather long file name.text"}), Names(inner));
    ASSERT_EQ(1u, inner.size());
    EXPECT_TRUE(ReadSectors(inner[0].extent, inner[0].size) == data);
    IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 0);
}

TEST_F(RecordingTest, FileOfFourGibibytesRefusesTheIsoTreeInsteadOfBeingCut)
{
    StartWithBlankCdr();
    CListData* pEntry = m_pDoc->FindEntryByName(m_pDoc->FindNode(m_pDoc->m_nDataNodeId), "README.TXT");
    ASSERT_TRUE(pEntry != NULL);
    // Raises only the size noted in the entry by 4 GiB; the file on disk stays small. An ISO
    // directory record holds 32 bits of size, so cutting the value would silently drop this high
    // part.
    pEntry->m_findData.nFileSizeHigh = 1;
    EXPECT_EQ(0, Record(2));
    EXPECT_NE(std::string::npos, m_main.Reports().find("README.TXT")) << m_main.Reports();
}

TEST_F(RecordingTest, TestWriteLeavesTheMediumBlank)
{
    StartWithBlankCdr();
    EXPECT_EQ(1, Record(2));
    EXPECT_EQ((DWORD)OV_DISC_BLANK, DiscState());
}

TEST_F(RecordingTest, RecorderFailureComesBackThroughTheCallbacksAndEndsTheThreadOnce)
{
    // The fault at sector 20 must come back in the reports as #0020, together with the SCSI codes
    // for a medium error (03) and a write error (0C). Record itself checks that the end message
    // still comes just once.
    StartWithBlankCdr("[Faults]\r\nFailAtSector=20\r\n");
    EXPECT_EQ(0, Record(1));
    std::string reports = m_main.Reports();
    EXPECT_NE(std::string::npos, reports.find("Sense Key [03]\n")) << reports;
    EXPECT_NE(std::string::npos, reports.find("Additional Sense Code [0C]\n")) << reports;
    EXPECT_NE(std::string::npos, reports.find("#0020\n")) << reports;
}

TEST_F(RecordingTest, DepthLimitLeavesDeepFoldersOutOfIsoAndStopsUdf)
{
    StartWithBlankCdr();
    // With ISO the limit of 2 does not stop the recording: DOCS\SUB is named in the reports and
    // missing on the disc, while DOCS keeps A.TXT.
    m_state.m_nMaxFolderDepth = 2;
    ASSERT_EQ(1, Record(1));
    std::string reports = m_main.Reports();
    EXPECT_NE(std::string::npos, reports.find("DOCS\\SUB")) << reports;
    std::vector<DiscEntry> root = ReadRoot();
    const DiscEntry* pDocs = Find(root, "DOCS");
    ASSERT_TRUE(pDocs != NULL);
    EXPECT_EQ((std::vector<std::string>{"A.TXT"}), Names(ReadDirectory(pDocs->extent, pDocs->size)));

    struct {
        int nLimit;
        int nResult;
    } udfCases[] = {{3, 1}, {2, 0}};
    for (const auto& c : udfCases) {
        // Run by hand to give each case a fresh engine, document and medium. m_state is a member
        // of the fixture and survives this, so the limit is set again for each case.
        TearDown();
        SetUp();
        StartWithBlankCdr();
        SetDataFileSystem(OV_FS_UDF102);
        m_state.m_nMaxFolderDepth = c.nLimit;
        EXPECT_EQ(c.nResult, Record(2)) << "UDF with the limit " << c.nLimit;
    }
}

TEST_F(RecordingTest, EmptyDataTrackGivesAnEmptyRootAndALayoutWithoutOneNoTree)
{
    StartWithBlankCdr(std::string(), false);
    ASSERT_EQ(1, Record(1));
    EXPECT_TRUE(ReadRoot().empty());

    m_state.SetProjectType(kProjectAudio);
    // An audio project has no data node, shown by the id -1, and both callbacks then report
    // failure rather than an empty tree.
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    EXPECT_EQ(-1, m_pDoc->m_nDataNodeId);
    EXPECT_FALSE(IsoParseTreeCallback());
    EXPECT_FALSE(UdfParseTreeCallback());
    // Without a scope the callback has no current document and must fail as well.
    m_pScope.reset();
    EXPECT_FALSE(IsoParseTreeCallback()) << "no document";
}

TEST_F(RecordingTest, FileBlocksAndEngineElementsOfTheLayout)
{
    // Sizes are rounded up to blocks of 2048 bytes, but an empty file still counts as one: 2048
    // gives 1, 2049 gives 2.
    struct {
        DWORD nSize;
        DWORD nBlocks;
    } cases[] = {{0, 1}, {1, 1}, {2048, 1}, {2049, 2}, {4096, 2}, {4097, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nBlocks, FileBlocksOf(c.nSize)) << c.nSize;

    StartWithBlankCdr();
    // Ends the fixture's scope, so that the one opened below is the only one and nothing is
    // current after it.
    m_pScope.reset();
    OvDiscLayout hLayout = DiscMgrNew();
    ASSERT_TRUE(hLayout != NULL);
    {
        const CBuilderScope scope(m_pDoc.get(), hLayout);
        AddDiscMgrElements();
        // Index 0 holds the data element and index 1 holds nothing, which together prove that
        // exactly one was added.
        EXPECT_EQ(0, DiscMgrGetNthFirst(hLayout, DMNODE_ISO9660));
        EXPECT_TRUE(DiscMgrGetNthElement(hLayout, 1) == NULL) << "one element for the data track";
        EXPECT_EQ(2, CountSubfolders(m_pDoc->FindNode(m_pDoc->m_nDataNodeId))) << "DOCS and DOCS\\SUB";
    }
    // Outside a write nothing is built and nothing is counted.
    AddDiscMgrElements();
    EXPECT_TRUE(DiscMgrGetNthElement(hLayout, 1) == NULL);
    EXPECT_EQ(0, CountSubfolders(m_pDoc->FindNode(m_pDoc->m_nDataNodeId)));
    DiscMgrClose(hLayout);
}

TEST(BuilderScopeTest, TheInnerScopeStandsUntilItEndsThenTheOuterOneAgain)
{
    EXPECT_TRUE(CBuilderScope::Current() == NULL);
    // Made-up addresses are enough, because the test only compares the pointers.
    CPlenarDoc* const pOuterDoc = reinterpret_cast<CPlenarDoc*>(0x1000);
    CPlenarDoc* const pInnerDoc = reinterpret_cast<CPlenarDoc*>(0x2000);
    {
        const CBuilderScope outer(pOuterDoc, NULL);
        {
            const CBuilderScope inner(pInnerDoc, NULL);
            ASSERT_TRUE(CBuilderScope::Current() != NULL);
            EXPECT_EQ(pInnerDoc, CBuilderScope::Current()->GetDocument());
        }
        ASSERT_TRUE(CBuilderScope::Current() != NULL);
        EXPECT_EQ(pOuterDoc, CBuilderScope::Current()->GetDocument());
    }
    EXPECT_TRUE(CBuilderScope::Current() == NULL);
}

// The progress window lives in the scope: none outside one, the outer one's inside an inner
// scope without its own, and a scope that ends out of order leaves the others standing.
TEST(BuilderScopeTest, TheProgressWindowIsTheLiveScopes)
{
    const HWND hOuter = reinterpret_cast<HWND>(0x100), hInner = reinterpret_cast<HWND>(0x200);
    EXPECT_FALSE(CBuilderScope::SetCurrentProgressWindow(hOuter)) << "no scope lives";
    EXPECT_TRUE(CBuilderScope::CurrentProgressWindow() == NULL);
    CPlenarDoc* const pWriteDoc = reinterpret_cast<CPlenarDoc*>(0x1000);
    // Held by pointer so that this outer scope can be ended while the inner one still lives.
    std::unique_ptr<CBuilderScope> pRun(new CBuilderScope(NULL, NULL));
    EXPECT_TRUE(CBuilderScope::SetCurrentProgressWindow(hOuter));
    {
        const CBuilderScope write(pWriteDoc, NULL);
        // The inner scope has no window yet and shows the outer one's; setting one next changes
        // what is current from then on.
        EXPECT_EQ(hOuter, CBuilderScope::CurrentProgressWindow());
        EXPECT_TRUE(CBuilderScope::SetCurrentProgressWindow(hInner));
        EXPECT_EQ(hInner, CBuilderScope::CurrentProgressWindow());
        // Ending the outer scope first must not touch the inner one, whose document and window
        // stay current.
        pRun.reset();
        ASSERT_TRUE(CBuilderScope::Current() != NULL);
        EXPECT_EQ(pWriteDoc, CBuilderScope::Current()->GetDocument());
        EXPECT_EQ(hInner, CBuilderScope::CurrentProgressWindow());
    }
    EXPECT_TRUE(CBuilderScope::Current() == NULL);
    EXPECT_TRUE(CBuilderScope::CurrentProgressWindow() == NULL);
}

std::vector<DWORD> g_autoPlayCalls;   // thread of the registration, then the cookie unregistered

// Notes the calling thread and hands out a fixed cookie, by which the test recognises the matching
// withdrawal.
BOOL FakeAutoPlayRegister(DWORD* pdwCookie)
{
    g_autoPlayCalls.push_back(GetCurrentThreadId());
    *pdwCookie = 77;
    return TRUE;
}

void FakeAutoPlayUnregister(DWORD dwCookie)
{
    g_autoPlayCalls.push_back(dwCookie);
}

TEST_F(RecordingTest, DiscCopyOnTheThreadPostsItsEndMessageOnce)
{
    StartWithBlankCdr();
    // The list is global and may still hold calls from an earlier run of this test.
    g_autoPlayCalls.clear();
    SetAutoPlayCancelHooks(FakeAutoPlayRegister, FakeAutoPlayUnregister);
    CRecordThread* pThread = new CRecordThread(CRecordThread::CopyDiscThreadProc);
    BYTE params[kCopyParamBlockSize] = {};
    _tagOvWriteOptions options = {};
    // The same recorder is passed twice, as source and target, in line with m_bSameDrive below.
    pThread->SetCopyParams(params, m_nRecorder, m_nRecorder, &options, 0, 0, 0, 0, 0, 0, 0);
    pThread->m_bSameDrive = TRUE;
    pThread->SetNotifyWindow(m_main.Handle());
    ASSERT_TRUE(pThread->Start());
    EXPECT_TRUE(m_main.WaitFor(WM_DISC_COPY_FINISHED, 30000));
    // The copy fails here by design, yet the end message must still be posted, and only the one
    // for copying.
    EXPECT_EQ(0, CRecordThread::Finish(pThread)) << "the virtual recorders do not copy discs";
    m_main.Pump();
    EXPECT_EQ(1, m_main.Count(WM_DISC_COPY_FINISHED));
    EXPECT_EQ(0, m_main.Count(WM_RECORDING_FINISHED));
    // Takes the fakes out again, so that later tests do not reach them.
    SetAutoPlayCancelHooks(NULL, NULL);
    ASSERT_GE(LibGetplatform(), 2600) << "the test system is one with AutoPlay cancellation";
    ASSERT_EQ(2u, g_autoPlayCalls.size()) << "registered and withdrawn around the copy";
    // The first entry is a thread id and the second a cookie, so their order also shows that
    // registering came before withdrawing.
    EXPECT_NE(GetCurrentThreadId(), g_autoPlayCalls[0]) << "on the copying thread";
    EXPECT_EQ(77u, g_autoPlayCalls[1]);
}

} // namespace
