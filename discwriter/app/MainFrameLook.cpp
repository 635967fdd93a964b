// The main window's own look: the border painted from bitmaps, the caption bar with its three
// buttons, the program's menus in the caption's system menu, the three stacked panes in their
// splitters and the layout modes' pane sizes.
#include "MainFrame.h"

#include <shellapi.h>

#include "LookIds.h"
#include "resource.h"
#include "R4KbtnVw.h"
#include "R4KcntVw.h"
#include "R4KmnuVw.h"
#include "CdrListView.h"
#include "CdrTreeView.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarMessages.h"

namespace
{
// The index in this table is the piece number given to LoadBitmap, so moving an entry puts its
// picture on another piece of the border.
const UINT kFramePieces[CFrameBitmaps::kPieceCount] = {IDB_FRAME_TOP, IDB_FRAME_RIGHT, IDB_FRAME_BOTTOM,
                                                      IDB_FRAME_LEFT, IDB_FRAME_TOP_LEFT, IDB_FRAME_TOP_RIGHT,
                                                      IDB_FRAME_BOTTOM_RIGHT, IDB_FRAME_BOTTOM_LEFT};
// Close, minimise, manual: control and pictures (normal, hover, pressed).
struct CaptionButtonSpec {
    UINT nId;
    UINT nBitmaps[3];
};
// The order sets the positions too: CreateLook puts entry 0 at the right edge and each later one
// to the left of it. The same index picks the button and its bitmaps.
const CaptionButtonSpec kCaptionButtons[3] = {
    {IDC_CAPTION_CLOSE, {IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED}},
    {IDC_CAPTION_MINIMIZE, {IDB_MINIMIZE_NORMAL, IDB_MINIMIZE_HOVER, IDB_MINIMIZE_PRESSED}},
    {IDC_CAPTION_MANUAL, {IDB_MANUAL_NORMAL, IDB_MANUAL_HOVER, IDB_MANUAL_PRESSED}},
};
const int kCaptionButtonMargin = 5;
const UINT kAboutMenuItem = 16;
// Heights from top to bottom: the content pane, the middle splitter and the button pane, 406 in
// all.
const int kRowHeights[3] = {44, 222, 140};
const int kMenuColumnWidth = 510;
const int kTreeColumnWidth = 170;
const int kInitialPaneWidth = 300;
const int kInitialPaneHeight = 100;

CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}
}

// Empties the menu bar from the front: each removal moves the next menu to position 0, so the loop
// reads that position until the count is zero. A bar without items adds no separator either.
void MoveMenusIntoWindowMenu(HMENU hMenuBar, HMENU hWindowMenu)
{
    if (hMenuBar == NULL || hWindowMenu == NULL || ::GetMenuItemCount(hMenuBar) <= 0)
        return;
    ::AppendMenu(hWindowMenu, MF_SEPARATOR, 0, NULL);
    while (::GetMenuItemCount(hMenuBar) > 0) {
        TCHAR szText[128] = {0};
        ::GetMenuString(hMenuBar, 0, szText, 128, MF_BYPOSITION);
        // The popup handle has to be fetched before the item is removed. An entry without a popup
        // gives NULL and is dropped from the bar without being appended.
        HMENU hPopup = ::GetSubMenu(hMenuBar, 0);
        // Taken out, not destroyed: the window menu owns the popup from here on.
        ::RemoveMenu(hMenuBar, 0, MF_BYPOSITION);
        if (hPopup != NULL)
            ::AppendMenu(hWindowMenu, MF_POPUP | MF_STRING, (UINT_PTR)hPopup, szText);
    }
}

