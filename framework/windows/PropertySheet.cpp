// Property sheets over the system's property sheet control. A modal sheet is a modeless
// one run by the framework's modal loop, so the thread's other windows keep working.
#include "afxwin.h"
#include "afxdlgs.h"
#include "afxres.h"
#include "WinState.h"

// Wraps the system property sheet control in two window classes, one for the sheet and one for its
// pages. A sheet keeps page pointers in m_pages, and BuildPropPageArray turns them into the
// structures the control reads, each carrying its page object so that AfxPageDlgProc can attach
// the object to the window. The control's notifications arrive at the page's OnNotify, which calls
// the matching handler and translates its answer. The outcome is left in the sheet's
// m_nModalResult, which DoModal returns once ContinueModal finds the sheet finished. Page objects
// belong to the caller and must outlive the sheet's window.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// Dialog procedure of the pages: the page object takes over the window on WM_INITDIALOG.
static INT_PTR CALLBACK AfxPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // Only the first message needs work here; after subclassing, later ones reach the page through
    // its own window procedure.
    if (message != WM_INITDIALOG)
        return FALSE;
    // For a property page, lParam points to a PROPSHEETPAGE, whose own lParam field holds the
    // object stored by BuildPropPageArray or AddPage.
    const PROPSHEETPAGEA* psp = (const PROPSHEETPAGEA*)lParam;
    CPropertyPage* pPage = psp != NULL ? (CPropertyPage*)psp->lParam : NULL;
    if (pPage == NULL)
        return TRUE;
    // A page that already has its window must not be subclassed a second time.
    if (pPage->m_hWnd == NULL && !pPage->SubclassWindow(hWnd))
        return TRUE;
    BOOL bResult = TRUE;
    // Exceptions must not unwind through the system's dialog code, so they end here and bResult
    // keeps TRUE, which lets the system set the default focus.
    try {
        bResult = pPage->OnInitDialog();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return bResult;
}

// CPropertyPage

