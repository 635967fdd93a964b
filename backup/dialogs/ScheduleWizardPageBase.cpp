/*
 * Gives the wizard's pages one way to reach their controls, the schedule being edited and the
 * wizard window. Item looks in the page first and then in the wizard, and the text, check and
 * enable helpers go through it, so they work wherever the controls currently live. The wizard
 * pointer must be set before a page uses the schedule or reports a failure.
 */
#include "ScheduleWizardPageBase.h"

#include "ScheduleWizardDialog.h"
#include "UIString.h"

CScheduleWizardPageBase::CScheduleWizardPageBase(UINT templateId)
    : CTabBaseDialog(templateId, NULL), m_wizard(NULL), m_pageId(templateId)
{
    m_eraseBackground = FALSE;
}

CScheduleWizardPageBase::~CScheduleWizardPageBase()
{
}

BOOL CScheduleWizardPageBase::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    // Texts come first because a page fills its lists there, and the controls step then selects
    // entries in them.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

BOOL CScheduleWizardPageBase::HoldsControl(UINT id) const
{
    for (INT_PTR i = 0; i < m_movedControlIds.GetSize(); ++i)
    {
        if (m_movedControlIds[i] == id)
            return TRUE;
    }
    return FALSE;
}

CWnd* CScheduleWizardPageBase::Item(int id) const
{
    // Once controls have moved, the wizard is searched by id alone, so ids must differ between
    // pages. The returned object can be a temporary MFC wrapper and should not be kept beyond the
    // current message.
    HWND control = m_hWnd != NULL ? ::GetDlgItem(m_hWnd, id) : NULL;
    if (control == NULL && m_wizard != NULL && m_wizard->GetSafeHwnd() != NULL)
        control = ::GetDlgItem(m_wizard->GetSafeHwnd(), id);
    return control != NULL ? CWnd::FromHandle(control) : NULL;
}

CString CScheduleWizardPageBase::GetText(int id) const
{
    CString text;
    CWnd* control = Item(id);
    if (control != NULL)
        control->GetWindowText(text);
    return text;
}

void CScheduleWizardPageBase::SetText(int id, const CString& text)
{
    CWnd* control = Item(id);
    if (control != NULL)
        control->SetWindowText(text);
}

BOOL CScheduleWizardPageBase::IsChecked(int id) const
{
    CWnd* control = Item(id);
    return control != NULL && control->SendMessage(BM_GETCHECK) == BST_CHECKED;
}

void CScheduleWizardPageBase::SetChecked(int id, BOOL checked)
{
    CWnd* control = Item(id);
    if (control != NULL)
        control->SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CScheduleWizardPageBase::EnableItem(int id, BOOL enable)
{
    CWnd* control = Item(id);
    if (control != NULL)
        control->EnableWindow(enable);
}

void CScheduleWizardPageBase::SetCaption(int id, const char* key)
{
    CString text;
    GetUIString(text, 0, key);
    SetItemTextWithToolTip(this, id, text);
}

ScheduleInfoClass& CScheduleWizardPageBase::Schedule() const
{
    // Valid only while the wizard is set and holds a schedule; neither pointer is tested.
    return *m_wizard->m_schedule;
}

void CScheduleWizardPageBase::FocusItem(int id)
{
    CWnd* control = Item(id);
    // TRUE says that the first parameter is a window handle. Going through the dialog keeps the
    // default button in step with the focus, which a plain SetFocus would not.
    if (control != NULL && m_wizard != NULL)
        m_wizard->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), TRUE);
}

BOOL CScheduleWizardPageBase::Fail(const char* key, const CMapStringToString* placeholders, int focusId)
{
    MessageBoxByKey(key, placeholders, MB_OK, (UINT)-1);
    // The page is shown before the focus moves, since a hidden control cannot take it.
    m_wizard->ShowPage(m_pageId);
    FocusItem(focusId);
    return FALSE;
}
