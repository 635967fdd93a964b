/*
 * Runs two page dialogs as one window by moving their controls into the wizard and showing one set
 * at a time. InitializeTexts creates the pages, takes over their controls and prepares resizing;
 * ShowPage then switches between the sets and records the current one in m_currentPage. The moved
 * controls notify the wizard, so WindowProc hands their commands back to the owning page. Checking
 * and saving the input stay with the pages, which the wizard calls from Next and OK.
 */
#include "BackupWizardDialog.h"

#include "EraseAroundChildren.h"
#include "FileSetInfoClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
BOOL HoldsId(const CUIntArray& ids, UINT id)
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        if (ids[i] == id)
            return TRUE;
    }
    return FALSE;
}
}

BEGIN_MESSAGE_MAP(CBackupWizardDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_BW_PREVIOUS, OnPrevious)
    ON_BN_CLICKED(IDC_BW_NEXT, OnNext)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBackupWizardDialog::CBackupWizardDialog(CFileSetInfoClass* fileSet, CStringArray* otherNames, CWnd* parent)
    : CAutosizingDialog(IDD_BACKUP_WIZARD_DIALOG, parent, IDR_MAINFRAME, TRUE, "BackupWizardDialog"),
      m_fileSet(fileSet),
      m_otherNames(otherNames),
      m_currentPage(0),
      m_pageRect()
{
}

CBackupWizardDialog::~CBackupWizardDialog()
{
}

void CBackupWizardDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
}

LRESULT CBackupWizardDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands of the pages' moved controls reach the page that owns them, then the wizard.
    if (message == WM_COMMAND) {
        // The low word is the control id and the high word the notification code, so wParam is
        // passed on whole. SendMessage returns after the page has handled the command, so the
        // wizard's own handling comes second. An id held by both lists would reach page 1 alone,
        // so the pages need distinct ids.
        const UINT id = LOWORD(wParam);
        if (HoldsId(m_page1.m_movedControlIds, id))
            m_page1.SendMessage(WM_COMMAND, wParam, lParam);
        else if (HoldsId(m_page2.m_movedControlIds, id))
            m_page2.SendMessage(WM_COMMAND, wParam, lParam);
    }
    return CAutosizingDialog::WindowProc(message, wParam, lParam);
}

BOOL CBackupWizardDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return FALSE;   // the focus is on the set name
}

