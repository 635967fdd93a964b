// Single-document template with a frame, status bar and form view: creation, command
// routing, menu and status bar updates, document files, destruction.
#include "afxwin.h"
#include "afxext.h"
#include "TestResource.h"
#include "TestSupport.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Exercises documents, views, frames and templates together by opening documents through a
// template and sending real window messages to the frame. Command handlers append their name to
// this shared log, so a test clears it before a command and then reads which object handled it.
// Constructors and destructors keep the live counts, which show whether closing a frame or
// document freed everything. The counts carry over between tests, so each test has to close what
// it opened. Templates are deleted by the test, or by the application object once they have been
// added to it.
std::vector<std::string> g_log;
int g_nLiveDocs = 0;
int g_nLiveViews = 0;

class CTestDoc : public CDocument
{
    // Lets the template create the document from its runtime class, which requires a constructor
    // without arguments.
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc() { ++g_nLiveDocs; }
    virtual ~CTestDoc() { --g_nLiveDocs; }

    int m_nValue = 0;
    CString m_strText;
    // Makes the next save throw. DeleteContents does not reset it, so the test has to clear it
    // itself.
    bool m_bFailStore = false;

    // Loading must read the fields in the order they were stored: first the number, then the text.
    virtual void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_nValue;
            // A user exception counts as already reported, so the framework shows no message box
            // that would block the test.
            if (m_bFailStore)
                AfxThrowUserException();   // half-written
            ar << m_strText;
        } else {
            ar >> m_nValue >> m_strText;
        }
    }
    // The framework calls this before it loads into a document that is being reused, so old values
    // cannot survive into the newly opened file.
    virtual void DeleteContents() override
    {
        m_nValue = 0;
        m_strText.Empty();
    }

protected:
    afx_msg void OnDocCommand() { g_log.push_back("doc"); }
    // The frame asks this handler before it routes a command, so disabling here also stops
    // OnDisabled when WM_COMMAND is sent directly.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnDisabled() { g_log.push_back("disabled-ran"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC_CMD, OnDocCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED_CMD, OnUpdateDisabled)
    ON_COMMAND(ID_TEST_DISABLED_CMD, OnDisabled)
END_MESSAGE_MAP()

class CTestFormView : public CFormView
{
    DECLARE_DYNCREATE(CTestFormView)
public:
    CTestFormView() : CFormView(IDD_TEST_FORM) { ++g_nLiveViews; }
    virtual ~CTestFormView() { --g_nLiveViews; }
    CString m_strForm = "form text";
    int m_nInitialUpdates = 0;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEST_FORM_EDIT, m_strForm); }
    // The base call runs the first data exchange, which puts m_strForm into the edit control.
    virtual void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CFormView::OnInitialUpdate();
    }
    afx_msg void OnViewCommand() { g_log.push_back("view"); }
    // Passes the update on as if the view had not handled it. The menu item must still end up
    // enabled, because the document has a command handler for the same ID.
    afx_msg void OnDocCommandInView(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestFormView, CFormView)

BEGIN_MESSAGE_MAP(CTestFormView, CFormView)
    ON_COMMAND(ID_TEST_VIEW_CMD, OnViewCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_DOC_CMD, OnDocCommandInView)
END_MESSAGE_MAP()

const UINT g_indicators[] = { ID_SEPARATOR, ID_INDICATOR_TEST };

class CTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CTestFrame)
public:
    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base call creates the view. Returning -1 from here makes the creation of the whole
        // frame fail.
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The 2 must match the number of entries in g_indicators.
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(g_indicators, 2))
            return -1;
        return 0;
    }
    afx_msg void OnFrameCommand() { g_log.push_back("frame"); }
    // Runs only during a command update, so until the first idle time the pane keeps the text from
    // its string resource.
    afx_msg void OnUpdateIndicator(CCmdUI* pCmdUI) { pCmdUI->SetText("42 items"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_TEST_FRAME_CMD, OnFrameCommand)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_TEST, OnUpdateIndicator)
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("FwTestShell") {}

protected:
    afx_msg void OnAppCommand() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

// ID_FILE_NEW has to be mapped, because ProcessShellCommand starts a new document by routing that
// command through the application.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_UNHANDLED_CMD, OnAppCommand)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

