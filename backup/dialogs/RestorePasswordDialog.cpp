#include "RestorePasswordDialog.h"

#include "EraseAroundChildren.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CRestorePasswordDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CRestorePasswordDialog::CRestorePasswordDialog(const CString& hint, CWnd* parent)
    : CAutosizingDialog(IDD_RESTORE_PASSWORD_DIALOG, parent, IDR_MAINFRAME, TRUE, NULL), m_hint(hint)
{
}

CRestorePasswordDialog::~CRestorePasswordDialog()
{
    CompletelyEraseCString(m_password.GetString());
}

const char* CRestorePasswordDialog::CheckPassword(const CString& password)
{
    return password.IsEmpty() ? "IDS_MESSAGEBOX_SCHEDULE_WIZARD_NO_PASSWORD_ERROR" : NULL;
}

void CRestorePasswordDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESTORE_PASSWORD_HINT_TEXT, m_hintText);
    DDX_Control(pDX, IDC_RESTORE_PASSWORD_EDIT, m_passwordEdit);
}

BOOL CRestorePasswordDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CRestorePasswordDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_RESTORE_PASSWORD_DIALOG_WINDOW_TITLE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PASSWORD_NAME_TITLE, LoadMapString("IDS_RESTORE_PASSWORD_NAME_TITLE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PASSWORD_PASSWORD_TITLE,
                           LoadMapString("IDS_RESTORE_PASSWORD_PASSWORD_TITLE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_PASSWORD_HINT_TITLE, LoadMapString("IDS_RESTORE_PASSWORD_HINT_TITLE"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_RESTORE_PASSWORD_DIALOG_OK_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_RESTORE_PASSWORD_DIALOG_CANCEL_BUTTON"));

    const int gap = GetItemGap(IDOK, IDCANCEL);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDOK, IDCANCEL, 1, gap);

    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT wide = kept | CAutosizingDlgItem::kRight;
    const UINT all = wide | CAutosizingDlgItem::kBottom;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_RESTORE_PASSWORD_NAME_TITLE, wide);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PASSWORD_PASSWORD_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PASSWORD_EDIT, kept);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PASSWORD_HINT_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_RESTORE_PASSWORD_HINT_TEXT, all);
    m_autosizeItems.AddItem(this, IDOK, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_initializing = FALSE;
}

void CRestorePasswordDialog::InitializeControls()
{
    m_hintText.SetWindowText(m_hint.GetString());
}

void CRestorePasswordDialog::OnOK()
{
    CString text;
    m_passwordEdit.GetWindowText(text);
    const char* problem = CheckPassword(text);
    if (problem != NULL) {
        MessageBoxByKey(problem, NULL, MB_OK | MB_ICONEXCLAMATION, 0);
        SendMessage(WM_NEXTDLGCTL, (WPARAM)m_passwordEdit.m_hWnd, TRUE);
        m_passwordEdit.SetSel(0, -1);
        m_passwordEdit.SendMessage(EM_SCROLLCARET);
        return;
    }
    m_password = text;
    CompletelyEraseCString(text);
    EndDialog(IDOK);
}

BOOL CRestorePasswordDialog::OnEraseBkgnd(CDC* pDC)
{
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
