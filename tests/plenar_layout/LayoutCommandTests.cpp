// Commands of the layout document and their states, routed as the frame routes them.
#include "LayoutTestSupport.h"

#include <afxcview.h>

#include "CdrListView.h"

#include <gtest/gtest.h>

namespace {

// Records what a handler sets instead of passing it on to a menu or control. -1 stands for "never
// called", which tells an untouched command from a disabled one.
class CRecordingCmdUI : public CCmdUI
{
public:
    explicit CRecordingCmdUI(UINT nId) { m_nID = nId; }
    void Enable(BOOL bOn = TRUE) override { m_nEnabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck = 1) override { m_nChecked = nCheck; }
    int m_nEnabled = -1;
    int m_nChecked = -1;
};

class CPaneHost : public CScriptedHost
{
public:
    BOOL IsFileBrowserPaneActive() override { return m_bPaneActive; }
    void SetFileBrowserViewMode(UINT nMode) override { m_nPaneMode = nMode; }
    // An empty m_strNewName plays a cancelled dialog; strName is then left as the caller passed
    // it.
    int AskNewName(CString& strName, int) override
    {
        if (m_strNewName.IsEmpty())
            return IDCANCEL;
        strName = m_strNewName;
        return IDOK;
    }
    BOOL m_bPaneActive = FALSE;
    UINT m_nPaneMode = 0;
    CString m_strNewName;
};

class LayoutCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(kProjectData);
        m_pDoc.reset(new CTestDoc(&m_state, &m_host));
        ASSERT_TRUE(m_pDoc->OnNewDocument());
    }
    // The handler must take the command, otherwise the expectation fails and names the id.
    // Commands that are meant to pass through unhandled need a direct OnCmdMsg call.
    CRecordingCmdUI Update(UINT nId)
    {
        CRecordingCmdUI ui(nId);
        EXPECT_TRUE(m_pDoc->OnCmdMsg(nId, CN_UPDATE_COMMAND_UI, &ui, NULL)) << nId;
        return ui;
    }
    void Command(UINT nId) { EXPECT_TRUE(m_pDoc->OnCmdMsg(nId, CN_COMMAND, NULL, NULL)) << nId; }

    CLayoutAppState m_state;
    CPaneHost m_host;
    std::unique_ptr<CTestDoc> m_pDoc;
};

TEST_F(LayoutCommandTest, ViewModesSetTheListStyleAndCycle)
{
    // The document's list view in a frame; the test finds it through the document's views.
    InitCommonControls();
    // MFC deletes a document when its last view closes if this flag is set. Here the unique_ptr
    // owns the document, so the flag must be off before the frame is destroyed.
    m_pDoc->m_bAutoDelete = FALSE;
    // The frame and the view are made with new and not deleted here, since MFC frees both objects
    // itself when their windows are destroyed.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "View modes", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CCreateContext context;
    // The view adds itself to the document given in the context while it is created. Without it,
    // the search through the document's views below would find nothing.
    context.m_pCurrentDoc = m_pDoc.get();
    CCdrListView* pCreated = new CCdrListView;
    ASSERT_TRUE(pCreated->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), pFrame, 1002, &context));
    HWND hList = NULL;
    for (POSITION pos = m_pDoc->GetFirstViewPosition(); pos != NULL;) {
        CView* pView = m_pDoc->GetNextView(pos);
        if (pView->IsKindOf(RUNTIME_CLASS(CCdrListView)))
            hList = pView->GetSafeHwnd();
    }
    ASSERT_NE(nullptr, hList);
    struct {
        UINT nCommand;
        DWORD dwStyle;
    } modes[] = {{32779, LVS_ICON}, {32780, LVS_SMALLICON}, {32781, LVS_LIST}, {32782, LVS_REPORT}};
    for (const auto& m : modes) {
        Command(m.nCommand);
        // The mask leaves just the view type, so WS_VISIBLE and other style bits do not disturb
        // the comparison.
        EXPECT_EQ(m.dwStyle, (DWORD)GetWindowLongA(hList, GWL_STYLE) & LVS_TYPEMASK) << m.nCommand;
        for (UINT n = 32779; n <= 32782; ++n) {
            CRecordingCmdUI ui = Update(n);
            EXPECT_EQ(1, ui.m_nEnabled);
            EXPECT_EQ(n == m.nCommand ? 1 : 0, ui.m_nChecked) << n;
        }
    }
    // The loop ended with report, 32782, the last of the four modes, so the first cycle wraps
    // round to 32779 and the next goes on to 32780.
    Command(33303);
    EXPECT_EQ(32779, m_state.m_nViewMode) << "report is followed by large icons";
    Command(33303);
    EXPECT_EQ(32780, m_state.m_nViewMode);

    // With the file-browser pane active the commands are off, report is checked, and a mode
    // chosen anyway goes to the list while the pane shows a report.
    m_host.m_bPaneActive = TRUE;
    for (UINT n = 32779; n <= 32782; ++n) {
        CRecordingCmdUI ui = Update(n);
        EXPECT_EQ(0, ui.m_nEnabled);
        EXPECT_EQ(n == 32782 ? 1 : 0, ui.m_nChecked) << n;
    }
    Command(32781);
    EXPECT_EQ(32781, m_state.m_nViewMode);
    EXPECT_EQ(32782u, m_host.m_nPaneMode);
    // Destroys the view along with the frame while the document still exists.
    pFrame->DestroyWindow();
}

