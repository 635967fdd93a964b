/*
 * Starts one of three tasks: an audio layout, a data layout or a disc copy. Each handler records
 * its button as the focus origin and then drives the main window by commands. The new-disc
 * commands are sent, so their effect on the application's m_state can be read on the next line,
 * while the switch of layout and the copy command are posted and run after the click handler has
 * returned. The audio and data tasks end by enabling the medium buttons of the button pane.
 */
#include "R4KmnuVw.h"

#include "LookIds.h"
#include "CopyIds.h"
#include "resource.h"
#include "MainFrame.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarMessages.h"
#include "R4KbtnVw.h"
#include "R4Ksplit.h"

IMPLEMENT_DYNCREATE(CR4KmnuVw, CFormView)

namespace
{
// OnCreate picks these entries by index, so the order audio, data, copy must stay. The buttons
// stack without a gap: 6 + 71 = 77 and 77 + 72 = 149.
const PaneButtonSpec kTaskButtons[] = {
    {IDC_PANE_AUDIO_TASK, IDS_PANE_AUDIO_TASK, 193, 6, 295, 71, {654, 653, 597, 654, 131}},
    {IDC_PANE_DATA_TASK, IDS_PANE_DATA_TASK, 193, 77, 295, 72, {135, 133, 598, 135, 134}},
    {IDC_PANE_COPY_TASK, IDS_PANE_COPY_TASK, 193, 149, 295, 70, {129, 136, 599, 129, 655}},
};
const UINT kViewDetails = 32782;

CPlenarApp& App()
{
    // The cast is unchecked and relies on the application object being a CPlenarApp.
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

// After the new-disc command: the layout takes the task's kind when nothing chose one.
void TakeProjectType(int nType)
{
    if (App().GetProjectType() == kProjectNone)
        App().SetProjectType(nType);
}

void EnableLayoutButtons()
{
    // The downcast gives NULL when the main window is absent or of another class, and the call
    // then does nothing.
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame != NULL && pFrame->GetButtonPane() != NULL)
        pFrame->GetButtonPane()->EnableMediumButtons(TRUE);
}
}

BEGIN_MESSAGE_MAP(CR4KmnuVw, CFormView)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_PANE_TAB, OnPaneTab)
    ON_BN_CLICKED(IDC_PANE_AUDIO_TASK, OnAudioTask)
    ON_BN_CLICKED(IDC_PANE_DATA_TASK, OnDataTask)
    ON_BN_CLICKED(IDC_PANE_COPY_TASK, OnCopyTask)
END_MESSAGE_MAP()

CR4KmnuVw::CR4KmnuVw() : CFormView(IDD_MENU_PANE)
{
    m_brushDark.CreateSolidBrush(kPaneDarkColor);
}

CR4KmnuVw::~CR4KmnuVw()
{
    m_brushDark.DeleteObject();
}

BOOL CR4KmnuVw::PreCreateWindow(CREATESTRUCT& cs)
{
    return PreparePaneWindow(cs);
}

void CR4KmnuVw::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
}

int CR4KmnuVw::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFormView::OnCreate(lpcs) == -1)
        return -1;
    SetWindowPos(NULL, 0, 0, 290, 148, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!CreatePaneButton(m_btnAudio, kTaskButtons[0], this) || !CreatePaneButton(m_btnData, kTaskButtons[1], this) ||
        !CreatePaneButton(m_btnCopy, kTaskButtons[2], this))
        return -1;
    m_background.Load(IDB_MENU_BACKGROUND);
    return 0;
}

void CR4KmnuVw::OnDraw(CDC* pDC)
{
    m_background.Draw(pDC, 18, 5);
}

HBRUSH CR4KmnuVw::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = PaneStaticColor(pDC, nCtlColor, m_brushDark);
    return hBrush != NULL ? hBrush : CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Passes the Tab message on to the main window with its parameters unchanged.
LRESULT CR4KmnuVw::OnPaneTab(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL)
        pMain->SendMessage(WM_PANE_TAB, wParam, lParam);
    return 0;
}

int CR4KmnuVw::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_ACTIVATE;
}

// Answering yes copies tracks from audio CDs first and loads them into the new layout; answering
// no starts with an empty one. Both ways meet again at the end, where the details view and the
// list-only layout are chosen.
void CR4KmnuVw::OnAudioTask()
{
    SetPaneFocusOrigin(&m_btnAudio);
    CPlenarApp& app = App();
    int nRecorder = app.m_state.m_nRecorder;
    // Without a recorder the value 1 is assumed, so the test below passes and a layout can still
    // be prepared.
    int nCaps = nRecorder != OV_NO_RECORDER ? CdrGetWriteModeCap(nRecorder) : 1;
    // Refuses only when the second bit is set without the first: a value of 2 stops here, while 0,
    // 1 and 3 go on.
    if ((nCaps & 1) == 0 && (nCaps & 2) != 0) {
        CString strText;
        strText.LoadString(305);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    CString strQuestion;
    strQuestion.LoadString(IDS_AUDIO_TASK_COPY_FIRST);
    if (AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Tracks saved from audio CDs become the new disc's tracks.
        if (app.RunAudioCopyTutorial() != 1)
            return;
        app.EjectDisc();
        // SendMessage returns after the command has been handled, so the medium flags tested below
        // already reflect it. A posted command would leave the old values there.
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_NEW_AUDIO_DISC, 0);
        TakeProjectType(kProjectAudio);
        if (!app.m_state.m_bMediumLoaded || !app.m_state.m_bMediumWritable || pFrame == NULL) {
            CString strNone;
            strNone.LoadString(IDS_EXTRACT_NOTHING_SAVED);
            AfxMessageBox(strNone, MB_OK);
            return;
        }
        pFrame->LoadExtractedAudio(FALSE);
    } else {
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_NEW_AUDIO_DISC, 0);
        if (!app.m_state.m_bMediumWritable)
            return;
        TakeProjectType(kProjectAudio);
    }
    if (pFrame != NULL && pFrame->GetLayoutDocument() != NULL)
        pFrame->GetLayoutDocument()->SetViewMode(kViewDetails);
    // Posted, so the layout changes only after this handler has finished, including the enabling
    // of the buttons below.
    AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_LAYOUT_LIST_ONLY, 0);
    EnableLayoutButtons();
}

void CR4KmnuVw::OnDataTask()
{
    SetPaneFocusOrigin(&m_btnData);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_NEW_DATA_DISC, 0);
    // Without a writable medium the task ends here, with project type and layout as they were.
    if (!App().m_state.m_bMediumWritable)
        return;
    TakeProjectType(kProjectData);
    AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_LAYOUT_TREE_AND_LIST, 0);
    EnableLayoutButtons();
}

void CR4KmnuVw::OnCopyTask()
{
    SetPaneFocusOrigin(&m_btnCopy);
    // The copy command also waits in the queue until the button's click has been dealt with.
    AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_COPY_DISC, 0);
}
