// The CD-TEXT texts of the disc and track headers as the document keeps them: where each text
// lies in the engine's headers, how a text is cut, and what the audio list is shown.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// The engine's header layout, written out: the disc header carries its block at byte 232,
// a track header at byte 48; title, performer, second title, second performer, 161 bytes each.
struct TextPlace {
    int nText;
    size_t nDiscOffset;
    size_t nTrackOffset;
};
// Both headers hold the block in the same inner order, so a text's distance from the block's start
// is equal in each: the performer is at 393 - 232 = 161 and at 209 - 48 = 161.
const TextPlace kPlaces[] = {
    {CCdTextBlock::kTitle, 232, 48},
    {CCdTextBlock::kPerformer, 393, 209},
    {CCdTextBlock::kTitle2, 554, 370},
    {CCdTextBlock::kPerformer2, 715, 531},
};

TEST(CdTextBlockTest, EachTextLiesInItsFieldOfTheDiscAndTrackHeaders)
{
    for (const TextPlace& place : kPlaces) {
        SCOPED_TRACE(place.nText);
        BYTE disc[OV_DISC_HEADER_SIZE], track[OV_TRACK_HEADER_SIZE];
        // The non-zero fill shows two things: a byte written outside the block would no longer be
        // 0x5A, and the string comparisons below only hold if the store writes the terminator too.
        memset(disc, 0x5A, sizeof(disc));
        memset(track, 0x5A, sizeof(track));
        CCdTextBlock texts;
        texts.SetText(place.nText, "Harbour");
        texts.StoreInDiscHeader(disc);
        texts.StoreInTrackHeader(track);
        EXPECT_STREQ("Harbour", reinterpret_cast<const char*>(disc + place.nDiscOffset));
        EXPECT_STREQ("Harbour", reinterpret_cast<const char*>(track + place.nTrackOffset));
        // The bytes around the block stay as they were.
        EXPECT_EQ(0x5A, disc[231]);
        // The first byte behind the block: four fields of 161 bytes are 644, so the block ends at
        // 875.
        EXPECT_EQ(0x5A, disc[232 + 644]);
        EXPECT_EQ(0x5A, track[47]);
        // And a header written by hand reads back the same.
        BYTE header[OV_TRACK_HEADER_SIZE] = {};
        // The rest of the header is zero, so the other three texts must read back empty; a wrong
        // offset would put "Tide" under another index or lose it.
        strcpy(reinterpret_cast<char*>(header + place.nTrackOffset), "Tide");
        const CCdTextBlock read = CCdTextBlock::FromTrackHeader(header);
        for (int n = 0; n < CCdTextBlock::kTextCount; ++n)
            EXPECT_EQ(n == place.nText ? "Tide" : "", std::string(read.GetText(n)));
    }
}

TEST(CdTextBlockTest, TextsAreCutToTheFieldAndAFullFieldIsToldApart)
{
    CCdTextBlock texts;
    // Of 300 characters 160 remain, because the last of the field's 161 bytes is kept for the
    // terminator. Without that byte the text would run on into the second title.
    texts.SetText(CCdTextBlock::kPerformer, std::string(300, 'P').c_str());
    EXPECT_EQ(160u, texts.GetLength(CCdTextBlock::kPerformer)) << "cut, with its terminator";
    EXPECT_EQ(0u, texts.GetLength(CCdTextBlock::kTitle2)) << "the next field stays empty";
    texts.SetText(CCdTextBlock::kPerformer, "Short");
    EXPECT_EQ("Short", std::string(texts.GetText(CCdTextBlock::kPerformer)));
    EXPECT_EQ(5u, texts.GetLength(CCdTextBlock::kPerformer)) << "the longer text is cleared away";

    // A field that an older layout filled to its last byte: its text as shown is cut, the
    // field's whole text shows that it is too long.
    BYTE block[OV_CDTEXT_BLOCK] = {};
    // Fills all 161 bytes of the title field, which leaves no terminator inside it. SetText cannot
    // produce this state, so the block is built from raw bytes.
    memset(block, 'T', OV_CDTEXT_FIELD);
    const CCdTextBlock full(block);
    // GetFieldText returns all 161 characters and GetText only 160, so a caller can recognise an
    // overlong text by comparing the two. Both must stop at the field's end, as no terminator
    // marks it.
    EXPECT_EQ(161, full.GetFieldText(CCdTextBlock::kTitle).GetLength());
    EXPECT_EQ(160, full.GetText(CCdTextBlock::kTitle).GetLength());
    EXPECT_TRUE(full.GetText(CCdTextBlock::kPerformer).IsEmpty());
    EXPECT_TRUE(full.HasText(CCdTextBlock::kTitle));
    EXPECT_FALSE(full.HasText(CCdTextBlock::kTitle2));
    EXPECT_TRUE(full.GetText(7).IsEmpty()) << "no such text";
}