// Fails only if the border skin or the caption bar can't be set up; a missing button is passed
// over. The menu handle is read before SetMenu detaches it, because GetMenu would give NULL
// afterwards.
BOOL CMainFrame::CreateLook()
{
    // No caption and no menu bar of the system's: the skin's caption bar and panes carry the
    // commands, and the program's menus live on in the caption's system menu.
    HMENU hMenuBar = ::GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, NULL);
    // SWP_FRAMECHANGED makes Windows work out the frame again, so the client area read further
    // down is already the one without a caption.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);

    for (int nSet = 0; nSet < 2; ++nSet) {
        for (int i = 0; i < CFrameBitmaps::kPieceCount; ++i)
            m_frameBitmaps.LoadBitmap(kFramePieces[i], nSet, i);
    }
    m_frameSkin.SetBitmapSet(&m_frameBitmaps);
    if (!m_frameSkin.Attach(this))
        return FALSE;

    m_wndCaptionBar.SetBitmaps(IDB_CAPTION_ACTIVE, IDB_CAPTION_INACTIVE);
    if (!m_wndCaptionBar.Create(this, IDD_CAPTION_BAR, CBRS_TOP | WS_VISIBLE, IDD_CAPTION_BAR))
        return FALSE;
    CSize sizeBar = m_wndCaptionBar.GetBitmapSize();

    GetClientRect(&m_rcPlacement);
    int nRight = m_rcPlacement.right;
    for (int i = 0; i < 3; ++i) {
        const CaptionButtonSpec& spec = kCaptionButtons[i];
        for (int nSlot = 0; nSlot < 3; ++nSlot)
            m_captionBitmaps[i].LoadBitmap(spec.nBitmaps[nSlot], nSlot);
        CCaptionButton& button = m_captionButtons[i];
        if (!button.SubclassDlgItem(spec.nId, &m_wndCaptionBar))
            continue;
        button.SetBitmaps(&m_captionBitmaps[i]);
        CSize size = button.GetBitmapSize();
        // After the first button nRight is the right edge of the previous one, so two widths and
        // the margin come off. With a client width of 400 and buttons 20 wide, x is 375, then 395
        // - 45 = 350, then 370 - 45 = 325, which leaves gaps of 5.
        int x = i == 0 ? nRight - size.cx - kCaptionButtonMargin : nRight - 2 * size.cx - kCaptionButtonMargin;
        int y = (sizeBar.cy - size.cy) / 2;
        button.SetWindowPos(&CWnd::wndTop, x, y, size.cx, size.cy, SWP_SHOWWINDOW);
        nRight = x + size.cx;
    }

    // With FALSE this gives the window's own copy of the system menu, which may be changed without
    // touching other windows.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != NULL) {
        pSysMenu->RemoveMenu(SC_SIZE, MF_BYCOMMAND);
        pSysMenu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
        MoveMenusIntoWindowMenu(hMenuBar, pSysMenu->m_hMenu);
        CString strAbout;
        strAbout.LoadString(IDS_MANUAL_MENU_ITEM);
        if (!strAbout.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, kAboutMenuItem, strAbout);
        }
    }
    // DestroyMenu also destroys popups still attached to the bar, so this has to come after they
    // have been moved to the system menu.
    if (hMenuBar != NULL)
        ::DestroyMenu(hMenuBar);
    RecalcLayout();
    return TRUE;
}