TEST_F(LayoutCommandTest, FileCommandStates)
{
    EXPECT_EQ(0, Update(ID_FILE_SAVE).m_nEnabled) << "nothing changed yet";
    EXPECT_EQ(1, Update(ID_FILE_SAVE_AS).m_nEnabled) << "the data track's element is there";
    EXPECT_EQ(1, Update(ID_FILE_NEW).m_nEnabled);
    m_pDoc->SetModifiedFlag();
    EXPECT_EQ(1, Update(ID_FILE_SAVE).m_nEnabled);
    // The document is still modified, so it is the recording that turns Save off here.
    m_state.m_bRecording = TRUE;
    EXPECT_EQ(0, Update(ID_FILE_SAVE).m_nEnabled);
    EXPECT_EQ(0, Update(ID_FILE_OPEN).m_nEnabled);
    m_state.m_bRecording = FALSE;

    m_state.SetProjectType(kProjectAudio);
    // The new type takes effect on a fresh layout. The modified flag set next shows that Save As
    // depends on the tracks and not on changes.
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    m_pDoc->SetModifiedFlag();
    EXPECT_EQ(0, Update(ID_FILE_SAVE_AS).m_nEnabled) << "an audio layout without tracks";
}

TEST_F(LayoutCommandTest, MediumCommandStates)
{
    // Update() expects the command to be handled, so this unhandled case is routed directly.
    CRecordingCmdUI routed(32796);
    EXPECT_FALSE(m_pDoc->OnCmdMsg(32796, CN_UPDATE_COMMAND_UI, &routed, NULL)) << "no medium: routing goes on";
    EXPECT_EQ(-1, routed.m_nEnabled);
    // The tray flag and a loaded medium are tried one at a time: either is enough to enable the
    // command.
    m_state.m_bTrayFlag = TRUE;
    EXPECT_EQ(1, Update(32796).m_nEnabled);
    m_state.m_bTrayFlag = FALSE;
    m_state.m_bMediumLoaded = TRUE;
    EXPECT_EQ(1, Update(32796).m_nEnabled);
    m_state.m_bBusy = TRUE;
    EXPECT_EQ(0, Update(32796).m_nEnabled);
    m_state.m_discInfo.bDvd = 1;
    EXPECT_EQ(1, Update(32796).m_nEnabled) << "DVD media can always be ejected";

    // The busy flag is still set from above. Once it is cleared, the command stays off until a
    // session can be imported.
    EXPECT_EQ(0, Update(32802).m_nEnabled);
    m_state.m_bBusy = FALSE;
    EXPECT_EQ(0, Update(32802).m_nEnabled) << "nothing to import";
    // One importable session is enough, and it need not be the one at index 0.
    m_state.m_importableSession[1] = 1;
    EXPECT_EQ(1, Update(32802).m_nEnabled);
    EXPECT_EQ(1, Update(32825).m_nEnabled);
    // The session stays importable, so it is the missing project type that turns 32825 off.
    m_state.SetProjectType(kProjectNone);
    EXPECT_EQ(0, Update(32825).m_nEnabled);
}