// Gives each test a new audio project with one inserted track, "one.wav". The application state is
// set before the document is created and opened, and the insertion needs the open document. A
// failed assertion in SetUp keeps the test body from running.
class DocumentCdTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.m_nCdTextCap = 1;
        m_state.m_bCdTextEnglish = 1;
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(kProjectAudio);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        ASSERT_EQ(0, m_pDoc->InsertDropIcon(kInsertAudio, m_tree.Wave("one.wav", 2352).c_str()));
        m_pAudio = m_pDoc->FindNode(m_pDoc->m_nAudioNodeId);
        ASSERT_TRUE(m_pAudio != NULL && m_pAudio->m_entries.GetCount() == 1);
        m_pEntry = m_pAudio->m_entries.GetHead();
    }
    // Looks up the first audio track's element in the engine's layout at each call, so no handle
    // is kept across changes.
    OvElement Element() const { return m_pDoc->FindTrackElement(kEntryAudio, 0); }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    // Declared after the state and the host it is given pointers to, so it is destroyed before
    // them.
    std::unique_ptr<CTestDoc> m_pDoc;
    CTempTree m_tree;
    // This pointer and m_pEntry are borrowed from the document's tree; the fixture never deletes
    // them.
    CTreeData* m_pAudio = NULL;
    CListData* m_pEntry = NULL;
};

TEST_F(DocumentCdTextTest, DiscTextsChangeOnlyTheirBlockOfTheDiscHeader)
{
    BYTE before[OV_DISC_HEADER_SIZE] = {};
    ASSERT_TRUE(DiscMgrGetDiscHeader(m_pDoc->GetLayout(), before));
    // SetDiscCdText takes a whole block, so the current one is read first and only two of its
    // texts are changed.
    CCdTextBlock texts = m_pDoc->GetDiscCdText();
    texts.SetText(CCdTextBlock::kTitle, "Songs of the Coast");
    texts.SetText(CCdTextBlock::kPerformer2, "Umi");
    m_pDoc->SetDiscCdText(texts);

    BYTE after[OV_DISC_HEADER_SIZE] = {};
    ASSERT_TRUE(DiscMgrGetDiscHeader(m_pDoc->GetLayout(), after));
    EXPECT_STREQ("Songs of the Coast", reinterpret_cast<const char*>(after + 232));
    EXPECT_STREQ("Umi", reinterpret_cast<const char*>(after + 715));
    EXPECT_EQ(0, memcmp(before, after, 232)) << "the fields in front of the block";
    // 876 is 232 + 4 * 161, the first byte behind the block; everything from there to the header's
    // end must be unchanged.
    EXPECT_EQ(0, memcmp(before + 876, after + 876, OV_DISC_HEADER_SIZE - 876));
    EXPECT_EQ("Songs of the Coast", std::string(m_pDoc->GetDiscCdText().GetText(CCdTextBlock::kTitle)));
}

