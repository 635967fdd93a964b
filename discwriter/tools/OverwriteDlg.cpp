#include "OverwriteDlg.h"

#include "ToolsIds.h"

BEGIN_MESSAGE_MAP(COverwriteDlg, CDialog)
    ON_BN_CLICKED(IDC_CONFIRM_YES_TO_ALL, OnYesToAll)
    ON_BN_CLICKED(IDC_CONFIRM_NO, OnNo)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

COverwriteDlg::COverwriteDlg(CWnd* pParent) : CDialog(IDD_OVERWRITE, pParent), m_pbYesToAll(NULL) {}

void COverwriteDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONFIRM_NAME, m_strName);
}

BOOL COverwriteDlg::OnInitDialog()
{
    if (m_pbYesToAll != NULL && *m_pbYesToAll) {
        EndDialog(IDC_CONFIRM_YES_TO_ALL);
        return TRUE;
    }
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

void COverwriteDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_OVERWRITE_ICON && lpDrawItemStruct != NULL) {
        ::DrawIcon(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top,
                   ::LoadIcon(NULL, IDI_QUESTION));
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
