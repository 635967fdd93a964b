/*
 * Modal choice between two radio buttons, moved to and from m_nChoice by the dialog data exchange;
 * AskVideoCdWarning presets it before DoModal.
 */
#include "WarningDlg.h"

#include "OvTools.h"
#include "ToolsIds.h"

CWarningDlg::CWarningDlg(CWnd* pParent) : CToolDialog(IDD_VIDEO_CD_WARNING, pParent), m_nChoice(-1) {}

void CWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    // The value is the zero-based button index within the group, -1 when none is checked.
    DDX_Radio(pDX, IDC_VIDEO_CD_WARNING_FIRST, m_nChoice);
}

BEGIN_MESSAGE_MAP(CWarningDlg, CToolDialog)
    ON_BN_DOUBLECLICKED(IDC_VIDEO_CD_WARNING_FIRST, OnDoubleClickChoice)
    ON_BN_DOUBLECLICKED(IDC_VIDEO_CD_WARNING_SECOND, OnDoubleClickChoice)
END_MESSAGE_MAP()

BOOL CWarningDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    SendDlgItemMessage(IDC_VIDEO_CD_WARNING_ICON, STM_SETICON, (WPARAM)::LoadIcon(NULL, IDI_EXCLAMATION), 0);
    SetDlgItemText(IDC_VIDEO_CD_WARNING_TEXT, "");
    LibBeep();
    return TRUE;
}

void CWarningDlg::OnDoubleClickChoice()
{
    SetDlgItemText(IDC_VIDEO_CD_WARNING_TEXT, "");
}

int AskVideoCdWarning(int nVideoCdMode, CWnd* pParent)
{
    CWarningDlg dlg(pParent);
    // The preset is inverted: mode 0 checks the second button (1), other modes the first (0).
    dlg.m_nChoice = nVideoCdMode == 0 ? 1 : 0;
    return dlg.DoModal() == IDOK ? dlg.m_nChoice : -1;
}
