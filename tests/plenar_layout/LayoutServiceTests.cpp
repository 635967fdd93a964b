// Volume labels, name passes, long paths, project-type changes and the small services.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test gets its own state, host and document. The document holds the addresses of the other
// two, so it is declared last and destroyed first.
class LayoutServiceTest : public ::testing::Test
{
protected:
    // The types are set before OnNewDocument because the new layout is built from them. A test may
    // call this repeatedly; the next document is constructed while the previous one still exists.
    // A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void NewLayout(int nType, int nFileSystem)
    {
        m_state.SetFileSystemType(nFileSystem);
        m_state.SetProjectType(nType);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    CTreeData* DataNode() const { return m_pDoc->FindNode(m_pDoc->m_nDataNodeId); }
    // Adds a ten-byte file entry straight to the node, without a file on disk. The new entry takes
    // the current count as its index, so the count must be raised after each insertion or the next
    // entry would get the same index.
    CListData* AddFile(CTreeData* pNode, const char* pszName)
    {
        WIN32_FIND_DATAA fd = MakeFindData(pszName, 10);
        CListData* pEntry = m_pDoc->AddEntry(pNode->m_nId, pNode->m_nEntryCount, &fd, kEntryFile, "", 0, "");
        // The first entry goes in directly and sets the flag; sorted insertion is used only once
        // the list has something in it.
        if (!pNode->m_bHasEntries) {
            pNode->m_entries.AddHead(pEntry);
            pNode->m_bHasEntries = 1;
        } else {
            m_pDoc->InsertEntrySorted(pNode, pEntry, 0);
        }
        ++pNode->m_nEntryCount;
        return pEntry;
    }
    // Needs a layout with a data track: for a project without one the lookup of the first ISO 9660
    // node gives -1.
    OvElement IsoElement() const
    {
        return DiscMgrGetNthElement(m_pDoc->GetLayout(), DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660));
    }
    // Rewrites only the label inside the header and leaves the document's own label alone, so a
    // test can set the two separately. The field is 32 bytes and is cleared first, so a shorter
    // label leaves no rest of the old one. Keep labels under 32 characters, since HeaderLabel
    // reads up to the first zero byte.
    void SetHeaderLabel(const char* pszLabel)
    {
        BYTE header[OV_ISO_HEADER_SIZE];
        Iso9660GetHeader(IsoElement(), header);
        memset(header + OV_ISO_HEADER_LABEL, 0, 32);
        memcpy(header + OV_ISO_HEADER_LABEL, pszLabel, strlen(pszLabel));
        Iso9660SetHeader(IsoElement(), header);
    }
    std::string HeaderLabel() const
    {
        BYTE header[OV_ISO_HEADER_SIZE];
        Iso9660GetHeader(IsoElement(), header);
        return std::string((const char*)header + OV_ISO_HEADER_LABEL);
    }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
};

TEST_F(LayoutServiceTest, VolumeLabelCharactersByFileSystemType)
{
    // The types differ in what they refuse: ISO level 1 rejects lower case and level 2 a blank,
    // while the NT 3.5 type takes lower case, a blank and '?'. Joliet refuses the '*' that UDF
    // accepts.
    struct {
        int nFileSystem;
        const char* pszLabel;
        BOOL bValid;
    } cases[] = {
        {kFsIsoLevel1, "MYDATA", TRUE},  {kFsIsoLevel1, "mydata", FALSE}, {kFsIsoLevel2, "MY DATA", FALSE},
        {kFsWinNt35, "my data?", TRUE},  {kFsJoliet, "MY DATA", TRUE},    {kFsJoliet, "A*B", FALSE},
        {kFsMsDos, "A+B", FALSE},        {kFsUdf, "any*thing", TRUE},
    };
    NewLayout(kProjectData, kFsJoliet);
    for (const auto& c : cases) {
        // The same document is kept and only the state changes, so the check has to read the type
        // at the time of the call.
        m_state.SetFileSystemType(c.nFileSystem);
        EXPECT_EQ(c.bValid, m_pDoc->IsValidVolumeLabel(c.pszLabel)) << c.pszLabel << " type " << c.nFileSystem;
    }
}

