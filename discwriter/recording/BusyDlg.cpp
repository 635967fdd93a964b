#include "BusyDlg.h"

#include "ToolsHost.h"
#include "ToolsIds.h"

CBusyDlg::CBusyDlg(CToolsHost* pHost) : m_pHost(pHost) {}

BOOL CBusyDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (!CDialog::Create(nIDTemplate, pParentWnd))
        return FALSE;
    if (m_pHost != NULL)
        m_pHost->SetBusyDialog(m_hWnd);
    return TRUE;
}

BOOL CBusyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != NULL) {
        CRect rcParent, rcSelf;
        ::GetWindowRect(hParent, &rcParent);
        GetWindowRect(&rcSelf);
        int x = rcParent.left + (rcParent.Width() - rcSelf.Width()) / 2;
        int y = rcParent.top + (rcParent.Height() - rcSelf.Height()) / 2;
        SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

BOOL CBusyDlg::DestroyWindow()
{
    // Only the main window as parent was disabled for the busy time; a dialog parent re-enables
    // itself, and enabling the main window under a modal dialog would let clicks through.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && m_hWnd != NULL && ::GetParent(m_hWnd) == pMain->GetSafeHwnd())
        pMain->EnableWindow(TRUE);
    if (m_pHost != NULL)
        m_pHost->SetBusyDialog(NULL);
    return CDialog::DestroyWindow();
}
