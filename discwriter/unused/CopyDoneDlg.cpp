/*
 * Counts a finished copy through the host when it opens, and tells the caller by IDAGAIN or IDOK
 * whether another copy is wanted.
 */
#include "CopyDoneDlg.h"

#include "OvEngine.h"
#include "ToolTexts.h"
#include "ToolsHost.h"
#include "UnusedDialogsIds.h"

// The host is used but not owned, so it must outlive the dialog.
CCopyDoneDlg::CCopyDoneDlg(CToolsHost* pHost, CWnd* pParent) : CDialog(IDD_COPY_DONE, pParent), m_pHost(pHost) {}

void CCopyDoneDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COPY_DONE_AGAIN, m_again);
}

BEGIN_MESSAGE_MAP(CCopyDoneDlg, CDialog)
    ON_BN_CLICKED(IDC_COPY_DONE_AGAIN, OnAgainChanged)
END_MESSAGE_MAP()

BOOL CCopyDoneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UINT nCount = m_pHost->GetCopyCount() + 1;
    m_pHost->SetCopyCount(nCount);
    CString text;
    text.Format("%u", nCount);
    SetDlgItemText(IDC_COPY_DONE_COUNT, text);
    m_again.EnableWindow(m_pHost->GetCurrentDiscState() == OV_DISC_BLANK);
    UpdateOkText();
    return TRUE;
}

void CCopyDoneDlg::OnOK()
{
    // Both answers reset the count; only the dialog result differs.
    m_pHost->SetCopyCount(0);
    EndDialog(m_again.GetCheck() == BST_CHECKED ? IDAGAIN : IDOK);
}

void CCopyDoneDlg::OnAgainChanged()
{
    UpdateOkText();
}

// Also called from OnInitDialog, so the button text matches the check box from the start.
void CCopyDoneDlg::UpdateOkText()
{
    UINT nText = m_again.GetCheck() == BST_CHECKED ? IDS_COPY_DONE_NEXT : IDS_COPY_DONE_OK;
    SetDlgItemText(IDOK, LoadToolText(nText));
}
