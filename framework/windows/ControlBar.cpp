// Control bars, the dialog bar and the status bar.
#include "afxwin.h"
#include "afxext.h"
#include "afxres.h"
#include "WinState.h"

// Implements the shared behaviour of bars attached to a frame window, plus a bar built from a
// dialog template and one wrapped around the common status control. The idle message reaches the
// base class, which finds the target frame and calls the bar's own OnUpdateCmdUI. The status bar
// keeps its panes in m_pPanes and m_nCount; setters change that array first and then push it to
// the control, so the array is the source for text, styles and widths. SetIndicators must run
// before pane indexes mean anything, since out-of-range indexes are ignored or answered with empty
// values.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_bAutoDelete(FALSE), m_dwStyle(0), m_cxLeftBorder(6), m_cxRightBorder(0), m_cyTopBorder(2),
      m_cyBottomBorder(2), m_nCount(0)
{
}

CControlBar::~CControlBar()
{
    // By this point derived parts are already gone, so messages sent during destruction reach only
    // base class handlers. A derived class whose handlers need its own data has to destroy the
    // window in its own destructor, as CStatusBar does.
    DestroyWindow();
}

// The base size is whatever the window measures now. Stretching replaces the length along the bar
// with 32767, the largest signed 16-bit value, meaning as long as there is room; the other
// dimension is kept.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rect;
    GetWindowRect(&rect);
    CSize size = rect.Size();
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CControlBar::PostNcDestroy()
{
    // Runs after the last window message. With m_bAutoDelete set the object must have come from
    // new, and nothing may touch it after this call; the constructor leaves the flag off.
    if (m_bAutoDelete)
        delete this;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Tests the bar's own visible style, not whether its parents are showing, so a hidden bar
    // costs no update work.
    if (GetStyle() & WS_VISIBLE) {
        CFrameWnd* pTarget = (CFrameWnd*)GetOwner();
        // The owner may be a window that is not a frame; the enclosing frame then serves as the
        // command target. With neither, the update is skipped.
        if (pTarget == NULL || !pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            pTarget = GetParentFrame();
        if (pTarget != NULL)
            OnUpdateCmdUI(pTarget, (BOOL)wParam);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // The frame must drop its pointer to this bar while the parent chain can still be walked,
    // which is so during WM_DESTROY. This undoes the AddControlBar call made in
    // CStatusBar::Create.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->RemoveControlBar(this);
    CWnd::OnDestroy();
}

// CDialogBar

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

static INT_PTR CALLBACK DialogBarProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG accepts the default focus; FALSE for the rest leaves them to the
    // standard dialog handling.
    return message == WM_INITDIALOG;
}

CDialogBar::CDialogBar()
{
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    // Only the CBRS bits are kept here; WS_VISIBLE is read from nStyle further down, and nID is
    // applied once the window exists.
    m_dwStyle = nStyle & CBRS_ALL;
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL)
        return FALSE;
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::LockResource(::LoadResource(hInst, hResource));
    if (lpTemplate == NULL)
        return FALSE;
    AfxInitCommonControls();
    // The hook ties the new window to this object while it is being created. Without it
    // WM_INITDIALOG, which is sent inside the create call, would not reach HandleInitDialog.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, pParentWnd->GetSafeHwnd(), DialogBarProc, 0);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (hWnd == NULL || m_hWnd == NULL)
        return FALSE;
    // A dialog template carries no control ID for the dialog itself, so it is set afterwards.
    SetDlgCtrlID((int)nID);
    CRect rect;
    GetWindowRect(&rect);
    // Taken straight after creation, while the window still has the template's size.
    // CalcFixedLayout answers from this value, so later resizing does not change the bar's natural
    // size.
    m_sizeDefault = rect.Size();
    ModifyStyle(0, WS_CHILD | WS_CLIPSIBLINGS);
    // Shows the bar without taking activation from the window the user is working in.
    ShowWindow((nStyle & WS_VISIBLE) ? SW_SHOWNOACTIVATE : SW_HIDE);
    SetOwner(pParentWnd);
    return TRUE;
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM)
{
    // The dialog's own initialisation runs first, then UpdateData(FALSE) copies member values into
    // the controls.
    Default();
    UpdateData(FALSE);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// CStatusBar

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_pPanes(NULL)
{
}

CStatusBar::~CStatusBar()
{
    // Must come before the array is freed: the size and text handlers read m_pPanes and can still
    // be called while the window is going away.
    DestroyWindow();
    delete[] m_pPanes;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CBRS bits are removed because the control would read them as styles of its own. The CCS
    // flags stop it from placing and sizing itself, leaving that to the frame's layout.
    DWORD dwCtrlStyle = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // A size grip makes sense only if the parent can be resized by its border. UpdateAllPanes and
    // GetItemRect later test the same style to leave room for it.
    if (pParentWnd != NULL && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwCtrlStyle |= SBARS_SIZEGRIP;
    AfxInitCommonControls(ICC_BAR_CLASSES);
    if (!CWnd::Create(STATUSCLASSNAMEA, NULL, dwCtrlStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->AddControlBar(this);
    return TRUE;
}

// Replaces all panes. A NULL lpIDArray gives nIDCount plain panes. FALSE means some text resource
// was missing, yet the panes are still installed and usable.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    delete[] m_pPanes;
    m_pPanes = NULL;
    // Count and pointer are cleared together before the allocation, so if new throws the bar is
    // left consistently empty.
    m_nCount = 0;
    if (nIDCount <= 0)
        return TRUE;
    m_pPanes = new PaneInfo[nIDCount];
    m_nCount = nIDCount;

    CClientDC dcScreen(NULL);
    // Text is measured with the control's own font, otherwise pane widths would not fit what is
    // drawn. The old font is put back before the DC is released.
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dcScreen.m_hDC, hFont) : NULL;
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; i++) {
        PaneInfo& pane = m_pPanes[i];
        pane.nID = lpIDArray != NULL ? lpIDArray[i] : ID_SEPARATOR;
        pane.nStyle = SBPS_NORMAL;
        if (pane.nID != ID_SEPARATOR) {
            if (!pane.strText.LoadString(pane.nID))
                bResult = FALSE;   // the indicator has no text resource
            pane.cxText = dcScreen.GetTextExtent(pane.strText).cx;
        } else {
            // A plain pane defaults to a quarter of the screen; the first one stretches.
            pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
            if (i == 0)
                pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
        }
    }
    if (hOldFont != NULL)
        ::SelectObject(dcScreen.m_hDC, hOldFont);
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// Sends the pane array to the control: bUpdateRects recomputes the right edges, bUpdateText
// resends strings with their drawing style. Does nothing before the window and panes exist, so
// callers need not check.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL || m_nCount == 0)
        return;
    if (bUpdateRects) {
        int borders[3] = {};
        SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
        // Room around the text: the gap between panes, two edges and 4 pixels. With a gap of 2 and
        // an edge of 2 this is 2 + 4 + 4 = 10.
        int cxExtra = borders[2] + 2 * ::GetSystemMetrics(SM_CXEDGE) + 4;
        CRect rect;
        GetClientRect(&rect);
        int cxAvailable = rect.Width();
        if (GetStyle() & SBARS_SIZEGRIP)
            cxAvailable -= ::GetSystemMetrics(SM_CXVSCROLL);
        int cxFixed = 0, nStretch = -1;
        for (int i = 0; i < m_nCount; i++) {
            // Only the first stretching pane stretches; a further one is counted at its fixed
            // width.
            if ((m_pPanes[i].nStyle & SBPS_STRETCH) && nStretch < 0)
                nStretch = i;
            else
                cxFixed += m_pPanes[i].cxText + cxExtra;
        }
        int* rgRight = new int[m_nCount];
        int x = 0;
        for (int i = 0; i < m_nCount; i++) {
            int cx = m_pPanes[i].cxText + cxExtra;
            if (i == nStretch) {
                // The stretching pane takes what the others leave. With 383 available, an extra of
                // 10 and two fixed panes of 30, it gets 383 - 80 = 303, and the right edges are
                // 303, 343 and 383.
                cx = cxAvailable - cxFixed;
                // Never narrower than its own cxText. If that is 200 and only 183 are available,
                // the edges become 200, 240 and 280, so the later panes run past the bar.
                if (cx < m_pPanes[i].cxText)
                    cx = m_pPanes[i].cxText;
            }
            x += cx;
            rgRight[i] = x;
        }
        if (m_nCount > 0 && nStretch < 0)
            rgRight[m_nCount - 1] = -1;   // the last pane reaches the right edge
        SendMessage(SB_SETPARTS, m_nCount, (LPARAM)rgRight);
        delete[] rgRight;
    }
    if (bUpdateText) {
        for (int i = 0; i < m_nCount; i++) {
            UINT nType = 0;
            if (m_pPanes[i].nStyle & SBPS_NOBORDERS)
                nType |= SBT_NOBORDERS;
            if (m_pPanes[i].nStyle & SBPS_POPOUT)
                nType |= SBT_POPOUT;
            LPCTSTR lpsz = (m_pPanes[i].nStyle & SBPS_DISABLED) ? _T("") : (LPCTSTR)m_pPanes[i].strText;
            // SB_SETTEXT takes the pane index in the low byte and the drawing type in higher bits,
            // hence the OR. Border changes therefore need the text sent again.
            SendMessage(SB_SETTEXTA, i | nType, (LPARAM)lpsz);
        }
    }
}

// Returns the first match, so looking up ID_SEPARATOR finds the first plain pane, which the window
// text handlers rely on.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_nCount; i++) {
        if (m_pPanes[i].nID == nIDFind)
            return i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_nCount) ? m_pPanes[nIndex].nID : 0;
}