void CBackupWizardDialog::InitializeTexts()
{
    // The placeholder control marks the place of the pages; its rectangle has to be read before
    // the window is destroyed.
    CWnd* area = GetDlgItem(IDC_BW_PAGE_AREA);
    m_pageRect = GetWindowRectIn(area, this);
    area->DestroyWindow();
    m_currentPage = 0;

    // Owner and data are handed over before Create, because creating a dialog runs its
    // OnInitDialog at once. Page 2 gets a pointer into the file set, so the set has to outlive its
    // use by the page.
    m_page1.SetWizardPageOwner(this);
    m_page1.SetFileSet(m_fileSet, m_otherNames);
    m_page2.SetWizardPageOwner(this);
    m_page2.SetFilter(&m_fileSet->filter);
    CTabBaseDialog* pages[2] = {&m_page1, &m_page2};
    const UINT templates[2] = {IDD_BACKUP_WIZARD_PAGE1, IDD_BACKUP_WIZARD_PAGE2};
    for (int i = 0; i < 2; ++i) {
        pages[i]->Create(templates[i], this);
        pages[i]->ShowWindow(SW_HIDE);
        pages[i]->MoveWindow(&m_pageRect, TRUE);
    }

    // The gaps are measured before fitting and equalizing change the button widths.
    const int gapNext = GetItemGap(IDC_BW_PREVIOUS, IDC_BW_NEXT);
    const int gapOk = GetItemGap(IDC_BW_NEXT, IDOK);
    const int gapCancel = GetItemGap(IDOK, IDCANCEL);
    SetWindowText(LoadMapString("IDS_BW_WINDOW_TITLE"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_BW_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_BW_CANCEL_BUTTON"));
    SetItemTextWithToolTip(this, IDC_BW_NEXT, LoadMapString("IDS_BW_NEXT_BUTTON"));
    SetItemTextWithToolTip(this, IDC_BW_PREVIOUS, LoadMapString("IDS_BW_PREVIOUS_BUTTON"));
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    buttons.Add(IDC_BW_NEXT);
    buttons.Add(IDC_BW_PREVIOUS);
    FitItemsToText(buttons, 1, -2);
    EqualizeItemWidths(buttons, 1);
    // After the first pair, each call builds on a button the previous call has settled, so the
    // order matters.
    PlaceItemBeside(IDOK, IDCANCEL, 1, gapCancel);
    PlaceItemBeside(IDC_BW_NEXT, IDOK, 1, gapOk);
    PlaceItemBeside(IDC_BW_PREVIOUS, IDC_BW_NEXT, 1, gapNext);

    const UINT all = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom |
                     CAutosizingDlgItem::kRight;
    // The pages stay in the resize list just while their controls are taken over; they are removed
    // after the loop.
    m_autosizeItems.AddItemWindow(this, &m_page1, all);
    m_autosizeItems.AddItemWindow(this, &m_page2, all);
    for (INT_PTR i = 0; i < buttons.GetSize(); ++i)
        m_autosizeItems.AddItem(this, buttons[i], CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight);

    for (int i = 0; i < 2; ++i) {
        // The controls keep their place on the screen when they change parent.
        CArray<HWND, HWND> controls;
        CArray<RECT, const RECT&> places;
        // Handles and places are gathered before the move, because the sibling chain walked here
        // changes once controls leave the page. Places are in wizard coordinates: a control at
        // 10,20 in a page whose client area starts at 7,30 is kept as 17,50.
        for (HWND child = ::GetWindow(pages[i]->GetSafeHwnd(), GW_CHILD); child != NULL;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            controls.Add(child);
            places.Add(GetWindowRectIn(CWnd::FromHandle(child), this));
        }
        pages[i]->MoveControlsToParent(m_autosizeItems, &m_toolTip);
        for (INT_PTR c = 0; c < controls.GetSize(); ++c) {
            const RECT& place = places[c];
            ::MoveWindow(controls[c], place.left, place.top, place.right - place.left, place.bottom - place.top,
                         FALSE);
        }
        // Both sets start hidden; the first ShowPage brings up page 1.
        pages[i]->ResetControlShowStates();
        pages[i]->ShowControls(FALSE);
    }
    m_autosizeItems.RemoveItemWindow(this, &m_page1);
    m_autosizeItems.RemoveItemWindow(this, &m_page2);
    // The list was filled before the controls were put back in place, so entries not held by
    // window are measured again at their final position.
    for (INT_PTR i = 0; i < m_autosizeItems.GetSize(); ++i) {
        CAutosizingDlgItem::Record* record = m_autosizeItems.GetRecord(i);
        if (!record->byWindow)
            CAutosizingDlgItem::Remeasure(*record, this);
    }
    // Moves and resizes nothing; SWP_FRAMECHANGED makes Windows recalculate the frame.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_initializing = FALSE;
}

void CBackupWizardDialog::InitializeControls()
{
    ShowPage(IDD_BACKUP_WIZARD_PAGE1);
    // Must follow ShowPage, which puts the focus on Next.
    SendMessage(WM_NEXTDLGCTL, (WPARAM)m_page1.m_nameEdit.m_hWnd, TRUE);
}

// Expects one of the two page template ids; an id other than page 1's is treated as page 2. A call
// for the page already shown refreshes the buttons and leaves the focus alone. m_currentPage
// starts at 0, which is neither page, so the first call makes a full switch.
void CBackupWizardDialog::ShowPage(UINT pageId)
{
    const BOOL changed = pageId != m_currentPage;
    if (changed) {
        const BOOL first = pageId == IDD_BACKUP_WIZARD_PAGE1;
        m_page1.ShowWindow(first ? SW_SHOW : SW_HIDE);
        m_page2.ShowWindow(first ? SW_HIDE : SW_SHOW);
        CTabBaseDialog* shown = first ? static_cast<CTabBaseDialog*>(&m_page1) : &m_page2;
        CTabBaseDialog* hidden = first ? static_cast<CTabBaseDialog*>(&m_page2) : &m_page1;
        hidden->ShowControls(FALSE);
        shown->ShowControls(TRUE);
        m_currentPage = pageId;
    }
    // Comes after m_currentPage is set, which it reads, and before the focus change: on the way
    // back Next is still disabled and could not take the focus.
    UpdateControls();
    if (changed) {
        CWnd* focus = GetDlgItem(pageId == IDD_BACKUP_WIZARD_PAGE1 ? IDC_BW_NEXT : IDOK);
        SendMessage(WM_NEXTDLGCTL, (WPARAM)focus->m_hWnd, TRUE);
    }
}

void CBackupWizardDialog::UpdateControls()
{
    // OK is available on page 1 too, so page 2 may never have been seen when OnOK validates it.
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    GetDlgItem(IDC_BW_NEXT)->EnableWindow(m_currentPage == IDD_BACKUP_WIZARD_PAGE1);
    GetDlgItem(IDC_BW_PREVIOUS)->EnableWindow(m_currentPage == IDD_BACKUP_WIZARD_PAGE2);
}

// Going forward needs valid input on page 1. OnPrevious has no such check, so an unfinished page 2
// does not block the way back.
void CBackupWizardDialog::OnNext()
{
    if (m_currentPage == IDD_BACKUP_WIZARD_PAGE1 && m_page1.ValidateInput())
        ShowPage(IDD_BACKUP_WIZARD_PAGE2);
}

void CBackupWizardDialog::OnPrevious()
{
    if (m_currentPage == IDD_BACKUP_WIZARD_PAGE2)
        ShowPage(IDD_BACKUP_WIZARD_PAGE1);
}

void CBackupWizardDialog::OnOK()
{
    if (m_currentPage != IDD_BACKUP_WIZARD_PAGE1 && m_currentPage != IDD_BACKUP_WIZARD_PAGE2)
        return;
    // Both checks come before either save, so a refusal by page 2 cannot leave the file set half
    // written. If page 1 fails, page 2 is not asked.
    if (!m_page1.ValidateInput() || !m_page2.ValidateInput())
        return;
    m_page1.SaveToFileSet();
    m_page2.SaveToFileSet();
    EndDialog(IDOK);
}

BOOL CBackupWizardDialog::OnEraseBkgnd(CDC* pDC)
{
    // A named local, so that it lives until the base class has erased the background; a temporary
    // would be gone by then.
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