CSingleDocTemplate* NewTemplate()
{
    // The one resource ID serves the document strings, the menu and the accelerators. The caller
    // must delete the template unless it passes it to AddDocTemplate.
    return new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                  RUNTIME_CLASS(CTestFormView));
}

// Names of the save files in the temporary folder (other programs may have their own there).
std::vector<std::string> TempSaveFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(TempPath("sav*.tmp").c_str(), &fd);
    // No match gives an invalid handle, which must not reach FindClose; the result is then an
    // empty list.
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled fd with the first match, so the name is stored before the
    // next one is fetched.
    do {
        names.push_back(fd.cFileName);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
    return names;
}

UINT MenuState(CWnd* pFrame, UINT nID)
{
    // For an ID that is not in the menu the result is -1, which has every flag set, so pass only
    // IDs that the menu contains.
    return ::GetMenuState(::GetMenu(pFrame->m_hWnd), nID, MF_BYCOMMAND);
}

// A view without a window that writes down the updates it is given.
class CHintLogView : public CView
{
public:
    explicit CHintLogView(const char* pszName) : m_strName(pszName) {}
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        char szLine[128];
        // Writes name, hint and sender, for example \"list:131:tree\", or \"none\" as the last
        // part without a sender. The cast requires every sender to be a CHintLogView.
        wsprintfA(szLine, "%s:%d:%s", (LPCSTR)m_strName, (int)lHint,
                  pSender == NULL ? "none" : (LPCSTR) static_cast<CHintLogView*>(pSender)->m_strName);
        m_updates.push_back(szLine);
        m_pLastHint = pHint;
    }
    CString m_strName;
    std::vector<std::string> m_updates;
    CObject* m_pLastHint = NULL;
};

} // namespace

TEST(DocView, UpdateAllViewsSkipsTheSenderAndPassesTheHint)
{
    CTestDoc doc;
    // The document lives on the stack. With automatic deletion on, removing its last view would
    // make it delete itself.
    doc.m_bAutoDelete = FALSE;
    CHintLogView tree("tree"), list("list"), pane("pane");
    doc.AddView(&tree);
    doc.AddView(&list);
    doc.AddView(&pane);
    // Serves only as a recognisable pointer value; the views store and compare it but never use
    // the object behind it.
    CObject* pRecord = reinterpret_cast<CObject*>(&doc);

    doc.UpdateAllViews(&tree, 131, pRecord);
    EXPECT_TRUE(tree.m_updates.empty()) << "the sender is not told its own change";
    EXPECT_EQ(std::vector<std::string>{"list:131:tree"}, list.m_updates);
    EXPECT_EQ(std::vector<std::string>{"pane:131:tree"}, pane.m_updates);
    EXPECT_EQ(pRecord, list.m_pLastHint);

    // Without a sender every view is told; a view that left the document is not.
    doc.RemoveView(&pane);
    doc.UpdateAllViews(NULL, 7);
    EXPECT_EQ(std::vector<std::string>{"tree:7:none"}, tree.m_updates);
    EXPECT_EQ((std::vector<std::string>{"list:131:tree", "list:7:none"}), list.m_updates);
    EXPECT_EQ(1u, pane.m_updates.size());
    // The call without a hint object must pass NULL, replacing the pointer kept from the first
    // update.
    EXPECT_EQ(NULL, list.m_pLastHint);
    doc.RemoveView(&tree);
    doc.RemoveView(&list);
}

TEST(DocTemplate, DocStringsAndMatching)
{
    CSingleDocTemplate* pTemplate = NewTemplate();
    struct Case { CDocTemplate::DocStringIndex index; const char* pszExpected; };
    const Case cases[] = {
        { CDocTemplate::windowTitle, "Frame Test" }, { CDocTemplate::docName, "TestDoc" },
        { CDocTemplate::fileNewName, "Test Document" }, { CDocTemplate::filterName, "Test Files (*.tst)" },
        { CDocTemplate::filterExt, ".tst" }, { CDocTemplate::regFileTypeId, "Test.Document" },
        { CDocTemplate::regFileTypeName, "Test Document" },
    };
    for (const Case& c : cases) {
        CString s;
        EXPECT_TRUE(pTemplate->GetDocString(s, c.index));
        EXPECT_STREQ(c.pszExpected, s) << (int)c.index;
    }
    CDocument* pMatch = NULL;
    // The extension is compared without regard to case, so .TST matches the filter .tst. Another
    // extension is only a foreign match, and pMatch stays NULL because no document is open.
    EXPECT_EQ(CDocTemplate::yesAttemptNative, pTemplate->MatchDocType("C:\\x\\file.TST", pMatch));
    EXPECT_EQ(CDocTemplate::yesAttemptForeign, pTemplate->MatchDocType("C:\\x\\file.txt", pMatch));
    EXPECT_EQ(NULL, pMatch);
    delete pTemplate;
}