TEST_F(LayoutServiceTest, InvalidLabelIsReplacedAndTheVolumeSheetOpened)
{
    NewLayout(kProjectData, kFsIsoLevel1);
    // The label a new layout starts with passes, without a message.
    EXPECT_EQ(1, m_pDoc->ValidateVolumeLabel());
    EXPECT_TRUE(m_host.m_messages.empty());
    m_pDoc->SetDataVolumeLabel("backup");
    // The label is kept in the state, in the data node's name and in the ISO header. The
    // lower-case one is put in place here, and after the replacement all three must read MYDATA.
    SetHeaderLabel("backup");
    EXPECT_EQ(0, m_pDoc->ValidateVolumeLabel());
    EXPECT_TRUE(m_host.Shown(kTxtInvalidVolumeLabel));
    EXPECT_STREQ("MYDATA", m_state.m_szVolumeLabel);
    EXPECT_STREQ("Data [MYDATA]", DataNode()->m_szName);
    EXPECT_EQ("MYDATA", HeaderLabel());
    // Comparing the whole list also fails when a second command is sent.
    EXPECT_EQ(std::vector<UINT>({32775}), m_host.m_commands);
}

TEST_F(LayoutServiceTest, JolietLabelIsUpperCasedAndCutToSixteenCharacters)
{
    NewLayout(kProjectData, kFsJoliet);
    // 24 characters, of which the first 16 remain: "a_very_long_volu", then upper-cased.
    SetHeaderLabel("a_very_long_volume_label");
    m_pDoc->NormalizeVolumeLabel();
    EXPECT_TRUE(m_host.Shown(kTxtJolietLabelCut));
    EXPECT_EQ("A_VERY_LONG_VOLU", HeaderLabel());
    EXPECT_STREQ("Data [A_VERY_LONG_VOLU]", DataNode()->m_szName);
}

TEST_F(LayoutServiceTest, DirectoryDepthLimitFollowsTheFileSystemType)
{
    // ISO and Joliet only lower a limit that is too high: 12 becomes 8 or 9, while 6 stays 6. UDF
    // raises 5 to 1024.
    struct {
        int nFileSystem;
        int nBefore;
        int nAfter;
    } cases[] = {{kFsIsoLevel1, 12, 8}, {kFsJoliet, 12, 9}, {kFsUdf, 5, 1024}, {kFsIsoLevel2, 6, 6}};
    NewLayout(kProjectData, kFsJoliet);
    for (const auto& c : cases) {
        m_state.SetFileSystemType(c.nFileSystem);
        m_state.m_nDataMaxDepth = c.nBefore;
        // The name pass adjusts the depth limit as a side effect, which is why a test about depth
        // calls it.
        m_pDoc->ConvertShortNames();
        EXPECT_EQ(c.nAfter, m_state.m_nDataMaxDepth) << "type " << c.nFileSystem;
    }
}

TEST_F(LayoutServiceTest, ConvertedNamesThatCollideAreNumberedAndListed)
{
    NewLayout(kProjectData, kFsJoliet);
    CTreeData* pData = DataNode();
    AddFile(pData, "longname_one.txt");
    CListData* pSecond = AddFile(pData, "longname_two.txt");
    // The files were added under Joliet, where their names fit, so the conversion happens only in
    // the pass below. Both names shorten to LONGNA_1.TXT; the second one is renumbered, and only
    // that one is flagged and listed.
    m_state.SetFileSystemType(kFsIsoLevel1);
    EXPECT_EQ(0, m_pDoc->ConvertShortNames());
    EXPECT_EQ(std::vector<std::string>({"LONGNA_1.TXT", "LONGNA_2.TXT"}), EntryNames(pData));
    ASSERT_EQ(1, m_pDoc->GetInvalidEntries().GetSize());
    EXPECT_EQ(pSecond, m_pDoc->GetInvalidEntries()[0]);
    EXPECT_EQ(1, pSecond->m_bFlagged);

    // Going back to Joliet must restore the long names. The pass therefore has to start from the
    // kept source name and not from the shortened one.
    m_state.SetFileSystemType(kFsJoliet);
    EXPECT_EQ(1, m_pDoc->ConvertShortNames());
    EXPECT_EQ(std::vector<std::string>({"longname_one.txt", "longname_two.txt"}), EntryNames(pData));
}

