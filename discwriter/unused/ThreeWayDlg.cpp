/*
 * Asks a question and leaves the answer in m_nResult, because the dialog's end code alone does not
 * tell the two IDOK answers apart.
 */
#include "ThreeWayDlg.h"

#include "UnusedDialogsIds.h"

CThreeWayDlg::CThreeWayDlg(LPCTSTR pszText, CWnd* pParent)
    : CDialog(IDD_THREE_WAY, pParent), m_strText(pszText != NULL ? pszText : ""), m_nResult(-1)
{
}

void CThreeWayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_THREE_WAY_TEXT, m_strText);
}

BEGIN_MESSAGE_MAP(CThreeWayDlg, CDialog)
    ON_BN_CLICKED(IDC_THREE_WAY_OTHER, OnOther)
END_MESSAGE_MAP()

void CThreeWayDlg::OnOK()
{
    m_nResult = 1;
    CDialog::OnOK();
}

void CThreeWayDlg::OnCancel()
{
    m_nResult = -1;
    CDialog::OnCancel();
}

void CThreeWayDlg::OnOther()
{
    m_nResult = 0;
    // Ends the dialog directly, as going through OnOK would set the result to 1.
    EndDialog(IDOK);
}