TEST_F(LayoutCommandTest, RenameClashAsksForAnotherName)
{
    CTreeData* pData = m_pDoc->FindNode(m_pDoc->m_nDataNodeId);
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, "a", FALSE));
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, "b", FALSE));
    ASSERT_EQ(0, m_pDoc->CreateFolder(pData, "c", FALSE));
    CListData* pA = m_pDoc->FindEntryByName(pData, "a");
    // Renaming "a" to "B" clashes with "b" (names compare without case): the dialog's name is
    // taken; Cancel puts the entry's own name back.
    CString strName = "B";
    m_host.m_strNewName = "d";
    // The result 1 reports that there was a clash, even if the dialog was cancelled. The name to
    // use comes back in strName.
    EXPECT_EQ(1, m_pDoc->AskNewNameOnClash(pData, strName, pA));
    EXPECT_STREQ("d", strName);
    m_host.m_strNewName.Empty();
    strName = "c";
    EXPECT_EQ(1, m_pDoc->AskNewNameOnClash(pData, strName, pA));
    EXPECT_STREQ("a", strName);
    strName = "e";
    // A free name gives 0 and no question: the host would have cancelled, and strName would have
    // been set back.
    EXPECT_EQ(0, m_pDoc->AskNewNameOnClash(pData, strName, pA));
}

} // namespace

namespace {

class CNamingHost : public CScriptedHost
{
public:
    // The outputs are filled in even when the answer is Cancel, so the document has to go by the
    // return value and not by nType.
    int AskNaming(int& nType, int& bWindows31) override
    {
        nType = m_nChosen;
        bWindows31 = 0;
        return m_nAnswer;
    }
    void ResumeUpdateTimer(BOOL bResume) override { m_timer.push_back(bResume != FALSE); }
    int m_nChosen = kFsIsoLevel1;
    int m_nAnswer = IDOK;
    std::vector<bool> m_timer;
};

TEST(LayoutNamingCommand, ChosenFileSystemRenamesTheLayoutAndFixesTheLabel)
{
    // State and host are declared before the document, so they outlive it.
    CLayoutAppState state;
    CNamingHost host;
    state.SetFileSystemType(kFsJoliet);
    state.SetProjectType(kProjectData);
    CTestDoc doc(&state, &host);
    ASSERT_TRUE(doc.OnNewDocument());
    CTreeData* pData = doc.FindNode(doc.m_nDataNodeId);
    WIN32_FIND_DATAA fd = MakeFindData("my notes.txt", 10);
    CListData* pEntry = doc.AddEntry(pData->m_nId, 0, &fd, kEntryFile, "", 0, "");
    // AddEntry returns the entry without putting it in the node's list, so the list, the flag and
    // the count are brought into line by hand.
    pData->m_entries.AddHead(pEntry);
    pData->m_bHasEntries = 1;
    pData->m_nEntryCount = 1;
    doc.SetDataVolumeLabel("backup");
    OvElement pIso = DiscMgrGetNthElement(doc.GetLayout(), DiscMgrGetNthFirst(doc.GetLayout(), DMNODE_ISO9660));
    BYTE header[OV_ISO_HEADER_SIZE];
    // The header is copied out, changed and written back. The 32-byte label field is cleared
    // first, so nothing of a longer label remains behind "backup".
    ASSERT_NE(0, Iso9660GetHeader(pIso, header));
    memset(header + OV_ISO_HEADER_LABEL, 0, 32);
    memcpy(header + OV_ISO_HEADER_LABEL, "backup", 6);
    Iso9660SetHeader(pIso, header);

    host.m_nAnswer = IDCANCEL;
    EXPECT_TRUE(doc.OnCmdMsg(32774, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(kFsJoliet, state.GetFileSystemType());
    EXPECT_STREQ("my notes.txt", pEntry->m_szName);

    host.m_nAnswer = IDOK;
    EXPECT_TRUE(doc.OnCmdMsg(32774, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(kFsIsoLevel1, state.GetFileSystemType());
    // The space becomes an underscore and the letters upper case. "MY_NOTES" has exactly 8
    // characters, so nothing is cut.
    EXPECT_STREQ("MY_NOTES.TXT", pEntry->m_szName);
    EXPECT_STREQ("BACKUP", state.m_szVolumeLabel) << "the label is upper-cased for ISO 9660";
    // Each run of the command stops the timer and starts it again, the cancelled one too, which
    // gives two pairs.
    EXPECT_EQ(std::vector<bool>({false, true, false, true}), host.m_timer);
}

} // namespace