// Rename All under every naming type leaves each name valid for the type and unique in its
// folder: long names, twins that meet once cut short, accented ones, dotted folders (which
// ISO 9660 forbids at both levels), names holding ';' and 64 characters.
TEST_F(LayoutServiceTest, RenameAllLeavesEveryNameValidAndUniqueUnderEveryType)
{
    NewLayout(kProjectData, kFsJoliet);
    CTreeData* pData = DataNode();
    const std::string longBase(120, 'q');
    // \xE9 is a single byte. A hex escape runs on through every following hex digit, so a letter
    // from a to f right after it would be swallowed.
    const char* const files[] = {"semi;colon;name.txt", "caf\xE9 r\xE9sum\xE9.txt", "inner.file.name.dat",
                                 "name with  spaces.txt", "README.TXT"};
    for (const char* pszName : files)
        AddFile(pData, pszName);
    // The two names differ only in their 121st character, so a cut to 120 or fewer makes them
    // equal and the numbering has to tell them apart.
    AddFile(pData, (longBase + "1.txt").c_str());
    AddFile(pData, (longBase + "2.txt").c_str());
    AddFile(pData, (std::string(60, 's') + ".txt").c_str());
    // AddFile makes file entries only, so folders are built by hand. The node already holds files
    // at this point, so sorted insertion works without the special case for a first entry.
    for (const char* pszFolder : {"folder.with.dots", "a.b", "Reports 2024"}) {
        WIN32_FIND_DATAA fd = MakeFindData(pszFolder, 0);
        fd.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        CListData* pEntry = m_pDoc->AddEntry(pData->m_nId, pData->m_nEntryCount, &fd, kEntryFolder, "", 0, "");
        m_pDoc->InsertEntrySorted(pData, pEntry, 0);
        ++pData->m_nEntryCount;
    }
    // The same entries go through all the types in turn, so a name shortened for one type must not
    // spoil the pass for the next.
    for (int nType : {kFsIsoLevel1, kFsIsoLevel2, kFsMsDos, kFsWinNt35, kFsWindows, kFsJoliet, kFsUdf}) {
        SCOPED_TRACE(nType);
        m_state.SetFileSystemType(nType);
        m_pDoc->ConvertShortNames();
        std::vector<std::string> names = EntryNames(pData);
        // Five listed files, three long ones and three folders: no pass may lose an entry.
        EXPECT_EQ(11u, names.size());
        for (POSITION pos = pData->m_entries.GetHeadPosition(); pos != NULL;) {
            CListData* pEntry = pData->m_entries.GetNext(pos);
            EXPECT_TRUE(pEntry->IsNameValid()) << pEntry->m_findData.cFileName << " -> " << pEntry->m_szName;
        }
        // Names that differ only in case count as equal here. The cast matters for the accented
        // bytes, since toupper is undefined for negative values. Sorting then puts equal names
        // side by side, where adjacent_find sees them.
        for (std::string& name : names)
            for (char& c : name)
                c = (char)toupper((unsigned char)c);
        std::sort(names.begin(), names.end());
        EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end()) << "two entries of one name";
    }
    // The loop ends on UDF, so level 2 is converted once more to check exact spellings: the dots
    // of a folder and the semicolons of a file both become '_'.
    m_state.SetFileSystemType(kFsIsoLevel2);
    m_pDoc->ConvertShortNames();
    std::vector<std::string> names = EntryNames(pData);
    EXPECT_TRUE(std::find(names.begin(), names.end(), "FOLDER_WITH_DOTS") != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), "SEMI_COLON_NAME.TXT") != names.end());
}