// The part of the pane that shows: a pane pushed past the bar's right edge (or under the size
// grip) by a wide stretching pane is cut there, so callers can tell how much of it is seen.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    SendMessage(SB_GETRECT, nIndex, (LPARAM)lpRect);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (GetStyle() & SBARS_SIZEGRIP)
        client.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (lpRect->right > client.right)
        lpRect->right = client.right;
    // With a client width of 200 and a grip of 17 the limit is 183. A pane from 240 to 280 first
    // gets right = 183, then left = 183, giving zero width rather than a negative one.
    if (lpRect->left > lpRect->right)
        lpRect->left = lpRect->right;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    // Cleared first so a bad index yields an empty string. A disabled pane still returns its
    // stored text, although the control shows none.
    rString.Empty();
    if (nIndex >= 0 && nIndex < m_nCount)
        rString = m_pPanes[nIndex].strText;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    CString s;
    GetPaneText(nIndex, s);
    return s;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    PaneInfo& pane = m_pPanes[nIndex];
    CString strNew = lpszNewText != NULL ? lpszNewText : _T("");
    // Unchanged text is not sent, which avoids repainting when update handlers set the same string
    // on each idle pass.
    if (pane.strText == strNew)
        return TRUE;
    pane.strText = strNew;
    // With bUpdate FALSE only the array changes; the control shows the new text at the next
    // UpdateAllPanes that includes text.
    if (bUpdate && m_hWnd != NULL) {
        UINT nType = 0;
        if (pane.nStyle & SBPS_NOBORDERS)
            nType |= SBT_NOBORDERS;
        if (pane.nStyle & SBPS_POPOUT)
            nType |= SBT_POPOUT;
        LPCTSTR lpsz = (pane.nStyle & SBPS_DISABLED) ? _T("") : (LPCTSTR)pane.strText;
        SendMessage(SB_SETTEXTA, nIndex | nType, (LPARAM)lpsz);
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= m_nCount) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    nID = m_pPanes[nIndex].nID;
    nStyle = m_pPanes[nIndex].nStyle;
    cxWidth = m_pPanes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    m_pPanes[nIndex].nID = nID;
    m_pPanes[nIndex].nStyle = nStyle;
    m_pPanes[nIndex].cxText = cxWidth;
    // Both parts are refreshed, since a new width moves the edges of neighbouring panes and a new
    // style changes how the text is drawn.
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_nCount) ? m_pPanes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // Returning on an equal style keeps idle updates from redrawing. Otherwise only text is
    // resent, as the disabled and border styles travel with it.
    if (nIndex < 0 || nIndex >= m_nCount || m_pPanes[nIndex].nStyle == nStyle)
        return;
    m_pPanes[nIndex].nStyle = nStyle;
    UpdateAllPanes(FALSE, TRUE);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    // One line of the bar's font with the control's borders.
    CClientDC dc(NULL);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    HGDIOBJ hOld = hFont != NULL ? ::SelectObject(dc.m_hDC, hFont) : NULL;
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    if (hOld != NULL)
        ::SelectObject(dc.m_hDC, hOld);
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
    // Text height plus top and bottom borders, two edges and 2 pixels. A 13-pixel font with a
    // border of 2 and an edge of 2 gives 13 + 4 + 4 + 2 = 23.
    int cy = tm.tmHeight + 2 * borders[1] + 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    return CSize(32767, cy);
}