TEST_F(DocumentCdTextTest, TheAudioListIsShownTheChosenBlockWithoutTheEntryChanging)
{
    BYTE header[OV_TRACK_HEADER_SIZE] = {};
    ASSERT_TRUE(m_pDoc->GetTrackHeader(Element(), header));
    CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
    texts.SetText(CCdTextBlock::kTitle, "Dawn");
    texts.SetText(CCdTextBlock::kPerformer, "The Band");
    texts.SetText(CCdTextBlock::kTitle2, "Yoake");
    texts.StoreInTrackHeader(header);
    // Writes the header straight to the engine, past the document, so the list entry still has its
    // old name. That makes it visible below whether GetTrackTexts alone alters the entry.
    ASSERT_TRUE(DiscMgrSetElementTrackHdr(Element(), header));
    const std::string strBefore = m_pEntry->m_szName;

    struct Case {
        int nCdTextCap;
        int bEnglish;
        const char* pszTitle;
        const char* pszPerformer;
    };
    // The second row expects an empty performer although "The Band" is set: the second block's
    // performer was never filled, and the first block's does not stand in for it.
    const Case kCases[] = {
        {1, 1, "Dawn", "The Band"},
        {1, 0, "Yoake", ""},
        {0, 1, "one", ""},   // without CD-TEXT: the source's name without extension
    };
    for (const Case& c : kCases) {
        m_state.m_nCdTextCap = c.nCdTextCap;
        m_state.m_bCdTextEnglish = c.bEnglish;
        CString strTitle, strPerformer;
        EXPECT_EQ(CPlenarDoc::kTrackTextsShown, m_pDoc->GetTrackTexts(m_pEntry, &strTitle, &strPerformer));
        EXPECT_EQ(c.pszTitle, std::string(strTitle));
        EXPECT_EQ(c.pszPerformer, std::string(strPerformer));
        EXPECT_EQ(strBefore, m_pEntry->m_szName) << "showing changes nothing";
    }

    // An entry that is shown takes the texts.
    m_state.m_nCdTextCap = 1;
    m_state.m_bCdTextEnglish = 0;
    // Unlike GetTrackTexts, this call copies the texts into the entry: its name becomes "Yoake"
    // and its performer empty, as in the second row above.
    EXPECT_EQ(CPlenarDoc::kTrackTextsShown, m_pDoc->RefreshTrackTexts(m_pEntry));
    EXPECT_STREQ("Yoake", m_pEntry->m_szName);
    EXPECT_STREQ("", m_pEntry->m_szPerformer);
}

TEST_F(DocumentCdTextTest, EditedTrackPropertiesReachTheEngineOnlyWhenApplied)
{
    BYTE header[OV_TRACK_HEADER_SIZE] = {};
    ASSERT_TRUE(m_pDoc->GetTrackHeader(Element(), header));
    CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
    texts.SetText(CCdTextBlock::kTitle, "Low Tide");
    texts.StoreInTrackHeader(header);
    // An edited copy is not the track's header yet.
    BYTE current[OV_TRACK_HEADER_SIZE] = {};
    ASSERT_TRUE(m_pDoc->GetTrackHeader(Element(), current));
    // The title of a newly inserted track is its file name without the extension, and the edit of
    // the local copy has not touched it.
    EXPECT_STREQ("one", reinterpret_cast<const char*>(current + 48));

    // Creating the document and inserting the track may already have marked it modified. Clearing
    // the flag here ties the check at the end to ApplyTrackProperties alone.
    m_pDoc->SetModifiedFlag(FALSE);
    m_pDoc->ApplyTrackProperties(Element(), header, NULL);
    ASSERT_TRUE(m_pDoc->GetTrackHeader(Element(), current));
    EXPECT_STREQ("Low Tide", reinterpret_cast<const char*>(current + 48));
    EXPECT_TRUE(m_pDoc->IsModified());
}

} // namespace
