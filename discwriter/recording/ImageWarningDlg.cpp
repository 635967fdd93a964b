/*
 * Asks the user to pick one of two options in a modal dialog, swapping the explanation as the
 * radio buttons are clicked, and returns the index of the pick.
 */
#include "ImageWarningDlg.h"

#include "ToolTexts.h"
#include "ToolsIds.h"

CImageWarningDlg::CImageWarningDlg(CWnd* pParent) : CToolDialog(IDD_IMAGE_WARNING, pParent), m_nChoice(0) {}

void CImageWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    // The radio group starts at this control, so m_nChoice is 0 for the first button and 1 for the
    // second; OK copies the selection back before DoModal returns.
    DDX_Radio(pDX, IDC_IMAGE_WARNING_FIRST, m_nChoice);
}

BEGIN_MESSAGE_MAP(CImageWarningDlg, CToolDialog)
    ON_BN_CLICKED(IDC_IMAGE_WARNING_FIRST, OnFirstChoice)
    ON_BN_DOUBLECLICKED(IDC_IMAGE_WARNING_FIRST, OnFirstChoice)
    ON_BN_CLICKED(IDC_IMAGE_WARNING_SECOND, OnSecondChoice)
    ON_BN_DOUBLECLICKED(IDC_IMAGE_WARNING_SECOND, OnSecondChoice)
END_MESSAGE_MAP()

BOOL CImageWarningDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    // A system icon loaded with a NULL instance is shared and must not be destroyed.
    SendDlgItemMessage(IDC_IMAGE_WARNING_ICON, STM_SETICON, (WPARAM)::LoadIcon(NULL, IDI_EXCLAMATION), 0);
    return TRUE;
}

void CImageWarningDlg::OnFirstChoice()
{
    SetDlgItemText(IDC_IMAGE_WARNING_TEXT, LoadToolText(IDS_IMAGE_WARNING_FIRST));
}

void CImageWarningDlg::OnSecondChoice()
{
    SetDlgItemText(IDC_IMAGE_WARNING_TEXT, LoadToolText(IDS_IMAGE_WARNING_SECOND));
}

int AskImageWarning(CWnd* pParent)
{
    CImageWarningDlg dlg(pParent);
    return dlg.DoModal() == IDOK ? dlg.m_nChoice : -1;
}
