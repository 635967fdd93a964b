/*
 * Shows a row of five action buttons and a status text over a background picture. The buttons are
 * created in code from a table when the view is created. Apart from the options sheet, a click
 * turns into a WM_COMMAND for the main window, so the work itself is done elsewhere. Which buttons
 * can be used depends on whether the application reports a loaded medium, and EnableButtons picks
 * the matching set.
 */
#include "R4KbtnVw.h"

#include "LookIds.h"
#include "resource.h"
#include "PlenarApp.h"
#include "PlenarMessages.h"
#include "R4Ksplit.h"

IMPLEMENT_DYNCREATE(CR4KbtnVw, CFormView)

namespace
{
// In the order of creation.
const PaneButtonSpec kActionButtons[] = {
    {IDC_PANE_RECORDER, IDS_PANE_RECORDER, 10, 8, 46, 25, {140, 141, 605, 142, 154}},
    {IDC_PANE_ADD, IDS_PANE_ADD, 101, 8, 46, 25, {151, 138, 603, 139, 153}},
    {IDC_PANE_ERASE, IDS_PANE_ERASE, 191, 8, 46, 25, {619, 616, 618, 615, 617}},
    {IDC_PANE_EJECT, IDS_PANE_EJECT, 327, 8, 46, 25, {143, 144, 606, 145, 645}},
    {IDC_PANE_WRITE, IDS_PANE_WRITE, 417, 8, 46, 25, {146, 147, 607, 148, 646}},
};
const CRect kStatusRect(CPoint(15, 56), CSize(478, 18));

CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

// Returns only after the command has been handled, so a caller can put the focus back afterwards.
// PostToMain queues the command instead and lets the click handler finish first.
void SendToMain(UINT nCommand)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        pMain->SendMessage(WM_COMMAND, nCommand, 0);
}

void PostToMain(UINT nCommand)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        pMain->PostMessage(WM_COMMAND, nCommand, 0);
}

// Skips a button whose window does not exist, so the state can be set before the pane is created.
void EnableControl(CWnd& wnd, BOOL bEnable)
{
    if (wnd.m_hWnd != NULL)
        wnd.EnableWindow(bEnable);
}
}

BEGIN_MESSAGE_MAP(CR4KbtnVw, CFormView)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_PANE_TAB, OnPaneTab)
    ON_BN_CLICKED(IDC_PANE_RECORDER, OnRecorder)
    ON_BN_CLICKED(IDC_PANE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PANE_ERASE, OnErase)
    ON_BN_CLICKED(IDC_PANE_EJECT, OnEject)
    ON_BN_CLICKED(IDC_PANE_WRITE, OnWrite)
END_MESSAGE_MAP()

CR4KbtnVw::CR4KbtnVw() : CFormView(IDD_BUTTON_PANE)
{
    // OnCtlColor hands this brush to Windows, so it has to live as long as the view.
    m_brushDark.CreateSolidBrush(kPaneDarkColor);
}

CR4KbtnVw::~CR4KbtnVw()
{
    m_brushDark.DeleteObject();
}

BOOL CR4KbtnVw::PreCreateWindow(CREATESTRUCT& cs)
{
    return PreparePaneWindow(cs);
}

void CR4KbtnVw::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    // Text goes one way, from m_strStatus to the control; UpdateData(TRUE) leaves the member
    // unchanged.
    if (!pDX->m_bSaveAndValidate && m_wndStatus.m_hWnd != NULL)
        m_wndStatus.SetWindowText(m_strStatus);
}

int CR4KbtnVw::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFormView::OnCreate(lpcs) == -1)
        return -1;
    SetWindowPos(NULL, 0, 0, 288, 58, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Paired by index with kActionButtons, so both lists must keep the same order and length.
    CHoverButton* buttons[] = {&m_btnRecorder, &m_btnAdd, &m_btnErase, &m_btnEject, &m_btnWrite};
    for (int i = 0; i < 5; ++i) {
        if (!CreatePaneButton(*buttons[i], kActionButtons[i], this))
            return -1;
    }
    if (!CreatePaneText(m_wndStatus, IDC_PANE_STATUS, SS_CENTER | SS_CENTERIMAGE, kStatusRect, this, TRUE))
        return -1;
    m_background.Load(IDB_BUTTON_BACKGROUND);
    return 0;
}

