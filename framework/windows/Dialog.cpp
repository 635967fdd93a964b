// CDialog: modal loop over a modeless window, modeless creation, dialog navigation.
#include "afxwin.h"
#include "WinState.h"

// Runs dialog boxes on windows made with CreateDialogIndirectParamA, modal and modeless alike. The
// Create functions find or accept a template and finish in CreateRunDlgIndirect, while DoModal
// picks and disables an owner, creates the window, runs a message loop and then puts the owner
// back. Both paths hook window creation first, so that WM_INITDIALOG arrives at HandleInitDialog
// and from there at OnInitDialog. OnOK and OnCancel finish in EndDialog, which looks at the modal
// flags in m_nFlags that DoModal sets before creation and clears afterwards.
static INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // The dialog's messages reach the CDialog through its subclassed window procedure;
    // this procedure only answers the dialog manager.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_nIDHelp(0), m_hDialogTemplate(NULL), m_lpDialogTemplate(NULL),
      m_pParentWnd(NULL), m_hWndTop(NULL)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_pParentWnd = pParentWnd;
    m_nIDHelp = nIDTemplate;
}

// The window must not outlive the object that handles its messages. Virtual calls made while this
// runs stop at CDialog, so overrides in derived classes no longer take part.
CDialog::~CDialog()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

// Tries the module that AfxFindResourceHandle names, then the default resource module. *phInst is
// written only on success, because window creation needs the module the template came from. The
// returned memory belongs to that module's resources and is not freed by the caller.
static LPCDLGTEMPLATE LoadDialogTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL) {
        hInst = AfxGetResourceHandle();
        hResource = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    }
    if (hResource == NULL)
        return NULL;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (hTemplate == NULL)
        return NULL;
    *phInst = hInst;
    return (LPCDLGTEMPLATE)::LockResource(hTemplate);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A help id that is already set is kept. A template named by a string has no number to take,
    // so the id then stays as it was.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = NULL;
    LPCDLGTEMPLATE lpTemplate = LoadDialogTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == NULL)
        return FALSE;
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateRunDlgIndirect(lpTemplate, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateRunDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

// The handle is locked only while the window is being created; the system has finished reading the
// template when the creation call returns. The handle itself stays with the caller.
BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    BOOL bResult = CreateIndirect(lpTemplate, pParentWnd);
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CDialog::CreateRunDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    AfxInitCommonControls();
    // The hook has to be in place before the creation call, since WM_INITDIALOG is sent inside it
    // and the object must already be attached by then. When the unhook call returns false,
    // PostNcDestroy gives the object its final clean-up call.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (hWnd != NULL && m_hWnd == NULL)
        return FALSE;   // destroyed during creation
    return hWnd != NULL;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    // The owner is the top-level window of the given parent or of the main window.
    HWND hWnd = m_pParentWnd->GetSafeHwnd();
    if (hWnd == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
    }
    // An owner has to be a top-level window, so a child such as a view is replaced by its parent
    // until a window without WS_CHILD is reached.
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // If that window already has an enabled popup in front, the popup becomes the owner, so nested
    // dialogs stack on each other. A disabled popup is passed over.
    if (hWnd != NULL) {
        HWND hWndPopup = ::GetLastActivePopup(hWnd);
        if (hWndPopup != NULL && ::IsWindowEnabled(hWndPopup))
            hWnd = hWndPopup;
    }
    m_hWndTop = hWnd;
    return hWnd;
}

void CDialog::PostModal()
{
    m_hWndTop = NULL;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpDialogTemplate = m_lpDialogTemplate;
    if (m_lpszTemplateName != NULL)
        lpDialogTemplate = LoadDialogTemplate(m_lpszTemplateName, &hInst);
    else if (m_hDialogTemplate != NULL)
        lpDialogTemplate = (LPCDLGTEMPLATE)::GlobalLock(m_hDialogTemplate);
    if (lpDialogTemplate == NULL)
        return -1;

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // bEnableParent records that this call did the disabling. An owner that was disabled
    // beforehand is left disabled at the end.
    if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // Both the result and the flag are set before creation, because OnInitDialog runs inside the
    // creation call and may already end the dialog. Setting them later would overwrite its answer.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        AfxInitCommonControls();
        AfxHookWindowCreate(this);
        HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, hWndParent, AfxDlgProc, 0);
        AfxUnhookWindowCreate();
        // A cleared WF_CONTINUEMODAL means the dialog was ended during creation, so the loop is
        // skipped and the result given then is kept.
        if (hWnd != NULL && (m_nFlags & WF_CONTINUEMODAL)) {
            DWORD dwFlags = 0x0001;   // show once the queue is idle
            if (GetStyle() & DS_NOIDLEMSG)
                dwFlags |= 0x0002;
            RunModalLoop(dwFlags);
        } else if (hWnd == NULL) {
            m_nModalResult = -1;
        }
        // The dialog is hidden but not yet destroyed. The owner is enabled and activated first,
        // because destroying the active window while its owner is disabled would let the system
        // activate some other application's window.
        if (m_hWnd != NULL)
            SetWindowPos(NULL, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    PostModal();
    // Matches the GlobalLock above, which is reached only when no template name is set.
    if (m_hDialogTemplate != NULL && m_lpszTemplateName == NULL)
        ::GlobalUnlock(m_hDialogTemplate);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // WF_CONTINUEMODAL is tested as well as WF_MODALLOOP so that a call from OnInitDialog, before
    // the loop has started, also counts as ending a modal dialog.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

// A top-level dialog that its own initialisation did not move is centred on its owner (on the
// work area when the owner is hidden or minimised), as the template gives only a place relative
// to the owner's top-left corner.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    // The position is taken after Default and before OnInitDialog, so that only a move made by
    // OnInitDialog counts as the dialog placing itself.
    RECT before;
    ::GetWindowRect(m_hWnd, &before);
    const LRESULT result = OnInitDialog();
    const DWORD style = GetStyle();
    // OnInitDialog may have destroyed the window, hence the IsWindow test. Child dialogs and
    // templates that state their own placement are left where they are.
    if (::IsWindow(m_hWnd) && !(style & WS_CHILD) && !(style & (DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE))) {
        RECT after;
        ::GetWindowRect(m_hWnd, &after);
        if (after.left == before.left && after.top == before.top)
            CenterWindow();
    }
    return result;
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle((HFONT)wParam));
    return Default();
}

void CDialog::OnSetFont(CFont*)
{
}

BOOL CDialog::OnInitDialog()
{
    // Bind the controls and fill them from the members.
    if (!UpdateData(FALSE))
        return TRUE;
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;   // the user was told what to correct
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1L);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages for the dialog or its children go to IsDialogMessageA, which handles
    // Tab, arrows, Enter and Escape. A TRUE result means the message was already dispatched and
    // must not be dispatched again.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Control notifications stay inside the dialog, since their ids mean nothing to the owner. Ids
    // from 0xF000 upwards, where the system commands lie, are not passed on either.
    if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) || !IS_COMMAND_ID(nID) || nID >= 0xF000)
        return FALSE;
    // Commands the dialog does not handle go to its owner's routing and the application.
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL && pOwner != this && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}
