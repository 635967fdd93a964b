// Video files dropped on the layout: MPEG-1 streams make a Video CD project with video tracks,
// streams the probe refuses give its message and stay out.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

typedef std::string Bytes;

Bytes Stream(int pictures)
{
    return MpegStream(pictures);
}

// The project type is left for each test to set. Members go in reverse order of declaration, so
// the document is destroyed before the host and the state it was given pointers to.
class LayoutVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        // The tree makes an empty file and the stream then refills it. The stream is a temporary,
        // closed at the end of its statement, so a later drop reads the whole file.
        std::string path = m_tree.File(name, 0);
        std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
        return path;
    }
    // In these tests 0 means the drop was taken and -1 that it was refused.
    int Drop(const std::vector<std::string>& paths)
    {
        CStringArray array;
        for (const std::string& path : paths)
            array.Add(path.c_str());
        return m_pDoc->OnDropFiles(array);
    }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
};

TEST_F(LayoutVideoTest, DroppedMpegFilesMakeAVideoCdProjectWithVideoTracks)
{
    std::string first = Write("first.mpg", Stream(20));
    std::string second = Write("second.mpg", Stream(30));
    // With no project type chosen, the drop itself has to decide on one from the files.
    m_state.SetProjectType(kProjectNone);
    ASSERT_EQ(0, Drop({first, second}));
    EXPECT_EQ(kProjectVideoCd, m_state.GetProjectType());
    CTreeData* pVideo = m_pDoc->FindNode(m_pDoc->m_nVideoNodeId);
    ASSERT_TRUE(pVideo != NULL);
    EXPECT_EQ(std::vector<std::string>({"first", "second"}), EntryNames(pVideo));
    OvDiscLayout hLayout = m_pDoc->GetLayout();
    int nFirst = DiscMgrGetNthFirst(hLayout, DMNODE_VIDEO);
    ASSERT_NE(-1, nFirst);
    BYTE record[OV_VIDEO_ELEMENT_SIZE] = {};
    ASSERT_TRUE(VideoGetElement(DiscMgrGetNthElement(hLayout, nFirst), record));
    DWORD dwBytes = 0;
    memcpy(&dwBytes, record + OV_AUDIO_BYTES, 4);
    // One picture a pack: 20 packs of 2324 bytes are 46480 bytes.
    EXPECT_EQ(20u * 2324u, dwBytes);

    // A cut stream dropped on the Video CD node is refused with the probe's message.
    std::string cut = Write("cut.mpg", Stream(5).substr(0, 3000));
    m_pDoc->m_nDropNodeId = m_pDoc->m_nVideoNodeId;
    EXPECT_EQ(-1, Drop({cut}));
    EXPECT_TRUE(m_host.Shown(764));
    // 3000 bytes hold one whole pack and 676 bytes of the next; the refusal must leave both
    // earlier tracks in place.
    EXPECT_EQ(2, pVideo->m_entries.GetCount());
    // The name ends in .mpg but the content has no pack in it, which gives a different message
    // from the cut stream.
    std::string text = Write("notes.mpg", Bytes(5000, 'x'));
    EXPECT_EQ(-1, Drop({text}));
    EXPECT_TRUE(m_host.Shown(756));
}

TEST_F(LayoutVideoTest, AFileNeitherProbeKnowsMakesADataProject)
{
    std::string video = Write("clip.mpg", Stream(10));
    std::string other = m_tree.File("readme.txt", 100);
    m_state.SetProjectType(kProjectNone);
    ASSERT_EQ(0, Drop({video, other}));
    // One file that is no video is enough: the valid stream beside it does not make this a Video
    // CD.
    EXPECT_EQ(kProjectData, m_state.GetProjectType());
}

} // namespace