// Builds from the outside in: each inner splitter is a child of the one around it and takes the
// control id of the cell it fills, so the parent must exist first. The first failure ends the work
// with FALSE.
BOOL CMainFrame::CreatePanes(CCreateContext* pContext)
{
    CSize sizeInit(kInitialPaneWidth, kInitialPaneHeight);
    if (!m_wndOuterSplit.CreateStatic(this, 3, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndOuterSplit.CreateView(0, 0, RUNTIME_CLASS(CR4KcntVw), sizeInit, pContext) ||
        !m_wndOuterSplit.CreateView(2, 0, RUNTIME_CLASS(CR4KbtnVw), sizeInit, pContext))
        return FALSE;
    if (!m_wndMiddleSplit.CreateStatic(&m_wndOuterSplit, 1, 2, WS_CHILD | WS_VISIBLE, m_wndOuterSplit.IdFromRowCol(1, 0)))
        return FALSE;
    if (!m_wndMiddleSplit.CreateView(0, 0, RUNTIME_CLASS(CR4KmnuVw), sizeInit, pContext))
        return FALSE;
    if (!m_wndInnerSplit.CreateStatic(&m_wndMiddleSplit, 1, 2, WS_CHILD | WS_VISIBLE, m_wndMiddleSplit.IdFromRowCol(0, 1)))
        return FALSE;
    if (!m_wndInnerSplit.CreateView(0, 0, RUNTIME_CLASS(CCdrTreeView), sizeInit, pContext) ||
        !m_wndInnerSplit.CreateView(0, 1, RUNTIME_CLASS(CCdrListView), sizeInit, pContext))
        return FALSE;
    // The casts rely on the runtime classes given to CreateView above; a pane's class must be
    // changed in both places.
    m_pContentPane = static_cast<CR4KcntVw*>(m_wndOuterSplit.GetPane(0, 0));
    m_pButtonPane = static_cast<CR4KbtnVw*>(m_wndOuterSplit.GetPane(2, 0));
    m_pMenuPane = static_cast<CR4KmnuVw*>(m_wndMiddleSplit.GetPane(0, 0));
    m_pTreeView = static_cast<CCdrTreeView*>(m_wndInnerSplit.GetPane(0, 0));
    m_pListView = static_cast<CCdrListView*>(m_wndInnerSplit.GetPane(0, 1));
    return m_pContentPane != NULL && m_pButtonPane != NULL && m_pMenuPane != NULL && m_pTreeView != NULL &&
           m_pListView != NULL;
}

// nMode is the index into kPictures, so it must be from 0 to 3 and the pictures must follow the
// order of the mode constants. Before the panes exist the call does nothing.
void CMainFrame::ApplyPaneSizes(int nMode)
{
    static const UINT kPictures[] = {IDB_TASK_START, IDB_TASK_DATA, IDB_TASK_AUDIO, IDB_TASK_HIDDEN};
    if (m_pContentPane == NULL || m_wndOuterSplit.m_hWnd == NULL)
        return;
    m_pContentPane->SetPicture(kPictures[nMode]);
    for (int row = 0; row < 3; ++row)
        m_wndOuterSplit.SetRowInfo(row, nMode == kModeCollapsed ? 0 : kRowHeights[row], 0);
    if (nMode != kModeCollapsed) {
        // The start mode gives the menu pane 510 and the tree and list nothing. Tree and list mode
        // closes the menu column and gives the tree 170; the list-only mode closes both, which
        // leaves the width to the list.
        m_wndMiddleSplit.SetColumnInfo(0, nMode == kModeStart ? kMenuColumnWidth : 0, 0);
        m_wndInnerSplit.SetColumnInfo(0, nMode == kModeTreeAndList ? kTreeColumnWidth : 0, 0);
        if (nMode == kModeStart)
            m_wndInnerSplit.SetColumnInfo(1, 0, 0);
        m_pContentPane->ShowCapacityText(nMode != kModeStart);
        if (nMode == kModeStart)
            m_pButtonPane->EnableNoMediumButtons(TRUE);
    }
    // The calls above only store sizes; RecalcLayout applies them. The outer splitter goes first
    // because it sets the room the nested ones divide.
    m_wndOuterSplit.RecalcLayout();
    m_wndMiddleSplit.RecalcLayout();
    m_wndInnerSplit.RecalcLayout();
}

// The base class isn't called, so the system draws no border over the skin. A window DC is needed
// because a client DC can't reach the border.
void CMainFrame::OnNcPaint()
{
    CWindowDC dc(this);
    m_frameSkin.DrawFrame(&dc);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    BOOL bActive = nState != WA_INACTIVE;
    m_frameSkin.SetActive(bActive);
    m_wndCaptionBar.SetActive(bActive);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of a system command id itself, so the whole range 16 to 31
    // stands for the one entry added as 16.
    if (nID >= 16 && nID <= 31) {
        SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        return;
    }
    // The program's own commands chosen in the system menu (or by their accelerators, which
    // find them there).
    if (nID < SC_SIZE) {
        // The system's own commands start at SC_SIZE (0xF000), so a smaller id is one of the
        // program's and goes on as WM_COMMAND.
        SendMessage(WM_COMMAND, nID, 0);
        return;
    }
    CFrameWnd::OnSysCommand(nID, lParam);
}

// Closes at once if there is no project or no document; otherwise ConfirmDiscardLayout must return
// 0. The close is posted, so this handler has returned before the window goes away.
void CMainFrame::OnCaptionClose()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (App().GetProjectType() == 0 || pDoc == NULL || pDoc->ConfirmDiscardLayout(TRUE, FALSE) == 0)
        PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CMainFrame::OnCaptionMinimize()
{
    PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CMainFrame::OnLayoutAdd()
{
    SendMessage(WM_COMMAND, m_nLayoutMode == kModeListOnly ? ID_INSERT_WAVE_FILES : ID_INSERT_DATA_FILES, 0);
}

// Moves the focus through the controls of the current mode: it lists them in tab order, finds the
// one the focus came from and takes the next that can accept it. The collapsed mode has nothing to
// step through.
LRESULT CMainFrame::OnPaneTab(WPARAM, LPARAM)
{
    if (m_nLayoutMode == kModeCollapsed || m_pMenuPane == NULL || m_pButtonPane == NULL)
        return 0;
    BOOL bReverse = (::GetKeyState(VK_SHIFT) & 0x8000) != 0 || (::GetKeyState(VK_UP) & 0x8000) != 0;
    CWnd* order[6];
    int nCount = 0;
    if (m_nLayoutMode == kModeStart) {
        order[nCount++] = m_pMenuPane->GetDlgItem(IDC_PANE_AUDIO_TASK);
        order[nCount++] = m_pMenuPane->GetDlgItem(IDC_PANE_DATA_TASK);
        order[nCount++] = m_pMenuPane->GetDlgItem(IDC_PANE_COPY_TASK);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_RECORDER);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_EJECT);
    } else {
        order[nCount++] = reinterpret_cast<CWnd*>(m_pTreeView);
        order[nCount++] = reinterpret_cast<CWnd*>(m_pListView);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_RECORDER);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_ADD);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_EJECT);
        order[nCount++] = m_pButtonPane->GetDlgItem(IDC_PANE_WRITE);
    }
    // Turning the list round lets the forward search below serve both directions. With five
    // entries two pairs are swapped and the middle one stays.
    if (bReverse) {
        for (int i = 0; i < nCount / 2; ++i) {
            CWnd* p = order[i];
            order[i] = order[nCount - 1 - i];
            order[nCount - 1 - i] = p;
        }
    }
    CWnd* pFocus = GetFocus();
    int nFound = -1;
    for (int i = 0; i < nCount && pFocus != NULL && m_pFocusOrigin != NULL; ++i) {
        HWND hEntry = order[i] != NULL ? order[i]->m_hWnd : NULL;
        // The starting point is the remembered window, not the one GetFocus returns. IsChild also
        // matches an entry when that window lies inside it.
        if (hEntry != NULL && (hEntry == m_pFocusOrigin->m_hWnd || ::IsChild(hEntry, m_pFocusOrigin->m_hWnd))) {
            nFound = i;
            break;
        }
    }
    // The step wraps: from entry 5 of 6 it goes to (5 + 1) % 6 = 0. An unknown starting point
    // begins at the first entry.
    int nNext = nFound < 0 ? 0 : (nFound + 1) % nCount;
    // Each entry is tried once at most, so the loop ends even if none is visible and enabled; the
    // focus then stays where it is.
    for (int nTries = 0; nTries < nCount; ++nTries) {
        CWnd* pNext = order[(nNext + nTries) % nCount];
        if (pNext != NULL && pNext->m_hWnd != NULL && pNext->IsWindowVisible() && pNext->IsWindowEnabled()) {
            pNext->SetFocus();
            m_pFocusOrigin = pNext;
            break;
        }
    }
    return 0;
}

void CMainFrame::CreateStartPicture()
{
    // The window handle test keeps a second call from creating the picture again.
    if (App().m_cmdInfo.m_bShowSplash && m_dibView.m_hWnd == NULL)
        m_dibView.Create(CDIBView::IDD, this);
}
