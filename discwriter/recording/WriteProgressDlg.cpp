/*
 * Turns progress messages into changes on a modeless dialog and lets the user interface react
 * while a job runs. The message handlers update a control or pass their value to m_state, which
 * decides about times, gauge images and the Cancel mark. SetPosition and QueryContinue first pump
 * the waiting messages, and one of these may delete the dialog, so code that follows a pump must
 * check its result before it uses a member. Create disables the owner window and DestroyWindow
 * enables it again.
 */
#include "WriteProgressDlg.h"

#include "OvRecording.h"
#include "PlenarMessages.h"

namespace {

const int kGaugeImageWidth = 342;
const int kTimeTextLimit = 100;

// The copy stays valid after the block is freed; an lParam of 0 gives an empty string.
CString BlockText(LPARAM lParam)
{
    return lParam != 0 ? CString(reinterpret_cast<LPCSTR>(lParam)) : CString();
}

// The handler that receives a text block has to free it, once. The same value serves as text
// pointer and as global handle, which holds for fixed memory only.
void FreeBlock(LPARAM lParam)
{
    if (lParam != 0)
        GlobalFree(reinterpret_cast<HGLOBAL>(lParam));
}

} // namespace

BEGIN_MESSAGE_MAP(CWriteProgressDlg, CDialog)
    ON_MESSAGE(WM_PROGRESS_SETTEXT, OnSetText)
    ON_MESSAGE(WM_PROGRESS_SHOWBAR, OnShowBar)
    ON_MESSAGE(WM_PROGRESS_SETPOS, OnSetPos)
    ON_MESSAGE(WM_PROGRESS_SHOWGAUGE, OnShowGauge)
    ON_MESSAGE(WM_PROGRESS_SETGAUGE, OnSetGauge)
    ON_MESSAGE(WM_PROGRESS_SHOWTIME, OnShowTime)
    ON_MESSAGE(WM_PROGRESS_SETTIME, OnSetTime)
    ON_MESSAGE(WM_PROGRESS_ENABLECANCEL, OnEnableCancel)
    ON_MESSAGE(WM_PROGRESS_QUERYCONTINUE, OnQueryContinue)
    ON_MESSAGE(WM_PROGRESS_RESETTIME, OnResetTime)
    ON_MESSAGE(WM_PROGRESS_SETCANCELTEXT, OnSetCancelText)
    ON_MESSAGE(WM_PROGRESS_SETPHASE, OnSetPhase)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CWriteProgressDlg::CWriteProgressDlg()
    : m_pOwner(NULL), m_bOwnerDisabled(FALSE), m_bBarShown(FALSE), m_pAlive(std::make_shared<BOOL>(TRUE))
{
}

CWriteProgressDlg::~CWriteProgressDlg()
{
    *m_pAlive = FALSE;
    // Must happen here, while the DestroyWindow of this class can still run and enable the owner;
    // a base class destructor would no longer reach it.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CWriteProgressDlg::Create(CWnd* pOwner)
{
    CWnd* pWnd = pOwner != NULL ? pOwner : AfxGetMainWnd();
    m_pOwner = pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? pWnd->GetTopLevelParent() : NULL;
    // Only a window found enabled is disabled and remembered, so one that was already disabled
    // stays so when this dialog ends.
    if (m_pOwner != NULL && ::IsWindowEnabled(m_pOwner->GetSafeHwnd())) {
        ::EnableWindow(m_pOwner->GetSafeHwnd(), FALSE);
        m_bOwnerDisabled = TRUE;
    }
    if (!CDialog::Create(IDD, pOwner)) {
        if (m_bOwnerDisabled)
            ::EnableWindow(m_pOwner->GetSafeHwnd(), TRUE);
        m_bOwnerDisabled = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CWriteProgressDlg::DestroyWindow()
{
    // The owner is enabled before the dialog goes, because Windows does not activate a disabled
    // window and would bring some other one to the front. Clearing the flag makes a second call
    // harmless to the owner's state.
    if (m_bOwnerDisabled && m_pOwner != NULL && ::IsWindow(m_pOwner->GetSafeHwnd()))
        ::EnableWindow(m_pOwner->GetSafeHwnd(), TRUE);
    m_bOwnerDisabled = FALSE;
    return CDialog::DestroyWindow();
}

void CWriteProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WRITE_PROGRESS_BAR, m_bar);
}

BOOL CWriteProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pTime = GetDlgItem(IDC_WRITE_PROGRESS_TIME);
    CFont* pFont = GetFont();
    LOGFONT lf;
    if (pTime != NULL && pFont != NULL && pFont->GetLogFont(&lf)) {
        // Doubling keeps the sign of the height: -11 becomes -22. The font is a member because the
        // control goes on using it after this method returns.
        lf.lfHeight *= 2;
        if (m_timeFont.CreateFontIndirect(&lf))
            pTime->SetFont(&m_timeFont);
    }
    // A Cancel mark or an estimate left from an earlier window must not reach the new job.
    m_state = CWriteProgressState();
    m_bBarShown = FALSE;
    m_bar.SetRange32(0, 1000);
    m_bar.SetStep(10);
    m_bar.SetPos(0);
    CString strCancel;
    if (strCancel.LoadString(IDS_WRITE_PROGRESS_CANCEL))
        SetDlgItemText(IDCANCEL, strCancel);
    m_gaugeImages.Create(IDB_WRITE_PROGRESS_GAUGE, kGaugeImageWidth, 0, CLR_NONE);
    if (GetParent() != NULL)
        CenterWindow();
    return TRUE;
}