TEST(DocView, SingleDocumentFrameWithFormView)
{
    g_log.clear();
    CSingleDocTemplate* pTemplate = NewTemplate();
    // NULL asks for a new, untitled document, and the template creates the frame and the view
    // along with it.
    CDocument* pDocument = pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, pDocument);
    ASSERT_TRUE(pDocument->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    CTestDoc* pDoc = (CTestDoc*)pDocument;
    EXPECT_EQ(1, g_nLiveDocs);

    POSITION pos = pDoc->GetFirstViewPosition();
    ASSERT_NE(nullptr, pos);
    CView* pView = pDoc->GetNextView(pos);
    // GetNextView moves the position on, so NULL here means that the document has exactly one
    // view.
    EXPECT_EQ(nullptr, pos);
    ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTestFormView)));
    CTestFormView* pForm = (CTestFormView*)pView;
    CFrameWnd* pFrame = pView->GetParentFrame();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
    CTestFrame* pTestFrame = (CTestFrame*)pFrame;

    // Frame, view and document know each other; the form shows its data.
    EXPECT_EQ(pView, pFrame->GetActiveView());
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());
    EXPECT_EQ(pDoc, pView->GetDocument());
    EXPECT_EQ(1, pForm->m_nInitialUpdates);
    EXPECT_EQ(AFX_IDW_PANE_FIRST, pView->GetDlgCtrlID());
    CString strForm;
    pForm->GetDlgItemText(IDC_TEST_FORM_EDIT, strForm);
    EXPECT_STREQ("form text", strForm);
    CString strTitle;
    pFrame->GetWindowText(strTitle);
    // Joins the document name and the window title from the template's strings.
    EXPECT_STREQ("TestDoc - Frame Test", strTitle);
    EXPECT_NE(nullptr, ::GetMenu(pFrame->m_hWnd));
    EXPECT_NE(nullptr, pFrame->m_hAccelTable);

    // Layout: the status bar along the bottom, the view above it.
    CRect rcClient, rcBar, rcView;
    pFrame->GetClientRect(&rcClient);
    pTestFrame->m_wndStatusBar.GetWindowRect(&rcBar);
    pView->GetWindowRect(&rcView);
    // GetWindowRect gives screen coordinates, which must be converted before they can be compared
    // with the client area.
    pFrame->ScreenToClient(&rcBar);
    pFrame->ScreenToClient(&rcView);
    EXPECT_EQ(rcClient.bottom, rcBar.bottom);
    EXPECT_GT(rcBar.Height(), 0);
    EXPECT_EQ(rcBar.top, rcView.bottom);

    // Commands: view, then document, then frame.
    struct Case { UINT nID; const char* pszHandler; };
    const Case cases[] = { { ID_TEST_VIEW_CMD, "view" }, { ID_TEST_DOC_CMD, "doc" }, { ID_TEST_FRAME_CMD, "frame" } };
    for (const Case& c : cases) {
        // Cleared for each case, so a size of 1 proves that exactly one handler ran.
        g_log.clear();
        pFrame->SendMessage(WM_COMMAND, c.nID, 0);
        ASSERT_EQ(1u, g_log.size()) << c.nID;
        EXPECT_EQ(c.pszHandler, g_log[0]);
    }
    g_log.clear();
    pFrame->SendMessage(WM_COMMAND, ID_TEST_DISABLED_CMD, 0);
    EXPECT_TRUE(g_log.empty());

    // Keys go through the frame's accelerators on their way to the focused window.
    g_log.clear();
    MSG keyMsg = {};
    // The message is addressed to the edit control so that translation has to walk up through the
    // form to reach the frame's accelerator table.
    keyMsg.hwnd = ::GetDlgItem(pForm->m_hWnd, IDC_TEST_FORM_EDIT);
    keyMsg.message = WM_KEYDOWN;
    keyMsg.wParam = VK_F5;
    keyMsg.lParam = 1;
    // TRUE means the key was used up. The accelerator sends its command directly, so the log is
    // already filled on return.
    EXPECT_TRUE(AfxPreTranslateMessage(&keyMsg));
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ("doc", g_log[0]);

    // Menu items follow their update handlers; items nobody handles are disabled.
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)::GetSubMenu(::GetMenu(pFrame->m_hWnd), 0), MAKELPARAM(0, FALSE));
    EXPECT_TRUE(MenuState(pFrame, ID_TEST_DISABLED_CMD) & MF_GRAYED);
    EXPECT_TRUE(MenuState(pFrame, ID_TEST_UNHANDLED_CMD) & MF_GRAYED);
    EXPECT_FALSE(MenuState(pFrame, ID_TEST_DOC_CMD) & MF_GRAYED);
    EXPECT_FALSE(MenuState(pFrame, ID_TEST_FRAME_CMD) & MF_GRAYED);

    // Menu selection shows the command's prompt; closing the menu shows the idle text.
    CStatusBar& bar = pTestFrame->m_wndStatusBar;
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_FRAME_CMD, MF_STRING),
                        (LPARAM)::GetSubMenu(::GetMenu(pFrame->m_hWnd), 0));
    EXPECT_STREQ("Runs the frame's command", bar.GetPaneText(0));
    // Flags of 0xFFFF with no menu handle are how Windows reports that the menu was closed.
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ("Ready", bar.GetPaneText(0));

    // Idle time updates the status bar panes.
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    // The update message was sent by hand because this test runs no message loop that could become
    // idle.
    EXPECT_STREQ("42 items", bar.GetPaneText(1));
    char szPane[64] = "";
    // Asks the control itself as well, to check that the text reached the window.
    bar.SendMessage(SB_GETTEXTA, 1, (LPARAM)szPane);
    EXPECT_STREQ("42 items", szPane);

    // The frame fits around the form's template.
    CRect rcTemplate(0, 0, 180, 60);
    // The rectangle starts in dialog units and becomes pixels here, according to the dialog's
    // font.
    pForm->MapDialogRect(&rcTemplate);
    // FALSE lets the frame grow as well as shrink to fit the form.
    pForm->ResizeParentToFit(FALSE);
    CRect rcFormClient;
    pForm->GetClientRect(&rcFormClient);
    EXPECT_EQ(rcTemplate.Width(), rcFormClient.Width());
    EXPECT_EQ(rcTemplate.Height(), rcFormClient.Height());

    // Destroying the frame takes the view and the document with it.
    pFrame->DestroyWindow();
    // Frame, view and document have deleted themselves by now, so pFrame, pForm, pDoc and bar must
    // not be used any more.
    EXPECT_EQ(0, g_nLiveViews);
    EXPECT_EQ(0, g_nLiveDocs);
    EXPECT_EQ(NULL, pTemplate->GetFirstDocPosition());
    delete pTemplate;
}

