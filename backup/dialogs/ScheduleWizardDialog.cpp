/*
 * Runs the schedule wizard's window and the path through its pages. At start each page dialog is
 * created hidden and its controls are moved into the wizard's own window; from then on ShowPage
 * only switches which controls are visible. The pages stay alive as message targets, and
 * WindowProc passes a command on to the page that holds the control. Next checks the input of a
 * page before leaving it, Previous does not, and OK repeats the checks along the chosen path
 * before the pages write to the schedule.
 */
#include "ScheduleWizardDialog.h"

#include <afxtempl.h>
#include "ScheduleId.h"
#include "ScheduleInfoClass.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kPageCount = 10;
// This is the order of creation and of the loops over all pages, not the order in which the user
// meets them; that path is coded in OnNext and OnPrevious. A new page needs an entry here, a
// higher kPageCount and a case in GetPage or GetTimingPage.
const UINT kPageOrder[kPageCount] = {
    IDD_SCHEDULE_WIZARD_PAGE00,          IDD_SCHEDULE_WIZARD_PAGE05,         IDD_SCHEDULE_WIZARD_PAGE1,
    IDD_SCHEDULE_WIZARD_PAGE2,           IDD_SCHEDULE_WIZARD_PAGE3_DAILY,    IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY,
    IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK, IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE, IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY,
    IDD_SCHEDULE_WIZARD_PAGE4};
const UINT kBottomRight = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
}

BEGIN_MESSAGE_MAP(CScheduleWizardDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_SW_NEXT, OnNext)
    ON_BN_CLICKED(IDC_SW_PREVIOUS, OnPrevious)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CScheduleWizardDialog::CScheduleWizardDialog(ScheduleInfoClass* schedule, BOOL add, const CStringArray* otherNames,
                                             CWnd* parent)
    : CAutosizingDialog(IDD_SCHEDULE_WIZARD_DIALOG, parent, IDR_MAINFRAME, TRUE, "ScheduleWizardDialog"),
      m_schedule(schedule),
      m_add(add),
      m_otherNames(otherNames),
      m_chooseDocument(NULL),
      m_newSchedule(static_cast<const CString&>(schedule->m_backupName).IsEmpty()),
      m_kindChanged(FALSE),
      m_currentPage(0)
{
}

CScheduleWizardDialog::~CScheduleWizardDialog()
{
}

void CScheduleWizardDialog::DoDataExchange(CDataExchange* dx)
{
    CAutosizingDialog::DoDataExchange(dx);
}

BOOL CScheduleWizardDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // The texts come first because they create the pages, and InitializeControls then shows one of
    // them.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

CScheduleWizardPageBase* CScheduleWizardDialog::PageInCreationOrder(int index)
{
    return GetPage(kPageOrder[index]);
}

// Ids not listed here are tried as timing pages, and an unknown id gives NULL. ShowPage uses the
// result untested, so it must be given the id of an existing page.
CScheduleWizardPageBase* CScheduleWizardDialog::GetPage(UINT pageId)
{
    switch (pageId)
    {
    case IDD_SCHEDULE_WIZARD_PAGE00: return &m_page00;
    case IDD_SCHEDULE_WIZARD_PAGE05: return &m_page05;
    case IDD_SCHEDULE_WIZARD_PAGE1: return &m_page1;
    case IDD_SCHEDULE_WIZARD_PAGE2: return &m_page2;
    case IDD_SCHEDULE_WIZARD_PAGE4: return &m_page4;
    default: return GetTimingPage(pageId);
    }
}

CScheduleTimingPage* CScheduleWizardDialog::GetTimingPage(UINT pageId)
{
    switch (pageId)
    {
    case IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE: return &m_page3OnlyOnce;
    case IDD_SCHEDULE_WIZARD_PAGE3_DAILY: return &m_page3Daily;
    case IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY: return &m_page3Weekly;
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY: return &m_page3MonthlyDay;
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK: return &m_page3MonthlyWeek;
    default: return NULL;
    }
}

