// Session import of DVDs whose UDF volume another program made (genisoimage puts the file set
// descriptor in block 0 of its partition, mkudffs keeps folders inside their file entries):
// with the setting that takes other programs' volumes the folders and files come over under
// their long names; without it the import stops with the message about another program.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include "HostCommand.h"

namespace {

class UdfImportTest : public ::testing::Test
{
protected:
    void TearDown() override { m_pDoc.reset(); }

    // Runs a host command that writes the image file named between its two parts; the image.
    std::vector<BYTE> MakeImage(const std::string& command, const std::string& image, const std::string& tail)
    {
        RunHost("LC_ALL=C.UTF-8 " + command + " '" + UnixPath(image) + "' " + tail, m_work.Path("tool.txt"));
        return ReadBytes(image);
    }

    // Puts the image on a DVD+R as one closed session and opens a UDF data layout with the
    // recorder; nIgnore: the setting "IgnoreWriteApp".
    void Insert(const std::vector<BYTE>& image, int nIgnore)
    {
        m_pDoc.reset();
        WriteBytes(m_recorder.MediumFolder() + "\\Disc.img", image);
        m_nRecorder = m_recorder.Start("Kind=DVD+R\r\nState=Closed\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=" +
                                           std::to_string(image.size() / 2048) + "\r\nComplete=1\r\n",
                                       "DVD+R");
        ASSERT_NE(OV_NO_RECORDER, m_nRecorder);
        m_state.m_nRecorder = m_nRecorder;
        m_state.m_bMediumLoaded = TRUE;
        ASSERT_NE(0, CdrGetDiscInfo(m_nRecorder, &m_state.m_discInfo));
        ASSERT_NE(0, m_state.m_discInfo.bDvd);
        m_state.m_savedDiscInfo = m_state.m_discInfo;
        m_state.SetFileSystemType(kFsUdf);
        m_state.SetProjectType(kProjectData);
        m_state.m_nIgnoreWriteApp = nIgnore;
        m_host.m_messages.clear();
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }

    CTestRecorder m_recorder{"udf"};
    CTempTree m_work;
    int m_nRecorder = OV_NO_RECORDER;
    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
};

TEST_F(UdfImportTest, VolumeOfAnotherProgramIsTakenOverWithItsLongNames)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    CTempTree sources;
    const std::string accented = "caf\xE9 r\xE9sum\xE9.txt";
    std::vector<BYTE> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (BYTE)(i * 7 + 3);
    WriteBytes(sources.Path(accented), data);
    sources.File("Sub Folder\\a long file name with spaces.bin", 3);
    sources.File("empty.txt", 0);
    std::vector<BYTE> image = MakeImage("/usr/bin/genisoimage -quiet -input-charset utf-8 -udf -V 'Outside Volume' -o",
                                        m_work.Path("made.iso"), "'" + UnixPath(sources.Root()) + "'");
    ASSERT_GT(image.size(), (size_t)300 * 2048) << "genisoimage made no image";

    struct Case {
        int nIgnore;
        int nResult;
        std::vector<UINT> messages;
    } cases[] = {
        {1, 0, {}},
        {0, -2, {kTxtUdfForeign}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nIgnore);
        Insert(image, c.nIgnore);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(c.nResult, m_pDoc->ImportSession(150));
        EXPECT_EQ(c.messages, m_host.m_messages);
    }
    // Taken over: names, sizes, and the sectors where the data lies.
    Insert(image, 1);
    ASSERT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_EQ(258, m_pDoc->m_nUdfRevision);
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_STREQ("Data [Outside Volume]", pData->m_szName);
    EXPECT_EQ(std::vector<std::string>({"Sub Folder", accented, "empty.txt"}), EntryNames(pData));
    CListData* pFile = m_pDoc->FindEntryByName(pData, accented.c_str());
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(5000ull, pFile->GetSize());
    std::vector<BYTE> read(3 * 2048);
    ASSERT_NE(0, CdrRead(m_nRecorder, read.data(), (int)pFile->m_dwDiscSector, 3, 0, 2048));
    read.resize(5000);
    EXPECT_TRUE(read == data);
    CListData* pFolder = m_pDoc->FindEntryByName(pData, "Sub Folder");
    ASSERT_NE(nullptr, pFolder);
    CTreeData* pSub = m_pDoc->FindNode(pFolder->m_nFolderId);
    ASSERT_NE(nullptr, pSub);
    EXPECT_EQ(std::vector<std::string>({"a long file name with spaces.bin"}), EntryNames(pSub));
    EXPECT_EQ(3ull, pSub->m_entries.GetHead()->GetSize());
}

TEST_F(UdfImportTest, FormattedVolumeOfAnotherProgramGivesItsLabel)
{
    std::vector<BYTE> image = MakeImage("/usr/sbin/mkudffs --new-file --media-type=dvd --udfrev=1.02 --blocksize=2048 "
                                        "--label='Outside Label'",
                                        m_work.Path("formatted.img"), "2000");
    ASSERT_EQ((size_t)2000 * 2048, image.size()) << "mkudffs made no image";
    Insert(image, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(0, m_pDoc->ImportSession(150));
    EXPECT_TRUE(m_host.m_messages.empty());
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    EXPECT_STREQ("Data [Outside Label]", pData->m_szName);
    EXPECT_TRUE(EntryNames(pData).empty());
}

} // namespace