void CR4KbtnVw::OnDraw(CDC* pDC)
{
    m_background.Draw(pDC, 0, 0);
}

HBRUSH CR4KbtnVw::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = PaneStaticColor(pDC, nCtlColor, m_brushDark);
    // A NULL from PaneStaticColor leaves the colouring to the base class.
    return hBrush != NULL ? hBrush : CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CR4KbtnVw::OnPaneTab(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        pMain->SendMessage(WM_PANE_TAB, wParam, lParam);
    return 0;
}

// Replaces the CView handling, which would also make this the frame's active view.
int CR4KbtnVw::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_ACTIVATE;
}

void CR4KbtnVw::SetStatusText(LPCTSTR pszText)
{
    // The text is passed as an argument and not as the format, so percent signs in it appear as
    // they are. NULL clears the status.
    m_strStatus.Format(_T("%s"), pszText != NULL ? pszText : _T(""));
    UpdateData(FALSE);
}

void CR4KbtnVw::EnableButtons(BOOL bEnable)
{
    if (App().IsMediumLoaded())
        EnableMediumButtons(bEnable);
    else
        EnableNoMediumButtons(bEnable);
}

// Eject and erase stay disabled even when bEnable is TRUE; they belong to the state without a
// medium.
void CR4KbtnVw::EnableMediumButtons(BOOL bEnable)
{
    EnableControl(m_btnWrite, bEnable);
    EnableControl(m_btnRecorder, bEnable);
    EnableControl(m_btnAdd, bEnable);
    EnableControl(m_btnEject, FALSE);
    EnableControl(m_btnErase, FALSE);
    UpdateData(FALSE);
}

// The counterpart: write and add stay disabled here. The recorder button follows bEnable in both
// states.
void CR4KbtnVw::EnableNoMediumButtons(BOOL bEnable)
{
    EnableControl(m_btnEject, bEnable);
    EnableControl(m_btnRecorder, bEnable);
    EnableControl(m_btnErase, bEnable);
    EnableControl(m_btnWrite, FALSE);
    EnableControl(m_btnAdd, FALSE);
    UpdateData(FALSE);
}

// The same button has two uses: the options sheet with a medium loaded, otherwise the choice of a
// recorder.
void CR4KbtnVw::OnRecorder()
{
    SetPaneFocusOrigin(&m_btnRecorder);
    if (App().IsMediumLoaded()) {
        App().DoOptionsSheet(0);
        return;
    }
    SendToMain(ID_SELECT_RECORDER);
    if (m_btnRecorder.m_hWnd != NULL)
        m_btnRecorder.SetFocus();
}

void CR4KbtnVw::OnAdd()
{
    SetPaneFocusOrigin(&m_btnAdd);
    // Project type 0 has nothing to add to, so the click only beeps.
    if (App().GetProjectType() != 0)
        PostToMain(ID_LAYOUT_ADD);
    else
        ::MessageBeep(0xFFFFFFFF);
}

void CR4KbtnVw::OnErase()
{
    SetPaneFocusOrigin(&m_btnErase);
    SendToMain(ID_DISC_ERASE);
    // The command has finished by now and may have moved the focus or destroyed the pane, hence
    // the check of the window handle.
    if (m_btnErase.m_hWnd != NULL)
        m_btnErase.SetFocus();
}

void CR4KbtnVw::OnEject()
{
    SetPaneFocusOrigin(&m_btnEject);
    SendToMain(ID_DISC_EJECT);
    if (m_btnEject.m_hWnd != NULL)
        m_btnEject.SetFocus();
}

void CR4KbtnVw::OnWrite()
{
    SetPaneFocusOrigin(&m_btnWrite);
    // Posted, so the button's click is over before the write command starts; project type 0 only
    // beeps, as in OnAdd.
    if (App().GetProjectType() != 0)
        PostToMain(ID_DISC_WRITE);
    else
        ::MessageBeep(0xFFFFFFFF);
}
