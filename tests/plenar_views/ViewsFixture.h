// The layout's tree and list views hosted in a test frame over a real document, with texts
// from the test program's copy of the resource library.
#pragma once

#include "LayoutTestSupport.h"

#include <afxcview.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CdrListView.h"
#include "CdrTreeView.h"


// Texts from the test program's copy of the resource library's string tables.
class CViewsHost : public CScriptedHost
{
public:
    // A text missing from the string tables comes from the scripted host instead, so a test does
    // not stop at an ID the resources lack.
    CString LoadText(UINT nId) override
    {
        CString str;
        if (str.LoadString(nId))
            return str;
        return CScriptedHost::LoadText(nId);
    }
};

// Handles the messages already waiting and those they cause, then returns; PeekMessage does not
// block on an empty queue. The fixture calls it after each action so that posted follow-up work is
// done before a test looks at the views.
inline void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Counts the label editors (edit controls) this thread creates inside a given control. Another
// program on the shared test desktop can take the focus at any time, which ends a label edit at
// once; the count still shows that the edit was started.
class LabelEditorWatch
{
public:
    // A hook procedure gets no object pointer, so the control and the count are static. Creating a
    // watch resets both, which means that two watches must not be alive at once. The hook covers
    // just the current thread and therefore needs no module handle.
    explicit LabelEditorWatch(HWND hControl)
    {
        s_hControl = hControl;
        s_nCreated = 0;
        m_hHook = ::SetWindowsHookExA(WH_CBT, Watch, NULL, ::GetCurrentThreadId());
    }
    ~LabelEditorWatch() { ::UnhookWindowsHookEx(m_hHook); }
    int Created() const { return s_nCreated; }

private:
    static LRESULT CALLBACK Watch(int nCode, WPARAM wParam, LPARAM lParam)
    {
        // This notice arrives while the window is being created, so an editor is counted even if
        // it is destroyed again at once. The parent is read from the creation data, and edits made
        // elsewhere do not count.
        if (nCode == HCBT_CREATEWND) {
            char szClass[32] = "";
            ::GetClassNameA((HWND)wParam, szClass, sizeof(szClass));
            const CBT_CREATEWNDA* pCreate = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
            if (lstrcmpiA(szClass, "Edit") == 0 && pCreate->lpcs->hwndParent == s_hControl)
                ++s_nCreated;
        }
        // The result of the next hook has to be passed on: a nonzero value here would stop the
        // window from being created, and MFC attaches its own window objects through a hook of the
        // same kind.
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static inline HWND s_hControl = NULL;
    static inline int s_nCreated = 0;
    HHOOK m_hHook;
};

// Builds a document, a frame and the two views for each test, without a document template. The
// views attach to the document through the create context. Tests act through the helpers below,
// which pump the messages before they return whenever they change something by keyboard or
// command.
class LayoutViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_state.SetFileSystemType(kFsJoliet);
        m_pDoc.reset(new CPlenarDoc(&m_state, &m_host));
        // MFC would otherwise delete the document when its last view goes, and m_pDoc would then
        // delete it a second time.
        m_pDoc->m_bAutoDelete = FALSE;
        // Frame and views are plain pointers because MFC deletes such window objects when their
        // windows are destroyed. They must not be deleted by hand.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Layout views", WS_OVERLAPPEDWINDOW, CRect(0, 0, 820, 520)));
        CCreateContext context;
        // CView adds itself to this document when it handles its creation, so the context has to
        // be filled in before either view is created.
        context.m_pCurrentDoc = m_pDoc.get();
        CRect client;
        m_pFrame->GetClientRect(&client);
        m_pTree = new CCdrTreeView;
        ASSERT_TRUE(m_pTree->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                    CRect(0, 0, 260, client.bottom), m_pFrame, 1001, &context));
        m_pList = new CCdrListView;
        ASSERT_TRUE(m_pList->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                    CRect(260, 0, client.right, client.bottom), m_pFrame, 1002, &context));
        m_pFrame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // The frame goes first and takes its child views with it; they detach from the document
        // while it still exists. GoogleTest calls TearDown even when an assertion has ended SetUp,
        // hence the check for NULL.
        if (m_pFrame != NULL)
            m_pFrame->DestroyWindow();
        Pump();
        m_pDoc.reset();
    }

    // A data layout with a folder tree and two loose files.
    void BuildDataLayout(int nFileSystem)
    {
        // Both settings are in place before OnNewDocument builds the new layout.
        m_state.SetFileSystemType(nFileSystem);
        m_state.SetProjectType(kProjectData);
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        // b.txt is made before a.txt, and zeta.txt is dropped before alpha.txt, so a view in
        // alphabetical order cannot owe that to the order of creation.
        m_tree.File("Docs\\b.txt", 10, 3);
        m_tree.File("Docs\\a.txt", 12345, 2);
        m_tree.File("Docs\\Inner\\deep.txt", 1);
        CStringArray paths;
        // The files below Docs are not dropped themselves; they can reach the layout only through
        // their folder.
        paths.Add(m_tree.Path("Docs").c_str());
        paths.Add(m_tree.File("zeta.txt", 100).c_str());
        paths.Add(m_tree.File("alpha.txt", 2).c_str());
        m_pDoc->OnDropFiles(paths);
        Pump();
    }

    // The document's view of a class, found through its view list.
    template <class TView>
    TView* FindView() const
    {
        // GetNextView moves the position on, so the loop needs no step of its own. The first view
        // of the class wins, and NULL means there is none.
        for (POSITION pos = m_pDoc->GetFirstViewPosition(); pos != NULL;) {
            if (TView* pView = dynamic_cast<TView*>(m_pDoc->GetNextView(pos)))
                return pView;
        }
        return NULL;
    }

    CTreeCtrl& Tree() { return m_pTree->GetTreeCtrl(); }
    CListCtrl& List() { return m_pList->GetListCtrl(); }
    CTreeData* DataNode() { return m_pDoc->FindNode(m_pDoc->m_nDataNodeId); }
    // The document keeps its nodes in one flat list, so children are found by their parent ID.
    // Case is ignored in the name, and deeper descendants do not match.
    CTreeData* ChildNode(const CTreeData* pParent, const char* pszName)
    {
        for (POSITION pos = m_pDoc->m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = m_pDoc->m_nodeList.GetNext(pos);
            if (pNode->m_nParentId == pParent->m_nId && lstrcmpiA(pNode->m_szName, pszName) == 0)
                return pNode;
        }
        return NULL;
    }
    std::vector<std::string> ChildLabels(HTREEITEM hItem)
    {
        std::vector<std::string> labels;
        for (HTREEITEM h = Tree().GetChildItem(hItem); h != NULL; h = Tree().GetNextSiblingItem(h))
            labels.push_back((LPCSTR)Tree().GetItemText(h));
        return labels;
    }
    std::vector<std::string> Column(int nColumn)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < List().GetItemCount(); ++i)
            cells.push_back((LPCSTR)List().GetItemText(i, nColumn));
        return cells;
    }
    std::vector<std::string> Headers()
    {
        std::vector<std::string> headers;
        char szText[64];
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = szText;
        column.cchTextMax = sizeof(szText);
        // GetColumn fails at the first index past the last column, which ends the loop. Names
        // longer than 63 characters are cut.
        for (int i = 0; List().GetColumn(i, &column); ++i)
            headers.push_back(szText);
        return headers;
    }
    // Matches the first column with case and gives the first such row, or -1. Ask again after a
    // change that may sort or reload the list.
    int Row(const char* pszName)
    {
        std::vector<std::string> names = Column(0);
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == pszName)
                return (int)i;
        }
        return -1;
    }
    // The mask names both states, so other rows lose selection and focus in the same pass. A row
    // of -1 clears the whole list.
    void SelectOnly(int nRow)
    {
        for (int i = 0; i < List().GetItemCount(); ++i)
            List().SetItemState(i, i == nRow ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Types a name into the row's label editor and presses Enter.
    void EditRow(int nRow, const char* pszText)
    {
        // The list view starts a label edit only when it has the focus.
        m_pList->SetFocus();
        CEdit* pEdit = List().EditLabel(nRow);
        ASSERT_TRUE(pEdit != NULL) << "row " << nRow;
        // The CEdit may be a temporary MFC wrapper, so the window handle is kept. Enter is sent
        // straight to that window, which works wherever the keyboard focus is.
        HWND hEdit = pEdit->GetSafeHwnd();
        ::SetWindowTextA(hEdit, pszText);
        ::SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }
    // A pszText of NULL leaves the label as it is, and nKey decides how the edit ends: Enter
    // accepts the text, Escape drops it.
    void EditTreeItem(HTREEITEM hItem, const char* pszText, UINT nKey = VK_RETURN)
    {
        m_pTree->SetFocus();
        CEdit* pEdit = Tree().EditLabel(hItem);
        ASSERT_TRUE(pEdit != NULL);
        HWND hEdit = pEdit->GetSafeHwnd();
        if (pszText != NULL)
            ::SetWindowTextA(hEdit, pszText);
        ::SendMessageA(hEdit, WM_KEYDOWN, nKey, 0);
        Pump();
    }
    // Looks like a menu command, with zero in the notification code and the control handle.
    // SendMessage returns after the handler has run; Pump then does what the handler posted.
    void SendCommand(CWnd* pView, UINT nId)
    {
        pView->SendMessage(WM_COMMAND, nId, 0);
        Pump();
    }

    // The state and the host are declared before the document that gets their addresses, so they
    // are destroyed after it.
    CLayoutAppState m_state;
    CViewsHost m_host;
    std::unique_ptr<CPlenarDoc> m_pDoc;
    CFrameWnd* m_pFrame = NULL;
    CCdrTreeView* m_pTree = NULL;
    CCdrListView* m_pList = NULL;
    CTempTree m_tree;
};
