// Medium checks against the virtual recorder's media: profiles, limits, further sessions and
// the problem flags, their list and their short message.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "MediumChecks.h"
#include "OvRecording.h"
#include "TestFiles.h"

namespace {

// Tests the medium checks against a virtual recorder that is described by two ini files beside the
// engine DLL. Start writes these files, restarts the engine and selects the single recorder it
// finds; the tests then pass its number on, partly with disc records put together by Disc.
// TearDown removes the files and initialises the engine again. The last two tests need no
// recorder: they compare the texts and ids for problem flags, and the write mode chosen for a
// profile.
const char kAllMedia[] = "CD-R, CD-RW, DVD-R, DVD-RW, DVD+RW, DVD+R, DVD-RAM, DVD+R DL, DVD-R DL";

class MediumCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szPath[MAX_PATH];
        // Works because the engine DLL is already loaded into the process. Cutting behind the last
        // backslash keeps that backslash, so file names can simply be appended.
        GetModuleFileNameA(GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
        m_engineFolder = szPath;
        m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
        CreateDirectoryA((m_engineFolder + "media").c_str(), NULL);
        CreateDirectoryA((m_engineFolder + "media\\check").c_str(), NULL);
    }
    void TearDown() override
    {
        // The recorder is released while the engine still runs, and the files go only after
        // OveEnd. Each folder must be empty before RemoveDirectoryA can delete it, hence files
        // first and the inner folder before the outer.
        Deselect();
        OveEnd();
        DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
        DeleteFileA((m_engineFolder + "media\\check\\Medium.ini").c_str());
        RemoveDirectoryA((m_engineFolder + "media\\check").c_str());
        RemoveDirectoryA((m_engineFolder + "media").c_str());
        // Later tests expect a running engine, so it is started again, now without the virtual
        // recorder file.
        OveInit();
    }
    void Deselect()
    {
        if (m_nRecorder != OV_NO_RECORDER)
            OveDeselectRecorder(m_nRecorder);
        // Marks the recorder as released, so that a second call, such as TearDown after a failed
        // Start, does nothing.
        m_nRecorder = OV_NO_RECORDER;
    }
    // A recorder writing the media listed, holding a medium of the kind (and reported profile).
    void Start(const std::string& media, const std::string& medium)
    {
        // The number belongs to the engine run that is about to end, so it is given back first.
        Deselect();
        WriteFileBytes(m_engineFolder + "media\\check\\Medium.ini",
                  "[Medium]\r\nTray=Closed\r\n" + medium + "\r\n");
        WriteFileBytes(m_engineFolder + "VirtualRecorders.ini",
                  "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=17\r\nDriveNumber=4\r\nVendor=KELTO\r\n"
                  "Product=VIRTUAL RECORDER\r\nRevision=1.00\r\nDriveLetter=r\r\nMedia=" + media +
                      "\r\nMediumFolder=media\\check\r\n");
        // Restarted only after both files are written, so that the new run finds this recorder and
        // medium.
        OveEnd();
        ASSERT_EQ(0, OveInit());
        int nCount = 0;
        _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
        ASSERT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
        // The file declares one recorder, and records[0] is used on the strength of that.
        ASSERT_EQ(1, nCount);
        m_nRecorder = OveSelectRecorder(&records[0]);
        ASSERT_NE(OV_NO_RECORDER, m_nRecorder);
    }

    std::string m_engineFolder;
    int m_nRecorder = OV_NO_RECORDER;
};

// A disc record with the fields the checks read.
_tagCdrDiscInfo Disc(bool bDvd, DWORD dwStatus, DWORD dwSessions, DWORD dwLastTrack, bool bRewritable = false,
                     BYTE bJudgeAsAppendable = 0, DWORD dwMediumStatus = 0)
{
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    // The fields are set by byte offset: last track at 16, status at 20, sessions at 60,
    // single-byte flags at 66, 67 and 69, medium status at 84. A change to the record's layout has
    // to be followed here.
    BYTE* p = reinterpret_cast<BYTE*>(&info);
    memcpy(p + 16, &dwLastTrack, 4);
    memcpy(p + 20, &dwStatus, 4);
    memcpy(p + 60, &dwSessions, 4);
    p[66] = bRewritable ? 1 : 0;
    p[67] = bDvd ? 1 : 0;
    p[69] = bJudgeAsAppendable;
    memcpy(p + 84, &dwMediumStatus, 4);
    return info;
}

