/*
 * Lays out and runs the prompt dialogs. At start the message is fitted to its text, then the box
 * is measured at full size and at the size without details, and the details buttons later switch
 * between those two sizes. The insert-disc prompt builds on this set-up: it puts a tray button in
 * the place of the details button and polls the recorder with a timer that is started anew after
 * each check. PromptInsertDisc fills in the public members before DoModal, since the set-up reads
 * them.
 */
#include "PromptBox.h"

#include "resource.h"
#include "MainFrame.h"
#include "PlenarApp.h"

namespace
{
const UINT_PTR kPollTimer = 1;
const UINT kPollPeriod = 1000;

// The cast is unchecked: it relies on the program's application object being a CPlenarApp.
CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

// Maps the MB_ICON values to the system icons. Anything else, including 0, gives the exclamation
// mark.
LPCTSTR IconOfStyle(int nStyle)
{
    switch (nStyle) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return IDI_EXCLAMATION;
    }
}

// The child's rectangle in the parent's client coordinates, the form that MoveWindow and
// SetWindowPos expect for a child.
CRect ChildRect(CWnd* pParent, UINT nId)
{
    CRect rc;
    CWnd* pChild = pParent->GetDlgItem(nId);
    if (pChild != NULL) {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

void ShowItem(CWnd* pParent, UINT nId, BOOL bShow)
{
    CWnd* pChild = pParent->GetDlgItem(nId);
    if (pChild != NULL)
        pChild->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
}

BEGIN_MESSAGE_MAP(CPromptBox, CDialog)
    ON_BN_CLICKED(IDC_PROMPT_DETAILS_BUTTON, OnDetails)
    ON_BN_CLICKED(IDC_PROMPT_DETAILS_BUTTON2, OnDetails)
    ON_BN_CLICKED(IDC_PROMPT_FIRST, OnFirst)
    ON_BN_CLICKED(IDC_PROMPT_SECOND, OnSecond)
END_MESSAGE_MAP()

CPromptBox::CPromptBox(CWnd* pParent)
    : CDialog(IDD_PROMPT_BOX, pParent), m_nHelpContext(102), m_bTwoButtons(FALSE), m_bMultiLineDetails(FALSE),
      m_nIconStyle(MB_ICONEXCLAMATION), m_bYesNo(FALSE), m_bOpenDetails(FALSE), m_bDetailsOpen(FALSE),
      m_nCollapsedWidth(0), m_nCollapsedHeight(0), m_nFullWidth(0), m_nFullHeight(0), m_nDetailsId(IDC_PROMPT_DETAILS)
{
}

void CPromptBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROMPT_ICON, m_icon);
}

