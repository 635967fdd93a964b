/*
 * Keeps the engine running for the whole test program and gives the layout tests their
 * surroundings: a host that answers from a script and records what it was asked, temporary files,
 * made-up disc and video data, and a virtual recorder. The engine starts once through a global
 * gtest environment. CTestRecorder interrupts that: it writes its settings, restarts the engine so
 * that it comes up with them, and on destruction removes them and starts the engine again for the
 * tests that follow. Helpers that use ASSERT return early only from themselves, so the calling
 * test goes on.
 */
#include "LayoutTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

// The engine runs for the whole program: layouts need it.
class EngineEnvironment : public ::testing::Environment
{
public:
    // A fatal failure here makes gtest skip the tests, so none of them runs without the engine.
    void SetUp() override { ASSERT_EQ(0, OveInit()); }
    void TearDown() override { OveEnd(); }
};

::testing::Environment* const g_engine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace

// Tests compare node labels with these texts, so changing one changes expected names. Any other id
// gives a text with its number, such as "Text 100", and never an empty string.
CString CScriptedHost::LoadText(UINT nId)
{
    switch (nId) {
    case 3446:
        return "Untitled";
    case 3447:
        return "Data Disc";
    case 3449:
        return "Audio Disc";
    case 3450:
        return "CD-Extra";
    case 3451:
        return "Mixed Mode";
    case 3452:
        return "Track Image";
    case 3460:
        return "Data";
    case 3461:
        return "New Folder";
    case 3508:
        return "Video CD";
    default: {
        CString text;
        text.Format("Text %u", nId);
        return text;
    }
    }
}

// Records the id and the extra text at the same position of two lists. The answer stays the same
// for every message until a test changes it.
int CScriptedHost::ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra)
{
    (void)nType;
    m_messages.push_back(nId);
    m_messageExtras.push_back(pszExtra != NULL ? pszExtra : "");
    return m_nMessageAnswer;
}

// Answers are used up in order, and once the queue is empty each further question gets 1.
// Questions are counted either way.
int CScriptedHost::AskReplaceFile(const CListData&, const CListData&)
{
    ++m_nReplaceQuestions;
    if (m_replaceAnswers.empty())
        return 1;
    int nAnswer = m_replaceAnswers.front();
    m_replaceAnswers.pop_front();
    return nAnswer;
}

int CScriptedHost::AskFolderOverwrite(LPCTSTR)
{
    ++m_nFolderQuestions;
    if (m_folderAnswers.empty())
        return 1;
    int nAnswer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    return nAnswer;
}

bool CScriptedHost::Shown(UINT nId) const
{
    for (UINT n : m_messages) {
        if (n == nId)
            return true;
    }
    return false;
}

CTempTree::CTempTree()
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    static int s_nCount = 0;
    char szName[64];
    // The process id keeps parallel runs apart and the counter separates trees within one run: the
    // second tree of process 4120 is PlenarLayout4120_2.
    sprintf(szName, "PlenarLayout%lu_%d", GetCurrentProcessId(), ++s_nCount);
    m_root = std::string(szTemp) + szName;
    // Process ids are reused, so a run that ended early may have left a folder of this name.
    RemoveTree(m_root);
    CreateDirectoryA(m_root.c_str(), NULL);
}

CTempTree::~CTempTree()
{
    RemoveTree(m_root);
}

// CreateDirectoryA makes one level at a time, so "a\b" is created as a and then a\b. Levels that
// already exist just fail, which is ignored. An empty name passes through the loop once and
// returns the root with a trailing backslash.
std::string CTempTree::Folder(const std::string& relative) const
{
    std::string path = m_root;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('\\', start);
        if (end == std::string::npos)
            end = relative.size();
        path += "\\" + relative.substr(start, end - start);
        CreateDirectoryA(path.c_str(), NULL);
        start = end + 1;
    }
    return path;
}

std::string CTempTree::File(const std::string& relative, size_t nSize, int nDay) const
{
    std::string path = Path(relative);
    size_t slash = relative.rfind('\\');
    // fopen does not create folders, so the parents must exist before the file is written.
    if (slash != std::string::npos)
        Folder(relative.substr(0, slash));
    std::vector<BYTE> bytes(nSize, 'x');
    WriteBytes(path, bytes);
    // Day 0 keeps the current time. Other values, 1 to 31, stamp all three file times with noon
    // UTC on that day of January 2020, which gives tests a fixed older and newer file.
    if (nDay != 0) {
        SYSTEMTIME st = {};
        st.wYear = 2020;
        st.wMonth = 1;
        st.wDay = (WORD)nDay;
        st.wHour = 12;
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
        SetFileTime(h, &ft, &ft, &ft);
        CloseHandle(h);
    }
    return path;
}

