// CFrameWnd: creation from resources, layout of control bars and the view, command routing,
// menu updates and status bar prompts.
#include "afxwin.h"
#include "afxext.h"
#include "afxres.h"
#include "WinState.h"

// Runs a frame window: builds it from menu, icon, accelerator and string resources that share one
// ID, fits control bars and a view into its client area, and routes commands. LoadFrame leads
// through Create to OnCreate, which makes the view and lays it out; InitialUpdateFrame then
// activates and shows it. m_pViewActive steers command routing, focus, the title and the closing
// prompt. m_nIDTracking and m_nIDLastMessage hold the wanted and the shown status bar prompt. A
// frame deletes itself in PostNcDestroy, so it must be created with new.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdleMsg)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd()
    : m_nIDHelp(0), m_hMenuDefault(NULL), m_hAccelTable(NULL), m_bAutoMenuEnable(TRUE), m_nIdleFlags(0),
      m_pListControlBars(NULL), m_nIDTracking(0), m_nIDLastMessage(0), m_pViewActive(NULL), m_nShowDelay(-1)
{
}

CFrameWnd::~CFrameWnd()
{
    // Only the list is freed; the bars in it are not owned by the frame.
    delete m_pListControlBars;
    if (m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL) {
        // The class name is set after the base call, so whatever the base put there is replaced
        // for a frame that named no class.
        CWnd::PreCreateWindow(cs);   // registers the framework classes
        cs.lpszClass = AFX_FRAME_CLASS;
    }
    // Frames that show a document name put it first unless a derived class takes the bit out
    // again.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        hMenu = ::LoadMenuA(hInst, lpszMenuName);
        if (hMenu == NULL) {
            // The object has deleted itself when this returns, so the caller must not use or
            // delete it.
            PostNcDestroy();   // the frame cannot be made without its menu
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    int x = rect.left, y = rect.top, cx, cy;
    // rectDefault has CW_USEDEFAULT at the left and 0 at the right, so subtracting would give a
    // meaningless width. Any other rectangle is turned into a size: left 10 and right 210 give a
    // width of 200.
    if (rect.left == CW_USEDEFAULT) {
        cx = CW_USEDEFAULT;
        cy = CW_USEDEFAULT;
    } else {
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  (LPVOID)pContext)) {
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    // The title is the first field of the frame's string.
    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0);

    // A class of its own when the program has an icon for the frame.
    LPCTSTR lpszClass = NULL;
    // Without an icon the class stays NULL, and PreCreateWindow supplies the framework's frame
    // class.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
    HICON hIcon = ::LoadIconA(hInst, MAKEINTRESOURCE(nIDResource));
    if (hIcon != NULL) {
        lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                                        hIcon);
    }
    CString strClass = lpszClass;   // the returned name lives in a reused buffer

    LPCTSTR lpszMenu = NULL;
    HINSTANCE hMenuInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_MENU);
    // The menu is looked up first because Create treats a named menu that cannot be loaded as a
    // failure; a frame without a menu resource is allowed.
    if (::FindResourceA(hMenuInst, MAKEINTRESOURCE(nIDResource), RT_MENU) != NULL)
        lpszMenu = MAKEINTRESOURCE(nIDResource);

    if (!Create(strClass.IsEmpty() ? NULL : (LPCTSTR)strClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                lpszMenu, 0L, pContext))
        return FALSE;

    // Remembered so that OnDestroy can put it back if another menu has been set by then.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context the first update of the views is left to InitialUpdateFrame, which sends the
    // same message.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    // A frame takes one table. A second call fails and keeps the first, which the destructor
    // frees.
    if (m_hAccelTable != NULL)
        return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResourceName);
    return m_hAccelTable != NULL;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // This is the pContext that Create handed to CreateEx; it may be NULL.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Returning -1 makes Windows destroy the new window, so a frame whose view fails is not
    // created at all.
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Posted and not sent, so it arrives after creation is over, when a status bar made by a
    // derived OnCreate already exists.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A missing context or view class is no error: the frame simply gets no view.
    if (pContext != NULL && pContext->m_pNewViewClass != NULL) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL)
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The class comes from run-time data, so the type is checked before the cast. Deleting a NULL
    // object does nothing.
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return NULL;
    }
    CWnd* pView = (CWnd*)pObject;
    // A view that fails to be created deletes itself (PostNcDestroy).
    if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL;
    return pView;
}