// The order of steps matters: fit the message, measure the box, shrink it, fill in the details,
// arrange the buttons, and open the details last.
BOOL CPromptBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    App().m_nPromptHelpContext = m_nHelpContext;
    m_icon.SendMessage(STM_SETICON, (WPARAM)::LoadIcon(NULL, IconOfStyle(m_nIconStyle)));

    // With no message given, the text from the dialog template stays and is the one that gets
    // measured.
    if (!m_strMessage.IsEmpty())
        SetDlgItemText(IDC_PROMPT_MESSAGE, m_strMessage);
    // Must come before the measuring below, because it changes the height of the box and moves the
    // details edge.
    FitMessage();

    CRect rcWindow, rcEdge;
    GetWindowRect(&rcWindow);
    m_nFullWidth = rcWindow.Width();
    m_nFullHeight = rcWindow.Height();
    m_nCollapsedWidth = m_nFullWidth;
    CWnd* pEdge = GetDlgItem(IDC_PROMPT_DETAILS_EDGE);
    if (pEdge != NULL)
        pEdge->GetWindowRect(&rcEdge);
    // The collapsed box ends where the details edge begins. Both values are screen coordinates: a
    // window top of 100 and an edge top of 260 give a height of 160. Without the edge control the
    // box does not shrink.
    m_nCollapsedHeight = pEdge != NULL ? rcEdge.top - rcWindow.top : m_nFullHeight;
    SetWindowPos(NULL, 0, 0, m_nCollapsedWidth, m_nCollapsedHeight, SWP_NOMOVE | SWP_NOZORDER);
    ShowItem(this, IDC_PROMPT_DETAILS, FALSE);

    CString strNoDetails;
    strNoDetails.LoadString(IDS_PROMPT_NO_DETAILS);
    SetDlgItemText(IDC_PROMPT_DETAILS, strNoDetails);
    // ToggleDetails shows and hides the control chosen here, so this has to be set before it can
    // run.
    m_nDetailsId = m_bMultiLineDetails ? IDC_PROMPT_DETAILS_MULTI : IDC_PROMPT_DETAILS;
    if (!m_strDetails.IsEmpty())
        SetDlgItemText(m_nDetailsId, m_strDetails);
    if (m_bMultiLineDetails) {
        CWnd* pMulti = GetDlgItem(IDC_PROMPT_DETAILS_MULTI);
        if (pMulti != NULL)
            pMulti->MoveWindow(ChildRect(this, IDC_PROMPT_DETAILS));
    }

    if (m_bTwoButtons) {
        ShowItem(this, IDOK, FALSE);
        ShowItem(this, IDC_PROMPT_DETAILS_BUTTON, FALSE);
        ShowItem(this, IDC_PROMPT_FIRST, TRUE);
        ShowItem(this, IDC_PROMPT_SECOND, TRUE);
        ShowItem(this, IDC_PROMPT_DETAILS_BUTTON2, TRUE);
        GotoDlgCtrl(GetDlgItem(IDC_PROMPT_FIRST));
        SetDlgItemText(IDC_PROMPT_DETAILS_BUTTON, _T(""));
        if (m_bYesNo) {
            CString strYes, strNo;
            strYes.LoadString(IDS_PROMPT_YES);
            strNo.LoadString(IDS_PROMPT_NO);
            SetDlgItemText(IDC_PROMPT_FIRST, strYes);
            SetDlgItemText(IDC_PROMPT_SECOND, strNo);
        }
    } else {
        SetDlgItemText(IDC_PROMPT_DETAILS_BUTTON2, _T(""));
    }
    // The box is collapsed at this point and m_bDetailsOpen is FALSE, so one toggle opens it. It
    // needs the sizes and the details control set above.
    if (m_bOpenDetails)
        ToggleDetails();
    SetForegroundWindow();
    // The focus was placed on the first button in two-button mode.
    return !m_bTwoButtons;
}

