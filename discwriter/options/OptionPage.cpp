/*
 * Helpers shared by the option pages: resource texts and messages, free-space lines, and access to
 * controls by id. The show and enable helpers skip a control that the page's template lacks.
 */
#include <afxwin.h>
#include <afxdlgs.h>

#include "OptionPage.h"

#include <stdlib.h>

COptionPage::COptionPage(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_pData(NULL), m_pHost(NULL)
{
    // The options sheet has no Help button.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

CString COptionPage::FormatFreeSpace(COptionsHost& host, LPCTSTR pszFolder, UINT nFormat)
{
    char szDrive[_MAX_DRIVE] = "";
    // Only the drive counts: "C:\Temp\a" becomes "C:\". A path without a drive letter gives "\".
    _splitpath(pszFolder, szDrive, NULL, NULL, NULL);
    CString strRoot = szDrive;
    strRoot += '\\';
    // Rounds down to whole MiB, so 1.9 MiB is shown as 1.
    ULONGLONG nMiB = host.GetDiskFree(strRoot) / (1024 * 1024);
    CString strText;
    strText.Format(LoadText(nFormat), (unsigned)nMiB);
    return strText;
}

CString COptionPage::LoadText(UINT nId)
{
    CString strText;
    if (!strText.LoadString(nId))
        strText.Format("#%u", nId);
    return strText;
}

void COptionPage::ShowMessage(UINT nId, UINT nType)
{
    AfxMessageBox(LoadText(nId), nType, nId);
}

void COptionPage::SetOnePageWizardButtons()
{
    CPropertySheet* pSheet = GetParentSheet();
    // A sheet with ordinary tabs keeps its own buttons.
    if (pSheet != NULL && (pSheet->m_psh.dwFlags & PSH_WIZARD) != 0) {
        pSheet->SetWizardButtons(PSWIZB_FINISH);
        pSheet->SetFinishText("OK");
    }
}

void COptionPage::ShowControl(int nId, BOOL bShow)
{
    if (CWnd* pWnd = GetDlgItem(nId))
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void COptionPage::EnableControl(int nId, BOOL bEnable)
{
    if (CWnd* pWnd = GetDlgItem(nId))
        pWnd->EnableWindow(bEnable);
}

void COptionPage::SetCheck(int nId, int nCheck)
{
    CheckDlgButton(nId, nCheck ? BST_CHECKED : BST_UNCHECKED);
}

int COptionPage::GetCheck(int nId)
{
    return IsDlgButtonChecked(nId) == BST_CHECKED ? 1 : 0;
}