void CFrameWnd::OnDestroy()
{
    // Windows destroys the menu attached to a dying window and no other. Attaching the default one
    // gets it freed and spares the menu that was showing, which may belong to someone else.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault) {
        ::SetMenu(m_hWnd, m_hMenuDefault);   // the default menu is destroyed with the window
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
        ::WinHelpA(m_hWnd, NULL, HELP_QUIT, 0);
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

BOOL CFrameWnd::DestroyWindow()
{
    return CWnd::DestroyWindow();
}

void CFrameWnd::OnClose()
{
    // Taken before anything is closed. CanCloseFrame may show the save prompt, and a refusal there
    // stops the close with nothing destroyed.
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
        return;   // the user cancelled

    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        if (pDocument == NULL && !pApp->SaveAllModified())
            return;
        // Closing the main window closes every document (and its frames).
        if (pApp->m_pDocManager != NULL)
            pApp->m_pDocManager->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed and deleted this frame. Only the local pApp is
        // read here, since members of the frame may be gone.
        if (pApp->m_pMainWnd == NULL)
            return;   // destroyed with its document
    } else if (pDocument != NULL) {
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    // Setting the same view again sends no notifications.
    if (pViewNew == pViewOld)
        return;
    // While the old view is being told, the frame has no active view, so code it runs does not
    // find the outgoing one there.
    m_pViewActive = NULL;
    if (pViewOld != NULL && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != NULL && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Stays NULL unless the view is activated here; it tells the end of the function whether a
    // notification is still due.
    CView* pView = NULL;
    if (GetActiveView() == NULL) {
        CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            // Without notification for now: OnActivateView waits until the view has had its first
            // update and the frame is shown.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;   // only the first frame uses the start-up state
        }
        ActivateFrame(nCmdShow);
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means "as needed": a hidden frame is shown, a minimized one restored, and a visible one
    // is left as it is, without being raised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        // States that hide, minimize or show without activating must not bring the frame to the
        // top.
        if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE &&
            nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
            ::BringWindowToTop(m_hWnd);
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != NULL)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString strText;
    if (lpszDocName == NULL || *lpszDocName == 0) {
        // With the frame title "Editor" and the document "a.txt", FWS_PREFIXTITLE gives "a.txt -
        // Editor" and its absence "Editor - a.txt". Without a document name only "Editor" is left.
        strText = m_strTitle;
    } else if (GetStyle() & FWS_PREFIXTITLE) {
        strText = lpszDocName;
        if (!m_strTitle.IsEmpty()) {
            strText += _T(" - ");
            strText += m_strTitle;
        }
    } else {
        strText = m_strTitle;
        if (!strText.IsEmpty())
            strText += _T(" - ");
        strText += lpszDocName;
    }
    CString strOld;
    // The title is recomputed on each idle update, so it is written only when it differs;
    // otherwise the caption would be repainted over and over.
    GetWindowText(strOld);
    if (strOld != strText)
        SetWindowText(strText);
}

// Layout

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (m_pListControlBars == NULL)
        m_pListControlBars = new CPtrList;
    // A bar already in the list is not added twice, so a single RemoveControlBar is enough to take
    // it out.
    if (m_pListControlBars->Find(pBar) == NULL)
        m_pListControlBars->AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (m_pListControlBars == NULL)
        return;
    POSITION pos = m_pListControlBars->Find(pBar);
    if (pos != NULL)
        m_pListControlBars->RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    // The permanent map yields only windows that have a lasting C++ object, so a foreign child
    // with this ID gives NULL.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return (CControlBar*)pWnd;
    return NULL;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    // RepositionBars skips hidden bars, so a new layout gives their space to the view or takes it
    // back.
    RecalcLayout();
}

void CFrameWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT, LPRECT lpRectParam,
                               LPCRECT lpRectClient, BOOL bStretch)
{
    CRect rect;
    if (lpRectClient != NULL)
        rect = *lpRectClient;
    else
        GetClientRect(&rect);

    // Control bars take their edge in z-order; the left-over pane gets the rest.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        // Children outside the ID range and the left-over pane take no edge.
        UINT nID = (UINT)::GetDlgCtrlID(hWndChild);
        if (nID < nIDFirst || nID > nIDLast || nID == nIDLeftOver)
            continue;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
        if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)) || !pWnd->IsWindowVisible())
            continue;
        CControlBar* pBar = (CControlBar*)pWnd;
        DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        // A bar with no alignment is measured as horizontal and, in the last branch below, put at
        // the bottom.
        BOOL bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0 || dwAlign == 0;
        CSize size = pBar->CalcFixedLayout(bStretch, bHorz);
        // Each bar takes its strip from what earlier ones left. In a 400 by 300 client area a top
        // bar 28 high and a bottom bar 20 high leave 28 to 280 for the view. Between a top and a
        // left bar, the one first in z-order gets the full edge.
        CRect rcBar = rect;
        if (dwAlign & CBRS_ALIGN_TOP) {
            rcBar.bottom = rcBar.top + size.cy;
            rect.top = rcBar.bottom;
        } else if (dwAlign & CBRS_ALIGN_LEFT) {
            rcBar.right = rcBar.left + size.cx;
            rect.left = rcBar.right;
        } else if (dwAlign & CBRS_ALIGN_RIGHT) {
            rcBar.left = rcBar.right - size.cx;
            rect.right = rcBar.left;
        } else {
            rcBar.top = rcBar.bottom - size.cy;
            rect.bottom = rcBar.top;
        }
        // With lpRectParam set the call only measures: no window is moved, and the remaining area
        // is returned in it.
        if (lpRectParam == NULL)
            pBar->MoveWindow(&rcBar, TRUE);
    }
    if (lpRectParam != NULL) {
        *lpRectParam = rect;
        return;
    }
    HWND hWndLeftOver = ::GetDlgItem(m_hWnd, nIDLeftOver);
    if (hWndLeftOver != NULL) {
        CRect rcOld;
        ::GetWindowRect(hWndLeftOver, &rcOld);
        ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rcOld, 2);
        // rcOld was converted from screen to client coordinates to be comparable. An unchanged
        // pane is not moved, which saves a repaint.
        if (rcOld != rect)
            ::MoveWindow(hWndLeftOver, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    }
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == NULL)
        return;
    // The range covers 16-bit child IDs, so a control bar takes part whatever number it has.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    // A minimized frame has no useful client area, and a layout then would squeeze the view to
    // nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame hands keyboard focus on to its active view, so typing goes there when the frame is
    // activated.
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    // The index -1 asks for the number of files. DragFinish after the loop frees the drop data,
    // also when there is no application object.
    UINT nFiles = ::DragQueryFileA(hDropInfo, (UINT)-1, NULL, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT iFile = 0; iFile < nFiles && pApp != NULL; iFile++) {
        char szFileName[MAX_PATH];
        if (::DragQueryFileA(hDropInfo, iFile, szFileName, MAX_PATH) != 0)
            pApp->OpenDocumentFile(szFileName);
    }
    ::DragFinish(hDropInfo);
}