// Writes silent 16-bit stereo PCM at 44100 Hz, where one second takes 176400 data bytes. Use
// multiples of 4 to keep whole samples. Parent folders are not created here, unlike in File.
std::string CTempTree::Wave(const std::string& relative, size_t nDataBytes) const
{
    std::vector<BYTE> bytes(44 + nDataBytes, 0);
    auto put32 = [&](size_t at, DWORD v) { memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, WORD v) { memcpy(&bytes[at], &v, 2); };
    memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 1000 data bytes make a file of 1044
    // and a size of 1036.
    put32(4, (DWORD)(36 + nDataBytes));
    memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    memcpy(&bytes[36], "data", 4);
    put32(40, (DWORD)nDataBytes);
    std::string path = Path(relative);
    WriteBytes(path, bytes);
    return path;
}

// Names come in list order, so comparing the result checks the sorting as well.
std::vector<std::string> EntryNames(const CTreeData* pNode)
{
    std::vector<std::string> names;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;)
        names.push_back(pNode->m_entries.GetNext(pos)->m_szName);
    return names;
}

std::vector<int> EntryIndexes(const CTreeData* pNode)
{
    std::vector<int> indexes;
    for (POSITION pos = pNode->m_entries.GetHeadPosition(); pos != NULL;)
        indexes.push_back(pNode->m_entries.GetNext(pos)->m_nIndex);
    return indexes;
}

// Fields not set here stay zero, and a name is cut to 259 characters. The size is split over two
// fields: 5 GB, or 5368709120, gives high 1 and low 1073741824.
WIN32_FIND_DATAA MakeFindData(const char* pszName, ULONGLONG nSize, BOOL bFolder)
{
    WIN32_FIND_DATAA fd;
    memset(&fd, 0, sizeof(fd));
    lstrcpynA(fd.cFileName, pszName, MAX_PATH);
    fd.nFileSizeHigh = (DWORD)(nSize >> 32);
    fd.nFileSizeLow = (DWORD)nSize;
    fd.dwFileAttributes = bFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    return fd;
}

// A file that cannot be opened and an empty file both give an empty vector.
std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::vector<BYTE> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return bytes;
    BYTE buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Returns 0 when four bytes do not fit at the offset, which looks the same as a stored 0. SetIntAt
// has no such check, so its offset must leave room for four bytes.
int IntAt(const std::vector<BYTE>& bytes, size_t nOffset)
{
    int nValue = 0;
    if (nOffset + 4 <= bytes.size())
        memcpy(&nValue, &bytes[nOffset], 4);
    return nValue;
}

void SetIntAt(std::vector<BYTE>& bytes, size_t nOffset, int nValue)
{
    memcpy(&bytes[nOffset], &nValue, 4);
}

