/*
 * Asks whether to add to a folder that already exists; a yes-to-all answer goes into the flag
 * behind m_pbYesToAll, which later dialogs sharing it read first.
 */
#include "OverwriteDlg.h"

#include "ToolsIds.h"

BEGIN_MESSAGE_MAP(COverwriteDlg, CDialog)
    ON_BN_CLICKED(IDC_CONFIRM_YES_TO_ALL, OnYesToAll)
    ON_BN_CLICKED(IDC_CONFIRM_NO, OnNo)
END_MESSAGE_MAP()

COverwriteDlg::COverwriteDlg(CWnd* pParent) : CDialog(IDD_OVERWRITE, pParent), m_pbYesToAll(NULL) {}

void COverwriteDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONFIRM_NAME, m_strName);
}

BOOL COverwriteDlg::OnInitDialog()
{
    // Ends before the base class loads the name into the controls, since nobody has to answer.
    if (m_pbYesToAll != NULL && *m_pbYesToAll) {
        EndDialog(IDC_CONFIRM_YES_TO_ALL);
        return TRUE;
    }
    SendDlgItemMessage(IDC_OVERWRITE_ICON, STM_SETICON, (WPARAM)::LoadIcon(NULL, IDI_QUESTION), 0);
    return CDialog::OnInitDialog();
}

void COverwriteDlg::OnYesToAll()
{
    if (m_pbYesToAll != NULL)
        *m_pbYesToAll = TRUE;
    EndDialog(IDC_CONFIRM_YES_TO_ALL);
}

void COverwriteDlg::OnNo()
{
    EndDialog(IDC_CONFIRM_NO);
}