// Commands

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Other messages cannot match an accelerator. A TRUE result means that the key became a
    // command and must not be dispatched again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view (and through it its document) first, then the frame, then the application.
    CView* pView = GetActiveView();
    // Each stage is asked only if the one before it returned FALSE, so a view or document can
    // override a command that the frame also handles.
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For a notification from a control lParam is its window, so such messages leave the prompt
    // state alone.
    if (lParam == 0)
        m_nIDLastMessage = LOWORD(wParam);   // a menu or accelerator command
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    // The index and its limit live in the CCmdUI object, because an update handler may change the
    // menu during the loop.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0)
            continue;   // separator
        if (state.m_nID == (UINT)-1) {
            // A popup: updated through its first item when it opens.
            continue;
        }
        state.m_pSubMenu = NULL;
        // IDs from 0xF000 up are system commands; automatic enabling would grey them for want of a
        // handler in the program.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);

        // The update may have added or removed items (the recent file list).
        UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // The position moves back by the number of items lost and then past those that still
            // carry this ID. With the count down from 10 to 8, index 6 becomes 4 before that skip.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Windows signals a closed menu by these two values together.
    if (nFlags == 0xFFFF && hSysMenu == NULL) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;   // the menu closed
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
        // System command IDs are 16 apart, since their low four bits are reserved. SC_MOVE,
        // 0xF010, gives 0x10 >> 4 = 1 and so the string after AFX_IDS_SCSIZE.
        m_nIDTracking = AFX_IDS_SCSIZE + ((nItemID - 0xF000) >> 4);   // system commands
    } else {
        m_nIDTracking = nItemID;
    }
    // OnSetMessageString makes the two fields equal, so moving within the same item does not send
    // the prompt again.
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

LRESULT CFrameWnd::OnEnterIdleMsg(WPARAM wParam, LPARAM)
{
    Default();
    // Catches up when the wanted prompt and the shown one still differ once the menu is idle.
    if (wParam == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
    return 0;
}

void CFrameWnd::OnEnterIdle(UINT, CWnd*)
{
}

CWnd* CFrameWnd::GetMessageBar()
{
    return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR));
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // The prompt is the part of the string resource before its first line feed.
    rMessage.Empty();
    if (nID == 0)
        return;
    CString str;
    if (str.LoadString(nID)) {
        // For "Saves the file\nSave" the prompt is "Saves the file". A string without a line feed
        // is used whole, and a missing one leaves the message empty.
        int nNewLine = str.Find('\n');
        rMessage = nNewLine >= 0 ? str.Left(nNewLine) : str;
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = (UINT)wParam;
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != NULL) {
        // Declared outside the branches because lpsz may point into it until SetWindowText has
        // run.
        CString strMessage;
        LPCTSTR lpsz = NULL;
        // Text in lParam wins over the ID in wParam; when both are zero the bar is cleared.
        if (lParam != 0) {
            lpsz = (LPCTSTR)lParam;
        } else if (wParam != 0) {
            GetMessageString((UINT)wParam, strMessage);
            lpsz = strMessage;
        }
        pMessageBar->SetWindowText(lpsz != NULL ? lpsz : _T(""));
    }
    m_nIDTracking = (UINT)wParam;
    // The previous ID is returned so that the sender can restore that prompt later.
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    // With nothing named to go back to, the idle prompt is shown.
    if (wParam == 0 && lParam == 0)
        wParam = AFX_IDS_IDLEMESSAGE;
    return OnSetMessageString(wParam, lParam);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // Sent and not posted, so the text need only live until this call returns. The ID 0 records
    // that the prompt came from no resource.
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The title follows the active document.
    OnUpdateFrameTitle(TRUE);
    return 0;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar != NULL) {
        pCmdUI->SetCheck(pBar->IsWindowVisible());
        return;
    }
    // The bar is not in this frame, so another command target gets the chance to set the item.
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    if (pBar != NULL) {
        ShowControlBar(pBar, !pBar->IsWindowVisible(), FALSE);
        return TRUE;
    }
    // FALSE tells the ON_COMMAND_EX entry that the command was not handled, and routing goes on.
    return FALSE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK;
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS: nVK = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: nVK = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: nVK = VK_SCROLL; break;
    default: pCmdUI->ContinueRouting(); return;
    }
    // The low bit of GetKeyState is the toggle state, and the high bit says that the key is down.
    // Masking with 1 lights the indicator while the lock is on, whether or not the key is held.
    pCmdUI->Enable(::GetKeyState(nVK) & 1);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM)
{
    return FALSE;
}