void SaveDocument(CPlenarDoc& doc, const std::string& path)
{
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    {
        // The inner block ends the archive before the file is closed, because the archive still
        // writes its buffer to the file on Close.
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    file.Close();
}

// Video CD streams for the video tests.

static std::string Code(uint8_t id) { return std::string("\0\0\1", 3) + char(id); }

// Spreads the clock over five bytes with a marker bit set in the first, third and fifth, as an
// MPEG-1 pack header wants it. A value of 3600 gives 21 00 01 1C 21. With the start code and the
// three closing bytes a pack header is 12 bytes long.
static std::string Pack(uint32_t scr)
{
    std::string b = Code(0xBA);
    b += char(0x21 | ((scr >> 29) & 0x0E));
    b += char((scr >> 22) & 0xFF);
    b += char(((scr >> 14) & 0xFE) | 1);
    b += char((scr >> 7) & 0xFF);
    b += char(((scr << 1) & 0xFE) | 1);
    b += std::string("\x80\x1B\x91", 3);
    return b;
}

// The length is stored high byte first and counts the body alone, so the whole packet is 6 bytes
// longer. The body must stay below 65536 bytes.
static std::string Packet(uint8_t id, const std::string& body)
{
    return Code(id) + char(body.size() >> 8) + char(body.size() & 0xFF) + body;
}

// Builds one pack of 2324 bytes per picture, each with a video, an audio and a padding packet. The
// clock advances 3600 ticks of 90 kHz, or 40 ms, so the stream runs at 25 pictures a second.
std::string MpegStream(int pictures)
{
    std::string stream;
    for (int i = 0; i < pictures; ++i) {
        std::string video = std::string(1, '\x0F');
        // Only the first pack carries the sequence header. Its length is given explicitly because
        // the last byte is zero and would otherwise be dropped as the terminator.
        if (i == 0)
            video += Code(0xB3) + std::string("\x16\x01\x20\x13\x0B\x3A\x30\x00", 8);
        video += std::string(40, char(i));
        std::string pack = Pack(3600u * i) + Packet(0xE0, video) + Packet(0xC0, std::string(1, '\x0F') + std::string(200, 'U'));
        // The 6 bytes are the padding packet's own header. In later packs 12 + 47 + 207 = 266
        // bytes are used, so the padding body is 2052 bytes.
        pack += Packet(0xBE, std::string(2324 - pack.size() - 6, '\xFF'));
        stream += pack;
    }
    return stream;
}


CTestRecorder::CTestRecorder(const std::string& name) : m_name(name)
{
    char szPath[MAX_PATH];
    // The settings go next to the engine's DLL, so its path is looked up; the backslash is kept
    // for appending names.
    GetModuleFileNameA(GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
    m_engineFolder = szPath;
    m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
    m_mediumFolder = m_engineFolder + "media\\" + name;
    CreateDirectoryA((m_engineFolder + "media").c_str(), NULL);
    CreateDirectoryA(m_mediumFolder.c_str(), NULL);
    RemoveDiscFiles();
}

// The disc's image files, left by the last test (or a run that ended early).
void CTestRecorder::RemoveDiscFiles()
{
    for (const char* file : {"\\Disc.img", "\\Disc.bin", "\\Disc.cue", "\\Disc.cdt"})
        DeleteFileA((m_mediumFolder + file).c_str());
}

// The order matters: the recorder is released and the engine stopped before its files go, and the
// restart comes last so that it no longer finds them. RemoveDirectoryA takes only empty folders,
// so "media" stays while it holds anything else.
CTestRecorder::~CTestRecorder()
{
    if (m_nRecorder != OV_NO_RECORDER)
        OveDeselectRecorder(m_nRecorder);
    OveEnd();
    DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
    DeleteFileA((m_mediumFolder + "\\Medium.ini").c_str());
    RemoveDiscFiles();
    RemoveDirectoryA(m_mediumFolder.c_str());
    RemoveDirectoryA((m_engineFolder + "media").c_str());
    OveInit();
}

// Can be called again to change the medium. The text in medium continues the [Medium] section, so
// its lines must end in \r\n; media goes into the recorder's own settings.
int CTestRecorder::Start(const std::string& medium, const std::string& media)
{
    const std::string state = "[Medium]\r\nTray=Closed\r\nLoaded=1\r\n" + medium;
    const std::string config = "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=17\r\nDriveNumber=4\r\nVendor=KELTO\r\n"
                               "Product=VIRTUAL RECORDER\r\nRevision=1.00\r\nDriveLetter=r\r\nMedia=" + media +
                               "\r\nMediumFolder=media\\" + m_name + "\r\n";
    WriteBytes(m_mediumFolder + "\\Medium.ini", std::vector<BYTE>(state.begin(), state.end()));
    WriteBytes(m_engineFolder + "VirtualRecorders.ini", std::vector<BYTE>(config.begin(), config.end()));
    // The old recorder is released while the engine that selected it still runs. Clearing the
    // member next makes a failed start return OV_NO_RECORDER and not a stale number.
    if (m_nRecorder != OV_NO_RECORDER)
        OveDeselectRecorder(m_nRecorder);
    m_nRecorder = OV_NO_RECORDER;
    OveEnd();
    int nCount = 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    // Exactly one recorder must be found, matching the Count=1 written above; with any other
    // number none is selected.
    if (OveInit() == 0 && OveSearchRecorder(&nCount, records, 0, 0) && nCount == 1)
        m_nRecorder = OveSelectRecorder(&records[0]);
    return m_nRecorder;
}