BOOL CWriteProgressDlg::PumpMessages()
{
    // The end of the job is among the messages (the frame then deletes this dialog), and a
    // pump may run inside another one's message.
    const std::shared_ptr<BOOL> pAlive = m_pAlive;
    MSG msg;
    // The flag is read through the local pointer, since m_pAlive itself is gone once a dispatched
    // message has deleted the dialog.
    while (*pAlive && ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the message loop that ends the program.
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // IsDialogMessage does the keyboard handling of the dialog, such as Tab and Escape; a
        // message it has processed must not be dispatched again.
        if (m_hWnd != NULL && ::IsDialogMessage(m_hWnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return *pAlive;
}

// TRUE means that Cancel was pressed, the reverse of what the name suggests; OnQueryContinue turns
// it into 0 for the sender. Pumping first lets a click that is still in the queue count at once.
BOOL CWriteProgressDlg::QueryContinue()
{
    if (!PumpMessages())
        return FALSE;
    return m_state.TakeCancel();
}

void CWriteProgressDlg::SetPosition(int nPerMille)
{
    if (!PumpMessages() || m_hWnd == NULL)
        return;
    BOOL bMove = FALSE;
    int nShow = m_state.SetPosition(nPerMille, LibGetCurrentTime(), &bMove);
    // kKeepTime leaves the display alone, while -1 goes on to FormatRemainingTime and becomes
    // "----".
    if (nShow != CWriteProgressState::kKeepTime)
        ShowRemainingTime(nShow);
    if (bMove)
        m_bar.SetPos(nPerMille);
}

void CWriteProgressDlg::ShowRemainingTime(int nSeconds)
{
    CString strText;
    if (m_state.FormatRemainingTime(nSeconds, strText))
        SetTextIfChanged(IDC_WRITE_PROGRESS_TIME, strText);
}

void CWriteProgressDlg::ShowBar(BOOL bShow)
{
    // Any nonzero value becomes TRUE, so that the comparison with m_bBarShown works.
    bShow = bShow ? TRUE : FALSE;
    if (bShow == m_bBarShown)
        return;
    m_bar.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_bar.Invalidate();
    m_bar.UpdateWindow();
    m_bBarShown = bShow;
    if (bShow) {
        m_state.StopEstimate();
        // Has to stay the last step, as it pumps messages and may delete the dialog. With the
        // estimate stopped just before, this position starts a new one.
        SetPosition(0);
    }
}

void CWriteProgressDlg::SetTextIfChanged(int nId, LPCTSTR pszText)
{
    CWnd* pControl = GetDlgItem(nId);
    if (pControl == NULL)
        return;
    char szCurrent[kTimeTextLimit + 1] = {};
    if (nId == IDC_WRITE_PROGRESS_TIME) {
        // The length passed includes the terminating zero, so at most 99 characters are read and
        // compared.
        pControl->GetWindowText(szCurrent, kTimeTextLimit);
        if (strcmp(szCurrent, pszText) != 0)
            pControl->SetWindowText(pszText);
        return;
    }
    CString strCurrent;
    pControl->GetWindowText(strCurrent);
    if (strCurrent != pszText)
        pControl->SetWindowText(pszText);
}

LRESULT CWriteProgressDlg::OnSetText(WPARAM wParam, LPARAM lParam)
{
    static const int kLines[] = {IDC_WRITE_PROGRESS_LINE1, IDC_WRITE_PROGRESS_LINE2, IDC_WRITE_PROGRESS_LINE3};
    if (wParam >= 1 && wParam <= 3)
        SetTextIfChanged(kLines[wParam - 1], BlockText(lParam));
    // Freed for a line number outside 1 to 3 as well, or the block would leak.
    FreeBlock(lParam);
    return 1;
}

LRESULT CWriteProgressDlg::OnShowBar(WPARAM wParam, LPARAM)
{
    ShowBar(wParam != 0);
    return 1;
}

LRESULT CWriteProgressDlg::OnSetPos(WPARAM wParam, LPARAM)
{
    SetPosition(static_cast<int>(wParam));
    return 1;
}

LRESULT CWriteProgressDlg::OnShowGauge(WPARAM wParam, LPARAM)
{
    CWnd* pGauge = GetDlgItem(IDC_WRITE_PROGRESS_GAUGE);
    // The gauge is timed with GetTickCount and the estimate with LibGetCurrentTime. Their times
    // are never compared with each other, so the two clocks may differ.
    if (wParam != 0)
        m_state.StartGauge(GetTickCount());
    else
        m_state.m_dwGaugeTick = GetTickCount();
    if (pGauge != NULL)
        pGauge->ShowWindow(wParam != 0 ? SW_SHOW : SW_HIDE);
    return 1;
}

LRESULT CWriteProgressDlg::OnSetGauge(WPARAM wParam, LPARAM)
{
    if (m_state.ChangeGauge(static_cast<int>(wParam), GetTickCount())) {
        CWnd* pGauge = GetDlgItem(IDC_WRITE_PROGRESS_GAUGE);
        // No erase is asked for, because OnDrawItem fills the whole control itself and a separate
        // background pass would flicker.
        if (pGauge != NULL)
            pGauge->InvalidateRect(NULL, FALSE);
    }
    return 1;
}

LRESULT CWriteProgressDlg::OnShowTime(WPARAM wParam, LPARAM)
{
    static const int kControls[] = {IDC_WRITE_PROGRESS_TIME_LABEL, IDC_WRITE_PROGRESS_TIME};
    for (int nId : kControls) {
        CWnd* pControl = GetDlgItem(nId);
        if (pControl == NULL)
            continue;
        pControl->ShowWindow(wParam != 0 ? SW_SHOW : SW_HIDE);
        pControl->Invalidate();
        pControl->UpdateWindow();
    }
    return 1;
}

LRESULT CWriteProgressDlg::OnSetTime(WPARAM wParam, LPARAM)
{
    ShowRemainingTime(static_cast<int>(wParam));
    return 1;
}

LRESULT CWriteProgressDlg::OnEnableCancel(WPARAM wParam, LPARAM)
{
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pCancel != NULL)
        pCancel->EnableWindow(wParam != 0);
    return 1;
}

LRESULT CWriteProgressDlg::OnQueryContinue(WPARAM, LPARAM)
{
    return QueryContinue() ? 0 : 1;
}

LRESULT CWriteProgressDlg::OnResetTime(WPARAM, LPARAM)
{
    m_state.StopEstimate();
    return 1;
}

LRESULT CWriteProgressDlg::OnSetCancelText(WPARAM, LPARAM lParam)
{
    SetTextIfChanged(IDCANCEL, BlockText(lParam));
    FreeBlock(lParam);
    return 1;
}

LRESULT CWriteProgressDlg::OnSetPhase(WPARAM wParam, LPARAM)
{
    const int nPhase = static_cast<int>(wParam);
    // The phase texts have consecutive ids, so phase 3 loads 874 + 3 = 877. Other numbers are
    // ignored but still answered with 1.
    if (nPhase < 0 || nPhase > 3)
        return 1;
    CString strPhase;
    strPhase.LoadString(IDS_WRITE_PROGRESS_PHASE0 + nPhase);
    CWnd* pPhase = GetDlgItem(IDC_WRITE_PROGRESS_PHASE);
    CString strCurrent;
    if (pPhase != NULL) {
        pPhase->GetWindowText(strCurrent);
        // The extra item is hidden in phase 0 and is switched only together with a changed text.
        if (strCurrent != strPhase) {
            pPhase->SetWindowText(strPhase);
            CWnd* pItem = GetDlgItem(IDC_WRITE_PROGRESS_PHASE_ITEM);
            if (pItem != NULL)
                pItem->ShowWindow(nPhase != 0 ? SW_SHOW : SW_HIDE);
        }
    }
    return 1;
}

void CWriteProgressDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_WRITE_PROGRESS_GAUGE && lpDrawItemStruct != NULL) {
        CRect rc;
        ::GetClientRect(lpDrawItemStruct->hwndItem, &rc);
        ::FillRect(lpDrawItemStruct->hDC, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        if (m_gaugeImages.GetSafeHandle() != NULL) {
            IMAGEINFO info;
            if (m_gaugeImages.GetImageInfo(m_state.GetGaugeImage(), &info)) {
                // The image is centred: one 342 wide in a control 400 wide starts at (400 - 342) /
                // 2 = 29.
                const int cx = info.rcImage.right - info.rcImage.left;
                const int cy = info.rcImage.bottom - info.rcImage.top;
                CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
                m_gaugeImages.Draw(pDC, m_state.GetGaugeImage(),
                                   CPoint(rc.left + (rc.Width() - cx) / 2, rc.top + (rc.Height() - cy) / 2),
                                   ILD_NORMAL);
            }
        }
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