TEST(DocView, DocumentFilesAndFailedSaveKeepsOldFile)
{
    CSingleDocTemplate* pTemplate = NewTemplate();
    CTestDoc* pDoc = (CTestDoc*)pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, pDoc);
    CString strPath = TempPath("fwwin_doc_test.tst").c_str();
    ::DeleteFileA(strPath);

    pDoc->m_nValue = 1234;
    pDoc->m_strText = "hello";
    pDoc->SetModifiedFlag();
    ASSERT_TRUE(pDoc->OnSaveDocument(strPath));
    EXPECT_FALSE(pDoc->IsModified());
    std::string saved = FileBytes(strPath);
    EXPECT_FALSE(saved.empty());

    // A failing save leaves the previous file untouched and no temporary file behind.
    std::vector<std::string> before = TempSaveFiles();
    // Differs from the saved 1234 and is written before the exception, so the byte comparison
    // would notice if the save went straight into the old file.
    pDoc->m_nValue = 99;
    pDoc->m_bFailStore = true;
    EXPECT_FALSE(pDoc->OnSaveDocument(strPath));
    EXPECT_EQ(saved, FileBytes(strPath));
    EXPECT_EQ(before, TempSaveFiles());
    pDoc->m_bFailStore = false;
    // A modified document would make the following open ask whether to save it, and the test would
    // wait for an answer.
    pDoc->SetModifiedFlag(FALSE);

    // Opening reuses the one document and reads the file back.
    CDocument* pOpened = pTemplate->OpenDocumentFile(strPath);
    EXPECT_EQ(pDoc, pOpened);
    // The file's 1234 has replaced the 99 that the failed save left in memory.
    EXPECT_EQ(1234, pDoc->m_nValue);
    EXPECT_STREQ("hello", pDoc->m_strText);
    EXPECT_EQ(0, pDoc->GetPathName().CompareNoCase(strPath));
    EXPECT_STREQ("fwwin_doc_test.tst", pDoc->GetTitle());
    CDocument* pMatch = NULL;
    EXPECT_EQ(CDocTemplate::yesAlreadyOpen, pTemplate->MatchDocType(strPath, pMatch));
    EXPECT_EQ(pDoc, pMatch);

    // Closes the frame and deletes the document, so pDoc is invalid afterwards.
    pDoc->OnCloseDocument();
    EXPECT_EQ(0, g_nLiveDocs);
    EXPECT_EQ(0, g_nLiveViews);
    ::DeleteFileA(strPath);
    delete pTemplate;
}

