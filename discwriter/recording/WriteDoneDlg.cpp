/*
 * Shows the end of a write and keeps the running number of copies. ShowWriteDone builds the
 * dialog, sets the buffer option and runs it modally; OnInitDialog adds this copy to the count.
 * The count lives in the host, so it carries on when the user asks for another copy and returns to
 * 0 on OK.
 */
#include "WriteDoneDlg.h"

#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsHost.h"
#include "ToolsIds.h"

CWriteDoneDlg::CWriteDoneDlg(CToolsHost* pHost, int nRecorder, CWnd* pParent)
    : CToolDialog(IDD_WRITE_DONE, pParent), m_bShowBufferCount(FALSE), m_pHost(pHost), m_nRecorder(nRecorder)
{
}

void CWriteDoneDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WRITE_DONE_COUNT, m_count);
    DDX_Text(pDX, IDC_WRITE_DONE_BUFFERS, m_strBuffers);
}

BEGIN_MESSAGE_MAP(CWriteDoneDlg, CToolDialog)
    ON_BN_CLICKED(IDC_WRITE_DONE_ANOTHER, OnAnotherCopy)
END_MESSAGE_MAP()

BOOL CWriteDoneDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    UINT nCount = m_pHost->GetCopyCount() + 1;
    m_pHost->SetCopyCount(nCount);
    CString text;
    text.Format("%u", nCount);
    m_count.SetWindowText(text);
    if (m_pHost->GetCurrentDiscState() == OV_DISC_BLANK)
        GetDlgItem(IDC_WRITE_DONE_ANOTHER)->EnableWindow(TRUE);
    GetDlgItem(IDOK)->SetFocus();
    int nBuffers = 0;
    // The option is tested first, so the recorder is not asked when the text is not wanted.
    if (m_bShowBufferCount && OvRecGetBufrCount(m_nRecorder, &nBuffers)) {
        m_strBuffers.Format(LoadToolText(IDS_WRITE_DONE_BUFFERS), nBuffers);
        GetDlgItem(IDC_WRITE_DONE_BUFFERS)->ShowWindow(SW_SHOW);
    }
    // Moves m_strBuffers into its control; the text formatted above would not appear without it.
    UpdateData(FALSE);
    GetDlgItem(IDOK)->SetFocus();
    // FALSE keeps the focus on OK.
    return FALSE;
}

void CWriteDoneDlg::OnOK()
{
    m_pHost->SetCopyCount(0);
    m_pHost->CleanupTempFiles();
    EndDialog(IDOK);
}

void CWriteDoneDlg::OnAnotherCopy()
{
    EndDialog(IDANOTHER);
}

int ShowWriteDone(CToolsHost& host, int nRecorder, BOOL bShowBufferCount, CWnd* pParent)
{
    CWriteDoneDlg dlg(&host, nRecorder, pParent);
    dlg.m_bShowBufferCount = bShowBufferCount;
    return (int)dlg.DoModal();
}
