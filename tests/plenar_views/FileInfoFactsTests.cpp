// The file information page's audio facts come from the engine's analysis of the track's file, the
// one reading of a WAVE header: for good and damaged headers the page's length is the one the
// engine writes, to the byte.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <vector>

#include "FileInfoFacts.h"
#include "LayoutTestSupport.h"

namespace
{
// The defaults describe a well-formed file of one second; a test case changes just the fields it
// is about.
struct WaveHeader {
    WORD wTag = 1;
    WORD wChannels = 2;
    DWORD dwRate = 44100;
    WORD wBits = 16;
    DWORD dwFormatSize = 16;    // the "fmt " chunk's size field
    // 75 sectors of 2352 bytes are 176400 bytes, which is also 44100 frames of 4 bytes: one
    // second.
    DWORD dwDataBytes = 2352 * 75;
    DWORD dwStoredData = 0;     // the "data" chunk's size field; 0: dwDataBytes
    bool bOddChunkFirst = false;
};

// Appends the chunks in file order and fills in the RIFF size last, when the total is known. The
// sizes written can disagree with the bytes that follow, which is how the damaged headers are
// made.
std::vector<BYTE> MakeWave(const WaveHeader& h)
{
    std::vector<BYTE> bytes;
    auto put = [&](const void* p, size_t n) { bytes.insert(bytes.end(), (const BYTE*)p, (const BYTE*)p + n); };
    auto put32 = [&](DWORD v) { put(&v, 4); };
    auto put16 = [&](WORD v) { put(&v, 2); };
    put("RIFF", 4);
    put32(0);
    put("WAVE", 4);
    if (h.bOddChunkFirst) {
        put("LIST", 4);
        put32(3);
        put("abc", 3);
        bytes.push_back(0);   // the pad byte of an odd chunk
    }
    put("fmt ", 4);
    put32(h.dwFormatSize);
    // Bytes in one frame: 2 * (16 / 8) = 4 for the defaults, 1 * (8 / 8) = 1 for mono with 8 bits.
    const WORD wAlign = (WORD)(h.wChannels * (h.wBits / 8));
    put16(h.wTag);
    put16(h.wChannels);
    put32(h.dwRate);
    put32(h.dwRate * wAlign);
    put16(wAlign);
    put16(h.wBits);
    // The fields above fill 16 bytes; a larger format chunk is padded with zeros, two of them for
    // a size of 18.
    bytes.resize(bytes.size() + (h.dwFormatSize > 16 ? h.dwFormatSize - 16 : 0), 0);
    put("data", 4);
    put32(h.dwStoredData != 0 ? h.dwStoredData : h.dwDataBytes);
    bytes.resize(bytes.size() + h.dwDataBytes, 0x11);
    // The RIFF size leaves out the first 8 bytes. The default file has 44 + 176400 bytes, so
    // 176436 is stored. This must follow the last append.
    const DWORD dwRiff = (DWORD)bytes.size() - 8;
    memcpy(&bytes[4], &dwRiff, 4);
    return bytes;
}
} // namespace

// Each case writes a file, inserts it into the audio node, has the engine analyse the same path
// into a separate record and compares that record's length with the page's. The expected length is
// therefore not worked out by the test.
TEST(FileInfoFacts, AudioFactsOfAnEntryAreTheEnginesReadingOfItsFile)
{
    CTempTree tree;
    CLayoutAppState state;
    state.SetFileSystemType(kFsJoliet);
    state.SetProjectType(kProjectAudio);
    CScriptedHost host;
    CTestDoc doc(&state, &host);
    ASSERT_TRUE(doc.OnNewDocument());
    struct Case {
        const char* pszWhat;
        WaveHeader header;
    };
    std::vector<Case> cases(7);
    cases[0].pszWhat = "CD audio, one second";
    cases[1].pszWhat = "fewer bytes than one sector";
    cases[1].header.dwDataBytes = 1000;
    cases[2].pszWhat = "data size beyond the file's end";
    // Far more than the 176400 bytes that really follow.
    cases[2].header.dwStoredData = 0x7FFFFFF0;
    cases[3].pszWhat = "an odd chunk before the format";
    cases[3].header.bOddChunkFirst = true;
    cases[4].pszWhat = "a format chunk of 18 bytes";
    cases[4].header.dwFormatSize = 18;
    cases[5].pszWhat = "22.05 kHz mono 8-bit";
    cases[5].header.dwRate = 22050;
    cases[5].header.wChannels = 1;
    cases[5].header.wBits = 8;
    cases[6].pszWhat = "a data size the samples do not fill";
    // 4007 bytes are 1001 whole frames of 4 bytes and 3 bytes over.
    cases[6].header.dwDataBytes = 4 * 1001 + 3;
    int nTrack = 0;
    for (const Case& c : cases) {
        char szName[32];
        sprintf(szName, "track%d.wav", nTrack++);
        const std::string path = tree.Path(szName);
        WriteBytes(path, MakeWave(c.header));
        ASSERT_EQ(0, doc.InsertDropIcon(kInsertAudio, path.c_str())) << c.pszWhat;
        CTreeData* pAudio = doc.FindNode(doc.m_nAudioNodeId);
        ASSERT_NE(nullptr, pAudio);
        // The file just inserted is the last entry of the node, as the cases add to one document
        // without clearing it.
        const CListData* pEntry = pAudio->m_entries.GetTail();

        // What the engine writes for the file.
        BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
        // Adding 1 keeps the trailing backslash in the folder; the record takes folder and name in
        // separate fields.
        const std::string folder = path.substr(0, path.rfind('\\') + 1);
        lstrcpynA((char*)record + OV_AUDIO_DIR, folder.c_str(), 260);
        lstrcpynA((char*)record + OV_AUDIO_NAME, szName, 260);
        BYTE analysis[64] = {};
        ASSERT_EQ(0, AudioUpdate(state.m_nRecorder, record, analysis)) << c.pszWhat;
        DWORD dwEngineBytes;
        // Copied with memcpy because the record is a plain byte array, with no promise of
        // alignment for a DWORD at that offset.
        memcpy(&dwEngineBytes, record + OV_AUDIO_BYTES, 4);

        CWaveFacts facts;
        ASSERT_TRUE(GetEntryAudioFacts(doc, *pEntry, facts)) << c.pszWhat;
        EXPECT_EQ(dwEngineBytes, facts.dwDataBytes) << c.pszWhat;
        // The format, rate, bits and channels are checked against the header that was written; the
        // length alone is checked against the engine.
        EXPECT_EQ(1, facts.nFormatTag) << c.pszWhat;
        EXPECT_EQ((int)c.header.dwRate, facts.nSampleRate) << c.pszWhat;
        EXPECT_EQ((int)c.header.wBits, facts.nBits) << c.pszWhat;
        EXPECT_EQ((int)c.header.wChannels, facts.nChannels) << c.pszWhat;
    }
    // A file the engine does not take gives no facts: no element holds it.
    WaveHeader header;
    header.wChannels = 3;
    const std::string refused = tree.Path("three.wav");
    WriteBytes(refused, MakeWave(header));
    EXPECT_NE(0, doc.InsertDropIcon(kInsertAudio, refused.c_str()));
    // After the refused insertion there is no entry to look up, so one is made by hand with the id
    // 99, which belongs to no element of the layout.
    CListData entry(doc.m_nAudioNodeId, 99, NULL, kEntryAudio, 0, NULL);
    CWaveFacts facts;
    EXPECT_FALSE(GetEntryAudioFacts(doc, entry, facts));
}