TEST(DocView, ShellCommandCreatesMainFrameAndRoutesToApplication)
{
    g_log.clear();
    CTestApp* pApp = new CTestApp;
    EXPECT_EQ(pApp, AfxGetApp());
    pApp->AddDocTemplate(NewTemplate());
    CCommandLineInfo cmdInfo;
    // A default CCommandLineInfo asks for a new file, which the application's ID_FILE_NEW entry
    // carries out.
    EXPECT_TRUE(pApp->ProcessShellCommand(cmdInfo));
    CWnd* pMain = AfxGetMainWnd();
    ASSERT_NE(nullptr, pMain);
    EXPECT_TRUE(pMain->IsKindOf(RUNTIME_CLASS(CTestFrame)));

    // View, document and frame have no handler for this ID, so it must travel on to the
    // application.
    pMain->SendMessage(WM_COMMAND, ID_TEST_UNHANDLED_CMD, 0);
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ("app", g_log[0]);

    // Closing the main window closes the document and ends the message loop.
    pMain->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, pApp->m_pMainWnd);
    EXPECT_EQ(0, g_nLiveDocs);
    MSG msg;
    // Besides checking for the quit message this takes it off the queue, where it would otherwise
    // end the next message loop on this thread at once.
    EXPECT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    delete pApp;
    EXPECT_EQ(nullptr, AfxGetApp());
}

TEST(DocView, RunUpdatesTheStatusBarAtIdleTimeAndEndsOnQuit)
{
    CTestApp* pApp = new CTestApp;
    pApp->AddDocTemplate(NewTemplate());
    CCommandLineInfo cmdInfo;
    ASSERT_TRUE(pApp->ProcessShellCommand(cmdInfo));
    CTestFrame* pFrame = (CTestFrame*)pApp->m_pMainWnd;
    ASSERT_NE(nullptr, pFrame);
    // No idle time has passed yet, so the pane still shows its resource text.
    EXPECT_STREQ("INDICATOR", pFrame->m_wndStatusBar.GetPaneText(1));

    CString strIdleText;
    CTimerScript script(
        [&] {
            // Copied out because the frame and its status bar are destroyed before the final
            // check.
            strIdleText = pFrame->m_wndStatusBar.GetPaneText(1);
            if (strIdleText != "42 items")
                return false;   // a tick that came before the first idle time
            pFrame->SendMessage(WM_CLOSE);   // closes the document and posts the quit message
            return true;
        },
        [&] { ::PostQuitMessage(1); });
    int nExit = pApp->Run();
    EXPECT_EQ(0, nExit);
    EXPECT_STREQ("42 items", strIdleText);
    EXPECT_EQ(nullptr, pApp->m_pMainWnd);
    EXPECT_EQ(0, g_nLiveDocs);
    delete pApp;
}