void CPromptBox::FitMessage()
{
    // The message control takes the height of its text (at least down to the picture beside
    // it); the buttons and the details below move with its bottom, the box grows or shrinks.
    CWnd* pMessage = GetDlgItem(IDC_PROMPT_MESSAGE);
    if (pMessage == NULL)
        return;
    CRect rcMessage = ChildRect(this, IDC_PROMPT_MESSAGE);
    CString strText;
    pMessage->GetWindowText(strText);
    CClientDC dc(pMessage);
    // The text must be measured in the control's own font; the device context starts with a
    // different one.
    CFont* pOldFont = dc.SelectObject(pMessage->GetFont());
    CRect rcText(0, 0, rcMessage.Width(), 0);
    // DT_CALCRECT only computes the height for the fixed width, without drawing. DT_NOPREFIX
    // measures an ampersand as an ordinary character.
    if (!strText.IsEmpty())
        dc.DrawText(strText, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
    int nBottom = rcMessage.top + rcText.Height();
    CRect rcPicture = ChildRect(this, LowestPictureId());
    if (nBottom < rcPicture.bottom)
        nBottom = rcPicture.bottom;
    // Positive to grow, negative to shrink. A message from 10 to 42 with text 65 high gives a
    // bottom of 75 and a delta of 33; with text 20 high and a picture ending at 42, the delta is 0
    // and nothing moves.
    const int nDelta = nBottom - rcMessage.bottom;
    if (nDelta == 0)
        return;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Compared with the message's old bottom, so the message itself and the controls beside it
        // stay where they are.
        if (rc.top >= rcMessage.bottom)
            pChild->SetWindowPos(NULL, rc.left, rc.top + nDelta, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pMessage->SetWindowPos(NULL, 0, 0, rcMessage.Width(), rcMessage.Height() + nDelta,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcWindow.Height() + nDelta, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The button's caption names the next action, so it changes together with the size. Which of the
// two details buttons gets it depends on the button mode.
void CPromptBox::ToggleDetails()
{
    UINT nButton = m_bTwoButtons ? IDC_PROMPT_DETAILS_BUTTON2 : IDC_PROMPT_DETAILS_BUTTON;
    CString strButton;
    if (m_bDetailsOpen) {
        strButton.LoadString(IDS_PROMPT_SHOW_DETAILS);
        SetWindowPos(NULL, 0, 0, m_nCollapsedWidth, m_nCollapsedHeight, SWP_NOMOVE | SWP_NOZORDER);
        ShowItem(this, m_nDetailsId, FALSE);
    } else {
        strButton.LoadString(IDS_PROMPT_HIDE_DETAILS);
        SetWindowPos(NULL, 0, 0, m_nFullWidth, m_nFullHeight, SWP_NOMOVE | SWP_NOZORDER);
        ShowItem(this, m_nDetailsId, TRUE);
    }
    SetDlgItemText(nButton, strButton);
    m_bDetailsOpen = !m_bDetailsOpen;
}

void CPromptBox::OnDetails()
{
    ToggleDetails();
}

// The caller learns the choice from the dialog result: IDYES in yes/no mode, otherwise IDOK.
void CPromptBox::OnFirst()
{
    EndDialog(m_bYesNo ? IDYES : IDOK);
}

void CPromptBox::OnSecond()
{
    EndDialog(m_bYesNo ? IDNO : IDCANCEL);
}

BEGIN_MESSAGE_MAP(CInsertDiscPrompt, CPromptBox)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_PROMPT_EJECT, OnEject)
END_MESSAGE_MAP()

CInsertDiscPrompt::CInsertDiscPrompt(CWnd* pParent) : CPromptBox(pParent), m_bPlayAnimation(FALSE)
{
}

void CInsertDiscPrompt::DoDataExchange(CDataExchange* pDX)
{
    CPromptBox::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROMPT_EJECT, m_ejectButton);
    DDX_Control(pDX, IDC_PROMPT_ANIMATION, m_animation);
}

BOOL CInsertDiscPrompt::OnInitDialog()
{
    CPlenarApp& app = App();
    int nRecorder = app.m_state.m_nRecorder;
    // Nothing to wait for: no recorder, a virtual one, or a disc already mounted. Ending the
    // dialog here skips the base set-up and the timer, and DoModal returns 1.
    if (nRecorder == OV_NO_RECORDER || app.m_state.m_bVirtualRecorder || CdrIsMount(nRecorder)) {
        EndDialog(1);
        return TRUE;
    }
    // The clip before the box's own set-up: the message reaches down past it when it shows.
    // Without the clip in the resource library the control stays hidden.
    CWnd* pAnimation = GetDlgItem(IDC_PROMPT_ANIMATION);
    if (m_bPlayAnimation && pAnimation != NULL &&
        pAnimation->SendMessage(ACM_OPENA, 0, (LPARAM)MAKEINTRESOURCE(IDR_PROMPT_ANIMATION)))
        pAnimation->ShowWindow(SW_SHOW);
    // The base set-up also binds m_ejectButton through DoDataExchange, so the button can be used
    // only after this call.
    CPromptBox::OnInitDialog();
    ShowItem(this, IDC_PROMPT_FIRST, FALSE);
    // Read after the base set-up, because FitMessage may have moved the details button whose place
    // the tray button takes.
    CRect rcDetails = ChildRect(this, IDC_PROMPT_DETAILS_BUTTON2);
    ShowItem(this, IDC_PROMPT_DETAILS_BUTTON2, FALSE);
    m_ejectButton.MoveWindow(rcDetails);
    m_ejectButton.ShowWindow(SW_SHOW);
    UpdateTrayText();
    CWnd* pMulti = GetDlgItem(IDC_PROMPT_DETAILS_MULTI);
    if (pMulti != NULL)
        pMulti->ModifyStyle(WS_TABSTOP, 0);
    SetTimer(kPollTimer, kPollPeriod, NULL);
    // The focus is set by hand, so FALSE is returned to keep the dialog manager from moving it.
    GotoDlgCtrl(GetDlgItem(IDC_PROMPT_SECOND));
    return FALSE;
}

void CInsertDiscPrompt::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) {
        CPromptBox::OnTimer(nIDEvent);
        return;
    }
    // The timer is stopped while the drive is queried and started again at the end. A slow answer
    // therefore delays the next poll, and no timer is left running once the prompt ends.
    KillTimer(kPollTimer);
    int nRecorder = App().m_state.m_nRecorder;
    if (nRecorder != OV_NO_RECORDER && CdrIsMount(nRecorder)) {
        EndDialog(1);
        return;
    }
    UpdateTrayText();
    SetTimer(kPollTimer, kPollPeriod, NULL);
}