TEST_F(LayoutServiceTest, JolietShortNamesAreUniqueAndLongNamesStay)
{
    NewLayout(kProjectData, kFsJoliet);
    CTreeData* pData = DataNode();
    CListData* pOne = AddFile(pData, "long file name one.txt");
    CListData* pTwo = AddFile(pData, "long file name two.txt");
    // Fills only the short names: the blanks go, six characters stay and a number follows. The
    // long names and the type in the state must be as before, since later name passes depend on
    // both.
    EXPECT_EQ(1, m_pDoc->MakeJolietShortNames());
    EXPECT_STREQ("LONGFI~1.TXT", pOne->m_szShortName);
    EXPECT_STREQ("LONGFI~2.TXT", pTwo->m_szShortName);
    EXPECT_EQ(std::vector<std::string>({"long file name one.txt", "long file name two.txt"}), EntryNames(pData));
    EXPECT_EQ(kFsJoliet, m_state.GetFileSystemType());
    // Under UDF the call makes no short names and returns 0.
    m_state.SetFileSystemType(kFsUdf);
    EXPECT_EQ(0, m_pDoc->MakeJolietShortNames());
}

TEST_F(LayoutServiceTest, FolderPathsOfSixtyFiveCharactersAreReported)
{
    NewLayout(kProjectData, kFsJoliet);
    CTreeData* pData = DataNode();
    // The lengths sit on either side of the limit. Counted from below the data node, a\b is 30 + 1
    // + 33 = 64 characters and passes; a\c is 65 and is reported.
    const std::string a(30, 'a'), b(33, 'b'), c(34, 'c');
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, a.c_str(), FALSE));
    // A folder is an entry in its parent plus a node of its own, tied together by m_nFolderId. The
    // assertion above has to stop the test first, because the entry found here is dereferenced at
    // once.
    CTreeData* pA = m_pDoc->FindNode(m_pDoc->FindEntryByName(pData, a.c_str())->m_nFolderId);
    ASSERT_EQ(0, m_pDoc->CreateFolder(pA, b.c_str(), FALSE));
    EXPECT_EQ(0, m_pDoc->ReportLongPaths(FALSE));
    ASSERT_EQ(0, m_pDoc->CreateFolder(pA, c.c_str(), FALSE));
    CStringArray reported;
    EXPECT_EQ(-1, m_pDoc->ReportLongPaths(FALSE, &reported));
    ASSERT_EQ(1, reported.GetSize());
    EXPECT_EQ(a + "\\" + c, std::string(reported[0]));
}

TEST_F(LayoutServiceTest, DiscardQuestionOnlyForAModifiedLayoutWithTracks)
{
    NewLayout(kProjectData, kFsJoliet);
    // A fresh layout without files is discarded without a question.
    EXPECT_EQ(0, m_pDoc->ConfirmDiscardLayout(TRUE, FALSE));
    EXPECT_TRUE(m_host.m_messages.empty());
    AddFile(DataNode(), "x.txt");
    m_host.m_nMessageAnswer = IDNO;
    EXPECT_EQ(-2, m_pDoc->ConfirmDiscardLayout(TRUE, FALSE));
    m_host.m_nMessageAnswer = IDYES;
    EXPECT_EQ(0, m_pDoc->ConfirmDiscardLayout(TRUE, FALSE));
    EXPECT_EQ(0, m_pDoc->ConfirmDiscardLayout(TRUE, TRUE));
    // Three calls followed the added file but only two asked: the one with TRUE as its second
    // argument gives 0 without a message.
    EXPECT_EQ(2u, m_host.m_messages.size());
}

TEST_F(LayoutServiceTest, ExtensionFilter)
{
    NewLayout(kProjectData, kFsJoliet);
    // Type 2 lets only the listed extensions through, type 1 keeps them out and type 0 ignores the
    // list. Case does not count. In the last row the dot belongs to a folder, so the file has no
    // extension and is refused.
    struct {
        int nType;
        const char* pszExtension;
        const char* pszPath;
        BOOL bAllowed;
    } cases[] = {
        {2, "mp3", "C:\\music\\song.MP3", TRUE}, {2, "mp3", "C:\\music\\song.wav", FALSE},
        {1, "tmp", "C:\\a.tmp", FALSE},          {1, "tmp", "C:\\a.txt", TRUE},
        {0, "tmp", "C:\\a.tmp", TRUE},           {2, "mp3", "C:\\dir.mp3\\noext", FALSE},
    };
    for (const auto& c : cases) {
        m_state.m_nFilterType = c.nType;
        m_state.m_filterExtensions.RemoveAll();
        m_state.m_filterExtensions.Add(c.pszExtension);
        EXPECT_EQ(c.bAllowed, m_pDoc->IsExtensionAllowed(c.pszPath)) << c.pszPath;
    }
}