void CScheduleWizardDialog::InitializeTexts()
{
    CWnd* area = GetDlgItem(IDC_SW_PAGE_AREA);
    RECT pageRect = GetWindowRectIn(area, this);
    // The area control only marks where the pages go, so its rectangle is read before it is
    // destroyed.
    area->DestroyWindow();
    // Zero stands for no page, so the first ShowPage does not take its early return.
    m_currentPage = 0;

    for (int i = 0; i < kPageCount; ++i)
    {
        CScheduleWizardPageBase* page = PageInCreationOrder(i);
        // Create runs the page's dialog initialization before it returns, so the owner has to be
        // set by then.
        page->SetWizardPageOwner(this);
        page->Create(page->GetPageId(), this);
        page->ShowWindow(SW_HIDE);
        page->MoveWindow(&pageRect, FALSE);
    }

    SetWindowText(LoadMapString("IDS_SW_WINDOW_TITLE"));
    // The gaps are measured before the buttons change width, so that the original spacing can be
    // restored afterwards.
    const int gapCancel = GetItemGap(IDOK, IDCANCEL);
    const int gapOk = GetItemGap(IDC_SW_NEXT, IDOK);
    const int gapNext = GetItemGap(IDC_SW_PREVIOUS, IDC_SW_NEXT);
    SetItemTextWithToolTip(this, IDC_SW_PREVIOUS, LoadMapString("IDS_SW_PREVIOUS_BUTTON"));
    SetItemTextWithToolTip(this, IDC_SW_NEXT, LoadMapString("IDS_SW_NEXT_BUTTON"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_SW_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_SW_CANCEL_BUTTON"));
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    buttons.Add(IDC_SW_NEXT);
    buttons.Add(IDC_SW_PREVIOUS);
    FitItemsToText(buttons, 1, -2);
    EqualizeItemWidths(buttons, 1);
    // The buttons are placed from Cancel backwards, each against a neighbour that already has its
    // final place: OK, then Next, then Previous.
    PlaceItemBeside(IDOK, IDCANCEL, 1, gapCancel);
    PlaceItemBeside(IDC_SW_NEXT, IDOK, 1, gapOk);
    PlaceItemBeside(IDC_SW_PREVIOUS, IDC_SW_NEXT, 1, gapNext);

    for (int i = 0; i < buttons.GetSize(); ++i)
        m_autosizeItems.AddItem(this, buttons[i], kBottomRight);
    for (int i = 0; i < kPageCount; ++i)
    {
        CScheduleWizardPageBase* page = PageInCreationOrder(i);
        // The controls keep their place on the screen when they change parent.
        CArray<HWND, HWND> controls;
        CArray<RECT, const RECT&> places;
        // All handles and places are collected before any control moves. Changing a control's
        // parent takes it out of the sibling chain that this loop follows.
        for (HWND child = ::GetWindow(page->GetSafeHwnd(), GW_CHILD); child != NULL;
             child = ::GetWindow(child, GW_HWNDNEXT))
        {
            controls.Add(child);
            places.Add(GetWindowRectIn(CWnd::FromHandle(child), this));
        }
        page->MoveControlsToParent(m_autosizeItems, &m_toolTip);
        for (INT_PTR c = 0; c < controls.GetSize(); ++c)
        {
            // The places were taken relative to the wizard, which is now the parent, so they can
            // be used as they are.
            const RECT& place = places[c];
            ::MoveWindow(controls[c], place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
        }
        page->ResetControlShowStates();
        page->ShowControls(FALSE);
    }
    // Measure the anchors of the taken controls again, now that they are children of the wizard.
    for (INT_PTR i = 0; i < m_autosizeItems.GetSize(); ++i)
    {
        CAutosizingDlgItem::Record* record = m_autosizeItems.GetRecord(i);
        if (!record->byWindow)
            CAutosizingDlgItem::Remeasure(*record, this);
    }
    // Nothing is moved or resized here; SWP_FRAMECHANGED makes Windows recalculate the window's
    // frame.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CScheduleWizardDialog::InitializeControls()
{
    // Changing a schedule skips the opening page, though Previous can still reach it.
    ShowPage(m_add ? IDD_SCHEDULE_WIZARD_PAGE00 : IDD_SCHEDULE_WIZARD_PAGE05);
}

void CScheduleWizardDialog::ShowPage(UINT pageId)
{
    // Showing the current page again only refreshes the buttons and leaves the focus where it is.
    if (pageId == m_currentPage)
    {
        UpdateButtons();
        return;
    }
    for (int i = 0; i < kPageCount; ++i)
    {
        CScheduleWizardPageBase* page = PageInCreationOrder(i);
        if (page->GetPageId() != pageId)
            page->ShowControls(FALSE);
    }
    GetPage(pageId)->ShowControls(TRUE);
    // UpdateButtons reads m_currentPage, so it is set first.
    m_currentPage = pageId;
    UpdateButtons();

    // The focus goes to the likely next step: Next as a rule, OK on the last page, or the choose
    // button while page 1 has no backup chosen.
    int focusId = IDC_SW_NEXT;
    if (pageId == IDD_SCHEDULE_WIZARD_PAGE4)
        focusId = IDOK;
    else if (pageId == IDD_SCHEDULE_WIZARD_PAGE1 && !m_page1.m_chosen)
        focusId = IDC_SW_PAGE1_CHOOSE_BACKUP;
    CWnd* focus = GetDlgItem(focusId);
    // WM_NEXTDLGCTL is used instead of SetFocus because it also keeps the dialog's default button
    // in step with the focus.
    if (focus != NULL)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus->GetSafeHwnd()), TRUE);
}

void CScheduleWizardDialog::UpdateButtons()
{
    const BOOL lastPage = m_currentPage == IDD_SCHEDULE_WIZARD_PAGE4;
    // A new schedule, or one whose kind was changed, has to reach the last page before OK is
    // enabled. An existing schedule with its kind unchanged can be confirmed from the page it
    // opens on. Code that sets m_kindChanged has to call this method for the change to show.
    GetDlgItem(IDOK)->EnableWindow(lastPage || (!m_newSchedule && !m_kindChanged));
    GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    GetDlgItem(IDC_SW_NEXT)->EnableWindow(!lastPage);
    GetDlgItem(IDC_SW_PREVIOUS)->EnableWindow(m_currentPage != IDD_SCHEDULE_WIZARD_PAGE00);
}

CString CScheduleWizardDialog::GetChosenBackupName() const
{
    return m_page1.GetChosenName();
}

CString CScheduleWizardDialog::GetEnteredScheduleName() const
{
    return m_page05.GetEnteredName();
}

// Goes by the radio button checked now, not by the kind stored in the schedule; gives NULL when
// the radio maps to no timing page.
CScheduleTimingPage* CScheduleWizardDialog::GetCheckedTimingPage()
{
    return GetTimingPage(CScheduleWizardPage2::TimingPageOfRadio(m_page2.GetCheckedRadio()));
}

void CScheduleWizardDialog::OnNext()
{
    switch (m_currentPage)
    {
    case IDD_SCHEDULE_WIZARD_PAGE00:
        ShowPage(IDD_SCHEDULE_WIZARD_PAGE05);
        break;
    case IDD_SCHEDULE_WIZARD_PAGE05:
        if (m_page05.Validate())
        {
            // The message is updated only after the check has passed and before the page appears,
            // so it can take in what was just entered. The later steps follow the same pattern.
            m_page1.UpdateMessageText();
            ShowPage(IDD_SCHEDULE_WIZARD_PAGE1);
        }
        break;
    case IDD_SCHEDULE_WIZARD_PAGE1:
        if (m_page1.Validate())
        {
            m_page2.UpdateMessageText();
            ShowPage(IDD_SCHEDULE_WIZARD_PAGE2);
        }
        break;
    case IDD_SCHEDULE_WIZARD_PAGE2:
        if (m_page2.Validate())
        {
            // The result is used without a NULL test, which relies on page 2 passing its check
            // only with a kind checked.
            CScheduleTimingPage* timing = GetCheckedTimingPage();
            timing->UpdateMessageText();
            ShowPage(timing->GetPageId());
        }
        break;
    case IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE:
    case IDD_SCHEDULE_WIZARD_PAGE3_DAILY:
    case IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY:
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY:
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK:
        if (GetTimingPage(m_currentPage)->ReadAndValidate())
        {
            m_page4.UpdateMessageText();
            ShowPage(IDD_SCHEDULE_WIZARD_PAGE4);
        }
        break;
    default:
        break;
    }
}

// Going back runs no checks, so the user can leave a page with unfinished input; Next or OK checks
// it later.
void CScheduleWizardDialog::OnPrevious()
{
    switch (m_currentPage)
    {
    case IDD_SCHEDULE_WIZARD_PAGE05:
        ShowPage(IDD_SCHEDULE_WIZARD_PAGE00);
        break;
    case IDD_SCHEDULE_WIZARD_PAGE1:
        ShowPage(IDD_SCHEDULE_WIZARD_PAGE05);
        break;
    case IDD_SCHEDULE_WIZARD_PAGE2:
        ShowPage(IDD_SCHEDULE_WIZARD_PAGE1);
        break;
    case IDD_SCHEDULE_WIZARD_PAGE3_ONLY_ONCE:
    case IDD_SCHEDULE_WIZARD_PAGE3_DAILY:
    case IDD_SCHEDULE_WIZARD_PAGE3_WEEKLY:
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_DAY:
    case IDD_SCHEDULE_WIZARD_PAGE3_MONTHLY_WEEK:
        // Runs before page 2 is shown, while the kind of the timing page being left is still the
        // checked one.
        m_page2.SynchronizeTimingPages();
        ShowPage(IDD_SCHEDULE_WIZARD_PAGE2);
        break;
    case IDD_SCHEDULE_WIZARD_PAGE4:
    {
        CScheduleTimingPage* timing = GetCheckedTimingPage();
        if (timing != NULL)
            ShowPage(timing->GetPageId());
        break;
    }
    default:
        break;
    }
}

BOOL CScheduleWizardDialog::ValidateTimingOfCheckedKind()
{
    CScheduleTimingPage* timing = GetCheckedTimingPage();
    // With no timing page for the checked kind there is nothing to check, and the result is TRUE.
    return timing == NULL || timing->ReadAndValidate();
}

void CScheduleWizardDialog::OnOK()
{
    // This compares resource ids, so page 00 must keep the lowest and page 4 the highest id of all
    // pages. It also turns away a call made before the first page is shown.
    if (m_currentPage < IDD_SCHEDULE_WIZARD_PAGE00 || m_currentPage > IDD_SCHEDULE_WIZARD_PAGE4)
        return;
    // The Enter key can send IDOK without a click on the button, so its state is tested here too.
    if (!GetDlgItem(IDOK)->IsWindowEnabled())
        return;
    // OK may come from an early page, so the checks of later pages may not have run yet. The first
    // failure ends the chain, before any Apply is called.
    if (!m_page05.Validate() || !m_page1.Validate() || !m_page2.Validate() || !ValidateTimingOfCheckedKind() ||
        !m_page4.ValidatePassword())
        return;
    m_page05.Apply();
    m_page1.Apply();
    m_page2.Apply();
    CScheduleTimingPage* timing = GetCheckedTimingPage();
    if (timing != NULL)
        timing->Apply();
    m_page4.Apply();
    // This also happens to an existing schedule, so an id noted before OK no longer identifies it.
    m_schedule->m_lastRunDate.m_set = 0;
    m_schedule->m_scheduleId = GetUniqueScheduleId();
    EndDialog(IDOK);
}

void CScheduleWizardDialog::OnCancel()
{
    // There is nothing to undo, because the Apply calls are made only in OnOK.
    EndDialog(IDCANCEL);
}

LRESULT CScheduleWizardDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        // The controls are now children of the wizard, so their commands arrive here and not at
        // their page. The first page that holds the id gets the command, so control ids must be
        // unique across pages. The wizard's own handling still follows, after the page has
        // finished.
        const UINT id = LOWORD(wParam);
        for (int i = 0; i < kPageCount; ++i)
        {
            CScheduleWizardPageBase* page = PageInCreationOrder(i);
            if (page->GetSafeHwnd() != NULL && page->HoldsControl(id))
            {
                page->SendMessage(message, wParam, lParam);
                break;
            }
        }
    }
    return CAutosizingDialog::WindowProc(message, wParam, lParam);
}

BOOL CScheduleWizardDialog::OnEraseBkgnd(CDC* dc)
{
    // The saved value goes back to EndClippedErase, so the two calls must stay paired around the
    // base class's erase.
    const int saved = CTabBaseDialog::BeginClippedErase(this, dc);
    const BOOL result = CAutosizingDialog::OnEraseBkgnd(dc);
    CTabBaseDialog::EndClippedErase(dc, saved);
    return result;
}