CPropertyPage::CPropertyPage() : m_bFirstSetActive(TRUE)
{
    memset(&m_psp, 0, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_HASHELP;
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage()
{
    Construct(nIDTemplate, nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CPropertyPage()
{
    Construct(lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage()
{
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    // The numeric ID is packed into a string pointer so that both forms share one path.
    Construct(MAKEINTRESOURCE(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    m_lpszTemplateName = lpszTemplateName;
    // Only a numeric template can double as the help ID; a named one leaves m_nIDHelp alone.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    // With a caption ID of 0 the flag stays off, and the control takes the tab's text from the
    // dialog template's title.
    if (nIDCaption != 0) {
        m_strCaption.LoadString(nIDCaption);
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

CPropertySheet* CPropertyPage::GetParentSheet()
{
    // The permanent lookup creates no temporary wrapper, so a parent that is not a framework sheet
    // gives NULL. Callers have to check for that.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        return (CPropertySheet*)pParent;
    return NULL;
}

void CPropertyPage::CancelToClose()
{
    ::SendMessageA(::GetParent(m_hWnd), PSM_CANCELTOCLOSE, 0, 0);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    // The control tracks changes page by page, so clearing this page's mark leaves Apply enabled
    // while another page is still modified.
    HWND hWndSheet = ::GetParent(m_hWnd);
    ::SendMessageA(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    // The control passes the message from page to page and stops at the first nonzero answer,
    // which comes back as the result.
    return ::SendMessageA(::GetParent(m_hWnd), PSM_QUERYSIBLINGS, wParam, lParam);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation comes right after OnInitDialog, where a dialog loads its controls.
    // Later ones reload them, because another page may have changed the members meanwhile.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Failed validation gives FALSE, which OnNotify turns into a refusal to leave the page.
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnApply()
{
    // OnOK runs for both the OK and Apply buttons, so an override must tolerate being called
    // several times while the sheet stays open.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG*)
{
    // Keyboard navigation belongs to the sheet, which is next in the pre-translate walk.
    return FALSE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // Notification codes are negative numbers held as unsigned and they count downwards, so
    // PSN_FIRST is the upper bound and PSN_LAST the lower. Anything outside that range, or sent by
    // a window other than the sheet, is ordinary control traffic for the dialog.
    if (pNMHDR->hwndFrom != ::GetParent(m_hWnd) || pNMHDR->code > PSN_FIRST || pNMHDR->code < PSN_LAST)
        return CDialog::OnNotify(wParam, lParam, pResult);

    CPropertySheet* pSheet = GetParentSheet();
    // The answer goes to *pResult and also into DWLP_MSGRESULT, because the control reads it
    // there; a dialog procedure's own return value only tells whether the message was handled.
    LRESULT lResult = 0;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        // -1 refuses the activation and makes the control try a neighbouring page.
        lResult = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The control reads nonzero as a refusal, the reverse of the handlers' BOOL, hence the
        // negation here and in the query-cancel and finish cases.
        lResult = !OnKillActive();
        break;
    case PSN_APPLY:
        // The refusal value keeps the sheet open with the current page unchanged.
        lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        // Each page answers separately. If a later page refuses, IDOK stays stored but the sheet
        // remains open, and cancelling then overwrites it through PSN_RESET.
        if (lResult == PSNRET_NOERROR && pSheet != NULL && ((PSHNOTIFY*)pNMHDR)->lParam)
            pSheet->m_nModalResult = IDOK;   // OK pressed (not Apply)
        break;
    case PSN_RESET:
        OnReset();
        if (pSheet != NULL)
            pSheet->m_nModalResult = IDCANCEL;
        break;
    case PSN_QUERYCANCEL:
        lResult = !OnQueryCancel();
        break;
    case PSN_WIZNEXT:
        // Passed on unconverted: 0 lets the control move as usual, and other values redirect or
        // stop the move.
        lResult = OnWizardNext();
        break;
    case PSN_WIZBACK:
        lResult = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        lResult = !OnWizardFinish();
        if (lResult == 0 && pSheet != NULL)
            pSheet->m_nModalResult = ID_WIZFINISH;
        break;
    default:
        // Leaves DWLP_MSGRESULT untouched, since nothing here answered the notification.
        return FALSE;
    }
    *pResult = lResult;
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}

// CPropertySheet

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() : m_pParentWnd(NULL), m_bModeless(FALSE), m_bStacked(TRUE), m_pPageArray(NULL)
{
    // The other constructors delegate to this one, so these defaults are in place before Construct
    // fills in the caption, parent and start page.
    CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet()
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet()
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet()
{
    // The window goes first, while the object and the page array still exist.
    if (m_hWnd != NULL)
        DestroyWindow();
    delete[] m_pPageArray;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CString str;
    str.LoadString(nIDCaption);
    Construct((LPCTSTR)str, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption;
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

// Rebuilt for every DoModal or Create, so pages added and captions changed since the last showing
// are picked up.
void CPropertySheet::BuildPropPageArray()
{
    delete[] m_pPageArray;
    int nCount = (int)m_pages.GetSize();
    // An empty sheet still gets one element, though nPages is then 0.
    m_pPageArray = new PROPSHEETPAGEA[nCount > 0 ? nCount : 1];
    for (int i = 0; i < nCount; i++) {
        CPropertyPage* pPage = (CPropertyPage*)m_pages[i];
        PROPSHEETPAGEA& psp = m_pPageArray[i];
        psp = pPage->m_psp;
        psp.dwSize = sizeof(PROPSHEETPAGEA);
        // The template may live in a module other than the program, so the instance is looked up
        // for each page.
        psp.hInstance = AfxFindResourceHandle(pPage->m_lpszTemplateName, RT_DIALOG);
        psp.pszTemplate = pPage->m_lpszTemplateName;
        psp.pfnDlgProc = AfxPageDlgProc;
        psp.lParam = (LPARAM)pPage;
        if (!pPage->m_strCaption.IsEmpty()) {
            // Points into the page's own string, which must stay unchanged until the control has
            // read the array; the sheet's caption below is held the same way.
            psp.pszTitle = pPage->m_strCaption;
            psp.dwFlags |= PSP_USETITLE;
        }
    }
    m_psh.ppsp = m_pPageArray;
    m_psh.nPages = (UINT)nCount;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    m_psh.pszCaption = m_strCaption;
    m_psh.hInstance = AfxGetResourceHandle();
}

INT_PTR CPropertySheet::DoModal()
{
    // The owner is disabled while the sheet runs, as with a modal dialog.
    HWND hWndParent = m_pParentWnd->GetSafeHwnd();
    // Without an explicit parent the main window serves as owner.
    if (hWndParent == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWndParent = pMain->GetSafeHwnd();
    }
    // Only a top-level window can own the sheet, so a view inside a frame leads to the frame.
    while (hWndParent != NULL && (::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = ::GetParent(hWndParent);
    BOOL bEnableParent = FALSE;
    // A parent that was already disabled stays so afterwards; bEnableParent remembers whether this
    // call did it.
    if (hWndParent != NULL && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    BuildPropPageArray();
    m_psh.hwndParent = hWndParent;
    // With this flag PropertySheetA returns the window's handle at once rather than running a loop
    // of its own.
    m_psh.dwFlags |= PSH_MODELESS;
    m_bModeless = FALSE;
    // Stands unless a page notification or EndDialog records something else.
    m_nModalResult = IDCANCEL;
    // Set before creation so that a page calling EndDialog during its initialisation can clear it;
    // the test below then skips the loop.
    m_nFlags |= WF_CONTINUEMODAL;

    INT_PTR nResult = -1;
    AfxInitCommonControls();
    // The hook ties this object to the window created inside the call, so it must be set just
    // before and removed just after.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    AfxUnhookWindowCreate();
    // PropertySheetA reports failure as -1 or 0. On failure, or when the object has no window, -1
    // is returned.
    if (hWnd != NULL && hWnd != (HWND)(INT_PTR)-1 && m_hWnd != NULL) {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop(0);
        // Taken from the member and not from the loop, because OK and Cancel end the sheet without
        // going through EndDialog.
        nResult = m_nModalResult;
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    m_psh.dwFlags &= ~PSH_MODELESS;

    // The owner is enabled before the sheet is destroyed; otherwise the system would find it
    // disabled and activate some other window.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    if (m_hWnd != NULL)
        DestroyWindow();
    return nResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    (void)dwStyle;
    (void)dwExStyle;
    BuildPropPageArray();
    m_pParentWnd = pParentWnd;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    m_psh.dwFlags |= PSH_MODELESS;
    // Makes OnClose, OnSysCommand and EndDialog destroy the window themselves, since no modal loop
    // is there to do it.
    m_bModeless = TRUE;
    AfxInitCommonControls();
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    AfxUnhookWindowCreate();
    return hWnd != NULL && hWnd != (HWND)(INT_PTR)-1 && m_hWnd != NULL;
}

BOOL CPropertySheet::ContinueModal()
{
    // Two things end the loop: EndDialog through the base class, or the control dropping its page.
    // In both cases the window still exists and DoModal destroys it.
    if (!CWnd::ContinueModal())
        return FALSE;
    // The control ends a modeless sheet by dropping its current page.
    if (::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0)
        return FALSE;
    return TRUE;
}

// A top-level sheet that its own initialisation did not move is centred on its owner, as a
// dialog is.
LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    // The control finishes its own setup first, so the two rectangles differ only by what
    // OnInitDialog did.
    LRESULT lResult = Default();
    RECT before;
    ::GetWindowRect(m_hWnd, &before);
    OnInitDialog();
    // OnInitDialog may have destroyed the window, so the handle is checked before use.
    if (::IsWindow(m_hWnd) && !(GetStyle() & WS_CHILD)) {
        RECT after;
        ::GetWindowRect(m_hWnd, &after);
        // Only the top left corner is compared; a sheet that was resized but not moved is still
        // centred.
        if (after.left == before.left && after.top == before.top)
            CenterWindow();
    }
    return lResult;
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

LRESULT CPropertySheet::OnKickIdle(WPARAM, LPARAM)
{
    // Pages with update handlers see them at idle time.
    CPropertyPage* pPage = GetActivePage();
    // The active page may be missing or not yet have a window.
    if (pPage != NULL && pPage->m_hWnd != NULL)
        pPage->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 0, 0, FALSE, TRUE);
    return 0;
}

void CPropertySheet::OnClose()
{
    if (m_bModeless) {
        DestroyWindow();
        return;
    }
    // For a modal sheet the control treats closing as Cancel, so the pages get PSN_RESET.
    Default();
}

void CPropertySheet::OnSysCommand(UINT nID, LPARAM)
{
    // The system uses the low four bits of the command itself, so 0xF063 must count as SC_CLOSE
    // (0xF060).
    if ((nID & 0xFFF0) == SC_CLOSE && m_bModeless) {
        SendMessage(WM_CLOSE);
        return;
    }
    Default();
}

LRESULT CPropertySheet::OnCommandHelp(WPARAM, LPARAM)
{
    return FALSE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // Keys for windows outside this sheet are left to the rest of the walk.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means the control used the key, for example to move the focus or switch pages, and it
    // must not be dispatched again.
    return (BOOL)::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands go on to the owner and the application only from the command range, 0x8000 to
    // 0xEFFF. Dialog buttons such as IDOK lie below it and system commands above, so neither leaks
    // out of the sheet.
    if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) || !IS_COMMAND_ID(nID) || nID >= 0xF000)
        return FALSE;
    CWnd* pOwner = GetOwner();
    // The test against this prevents endless recursion when the sheet is its own owner.
    if (pOwner != NULL && pOwner != this && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.Add(pPage);
    // Before the window exists, listing the page is enough; BuildPropPageArray picks it up later.
    if (m_hWnd != NULL) {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.dwSize = sizeof(PROPSHEETPAGEA);
        psp.hInstance = AfxFindResourceHandle(pPage->m_lpszTemplateName, RT_DIALOG);
        psp.pszTemplate = pPage->m_lpszTemplateName;
        psp.pfnDlgProc = AfxPageDlgProc;
        psp.lParam = (LPARAM)pPage;
        if (!pPage->m_strCaption.IsEmpty()) {
            psp.pszTitle = pPage->m_strCaption;
            psp.dwFlags |= PSP_USETITLE;
        }
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
        // Once the control accepts the page it owns the handle; after a refusal the handle must be
        // freed here.
        if (hPage == NULL || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)hPage)) {
            if (hPage != NULL)
                ::DestroyPropertySheetPage(hPage);
            // Takes the page back out so that m_pages and the control's pages keep matching
            // indexes.
            m_pages.RemoveAt(m_pages.GetSize() - 1);
            AfxThrowResourceException();
        }
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    // The control's page goes by the same index as the list entry. The page object itself is not
    // deleted.
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, nPage, 0);
    m_pages.RemoveAt(nPage);
}

int CPropertySheet::GetPageCount() const
{
    return (int)m_pages.GetSize();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return NULL;
    return (CPropertyPage*)m_pages[nPage];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage)
{
    for (int i = 0; i < GetPageCount(); i++) {
        if (GetPage(i) == pPage)
            return i;
    }
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // NULL when the index has no page, as in an empty sheet.
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const
{
    // Before creation, the page the sheet will open with counts as active.
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hWndPage = (HWND)::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    for (int i = 0; i < GetPageCount(); i++) {
        // The control names its current page by window, so the index is found by comparing
        // handles.
        if (GetPage(i)->m_hWnd == hWndPage)
            return i;
    }
    return (int)m_psh.nStartPage;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (m_hWnd == NULL) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageA(m_hWnd, PSM_SETCURSEL, nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    return nPage >= 0 && SetActivePage(nPage);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    if (m_hWnd == NULL) {
        // Assigning the string may have moved its buffer, so the pointer is taken again.
        m_psh.pszCaption = m_strCaption;
        m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    } else {
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, (LPARAM)lpszText);
    }
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    // The wrapper may be temporary, so the pointer should not be kept beyond the current message.
    return (CTabCtrl*)CWnd::FromHandle((HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    ::SendMessageA(m_hWnd, PSM_SETFINISHTEXTA, 0, (LPARAM)lpszText);
}

BOOL CPropertySheet::PressButton(int nButton)
{
    return (BOOL)::SendMessageA(m_hWnd, PSM_PRESSBUTTON, nButton, 0);
}

void CPropertySheet::EndDialog(int nEndID)
{
    // Stored before the loop ends, since DoModal reads its result from this member.
    m_nModalResult = nEndID;
    if (m_bModeless) {
        DestroyWindow();
        return;
    }
    EndModalLoop(nEndID);
}