// Update handlers see the panes as CCmdUI items: disabled panes show no text.
class CStatusCmdUI : public CCmdUI
{
public:
    // m_pOther must be the CStatusBar and m_nIndex a pane index, as set by
    // CStatusBar::OnUpdateCmdUI. The other style bits are read back and kept, so enabling does not
    // lose a border or stretch setting.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        UINT nNewStyle = pStatusBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
        if (!bOn)
            nNewStyle |= SBPS_DISABLED;
        pStatusBar->SetPaneStyle((int)m_nIndex, nNewStyle);
    }
    // A pane has no check mark; the checked state is shown by a popped-out border instead.
    void SetCheck(int nCheck) override
    {
        CStatusBar* pStatusBar = (CStatusBar*)m_pOther;
        UINT nNewStyle = pStatusBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
        if (nCheck != 0)
            nNewStyle |= SBPS_POPOUT;
        pStatusBar->SetPaneStyle((int)m_nIndex, nNewStyle);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nCount;
    // The loop variable is the item's own m_nIndex, so the overrides above act on the pane whose
    // ID is being routed.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_pPanes[state.m_nIndex].nID;
        // Panes without a handler keep their state (indicators are not disabled).
        state.DoUpdate(pTarget, FALSE);
    }
    (void)bDisableIfNoHndler;
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles the new size first, so the client width read by UpdateAllPanes is
    // current. Text does not depend on the size and is not resent.
    Default();
    UpdateAllPanes(TRUE, FALSE);
}

// The window text of the status bar is the text of its first plain pane (the prompts).
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex < 0)
        return FALSE;
    return SetPaneText(nIndex, (LPCTSTR)lParam);
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex < 0 || wParam == 0)
        return 0;
    const CString& str = m_pPanes[nIndex].strText;
    int nLen = str.GetLength();
    // wParam counts the terminator. For "Ready." and wParam 5, nLen drops from 6 to 4, so "Read"
    // and a zero are written and 4 is returned. The check for zero above keeps nLen from becoming
    // -1.
    if (nLen > (int)wParam - 1)
        nLen = (int)wParam - 1;
    memcpy((LPTSTR)lParam, (LPCTSTR)str, nLen);
    ((LPTSTR)lParam)[nLen] = 0;
    return nLen;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    return nIndex < 0 ? 0 : m_pPanes[nIndex].strText.GetLength();
}