TEST_F(LayoutServiceTest, ProjectTypeChangesAddAndRemoveTrackNodes)
{
    // Names are expected in list order, root first. The root keeps the label of the old type, so
    // data to mixed still starts with "Data Disc". Mixed places the audio node after the data
    // node, CD-Extra before it.
    struct {
        int nFrom;
        int nTo;
        std::vector<std::string> names;
        bool bIso;
    } cases[] = {
        {kProjectData, kProjectMixed, {"Data Disc", "Data [MYDATA]", "Audio"}, true},
        {kProjectData, kProjectCdExtra, {"Data Disc", "Audio", "Data [MYDATA]"}, true},
        {kProjectCdExtra, kProjectAudio, {"CD-Extra", "Audio"}, false},
        {kProjectMixed, kProjectData, {"Mixed Mode", "Data [MYDATA]"}, true},
        {kProjectAudio, kProjectMixed, {"Audio Disc", "Data [MYDATA]", "Audio"}, true},
    };
    for (const auto& c : cases) {
        NewLayout(c.nFrom, kFsJoliet);
        EXPECT_EQ(0, m_pDoc->ChangeProjectType(c.nTo));
        EXPECT_EQ(c.nTo, m_state.GetProjectType());
        std::vector<std::string> names;
        for (POSITION pos = m_pDoc->m_nodeList.GetHeadPosition(); pos != NULL;)
            names.push_back(m_pDoc->m_nodeList.GetNext(pos)->m_szName);
        EXPECT_EQ(c.names, names) << c.nFrom << " to " << c.nTo;
        // The ISO element must exist exactly when the new type has a data track.
        EXPECT_EQ(c.bIso, DiscMgrGetNthFirst(m_pDoc->GetLayout(), DMNODE_ISO9660) != -1) << c.nFrom << " to " << c.nTo;
        int nSessions = 0;
        for (OvDmNode* p = DiscMgrGetFirstNode(m_pDoc->GetLayout()); p != NULL; p = p->pNext)
            nSessions += p->nType == DMNODE_SESSIONHDR;
        EXPECT_EQ(1, nSessions) << c.nFrom << " to " << c.nTo << ": no audio, so one session";
    }
}

TEST_F(LayoutServiceTest, SelectionIsSavedAndRestored)
{
    NewLayout(kProjectMixed, kFsJoliet);
    m_pDoc->m_nSelNodeId = m_pDoc->m_nAudioNodeId;
    m_pDoc->SaveSelection();
    m_pDoc->m_nSelNodeId = 1;
    m_pDoc->RestoreSelection();
    EXPECT_EQ(m_pDoc->m_nAudioNodeId, m_pDoc->m_nSelNodeId);
    // With nothing saved the selection goes to the data node. The audio node is selected at this
    // point, so merely keeping the current selection would fail.
    m_pDoc->m_nSavedSelNodeId = -1;
    m_pDoc->RestoreSelection();
    EXPECT_EQ(m_pDoc->m_nDataNodeId, m_pDoc->m_nSelNodeId);
}

} // namespace