void CInsertDiscPrompt::UpdateTrayText()
{
    int nRecorder = App().m_state.m_nRecorder;
    CString strText;
    strText.LoadString(nRecorder != OV_NO_RECORDER && CdrIsTrayOpen(nRecorder) ? IDS_PROMPT_CLOSE_TRAY
                                                                               : IDS_PROMPT_OPEN_TRAY);
    CString strNow;
    m_ejectButton.GetWindowText(strNow);
    // The caption is set only when it differs, which spares a repaint on each poll. If the string
    // could not be loaded, the old caption stays.
    if (!strText.IsEmpty() && strText != strNow)
        m_ejectButton.SetWindowText(strText);
}

// Tests the control's own style bit, because IsWindowVisible also requires the parent to be
// visible, and the dialog is not yet shown when FitMessage asks during set-up.
UINT CInsertDiscPrompt::LowestPictureId() const
{
    CWnd* pAnimation = GetDlgItem(IDC_PROMPT_ANIMATION);
    return pAnimation != NULL && (pAnimation->GetStyle() & WS_VISIBLE) ? IDC_PROMPT_ANIMATION : IDC_PROMPT_ICON;
}

void CInsertDiscPrompt::OnEject()
{
    CPlenarApp& app = App();
    int nRecorder = app.m_state.m_nRecorder;
    if (nRecorder == OV_NO_RECORDER)
        return;
    if (CdrIsTrayOpen(nRecorder)) {
        CdrLoadEject(nRecorder, 1);
    } else {
        // Comes before the eject request, since a drive refuses to eject while removal of the
        // medium is prevented.
        CdrPreventAllow(nRecorder, 0, 0);
        CdrLoadEject(nRecorder, 0);
        app.m_host.EjectDiscIfNotOpened(nRecorder, FALSE);
    }
    // Updates the caption at once instead of waiting for the next poll.
    UpdateTrayText();
}

// The result 1 is both the value that the polling passes to EndDialog and IDOK; giving up returns
// IDCANCEL, which is 2. NULL texts are taken as empty, and the details start open only if there is
// a text to show.
int PromptInsertDisc(LPCTSTR pszText, int nFlags, int nHelpContext, LPCTSTR pszDetails, BOOL bMultiLineDetails,
                     BOOL bOpenDetails)
{
    CInsertDiscPrompt prompt(AfxGetMainWnd());
    prompt.m_strMessage = pszText != NULL ? pszText : _T("");
    prompt.m_bPlayAnimation = nFlags == 0;
    // Flags 0x30 give the exclamation icon without the animation; flags 0 play the animation and
    // also fall back to the exclamation icon.
    prompt.m_nIconStyle = nFlags & 0x70;
    prompt.m_nHelpContext = nHelpContext;
    prompt.m_strDetails = pszDetails != NULL ? pszDetails : _T("");
    prompt.m_bMultiLineDetails = bMultiLineDetails;
    prompt.m_bOpenDetails = prompt.m_strDetails.IsEmpty() ? FALSE : bOpenDetails;
    prompt.m_bTwoButtons = TRUE;
    prompt.m_bYesNo = FALSE;
    return (int)prompt.DoModal();
}

int PromptInsertDiscId(UINT nStringId, int nFlags, int nHelpContext, LPCTSTR pszDetails, BOOL bMultiLineDetails,
                       BOOL bOpenDetails)
{
    CString strText;
    strText.LoadString(nStringId);
    return PromptInsertDisc(strText, nFlags, nHelpContext, pszDetails, bMultiLineDetails, bOpenDetails);
}