TEST_F(MediumCheckTest, ProblemFlagsOfMediaInTheRecorder)
{
    Start(kAllMedia, "Loaded=1\r\nKind=DVD+R");
    // Asked for instead of written as a number, so that the rows at the limit and one beyond it
    // stay right if the limit changes.
    const int nPlusRSessions = GetMediumMaxSessionNo(kProfileDvdPlusR);
    // The session limit depends on the disc status. An appendable disc (4) exactly at the limit
    // passes and gets 0x04 only one session later, whereas an open one (3) gets 0x04 at the limit
    // already, on top of its 0x08. Medium status 5 gives 0x40, but 9 gives 0x80, the flag also
    // used for media the recorder cannot write.
    struct {
        const char* pszCase;
        const char* pszMedia;
        const char* pszMedium;
        _tagCdrDiscInfo info;
        DWORD dwFlags;
    } cases[] = {
        {"blank CD-R", "CD-R", "Loaded=1\r\nKind=CD-R", Disc(false, 2, 0, 1), 0},
        {"closed CD", kAllMedia, "Loaded=1\r\nKind=CD-R", Disc(false, 5, 1, 1), 0x01},
        {"CD at the track limit", kAllMedia, "Loaded=1\r\nKind=CD-R", Disc(false, 4, 3, 99), 0x02},
        {"CD-RW in a CD-R recorder", "CD-R", "Loaded=1\r\nKind=CD-RW", Disc(false, 2, 0, 1, true), 0x80},
        {"unusable medium", kAllMedia, "Loaded=1\r\nKind=CD-R", Disc(false, 2, 0, 1, false, 0, 5), 0x40},
        {"other unusable medium", kAllMedia, "Loaded=1\r\nKind=CD-R", Disc(false, 2, 0, 1, false, 0, 9), 0x80},
        {"appendable DVD+R at the session limit", kAllMedia, "Loaded=1\r\nKind=DVD+R",
         Disc(true, 4, (DWORD)nPlusRSessions, 1), 0},
        {"appendable DVD+R beyond it", kAllMedia, "Loaded=1\r\nKind=DVD+R",
         Disc(true, 4, (DWORD)nPlusRSessions + 1, 1), 0x04},
        {"open DVD+R at the session limit", kAllMedia, "Loaded=1\r\nKind=DVD+R",
         Disc(true, 3, (DWORD)nPlusRSessions, 1), 0x04 | 0x08},
        {"open DVD+R", kAllMedia, "Loaded=1\r\nKind=DVD+R", Disc(true, 3, 1, 1), 0x08},
        {"appendable sequential DVD-RW", kAllMedia, "Loaded=1\r\nKind=DVD-RW", Disc(true, 4, 1, 1), 0x10},
        {"DVD-ROM whose book names DVD+R", kAllMedia, "Loaded=1\r\nKind=DVD+R\r\nProfile=16", Disc(true, 2, 0, 1),
         0x100},
        {"DVD-R dual layer jump recording", kAllMedia, "Loaded=1\r\nKind=DVD-R DL\r\nProfile=22",
         Disc(true, 2, 0, 1), 0x80},
        {"DVD-RAM", kAllMedia, "Loaded=1\r\nKind=DVD-RAM", Disc(true, 2, 0, 1), 0},
        {"DVD-RAM in a recorder without it", "CD-R, DVD+R", "Loaded=1\r\nKind=DVD-RAM", Disc(true, 2, 0, 1), 0x80},
        {"DVD without a readable profile", kAllMedia, "Loaded=0", Disc(true, 2, 0, 1), 0x80},
    };
    for (const auto& c : cases) {
        Start(c.pszMedia, c.pszMedium);
        // A value no row expects, so the check has to store the flags even when there is no
        // problem and they are 0.
        DWORD dwFlags = 0xDEAD;
        // Writable must mean exactly that no flag is set.
        EXPECT_EQ(c.dwFlags == 0, CheckMediumWritable(m_nRecorder, c.info, &dwFlags) != FALSE) << c.pszCase;
        EXPECT_EQ(c.dwFlags, dwFlags) << c.pszCase;
    }
}

