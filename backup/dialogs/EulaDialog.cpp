/*
 * Shows the agreement text read from m_agreementPath and leaves the answer to the base dialog's
 * handling of IDOK and IDCANCEL. The text is loaded once, while the dialog opens.
 */
#include "EulaDialog.h"

#include "StringMapFile.h"
#include "UIString.h"
#include "EraseAroundChildren.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CEulaDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CEulaDialog::CEulaDialog(const CString& agreementPath, CWnd* parent)
    : CAutosizingDialog(IDD_EULA_DIALOG, parent, IDR_MAINFRAME, TRUE, NULL)
{
    m_agreementPath = agreementPath;
}

CEulaDialog::~CEulaDialog()
{
}

BOOL CEulaDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CEulaDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_EULA_DIALOG_TITLE"));
    SetItemTextWithToolTip(this, IDOK, LoadMapString("IDS_EULA_DIALOG_ACCEPT_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_EULA_DIALOG_DONT_ACCEPT_BUTTON"));
    CString text;
    ReadTextFile(m_agreementPath.GetString(), text);
    SetDlgItemText(IDC_EULA_TEXT, text);
    // The text is anchored to all four sides and so follows the window's size, while the two
    // buttons keep to the bottom, centred.
    m_autosizeItems.AddItem(this, IDC_EULA_TEXT,
                            CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom |
                                CAutosizingDlgItem::kRight);
    m_autosizeItems.AddItem(this, IDOK, CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kCenterHorizontal);
    m_autosizeItems.AddItem(this, IDCANCEL, CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kCenterHorizontal);
}

BOOL CEulaDialog::OnEraseBkgnd(CDC* pDC)
{
    // clip has to outlive the base erase: its constructor narrows the DC and its destructor
    // restores it on return.
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
