/*
 * Shows a saved two-way choice as radio buttons and copies the user's pick back only on OK, so a
 * cancelled dialog leaves m_bUseIdSelect unchanged.
 */
#include "IdSelectDlg.h"

#include "resource.h"

CIdSelectDlg::CIdSelectDlg(CWnd* pParent) : CDialog(IDD_ID_SELECT, pParent), m_bUseIdSelect(FALSE) {}

BOOL CIdSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_ID_SELECT_LETTER, IDC_ID_SELECT_ADDRESS,
                     m_bUseIdSelect ? IDC_ID_SELECT_ADDRESS : IDC_ID_SELECT_LETTER);
    return TRUE;
}

void CIdSelectDlg::OnOK()
{
    m_bUseIdSelect = IsDlgButtonChecked(IDC_ID_SELECT_ADDRESS) == BST_CHECKED;
    CDialog::OnOK();
}
