// Frames: the top-level window that holds a view, control bars and the menu, and routes
// commands to the active view, its document and the application.
#pragma once

// Implements the frame window that surrounds a view with a menu, control bars and a title.
// Creation carries a CCreateContext, which tells CreateView what view class to build and what
// document to attach. Afterwards m_pViewActive is the pivot: commands, focus and the active
// document are found through it. Layout works through the control bars first and gives the
// remaining client area to the view.
class CView;
class CDocument;
class CDocTemplate;
class CControlBar;

// What a frame needs to create its view: passed through CREATESTRUCT::lpCreateParams.
class CCreateContext
{
public:
    CCreateContext() : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL),
                       m_pLastView(NULL), m_pCurrentFrame(NULL) {}
    CRuntimeClass* m_pNewViewClass;
    CDocument* m_pCurrentDoc;
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;
};

// Default style of a view in its frame.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// Styles of frame creation (FWS_*).
#define FWS_ADDTOTITLE  0x00008000L
// The FWS_ values sit in the low 16 bits of the style, which Windows leaves to the window class,
// so they do not collide with general bits such as WS_VISIBLE (0x10000000).
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS  0x00002000L

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    virtual ~CFrameWnd();

    static const CRect rectDefault;

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Creates the frame from the resources of nIDResource: menu, accelerators, icon and the
    // title (the first field of the string resource).
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    // The default ID marks the view as the main pane, the child that receives the space left over
    // by the control bars. Another ID takes it out of that role.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pViewActive; }
    // With bNotify FALSE the switch happens without OnActivateView being called, so that a view is
    // not told twice.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // A plain frame is its own active frame; a frame that contains child frames would override
    // this.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The default of -1 is no SW_ value; it leaves the choice of show state to the frame.
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();
    CControlBar* GetControlBar(UINT nID);
    // With bDelay TRUE the new layout waits for idle time, so that several bars can change with
    // one recalculation.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Children with IDs from nIDFirst to nIDLast take their strips in turn, and nIDLeftOver gets
    // the rest. In an 800 by 600 client area, a 28-pixel toolbar and a 20-pixel status bar leave
    // it 800 by 552.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = NULL,
                        LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
    // Both modal-state calls are empty, so they neither disable nor enable other windows.
    void BeginModalState() {}
    void EndModalState() {}

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The framework frame deletes itself here, after its last message, so create frames with new
    // and drop the pointer once the window is destroyed.
    virtual void PostNcDestroy() override;
    virtual BOOL DestroyWindow() override;

    CString m_strTitle;
    UINT m_nIDHelp;
    HMENU m_hMenuDefault;
    HACCEL m_hAccelTable;
    BOOL m_bAutoMenuEnable;   // menu items without a handler are disabled
    UINT m_nIdleFlags;
    CPtrList* m_pListControlBars;   // CControlBar* of the frame
    // The ID whose text should be showing, while m_nIDLastMessage is the one that was last
    // displayed; comparing them avoids needless repainting of the message bar.
    UINT m_nIDTracking;
    UINT m_nIDLastMessage;
    CView* m_pViewActive;
    int m_nShowDelay;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // Runs just before a popup appears, the moment to bring its items up to date; bSysMenu is TRUE
    // for the window menu, which holds no application commands.
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    // The drop handle is memory passed to the receiver, to be freed with DragFinish after the
    // names are read.
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

protected:
    afx_msg LRESULT OnEnterIdleMsg(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