TEST_F(MediumCheckTest, ProfilesAndLimits)
{
    struct {
        const char* pszMedium;
        BOOL bResult;
        // wReported is what the drive names, wProfile what the checks work with. A DVD+R that
        // reports 16 becomes 27 and keeps 16 as reported; for DVD-RAM both stay 16.
        WORD wProfile, wReported;
    } cases[] = {
        {"Loaded=1\r\nKind=DVD+R\r\nProfile=16", TRUE, 27, 16},
        {"Loaded=1\r\nKind=DVD-R\r\nProfile=16", TRUE, 17, 16},
        {"Loaded=1\r\nKind=DVD-RW\r\nProfile=16", TRUE, 20, 16},
        {"Loaded=1\r\nKind=DVD-RAM\r\nProfile=16", TRUE, 16, 16},
        {"Loaded=1\r\nKind=CD-R", TRUE, 9, 9},
        {"Loaded=0", FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        Start(kAllMedia, c.pszMedium);
        WORD wProfile = 0, wReported = 0;
        EXPECT_EQ(c.bResult, QueryCurrentProfile(m_nRecorder, &wProfile, &wReported)) << c.pszMedium;
        EXPECT_EQ(c.wProfile, wProfile) << c.pszMedium;
        EXPECT_EQ(c.wReported, wReported) << c.pszMedium;
    }
    EXPECT_EQ(2, GetMediumMaxTrackNo(kProfileDvdPlusRw)) << "a medium of one track still gets two";
    EXPECT_EQ(99, GetMediumMaxTrackNo(kProfileCdR));
    // For these two kinds only an upper bound is tested, not the exact number.
    EXPECT_LE(GetMediumMaxTrackNo(kProfileDvdPlusR), 191);
    EXPECT_LE(GetMediumMaxTrackNo(kProfileDvdPlusRDualLayer), 127);

    // This recorder writes CD-R and DVD+R only. With the DVD+R loaded, profile 0 is accepted,
    // while DVD-R is refused because it is not on the list.
    Start("CD-R, DVD+R", "Loaded=1\r\nKind=DVD+R");
    EXPECT_TRUE(CanAppendSession(m_nRecorder, 0, 2));
    EXPECT_FALSE(CanAppendSession(m_nRecorder, kProfileDvdRom, 1)) << "DVD-ROM never in write mode alone";
    EXPECT_FALSE(CanAppendSession(m_nRecorder, kProfileDvdR, 1)) << "the recorder does not write DVD-R";
    EXPECT_FALSE(CanAppendSession(m_nRecorder, kProfileDvdPlusRw, 0));
}

// Turns an id into text such as T5502, so that the expected lists name the ids directly and need
// no string resources.
CString FakeText(UINT nId)
{
    CString text;
    text.Format("T%u", nId);
    return text;
}

TEST(MediumProblemTextTest, ListAndShortMessageOfTheFlags)
{
    struct {
        // dwA holds the flags and dwB masks them for the list alone: 0xC1 masked with 0x01 lists
        // T5502, yet the short message remains 5000.
        DWORD dwA, dwB;
        const char* pszList;
        UINT nShort;
    } cases[] = {
        {0x01, 0xFFFF, "- T5502", 0},
        {0x06, 0xFFFF, "- T5506", 5003},
        {0x02, 0xFFFF, "- T5506", 5002},
        {0x38, 0xFFFF, "- T5505", 0},
        {0x30, 0xFFFF, "- T5503", 0},
        {0xC1, 0xFFFF, "- T5500", 5000},
        {0x80, 0xFFFF, "- T5501", 5001},
        {0x05, 0xFFFF, "- T5502\n- T5507", 0},
        {0x100, 0xFFFF, "", 0},
        {0xC1, 0x01, "- T5502", 5000},
        {0, 0xFFFF, "", 0},
    };
    for (const auto& c : cases) {
        CString list;
        FormatMediumProblems(list, c.dwA, c.dwB, "- ", FakeText);
        EXPECT_STREQ(c.pszList, list) << std::hex << c.dwA;
        EXPECT_EQ(c.nShort, GetMediumWriteErrorId(c.dwA)) << std::hex << c.dwA;
    }
}

// The write mode by profile for a write record no feature fills this way: mode 1 stays,
// other modes become the profile's own, unknown profiles keep the mode; the source is unchanged.
TEST(WriteModeForProfile, ProfilesChooseTheirWriteMode)
{
    // Source mode 0 with profile 17 becomes 5, and even mode 6 gives way to 4 for profile 20.
    // Profiles 9 and 16 keep the source's mode.
    struct {
        int nSourceMode;
        int nProfile;
        int nTargetMode;
    } const kCases[] = {
        {0, 17, 5}, {0, 27, 5}, {0, 43, 5}, {0, 18, 6}, {0, 20, 4}, {0, 21, 1}, {0, 22, 1}, {0, 26, 1},
        {4, 9, 4},  {0, 16, 0}, {1, 17, 1}, {1, 18, 1}, {6, 20, 4}, {5, 26, 1},
    };
    for (const auto& c : kCases) {
        _tagOvWriteOptions source, target;
        memset(&source, 0, sizeof(source));
        // Filled with a pattern so that a mode which merely stays the same must still be copied
        // into the target, as for mode 0 with profile 16.
        memset(&target, 0xAB, sizeof(target));
        InfoSetWriteMode(&source, c.nSourceMode);
        SetWriteModeForProfile(&target, &source, c.nProfile);
        EXPECT_EQ(c.nTargetMode, InfoGetWriteMode(&target)) << c.nSourceMode << " " << c.nProfile;
        EXPECT_EQ(c.nSourceMode, InfoGetWriteMode(&source));
    }
    _tagOvWriteOptions record;
    memset(&record, 0, sizeof(record));
    // With either pointer NULL the call must do nothing. Profile 17 would otherwise turn the
    // record's mode 0 into 5.
    SetWriteModeForProfile(&record, NULL, 17);
    SetWriteModeForProfile(NULL, &record, 17);
    EXPECT_EQ(0, InfoGetWriteMode(&record));
}

} // namespace