namespace {

// Each row starts from a new layout and gives the medium, the host's answer and the single message
// expected, if there is one. A result of -1 must leave the old project type in the state.
TEST_F(LayoutServiceTest, NewProjectTypeIsConfirmedAndRefusedWhereTheDiscDoesNotFit)
{
    struct {
        const char* pszWhat;
        int nFrom, nTo;
        int nStatus;             // 0: no medium
        BOOL bTakesAudio;
        int nAnswer;
        UINT nMessage;           // 0: none
        int nResult;
    } cases[] = {
        {"data to mixed", kProjectData, kProjectMixed, 0, FALSE, IDOK, 0, 0},
        {"mixed to data, cancelled", kProjectMixed, kProjectData, 0, FALSE, IDCANCEL, kTxtConfirmToData, -1},
        {"mixed to data", kProjectMixed, kProjectData, 0, FALSE, IDOK, kTxtConfirmToData, 0},
        {"CD-Extra to audio", kProjectCdExtra, kProjectAudio, 0, FALSE, IDOK, kTxtConfirmToAudio, 0},
        {"data to audio starts anew, cancelled", kProjectData, kProjectAudio, 0, FALSE, IDCANCEL,
         kTxtConfirmNewLayout, -1},
        {"data to audio starts anew", kProjectData, kProjectAudio, 0, FALSE, IDOK, kTxtConfirmNewLayout, 0},
        {"open disc without audio room", kProjectData, kProjectMixed, OV_DISC_OPEN, FALSE, IDOK, kTxtNotForProject,
         -1},
        {"open disc with audio room", kProjectData, kProjectMixed, OV_DISC_OPEN, TRUE, IDOK, 0, 0},
        {"CD-Extra needs an appendable disc", kProjectAudio, kProjectCdExtra, OV_DISC_OPEN, FALSE, IDOK,
         kTxtCdExtraDiscStatus, -1},
    };
    for (const auto& c : cases) {
        NewLayout(c.nFrom, kFsJoliet);
        // Assigning a fresh host drops the messages of the previous row. The object stays where it
        // is, so the document's pointer to it remains good.
        m_host = CScriptedHost();
        m_host.m_nMessageAnswer = c.nAnswer;
        m_state.m_bMediumLoaded = c.nStatus != 0;
        m_state.m_discInfo.dwDiscState = c.nStatus != 0 ? (DWORD)c.nStatus : (DWORD)OV_DISC_BLANK;
        m_state.m_bDiscTakesAudio = c.bTakesAudio;
        EXPECT_EQ(c.nResult, m_pDoc->ConfirmProjectTypeChange(c.nTo)) << c.pszWhat;
        if (c.nMessage != 0) {
            // The whole list is compared, so a second question fails the row as well.
            EXPECT_EQ(std::vector<UINT>({c.nMessage}), m_host.m_messages) << c.pszWhat;
        } else {
            EXPECT_TRUE(m_host.m_messages.empty()) << c.pszWhat;
        }
        EXPECT_EQ(c.nResult == 0 ? c.nTo : c.nFrom, m_state.GetProjectType()) << c.pszWhat;
        // The next row calls NewLayout before it sets its own medium, so this one must be gone by
        // then.
        m_state.m_bMediumLoaded = FALSE;
        m_state.m_discInfo.dwDiscState = OV_DISC_BLANK;
    }
}

TEST_F(LayoutServiceTest, TrackLimitStopsAddingATrackNode)
{
    NewLayout(kProjectData, kFsJoliet);
    // The data track already uses up the single track allowed, so the audio node of a mixed
    // project cannot be added.
    m_host.m_nMaxTracks = 1;
    EXPECT_EQ(-1, m_pDoc->ConfirmProjectTypeChange(kProjectMixed));
    EXPECT_TRUE(m_host.Shown(kTxtTrackLimit));
    EXPECT_EQ(kProjectData, m_state.GetProjectType());
}

TEST_F(LayoutServiceTest, NewProjectCommandRestoresTheOldTypeWhenDeclined)
{
    NewLayout(kProjectMixed, kFsJoliet);
    // The command takes the wanted type from the state. When the user declines, the old type must
    // stand and the root, data and audio nodes must remain.
    m_state.m_nNewProjectType = kProjectData;
    m_host.m_nMessageAnswer = IDCANCEL;
    m_pDoc->OnNewProjectType();
    EXPECT_EQ(kProjectMixed, m_state.GetProjectType());
    EXPECT_EQ(3, m_pDoc->m_nodeList.GetCount());

    // This document never ran OnNewDocument, so it has no nodes yet. The host still answers
    // IDCANCEL, but the command must go through and build the audio layout. Both documents share
    // one state, which from here on no longer matches m_pDoc.
    CTestDoc fresh(&m_state, &m_host);
    m_state.m_nNewProjectType = kProjectAudio;
    fresh.OnNewProjectType();
    EXPECT_EQ(kProjectAudio, m_state.GetProjectType());
    EXPECT_NE(-1, fresh.m_nAudioNodeId);
}

} // namespace
