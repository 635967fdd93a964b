/*
 * Keeps a status window on screen for as long as its object lives: the constructor creates it,
 * SetText changes its line and the destructor destroys it.
 */
#include "SmallStatusDlg.h"

#include "UnusedDialogsIds.h"

BEGIN_MESSAGE_MAP(CSmallStatusDlg, CDialog)
    ON_BN_CLICKED(IDC_SMALL_STATUS_CANCEL, OnStop)
END_MESSAGE_MAP()

CSmallStatusDlg::CSmallStatusDlg(LPCTSTR pszText, CWnd* pParent)
    : CDialog(IDD_SMALL_STATUS, pParent), m_strText(pszText), m_bCancel(FALSE), m_pParentWnd(pParent)
{
    Create(IDD_SMALL_STATUS, pParent);
}

CSmallStatusDlg::~CSmallStatusDlg()
{
    // The parent is activated before this window goes, so that Windows does not pick another
    // window to activate.
    if (m_pParentWnd != NULL && ::IsWindow(m_pParentWnd->GetSafeHwnd()))
        m_pParentWnd->SetActiveWindow();
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CSmallStatusDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SMALL_STATUS_TEXT, m_strText);
}

BOOL CSmallStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CSmallStatusDlg::SetText(LPCTSTR pszText)
{
    m_strText = pszText;
    if (m_hWnd == NULL)
        return;
    SetDlgItemText(IDC_SMALL_STATUS_TEXT, m_strText);
    // Repaints now, because an owner busy with work may not return to its message loop soon.
    UpdateWindow();
}
